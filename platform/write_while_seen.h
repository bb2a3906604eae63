#pragma once
// Writes to a shared row a user loaded, run only while the row is exactly as that user last saw it.
// The matched count tells the caller whether it wrote; 0 means the row is gone or another user
// changed one of the compared columns since it was read, and the caller re-reads to say which.
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace mossbank {

class SqlStatement;

// Told when a save or a delete found the row changed by another user since it was shown; the
// window then shows the row as stored.
inline const QString kChangedMeanwhile = QStringLiteral(
    "다른 사용자가 먼저 수정한 자료입니다. 저장하지 않았습니다.\n서버의 현재 내용을 다시 읽었으니 확인 후 다시 수정하세요.");
inline const QString kChangedBeforeDelete = QStringLiteral(
    "다른 사용자가 먼저 수정한 자료입니다. 삭제하지 않았습니다.\n서버의 현재 내용을 다시 읽었으니 확인 후 다시 삭제하세요.");

// A text parameter: an empty text is stored as empty text, never as NULL.
QVariant textParam(const QString &text);

// Column names with their texts, in the order a statement lists them.
using ColumnValues = QList<QPair<QString, QString>>;
// The columns that address the row (its key, a company scope) with their values, compared as bound.
using RowKey = QList<QPair<QString, QVariant>>;

// The one condition of every such write: each seen column is compared null-safe ("C <=> :value"), a
// NULL seen (an invalid variant, or a null text, date or date-time inside one) matching only NULL
// and an empty text only ''. A text value compares
// in binary collation (letter case and trailing blanks count); other values compare as the server
// compares their column's type, so pass dates, times and numbers typed, never as text.
struct SeenValue {
    QString column;
    QVariant value;
};
using SeenValues = QList<SeenValue>;
// Values to write: a null variant or null text is written as NULL, an empty text as ''.
using WriteValues = QList<QPair<QString, QVariant>>;

QString exactlySeenCondition(const RowKey &key, const SeenValues &seen);
void bindExactlySeen(SqlStatement &statement, const RowKey &key, const SeenValues &seen);
// The same condition written for `db`'s server: the form above on the MySQL family; on another
// (the second store may be Oracle) "(C = :eC or (C is null and :nC = 1))", a text compared as that
// server compares it.
QString exactlySeenCondition(const QSqlDatabase &db, const RowKey &key, const SeenValues &seen);
void bindExactlySeen(SqlStatement &statement, const QSqlDatabase &db, const RowKey &key, const SeenValues &seen);
// Rows matched by "update table set C = value, ... where <key> and <seen exactly>".
int updateWhileExactlySeen(const QSqlDatabase &db, const QString &table, const RowKey &key, const WriteValues &values,
                           const SeenValues &seen);
// Rows matched by "delete from table where <key> and <seen exactly>".
int deleteWhileExactlySeen(const QSqlDatabase &db, const QString &table, const RowKey &key, const SeenValues &seen);

} // namespace mossbank
