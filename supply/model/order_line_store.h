#pragma once
// Every statement on the order book (OrderDetailMng) but the purchase-attempt writes. Writes run in
// the caller's transaction and return the rows the server matched.
#include "supply/model/order_line.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace mossbank {

class OrderLineStore {
public:
    explicit OrderLineStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // Inserts `lines` in their order as one order list: each gets `odkey`, `listName`, `regDate`,
    // `userId` and `officeCode`, the three step amounts 0. `progress` is called after each line.
    // Returns the lines inserted.
    qint64 insertOrderList(const QString &odkey, const QString &listName, const QDateTime &regDate,
                           const QList<OrderLine> &lines, const QString &userId, const QString &officeCode,
                           const std::function<void(int done)> &progress = {});

    // Lines whose list name begins with `prefix` (trimmed; its own % and _ stay wildcards, any other
    // character, a backslash too, stands for itself), in the server's order: the own office's, or
    // every company's for a master user.
    QList<OrderLine> findByListPrefix(const QString &prefix, bool masterOffice, const QString &officeCode);

    // Deletes the own company's lines whose list name is exactly `listName` (case and trailing
    // blanks count). Returns the lines deleted.
    int deleteByListName(const QString &officeCode, const QString &listName);

private:
    QSqlDatabase m_db;
};

} // namespace mossbank
