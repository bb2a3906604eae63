#pragma once
// Rows of the administration tables as column name -> text, NULL read as a null text (shown empty,
// compared apart from '') and date-times as "yyyy-MM-dd hh:mm:ss". The windows fill their cells by column name, since what a statement
// selects and the order a list shows differ.
#include "platform/write_while_seen.h"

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

// Texts as read, for the exact condition: a null text (NULL as read) matches only NULL, an empty
// text only '', and letter case and trailing blanks count.
SeenValues seenTexts(const ColumnValues &seen);
// Texts to write: a null text is written as '' (a box never means NULL).
WriteValues writtenTexts(const ColumnValues &values);

// Rows matched by "update table set C = value, ... where NO = no" run only while every column of
// `seen` is exactly as read (seenTexts): 0 when the row is gone or another user changed one of
// those columns since it was read.
int updateWhileExactlySeen(const QSqlDatabase &db, const QString &table, qint64 no, const ColumnValues &values,
                           const ColumnValues &seen);
// Rows matched by "delete from table where NO = no" run only while every column of `seen` is exactly as read.
int deleteWhileExactlySeen(const QSqlDatabase &db, const QString &table, qint64 no, const ColumnValues &seen);

// `row` with `values` written over it (a null text as the '' it was written as): what the window
// shows after a save matched.
AdminRow withColumns(AdminRow row, const ColumnValues &values);

// Today as "yyyyMMdd", the registration stamp of companies and accounts.
QString todayStamp();

} // namespace mossbank
