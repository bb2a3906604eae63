/*
 * Turns query results into name-keyed texts and turns such texts back into the typed lists that
 * guarded writes take. The difference between NULL and '' survives reading and comparing, but
 * written texts lose it on purpose. Row-number overloads add the NO key and pass on to the general
 * functions.
 */
#include "shell/admin_rows.h"

#include "platform/sql_statement.h"

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>

namespace mossbank {

// The null test comes first because the later conversions would lose the difference between NULL
// and an empty text.
QString adminText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return sqlDateTime(value).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default: {
        // '' stays apart from NULL.
        const QString text = value.toString();
        return text.isNull() ? QStringLiteral("") : text;
    }
    }
}

// Keys are the field names the driver reports, so two result columns of the same name would leave
// only the later one.
AdminRow readAdminRow(SqlStatement &s)
{
    const QSqlRecord record = s.query().record();
    AdminRow row;
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), adminText(s.value(i)));
    return row;
}

// Wraps the text directly instead of through textParam, which would turn a NULL that was read into
// '' and make the condition miss the row.
SeenValues seenTexts(const ColumnValues &seen)
{
    SeenValues out;
    for (const auto &[column, text] : seen)
        out.append({column, QVariant(text)});
    return out;
}

WriteValues writtenTexts(const ColumnValues &values)
{
    WriteValues out;
    for (const auto &[column, text] : values)
        out.append({column, textParam(text)});
    return out;
}

// The number is wrapped as a one-column key, which selects the RowKey overload.
int updateWhileExactlySeen(const QSqlDatabase &db, const QString &table, qint64 no, const ColumnValues &values,
                           const ColumnValues &seen)
{
    return updateWhileExactlySeen(db, table, RowKey{{QStringLiteral("NO"), no}}, writtenTexts(values), seenTexts(seen));
}

int deleteWhileExactlySeen(const QSqlDatabase &db, const QString &table, qint64 no, const ColumnValues &seen)
{
    return deleteWhileExactlySeen(db, table, RowKey{{QStringLiteral("NO"), no}}, seenTexts(seen));
}

// Starts with next(), so a row the statement already stands on is not included.
AdminRows readAdminRows(SqlStatement &statement)
{
    AdminRows rows;
    while (statement.next())
        rows.append(readAdminRow(statement));
    return rows;
}

// Works on its own copy of the row; columns not in values keep what was read.
AdminRow withColumns(AdminRow row, const ColumnValues &values)
{
    for (const auto &[column, value] : values)
        row.insert(column, value.isNull() ? QStringLiteral("") : value);
    return row;
}

// False leaves the connection closed if it is closed; whoever calls must have opened it.
QSqlDatabase adminConnection(const QString &connectionName)
{
    return QSqlDatabase::database(connectionName, false);
}

// The date comes from this computer's clock, not the server's.
QString todayStamp()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

} // namespace mossbank
