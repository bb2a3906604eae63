// The open book APIs without network: addresses, answers read, list tools, catalogue rows.
#include "harvest/model/aladin_catalogue_saver.h"
#include "harvest/model/isbn_list_tools.h"
#include "harvest/model/open_api_books.h"
#include "supply/model/book_mng_store.h"
#include "tests/support/peak_memory.h"
#include "tests/support/print_to.h"

#include <QUrlQuery>
#include <gtest/gtest.h>
#include <iostream>

using namespace mossbank;

namespace {

// Markup comes in two forms: escaped in the title, where it turns into plain text once the XML is
// read, and as a real child element in the author. Both must be gone from the fields. The extra
// text goes in last, which is where a bookinfo element is placed.
QByteArray aladinItem(const QString &isbn13, const QString &extra)
{
    return QStringLiteral("<item itemId=\"1\"><title>%1의 &lt;b&gt;제목&lt;/b&gt;</title><isbn>%2</isbn><isbn13>%1</isbn13>"
                          "<author><B>저자</B></author><publisher>출판</publisher>"
                          "<pubDate>Mon, 15 Jan 2024 00:00:00 GMT</pubDate><priceSales>9000</priceSales>"
                          "<priceStandard>10000</priceStandard><description>소개</description>"
                          "<cover>http://x/c.jpg</cover><categoryId>55</categoryId>"
                          "<categoryName>국내도서&gt;소설&gt;한국 소설</categoryName><subTitle>앞부제</subTitle>%3</item>")
        .arg(isbn13, isbn13.mid(3, 10), extra)
        .toUtf8();
}

// Builds both lookup and search answers, since the two share this envelope. A null count leaves
// totalResults out, whereas " " writes a blank element; the tables below treat these as separate
// cases.
QByteArray aladinLookup(const QString &count, const QList<QByteArray> &items)
{
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?><object xmlns=\"http://www.aladin.co.kr/ttb/apiguide.aspx\">";
    if (!count.isNull())
        doc += "<totalResults>" + count.toUtf8() + "</totalResults>";
    for (const QByteArray &i : items)
        doc += i;
    return doc + "</object>";
}

// Carries a subTitle of its own, different from the item's 앞부제, so a test can see which of the two
// was taken.
const QByteArray kBookInfo = QStringLiteral("<bookinfo><subTitle>정보<b>부제</b></subTitle><originalTitle>Orig</originalTitle>"
                                            "<itemPage>320</itemPage><toc>1장*</toc></bookinfo>").toUtf8();

} // namespace

TEST(OpenApiAddress, EveryValueTravelsWhole)
{
    const QString term = QStringLiteral("C++ & 자바 #1 100%");
    // The term is sent through both services, with Naver tried as count request (page 0) and as
    // page 2, because the same term fills more than one parameter there.
    const struct {
        QString url;
        QString param;
    } cases[] = {
        {NaverBookApi::titleSearchUrl("http://h", "k", term, 0), "query"},
        {NaverBookApi::titleSearchUrl("http://h", "k", term, 2), "d_titl"},
        {AladinBookApi::itemSearchUrl("http://h", "k", AladinQueryType::Title, term, 1), "Query"},
        {AladinBookApi::itemLookupUrl("http://h", "k", "isbn", term), "ItemId"},
    };
    for (const auto &c : cases) {
        // Strict mode refuses an address with stray characters instead of repairing it, so an
        // encoding slip is not hidden by QUrl.
        const QUrl url(c.url, QUrl::StrictMode);
        ASSERT_TRUE(url.isValid()) << c.url.toStdString();
        EXPECT_FALSE(c.url.contains(' ')) << c.url.toStdString();
        // A space has to travel as %20. The term holds real plus signs, and writing spaces as plus
        // would make the two indistinguishable.
        EXPECT_TRUE(c.url.contains("%20")) << c.url.toStdString();
        // Full decoding is needed to turn %25, %26 and %23 back into the characters of the term.
        EXPECT_EQ(QUrlQuery(url).queryItemValue(c.param, QUrl::FullyDecoded), term) << c.url.toStdString();
    }
}

TEST(OpenApiAddress, ParametersInTheServicesOrder)
{
    // Page 0 is the count request: it starts at 1 and, for Naver, has no sort. Page n starts at (n
    // - 1) * 100 + 1, so page 3 gives 201 and page 2 gives 101. The ISBN search trims its value: "
    // 89 " is sent as 89. Whole strings are compared because the order of parameters counts.
    const struct {
        QString url;
        const char *query;
    } cases[] = {
        {NaverBookApi::titleSearchUrl("http://n", "K", "ab", 0), "key=K&query=ab&d_titl=ab&display=100&start=1&target=book_adv"},
        {NaverBookApi::titleSearchUrl("http://n", "K", "ab", 1), "key=K&query=ab&d_titl=ab&display=100&start=1&target=book_adv&sort=date"},
        {NaverBookApi::titleSearchUrl("http://n", "K", "ab", 3), "key=K&query=ab&d_titl=ab&display=100&start=201&target=book_adv&sort=date"},
        {NaverBookApi::isbnSearchUrl("http://n", "K", " 89 "), "key=K&query=89&d_isbn=89&display=100&start=1&target=book_adv"},
        {AladinBookApi::itemSearchUrl("http://a", "T", AladinQueryType::Publisher, "p", 2),
         "ttbkey=T&Query=p&QueryType=Publisher&MaxResults=100&start=101&SearchTarget=Book&output=xml&Version=20070901"},
        {AladinBookApi::itemSearchUrl("http://a", "T", AladinQueryType::Author, "p", 0),
         "ttbkey=T&Query=p&QueryType=Author&MaxResults=100&start=1&SearchTarget=Book&output=xml&Version=20070901"},
        {AladinBookApi::itemLookupUrl("http://a", "T", "isbn13", "978"), "ttbkey=T&itemIdType=isbn13&ItemId=978&output=xml&Cover=big"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.url.section('?', 1).toStdString(), c.query);
    // Both parameter names are covered, ttbkey and key. Only the value up to the next ampersand is
    // replaced, so the rest of the address stays readable.
    EXPECT_EQ(maskedKeyAddress("http://a/x?ttbkey=secret&Query=q").toStdString(), "http://a/x?ttbkey=****&Query=q");
    EXPECT_EQ(maskedKeyAddress("http://n/search?key=abc&query=q").toStdString(), "http://n/search?key=****&query=q");
}

TEST(OpenApiAnswers, PagesFollowTheCount)
{
    // Hundreds are rounded up: 100 hits fit one page and 101 need two. Zero and negative counts
    // give no pages, so a loop over them does nothing. 999,999,999,999,999 hits would need ten
    // million million pages, which is held at 2147483647, the largest int.
    const struct {
        long long count;
        int pages;
    } cases[] = {{250, 3}, {100, 1}, {101, 2}, {0, 0}, {-5, 0}, {1, 1},
                 // counts past what an int holds stay positive
                 {99'999'999'999LL, 1'000'000'000}, {999'999'999'999'999LL, 2147483647}};
    for (const auto &c : cases)
        EXPECT_EQ(pageCountFor(c.count), c.pages) << c.count;
}

// An answer nested 300,000 levels deep is refused as an answer, never a crash on the way down or
// while its tree is freed.
TEST(OpenApiAnswers, DeeplyNestedAnswerIsRefused)
{
    constexpr int kLevels = 300'000;
    QByteArray deep = "<?xml version=\"1.0\"?><rss><channel><total>1</total><item><title>";
    // Each level costs seven bytes, three for the opening tag and four for the closing one; the
    // extra hundred covers the envelope.
    deep.reserve(deep.size() + kLevels * 7 + 100);
    for (int i = 0; i < kLevels; ++i)
        deep += "<a>";
    deep += "x";
    for (int i = 0; i < kLevels; ++i)
        deep += "</a>";
    deep += "</title></item></channel></rss>";
    // The same nesting in Aladin's envelope: object takes the place of rss and channel, and
    // totalResults that of total.
    const QByteArray aladin = QByteArray(deep).replace("<rss><channel><total>1</total>", "<object><totalResults>1</totalResults>")
                                  .replace("</channel></rss>", "</object>");
    // The parsers run while this table is being filled, so a crash on deep nesting would show
    // here, before the first check.
    const struct {
        const char *name;
        BookApiPage page;
    } cases[] = {
        {"naver", NaverBookApi::parse(deep)},
        {"aladin search", AladinBookApi::parseSearch(aladin)},
        {"aladin lookup", AladinBookApi::parseLookup(aladin, true)},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(c.page.ok) << c.name;
        // The reason must speak of depth; otherwise an answer refused for some other fault would
        // pass this test.
        EXPECT_TRUE(c.page.reason.contains(QStringLiteral("깊습니다"))) << c.name << " " << c.page.reason.toStdString();
    }
    // Nesting the services do send still reads.
    const BookApiPage fine = NaverBookApi::parse(
        "<rss><channel><total>1</total><item><title>a<b>b</b></title></item></channel></rss>");
    ASSERT_TRUE(fine.ok) << fine.reason.toStdString();
    // The text of a child element is joined to its parent's in reading order, so a and b become
    // "ab".
    EXPECT_EQ(fine.books.value(0).title, QStringLiteral("ab"));
}

// Answers built to exhaust memory: a long text under 56 levels of markup is kept once (never copied
// into each element above it: four kept copies of 16.5 MB took 73 MB, so its bound is three times
// its size), millions of empty elements are refused before they are built; none takes more than a
// small multiple of its size.
TEST(OpenApiAnswers, LargeAnswersTakeASmallMultipleOfTheirSize)
{
    constexpr int kLevels = 52; // under rss > channel > item > title: 56 in all
    QByteArray nested = "<?xml version=\"1.0\"?><rss><channel><total>1</total><item><title>";
    for (int i = 0; i < kLevels; ++i)
        nested += "<b>앞"; // each level has a text of its own before the next
    // The character takes three bytes in UTF-8, so 5,500,000 of them make 16.5 MB; as UTF-16 in a
    // QString they take two bytes each, 11 MB.
    const QByteArray text = QStringLiteral("가").toUtf8().repeated(5'500'000); // 16.5 MB
    nested += text;
    for (int i = 0; i < kLevels; ++i)
        nested += "</b>";
    nested += "뒤</title></item></channel></rss>";
    // Seven bytes an element, 14 MB in all: little text, but a tree of two million nodes would be
    // many times larger than the answer.
    QByteArray wide = "<?xml version=\"1.0\"?><rss><channel><total>1</total>";
    wide += QByteArray("<item/>").repeated(2'000'000);
    wide += "</channel></rss>";
    // The title's length proves that no text was lost or doubled: 52 short texts on the way down,
    // 5,500,000 characters and one closing character make 5500053. The second body must stop at
    // the limit of 100000 elements, and its result is the refusal's reason.
    const struct {
        const char *name;
        QByteArray body;
        const char *result; // the reason, or what the title holds
        int multiple;       // of the answer's size the peak stays under
    } cases[] = {
        {"16 MB of text 56 levels deep", nested, "1 books, title of 5500053: 앞앞가뒤", 3},
        {"two million empty items", wide, "응답의 요소가 100000개를 넘습니다", 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // What the answer read as, from the measured run: its reason, or the title's length and ends.
        const test::PeakMemory peak = test::peakMemoryOf([&] {
            const BookApiPage page = NaverBookApi::parse(c.body);
            // A refusal returns its reason in place of the title, so one string compared at the
            // end covers both outcomes.
            if (!page.ok)
                return page.reason;
            const QString title = page.books.value(0).title;
            return QStringLiteral("%1 books, title of %2: ").arg(page.books.size()).arg(title.size()) + title.left(2) +
                   title.right(2);
        });
        std::cout << c.name << " (" << c.body.size() / (1024 * 1024) << " MB): peak " << peak.kb / 1024 << " MB"
                  << std::endl;
        // A run that broke off early could show a low peak and meet the bound, so its finishing is
        // checked as well.
        EXPECT_TRUE(peak.finished);
        // The peak is in kB and the body in bytes. For the 14 MB body and a multiple of 6 the
        // bound is about 82,000 kB.
        EXPECT_LT(peak.kb, c.multiple * c.body.size() / 1024);
        EXPECT_EQ(peak.result, QString::fromUtf8(c.result));
    }
}

TEST(OpenApiAnswers, AladinLookupTable)
{
    const QByteArray refused = "<?xml version=\"1.0\"?><error xmlns=\"http://www.aladin.co.kr/ttb/apiguide.aspx\">"
                               "<errorCode>1</errorCode><errorMessage>잘못된 TTBKey입니다.</errorMessage></error>";
    // In an ISBN search a missing or blank count reads as zero hits, but "abc" is refused even
    // with an item present. A refused key has no count either, so unless the error root is
    // recognised it would pass for "no hits". A keyword lookup asks for an item already found, so
    // an answer without one is a failure. The truncated body ends inside the closing totalResults
    // tag: the count is there, yet the answer is refused.
    const struct {
        const char *name;
        QByteArray body;
        bool isbnSearch;
        bool ok;
        long long count;
        int books;
    } cases[] = {
        {"two items", aladinLookup("2", {aladinItem("9788901234564", kBookInfo), aladinItem("9788912345678", "")}), true, true, 2, 2},
        {"one item", aladinLookup("1", {aladinItem("9788901234564", kBookInfo)}), true, true, 1, 1},
        {"count 0", aladinLookup("0", {}), true, true, 0, 0},
        {"count absent, isbn mode", aladinLookup(QString(), {}), true, true, 0, 0},
        {"count blank", aladinLookup(" ", {}), true, true, 0, 0},
        {"count abc", aladinLookup("abc", {aladinItem("9788901234564", "")}), true, false, 0, 0},
        {"refused key", refused, true, false, 0, 0},
        {"refused key, keyword lookup", refused, false, false, 0, 0},
        {"keyword lookup without item", aladinLookup("1", {}), false, false, 0, 0},
        {"not xml", "<html><body>Service Unavailable", true, false, 0, 0},
        {"truncated", aladinLookup("1", {aladinItem("9788901234564", "")}).left(120), true, false, 0, 0},
        {"empty", "", true, false, 0, 0},
    };
    for (const auto &c : cases) {
        const BookApiPage p = AladinBookApi::parseLookup(c.body, c.isbnSearch);
        EXPECT_EQ(p.ok, c.ok) << c.name << " " << p.reason.toStdString();
        if (!c.ok) {
            EXPECT_FALSE(p.reason.isEmpty()) << c.name;
            // Count and books mean nothing on a refused page; the zeros in those rows are never
            // compared.
            continue;
        }
        EXPECT_EQ(p.count, c.count) << c.name;
        EXPECT_EQ(p.books.size(), c.books) << c.name;
    }
    // The service's own message has to reach the reason, so that the user learns it was the key.
    EXPECT_NE(AladinBookApi::parseLookup(refused, true).reason.indexOf(QStringLiteral("TTBKey")), -1);
}

TEST(OpenApiAnswers, AladinBookFieldsAndBookInfo)
{
    // The book with bookinfo comes first on purpose: values left over from it would show up in the
    // second.
    const BookApiPage withInfo = AladinBookApi::parseLookup(
        aladinLookup("2", {aladinItem("9788901234564", kBookInfo), aladinItem("9788912345678", "")}), true);
    ASSERT_EQ(withInfo.books.size(), 2);
    const TBookInfo &a = withInfo.books[0];
    EXPECT_EQ(a.isbn13, "9788901234564");
    EXPECT_EQ(a.isbn10, "8901234564");
    // The escaped tags around 제목 are removed after the XML is read, and the text between them
    // stays.
    EXPECT_EQ(a.title, QStringLiteral("9788901234564의 제목"));
    EXPECT_EQ(a.author, QStringLiteral("저자"));
    // The bookinfo subtitle wins over the item's 앞부제, and the text inside its nested element is
    // kept.
    EXPECT_EQ(a.subtitle, QStringLiteral("정보부제"));
    EXPECT_EQ(a.originalTitle, "Orig");
    EXPECT_EQ(a.pages, "320");
    // The asterisk survives reading; it is only taken out later, when the catalogue saver cleans
    // the text.
    EXPECT_EQ(a.toc, QStringLiteral("1장*"));
    EXPECT_EQ(a.pubDate, "20240115");
    EXPECT_EQ(a.priceStandard, "10000");
    EXPECT_EQ(a.priceSales, "9000");
    // Reading keeps the space in the last level. The saver's categoriesOf() is what removes it.
    EXPECT_EQ(a.categoryName, QStringLiteral("국내도서>소설>한국 소설"));
    // The second book has no bookinfo: nothing of the first carries over; the ISBN search keeps the
    // item's own subtitle, the keyword search has none.
    const TBookInfo &b = withInfo.books[1];
    EXPECT_EQ(b.subtitle, QStringLiteral("앞부제"));
    EXPECT_TRUE(b.originalTitle.isEmpty());
    EXPECT_TRUE(b.pages.isEmpty());
    EXPECT_TRUE(b.toc.isEmpty());
    // The item does contain 앞부제, but with the flag false only a bookinfo subtitle would count, so
    // the field is empty.
    const BookApiPage keyword = AladinBookApi::parseLookup(aladinLookup("1", {aladinItem("9788912345678", "")}), false);
    ASSERT_EQ(keyword.books.size(), 1);
    EXPECT_TRUE(keyword.books[0].subtitle.isEmpty());
}

TEST(OpenApiAnswers, AladinDates)
{
    // An empty result stands for "no date". Text that cannot be read in full gives that, not a
    // partly filled date: a missing time is enough to lose the day that was readable.
    const struct {
        const char *text;
        const char *date;
    } cases[] = {
        {"Mon, 15 Jan 2024 00:00:00 GMT", "20240115"},
        {"Fri, 01 Dec 2023 12:30:00 +0900", "20231201"},
        {"Mon, 15 Foo 2024 00:00:00 GMT", ""}, // unknown month: never the zero date
        {"Mon, 15 Jan 0000 00:00:00 GMT", ""},
        {"Mon, 15 Jan 2024", ""},              // no time: the book stays, its date empty
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(aladinPubDate(c.text).toStdString(), c.date) << c.text;
        // The same text goes through a whole answer too, to show that a bad date costs the book
        // its date and not its place in the list.
        const BookApiPage p = AladinBookApi::parseLookup(
            aladinLookup("1", {QStringLiteral("<item><isbn13>9788901234564</isbn13><pubDate>%1</pubDate></item>")
                                   .arg(c.text).toUtf8()}), true);
        ASSERT_EQ(p.books.size(), 1) << c.text;
        EXPECT_EQ(p.books[0].pubDate.toStdString(), c.date) << c.text;
    }
}

TEST(OpenApiAnswers, AladinSearchPageTable)
{
    // Stricter than the ISBN lookup: here a missing count is a refusal, because the paging depends
    // on it. A count of -1 is passed on as it is, and pageCountFor() then turns it into no pages.
    // The count is the total of hits, so 250 beside two items is in order.
    const struct {
        const char *name;
        QByteArray body;
        bool ok;
        long long count;
        int items;
    } cases[] = {
        {"hits", aladinLookup("250", {aladinItem("9788901234564", ""), aladinItem("9788912345678", "")}), true, 250, 2},
        {"none", aladinLookup("0", {}), true, 0, 0},
        {"negative", aladinLookup("-1", {}), true, -1, 0},
        {"absent", aladinLookup(QString(), {}), false, 0, 0},
        {"abc", aladinLookup("abc", {}), false, 0, 0},
    };
    for (const auto &c : cases) {
        const BookApiPage p = AladinBookApi::parseSearch(c.body);
        EXPECT_EQ(p.ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(p.count, c.count) << c.name;
            EXPECT_EQ(p.books.size(), c.items) << c.name;
        }
    }
}

TEST(OpenApiAnswers, NaverTable)
{
    // A null total leaves the element out, which differs from a total that is there but
    // unreadable. The channel has a title of its own, which must not be taken for a book's.
    const auto doc = [](const QString &total, const QString &items) {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>t</title>%1%2</channel></rss>")
            .arg(total.isNull() ? QString() : "<total>" + total + "</total>", items).toUtf8();
    };
    // The first item has both numbers in one isbn element, parted by a space; the second has a
    // single one of thirteen digits. The escaped tags differ in case, so removing them must not
    // depend on it.
    const QString two = QStringLiteral("<item><title>&lt;B&gt;자바&lt;/b&gt; 입문</title><isbn>8901234564 9788901234564</isbn>"
                                       "<author>김<b>철수</b></author><publisher>한빛</publisher><pubdate>20200101</pubdate><price>15000</price></item>"
                                       "<item><title>둘째</title><isbn>9788912345678</isbn></item>");
    // The root is result and there is no total, so the answer is refused and its message becomes
    // the reason.
    const QByteArray refused = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><result><errorMessage>Authentication failed</errorMessage>"
                               "<errorCode>024</errorCode></result>";
    const struct {
        const char *name;
        QByteArray body;
        bool ok;
        long long count;
        int items;
    } cases[] = {
        {"two items", doc("2", two), true, 2, 2},
        {"zero", doc("0", ""), true, 0, 0},
        {"absent", doc(QString(), ""), false, 0, 0},
        {"abc", doc("abc", ""), false, 0, 0},
        {"refused", refused, false, 0, 0},
        {"not xml", "Internal error", false, 0, 0},
    };
    for (const auto &c : cases) {
        const BookApiPage p = NaverBookApi::parse(c.body);
        EXPECT_EQ(p.ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(p.count, c.count) << c.name;
            EXPECT_EQ(p.books.size(), c.items) << c.name;
        }
    }
    const BookApiPage p = NaverBookApi::parse(doc("2", two));
    EXPECT_EQ(p.books[0].title, QStringLiteral("자바 입문"));
    EXPECT_EQ(p.books[0].author, QStringLiteral("김철수"));
    // The isbn text is split at the space, the first part going to isbn10 and the second to
    // isbn13.
    EXPECT_EQ(p.books[0].isbn10, "8901234564");
    EXPECT_EQ(p.books[0].isbn13, "9788901234564");
    EXPECT_EQ(p.books[0].pubDate, "20200101");
    EXPECT_EQ(p.books[0].priceStandard, "15000");
    // The split goes by position, not by length: a lone thirteen-digit number lands in isbn10 and
    // isbn13 stays empty. Code that reads isbn10 of a Naver book cannot count on ten digits.
    EXPECT_EQ(p.books[1].isbn10, "9788912345678");
    EXPECT_TRUE(p.books[1].isbn13.isEmpty());
    EXPECT_NE(NaverBookApi::parse(refused).reason.indexOf("Authentication failed"), -1);
}

TEST(IsbnListTools, DuplicateRemovalTable)
{
    // The first line of a set of equals stays, exactly as typed: " 9788901234564" keeps its space
    // although 8901234564 was matched to it. The flag folds case for the comparison only, so
    // 890123456x is kept in lower case. Lines that cannot be converted are not equal to each other
    // just because both conversions fail. 9791234567896 and 1234567890 share nine digits, but a
    // 979 number has no ten-digit form, so both stay.
    const struct {
        const char *name;
        QStringList lines;
        bool upper;
        QStringList kept;
    } cases[] = {
        {"ten, its thirteen, ten again", {"8901234564", "9788901234564", "8901234564"}, true, {"8901234564"}},
        {"thirteen first", {" 9788901234564", "8901234564 "}, true, {" 9788901234564"}},
        {"x case in the isbn list", {"890123456x", "890123456X"}, true, {"890123456x"}},
        {"x case in the not-found list", {"890123456x", "890123456X"}, false, {"890123456x", "890123456X"}},
        {"three in a row", {"abc", "abc", "abc", "d"}, true, {"abc", "d"}},
        {"failed conversions never match", {"12345678ab", "0", "1234567890123x"}, true, {"12345678ab", "0", "1234567890123x"}},
        {"979 has no ten", {"9791234567896", "1234567890"}, true, {"9791234567896", "1234567890"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsbnListTools::withoutDuplicates(c.lines, c.upper), c.kept) << c.name;
}

TEST(IsbnListTools, OtherFormsAppendOnlyRealForms)
{
    // The result holds the converted forms alone, in the order of the lines, without the lines
    // themselves. Input that is too short, not numeric, empty or a 979 number adds nothing, not
    // even an empty entry.
    EXPECT_EQ(IsbnListTools::otherForms({"8901234564", " 9788901234564 ", "123", "9791234567896", "abcdefghij", ""}),
              (QStringList{"9788901234564", "8901234564"}));
}

TEST(AladinCatalogueSaver, CategoriesCleaningAndPrice)
{
    // The first level is dropped, empty levels are skipped and spaces inside a name are removed.
    // So "국내도서>>어린이" puts 어린이 in the first place, not the second. There are three places in every
    // result; those without a level hold empty text.
    const struct {
        const char *path;
        std::array<QString, 3> cats;
    } cases[] = {
        {"국내도서>소설/시/희곡>한국 소설>2000년대 한국소설", {QStringLiteral("소설/시/희곡"), QStringLiteral("한국소설"), QStringLiteral("2000년대한국소설")}},
        {"국내도서>>어린이", {QStringLiteral("어린이"), "", ""}},
        {"국내도서", {"", "", ""}},
        {"", {"", "", ""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AladinCatalogueSaver::categoriesOf(QString::fromUtf8(c.path)), c.cats) << c.path;
    // Tags go first, then what is left of angle brackets, whether written as a character or as an
    // entity: &gt; is dropped, not turned into a bracket. The spaces around a dropped sign stay,
    // which gives the double spaces. With the flag set, as on the next line, asterisks go as well.
    EXPECT_EQ(AladinCatalogueSaver::cleaned("<p>a&gt;b</p> c > d &lt; *e*", false), "ab c  d  *e*");
    EXPECT_EQ(AladinCatalogueSaver::cleaned("<b>1장</b>*서론", true), QStringLiteral("1장서론"));

    // After trimming, only plain digits up to 2147483647 are a price; one more overflows an int
    // and is refused. "12,000" is refused whole, not read as 12.
    const struct {
        const char *text;
        int price;
        bool ok;
    } prices[] = {{" 15000 ", 15000, true}, {"0", 0, true}, {"2147483647", 2147483647, true},
                  {"2147483648", 0, false}, {"", 0, false}, {"12,000", 0, false}, {"-5", 0, false}, {"1e3", 0, false}};
    for (const auto &p : prices) {
        if (p.ok) {
            EXPECT_EQ(BookMngStore::priceOf(p.text), p.price) << p.text;
        } else {
            // Zero is a valid price, so bad text cannot be reported by returning 0; it has to
            // throw.
            EXPECT_THROW(BookMngStore::priceOf(p.text), BookMngRowError) << p.text;
        }
    }
}
