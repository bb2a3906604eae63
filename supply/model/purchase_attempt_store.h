#pragma once
// The purchase-attempt writes on the order book: placing, a supplier change, cancelling and the
// out-of-stock reasons of attempt 1, 2 or 3. Every write addresses one line by its keys and also
// requires the attempt's columns to hold what the window last read, so two users (or a stale grid)
// never write over each other unseen: a write returns the rows it matched (0 or 1) and a 0 is for
// the caller to report. Writes run in the caller's transaction, if any.
#include "platform/write_while_seen.h"
#include "supply/model/order_line.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

namespace mossbank {

class SqlStatement;

class PurchaseAttemptStore {
public:
    explicit PurchaseAttemptStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // Attempt `n` (1-3) of line `seen` placed at `at` with `supplier`; attempt 1 also takes
    // `orderNumber` (a null or empty number leaves odbaljunum alone). Own office only; only while
    // the attempt and the book (ISBN, title, price) are as `seen` shows them: a purchase order never
    // names a book the line was corrected away from.
    int place(int n, const OrderLine &seen, const QString &officeCode, const QDateTime &at, const QString &supplier,
              const QString &orderNumber = {});
    // A supplier chosen for attempt `n` stamps it at `at` without a purchase-order number; an
    // invalid `at` writes NULL (a free-text cell emptied). Own office only.
    int setSupplier(int n, const AttemptLine &line, const AttemptSeen &seen, const QString &officeCode,
                    const QDateTime &at, const QString &supplier);
    // The supplier alone, the attempt's date untouched. Own office only.
    int setSupplierOnly(int n, const AttemptLine &line, const AttemptSeen &seen, const QString &officeCode,
                        const QString &supplier);
    // Date NULL, supplier ''; the number and the reasons stay. `anyOffice` (a master user's cancel)
    // drops the office condition.
    int cancel(int n, const AttemptLine &line, const AttemptSeen &seen, const QString &officeCode,
               bool anyOffice = false);
    // Reason, memo and supplier of attempt `n`; the date and the number stay. Own office only; only
    // while the reason and memo are as seen too.
    int saveReason(int n, const AttemptLine &line, const AttemptSeen &seen, const QString &officeCode,
                   const QString &reason, const QString &memo, const QString &supplier);

    // The line as stored now (after a write matched nothing: changed, gone or another company's).
    // `anyOffice` reads any company's line. nullopt: no such line.
    std::optional<OrderLine> read(const AttemptLine &line, const QString &officeCode, bool anyOffice = false);

    // Column names of attempt `n` (1-3): supplier, date, reason, memo.
    static QString supplierColumn(int n);
    static QString dateColumn(int n);
    static QString reasonColumn(int n);
    static QString memoColumn(int n);

private:
    // `withReason`: the attempt's reason and memo are compared too; `alsoSeen` is compared as well.
    int write(int n, const WriteValues &values, const AttemptLine &line, const AttemptSeen &seen,
              const QString &officeCode, bool anyOffice, bool withReason, const SeenValues &alsoSeen = {});

    QSqlDatabase m_db;
};

} // namespace mossbank
