#include "supply/model/stock_search_store.h"

#include "supply/model/order_book.h"

namespace mossbank {

LineQuery StockSearchStore::query(const StockConditions &c, bool masterOffice, const QString &officeCode)
{
    LineQuery q = lineSelect(masterOffice, officeCode);
    if (!c.isbnForms.isEmpty())
        addIsbnForms(q, c.isbnForms);
    if (c.title)
        addContains(q, QStringLiteral("odtitle"), QStringLiteral("ODTITLE"), c.title->trimmed());
    if (c.publisher)
        addContains(q, QStringLiteral("odpub"), QStringLiteral("ODPUB"), c.publisher->trimmed());
    // The publication date is the list's own text ("2024-03-05", "2024"): its range compares texts,
    // from the bare first day so that a date written without a time is in its own day.
    if (c.published) {
        q.sql += QStringLiteral(" and odpubdate between :PUBDATEFROM and :PUBDATETO");
        q.bind(QStringLiteral(":PUBDATEFROM"), c.published->from.toString(QStringLiteral("yyyy-MM-dd")));
        q.bind(QStringLiteral(":PUBDATETO"), OrderBook::dayRangeTo(c.published->to));
    }
    if (c.placed)
        addDayRange(q, QStringLiteral("odbalju"), QStringLiteral("BALJU"), c.placed->from, c.placed->to);
    if (c.shipped)
        addDayRange(q, QStringLiteral("odchulgo"), QStringLiteral("CHULGO"), c.shipped->from, c.shipped->to);
    if (c.received)
        addDayRange(q, QStringLiteral("odipgo"), QStringLiteral("IPGO"), c.received->from, c.received->to);
    if (c.library)
        addContains(q, QStringLiteral("odjumuncom"), QStringLiteral("ODJUMUNCOM"), c.library->trimmed());
    q.sql += QStringLiteral(" order by idx");
    return q;
}

QList<OrderLineView> StockSearchStore::search(const StockConditions &c, bool masterOffice, const QString &officeCode,
                                              LineFetchTimes *times)
{
    return fetchLines(m_db, query(c, masterOffice, officeCode), times);
}

} // namespace mossbank
