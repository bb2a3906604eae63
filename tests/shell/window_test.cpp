// The main window's menu and gate, the opener, the update history and the statistics window.
#include "platform/process.h"
#include "platform/sql_error.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_opener.h"
#include "session/login_state.h"
#include "shell/entry.h"
#include "shell/main_menu.h"
#include "shell/main_window.h"
#include "shell/shell_windows.h"
#include "shell/statistics_window.h"
#include "shell/update_history_window.h"
#include "tests/shell/shell_support.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/window_fixture.h"

#include <QScrollBar>
#include <QAction>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QValueAxis>
#include <gtest/gtest.h>
#include <memory>

using mossbank::test::scriptedDialogs;

namespace {

// Builds real main, statistics and update history windows offscreen and reads back what a user
// would meet: captions, visible menus, enabled items, and what a click opens or a close leaves
// behind. Login data sits in one shared record, so a test puts the company level there first and
// constructs the main window afterwards; the gate has already been applied when the constructor
// returns. Clicks are made by triggering menu actions, which reach windows through a table of
// openers keyed by item name. The fixture puts the level back to 9 before each of its tests and
// closes the windows after it, while the look, statistics and history tests need no login.
void setLevel(const QString &level)
{
    // A reference, not a copy: the values stay in the shared record after this returns, until the
    // next call replaces them.
    mossbank::LoginState &s = mossbank::loginState();
    s.LoginOK = true;
    s.UserID = QStringLiteral("kim");
    // The level is text, so a test can hand in something that is no number; "abc" and a null
    // string are both gated as level 0.
    s.AdminLevel = level;
    // The user name and OfficeDept below are the two values the window caption shows, as 사용자 and
    // 사용처.
    s.UserName = QStringLiteral("김사서");
    s.OfficeCode = QStringLiteral("office1");
    s.OfficeDept = QStringLiteral("한빛도서");
}

// Captions of the menu-bar items shown.
QStringList barMenus(const TfrmMain &w)
{
    // Works on a window that was not shown yet, because QAction::isVisible is the action's own
    // flag and does not depend on the window being on screen.
    QStringList shown;
    for (QAction *a : w.menuBar()->actions()) {
        if (a->isVisible())
            shown << a->text();
    }
    return shown;
}

// Captions of the items shown inside a first-level menu.
QStringList shownIn(const TfrmMain &w, const char *menu)
{
    // Returns object names rather than captions, since captions repeat: 재고관리 is both N63 and
    // mnuStockPub, and 거래처관리 is both N1 and N14. The given name has to belong to an item with a
    // submenu, or menu() is null and the loop dereferences it.
    QStringList shown;
    for (QAction *a : w.item(QString::fromLatin1(menu))->menu()->actions()) {
        // Separators are visible actions too and would add entries to the list that belong to no
        // item.
        if (a->isVisible() && !a->isSeparator())
            shown << a->objectName();
    }
    return shown;
}

// True while a process runs from that program file.
bool runningFrom(const QString &program)
{
    // The exe links in /proc hold resolved paths, so symbolic links in the wanted path are
    // resolved before comparing. The program file must exist, as canonicalFilePath gives an empty
    // string for a missing one.
    const QString wanted = QFileInfo(program).canonicalFilePath();
    // /proc also has directories that are no process, such as /proc/sys; they have no exe link and
    // so do not match the path of an existing program.
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) == wanted)
            return true;
    }
    return false;
}

using mossbank::test::closeAllWindows;

// Level 9 is the default because it shows all twelve menus, so tests that are not about the gate
// find the item they click. The close in TearDown matters because the update history opens without
// a parent: it outlives the test's local main window and findOpenWindow would meet it in the next
// test.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { setLevel(QStringLiteral("9")); }
    void TearDown() override { closeAllWindows(); }
};

// Every item of the menu with its caption, in display order, written out here rather than taken
// from the table the menu is built from (a wrong caption there would pass unseen).
const char *const kMenuCaptions[][2] = {
    {"N210", "메인"},
    {"N39", "Exit"},
    {"tewt1", "데이타추출관리"},
    {"isbn4", "인터넷서점 신간 isbn 추출"},
    {"Isbn5", "가격,목차,Isbn 검색 추출"},
    {"Isbnnaver1", "가격,목차,Isbn 검색 추출(naver)"},
    {"N16", "어린이도서관도서목록추출"},
    {"N47", "목차/책소개/서평/이미지 파일추출"},
    {"N50", "네이버 표지"},
    {"N51", "알라딘 표지"},
    {"bestwebbuyscom1", "bestwebbuys.com 표지"},
    {"BarnsandNoblecom2", "BarnesandNoble.com 표지"},
    {"Amazoncom2", "Amazon.com 표지"},
    {"Booklookerde2", "Booklooker.de(독일) 표지"},
    {"Amazonde2", "Amazon.de(독일) 표지"},
    {"N40", "마크관리"},
    {"ImportMARC1", "MARC 반입"},
    {"ExportMARC1", "MARC 반출"},
    {"NewCreateMARC1", "MARC 생성"},
    {"marcto2", "MARC To Excel"},
    {"DB3", "Excel To MARC"},
    {"ConvertDatatoMARC1", "Convert Data to MARC"},
    {"tomarc3", "서지 to marc(개별)"},
    {"ExtractMARCLC1", "외부MARC다운로드(국중/방통대/LC)"},
    {"marcLC3", "marc해외추출(LC/해외대학)"},
    {"marckv2", "marc_kv"},
    {"N41", "십진분류"},
    {"N42", "서지데이타관리"},
    {"N53", "엑셀을이용한 도서일괄복본검색"},
    {"N54", "서지정보추출"},
    {"N43", "검수(입/출고)관리"},
    {"N7", "유통사메뉴"},
    {"N5", "주문도서등록"},
    {"N61", "발주관리"},
    {"OrderprocessMng1", "주문현황"},
    {"N57", "입고관리-검수"},
    {"N58", "출고관리"},
    {"N63", "재고관리"},
    {"N3", "입금관리"},
    {"N1", "거래처관리"},
    {"N2", "거래처(발주처)등록/수정(현매)"},
    {"mnuPublisher", "출판사메뉴"},
    {"mnuRegBook", "신규(출간)도서등록"},
    {"mnuStockPub", "재고관리"},
    {"N44", "신간도서주문"},
    {"N64", "신간목록 조회"},
    {"N4", "도서주문"},
    {"N12", "주문내역"},
    {"N18", "라벨출력"},
    {"N20", "청구기호/표지라벨"},
    {"N45", "업데이트내역"},
    {"DLS2", "DLS"},
    {"N14", "거래처관리"},
    {"N46", "관리자모드"},
    {"N66", "업체관리"},
    {"N21", "업체관리2"},
    {"N17", "영업관리"},
    {"N68", "버전관리"},
    {"N23", "통계"},
};

// Checks both directions: each written row must exist as an action with its caption, and the names
// in the menu table must equal the written ones in order. An added, dropped or moved item fails
// even when the remaining captions are right.
TEST_F(MainWindowTest, EveryItemExistsWithItsCaption)
{
    // The braces are needed: with parentheses this line would declare a function instead of a
    // window. An empty opener table is enough here, since the items are built whether or not
    // something can be opened from them.
    TfrmMain w{mossbank::WindowOpeners()};
    QStringList built;
    for (const mossbank::MainMenuItem &spec : mossbank::mainMenuItems()) {
        if (!spec.isSeparator())
            built << spec.name;
    }
    QStringList expected;
    for (const auto &row : kMenuCaptions) {
        const QString name = QString::fromUtf8(row[0]);
        expected << name;
        QAction *a = w.findChild<QAction *>(name);
        // Fatal, because the next line reads the text through this pointer.
        ASSERT_NE(a, nullptr) << row[0];
        EXPECT_EQ(a->text(), QString::fromUtf8(row[1])) << row[0];
    }
    EXPECT_EQ(built, expected);
    const qsizetype items = built.size();
    // The comparison above would still pass if the same item were taken out of both lists; the
    // fixed count catches that.
    EXPECT_EQ(items, 59);
    EXPECT_EQ(w.item(QStringLiteral("bestwebbuyscom1"))->text(), QStringLiteral("bestwebbuys.com 표지"));
    EXPECT_EQ(w.item(QStringLiteral("Amazonde2"))->text(), QStringLiteral("Amazon.de(독일) 표지"));
    EXPECT_EQ(w.item(QStringLiteral("BarnsandNoblecom2"))->text(), QStringLiteral("BarnesandNoble.com 표지"));
    // The flat name list says nothing about nesting, so one third-level item is checked to hang
    // under its own parent menu.
    EXPECT_EQ(w.item(QStringLiteral("N2"))->parent(), w.item(QStringLiteral("N1"))->menu());
    EXPECT_EQ(w.objectName(), QStringLiteral("frmMain"));
    EXPECT_EQ(w.menuBar()->font().family(), QStringLiteral("NanumGothic"));
    EXPECT_EQ(w.menuBar()->font().pointSize(), 10);
    EXPECT_EQ(w.centralWidget()->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Mossbank MARC 및 검수관리"));
}

TEST_F(MainWindowTest, StaysOnTheScreenWithEveryMenuInReach)
{
    mossbank::applyLook();
    TfrmMain w{mossbank::WindowOpeners()};
    w.show();
    // Sizes and the frame are settled by the event loop after show, so the geometry is read only
    // after the events ran.
    QApplication::processEvents();
    const QRect screen = w.screen()->availableGeometry();
    // frameGeometry includes the title bar and borders, so the whole frame has to fit on the
    // screen, not just the client area.
    EXPECT_TRUE(screen.contains(w.frameGeometry()))
        << w.frameGeometry().x() << "," << w.frameGeometry().width() << " on " << screen.width();

    // On a 1366-wide screen the administrator's twelve menus all show on the bar.
    w.resize(1366, w.height());
    QApplication::processEvents();
    const QStringList shown = barMenus(w);
    ASSERT_EQ(shown.size(), 12);
    for (QAction *a : w.menuBar()->actions()) {
        if (!a->isVisible())
            continue;
        // A menu that did not fit would have no area of its own or would end past the right edge
        // of the bar; the two checks below cover both.
        const QRect r = w.menuBar()->actionGeometry(a);
        EXPECT_FALSE(r.isEmpty()) << a->text().toStdString();
        EXPECT_LE(r.right(), w.menuBar()->width()) << a->text().toStdString();
    }
    // The style sheet belongs to the application, not to this window; emptying it gives later
    // tests the plain look again.
    qApp->setStyleSheet(QString());
}

// Each pair has the same type, text and size and differs only in being enabled, so a different
// pixel colour can come only from the disabled style.
TEST(LookTest, DisabledControlsLookDisabled)
{
    mossbank::applyLook();
    // The colour inside the border, away from the caption.
    auto fill = [](QWidget &w) {
        // The fixed size decides the sampled point: at 120 by 30 it is x 4, y 15, just inside the
        // left border at half height.
        w.resize(120, 30);
        w.show();
        QApplication::processEvents();
        return w.grab().toImage().pixelColor(4, w.height() / 2);
    };
    QPushButton live(QStringLiteral("저장"));
    QPushButton dead(QStringLiteral("저장"));
    dead.setEnabled(false);
    EXPECT_NE(fill(live), fill(dead));
    QLineEdit liveBox(QStringLiteral("1234"));
    QLineEdit deadBox(QStringLiteral("1234"));
    deadBox.setEnabled(false);
    EXPECT_NE(fill(liveBox), fill(deadBox));
    qApp->setStyleSheet(QString());
}

// The expected caption takes its version part from the same static function, so the comparison
// does not depend on the wording of the system message. The last check pins the part that has to
// be there: the failure text with code 2, directly after the user's bracket.
TEST_F(MainWindowTest, CaptionCarriesCompanyUserAndVersionText)
{
    TfrmMain w{mossbank::WindowOpeners()};
    // No program file beside the test: the caption carries the failure text.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Mossbank MARC Solution [사용처 : 한빛도서 ] [사용자 : 김사서 ][") +
                                   TfrmMain::GetFileVersionText(QStringLiteral("Mossbank_MARC")) + QStringLiteral("]"));
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("][GetFileVersionInfo failed: (2) ")));
}

// One window per level, compared with hand-written lists. The thresholds seen here are 1, 5 and a
// higher one reached by level 9; level 3 gives the same bar as level 1, so the gate compares with
// "at least" and not with "equal".
TEST_F(MainWindowTest, GateShowsFirstTwoLevelsByCompanyLevel)
{
    const QStringList level0 = {QStringLiteral("메인"), QStringLiteral("검수(입/출고)관리"), QStringLiteral("업데이트내역"),
                                QStringLiteral("통계")};
    const QStringList level1 = {QStringLiteral("메인"), QStringLiteral("데이타추출관리"), QStringLiteral("마크관리"),
                                QStringLiteral("십진분류"), QStringLiteral("검수(입/출고)관리"),
                                QStringLiteral("업데이트내역"), QStringLiteral("통계")};
    const QStringList level5 = {QStringLiteral("메인"), QStringLiteral("데이타추출관리"), QStringLiteral("마크관리"),
                                QStringLiteral("십진분류"), QStringLiteral("검수(입/출고)관리"),
                                QStringLiteral("신간도서주문"), QStringLiteral("업데이트내역"), QStringLiteral("통계")};
    const QStringList level9 = {QStringLiteral("메인"), QStringLiteral("데이타추출관리"), QStringLiteral("마크관리"),
                                QStringLiteral("십진분류"), QStringLiteral("서지데이타관리"),
                                QStringLiteral("검수(입/출고)관리"), QStringLiteral("신간도서주문"),
                                QStringLiteral("라벨출력"), QStringLiteral("업데이트내역"), QStringLiteral("DLS"),
                                QStringLiteral("관리자모드"), QStringLiteral("통계")};
    // These six show at level 0 too, although 마크관리 itself is missing from that bar: an item keeps
    // its own visible flag when its parent menu is hidden.
    const QStringList marcBase = {QStringLiteral("ImportMARC1"), QStringLiteral("ExportMARC1"),
                                  QStringLiteral("NewCreateMARC1"), QStringLiteral("marcto2"), QStringLiteral("DB3"),
                                  QStringLiteral("ExtractMARCLC1")};
    const QStringList marcAll = {QStringLiteral("ImportMARC1"), QStringLiteral("ExportMARC1"),
                                 QStringLiteral("NewCreateMARC1"), QStringLiteral("marcto2"), QStringLiteral("DB3"),
                                 QStringLiteral("ConvertDatatoMARC1"), QStringLiteral("tomarc3"),
                                 QStringLiteral("ExtractMARCLC1"), QStringLiteral("marcLC3"), QStringLiteral("marckv2")};
    const struct {
        QString level;
        QStringList bar;
        bool naver;      // level-5 item of 데이타추출관리, hidden in the form
        bool childLib;   // level-8 item N16
        QStringList marc;
    } cases[] = {
        {QStringLiteral("0"), level0, false, false, marcBase},
        {QStringLiteral("1"), level1, false, false, marcBase},
        {QStringLiteral("3"), level1, false, false, marcBase},
        {QStringLiteral("5"), level5, true, false, marcBase},
        {QStringLiteral("9"), level9, true, true, marcAll},
        {QStringLiteral("abc"), level0, false, false, marcBase}, // not a whole number: 0
        {QString(), level0, false, false, marcBase},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level.toStdString());
        setLevel(c.level);
        // Built inside the loop and after setLevel, because the window takes the level when it is
        // constructed.
        TfrmMain w{mossbank::WindowOpeners()};
        EXPECT_EQ(barMenus(w), c.bar);
        EXPECT_EQ(w.item(QStringLiteral("Isbnnaver1"))->isVisible(), c.naver);
        EXPECT_EQ(w.item(QStringLiteral("N16"))->isVisible(), c.childLib);
        EXPECT_EQ(shownIn(w, "N40"), c.marc);
        // Below the second level the form's visibility stands, whatever the level tags.
        EXPECT_TRUE(w.item(QStringLiteral("N63"))->isVisible());
        EXPECT_TRUE(w.item(QStringLiteral("N2"))->isVisible());
        // The publisher menu is gated at level 5.
        QStringList n43{QStringLiteral("N7"), QStringLiteral("N1")};
        // The naver flag is true for levels 5 and 9 in the table, so it also stands for "level 5
        // or more" here.
        if (c.naver)
            n43 << QStringLiteral("mnuPublisher");
        EXPECT_EQ(shownIn(w, "N43"), n43);
        // Visible even at level 0, where its parent mnuPublisher is hidden, since the third level
        // keeps its own flag.
        EXPECT_TRUE(w.item(QStringLiteral("mnuRegBook"))->isVisible());
    }
    // The last case left a null level behind; 서지데이타관리 and 관리자모드 are on the bar only in the level 9
    // case.
    setLevel(QStringLiteral("9"));
    TfrmMain w{mossbank::WindowOpeners()};
    EXPECT_EQ(shownIn(w, "N46"), QStringList({QStringLiteral("N66"), QStringLiteral("N21"), QStringLiteral("N17"),
                                              QStringLiteral("N68")}));
    EXPECT_EQ(shownIn(w, "N42"), QStringList({QStringLiteral("N53"), QStringLiteral("N54")}));
}

// An item is enabled when it has a submenu, an opener registered under its name, or an action the
// main window carries out itself. marcLC3 is of the last kind: the outside program test triggers
// it with an empty opener table.
TEST_F(MainWindowTest, ItemsWithoutAWindowAreDisabled)
{
    mossbank::WindowOpeners openers;
    mossbank::registerShellWindows(openers);
    TfrmMain w(openers);
    const QStringList working = {QStringLiteral("N39"), QStringLiteral("N45"), QStringLiteral("N68"),
                                 QStringLiteral("N23"), QStringLiteral("marcLC3")};
    for (const mossbank::MainMenuItem &spec : mossbank::mainMenuItems()) {
        if (spec.isSeparator())
            continue;
        QAction *a = w.item(spec.name);
        const bool submenu = a->menu() != nullptr;
        // A menu with a submenu stays enabled even when none of its own items can be used, so the
        // user can still open it and look.
        EXPECT_EQ(a->isEnabled(), submenu || working.contains(spec.name)) << spec.name.toStdString();
    }
}

// Follows one window through three states: open, closed but not yet deleted, and gone. The middle
// one is the risky one, because the closed object still exists and a lookup could hand it out
// shortly before it is freed.
TEST_F(MainWindowTest, OpenerKeepsOneInstanceAndNeverFindsAFreedOne)
{
    mossbank::WindowOpeners openers;
    mossbank::registerShellWindows(openers);
    TfrmMain w(openers);
    w.item(QStringLiteral("N45"))->trigger();
    w.item(QStringLiteral("N45"))->trigger();
    QList<TfrmUphistory *> open = w.findChildren<TfrmUphistory *>(); // none: no parent
    EXPECT_TRUE(open.isEmpty());
    int count = 0;
    // Counted over the top-level widgets of the application, because a window without a parent is
    // not reachable from the main window's children.
    for (QWidget *t : QApplication::topLevelWidgets())
        count += qobject_cast<TfrmUphistory *>(t) != nullptr;
    EXPECT_EQ(count, 1);
    TfrmUphistory *first = mossbank::findOpenWindow<TfrmUphistory>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->parentWidget(), nullptr);

    // Closed, it frees itself; before its deletion runs, a click builds a new one.
    QPointer<TfrmUphistory> closed = first;
    first->close();
    w.item(QStringLiteral("N45"))->trigger();
    TfrmUphistory *second = mossbank::findOpenWindow<TfrmUphistory>();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    // Compared while the first window still exists; after its deletion a new window could get the
    // same address.
    EXPECT_NE(second, closed.data());
    // Deferred deletes are sent explicitly, as the test has no running event loop that would
    // return and carry them out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_NE(mossbank::findOpenWindow<TfrmUphistory>(), nullptr);
}

// The opposite of the update history: closing hides the window and the next click shows the same
// object, so typed text and edited cells survive.
TEST_F(MainWindowTest, StatisticsHidesOnCloseAndComesBackWithWhatWasTyped)
{
    mossbank::WindowOpeners openers;
    mossbank::registerShellWindows(openers);
    TfrmMain w(openers);
    w.item(QStringLiteral("N23"))->trigger();
    TfrmStatistics *stats = mossbank::findOpenWindow<TfrmStatistics>();
    ASSERT_NE(stats, nullptr);
    QTest::keyClicks(stats->Edit1, QStringLiteral("321"));
    // The column comes first, then the row: column 1, row 3, with row 0 as the header.
    stats->AdvStringGrid2->setCell(1, 3, QStringLiteral("9999"));
    EXPECT_TRUE(stats->close());
    EXPECT_FALSE(stats->isVisible());
    // Had the close scheduled a deletion, it would happen here and the pointer compared below
    // would be dangling.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w.item(QStringLiteral("N23"))->trigger();
    EXPECT_EQ(mossbank::findOpenWindow<TfrmStatistics>(), stats);
    EXPECT_TRUE(stats->isVisible());
    EXPECT_EQ(stats->Edit1->text(), QStringLiteral("321"));
    EXPECT_EQ(stats->AdvStringGrid2->cell(1, 3), QStringLiteral("9999"));
}

// The constructor throws, so the opener never gets a window. The error has to end in one message
// box at the click, with the wait cursor taken off again and nothing left for findOpenWindow to
// return.
TEST_F(MainWindowTest, FailedCreationIsReportedAndTheCursorRestored)
{
    struct Broken : QWidget {
        Broken() { throw mossbank::SqlError(QStringLiteral("Can't connect to server"), 2003); }
    };
    mossbank::WindowOpeners openers;
    // N66 has no window among the shell's own openers; registering one here is what enables the
    // item so that trigger does something.
    openers.add(QStringLiteral("N66"), [] { mossbank::openWindow<Broken>(); });
    TfrmMain w(openers);
    w.item(QStringLiteral("N66"))->trigger();
    // Override cursors are stacked for the whole application, so one left over would stay on every
    // window.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{QStringLiteral("Can't connect to server")});
    EXPECT_EQ(mossbank::findOpenWindow<Broken>(), nullptr);
}

// Cut to 734 pixels high (a 768-high screen less a panel): every grid row shows without a scroll
// bar, and the chart keeps what is left.
TEST(Statistics, OnALowScreenTheGridsShowEveryRow)
{
    TfrmStatistics s;
    s.resize(1228, 734);
    s.show();
    // One pass can post further layout work, so a few passes are run until the sizes stand.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    for (mossbank::Grid *grid : {s.AdvStringGrid1, s.AdvStringGrid2, s.AdvStringGrid3}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        EXPECT_EQ(grid->verticalScrollBar()->maximum(), 0);
        // rowCount includes the header but view rows do not, so the last data row is rowCount
        // minus 2: 12 in a grid of 14. Its top plus its height must lie inside the viewport.
        EXPECT_LE(grid->rowViewportPosition(grid->rowCount() - 2) + grid->rowHeight(), grid->viewport()->height());
    }
    EXPECT_GE(s.Chart1->height(), 200);
    EXPECT_LE(s.Chart1->geometry().bottom(), s.height());
}

TEST(Statistics, GridsAndChartHoldTheCounts)
{
    TfrmStatistics s;
    EXPECT_EQ(s.objectName(), QStringLiteral("frmStatistics"));
    EXPECT_EQ(s.windowTitle(), QStringLiteral("MARC 데이타 통걔"));
    // Must stay off: with it on, closing would free the window and lose what was typed.
    EXPECT_FALSE(s.testAttribute(Qt::WA_DeleteOnClose));
    // The row counts include the header: 14 is the header and the years 2017 down to 2005, 13 is
    // the header and twelve months.
    const struct {
        mossbank::Grid *grid;
        QStringList headers;
        int rows;
        QStringList first;
        QStringList last;
    } grids[] = {
        {s.AdvStringGrid1, {QStringLiteral("년도"), QStringLiteral("국내MARC"), QStringLiteral("해외MARC")}, 14,
         {QStringLiteral("2017"), QStringLiteral("24098"), QStringLiteral("34097")},
         {QStringLiteral("2005"), QStringLiteral("61983"), QStringLiteral("83908")}},
        {s.AdvStringGrid2, {QStringLiteral("월"), QStringLiteral("수량")}, 13, {QStringLiteral("1월"), QStringLiteral("4920")},
         {QStringLiteral("12월"), QStringLiteral("4902")}},
        {s.AdvStringGrid3, {QStringLiteral("월"), QStringLiteral("수량")}, 13, {QStringLiteral("1월"), QStringLiteral("8983")},
         {QStringLiteral("12월"), QStringLiteral("6893")}},
    };
    for (const auto &g : grids) {
        EXPECT_FALSE(g.grid->hasCheckColumn());
        EXPECT_TRUE(g.grid->isEditable());
        EXPECT_EQ(g.grid->headerTexts(), g.headers);
        ASSERT_EQ(g.grid->rowCount(), g.rows);
        for (int c = 0; c < g.first.size(); ++c) {
            EXPECT_EQ(g.grid->cell(c, 1), g.first[c]);
            EXPECT_EQ(g.grid->cell(c, g.rows - 1), g.last[c]);
        }
    }
    EXPECT_TRUE(s.Edit1->text().isEmpty());

    QChart *chart = s.Chart1->chart();
    EXPECT_EQ(chart->title(), QStringLiteral("MARC 연간 데이타 통계"));
    ASSERT_EQ(chart->series().size(), 2);
    EXPECT_EQ(s.Series1->name(), QStringLiteral("국내MARC"));
    EXPECT_EQ(s.Series2->name(), QStringLiteral("해외MARC"));
    // The chart covers 8 of the 13 years in the grid and runs the other way, oldest first. Its
    // index 7 is therefore 2017 and must equal the first data row of the first grid, 24098 and
    // 34097.
    ASSERT_EQ(s.Series1->count(), 8);
    EXPECT_EQ(s.Series1->at(0).y(), 67065); // 2010
    EXPECT_EQ(s.Series1->at(7).y(), 24098); // 2017
    EXPECT_EQ(s.Series2->at(7).y(), 34097);
    EXPECT_TRUE(s.Series1->pointsVisible());
    EXPECT_TRUE(s.Series1->pointLabelsVisible());
    // value(0) gives null when there is no axis and the cast gives null for another axis type, so
    // the one check below covers both.
    auto *years = qobject_cast<QBarCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_NE(years, nullptr);
    EXPECT_EQ(years->titleText(), QStringLiteral("년도"));
    EXPECT_EQ(years->categories().first(), QStringLiteral("2010"));
    EXPECT_EQ(years->categories().last(), QStringLiteral("2017"));
    auto *counts = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->titleText(), QStringLiteral("건수"));
    EXPECT_EQ(counts->min(), 0);
    EXPECT_EQ(counts->max(), 150000);
    // Four ticks over 0 to 150000 put the grid lines at round steps of 50000.
    EXPECT_EQ(counts->tickCount(), 4);
}

TEST(UpdateHistory, NewestEntryFirstOldestLast)
{
    TfrmUphistory h;
    EXPECT_EQ(h.windowTitle(), QStringLiteral("업데이트 내역"));
    const QString text = h.Memo1->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("2017.05.15 라벨출력 : 라벨출력 설정파일명 수정\n")));
    // Trimming first drops a closing line break, which would otherwise make the last section an
    // empty string.
    EXPECT_TRUE(text.trimmed().section(QLatin1Char('\n'), -1).startsWith(QStringLiteral("2014.10.21")));
    EXPECT_FALSE(h.Memo1->isReadOnly());
    EXPECT_EQ(h.Memo1->font().pixelSize(), 17);
    // The window opener relies on this: a closed history is freed and the next click builds a new
    // one.
    EXPECT_TRUE(h.testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(MainWindowTest, OutsideProgramStartsDetachedAndTheCloseEndsIt)
{
    QTemporaryDir dir;
    const QString zclient = dir.path() + QStringLiteral("/MossbankZClient");
    ASSERT_TRUE(shelltest::placeFakeProgram(dir.path(), QStringLiteral("MossbankZClient"), true));
    // Tells the main window where the program is; it has to be set before the item is triggered.
    qputenv("MOSSBANK_ZCLIENT", zclient.toLocal8Bit());
    auto w = std::make_unique<TfrmMain>(mossbank::WindowOpeners());
    w->item(QStringLiteral("marcLC3"))->trigger();
    const QStringList record = shelltest::waitForRecord(zclient);
    ASSERT_EQ(record.size(), 2);
    EXPECT_EQ(record[0], QStringLiteral("0"));
    EXPECT_TRUE(runningFrom(zclient));
    // The close ends it.
    w->show();
    EXPECT_TRUE(w->close());
    // The process ends some time after close returns, so its end is polled for up to ten seconds.
    // qWait keeps events running meanwhile.
    QDeadlineTimer deadline(10000);
    while (runningFrom(zclient) && !deadline.hasExpired())
        QTest::qWait(20);
    EXPECT_FALSE(runningFrom(zclient));

    // Missing: nothing happens, nothing is shown.
    qputenv("MOSSBANK_ZCLIENT", (dir.path() + QStringLiteral("/missing")).toLocal8Bit());
    TfrmMain other{mossbank::WindowOpeners()};
    other.item(QStringLiteral("marcLC3"))->trigger();
    EXPECT_TRUE(scriptedDialogs().shown().isEmpty());
    // The environment belongs to the whole test process, so the variable must not reach later
    // tests.
    qunsetenv("MOSSBANK_ZCLIENT");
}

} // namespace
