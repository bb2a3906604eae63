/*
 * Asks the server which character set and collation a column has, then builds SQL expressions that
 * put other texts under them. of() fills the object, and its names go unquoted into the expression
 * of asColumn(). weightOf() wraps that expression, and weights() runs it in batches to get
 * comparable keys for a list of texts.
 */
#include "platform/column_collation.h"

#include "platform/sql_error.h"
#include "platform/sql_statement.h"

#include <QRegularExpression>

namespace mossbank {

namespace {
// The names go into statements as written: only a server's plain names are taken.
bool plainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(name).hasMatch();
}
} // namespace

ColumnCollation ColumnCollation::of(const QSqlDatabase &db, const QString &table, const QString &column)
{
    SqlStatement q(db, QStringLiteral("select CHARACTER_SET_NAME, COLLATION_NAME from information_schema.COLUMNS"
                                      " where TABLE_SCHEMA = database() and TABLE_NAME = :table and COLUMN_NAME = :column"));
    q.bind(QStringLiteral(":table"), table).bind(QStringLiteral(":column"), column).exec();
    ColumnCollation out;
    if (q.next()) {
        out.m_charset = q.value(0).toString();
        out.m_collation = q.value(1).toString();
    }
    // One test covers three cases: a missing column leaves both names empty, a column that holds
    // no text has NULL for them, which reads as empty, and a name with other characters is
    // refused.
    if (!plainName(out.m_charset) || !plainName(out.m_collation))
        throw SqlError(QStringLiteral("%1.%2: no text column with a collation").arg(table, column), 0);
    return out;
}

QString ColumnCollation::asColumn(const QString &expr) const
{
    // The conversion comes first because a collation is valid only for its own character set.
    return QStringLiteral("convert(%1 using %2) collate %3").arg(expr, m_charset, m_collation);
}

QString ColumnCollation::weightOf(const QString &expr) const
{
    return QStringLiteral("hex(weight_string(%1))").arg(asColumn(expr));
}

QStringList ColumnCollation::weights(const QSqlDatabase &db, const QStringList &texts, int batchSize) const
{
    QStringList out;
    out.reserve(texts.size());
    // A size of 0 would keep the loop below from advancing.
    batchSize = qMax(1, batchSize);
    for (qsizetype first = 0; first < texts.size(); first += batchSize) {
        const qsizetype last = qMin(texts.size(), first + batchSize);
        QStringList parts;
        // The names restart at :w0 in each batch: 1200 texts in batches of 500 give selects of
        // 500, 500 and 200 columns.
        for (qsizetype i = first; i < last; ++i)
            parts << weightOf(QStringLiteral(":w%1").arg(i - first));
        SqlStatement q(db, QStringLiteral("select ") + parts.join(QStringLiteral(", ")));
        for (qsizetype i = first; i < last; ++i)
            q.bind(QStringLiteral(":w%1").arg(i - first), texts.at(i));
        q.exec();
        if (!q.next())
            throw SqlError(QStringLiteral("no weights"), 0);
        for (qsizetype i = first; i < last; ++i)
            out << q.value(int(i - first)).toString();
    }
    return out;
}

} // namespace mossbank
