// The catalogue pages of the class-number run read without a network: pages written in the
// catalogue's shapes (a hit, the zero total, pre-publication hits with and without their KDC, a
// link without its end mark, a label without its end tag), the class filter and the addresses;
// and the keys a sheet's ISBN cell is looked for by in the duplicate check.
#include "conversion/model/isbn_dup_search.h"
#include "conversion/model/kdc_page_reader.h"

#include <QUrlQuery>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using namespace mossbank;

QString q(const char *text) { return QString::fromUtf8(text); }

const char *const kHit = R"(<html><body><p>(총 <span id="searchResultTotalView">3</span>건)</p>
<ul><li><span>저자:</span> 홍길동</li><li><span>청구기호:</span> <a href="#">813.6-ㄱ123ㅎ</a></li>
<li><span>청구기호:</span> 999.9</li></ul></body></html>)";
const char *const kZero = R"(<p>(총 <span id="searchResultTotalView">0</span>건)</p><span>청구기호:</span> 813.6</li>)";
const char *const kPrepub = R"(<p>(총 <span id="searchResultTotalView">1</span>건)</p><li><span>청구기호:</span> </li>
<em>출판예정도서</em> <a href="http://seoji.nl.go.kr/ecip/bookSearch/ecipBookSearchView.do?ecip_id=77&amp;pub=가나|more">보기</a>)";
const char *const kPrepubNoBar = R"(<li><span>청구기호:</span></li> 출판예정도서 http://x/ecip/bookSearch/ecipBookSearchView.do?ecip_id=1)";
const char *const kPrepubNoLink = R"(<li><span>청구기호:</span></li> 출판예정도서)";
const char *const kNoEnd = R"(<span>청구기호:</span> 813.6)";
const char *const kMarkerless = R"(<html><body>점검 중입니다</body></html>)";

TEST(KdcPageReader, SearchPages)
{
    const struct {
        const char *name;
        const char *page;
        KdcSearchPage::Kind kind;
        const char *classNumber;
        const char *link;
    } cases[] = {
        {"hit: the first label, cut at its end tag", kHit, KdcSearchPage::ClassNumber, "813.6", ""},
        {"zero total, whatever follows", kZero, KdcSearchPage::NoHit, "", ""},
        {"pre-publication: the link to the bar, &amp; read", kPrepub, KdcSearchPage::Prepublication, "",
         "/ecip/bookSearch/ecipBookSearchView.do?ecip_id=77&pub=가나"},
        {"pre-publication link without its bar", kPrepubNoBar, KdcSearchPage::Unreadable, "", ""},
        {"pre-publication without a link", kPrepubNoLink, KdcSearchPage::Unreadable, "", ""},
        {"label without </li>: empty, written", kNoEnd, KdcSearchPage::ClassNumber, "", ""},
        {"no marker at all", kMarkerless, KdcSearchPage::Unreadable, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const KdcSearchPage read = KdcPageReader::readSearchPage(q(c.page));
        EXPECT_EQ(read.kind, c.kind);
        EXPECT_EQ(read.classNumber, q(c.classNumber));
        EXPECT_EQ(read.link, q(c.link));
        if (c.kind == KdcSearchPage::ClassNumber)
            EXPECT_FALSE(read.classNumber.isNull()) << "an empty result is still written";
    }
}

TEST(KdcPageReader, PrepublicationPages)
{
    const struct {
        const char *page;
        const char *kdc; // nullptr: no KDC on the page
    } cases[] = {
        {"<td>DDC -> 895.7<br>KDC -> 813.7<br/>ISBN</td>", "813.7"},
        {"<td>KDC -> <b>325.1</b> 경영<br>", "325.1"},
        {"<td>KDC -> 813.7 (no line end)", ""},
        {"<td>KDC -> 미정<br>", ""},
        {"<td>DDC -> 895.7<br>", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        const QString kdc = KdcPageReader::readPrepublicationPage(q(c.page));
        if (!c.kdc) {
            EXPECT_TRUE(kdc.isNull());
        } else {
            EXPECT_FALSE(kdc.isNull());
            EXPECT_EQ(kdc, q(c.kdc));
        }
    }
}

TEST(KdcPageReader, ClassFilter)
{
    const struct {
        const char *text;
        const char *kdc;
    } cases[] = {
        {"813.6-ㄱ123ㅎ", "813.6"},
        {"813.6 ㄱ123ㅎ", "813.6"},
        {" <a href=\"/x?id=42\">813.6</a>", "813.6"},
        {"<span class=\"h2\">청구기호</span> 004.73 ㅂ45", "004.73"},
        {"R 911.05-ㄷ12", "911.05"},
        {"ㄱ가나", ""},
        {"", ""},
        {"<b></b>", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KdcPageReader::classFilter(q(c.text)), q(c.kdc));
    }
}

TEST(KdcPageReader, AddressesCarryTheTitleAsOneValue)
{
    for (const char *title : {"Tom & Jerry", "C++ 입문", "100% 사랑", "a=b#c"}) {
        SCOPED_TRACE(title);
        const QUrl url(KdcPageReader::searchAddress(QStringLiteral("http://127.0.0.1:9/nlk"), q(title)));
        ASSERT_TRUE(url.isValid());
        EXPECT_EQ(url.path(), QStringLiteral("/nlk/nl/search/search.jsp"));
        const QUrlQuery query(url);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("all")), QStringLiteral("on"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("kwd"), QUrl::FullyDecoded), q(title));
        EXPECT_EQ(query.queryItems().size(), 2);
    }
    EXPECT_EQ(KdcPageReader::prepublicationAddress(QStringLiteral("http://h"), q("/e.do?id=7&n=가 b%20")),
              QStringLiteral("http://h/e.do?id=7&n=%EA%B0%80%20b%20"));
}

TEST(IsbnDupSearch, KeysOfACell)
{
    const struct {
        const char *cell;
        bool searched;
        const char *isbn;
        const char *other;
    } cases[] = {
        {"9788936433673", true, "9788936433673", "8936433679"},
        {"8936433679", true, "9788936433673", "8936433679"}, // the key is the ISBN-13
        {"97889364336", true, "97889364336", ""},      // 11 characters: no other form
        {"", false, "", ""},                            // would match every book
        {"   ", false, "", ""},
        {"89364336AB", true, "89364336AB", ""},          // a failed conversion's "0" is no form
        {"9791234567896", true, "9791234567896", ""},    // 979: no ten-character form
        {"12'4%_", true, "12'4%_", ""},
        // Looked for by the match key: blanks and hyphens go, an ISBN-10 becomes its ISBN-13.
        {" 8936433679", true, "9788936433673", "8936433679"},
        {" 9788936433673\t", true, "9788936433673", "8936433679"},
        {"978-89-364-3367-3", true, "9788936433673", "8936433679"},
        {"89-364-3367-9", true, "9788936433673", "8936433679"},
        {"899999999x", true, "9788999999994", "8999999998"}, // a wrong check digit: the nine digits name the book
        // Full-width digits and every dash and space form too: the held book is found.
        {"９７８８９３６４３３６７３", true, "9788936433673", "8936433679"},
        {"978－89－364－3367－3", true, "9788936433673", "8936433679"},
        {"978–89–364–3367–3", true, "9788936433673", "8936433679"},
        {"978‐89‐364‐3367‐3\u00a0", true, "9788936433673", "8936433679"},
        {"\u3000８９－３６４－３３６７－９", true, "9788936433673", "8936433679"},
        {"\u00a0", false, "", ""},
        {"0", false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cell);
        const auto keys = IsbnDupSearch::keys(q(c.cell));
        ASSERT_EQ(keys.has_value(), c.searched);
        if (!keys)
            continue;
        EXPECT_EQ(keys->isbn, q(c.isbn));
        EXPECT_EQ(keys->other, q(c.other));
    }
    IsbnDupSearch placement;
    EXPECT_EQ(placement.place(false), 1);
    EXPECT_EQ(placement.place(true), 1);
    EXPECT_EQ(placement.place(false), 2);
    EXPECT_EQ(placement.foundCount(), 1);
    EXPECT_EQ(placement.notFoundCount(), 2);
}

} // namespace
