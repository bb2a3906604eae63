// The order status window on the test server: the order lists not yet placed, a list's lines, the
// search, supplier edits in the grid and the batch, each write matching only the line as read.
#include "platform/db_settings.h"
#include "platform/widgets/grid.h"
#include "supply/model/order_status_store.h"
#include "supply/orderprocess_mng_window.h"
#include "supply/stock_mng_window.h"
#include "supply/supply_windows.h"
#include "tests/support/openpyxl_reader.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"
#include "tests/supply/order_line_seed.h"
#include "tests/supply/supply_lines_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// Seeds a handful of order lines, opens the window over them and drives it through its own
// methods, its named widgets and the grid's model, then compares three things: the grid cells, the
// dialogs recorded and the row in OrderDetailMng. The fixture seeds the table and logs in before
// the window exists, because the pending lists are expected to be there without any call. The
// write tests search first, so that the window holds the lines as read, and some then alter the
// table behind its back. What the window says and shows afterwards must agree with what was
// stored.
const QString kMaster = QString::fromLatin1(MasterOfficeCode);
using C = TfrmOrderprocessMng;

// od1: every line placed (not pending). od2: one line left to place. od3: the other company's, pending.
const SeedLine kLines[] = {
    {"L1", kOwnOffice, "od1", "목록1", "9788983972187", "책1", "출판", "2024", "서울도서관", "2026-12-01 09:00:00",
     "2026-12-01 10:00:00", nullptr, nullptr, "인터파크"},
    {"L2", kOwnOffice, "od1", "목록1", "8983972181", "책2", "출판", "2024", "서울도서관", "2026-12-01 09:00:00",
     "2026-12-01 10:00:00", nullptr, nullptr, "교보문고"},
    {"L3", kOwnOffice, "od2", "목록2", "9791190000007", "책3", "출판", "2024", "부산도서관", "2026-12-02 00:00:00",
     "2026-12-02 10:00:00", nullptr, nullptr, "예스24"},
    {"L4", kOwnOffice, "od2", "목록2", "9788983972187", "책4", "출판", "2024", "부산도서관", "2026-12-02 23:59:59",
     nullptr, nullptr, nullptr, nullptr},
    {"L5", kOtherOffice, "od3", "목록3", "9788983972187", "책5", "출판", "2024", "대구도서관", "2026-12-03 00:00:00",
     nullptr, nullptr, nullptr, nullptr},
};

// Each test gets a fresh fixture and so freshly seeded lines, which lets tests delete or change
// lines without affecting one another. The helpers address lines by tag (odsuseonum) rather than
// by row, so expectations don't depend on where a line lands in the grid.
class OrderStatusTest : public WindowFixture<TfrmOrderprocessMng, SessionFixture> {
protected:
    // Seeding has to come before the window, which reads the pending lists as it opens. The login
    // uses the office member, so a derived fixture changes the company by setting that member
    // alone. The reset at the end leaves the dialog record empty for the test.
    void beforeWindow() override
    {
        clearTables({"OrderDetailMng"});
        for (const SeedLine &l : kLines)
            insertSeedLine(db, l);
        login(office, QStringLiteral("5"), QStringLiteral("kim"));
        dialogs().reset();
    }
    Grid *grid() { return window->grid(); }
    // Starts at row 1, since row 0 is the header, and keeps the grid's order, so comparing with a
    // list checks the sorting as well as the content.
    QStringList shownTags()
    {
        QStringList out;
        for (int row = 1; row < grid()->rowCount(); ++row)
            out << grid()->cell(C::Suseonum, row);
        return out;
    }
    // An unknown tag fails the test without stopping it; returning row 1 keeps the caller's next
    // cell access on a data row.
    int rowOf(const char *tag)
    {
        for (int row = 1; row < grid()->rowCount(); ++row)
            if (grid()->cell(C::Suseonum, row) == QLatin1String(tag))
                return row;
        ADD_FAILURE() << tag;
        return 1;
    }
    // As a user's edit ends: through the model, as the editor hands it over.
    void type(int col, int row, const QString &text)
    {
        // Grid rows count the header and model rows do not, so grid row 1 is model row 0.
        grid()->gridModel()->setData(grid()->gridModel()->index(row - 1, col), text, Qt::EditRole);
    }
    // Reads the table directly, so a test sees what was really written and not what the grid
    // shows. The QVariant keeps null apart from an empty string, a difference the cancel test
    // relies on.
    QVariant stored(const char *tag, const char *column)
    {
        return scalar(QStringLiteral("select %1 from OrderDetailMng where odsuseonum = '%2'")
                          .arg(QLatin1String(column), QLatin1String(tag)));
    }
    // A search without results still leaves rowCount at 2, so only a count above 2 proves that
    // lines were loaded.
    void searchAll()
    {
        window->search();
        ASSERT_GT(grid()->rowCount(), 2);
    }

    // Company code for the login in beforeWindow; it must be set by the end of construction.
    QString office = kOwnOffice;
    // Holds the exported and printed files, and is removed with the fixture.
    QTemporaryDir dir;
};

// The same seed and helpers, logged in as the master office. The base member is already
// initialised when this constructor body runs, so the assignment replaces the default company
// before the login.
class MasterOrderStatusTest : public OrderStatusTest {
protected:
    MasterOrderStatusTest() { office = kMaster; }
};

} // namespace

TEST_F(OrderStatusTest, PendingListsAndAListsLinesInScope)
{
    Grid &lists = *window->listGrid();
    // Header plus one list: od1 is fully placed and od3 belongs to the other company, which leaves
    // od2.
    ASSERT_EQ(lists.rowCount(), 2);
    EXPECT_EQ(lists.cell(C::ListNo, 1), QStringLiteral("1"));
    EXPECT_EQ(lists.cell(C::ListKey, 1), QStringLiteral("od2"));
    EXPECT_EQ(lists.cell(C::ListName, 1), QStringLiteral("목록2"));
    EXPECT_EQ(lists.cell(C::ListLibrary, 1), QStringLiteral("부산도서관"));
    // The same rule in plain SQL: a list is pending while at least one of its lines has a null
    // odbalju. Distinct matters because a list with several open lines counts once; here only L4
    // qualifies, giving 1.
    const int pendingSql = scalar("select count(distinct odkey) from OrderDetailMng where odofficecode = 'A01' "
                                  "and odbalju is null").toInt();
    EXPECT_EQ(lists.rowCount() - 1, pendingSql);

    // A click lists every line of the list, placed or not.
    window->showList(1);
    EXPECT_EQ(shownTags(), QStringList({"L3", "L4"}));
    EXPECT_EQ(child<QLabel>("Label1")->text(), QStringLiteral("2"));
    EXPECT_EQ(grid()->cell(C::Placed1, 1), QStringLiteral("2026-12-02 10:00:00"));
    // L4 has no placing date, and the null shows as empty text.
    EXPECT_EQ(grid()->cell(C::Placed1, 2), QString());

    // The last line placed: the list is no longer pending.
    exec("update OrderDetailMng set odbalju = '2026-12-05 10:00:00' where odsuseonum = 'L4'");
    EXPECT_TRUE(OrderStatusStore(db).pendingLists(false, kOwnOffice).isEmpty());
    // Across companies od3 still counts, as L5 has not been placed.
    EXPECT_EQ(OrderStatusStore(db).pendingLists(true, kMaster).size(), 1);
}

TEST_F(OrderStatusTest, SearchConditionsAndMessages)
{
    // A condition's input stays disabled until its check box is ticked.
    EXPECT_FALSE(child<QLineEdit>("Edit1")->isEnabled());
    EXPECT_FALSE(child<QDateEdit>("AdvDateTimePicker1")->isEnabled());
    window->search();
    // With no condition ticked the search returns every line of the user's own company, so L5 is
    // missing.
    EXPECT_EQ(shownTags(), QStringList({"L1", "L2", "L3", "L4"}));
    EXPECT_EQ(child<QLabel>("Label1")->text(), QStringLiteral("4"));

    child<QCheckBox>("CheckBox1")->setChecked(true);
    EXPECT_TRUE(child<QLineEdit>("Edit1")->isEnabled());
    dialogs().reset();
    window->search();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("ISBN을 입력해주세요!")});
    // A ticked but empty condition stops the search before the grid is touched, so the earlier
    // result stays.
    EXPECT_EQ(shownTags(), QStringList({"L1", "L2", "L3", "L4"}));
    child<QLineEdit>("Edit1")->setText(QStringLiteral("8983972181"));
    window->search();
    // The ten-digit number also finds its thirteen-digit form: 8983972181 without its check digit,
    // behind 978 and with a new check digit, is 9788983972187. L2 matches as typed, L1 and L4 by
    // the converted form.
    EXPECT_EQ(shownTags(), QStringList({"L1", "L2", "L4"}));

    child<QCheckBox>("CheckBox2")->setChecked(true);
    dialogs().reset();
    window->search();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("주문처 입력해주세요!")});
    child<QLineEdit>("Edit2")->setText(QStringLiteral("부산"));
    window->search();
    // Ticked conditions narrow each other: 부산 matches part of the library name of L3 and L4, and
    // the ISBN still ticked removes L3.
    EXPECT_EQ(shownTags(), QStringList({"L4"}));

    // Both inputs keep their text, but an unticked condition is ignored: L3 comes back below
    // although its ISBN does not match.
    child<QCheckBox>("CheckBox1")->setChecked(false);
    child<QCheckBox>("CheckBox2")->setChecked(false);
    child<QCheckBox>("cbOrderdate")->setChecked(true);
    child<QDateEdit>("AdvDateTimePicker1")->setDate(QDate(2026, 12, 2));
    child<QDateEdit>("AdvDateTimePicker2")->setDate(QDate(2026, 12, 2));
    window->search();
    EXPECT_EQ(shownTags(), QStringList({"L3", "L4"})); // 00:00:00 and 23:59:59 in, the next midnight out

    dialogs().reset();
    // Only the start moves, so the range runs from 3 December back to 2 December and can hold no
    // line.
    child<QDateEdit>("AdvDateTimePicker1")->setDate(QDate(2026, 12, 3));
    window->search();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("검색결과가 없습니다. ")});
    // The two earlier lines are gone; an empty result leaves the header and one row.
    EXPECT_EQ(grid()->rowCount(), 2);
}

TEST_F(OrderStatusTest, SupplierEditsWriteOnlyChangesAndShowTheMoment)
{
    searchAll();
    const int row = rowOf("L1");
    // Kept to show that an unchanged name does not renew the placing date.
    const QVariant placedBefore = stored("L1", "odbalju");

    // The same name, blanks around it: nothing written, nothing said, the cell trimmed.
    type(C::Supplier1, row, QStringLiteral(" 인터파크 "));
    EXPECT_TRUE(dialogs().messages().isEmpty());
    EXPECT_EQ(stored("L1", "odbalju"), placedBefore);
    EXPECT_EQ(grid()->cell(C::Supplier1, row), QStringLiteral("인터파크"));

    // A new name for attempt 2: supplier and moment written, the moment shown as stored.
    type(C::Supplier2, row, QStringLiteral(" 교보문고"));
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("발주처 업데이트 완료!")});
    EXPECT_EQ(stored("L1", "odbaljucom2").toString(), QStringLiteral("교보문고"));
    const QString moment = stored("L1", "odbalju2").toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A null date would format to empty text and could equal an empty cell, so the next comparison
    // needs this check first.
    EXPECT_FALSE(moment.isEmpty());
    EXPECT_EQ(grid()->cell(C::Placed2, row), moment);
    EXPECT_EQ(grid()->cell(C::Supplier2, row), QStringLiteral("교보문고"));

    // Emptied: the cancel write, and the date cell cleared.
    dialogs().reset();
    type(C::Supplier2, row, QString());
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("발주처 업데이트 완료!")});
    EXPECT_EQ(stored("L1", "odbaljucom2").toString(), QString());
    // Cancelling stores an empty string as the supplier but null as the date, so the two columns
    // have to be checked differently.
    EXPECT_FALSE(stored("L1", "odbaljucom2").isNull());
    EXPECT_TRUE(stored("L1", "odbalju2").isNull());
    EXPECT_EQ(grid()->cell(C::Placed2, row), QString());

    // The emptied cell given a name again: the row data followed the writes.
    dialogs().reset();
    // The write matches on the supplier last seen. Had the row still remembered 교보문고 after the
    // cancel, this edit would match no line and be refused.
    type(C::Supplier2, row, QStringLiteral("알라딘"));
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("발주처 업데이트 완료!")});
    EXPECT_EQ(stored("L1", "odbaljucom2").toString(), QStringLiteral("알라딘"));

    // Other columns stay in the grid.
    dialogs().reset();
    type(C::Title, row, QStringLiteral("바뀐 제목"));
    EXPECT_TRUE(dialogs().messages().isEmpty());
    EXPECT_EQ(stored("L1", "odtitle").toString(), QStringLiteral("책1"));
}

TEST_F(OrderStatusTest, AnEditMatchingNoLineRestoresTheCell)
{
    searchAll();
    const int row = rowOf("L3");
    // Another user changed the line meanwhile, on a connection of their own.
    QSqlDatabase second = addMysqlConnection(QStringLiteral("status-second"), DbSettings::fromEnvironment());
    ensureOpen(second);
    SqlStatement::run(second, QStringLiteral("update OrderDetailMng set odbaljucom = '알라딘' where odsuseonum = 'L3'"));
    second.close();
    // The window still remembers 예스24 while the table holds 알라딘, so the write finds no matching
    // line.
    type(C::Supplier1, row, QStringLiteral("북센"));
    // Changed, not gone: said so, as the batch says it.
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("발주처 업데이트 오류. 확인바랍니다.\n\n다른 사용자가 먼저 변경하여 처리하지 않은 건: 1 (no: %1)")
                              .arg(grid()->cell(1, row))});
    EXPECT_EQ(stored("L3", "odbaljucom").toString(), QStringLiteral("알라딘"));
    // The cell goes back to the value as read, not to the other user's newer one; only a new
    // search would show that.
    EXPECT_EQ(grid()->cell(C::Supplier1, row), QStringLiteral("예스24"));

    // A deleted line likewise.
    dialogs().reset();
    exec("delete from OrderDetailMng where odsuseonum = 'L4'");
    // The grid was not reloaded, so the deleted line still has its row and can be edited.
    type(C::Supplier3, rowOf("L4"), QStringLiteral("북센"));
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("발주처 업데이트 오류. 확인바랍니다.\n\n해당 주문도서를 찾을 수 없습니다 (다른 회사 도서 또는 삭제됨).")});
    EXPECT_EQ(grid()->cell(C::Supplier3, rowOf("L4")), QString());
}

TEST_F(MasterOrderStatusTest, MasterSeesEveryCompanyButWritesOnlyItsOwn)
{
    // od2 and od3, one pending list from each company.
    EXPECT_EQ(window->listGrid()->rowCount() - 1, 2);
    searchAll();
    EXPECT_EQ(shownTags(), QStringList({"L1", "L2", "L3", "L4", "L5"}));
    type(C::Supplier1, rowOf("L5"), QStringLiteral("교보문고"));
    // Reading spans the companies but a write matches the user's own only, so a line of another
    // company is reported just like a deleted one.
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("발주처 업데이트 오류. 확인바랍니다.\n\n해당 주문도서를 찾을 수 없습니다 (다른 회사 도서 또는 삭제됨).")});
    EXPECT_TRUE(stored("L5", "odbaljucom").isNull());
    EXPECT_EQ(grid()->cell(C::Supplier1, rowOf("L5")), QString());
}

TEST_F(OrderStatusTest, BatchNeedsAListedNameAndWritesTheTickedSuppliersOnly)
{
    searchAll();
    auto *names = child<QComboBox>("cbselectbaljulist");
    EXPECT_EQ(names->currentText(), QStringLiteral("인터파크"));
    grid()->setChecked(rowOf("L1"), true);
    grid()->setChecked(rowOf("L4"), true);

    // Typed text is not one of the items: nothing asked, nothing written.
    names->setEditText(QStringLiteral("동네서점"));
    window->batchSupplier();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("일괄수정할 발주처를 목록에서 선택하세요.")});
    // One dialog means the refusal came before the confirmation question.
    EXPECT_EQ(dialogs().shown().size(), 1);

    names->setCurrentIndex(names->findText(QStringLiteral("알라딘")));
    dialogs().reset();
    dialogs().answerNo();
    window->batchSupplier();
    // Only the question was shown: answering no ends the batch without a result message, and the
    // ticks remain for the next run.
    EXPECT_EQ(dialogs().shown().size(), 1);
    EXPECT_EQ(stored("L1", "odbaljucom").toString(), QStringLiteral("인터파크"));

    // The batch changes the supplier name and must leave the placing date alone, unlike the cell
    // edit that stamps a new moment.
    const QVariant placedL1 = stored("L1", "odbalju");
    exec("delete from OrderDetailMng where odsuseonum = 'L4'");
    dialogs().reset();
    dialogs().answerYes();
    window->batchSupplier();
    EXPECT_EQ(dialogs().shown().first().text, QStringLiteral("첫번째 발주처만 일괄수정합니다. ok?"));
    // Of the two ticked lines L1 is written and L4 is gone. L4 sits in row 4, so the message
    // counts 1 done and 1 not found, with no: 4.
    EXPECT_EQ(dialogs().lastText(),
              QStringLiteral("1 건 발주처 업데이트 완료!\n\n해당 주문도서를 찾을 수 없는 건: 1 (no: %1)").arg(rowOf("L4")));
    EXPECT_EQ(stored("L1", "odbaljucom").toString(), QStringLiteral("알라딘"));
    EXPECT_EQ(stored("L1", "odbalju"), placedL1);
    // L2 was not ticked and keeps its supplier.
    EXPECT_EQ(stored("L2", "odbaljucom").toString(), QStringLiteral("교보문고"));
    EXPECT_EQ(grid()->cell(C::Supplier1, rowOf("L1")), QStringLiteral("알라딘"));
    EXPECT_EQ(grid()->cell(C::Supplier1, rowOf("L4")), QString());

    // The batch moved the row's last-seen supplier: a cell edit after it still matches.
    dialogs().reset();
    type(C::Supplier1, rowOf("L1"), QStringLiteral("예스24"));
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("발주처 업데이트 완료!")});
}

// A line another user changed since it was read is told apart from a line that is gone.
TEST_F(OrderStatusTest, BatchTellsLinesChangedByAnotherUserFromLinesNotFound)
{
    searchAll();
    auto *names = child<QComboBox>("cbselectbaljulist");
    names->setCurrentIndex(names->findText(QStringLiteral("알라딘")));
    for (const char *tag : {"L1", "L2", "L4"})
        grid()->setChecked(rowOf(tag), true);
    {
        // A connection of its own plays the other user; its block closes before the batch starts,
        // so both changes are already in the table.
        SecondConnection other;
        SqlStatement::run(other.db(), QStringLiteral("update OrderDetailMng set odbaljucom = '예스24' where odsuseonum = 'L2'"));
        SqlStatement::run(other.db(), QStringLiteral("delete from OrderDetailMng where odsuseonum = 'L4'"));
    }
    dialogs().reset();
    dialogs().answerYes();
    window->batchSupplier();
    // Each ticked line falls into exactly one group: L1 written, L2 changed by someone else, L4
    // not found. The numbers come from the grid's first column, so the user can find the rows.
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("1 건 발주처 업데이트 완료!\n\n다른 사용자가 먼저 변경하여 처리하지 않은 건: 1 (no: %1)"
                                                   "\n\n해당 주문도서를 찾을 수 없는 건: 1 (no: %2)")
                                        .arg(grid()->cell(1, rowOf("L2")), grid()->cell(1, rowOf("L4"))));
    EXPECT_EQ(stored("L1", "odbaljucom").toString(), QStringLiteral("알라딘"));
    // The other user's supplier survives the batch.
    EXPECT_EQ(stored("L2", "odbaljucom").toString(), QStringLiteral("예스24"));
}

// No line written: the batch leads with its refusal, never with "완료".
TEST_F(OrderStatusTest, BatchThatWroteNoLineSaysSo)
{
    searchAll();
    auto *names = child<QComboBox>("cbselectbaljulist");
    names->setCurrentIndex(names->findText(QStringLiteral("알라딘")));
    grid()->setChecked(rowOf("L2"), true);
    {
        SecondConnection other;
        SqlStatement::run(other.db(), QStringLiteral("update OrderDetailMng set odbaljucom = '예스24' where odsuseonum = 'L2'"));
    }
    dialogs().reset();
    dialogs().answerYes();
    window->batchSupplier();
    // With nothing written the count line gives way to the same refusal a single cell edit shows,
    // followed by the group that explains it.
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("발주처 업데이트 오류. 확인바랍니다.\n\n다른 사용자가 먼저 변경하여 처리하지 않은 건: 1 (no: %1)")
                                        .arg(grid()->cell(1, rowOf("L2"))));
    EXPECT_EQ(dialogs().shown().last().icon, Dialogs::Warning);
    EXPECT_EQ(stored("L2", "odbaljucom").toString(), QStringLiteral("예스24"));
}

TEST_F(OrderStatusTest, ExportWritesTheLinesGrid)
{
    // Loads od2, so the first data row is L3.
    window->showList(1);
    const QString path = dir.filePath(QStringLiteral("status.xlsx"));
    dialogs().answerSaveFile(path);
    window->exportExcel();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("엑셀다운로드 완료"));
    const QJsonObject cells = readWithOpenpyxl(path)[QStringLiteral("cells")].toObject();
    EXPECT_EQ(cells[QStringLiteral("D1")].toArray()[1].toString(), QStringLiteral("발주처"));
    // Each cell arrives as type and value. Type s means text, which keeps a thirteen-digit ISBN
    // from being stored as a number.
    EXPECT_EQ(cells[QStringLiteral("B2")].toArray()[0].toString(), QStringLiteral("s"));
    EXPECT_EQ(cells[QStringLiteral("B2")].toArray()[1].toString(), QStringLiteral("9791190000007"));
}

TEST_F(OrderStatusTest, PrintsTheLinesGrid)
{
    window->showList(1);
    // The callback runs the print while the helper directs it to the PDF, whose text is then
    // searched.
    const QString text = printedText(dir.filePath(QStringLiteral("status.pdf")), [&] { window->print(); });
    EXPECT_TRUE(text.contains(QStringLiteral("9791190000007"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("예스24")));
    // The single page must not carry a 1/1 page count.
    EXPECT_FALSE(text.contains(QStringLiteral("1/1")));
}

TEST_F(OrderStatusTest, MenuItemsOpenOneInstanceEach)
{
    WindowOpeners openers;
    registerSupplyWindows(openers);
    ASSERT_TRUE(openers.contains(QStringLiteral("OrderprocessMng1")));
    ASSERT_TRUE(openers.contains(QStringLiteral("N63")));
    // The window already open comes to the front: no second one.
    openers.find(QStringLiteral("OrderprocessMng1"))();
    // Still the fixture's own window, so the menu item did not create another.
    EXPECT_EQ(findOpenWindow<TfrmOrderprocessMng>(), window.data());
    openers.find(QStringLiteral("N63"))();
    TfrmStockMng *stock = findOpenWindow<TfrmStockMng>();
    // Stops here on null, because the lines below dereference the pointer.
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->windowTitle(), QStringLiteral("재고관리"));
    openers.find(QStringLiteral("N63"))();
    // The same pointer after a second call shows that the open window was reused.
    EXPECT_EQ(findOpenWindow<TfrmStockMng>(), stock);
    // This window was opened through the menu and not by the fixture, so the test closes it
    // itself.
    stock->close();
}
