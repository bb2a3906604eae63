/*
 * Turns one searched book into a catalogue row. Most fields are copied as they come; the category
 * path goes through categoriesOf, and the introduction and contents go through cleaned.
 */
#include "harvest/model/aladin_catalogue_saver.h"

#include "core/isbn.h"

#include "core/text_helpers.h"

#include <QRegularExpression>

namespace mossbank {

std::array<QString, 3> AladinCatalogueSaver::categoriesOf(const QString &path)
{
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    const QStringList parts = path.split(QLatin1Char('>'), Qt::SkipEmptyParts);
    std::array<QString, 3> out;
    for (int i = 0; i < 3; ++i) {
        // The i + 1 skips the top of the path: "A>B C>D" gives "BC", "D" and an empty third entry.
        out[i] = parts.value(i + 1).trimmed().remove(blanks);
        // value() gives a null string past the last part; it is swapped here so that all three
        // entries are non-null.
        if (out[i].isNull())
            out[i] = QStringLiteral("");
    }
    return out;
}

QString AladinCatalogueSaver::cleaned(const QString &text, bool contents)
{
    QString s = StripTags(text);
    // Runs after StripTags, which needs the angle brackets to find the tags.
    s.remove(QStringLiteral("&gt;")).remove(QStringLiteral("&lt;")).remove(QLatin1Char('>')).remove(QLatin1Char('<'));
    if (contents)
        s.remove(QLatin1Char('*'));
    return s;
}

BookMngRow AladinCatalogueSaver::rowOf(const TBookInfo &book, const QString &userId, const QString &officeCode)
{
    BookMngRow r;
    const auto cats = categoriesOf(book.categoryName);
    r.category1 = cats[0];
    r.category2 = cats[1];
    r.category3 = cats[2];
    r.isbn = IsbnStoredText(book.isbn13);
    r.title = book.title;
    r.subtitle = book.subtitle;
    r.originaltitle = book.originalTitle;
    r.author = book.author;
    r.pub = book.publisher;
    r.pubdate = book.pubDate;
    r.priceText = book.priceStandard;
    r.page = book.pages;
    r.bookintro = cleaned(book.description, false);
    r.bookindex = cleaned(book.toc, true);
    r.id = userId;
    r.officecode = officeCode;
    return r;
}

} // namespace mossbank
