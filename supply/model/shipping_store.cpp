/*
 * Finds order lists and order lines for shipping, and sets or clears a line's shipping date and
 * amount. The reads build a condition text, bind its values and pass the rows through readLines()
 * with the column list the select was built from. The list, library and ISBN searches leave out
 * shipped lines unless told otherwise, while read() fetches one line whatever its state. A line
 * obtained here is what ship() and cancel() later take as `seen`: they compare its columns in the
 * update itself, so a line changed in between gives 0 rows.
 */
#include "supply/model/shipping_store.h"

#include "core/isbn.h"
#include "platform/sql_statement.h"
#include "supply/model/line_writes.h"
#include "supply/model/order_book.h"

#include <QHash>
#include <QSet>

namespace mossbank {

namespace {

// Starts with " and ", so it can only follow a condition text that already has its "where".
QString shippingPending()
{
    return QStringLiteral(" and ") + OrderBook::pendingDate(QStringLiteral("odchulgo"));
}

// The text is escaped before the outer percent signs are added, so a typed % or _ is searched as
// itself. An empty text leaves just the wildcards and matches every value that is not NULL.
QString containsPattern(const QString &text)
{
    return QLatin1Char('%') + likeEscape(text) + QLatin1Char('%');
}

// The lines grid's columns and what the saves compare.
const LineColumns &readColumns()
{
    // The select and readLines() must both get this one list, since the values are read back by
    // it. Payment and Paid are added to a copy, so the shared search list stays as it is.
    static const LineColumns columns = LineColumns(searchLineColumns()) << LineColumn::Payment << LineColumn::Paid;
    return columns;
}

} // namespace

const LineColumns &ShippingStore::lineColumns()
{
    using enum LineGroup;
    // These columns are for display; the reads below select readColumns() instead, so a column
    // added here has to be among those as well to carry a value.
    static const LineColumns columns = orderLineColumns({Head, Offices, Received, Shipped, Book, Steps})
                                        << LineColumn::Idx << LineColumn::Odkey << LineColumn::ListName;
    return columns;
}

QList<OrderListCount> ShippingStore::findLists(const ShippingScope &scope, const QString &text, bool withShipped)
{
    // scopeCondition() opens the "where", so each later condition begins with "and". The shipped
    // filter works on lines before they are grouped: a list of 10 lines with 7 shipped counts 3,
    // or 10 with `withShipped`, and one with all lines shipped forms no group.
    QString sql = QStringLiteral("select odkey, odlistname, count(*) cnt from OrderDetailMng")
        + OrderBook::scopeCondition(scope.master) + QStringLiteral(" and odlistname like :ODLISTNAME ");
    if (!withShipped)
        sql += shippingPending();
    // Grouped by key and name together: one key stored under two names comes back as two entries,
    // each with its own count.
    sql += QStringLiteral(" group by odkey, odlistname");
    SqlStatement find(m_db, sql);
    // Must get the same `master` value as scopeCondition() above, so that the bound values fit the
    // placeholders in the text.
    OrderBook::bindScope(find, scope.master, scope.officeCode);
    find.bind(QStringLiteral(":ODLISTNAME"), containsPattern(text.trimmed())).exec();
    QList<OrderListCount> lists;
    while (find.next())
        lists.append({find.value(0).toString(), find.value(1).toString(), find.value(2).toLongLong()});
    return lists;
}

QList<OrderLine> ShippingStore::linesOfList(const QString &odkey, bool withShipped)
{
    QString rest = QStringLiteral(" where odkey = :Ordercode ");
    if (!withShipped)
        rest += shippingPending();
    rest += QStringLiteral(" order by idx");
    SqlStatement find(m_db, lineSelectOf(readColumns()) + rest);
    find.bind(QStringLiteral(":Ordercode"), odkey).exec();
    return readLines(find, readColumns());
}

QList<OrderLine> ShippingStore::linesOfLibrary(const ShippingScope &scope, const QString &library)
{
    // A blank `library` does not switch the condition off: it matches every pending line in scope
    // whose ordering library is not NULL.
    SqlStatement find(m_db, lineSelectOf(readColumns()) + (OrderBook::scopeCondition(scope.master) + shippingPending()
                                                          + QStringLiteral(" and odjumuncom like :ODJUMUNCOM order by idx")));
    OrderBook::bindScope(find, scope.master, scope.officeCode);
    find.bind(QStringLiteral(":ODJUMUNCOM"), containsPattern(library.trimmed())).exec();
    return readLines(find, readColumns());
}

QList<OrderLine> ShippingStore::linesOfIsbns(const ShippingScope &scope, const QStringList &isbnLines,
                                             const QString &library, bool withShipped)
{
    // Each scan's keys, then one statement for all of them; the rows are put in scan order here.
    QList<QStringList> keysPerLine;
    // The list fixes the order of the forms, so that marks[i] and allForms[i] stay a pair; the set
    // beside it keeps a form scanned twice from being bound twice.
    QStringList allForms;
    QSet<QString> seenForms;
    for (const QString &typed : isbnLines) {
        const QString trimmed = typed.trimmed();
        if (trimmed.isEmpty())
            continue;
        // A scan that yields no form is dropped without a message, so the result can cover fewer
        // scans than were typed.
        const QStringList keys = upperIsbnForms(trimmed);
        if (keys.isEmpty())
            continue;
        keysPerLine.append(keys);
        for (const QString &k : keys) {
            if (!seenForms.contains(k)) {
                seenForms.insert(k);
                allForms.append(k);
            }
        }
    }
    // Without this return the statement would hold "in ()", which is not valid SQL.
    if (allForms.isEmpty())
        return {};
    QStringList marks;
    for (int i = 0; i < allForms.size(); ++i)
        marks.append(QStringLiteral(":ISBN%1").arg(i));
    QString rest = OrderBook::scopeCondition(scope.master);
    if (!withShipped)
        rest += shippingPending();
    // Here a blank library adds no condition at all, so lines with a NULL ordering library are
    // still found.
    const QString narrowed = library.trimmed();
    if (!narrowed.isEmpty())
        rest += QStringLiteral(" and odjumuncom like :ODJUMUNCOM ");
    rest += QStringLiteral(" and odisbn in (") + marks.join(QStringLiteral(", ")) + QStringLiteral(") order by idx");
    SqlStatement find(m_db, lineSelectOf(readColumns()) + rest);
    OrderBook::bindScope(find, scope.master, scope.officeCode);
    // Bound under the same test that added the placeholder; the two must change together.
    if (!narrowed.isEmpty())
        find.bind(QStringLiteral(":ODJUMUNCOM"), containsPattern(narrowed));
    for (int i = 0; i < allForms.size(); ++i)
        find.bind(marks[i], allForms[i]);
    find.exec();
    const QList<OrderLine> found = readLines(find, readColumns());

    // The column compares blind to case and trailing blanks; the grouping does the same.
    QHash<QString, QList<int>> byIsbn;
    // Maps each normalised ISBN to positions in `found`, not to idx values. Without the
    // upper-casing and trimming, a row the server matched could miss its scan's key and drop out
    // of the result.
    for (int i = 0; i < found.size(); ++i) {
        QString key = found[i].isbn.toUpper();
        while (key.endsWith(QLatin1Char(' ')))
            key.chop(1);
        byIsbn[key].append(i);
    }
    QList<OrderLine> ordered;
    QSet<qint64> listed;
    for (const QStringList &keys : keysPerLine) {
        QList<int> rows;
        for (const QString &k : keys)
            rows += byIsbn.value(k);
        // Positions follow idx because the statement ordered by it. With one form at positions 0
        // and 4 and the other at 2, the rows become 0, 2, 4.
        std::sort(rows.begin(), rows.end()); // by idx, whichever form a line is stored in
        for (int i : rows) {
            // A repeated scan adds nothing, and the line keeps the place of the first scan that
            // found it.
            if (listed.contains(found[i].idx))
                continue;
            listed.insert(found[i].idx);
            ordered.append(found[i]);
        }
    }
    return ordered;
}

int ShippingStore::ship(const OrderLine &seen, const QString &officeCode, const QDateTime &at, qint64 amount)
{
    // Shown shipped, or never received: nothing to ship.
    if (seen.shipped.isValid() || !seen.received.isValid())
        return 0;
    // The comparison covers receipt, shipment and the shown book columns. If two users loaded the
    // same unshipped line, the first update fills odchulgo and the second then matches 0 rows.
    return updateOrderLine(m_db, ownLineKey(seen.idx, seen.odkey, officeCode),
                           {{QStringLiteral("odchulgo"), momentValue(at)}, {QStringLiteral("odchulgoamount"), amount}},
                           seenOf(seen, LineColumns(receiptColumns()) + shipmentColumns() + shownBookColumns()));
}

int ShippingStore::cancel(const OrderLine &seen, const QString &officeCode)
{
    if (!seen.shipped.isValid())
        return 0;
    // Compares the shipment alone, so a line whose receipt or book data changed since it was read
    // can still have its shipping taken back.
    return updateOrderLine(m_db, ownLineKey(seen.idx, seen.odkey, officeCode),
                           {{QStringLiteral("odchulgo"), momentValue(QDateTime())}, {QStringLiteral("odchulgoamount"), 0}},
                           seenOf(seen, shipmentColumns()));
}

std::optional<OrderLine> ShippingStore::read(qint64 idx, const QString &odkey, const QString &officeCode)
{
    // The office code is part of the address with no exception for a master user, so the caller
    // passes the office that owns the line.
    SqlStatement find(m_db, lineSelectOf(readColumns()) + QString::fromLatin1(OrderBook::kRowAddress));
    find.bind(QStringLiteral(":ODKEY"), odkey)
        .bind(QStringLiteral(":ODOFFICECODE"), officeCode)
        .bind(QStringLiteral(":IDX"), idx)
        .exec();
    const QList<OrderLine> lines = readLines(find, readColumns());
    if (lines.isEmpty())
        return std::nullopt;
    return lines.first();
}

} // namespace mossbank
