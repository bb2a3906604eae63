#include "supply/model/order_upload_rules.h"

#include "core/isbn.h"
#include "core/string_helpers.h"

#include <QRegularExpression>
#include <limits>

namespace mossbank {

namespace {

QString headerOf(const QStringList &headers, int col)
{
    return col < headers.size() ? headers.at(col) : QString::number(col);
}

OrderInputError cellError(int row, const QString &header, const QString &text)
{
    return OrderInputError(QStringLiteral("행 %1, %2: %3").arg(row).arg(header, text));
}

} // namespace

QString orderIsbnText(const QString &cell)
{
    const QString trimmed = cell.trimmed();
    // Cleaned as every ISBN key is (spaces of every kind, dash forms, full-width digits and X).
    const QString compact = IsbnCleanText(trimmed);
    static const QRegularExpression isbn(QStringLiteral("^([0-9]{9}[0-9X]|[0-9]{13})$"));
    // Compacted only where that keeps the book: "8912345672 100" is an ISBN and a number, not 13 digits.
    if (isbn.match(compact).hasMatch() && (compact == trimmed || IsbnMatchKey(compact) == IsbnMatchKey(trimmed)))
        return compact;
    return trimmed;
}

qint64 orderWholeNumber(const QString &text, int row, const QString &header)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d{1,10}$"));
    bool ok = false;
    const qint64 value = whole.match(t).hasMatch() ? t.toLongLong(&ok) : 0;
    // Prices and quantities are never below 0: a negative one would hide the line from every
    // stock and amount search.
    if (!ok || value < 0 || value > std::numeric_limits<qint32>::max())
        throw cellError(row, header, text);
    return value;
}

OrderLine orderLineFromRow(const std::function<QString(int)> &cell, int row, const QStringList &headers)
{
    using namespace OrderGridCol;
    // Columns stored as they stand must fit; the others are cut the way users expect.
    const auto fitting = [&](int col, qsizetype max, const QString &text) {
        if (text.size() > max)
            throw cellError(row, headerOf(headers, col), text);
        return text;
    };
    OrderLine l;
    l.isbn = fitting(Isbn, 50, orderIsbnText(cell(Isbn)));
    l.jumuncom = StrLeftWhole(cell(Jumuncom), 50);
    l.supplier[0] = StrLeftWhole(cell(Baljucom), 50);
    l.suseonum = fitting(Suseonum, 100, cell(Suseonum));
    l.title = StrLeftWhole(cell(Title).trimmed(), 200);
    l.author = StrLeftWhole(cell(Author).trimmed(), 100);
    l.pub = StrLeftWhole(cell(Pub).trimmed(), 50);
    l.pubdate = fitting(PubDate, 50, cell(PubDate).trimmed());
    l.price = orderWholeNumber(cell(Price), row, headerOf(headers, Price));
    l.amount = orderWholeNumber(cell(Amount), row, headerOf(headers, Amount));
    l.emergency = fitting(Emergency, 50, cell(Emergency).trimmed());
    return l;
}

QString orderUploadFailureText(const QString &reason)
{
    return QStringLiteral("입력실패.\n\n") + reason;
}

} // namespace mossbank
