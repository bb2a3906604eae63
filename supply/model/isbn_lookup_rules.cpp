/*
 * Prepares the terms and addresses of a web book search and cuts the answers out of the returned
 * HTML. The cleaned title and author go into the search address, the search page yields a book id,
 * the id gives the detail address, and that page yields the ISBN. Pages are read by fixed text
 * markers, and whatever does not fit comes back as a Failed result with a reason for the user.
 */
#include "supply/model/isbn_lookup_rules.h"

#include "core/string_helpers.h"
#include "core/text_helpers.h"
#include "platform/web_sources.h"

#include <QRegularExpression>

namespace mossbank::IsbnLookup {

QString searchTitle(const QString &cell)
{
    // The longest mark stands before the shorter one it contains: taking out "증보판" first would
    // leave "개정" behind from "개정증보판". The replacement list holds one empty string per pattern.
    const QStringList patterns{QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("["), QStringLiteral("]"),
                               QStringLiteral("개정증보판"), QStringLiteral("개정판"), QStringLiteral("증보판")};
    return MultiReplace(cell.trimmed(), patterns, QStringList(patterns.size())).trimmed();
}

QString searchAuthor(const QString &cell)
{
    QString author = cell.trimmed();
    // Blanks go first so that a spaced "외 공저" becomes "외공저" and matches a pattern below.
    author.remove(QLatin1Char(' '));
    const QStringList patterns{QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("["), QStringLiteral("]"),
                               QStringLiteral("외공저"), QStringLiteral("공저"), QStringLiteral("외편저"), QStringLiteral("편저")};
    return MultiReplace(author, patterns, QStringList(patterns.size())).trimmed();
}

// Encoding each value separately keeps an "&" or "=" inside a title from starting another
// parameter.
QString searchAddress(const QString &base, const QString &title, const QString &author, const QString &publisher)
{
    return base + QStringLiteral("/search/search.nhn?publishStartDay=&publishEndDay=")
         + QStringLiteral("&categoryId=&serviceSm=advbook.basic&ic=service.summary")
         + QStringLiteral("&title=") + percentEncodeValue(title)
         + QStringLiteral("&author=") + percentEncodeValue(author)
         + QStringLiteral("&publisher=") + percentEncodeValue(publisher)
         + QStringLiteral("&isbn=")
         + QStringLiteral("&toc=&subject=&cate1Depth=&cate2Depth=&cate3Depth=&cate4Depth=")
         + QStringLiteral("&publishStartYear=&publishStartMonth=&publishEndYear=&publishEndMonth=&.x=27&.y=17");
}

QString detailAddress(const QString &base, const QString &bookId)
{
    return base + QString::fromLatin1(kDetailPath) + bookId;
}

PageResult readSearchPage(const QString &page, const QString &base)
{
    // Tested first, because a page without hits would otherwise be reported as Failed for lacking
    // a book address.
    if (page.contains(QString::fromUtf8(kNoResult)))
        return {Outcome::NoResult, {}, {}};
    // An empty id gives the bare link prefix, so base must be the address that the page's own
    // links start with.
    const QString marker = detailAddress(base, QString());
    const qsizetype at = page.indexOf(marker);
    if (at < 0)
        return {Outcome::Failed, {}, QStringLiteral("검색 결과 페이지에 도서 주소가 없습니다")};
    const qsizetype from = at + marker.size();
    const qsizetype to = page.indexOf(QLatin1String("target=\"_blank\""), at);
    if (to < 0)
        return {Outcome::Failed, {}, QStringLiteral("검색 결과 페이지의 도서 주소가 끝나지 않습니다")};
    // For a link ending in bid=123" target="_blank" the cut text is 123 with a quote and a blank,
    // which leaves 123.
    const QString id = StrReplaceAll(page.mid(from, to - from), QStringLiteral("\""), QString()).trimmed();
    // The id becomes part of the detail address, so anything beyond letters and digits is refused;
    // the message shows at most 40 characters of it.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
    if (!plain.match(id).hasMatch())
        return {Outcome::Failed, {}, QStringLiteral("도서 번호가 올바르지 않습니다: ") + id.left(40)};
    return {Outcome::Found, id, {}};
}

PageResult readDetailPage(const QString &page)
{
    const QString marker = QString::fromLatin1(kIsbnMarker);
    const qsizetype at = page.indexOf(marker);
    if (at < 0)
        return {Outcome::Failed, {}, QStringLiteral("상세 페이지에 ISBN이 없습니다")};
    const qsizetype from = at + marker.size();
    const qsizetype bar = page.indexOf(QLatin1Char('|'), at);
    if (bar < 0)
        return {Outcome::Failed, {}, QStringLiteral("상세 페이지의 ISBN이 끝나지 않습니다")};
    // The marker ends inside the opening a tag, so the cut text starts with the rest of that tag.
    // The added "<" makes it a complete tag again, which StripTags can remove.
    const QString isbn = StripTags(QLatin1Char('<') + page.mid(from, bar - from)).trimmed();
    if (isbn.isEmpty())
        return {Outcome::Failed, {}, QStringLiteral("상세 페이지의 ISBN이 비어 있습니다")};
    return {Outcome::Found, isbn, {}};
}

} // namespace mossbank::IsbnLookup
