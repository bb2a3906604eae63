/*
 * Builds and runs single-table updates and deletes that reach a row only while its compared
 * columns still hold the values read earlier. Condition text and bound values come from paired
 * functions that must receive the same key and seen lists, since placeholder names are derived
 * from the column names. Prefixes keep the roles apart: k for key, e for expected, u for written,
 * n for a null flag.
 */
#include "platform/write_while_seen.h"

#include "platform/db_settings.h"
#include "platform/sql_statement.h"

#include <QDateTime>
#include <QStringList>

namespace mossbank {

// A null QString turns into a variant holding '', so it cannot reach the statement as NULL.
QVariant textParam(const QString &text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

namespace {

// An invalid variant is not text, so a NULL seen that way takes the plain comparison, where <=>
// still matches NULL.
bool isTextValue(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString;
}

} // namespace

// For key NO and a seen text MEMO the result is "NO = :kNO and MEMO <=> :eMEMO collate
// utf8mb4_nopad_bin".
QString exactlySeenCondition(const RowKey &key, const SeenValues &seen)
{
    QStringList parts;
    for (const auto &kv : key)
        parts << QStringLiteral("%1 = :k%1").arg(kv.first);
    for (const auto &sv : seen) {
        // NO PAD: utf8mb4_bin alone pads, so "abc " would pass for "abc".
        if (isTextValue(sv.value))
            parts << QStringLiteral("%1 <=> :e%1 collate utf8mb4_nopad_bin").arg(sv.column);
        else
            parts << QStringLiteral("%1 <=> :e%1").arg(sv.column);
    }
    return parts.join(QStringLiteral(" and "));
}

void bindExactlySeen(SqlStatement &s, const RowKey &key, const SeenValues &seen)
{
    for (const auto &kv : key)
        s.bind(QStringLiteral("k") + kv.first, kv.second);
    // A null value binds as NULL (the statement writes it so); an empty text stays ''.
    for (const auto &sv : seen)
        s.bind(QStringLiteral("e") + sv.column, sv.value);
}

QString exactlySeenCondition(const QSqlDatabase &db, const RowKey &key, const SeenValues &seen)
{
    if (isMysqlFamily(db))
        return exactlySeenCondition(key, seen);
    // Without <=>, "C = NULL" is never true, so each column needs a second branch, switched on by
    // its :n flag.
    QStringList parts;
    for (const auto &kv : key)
        parts << QStringLiteral("%1 = :k%1").arg(kv.first);
    for (const auto &sv : seen)
        parts << QStringLiteral("(%1 = :e%1 or (%1 is null and :n%1 = 1))").arg(sv.column);
    return parts.join(QStringLiteral(" and "));
}

void bindExactlySeen(SqlStatement &s, const QSqlDatabase &db, const RowKey &key, const SeenValues &seen)
{
    // The shared binding covers the k and e names; the n flags follow only where the condition
    // contains them.
    bindExactlySeen(s, key, seen);
    if (isMysqlFamily(db))
        return;
    for (const auto &sv : seen)
        s.bind(QStringLiteral("n") + sv.column, isNullSqlValue(sv.value) ? 1 : 0);
}

// The MySQL-family condition is used whatever db is. Values must not be empty, or the set list
// would be blank. A column both written and compared gets two placeholders, such as :uMEMO and
// :eMEMO.
int updateWhileExactlySeen(const QSqlDatabase &db, const QString &table, const RowKey &key, const WriteValues &values,
                           const SeenValues &seen)
{
    QStringList sets;
    for (const auto &cv : values)
        sets << QStringLiteral("%1 = :u%1").arg(cv.first);
    SqlStatement s(db, QStringLiteral("update %1 set %2 where %3")
                           .arg(table, sets.join(QStringLiteral(", ")), exactlySeenCondition(key, seen)));
    for (const auto &cv : values)
        s.bind(QStringLiteral("u") + cv.first, cv.second);
    bindExactlySeen(s, key, seen);
    s.exec();
    return s.rowsAffected();
}

// The key should identify one row, because every row meeting the condition is deleted.
int deleteWhileExactlySeen(const QSqlDatabase &db, const QString &table, const RowKey &key, const SeenValues &seen)
{
    SqlStatement s(db, QStringLiteral("delete from %1 where %2").arg(table, exactlySeenCondition(key, seen)));
    bindExactlySeen(s, key, seen);
    s.exec();
    return s.rowsAffected();
}

} // namespace mossbank
