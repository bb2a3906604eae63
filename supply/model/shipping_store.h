#pragma once
// The shipping window's statements: order lists with their line counts, the lines of a list, of an
// ordering library or of scanned ISBNs, and the shipping step's two writes. A ship matches a line
// only while it is unshipped and received as seen, a cancel only while shipped as seen, so a re-ship
// never re-dates a line and two users never ship one line twice: each write returns the rows it
// matched (0 or 1).
// Writes run in the caller's transaction.
#include "supply/model/order_line.h"

#include <QSqlDatabase>

#include <optional>

namespace mossbank {

struct OrderListCount {
    QString odkey, listName;
    qint64 lines = 0;
};

// Who is listing: a master user lists every company's lines.
struct ShippingScope {
    QString officeCode;
    bool master = false;
};

class ShippingStore {
public:
    explicit ShippingStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // The columns of the lines grid from its "ISBN" column on, in grid order.
    static const LineColumns &lineColumns();

    // Lists whose name holds `text` (bound, LIKE-escaped), counting their unshipped lines unless
    // `withShipped`; a list with nothing to count is not listed.
    QList<OrderListCount> findLists(const ShippingScope &scope, const QString &text, bool withShipped);
    // Every line of one list (the key names it: no office condition), by idx.
    QList<OrderLine> linesOfList(const QString &odkey, bool withShipped);
    // Unshipped lines of ordering libraries whose name holds `library`, by idx.
    QList<OrderLine> linesOfLibrary(const ShippingScope &scope, const QString &library);
    // Lines of scanned ISBNs in the order of `isbnLines`: each line trimmed, blank ones skipped,
    // both forms of an ISBN looked for, a line found by two scans listed once. `library` (when not
    // empty) narrows to ordering libraries holding it.
    QList<OrderLine> linesOfIsbns(const ShippingScope &scope, const QStringList &isbnLines, const QString &library,
                                  bool withShipped);

    // Ships one own-company line at `at` (cut to seconds) with `amount`, only while it is unshipped
    // and its receipt (date and count) is as `seen` shows it: a line received, received again or
    // shipped since it was read matches nothing, and so does a line `seen` shows never received
    // (the count 0, no count to ship) or shipped, and so does a line corrected to another book
    // (ISBN, title, price) since.
    int ship(const OrderLine &seen, const QString &officeCode, const QDateTime &at, qint64 amount);
    // Takes the shipping back (NULL, 0), only while the shipment is the one `seen` shows.
    int cancel(const OrderLine &seen, const QString &officeCode);
    // The own-company line as stored now; nullopt when there is none (gone, another company's).
    std::optional<OrderLine> read(qint64 idx, const QString &odkey, const QString &officeCode);

private:
    QSqlDatabase m_db;
};

} // namespace mossbank
