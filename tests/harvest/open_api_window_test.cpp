// The open-API search windows offscreen against the fixture server: a run's rows, blank lines,
// failed lines counted and told, the not-found list, no request without a key.
#include "harvest/open_api_search_window.h"
#include "core/cp949.h"
#include "harvest/cover_image_dialog.h"
#include "harvest/model/isbn_list_tools.h"
#include "platform/grid_model.h"
#include "platform/widgets/grid.h"
#include "tests/support/fixture_server.h"
#include "tests/support/make_workbook.h"
#include "tests/support/openpyxl_reader.h"
#include "tests/support/temp_file.h"
#include "tests/support/window_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// Builds an Aladin answer with one item per ISBN-13. The count is passed apart from the items, so
// a document can state a total and hold no books; a null count leaves the totalResults element
// out, while an empty string would still write it.
QString aladinDoc(const QString &count, const QStringList &isbn13s)
{
    QString doc = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><object>");
    if (!count.isNull())
        doc += "<totalResults>" + count + "</totalResults>";
    // The isbn field is just the last ten digits, so 9788900000016 gives 8900000016 and not the
    // true ISBN-10 8900000012. Tests that use this document should compare the ISBN-13. Both
    // values go through one arg() call, which fills the two places in a single pass.
    for (const QString &i : isbn13s)
        doc += QStringLiteral("<item><title>책 %1</title><isbn>%2</isbn><isbn13>%1</isbn13><priceStandard>12000</priceStandard>"
                              "<categoryName>국내도서&gt;소설</categoryName></item>").arg(i, i.mid(3, 10));
    return doc + "</object>";
}

// Makes a fixture route for the Aladin lookup path, told apart from the others by the query items.
// A status other than 200 lets a line fail at the HTTP level while the server itself keeps
// running.
QJsonObject route(const QJsonObject &query, const QString &body, int status = 200)
{
    return {{"path", "/aladin/ttb/api/ItemLookUp.aspx"}, {"query", query}, {"body", body}, {"status", status},
            {"content_type", "text/xml; charset=utf-8"}};
}

// Shared set-up for both search windows. The base class depends on W, so inherited members need
// this-> here, and member templates need the template keyword as well.
template <class W>
class OpenApiWindowTest : public WindowFixture<W> {
protected:
    // The order matters: the server has to be up before its base address is known, and the
    // addresses, keys and log folder have to be in place before the base SetUp runs. A failed
    // ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        // The Aladin routes cover one book, two books for one ISBN, a zero total, an HTTP 500 and
        // a reply held back. For Naver, the ISBN 9788900000016 gets two books and the route
        // without a query gives the zero total.
        QJsonArray routes = {
            route({{"ItemId", "9788900000016"}}, aladinDoc("1", {"9788900000016"})),
            route({{"ItemId", "9788900000022"}}, aladinDoc("2", {"9788900000022", "9788900000023"})),
            route({{"ItemId", "9788900000099"}}, aladinDoc("0", {})),
            route({{"ItemId", "9788900000500"}}, "oops", 500),
            QJsonObject{{"path", "/aladin/ttb/api/ItemLookUp.aspx"}, {"query", QJsonObject{{"ItemId", "9788900000777"}}},
                        {"body", "late"}, {"delay", 600}},
            QJsonObject{{"path", "/naver/search"}, {"query", QJsonObject{{"d_isbn", "9788900000016"}}},
                        {"body", naverDoc}, {"content_type", "text/xml; charset=utf-8"}},
            QJsonObject{{"path", "/naver/search"}, {"body", "<rss><channel><total>0</total></channel></rss>"}},
            QJsonObject{{"path", "/cover.png"}, {"file", "cover.png"}, {"encoding", "raw"}, {"content_type", "image/png"}},
        };
        // The image has to exist in the served folder for the /cover.png route, which names it by
        // file. Its 40 by 60 size differs from the size the cover dialog is expected to have.
        QImage cover(40, 60, QImage::Format_RGB32);
        cover.fill(Qt::red);
        ASSERT_TRUE(cover.save(files.filePath("cover.png")));
        ASSERT_TRUE(server.start(server.writeRoutes({{"dir", files.path()}, {"routes", routes}}))) << server.error().toStdString();
        qputenv("MOSSBANK_URL_ALADIN_API", (server.base() + "/aladin").toUtf8());
        qputenv("MOSSBANK_URL_NAVER_API", (server.base() + "/naver").toUtf8());
        qputenv("MOSSBANK_ALADIN_TTBKEY", "fixture-ttb");
        // The empty middle entry is deliberate: the key list then offers a second item that has no
        // key behind it, while the third still has one.
        qputenv("MOSSBANK_NAVER_KEYS", "fixture-naver1,,fixture-naver3");
        // Tests run side by side: each keeps its own work log.
        OpenApiSearchFrame::setWorkLogFolder(logFolder.path());
        WindowFixture<W>::SetUp();
        // Clears what the dialog recorder holds after set-up, so message counts in a test start
        // from zero.
        this->dialogs().reset();
    }
    // The base goes first, while the addresses and log folder are still set. The variables belong
    // to the whole process, so leaving them would carry them into the next test.
    void TearDown() override
    {
        WindowFixture<W>::TearDown();
        OpenApiSearchFrame::setWorkLogFolder({});
        for (const char *name : {"MOSSBANK_URL_ALADIN_API", "MOSSBANK_URL_NAVER_API", "MOSSBANK_ALADIN_TTBKEY", "MOSSBANK_NAVER_KEYS"})
            qunsetenv(name);
    }
    // Switches the mode by a real click on the button with group id 1, so the window's own click
    // handling runs too.
    void chooseIsbnMode()
    {
        auto *group = this->window->template findChild<QButtonGroup *>();
        group->button(1)->click();
    }
    // Presses search and returns true once no run is going on, false after 60 seconds without an
    // end. A refused run, or one that ends inside the click, leaves running() false; waiting then
    // would time out, because QSignalSpy::wait needs a new signal.
    bool runAndWait()
    {
        QSignalSpy ended(this->window.data(), &OpenApiSearchFrame::runEnded);
        this->button("SearchButton")->click();
        return this->window->running() ? ended.wait(60000) : true;
    }
    QString label(const char *name) { return this->template child<QLabel>(name)->text(); }
    QPlainTextEdit *memo(const char *name) { return this->template child<QPlainTextEdit>(name); }
    // Two books for one ISBN; the first title holds a character CP949 lacks and a tab.
    const QString naverDoc = QStringLiteral(
        "<rss><channel><total>2</total>"
        "<item><title>긴<b>—</b>대시&#9;탭</title><isbn>8900000012 9788900000016</isbn><author>김</author>"
        "<publisher>가나</publisher><pubdate>20240115</pubdate><price>12000</price></item>"
        "<item><title>둘째</title><isbn>8900000020</isbn></item></channel></rss>");
    QTemporaryDir files;
    QTemporaryDir logFolder;
    // Declared after the folders, so it is destroyed before the folder it serves from is removed.
    FixtureServer server;
};

using AladinWindowTest = OpenApiWindowTest<TfrmAladinSearch>;
using NaverWindowTest = OpenApiWindowTest<TfrmNaverSearch>;

} // namespace

// Six memo lines give four requests: the two blanks are skipped, 8900000012 is asked as
// 9788900000016 (one book), 9788900000500 fails, 9788900000022 brings two books and 9788900000099
// none. A failed line is reported and stays out of the not-found list, as its book may exist.
TEST_F(AladinWindowTest, IsbnRunRowsBlankLinesFailuresAndNotFound)
{
    chooseIsbnMode();
    memo("IsbnMemo")->setPlainText("\n8900000012\n9788900000500\n\n9788900000022\n9788900000099");
    ASSERT_TRUE(runAndWait());
    Grid *grid = child<Grid>("StringGrid1");
    ASSERT_EQ(grid->rowCount(), 4); // header + three books, no spare row
    // The grid takes the column first, then the row; row 0 holds the titles.
    EXPECT_EQ(grid->cell(0, 1), "1");
    EXPECT_EQ(grid->cell(2, 1), "9788900000016");
    EXPECT_EQ(grid->cell(0, 3), "3");
    EXPECT_EQ(grid->cell(2, 3), "9788900000023");
    EXPECT_EQ(grid->cell(3, 0), QStringLiteral("서  명"));
    EXPECT_EQ(label("ResultCountLabel"), "3");
    EXPECT_EQ(label("ProgressCountLabel"), "6"); // every line, blanks too
    EXPECT_EQ(memo("NotFoundMemo")->toPlainText(), "9788900000099");
    EXPECT_EQ(label("NotFoundCountLabel"), "1");
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().startsWith(QStringLiteral("검색하지 못한 검색어 1건 (줄: 3)")))
        << dialogs().messages().first().toStdString();
    EXPECT_EQ(server.requests().size(), 4);

    // A second run over the same list: the not-found list keeps one line per ISBN.
    dialogs().reset();
    ASSERT_TRUE(runAndWait());
    EXPECT_EQ(memo("NotFoundMemo")->toPlainText(), "9788900000099");
    // The progress count runs on across runs, 6 + 6 = 12, whereas the rows are replaced and stay
    // at header plus three.
    EXPECT_EQ(label("ProgressCountLabel"), "12");
    EXPECT_EQ(grid->rowCount(), 4);
}

TEST_F(AladinWindowTest, CloseMidReplyAbortsTheRequest)
{
    // The server answers after ten minutes and the client would wait as long: only an abort lets
    // the close come back.
    qputenv("MOSSBANK_HTTP_TIMEOUT", "900");
    chooseIsbnMode();
    memo("IsbnMemo")->setPlainText("9788900000777\n9788900000016");
    button("SearchButton")->click();
    ASSERT_TRUE(window->running());
    // Closing before the request has reached the server would not test an abort in the middle of a
    // reply.
    ASSERT_TRUE(server.waitForArrival("/aladin/ttb/api/ItemLookUp.aspx"));
    // The QPointer turns null when the widget is deleted, so it can be checked after the window is
    // gone.
    QPointer<QWidget> closing = window.data();
    window->close();
    // No event loop takes over after close() here, so a deletion posted with deleteLater() has to
    // be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qunsetenv("MOSSBANK_HTTP_TIMEOUT");
    EXPECT_TRUE(closing.isNull());
    EXPECT_EQ(server.arrivals().size(), 1); // the second line was never asked
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join('|').toStdString();
}

TEST_F(AladinWindowTest, EmptyListsAndMissingKeySendNothing)
{
    // The keyword case comes first because the loop switches to ISBN mode and never back.
    const struct {
        bool isbn;
        const char *text;
        const char *key;
        QString message;
    } cases[] = {
        {false, "", "fixture-ttb", QStringLiteral("검색할 검색어가 없습니다.")},
        {true, "", "fixture-ttb", QStringLiteral("검색할 isbn이 없슴")},
        {true, "9788900000016", "", QStringLiteral("알라딘 검색 key가 설정되지 않았습니다")},
    };
    for (const auto &c : cases) {
        dialogs().reset();
        if (c.isbn)
            chooseIsbnMode();
        memo(c.isbn ? "IsbnMemo" : "KeywordMemo")->setPlainText(c.text);
        // Set after the window was built, so the last case passes only if the key is looked up
        // when a run starts.
        qputenv("MOSSBANK_ALADIN_TTBKEY", c.key);
        ASSERT_TRUE(runAndWait());
        EXPECT_EQ(dialogs().messages(), QStringList{c.message});
    }
    // Checked once after the loop: the server keeps its request list across the cases, so one
    // stray request from any of them shows here.
    EXPECT_TRUE(server.requests().isEmpty());
    for (const QString &m : dialogs().messages())
        EXPECT_FALSE(m.contains("fixture"));
}

// The notice appears before the key is checked, so it comes first in both the refused runs and the
// one that goes through.
TEST_F(NaverWindowTest, KeyChoiceAndNotice)
{
    memo("KeywordMemo")->setPlainText(QStringLiteral("자바"));
    const QString notice = QStringLiteral("Naver 검색 key 인증에 문제가 있어서 검색이 않됩니다.\n빠른 시간안에 조치하겠습니다.");
    auto *combo = child<QComboBox>("KeyCombo");
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), "key1");
    for (int index : {0, 2}) { // "===========" and a key item without a key
        dialogs().reset();
        combo->setCurrentIndex(index);
        ASSERT_TRUE(runAndWait());
        EXPECT_EQ(dialogs().messages(), (QStringList{notice, QStringLiteral("검색 key 선택 ")}));
    }
    EXPECT_TRUE(server.requests().isEmpty());
    dialogs().reset();
    // Index 0 is the separator, so index 3 is the third key slot. The empty second slot keeps its
    // place and does not shift the third one up.
    combo->setCurrentIndex(3);
    ASSERT_TRUE(runAndWait());
    // One request is enough: the count answer says 0, so no result page is asked for.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().value("key"), "fixture-naver3");
    // The count answer is shown to the user before it is read.
    EXPECT_EQ(dialogs().messages(), (QStringList{notice, "<rss><channel><total>0</total></channel></rss>"}));
    // The log shows the request with the key masked. The second check would catch any part of the
    // fixture key that slipped through.
    const QString log = memo("LogMemo")->toPlainText();
    EXPECT_TRUE(log.contains("key=****")) << log.toStdString();
    EXPECT_FALSE(log.contains("fixture")) << log.toStdString();
}

// The duplicate check treats 8901234564 and 9788901234564 as the same book, and a final x and X as
// equal; the first spelling stays. It does not merge 8901234564 with 890123456x, though both
// convert to the same ISBN-13.
TEST_F(NaverWindowTest, DupCheckAndConversionOnTheIsbnList)
{
    chooseIsbnMode();
    memo("IsbnMemo")->setPlainText("8901234564\n9788901234564\n890123456x\n890123456X\n123");
    button("DupCheckButton")->click();
    EXPECT_EQ(memo("IsbnMemo")->toPlainText(), "8901234564\n890123456x\n123");
    EXPECT_EQ(label("ListCountLabel"), "3");
    button("IsbnConvertButton")->click();
    EXPECT_EQ(memo("IsbnMemo")->toPlainText(), "8901234564\n890123456x\n123\n9788901234564\n9788901234564");
    EXPECT_EQ(label("ListCountLabel"), "5");
}

namespace {
// Reads the work log as CP949 with CRLF line ends. A log that does not exist yet gives an empty
// list, so a count taken before the first write is 0.
QStringList linesOfLog()
{
    QFile f(OpenApiSearchFrame::workLogPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return cp949Decode(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// A folder that does not exist gives an empty list, so callers can test for "nothing written"
// without checking for the folder first.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}
} // namespace

TEST_F(NaverWindowTest, TextExportWritesTwelveFieldsAndLogsInIsbnMode)
{
    QTemporaryDir out;
    child<Grid>("StringGrid1")->setHeaderTexts(TfrmNaverSearch::columnTitles()); // as the opener writes them
    chooseIsbnMode();
    // The path serves as a place, not as the target: list.txt is never made, and the export goes
    // to a subfolder beside it.
    child<QLineEdit>("PathEdit")->setText(out.filePath("list.txt"));
    memo("IsbnMemo")->setPlainText("8900000012\n8900000099");
    ASSERT_TRUE(runAndWait());
    Grid *grid = child<Grid>("StringGrid1");
    ASSERT_EQ(grid->rowCount(), 3);
    ASSERT_EQ(label("ResultCountLabel"), "2");
    // Taken after the run, so lines the search itself may log are not counted as the export's.
    const int logLines = int(linesOfLog().size());
    dialogs().reset();
    button("TxtDownButton")->click();

    const QStringList written = filesIn(out.filePath(QStringLiteral("미복본")));
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written.first().startsWith(QStringLiteral("미복본_"))) << written.first().toStdString();
    const QByteArray bytes = readTempFile(out.filePath(QStringLiteral("미복본/") + written.first()));
    const QStringList lines = cp949Decode(bytes).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4); // header, two books, the final line break
    // The header is padded with two empty fields so that its columns match those of the book
    // lines.
    EXPECT_EQ(lines[0], TfrmNaverSearch::columnTitles().join('\t') + "\t\t");
    // The title loses its b tags, the dash becomes a question mark and the tab a space, since a
    // raw tab would split the field. Eight filled fields and four empty ones make twelve, hence
    // the eleven tabs counted in the next line.
    EXPECT_EQ(lines[1], QStringLiteral("1\t8900000012\t9788900000016\t긴?대시 탭\t김\t가나\t20240115\t12000\t\t\t\t"));
    EXPECT_EQ(lines[2].count('\t'), 11);
    EXPECT_TRUE(lines[3].isEmpty());
    // The lost character is counted and told.
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().contains(QStringLiteral("1자"))) << dialogs().messages().first().toStdString();

    // ISBN mode: a log line, the memo shows it, the grid starts again and a second press writes nothing.
    const QStringList log = linesOfLog();
    ASSERT_EQ(log.size(), logLines + 1);
    EXPECT_EQ(log.last(), QString(86, '=') + QStringLiteral(" 미복본 저장 : 2, 완료 "));
    EXPECT_TRUE(memo("LogMemo")->toPlainText().endsWith(log.last()));
    // The cleared grid keeps the header and one spare row, unlike a grid after a run, which ends
    // with its last book.
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(label("ResultCountLabel"), "0");
    button("TxtDownButton")->click();
    EXPECT_EQ(filesIn(out.filePath(QStringLiteral("미복본"))).size(), 1);
}

TEST_F(NaverWindowTest, FileLoadFullAutoNotFoundSaveAndListDelete)
{
    QTemporaryDir out;
    chooseIsbnMode();
    // The byte order mark is a literal of its own: a hex escape takes in every hex digit that
    // follows, so joined to the ISBN it would swallow the 8900000099.
    const QString list = writeTempFile(out, "isbns.txt", "\xEF\xBB\xBF" "8900000099\r\n8900000099\r\n890000009X\r\n");
    // The answer has to be queued before the click, which does not return until the file dialog
    // has been answered.
    dialogs().answerOpenFile(list);
    button("FileLoadButton")->click();
    // Loading drops the byte order mark and the carriage returns but keeps duplicates; those go
    // later, in the automatic run.
    EXPECT_EQ(memo("IsbnMemo")->toPlainText(), "8900000099\n8900000099\n890000009X");
    EXPECT_EQ(label("ListCountLabel"), "3");
    EXPECT_EQ(child<QLineEdit>("PathEdit")->text(), list);

    // Full Auto: duplicates out, the run, a log line naming the file, list and path emptied.
    const int logLines = int(linesOfLog().size());
    // The spy is made before the click so that it is already listening if the run ends early. The
    // wait is spelled out because runAndWait() presses the search button instead.
    QSignalSpy ended(window.data(), &OpenApiSearchFrame::runEnded);
    button("FullAutoButton")->click();
    ASSERT_TRUE(!window->running() || ended.wait(60000));
    // Three loaded lines, one of them a duplicate, leave two to ask for, the same 2 the log line
    // reports.
    EXPECT_EQ(server.requests().size(), 2);
    const QStringList log = linesOfLog();
    ASSERT_EQ(log.size(), logLines + 1);
    EXPECT_TRUE(log.last().endsWith(QStringLiteral("][%1] /검색어: 2 , 검색완료 ").arg(list))) << log.last().toStdString();
    EXPECT_TRUE(memo("IsbnMemo")->toPlainText().isEmpty());
    EXPECT_TRUE(child<QLineEdit>("PathEdit")->text().isEmpty());
    EXPECT_EQ(memo("NotFoundMemo")->toPlainText(), "8900000099\n890000009X");

    // The not-found list into a file beside the list's folder, then emptied.
    child<QLineEdit>("PathEdit")->setText(list);
    button("NotFoundSaveButton")->click();
    const QString folder = out.filePath(QStringLiteral("네이버미검색"));
    ASSERT_EQ(filesIn(folder).size(), 1);
    EXPECT_TRUE(filesIn(folder).first().startsWith(QStringLiteral("naver_미검색_")));
    EXPECT_EQ(readTempFile(folder + '/' + filesIn(folder).first()), "8900000099\r\n890000009X\r\n");
    EXPECT_TRUE(memo("NotFoundMemo")->toPlainText().isEmpty());
    // The first save emptied the list, so a second press has nothing to write and says so.
    dialogs().reset();
    button("NotFoundSaveButton")->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("저장할 네이버 미검색 데이타가 없슴")});

    // "검색어모두삭제" in the ISBN mode empties both lists, only after a Yes.
    memo("IsbnMemo")->setPlainText("8900000012");
    memo("NotFoundMemo")->setPlainText("8900000099");
    // The No comes first, so the lists must still be full when the same button is pressed again
    // with a Yes.
    dialogs().answerNo();
    button("DeleteTermsButton")->click();
    EXPECT_EQ(memo("IsbnMemo")->toPlainText(), "8900000012");
    dialogs().answerYes();
    button("DeleteTermsButton")->click();
    EXPECT_TRUE(memo("IsbnMemo")->toPlainText().isEmpty());
    EXPECT_TRUE(memo("NotFoundMemo")->toPlainText().isEmpty());
    EXPECT_EQ(label("ListCountLabel"), "0");
}

// isVisibleTo(window) tells whether a control would show if the window did, so it works even for a
// window that is not on screen.
TEST_F(NaverWindowTest, ModeShowsItsControlsAndRowsAreAddedAfterTheSelection)
{
    EXPECT_TRUE(button("NotFoundLoadButton")->isVisibleTo(window));
    EXPECT_FALSE(button("FullAutoButton")->isVisibleTo(window));
    chooseIsbnMode();
    EXPECT_FALSE(button("NotFoundLoadButton")->isVisibleTo(window));
    for (const char *name : {"FullAutoButton", "FileLoadButton", "NotFoundSaveButton"})
        EXPECT_TRUE(button(name)->isVisibleTo(window)) << name;
    EXPECT_TRUE(child<QLineEdit>("PathEdit")->isVisibleTo(window));

    Grid *grid = child<Grid>("StringGrid1");
    grid->setRowCount(3);
    grid->setCell(3, 1, "a");
    grid->setCell(3, 2, "b");
    grid->setCurrentRow(1);
    // With the header, a and b in rows 0 to 2 and row 1 current, the new blank row becomes row 2,
    // takes the selection and pushes b down to row 3.
    child<QAction>("AddRow1")->trigger();
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(grid->cell(3, 2), "");
    EXPECT_EQ(grid->cell(3, 3), "b");
    grid->setCurrentRow(1);
    child<QAction>("DelRow1")->trigger();
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->cell(3, 2), "b");
}

namespace {
// Fills one book row, growing the grid when needed but never shrinking it. Columns it does not
// name keep their content. Column 12 always gets text, so a later load can be seen to clear it.
void putBook(Grid *grid, int row, const QString &isbn10, const QString &isbn13, const QString &cover = {})
{
    if (grid->rowCount() <= row)
        grid->setRowCount(row + 1);
    grid->setCell(0, row, QString::number(row));
    grid->setCell(1, row, isbn10);
    grid->setCell(2, row, isbn13);
    grid->setCell(3, row, QStringLiteral("책 ") + isbn13);
    grid->setCell(12, row, QStringLiteral("소개"));
    grid->setCell(14, row, cover);
}
} // namespace

TEST_F(AladinWindowTest, WorkbookExportKeepsIsbnsAsTextAndAsksBeforeReplacing)
{
    Grid *grid = child<Grid>("StringGrid1");
    putBook(grid, 1, "8900000012", "9788900000016");
    // The leading zeros are the point: stored as a number, this ISBN-10 would come back as 19.
    putBook(grid, 2, "0000000019", "9780000000012");
    QTemporaryDir out;
    const QString path = out.filePath("books.xlsx");
    dialogs().answerSaveFile(path);
    button("ExcelDownButton")->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("저장완료"));
    // Cells are read back by sheet address as a pair, type then value; "s" marks a text cell. Grid
    // row 1 is sheet row 2 and grid column 1 is sheet column B.
    const QJsonObject cells = readWithOpenpyxl(path).value("cells").toObject();
    EXPECT_EQ(cells.value("A1").toArray().at(1).toString(), QStringLiteral("번 호"));
    EXPECT_EQ(cells.value("A2").toArray().at(1).toString(), "1");
    for (const char *ref : {"B2", "C2", "B3"})
        EXPECT_EQ(cells.value(ref).toArray().at(0).toString(), "s") << ref;
    EXPECT_EQ(cells.value("B3").toArray().at(1).toString(), "0000000019");

    // Again on the same name: the question names the file; No writes nothing, Yes writes again.
    const struct {
        Dialogs::Button answer;
        bool written;
    } cases[] = {{Dialogs::No, false}, {Dialogs::Yes, true}};
    for (const auto &c : cases) {
        dialogs().reset();
        // The title differs in the two passes, so the file shows which one was written. D2 is grid
        // column 3, row 1, and ends as "second" once the Yes pass has replaced the file.
        grid->setCell(3, 1, c.written ? "second" : "not written");
        dialogs().answerSaveFile(path);
        dialogs().answerQuestion(c.answer);
        button("ExcelDownButton")->click();
        EXPECT_TRUE(dialogs().messages().contains(QStringLiteral("File %1 already exists\nOk to overwrite ?").arg(path)))
            << dialogs().messages().join('|').toStdString();
        EXPECT_EQ(dialogs().messages().contains(QStringLiteral("저장완료")), c.written);
    }
    EXPECT_EQ(readWithOpenpyxl(path).value("cells").toObject().value("D2").toArray().at(1).toString(), "second");
}

// Sheet columns go to grid columns 1 onward, as column 0 holds the row number. Three old rows are
// replaced by two, so both the row count and leftover cells can show an incomplete clear.
TEST_F(AladinWindowTest, WorkbookLoadReplacesTheRows)
{
    Grid *grid = child<Grid>("StringGrid1");
    for (int r = 1; r <= 3; ++r)
        putBook(grid, r, "x", "y");
    QTemporaryDir in;
    const QString path = in.filePath("in.xlsx");
    ASSERT_TRUE(makeWorkbook(path, {{"isbn", "isbn13", "title", "", "", "", "", "date"},
                                    {"8900000012", "9788900000016", QStringLiteral("제목"), "", "", "", "", "d:2024-01-15"},
                                    {"", "9780000000012", "", "", "", "", "", "20230101"}}));
    dialogs().answerOpenFile(path);
    window->excelLoad();
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->cell(2, 1), "9788900000016");
    EXPECT_EQ(grid->cell(3, 1), QStringLiteral("제목"));
    // A true date cell comes out as eight digits, the same form as the date typed as text in the
    // next row.
    EXPECT_EQ(grid->cell(8, 1), "20240115");
    EXPECT_EQ(grid->cell(8, 2), "20230101");
    // Nothing of the rows before stays.
    EXPECT_EQ(grid->cell(12, 1), "");
    EXPECT_EQ(grid->cell(1, 2), "");
    EXPECT_EQ(label("ResultCountLabel"), "0");

    const QString header = in.filePath("header.xlsx");
    // A sheet with just its header is a valid, empty load: the grid keeps the title row alone and
    // no cancel message appears.
    ASSERT_TRUE(makeWorkbook(header, {{"isbn", "isbn13"}}));
    dialogs().answerOpenFile(header);
    window->excelLoad();
    EXPECT_EQ(grid->rowCount(), 1);
    for (const QString &m : dialogs().messages())
        EXPECT_FALSE(m.startsWith(QStringLiteral("작업이 취소되었습니다"))) << m.toStdString();
}

TEST_F(AladinWindowTest, CoverCellShowsTheFetchedImageOnlyForWebAddresses)
{
    Grid *grid = child<Grid>("StringGrid1");
    putBook(grid, 1, "8900000012", "9788900000016", server.base() + "/cover.png");
    putBook(grid, 2, "8900000020", "9788900000023", "file:///etc/passwd");
    struct Seen {
        bool shown = false;
        bool image = false;
        QRect geometry;
    };
    // Clicks the cover cell and reports what the dialog did. The handler runs while the dialog is
    // open, inside the emit, so seen is filled before it is returned. Another kind of dialog
    // leaves both flags false.
    const auto openCover = [&](int row) {
        Seen seen;
        dialogs().answerModal([&seen](QDialog &d) {
            auto *cover = qobject_cast<CoverImageDialog *>(&d);
            if (!cover)
                return 0;
            QSignalSpy fetched(cover, &CoverImageDialog::fetched);
            seen.shown = fetched.wait(60000);
            seen.image = cover->hasImage();
            seen.geometry = cover->geometry();
            return 0;
        });
        emit grid->cellClicked(14, row);
        return seen;
    };
    const Seen web = openCover(1);
    EXPECT_TRUE(web.shown);
    EXPECT_TRUE(web.image);
    EXPECT_EQ(web.geometry.size(), QSize(370, 500));
    const Seen local = openCover(2);
    // The dialog signals the end of the fetch even for an address it refuses. Without that the
    // wait would run out, so shown is true while image stays false.
    EXPECT_TRUE(local.shown);
    EXPECT_FALSE(local.image);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().path, "/cover.png");

    // Another column opens nothing.
    const qsizetype shown = dialogs().shown().size();
    emit grid->cellClicked(13, 1);
    EXPECT_EQ(dialogs().shown().size(), shown);
}

TEST_F(AladinWindowTest, TitleIntroductionAndContentsEditInTheMultiLineBox)
{
    Grid *grid = child<Grid>("StringGrid1");
    putBook(grid, 1, "8900000012", "9788900000016");
    const struct {
        int col;
        bool multiLine;
    } cases[] = {{3, true}, {12, true}, {13, true}, {4, false}, {2, false}};
    for (const auto &c : cases) {
        // The model has no header row, so its row 0 is grid row 1, the one putBook filled.
        const QModelIndex index = grid->gridModel()->index(0, c.col);
        grid->setCurrentIndex(index);
        grid->edit(index);
        QWidget *editor = nullptr; // the shown child of the viewport; closed editors hide
        for (QWidget *w : grid->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!w->isHidden())
                editor = w;
        ASSERT_NE(editor, nullptr) << c.col;
        EXPECT_EQ(qobject_cast<QPlainTextEdit *>(editor) != nullptr, c.multiLine) << c.col;
        // Ends the edit and lets pending events run, so the next pass finds its own editor and not
        // this one.
        grid->commitEdit();
        QCoreApplication::processEvents();
    }
}
