// The bookstore windows offscreen against the fixture server: the search of a workbook list (values
// arriving whole, a failed row noted and passed), the new-book lists (pages asked, files written,
// a failed page reported).
#include "harvest/bookinfo_ext_window.h"
#include "harvest/kyobo_book_window.h"
#include "harvest/harvest_windows.h"
#include "platform/widgets/window_opener.h"
#include "harvest/model/bookstore_lists.h"
#include "core/cp949.h"
#include "platform/program_files.h"
#include "platform/widgets/grid.h"
#include "tests/support/fixture_server.h"
#include "tests/support/make_workbook.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// Each test sets the base address variable once its server has started, and opens the window's
// dialogs only through scripted answers. The teardown has to undo both, because they belong to the
// process and not to the fixture object.
class BookinfoExtTest : public WindowFixture<TfrmBookinfoExt> {
protected:
    void TearDown() override
    {
        // The environment is shared by the whole process, so a variable left set would send a
        // later test to a server that is already gone. The dialogs are reset after the window's
        // own teardown, so that a message recorded while it closes is dropped too.
        qunsetenv("MOSSBANK_URL_KYOBO");
        WindowFixture::TearDown();
        scriptedDialogs().reset();
    }
    // Workbooks are written here. The directory goes with the fixture object, so they need no
    // removal by hand.
    QTemporaryDir dir;
};

// Gives thirteen cells, as many as the heading row of the first test. The number must be a single
// digit for the ISBN to have thirteen characters: "1" gives 9788900000011.
QStringList row(const QString &no, const QString &title, const QString &author, const QString &publisher)
{
    return {no, "978890000001" + no, title, "", author, publisher, "100", "A5", "1000", "900", "x", "col12", "col13"};
}

} // namespace

// The narrow route, which answers 500 for the title "fails", stands before the general one on the
// same path. Row 2 therefore fails between two rows that get a page, which shows that a failure
// neither ends the run nor shifts the rows after it.
TEST_F(BookinfoExtTest, EachRowAskedWithItsValuesWholeAndAFailedRowPassed)
{
    const QString book = dir.filePath("list.xlsx");
    ASSERT_TRUE(makeWorkbook(book, {{"번호", "isbn", "서명", "부서명", "저자", "출판사", "페이지", "크기", "가격", "최저가격",
                                     "최저업체", "x", "y"},
                                    row("1", "A&B #1", "100%", QStringLiteral("한빛+미디어")),
                                    row("2", "fails", "x", "y"),
                                    row("3", QStringLiteral("자바 %41"), "", "P")}));
    FixtureServer server;
    const QJsonArray routes = {
        QJsonObject{{"path", "/search/SearchKorbookMain.jsp"}, {"query", QJsonObject{{"vPbookNM", "fails"}}}, {"body", "oops"},
                    {"status", 500}},
        QJsonObject{{"path", "/search/SearchKorbookMain.jsp"}, {"body", QStringLiteral("<html>결과 페이지</html>")},
                    {"content_type", "text/html; charset=utf-8"}},
    };
    ASSERT_TRUE(server.start(server.writeRoutes({{"routes", routes}})));
    qputenv("MOSSBANK_URL_KYOBO", server.base().toUtf8());

    // The answer has to be in place before the click, because the dialog opens inside it; the
    // texts are compared right afterwards without waiting.
    dialogs().answerOpenFile(book);
    button("Btn_ExcelLoad")->click();
    EXPECT_EQ(child<QLineEdit>("Excel_file")->text(), book);
    EXPECT_EQ(child<QLabel>("Lb_ExcelTotalcount")->text(), "3");
    EXPECT_EQ(child<QLabel>("Lb_ExcelLoadcount")->text(), "3");
    // Four rows are the heading and three books. The sheet has thirteen columns and the grid
    // eleven, so "col12" and "col13" are left out. cell() takes the column first, counted from 0:
    // cell(10, 1) is the eleventh cell of the first book.
    ASSERT_EQ(window->grid()->rowCount(), 4);
    EXPECT_EQ(window->grid()->colCount(), 11);
    EXPECT_EQ(window->grid()->cell(10, 1), "x");
    EXPECT_EQ(window->grid()->cell(2, 3), QStringLiteral("자바 %41"));

    // The spy must exist before the click. Its wait() returns true only for a signal that arrives
    // while it waits, so the run has to end in the event loop and not within the click.
    QSignalSpy ended(window.data(), &TfrmBookinfoExt::runEnded);
    button("Button2")->click();
    ASSERT_TRUE(ended.wait(30000));
    const QList<FixtureRequest> asked = server.requests("/search/SearchKorbookMain.jsp");
    ASSERT_EQ(asked.size(), 3);
    // These values break a query that is put together without escaping: "&" would end the title at
    // "A", "#" would start a fragment, "+" would be read as a blank, and "%41" in row 3 would
    // arrive as "A".
    EXPECT_EQ(asked[0].value("vPbookNM"), "A&B #1");
    EXPECT_EQ(asked[0].value("vPauthor"), "100%");
    EXPECT_EQ(asked[0].value("vPpubNM"), QStringLiteral("한빛+미디어"));
    EXPECT_EQ(asked[0].value("vPstrCategory"), "KOR");
    EXPECT_EQ(asked[2].value("vPbookNM"), QStringLiteral("자바 %41"));
    EXPECT_EQ(asked[2].value("vPauthor"), "");
    // The open dialog first, then the two boxes of the count and the end notice.
    EXPECT_EQ(scriptedDialogs().messages().mid(1), QStringList({"3", "3", QStringLiteral("다운로드 완료")}));
    const QString log = window->log()->toPlainText();
    // The log shows the title as typed, with its raw "&" and "#", while the server received it
    // escaped. The logged text is therefore for reading and is not the request as sent.
    EXPECT_TRUE(log.contains(server.base() + "/search/SearchKorbookMain.jsp?vPstrCategory=KOR&vPcondition=1&vPbookNM=A&B #1"));
    EXPECT_TRUE(log.contains(QStringLiteral("[2행 실패]")));
    // Rows 1 and 3 have their page in the log; the failed row adds only its note.
    EXPECT_EQ(log.count(QStringLiteral("결과 페이지")), 2);
}

TEST_F(BookinfoExtTest, NoListOrAHeaderOnlyWorkbookSendsNothing)
{
    FixtureServer server;
    ASSERT_TRUE(server.start(server.writeRoutes({{"routes", QJsonArray()}})));
    qputenv("MOSSBANK_URL_KYOBO", server.base().toUtf8());
    // No workbook is loaded yet. The start is refused with a critical box, and the window must not
    // count as running afterwards.
    button("Button2")->click();
    ASSERT_EQ(scriptedDialogs().messages().size(), 2);
    EXPECT_EQ(scriptedDialogs().shown()[1].icon, Dialogs::Critical);
    EXPECT_FALSE(window->running());

    // Drops the two boxes of the refused start, so that the comparison at the end covers the
    // second run alone.
    scriptedDialogs().reset();
    const QString book = dir.filePath("head.xlsx");
    ASSERT_TRUE(makeWorkbook(book, {{"번호", "isbn", "서명"}}));
    // Loading by path opens no dialog, so the list of messages starts with the counts and needs no
    // mid(1) as in the test above.
    window->loadWorkbookFile(book);
    EXPECT_EQ(child<QLabel>("Lb_ExcelTotalcount")->text(), "0");
    QSignalSpy ended(window.data(), &TfrmBookinfoExt::runEnded);
    button("Button2")->click();
    // A run without rows still reports its end through the event loop, and so anything waiting for
    // runEnded is released for an empty list as well.
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_EQ(scriptedDialogs().messages(), QStringList({"0", "0", QStringLiteral("다운로드 완료")}));
    EXPECT_TRUE(server.requests().isEmpty());
}

namespace {

// The files of this window land beside the program and not in a temporary directory. Tests put the
// expected names into "written" before they start the run, so the teardown removes the files even
// when an assertion ends the test early.
class KyoboBookTest : public WindowFixture<TfrmKyobobook> {
protected:
    void TearDown() override
    {
        qunsetenv("MOSSBANK_URL_KYOBO");
        WindowFixture::TearDown();
        scriptedDialogs().reset();
        // Some listed names belong to files the run rightly did not write; remove() only returns
        // false for those.
        for (const QString &f : written)
            QFile::remove(f);
    }
    // The code must have two digits: 97889, the code and a six-digit number make thirteen. page(1,
    // "00") holds 9788900100001 and 9788900100002, and page(2, "00") starts with the second of
    // them again.
    QString page(int n, const QString &code) const
    {
        // Page n of a list: two barcodes, one of them repeated on the next page, one in its ten-character form.
        return QStringLiteral("<input name=\"barcode\" value=\"97889%1%2\"> <input name=\"barcode\" value=\"97889%1%3\">")
            .arg(code, QString::number(100000 + n), QString::number(100000 + n + 1));
    }
    QStringList written;
};

} // namespace

// The requests are counted straight after the click, so this run, unlike that of the workbook
// window, has to be finished when click() returns.
TEST_F(KyoboBookTest, NewProductRunAsksItsPagesInOrder)
{
    FixtureServer server;
    QJsonArray routes;
    for (int p = 1; p <= 25; ++p)
        routes.append(QJsonObject{{"path", "/newproduct/newProductKorList.laf"},
                                  {"query", QJsonObject{{"targetPage", QString::number(p)}}},
                                  {"body", page(p, "00") + (p == 2 ? QStringLiteral("<i>javascript:goDetailProductNotAge('KOR','01','9788900000011')</i>") : QString())},
                                  {"headers", QJsonObject{{"Set-Cookie", "s=1"}}}});
    ASSERT_TRUE(server.start(server.writeRoutes({{"routes", routes}})));
    qputenv("MOSSBANK_URL_KYOBO", server.base().toUtf8());
    button("kbnewbookDownBtn")->click();
    const QList<FixtureRequest> asked = server.requests();
    ASSERT_EQ(asked.size(), 25);
    for (int p = 1; p <= 25; ++p) {
        EXPECT_EQ(asked[p - 1].value("targetPage"), QString::number(p));
        EXPECT_EQ(asked[p - 1].value("mallGb"), "KOR");
        EXPECT_EQ(asked[p - 1].value("linkClass"), "");
    }
    EXPECT_TRUE(asked[1].cookie.contains("s=1")); // the session's cookie goes with the later pages
    // 26 different books over 25 pages, each once.
    EXPECT_EQ(window->isbnLines().size(), 26);
    EXPECT_EQ(child<QLabel>("Label5")->text(), "26");
    EXPECT_TRUE(child<QLabel>("Label14")->text().endsWith(QStringLiteral("신간받기 작업완료 ^__^ 수고~")));
    EXPECT_TRUE(child<QLabel>("Label14")->text().startsWith(QString(102, u'.')));
    // The fields must be usable again once the run is over.
    EXPECT_TRUE(child<QLineEdit>("Edit1")->isEnabled());
    // One line for each page asked. A line break after the last line would give a 26th, empty
    // part.
    EXPECT_EQ(child<QPlainTextEdit>("Memo3")->toPlainText().split('\n').size(), 25);
    EXPECT_TRUE(scriptedDialogs().messages().isEmpty());
}

// The route for category 47 comes before the general one, which answers the other categories and
// all their pages with one and the same body.
TEST_F(KyoboBookTest, EveryCategoryToItsFileAndAFailedPageReported)
{
    FixtureServer server;
    QJsonArray routes;
    // "만화" (47) has no barcodes; every other category the same two books.
    routes.append(QJsonObject{{"path", "/newproduct/newProductKorList.laf"}, {"query", QJsonObject{{"linkClass", "47"}}},
                              {"body", "<html>nothing</html>"}});
    routes.append(QJsonObject{{"path", "/newproduct/newProductKorList.laf"}, {"body", page(1, "11")}});
    ASSERT_TRUE(server.start(server.writeRoutes({{"routes", routes}})));
    qputenv("MOSSBANK_URL_KYOBO", server.base().toUtf8());
    child<QCheckBox>("CheckBox1")->setChecked(true);
    // click() behaves like the user and emits clicked(), which setChecked() does not. Ticking this
    // box must tick boxes 5 to 33, one for each of the 29 categories.
    child<QCheckBox>("CheckBox4")->click();
    for (int i = 5; i <= 33; ++i)
        EXPECT_TRUE(child<QCheckBox>(QStringLiteral("CheckBox%1").arg(i))->isChecked());
    const QString date = QDate::currentDate().toString("yyyy-MM-dd");
    // The names are built from the same category table the window uses and are recorded before the
    // run, for the teardown as much as for the checks below.
    for (const KyoboCategory &c : kyoboCategories())
        written << besideProgram(QStringLiteral("인터넷서점카테고리_") + c.fileWord + QStringLiteral("_신간_") + date + "_.txt");
    button("Button7")->click();
    // An empty category is not cut short: 47 is asked for its 25 pages like the rest, 725 requests
    // in all.
    EXPECT_EQ(server.requests().size(), 29 * 25);
    int files = 0;
    for (int i = 0; i < written.size(); ++i) {
        QFile f(written[i]);
        // A missing file is no failure here, since one category writes none; the count after the
        // loop catches a file too few or too many.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        ++files;
        // 25 equal pages give 50 barcodes, which shrink to two lines. The file is opened without
        // text mode, so the carriage returns are compared too.
        EXPECT_EQ(f.readAll(), "9788911100001\r\n9788911100002\r\n") << written[i].toStdString();
    }
    EXPECT_EQ(files, 28); // "만화" found nothing: no file
    EXPECT_TRUE(scriptedDialogs().messages().isEmpty());
}

TEST_F(KyoboBookTest, AFailedPageEndsTheRunWithABox)
{
    FixtureServer server;
    const QJsonArray routes = {
        QJsonObject{{"path", "/newproduct/newProductKorList.laf"}, {"query", QJsonObject{{"targetPage", "3"}}},
                    {"body", "down"}, {"status", 500}},
        QJsonObject{{"path", "/newproduct/newProductKorList.laf"}, {"body", page(1, "22")}},
    };
    ASSERT_TRUE(server.start(server.writeRoutes({{"routes", routes}})));
    qputenv("MOSSBANK_URL_KYOBO", server.base().toUtf8());
    button("kbnewbookDownBtn")->click();
    // Pages 1 and 2 succeed, page 3 fails, and page 4 is not asked.
    EXPECT_EQ(server.requests().size(), 3);
    ASSERT_EQ(scriptedDialogs().messages().size(), 1);
    EXPECT_TRUE(scriptedDialogs().lastText().contains("targetPage=3")) << scriptedDialogs().lastText().toStdString();
    EXPECT_TRUE(scriptedDialogs().lastText().contains("500"));
    // The closing text and the enabled fields are the same as after a good run; only the box tells
    // the failure.
    EXPECT_TRUE(child<QLabel>("Label14")->text().endsWith(QStringLiteral("신간받기 작업완료 ^__^ 수고~")));
    EXPECT_TRUE(child<QLineEdit>("Edit2")->isEnabled());
}

// The start number is the page less one, times the page size: with 20 to a page, page 1 asks from
// 0 and page 2 from 20. The failing route is therefore the second page of category 03, after
// category 01 has gone through whole.
TEST_F(KyoboBookTest, AutoProcessingStopsAtAFailedPageWithABox)
{
    FixtureServer server;
    const QJsonArray routes = {
        QJsonObject{{"path", "/category/search/SearchCategoryMain.jsp"},
                    {"query", QJsonObject{{"linkClass", "03"}, {"vPstartno", "20"}}}, {"body", "down"}, {"status", 500}},
        QJsonObject{{"path", "/category/search/SearchCategoryMain.jsp"}, {"body", page(1, "33")}},
    };
    ASSERT_TRUE(server.start(server.writeRoutes({{"routes", routes}})));
    qputenv("MOSSBANK_URL_KYOBO", server.base().toUtf8());
    const QString date = QDate::currentDate().toString("yyyy-MM-dd");
    const QString first = besideProgram(QStringLiteral("인터넷서점(KOR, 복본제거no)_01_20개_1p~2p.txt"));
    const QString combined = besideProgram(QStringLiteral("인터넷서점_통합카테고리isbn") + date + ".txt");
    const QString whole = besideProgram(QStringLiteral("교보문고_통합카테고리isbn") + date + ".txt");
    written << first << combined << whole;
    child<QCheckBox>("CheckBox1")->setChecked(true);
    // Ticking the first box makes the list of categories editable; it takes one number to a line.
    EXPECT_TRUE(child<QPlainTextEdit>("Memo1")->isEnabled());
    child<QPlainTextEdit>("Memo1")->setPlainText("01\n03\n05");
    child<QLineEdit>("Edit2")->setText("20");
    child<QLineEdit>("Edit3")->setText("1");
    child<QLineEdit>("Edit4")->setText("2");
    button("Button1")->click();
    QStringList asked;
    for (const FixtureRequest &r : server.requests())
        asked << r.value("linkClass") + "/" + r.value("vPstartno") + "/" + r.value("vPviewCount");
    EXPECT_EQ(asked, QStringList({"01/0/20", "01/20/20", "03/0/20", "03/20/20"})); // "05" never asked
    ASSERT_EQ(scriptedDialogs().messages().size(), 1);
    // The box opens with the category at fault and a blank line before the details.
    EXPECT_TRUE(scriptedDialogs().lastText().startsWith(QStringLiteral("카테고리 03\n\n"))) << scriptedDialogs().lastText().toStdString();
    EXPECT_EQ(child<QLabel>("Label14")->text(), QStringLiteral("카테고리 isbn 작업완료...."));
    // What was finished before the failure stays: category 01 has its file, while the file of the
    // whole run is not written.
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "9788933100001\r\n9788933100002\r\n");
    EXPECT_FALSE(QFile::exists(whole));
}

// The three clicks meet the checks one after another: no category, then no last page, then a last
// page that is not a number. The server has no routes, and the empty request list shows that each
// check comes before any fetch.
TEST_F(KyoboBookTest, EmptyOrBadFieldsFetchNothing)
{
    FixtureServer server;
    ASSERT_TRUE(server.start(server.writeRoutes({{"routes", QJsonArray()}})));
    qputenv("MOSSBANK_URL_KYOBO", server.base().toUtf8());
    button("Button1")->click();
    child<QLineEdit>("Edit1")->setText("01");
    child<QLineEdit>("Edit2")->setText("20");
    child<QLineEdit>("Edit3")->setText("1");
    button("Button1")->click();
    child<QLineEdit>("Edit4")->setText("3p");
    button("Button1")->click();
    const QStringList shown = scriptedDialogs().messages();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], QStringLiteral("카테고리번호를 입력하세요."));
    EXPECT_EQ(shown[1], QStringLiteral("종료페이지를 입력하세요."));
    EXPECT_TRUE(shown[2].contains("3p"));
    EXPECT_TRUE(server.requests().isEmpty());
    // A first page after the last fetches nothing and leaves the size empty.
    child<QLineEdit>("Edit3")->setText("4");
    child<QLineEdit>("Edit4")->setText("3");
    button("Button1")->click();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(child<QLabel>("Label7")->text(), QString());
}

// The category and the page fields are handled differently. A slash in the category becomes "_",
// so "../01" turns into ".._01" and stays in the program's directory; a page that is not a whole
// number is refused with a box and no file.
TEST_F(KyoboBookTest, SaveNamesComeFromWholeNumbersOnly)
{
    child<QPlainTextEdit>("Memo2")->setPlainText("9788912345679");
    child<QCheckBox>("CheckBox1")->setChecked(true);
    child<QLineEdit>("Edit1")->setText("../01");
    child<QLineEdit>("Edit2")->setText("20");
    child<QLineEdit>("Edit3")->setText("1");
    child<QLineEdit>("Edit4")->setText("../../3");
    window->save();
    ASSERT_EQ(scriptedDialogs().messages().size(), 1);
    child<QLineEdit>("Edit4")->setText("3");
    const QString name = besideProgram(QStringLiteral("인터넷서점(KOR, 복본제거no)_.._01_20개_1p~3p.txt"));
    written << name;
    window->save();
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "9788912345679\r\n");

    // Without auto processing: the dialog; No to the overwrite question writes nothing.
    child<QCheckBox>("CheckBox1")->setChecked(false);
    child<QPlainTextEdit>("Memo2")->setPlainText("9780000000002");
    // The dialog answers with the name just written, so the file exists and the overwrite question
    // is asked.
    dialogs().answerSaveFile(name);
    dialogs().answerNo();
    window->save();
    // Reads the same file again from its start; the new number must not be in it.
    f.seek(0);
    EXPECT_EQ(f.readAll(), "9788912345679\r\n");
}

// A window its opener puts on a dark background: every text drawn straight on that background
// (labels, check boxes, radio buttons) is light enough to read.
TEST(HarvestWindowColours, TextsOnADarkWindowAreReadable)
{
    mossbank::WindowOpeners openers;
    mossbank::registerHarvestWindows(openers);
    // The weights add up to 1, so black gives 0 and white 1. They are applied to the channel
    // values as they stand, without undoing the gamma curve.
    const auto lightness = [](const QColor &c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF(); };
    int darkWindows = 0;
    for (const QString &item : openers.names()) {
        SCOPED_TRACE(item.toStdString());
        // The opener's result is not used. A new window is recognised by not being in this list,
        // which therefore has to be taken before the opener runs.
        const QWidgetList before = QApplication::topLevelWidgets();
        openers.find(item)();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (before.contains(w) || !w->isVisible() || !w->autoFillBackground())
                continue;
            const QColor back = w->palette().color(QPalette::Window);
            if (lightness(back) > 0.4)
                continue;
            ++darkWindows;
            const QList<QWidget *> texts = w->findChildren<QWidget *>();
            for (QWidget *t : texts) {
                // A child that fills its own background does not show the window's colour behind
                // its text, so comparing the two would say nothing.
                if (!t->isVisible() || t->autoFillBackground() ||
                    !(qobject_cast<QLabel *>(t) || qobject_cast<QCheckBox *>(t) || qobject_cast<QRadioButton *>(t)))
                    continue;
                // A widget may paint its text with another role than the usual one, so the role is
                // asked from the widget.
                const QColor fore = t->palette().color(t->foregroundRole());
                // On black the text must be lighter than 0.175, as (0.175 + 0.05) / 0.05 is 4.5.
                // Even white passes only on a background below about 0.18, though windows up to
                // 0.4 are examined.
                EXPECT_GT((lightness(fore) + 0.05) / (lightness(back) + 0.05), 4.5)
                    << t->metaObject()->className() << ' ' << t->objectName().toStdString() << ' '
                    << fore.name().toStdString() << " on " << back.name().toStdString();
            }
        }
        // Windows of one item are closed before the next opens, so that they do not pile up across
        // the names.
        mossbank::test::closeAllWindows();
    }
    // Without this the test would pass when no window is dark and nothing was compared.
    EXPECT_GE(darkWindows, 1); // the bookstore new-book list window
}
