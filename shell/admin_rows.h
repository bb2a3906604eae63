#pragma once
// Rows of the administration tables as column name -> text, NULL read as empty and date-times as
// "yyyy-MM-dd hh:mm:ss". The windows fill their cells by column name, since what a statement
// selects and the order a list shows differ.
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace mossbank {

class SqlStatement;

using AdminRow = QHash<QString, QString>;
using AdminRows = QList<AdminRow>;

// The value as the windows show it.
QString adminText(const QVariant &value);
// Every column of the statement's current row.
AdminRow readAdminRow(SqlStatement &statement);
// Every remaining row of the statement.
AdminRows readAdminRows(SqlStatement &statement);

// The connection a store uses: the named one, which its window has opened.
QSqlDatabase adminConnection(const QString &connectionName);

// A text parameter: an empty text is stored as empty text, never as NULL.
QVariant textParam(const QString &text);

// "COLUMN as last seen" in a conditional update: the column (NULL read as empty, as the windows
// show it) equal, letter case included, to the parameter ":s" + column.
QString seenCondition(const QString &column);

// Today as "yyyyMMdd", the registration stamp of companies and accounts.
QString todayStamp();

} // namespace mossbank
