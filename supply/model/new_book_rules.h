#pragma once
// What the new-book windows decide without a window: the publication-date window of the catalogue
// search, the running price cap, how an order list row becomes a stored order line, which orders a
// company level sees and the delivering offices a site offers.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace mossbank {

// A cell the order run or the load refuses; what() names the row and the column.
class NewBookInputError : public std::runtime_error {
public:
    explicit NewBookInputError(const QString &detail) : std::runtime_error(detail.toStdString()) {}
    QString detail() const { return QString::fromStdString(what()); }
};

namespace NewBookRules {

// The items of "출판일", in their order.
enum class PubDateWindow { Last15Days = 0, LastMonth, Last3Months, Custom };

// Both bounds "yyyyMMdd", both included: the fixed windows end today, "임의설정" takes the pickers.
struct DateBounds {
    QString from, to;
};
DateBounds pubDateBounds(PubDateWindow window, const QDate &today, const QDate &customFrom = {},
                         const QDate &customTo = {});

// The running total of listed prices: a book is listed while the total with it stays within the cap.
class PriceCap {
public:
    explicit PriceCap(qint64 cap) : m_cap(cap) {}
    // Adds the price; false when the total now exceeds the cap (the list ends before this book).
    bool admits(qint64 price)
    {
        m_total += price;
        return m_total <= m_cap;
    }
    qint64 total() const { return m_total; }

private:
    qint64 m_cap;
    qint64 m_total = 0;
};

// Widths of the order columns.
inline constexpr int kIsbnMax = 30;
inline constexpr int kTitleMax = 200;
inline constexpr int kAuthorMax = 100;
inline constexpr int kPubMax = 50;
inline constexpr int kPubDateMax = 8;

// A publication date as an order stores it: year, month and day joined by "-", "." or "/" become
// "yyyymmdd" (a time after it is dropped); any other trimmed text keeps its first eight characters.
QString orderPubDate(const QString &cell);

// A price or quantity: 0 for an empty (trimmed) text; throws NewBookInputError naming
// "N번째 줄 <header>: <text>" for anything that is not a whole number from 0 to INT's largest.
qint64 wholeNumber(const QString &text, int row, const QString &header);

struct NewBookOrderLine {
    QString isbn, title, author, pub, pubdate;
    qint64 price = 0;
    qint64 amount = 0;
};

// Grid columns of the order window's list (no check column).
namespace OrderCol {
enum : int { No = 0, Isbn, Title, Author, Pub, PubDate, Price, Amount, Count };
}

// The stored line of order grid row `row`; `cell(col)` reads its cells. The ISBN is tidied as
// order lines store it (blanks and hyphens dropped when an ISBN-10/13 remains).
NewBookOrderLine orderLineFromRow(const std::function<QString(int col)> &cell, int row, const QStringList &headers);

// Which orders a company level lists: its own as orderer ("3"), all ("9"), else those it delivers.
enum class OrderScope { OwnOrders, ToDeliver, All };
OrderScope orderScopeOf(const QString &adminLevel);

// The delivering offices of a site: the comma-separated codes of `setting`, blanks trimmed, empty
// ones left out; the first is selected at first.
QStringList nappumOffices(const QString &setting);
// The same read from MOSSBANK_NEWBOOK_NAPPUM.
QStringList nappumOfficesFromEnvironment();
inline constexpr char kNappumSetting[] = "MOSSBANK_NEWBOOK_NAPPUM";

// The failure box of a run: "입력실패." with two line breaks and the reason.
QString failureText(const QString &reason);

} // namespace NewBookRules
} // namespace mossbank
