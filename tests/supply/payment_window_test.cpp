// The payments window offscreen on the test server: search messages and totals, a row's lines,
// the payment panel's saves (already paid, ticked lines, another user first) and the amount box.
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_filter.h"
#include "supply/money_edit.h"
#include "supply/payment_window.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"
#include "tests/supply/order_line_seed.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

using namespace mossbank;
using namespace mossbank::test;

namespace {

using W = TfrmPayment;
// The numbers sort as text by their date part, so with the newest first kPo2 (1202) lists above
// kPo1 (1201). The row numbers in the search test rest on this.
const QString kPo1 = QStringLiteral("bj26120109000001");
const QString kPo2 = QStringLiteral("bj26120209000002");

// The tests act on the window's methods and child widgets, then read the outcome back with SQL, so
// a check sees what was stored and not only what the grids show.
class PaymentWindowTest : public WindowFixture<TfrmPayment, SessionFixture> {
protected:
    void beforeWindow() override
    {
        clearTables({"OrderDetailMng", "BALJUCOM"});
        exec("insert into BALJUCOM (no, baljucom, checkcachebuy, officecode) values (1, '인터파크', '', 'A01')");
        // The three unpaid lines make one row of 100 x 2 + 120 x 1 + 0 x 5 = 320. The line priced
        // 0 adds nothing to the total but must still be paid with the others.
        l1 = seedLine(db, {{"odbaljunum", kPo1}, {"odprice", 100}, {"odamount", 2}});
        l2 = seedLine(db, {{"odbaljunum", kPo1}, {"odprice", 120}, {"odamount", 1}});
        l3 = seedLine(db, {{"odbaljunum", kPo1}, {"odprice", 0}, {"odamount", 5}});
        // 2147483647 x 2 = 4294967294 does not fit in 32 bits. The blanks around the library name
        // are there for the panel's label, which must show it trimmed.
        paid = seedLine(db, {{"odbaljunum", kPo2}, {"odprice", 2147483647}, {"odamount", 2}, {"odpayment", "10"},
                             {"odpaymentdate", at(10)}, {"odjumuncom", "  부산도서관 "}});
        // The same number under another company: if a query forgot the office, the total of kPo1
        // would be 1320 instead of 320.
        seedLine(db, {{"odbaljunum", kPo1}, {"odofficecode", "B02"}, {"odprice", 1000}, {"odamount", 1}});
        login(QStringLiteral("A01"), QStringLiteral("5"), QStringLiteral("kim"));
        // Clears what was recorded so far, because the search test compares the whole list of
        // messages and not just the last one.
        dialogs().reset();
    }
    Grid &orders() const { return *window->orderGrid(); }
    Grid &lines() const { return *window->lineGrid(); }
    // Row 0 is the header. A partly paid order has two rows under one number and this returns the
    // first of them; -1 means not listed, which openPanel() catches by asking for a row above 0.
    int rowOfNumber(const QString &number) const
    {
        for (int r = 1; r < orders().rowCount(); ++r)
            if (orders().cell(W::ONumber, r) == number)
                return r;
        return -1;
    }
    // Searches first so the grid holds what the database holds now; the click loads the row's
    // lines and the double click opens the panel. A failed ASSERT leaves only this helper, and the
    // calling test runs on.
    void openPanel(const QString &number)
    {
        window->search();
        const int row = rowOfNumber(number);
        ASSERT_GT(row, 0);
        window->orderClicked(row);
        window->orderDoubleClicked(row);
        ASSERT_TRUE(window->panel()->isVisible());
    }
    // One text for all lines of company A01, to compare before and after a save. The ifnull calls
    // matter: concat with a NULL gives NULL and group_concat skips it, so unpaid lines would drop
    // out of the text unnoticed.
    QString payments()
    {
        return scalar("select group_concat(concat(idx, ':', ifnull(odpayment, '-'), '@', ifnull(odpaymentdate, '-')) order by idx)"
                      " from OrderDetailMng where odofficecode = 'A01'")
            .toString();
    }
    // An unpaid line reads "-@-". An empty amount would read as nothing before the @, so NULL and
    // '' stay distinguishable.
    QString paymentOf(qint64 idx)
    {
        return scalar(QStringLiteral("select concat(ifnull(odpayment, '-'), '@', ifnull(odpaymentdate, '-')) from OrderDetailMng where idx = %1").arg(idx))
            .toString();
    }

    qint64 l1 = 0, l2 = 0, l3 = 0, paid = 0;
};

} // namespace

TEST_F(PaymentWindowTest, SearchListsPurchaseOrdersWithTheirTotals)
{
    EXPECT_FALSE(child<QLineEdit>("Edit1")->isEnabled());
    EXPECT_FALSE(child<QDateEdit>("AdvDateTimePicker1")->isEnabled());
    EXPECT_EQ(child<QDateEdit>("AdvDateTimePicker3")->date(), QDate::currentDate());
    // Each of the three searches up to the message check has one condition on. It is switched off
    // again afterwards, so that the next search reaches its own message.
    child<QCheckBox>("CheckBox1")->setChecked(true);
    EXPECT_TRUE(child<QLineEdit>("Edit1")->isEnabled());
    window->search();
    child<QCheckBox>("CheckBox1")->setChecked(false);
    child<QCheckBox>("CheckBox3")->setChecked(true);
    // Blanks alone count as no supplier name.
    child<QLineEdit>("Edit2")->setText(QStringLiteral("  "));
    window->search();
    child<QCheckBox>("CheckBox3")->setChecked(false);
    // A reversed range finds nothing.
    child<QCheckBox>("cbOrderdate")->setChecked(true);
    child<QDateEdit>("AdvDateTimePicker3")->setDate(QDate(2026, 12, 2));
    child<QDateEdit>("AdvDateTimePicker4")->setDate(QDate(2026, 12, 1));
    window->search();
    // Compares the complete list in order, so an extra or a missing message fails as well. The
    // blank at the end of the last text is part of it.
    EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("주문목록명을 입력해주세요"), QStringLiteral("발주처명을 입력해주세요"),
                                                 QStringLiteral("검색결과가 없습니다. ")}));
    child<QCheckBox>("cbOrderdate")->setChecked(false);
    window->search();
    // The header and two orders; the label counts the orders alone.
    ASSERT_EQ(orders().rowCount(), 3);
    EXPECT_EQ(child<QLabel>("Label1")->text(), QStringLiteral("2"));
    // The newest number first; totals as plain digits, over 2^31 exact.
    EXPECT_EQ(orders().cell(W::ONumber, 1), kPo2);
    EXPECT_EQ(orders().cell(W::OTotal, 1), QStringLiteral("4294967294"));
    EXPECT_EQ(orders().cell(W::OPaymentDate, 1), QStringLiteral("2026-12-10 00:00:00"));
    EXPECT_EQ(orders().cell(W::OTotal, 2), QStringLiteral("320"));
    EXPECT_EQ(orders().cell(W::OPaymentDate, 2), QString());

    window->orderClicked(2);
    EXPECT_EQ(lines().rowCount() - 1, 3);
    // The label is held against a count of its own from the database, limited to the office, so
    // the B02 line under the same number must not be in it.
    EXPECT_EQ(child<QLabel>("Label5")->text(),
              scalar("select count(*) from OrderDetailMng where odofficecode = 'A01' and odbaljunum = 'bj26120109000001'").toString());
    EXPECT_EQ(lines().cell(W::LIdx, 1), QString::number(l1));
    EXPECT_EQ(lines().cell(W::LNo, 3), QStringLiteral("3"));

    // A master user sees only the own company's purchase orders here.
    login(QStringLiteral("pelmar"), QStringLiteral("5"), QStringLiteral("lee"));
    dialogs().reset();
    window->search();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("검색결과가 없습니다. "));
    // An empty result still leaves one row under the header, the same count as a single hit would
    // give. The message, not the row count, tells that nothing was found.
    EXPECT_EQ(orders().rowCount(), 2);
}

TEST_F(PaymentWindowTest, SaveRecordsTheAmountAsShownOnTheRowsLines)
{
    openPanel(kPo1);
    MoneyEdit *money = child<MoneyEdit>("MoneyEdit1");
    // An untouched box stands for 0, so it is emptied before typing. Real key strokes are sent,
    // not setValue(), to check the grouping as it is typed: 1234000 becomes 1,234,000.
    money->clear();
    QTest::keyClicks(money, QStringLiteral("1234000"));
    EXPECT_EQ(money->text(), QStringLiteral("1,234,000"));
    child<QDateEdit>("AdvDateTimePicker5")->setDate(QDate(2026, 12, 12));
    window->save();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("처리 완료"));
    EXPECT_FALSE(window->panel()->isVisible());
    // No line is ticked, so the save covers every line the row stands for, the one priced 0
    // included.
    for (qint64 idx : {l1, l2, l3})
        EXPECT_EQ(paymentOf(idx), QStringLiteral("1,234,000@2026-12-12 00:00:00"));
    EXPECT_EQ(paymentOf(paid), QStringLiteral("10@2026-12-10 00:00:00"));
    EXPECT_EQ(scalar("select count(*) from OrderDetailMng where odofficecode = 'B02' and odpaymentdate is not null").toInt(), 0);
    // The search ran again: the row shows the payment.
    const int row = rowOfNumber(kPo1);
    // All three lines now hold the same payment, so the order is one row again and the first match
    // is the right one.
    EXPECT_EQ(orders().cell(W::OPayment, row), QStringLiteral("1,234,000"));
    EXPECT_EQ(orders().cell(W::OPaymentDate, row), QStringLiteral("2026-12-12 00:00:00"));
}

TEST_F(PaymentWindowTest, AlreadyPaidAsksAndNoWritesNothing)
{
    openPanel(kPo2);
    EXPECT_EQ(child<QLabel>("lbJumuncom")->text(), QStringLiteral("부산도서관"));
    const QString before = payments();
    // The answer has to be set before save(), which asks the question while it runs.
    dialogs().answerNo();
    window->save();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("선택한 도서는 이미  2026-12-10 00:00:00 일자 로 기입금처리 되었습니다.\n\n"
                                                   "계속진행하시겠습니까?"));
    // After a No the panel stays open, which is why the second save below needs no openPanel().
    EXPECT_EQ(payments(), before);
    EXPECT_TRUE(window->panel()->isVisible());
    dialogs().answerYes();
    window->save();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("처리 완료"));
    // Neither the amount nor the date was touched, so the save records 0 and today's date at
    // midnight.
    EXPECT_EQ(paymentOf(paid), QStringLiteral("0@") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
}

TEST_F(PaymentWindowTest, TickedLinesOnlyAndAnotherUserFirstUndoesTheSave)
{
    openPanel(kPo1);
    // The lines are listed by idx, so rows 1 and 3 are l1 and l3; l2 in row 2 stays unticked and
    // must stay unpaid.
    lines().setChecked(1, true);
    lines().setChecked(3, true);
    child<MoneyEdit>("MoneyEdit1")->setValue(500);
    window->save();
    EXPECT_EQ(paymentOf(l1), QStringLiteral("500@") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
    EXPECT_EQ(paymentOf(l2), QStringLiteral("-@-"));
    EXPECT_NE(paymentOf(l3), QStringLiteral("-@-"));

    // Ticked lines, one of them deleted by another user before the save: nothing is written.
    openPanel(kPo1);
    // The order now lists as two rows, paid and unpaid. A click on either shows all lines of the
    // number, so the ticks cover l1 to l3 whichever row openPanel() took.
    for (int r = 1; r < lines().rowCount(); ++r)
        lines().setChecked(r, true);
    {
        // A connection of its own plays the other user. The delete comes after the grid has loaded
        // l2, so the window still holds a line that is gone.
        SecondConnection second;
        SqlStatement::run(second.db(), QStringLiteral("delete from OrderDetailMng where idx = %1").arg(l2));
    }
    // Taken after the delete; an earlier text would still contain l2 and never match.
    const QString before = payments();
    dialogs().answerYes(); // two lines are paid already
    window->save();
    // The number in brackets is the line's place in the grid, 2 for l2. The lines l1 and l3 could
    // have been paid, but one missed line undoes the whole save.
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("입금처리실패.\n\n다른 사용자가 먼저 변경하여 처리하지 않은 건: 1 (no: 2)"));
    EXPECT_EQ(payments(), before);
    EXPECT_TRUE(window->panel()->isVisible());

    // A click on another row hides the panel.
    window->orderClicked(rowOfNumber(kPo2));
    EXPECT_FALSE(window->panel()->isVisible());
}

// The ticked lines are paid only while their payment is the one the window showed: another user's
// same-day re-payment (the date alike, the amount not) is never written over after the question.
TEST_F(PaymentWindowTest, TickedLinesArePaidOnlyWhileTheirPaymentIsAsShown)
{
    // Both payments of l1 carry this same date, so the amount is the only thing that can show the
    // change.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    exec(QStringLiteral("update OrderDetailMng set odpayment = '1,000', odpaymentdate = '%1' where idx = %2").arg(today).arg(l1));
    openPanel(kPo1);
    lines().setChecked(1, true);
    {
        SecondConnection second;
        SqlStatement::run(second.db(), QStringLiteral("update OrderDetailMng set odpayment = '2,000' where idx = %1").arg(l1));
    }
    child<MoneyEdit>("MoneyEdit1")->setValue(3000);
    // Yes only gets past the question; the save must still compare the stored amount, 2,000, with
    // the 1,000 shown and refuse.
    dialogs().answerYes(); // paid already on the day shown
    window->save();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("입금처리실패.\n\n다른 사용자가 먼저 변경하여 처리하지 않은 건: 1 (no: 1)"));
    EXPECT_EQ(paymentOf(l1), QStringLiteral("2,000@") + today);
    EXPECT_EQ(paymentOf(l2), QStringLiteral("-@-"));
}

// A row saved with no line ticked pays the lines it stood for when listed, only while each still
// holds the payment the row showed: a line another user paid meanwhile is named and nothing is paid.
TEST_F(PaymentWindowTest, ARowWithNoLineTickedIsNotPaidWhenAnotherUserPaidOneOfItsLines)
{
    openPanel(kPo1);
    {
        // Changes l2 after the row was listed as unpaid. The row still stands for l1, l2 and l3,
        // so the save has to notice that l2 differs.
        SecondConnection second;
        SqlStatement::run(second.db(), QStringLiteral("update OrderDetailMng set odpayment = '12,000', "
                                                      "odpaymentdate = '2026-12-11 00:00:00' where idx = %1").arg(l2));
    }
    child<MoneyEdit>("MoneyEdit1")->setValue(500);
    window->save();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("입금처리실패.\n\n다른 사용자가 먼저 변경하여 처리하지 않은 건: 1 (no: 2)"));
    EXPECT_EQ(paymentOf(l1), QStringLiteral("-@-"));
    EXPECT_EQ(paymentOf(l2), QStringLiteral("12,000@2026-12-11 00:00:00"));
    EXPECT_EQ(paymentOf(l3), QStringLiteral("-@-"));
    EXPECT_TRUE(window->panel()->isVisible());

    // Listed again, the unpaid row of the purchase order stands for the two lines left: those are paid.
    window->search();
    // rowOfNumber() will not do here: kPo1 has a paid and an unpaid row now, and only the one with
    // an empty payment stands for l1 and l3.
    int unpaidRow = -1;
    for (int r = 1; r < orders().rowCount(); ++r)
        if (orders().cell(W::ONumber, r) == kPo1 && orders().cell(W::OPayment, r).isEmpty())
            unpaidRow = r;
    ASSERT_GT(unpaidRow, 0);
    window->orderClicked(unpaidRow);
    window->orderDoubleClicked(unpaidRow);
    window->save();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("처리 완료"));
    EXPECT_NE(paymentOf(l1), QStringLiteral("-@-"));
    // The click shows l2 among the order's lines too, but the unpaid row does not stand for it, so
    // its payment stays.
    EXPECT_EQ(paymentOf(l2), QStringLiteral("12,000@2026-12-11 00:00:00"));
    EXPECT_NE(paymentOf(l3), QStringLiteral("-@-"));
}

// A tick counts whether the lines grid's own filter shows its line or not: the ticked line alone is
// paid, never every line of the row because the filter hid the only tick.
TEST_F(PaymentWindowTest, AHiddenTickedLineIsStillTheOnlyOnePaid)
{
    const QString po = QStringLiteral("bj26120309000003");
    const qint64 a = seedLine(db, {{"odbaljunum", po}, {"odbaljucom", "인터파크"}});
    const qint64 b = seedLine(db, {{"odbaljunum", po}, {"odbaljucom", "교보문고"}});
    const qint64 c = seedLine(db, {{"odbaljunum", po}, {"odbaljucom", "교보문고"}});
    openPanel(po);
    int rowA = -1;
    for (int r = 1; r < lines().rowCount(); ++r)
        if (lines().cell(W::LIdx, r) == QString::number(a))
            rowA = r;
    ASSERT_GT(rowA, 0);
    // Ticked before the filter is set, so that the filter then hides a line that already has its
    // tick.
    lines().setChecked(rowA, true);
    auto *filter = window->findChild<GridFilter *>();
    ASSERT_NE(filter, nullptr);
    filter->choose(W::LBaljucom, QStringLiteral("교보문고"));
    // cell() and setChecked() count the header as row 0, while isRowHidden() counts data rows from
    // 0, hence the minus one.
    ASSERT_TRUE(lines().isRowHidden(rowA - 1));
    child<QDateEdit>("AdvDateTimePicker5")->setDate(QDate(2026, 12, 12));
    child<MoneyEdit>("MoneyEdit1")->setValue(5000);
    window->save();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("처리 완료"));
    EXPECT_EQ(paymentOf(a), QStringLiteral("5,000@2026-12-12 00:00:00"));
    EXPECT_EQ(paymentOf(b), QStringLiteral("-@-"));
    EXPECT_EQ(paymentOf(c), QStringLiteral("-@-"));
}

// Another user's payment of the same amount on another day is a change too, in both paths: a line
// ticked, and a row saved with no line ticked.
TEST_F(PaymentWindowTest, ASamePaymentOnAnotherDayIsAnotherUsersChange)
{
    const QString theirs = QStringLiteral("10@2026-12-11 00:00:00");
    for (const bool tickedPath : {true, false}) {
        SCOPED_TRACE(tickedPath ? "ticked line" : "no line ticked");
        // Puts the line back to the 10th, since the first round leaves it on the 11th.
        exec(QStringLiteral("update OrderDetailMng set odpayment = '10', odpaymentdate = '2026-12-10 00:00:00' where idx = %1")
                 .arg(paid));
        // Both rounds expect the same text. Without the reset, a second round that showed no
        // message could pass on the first round's.
        dialogs().reset();
        openPanel(kPo2);
        if (tickedPath)
            lines().setChecked(1, true);
        {
            SecondConnection second;
            SqlStatement::run(second.db(), QStringLiteral("update OrderDetailMng set odpaymentdate = '2026-12-11 00:00:00'"
                                                          " where idx = %1").arg(paid));
        }
        // The new amount equals the stored one, so only the date can give the change away. A save
        // that went through would show as today's date instead of the 11th.
        child<MoneyEdit>("MoneyEdit1")->setValue(10);
        if (tickedPath)
            dialogs().answerYes(); // paid already on the day shown; the row is refused before the question
        window->save();
        EXPECT_EQ(dialogs().lastText(), QStringLiteral("입금처리실패.\n\n다른 사용자가 먼저 변경하여 처리하지 않은 건: 1 (no: 1)"));
        EXPECT_EQ(paymentOf(paid), theirs);
    }
}

// Results are whole won: 10/3 gives 3. No value comes from a division by zero, a negative result
// (2-5), an incomplete or non-numeric text, or more than 15 digits: 999999999999999 passes, one
// more does not.
TEST(MoneyEditTest, WholeWonGroupedAndCalculated)
{
    struct { const char *expression; std::optional<qint64> value; } cases[] = {
        {"12000*3+500", 36500}, {"1,000 * (2 + 3)", 5000}, {"10/3", 3}, {"7/0", std::nullopt}, {"2-5", std::nullopt},
        {"999999999999999", 999999999999999LL}, {"999999999999999+1", std::nullopt}, {"1+", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MoneyEdit::calculate(QString::fromUtf8(c.expression)), c.value) << c.expression;

    MoneyEdit edit;
    edit.clear();
    // The letter and the typed comma are dropped and the digits 1234 are grouped afresh.
    QTest::keyClicks(&edit, QStringLiteral("12a3,4"));
    EXPECT_EQ(edit.text(), QStringLiteral("1,234"));
    edit.clear();
    // Sixteen digits are typed and the last, 6, is refused, which keeps the box within the same 15
    // digits as calculate().
    QTest::keyClicks(&edit, QStringLiteral("1234567890123456"));
    EXPECT_EQ(edit.text(), QStringLiteral("123,456,789,012,345"));
    EXPECT_EQ(edit.value(), 123456789012345LL);
}

TEST_F(PaymentWindowTest, ThePanelIsDraggedByTheMouseInsideTheWindow)
{
    openPanel(kPo1);
    QFrame *panel = window->panel();
    const QPoint start = panel->pos();
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(10, 10));
    // Built by hand so that the move carries the left button as held down, as in a real drag: no
    // button changes, but the left one is pressed.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 40), panel->mapToGlobal(QPointF(60, 40)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(panel, &move);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(60, 40));
    // The panel moves by the distance from the press point, 60 - 10 and 40 - 10, not to the mouse
    // position itself.
    EXPECT_EQ(panel->pos(), start + QPoint(50, 30));
    // Never dragged out of the window.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(10, 10));
    // Far beyond the top left corner, so both coordinates must stop at 0. The global point is
    // worked out from where the panel stands after the first drag.
    QMouseEvent far(QEvent::MouseMove, QPointF(-5000, -5000), panel->mapToGlobal(QPointF(-5000, -5000)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(panel, &far);
    EXPECT_EQ(panel->pos(), QPoint(0, 0));
}
