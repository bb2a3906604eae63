/*
 * Loads order lines for the receiving window by several kinds of search, and cancels receipts or
 * deletes lines. The line searches build a condition text and a matching bind callback and pass
 * both to select(), which runs the statement and hands each line to the caller's sink as it is
 * read. The scope condition comes first in the searches by office, and the helper conditions start
 * with "and" to follow it. Cancelling and deleting compare the stored line with the one loaded,
 * and exists() helps to explain a result of 0.
 */
#include "supply/model/receiving_store.h"

#include "core/isbn.h"
#include "platform/sql_statement.h"
#include "supply/model/line_writes.h"
#include "supply/model/order_book.h"

#include <QSqlQuery>

namespace mossbank {

namespace {

// Starts with "and", as notReceivedCondition() does, so it can only be appended after a condition
// that has opened the where clause.
QString notShippedCondition()
{
    return QStringLiteral(" and ") + OrderBook::pendingDate(QStringLiteral("odchulgo"));
}

QString notReceivedCondition()
{
    return QStringLiteral(" and ") + OrderBook::pendingDate(QStringLiteral("odipgo"));
}

// One parameter per key: ":K0, :K1, ...".
QString keyList(const QStringList &keys)
{
    // The numbering has to stay the same as in bindKeys(): two keys give ":K0, :K1", and
    // bindKeys() fills exactly those names from the same list.
    QStringList marks;
    for (int i = 0; i < keys.size(); ++i)
        marks.append(QStringLiteral(":K%1").arg(i));
    return marks.join(QStringLiteral(", "));
}

void bindKeys(SqlStatement &s, const QStringList &keys)
{
    for (int i = 0; i < keys.size(); ++i)
        s.bind(QStringLiteral(":K%1").arg(i), keys.at(i));
}

// Shared by countOfLists() and ofLists(), so the number announced and the rows loaded follow the
// same conditions. `keys` must hold at least one key, since an empty list would leave "odkey in
// ()".
QString listConditions(const ReceivingScope &scope, const QStringList &keys, bool withReceived)
{
    QString sql = OrderBook::scopeCondition(scope.master) + QStringLiteral(" and odkey in (") + keyList(keys)
        + QStringLiteral(")") + notShippedCondition();
    if (!withReceived)
        sql += notReceivedCondition();
    return sql;
}

} // namespace

const LineColumns &ReceivingStore::gridColumns()
{
    using enum LineGroup;
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The three single columns are added to those of the groups.
    static const LineColumns columns = orderLineColumns({Head, Offices, Received, Book, Steps, Shipped})
                                       << LineColumn::Idx << LineColumn::Odkey << LineColumn::ListName;
    return columns;
}

// `bind` runs once, after the statement is made and before it is executed, so callbacks may
// capture the caller's locals by reference. It must bind every placeholder that `conditions`
// contains. The result is the number of lines given to the sink.
int ReceivingStore::select(const QString &conditions, const QString &order,
                           const std::function<void(SqlStatement &)> &bind, const RowSink &sink)
{
    // Every column: the grid's, the owner (a master user's scan ticks the own company's line
    // first) and the rest a delete compares (payment, reasons), the line as loaded.
    SqlStatement s(m_db, lineSelectAll() + conditions + order);
    bind(s);
    s.exec();
    QSqlQuery &q = s.query();
    int rows = 0;
    while (q.next()) {
        OrderLine line = readLine(q);
        // The key has to be set before the line is moved into the sink. It comes from the same
        // function as ReceivingMatcher::keyOf(), which is what makes scans and lines comparable.
        line.scanKey = IsbnMatchKey(line.isbn);
        sink(std::move(line));
        ++rows;
    }
    return rows;
}

int ReceivingStore::notReceived(const ReceivingScope &scope, const RowSink &sink)
{
    // The test against '' also drops lines whose ISBN or list key is NULL, because a comparison
    // with NULL is not true. Lines without an ISBN could not be found by a scan.
    const QString where = OrderBook::scopeCondition(scope.master) + notReceivedCondition() + notShippedCondition()
        + QStringLiteral(" and odisbn <> '' and odkey <> '' ");
    return select(where, QStringLiteral(" order by idx"),
                  [&](SqlStatement &s) { OrderBook::bindScope(s, scope.master, scope.officeCode); }, sink);
}

// Lets a caller learn the size of a load before calling ofLists() with the same arguments. Other
// users may change lines between the two calls, so the numbers can differ.
int ReceivingStore::countOfLists(const ReceivingScope &scope, const QStringList &keys, bool withReceived)
{
    SqlStatement s(m_db, QStringLiteral("select count(*) as cnt from OrderDetailMng ")
                             + listConditions(scope, keys, withReceived));
    OrderBook::bindScope(s, scope.master, scope.officeCode);
    bindKeys(s, keys);
    s.exec();
    return s.next() ? s.value(0).toInt() : 0;
}

int ReceivingStore::ofLists(const ReceivingScope &scope, const QStringList &keys, bool withReceived,
                            const RowSink &sink)
{
    return select(listConditions(scope, keys, withReceived), QStringLiteral(" order by odkey, idx"),
                  [&](SqlStatement &s) {
                      OrderBook::bindScope(s, scope.master, scope.officeCode);
                      bindKeys(s, keys);
                  },
                  sink);
}

// Both days belong to the range. Shipped lines are included, as no shipment condition is added,
// and lines not received drop out because their NULL date fails the comparison.
int ReceivingStore::receivedBetween(const ReceivingScope &scope, const QDate &from, const QDate &to,
                                    const RowSink &sink)
{
    const QString where =
        OrderBook::scopeCondition(scope.master) + QStringLiteral(" and odipgo >= :FROM and odipgo <= :TO ");
    return select(where, QStringLiteral(" order by idx"),
                  [&](SqlStatement &s) {
                      OrderBook::bindScope(s, scope.master, scope.officeCode);
                      s.bind(QStringLiteral(":FROM"), OrderBook::dayRangeFrom(from))
                          .bind(QStringLiteral(":TO"), OrderBook::dayRangeTo(to));
                  },
                  sink);
}

// Finds received and shipped lines as well, since only the scope and the title are conditions.
// `text` is used as given, so blanks at its ends count as part of the search.
int ReceivingStore::byTitle(const ReceivingScope &scope, const QString &text, const RowSink &sink)
{
    const QString where = OrderBook::scopeCondition(scope.master) + QStringLiteral(" and odtitle like :TITLE ");
    return select(where, QStringLiteral(" order by idx"),
                  [&](SqlStatement &s) {
                      OrderBook::bindScope(s, scope.master, scope.officeCode);
                      s.bind(QStringLiteral(":TITLE"), QLatin1Char('%') + likeEscape(text) + QLatin1Char('%'));
                  },
                  sink);
}

// Every supplier term ends in "or", and the closing "1=2" completes the expression. With one name
// and nothing else the brackets hold three comparisons with :S0 and the false term; with nothing
// chosen only the false term is left and no line is found. Names and cash purchases are looked for
// in all three attempts, the typed text in the first alone.
int ReceivingStore::bySupplier(const ReceivingScope &scope, const QStringList &names, bool cashPurchase,
                               const QString &typed, bool withReceived, const RowSink &sink)
{
    QString where = OrderBook::scopeCondition(scope.master) + notShippedCondition();
    if (!withReceived)
        where += notReceivedCondition();
    where += QStringLiteral(" and ( ");
    for (int i = 0; i < names.size(); ++i)
        where += QStringLiteral("odbaljucom = :S%1 or odbaljucom2 = :S%1 or odbaljucom3 = :S%1 or ").arg(i);
    if (cashPurchase)
        where += QStringLiteral("odbaljucom like :CASH or odbaljucom2 like :CASH or odbaljucom3 like :CASH or ");
    // Trimmed once and used for both the condition and the binding, so :TYPED is bound exactly
    // when the statement contains it.
    const QString text = typed.trimmed();
    if (!text.isEmpty())
        where += QStringLiteral("odbaljucom like :TYPED or ");
    where += QStringLiteral(" 1=2 ) ");
    return select(where, QStringLiteral(" order by idx"),
                  [&](SqlStatement &s) {
                      OrderBook::bindScope(s, scope.master, scope.officeCode);
                      for (int i = 0; i < names.size(); ++i)
                          s.bind(QStringLiteral(":S%1").arg(i), names.at(i));
                      // "현매_" and at least one more character: "_" is the one-character wildcard.
                      if (cashPurchase)
                          s.bind(QStringLiteral(":CASH"), QStringLiteral("현매_%"));
                      if (!text.isEmpty())
                          s.bind(QStringLiteral(":TYPED"), QLatin1Char('%') + likeEscape(text) + QLatin1Char('%'));
                  },
                  sink);
}

// Reads one line afresh without an office condition, so a master user's view of another company's
// line can be reloaded too. If the line was deleted or now has another list key, the sink is not
// called and the result is 0.
int ReceivingStore::byKeys(const OrderLine &line, const RowSink &sink)
{
    return select(QString::fromLatin1(OrderBook::kRowAddressAnyOffice), QString(),
                  [&](SqlStatement &s) {
                      s.bind(QStringLiteral(":ODKEY"), line.odkey).bind(QStringLiteral(":IDX"), line.idx);
                  },
                  sink);
}

// The count covers only the lines that meet the conditions: a list of five matching lines, two of
// them shipped, shows 3, and a list shipped completely is absent. The column name is chosen from
// two constants, while the typed text is only ever bound.
QList<ReceivingList> ReceivingStore::lists(const ReceivingScope &scope, bool byLibrary, const QString &text)
{
    SqlStatement s(m_db, QStringLiteral("select odkey, odlistname , count(*) cnt from OrderDetailMng ")
                             + OrderBook::scopeCondition(scope.master)
                             + QStringLiteral(" and %1 like :TEXT ").arg(byLibrary ? QStringLiteral("odjumuncom")
                                                                                  : QStringLiteral("odlistname"))
                             + notShippedCondition()
                             + QStringLiteral(" group by odkey, odlistname order by max(odregdate) desc, odkey desc"));
    OrderBook::bindScope(s, scope.master, scope.officeCode);
    s.bind(QStringLiteral(":TEXT"), QLatin1Char('%') + likeEscape(text.trimmed()) + QLatin1Char('%'));
    s.exec();
    QList<ReceivingList> found;
    while (s.next())
        found.append({s.value(0).toString(), s.value(1).toString(), s.value(2).toInt()});
    return found;
}

// Reads the supplier table and not the order lines, so a supplier appears even when no line names
// it. The names keep the table's order, and equal names are not merged, which a master user may
// see across companies.
QStringList ReceivingStore::supplierNamesOf(const ReceivingScope &scope)
{
    SqlStatement s(m_db, QStringLiteral("select baljucom,checkcachebuy from BALJUCOM ")
                             + (scope.master ? QString() : QStringLiteral(" where officecode = :OFFICE "))
                             + QStringLiteral(" order by no"));
    if (!scope.master)
        s.bind(QStringLiteral(":OFFICE"), scope.officeCode);
    s.exec();
    QStringList names;
    while (s.next())
        names.append(s.value(0).toString());
    return names;
}

// A result of 0 has two sources: the loaded line already shows a shipment and nothing is sent to
// the server, or the stored line no longer matches. Date and amount are cleared together, which
// makes the line open for receive() again.
int ReceivingStore::cancelReceipt(const OrderLine &line, const QString &officeCode)
{
    // A shipped line keeps its receipt: the shipment stands on it.
    if (line.shipped.isValid())
        return 0;
    // The receipt, the shipment and the three attempts as last read: a cancel written on a line
    // somebody has received, shipped, cancelled or re-ordered since matches nothing.
    return updateOrderLine(m_db, ownLineKey(line.idx, line.odkey, officeCode),
                           {{QStringLiteral("odipgo"), momentValue(QDateTime())}, {QStringLiteral("odipgoamount"), 0}},
                           seenOf(line, LineColumns(receiptColumns()) + shipmentColumns() + attemptColumns()));
}

int ReceivingStore::deleteLine(const OrderLine &line, const QString &officeCode)
{
    // The whole line as loaded: one paid, given a reason or corrected meanwhile stays.
    return deleteOrderLine(m_db, ownLineKey(line.idx, line.odkey, officeCode), seenOf(line, wholeLineColumns()));
}

// Checks only the keys and the office, not the values seen. After cancelReceipt() or deleteLine()
// has returned 0, true means the line is still there but was changed or shipped, and false means
// it is gone, moved to another list or another company's.
bool ReceivingStore::exists(const OrderLine &line, const QString &officeCode)
{
    return lineExists(m_db, ownLineKey(line.idx, line.odkey, officeCode));
}

} // namespace mossbank
