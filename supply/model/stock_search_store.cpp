/*
 * Turns a set of optional search conditions into one select over order lines and runs it. query()
 * starts from the scoped select, appends a condition with its bound values for each one that is
 * set, and ends with the sort; search() hands the result to fetchLines(). The conditions are
 * joined by "and", so each one narrows the result further.
 */
#include "supply/model/stock_search_store.h"

#include "supply/model/order_book.h"
#include "supply/model/pubdate_key.h"

namespace mossbank {

LineQuery StockSearchStore::query(const StockConditions &c, bool masterOffice, const QString &officeCode)
{
    LineQuery q = lineSelect(masterOffice, officeCode);
    // An empty list means no ISBN condition, not an empty result.
    if (!c.isbnForms.isEmpty())
        addIsbnForms(q, c.isbnForms);
    if (c.title)
        addContains(q, QStringLiteral("odtitle"), QStringLiteral("ODTITLE"), c.title->trimmed());
    if (c.publisher)
        addContains(q, QStringLiteral("odpub"), QStringLiteral("ODPUB"), c.publisher->trimmed());
    // The publication date is the list's own text ("2024-03-05", "2024.3.5", "2024.03"): its range
    // compares the server's digits-only key of it.
    if (c.published) {
        q.sql += QStringLiteral(" and ") + PubDateKey::rangeCondition(QStringLiteral("odpubdate_key"), QStringLiteral("PUBDATE"));
        // The prefix PUBDATE must be the same in both calls, as the placeholder names in the text
        // and in the values derive from it.
        for (const auto &[name, value] : PubDateKey::rangeValues(QStringLiteral("PUBDATE"), c.published->from, c.published->to))
            q.bind(name, value);
    }
    if (c.placed)
        addDayRange(q, QStringLiteral("odbalju"), QStringLiteral("BALJU"), c.placed->from, c.placed->to);
    if (c.shipped)
        addDayRange(q, QStringLiteral("odchulgo"), QStringLiteral("CHULGO"), c.shipped->from, c.shipped->to);
    if (c.received)
        addDayRange(q, QStringLiteral("odipgo"), QStringLiteral("IPGO"), c.received->from, c.received->to);
    if (c.library)
        addContains(q, QStringLiteral("odjumuncom"), QStringLiteral("ODJUMUNCOM"), c.library->trimmed());
    // Has to come last, since nothing may be added to the conditions after the sort.
    q.sql += QStringLiteral(" order by idx");
    return q;
}

QList<OrderLine> StockSearchStore::search(const StockConditions &c, bool masterOffice, const QString &officeCode,
                                              LineFetchTimes *times)
{
    // `times` is passed on as given and is null by default.
    return fetchLines(m_db, query(c, masterOffice, officeCode), times);
}

} // namespace mossbank
