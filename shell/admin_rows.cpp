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

QString seenCondition(const QString &column)
{
    return QStringLiteral("coalesce(%1, '') = :s%1 collate utf8mb4_bin").arg(column);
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
