/*
 * Cuts a book's texts out of page sources, builds the addresses to ask for and encodes a text for
 * its file, keeping no state between calls. For each site the path is much the same: cutBlock
 * takes the raw block between two markers, replacements turn breaks into CR LF or drop known
 * phrases, and finish makes plain text of the rest. A missing marker gives an empty block that
 * runs through the same steps, so a missing text and an empty one both come back empty.
 */
#include "harvest/model/book_text_extractor.h"

#include "core/cp949.h"
#include "core/text_helpers.h"
#include "harvest/model/cover_sources.h"
#include "core/isbn.h"
#include "platform/web_sources.h"

#include <QRegularExpression>

#include <algorithm>

namespace mossbank {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString removeAll(QString text, const QStringList &patterns)
{
    for (const QString &p : patterns)
        text.remove(p);
    return text;
}

// The common tail: tags out, trimmed, the line filter (when the kind has one), entities last so a
// decoded "<" or "&" is never read as markup.
QString finish(const QString &block, const QStringList *fixed, bool movieIntro = false)
{
    QString text = StripTags(block).trimmed();
    // Without a fixed list the text skips lineFilter, so empty lines inside it stay.
    if (fixed)
        text = BookTextExtractor::lineFilter(text, *fixed, movieIntro);
    // The second trim takes off blanks that decoded entities may leave at either end.
    return DecodeHtmlEntities(text).trimmed();
}

} // namespace

BookTextEntry BookTextExtractor::entry(const QString &typed)
{
    BookTextEntry e;
    e.written = typed.trimmed();
    e.written.remove(QLatin1Char('-'));
    // Tested after the hyphens are gone, so a line holding just "-" counts as blank.
    e.blank = e.written.isEmpty();
    // Looked up by the key of the ISBN the line holds ("978-89-… (pbk.)", an ISBN-10 as its ISBN-13).
    const QString key = IsbnMatchKey(typed);
    e.fetchable = isFetchableIsbn(key) && key.size() == 13;
    if (e.fetchable) {
        // The file is named as the ISBN was typed when that is all the line holds, else by the key.
        const QString clean = IsbnCleanText(e.written);
        // An ISBN-10 typed alone keeps its ten characters in written, while isbn13 gets the
        // 13-digit key; with other text around it, both hold the key.
        e.written = isFetchableIsbn(clean) ? clean : key;
    }
    // An entry that is not fetchable carries its typed text here, so isbn13 is a real 13-digit
    // number only when fetchable is true.
    e.isbn13 = e.fetchable ? key : e.written;
    return e;
}

QString BookTextExtractor::cutBlock(const QString &text, const QString &start, const QString &end)
{
    const qsizetype a = text.indexOf(start);
    if (a < 0)
        return QString();
    const qsizetype from = a + start.size();
    // Searched from behind the start marker, so an earlier end marker is passed over. With
    // "]a[bc]", "[" and "]", a is 2, from is 3 and b is 5, which gives "bc".
    const qsizetype b = text.indexOf(end, from);
    if (b < 0)
        return QString();
    return text.mid(from, b - from);
}

QString BookTextExtractor::lineFilter(const QString &text, const QStringList &fixed, bool movieIntro)
{
    // The pair comes first in the pattern so that CR LF counts as one break, not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = text.split(breaks);
    QStringList kept; // in reverse order while walking back
    // Walking backwards means the line behind a "#Movie_intro#" is already the last one in kept
    // when the marker is met. Lines A, #Movie_intro#, B, C keep C and B, drop B at the marker,
    // then keep A; reversed, that is A, C.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString line = lines.at(i).trimmed();
        // Skipped lines never enter kept, so the marker takes the next line with real text, even
        // when empty or fixed lines stand between.
        if (line.isEmpty() || fixed.contains(line))
            continue;
        // The marker counts only when it is alone on its line after trimming.
        if (movieIntro && line == QLatin1String("#Movie_intro#")) {
            if (!kept.isEmpty())
                kept.removeLast(); // the line right behind it
            continue;
        }
        kept.append(line);
    }
    std::reverse(kept.begin(), kept.end());
    return kept.join(kCrLf).trimmed();
}

QString BookTextExtractor::kyoboText(const QString &page, BookTextKind kind)
{
    switch (kind) {
    case BookTextKind::Contents: {
        static const QStringList fixed{QStringLiteral("목차"), QStringLiteral("위로"), QStringLiteral("<")};
        QString b = cutBlock(page, QStringLiteral("<!-- *** s:목차 *** -->"), QStringLiteral("<!-- *** //e:목차 *** -->"));
        // Breaks must become CR LF before finish strips the tags, or the lines would run together
        // and the filter could not match them one by one.
        b.replace(QStringLiteral("<br>"), kCrLf);
        b = removeAll(b, {QStringLiteral("<div>"), QStringLiteral("</div>"), QStringLiteral("</b>"), QStringLiteral("<b>")});
        const QString text = finish(b, &fixed);
        // The notice that there are no contents counts as no text, wherever it stands in the
        // block.
        return text.contains(QStringLiteral("목차가 없습니다.")) ? QString() : text;
    }
    case BookTextKind::Introduction: {
        static const QStringList fixed{QStringLiteral("책소개"), QStringLiteral("위로"), QStringLiteral("<"),
                                       QStringLiteral("* 출판사의 사정에 따라 서비스가 변경 또는 중지될 수 있습니다.")};
        QString b = cutBlock(page, QStringLiteral("<!-- *** s:책소개 *** -->"), QStringLiteral("<!-- *** //e:책소개 *** -->"));
        b.replace(QStringLiteral("<br>"), kCrLf);
        b = removeAll(b, {QStringLiteral("<dt class=\"title\">"), QStringLiteral("</dt>"), QStringLiteral("<dd class=\"content\">"),
                          QStringLiteral("</dd>"), QStringLiteral("</dl>")});
        // The tag is swapped for a plain word because StripTags would remove it, and lineFilter
        // needs it to find the line to drop.
        b.replace(QStringLiteral("<p class=\"content_add\">"), QStringLiteral("#Movie_intro#"));
        return finish(b, &fixed, true);
    }
    case BookTextKind::Review: {
        static const QStringList fixed{QStringLiteral("출판사 서평"), QStringLiteral("위로"), QStringLiteral("<"),
                                       QStringLiteral("더보기"), QStringLiteral("닫기")};
        QString b = cutBlock(page, QStringLiteral("<!-- *** s:출판사 서평 *** -->"),
                             QStringLiteral("<!-- *** //e:출판사 서평 *** -->"));
        // When the block has a "more" link, the text is taken from the first one on and everything
        // before it is dropped. The link's own word goes later through the fixed list; without a
        // link the whole block is used.
        const qsizetype more = b.indexOf(QStringLiteral("<a href=\"#\" class=\"btn_small btn_more\">더보기"));
        if (more >= 0)
            b = b.mid(more);
        b.replace(QStringLiteral("<br>"), kCrLf);
        b = removeAll(b, {QStringLiteral("</b>"), QStringLiteral("<b>")});
        return finish(b, &fixed);
    }
    // A cover has no text to cut, so this kind falls through to the empty string.
    case BookTextKind::Cover:
        break;
    }
    return QString();
}

bool BookTextExtractor::bookshopHas(const QString &page, BookTextKind kind)
{
    switch (kind) {
    case BookTextKind::Introduction:
        // The heading must match to the letter, style attribute included.
        return page.contains(QStringLiteral("<h2 style=\"font-size:12px\">Synopsis</h2>"));
    case BookTextKind::Contents:
        return page.contains(QStringLiteral("<h2 style=\"font-size:12px\">Contents</h2>"));
    case BookTextKind::Review:
        return page.contains(QStringLiteral("<h2 style=\"font-size:12px\">Reviews</h2>"));
    case BookTextKind::Cover:
        break;
    }
    return false;
}

QString BookTextExtractor::bookshopText(const QString &page, BookTextKind kind)
{
    // Every block on this page ends at the first closing div behind its marker.
    const QString divEnd = QStringLiteral("</div>");
    switch (kind) {
    case BookTextKind::Introduction:
        return finish(cutBlock(page, QStringLiteral("id=\"biblio2_0\">"), divEnd), nullptr);
    case BookTextKind::Contents: {
        QString b = cutBlock(page, QStringLiteral("id=\"biblio2_2\">"), divEnd);
        // Each table row becomes a line of its own; this has to happen while the row tags are
        // still there.
        b.replace(QStringLiteral("</td></tr>"), kCrLf);
        return finish(b, nullptr);
    }
    case BookTextKind::Review: {
        // The review sits in the third tab when a contents tab comes before it.
        const QString marker = bookshopHas(page, BookTextKind::Contents) ? QStringLiteral("id=\"biblio2_3\"")
                                                                          : QStringLiteral("id=\"biblio2_2\"");
        QString b = cutBlock(page, marker, divEnd);
        b.replace(QStringLiteral("<br />"), kCrLf);
        // The prompt to write a review is removed in two pieces, so it goes even when markup
        // stands between them.
        b = removeAll(b, {QStringLiteral("customer review"), QStringLiteral("&nbsp;"), QStringLiteral("Be the first to write a")});
        return finish(b, nullptr);
    }
    case BookTextKind::Cover:
        break;
    }
    return QString();
}

QString BookTextExtractor::worldcatText(const QString &page, BookTextKind kind)
{
    switch (kind) {
    case BookTextKind::Introduction: {
        QString b = cutBlock(page, QStringLiteral("<div id=\"summary\">"), QStringLiteral("</div>"));
        // The link's words would otherwise survive StripTags as part of the summary.
        b.remove(QStringLiteral("Read more..."));
        return finish(b, nullptr);
    }
    case BookTextKind::Contents: {
        QString b = cutBlock(page, QStringLiteral("<th>Contents:</th>"), QStringLiteral("</td>"));
        // The break is spelled without a blank here and with one in the review below; each
        // replacement matches just its own spelling.
        b.replace(QStringLiteral("<br/>"), kCrLf);
        return finish(b, nullptr);
    }
    case BookTextKind::Review: {
        QString b = cutBlock(page, QStringLiteral("<p class=\"source\">Publisher Synopsis </p>"), QStringLiteral("</div>"));
        b.replace(QStringLiteral("<br />"), kCrLf);
        b = removeAll(b, {QStringLiteral("&nbsp;"), QStringLiteral("Read more...")});
        return finish(b, nullptr);
    }
    case BookTextKind::Cover:
        break;
    }
    return QString();
}

QString BookTextExtractor::worldcatRecordPath(const QString &searchPage)
{
    // The href value is returned raw, so entities in it are not decoded.
    return cutBlock(searchPage, QStringLiteral("<a id=\"result-1\" href=\""), QStringLiteral("\"><strong>"));
}

QString BookTextExtractor::amazonImageAddress(const QString &page, const QString &imageBase)
{
    // With an empty base the search would match any "/images/I/" and return an address without its
    // host.
    if (imageBase.isEmpty())
        return QString();
    const QString start = imageBase + QStringLiteral("/images/I/");
    const qsizetype a = page.indexOf(start);
    if (a < 0)
        return QString();
    const qsizetype b = page.indexOf(QStringLiteral(".jpg"), a + start.size());
    if (b < 0)
        return QString();
    // The 4 is the length of ".jpg": with a at 100 and b at 150 the result is 54 characters long
    // and includes the extension.
    return page.mid(a, b + 4 - a);
}

QString BookTextExtractor::kyoboProductAddress(const QString &base, const QString &isbn13)
{
    return webAddress(base, {QStringLiteral("/product/detailViewKor.laf?mallGb=KOR&ejkGb=KOR&barcode="), isbn13,
                             QStringLiteral("&orderClick=LAH&Kc=")});
}

QString BookTextExtractor::kyoboCoverAddress(const QString &imageBase, const QString &isbn13)
{
    // The folder is the last three digits: 9780123456789 gives "/789/x9780123456789.jpg" behind
    // xlarge.
    return webAddress(imageBase, {QStringLiteral("/images/book/xlarge/"), isbn13.right(3), QStringLiteral("/x"), isbn13,
                                  QStringLiteral(".jpg")});
}

QString BookTextExtractor::bookshopSearchAddress(const QString &base, const QString &isbn13)
{
    return webAddress(base, {QStringLiteral("/jsp/search_results.jsp?wcp=1&quicksearch=1&cntType=&searchType=keywords&searchData="),
                             isbn13, QStringLiteral("&g=")});
}

QString BookTextExtractor::bookshopJacketAddress(const QString &base, const QString &isbn13)
{
    // The folder is the third and fourth digit: 9780123456789 lies under "80".
    return webAddress(base, {QStringLiteral("/images/jackets/l/"), isbn13.mid(2, 2), QStringLiteral("/"), isbn13,
                             QStringLiteral(".jpg")});
}

QString BookTextExtractor::worldcatSearchAddress(const QString &base, const QString &isbn13)
{
    return webAddress(base, {QStringLiteral("/search?q=bn%3A"), isbn13, QStringLiteral("&fq=x0%3Abook&qt=advanced&dblist=638")});
}

QString BookTextExtractor::amazonProductAddress(const QString &base, const QString &isbn10)
{
    // Takes the ISBN-10, unlike the other addresses; a 979 number has no such form.
    return webAddress(base, {QStringLiteral("/gp/aw/d/"), isbn10, QStringLiteral("/ref=mw_dp_img_z?is=l")});
}

QByteArray BookTextExtractor::encodeText(const QString &text, BookTextEncoding encoding, qsizetype *substitutions)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    // Mixed breaks become CR LF throughout; a break at the end of the text is kept, as the split
    // leaves an empty last line.
    const QString joined = text.split(breaks).join(kCrLf);
    // Cleared up front because the two Unicode encodings replace nothing and do not touch the
    // count.
    if (substitutions)
        *substitutions = 0;
    switch (encoding) {
    case BookTextEncoding::Ansi:
        return cp949Encode(joined, substitutions);
    case BookTextEncoding::Unicode: {
        QByteArray out("\xFF\xFE", 2);
        for (const QChar c : joined) {
            // Low byte first, as the FF FE mark announces: U+AC00 is written 00 AC. A character
            // outside the basic plane is two QChars and goes out as its surrogate pair.
            out.append(char(c.unicode() & 0xFF));
            out.append(char(c.unicode() >> 8));
        }
        return out;
    }
    case BookTextEncoding::Utf8:
        // An empty text still yields the three bytes of the mark.
        return QByteArray("\xEF\xBB\xBF", 3) + joined.toUtf8();
    }
    return QByteArray();
}

} // namespace mossbank
