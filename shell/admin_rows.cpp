#include "shell/admin_rows.h"

#include "platform/sql_statement.h"

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>

namespace mossbank {

QString adminText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return sqlDateTime(value).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        return value.toString();
    }
}

AdminRow readAdminRow(SqlStatement &s)
{
    const QSqlRecord record = s.query().record();
    AdminRow row;
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), adminText(s.value(i)));
    return row;
}

int updateWhileSeen(const QSqlDatabase &db, const QString &table, qint64 no, const ColumnValues &values,
                    const ColumnValues &seen)
{
    QStringList sets, unchanged;
    for (const auto &cv : values)
        sets << QStringLiteral("%1 = :u%1").arg(cv.first);
    for (const auto &cv : seen)
        unchanged << QStringLiteral("coalesce(%1, '') = :s%1 collate utf8mb4_bin").arg(cv.first);
    SqlStatement s(db, QStringLiteral("update %1 set %2 where NO = :uNO and %3")
                           .arg(table, sets.join(QStringLiteral(", ")), unchanged.join(QStringLiteral(" and "))));
    for (const auto &cv : values)
        s.bind(QStringLiteral("u") + cv.first, textParam(cv.second));
    for (const auto &cv : seen)
        s.bind(QStringLiteral("s") + cv.first, textParam(cv.second));
    s.bind(QStringLiteral("uNO"), no).exec();
    return s.rowsAffected();
}

AdminRows readAdminRows(SqlStatement &statement)
{
    AdminRows rows;
    while (statement.next())
        rows.append(readAdminRow(statement));
    return rows;
}

QSqlDatabase adminConnection(const QString &connectionName)
{
    return QSqlDatabase::database(connectionName, false);
}

QVariant textParam(const QString &text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

QString todayStamp()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

} // namespace mossbank
