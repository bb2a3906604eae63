// The missing-ISBN lookup: its rules without a server, and the window's run against a fixture
// server on 127.0.0.1 standing in for the web book search.
#include "platform/widgets/grid.h"
#include "supply/isbn_lookup_worker.h"
#include "supply/model/isbn_lookup_rules.h"
#include "supply/order_mng_window.h"
#include "tests/support/fixture_server.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QSignalSpy>
#include <QHeaderView>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace mossbank;
using namespace mossbank::test;

// Calls the rules directly on literal strings, with no window, server or event loop, so a failure
// here points at text handling rather than at the network or the grid.
TEST(IsbnLookupRules, SearchTextsAndPages)
{
    // The bracketed edition note and the outer spaces go, leaving the bare title. The window test
    // further down relies on this: its route for row 1 expects the title in this cleaned form.
    EXPECT_EQ(IsbnLookup::searchTitle(QStringLiteral(" 자료구조 [개정판] ")), QStringLiteral("자료구조"));
    // Angle brackets are dropped but the text inside them stays, while the trailing edition word
    // is removed.
    EXPECT_EQ(IsbnLookup::searchTitle(QStringLiteral("<C++> 입문 개정증보판")), QStringLiteral("C++ 입문"));
    // Author names also lose inner spaces, so "홍 길동" and "홍길동" search alike; role words such as
    // "외공저" and "편저" are cut from the end.
    EXPECT_EQ(IsbnLookup::searchAuthor(QStringLiteral(" 홍 길동 외공저")), QStringLiteral("홍길동"));
    EXPECT_EQ(IsbnLookup::searchAuthor(QStringLiteral("[김철수 편저]")), QStringLiteral("김철수"));

    // Each value encoded alone: "&", "#", "+" and "%" cannot change the query.
    const QString url = IsbnLookup::searchAddress(QStringLiteral("http://h"), QStringLiteral("C++ & 자료 #2"),
                                                  QStringLiteral("a%b"), QString());
    EXPECT_TRUE(url.startsWith(QStringLiteral("http://h/search/search.nhn?publishStartDay=&publishEndDay=&categoryId=")));
    // A space must become %20, and "#2" becomes %232, that is %23 followed by the digit. Fields
    // without a value stay in the address as empty parameters.
    EXPECT_TRUE(url.contains(QStringLiteral("&title=C%2B%2B%20%26%20%EC%9E%90%EB%A3%8C%20%232&author=a%25b&publisher=&isbn=&toc=")))
        << url.toStdString();
    EXPECT_TRUE(url.endsWith(QStringLiteral("&.x=27&.y=17")));

    const QString base = QStringLiteral("http://h");
    // NoResult needs the page's own "nothing found" sentence. A page with neither that sentence
    // nor a usable book link is Failed, so a changed layout is not mistaken for a missing book.
    // The link counts when the bid runs straight up to the quote before target="_blank": "123ab"
    // is accepted, "12&x=1" is not, and a link without that target fails too.
    struct { const char *page; IsbnLookup::Outcome outcome; const char *value; } search[] = {
        {"<p>검색결과가 없습니다.</p>", IsbnLookup::Outcome::NoResult, ""},
        {"<a href=\"http://h/bookdb/book_detail.nhn?bid=123ab\" target=\"_blank\">", IsbnLookup::Outcome::Found, "123ab"},
        {"<a href=\"http://h/bookdb/book_detail.nhn?bid=12&x=1\" target=\"_blank\">", IsbnLookup::Outcome::Failed, ""},
        {"<a href=\"http://h/bookdb/book_detail.nhn?bid=1\">", IsbnLookup::Outcome::Failed, ""},
        {"<html>바뀐 모양</html>", IsbnLookup::Outcome::Failed, ""},
    };
    for (const auto &c : search) {
        const auto r = IsbnLookup::readSearchPage(QString::fromUtf8(c.page), base);
        EXPECT_EQ(r.outcome, c.outcome) << c.page;
        EXPECT_EQ(r.value, QString::fromUtf8(c.value)) << c.page;
    }
    // The number is taken from the isbnBtn link and trimmed, so "  8983972181 " gives
    // "8983972181". A bare number after the word ISBN, outside such a link, does not count.
    struct { const char *page; const char *isbn; } detail[] = {
        {"<em>ISBN <a id=\"isbnBtn\" href=\"#\">9788983972187</a></em> | 쪽수", "9788983972187"},
        {"<em>ISBN <a id=\"isbnBtn\">  8983972181 </a>|", "8983972181"},
        {"<em>ISBN <a id=\"isbnBtn\">9788983972187</a>", ""}, // no "|": nothing
        {"ISBN 9788983972187 |", ""},
    };
    for (const auto &c : detail) {
        const auto r = IsbnLookup::readDetailPage(QString::fromUtf8(c.page));
        EXPECT_EQ(r.value, QString::fromUtf8(c.isbn)) << c.page;
        // An empty expected ISBN doubles as the mark for Failed: the first character of the C
        // string is then the terminating zero.
        EXPECT_EQ(r.outcome, *c.isbn ? IsbnLookup::Outcome::Found : IsbnLookup::Outcome::Failed) << c.page;
    }
}

namespace {

// Builds one entry of the server's route table. The encoding and the content type are separate
// arguments so that a page can be sent as CP949 while its header names no charset.
QJsonObject route(const QString &path, const QJsonObject &query, const QString &file, const QString &encoding = "utf-8",
                  const QString &contentType = "text/html; charset=utf-8", double delay = 0)
{
    QJsonObject r{{"path", path}, {"file", file}, {"encoding", encoding}, {"content_type", contentType}};
    // An empty query is left out altogether, so the route puts no condition on the parameters; the
    // close test uses this to answer whatever title is searched.
    if (!query.isEmpty())
        r.insert("query", query);
    if (delay > 0)
        r.insert("delay", delay);
    return r;
}

// Drives the real order window against a local server. A test calls serve() first, fills the grid
// with row(), then starts the run and waits for the job's ended signal.
class IsbnLookupTest : public WindowFixture<TfrmOrderMng, SessionFixture> {
protected:
    void beforeWindow() override
    {
        login(QStringLiteral("A01"), QStringLiteral("5"), QStringLiteral("kim"));
        // Messages shown during login are cleared, because the tests read the last text or expect
        // no message whatsoever.
        dialogs().reset();
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        // The variable belongs to the whole process, so it is removed here to keep a later test
        // from using this server's address.
        qunsetenv("MOSSBANK_URL_NAVER_BOOK");
    }
    // Starts the server, then writes the pages (they name its address).
    void serve(const QJsonArray &routes, const QHash<QString, QString> &pages)
    {
        // The pages are written beside the routes file, the directory that "." stands for in the
        // table.
        const QString routesFile = server.writeRoutes(QJsonObject{{"dir", "."}, {"routes", routes}});
        ASSERT_TRUE(server.start(routesFile)) << server.error().toStdString();
        const QDir dir = QFileInfo(routesFile).dir();
        for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
            QFile f(dir.filePath(it.key()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            QString text = it.value();
            // The links in the pages need the server's address, which is known after start(); that
            // is why the pages carry the placeholder BASE until now.
            text.replace(QStringLiteral("BASE"), server.base());
            f.write(text.toUtf8());
        }
        qputenv("MOSSBANK_URL_NAVER_BOOK", server.base().toUtf8());
    }
    // Puts one book in grid row r, with the ISBN in column 2, title in 6, author in 7 and
    // publisher in 8. The grid grows when r is past its end, so rows may be added in ascending
    // order without sizing it first.
    void row(int r, const QString &isbn, const QString &title, const QString &author, const QString &pub, bool ticked = true)
    {
        Grid *g = window->grid();
        if (g->rowCount() <= r)
            g->setRowCount(r + 1);
        // Cell text is addressed as column, row, but the text colour calls below take row, column:
        // cell(2, 4) and cellTextColor(4, 2) are the same cell.
        g->setCell(2, r, isbn);
        g->setCell(6, r, title);
        g->setCell(7, r, author);
        g->setCell(8, r, pub);
        g->setChecked(r, ticked);
    }
    bool runAndWait(QSignalSpy &ended)
    {
        window->extractIsbns();
        return ended.wait(60000);
    }
    // A result page with one link in the form readSearchPage() accepts. BASE is left for serve()
    // to replace.
    static QString hit(const char *bid)
    {
        return QStringLiteral("<ul><li><a href=\"BASE/bookdb/book_detail.nhn?bid=%1\" target=\"_blank\">책</a></li></ul>")
            .arg(QString::fromUtf8(bid));
    }
    // The bar after the closing tag is required; without it readDetailPage() finds no number.
    static QString detail(const char *isbn)
    {
        return QStringLiteral("<div><em>ISBN <a id=\"isbnBtn\" href=\"#\">%1</a></em> | 쪽수 300</div>").arg(QLatin1String(isbn));
    }
    // Runs `act` once, from the event loop, as soon as a request for `path` has arrived (the job
    // runs inside the event loop, so a test cannot wait for the arrival outside it).
    void whenArrived(const QString &path, std::function<void()> act)
    {
        // The window owns the timer, so polling ends with the window even if the request does not
        // come.
        auto *timer = new QTimer(window.data());
        timer->setInterval(10);
        // The path and the action are copied because the timer fires after this function has
        // returned. Whatever the action itself captures by reference must live until the run is
        // over.
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, path, act] {
            if (server.arrivals().contains(path)) {
                // Stopped before the action runs, so it cannot fire twice. The action comes last
                // because it may close the window that owns this timer.
                timer->stop();
                act();
            }
        });
        timer->start();
    }
    FixtureServer server;
};

} // namespace

TEST_F(IsbnLookupTest, RowsFilledFromTheSearchAndFailuresTold)
{
    const QString search = QStringLiteral("/search/search.nhn");
    const QString book = QStringLiteral("/bookdb/book_detail.nhn");
    // The routes match the cleaned search texts, not the grid's: row 1 holds "자료구조 [개정판]" and "홍
    // 길동 외공저" but must ask for "자료구조" and "홍길동". The junk page has markup between its bid and the
    // target attribute, so no number can be read from it.
    serve(QJsonArray{
              route(search, {{"title", "자료구조"}, {"author", "홍길동"}}, "hit1.html"),
              route(search, {{"title", "한국사"}}, "hit2.html", "cp949", "text/html"),
              route(search, {{"title", "없는 책"}}, "none.html"),
              route(search, {{"title", "바뀐 모양"}}, "other.html"),
              route(search, {{"title", "나쁜 번호"}}, "junk.html"),
              route(search, {{"title", "C++ & 자료 #2"}}, "hit3.html"),
              route(book, {{"bid", "111"}}, "d1.html"),
              route(book, {{"bid", "222"}}, "d2.html", "cp949", "text/html"),
              route(book, {{"bid", "333"}}, "d3.html"),
          },
          {{"hit1.html", hit("111")}, {"hit2.html", hit("222")}, {"hit3.html", hit("333")},
           {"none.html", QStringLiteral("<p>검색결과가 없습니다.</p>")}, {"other.html", QStringLiteral("<p>점검 중</p>")},
           {"junk.html", QStringLiteral("<a href=\"BASE/bookdb/book_detail.nhn?bid=9\"><b>x</b>\" target=\"_blank\">")},
           {"d1.html", detail("9788983972187")}, {"d2.html", detail("8983972181")}, {"d3.html", detail("9791155000007")}});
    row(1, QString(), QStringLiteral("자료구조 [개정판]"), QStringLiteral("홍 길동 외공저"), QStringLiteral("한빛"));
    // An ISBN made of spaces counts as missing, so this row is looked up and filled.
    row(2, QStringLiteral("  "), QStringLiteral("한국사"), QString(), QString());
    row(3, QString(), QStringLiteral("없는 책"), QString(), QString());
    row(4, QString(), QStringLiteral("바뀐 모양"), QString(), QString());
    row(5, QString(), QStringLiteral("나쁜 번호"), QString(), QString());
    row(6, QString(), QStringLiteral("C++ & 자료 #2"), QString(), QString());
    row(7, QString(), QStringLiteral("자료구조"), QStringLiteral("홍길동"), QString(), false); // unticked
    // Ticked but already holding an ISBN, so it must be skipped and keep its number.
    row(8, QStringLiteral("8900000000"), QStringLiteral("자료구조"), QStringLiteral("홍길동"), QString());
    Grid *g = window->grid();
    // A colour the run does not set itself, so that an untouched row can be told from one marked
    // red.
    g->setCellTextColor(4, 2, QColor(Qt::blue));

    window->extractIsbns();
    auto *job = window->findChild<TGet_ISBN *>();
    ASSERT_TRUE(job);
    // The spy can be attached after the start because the job does its work inside the event loop,
    // which first turns in wait().
    QSignalSpy done(job, &TSyncBatchThread::ended);
    ASSERT_TRUE(done.wait(60000));

    // The whole path for row 1: the search gives bid 111, the book page for 111 gives this number,
    // and the cell turns red to mark it as handled.
    EXPECT_EQ(g->cell(2, 1), QStringLiteral("9788983972187"));
    EXPECT_EQ(g->cellTextColor(1, 2), QColor(Qt::red));
    EXPECT_EQ(g->cell(2, 2), QStringLiteral("8983972181")); // an undeclared CP949 page
    EXPECT_EQ(g->cell(2, 3), QString());
    EXPECT_EQ(g->cellTextColor(3, 2), QColor(Qt::red));     // a miss: empty and red
    EXPECT_EQ(g->cell(2, 4), QString());
    EXPECT_EQ(g->cellTextColor(4, 2), QColor(Qt::blue));    // no marker: the row as it was
    EXPECT_EQ(g->cell(2, 5), QString());
    EXPECT_EQ(g->cell(2, 6), QStringLiteral("9791155000007"));
    EXPECT_EQ(g->cell(2, 7), QString());
    EXPECT_EQ(g->cell(2, 8), QStringLiteral("8900000000"));
    EXPECT_EQ(window->statusLabel()->text(), QStringLiteral("ISBN추출완료!"));
    // Rows 4 and 5 are the two errors, and row 4 is named as the first. Row 3 is not counted: a
    // book that was not found is an answer, not a failure.
    EXPECT_TRUE(dialogs().lastText().startsWith(QStringLiteral("ISBN 추출 중 오류가 있었습니다: 2건 (첫 오류: 행 4, ")))
        << dialogs().lastText().toStdString();

    // The awkward title arrived whole, as one value; no other ticked row was asked for.
    const QList<FixtureRequest> searches = server.requests(search);
    // One search each for rows 1 to 6, in row order, so index 5 is row 6.
    ASSERT_EQ(searches.size(), 6);
    EXPECT_EQ(searches[5].value("title"), QStringLiteral("C++ & 자료 #2"));
    EXPECT_EQ(searches[0].value("author"), QStringLiteral("홍길동"));
    EXPECT_EQ(searches[0].value("publisher"), QStringLiteral("한빛"));
    // Rows 1, 2 and 6 reach a book page; the others stop at the search.
    EXPECT_EQ(server.requests(book).size(), 3);
}

TEST_F(IsbnLookupTest, EditMidRequestKeepsTheUsersCell)
{
    serve(QJsonArray{route("/search/search.nhn", {{"title", "느린 책"}}, "hit.html", "utf-8", "text/html; charset=utf-8", 1.5),
                     route("/bookdb/book_detail.nhn", {{"bid", "1"}}, "d.html")},
          {{"hit.html", hit("1")}, {"d.html", detail("9788983972187")}});
    // Both rows carry the same title and so get the same answer. The edit is the single difference
    // between them, which lets row 2 show that the run carries on.
    row(1, QString(), QStringLiteral("느린 책"), QString(), QString());
    row(2, QString(), QStringLiteral("느린 책"), QString(), QString());
    window->extractIsbns();
    auto *job = window->findChild<TGet_ISBN *>();
    ASSERT_TRUE(job);
    QSignalSpy done(job, &TSyncBatchThread::ended);
    // While the first answer is on its way the user changes the row's title; the column titles
    // take no sort meanwhile.
    bool edited = false, sortable = true;
    whenArrived("/search/search.nhn", [&] {
        window->grid()->setCell(6, 1, QStringLiteral("다른 책"));
        // Read during the run, because the header is clickable again once the job has ended.
        sortable = window->grid()->horizontalHeader()->sectionsClickable();
        edited = true;
    });
    ASSERT_TRUE(done.wait(60000));
    EXPECT_TRUE(edited);
    EXPECT_FALSE(sortable);
    EXPECT_TRUE(window->grid()->horizontalHeader()->sectionsClickable());
    EXPECT_EQ(window->grid()->cell(2, 1), QString());                         // the edited row is left alone
    EXPECT_EQ(window->grid()->cell(2, 2), QStringLiteral("9788983972187"));   // the other one is filled
}

TEST_F(IsbnLookupTest, RefusedServiceIsTold)
{
    // A port of 127.0.0.1 that was free a moment ago: nothing listens there.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The port in addr is still zero, so the system picks a free one; getsockname() then reads
    // back which.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len), 0);
    const int port = ntohs(addr.sin_port);
    ::close(fd);
    qputenv("MOSSBANK_URL_NAVER_BOOK", QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());
    row(1, QString(), QStringLiteral("가"), QString(), QString());
    row(2, QString(), QStringLiteral("나"), QString(), QString());
    window->extractIsbns();
    auto *job = window->findChild<TGet_ISBN *>();
    ASSERT_TRUE(job);
    QSignalSpy done(job, &TSyncBatchThread::ended);
    ASSERT_TRUE(done.wait(60000));
    EXPECT_EQ(window->statusLabel()->text(), QStringLiteral("ISBN추출완료!"));
    // Both rows are counted, so a refused connection on row 1 does not stop the run before row 2.
    EXPECT_TRUE(dialogs().lastText().startsWith(QStringLiteral("ISBN 추출 중 오류가 있었습니다: 2건 (첫 오류: 행 1, ")))
        << dialogs().lastText().toStdString();
    // Nothing ticked: nothing starts.
    window->grid()->checkAll(false);
    // The message is read straight after the call, without waiting, since it is shown before any
    // job would begin.
    window->extractIsbns();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("ISBN을 추출할 데이타를 체크해주세요!"));
}

TEST_F(IsbnLookupTest, CloseMidRunEndsQuietly)
{
    // The long delay keeps the first request open while the window is being closed.
    serve(QJsonArray{route("/search/search.nhn", {}, "none.html", "utf-8", "text/html; charset=utf-8", 5)},
          {{"none.html", QStringLiteral("<p>검색결과가 없습니다.</p>")}});
    row(1, QString(), QStringLiteral("가"), QString(), QString());
    row(2, QString(), QStringLiteral("나"), QString(), QString());
    // Becomes null when the window is destroyed, which makes it usable both as a guard in the
    // callback and as the condition to wait for.
    QPointer<TfrmOrderMng> w = window.data();
    window->extractIsbns();
    whenArrived("/search/search.nhn", [w] {
        if (w)
            w->close();
    });
    // Waits for the window to be destroyed, not just hidden, while the event loop keeps turning so
    // that the job can wind down.
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 60000);
    // A request cut short by closing must not be reported as a lookup error.
    EXPECT_TRUE(dialogs().messages().isEmpty());
    EXPECT_EQ(server.arrivals().size(), 1); // the second row was never asked for
}
