#pragma once
// Every statement of the receiving window: the line searches (one column list for all), the order
// lists by name, the supplier names and the per-line receipt cancel and delete. Values are always
// bound; a write addresses its line by the keys it was loaded with and returns the rows it matched.
#include "supply/model/purchase_attempt_store.h"
#include "supply/model/order_line.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace mossbank {

// Who searches: a user of the master company sees every company's lines.
struct ReceivingScope {
    QString officeCode;
    bool master = false;
};

// An order list found by the list search.
struct ReceivingList {
    QString odkey, listName;
    int lines = 0;
};

class ReceivingStore {
public:
    using RowSink = std::function<void(OrderLine &&line)>;
    // The grid's columns from kFirstColumn on, in grid order.
    static constexpr int kFirstColumn = 2;
    static const LineColumns &gridColumns();

    explicit ReceivingStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // Lines neither received nor shipped that have an ISBN and a list key, by idx.
    int notReceived(const ReceivingScope &scope, const RowSink &sink);
    // Lines of the given lists, not shipped, not received unless `withReceived`, by list then idx.
    int countOfLists(const ReceivingScope &scope, const QStringList &keys, bool withReceived);
    int ofLists(const ReceivingScope &scope, const QStringList &keys, bool withReceived, const RowSink &sink);
    // Lines received on the days from `from` to `to`, both whole days.
    int receivedBetween(const ReceivingScope &scope, const QDate &from, const QDate &to, const RowSink &sink);
    // Lines whose title holds `text` (taken literally), in any state.
    int byTitle(const ReceivingScope &scope, const QString &text, const RowSink &sink);
    // Lines not shipped (not received unless `withReceived`) whose attempts name one of `names`,
    // a cash-purchase supplier ("현매_" and more) when `cashPurchase`, or whose first attempt's
    // supplier holds `typed` (trimmed; blanks alone add nothing).
    int bySupplier(const ReceivingScope &scope, const QStringList &names, bool cashPurchase, const QString &typed,
                   bool withReceived, const RowSink &sink);

    // The one line with these keys, of any company (a row read again after a write).
    int byKeys(const OrderLine &line, const RowSink &sink);

    // Order lists with lines not shipped whose list name (or ordering library, `byLibrary`) holds
    // `text`, newest first.
    QList<ReceivingList> lists(const ReceivingScope &scope, bool byLibrary, const QString &text);

    // The register's names of one company (every company's for a master user), in register order.
    QStringList supplierNamesOf(const ReceivingScope &scope);

    // The receipt emptied (NULL, amount 0) on the own company's line, only while its receipt, its
    // shipment and its three attempts are as `line` last saw them; never on a line seen as shipped.
    // Returns the rows matched.
    int cancelReceipt(const OrderLine &line, const QString &officeCode);
    // The own company's line deleted, only while every column is as `line` was loaded (the
    // payment and the reasons too). Returns the rows deleted.
    int deleteLine(const OrderLine &line, const QString &officeCode);
    // Whether the own company's line is still stored (after a write matched nothing: changed
    // meanwhile, or gone).
    bool exists(const OrderLine &line, const QString &officeCode);

private:
    int select(const QString &conditions, const QString &order, const std::function<void(class SqlStatement &)> &bind,
               const RowSink &sink);

    QSqlDatabase m_db;
};

} // namespace mossbank
