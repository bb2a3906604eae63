/*
 * Copies the stored search terms into memory, marks the rows it read, and later deletes by that
 * mark. The chk column is the only link between loadAndMark() and deleteMarked(): the object keeps
 * no row numbers. Both run on the one connection, and no transaction is opened here.
 */
#include "harvest/model/not_found_term_store.h"

#include "platform/sql_statement.h"

#include <QList>
#include <QPair>

namespace mossbank {

int NotFoundTermStore::count() const
{
    SqlStatement s = SqlStatement::run(m_db, QStringLiteral("select count(*) as cnt from NOT_SEARCHTOLBRIN"));
    return s.next() ? s.value(0).toInt() : 0;
}

QStringList NotFoundTermStore::loadAndMark(const std::function<void(int)> &progress)
{
    // Read the select whole first: the marks run on the same connection.
    QList<QPair<QString, QByteArray>> rows;
    {
        SqlStatement s = SqlStatement::run(
            m_db, QStringLiteral("select NO, KEYWORD from NOT_SEARCHTOLBRIN order by idate, NO"));
        while (s.next())
            rows.append({s.value(0).toString(), s.value(1).toByteArray()});
    }
    QStringList terms;
    terms.reserve(rows.size());
    for (const auto &[no, keyword] : rows) {
        terms.append(QString::fromUtf8(keyword));
        SqlStatement(m_db, QStringLiteral("update NOT_SEARCHTOLBRIN set chk=:chk where NO =:cno"))
            .bind(QStringLiteral("chk"), QStringLiteral("y"))
            .bind(QStringLiteral("cno"), no)
            .exec();
        // The size already includes the current term, so three rows report 1, 2, 3 and the last
        // call equals the number loaded.
        if (progress)
            progress(int(terms.size()));
    }
    return terms;
}

int NotFoundTermStore::deleteMarked()
{
    SqlStatement s(m_db, QStringLiteral("delete from NOT_SEARCHTOLBRIN where chk=:ck"));
    s.bind(QStringLiteral("ck"), QStringLiteral("y")).exec();
    return s.rowsAffected();
}

} // namespace mossbank
