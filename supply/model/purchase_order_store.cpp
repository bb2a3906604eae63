/*
 * Builds the purchase orders window's SELECT statements as text with a list of named values, then
 * runs them and turns the rows into lines, groups or supplier names. The line search appends each
 * condition together with its value, and readQuery() and notOrdered() bind the whole list before
 * executing. The scope condition follows the table in every statement and opens the where clause,
 * so each later condition can start with "and". The office value is added only for a user who is
 * not a master.
 */
#include "supply/model/purchase_order_store.h"

#include "core/isbn.h"
#include "platform/sql_statement.h"
#include "supply/model/order_book.h"

namespace mossbank {

namespace {

// Trimming comes before escaping, so only the two outer percent signs act as wildcards: " ab "
// becomes "%ab%". Blank text becomes "%%", which matches every value except NULL.
QString contains(const QString &typed)
{
    return QLatin1Char('%') + likeEscape(typed.trimmed()) + QLatin1Char('%');
}

// `name` keeps the parameters of two ranges in one statement apart: "BALJU" gives :BALJUFROM and
// :BALJUTO, "REG" gives :REGFROM and :REGTO. A line whose date is NULL fails both comparisons and
// drops out. `column` goes into the SQL as plain text, so pass only a constant from the code.
void addDayRange(BoundQuery &q, const char *column, const QPair<QDate, QDate> &days, const QString &name)
{
    q.sql += QStringLiteral(" and %1 >= :%2FROM and %1 <= :%2TO").arg(QLatin1String(column), name);
    q.values.append({QLatin1Char(':') + name + QStringLiteral("FROM"), OrderBook::dayRangeFrom(days.first)});
    q.values.append({QLatin1Char(':') + name + QStringLiteral("TO"), OrderBook::dayRangeTo(days.second)});
}

} // namespace

BoundQuery purchaseOrderSearch(const PurchaseOrderFilter &filter, bool master, const QString &officeCode)
{
    BoundQuery q;
    q.sql = lineSelectAll()
        + OrderBook::scopeCondition(master);
    if (!master)
        q.values.append({QStringLiteral(":ODOFFICECODE"), officeCode});
    if (filter.bySupplier) {
        // One disjunction; its closing false term keeps an item set that adds nothing from matching.
        q.sql += QStringLiteral(" and ( ");
        int item = 0;
        for (const QString &name : filter.supplierItems) {
            // The number rises before it is used, so the first item is :SUP1. The one parameter
            // stands in three comparisons but is recorded once, which relies on binding by name.
            const QString p = QStringLiteral(":SUP%1").arg(++item);
            if (name == QString::fromUtf8(OrderBook::kCashPurchase)) {
                q.sql += QStringLiteral("odbaljucom like %1 or odbaljucom2 like %1 or odbaljucom3 like %1 or ").arg(p);
                // As written: "_" stands for any one character after the prefix.
                q.values.append({p, QString::fromUtf8(OrderBook::kCashPurchasePrefix) + QLatin1Char('%')});
            } else {
                q.sql += QStringLiteral("odbaljucom = %1 or odbaljucom2 = %1 or odbaljucom3 = %1 or ").arg(p);
                q.values.append({p, name});
            }
        }
        // The typed name is looked for in attempt 1 only, while the ticked items are looked for in
        // all three attempts. A blank name must add no term: "%%" would let in every line that has
        // a supplier value.
        if (!filter.supplierName.trimmed().isEmpty()) {
            q.sql += QStringLiteral("odbaljucom like :SUPNAME or ");
            q.values.append({QStringLiteral(":SUPNAME"), contains(filter.supplierName)});
        }
        q.sql += QStringLiteral(" 1=2 ) ");
    }
    // A set optional holding blank text still adds its condition, and then only lines with NULL in
    // the column drop out. The list name and title filters behave the same way.
    if (filter.jumun) {
        q.sql += QStringLiteral(" and odjumuncom like :JUMUN");
        q.values.append({QStringLiteral(":JUMUN"), contains(*filter.jumun)});
    }
    if (filter.placedDays)
        addDayRange(q, "odbalju", *filter.placedDays, QStringLiteral("BALJU"));
    if (filter.orderDays)
        addDayRange(q, "odregdate", *filter.orderDays, QStringLiteral("REG"));
    if (filter.listName) {
        q.sql += QStringLiteral(" and odlistname like :LISTNAME");
        q.values.append({QStringLiteral(":LISTNAME"), contains(*filter.listName)});
    }
    if (filter.isbn) {
        // A prefix; a whole ISBN-10 or -13 also finds lines stored under its other form. Lines keep
        // their ISBNs without hyphens or blanks, so a typed "978-89-..." drops them first.
        QString typed = *filter.isbn;
        typed.remove(QLatin1Char('-'));
        typed.removeIf([](QChar c) { return c.isSpace(); });
        const QStringList forms = typed.isEmpty() ? QStringList() : isbnForms(typed);
        q.sql += QStringLiteral(" and (");
        // Two forms give "(odisbn like :ISBN1 or odisbn like :ISBN2)". The brackets keep the "or"
        // from loosening the conditions before it.
        for (int i = 0; i < forms.size(); ++i) {
            const QString p = QStringLiteral(":ISBN%1").arg(i + 1);
            q.sql += (i ? QStringLiteral(" or ") : QString()) + QStringLiteral("odisbn like ") + p;
            q.values.append({p, likeEscape(forms[i]) + QLatin1Char('%')});
        }
        // Blank text, or hyphens alone, leaves no forms. The false term keeps the brackets from
        // being empty and makes the search find nothing, unlike a blank title, which matches every
        // title that is not NULL.
        if (forms.isEmpty())
            q.sql += QStringLiteral("1=2");
        q.sql += QLatin1Char(')');
    }
    if (filter.title) {
        q.sql += QStringLiteral(" and odtitle like :TITLE");
        q.values.append({QStringLiteral(":TITLE"), contains(*filter.title)});
    }
    q.sql += QStringLiteral(" order by idx");
    return q;
}

// The names in `values` must be exactly the placeholders in the text, so a change to a builder's
// condition has to change both.
QList<OrderLine> PurchaseOrderStore::readQuery(const BoundQuery &query)
{
    SqlStatement s(m_db, query.sql);
    for (const auto &[name, value] : query.values)
        s.bind(name, value);
    s.exec();
    return readLines(s);
}

// Groups by list and supplier, so a list with pending lines at two suppliers gives two rows.
// `lastreg` serves only the ordering: the group with the latest registration comes first, and the
// key and supplier settle ties so that the order does not vary between reads.
BoundQuery PurchaseOrderStore::notOrderedQuery(bool master, const QString &officeCode)
{
    BoundQuery q;
    q.sql = QStringLiteral("select odkey, odbaljucom, count(*) cnt, max(odregdate) lastreg from OrderDetailMng")
        + OrderBook::scopeCondition(master) + QStringLiteral(" and ") + OrderBook::pendingText(QStringLiteral("odbaljunum"))
        + QStringLiteral(" group by odkey, odbaljucom order by lastreg desc, odkey desc, odbaljucom");
    if (!master)
        q.values.append({QStringLiteral(":ODOFFICECODE"), officeCode});
    return q;
}

// Uses the same pending condition as notOrderedQuery() and must keep doing so, or the lines shown
// would not agree with the counts. The supplier is not a condition: a list with three pending
// lines at one supplier and two at another gives all five.
BoundQuery PurchaseOrderStore::notOrderedLinesQuery(const QString &odkey, bool master, const QString &officeCode)
{
    BoundQuery q;
    q.sql = lineSelectAll()
        + OrderBook::scopeCondition(master) + QStringLiteral(" and odkey = :ODKEY and ")
        + OrderBook::pendingText(QStringLiteral("odbaljunum")) + QStringLiteral(" order by idx");
    if (!master)
        q.values.append({QStringLiteral(":ODOFFICECODE"), officeCode});
    q.values.append({QStringLiteral(":ODKEY"), odkey});
    return q;
}

QList<NotOrderedGroup> PurchaseOrderStore::notOrdered(bool master, const QString &officeCode)
{
    const BoundQuery q = notOrderedQuery(master, officeCode);
    SqlStatement s(m_db, q.sql);
    for (const auto &[name, value] : q.values)
        s.bind(name, value);
    s.exec();
    QList<NotOrderedGroup> groups;
    while (s.next())
        groups.append({s.text(QStringLiteral("odkey")), s.text(QStringLiteral("odbaljucom")),
                       s.value(QStringLiteral("cnt")).toInt()});
    return groups;
}

QList<OrderLine> PurchaseOrderStore::notOrderedLines(const QString &odkey, bool master, const QString &officeCode)
{
    return readQuery(notOrderedLinesQuery(odkey, master, officeCode));
}

QList<OrderLine> PurchaseOrderStore::search(const PurchaseOrderFilter &filter, bool master,
                                                    const QString &officeCode)
{
    return readQuery(purchaseOrderSearch(filter, master, officeCode));
}

QStringList PurchaseOrderStore::supplierNames(bool master, const QString &officeCode)
{
    SqlStatement s(m_db, QStringLiteral("select odbaljucom from OrderDetailMng") + OrderBook::scopeCondition(master)
                             + QStringLiteral(" group by odbaljucom order by odbaljucom"));
    OrderBook::bindScope(s, master, officeCode);
    s.exec();
    QStringList names;
    while (s.next()) {
        const QString name = s.value(0).toString(); // NULL and '' are both the empty item
        // Folds NULL and '' into one item when the server returns them as neighbours. The
        // removeDuplicates() below catches equal names that are not neighbours and keeps the
        // first.
        if (names.isEmpty() || names.last() != name)
            names.append(name);
    }
    names.removeDuplicates();
    return names;
}

} // namespace mossbank
