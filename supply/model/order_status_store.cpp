/*
 * Builds the order status SELECTs as unrun LineQuery values; only the pending-list one is also run
 * here. The two line queries extend lineSelect(), which already carries the office scope, so
 * further conditions start with " and " and the ordering comes last.
 */
#include "supply/model/order_status_store.h"

#include "platform/sql_statement.h"
#include "supply/model/order_book.h"

namespace mossbank {

LineQuery OrderStatusStore::pendingListsQuery(bool masterOffice, const QString &officeCode)
{
    LineQuery q;
    // Grouping gives one row per distinct key, name and odjumuncom, so a list whose pending lines
    // name two libraries yields two rows. pendingLists() reads these three columns by position;
    // q.columns still says all columns, so lines() cannot read this query.
    q.sql = QStringLiteral("select odkey, odlistname, odjumuncom from OrderDetailMng")
        + OrderBook::scopeCondition(masterOffice) + QStringLiteral(" and ") + OrderBook::pendingDate(QStringLiteral("odbalju"))
        + QStringLiteral(" group by odkey, odlistname, odjumuncom order by odkey, odlistname, odjumuncom");
    if (!masterOffice)
        q.bind(QStringLiteral(":ODOFFICECODE"), officeCode);
    return q;
}

QList<PendingOrderList> OrderStatusStore::pendingLists(bool masterOffice, const QString &officeCode)
{
    SqlStatement s = pendingListsQuery(masterOffice, officeCode).statement(m_db);
    s.exec();
    QList<PendingOrderList> lists;
    while (s.next())
        lists.append({s.value(0).toString(), s.value(1).toString(), s.value(2).toString()});
    return lists;
}

LineQuery OrderStatusStore::listQuery(const QString &odkey, bool masterOffice, const QString &officeCode)
{
    LineQuery q = lineSelect(masterOffice, officeCode);
    q.sql += QStringLiteral(" and odkey = :ODKEY order by idx");
    q.bind(QStringLiteral(":ODKEY"), odkey);
    return q;
}

LineQuery OrderStatusStore::searchQuery(const OrderStatusConditions &c, bool masterOffice, const QString &officeCode)
{
    LineQuery q = lineSelect(masterOffice, officeCode);
    if (!c.isbnForms.isEmpty())
        addIsbnForms(q, c.isbnForms);
    // A set but blank text becomes '%%', which still excludes rows whose odjumuncom is NULL.
    if (c.library)
        addContains(q, QStringLiteral("odjumuncom"), QStringLiteral("ODJUMUNCOM"), c.library->trimmed());
    if (c.ordered)
        addDayRange(q, QStringLiteral("odregdate"), QStringLiteral("REGDATE"), c.ordered->from, c.ordered->to);
    q.sql += QStringLiteral(" order by idx");
    return q;
}

} // namespace mossbank
