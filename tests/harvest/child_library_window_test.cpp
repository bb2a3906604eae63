// The children's library list offscreen against the fixture server over HTTPS: a total of three,
// stop and resume, a press after the end, a failed record, no total, the paste parse and the
// export, and a press and a close during a search.
#include "harvest/child_library_window.h"
#include "core/cp949.h"
#include "platform/widgets/grid.h"
#include "tests/support/fixture_server.h"
#include "tests/support/openpyxl_reader.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// Builds one record page with a title, a publication line and an ISBN with its price. Label and
// value stand on lines of their own because the cuts look for a label line and take what follows.
// The same text is served as UTF-8 and as CP949, so the pages differ only in title, ISBN and
// charset.
QString recordView(const QString &title, const QString &isbn)
{
    return "<html><body><h3>서지정보</h3>\n<table><tr><th>표제/책임표시사항</th></tr>\n<tr><td>" + title +
           " / 글쓴이</td></tr>\n<tr><th>발행사항</th></tr>\n<tr><td>서울 : 출판사, 2010</td></tr>\n"
           "<tr><th>ISBN/가격</th></tr>\n<tr><td>" + isbn + " \\9000</td></tr></table>\n<script>function x(){}</script></body></html>";
}

class ChildLibraryWindowTest : public WindowFixture<TfrmChildLibraryBook> {
protected:
    // The variables belong to the whole process: left set, they would send later tests to a server
    // that no longer runs.
    void TearDown() override
    {
        WindowFixture::TearDown();
        qunsetenv("MOSSBANK_URL_CHILDLIB");
        qunsetenv("MOSSBANK_CA_FILE");
    }
    // Takes the test's own routes first and appends the three good record pages behind them. A
    // test replaces a record by passing a route with the same offset, because the earlier route
    // answers. A failed ASSERT in here leaves only this helper, not the test that called it.
    void serve(QJsonArray routes)
    {
        // A JSON body can carry only Unicode text, so the CP949 page goes through a file that is
        // sent byte for byte.
        QFile cp949(QDir(files.path()).filePath("two.html"));
        ASSERT_TRUE(cp949.open(QIODevice::WriteOnly));
        cp949.write(cp949Encode(recordView("둘째 책", "9788900000028")));
        cp949.close();
        routes.append(QJsonObject{{"path", "/plus/search_view.php"}, {"query", QJsonObject{{"offset", "1"}}},
                                  {"body", recordView("첫째 책", "9788900000011")}, {"content_type", "text/html; charset=UTF-8"}});
        routes.append(QJsonObject{{"path", "/plus/search_view.php"}, {"query", QJsonObject{{"offset", "2"}}},
                                  {"file", "two.html"}, {"encoding", "raw"}});
        routes.append(QJsonObject{{"path", "/plus/search_view.php"}, {"query", QJsonObject{{"offset", "3"}}},
                                  {"body", recordView("셋째 책", "9788900000035")}, {"content_type", "text/html; charset=utf-8"}});
        ASSERT_TRUE(server.start(server.writeRoutes({{"dir", files.path()}, {"routes", routes}}), true)) << server.error().toStdString();
        // The address and the certificate are taken from the started server, and both must be set
        // before the first press.
        qputenv("MOSSBANK_URL_CHILDLIB", server.base().toUtf8());
        qputenv("MOSSBANK_CA_FILE", server.certFile().toLocal8Bit());
    }
    static QJsonObject listRoute(const QString &body)
    {
        // The query names the keyword and the first year that the window must send. No test types
        // them, so they are the values the window opens with.
        return QJsonObject{{"path", "/plus/search_list.php"}, {"query", QJsonObject{{"value1", "그림책"}, {"startyear", "2005"}}},
                           {"body", body}, {"content_type", "text/html; charset=utf-8"}};
    }
    void press()
    {
        // The spy is made before the click, so an end signalled inside the click is not lost.
        // Waiting is right only while the search still runs: wait() looks for a further signal and
        // would otherwise sit out its 60 seconds.
        QSignalSpy ended(window.data(), &TfrmChildLibraryBook::searchEnded);
        window->searchButton->click();
        if (window->running())
            ASSERT_TRUE(ended.wait(60000));
    }
    int asked(const QString &path) const { return int(server.requests(path).size()); }

    QTemporaryDir files;
    FixtureServer server;
};

} // namespace

TEST_F(ChildLibraryWindowTest, TotalOfThreeStopResumeAndAPressAfterTheEnd)
{
    serve({listRoute("<p>검색건수 : 3 건</p>")});
    // With this box ticked the search stops after one record, which makes the first press end at
    // record 1 of 3.
    window->CheckBox3->setChecked(true);
    press();
    EXPECT_EQ(window->Edit3->text(), "3") << dialogs().messages().join('|').toStdString();
    // Edit2 holds the number of the next record to read, so after record 1 it shows 2.
    EXPECT_EQ(window->Edit2->text(), "2");
    // Cells are addressed by column, then row, and the records start at row 1.
    EXPECT_EQ(window->grid()->cell(1, 1), QStringLiteral("첫째 책"));
    EXPECT_EQ(window->grid()->cell(3, 1), QStringLiteral("글쓴이"));
    EXPECT_EQ(window->grid()->cell(5, 1), QStringLiteral("출판사"));
    EXPECT_EQ(window->grid()->cell(6, 1), "2010");

    window->CheckBox3->setChecked(false);
    // The second press goes on from number 2, reads records 2 and 3 and leaves 4 in Edit2. The
    // total still stands in Edit3, so the list page is not asked for again.
    press();
    EXPECT_EQ(window->Edit2->text(), "4");
    EXPECT_EQ(window->grid()->cell(0, 3), "3");
    EXPECT_EQ(window->grid()->cell(1, 2), QStringLiteral("둘째 책")); // the CP949 page
    EXPECT_EQ(window->grid()->cell(7, 2), "9788900000028");
    EXPECT_EQ(window->grid()->cell(14, 2), "\\9000");
    EXPECT_EQ(window->Label6->text(), QStringLiteral("전체  3 건 중   3  번째 진행중..."));
    // The memo collects the record addresses over both presses: one from the first and two from
    // the second.
    EXPECT_EQ(window->Memo1->toPlainText().count("search_view.php"), 3);
    EXPECT_EQ(asked("/plus/search_list.php"), 1);
    const QStringList offsets = [&] {
        QStringList o;
        for (const FixtureRequest &r : server.requests("/plus/search_view.php"))
            o << r.value("offset");
        return o;
    }();
    // Each record is asked for once and in order, so resuming neither repeats record 1 nor skips
    // record 2.
    EXPECT_EQ(offsets, QStringList({"1", "2", "3"}));
    EXPECT_EQ(server.requests("/plus/search_list.php").at(0).rawQuery.count("value1=%EA%B7%B8%EB%A6%BC%EC%B1%85&"), 1);

    // Past the end: nothing asked, no row added.
    const int rows = window->grid()->rowCount();
    press();
    EXPECT_EQ(window->grid()->rowCount(), rows);
    EXPECT_EQ(asked("/plus/search_view.php"), 3);
    // The counter names the next free row: three records fill rows 1 to 3, and a press past the
    // end must not move it.
    EXPECT_EQ(window->rowCounter(), 4);
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST_F(ChildLibraryWindowTest, AFailedRecordKeepsItsNumberNoTotalAndABadStart)
{
    // The failing route for record 2 stands before the good one that serve() appends, so it is the
    // one that answers.
    serve({QJsonObject{{"path", "/plus/search_view.php"}, {"query", QJsonObject{{"offset", "2"}}}, {"status", 500}, {"body", "oops"}},
           listRoute("<p>검색건수 : 3 건</p>")});
    press();
    // Record 1 went in and record 2 failed. The number stays at 2 and so does the row counter, so
    // the next press tries the same record again without leaving a gap in the grid.
    EXPECT_EQ(window->Edit2->text(), "2");
    EXPECT_EQ(window->grid()->cell(1, 1), QStringLiteral("첫째 책"));
    EXPECT_EQ(window->rowCounter(), 2);
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastText().startsWith(QStringLiteral("2번째 자료를 읽지 못했습니다: "))) << dialogs().lastText().toStdString();

    // A total that is no number is cleared and asked for again next time.
    dialogs().reset();
    window->Edit3->setText("x");
    press();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("전체검색건수가 없습니다. 재검색해주세요"));
    EXPECT_EQ(window->Edit3->text(), "");
    // Edit3 is empty at this point, so a press would normally ask for the total first. An
    // unchanged count of requests shows that the start number is checked before anything is sent.
    const int before = int(server.requests().size());
    window->Edit2->setText("abc");
    press();
    EXPECT_EQ(int(server.requests().size()), before);
    EXPECT_TRUE(dialogs().lastText().startsWith(QStringLiteral("시작번호가 올바른 숫자가 아닙니다")));
}

TEST_F(ChildLibraryWindowTest, ZeroTotalSaysSoAndOtherLibrariesDoNothing)
{
    serve({listRoute("<p>검색건수 : 0 건</p>")});
    press();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("전체검색건수가 없습니다. 재검색해주세요"));
    // A total of 0 is treated like a missing one: the box is left empty, so the next press asks
    // for the total again.
    EXPECT_EQ(window->Edit3->text(), "");
    EXPECT_EQ(asked("/plus/search_view.php"), 0);
    dialogs().reset();
    // These entries start no search, so press() finds nothing running and returns at once. The
    // single list request counted below is the one from the first press.
    for (int item : {2, 3, 4}) {
        window->ComboBox1->setCurrentIndex(item);
        press();
    }
    EXPECT_EQ(asked("/plus/search_list.php"), 1);
    EXPECT_TRUE(dialogs().shown().isEmpty());
}

TEST_F(ChildLibraryWindowTest, PastedRecordsBecomeNumberedRowsAndExport)
{
    // Entry 1 reads the records from the memo instead of the network, so this test starts no
    // server.
    window->ComboBox1->setCurrentIndex(1);
    // The first ISBN begins with zeros to show further down that the export does not turn it into
    // a number.
    window->Memo1->setPlainText(QStringLiteral("청구기호\t유 843 ㄹ\n서명\t\n곰 사냥\nISBN\t0012345678\n서명\t\n둘째\nISBN 9788900000011\n"));
    press();
    EXPECT_EQ(window->grid()->cell(0, 1), "1");
    EXPECT_EQ(window->grid()->cell(0, 2), "2");
    EXPECT_EQ(window->grid()->cell(1, 2), QStringLiteral("둘째"));
    EXPECT_EQ(window->rowCounter(), 3);

    QTemporaryDir out;
    const QString path = QDir(out.path()).filePath("list.xlsx");
    // The answer has to be ready before the click, because the save dialog is asked for while the
    // click is handled.
    dialogs().answerSaveFile(path);
    window->downloadButton->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("엑셀다운로드 완료"));
    const QJsonObject cells = readWithOpenpyxl(path).value("cells").toObject();
    // Each exported cell is read as a pair of type and value. Row 2 of the sheet is grid row 1,
    // and column H is grid column 7. The type "s" means text, which is what keeps the leading
    // zeros of 0012345678.
    EXPECT_EQ(cells.value("A2").toArray().at(1).toString(), "1");
    EXPECT_EQ(cells.value("H2").toArray().at(0).toString(), "s");
    EXPECT_EQ(cells.value("H2").toArray().at(1).toString(), "0012345678");
    EXPECT_EQ(cells.value("I2").toArray().at(1).toString(), QStringLiteral("유 843 ㄹ"));
}

TEST_F(ChildLibraryWindowTest, APressAndACloseDuringASearch)
{
    // The delayed answer to record 1 holds the search in its wait long enough for the timer to
    // act.
    serve({QJsonObject{{"path", "/plus/search_view.php"}, {"query", QJsonObject{{"offset", "1"}}}, {"delay", 20}, {"body", "x"}},
           listRoute("<p>검색건수 : 3 건</p>")});
    // A QPointer turns null when its window is deleted, so the test can watch the window go
    // without touching freed memory.
    QPointer<TfrmChildLibraryBook> w = window.data();
    // The search goes on below this test on the UI thread: what happens during its wait is done by a timer.
    bool closed = false, locked = false, stopLive = false;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Acts once, and only when the record request has reached the server, so the search is
        // surely in the middle of its wait.
        if (closed || !w || !server.arrivals().contains("/plus/search_view.php"))
            return;
        locked = !w->searchButton->isEnabled() && w->Edit2->isReadOnly();
        stopLive = w->CheckBox3->isEnabled();
        // Both other ways to start a search are tried while one runs: the direct call and the
        // Enter key in the number box. Neither may send a request.
        w->search();
        emit w->Edit2->returnPressed();
        // Set before close(), so a timer event handled while the window closes cannot run these
        // steps a second time.
        closed = true;
        w->close();
    });
    closer.start();
    window->searchButton->click();
    QDeadlineTimer limit(60000);
    // Runs until the window is gone or the limit is reached, so a window that stays fails the test
    // instead of hanging it. Deferred deletes are sent by hand because processEvents() does not
    // deliver them.
    while (w && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(locked);
    EXPECT_TRUE(stopLive);
    EXPECT_TRUE(w.isNull());
    // One request for the list and one for record 1: the extra starts added none, and closing
    // ended the search before record 2.
    EXPECT_EQ(server.arrivals().size(), 2);
    EXPECT_TRUE(dialogs().messages().isEmpty());
}
