// The catalogue MARC download window offscreen against the nine catalogues served by the fixture
// server (the domestic ones over HTTP, the Library of Congress over HTTPS): what is found, what is
// not, what a failing catalogue leaves, and the three file outputs.
#include "core/cp949.h"
#include "core/isbn.h"
#include "harvest/get_marc_thread.h"
#include "harvest/get_marc_window.h"
#include "harvest/harvest_windows.h"
#include "harvest/model/catalogue_search.h"
#include "marclist/marc_list_access.h"
#include "platform/widgets/grid.h"
#include "tests/support/fixture_server.h"
#include "tests/support/openpyxl_reader.h"
#include "tests/support/temp_file.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace mossbank;
using mossbank::test::FixtureServer;

namespace {

// The three tables are indexed by the numeric value of Catalogue, so their order must follow the
// enum. A prefix keeps the catalogues apart on a server they share, and it is also how the tests
// tell their requests from one another.
const char *const kPrefixes[kCatalogueCount] = {"/nlk", "/nlcy", "/lc", "/knou", "/mju", "/kookmin", "/khu", "/korea", "/hanyang"};
// The ISBN each catalogue's fixtures hold a record for (the others answer "no result").
const char *const kHits[kCatalogueCount] = {"9788900000011", "9788900000022", "0123456789",    "9788900000044", "9788900000055",
                                            "9788900000066", "9788900000077", "9788900000088", "9788900000033"};
// These names end the titles in the fixture records, as in "표본도서 NLCY", which shows from which
// catalogue a row came.
const char *const kNames[kCatalogueCount] = {"NLK", "NLCY", "LC", "KNOU", "MYONGJI", "KOOKMIN", "KYUNGHEE", "KOREAUNIV", "HANYANG"};

// The fixture routes, with `extra` routes answering first.
QJsonObject catalogueRoutes(const QJsonArray &extra = {})
{
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    QFile f(QStringLiteral(MOSSBANK_CATALOGUE_FIXTURES "/routes.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QJsonObject routing = QJsonDocument::fromJson(f.readAll()).object();
    // The extra routes go in front so that they win over a fixture route with the same path; paths
    // they do not name keep their fixture answer.
    QJsonArray routes = extra;
    for (const QJsonValue &r : routing.value(QStringLiteral("routes")).toArray())
        routes.append(r);
    routing.insert(QStringLiteral("routes"), routes);
    routing.insert(QStringLiteral("dir"), QStringLiteral(MOSSBANK_CATALOGUE_FIXTURES));
    return routing;
}

class GetMarcWindowTest : public mossbank::test::WindowFixture<TfrmGetMarc> {
protected:
    // The dialog script is emptied first, so the message counts in the tests start from zero, and
    // the catalogue addresses are set by startServers.
    void beforeWindow() override
    {
        dialogs().reset();
        startServers();
    }
    // The base teardown runs while the variables still point at the fixture servers. The time-out
    // is unset for every test, although only some of them set it.
    void TearDown() override
    {
        WindowFixture::TearDown();
        for (const CatalogueInfo &info : catalogues())
            qunsetenv(QByteArray("MOSSBANK_URL_") + info.source);
        qunsetenv("MOSSBANK_CA_FILE");
        qunsetenv("MOSSBANK_HTTP_TIMEOUT");
    }
    // A test may call this again to put its own routes in. The assignments destroy the earlier
    // servers with their recorded requests, and the environment is written anew with the new
    // addresses, so the call belongs before the run. An ASSERT here leaves only this helper.
    void startServers(const QJsonArray &extra = {})
    {
        web = std::make_unique<FixtureServer>();
        tls = std::make_unique<FixtureServer>();
        ASSERT_TRUE(web->start(web->writeRoutes(catalogueRoutes(extra)))) << web->error().toStdString();
        ASSERT_TRUE(tls->start(tls->writeRoutes(catalogueRoutes(extra)), true)) << tls->error().toStdString();
        for (int i = 0; i < kCatalogueCount; ++i) {
            // Only the Library of Congress gets the TLS server; the other eight share the plain
            // one.
            const FixtureServer &s = i == int(Catalogue::Lc) ? *tls : *web;
            qputenv(QByteArray("MOSSBANK_URL_") + catalogues().at(i).source, (s.base() + QLatin1String(kPrefixes[i])).toUtf8());
        }
        // The client is given the server's own certificate to verify against, since no public
        // authority vouches for a fixture.
        qputenv("MOSSBANK_CA_FILE", tls->certFile().toLocal8Bit());
    }
    // Boxes are only ticked here, never cleared, so targets from an earlier call remain until the
    // page is switched.
    void tick(std::initializer_list<Catalogue> targets)
    {
        for (Catalogue c : targets)
            window->targetBoxes.at(int(c))->setChecked(true);
    }
    // Replaces the list, starts the search and turns the event loop until the search ends or two
    // minutes pass. `window` is checked on each turn because it becomes null if the window is
    // deleted meanwhile.
    void run(const QString &list)
    {
        window->Memo1->setPlainText(list);
        window->BtnMarcSearch->click();
        QDeadlineTimer limit(120000);
        while (window && window->isSearching() && !limit.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_FALSE(window && window->isSearching());
    }
    // Column comes first, then row. Row 0 is the header, so the first record is row 1.
    QString cell(int col, int row) const { return window->AdvColumnGrid1->cell(col, row); }
    // Counts the rows below the header. A new window already has one blank row there, so a result
    // of 1 needs a look at the cells as well.
    int records() const { return window->AdvColumnGrid1->rowCount() - 1; }

    std::unique_ptr<FixtureServer> web;
    std::unique_ptr<FixtureServer> tls;
    QTemporaryDir dir;
};

TEST_F(GetMarcWindowTest, EightDomesticCataloguesEachDeliverTheirOwn)
{
    tick({Catalogue::Nlk, Catalogue::Nlcy, Catalogue::Knou, Catalogue::Myongji, Catalogue::Kookmin, Catalogue::KyungHee,
          Catalogue::KoreaUniv, Catalogue::Hanyang});
    QStringList list;
    for (int i = 0; i < kCatalogueCount; ++i)
        if (i != int(Catalogue::Lc))
            list << QLatin1String(kHits[i]);
    // Eight known ISBNs, one unknown, one empty line and one of spaces make 11 lines; the break
    // added by the run call below ends the last of them.
    list << QStringLiteral("9788900000099") << QString() << QStringLiteral("  ");
    run(list.join(QLatin1Char('\n')) + QLatin1Char('\n'));

    EXPECT_EQ(window->Label2->text(), QStringLiteral("11")) << "a final line break adds no line";
    EXPECT_EQ(window->Label14->text(), QStringLiteral("8"));
    // The line of two spaces is reported as an empty string, so lines are trimmed before they are
    // listed. Eight found and three not found add up to the 11 lines.
    EXPECT_EQ(TfrmGetMarc::memoLines(window->Memo2), QStringList({QStringLiteral("9788900000099"), QString(), QString()}));
    EXPECT_EQ(window->Label12->text(), QStringLiteral("3"));
    EXPECT_EQ(window->Label6->text(), QStringLiteral("작업완료!!"));
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(records(), 8) << "the empty row below the last record goes at the end";
    int row = 1;
    // `row` advances only for catalogues that were asked, so after the Library of Congress is
    // skipped, index 3 is expected in row 3. Rows follow the order of the typed list.
    for (int i = 0; i < kCatalogueCount; ++i) {
        if (i == int(Catalogue::Lc))
            continue;
        SCOPED_TRACE(kNames[i]);
        EXPECT_EQ(cell(0, row), QString::number(row));
        EXPECT_EQ(cell(1, row), QLatin1String(kHits[i]));
        EXPECT_EQ(cell(2, row), QStringLiteral("표본도서 ") + QLatin1String(kNames[i]));
        EXPECT_EQ(cell(3, row), QStringLiteral("홍길동 지음"));
        // "&amp;" of the page: a full-width ampersand in the national records, "&" elsewhere.
        EXPECT_EQ(cell(4, row), i == int(Catalogue::Nlk) || i == int(Catalogue::Nlcy) ? QStringLiteral("한빛＆출판")
                                                                                      : QStringLiteral("한빛&출판"));
        EXPECT_EQ(cell(5, row), QStringLiteral("2020"));
        EXPECT_EQ(cell(6, row), QStringLiteral("813.6"));
        EXPECT_EQ(cell(7, row), QStringLiteral("895.734"));
        EXPECT_TRUE(cell(8, row).startsWith(QStringLiteral("000nam a\r\n001"))) << cell(8, row).left(40).toStdString();
        // U+25BC is the subfield mark in the source page and must have been converted to "$".
        // U+FFFD would show that some bytes were decoded in the wrong character set.
        EXPECT_FALSE(cell(8, row).contains(QChar(0x25BC)));
        EXPECT_FALSE(cell(8, row).contains(QChar(0xFFFD)));
        ++row;
    }
    // Found at the first catalogue: asked nowhere else; not found: asked everywhere; blank: never sent.
    const auto searches = [&](const char *path) { return web->requests(QLatin1String(path)); };
    // The first catalogue sees the eight known ISBNs and the unknown one, which makes 9. Hanyang
    // comes last and sees only what the others missed: its own ISBN and the unknown one, which
    // makes 2.
    EXPECT_EQ(searches("/nlk/nl/search/search.jsp").size(), 9);
    EXPECT_EQ(searches("/hanyang/search/tot/result").size(), 2);
    for (const auto &r : searches("/nlk/nl/search/search.jsp"))
        EXPECT_FALSE(r.value(QStringLiteral("isbnCode")).trimmed().isEmpty());
    const auto mju = searches("/mju/search/Search.Result.ax");
    ASSERT_FALSE(mju.isEmpty());
    // The raw query is compared because decoding would hide how the colon and the equals sign were
    // escaped.
    EXPECT_TRUE(mju.first().rawQuery.startsWith(QStringLiteral("sid=1&q=ISBN%3A978890000005"))) << mju.first().rawQuery.toStdString();
    EXPECT_TRUE(mju.first().rawQuery.contains(QStringLiteral("%3A1&eq=&mf=true&qt=ISBN%3D")));
}

TEST_F(GetMarcWindowTest, LibraryOfCongressAloneOverHttps)
{
    // The page is switched before ticking, because a switch clears the boxes.
    window->PageControl1->setCurrentIndex(1);
    tick({Catalogue::Lc});
    run(QStringLiteral("0123456789\n9780000000000"));
    ASSERT_EQ(records(), 1);
    // The list holds the ten-digit form, while the grid shows the thirteen-digit one: 0123456789
    // becomes 9780123456786.
    EXPECT_EQ(cell(1, 1), Isbn10To13(QStringLiteral("0123456789")));
    EXPECT_EQ(cell(2, 1), QStringLiteral("Sample book LC"));
    EXPECT_EQ(cell(3, 1), QStringLiteral("by Jane Roe."));
    EXPECT_EQ(cell(6, 1), QString());
    // A plain "$" marks a subfield, so the dollar sign of the price has to appear in its
    // full-width form to stay distinct. The ampersand stays plain here.
    EXPECT_TRUE(cell(8, 1).contains(QStringLiteral("$c＄12.95%"))) << cell(8, 1).toStdString();
    EXPECT_TRUE(cell(8, 1).contains(QStringLiteral("$bRoe & Sons,"))) << cell(8, 1).toStdString();
    // The record is exported once: the ISBN without a hit never gets as far as that request.
    EXPECT_EQ(tls->requests(QStringLiteral("/lc/vwebv/exportRecord.do")).size(), 1);
    EXPECT_EQ(TfrmGetMarc::memoLines(window->Memo2), QStringList{QStringLiteral("9780000000000")});
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(GetMarcWindowTest, FailingCataloguesAreNamedOnceAtTheEnd)
{
    // Three kinds of failure: an error status, an answer slower than the time-out set below, and a
    // well-delivered page without the expected record key.
    startServers({QJsonObject{{"path", "/nlk/nl/search/search.jsp"}, {"body", "down"}, {"status", 500}},
                  QJsonObject{{"path", "/knou/material/list"}, {"body", "late"}, {"delay", 5}},
                  QJsonObject{{"path", "/mju/search/Search.Result.ax"}, {"body", "<html>점검 중</html>"}}});
    qputenv("MOSSBANK_HTTP_TIMEOUT", "0.5");
    tick({Catalogue::Nlk, Catalogue::Knou, Catalogue::Myongji, Catalogue::Hanyang});
    // Hanyang is asked last, so all three lines pass through the three failing catalogues first.
    // That is why each of them is reported with 3 failures, even for the line that is found in the
    // end.
    run(QStringLiteral("9788900000011\n9788900000044\n9788900000033"));
    // The run went on: Hanyang still delivered its own, the rest are not found.
    ASSERT_EQ(records(), 1);
    EXPECT_EQ(cell(1, 1), QStringLiteral("9788900000033"));
    EXPECT_EQ(TfrmGetMarc::memoLines(window->Memo2), QStringList({QStringLiteral("9788900000011"), QStringLiteral("9788900000044")}));
    // The failures are gathered into a single message: a title and one line for each failing
    // catalogue, in catalogue order.
    ASSERT_EQ(dialogs().messages().size(), 1);
    const QStringList lines = dialogs().messages().first().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << dialogs().messages().first().toStdString();
    EXPECT_EQ(lines.at(0), TGet_MARCHtml_Thread::failureTitle());
    EXPECT_EQ(lines.at(1), QStringLiteral("국립중앙도서관 3건: HTTP 500"));
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("방송통신대 3건: 시간 초과"))) << lines.at(2).toStdString();
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("명지대학교 3건: 레코드 키 표시 없음"))) << lines.at(3).toStdString();
}

// A catalogue that does not answer is dropped after five time-outs in a row (an answer of another
// kind starts the count again); the later catalogues are still asked for every line.
TEST_F(GetMarcWindowTest, HangingCatalogueIsSkippedAfterFiveTimeOutsInARow)
{
    const QString search = QStringLiteral("/nlk/nl/search/search.jsp");
    startServers({QJsonObject{{"path", search}, {"query", QJsonObject{{"isbnCode", "9788900000103"}}}, {"body", "down"}, {"status", 500}},
                  QJsonObject{{"path", search}, {"body", "late"}, {"delay", 5}}});
    qputenv("MOSSBANK_HTTP_TIMEOUT", "0.2");
    tick({Catalogue::Nlk, Catalogue::Hanyang});
    QStringList list;
    // Gives 9788900000201 to 9788900000210, none of which has a fixture record. The third is then
    // replaced by the ISBN that gets the error status.
    for (int i = 1; i <= 10; ++i)
        list << QStringLiteral("97889000002%1").arg(i, 2, 10, QLatin1Char('0'));
    list[2] = QStringLiteral("9788900000103");
    run(list.join(QLatin1Char('\n')));

    // Arrivals are counted rather than finished requests, because the client gives up on most of
    // these before the answer is sent.
    int asked = 0;
    for (const QString &path : web->arrivals())
        asked += path == search;
    EXPECT_EQ(asked, 8) << "lines 1-2 timed out, line 3 failed otherwise, lines 4-8 timed out, 9-10 not asked";
    // Dropping one catalogue does not shorten the run for the others: Hanyang is still asked for
    // all ten lines.
    EXPECT_EQ(web->requests(QStringLiteral("/hanyang/search/tot/result")).size(), 10);
    EXPECT_EQ(TfrmGetMarc::memoLines(window->Memo2).size(), 10);
    ASSERT_EQ(dialogs().messages().size(), 1);
    const QStringList lines = dialogs().messages().first().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << dialogs().messages().first().toStdString();
    // The count covers both kinds of failure, 2 time-outs, 1 error status and 5 time-outs, while
    // the text names only the time-out.
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("국립중앙도서관 8건: 시간 초과"))) << lines.at(1).toStdString();
    EXPECT_EQ(lines.at(2), QStringLiteral("    5번 연속 시간 초과: 9번째 줄부터는 이 사이트에 묻지 않았습니다"));
}

TEST_F(GetMarcWindowTest, SecondRunAppendsAndNumbersGoOn)
{
    // The ticks stay set after a run, so the second one searches the same two catalogues.
    tick({Catalogue::Nlk, Catalogue::Nlcy});
    run(QStringLiteral("9788900000011\n9788900000099\n"));
    run(QStringLiteral("9788900000022\n9788900000098\n"));
    // The grid and the not-found list grow from run to run, and the new row is numbered 2; only
    // the counter in Label14 starts again.
    ASSERT_EQ(records(), 2);
    EXPECT_EQ(cell(0, 2), QStringLiteral("2"));
    EXPECT_EQ(cell(2, 2), QStringLiteral("표본도서 NLCY"));
    EXPECT_EQ(window->Label14->text(), QStringLiteral("1")) << "the counter counts this run";
    EXPECT_EQ(TfrmGetMarc::memoLines(window->Memo2), QStringList({QStringLiteral("9788900000099"), QStringLiteral("9788900000098")}));
}

TEST_F(GetMarcWindowTest, StartChecksAndPageSwitch)
{
    // The list is filled first so that the missing target is the only thing left to refuse.
    window->Memo1->setPlainText(QStringLiteral("9788900000011"));
    window->BtnMarcSearch->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("최소한 1개의 대상사이트를 선정하세요!"));
    window->PageControl1->setCurrentIndex(1);
    tick({Catalogue::Lc});
    // A single line break counts as one empty line, so the memo is cleared to get a list with no
    // lines at all.
    window->Memo1->setPlainText(QStringLiteral("\n"));
    EXPECT_EQ(window->Label2->text(), QStringLiteral("1"));
    window->Memo1->clear();
    window->BtnMarcSearch->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("목록에 isbn이 없습니다. 확인바랍니다.!"));
    // Switching the page clears the ticks in both directions, so targets of the two pages are
    // never searched together.
    window->PageControl1->setCurrentIndex(0);
    EXPECT_FALSE(window->targetBoxes.at(int(Catalogue::Lc))->isChecked());
    tick({Catalogue::Nlk, Catalogue::Hanyang});
    window->PageControl1->setCurrentIndex(1);
    for (QCheckBox *box : window->targetBoxes)
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    // Both starts were refused before anything was sent.
    EXPECT_TRUE(web->requests().isEmpty());
}

TEST_F(GetMarcWindowTest, FilesOfTheResults)
{
    tick({Catalogue::Nlk, Catalogue::KoreaUniv});
    // The dash at the end of the unknown ISBN has no CP949 equivalent; it is there for the
    // substitution checked further down.
    run(QStringLiteral("9788900000011\n9788900000088\n9788900000099\u2014\n"));
    ASSERT_EQ(records(), 2);
    window->AdvColumnGrid1->checkAll(true);

    // The two Unicode choices write the same bytes.
    const QString unicode = dir.filePath(QStringLiteral("unicode.mrc"));
    const QString utf16 = dir.filePath(QStringLiteral("utf16.mrc"));
    window->RadioGroup3->setItemIndex(1);
    // Each answer serves one dialog, so it is queued directly before the click that opens it.
    dialogs().answerSaveFile(unicode);
    window->BtnMarcDown->click();
    window->RadioGroup3->setItemIndex(2);
    dialogs().answerSaveFile(utf16);
    window->BtnMarcDown->click();
    const QByteArray written = mossbank::test::readTempFile(unicode);
    // FF FE is the byte order mark of little-endian UTF-16.
    ASSERT_TRUE(written.startsWith("\xFF\xFE")) << dialogs().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(mossbank::test::readTempFile(utf16), written);
    EXPECT_TRUE(dialogs().messages().contains(QStringLiteral("다운로드 완료")));

    // The list as a workbook: column A with its numbers, ISBNs as text.
    const QString book = dir.filePath(QStringLiteral("list.xlsx"));
    dialogs().answerSaveFile(book);
    window->BtnExcelDown->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("저장완료"));
    // Each cell is read back as a pair of type and value. Row 1 is the header, so A3 belongs to
    // the second record, and the type "s" shows that the ISBN was stored as text and not as a
    // number.
    const QJsonObject cells = mossbank::test::readWithOpenpyxl(book).value(QStringLiteral("cells")).toObject();
    EXPECT_EQ(cells.value(QStringLiteral("A1")).toArray().at(1).toString(), QStringLiteral("no"));
    EXPECT_EQ(cells.value(QStringLiteral("A3")).toArray().at(1).toString(), QStringLiteral("2"));
    EXPECT_EQ(cells.value(QStringLiteral("B2")).toArray(), QJsonArray({QStringLiteral("s"), QStringLiteral("9788900000011")}));
    EXPECT_EQ(cells.value(QStringLiteral("C3")).toArray().at(1).toString(), QStringLiteral("표본도서 KOREAUNIV"));

    // The not-found list in CP949, its substitution told; over an existing file without a question.
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    mossbank::test::writeTempFile(missing, "old");
    dialogs().answerSaveFile(missing);
    window->BtnSaveNotFound->click();
    EXPECT_EQ(mossbank::test::readTempFile(missing), QByteArray("9788900000099?\r\n"));
    EXPECT_TRUE(dialogs().lastText().contains(QStringLiteral("1개"))) << dialogs().lastText().toStdString();
    // Every queued answer was used, and the overwrite asked for none beyond the file name.
    EXPECT_EQ(dialogs().pendingAnswers(), 0);

    // A save that cannot be written names the file and leaves the old one.
    const QString blocked = dir.filePath(QStringLiteral("no-such-folder/missing.txt"));
    dialogs().answerSaveFile(blocked);
    window->BtnSaveNotFound->click();
    EXPECT_TRUE(dialogs().lastText().contains(blocked)) << dialogs().lastText().toStdString();
}

TEST_F(GetMarcWindowTest, GridClickShowsTheRecord)
{
    tick({Catalogue::Nlk});
    run(QStringLiteral("9788900000011"));
    ASSERT_EQ(records(), 1);
    // The signal is emitted directly with column and row, which needs no mouse position.
    emit window->AdvColumnGrid1->cellClicked(2, 1);
    EXPECT_TRUE(window->Memo5->toPlainText().startsWith(QStringLiteral("000nam a")));
    EXPECT_TRUE(window->Memo5->toPlainText().contains(QStringLiteral("$a표본도서 NLK")));
    // Three rows are the header, the record and an added blank one, which is the row clicked next.
    window->AdvColumnGrid1->setRowCount(3);
    emit window->AdvColumnGrid1->cellClicked(2, 2);
    EXPECT_EQ(window->Memo5->toPlainText(), QString()) << "a row without a record shows nothing";
}

// The run's waits: the window lives while a request is pending, and a close aborts it.
TEST_F(GetMarcWindowTest, WaitingOnARequestKeepsTheWindowAliveAndACloseAbortsIt)
{
    // The first answer comes after a wait long enough to observe. The second would take a minute,
    // so the window can go in good time only if the close aborts the request.
    startServers({QJsonObject{{"path", "/nlk/nl/search/search.jsp"}, {"query", QJsonObject{{"isbnCode", "9788900000001"}}},
                              {"body", "slow"}, {"delay", 2}},
                  QJsonObject{{"path", "/nlk/nl/search/search.jsp"}, {"query", QJsonObject{{"isbnCode", "9788900000002"}}},
                              {"body", "slower"}, {"delay", 60}}});
    tick({Catalogue::Nlk});
    int ticksWhileWaiting = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // A request that has arrived but is not yet answered makes the arrivals outnumber the
        // requests, so a tick is counted only during the wait itself.
        if (window && window->isSearching() && web->arrivals().size() > web->requests().size())
            ++ticksWhileWaiting;
    });
    timer.start();
    run(QStringLiteral("9788900000001"));
    EXPECT_GT(ticksWhileWaiting, 0) << "the UI thread went on while the request waited";
    EXPECT_TRUE(window->BtnMarcSearch->isEnabled());
    // The first run may have shown a message of its own, so the later check compares with this
    // count and not with zero.
    const qsizetype shown = dialogs().messages().size();

    // The job runs below this test on the UI thread: what happens during its wait is done by a timer.
    bool closed = false;
    bool busyWhileWaiting = false;
    bool readOnlyWhileWaiting = false;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // The first run left one arrival, so the second arrival is the pending request of the
        // second run. The `closed` flag keeps the repeating timer from closing twice.
        if (closed || !window || web->arrivals().size() < 2)
            return;
        // The state is read before the close, as the window may not be used afterwards.
        busyWhileWaiting = !window->BtnMarcSearch->isEnabled();
        readOnlyWhileWaiting = window->Memo1->isReadOnly();
        closed = true;
        window->close();
    });
    closer.start();
    window->Memo1->setPlainText(QStringLiteral("9788900000002\n9788900000003\n9788900000004"));
    window->BtnMarcSearch->click();
    QDeadlineTimer limit(60000);
    while (window && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents alone does not carry out deferred deletions at this level, so without this
        // call `window` would never become null and the loop would run to its limit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(busyWhileWaiting);
    EXPECT_TRUE(readOnlyWhileWaiting);
    EXPECT_TRUE(window.isNull()) << "the window is freed once its aborted request returned";
    // One request from each run: the lines ending in 003 and 004 are never asked for.
    EXPECT_EQ(web->arrivals().size(), 2) << "nothing is sent after the close";
    EXPECT_EQ(dialogs().messages().size(), shown) << "a run stopped by a close shows nothing";
}

// A record page of 800,000 "&" (1.6 MB, a few kilobytes gzipped) is read at once, and a close
// that comes meanwhile, as a click would come, ends the run at the next turn: the window goes
// within seconds where the page alone used to hold the program for minutes.
TEST_F(GetMarcWindowTest, APageOfAmpersandsHoldsNoCloseBack)
{
    QFile f(QStringLiteral(MOSSBANK_CATALOGUE_FIXTURES "/nlk_record.html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Another book's 020, so that no row of 800,000 characters is listed.
    const QString bomb = QString::fromUtf8(f.readAll())
                             .replace(QStringLiteral("표본도서"), QStringLiteral("표본도서") + QString(800000, QLatin1Char('&')))
                             .replace(QStringLiteral("9788900000011"), QStringLiteral("9788999999993"));
    startServers({QJsonObject{{"path", "/nlk/nl/search/SearchKolis.nl"}, {"body", bomb},
                              {"content_type", "text/html; charset=utf-8"}}});
    tick({Catalogue::Nlk});
    // The same ISBN forty times, so a run that ignored the close would request the record page
    // forty times.
    window->Memo1->setPlainText(QStringList(40, QStringLiteral("9788900000011")).join(QLatin1Char('\n')));
    // The pointer is copied here, on the UI thread, so that the second thread does not read the
    // fixture's own `window`.
    QPointer<TfrmGetMarc> target = window.data();
    QElapsedTimer sinceClose;
    std::atomic_bool posted = false;
    std::thread clicker([&] {
        // If the page is never asked for, the thread ends without posting a close, and the check
        // of `posted` fails.
        if (!web->waitForArrival(QStringLiteral("/nlk/nl/search/SearchKolis.nl")))
            return;
        QThread::msleep(300); // the page is read by now
        sinceClose.start();
        // The queued call makes the close run on the window's own thread when its events are next
        // handled, as widgets may not be touched from another thread.
        QMetaObject::invokeMethod(target, "close", Qt::QueuedConnection);
        posted = true;
    });
    window->BtnMarcSearch->click();
    QDeadlineTimer limit(300000);
    while (window && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The join comes before the first ASSERT: returning with a joinable std::thread would end the
    // program. It also makes `sinceClose`, written by that thread, ready to be read here.
    clicker.join();
    ASSERT_TRUE(posted);
    EXPECT_TRUE(window.isNull());
    EXPECT_LT(sinceClose.elapsed(), 5000) << "the close waited on the page";
    EXPECT_LT(web->requests(QStringLiteral("/nlk/nl/search/SearchKolis.nl")).size(), 40) << "the close ended the run";
}

// A record page whose 020 holds 100,000 ISBNs (1.7 MB), the asked one last: read whole, its record
// is listed. A close that comes inside it, between two steps of the page as a click comes through,
// ends the attempt there: no step after it, no record listed, the window gone.
TEST_F(GetMarcWindowTest, ACloseInsideALargeRecordPageEndsTheAttemptThere)
{
    QFile f(QStringLiteral(MOSSBANK_CATALOGUE_FIXTURES "/nlk_record.html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString many;
    // Builds ISBN-13s with valid check digits: twelve digits are weighted 1 and 3 in turn, and the
    // last digit brings the sum to a multiple of ten. For i = 9999 the digits 979110009999 sum to
    // 115, so the check digit is 5. The outer "% 10" turns a result of 10 into 0.
    for (int i = 0; i < 100000; ++i) {
        const QString twelve = QStringLiteral("97911%1").arg(i, 7, 10, QLatin1Char('0'));
        int sum = 0;
        for (int d = 0; d < 12; ++d)
            sum += (twelve.at(d).unicode() - u'0') * (d % 2 ? 3 : 1);
        many += QStringLiteral("▼z") + twelve + QString::number((10 - sum % 10) % 10);
    }
    const QString page = QString::fromUtf8(f.readAll()).replace(QStringLiteral("▼g03810"), many + QStringLiteral("▼g03810"));
    // The search page is overridden too, so that an ISBN unknown to the fixtures still gets a hit
    // and leads on to the large page.
    startServers({QJsonObject{{"path", "/nlk/nl/search/search.jsp"}, {"file", "nlk_hit.html"},
                              {"content_type", "text/html; charset=utf-8"}},
                  QJsonObject{{"path", "/nlk/nl/search/SearchKolis.nl"}, {"body", page},
                              {"content_type", "text/html; charset=utf-8"}}});
    tick({Catalogue::Nlk});
    // The number built above for i = 9999.
    const QString last = QStringLiteral("9791100099995");
    int steps = 0;
    // A first run without a close counts the steps of a whole attempt; the closing points below
    // are derived from that count.
    window->attemptStepHook = [&] { ++steps; };
    run(last);
    ASSERT_EQ(records(), 1) << window->Memo2->toPlainText().toStdString();
    EXPECT_TRUE(cell(8, 1).contains(last));
    const int whole = steps;
    ASSERT_GT(whole, 40) << "the stop is asked inside the passes over the page";

    // One close falls in the middle of the attempt and one just before its end: with 300 steps
    // they would be step 100 and step 298.
    for (const int closeAt : {whole / 3, whole - 2}) {
        SCOPED_TRACE(closeAt);
        // The first pass reuses the window of the complete run. That window is gone after its
        // close, so the second pass makes a new one.
        if (!window) {
            window = makeWindow();
            window->show();
        }
        tick({Catalogue::Nlk});
        QPointer<TfrmGetMarc> target = window.data();
        bool closed = false;
        int changesAfterClose = 0;
        QAbstractItemModel *grid = window->AdvColumnGrid1->model();
        // Changes are counted instead of rows, because the reused window already lists a record
        // and the grid no longer exists when the result is checked. `closed` adds 0 before the
        // close and 1 after it.
        QObject::connect(grid, &QAbstractItemModel::dataChanged, [&] { changesAfterClose += closed; });
        QObject::connect(grid, &QAbstractItemModel::rowsInserted, [&] { changesAfterClose += closed; });
        steps = 0;
        // The equality holds for one step only, so the window is closed once, from inside the
        // attempt. The hook refers to locals of this loop body, which is why each pass sets a new
        // one.
        window->attemptStepHook = [&] {
            if (++steps == closeAt) {
                closed = true;
                target->close();
            }
        };
        window->Memo1->setPlainText(last);
        window->BtnMarcSearch->click();
        QDeadlineTimer limit(120000);
        while (window && !limit.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_TRUE(closed);
        // The hook counts on after the close, so an equal number shows that the attempt took no
        // further step.
        EXPECT_EQ(steps, closeAt) << "a step after the close";
        EXPECT_EQ(changesAfterClose, 0) << "a record listed after the close";
        EXPECT_TRUE(window.isNull());
    }
}

TEST(HarvestWindows, MenuItemOpensTheWindowMaximised)
{
    // This test has no window fixture: it calls the registered opener as a menu would, then looks
    // the window up among the open ones.
    WindowOpeners openers;
    registerHarvestWindows(openers);
    ASSERT_TRUE(openers.contains(QStringLiteral("ExtractMARCLC1")));
    openers.find(QStringLiteral("ExtractMARCLC1"))();
    auto *w = findOpenWindow<TfrmGetMarc>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isMaximized() || w->windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Marc 추출 / 업데이트"));
    // The header and one blank row: the state before any search.
    EXPECT_EQ(w->AdvColumnGrid1->rowCount(), 2);
    EXPECT_EQ(w->AdvColumnGrid1->rowHeight(), 28);
    EXPECT_EQ(w->RadioGroup3->itemIndex(), 1);
    // Without a fixture nothing else closes the window, and it would still be open for the tests
    // that follow.
    mossbank::test::closeAllWindows();
}

} // namespace
