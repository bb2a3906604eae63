// The order registration window on the test server: sheets read from openpyxl workbooks, uploads,
// searches, deletes and the workbook save, offscreen.
#include "platform/db_settings.h"
#include "platform/sql_statement.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_delegate.h"
#include "platform/widgets/grid_filter.h"
#include "supply/model/order_upload_rules.h"
#include "supply/order_mng_window.h"
#include "tests/support/make_workbook.h"
#include "tests/support/openpyxl_reader.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// The real window is driven through its own actions, and the outcome is checked in the grid, in
// the recorded dialogs and in OrderDetailMng. Before the window exists, the fixture empties the
// tables, registers two suppliers and logs in kim of office A01; afterwards it activates the
// window. Most tests then write a sheet, read it, tick rows, set a list name and upload. The
// dialog record grows with each action, so a test that reads a message by position resets it
// first. These titles fill grid columns 1 to 11, column 0 being the check column.
const QStringList kHeader{"no", "ISBN", "주문처", "발주처", "수서번호", "서명", "저자", "출판사", "출판일", "가격", "수량"};

// Each test gets its own window, tables and temporary folder, so nothing carries over from one
// test to the next.
class OrderMngTest : public WindowFixture<TfrmOrderMng, SessionFixture> {
protected:
    void beforeWindow() override
    {
        clearTables({"OrderDetailMng", "CLOCK_KEYS", "BALJUCOM"});
        // The second supplier belongs to office B02 and is still offered to the A01 user: the
        // supplier list is not limited to the own office.
        exec("insert into BALJUCOM (no, baljucom, checkcachebuy, officecode) values"
             " (1, '인터파크', '', 'A01'), (2, '교보문고', '', 'B02')");
        // The office and user given here are the ones the upload writes to odofficecode and odid.
        login(QStringLiteral("A01"), QStringLiteral("5"), QStringLiteral("kim"));
        // Comes last, so that the tests start from an empty dialog record.
        dialogs().reset();
    }
    void SetUp() override
    {
        WindowFixture::SetUp();
        // A null window is skipped here rather than dereferenced.
        if (window)
            window->activate();
    }
    Grid *grid() const { return window->grid(); }
    // Writes the rows below the header into a new numbered workbook and returns its path. Data row
    // n lands in grid row n, since the header is grid row 0. A cell written as "n:3" goes in as
    // the number 3, the others as text. The file lives as long as the fixture's folder.
    QString sheet(const QList<QStringList> &rows)
    {
        const QString path = dir.filePath(QStringLiteral("list%1.xlsx").arg(++sheets));
        QList<QStringList> all{kHeader};
        all += rows;
        EXPECT_TRUE(makeWorkbook(path, all));
        return path;
    }
    void setName(const QString &name) { child<QLineEdit>("edOrderName")->setText(name); }
    // NULL and '' compare equal once turned into a QString here; a test that must tell them apart
    // has to do so in the SQL.
    QString stored(const char *sql) { return scalar(QString::fromUtf8(sql)).toString(); }

    QTemporaryDir dir;
    int sheets = 0;
};

} // namespace

TEST_F(OrderMngTest, SheetUploadedAsOneOrderList)
{
    const QString title250 = QString(250, QChar(u'가'));
    // The emoji takes two UTF-16 units, 200 and 201, so it straddles the 200 limit of the title.
    const QString emojiAtCut = QString(199, QChar(u'나')) + QStringLiteral("😀뒤");
    window->readExcelFile(sheet({
        {"1", " 978-89-8397-218-7", "서울도서관", "인터파크", "A-1", "  한글 서명  ", "홍길동", "출판사", "2024", "12000", "2"},
        {"2", "n:9788983972187", "", "모르는 서점", "n:12345", title250, "", "", "", "", ""},
        {"3", "89-8397-218-1", "", "교보문고", "", emojiAtCut, "", "", "", " 500 ", "n:3"},
    }));
    // The header row counts too: 1 + 3.
    ASSERT_EQ(grid()->rowCount(), 4);
    // An unknown supplier is red and is still uploaded as written.
    EXPECT_FALSE(grid()->cellTextColor(1, 4).isValid());
    EXPECT_EQ(grid()->cellTextColor(2, 4), QColor(Qt::red));
    EXPECT_EQ(child<QComboBox>("cbselectbaljulist")->currentText(), QStringLiteral("인터파크"));

    // Nothing ticked, then no name.
    setName(QStringLiteral("3월 주문"));
    // The name is set and nothing is ticked, so this message can only come from the missing ticks.
    // The next call has ticks and no name.
    window->upload();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("업로드 할 데이타를 체크해주세요!"));
    grid()->checkAll(true);
    setName(QString());
    window->upload();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("저장할 주문목록이름을 입력해주세요"));
    setName(QStringLiteral("3월 주문"));
    window->upload();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("저장완료!"));

    EXPECT_EQ(scalar("select count(*) from OrderDetailMng").toInt(), 3);
    // The key is made once per upload and shared by its lines; it is what holds an order list
    // together.
    EXPECT_EQ(scalar("select count(distinct odkey) from OrderDetailMng").toInt(), 1);
    // Three spellings, one of them a number cell, end up as plain digits. Ordering by idx gives
    // the order of the sheet's rows.
    EXPECT_EQ(stored("select group_concat(odisbn order by idx) from OrderDetailMng"),
              QStringLiteral("9788983972187,9788983972187,8983972181"));
    EXPECT_EQ(stored("select odtitle from OrderDetailMng order by idx limit 1"), QStringLiteral("한글 서명"));
    // Of the 250 characters, the first 200 are stored and the upload goes on; an overlong title
    // does not stop it.
    EXPECT_EQ(stored("select odtitle from OrderDetailMng order by idx limit 1 offset 1"), title250.left(200));
    EXPECT_EQ(stored("select odtitle from OrderDetailMng order by idx limit 1 offset 2"), QString(199, QChar(u'나')));
    EXPECT_EQ(stored("select odbaljucom from OrderDetailMng order by idx limit 1 offset 1"), QStringLiteral("모르는 서점"));
    EXPECT_EQ(stored("select odsuseonum from OrderDetailMng order by idx limit 1 offset 1"), QStringLiteral("12345"));
    // The blank price and amount of the second row become 0/0, and " 500 " is trimmed before it is
    // parsed.
    EXPECT_EQ(stored("select group_concat(concat(odprice, '/', odamount) order by idx) from OrderDetailMng"),
              QStringLiteral("12000/2,0/0,500/3"));
    // With distinct, a single entry proves that all three lines carry the same user, office and
    // list name.
    EXPECT_EQ(stored("select group_concat(distinct concat(odid, '/', odofficecode, '/', odlistname)) from OrderDetailMng"),
              QStringLiteral("kim/A01/3월 주문"));

    // The same rows again: a second order list.
    window->upload();
    // The rows and their ticks stay after an upload, so calling it again stores them once more
    // under a new key. Equal rows are not recognised as duplicates.
    EXPECT_EQ(scalar("select count(distinct odkey) from OrderDetailMng").toInt(), 2);
}

// Dates the server cannot key (a two-digit year) are stored as written, and the upload names them:
// no publication-date range will find those lines.
TEST_F(OrderMngTest, UnkeyedPublicationDatesAreNamedAfterTheUpload)
{
    QList<QStringList> rows;
    // Rows 2 and 6 have a four-digit year and can be keyed, and row 5 is blank, which is not
    // reported. That leaves rows 1, 3, 4, 7, 8 and 9.
    const char *dates[] = {"24.03.05", "2024-03-05", "Mar 24", "240305", "", "2024", "1.2.24", "99", "24/3/5"};
    int n = 0;
    for (const char *d : dates) {
        ++n;
        rows << QStringList{QString::number(n), "9788983972187", "", "인터파크", "", QStringLiteral("책%1").arg(n), "", "", QString::fromUtf8(d), "100", "1"};
    }
    window->readExcelFile(sheet(rows));
    grid()->checkAll(true);
    setName(QStringLiteral("날짜"));
    window->upload();
    // Only the first five are quoted with row and text; the sixth, row 9, is covered by the
    // closing count.
    EXPECT_EQ(dialogs().lastText(),
              QStringLiteral("저장완료!\n\n출판일 6건은 날짜로 읽을 수 없어 출판일 기간 검색에 나오지 않습니다(연도는 네 자리로 적어 주세요): "
                             "행 1 \"24.03.05\", 행 3 \"Mar 24\", 행 4 \"240305\", 행 7 \"1.2.24\", 행 8 \"99\" 외 1건"));
    // The lines are stored despite the warning. The second condition leaves out the blank date,
    // which has no key either but was not named.
    EXPECT_EQ(stored("select group_concat(odtitle order by idx) from OrderDetailMng where odpubdate_key is null and odpubdate <> ''"),
              QStringLiteral("책1,책3,책4,책7,책8,책9"));

    // Dates that all key: the message is the plain one.
    window->grid()->clearRows();
    // A year and month without a day is enough for a key, so nothing is appended to the message.
    // The list name set earlier still stands.
    window->readExcelFile(sheet({{"1", "9788983972187", "", "인터파크", "", "책", "", "", "2024.3", "100", "1"}}));
    grid()->checkAll(true);
    window->upload();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("저장완료!"));
}

TEST_F(OrderMngTest, BadCellsStoreNothing)
{
    // The bad cell is always in row 2, behind a valid row 1. A null suseonum stands for the 101
    // nines built in the loop, too long for its column.
    struct { const char *price, *amount, *suseonum; const char *detail; } cases[] = {
        {"12,000", "1", "", "행 2, 가격: 12,000"},
        {"100", "1.5", "", "행 2, 수량: 1.5"},
        {"100", "1", nullptr, "행 2, 수서번호: "},
        {"-100", "1", "", "행 2, 가격: -100"},
        {"100", "-5", "", "행 2, 수량: -5"},
    };
    for (const auto &c : cases) {
        window->grid()->clearRows();
        const QString suseonum = c.suseonum ? QString::fromUtf8(c.suseonum) : QString(101, QChar(u'9'));
        window->readExcelFile(sheet({{"1", "9788983972187", "", "인터파크", "", "첫째", "", "", "", "100", "1"},
                                     {"2", "", "", "인터파크", suseonum, "둘째", "", "", "", QString::fromUtf8(c.price),
                                      QString::fromUtf8(c.amount)}}));
        grid()->checkAll(true);
        setName(QStringLiteral("틀린 목록"));
        window->upload();
        // Compared by its beginning only, because the overlong number follows the colon in the
        // third case.
        EXPECT_TRUE(dialogs().lastText().startsWith(QStringLiteral("입력실패.\n\n") + QString::fromUtf8(c.detail)))
            << dialogs().lastText().toStdString();
        // The valid first row must not be stored either: an upload goes in whole or not at all.
        EXPECT_EQ(scalar("select count(*) from OrderDetailMng").toInt(), 0) << c.detail;
    }
    // A header-only sheet fills nothing: the upload then asks for ticks.
    window->grid()->clearRows();
    window->readExcelFile(sheet({}));
    // With no data rows there is nothing to tick, so the upload stops at its first check.
    grid()->checkAll(true);
    window->upload();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("업로드 할 데이타를 체크해주세요!"));
}

TEST_F(OrderMngTest, SearchThenReadLeavesNoStaleUrgentMark)
{
    exec("insert into OrderDetailMng (odkey, odlistname, odisbn, odtitle, odemergency, odofficecode, odprice)"
         " values ('od26-0101-000000001', '긴급목록', '9788983972187', '검색된 책', '긴급', 'A01', 100)");
    setName(QStringLiteral("긴급"));
    // The name typed is only the beginning of 긴급목록, which is enough for the search.
    window->prefixSearch();
    ASSERT_EQ(grid()->rowCount(), 2);
    EXPECT_EQ(grid()->cell(12, 1), QStringLiteral("긴급"));
    EXPECT_EQ(grid()->cell(13, 1), QStringLiteral("긴급목록"));
    EXPECT_EQ(grid()->cell(6, 1), QStringLiteral("검색된 책"));

    window->readExcelFile(sheet({{"1", "9791155000007", "", "인터파크", "", "새 책", "", "", "", "", ""}}));
    EXPECT_EQ(grid()->cell(6, 1), QStringLiteral("새 책"));
    // The sheet has 11 columns and says nothing about columns 12 and 13. The read has to empty
    // them itself, or the urgent mark of the searched line would be uploaded with the new book.
    EXPECT_EQ(grid()->cell(12, 1), QString());
    EXPECT_EQ(grid()->cell(13, 1), QString());
    grid()->checkAll(true);
    setName(QStringLiteral("새 목록"));
    window->upload();
    // coalesce turns a NULL into the word null, so an empty result proves that '' was stored.
    EXPECT_EQ(stored("select coalesce(odemergency, 'null') from OrderDetailMng where odlistname = '새 목록'"), QString());
}

TEST_F(OrderMngTest, DeleteOnlyOwnExactListThenSearch)
{
    // The names differ from their neighbours only in case, office or a trailing space, each of
    // which must protect a line from a delete meant for another.
    exec("insert into OrderDetailMng (odkey, odlistname, odtitle, odofficecode) values"
         " ('od1', 'ABC', '1', 'A01'), ('od2', 'abc', '2', 'A01'), ('od3', 'ABC', '3', 'B02'),"
         " ('od4', '목록 ', '4', 'A01'), ('od5', '목록', '5', 'A01')");
    // Nothing listed yet: nothing deleted, and the user is told to search first.
    setName(QStringLiteral("abc"));
    window->deleteByName();
    // The first message is read, not the last, because a search runs after a delete and could add
    // its own.
    EXPECT_EQ(dialogs().messages().value(0),
              QStringLiteral("삭제할 주문목록이 화면에 없습니다. 먼저 주문목록이름으로 검색하세요. (자사 주문목록만 삭제됩니다)"));
    EXPECT_EQ(stored("select count(*) from OrderDetailMng"), QStringLiteral("5"));

    dialogs().reset();
    // The delete works on the lines listed in the grid, so the search has to come before it.
    window->prefixSearch();
    window->deleteByName();
    EXPECT_EQ(dialogs().messages().value(0), QStringLiteral("삭제완료"));
    // The search ignores case and lists both ABC and abc, yet only title 2 goes: the delete
    // compares the name exactly.
    EXPECT_EQ(stored("select group_concat(odtitle order by odtitle) from OrderDetailMng"), QStringLiteral("1,3,4,5"));
    // The search that follows lists the own company's lines of that beginning (not company B's).
    EXPECT_EQ(grid()->rowCount() - 1, 1);
    EXPECT_EQ(grid()->cell(6, 1), QStringLiteral("1"));

    dialogs().reset();
    setName(QStringLiteral("목록"));
    window->prefixSearch();
    // Both 목록 and the one with a trailing space begin with the name typed. The delete below then
    // takes title 5 alone and keeps title 4.
    EXPECT_EQ(grid()->rowCount() - 1, 2);
    window->deleteByName();
    EXPECT_EQ(stored("select group_concat(odtitle order by odtitle) from OrderDetailMng"), QStringLiteral("1,3,4"));

    dialogs().reset();
    setName(QStringLiteral("없는 목록"));
    // The grid still holds lines of the earlier search, but none with this name, so the answer is
    // the same as for an empty grid.
    window->deleteByName();
    EXPECT_EQ(dialogs().messages().value(0),
              QStringLiteral("삭제할 주문목록이 화면에 없습니다. 먼저 주문목록이름으로 검색하세요. (자사 주문목록만 삭제됩니다)"));
    EXPECT_EQ(stored("select group_concat(odtitle order by odtitle) from OrderDetailMng"), QStringLiteral("1,3,4"));
}

// A lists "X" (2 lines); B uploads another list named "X" (3 lines) and receives one of A's; A's
// delete takes only A's untouched line and names what it left.
TEST_F(OrderMngTest, DeleteByNameTakesOnlyTheLinesShownAsShown)
{
    exec("insert into OrderDetailMng (odkey, odlistname, odtitle, odofficecode) values"
         " ('od1', 'X', 'a1', 'A01'), ('od1', 'X', 'a2', 'A01')");
    setName(QStringLiteral("X"));
    window->prefixSearch();
    ASSERT_EQ(grid()->rowCount() - 1, 2);
    // Kept now because the message below names the skipped line by its idx.
    const QString received = stored("select idx from OrderDetailMng where odtitle = 'a2'");
    {
        // The block ends the handle's life before removeDatabase is called; Qt warns that a
        // connection is still in use if a copy of it remains.
        QSqlDatabase other = addMysqlConnection(QStringLiteral("order-delete-second"), DbSettings::fromEnvironment());
        ensureOpen(other);
        SqlStatement::run(other, QStringLiteral("insert into OrderDetailMng (odkey, odlistname, odtitle, odofficecode) values"
                                                " ('od2', 'X', 'b1', 'A01'), ('od2', 'X', 'b2', 'A01'), ('od2', 'X', 'b3', 'A01')"));
        // The window still shows a2 as not received, so the stored line no longer matches what the
        // user saw.
        SqlStatement::run(other, QStringLiteral("update OrderDetailMng set odipgo = '2026-12-12 10:00:00', odipgoamount = 1"
                                                " where odtitle = 'a2'"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("order-delete-second"));
    window->deleteByName();
    // Five lines are named X by now: a1 is deleted, a2 is skipped as changed, and b1 to b3 were
    // not on screen. The three counts 1, 1 and 3 add up to all of them.
    EXPECT_EQ(dialogs().messages().value(0),
              QStringLiteral("삭제완료: 1 건\n\n다른 사용자가 먼저 변경하여 삭제하지 않은 건: 1 (no: %1)"
                             "\n화면에 없는 같은 이름의 도서 3 건은 삭제하지 않았습니다 (검색 후 다시 확인하세요).")
                  .arg(received));
    EXPECT_EQ(stored("select group_concat(odtitle order by odtitle) from OrderDetailMng"), QStringLiteral("a2,b1,b2,b3"));
    // The other user's receipt survives the delete.
    EXPECT_EQ(stored("select odipgoamount from OrderDetailMng where odtitle = 'a2'"), QStringLiteral("1"));
}

// A shown line another user moved to another list meanwhile is kept as changed, and is not taken
// off the count of the name's lines the window did not show.
TEST_F(OrderMngTest, DeleteByNameCountsUnshownLinesApartFromOnesRenamedMeanwhile)
{
    exec("insert into OrderDetailMng (odkey, odlistname, odtitle, odofficecode) values"
         " ('od1', 'X', 'a1', 'A01'), ('od1', 'X', 'a2', 'A01')");
    setName(QStringLiteral("X"));
    window->prefixSearch();
    ASSERT_EQ(grid()->rowCount() - 1, 2);
    {
        QSqlDatabase other = addMysqlConnection(QStringLiteral("order-rename-second"), DbSettings::fromEnvironment());
        ensureOpen(other);
        SqlStatement::run(other, QStringLiteral("insert into OrderDetailMng (odkey, odlistname, odtitle, odofficecode) values"
                                                " ('od2', 'X', 'b1', 'A01')"));
        // Of the two lines on screen only a2 is still named X; b1 carries the name too but was
        // never shown.
        SqlStatement::run(other, QStringLiteral("update OrderDetailMng set odlistname = 'Y' where odtitle = 'a1'"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("order-rename-second"));
    window->deleteByName();
    const QString text = dialogs().messages().value(0);
    EXPECT_TRUE(text.startsWith(QStringLiteral("삭제완료: 1 건"))) << text.toStdString();
    // Two lines are named X when the delete runs, a2 and b1. Taking off both shown lines would
    // give 0 and hide b1; only a2 may be taken off, which leaves 1.
    EXPECT_TRUE(text.contains(QStringLiteral("화면에 없는 같은 이름의 도서 1 건은 삭제하지 않았습니다"))) << text.toStdString();
    // The renamed line is kept under its new name, and the unshown one is untouched.
    EXPECT_EQ(stored("select group_concat(concat(odtitle, odlistname) order by odtitle) from OrderDetailMng"), QStringLiteral("a1Y,b1X"));
}

TEST_F(OrderMngTest, BatchSupplierOnlyOnVisibleTickedRows)
{
    window->readExcelFile(sheet({{"1", "", "", "모름", "", "가", "", "", "", "", ""},
                                 {"2", "", "", "교보문고", "", "나", "", "", "", "", ""},
                                 {"3", "", "", "모름", "", "다", "", "", "", "", ""}}));
    grid()->checkAll(true);
    // Together the two conditions hide row 2 and leave rows 1 and 3. Row 3 is then unticked, so
    // row 1 is the only one both visible and ticked.
    window->filter()->setCondition(6, QStringLiteral("<>나"));
    window->filter()->setCondition(4, QStringLiteral("모름"));
    grid()->setChecked(3, false);
    child<QComboBox>("cbselectbaljulist")->setCurrentText(QStringLiteral("교보문고"));
    // The answer has to be waiting before the call, which asks its question while it runs.
    dialogs().answerYes();
    window->batchSupplier();
    EXPECT_EQ(dialogs().shown().value(0).text, QStringLiteral("발주처를 일괄수정합니다. ok?"));
    EXPECT_EQ(grid()->cell(4, 1), QStringLiteral("교보문고"));
    // The red goes with the unknown name: the colour follows the new supplier, which is
    // registered.
    EXPECT_FALSE(grid()->cellTextColor(1, 4).isValid());
    EXPECT_EQ(grid()->cell(4, 3), QStringLiteral("모름")); // unticked
    EXPECT_EQ(grid()->cellTextColor(3, 4), QColor(Qt::red));
}

TEST_F(OrderMngTest, ExcelSaveReloadsEqual)
{
    // The leading zeros of 0012345678 and 007 and the all-digit date would be lost or altered if a
    // cell were saved as a number.
    const QString source = sheet({{"1", "0012345678", "도서관", "인터파크", "007", "서명 하나", "저자", "출판", "20240101", "n:12000", "n:2"},
                                  {"2", "9788983972187", "", "교보문고", "", "서명 둘", "", "", "", "", ""}});
    window->readExcelFile(source);
    const QString saved = dir.filePath(QStringLiteral("saved.xlsx"));
    // The path is prepared first, since saveExcel asks for it while it runs.
    dialogs().answerSaveFile(saved);
    window->saveExcel();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("엑셀다운로드 완료"));
    // A reader independent of the program's own checks the file, so a mistake shared by saving and
    // loading cannot hide.
    const QJsonObject book = readWithOpenpyxl(saved);
    const QJsonObject cells = book.value("cells").toObject();
    EXPECT_EQ(cells.value("A1").toArray().at(1).toString(), QStringLiteral("no"));
    // Each cell is reported as its type and its value; "s" is text, which is what keeps the zeros.
    EXPECT_EQ(cells.value("B2").toArray(), (QJsonArray{"s", "0012345678"}));
    EXPECT_EQ(cells.value("E2").toArray(), (QJsonArray{"s", "007"}));
    EXPECT_EQ(cells.value("I2").toArray(), (QJsonArray{"s", "20240101"}));

    // Read back into a fresh grid: the same cells.
    const QStringList before = [&] {
        // Collected into a list before the grid is emptied, row by row over columns 1 to 11; the
        // check column is not part of the sheet.
        QStringList all;
        for (int r = 1; r < grid()->rowCount(); ++r)
            for (int c = 1; c <= 11; ++c)
                all << grid()->cell(c, r);
        return all;
    }();
    // Emptied so that the comparison cannot succeed on cells left from the first read.
    grid()->clearRows();
    window->readExcelFile(saved);
    QStringList after;
    for (int r = 1; r < grid()->rowCount(); ++r)
        for (int c = 1; c <= 11; ++c)
            after << grid()->cell(c, r);
    EXPECT_EQ(after, before);
}

TEST_F(OrderMngTest, SupplierListsComeBackOnActivationAndStayWhenUnreadable)
{
    // The pointer is taken once: activation refills this same combo box.
    auto *combo = child<QComboBox>("cbselectbaljulist");
    EXPECT_EQ(window->supplierNames(), (QStringList{QStringLiteral("인터파크"), QStringLiteral("교보문고")}));
    // A supplier added meanwhile is offered on the next activation.
    exec("insert into BALJUCOM (no, baljucom, officecode) values (3, '현매_동네서점', 'C03')");
    // The supplier was added behind the window's back and appears only after this call.
    window->activate();
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), QStringLiteral("현매_동네서점"));
    // An empty register or an unreadable one leaves the lists as they were; the latter is told.
    exec("delete from BALJUCOM");
    window->activate();
    // The register is empty now, but the three names stay so that the user can go on working, and
    // the status label stays blank.
    EXPECT_EQ(combo->count(), 3);
    EXPECT_TRUE(window->statusLabel()->text().isEmpty());
    // Moving the table away makes the read fail. It is renamed back right after the activation,
    // before the checks, so a failing check cannot leave the table missing for other tests.
    exec("rename table BALJUCOM to BALJUCOM_away");
    window->activate();
    exec("rename table BALJUCOM_away to BALJUCOM");
    EXPECT_EQ(combo->count(), 3);
    EXPECT_TRUE(window->statusLabel()->text().startsWith(QStringLiteral("거래처 목록을 읽지 못했습니다"))) << window->statusLabel()->text().toStdString();
    // A failed read is told in the status label only; no dialog interrupts a mere activation.
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST_F(OrderMngTest, EachColumnEditsInItsOwnKindOfEditor)
{
    using namespace mossbank::OrderGridCol;
    // Gives the grid a first data row, which the model indexes below need.
    grid()->setCell(Title, 1, QStringLiteral("한 줄 서명"));
    const struct {
        int col;
        const char *editorClass;
    } cases[] = {
        {No, "QPlainTextEdit"},      {Isbn, "QPlainTextEdit"}, {Jumuncom, "QPlainTextEdit"},
        {Baljucom, "QComboBox"},     {Suseonum, "QPlainTextEdit"}, {Title, "QPlainTextEdit"},
        {Author, "QPlainTextEdit"},  {Pub, "QPlainTextEdit"},  {PubDate, "QPlainTextEdit"},
        {Price, "QLineEdit"},        {Amount, "QSpinBox"},
    };
    QStyleOptionViewItem option;
    for (const auto &c : cases) {
        // Model row 0 is grid row 1: the model does not count the header row.
        const QModelIndex index = grid()->model()->index(0, c.col);
        // The delegate is asked directly, without starting an edit, so the test owns the editor
        // and deletes it after the check.
        QWidget *editor = grid()->gridDelegate()->createEditor(grid()->viewport(), option, index);
        ASSERT_NE(editor, nullptr) << c.col;
        // The class name must match exactly; a subclass with its own meta-object would report a
        // different one.
        EXPECT_STREQ(editor->metaObject()->className(), c.editorClass) << c.col;
        delete editor;
    }
}
