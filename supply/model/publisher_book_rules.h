#pragma once
// How a row of a publisher's book list becomes a catalogue row: the ISBN tidied as order lines keep
// it, title, author and publisher trimmed and cut, price and quantity whole numbers, the other texts
// as typed but within their columns. A cell that cannot be stored stops the save before anything
// is written, naming its row and column.
#include "supply/model/book_mng_store.h"

#include <QStringList>
#include <functional>
#include <stdexcept>

namespace mossbank {

// Columns of the publisher list grid: the check column, then the sheet's columns A to L.
namespace RegBookCol {
enum : int { Check = 0, No, Isbn, Title, Author, Pub, PubDate, Price, Amount, Status, Intro, Index, AuthorIntro, Count };
}

// A cell the save refuses; what() is "N번째 줄 header: text".
class PublisherBookError : public std::runtime_error {
public:
    explicit PublisherBookError(const QString &detail) : std::runtime_error(detail.toStdString()) {}
    QString detail() const { return QString::fromStdString(what()); }
};

// The book of grid row `row`; `cell(col)` reads the row, `headers` the grid's column titles.
BookMngStore::PublisherBook publisherBookFromRow(const std::function<QString(int col)> &cell, int row,
                                                 const QStringList &headers);

// The failure box: "입력실패." with two line breaks and the reason.
QString publisherBookFailureText(const QString &reason);

} // namespace mossbank
