// Work lists and projects in the MARC list window, offscreen on the test server: a list saved from
// page 1 and opened again, a list changed by another user meanwhile, an order sheet made by
// openpyxl read, looked up (both ISBN forms, an empty ISBN) and registered, projects found by
// company, opened, edited, saved against another user's save, and the record editor's double-click.
#include "marclist/marc_grid_row.h"
#include "marclist/marc_list_window.h"
#include "marclist/model/project_store.h"
#include "marclist/model/work_list_store.h"
#include "marclist/project_actions.h"
#include "marclist/record_editor_link.h"
#include "marclist/work_list_actions.h"
#include "platform/db_settings.h"
#include "platform/sql_statement.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_opener.h"
#include "tests/marclist/marclist_test_support.h"
#include "tests/support/make_workbook.h"
#include "tests/support/on_screen.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/session_fixture.h"
#include "tests/support/temp_file.h"
#include "tests/support/window_fixture.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

using namespace mossbank;
using mossbank::test::makeWorkbook;
using mossbank::test::sampleMarc;
using mossbank::test::scriptedDialogs;

// Both forms carry valid check digits, so one converts to the other: 9788912345679 without 978 and
// its last digit is 891234567, whose weighted sum 273 needs 2 more to reach a multiple of 11,
// hence 8912345672. The tests store one form and search by the other.
const QString kIsbnA = QStringLiteral("9788912345679"); // 10 form 8912345672
const QString kIsbnB = QStringLiteral("9788976543219"); // 10 form 8976543211

using mossbank::test::makeWorkbook;

// Signs in and opens the window on emptied tables for each test. The tests press buttons by object
// name and call grid handlers directly; they check the widgets, the scripted dialogs' texts and
// the rows in the database.
class WorkListWindow : public mossbank::test::WindowFixture<TfrmMarcDown, mossbank::test::SessionFixture> {
protected:
    void beforeWindow() override
    {
        // Several checks count a whole table or expect list number 1, so rows left by an earlier
        // test would break them.
        clearTables({QStringLiteral("MARCTEMP"), QStringLiteral("MARCTEXT"), QStringLiteral("projectMng"),
                     QStringLiteral("project_excel"), QStringLiteral("project_tmpMarc")});
        // Office A and user kim come back in the checks: OFFICECODE and USERID of a saved list,
        // companycode and regManager of a registered project.
        login(QStringLiteral("A"), QStringLiteral("5"), QStringLiteral("kim"));
    }
    void SetUp() override
    {
        WindowFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so this code would
        // still run; without the test a null window would be dereferenced here.
        if (window) {
            lists = window->findChild<WorkListActions *>();
            projects = window->findChild<ProjectActions *>();
        }
    }
    void TearDown() override
    {
        // The openers go first: the double-click test registers one that captures its local
        // variables by reference, and those are gone by the time TearDown runs.
        windowOpeners().clear();
        WindowFixture::TearDown();
    }
    // Page 1 holds the work list, page 2 the records looked up for an order sheet, page 3 the open
    // project's records. Row 0 of a grid is its header, so n records make a rowCount of n + 1.
    Grid *grid(int page) const { return window->page(page).grid; }
    QString label(const char *name) const { return child<QLabel>(name)->text(); }
    void click(const char *name) { button(name)->click(); }
    // Stores one book. The number is what a look-up shows in mgcSno, and gubun is what it shows in
    // mgcOrigin. The ISBN goes both into the column and into the record's own text, so a test of
    // differing texts has to pass or update the column's form deliberately.
    void addStore(int no, const QString &isbn, const QString &title, const QString &gubun = QStringLiteral("1"))
    {
        mossbank::test::MarcTextInsert row;
        row.no = no;
        row.isbn = isbn;
        row.title = title;
        row.gubun = gubun;
        row.company = QStringLiteral("B");
        row.author = QStringLiteral("저자") + QString::number(no);
        row.marc = sampleMarc(isbn, title);
        mossbank::test::insertMarcText(db, row);
    }
    // Gives a single result as text whatever the column's type, which is why counts are compared
    // with strings such as "2".
    QString value(const QString &sql) { return scalar(sql).toString(); }

    // Both are found as children of the window, which owns them; they are not to be deleted here
    // or used after the window is gone.
    WorkListActions *lists = nullptr;
    ProjectActions *projects = nullptr;
};

// Saves two of three rows through the panel, empties the grid and opens the list again, so what
// the last checks see can only have come from the database.
TEST_F(WorkListWindow, AListSavedFromTickedRowsOpensAsSaved)
{
    Grid *g = grid(1);
    // Row 1 a stored record without 245 $d; row 2 not stored; row 3 not ticked.
    const QString noD = QStringLiteral("000nam k\r\n020  $a9780306406157%\r\n24510$a영어책 /$c홍길동 지음%\r\n");
    // One source is reused for the three rows, and a field that is not set again keeps its last
    // value. Row 2 must therefore clear sno, while row 3 goes on with row 2's searched ISBN.
    MarcGridSource s;
    s.no = QStringLiteral("7");
    s.sno = QStringLiteral("17");
    s.searchIsbn = QStringLiteral("8912345672");
    FillMarcGridRow(*g, 1, noD, s);
    s.no = QStringLiteral("8");
    // No stored record: the empty number is saved as 0, and the opened list shows "0" in row 2.
    s.sno = QString();
    s.searchIsbn = kIsbnB;
    FillMarcGridRow(*g, 2, sampleMarc(kIsbnB, QStringLiteral("광장")), s);
    s.no = QStringLiteral("9");
    FillMarcGridRow(*g, 3, sampleMarc(kIsbnA, QStringLiteral("셋째")), s);
    g->setChecked(1, true);
    g->setChecked(2, true);

    auto &d = scriptedDialogs();
    auto *panel = child<QFrame>("WorkListSavePanel");
    click("AdvGlassButton46");
    EXPECT_TRUE(panel->isVisible());
    // The name is still empty, so the save is refused before anything is written.
    click("AdvGlassButton48");
    EXPECT_EQ(d.lastText(), QStringLiteral("저장할 목록이름을 입력해주세요."));
    // The blanks around the name are cut and the inner one stays: the query below looks for '월요일
    // 목록' and would miss a name with leading blanks.
    child<QLineEdit>("WorkListNameEdit")->setText(QStringLiteral("  월요일 목록 "));
    click("AdvGlassButton48");
    EXPECT_EQ(d.lastText(), QStringLiteral("임시저장 완료"));
    EXPECT_FALSE(panel->isVisible());
    // Two rows, as the third was not ticked. The list is number 1 because the table was empty.
    EXPECT_EQ(value(QStringLiteral("select count(*) from MARCTEMP where LISTNAME = '월요일 목록' and LISTNUM = 1"
                                   " and OFFICECODE = 'A' and USERID = 'kim'")),
              QStringLiteral("2"));
    EXPECT_FALSE(window->hasUnsavedChanges());
    // click() works on an enabled button even when its panel is hidden. The edit still holds the
    // name just saved, so the second save meets its own list and is refused.
    click("AdvGlassButton48");
    EXPECT_EQ(d.lastText(), QStringLiteral("동일한 \"목록이름\"이 존재합니다. 중복되지 않게 변경하세요!"));

    g->clearRows();
    click("AdvGlassButton47");
    Grid *saved = child<Grid>("AdvColumnGrid1");
    ASSERT_EQ(saved->rowCount(), 2);
    // cell() takes the column first, then the row. The columns compared are number, name, user,
    // count of records and office; column 4 is left out.
    EXPECT_EQ(saved->cell(0, 1) + u'|' + saved->cell(1, 1) + u'|' + saved->cell(2, 1) + u'|' + saved->cell(3, 1) + u'|'
                  + saved->cell(5, 1),
              QStringLiteral("1|월요일 목록|kim|2|A"));
    // The handler works on the current row, so the row has to be set before the call.
    saved->setCurrentRow(1);
    lists->AdvColumnGrid1DblClick();
    ASSERT_EQ(g->rowCount(), 3);
    // Row 1's 245 has $c but no $d, and the author still comes out as the $c text. Its own ISBN
    // begins 978-0, but 8912345672 was searched, so the origin is "1".
    const struct {
        int row;
        QString no, sno, author, origin;
    } rows[] = {
        {1, QStringLiteral("7"), QStringLiteral("17"), QStringLiteral("홍길동 지음"), QStringLiteral("1")},
        {2, QStringLiteral("8"), QStringLiteral("0"), QStringLiteral("최인훈 지음"), QStringLiteral("1")},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(g->cell(mgcNo, r.row), r.no);
        EXPECT_EQ(g->cell(mgcSno, r.row), r.sno);
        EXPECT_EQ(g->cell(mgcAuthor, r.row), r.author);
        // From the searched ISBN, not the record's own (an English one in row 1).
        EXPECT_EQ(g->cell(mgcOrigin, r.row), r.origin);
        EXPECT_TRUE(g->cell(mgcPartNo, r.row).isEmpty());
        // Ticks choose what is saved and are not part of the list, so the rows open unticked.
        EXPECT_FALSE(g->isChecked(r.row));
    }
    // The record comes back unchanged, its line ends included.
    EXPECT_EQ(g->cell(mgcMarc, 1), noD);
    EXPECT_EQ(window->pages().sourceLabel->text(),
              QStringLiteral("Load 한 목록은 %1에 저장한 \"월요일 목록\" 목록입니다.").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    // Opening a list hides the panel, and rows just loaded do not count as unsaved changes.
    EXPECT_FALSE(child<QFrame>("SavedListsPanel")->isVisible());
    EXPECT_FALSE(window->hasUnsavedChanges());
}

// The save takes the grid's texts as UTF-8 straight from its cells: every row stores what the
// record-by-record save of the same cells' texts stores, byte for byte, whichever form a cell is
// kept in (one byte a character, UTF-16, UTF-8), and an empty cell is '', never NULL.
TEST_F(WorkListWindow, ASavedListStoresEachCellAsItsTextWouldBeStored)
{
    // 33 characters eight times, 264 in all, enough to make a text long and mostly ASCII. The
    // backslash before 0 matters as well: in a MySQL string literal that pair means a NUL byte, so
    // text sent unescaped would come back different.
    const QString asciiRun = QStringLiteral("=650  \\0$aLibraries$xAutomation. ").repeated(8);
    // Each text needs another conversion to UTF-8. é, ï and ÿ take one byte in Latin-1 and two in
    // UTF-8; the character beyond the BMP is two UTF-16 units and four bytes in UTF-8. The last
    // two cases have an empty searched ISBN and little or no record text.
    const struct {
        const char *name;
        QString marc;
        QString searchIsbn;
    } cases[] = {
        {"Hangul and ASCII, long (kept as UTF-8)", sampleMarc(kIsbnA, QStringLiteral("한국 현대 문학의 이해 ").repeated(3)) + asciiRun, kIsbnA},
        {"Hangul only (kept as UTF-16)", QStringLiteral("가나다라마바사").repeated(30), QString()},
        {"Latin-1 only (one byte a character)", QString::fromUtf8("000nam k\r\n24510$aCafé naïve ÿ%\r\n") + asciiRun, QStringLiteral("8912345672")},
        {"a character beyond the BMP", asciiRun + QString::fromUtf8("\xF0\x9F\x93\x9A 책") + asciiRun, kIsbnB},
        {"short", QStringLiteral("000nam k"), QString()},
        {"empty", QString(), QString()},
    };
    Grid *g = grid(1);
    QList<WorkListRecord> asTexts;
    int row = 0;
    for (const auto &c : cases) {
        ++row;
        MarcGridSource s;
        // Numbers 101 to 106 identify the cases in the join below. Odd rows carry a stored number
        // and even rows none, so that both a given number and the 0 for an empty one are compared.
        s.no = QString::number(100 + row);
        s.sno = row % 2 ? QString::number(row) : QString();
        s.searchIsbn = c.searchIsbn;
        FillMarcGridRow(*g, row, c.marc, s);
        g->setChecked(row, true);
        // The texts are read back from the cells, not taken from the case table, so both saves
        // start from what the grid really holds.
        asTexts.append({g->cell(mgcNo, row), g->cell(mgcSno, row), g->cell(mgcIsbn, row), g->cell(mgcSearchIsbn, row),
                        g->cell(mgcMarc, row)});
    }
    child<QLineEdit>("WorkListNameEdit")->setText(QStringLiteral("셀 그대로"));
    click("AdvGlassButton48");
    ASSERT_EQ(scriptedDialogs().lastText(), QStringLiteral("임시저장 완료"));
    // The same rows go straight to the store as texts, under another name because a second list of
    // the same name is refused by the window.
    WorkListStore(db).save(QStringLiteral("A"), QStringLiteral("kim"), QStringLiteral("텍스트로"), QDate::currentDate(), asTexts);

    // a is the list saved by the window, b the one saved from texts. hex() makes the comparison
    // one of bytes, where a collation could call different texts equal. Ordering by a.id gives the
    // rows in the order they were saved, which the loop over the cases relies on.
    SqlStatement q(db, QStringLiteral(
        "select a.NUM, a.SNO, hex(a.ISBN), hex(b.ISBN), hex(a.SRH_ISBN), hex(b.SRH_ISBN), hex(a.MARCFILE), hex(b.MARCFILE),"
        " a.ISBN is null or a.SRH_ISBN is null or a.MARCFILE is null, b.NUM, b.SNO"
        " from MARCTEMP a join MARCTEMP b on b.LISTNAME = '텍스트로' and b.NUM = a.NUM"
        " where a.LISTNAME = '셀 그대로' order by a.id"));
    q.exec();
    row = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ++row;
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 100 + row);
        EXPECT_EQ(q.value(1).toInt(), row % 2 ? row : 0);
        EXPECT_EQ(q.value(2).toString(), q.value(3).toString());
        EXPECT_EQ(q.value(4).toString(), q.value(5).toString());
        EXPECT_EQ(q.value(6).toString(), q.value(7).toString());
        // Also compared with the original text: two saves that were wrong in the same way would
        // still agree with each other.
        EXPECT_EQ(QByteArray::fromHex(q.value(6).toString().toLatin1()), c.marc.toUtf8());
        EXPECT_EQ(QByteArray::fromHex(q.value(4).toString().toLatin1()), c.searchIsbn.toUtf8());
        // A NULL would read as an empty string in the checks above, so only this column, computed
        // in SQL, tells it from ''.
        EXPECT_EQ(q.value(8).toInt(), 0);
        EXPECT_EQ(q.value(9).toInt(), 100 + row);
        EXPECT_EQ(q.value(10).toInt(), row % 2 ? row : 0);
    }
    // One row for each case and no more; a number matched twice in the join would leave a row
    // over.
    EXPECT_FALSE(q.next());
}

// Lists are renumbered when one is deleted, so a number on the screen may soon mean another list.
// The window has to compare the name as well before it opens or deletes.
TEST_F(WorkListWindow, AListChangedByAnotherUserIsNeitherOpenedNorDeleted)
{
    WorkListStore store(db);
    const QList<WorkListRecord> one = {{QStringLiteral("1"), QString(), kIsbnA, kIsbnA, sampleMarc(kIsbnA, QStringLiteral("첫째"))}};
    // "first" becomes number 1 and "second" number 2. The panel shows the newest on top, so
    // "first" is in row 2.
    store.save(QStringLiteral("A"), QStringLiteral("lee"), QStringLiteral("first"), QDate(2026, 12, 1), one);
    store.save(QStringLiteral("A"), QStringLiteral("lee"), QStringLiteral("second"), QDate(2026, 12, 2), one);
    click("AdvGlassButton47");
    Grid *saved = child<Grid>("AdvColumnGrid1");
    ASSERT_EQ(saved->rowCount(), 3);
    saved->setCurrentRow(2); // "first", number 1
    ASSERT_EQ(saved->cell(1, 2), QStringLiteral("first"));
    // Another user deletes "first": "second" is number 1 now.
    ASSERT_TRUE(store.remove(QStringLiteral("A"), 1, QStringLiteral("first")));
    // A row of its own on page 1 shows whether the refused opening leaves the grid alone.
    FillMarcGridRow(*grid(1), 1, sampleMarc(kIsbnB, QStringLiteral("그대로")));
    const QString kept = grid(1)->cell(mgcMarc, 1);

    auto &d = scriptedDialogs();
    // The panel still says number 1, "first", while number 1 is now "second". The mismatch is
    // reported and the panel is read again, which leaves the header and "second".
    lists->AdvColumnGrid1DblClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("목록이 변경되었습니다. 다시 선택하세요."));
    EXPECT_EQ(grid(1)->cell(mgcMarc, 1), kept);
    ASSERT_EQ(saved->rowCount(), 2);
    EXPECT_EQ(saved->cell(1, 1), QStringLiteral("second"));

    // Saved behind the window's back: the panel is not read again and still shows only "second",
    // which the next delete is aimed at.
    store.save(QStringLiteral("A"), QStringLiteral("lee"), QStringLiteral("third"), QDate(2026, 12, 3), one);
    saved->setCurrentRow(1); // "second", number 1 still
    ASSERT_TRUE(store.remove(QStringLiteral("A"), 1, QStringLiteral("second"))); // "third" is 1 now
    d.answerQuestion(Dialogs::Ok);
    click("Button7");
    // Two dialogs appeared: the question before the delete, with the information icon, and then
    // the refusal, which is the last.
    EXPECT_EQ(d.shown().at(d.shown().size() - 2).icon, Dialogs::Information);
    EXPECT_EQ(d.lastText(), QStringLiteral("목록이 변경되었습니다. 다시 선택하세요."));
    // Going by the number alone would have deleted "third", which has taken number 1.
    EXPECT_EQ(value(QStringLiteral("select LISTNAME from MARCTEMP where LISTNUM = 1")), QStringLiteral("third"));
    // The refusal read the panel again, so row 1 is "third" now and the same steps delete it.
    saved->setCurrentRow(1);
    d.answerQuestion(Dialogs::Ok);
    click("Button7");
    EXPECT_EQ(d.lastText(), QStringLiteral("삭제완료"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from MARCTEMP")), QStringLiteral("0"));
    EXPECT_EQ(saved->rowCount(), 1);
}

// Follows one sheet from file to database: Button8 reads it, Button9 looks its ISBNs up and
// Button12 registers the lines and the records together. Early clicks on Button12 show which step
// is still lacking.
TEST_F(WorkListWindow, AnOrderSheetIsLookedUpAndRegisteredAsOneProject)
{
    // The first book is stored by its 13 form and the second by its 10 form, each the opposite of
    // what the sheet has. The third has an empty ISBN, like the sheet's last line, and must not be
    // taken as its match.
    addStore(1, kIsbnA, QStringLiteral("광장"), QStringLiteral("1"));
    addStore(2, QStringLiteral("8976543211"), QStringLiteral("회색인"), QStringLiteral("2"));
    addStore(3, QStringLiteral(""), QStringLiteral("ISBN 없는 책"));
    QTemporaryDir dir;
    const QString sheet = dir.filePath(QStringLiteral("order.xlsx"));
    // A value written with n: arrives without the prefix: n:15000 is registered as 15000, and the
    // second ISBN must come through with all its thirteen digits.
    ASSERT_TRUE(makeWorkbook(sheet, {{"no", "isbn", "서명", "저자", "출판사", "출판년도", "화폐", "가격"},
                                     {"n:1", "8912345672", "광장", "", "", "", "KRW", "n:15000"},
                                     {"n:2", "n:9788976543219", "회색인", "", "", "", "USD", "n:20"},
                                     {"n:3", "", "없는 책", "", "", "", "KRW", "n:9000"}}));
    auto &d = scriptedDialogs();
    const QString firstCode = child<QLineEdit>("ProjectCodeEdit")->text();
    // "hs_" and 14 more characters make 17; 14 is the length of a time written to the second, as
    // yyyyMMddHHmmss.
    EXPECT_TRUE(firstCode.startsWith(QStringLiteral("hs_")) && firstCode.size() == 17) << firstCode.toStdString();
    // The checks run in a fixed order: the name, then the sheet, then the looked-up records. Each
    // refusal is answered by supplying just the thing it names.
    click("Button12");
    EXPECT_EQ(d.lastText(), QStringLiteral("작업명을 입력하세요"));
    child<QLineEdit>("ProjectNameEdit")->setText(QStringLiteral("시립도서관"));
    click("Button12");
    EXPECT_EQ(d.lastText(), QStringLiteral("업데이트할 엑셀목록이 없습니다."));

    // The answer must be waiting before the click, since the file dialog is asked for within it.
    d.answerOpenFile(sheet);
    click("Button8");
    EXPECT_EQ(label("OrderCountLabel"), QStringLiteral("3"));
    Grid *order = child<Grid>("AdvStringGrid5");
    EXPECT_EQ(order->headerTexts().at(7), QStringLiteral("가격"));
    click("Button12");
    EXPECT_EQ(d.lastText(), QStringLiteral("업데이트할 마크목록이 없습니다."));

    click("Button9");
    Grid *g = grid(2);
    ASSERT_EQ(g->rowCount(), 4);
    EXPECT_EQ(label("RecordCountLabel"), QStringLiteral("3"));
    // The searched ISBN is kept as the sheet has it and the other ISBN as the store has it. Row 2
    // thus shows 8976543211 beside the searched 9788976543219.
    const struct {
        int row;
        QString sno, isbn, search, title, origin;
    } rows[] = {
        {1, QStringLiteral("1"), kIsbnA, QStringLiteral("8912345672"), QStringLiteral("광장"), QStringLiteral("1")},
        {2, QStringLiteral("2"), QStringLiteral("8976543211"), kIsbnB, QStringLiteral("회색인"), QStringLiteral("2")},
        // An empty ISBN is not looked up, though a stored record has none.
        {3, QString(), QString(), QString(), QString(), QString()},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(g->cell(mgcNo, r.row), QString::number(r.row));
        EXPECT_EQ(g->cell(mgcSno, r.row), r.sno);
        EXPECT_EQ(g->cell(mgcIsbn, r.row), r.isbn);
        EXPECT_EQ(g->cell(mgcSearchIsbn, r.row), r.search);
        EXPECT_EQ(g->cell(mgcTitle, r.row), r.title);
        EXPECT_EQ(g->cell(mgcOrigin, r.row), r.origin);
    }

    click("Button12");
    EXPECT_EQ(label("ProjectStatusLabel"), QStringLiteral("업로드완료"));
    EXPECT_EQ(value(QStringLiteral("select concat(ProjectName, '|', regManager, '|', companycode) from projectMng where projectCode = '%1'").arg(firstCode)),
              QStringLiteral("시립도서관|kim|A"));
    EXPECT_EQ(value(QStringLiteral("select group_concat(concat(no, ':', price, '/', unit) order by no) from project_excel")),
              QStringLiteral("1:KRW/15000,2:USD/20,3:KRW/9000"));
    // isbn: the key of the record's, else of the searched one.
    EXPECT_EQ(value(QStringLiteral("select group_concat(concat(no, ':', isbn, ':', sno) order by no) from project_tmpMarc")),
              QStringLiteral("1:%1:1,2:%2:2,3::0").arg(kIsbnA, kIsbnB));
    const QString nextCode = child<QLineEdit>("ProjectCodeEdit")->text();
    // A registration leaves a new code in the edit, ready for the next project.
    EXPECT_NE(nextCode, firstCode);

    // A typed code that is taken is refused; nothing more is written.
    child<QLineEdit>("ProjectCodeEdit")->setText(firstCode);
    click("Button12");
    EXPECT_EQ(d.lastText(), QStringLiteral("이미 등록된 작업코드입니다."));
    EXPECT_EQ(value(QStringLiteral("select count(*) from project_tmpMarc")), QStringLiteral("3"));
    // A generated code another window took meanwhile moves on by a second.
    child<QLineEdit>("ProjectCodeEdit")->setText(nextCode);
    // Takes the offered code with another name and no lines or records, so the rows counted below
    // can only be the window's own.
    ProjectStore(db).registerProject(nextCode, QStringLiteral("다른 창"), QStringLiteral("lee"), QStringLiteral("A"),
                                     QDateTime::currentDateTime(), {}, {});
    click("Button12");
    EXPECT_EQ(label("ProjectStatusLabel"), QStringLiteral("업로드완료"));
    // Both projects of this window have the same name, so the first code is excluded to find the
    // second.
    const QString moved = value(QStringLiteral("select projectCode from projectMng where ProjectName = '시립도서관'"
                                               " and projectCode <> '%1'").arg(firstCode));
    // Comparing the codes as texts works because the digits after "hs_" have a fixed width.
    EXPECT_TRUE(moved.startsWith(QStringLiteral("hs_")) && moved > nextCode) << moved.toStdString();
    EXPECT_EQ(value(QStringLiteral("select count(*) from project_tmpMarc where projectcode = '%1'").arg(moved)), QStringLiteral("3"));
    EXPECT_NE(child<QLineEdit>("ProjectCodeEdit")->text(), moved);

    // A new sheet drops the records looked up for the old one; a failed read registers nothing.
    d.answerOpenFile(sheet);
    click("Button8");
    EXPECT_EQ(g->rowCount(), 1);
    EXPECT_EQ(label("RecordCountLabel"), QStringLiteral("0"));
    const QString notBook = dir.filePath(QStringLiteral("not.xlsx"));
    // The name ends in .xlsx but the content is plain text, so the failure comes from reading it
    // and not from choosing it.
    mossbank::test::writeTempFile(notBook, "not a workbook");
    d.answerOpenFile(notBook);
    click("Button8");
    // Only the beginning is compared; the reason for the failure follows it.
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("작업이 취소되었습니다. Data확인요망-")));
    EXPECT_EQ(label("OrderCountLabel"), QStringLiteral("0"));
}

// Adds two projects of different companies with the same four records, and two stored books. The
// records differ in what a look-up may do with them: one has a title, one was typed in, one can
// now be found and one has no ISBN.
class ProjectPage : public WorkListWindow {
protected:
    void beforeWindow() override
    {
        // The base has to run first: it empties the project tables, and would remove the projects
        // if it ran after they are registered.
        WorkListWindow::beforeWindow();
        ProjectStore store(db);
        QList<ProjectRecord> recs = {
            {QStringLiteral("1"), QStringLiteral("1"), kIsbnA, QStringLiteral("광장"), {}, {}, {}, sampleMarc(kIsbnA, QStringLiteral("광장"))},
            // No record found at registration, but a record typed in since: kept by a look-up.
            {QStringLiteral("2"), QString(), QStringLiteral("8976543211"), QString(), {}, {}, {}, QStringLiteral("245  $a손으로%")},
            {QStringLiteral("3"), QString(), QStringLiteral("9788900000001"), QString(), {}, {}, {}, QString()},
            {QStringLiteral("4"), QString(), QString(), QString(), {}, {}, {}, QString()},
        };
        // A fixed time, so that the first registration shown in the grid can be compared to the
        // second.
        const QDateTime at(QDate(2026, 12, 1), QTime(8, 30, 5));
        store.registerProject(QStringLiteral("hs_A"), QStringLiteral("국립 사업"), QStringLiteral("lee"), QStringLiteral("A"), at,
                              {{QStringLiteral("1"), kIsbnA, QStringLiteral("광장"), {}, {}, {}, QStringLiteral("KRW"), QStringLiteral("100")}},
                              recs);
        // The same record numbers under another code: a save of hs_A that did not keep to its own
        // project would change these rows.
        store.registerProject(QStringLiteral("hs_B"), QStringLiteral("시립 사업"), QStringLiteral("park"), QStringLiteral("B"), at, {}, recs);
        // The first book has the ISBN of row 3. The second has none and would be found by row 4 if
        // an empty ISBN were looked up.
        addStore(1, QStringLiteral("9788900000001"), QStringLiteral("회색인"));
        addStore(2, QStringLiteral(""), QStringLiteral("ISBN 없는 책"));
    }
    void find(const QString &text)
    {
        child<QLineEdit>("ProjectSearchEdit")->setText(text);
        click("Button13");
    }
    // The codes are in column 2; the loop starts at 1 to leave out the header.
    QStringList found()
    {
        Grid *g = child<Grid>("AdvStringGrid6");
        QStringList out;
        for (int r = 1; r < g->rowCount(); ++r)
            out << g->cell(2, r);
        return out;
    }
};

TEST_F(ProjectPage, FindsOnlyTheOwnCompanysProjectsUnlessMaster)
{
    // The second case types a word that matches company B's project, yet company A gets nothing.
    // The last case's office is the master, which sees both.
    const struct {
        const char *office;
        const char *typed;
        QStringList codes;
    } cases[] = {
        {"A", "사업", {QStringLiteral("hs_A")}},
        {"A", "시립", {}},
        {"B", "시립", {QStringLiteral("hs_B")}},
        {"pelmar", "사업", {QStringLiteral("hs_A"), QStringLiteral("hs_B")}},
    };
    for (const auto &c : cases) {
        // The window stays open while the sign-in changes, so the search has to take the office at
        // the time of the click.
        login(QString::fromLatin1(c.office), QStringLiteral("5"));
        find(QString::fromUtf8(c.typed));
        EXPECT_EQ(found(), c.codes) << c.office << " " << c.typed;
    }
}

// The steps build on one another: an edit is made, kept through refused questions, meets another
// user's save, overwrites it, and is followed by a removed row and a closed project. A step moved
// elsewhere would meet a different state.
TEST_F(ProjectPage, EditsAreSavedOnceAndNeverDroppedOrOverwrittenUnasked)
{
    auto &d = scriptedDialogs();
    Grid *g = grid(3);
    click("Button4");
    EXPECT_EQ(d.lastText(), QStringLiteral("선택한 작업목록이 없습니다."));
    find(QStringLiteral("국립"));
    projects->AdvStringGrid6Click(1);
    EXPECT_EQ(label("OpenProjectLabel"), QStringLiteral("hs_A"));
    ASSERT_EQ(g->rowCount(), 5);
    EXPECT_EQ(child<Grid>("AdvStringGrid7")->cell(7, 1), QStringLiteral("100"));
    EXPECT_EQ(g->cell(mgcFirstRegDate, 1), QStringLiteral("2026-12-01 08:30:05"));
    // Registered without a stored number, the record comes back with 0.
    EXPECT_EQ(g->cell(mgcSno, 2), QStringLiteral("0"));
    projects->AdvStringGrid4Click(1);
    EXPECT_EQ(label("FirstRegIdLabel"), QStringLiteral("lee"));
    // The text widget holds its lines with \n, while the cell has \r\n, so the cell's text is
    // converted for the comparison.
    EXPECT_EQ(window->page(3).memo->toPlainText(), g->cell(mgcMarc, 1).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // The look-up fills a row the store now has, nothing from an empty ISBN, and keeps a typed
    // record the store lacks.
    click("Button3");
    EXPECT_EQ(g->cell(mgcTitle, 3), QStringLiteral("회색인"));
    EXPECT_EQ(g->cell(mgcSno, 3), QStringLiteral("1"));
    EXPECT_EQ(g->cell(mgcIsbn, 3), QStringLiteral("9788900000001"));
    // A row filled by the look-up is ticked, which shows the user what it changed; row 2 was left
    // as it was and stays unticked.
    EXPECT_TRUE(g->isChecked(3));
    EXPECT_EQ(g->cell(mgcMarc, 2), QStringLiteral("245  $a손으로%"));
    EXPECT_FALSE(g->isChecked(2));
    EXPECT_TRUE(g->cell(mgcTitle, 4).isEmpty());
    EXPECT_TRUE(g->cell(mgcMarc, 4).isEmpty());
    EXPECT_EQ(g->cell(mgcSno, 4), QStringLiteral("0"));

    // The memo applied to its row: 245 $d only, the searched ISBN emptied.
    window->page(3).memo->setPlainText(QStringLiteral("24510$a새 제목 /$c옮긴이%\n020  $a%1%").arg(kIsbnB));
    click("Button21");
    EXPECT_EQ(g->cell(mgcTitle, 1), QStringLiteral("새 제목"));
    // The text has $c and no $d, so the author becomes empty, unlike a saved work list, which
    // shows the $c text when opened.
    EXPECT_TRUE(g->cell(mgcAuthor, 1).isEmpty());
    EXPECT_EQ(g->cell(mgcIsbn, 1), kIsbnB);
    // The row keeps the number of its stored record, though its ISBN is now another one.
    EXPECT_EQ(g->cell(mgcSno, 1), QStringLiteral("1"));
    EXPECT_TRUE(projects->hasUnsavedProjectEdits());
    EXPECT_TRUE(window->hasUnsavedChanges());

    // A search, a reload or another project asks first; No keeps everything.
    d.answerNo();
    find(QStringLiteral("국립"));
    d.answerNo();
    click("Button4");
    EXPECT_EQ(d.lastText(), QStringLiteral("저장하지 않은 변경 내용이 있습니다. 계속하시겠습니까?"));
    EXPECT_EQ(g->cell(mgcTitle, 1), QStringLiteral("새 제목"));
    EXPECT_EQ(label("OpenProjectLabel"), QStringLiteral("hs_A"));

    // Another user saves the project meanwhile: the save asks, No leaves their save.
    {
        // The other user works through a connection of their own. The block ends its variable
        // before removeDatabase below, because Qt wants no connection object left in use when the
        // name is removed.
        QSqlDatabase other = addMysqlConnection(QStringLiteral("project-page-other"), DbSettings::fromEnvironment());
        ensureOpen(other);
        // Passing the stamp just read makes this a save based on the newest state. It has one
        // record and replaces all four, so "theirs" is the only title left.
        ProjectStore(other).saveRecords(QStringLiteral("hs_A"), {{QStringLiteral("1"), {}, {}, QStringLiteral("theirs"), {}, {}, {}, {}}},
                                        QStringLiteral("lee"), QDateTime::currentDateTime(),
                                        ProjectStore(other).stamp(QStringLiteral("hs_A")));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("project-page-other"));
    // Answers are used in the order given: Ok to the save's first question, No to the one about
    // the other user's save.
    d.answerQuestion(Dialogs::Ok);
    d.answerNo();
    click("Button23");
    EXPECT_EQ(d.lastText(), QStringLiteral("다른 사용자가 이 공동작업목록을 저장했습니다. 덮어쓰시겠습니까?"));
    EXPECT_EQ(value(QStringLiteral("select group_concat(title) from project_tmpMarc where projectcode = 'hs_A'")), QStringLiteral("theirs"));
    d.answerQuestion(Dialogs::Ok);
    d.answerYes();
    click("Button23");
    EXPECT_EQ(label("ProjectSaveStatusLabel"), QStringLiteral("업데이트완료"));
    // The overwriting save writes all four records anew under the user who saved, where lee had
    // registered them.
    EXPECT_EQ(value(QStringLiteral("select count(*) from project_tmpMarc where projectcode = 'hs_A' and firstregid = 'kim'")),
              QStringLiteral("4"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from project_tmpMarc where projectcode = 'hs_B'")), QStringLiteral("4"));
    EXPECT_FALSE(projects->hasUnsavedProjectEdits());

    // A removed row is an unsaved change too, also for the window's close.
    child<QTabWidget>("PageControl1")->setCurrentIndex(3);
    // The current row is the one removed, and the Yes answers the question before it.
    g->setCurrentRow(4);
    d.answerYes();
    click("AdvRemoverow3");
    EXPECT_TRUE(window->hasUnsavedChanges());
    d.answerYes();
    click("Button4");
    // The removal was only in the grid; reading the project again, with Yes to dropping the
    // change, brings the row back.
    EXPECT_EQ(g->rowCount(), 5);
    EXPECT_FALSE(window->hasUnsavedChanges());

    // A search closes the project: a save then has nothing to overwrite.
    find(QStringLiteral("시립"));
    EXPECT_TRUE(label("OpenProjectLabel").isEmpty());
    d.answerQuestion(Dialogs::Ok);
    click("Button23");
    EXPECT_EQ(d.lastText(), QStringLiteral("선택한 작업목록이 없습니다."));
    // With no project open nothing was written, so the four saved records are all still there.
    EXPECT_EQ(value(QStringLiteral("select count(*) from project_tmpMarc where projectcode = 'hs_A'")), QStringLiteral("4"));
}

// B saves the project; A's save asks; C saves while the question is open: A's Yes to B's save
// does not replace C's, the save asks again, and a No leaves C's records.
TEST_F(ProjectPage, AThirdUsersSaveWhileTheQuestionIsOpenIsAskedAboutAgain)
{
    auto &d = scriptedDialogs();
    Grid *g = grid(3);
    find(QStringLiteral("국립"));
    projects->AdvStringGrid6Click(1);
    ASSERT_EQ(g->rowCount(), 5);
    QSqlDatabase other = addMysqlConnection(QStringLiteral("project-third-user"), DbSettings::fromEnvironment());
    ensureOpen(other);
    // Reads the stamp anew at each call, so each of these saves counts as made from the newest
    // state and goes through.
    const auto saveAs = [&](const char *user, const char *title) {
        ProjectStore(other).saveRecords(QStringLiteral("hs_A"), {{QStringLiteral("1"), {}, {}, QString::fromUtf8(title), {}, {}, {}, {}}},
                                        QString::fromUtf8(user), QDateTime::currentDateTime(),
                                        ProjectStore(other).stamp(QStringLiteral("hs_A")));
    };
    saveAs("lee", "b's");
    int asked = 0;
    // Runs while a question is open, before its answer takes effect. Only the overwrite question
    // is counted, as && stops at any other text, and only its first showing lets park save.
    d.onQuestion([&](const QString &text) {
        if (text == QStringLiteral("다른 사용자가 이 공동작업목록을 저장했습니다. 덮어쓰시겠습니까?") && ++asked == 1)
            saveAs("park", "c's");
    });
    // Ok to save, Yes to replacing lee's records, No to the question that park's save brings up.
    d.answerQuestion(Dialogs::Ok);
    d.answerYes();
    d.answerNo();
    click("Button23");
    // The handler refers to local variables, so it is taken away before they go out of scope.
    d.onQuestion({});
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(value(QStringLiteral("select group_concat(title) from project_tmpMarc where projectcode = 'hs_A'")), QStringLiteral("c's"));
    EXPECT_NE(label("ProjectSaveStatusLabel"), QStringLiteral("업데이트완료"));
    other.close();
    // The variable is still in scope here, so it is assigned an empty object to let go of the
    // connection before the name is removed.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("project-third-user"));
}

// The order sheet's look-up meets the books an older version stored under other texts of their ISBN.
TEST_F(WorkListWindow, AnOrderSheetMeetsRecordsStoredUnderOlderTexts)
{
    // One text has a suffix, the other hyphens. Stripped to its digits, 978-89-7654-321-9 is the
    // sheet's 9788976543219, while the first also has to be met from the 10 form 8912345672.
    addStore(1, QStringLiteral("9788912345679(pbk.)"), QStringLiteral("광장"));
    addStore(2, QStringLiteral("978-89-7654-321-9"), QStringLiteral("회색인"));
    QTemporaryDir dir;
    const QString sheet = dir.filePath(QStringLiteral("order.xlsx"));
    ASSERT_TRUE(makeWorkbook(sheet, {{"no", "isbn", "서명", "저자", "출판사", "출판년도", "화폐", "가격"},
                                     {"n:1", "8912345672", "광장", "", "", "", "KRW", "n:15000"},
                                     {"n:2", "n:9788976543219", "회색인", "", "", "", "KRW", "n:20000"}}));
    scriptedDialogs().answerOpenFile(sheet);
    click("Button8");
    click("Button9");
    Grid *g = grid(2);
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(g->cell(mgcSno, 1), QStringLiteral("1"));
    EXPECT_EQ(g->cell(mgcTitle, 1), QStringLiteral("광장"));
    EXPECT_EQ(g->cell(mgcSno, 2), QStringLiteral("2"));
    EXPECT_EQ(g->cell(mgcTitle, 2), QStringLiteral("회색인"));
}

// The project's look-up of rows without a title meets a record stored under an older text.
TEST_F(ProjectPage, TheLookUpMeetsARecordStoredUnderAnOlderText)
{
    // Without its hyphens this is 9788900000001, the ISBN of the project's row 3. The update comes
    // after the window is open, so the look-up must read the store at the click.
    exec(QStringLiteral("update MARCTEXT set ISBN = '978-89-0000000-1' where NO = 1"));
    find(QStringLiteral("국립"));
    projects->AdvStringGrid6Click(1);
    Grid *g = grid(3);
    click("Button3");
    EXPECT_EQ(g->cell(mgcTitle, 3), QStringLiteral("회색인"));
    EXPECT_EQ(g->cell(mgcSno, 3), QStringLiteral("1"));
}

TEST_F(ProjectPage, DoubleClickOpensTheEditorOnceSizedOnlyWhenNew)
{
    int opened = 0;
    QPointer<QWidget> editor;
    // Stands in for the real editor: the first call makes a window and makes it known as the
    // editor, later calls show the same one. The starting size, 300 by 200, differs from both
    // sizes checked below, so a resize by the double-click is noticed.
    windowOpeners().add(QStringLiteral("TfrmMakeMarc"), [&] {
        ++opened;
        if (!editor) {
            editor = new QWidget;
            setRecordEditorWindow(RecordEditorMode::Edit, editor);
            editor->resize(300, 200);
        }
        editor->show();
    });
    find(QStringLiteral("국립"));
    projects->AdvStringGrid6Click(1);
    Grid *g = grid(3);
    g->setCurrentIndex(g->model()->index(0, 0)); // the check column: nothing
    projects->AdvStringGrid4DblClick();
    EXPECT_EQ(opened, 0);
    g->setCurrentIndex(g->model()->index(1, mgcTitle));
    projects->AdvStringGrid4DblClick();
    ASSERT_EQ(opened, 1);
    ASSERT_TRUE(editor);
    // Its designed size, within the screen it is shown on (its frame included).
    EXPECT_EQ(editor->size(), mossbank::test::onScreen(editor, QSize(899, 780)));
    EXPECT_TRUE(editor->screen()->availableGeometry().contains(editor->frameGeometry()));
    // A size such as a user might have chosen; the next double-click must leave it.
    editor->resize(500, 400);
    projects->AdvStringGrid4DblClick();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(editor->size(), QSize(500, 400)); // an open editor is shown unchanged
    // The editor has no parent, so the test has to delete it itself.
    delete editor.data();
}

} // namespace

namespace {

TEST_F(WorkListWindow, AFailedRegistrationWritesNothingAndIsNotReportedDone)
{
    Grid *order = child<Grid>("AdvStringGrid5");
    Grid *records = grid(2);
    // The header and two lines. The grids are filled by hand, without a sheet, so that a line with
    // a bad number reaches the registration.
    order->setRowCount(3);
    // The second line's "no" is no number: the registration fails there, after the project's row.
    const QStringList lines[] = {{QStringLiteral("1"), kIsbnA}, {QStringLiteral("둘"), kIsbnB}};
    for (int r = 1; r <= 2; ++r) {
        order->setCell(0, r, lines[r - 1].at(0));
        order->setCell(1, r, lines[r - 1].at(1));
        MarcGridSource s;
        // The records have proper numbers, so the order line is the only thing that can fail.
        s.no = QString::number(r);
        FillMarcGridRow(*records, r, sampleMarc(lines[r - 1].at(1), QStringLiteral("책")), s);
    }
    // Reading a sheet and looking it up set these counts; as neither was done here, the test sets
    // them itself.
    child<QLabel>("OrderCountLabel")->setText(QStringLiteral("2"));
    child<QLabel>("RecordCountLabel")->setText(QStringLiteral("2"));
    child<QLineEdit>("ProjectNameEdit")->setText(QStringLiteral("실패할 사업"));
    const QString code = child<QLineEdit>("ProjectCodeEdit")->text();
    click("Button12");
    // The message names the text that was refused, so the user can find the line.
    EXPECT_TRUE(scriptedDialogs().lastText().contains(QStringLiteral("둘"))) << scriptedDialogs().lastText().toStdString();
    EXPECT_TRUE(label("ProjectStatusLabel").isEmpty());
    // The project's own row was written before the bad line was met, so an empty projectMng shows
    // that it was taken back with the rest.
    for (const char *table : {"projectMng", "project_excel", "project_tmpMarc"})
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), QStringLiteral("0")) << table;
    // The code is still free: mending the line registers under it.
    order->setCell(0, 2, QStringLiteral("2"));
    click("Button12");
    EXPECT_EQ(label("ProjectStatusLabel"), QStringLiteral("업로드완료"));
    // Both records are under the code offered at the start, so the failed attempt did not use it
    // up.
    EXPECT_EQ(value(QStringLiteral("select count(*) from project_tmpMarc where projectcode = '%1'").arg(code)), QStringLiteral("2"));
}

} // namespace
