/*
 * Looks up class numbers and captions with LIKE queries and returns them as display lines. Both
 * public lookups choose a statement by scheme and hand it to lines(), which binds the term and
 * formats the rows. The two statement builders and lines() depend on each other through
 * placeholder names and column order: code first, caption second.
 */
#include "harvest/model/class_table_store.h"

#include "platform/sql_statement.h"

namespace mossbank {

namespace {
// The table name comes from the scheme, never from typed text.
QString prefixSql(ClassScheme scheme)
{
    return scheme == ClassScheme::Kdc
               ? QStringLiteral("select CODE, CONTENTS from KDC_TABLE where CODE like :PREFIX")
               : QStringLiteral("select CODE, CONTENTS from DDC_TABLE where CODE like :PREFIX");
}

QString searchSql(ClassScheme scheme)
{
    return scheme == ClassScheme::Kdc
               ? QStringLiteral("select CODE, CONTENTS from KDC_TABLE where CONTENTS like :ANYWHERE or CODE like :PREFIX")
               : QStringLiteral("select CODE, CONTENTS from DDC_TABLE where CONTENTS like :ANYWHERE or CODE like :PREFIX");
}
} // namespace

QStringList ClassTableStore::linesWithPrefix(ClassScheme scheme, const QString &prefix) const
{
    return lines(prefixSql(scheme), prefix);
}

QStringList ClassTableStore::search(ClassScheme scheme, const QString &term) const
{
    return lines(searchSql(scheme), term);
}

QStringList ClassTableStore::lines(const QString &sql, const QString &term) const
{
    // Escaping comes before the wildcards are added, or they would be escaped too. "81" is bound
    // as "81%" and, for a search, as "%81%".
    const QString escaped = likeEscape(term);
    SqlStatement q(m_db, sql);
    q.bind(QStringLiteral("PREFIX"), escaped + QLatin1Char('%'));
    // Only the search statements have this placeholder, so it is bound only when the text contains
    // it.
    if (sql.contains(QLatin1String(":ANYWHERE")))
        q.bind(QStringLiteral("ANYWHERE"), QLatin1Char('%') + escaped + QLatin1Char('%'));
    q.exec();
    QStringList out;
    while (q.next())
        out << classLine(q.value(0).toString(), q.value(1).toString());
    return out;
}

QString ClassTableStore::classLine(const QString &code, const QString &contents)
{
    return code + QStringLiteral("  ") + contents;
}

QString ClassTableStore::codeOfLine(const QString &line)
{
    return line.left(3);
}

} // namespace mossbank
