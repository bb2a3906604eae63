#pragma once
// The new-book catalogue (BookMng) and its category tree (BookMng_category): every statement on
// them is here. A saved row is one unit: its lookup, insert or category fill and its category triple
// run in one transaction under the named lock "mossbank.bookmng", so two savers never insert one
// book twice and a failure leaves nothing of the row.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <utility>

namespace mossbank {

struct BookMngRow {
    QString category1, category2, category3;
    QString isbn; // as found; matched in both ISBN forms
    QString title, subtitle, originaltitle, author, pub, pubdate;
    QString priceText; // read only when the book is inserted
    QString page, bookintro, bookindex;
    QString id, officecode;
};

// A row that cannot be saved; what() is the reason for the user.
class BookMngRowError : public std::runtime_error {
public:
    explicit BookMngRowError(const QString &reason) : std::runtime_error(reason.toStdString()) {}
};

class BookMngStore {
public:
    static inline const char *const kLockName = "mossbank.bookmng";
    enum class Saved { Inserted, CategoriesFilled, AlreadyThere };

    explicit BookMngStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // Inserts the book when no row has either ISBN form; otherwise fills the categories of the rows
    // that have none (only when category1 is given). Then records the triple. Throws BookMngRowError
    // (bad price) or SqlError / SqlLockTimeout; nothing of the row stays then.
    Saved saveSearchedBook(const BookMngRow &row);

    // The list price as stored: trimmed digits that fit INT; throws BookMngRowError otherwise.
    static int priceOf(const QString &text);

    // --- The new-book catalogue search ---
    // The category choices: level 1 overall, level 2 under a level-1 name, level 3 under a level-2
    // name whatever its level 1; each distinct and ascending.
    QStringList categories1() const;
    QStringList categories2(const QString &category1) const;
    QStringList categories3(const QString &category2) const;

    // Books of every company, newest publication first; an unset filter adds no condition.
    struct CatalogueFilter {
        QStringList isbns;                         // the typed ISBN and its other form; empty: no condition
        QString title, author, pub;                // "contains", trimmed; empty: no condition
        QString category1, category2, category3;   // equal; empty: no condition
        QString pubdateFrom, pubdateTo;            // "yyyyMMdd", both included
    };
    struct CatalogueRow {
        qint64 idx = 0;
        QString category1, category2, category3, isbn, title, author, pub, pubdate;
        qint64 price = 0;
        QString bookintro, bookindex; // decoded as UTF-8, bad bytes as U+FFFD
    };
    // Hands each row in order to `each` until it answers false. Throws SqlError.
    void searchCatalogue(const CatalogueFilter &filter, const std::function<bool(const CatalogueRow &)> &each) const;

    // ---- Publisher registration and stock ----
    // A book of a publisher's list as it is stored (texts already cut and checked).
    struct PublisherBook {
        QString isbn, title, author, pub, pubdate;
        qint64 price = 0, amount = 0;
        QString status, bookintro, bookindex, bookauthorintro;
    };
    // New catalogue rows of `officeCode`, all stamped `regdate`, without categories and without
    // looking for the ISBN (a list saved twice is there twice). Runs in the caller's transaction.
    void insertPublisherBooks(const QList<PublisherBook> &books, const QString &userId, const QString &officeCode,
                              const QDateTime &regdate);

    // The stock search's conditions; an unset one adds nothing.
    struct StockFilter {
        std::optional<QString> isbn;            // trimmed; its other form found too
        std::optional<QString> title, author;   // contained
        std::optional<std::pair<QDate, QDate>> pubdate; // by the date key of pubdate, both days included
        std::optional<QString> status;          // equal; "" also finds NULL
        std::optional<bool> inStock;            // amount > 0, or amount = 0
        std::optional<qint64> minAmount, maxAmount;
        std::optional<std::pair<QDate, QDate>> regdate; // by day, both days included
    };
    struct StockRow {
        qint64 idx = 0;
        QString isbn, title, author, pub, pubdate;
        qint64 price = 0, amount = 0;
        QString status;
    };
    // The company's own rows (a master user's too) meeting the filter, in idx order.
    QList<StockRow> searchStock(const QString &officeCode, const StockFilter &filter);

private:
    QSqlDatabase m_db;
};

} // namespace mossbank
