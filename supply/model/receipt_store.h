#pragma once
// The receiving dialog's and the line dialogs' statements on the order book: the receipt of one
// line (only while it is still not received), the line as stored now, the book-data correction and
// the added line. Writes run in the caller's transaction, if any, and return the rows matched.
#include "supply/model/order_line.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace mossbank {

// The six book columns of a correction, as the boxes hold them (trimmed by the caller), the price
// read by correctionPrice().
struct BookCorrection {
    QString isbn, title, author, pub, pubdate;
    qint64 price = 0;
    // The characters the text columns hold (odisbn takes an ISBN of 10 or 13).
    static constexpr int kTitleMax = 200, kAuthorMax = 100, kPubMax = 50, kPubDateMax = 50;
};

// The characters the other text columns of an added line hold (odisbn, odjumuncom, odbaljucom,
// odsuseonum); its title, author and publisher are cut to theirs.
struct AddedLineLimits {
    static constexpr int kIsbnMax = 50, kJumuncomMax = 50, kSupplierMax = 100, kSuseonumMax = 100;
};

// Characters as the server counts them in a column (a character outside the BMP is one).
int columnLength(const QString &text);

// A typed price as the supply windows take it: a whole number from 0 to INT's largest, its
// thousands grouped by "," or not; nullopt for anything else ("-5", "1e3", "12.5").
std::optional<qint64> correctionPrice(const QString &typed);

class ReceiptStore {
public:
    explicit ReceiptStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // Stamps the own company's line `seen` as received at `at` with `amount` (which replaces the
    // stored amount), only when it is not received yet and still names the book `seen` shows
    // (ISBN, title, price). 0: received or corrected meanwhile, gone or another company's (read()
    // tells which).
    int receive(const OrderLine &seen, const QString &officeCode, const QDateTime &at, qint64 amount);
    // The line by its number alone, any company's. nullopt: no such line.
    std::optional<OrderLine> read(qint64 idx);

    // The book columns of the own company's line, only while they are as `seen` shows them; the
    // ISBN as the upload stores it. 0: changed meanwhile, gone or another company's.
    int correct(const OrderLine &seen, const QString &officeCode, const BookCorrection &book);

    // Locks the lines of the office's list `odkey` for the caller's transaction; returns the idx of
    // those in `shown` no longer in that list (deleted, or moved to another list or company): an
    // added line must not bring a deleted list back.
    QList<qint64> lockShownLines(const QString &odkey, const QString &officeCode, const QList<qint64> &shown);
    // Inserts the line (texts cut to their columns) for the user; returns its idx.
    qint64 add(const OrderLine &line, const QDateTime &at, const QString &userId, const QString &officeCode);

    // The failure line of a receipt of `seen` that matched nothing, from the line as stored now
    // (nullopt: gone). "" when the line is the own company's, still not received and the book
    // shown (nothing to say).
    static QString missReason(const std::optional<OrderLine> &now, const OrderLine &seen, const QString &officeCode);

private:
    QSqlDatabase m_db;
};

} // namespace mossbank
