#pragma once
// The order status window's reads: the order lists with a line not yet placed, the lines of one
// list, and the line search by ISBN, ordering library and order date. Supplier writes go through
// PurchaseAttemptStore.
#include "supply/model/order_line.h"
#include "supply/model/stock_search_store.h"

namespace mossbank {

struct PendingOrderList {
    QString odkey, listName, library;
};

struct OrderStatusConditions {
    QStringList isbnForms;
    std::optional<QString> library;
    std::optional<DayRange> ordered;
};

class OrderStatusStore {
public:
    explicit OrderStatusStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // Order lists in scope with at least one line whose attempt 1 is not placed, by key.
    static LineQuery pendingListsQuery(bool masterOffice, const QString &officeCode);
    QList<PendingOrderList> pendingLists(bool masterOffice, const QString &officeCode);

    // Every line of order list `odkey` in scope, by idx.
    static LineQuery listQuery(const QString &odkey, bool masterOffice, const QString &officeCode);
    // The lines in scope matching the set conditions (none set: all), by idx.
    static LineQuery searchQuery(const OrderStatusConditions &c, bool masterOffice, const QString &officeCode);

    QList<OrderLine> lines(const LineQuery &query, LineFetchTimes *times = nullptr)
    {
        return fetchLines(m_db, query, times);
    }

private:
    QSqlDatabase m_db;
};

} // namespace mossbank
