#pragma once
// A text column's equality as the server holds it. Which texts a column holds equal (case, accents,
// "ß" and "s", one emoji and another) is its collation's business, and a site's database keeps the
// collation it has: a program that groups or matches the column's texts asks the server rather than
// folding them its own way. The server's weight of a text under the collation stands for the text:
// two texts are equal in the column exactly when their weights are.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace mossbank {

class ColumnCollation {
public:
    ColumnCollation() = default;
    // The character set and collation the server declares for `table`.`column` of the current
    // database. Throws SqlError when the column is not there.
    static ColumnCollation of(const QSqlDatabase &db, const QString &table, const QString &column);

    const QString &charset() const { return m_charset; }
    const QString &collation() const { return m_collation; }
    bool isValid() const { return !m_collation.isEmpty(); }

    // An SQL expression of `expr` (a bound name such as ":f0") as the column holds it: in the
    // column's character set, compared under its collation.
    QString asColumn(const QString &expr) const;
    // An SQL expression of `expr`'s weight under the collation, as hexadecimal text.
    QString weightOf(const QString &expr) const;

    // The weight of each text, in order (one statement per `batchSize` texts; none for no texts).
    QStringList weights(const QSqlDatabase &db, const QStringList &texts, int batchSize = 500) const;

private:
    QString m_charset, m_collation;
};

} // namespace mossbank
