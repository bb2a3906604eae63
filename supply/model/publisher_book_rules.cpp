/*
 * Turns one grid row into a catalogue book through a cell reader, reusing the ISBN and number
 * rules of the order upload. Title, author and publisher are cut to length, while an overlong
 * ISBN, date or status is refused with an exception, so no partly filled book is returned.
 */
#include "supply/model/publisher_book_rules.h"

#include "core/string_helpers.h"
#include "supply/model/order_upload_rules.h"

namespace mossbank {

namespace {

PublisherBookError cellError(int row, const QStringList &headers, int col, const QString &text)
{
    return PublisherBookError(QStringLiteral("%1번째 줄 %2: %3").arg(row).arg(headers.value(col), text));
}

} // namespace

BookMngStore::PublisherBook publisherBookFromRow(const std::function<QString(int)> &cell, int row,
                                                 const QStringList &headers)
{
    using namespace RegBookCol;
    // Texts kept as typed must fit their columns; a number must be whole and fit INT.
    const auto fitting = [&](int col, qsizetype max, const QString &text) {
        if (text.size() > max)
            throw cellError(row, headers, col, text);
        return text;
    };
    // Rethrows the order upload's error as a PublisherBookError, so that the caller meets one
    // error type with this list's wording. The message quotes the cell as typed.
    const auto whole = [&](int col) {
        try {
            return orderWholeNumber(cell(col), row, headers.value(col));
        } catch (const OrderInputError &) {
            throw cellError(row, headers, col, cell(col));
        }
    };
    BookMngStore::PublisherBook b;
    b.isbn = fitting(Isbn, 30, orderIsbnText(cell(Isbn)));
    b.title = StrLeftWhole(cell(Title).trimmed(), 200);
    b.author = StrLeftWhole(cell(Author).trimmed(), 100);
    b.pub = StrLeftWhole(cell(Pub).trimmed(), 50);
    b.pubdate = fitting(PubDate, 30, cell(PubDate).trimmed());
    // Qt's SQL classes treat a null QString as NULL, so a null date text is replaced by an empty
    // one that is not null.
    if (b.pubdate.isNull())
        b.pubdate = QStringLiteral("");
    b.price = whole(Price);
    b.amount = whole(Amount);
    b.status = fitting(Status, 50, cell(Status));
    b.bookintro = cell(Intro);
    b.bookindex = cell(Index);
    b.bookauthorintro = cell(AuthorIntro);
    return b;
}

QString publisherBookFailureText(const QString &reason)
{
    return QStringLiteral("입력실패.\n\n") + reason;
}

} // namespace mossbank
