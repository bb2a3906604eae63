// The searches of one line against the fixture server on 127.0.0.1: requests in the services'
// order, terms arriving whole, failures counted and never read as "not found".
#include "harvest/model/open_api_books.h"
#include "platform/http_client.h"
#include "tests/support/fixture_server.h"
#include "tests/support/print_to.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace mossbank;
using mossbank::test::FixtureServer;

namespace {

// The space, ampersand, hash, percent and plus signs each mean something in an address. Left
// unencoded, the ampersand would end the value early and the hash would start the fragment, so a
// route keyed on this term answers only if it arrives whole.
const QString kTerm = QStringLiteral("C++ & 자바 #1 100%");

// A null count leaves totalResults out, while an empty one would still write the element. The
// ISBN-10 is cut from the 13 digits, not calculated: 9788900000011 gives 8900000011, and the
// lookup routes below are keyed on exactly that value.
QString aladinDoc(const QString &count, const QStringList &isbn13s, bool withInfo = false)
{
    QString doc = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><object xmlns=\"http://www.aladin.co.kr/ttb/apiguide.aspx\">");
    if (!count.isNull())
        doc += "<totalResults>" + count + "</totalResults>";
    for (const QString &i : isbn13s)
        doc += QStringLiteral("<item><title>책 %1</title><isbn>%2</isbn><isbn13>%1</isbn13>"
                              "<pubDate>Mon, 15 Jan 2024 00:00:00 GMT</pubDate><priceStandard>12000</priceStandard>%3</item>")
                   .arg(i, i.mid(3, 10), withInfo ? QStringLiteral("<bookinfo><toc>목차</toc></bookinfo>") : QString());
    return doc + "</object>";
}

// The total and the number of items are set apart on purpose: a page can claim 250 hits and hold
// one item, so tests can tell paging by the count from paging by what arrived.
QString naverDoc(const QString &total, int items)
{
    QString doc = QStringLiteral("<?xml version=\"1.0\"?><rss><channel><total>%1</total>").arg(total);
    for (int i = 0; i < items; ++i)
        doc += QStringLiteral("<item><title>책%1</title><isbn>890000000%1 978890000000%1</isbn></item>").arg(i);
    return doc + "</channel></rss>";
}

// The query lists just the parameters that pick the answer; requests carry more, such as the key
// and the page size. Status 200 is the default, so a refusal told in the body looks like a success
// at the HTTP level.
QJsonObject route(const char *path, const QJsonObject &query, const QString &body, int status = 200)
{
    return {{"path", path}, {"query", query}, {"body", body}, {"status", status}, {"content_type", "text/xml; charset=utf-8"}};
}

// Both paths serve twice: as route addresses and as the filter when requests are counted. The
// searcher is given the part up to /aladin as its base.
const char *const kSearch = "/aladin/ttb/api/ItemSearch.aspx";
const char *const kLookup = "/aladin/ttb/api/ItemLookUp.aspx";

QJsonObject routes()
{
    // Sent with status 200, so only the error root in the body tells it from an answer without
    // hits.
    const QString refused = QStringLiteral("<?xml version=\"1.0\"?><error xmlns=\"http://www.aladin.co.kr/ttb/apiguide.aspx\">"
                                           "<errorCode>1</errorCode><errorMessage>잘못된 TTBKey입니다.</errorMessage></error>");
    QJsonArray r = {
        // A term of 250 hits: the count, then pages starting at 1, 101 and 201 (one item each here).
        route(kSearch, {{"Query", kTerm}, {"start", "1"}}, aladinDoc("250", {"9788900000011"})),
        route(kSearch, {{"Query", kTerm}, {"start", "101"}}, aladinDoc("250", {"9788900000022"})),
        route(kSearch, {{"Query", kTerm}, {"start", "201"}}, aladinDoc("250", {"9788900000033"})),
        route(kSearch, {{"Query", "nothing"}}, aladinDoc("0", {})),
        route(kSearch, {{"Query", "negative"}}, aladinDoc("-3", {})),
        route(kSearch, {{"Query", "broken"}}, "<object><totalResults>12"),
        route(kSearch, {{"Query", "down"}}, "oops", 500),
        route(kLookup, {{"itemIdType", "isbn"}, {"ItemId", "8900000011"}}, aladinDoc("1", {"9788900000011"}, true)),
        route(kLookup, {{"itemIdType", "isbn"}, {"ItemId", "8900000022"}}, "oops", 500),
        route(kLookup, {{"itemIdType", "isbn"}, {"ItemId", "8900000033"}}, aladinDoc("1", {"9788900000033"})),
        route(kLookup, {{"itemIdType", "isbn13"}, {"ItemId", "9788901234564"}}, aladinDoc("1", {"9788901234564"}, true)),
        route(kLookup, {{"itemIdType", "isbn13"}, {"ItemId", "9788900000000"}}, aladinDoc("0", {})),
        route(kLookup, {{"itemIdType", "isbn13"}, {"ItemId", "9788911111111"}}, refused),
        route(kLookup, {{"itemIdType", "isbn13"}, {"ItemId", "9788922222222"}}, "oops", 500),
        route("/naver/search", {{"d_titl", "many"}, {"start", "1"}}, naverDoc("250", 2)),
        route("/naver/search", {{"d_titl", "many"}}, naverDoc("250", 1)),
        route("/naver/search", {{"d_titl", "hundred"}}, naverDoc("100", 1)),
        route("/naver/search", {{"d_titl", "none"}}, naverDoc("0", 0)),
        route("/naver/search", {{"d_isbn", "9788901234564"}}, naverDoc("150", 100)),
        route("/naver/search", {{"d_isbn", "9788900000009"}}, naverDoc("0", 0)),
        // A count no service means: the pages stop at the cap.
        route("/naver/search", {{"d_titl", "endless"}}, naverDoc("99999999999", 1)),
        route(kSearch, {{"Query", "endless"}}, aladinDoc("99999999999", {"9788900000033"})),
    };
    return {{"routes", r}};
}

// GoogleTest builds the fixture anew for each test, so exact request counts and indexes from the
// start of the log hold only for requests of the same test.
class OpenApiSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running against a server that did not
        // start.
        ASSERT_TRUE(server.start(server.writeRoutes(routes()))) << server.error().toStdString();
    }
    // Each line gets a new searcher, so cases in a table share just the client and the server's
    // log. The key given here is the text the masking check looks for.
    OpenApiLineResult aladin(OpenApiSearcher::Mode mode, const QString &line)
    {
        OpenApiSearcher s(client, OpenApiSearcher::Service::Aladin, server.base() + "/aladin", "fixture-ttb");
        return s.search(mode, line);
    }
    OpenApiLineResult naver(OpenApiSearcher::Mode mode, const QString &line)
    {
        OpenApiSearcher s(client, OpenApiSearcher::Service::Naver, server.base() + "/naver", "fixture-naver");
        return s.search(mode, line);
    }
    // Declared before the client, so it is destroyed after it and outlives whatever the client
    // still holds open.
    FixtureServer server;
    HttpClient client;
};

} // namespace

TEST_F(OpenApiSearchTest, AladinKeywordTermArrivesWholeAndEachItemStandsAlone)
{
    const OpenApiLineResult r = aladin(OpenApiSearcher::Mode::Title, kTerm);
    EXPECT_TRUE(r.failure.isEmpty()) << r.failure.toStdString();
    const auto searches = server.requests(kSearch);
    ASSERT_EQ(searches.size(), 4);
    // 250 hits make four searches: one to learn the count, then pages 1, 2 and 3 at 1, 101 and
    // 201. The first page is asked for again after the count, hence the two requests starting at
    // 1.
    const char *starts[] = {"1", "1", "101", "201"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(searches[i].value("Query"), kTerm);
        EXPECT_EQ(searches[i].value("start"), starts[i]);
        EXPECT_EQ(searches[i].value("QueryType"), "Title");
        EXPECT_EQ(searches[i].value("ttbkey"), "fixture-ttb");
    }
    // Three lookups; the one answered 500 is counted and gives no row.
    EXPECT_EQ(server.requests(kLookup).size(), 3);
    ASSERT_EQ(r.books.size(), 2);
    EXPECT_EQ(r.books[0].isbn13, "9788900000011");
    // The search answers carry no bookinfo, so a table of contents can only have come from the
    // lookup.
    EXPECT_EQ(r.books[0].toc, QStringLiteral("목차"));
    EXPECT_EQ(r.books[1].isbn13, "9788900000033");
    // This item's lookup has no bookinfo; text here would have leaked from the first book.
    EXPECT_TRUE(r.books[1].toc.isEmpty());
    // A failed item is counted beside the line's result and leaves r.failure empty, so the other
    // books survive it.
    EXPECT_EQ(r.failedItems, 1);
    EXPECT_FALSE(r.firstItemFailure.isEmpty());
    // The server did receive the real key, as checked above; the addresses kept for showing must
    // have it masked.
    for (const QString &url : r.requestUrls) {
        EXPECT_FALSE(url.contains("fixture-ttb")) << url.toStdString();
        EXPECT_TRUE(url.contains("ttbkey=****")) << url.toStdString();
    }
}

TEST_F(OpenApiSearchTest, AladinLineOutcomes)
{
    using M = OpenApiSearcher::Mode;
    // notFound belongs to an ISBN line answered with count 0. A title with no hits, or with a
    // count of -3, ends quietly after its count request with neither flag set.
    const struct {
        M mode;
        const char *line;
        bool failed;
        bool notFound;
        int books;
        int requests;
    } cases[] = {
        {M::Title, "nothing", false, false, 0, 1},
        {M::Title, "negative", false, false, 0, 1},
        {M::Title, "broken", true, false, 0, 1},
        {M::Title, "down", true, false, 0, 1},
        {M::Isbn, "8901234567", false, false, 1, 1},   // looked up by its 13 form
        {M::Isbn, " 9788900000000 ", false, true, 0, 1},
        {M::Isbn, "9788911111111", true, false, 0, 1}, // refused key: a failure, not "not found"
        {M::Isbn, "9788922222222", true, false, 0, 1},
    };
    for (const auto &c : cases) {
        // The log grows from case to case, so each case is measured by the difference.
        const qsizetype before = server.requests().size();
        const OpenApiLineResult r = aladin(c.mode, c.line);
        EXPECT_EQ(!r.failure.isEmpty(), c.failed) << c.line << " " << r.failure.toStdString();
        EXPECT_EQ(r.notFound, c.notFound) << c.line;
        EXPECT_EQ(r.books.size(), c.books) << c.line;
        EXPECT_EQ(server.requests().size() - before, c.requests) << c.line;
    }
    // None of the title cases reaches a lookup, so the first one belongs to 8901234567. Its last
    // digit is dropped and the check digit worked out anew for 978890123456, which gives 4.
    EXPECT_EQ(server.requests(kLookup).first().value("ItemId"), "9788901234564");
}

TEST_F(OpenApiSearchTest, NaverRequestsFollowTheCount)
{
    using M = OpenApiSearcher::Mode;
    // "many" has 250 hits: one count request and three pages. The count request also gets two
    // items, but they are not added: the books are 2 from page one and 1 from each later page. An
    // ISBN line takes its books from its single request.
    const struct {
        M mode;
        const char *line;
        int requests;
        int books;
        bool notFound;
    } cases[] = {
        {M::Title, "many", 4, 2 + 1 + 1, false},
        {M::Title, "hundred", 2, 1, false},
        {M::Title, "none", 1, 0, false},
        {M::Isbn, "8901234567", 1, 100, false}, // by its key; 150 hits: only the first page
        {M::Isbn, "8900000000", 1, 0, true},
    };
    for (const auto &c : cases) {
        const qsizetype before = server.requests().size();
        const OpenApiLineResult r = naver(c.mode, c.line);
        EXPECT_TRUE(r.failure.isEmpty()) << c.line;
        EXPECT_EQ(server.requests().size() - before, c.requests) << c.line;
        EXPECT_EQ(r.books.size(), c.books) << c.line;
        EXPECT_EQ(r.notFound, c.notFound) << c.line;
    }
    const auto many = server.requests("/naver/search");
    ASSERT_GE(many.size(), 4);
    // The count request goes out without a sort; the pages that follow ask for date order.
    EXPECT_EQ(many[0].value("sort"), "");
    EXPECT_EQ(many[1].value("sort"), "date");
    EXPECT_EQ(many[3].value("start"), "201");
    EXPECT_EQ(many[0].value("key"), "fixture-naver");
    // Looking values up by name cannot show their order, so the raw query is compared.
    EXPECT_EQ(many[0].rawQuery.section('&', 0, 2), "key=fixture-naver&query=many&d_titl=many");
}

// A count of 99,999,999,999 hits reads kMaxPagesPerTerm pages and says the list was cut; every
// request carries the services' Accept header.
TEST_F(OpenApiSearchTest, PagesPerTermAreCapped)
{
    using M = OpenApiSearcher::Mode;
    // Each page holds one item, so books equal pages. Aladin sends the same ISBN on every page and
    // each still gives a row: repeats are not merged here.
    const struct {
        const char *name;
        bool naver;
        const char *path;
        int searches; // the count request and the pages
        int books;
    } cases[] = {
        {"naver", true, "/naver/search", 1 + kMaxPagesPerTerm, kMaxPagesPerTerm},
        {"aladin", false, kSearch, 1 + kMaxPagesPerTerm, kMaxPagesPerTerm},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the search path is counted, because Aladin adds a lookup for each item found.
        const qsizetype before = server.requests(c.path).size();
        const OpenApiLineResult r = c.naver ? naver(M::Title, "endless") : aladin(M::Title, "endless");
        EXPECT_TRUE(r.failure.isEmpty()) << r.failure.toStdString();
        EXPECT_EQ(server.requests(c.path).size() - before, c.searches);
        EXPECT_EQ(r.books.size(), c.books);
        EXPECT_TRUE(r.pagesCut);
        // The count is reported as the service gave it, not lowered to the cap, and it needs more
        // than 32 bits.
        EXPECT_EQ(r.hitCount, 99'999'999'999LL);
        EXPECT_EQ(server.requests(c.path).last().value("start"), QString::number((kMaxPagesPerTerm - 1) * 100 + 1));
    }
    const OpenApiLineResult small = naver(M::Title, "many");
    EXPECT_FALSE(small.pagesCut);
    // This runs over the whole log, so Aladin's lookups are checked along with both services'
    // searches.
    for (const auto &req : server.requests())
        EXPECT_EQ(req.accept, QString::fromLatin1(kOpenApiAccept)) << req.path.toStdString();
}
