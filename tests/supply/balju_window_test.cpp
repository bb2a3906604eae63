// The purchase orders window and its reasons dialog on the test server, offscreen, every box
// answered by the scripted dialogs: lists, searches, placing, cancelling, picks, the batch
// supplier, writes that meet another user's change, and the workbook export.
#include "platform/sql_statement.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_printer.h"
#include "supply/balju_process_window.h"
#include "supply/model/purchase_attempt_store.h"
#include "supply/pumjul_dialog.h"
#include "supply/supply_windows.h"
#include "tests/support/openpyxl_reader.h"
#include "tests/support/session_fixture.h"
#include "tests/supply/order_line_seed.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QProcess>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace mossbank;
using namespace mossbank::test;
using namespace mossbank::BaljuCol;

namespace {

// Seeds order lines in the test database, drives the purchase order window through its methods and
// controls, and compares three places after each action: the message box, the stored row and the
// grid cell. The usual path is addLine, then listKey to load the lines into the grid, then ticking
// rows and acting on them. The order matters because a write expects the stored line to be as it
// was shown; a change made after the listing plays the part of another user. The clock is pinned,
// so purchase numbers and dates are known in advance.
const QString kK1 = QStringLiteral("od26-1201-100000001");
const QString kK2 = QStringLiteral("od26-1202-100000002");
// Gives the number bj261212100005123: two-digit year, month, day, hour, minute, second and the
// milliseconds 123. The stored date has no milliseconds and reads back as 10:00:05.000.
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 0, 5, 123));

// Defaults describe one ordinary line that is not yet ordered, so a test names just the fields it
// cares about. Designated initializers have to follow the order of the fields here.
struct LineSeed {
    QString key = kK1;
    QString office = QStringLiteral("A01");
    QString title = QStringLiteral("한글 서명");
    QString supplier = QStringLiteral("인터파크");
    QString number; // odbaljunum
    QString regdate = QStringLiteral("2026-12-01 10:00:00");
    QString cause1, cause2;
};

// Lines are added by the tests after the window exists, so nothing appears in it until it is
// activated or searched. SetUp and TearDown both pass on to the base class, whose window and
// connection the helpers use.
class BaljuWindowTest : public WindowFixture<TfrmBaljuProcessMng, SessionFixture> {
protected:
    void beforeWindow() override
    {
        // Lines left by an earlier test would appear in the lists and could already hold the
        // number the pinned clock makes, which moves the next one up.
        clearTables({"OrderDetailMng", "CLOCK_KEYS"});
        // A test that stops halfway can leave its trigger behind, and it would then refuse updates
        // in other tests; it is dropped before and after each test.
        exec("drop trigger if exists balju_test_fail");
        // The session belongs to company A01, the default office of a seeded line; lines of B02
        // are another company's.
        login(QStringLiteral("A01"), QStringLiteral("5"), QStringLiteral("kim"));
    }
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The clock can be set only once the base class has made the window.
        if (window)
            window->setClock([] { return kNow; });
        // Forgets boxes shown while the window was being set up, so a test starts with an empty
        // message list.
        dialogs().reset();
    }
    void TearDown() override
    {
        // Done before the base class tears down, while the connection is certainly still there.
        exec("drop trigger if exists balju_test_fail");
        WindowFixture::TearDown();
    }
    // Returns the new row's idx, by which the tests read the stored line again whatever row it has
    // in the grid.
    qint64 addLine(const LineSeed &s)
    {
        SqlStatement insert(db, QStringLiteral("insert into OrderDetailMng (odkey, odofficecode, odisbn, odtitle, odbaljucom, "
                                               "odbaljunum, odregdate, odcause1, odcause2) values (:K, :O, '9788983972187', "
                                               ":T, :S, :N, :R, :C1, :C2)"));
        insert.bind(QStringLiteral(":K"), s.key).bind(QStringLiteral(":O"), s.office).bind(QStringLiteral(":T"), s.title)
            .bind(QStringLiteral(":S"), s.supplier)
            .bind(QStringLiteral(":N"), s.number.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.number))
            .bind(QStringLiteral(":R"), s.regdate).bind(QStringLiteral(":C1"), s.cause1).bind(QStringLiteral(":C2"), s.cause2)
            .exec();
        return insert.lastInsertId().toLongLong();
    }
    // NULL and an empty string both come back as an empty string here; use isNull where the
    // difference counts. The column name is put into the text because a name cannot be bound as a
    // value.
    QString col(qint64 idx, const char *column)
    {
        return scalar(QStringLiteral("select %1 from OrderDetailMng where idx = %2").arg(QLatin1String(column)).arg(idx))
            .toString();
    }
    bool isNull(qint64 idx, const char *column)
    {
        return scalar(QStringLiteral("select %1 is null from OrderDetailMng where idx = %2").arg(QLatin1String(column)).arg(idx))
                   .toInt()
            == 1;
    }
    Grid *lines() const { return window->lineGrid(); }
    // Lists order list `key` as a click on the not-ordered list does.
    void listKey(const QString &key)
    {
        // Activating reads the list again, so lines added or changed since the last listing are
        // included.
        window->activate();
        for (int row = 1; row < window->listGrid()->rowCount(); ++row) {
            // A list appears once for each supplier. The first row with the key is enough, as a
            // click loads all not-ordered lines of the list, whatever their supplier.
            if (window->listGrid()->cell(1, row) == key) {
                window->listClicked(row);
                return;
            }
        }
        // Not fatal: the test goes on with the old grid, so this message explains the failures
        // that follow.
        ADD_FAILURE() << "order list not listed";
    }
    void chooseAttempt(int n) { child<QRadioButton>(QStringLiteral("rbAttempt%1").arg(n))->click(); }
    // A user's pick in a supplier drop-down: the editor's commit.
    void pickCell(int column, int row, const QString &text)
    {
        // The grid counts its header as row 0 but the model does not, so grid row 1 is model row
        // 0.
        lines()->gridModel()->setData(lines()->gridModel()->index(row - 1, column), text);
    }
    // The first number is how many lines were ticked, the second how many were written; a refused
    // line shows as a gap between them, and its reason is appended to this text.
    static QString placeSummary(int requested, int affected)
    {
        return QStringLiteral("%1 건 발주 요청건중 .\n\n--------------------------\n\n%2 건 발주처리함.\n\n").arg(requested).arg(affected);
    }
};

} // namespace

// Sends the activation events by hand. A message box takes the focus and gives it back, so without
// a guard each closing would look like a new activation and show the box again without end.
TEST_F(BaljuWindowTest, EmptyActivationShowsItsBoxOnce)
{
    // The box takes the activation from the window, as a real box does; its return activates again.
    dialogs().onMessage([this](const QString &) {
        QEvent away(QEvent::WindowDeactivate);
        QApplication::sendEvent(window, &away);
    });
    QEvent back(QEvent::WindowActivate);
    QApplication::sendEvent(window, &back);
    ASSERT_EQ(dialogs().messages(), QStringList{QStringLiteral("검색결과가 없습니다. ")});
    // This is the activation caused by the box closing; it is swallowed once, and the next one
    // counts as the user's again.
    QApplication::sendEvent(window, &back);
    EXPECT_EQ(dialogs().messages().size(), 1);
    // The user coming back later is a new activation.
    QApplication::sendEvent(window, &back);
    EXPECT_EQ(dialogs().messages().size(), 2);
    // An empty result leaves the header and one blank row, so a row count of 2 can mean either
    // nothing found or a single line.
    EXPECT_EQ(window->listGrid()->rowCount(), 2);
}

// Five lines cover the listing rules: two suppliers in one list, a second list, a line that
// already has a number, and a line of another company. The same two lines are then placed and
// cancelled.
TEST_F(BaljuWindowTest, ListPlaceAndCancelAttemptOne)
{
    const qint64 a = addLine({});
    const qint64 b = addLine({.supplier = QStringLiteral("")});
    addLine({.key = kK2, .supplier = QStringLiteral("교보문고"), .regdate = QStringLiteral("2026-12-02 10:00:00")});
    addLine({.key = kK2, .number = QStringLiteral("bj261201100000000")});
    addLine({.key = QStringLiteral("od26-1203-100000003"), .office = QStringLiteral("B02")});

    window->activate();
    Grid *list = window->listGrid();
    ASSERT_EQ(list->rowCount(), 4); // newest list first, grouped by supplier; another company's list not shown
    // The second line of this list already has a number and is not counted, so the last column
    // says 1 and not 2.
    EXPECT_EQ(QStringList({list->cell(0, 1), list->cell(1, 1), list->cell(2, 1), list->cell(3, 1)}),
              QStringList({"1", kK2, "교보문고", "1"}));
    EXPECT_EQ(list->cell(1, 2), kK1);
    EXPECT_EQ(list->cell(1, 3), kK1);

    listKey(kK1);
    ASSERT_EQ(lines()->rowCount(), 3); // every not-ordered line of the list, whatever its supplier
    EXPECT_EQ(child<QLabel>("lblCount")->text(), QStringLiteral("2"));
    EXPECT_EQ(lines()->cell(No, 2), QStringLiteral("2"));
    EXPECT_EQ(lines()->cell(Idx, 1), QString::number(a));
    EXPECT_EQ(lines()->cell(Title, 1), QStringLiteral("한글 서명"));

    lines()->checkAll(true);
    window->place();
    EXPECT_EQ(dialogs().lastText(), placeSummary(2, 2));
    // One run gives one number, shared by all the lines it placed.
    for (qint64 idx : {a, b}) {
        EXPECT_EQ(col(idx, "odbaljunum"), QStringLiteral("bj261212100005123"));
        EXPECT_EQ(col(idx, "odbalju"), QStringLiteral("2026-12-12T10:00:05.000"));
    }
    EXPECT_EQ(col(b, "odbaljucom"), QString()); // an empty supplier cell is placed empty
    EXPECT_EQ(lines()->cell(Balju, 1), QStringLiteral("2026-12-12 10:00:05"));

    // No new listing is needed: the rows are still ticked and the placing has brought them up to
    // date, so the cancel finds the stored lines as expected.
    window->cancel();
    EXPECT_EQ(dialogs().lastText(),
              QStringLiteral("2 건 발주 취소요청건중 .\n\n--------------------------\n\n2 건 발주 취소처리함.\n\n"));
    // The date goes back to NULL and the supplier is emptied, in the row and in the grid.
    EXPECT_TRUE(isNull(a, "odbalju"));
    EXPECT_EQ(col(a, "odbaljucom"), QString());
    EXPECT_EQ(col(a, "odbaljunum"), QStringLiteral("bj261212100005123")); // the number stays
    EXPECT_EQ(lines()->cell(Baljucom, 1), QString());
    EXPECT_EQ(lines()->cell(Balju, 1), QString());

    window->activate(); // placed (and cancelled) lines are out of the not-ordered list
    // The header and the group of the other list, which was not touched.
    EXPECT_EQ(list->rowCount(), 2);
}

// The line grid's titles, its column numbers and the column table agree: each cell sits under its
// own title and shows what the line holds.
TEST_F(BaljuWindowTest, EveryLineCellSitsUnderItsTitle)
{
    const qint64 a = addLine({.cause1 = QStringLiteral("품절"), .cause2 = QStringLiteral("절판")});
    listKey(kK1);
    ASSERT_EQ(lines()->rowCount(), 2);
    const QStringList titles = lines()->headerTexts();
    ASSERT_EQ(titles.size(), int(Count));
    // The column table starts at the ISBN; the columns in front of it are not described there.
    ASSERT_EQ(TfrmBaljuProcessMng::lineColumns().size(), int(Count) - int(Isbn));
    // The seeded line sets some fields and leaves others out, so the expected cells also show how
    // missing values look: an empty cell for a date or memo, 0 for an amount.
    const struct {
        int column;
        const char *title, *cell;
    } cases[] = {
        {Isbn, "ISBN", "9788983972187"}, {Baljucom, "발주처", "인터파크"}, {Title, "서명", "한글 서명"},
        {RegDate, "주문", "2026-12-01 10:00:00"}, {Balju, "발주", ""}, {Balju3, "발주3차", ""}, {Ipgo, "입고", ""},
        {ChulgoAmount, "출고수량", "0"}, {Key, "주문키", "od26-1201-100000001"}, {Cause1, "사유1", "품절"},
        {Cause2, "사유2", "절판"}, {Memo3, "메모3", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(titles.at(c.column), QString::fromUtf8(c.title));
        EXPECT_EQ(lines()->cell(c.column, 1), QString::fromUtf8(c.cell));
    }
    EXPECT_EQ(lines()->cell(Idx, 1), QString::number(a));
    // The helpers turn an attempt number, counted from 1, into a column, so supplier(1) has to be
    // the same column as Baljucom.
    EXPECT_EQ(lines()->cell(supplier(1), 1), QStringLiteral("인터파크"));
    EXPECT_EQ(titles.at(cause(3)), QStringLiteral("사유3"));
    EXPECT_EQ(titles.at(date(2)), QStringLiteral("발주2차"));
}

// A second attempt has a supplier and a date of its own. Because it gives no purchase number, the
// line stays in the not-ordered list.
TEST_F(BaljuWindowTest, LaterAttemptsLeaveTheNumberAlone)
{
    const qint64 a = addLine({.supplier = QStringLiteral("")});
    listKey(kK1);
    chooseAttempt(2);
    // A pick is written at once and confirmed in its own box, before anything is placed.
    pickCell(Baljucom2, 1, QStringLiteral("교보문고"));
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("발주처 수정"));
    lines()->checkAll(true);
    window->place();
    EXPECT_EQ(dialogs().lastText(), placeSummary(1, 1));
    EXPECT_EQ(col(a, "odbaljucom2"), QStringLiteral("교보문고"));
    EXPECT_TRUE(isNull(a, "odbaljunum"));
    // The first attempt's date stays NULL as well; only the date of the chosen attempt is set.
    EXPECT_TRUE(isNull(a, "odbalju"));
    EXPECT_EQ(lines()->cell(Balju2, 1), QStringLiteral("2026-12-12 10:00:05"));
    window->activate();
    EXPECT_EQ(window->listGrid()->cell(1, 1), kK1); // still not in a purchase order
}

// The number must be unique although the clock stands still. With ...123 taken by the stored line,
// the first run moves on to ...124 and the second to ...125.
TEST_F(BaljuWindowTest, SameMillisecondRunsGetTheirOwnNumbers)
{
    // A number the pinned clock would make is already on a stored line.
    addLine({.key = kK2, .number = QStringLiteral("bj261212100005123")});
    const qint64 a = addLine({});
    const qint64 b = addLine({});
    listKey(kK1);
    lines()->setChecked(1, true);
    window->place();
    // Unticked so that the second run holds line b alone and gets a number of its own.
    lines()->setChecked(1, false);
    lines()->setChecked(2, true);
    window->place();
    EXPECT_EQ(col(a, "odbaljunum"), QStringLiteral("bj261212100005124"));
    EXPECT_EQ(col(b, "odbaljunum"), QStringLiteral("bj261212100005125"));
    // Only the number moves forward; the date still comes from the clock.
    EXPECT_EQ(col(b, "odbalju"), QStringLiteral("2026-12-12T10:00:05.000"));
}

// Three ticked lines meet three outcomes in one run: a is placed, b was changed by somebody else
// and c no longer exists. One refused line does not stop the others, and each is named by its row
// number.
TEST_F(BaljuWindowTest, AnotherConnectionsChangeIsNotOverwritten)
{
    const qint64 a = addLine({});
    const qint64 b = addLine({});
    const qint64 c = addLine({});
    listKey(kK1);

    // A second user, on a connection of its own, puts line b into a purchase order first; line c is deleted.
    {
        // A clone under its own name is a separate connection. The inner block ends the database
        // object and the store before removeDatabase, which needs the connection to be out of use.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(db, QStringLiteral("second-user"));
        ASSERT_TRUE(other.open());
        PurchaseAttemptStore store(other);
        const AttemptLine lineB{b, kK1};
        // Read just before placing, so the second user's expected line matches the stored one and
        // the placing counts one row.
        const OrderLine seen = store.read(lineB, QStringLiteral("A01")).value();
        EXPECT_EQ(store.place(1, seen, QStringLiteral("A01"), kNow, QStringLiteral("예스24"),
                              QStringLiteral("bj261212090000000")),
                  1);
        SqlStatement::run(other, QStringLiteral("delete from OrderDetailMng where idx = %1").arg(c));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("second-user"));

    lines()->checkAll(true);
    window->place();
    EXPECT_EQ(dialogs().lastText(),
              placeSummary(3, 1) + QStringLiteral("다른 사용자가 먼저 변경하여 처리하지 않은 건: 1 (no: 2)\n\n"
                                                  "해당 주문도서를 찾을 수 없습니다 (다른 회사 도서 또는 삭제됨). 1 (no: 3)"));
    EXPECT_EQ(col(a, "odbaljunum"), QStringLiteral("bj261212100005123"));
    EXPECT_EQ(col(b, "odbaljunum"), QStringLiteral("bj261212090000000")); // each line in one purchase order
    EXPECT_EQ(col(b, "odbaljucom"), QStringLiteral("예스24"));
    // Only the row that was written gets the new date.
    EXPECT_EQ(lines()->cell(Balju, 1), QStringLiteral("2026-12-12 10:00:05"));
    EXPECT_EQ(lines()->cell(Balju, 2), QString()); // the loser's cells stay
}

// The book the row showed (ISBN, title, price) is part of what placing expects stored: another
// user's correction of any of them meanwhile leaves the line out of the purchase order, named.
TEST_F(BaljuWindowTest, ALineWhoseBookAnotherUserCorrectedIsNotPlaced)
{
    const qint64 a = addLine({});
    const char *corrections[] = {"odisbn = '9791162540640'", "odtitle = '고친 서명'", "odprice = 15000"};
    for (const char *correction : corrections) {
        SCOPED_TRACE(correction);
        // Puts the book back as seeded, so each round differs from the shown row in a single
        // field.
        exec(QStringLiteral("update OrderDetailMng set odisbn = '9788983972187', odtitle = '한글 서명', odprice = 0 where idx = %1")
                 .arg(a));
        // The listing comes before the correction: the row must show the old book for the placing
        // to notice the change.
        listKey(kK1);
        lines()->setChecked(1, true);
        {
            SecondConnection other;
            SqlStatement::run(other.db(), QStringLiteral("update OrderDetailMng set %1 where idx = %2")
                                              .arg(QLatin1String(correction))
                                              .arg(a));
        }
        // Clears earlier messages, so the text read below is from this round.
        dialogs().reset();
        window->place();
        EXPECT_EQ(dialogs().lastText(), placeSummary(1, 0) + QStringLiteral("다른 사용자가 먼저 변경하여 처리하지 않은 건: 1 (no: 1)"));
        EXPECT_TRUE(isNull(a, "odbalju"));
        EXPECT_TRUE(isNull(a, "odbaljunum"));
    }
}

// A pick stores the supplier together with the date of that attempt but gives no purchase number.
// When the write fails, the cell goes back to the supplier it showed before.
TEST_F(BaljuWindowTest, PickWritesOnlyAChangedSupplierOfAnExistingLine)
{
    const qint64 a = addLine({});
    const qint64 b = addLine({});
    listKey(kK1);
    pickCell(Baljucom, 1, QStringLiteral("인터파크")); // the same item again
    // The handler called directly behaves the same: an unchanged supplier causes no write, no date
    // and no box.
    window->pick(Baljucom, 1);
    EXPECT_TRUE(dialogs().messages().isEmpty());
    EXPECT_TRUE(isNull(a, "odbalju"));

    pickCell(Baljucom, 1, QStringLiteral("교보문고"));
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("발주처 수정"));
    EXPECT_EQ(col(a, "odbaljucom"), QStringLiteral("교보문고"));
    EXPECT_EQ(col(a, "odbalju"), QStringLiteral("2026-12-12T10:00:05.000"));
    EXPECT_TRUE(isNull(a, "odbaljunum"));
    EXPECT_EQ(lines()->cell(Balju, 1), QStringLiteral("2026-12-12 10:00:05"));

    // Deleted behind the window's back, so its row is still there to pick in.
    exec(QStringLiteral("delete from OrderDetailMng where idx = %1").arg(b));
    pickCell(Baljucom, 2, QStringLiteral("교보문고"));
    EXPECT_EQ(dialogs().lastText(),
              QStringLiteral("발주처리실패.\n\n해당 주문도서를 찾을 수 없습니다 (다른 회사 도서 또는 삭제됨)."));
    EXPECT_EQ(lines()->cell(Baljucom, 2), QStringLiteral("인터파크"));
    EXPECT_EQ(lines()->cell(Balju, 2), QString());
}

// The batch runs in one transaction. It is tried with no text, with a No, with a failing line,
// with success, and with lines changed by another user; cells may change only when the rows really
// did.
TEST_F(BaljuWindowTest, BatchWritesCellsOnlyAfterItsCommit)
{
    const qint64 a = addLine({});
    const qint64 b = addLine({});
    listKey(kK1);
    lines()->checkAll(true);

    window->batchSupplier();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("일괄수정할 발주처를 입력하세요"));
    // The spaces around the name are dropped before it is stored, as the check on line b further
    // down shows.
    child<QLineEdit>("edBatchBalju")->setText(QStringLiteral("  알라딘 "));
    // The answer is set before the call, because the question is asked and answered inside it.
    dialogs().answerNo();
    window->batchSupplier();
    EXPECT_EQ(col(a, "odbaljucom"), QStringLiteral("인터파크"));

    // The second line fails: the first is rolled back and no cell shows what was undone.
    exec(QStringLiteral("create trigger balju_test_fail before update on OrderDetailMng for each row "
                        "if NEW.idx = %1 then signal sqlstate '45000' set message_text = 'line refused'; end if")
             .arg(b));
    bool ranInside = false;
    // A queued call runs as soon as any event loop runs, so the flag would turn true if the batch
    // processed events.
    QMetaObject::invokeMethod(window.data(), [&] { ranInside = true; }, Qt::QueuedConnection);
    dialogs().answerYes();
    window->batchSupplier();
    EXPECT_FALSE(ranInside); // no event ran while the transaction was open
    EXPECT_TRUE(dialogs().lastText().startsWith(QStringLiteral("발주처 업데이트 오류. 확인바랍니다.\n\n")));
    EXPECT_TRUE(dialogs().lastText().contains(QStringLiteral("line refused")));
    EXPECT_EQ(col(a, "odbaljucom"), QStringLiteral("인터파크"));
    EXPECT_EQ(lines()->cell(Baljucom, 1), QStringLiteral("인터파크"));
    EXPECT_EQ(lines()->cell(Balju, 1), QString());

    exec("drop trigger balju_test_fail");
    dialogs().answerYes();
    window->batchSupplier();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("2 건 발주처 업데이트 완료!"));
    EXPECT_EQ(col(b, "odbaljucom"), QStringLiteral("알라딘"));

    // No line written: the batch leads with its refusal, never with "완료".
    {
        // Changes both lines after the batch updated the grid, so the cells still say 알라딘 while
        // the table says 예스24.
        SecondConnection other;
        SqlStatement::run(other.db(), QStringLiteral("update OrderDetailMng set odbaljucom = '예스24' where idx in (%1, %2)").arg(a).arg(b));
    }
    child<QLineEdit>("edBatchBalju")->setText(QStringLiteral("교보문고"));
    dialogs().reset();
    dialogs().answerYes();
    window->batchSupplier();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("발주처 업데이트 오류. 확인바랍니다.\n\n"
                                                   "다른 사용자가 먼저 변경하여 처리하지 않은 건: 2 (no: 1, 2)"));
    EXPECT_EQ(col(a, "odbaljucom"), QStringLiteral("예스24"));
    EXPECT_TRUE(isNull(b, "odbaljunum"));
    // Refused rows keep what the earlier batch wrote into them, supplier and date; they are not
    // refreshed from the table.
    EXPECT_EQ(lines()->cell(Baljucom, 2), QStringLiteral("알라딘"));
    EXPECT_EQ(lines()->cell(Balju, 2), QStringLiteral("2026-12-12 10:00:05"));
}

// This login sees the lists of other companies and may cancel in them, but placing stays limited
// to the session's own company. A foreign line is then reported like a deleted one.
TEST_F(BaljuWindowTest, MasterCancelReachesEveryCompanyButPlacesOnlyItsOwn)
{
    const qint64 a = addLine({.office = QStringLiteral("B02")});
    login(QStringLiteral("pelmar"), QStringLiteral("9"), QStringLiteral("boss"));
    listKey(kK1);
    ASSERT_EQ(lines()->rowCount(), 2);
    lines()->checkAll(true);
    window->place();
    EXPECT_EQ(dialogs().lastText(),
              placeSummary(1, 0) + QStringLiteral("해당 주문도서를 찾을 수 없습니다 (다른 회사 도서 또는 삭제됨). 1 (no: 1)"));
    EXPECT_TRUE(isNull(a, "odbaljunum"));
    // Set directly, since this user could not place the line. The number stays NULL, so the line
    // is still listed and can be loaded again with its date.
    exec(QStringLiteral("update OrderDetailMng set odbalju = '2026-12-10 09:00:00' where idx = %1").arg(a));
    listKey(kK1);
    lines()->checkAll(true);
    window->cancel();
    EXPECT_EQ(dialogs().lastText(),
              QStringLiteral("1 건 발주 취소요청건중 .\n\n--------------------------\n\n1 건 발주 취소처리함.\n\n"));
    EXPECT_TRUE(isNull(a, "odbalju"));
}

// The checks run in a fixed order and the search stops at the first ticked filter without text.
// Filling one box at a time walks through the messages.
TEST_F(BaljuWindowTest, SearchChecksEachTickedFilterInOrder)
{
    auto tick = [this](const char *name) { child<QCheckBox>(name)->setChecked(true); };
    tick("chkBalju");
    window->search();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("목록에서 검색할 발주처를 최소 1개 선택하세요!"));
    // Switching to a typed supplier hides the checklist and shows the text box, which changes what
    // the check asks for.
    child<QRadioButton>("rbBaljuTyped")->click();
    EXPECT_FALSE(child<QListWidget>("clbSearchBalju")->isVisible());
    EXPECT_TRUE(child<QLineEdit>("edSearchBalju")->isVisible());
    tick("chkJumun");
    tick("chkListName");
    tick("chkIsbn");
    tick("chkTitle");
    const struct {
        const char *box;
        const char *message;
    } steps[] = {{"edSearchBalju", "발주처 검색어를 입력해주세요"},
                 {"edJumun", "주문처 검색어를 입력해주세요"},
                 {"edListName", "주문목록명을 입력해주세요"},
                 {"edIsbn", "검색할 ISBN을 입력해주세요"},
                 {"edTitle", "검색할 도서명을 입력해주세요"}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.message);
        window->search();
        EXPECT_EQ(dialogs().lastText(), QString::fromUtf8(step.message));
        // A single blank counts as filled, so the next search gets past this box and stops at the
        // next one.
        child<QLineEdit>(step.box)->setText(QStringLiteral(" "));
    }
    // Blank texts pass the checks (as typed) and search trimmed: a blank name adds nothing to the supplier test.
    window->search();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("검색결과가 없습니다. "));
    EXPECT_EQ(lines()->rowCount(), 2);

    // The titles differ in one character, an underscore against a space. In an SQL LIKE pattern %
    // and _ are wildcards, so unescaped text 50%_ would find both; only the literal match may
    // appear.
    addLine({.title = QStringLiteral("한글 50%_할인")});
    addLine({.title = QStringLiteral("한글 50% 할인")});
    // The title filter stays ticked and is then the one filter in use.
    for (const char *box : {"chkBalju", "chkJumun", "chkListName", "chkIsbn"})
        child<QCheckBox>(box)->setChecked(false);
    child<QLineEdit>("edTitle")->setText(QStringLiteral("50%_"));
    window->search();
    ASSERT_EQ(lines()->rowCount(), 2);
    EXPECT_EQ(lines()->cell(Title, 1), QStringLiteral("한글 50%_할인"));
    EXPECT_EQ(child<QLabel>("lblCount")->text(), QStringLiteral("1"));
}

// The dialog is tied to the line it was opened for, whatever row the window moves to. It saves one
// attempt at a time, and each save writes back into that line's row.
TEST_F(BaljuWindowTest, ReasonsDialogKeepsToItsLine)
{
    const qint64 a = addLine({.cause1 = QStringLiteral("없는사유"), .cause2 = QStringLiteral("절판")});
    const qint64 b = addLine({});
    listKey(kK1);
    lines()->setCurrentRow(1);
    window->openReasons();
    QPointer<TfrmPumjulMng> dialog = window->reasonsDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->size(), QSize(642, 406));
    auto combo = [&](const char *name) { return dialog->findChild<QComboBox *>(QLatin1String(name)); };
    auto edit = [&](const char *name) { return dialog->findChild<QLineEdit *>(QLatin1String(name)); };
    EXPECT_EQ(combo("ComboBox1")->currentIndex(), -1); // not in the list
    EXPECT_EQ(combo("ComboBox2")->currentText(), QStringLiteral("절판"));
    // An empty reason is itself an entry, at index 0, unlike the unknown text above, which selects
    // nothing.
    EXPECT_EQ(combo("ComboBox3")->currentIndex(), 0);
    EXPECT_EQ(edit("Edit1")->text(), QStringLiteral("인터파크"));
    EXPECT_EQ(edit("Edit6")->maxLength(), 100);

    // The window moves on; the dialog stays with line a and is not refilled by the popup.
    lines()->setCurrentRow(2);
    window->openReasons();
    EXPECT_EQ(window->reasonsDialog(), dialog.data());

    // Refused because no listed reason is selected; the unknown text in the table is kept and not
    // replaced by an empty one.
    dialog->save(1);
    EXPECT_TRUE(dialogs().lastText().startsWith(QStringLiteral("사유1 메모1 업데이트 오류. 확인바랍니다.\n\n")));
    EXPECT_EQ(col(a, "odcause1"), QStringLiteral("없는사유"));

    combo("ComboBox3")->setCurrentText(QStringLiteral("품절"));
    edit("Edit6")->setText(QStringLiteral("  다음 달 재입고  "));
    // Typed with spaces around it and stored without them, like the memo.
    edit("Edit3")->setText(QStringLiteral(" 교보문고 "));
    dialog->findChild<QPushButton *>(QStringLiteral("Button3"))->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("사유3 메모3 업데이트!"));
    EXPECT_EQ(col(a, "odcause3"), QStringLiteral("품절"));
    EXPECT_EQ(col(a, "odcausememo3"), QStringLiteral("다음 달 재입고"));
    EXPECT_EQ(col(a, "odbaljucom3"), QStringLiteral("교보문고"));
    EXPECT_EQ(col(a, "odcause2"), QStringLiteral("절판"));
    // Saving a supplier through the dialog does not count as placing, so the attempt gets no date.
    EXPECT_TRUE(isNull(a, "odbalju3"));
    EXPECT_EQ(col(b, "odcause3"), QString());
    // Row 1 is updated although row 2 is the current one.
    EXPECT_EQ(lines()->cell(Cause3, 1), QStringLiteral("품절"));
    EXPECT_EQ(lines()->cell(Memo3, 1), QStringLiteral("다음 달 재입고"));
    EXPECT_EQ(lines()->cell(Baljucom3, 1), QStringLiteral("교보문고"));
    EXPECT_EQ(lines()->cell(Cause3, 2), QString());

    // A pick made in this window after the boxes were filled is the user's own, not another
    // user's change: the supplier box shows the pick, and the save goes through over it.
    pickCell(Baljucom, 1, QStringLiteral("예스24"));
    ASSERT_EQ(col(a, "odbaljucom"), QStringLiteral("예스24"));
    EXPECT_EQ(edit("Edit1")->text(), QStringLiteral("예스24"));
    combo("ComboBox1")->setCurrentIndex(1);
    dialog->save(1);
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("사유1 메모1 업데이트!"));
    EXPECT_EQ(col(a, "odcause1"), QStringLiteral("품절"));
    EXPECT_EQ(col(a, "odbaljucom"), QStringLiteral("예스24"));
    // So is a placing of the line: the next save of attempt 1 goes through too.
    lines()->setChecked(1, true);
    window->place();
    ASSERT_FALSE(isNull(a, "odbaljunum"));
    edit("Edit4")->setText(QStringLiteral("다시 확인"));
    dialog->save(1);
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("사유1 메모1 업데이트!"));
    EXPECT_EQ(col(a, "odcausememo1"), QStringLiteral("다시 확인"));
    lines()->setChecked(1, false);

    // A deleted line gives the "not found" text instead of the one about another user's change.
    exec(QStringLiteral("delete from OrderDetailMng where idx = %1").arg(a));
    dialog->save(2);
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("사유2 메모2 업데이트 오류. 확인바랍니다.\n\n"
                                                   "해당 주문도서를 찾을 수 없습니다 (다른 회사 도서 또는 삭제됨)."));
    closeWindow();
    // The QPointer is null once the dialog has been destroyed.
    EXPECT_FALSE(dialog); // closes with its window
}

// The message must name the line by the number in its row, not by its idx in the table.
TEST_F(BaljuWindowTest, ReasonsDialogNamesALineChangedMeanwhileByItsNo)
{
    addLine({.key = kK2}); // lines listed before it: its idx is not its "no"
    addLine({.key = kK2});
    const qint64 a = addLine({});
    listKey(kK1);
    ASSERT_EQ(lines()->cell(No, 1), QStringLiteral("1"));
    // Makes sure the two differ; if both were 1, the message would pass with either.
    ASSERT_NE(a, 1);
    lines()->setCurrentRow(1);
    window->openReasons();
    QPointer<TfrmPumjulMng> dialog = window->reasonsDialog();
    ASSERT_TRUE(dialog);
    // Another user gives attempt 1 another supplier before the save.
    exec(QStringLiteral("update OrderDetailMng set odbaljucom = '교보문고' where idx = %1").arg(a));
    dialog->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(1);
    dialog->save(1);
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("사유1 메모1 업데이트 오류. 확인바랍니다.\n\n"
                                                   "다른 사용자가 먼저 변경하여 처리하지 않은 건: 1 (no: 1)\n"
                                                   "저장된 내용으로 다시 채웠으니 확인 후 다시 저장하세요."));
    // The refused save wrote nothing: the reason chosen in the box did not reach the table.
    EXPECT_EQ(col(a, "odcause1"), QString());
}

// Another user gives the line another supplier and the window lists it again, so its row shows
// that supplier: the dialog's save still expects what its boxes were filled from, is refused
// naming the line, and its boxes and the row show the line as stored.
TEST_F(BaljuWindowTest, ReasonsDialogSavesOnlyOverWhatItsBoxesWereFilledFrom)
{
    const qint64 a = addLine({});
    listKey(kK1);
    lines()->setCurrentRow(1);
    window->openReasons();
    QPointer<TfrmPumjulMng> dialog = window->reasonsDialog();
    ASSERT_TRUE(dialog);
    auto *supplierBox = dialog->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *reasonBox = dialog->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    EXPECT_EQ(supplierBox->text(), QStringLiteral("인터파크"));
    {
        SecondConnection other;
        SqlStatement::run(other.db(), QStringLiteral("update OrderDetailMng set odbaljucom = '교보문고' where idx = %1").arg(a));
    }
    // After this the row agrees with the table, so a save that compared with the row would go
    // through. The refusal shows that it compares with what the boxes were filled from.
    listKey(kK1);
    ASSERT_EQ(lines()->cell(Baljucom, 1), QStringLiteral("교보문고"));
    reasonBox->setCurrentIndex(1);
    dialog->save(1);
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("사유1 메모1 업데이트 오류. 확인바랍니다.\n\n"
                                                   "다른 사용자가 먼저 변경하여 처리하지 않은 건: 1 (no: 1)\n"
                                                   "저장된 내용으로 다시 채웠으니 확인 후 다시 저장하세요."));
    EXPECT_EQ(col(a, "odbaljucom"), QStringLiteral("교보문고"));
    EXPECT_EQ(col(a, "odcause1"), QString());
    EXPECT_EQ(supplierBox->text(), QStringLiteral("교보문고"));
    // The boxes now show what is stored: the next save goes through.
    reasonBox->setCurrentIndex(1);
    dialog->save(1);
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("사유1 메모1 업데이트!"));
    EXPECT_EQ(col(a, "odcause1"), reasonBox->itemText(1));
    EXPECT_EQ(col(a, "odbaljucom"), QStringLiteral("교보문고"));
}

// Another user's reason and memo saved while the dialog was open are not written over: the save
// compares the attempt's reason and memo as the dialog read them, not only its supplier and date.
TEST_F(BaljuWindowTest, ReasonsDialogKeepsAnotherUsersReasonAndMemo)
{
    const qint64 a = addLine({});
    listKey(kK1);
    lines()->setCurrentRow(1);
    window->openReasons();
    QPointer<TfrmPumjulMng> dialog = window->reasonsDialog();
    ASSERT_TRUE(dialog);
    {
        SecondConnection other;
        // Supplier and date are left alone, so a check of those two would see no difference.
        SqlStatement::run(other.db(), QStringLiteral("update OrderDetailMng set odcause1 = '절판', odcausememo1 = '출판사 확인'"
                                                     " where idx = %1").arg(a));
    }
    dialog->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(1);
    dialog->findChild<QLineEdit *>(QStringLiteral("Edit4"))->setText(QStringLiteral("내 메모"));
    dialog->save(1);
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("사유1 메모1 업데이트 오류. 확인바랍니다.\n\n"
                                                   "다른 사용자가 먼저 변경하여 처리하지 않은 건: 1 (no: 1)\n"
                                                   "저장된 내용으로 다시 채웠으니 확인 후 다시 저장하세요."));
    EXPECT_EQ(col(a, "odcause1"), QStringLiteral("절판"));
    // The typed memo is replaced by the stored one, so the user sees the other entry before saving
    // again.
    EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("Edit4"))->text(), QStringLiteral("출판사 확인"));
    EXPECT_EQ(col(a, "odcausememo1"), QStringLiteral("출판사 확인"));
}

TEST_F(BaljuWindowTest, ExcelDownloadReadByOpenpyxl)
{
    addLine({.title = QStringLiteral("한글 서명")});
    listKey(kK1);
    // No row is ticked, so the order sheet is refused; the export further down works without
    // ticks.
    window->orderSheet();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("선택한 데이타가 없습니다."));
    QTemporaryDir dir;
    // The name has no extension; the file is read back as orders.xlsx, so the export adds it.
    dialogs().answerSaveFile(dir.filePath(QStringLiteral("orders")));
    window->saveExcel();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("엑셀다운로드 완료"));
    const QJsonObject book = readWithOpenpyxl(dir.filePath(QStringLiteral("orders.xlsx")));
    EXPECT_TRUE(book.value("sheets").toArray().contains(QStringLiteral("ResultSheet")));
    const QJsonObject cells = book.value("cells").toObject();
    EXPECT_EQ(cells.value("A1").toArray().at(1).toString(), QStringLiteral("no"));
    // Each cell is a pair of type and value. The "s" means text: the ISBN must not be stored as a
    // number.
    EXPECT_EQ(cells.value("B2").toArray(), (QJsonArray{"s", "9788983972187"}));
    EXPECT_EQ(cells.value("H2").toArray().at(1).toString(), QStringLiteral("한글 서명"));
}

TEST_F(BaljuWindowTest, MenuItemBringsTheOpenWindowForward)
{
    WindowOpeners openers;
    registerSupplyWindows(openers);
    ASSERT_TRUE(openers.contains(QStringLiteral("N61")));
    // The fixture's window is already open, so the opener has to find it and not build another.
    openers.find(QStringLiteral("N61"))();
    EXPECT_EQ(findOpenWindow<TfrmBaljuProcessMng>(), window.data()); // no second instance
    EXPECT_EQ(window->windowTitle(), QStringLiteral("발주관리"));
}

// The press moves the selection and the release opens the popup, so the menu works on the row
// under the mouse and not on the one selected before.
TEST_F(BaljuWindowTest, RightPressSelectsTheCellAndReleaseOpensThePopup)
{
    addLine({});
    addLine({.title = QStringLiteral("둘째 책")});
    listKey(kK1);
    lines()->setCurrentRow(1);
    QWidget *viewport = lines()->viewport();
    // Model row 1 is grid row 2, the second book; its title cell is aimed at in the middle.
    const QPoint at = lines()->visualRect(lines()->gridModel()->index(1, Title)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    EXPECT_EQ(lines()->currentRow(), 2);
    EXPECT_FALSE(window->popup()->isVisible());
    // In a release the button is named as the cause but is no longer among those held down, hence
    // NoButton.
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    ASSERT_TRUE(window->popup()->isVisible());
    QAction *item = window->popup()->findChild<QAction *>(QStringLiteral("miPumjul"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), QStringLiteral("품절/사유수정"));
    window->popup()->hide();
    item->trigger();
    ASSERT_TRUE(window->reasonsDialog());
    // The dialog's heading names the second book, so it took the row selected by the press.
    EXPECT_TRUE(window->reasonsDialog()->findChild<QLabel *>(QStringLiteral("lblLine"))->text().contains(QStringLiteral("둘째 책")));
}

TEST_F(BaljuWindowTest, PrintsTheLinesAsAnOrderSheet)
{
    const int kPrinted = 120; // two pages
    for (int i = 1; i <= kPrinted; ++i)
        addLine({.title = QStringLiteral("주문 도서 %1").arg(i)});
    listKey(kK1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    // Set before print is called, because the dialog runs inside that call and its handler must
    // already be waiting.
    dialogs().answerModal([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Print overview"));
        auto *printers = d.findChild<QComboBox *>(QStringLiteral("cmbPrinter"));
        printers->setCurrentIndex(printers->findText(GridPrinter::pdfChoice()));
        // Choosing the PDF entry makes the print button ask for a file name, so the answer is
        // prepared before the click.
        dialogs().answerSaveFile(pdf);
        d.findChild<QPushButton *>(QStringLiteral("btnPrint"))->click();
        return d.result();
    });
    window->print();
    QProcess text;
    // Needs the pdftotext program on the machine; the final dash sends the text to standard
    // output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(120000));
    const QString pages = QString::fromUtf8(text.readAllStandardOutput()).remove(QChar(0x01));
    // pdftotext drops the spaces between spaced-out letters.
    const QString flat = QString(pages).remove(QLatin1Char(' '));
    EXPECT_TRUE(flat.contains(QStringLiteral("도서주문서")));
    // The sheet carries today's real date; the clock pinned for placing plays no part in printing.
    EXPECT_TRUE(flat.contains(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    EXPECT_TRUE(flat.contains(QStringLiteral("1/2"))) << qPrintable(flat.right(400));
    EXPECT_TRUE(flat.contains(QStringLiteral("2/2")));
    // The last line must be there too, so nothing is lost at the page break or at the end.
    EXPECT_TRUE(flat.contains(QStringLiteral("주문도서%1").arg(kPrinted)));
    EXPECT_FALSE(pages.contains(QStringLiteral("od26-1201-100000001"))); // hidden key column not printed
}
