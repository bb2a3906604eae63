// The web client, the page decoding and the address building against the fixture server on
// 127.0.0.1: what each kind of answer comes back as, and what the server saw of the request.
#include "platform/decode_page.h"
#include "platform/http_client.h"
#include "platform/web_sources.h"
#include "tests/support/fixture_server.h"
#include "tests/support/print_to.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace mossbank;
using mossbank::test::FixtureServer;

namespace {

// The declared content type and the encoding of the body are set apart, so a route can send cp949
// bytes under a header that names no charset, as /cp949/none does. Left out, the encoding is
// UTF-8.
QJsonObject route(const char *path, const QString &body, const char *contentType, const char *encoding = "utf-8")
{
    return {{"path", path}, {"body", body}, {"content_type", contentType}, {"encoding", encoding}};
}

QJsonObject clientRoutes()
{
    // The syllable 똠 exists in cp949 but not in the narrower EUC-KR set, so a page declared as
    // euc-kr comes back whole only when it is decoded as cp949.
    const QString hangul = QStringLiteral("가나다 똠방각하");
    // The tests below lean on these values: /slow must hold its answer back for longer than the
    // time-out set there, /big has 1000 characters against a cap of 100, and /longheader carries 1
    // << 20 = 1,048,576 characters in one header. /cookie/need answers 403 unless the request
    // brings the cookie that /cookie/set hands out.
    QJsonArray routes = {
        route("/utf8/header", hangul, "text/html; charset=utf-8"),
        route("/cp949/header", hangul, "text/html; charset=euc-kr", "cp949"),
        route("/cp949/meta", QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" "
                                            "content=\"text/html; charset=EUC-KR\"></head>") + hangul,
              "text/html", "cp949"),
        route("/cp949/none", hangul, "text/html", "cp949"),
        route("/utf8/none", hangul, "text/html"),
        QJsonObject{{"path", "/status/500"}, {"body", "oops"}, {"status", 500}},
        QJsonObject{{"path", "/moved"}, {"body", ""}, {"status", 302}, {"headers", QJsonObject{{"Location", "/utf8/header"}}}},
        QJsonObject{{"path", "/slow"}, {"body", "late"}, {"delay", 20}},
        QJsonObject{{"path", "/big"}, {"body", QString(1000, QLatin1Char('x'))}},
        QJsonObject{{"path", "/cookie/set"}, {"body", "set"}, {"headers", QJsonObject{{"Set-Cookie", "sid=abc123; Path=/"}}}},
        QJsonObject{{"path", "/cookie/need"}, {"body", "welcome"}, {"cookie", "sid=abc123"}},
        QJsonObject{{"path", "/echo"}, {"body", "echo"}},
        QJsonObject{{"path", "/longheader"}, {"body", "x"}, {"headers", QJsonObject{{"X-Long", QString(1 << 20, QLatin1Char('h'))}}}},
    };
    return {{"routes", routes}};
}

// A port of 127.0.0.1 that was free a moment ago and that nobody listens on.
int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which makes bind pick a free one; getsockname then
    // reads back which. Since listen is not called and the socket is closed, a connection to that
    // port is refused.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A certificate setting inherited from the shell would change what the clients accept, so
        // it is removed before anything starts.
        qunsetenv("MOSSBANK_CA_FILE");
        ASSERT_TRUE(server.start(server.writeRoutes(clientRoutes()))) << server.error().toStdString();
    }
    void TearDown() override { qunsetenv("MOSSBANK_CA_FILE"); }
    QString url(const char *path) const { return server.base() + QLatin1String(path); }
    FixtureServer server;
};

// One request and what must come back. A null charset marks a case that ends in a failure, where
// there is no page to decode.
struct ClientCase {
    const char *name;
    const char *path;
    bool follow;
    HttpFailure failure;
    const char *reason;  // start of the reason ("" for success)
    const char *charset; // of the decoded page, on success
};

TEST_F(HttpClientTest, AnswersComeBackByKindAndCharset)
{
    const ClientCase cases[] = {
        {"charset by header", "/utf8/header", false, HttpFailure::None, "", "utf-8"},
        {"euc-kr by header", "/cp949/header", false, HttpFailure::None, "", "cp949"},
        {"euc-kr by meta only", "/cp949/meta", false, HttpFailure::None, "", "cp949"},
        {"undeclared, not UTF-8", "/cp949/none", false, HttpFailure::None, "", "cp949"},
        {"undeclared UTF-8", "/utf8/none", false, HttpFailure::None, "", "utf-8"},
        {"no such page", "/nothing/here", false, HttpFailure::Status, "HTTP 404", nullptr},
        {"server error", "/status/500", false, HttpFailure::Status, "HTTP 500", nullptr},
        {"redirect not followed", "/moved", false, HttpFailure::Status, "HTTP 302", nullptr},
        {"redirect followed", "/moved", true, HttpFailure::None, "", "utf-8"},
    };
    for (const ClientCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A client per case keeps cookies and connections of one case out of the next.
        HttpClient client;
        const HttpReply reply = client.get(HttpRequest{url(c.path), c.follow});
        EXPECT_EQ(reply.failure, c.failure);
        // The reason is compared by its start, so text after "HTTP 404" does not matter; on
        // success it must be empty.
        if (*c.reason)
            EXPECT_TRUE(reply.reason.startsWith(QLatin1String(c.reason))) << reply.reason.toStdString();
        else
            EXPECT_TRUE(reply.reason.isEmpty()) << reply.reason.toStdString();
        if (c.charset) {
            const DecodedPage page = DecodePage(reply.body, reply.contentType);
            EXPECT_EQ(page.charset, QLatin1String(c.charset));
            EXPECT_TRUE(page.text.contains(QStringLiteral("가나다 똠방각하"))) << page.text.toStdString();
            // Zero bad sequences shows that the charset really fitted the bytes and that nothing
            // was replaced to make the text readable.
            EXPECT_EQ(page.badSequences, 0);
        }
    }
}

TEST_F(HttpClientTest, TimeOutAbortRefusalAndSizeAreToldApart)
{
    {
        HttpClient client;
        // The server is reachable and merely late, so the short second limit has to end the
        // request as Timeout and not as Connect.
        client.setTimeouts(5000, 300);
        EXPECT_EQ(client.get(url("/slow")).failure, HttpFailure::Timeout);
    }
    {
        // Aborted while the server holds the answer back.
        HttpClient client;
        HttpReply reply;
        // get() blocks until the answer is there, so it runs on a thread of its own. That thread
        // writes reply, which must not be read here before wait() has returned.
        QThread *t = QThread::create([&] { reply = client.get(url("/slow")); });
        t->start();
        // Waiting for the arrival makes sure that the abort meets a request under way; an earlier
        // abort would test only the refusal to start, which is checked further down.
        ASSERT_TRUE(server.waitForArrival(QStringLiteral("/slow")));
        client.abort();
        t->wait();
        delete t;
        EXPECT_EQ(reply.failure, HttpFailure::Aborted);
        // The abort outlasts the request it ended: even a page that would answer at once is
        // refused by this client.
        EXPECT_EQ(client.get(url("/utf8/header")).failure, HttpFailure::Aborted) << "an aborted client sends no more";
    }
    {
        const int port = closedPort();
        HttpClient client;
        const HttpReply reply = client.get(QStringLiteral("http://127.0.0.1:%1/").arg(port));
        EXPECT_EQ(reply.failure, HttpFailure::Connect);
        EXPECT_FALSE(reply.reason.isEmpty());
    }
    {
        HttpClient client;
        client.setBodyCap(100);
        EXPECT_EQ(client.get(url("/big")).failure, HttpFailure::TooLarge);
    }
    {
        // A header line of 1 MB passes the line limit of the client: the reason names the limit.
        HttpClient client;
        const HttpReply reply = client.get(url("/longheader"));
        EXPECT_EQ(reply.failure, HttpFailure::TooLarge);
        EXPECT_TRUE(reply.reason.contains(QString::number(HttpClient::kMaxHeaderLine))) << reply.reason.toStdString();
        // The limit has to be given as the cause; a message about memory would point to the wrong
        // one.
        EXPECT_FALSE(reply.reason.contains(QLatin1String("memory"), Qt::CaseInsensitive)) << reply.reason.toStdString();
    }
}

// The cookie is held by the client object: the first client sends back what it was given, while a
// second one in the same process starts with none and gets 403.
TEST_F(HttpClientTest, CookiesStayWithTheirClient)
{
    HttpClient first;
    ASSERT_TRUE(first.get(url("/cookie/set")).ok());
    EXPECT_TRUE(first.get(url("/cookie/need")).ok());
    HttpClient second;
    EXPECT_EQ(second.get(url("/cookie/need")).reason, QStringLiteral("HTTP 403"));
}

TEST_F(HttpClientTest, ValuesAreEncodedAloneAndFixedTextKept)
{
    HttpClient client;
    // The parts alternate between fixed text and value. Fixed text goes in as it stands, so its
    // %3A is not encoded again to %253A; a value is encoded whole, so "97889&x=1 #%" becomes
    // "97889%26x%3D1%20%23%25".
    const QString address =
        webAddress(server.base(), {QStringLiteral("/echo?q=ISBN%3A"), QStringLiteral("97889&x=1 #%"),
                                   QStringLiteral("&name="), QStringLiteral("홍길동")});
    ASSERT_TRUE(client.get(address).ok());
    const auto logged = server.requests(QStringLiteral("/echo"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.at(0).value(QStringLiteral("q")), QStringLiteral("ISBN:97889&x=1 #%"));
    EXPECT_EQ(logged.at(0).value(QStringLiteral("name")), QStringLiteral("홍길동"));
    // Had the & of the value been left bare, the server would have seen a parameter x of its own.
    EXPECT_FALSE(logged.at(0).query.contains(QStringLiteral("x")));
    // The raw query is checked as well, because the decoded values would look the same with the
    // space sent as + or as %20.
    EXPECT_TRUE(logged.at(0).rawQuery.startsWith(QStringLiteral("q=ISBN%3A97889%26x%3D1%20%23%25&"))) << logged.at(0).rawQuery.toStdString();
}

TEST(WebSources, SettingOverDefaultReadAtEachCall)
{
    qunsetenv("MOSSBANK_URL_NLK");
    EXPECT_EQ(webSourceBase(QStringLiteral("NLK")), QStringLiteral("http://www.nl.go.kr"));
    EXPECT_EQ(webSourceBase(QStringLiteral("LC")), QStringLiteral("https://catalog.loc.gov"));
    // The address is given with a closing slash and comes back without it, so a path that starts
    // with a slash can be appended directly. Nothing is sent to it here.
    qputenv("MOSSBANK_URL_NLK", "http://127.0.0.1:9/nlk/");
    EXPECT_EQ(webSourceBase(QStringLiteral("NLK")), QStringLiteral("http://127.0.0.1:9/nlk"));
    qunsetenv("MOSSBANK_URL_NLK");
    // An unknown source code gives an empty string and no exception, so a caller has to check for
    // it.
    EXPECT_EQ(webSourceBase(QStringLiteral("NOSUCH")), QString());
}

TEST(HttpsClient, CertificateTrustedOnlyWhenAdded)
{
    FixtureServer tls;
    ASSERT_TRUE(tls.start(tls.writeRoutes(clientRoutes()), true)) << tls.error().toStdString();
    // This test has no fixture to tidy the environment, so it clears the setting itself, here and
    // at the end.
    qunsetenv("MOSSBANK_CA_FILE");
    {
        HttpClient client;
        EXPECT_EQ(client.get(tls.base() + QStringLiteral("/utf8/header")).failure, HttpFailure::Tls);
    }
    qputenv("MOSSBANK_CA_FILE", tls.certFile().toLocal8Bit());
    {
        // A new client is made after the variable is set, so the result does not depend on whether
        // a client reads it when built or at each request.
        HttpClient client;
        const HttpReply reply = client.get(tls.base() + QStringLiteral("/utf8/header"));
        EXPECT_TRUE(reply.ok()) << reply.reason.toStdString();
    }
    qunsetenv("MOSSBANK_CA_FILE");
}

TEST(DecodePageRules, BomAndBadBytes)
{
    // The byte order mark outranks the euc-kr of the header and is dropped from the text. The
    // literal is split because a, b and c are hex digits: written as one, \xBFabc would be read as
    // a single escape.
    EXPECT_EQ(DecodePage(QByteArray("\xEF\xBB\xBF") + "abc", "text/html; charset=euc-kr").text, QStringLiteral("abc"));
    // Six bytes, three of text and three that cannot occur in UTF-8. The declared charset stands
    // and the bad bytes are counted; the page is not tried again as cp949.
    const DecodedPage bad = DecodePage(QByteArray("ok \xFF\xFE\xFD", 6), "text/html; charset=utf-8");
    EXPECT_EQ(bad.charset, QStringLiteral("utf-8"));
    EXPECT_GT(bad.badSequences, 0);
    // Raw UTF-8 whatever the header says.
    EXPECT_EQ(DecodeUtf8Page(QStringLiteral("한양").toUtf8()).text, QStringLiteral("한양"));
}

} // namespace
