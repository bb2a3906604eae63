#pragma once
// The order list statements on the order book (OrderDetailMng): the upload, the list search and the
// delete by list name (through supply/model/line_writes.h). Writes run in
// the caller's transaction and return the rows the server matched.
#include "supply/model/order_line.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace mossbank {

// What a delete by list name did with the lines the window showed.
struct ListDeleteResult {
    int shown = 0;   // own lines of that exact name the window showed
    int deleted = 0;
    QList<qint64> changed; // idx of lines left: changed by another user since they were shown
    QList<qint64> gone;    // idx of lines no longer stored
    int notShown = 0;      // own lines of that name left because the window did not show them
};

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

    // Deletes the lines of `shown` (what the window lists) that are the own company's and whose list
    // name is exactly `listName` (case and trailing blanks count), each only while it is stored
    // exactly as shown. Lines of that name the window does not show are never touched.
    ListDeleteResult deleteByListName(const QString &officeCode, const QString &listName,
                                      const QList<OrderLine> &shown);

private:
    QSqlDatabase m_db;
};

} // namespace mossbank
