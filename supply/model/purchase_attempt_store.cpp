/*
 * Writes and reads the three purchase attempts of an order line, each with its own supplier, date,
 * reason and memo columns. The public writers only choose the new values; all of them go through
 * write(), which adds the attempt's earlier values as a condition and returns the result of
 * updateOrderLine(). A caller therefore has to pass what it last read of the line.
 */
#include "supply/model/purchase_attempt_store.h"

#include "platform/sql_statement.h"
#include "supply/model/line_writes.h"
#include "supply/model/order_book.h"

#include <stdexcept>

namespace mossbank {

namespace {

// The number becomes part of a column name in the SQL text, so anything outside 1 to 3 is stopped
// before a name is built.
void checkAttempt(int n)
{
    if (n < 1 || n > 3)
        throw std::invalid_argument("purchase attempt out of range");
}

// The first attempt's column has no digit: for odbalju, n = 1 gives odbalju and n = 2 gives
// odbalju2. The reason and memo columns carry a digit from 1 on, so they do not use this function.
QString numbered(const char *first, const char *base, int n)
{
    checkAttempt(n);
    return n == 1 ? QString::fromLatin1(first) : QString::fromLatin1(base) + QString::number(n);
}

} // namespace

QString PurchaseAttemptStore::supplierColumn(int n) { return numbered("odbaljucom", "odbaljucom", n); }
QString PurchaseAttemptStore::dateColumn(int n) { return numbered("odbalju", "odbalju", n); }
QString PurchaseAttemptStore::reasonColumn(int n) { checkAttempt(n); return QStringLiteral("odcause%1").arg(n); }
QString PurchaseAttemptStore::memoColumn(int n) { checkAttempt(n); return QStringLiteral("odcausememo%1").arg(n); }

int PurchaseAttemptStore::write(int n, const WriteValues &values, const AttemptLine &line, const AttemptSeen &seen,
                                const QString &officeCode, bool anyOffice, bool withReason, const SeenValues &alsoSeen)
{
    SeenValues condition{{supplierColumn(n), textValue(seen.supplier)}, {dateColumn(n), momentValue(seen.placed)}};
    condition += alsoSeen;
    // The order number has a single column, which place() fills only with the first attempt, so
    // only that attempt compares it.
    if (n == 1)
        condition.append({QStringLiteral("odbaljunum"), textValue(seen.orderNumber)});
    // Reason and memo are compared only when saveReason() is about to overwrite them. A change to
    // them does not hold up the other writes.
    if (withReason) {
        condition.append({reasonColumn(n), textValue(seen.reason)});
        condition.append({memoColumn(n), textValue(seen.memo)});
    }
    return updateOrderLine(m_db, anyOffice ? anyOfficeLineKey(line.idx, line.odkey) : ownLineKey(line.idx, line.odkey, officeCode),
                           values, condition);
}

int PurchaseAttemptStore::place(int n, const OrderLine &seen, const QString &officeCode, const QDateTime &at,
                                const QString &supplier, const QString &orderNumber)
{
    WriteValues values{{dateColumn(n), momentValue(at)}, {supplierColumn(n), QVariant(supplier)}};
    // An empty order number is left out of the values, so a number already stored is kept and not
    // blanked.
    if (n == 1 && !orderNumber.isEmpty())
        values.append({QStringLiteral("odbaljunum"), orderNumber});
    // Placing also compares the shown book columns, so a line whose book data changed since the
    // caller read it is not ordered on old details.
    return write(n, values, seen.line(), seen.seen(n), officeCode, false, false, seenOf(seen, shownBookColumns()));
}

int PurchaseAttemptStore::setSupplier(int n, const AttemptLine &line, const AttemptSeen &seen,
                                      const QString &officeCode, const QDateTime &at, const QString &supplier)
{
    return write(n, {{dateColumn(n), momentValue(at)}, {supplierColumn(n), QVariant(supplier)}}, line, seen,
                 officeCode, false, false);
}

int PurchaseAttemptStore::setSupplierOnly(int n, const AttemptLine &line, const AttemptSeen &seen,
                                          const QString &officeCode, const QString &supplier)
{
    return write(n, {{supplierColumn(n), QVariant(supplier)}}, line, seen, officeCode, false, false);
}

// Clears the attempt by writing an invalid date and an empty supplier. Reason, memo and order
// number are not among the written values and stay as stored.
int PurchaseAttemptStore::cancel(int n, const AttemptLine &line, const AttemptSeen &seen, const QString &officeCode,
                                 bool anyOffice)
{
    return write(n, {{dateColumn(n), momentValue(QDateTime())}, {supplierColumn(n), QStringLiteral("")}}, line, seen,
                 officeCode, anyOffice, false);
}

int PurchaseAttemptStore::saveReason(int n, const AttemptLine &line, const AttemptSeen &seen,
                                     const QString &officeCode, const QString &reason, const QString &memo,
                                     const QString &supplier)
{
    return write(n,
                 {{reasonColumn(n), QVariant(reason)}, {memoColumn(n), QVariant(memo)},
                  {supplierColumn(n), QVariant(supplier)}},
                 line, seen, officeCode, false, true);
}

std::optional<OrderLine> PurchaseAttemptStore::read(const AttemptLine &line, const QString &officeCode, bool anyOffice)
{
    SqlStatement find(m_db, lineSelectAll()
                                + QString::fromLatin1(anyOffice ? OrderBook::kRowAddressAnyOffice : OrderBook::kRowAddress));
    find.bind(QStringLiteral(":ODKEY"), line.odkey).bind(QStringLiteral(":IDX"), line.idx);
    // Only the own-office address takes an office code, so it is bound under the same condition
    // that chose the text.
    if (!anyOffice)
        find.bind(QStringLiteral(":ODOFFICECODE"), officeCode);
    find.exec();
    if (!find.next())
        return std::nullopt;
    return readLine(find.query());
}

} // namespace mossbank
