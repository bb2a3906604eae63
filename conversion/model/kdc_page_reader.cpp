/*
 * Extracts a class number from web search pages by looking for fixed marker texts, without parsing
 * the HTML. readSearchPage sorts a page into no hit, a class number on the spot, or a
 * prepublication link; prepublicationAddress makes that link requestable, and
 * readPrepublicationPage reads the page behind it. Both readers pass the text they cut out through
 * classFilter, and nothing here fetches a page.
 */
#include "conversion/model/kdc_page_reader.h"

#include "core/text_helpers.h"
#include "platform/web_sources.h"

namespace mossbank {

namespace {

const QString kZeroTotal = QStringLiteral("(총 <span id=\"searchResultTotalView\">0</span>건)");
const QString kCallNumberLabel = QStringLiteral("<span>청구기호:</span>");
const QString kPrepublication = QStringLiteral("출판예정도서");
const QString kLabelEnd = QStringLiteral("</li>");
const QString kViewPath = QStringLiteral("/ecip/bookSearch/ecipBookSearchView.do");
const QString kKdcMarker = QStringLiteral("KDC ->");
const QString kKdcEnd = QStringLiteral("<br");

// The text after `start` up to `end`; empty when `end` does not follow.
QString between(const QString &page, qsizetype start, const QString &end)
{
    const qsizetype stop = page.indexOf(end, start);
    return stop < 0 ? QString() : page.mid(start, stop - start);
}

// Keeps printable ASCII except the listed characters. "%" and "&" pass, so a link that is already
// encoded isn't encoded twice.
bool keptInAddress(char16_t c)
{
    if (c <= 0x20 || c >= 0x7F)
        return false;
    return !QStringView(u"\"<>\\^`{|}").contains(QChar(c));
}

} // namespace

QString KdcPageReader::searchAddress(const QString &base, const QString &title)
{
    return webAddress(base, {QStringLiteral("/nl/search/search.jsp?all=on&kwd="), title});
}

QString KdcPageReader::prepublicationAddress(const QString &base, const QString &link)
{
    QString out = base;
    QString pending; // characters to encode, kept together so a surrogate pair stays whole
    const auto flush = [&] {
        // Each UTF-8 byte becomes "%" and two upper-case hex digits: a space gives "%20", "가"
        // gives "%EA%B0%80".
        for (char b : pending.toUtf8())
            out += QStringLiteral("%%1").arg(uchar(b), 2, 16, QLatin1Char('0')).toUpper();
        pending.clear();
    };
    for (QChar ch : link) {
        if (keptInAddress(ch.unicode())) {
            flush();
            out += ch;
        } else {
            pending += ch;
        }
    }
    flush();
    return out;
}

KdcSearchPage KdcPageReader::readSearchPage(const QString &page)
{
    KdcSearchPage out;
    if (page.contains(kZeroTotal)) {
        out.kind = KdcSearchPage::NoHit;
        return out;
    }
    const qsizetype label = page.indexOf(kCallNumberLabel);
    if (label < 0)
        return out;
    // With no closing </li> the number comes out empty, yet the kind is still ClassNumber.
    if (!page.contains(kPrepublication)) {
        out.kind = KdcSearchPage::ClassNumber;
        out.classNumber = classFilter(between(page, label + kCallNumberLabel.size(), kLabelEnd));
        return out;
    }
    const qsizetype view = page.indexOf(kViewPath);
    if (view < 0)
        return out;
    const qsizetype bar = page.indexOf(QLatin1Char('|'), view);
    if (bar < 0)
        return out;
    // The kind is set only once both ends of the link are found; the earlier returns leave it at
    // its default.
    out.kind = KdcSearchPage::Prepublication;
    out.link = page.mid(view, bar - view).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

QString KdcPageReader::readPrepublicationPage(const QString &page)
{
    const qsizetype marker = page.indexOf(kKdcMarker);
    if (marker < 0)
        return QString();
    const QString found = classFilter(between(page, marker + kKdcMarker.size(), kKdcEnd));
    // A null result means the marker is absent; a marker with no number after it gives an empty
    // string that isn't null.
    return found.isNull() ? QStringLiteral("") : found;
}

// Takes the first run of digits and dots that starts with a digit: "아813.7-5" skips to "8", stops
// at "-" and gives "813.7". Tags go first so that digits inside them aren't taken for the number.
QString KdcPageReader::classFilter(const QString &text)
{
    const QString plain = StripTags(text);
    qsizetype i = 0;
    while (i < plain.size() && !(plain.at(i) >= QLatin1Char('0') && plain.at(i) <= QLatin1Char('9')))
        ++i;
    qsizetype end = i;
    while (end < plain.size()
           && ((plain.at(end) >= QLatin1Char('0') && plain.at(end) <= QLatin1Char('9')) || plain.at(end) == QLatin1Char('.')))
        ++end;
    return QStringLiteral("") + plain.mid(i, end - i);
}

} // namespace mossbank
