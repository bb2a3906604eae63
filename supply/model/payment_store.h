#pragma once
// The payments window's statements. Rows of the search are groups of lines by list name,
// registration date, ordering library, payment amount, payment date and purchase-order number; a
// numbered row's total is that of its whole purchase order, an unnumbered row's that of its own
// group (NULL and '' numbers alike: no purchase order). A payment writes a line only while its
// payment date is as the caller read it; the caller rolls the whole save back on any miss.
// Every statement is limited to the own office, for a master user too.
#include "supply/model/order_line.h"

#include <QDate>
#include <QSqlDatabase>

#include <optional>

namespace mossbank {

// The search boxes; an unset optional is an unticked box.
struct PaymentFilter {
    std::optional<QString> listName;
    std::optional<QString> supplier;
    bool cashPurchase = false;
    bool unpaid = false;
    bool ordered = false;
    std::optional<std::pair<QDate, QDate>> orderedDays;
    std::optional<std::pair<QDate, QDate>> registeredDays;
};

struct PaymentGroup {
    // The grouped values as the server gave them (NULL stays a null value).
    QVariant listName, regDate, jumuncom, payment, paymentDate;
    QString number; // odbaljunum; empty for lines of no purchase order
    qint64 total = 0;
    QList<qint64> lines; // idx of the lines the row stood for when listed, ascending
    bool numbered() const { return !number.isEmpty(); }
};

struct PaymentTarget {
    qint64 idx = 0;
    QString odkey;
    QDateTime seenPaid; // invalid: unpaid as read
    QString seenPayment; // odpayment as read (null: NULL)
};

class PaymentStore {
public:
    explicit PaymentStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // The columns of the lines grid from its "ISBN" column on, in grid order.
    static const LineColumns &lineColumns();

    // The groups, newest purchase-order number first, each with its total (two grouped statements
    // over the found groups, not one per row).
    QList<PaymentGroup> search(const QString &officeCode, const PaymentFilter &filter);
    // A row's lines: the purchase order's for a numbered row, its own group's otherwise.
    QList<OrderLine> linesOf(const QString &officeCode, const PaymentGroup &group);
    // The lines the row stands for: its number (or none), list name, registration date, library,
    // payment and payment date, compared null-safe.
    QList<OrderLine> linesStoodFor(const QString &officeCode, const PaymentGroup &group);
    // The own-office lines of these numbers as stored now, in idx order.
    QList<OrderLine> readNow(const QString &officeCode, const QList<qint64> &idxs);
    // What a save of a row with no line ticked pays: the lines the row stood for when listed, each
    // with its payment as the row showed it. A line paid (or deleted) since goes to `overtaken`
    // instead; the caller then pays nothing.
    QList<PaymentTarget> rowTargets(const QString &officeCode, const PaymentGroup &group, QList<qint64> &overtaken);

    // Writes amount (as text) and date on each target while its payment date and amount are as seen
    // (a payment date is a day at 00:00: a re-payment on the same day changes the amount alone);
    // returns the idx of the targets that matched nothing. Runs in the caller's transaction.
    QList<qint64> pay(const QString &officeCode, const QList<PaymentTarget> &targets, const QString &amountText,
                      const QDateTime &paidAt);

private:
    QSqlDatabase m_db;
};

} // namespace mossbank
