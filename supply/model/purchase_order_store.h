#pragma once
// The reads of the purchase orders window: order lists with lines outside any purchase order, the
// lines of one list, the filtered line search and the attempt-1 supplier names. The search
// statement comes from a builder without widgets, every value bound and typed text LIKE-escaped.
#include "supply/model/purchase_attempt_store.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace mossbank {

// The ticked filters of a line search; an unset optional is an unticked filter. Texts as typed:
// the builder trims them.
struct PurchaseOrderFilter {
    bool bySupplier = false;
    QStringList supplierItems; // ticked items of the stores list, in list order ("현매": every cash purchase)
    QString supplierName;      // typed name (attempt-1 supplier contains it)
    std::optional<QString> jumun, listName, isbn, title;
    std::optional<QPair<QDate, QDate>> placedDays, orderDays; // attempt-1 date, registration date
};

struct BoundQuery {
    QString sql;
    QList<QPair<QString, QVariant>> values;
};

// One row of the not-ordered list.
struct NotOrderedGroup {
    QString odkey, supplier;
    int count = 0;
};

// The statement of a line search for a user of `officeCode` (`master`: every company).
BoundQuery purchaseOrderSearch(const PurchaseOrderFilter &filter, bool master, const QString &officeCode);

class PurchaseOrderStore {
public:
    explicit PurchaseOrderStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // Order key and attempt-1 supplier groups with lines not in a purchase order, newest first.
    QList<NotOrderedGroup> notOrdered(bool master, const QString &officeCode);
    // Every line of the order list `odkey` not in a purchase order, whatever its supplier.
    QList<OrderLine> notOrderedLines(const QString &odkey, bool master, const QString &officeCode);
    QList<OrderLine> search(const PurchaseOrderFilter &filter, bool master, const QString &officeCode);
    // The distinct attempt-1 suppliers of the order book (the empty name too, when lines have none).
    QStringList supplierNames(bool master, const QString &officeCode);

    // The statements of notOrdered() and notOrderedLines().
    static BoundQuery notOrderedQuery(bool master, const QString &officeCode);
    static BoundQuery notOrderedLinesQuery(const QString &odkey, bool master, const QString &officeCode);

private:
    QList<OrderLine> readQuery(const BoundQuery &query);

    QSqlDatabase m_db;
};

} // namespace mossbank
