// The class-number run of the Excel-to-MARC window against a local catalogue stand-in, offscreen on
// each layout: the titles sent (each as one value), no request for a row without a title, the
// class numbers written from search and pre-publication pages, failing rows counted in one box
// while the run goes on, a title edited and a sort while an answer is awaited, and a close.
#include "conversion/excel_to_marc_window.h"
#include "conversion/kdc_ddc_thread.h"
#include "platform/widgets/grid.h"
#include "marclist/marc_list_access.h"
#include "platform/widgets/window_busy.h"
#include "tests/support/fixture_server.h"
#include "tests/support/window_fixture.h"

#include <QButtonGroup>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>

namespace {

using namespace mossbank;
using mossbank::test::FixtureServer;

QString q(const char *text) { return QString::fromUtf8(text); }

const char *const kSearchPath = "/nlk/nl/search/search.jsp";

// An empty callNumber leaves a lone blank between the label and its </li>. The reader still finds
// the end tag there, so the page counts as an answer with an empty class number and not as a
// failure.
QString hitPage(const char *callNumber)
{
    return q("<html><p>(총 <span id=\"searchResultTotalView\">1</span>건)</p><ul><li><span>청구기호:</span> ")
        + q(callNumber) + q("</li></ul></html>");
}

// The extra fields in more (status, delay, encoding and the like) are merged into the route. A
// path, query or body given there is replaced, since insert overwrites a key that is already
// present. The title is written plain, not percent-encoded.
QJsonObject search(const char *title, const QString &body, QJsonObject more = {})
{
    more.insert(QStringLiteral("path"), QLatin1String(kSearchPath));
    more.insert(QStringLiteral("query"), QJsonObject{{"kwd", q(title)}, {"all", "on"}});
    more.insert(QStringLiteral("body"), body);
    return more;
}

QJsonArray catalogueRoutes()
{
    // The link is read from its /ecip/bookSearch part up to the bar, with &amp; turned into &, so
    // the follow-up request carries ecip_id=5 and kind=b. The host named in the link is dropped in
    // favour of the configured base address.
    const QString prepub = q("<p>(총 <span id=\"searchResultTotalView\">1</span>건)</p><li><span>청구기호:</span></li>"
                             "출판예정도서 <a href=\"http://seoji.nl.go.kr/ecip/bookSearch/ecipBookSearchView.do"
                             "?ecip_id=5&amp;kind=b|x\">보기</a>");
    // Each title stands for one outcome, so a test picks its scenario by the titles it fills in.
    // The last route has /ecip twice: the first comes from the base address set in beforeWindow,
    // the second from the link on the page.
    return {
        search("Tom & Jerry", hitPage("813.6-ㄱ123ㅎ")),
        search("C++ 입문", hitPage("<a href=\"/c?id=9\">005.133</a> ㅅ12")),
        search("100% 사랑", prepub),
        search("a=b#c", q("<p>(총 <span id=\"searchResultTotalView\">0</span>건)</p>")),
        search("옛 책", hitPage("911.05 ㄷ12"), QJsonObject{{"encoding", "cp949"}, {"content_type", "text/html; charset=euc-kr"}}),
        search("고장", q("down"), QJsonObject{{"status", 500}}),
        search("늦은 책", q("late"), QJsonObject{{"delay", 5}}),
        search("점검", q("<html>점검 중</html>")),
        search("느린 책", hitPage("111"), QJsonObject{{"delay", 2}}),
        search("다른 책", hitPage("222"), QJsonObject{{"delay", 2}}),
        search("멈춤", hitPage("333"), QJsonObject{{"delay", 60}}),
        search("번호 없음", hitPage("")),
        search("기호만", hitPage("ㄱ ㅎ")),
        QJsonObject{{"path", "/ecip/ecip/bookSearch/ecipBookSearchView.do"},
                    {"query", QJsonObject{{"ecip_id", "5"}, {"kind", "b"}}},
                    {"body", "<td>DDC -> 895.7<br>KDC -> 813.8<br>"}},
    };
}

struct Layout {
    const char *name;
    int material; // rg_MARC_TYPE
    int flavour;  // RadioGroup1
    // Column numbers in the grid of that layout. A run writes the same class number to both kdc
    // and callNumber, so the tests check the two together.
    int title, kdc, callNumber;
};
const Layout kLayouts[] = {
    {"KORMARC", 0, 0, 21, 14, 18},
    {"USMARC", 0, 1, 23, 14, 20},
    {"e-book", 1, 0, 11, 7, 9},
};

class KdcRun : public test::WindowFixture<TfrmExceltoMarc> {
protected:
    // The server has to be listening before its base address can go into the variables. A failed
    // start returns here and leaves both of them unset.
    void beforeWindow() override
    {
        dialogs().reset();
        server = std::make_unique<FixtureServer>();
        ASSERT_TRUE(server->start(server->writeRoutes({{"routes", catalogueRoutes()}}))) << server->error().toStdString();
        qputenv("MOSSBANK_URL_NLK", (server->base() + QStringLiteral("/nlk")).toUtf8());
        qputenv("MOSSBANK_URL_NLK_ECIP", (server->base() + QStringLiteral("/ecip")).toUtf8());
    }
    // The base class finishes first, while the addresses still lead to the local server. The
    // timeout is cleared for every test, though one alone sets it, because the environment
    // outlives a fixture and half a second would fail the delayed answers of the next tests.
    void TearDown() override
    {
        WindowFixture::TearDown();
        qunsetenv("MOSSBANK_URL_NLK");
        qunsetenv("MOSSBANK_URL_NLK_ECIP");
        qunsetenv("MOSSBANK_HTTP_TIMEOUT");
    }
    // Clicks the real buttons so that the window's own handlers switch the grid. Call it before
    // fill(), which writes to whichever grid is active. The e-book layout has no flavour to
    // choose.
    void choose(const Layout &l)
    {
        window->rg_MARC_TYPE->buttons()->button(l.material)->click();
        if (l.material == 0)
            window->RadioGroup1->buttons()->button(l.flavour)->click();
    }
    // Rows of titles, each with "old" in both target cells.
    void fill(const Layout &l, const QStringList &titles)
    {
        Grid *g = window->activeGrid();
        // Row 0 is the header, so seven titles need eight rows, and the title at index 0 lands in
        // row 1.
        g->setRowCount(1 + int(titles.size()));
        for (int r = 1; r <= titles.size(); ++r) {
            g->setCell(l.title, r, titles.at(r - 1));
            g->setCell(l.kdc, r, QStringLiteral("old"));
            g->setCell(l.callNumber, r, QStringLiteral("old"));
        }
    }
    // The window can be deleted during a run and no thread exists before the first start; both
    // count as not running.
    bool running() const { return window && window->kdcThread() && window->kdcThread()->isRunning(); }
    // Turning the event loop here is what lets the tests' timers fire and queued signals arrive
    // during a run. The two-minute limit turns a hang into a failure. The assertion leaves just
    // this helper, so the calling test carries on with its own checks.
    void waitForEnd()
    {
        QDeadlineTimer limit(120000);
        while (running() && !limit.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_FALSE(running());
    }
    void run()
    {
        window->Button1->click();
        waitForEnd();
    }
    // Gives the searches since the server started, not since the last run. A test with several
    // runs has to take the tail of the list.
    QStringList sentTitles() const
    {
        QStringList out;
        for (const auto &r : server->requests(QLatin1String(kSearchPath)))
            out << r.value(QStringLiteral("kwd"));
        return out;
    }

    std::unique_ptr<FixtureServer> server;
};

TEST_F(KdcRun, FillsClassNumbersOnEveryLayout)
{
    for (const Layout &l : kLayouts) {
        SCOPED_TRACE(l.name);
        choose(l);
        const qsizetype before = server->requests().size();
        fill(l, {q("Tom & Jerry"), q("  C++ 입문 "), q("100% 사랑"), q("a=b#c"), QString(), q("   "), q("옛 책")});
        // Emptied so that the finished text left by the previous layout cannot satisfy the check
        // below.
        window->Label3->setText(QString());
        run();
        Grid *g = window->activeGrid();
        // Row 3 gets 813.8 from the pre-publication page its search leads to. Row 4 has a zero
        // total and rows 5 and 6 have no title, so these keep their cells.
        const QStringList expected = {q("813.6"), q("005.133"), q("813.8"), q("old"), q("old"), q("old"), q("911.05")};
        for (int r = 1; r <= expected.size(); ++r) {
            EXPECT_EQ(g->cell(l.kdc, r), expected.at(r - 1)) << "row " << r;
            EXPECT_EQ(g->cell(l.callNumber, r), expected.at(r - 1)) << "row " << r;
        }
        EXPECT_EQ(window->Label3->text(), q("작업완료!!"));
        // Progress counts rows, not requests: the two rows without a title move it as well.
        EXPECT_EQ(window->Gauge1->maximum(), 7);
        EXPECT_EQ(window->Gauge1->value(), 7);
        EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(QLatin1Char('|')).toStdString();
        // One search per titled row, each title arriving whole; nothing for the rows without one.
        const QStringList sent = sentTitles().mid(0);
        // The list grows by five with each layout. After the second it holds ten titles, and
        // mid(5) gives those of this run.
        EXPECT_EQ(sent.mid(sent.size() - 5),
                  QStringList({q("Tom & Jerry"), q("C++ 입문"), q("100% 사랑"), q("a=b#c"), q("옛 책")}));
        EXPECT_EQ(server->requests().size() - before, 6) << "five searches and one pre-publication page";
        // A row without a title still adds an empty line, and the blanks of row 6 are trimmed
        // away, hence the two empty lines between the neighbours.
        EXPECT_TRUE(window->Memo2->toPlainText().endsWith(q("a=b#c\n\n\n옛 책")))
            << window->Memo2->toPlainText().toStdString();
    }
}

TEST_F(KdcRun, FailingRowsAreCountedAndTheRunGoesOn)
{
    // Well below the five seconds that one of the routes waits, so row 3 runs into the timeout.
    qputenv("MOSSBANK_HTTP_TIMEOUT", "0.5");
    fill(kLayouts[0], {q("고장"), q("Tom & Jerry"), q("늦은 책"), q("점검"), q("C++ 입문")});
    run();
    Grid *g = window->activeGrid();
    const QStringList expected = {q("old"), q("813.6"), q("old"), q("old"), q("005.133")};
    for (int r = 1; r <= expected.size(); ++r)
        EXPECT_EQ(g->cell(14, r), expected.at(r - 1)) << "row " << r;
    EXPECT_EQ(window->Label3->text(), q("작업완료!!"));
    ASSERT_EQ(dialogs().messages().size(), 1);
    const QStringList lines = dialogs().messages().first().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << dialogs().messages().first().toStdString();
    // Row 1 gets status 500, row 3 times out and row 4 gets a page without any known marker.
    // Unlike a zero total, such a page counts as a failure.
    EXPECT_EQ(lines.at(0), q("분류번호를 가져오지 못한 행 3건 (행: 1, 3, 4)"));
    // The second line gives the reason for the first failed row alone; rows 3 and 4 appear just in
    // the count above.
    EXPECT_TRUE(lines.at(1).startsWith(q("1행: HTTP 500"))) << lines.at(1).toStdString();

    // A catalogue that refuses the connection: every titled row counted, none changed.
    dialogs().reset();
    qputenv("MOSSBANK_URL_NLK", "http://127.0.0.1:9/nlk");
    fill(kLayouts[0], {q("Tom & Jerry"), QString(), q("C++ 입문")});
    run();
    EXPECT_EQ(g->cell(14, 1), q("old"));
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().startsWith(q("분류번호를 가져오지 못한 행 2건 (행: 1, 3)\n1행: ")))
        << dialogs().messages().first().toStdString();
}

TEST_F(KdcRun, AnAnswerWithoutAClassNumberKeepsWhatTheCellsHold)
{
    for (const Layout &l : kLayouts) {
        SCOPED_TRACE(l.name);
        choose(l);
        // The first page has nothing after its label, and the second has letters without a digit,
        // which the class filter reduces to an empty text. Neither may overwrite a cell, and the
        // third row shows that the run continues past them.
        fill(l, {q("번호 없음"), q("기호만"), q("Tom & Jerry")});
        run();
        Grid *g = window->activeGrid();
        const QStringList expected = {q("old"), q("old"), q("813.6")};
        for (int r = 1; r <= expected.size(); ++r) {
            EXPECT_EQ(g->cell(l.kdc, r), expected.at(r - 1)) << "row " << r;
            EXPECT_EQ(g->cell(l.callNumber, r), expected.at(r - 1)) << "row " << r;
        }
        EXPECT_EQ(window->Label3->text(), q("작업완료!!"));
    }
}

TEST_F(KdcRun, AnswersFollowTheirRowsThroughASortAndSkipAnEditedTitle)
{
    const Layout &l = kLayouts[0];
    fill(l, {q("느린 책"), q("다른 책"), q("Tom & Jerry")});
    Grid *g = window->activeGrid();
    // Tags to find the rows after the sort.
    for (int r = 1; r <= 3; ++r)
        g->setCell(0, r, QString::number(r));
    bool sorted = false, edited = false, busyMeanwhile = false, secondStartIgnored = false;
    QTimer actor;
    actor.setInterval(10);
    QObject::connect(&actor, &QTimer::timeout, [&] {
        // A request that has arrived but is held back by its two-second delay marks the moment to
        // act. The timer ticks every 10 ms, so it falls well inside that wait.
        const QStringList arrived = server->arrivals();
        if (!sorted && arrived.size() == 1) {
            // While the first answer is awaited: the rows reversed, a second start tried.
            sorted = true;
            g->sortBy({GridSortKey{0, Qt::DescendingOrder}});
            busyMeanwhile = !window->Button1->isEnabled() && !window->rg_MARC_TYPE->isEnabled();
            const auto *first = window->kdcThread();
            // Called directly because click() does nothing on a disabled button. An unchanged
            // thread pointer then shows that the handler itself refuses a second start.
            window->Button1Click();
            secondStartIgnored = window->kdcThread() == first;
        } else if (sorted && !edited && arrived.size() == 2) {
            // While the second is awaited: its title edited.
            edited = true;
            g->setCell(l.title, 2, q("다른 책 (개정)")); // the middle row stays in the middle
        }
    });
    actor.start();
    run();
    actor.stop();
    // Without both actions the checks below would say nothing about sorting or editing during a
    // run.
    ASSERT_TRUE(sorted && edited);
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_TRUE(secondStartIgnored);
    EXPECT_EQ(g->cell(0, 1), QStringLiteral("3"));
    EXPECT_EQ(g->cell(14, 1), q("813.6"));
    EXPECT_EQ(g->cell(0, 2), QStringLiteral("2"));
    EXPECT_EQ(g->cell(14, 2), q("old")) << "the edited row keeps its cells";
    EXPECT_EQ(g->cell(0, 3), QStringLiteral("1"));
    // The first title asked for now sits in row 3, and its answer 111 follows it there instead of
    // going to row 1, where it was when the request left.
    EXPECT_EQ(g->cell(14, 3), q("111"));
    EXPECT_EQ(g->cell(18, 3), q("111"));
    EXPECT_EQ(sentTitles().size(), 3) << "one run only";
    EXPECT_TRUE(window->Button1->isEnabled());
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST_F(KdcRun, ACloseAbortsTheRequestAndWritesNothing)
{
    fill(kLayouts[0], {q("멈춤"), q("Tom & Jerry")});
    window->Label3->setText(QStringLiteral("-"));
    bool closed = false;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Waiting for an arrival makes sure that the close meets a request in flight. The null
        // check matters because the timer can still tick after the window is gone.
        if (closed || !window || server->arrivals().isEmpty())
            return;
        closed = true;
        window->close();
    });
    closer.start();
    QPointer<QLabel> label = window->Label3;
    window->Button1->click();
    // The safety limit stays far below the 60 s the answer would take.
    QDeadlineTimer limit(30000);
    while (window && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents does not carry out deferred deletions outside a running event loop, so
        // they are sent by hand. Otherwise a window released through deleteLater would stay and
        // the loop would run to its limit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(window.isNull()) << "the window goes once its aborted request returned";
    // The second row has a title too, so a run that went on after the close would show up as a
    // second arrival.
    EXPECT_EQ(server->arrivals().size(), 1) << "nothing is asked after the close";
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

} // namespace
