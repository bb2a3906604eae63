#pragma once
// How a registration grid row becomes an order line for the upload: texts trimmed and cut to their
// columns, the ISBN tidied, price and quantity read as whole numbers. A cell that cannot be stored
// as it stands stops the upload before anything is written.
#include "supply/model/order_line_store.h"

#include <QStringList>
#include <functional>
#include <stdexcept>

namespace mossbank {

// A cell the upload refuses; what() is "행 r, header: text".
class OrderInputError : public std::runtime_error {
public:
    explicit OrderInputError(const QString &detail) : std::runtime_error(detail.toStdString()) {}
    QString detail() const { return QString::fromStdString(what()); }
};

// Grid columns of the registration grid.
namespace OrderGridCol {
enum : int { Check = 0, No, Isbn, Jumuncom, Baljucom, Suseonum, Title, Author, Pub, PubDate, Price, Amount, Emergency, ListName, Count };
}

inline constexpr int kOrderListNameMax = 60;

// The ISBN as stored: trimmed; blanks and hyphens dropped when what remains is an ISBN-10 or
// ISBN-13 ("x" upper-cased), otherwise the trimmed text.
QString orderIsbnText(const QString &cell);

// A price or quantity: a whole number from 0 to INT's largest, 0 for an empty (trimmed) text;
// throws OrderInputError otherwise (a negative number too).
qint64 orderWholeNumber(const QString &text, int row, const QString &header);

// The line of grid row `row`; `cell(col)` reads the row's cells, `headers` the grid's column titles.
OrderLine orderLineFromRow(const std::function<QString(int col)> &cell, int row, const QStringList &headers);

// The failure box: "입력실패." with two line breaks and the reason.
QString orderUploadFailureText(const QString &reason);

} // namespace mossbank
