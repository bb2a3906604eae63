// The supplier register and its quotation twin on the test server, offscreen: company scope, the
// key of the picked row, the guards in order, the cash-purchase prefix and the ticked-row check.
#include "platform/widgets/grid.h"
#include "platform/write_while_seen.h"
#include "supply/order_mng_window.h"
#include "supply/supplier_register_window.h"
#include "supply/supply_windows.h"
#include "supply/ticked_count_source.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"
#include "tests/supply/order_line_seed.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// The texts of the message boxes shown, questions and choosers left out.
QStringList boxes()
{
    QStringList texts;
    for (const ShownDialog &d : scriptedDialogs().shown())
        if (d.kind == DialogKind::Message)
            texts << d.text;
    return texts;
}

// Runs one seed and one set of helpers against either window W. The base class depends on W, so
// its members have to be named through this-> or Base::, or the compiler would not look them up
// there. Of the four suppliers, 1 and 3 belong to A01, 2 to B02 and 4 to the master office; the
// row counts in the tests follow from that split.
template <class W>
class RegisterFixture : public WindowFixture<W, SessionFixture> {
protected:
    using Base = WindowFixture<W, SessionFixture>;
    void beforeWindow() override
    {
        this->clearTables({"BALJUCOM"});
        this->exec("insert into BALJUCOM (no, baljucom, checkcachebuy, tel, operator, discountpercent, officecode) values"
                   " (1, '인터파크', '', '02-1', '김', '15', 'A01'), (2, '교보문고', 'y', '02-2', '이', '', 'B02'),"
                   " (3, '현매_알라딘', 'y', '02-3', '박', '10', 'A01'), (4, '본사서점', '', '', '', '', 'pelmar')");
        this->login(office, QStringLiteral("5"), QStringLiteral("kim"));
        Base::dialogs().reset();
    }
    Grid *grid() const { return this->window->grid(); }
    QLineEdit *box(const char *name) const { return this->template child<QLineEdit>(name); }
    QCheckBox *check(const char *name) const { return this->template child<QCheckBox>(name); }
    QString picked() const { return this->template child<QLabel>("lblNo")->text(); }
    // Searches column 0 below the header for the number as shown. A result of -1 means the
    // supplier is not listed, which some tests check for, so it must not be passed on as a row
    // without thinking.
    int rowOf(const QString &no) const
    {
        for (int r = 1; r < grid()->rowCount(); ++r)
            if (grid()->cell(0, r) == no)
                return r;
        return -1;
    }
    QString stored(const QString &sql) { return this->scalar(sql).toString(); }
    // Every row of the register as one text, to see that nothing changed.
    QString all()
    {
        // concat_ws skips null fields but keeps empty ones, so a change from null to empty also
        // alters the text. The fixed order by number keeps two readings comparable.
        return stored(QStringLiteral("select group_concat(concat_ws('|', no, baljucom, checkcachebuy, tel, fax, operator,"
                                     " email, banknumber, comment, discountpercent, officecode) order by no separator '/')"
                                     " from BALJUCOM"));
    }

    // Derived fixtures set this in their constructor. Google Test constructs the fixture before it
    // calls SetUp, so the login in beforeWindow already uses the right company.
    QString office = QStringLiteral("A01");
};

using RegisterTest = RegisterFixture<TfrmRegBaljucom>;
using QuoteTest = RegisterFixture<TfrmkyunjukSet>;

class MasterRegisterTest : public RegisterTest {
protected:
    MasterRegisterTest() { office = QString::fromLatin1(MasterOfficeCode); }
};

// None of the seeded suppliers belongs to this company, so its register starts empty.
class EmptyRegisterTest : public RegisterTest {
protected:
    EmptyRegisterTest() { office = QStringLiteral("C03"); }
};

} // namespace

TEST_F(RegisterTest, ListsTheCompanysOwnSuppliersInNumberOrder)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("거래저 등록 및 수정"));
    // Three rows are the header plus suppliers 1 and 3; the other companies' 2 and 4 must not
    // show.
    ASSERT_EQ(grid()->rowCount(), 3);
    EXPECT_EQ(grid()->headerTexts().at(1), QStringLiteral("거래처(발주처)"));
    const QStringList first{"1", "인터파크", "", "김", "02-1", "", "", "", "", "15"};
    for (int col = 0; col < 10; ++col)
        EXPECT_EQ(grid()->cell(col, 1), first.at(col)) << col;
    EXPECT_EQ(grid()->cell(1, 2), QStringLiteral("현매_알라딘"));
    EXPECT_EQ(grid()->cell(2, 2), QStringLiteral("y"));
}

TEST_F(MasterRegisterTest, AMasterUserSeesChangesAndOwnsWhatItAdds)
{
    // The header and all four suppliers, whichever company owns them.
    ASSERT_EQ(grid()->rowCount(), 5);
    window->pickRow(rowOf(QStringLiteral("2")));
    box("edBaljucom")->setText(QStringLiteral("교보문고 광화문"));
    // The answer is queued before the click because the question is asked, and has to be answered,
    // while the click is still running.
    dialogs().answerYes();
    button("btnUpdate")->click();
    // Changing another company's supplier must leave its owner as it was; only a supplier the
    // master adds gets the master's own code, as checked below.
    EXPECT_EQ(stored("select concat(baljucom, '/', officecode) from BALJUCOM where no = 2"),
              QStringLiteral("교보문고 광화문/B02"));
    check("chkNew")->setChecked(true);
    box("edBaljucom")->setText(QStringLiteral("새 서점"));
    dialogs().answerYes();
    button("btnAdd")->click();
    EXPECT_EQ(stored("select officecode from BALJUCOM where baljucom = '새 서점'"), QStringLiteral("pelmar"));
    EXPECT_EQ(grid()->rowCount(), 6);
}

TEST_F(EmptyRegisterTest, NoSuppliersLeaveOneEmptyRowThatPicksNothing)
{
    // The header and one empty row remain. Picking that row must leave the number empty, so the
    // update is refused as if nothing had been picked.
    ASSERT_EQ(grid()->rowCount(), 2);
    window->pickRow(1);
    EXPECT_TRUE(picked().isEmpty());
    button("btnUpdate")->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("업데이트가 아닙니다. 확인바랍니다."));
}

TEST_F(RegisterTest, GuardsRefuseInOrderAndWriteNothing)
{
    const QString before = all();
    // setUp brings the window into a state, button is then clicked, and message is the one box
    // allowed. Order matters between picking and ticking: with new ticked first and a row picked
    // afterwards, add and update are both refused.
    struct Case {
        const char *what;
        std::function<void()> setUp;
        const char *button;
        const char *message;
    };
    auto pick = [&](const char *no) { window->pickRow(rowOf(QString::fromLatin1(no))); };
    const Case cases[] = {
        {"nothing picked", [] {}, "btnUpdate", "업데이트가 아닙니다. 확인바랍니다."},
        {"picked, then new ticked: update refused",
         [&] { pick("1"); check("chkNew")->setChecked(true); }, "btnUpdate", "업데이트가 아닙니다. 확인바랍니다."},
        {"new ticked, then a row picked: add refused",
         [&] { check("chkNew")->setChecked(true); pick("1"); }, "btnAdd", "신규추가가 아닙니다. 확인바랍니다."},
        {"new ticked, then a row picked: update refused",
         [&] { check("chkNew")->setChecked(true); pick("1"); }, "btnUpdate", "업데이트가 아닙니다. 확인바랍니다."},
        {"add without new", [] {}, "btnAdd", "신규추가가 아닙니다. 확인바랍니다."},
        {"update, blank name",
         [&] { pick("1"); box("edBaljucom")->setText(QStringLiteral("   ")); }, "btnUpdate",
         "발주처명이 없습니다. 확인바랍니다."},
        {"add, blank name",
         [&] { check("chkNew")->setChecked(true); box("edBaljucom")->setText(QStringLiteral(" ")); }, "btnAdd",
         "거래처(발주처명)이 없습니다. 확인바랍니다."},
    };
    for (const Case &c : cases) {
        // Puts the window back to nothing picked before each case. Row 0 is the header, and the
        // number label is cleared as well because it holds the current pick; a number left from
        // the previous case would let an update get past the first guard.
        check("chkNew")->setChecked(false);
        window->CallData();
        window->pickRow(0);
        child<QLabel>("lblNo")->clear();
        dialogs().reset();
        c.setUp();
        button(c.button)->click();
        EXPECT_EQ(boxes(), QStringList{QString::fromUtf8(c.message)}) << c.what;
        EXPECT_EQ(dialogs().pendingAnswers(), 0) << c.what;
    }
    // Answering No to either question.
    for (const char *b : {"btnUpdate", "btnAdd"}) {
        dialogs().reset();
        check("chkNew")->setChecked(false);
        pick("1");
        // Ticking new comes after the pick because it clears the number and the name box, and that
        // is the state an add needs. The name is typed only after that.
        if (QByteArray(b) == "btnAdd")
            check("chkNew")->setChecked(true);
        box("edBaljucom")->setText(QStringLiteral("바뀐 이름"));
        dialogs().answerNo();
        button(b)->click();
        EXPECT_EQ(dialogs().lastText(), QStringLiteral("사용자 취소를 했습니다.")) << b;
    }
    // Compared once at the end, so it covers the guard cases and both questions answered with No.
    EXPECT_EQ(all(), before);
}

// The number of a picked row must come from what was loaded, not from the cell text, which the
// user can type over. Here the cell says 2 but the pick still gives 1; otherwise the save would go
// to another company's supplier.
TEST_F(RegisterTest, AnEditedNoCellDoesNotRedirectTheUpdate)
{
    const int row = rowOf(QStringLiteral("1"));
    grid()->setCell(0, row, QStringLiteral("2")); // typed over: another company's supplier
    window->pickRow(row);
    EXPECT_EQ(picked(), QStringLiteral("1"));
    box("edBaljucom")->setText(QStringLiteral("  인터파크 도서  "));
    box("edTel")->setText(QStringLiteral("02-9"));
    check("chkCashBuy")->setChecked(true);
    dialogs().answerYes();
    button("btnUpdate")->click();
    // This window reports nothing when an update succeeds, unlike the quotation window, which
    // shows a message.
    EXPECT_EQ(boxes(), QStringList());
    // The blanks around the name are stored as typed; only a name made of nothing but blanks is
    // refused.
    EXPECT_EQ(stored("select concat_ws('|', baljucom, checkcachebuy, tel, officecode) from BALJUCOM where no = 1"),
              QStringLiteral("  인터파크 도서  |y|02-9|A01"));
    EXPECT_EQ(stored("select baljucom from BALJUCOM where no = 2"), QStringLiteral("교보문고"));
    EXPECT_EQ(grid()->cell(0, rowOf(QStringLiteral("1"))), QStringLiteral("1")) << "reloaded";
}

// Supplier 3 moves to another company or is deleted after it was picked. Either way the save must
// write nothing, say that the supplier is missing, and reload the grid so that the row disappears.
TEST_F(RegisterTest, ASupplierGoneOrGivenAwayIsNotWrittenAndTheGridReloads)
{
    for (const char *change : {"update BALJUCOM set officecode = 'B02' where no = 3", "delete from BALJUCOM where no = 3"}) {
        // The row is put back directly in the table at the end of each round, so the grid has to
        // be loaded again before it can be picked.
        window->CallData();
        window->pickRow(rowOf(QStringLiteral("3")));
        ASSERT_EQ(picked(), QStringLiteral("3"));
        exec(QString::fromLatin1(change));
        // Taken after the other change, so it is the state the refused save has to leave
        // untouched.
        const QString before = all();
        box("edBaljucom")->setText(QStringLiteral("덮어쓰기"));
        dialogs().reset();
        dialogs().answerYes();
        button("btnUpdate")->click();
        EXPECT_EQ(dialogs().lastText(), QStringLiteral("처리실패.\n\n해당 거래처가 없습니다.")) << change;
        EXPECT_EQ(all(), before) << change;
        EXPECT_EQ(rowOf(QStringLiteral("3")), -1) << change;
        EXPECT_EQ(grid()->rowCount(), 2) << change;
        // After the first change the row still exists under B02, after the second it is gone.
        // Deleting first covers both, so the insert never meets an old row with the same number.
        exec("delete from BALJUCOM where no = 3");
        exec("insert into BALJUCOM (no, baljucom, checkcachebuy, officecode) values (3, '현매_알라딘', 'y', 'A01')");
    }
}

TEST_F(RegisterTest, NewKeepsTheDiscountAndStoresTheNameAsTyped)
{
    window->pickRow(rowOf(QStringLiteral("1")));
    check("chkNew")->setChecked(true);
    EXPECT_TRUE(picked().isEmpty());
    for (const char *name : {"edBaljucom", "edOperator", "edTel", "edFax", "edEmail", "edBank", "edComment"})
        EXPECT_TRUE(box(name)->text().isEmpty()) << name;
    // The discount is the one box that ticking new leaves filled, here with the 15 of supplier 1,
    // and the add below stores it.
    EXPECT_EQ(box("edDiscount")->text(), QStringLiteral("15"));
    check("chkNew")->setChecked(false); // unticking changes nothing
    EXPECT_EQ(box("edDiscount")->text(), QStringLiteral("15"));
    check("chkNew")->setChecked(true);
    box("edBaljucom")->setText(QStringLiteral(" 현매_한빛 "));
    dialogs().answerYes();
    button("btnAdd")->click();
    EXPECT_EQ(boxes(), QStringList());
    // Numbers above 4 can only be the added row. The three bars in a row stand for an empty cash
    // mark and an empty phone; null values would be skipped by concat_ws and give fewer bars.
    EXPECT_EQ(stored("select concat_ws('|', baljucom, checkcachebuy, tel, discountpercent, officecode) from BALJUCOM"
                     " where no > 4"),
              QStringLiteral(" 현매_한빛 |||15|A01"));
    EXPECT_EQ(grid()->rowCount(), 4);
}

TEST_F(RegisterTest, ADatabaseErrorIsSaidAndTheGridStays)
{
    window->pickRow(rowOf(QStringLiteral("1")));
    box("edBaljucom")->setText(QStringLiteral("실패할 이름"));
    // With the table renamed the update fails in the database itself. The name is restored right
    // after the click and before any assertion, because a failing ASSERT would leave the test at
    // once and the table missing for the tests after it.
    exec("alter table BALJUCOM rename to BALJUCOM_away");
    dialogs().answerYes();
    button("btnUpdate")->click();
    exec("alter table BALJUCOM_away rename to BALJUCOM");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(dialogs().lastText().startsWith(QStringLiteral("처리실패.\n\n"))) << dialogs().lastText().toStdString();
    // More text than the fixed start means that the reason for the failure was appended.
    EXPECT_GT(dialogs().lastText().size(), QStringLiteral("처리실패.\n\n").size());
    // The grid, the typed name and the pick must survive the error, so the user can try again
    // without typing anew.
    EXPECT_EQ(grid()->cell(1, 1), QStringLiteral("인터파크"));
    EXPECT_EQ(box("edBaljucom")->text(), QStringLiteral("실패할 이름"));
    EXPECT_EQ(picked(), QStringLiteral("1"));
}

TEST_F(QuoteTest, TheCashTickKeepsThePrefixInStep)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("견적서출력-거래처,할인률선택"));
    // An update with the cash tick puts the prefix in front unless the name already contains it
    // somewhere, and without the tick takes it out wherever it stands, so "서울 현매_책방" becomes "서울
    // 책방". An add does not look at the name: with the tick a typed prefix is doubled, without it
    // the name is stored as typed.
    struct Case {
        bool adding;
        bool cash;
        const char *typed;
        const char *stored;
    };
    const Case cases[] = {
        {false, true, "알라딘", "현매_알라딘"},
        {false, true, "현매_알라딘", "현매_알라딘"},
        {false, true, "서울 현매_책방", "서울 현매_책방"},
        {false, false, "현매_알라딘", "알라딘"},
        {false, false, "서울 현매_책방", "서울 책방"},
        {false, false, " 알라딘 ", " 알라딘 "},
        {true, true, "현매_알라딘", "현매_현매_알라딘"},
        {true, true, "알라딘", "현매_알라딘"},
        {true, false, "현매_알라딘", "현매_알라딘"},
    };
    for (const Case &c : cases) {
        window->CallData();
        dialogs().reset();
        check("chkNew")->setChecked(false);
        // The pick fills the boxes and a tick on new clears them, so the name and the cash tick
        // are set only after both steps.
        window->pickRow(rowOf(QStringLiteral("1")));
        if (c.adding)
            check("chkNew")->setChecked(true);
        box("edBaljucom")->setText(QString::fromUtf8(c.typed));
        check("chkCashBuy")->setChecked(c.cash);
        dialogs().answerYes();
        button(c.adding ? "btnAdd" : "btnUpdate")->click();
        // An added row is found as the highest number, so this relies on new suppliers being
        // numbered above the existing ones.
        const QString where = c.adding ? QStringLiteral("no = (select max(no) from BALJUCOM)") : QStringLiteral("no = 1");
        EXPECT_EQ(stored(QStringLiteral("select baljucom from BALJUCOM where ") + where), QString::fromUtf8(c.stored))
            << c.typed << " adding " << c.adding << " cash " << c.cash;
        EXPECT_EQ(stored(QStringLiteral("select checkcachebuy from BALJUCOM where ") + where),
                  c.cash ? QStringLiteral("y") : QString());
        EXPECT_EQ(boxes(), c.adding ? QStringList() : QStringList{QStringLiteral("업데이트 완료.")});
    }
}

// The counterpart to the quotation window: the same cash tick sets the mark to y here but leaves
// the name without a prefix.
TEST_F(RegisterTest, TheRegisterStoresThePrefixOnlyAsTyped)
{
    window->pickRow(rowOf(QStringLiteral("1")));
    check("chkCashBuy")->setChecked(true);
    dialogs().answerYes();
    button("btnUpdate")->click();
    EXPECT_EQ(stored("select concat(baljucom, '/', checkcachebuy) from BALJUCOM where no = 1"), QStringLiteral("인터파크/y"));
}

namespace {

// Stands in for the window a quotation is started from. It is a real QWidget so that it can be
// destroyed while still set as the source, and the test sets its count directly.
struct TickingWindow : QWidget, TickedCountSource {
    int ticked = 0;
    int tickedCount() const override { return ticked; }
};

} // namespace

TEST_F(QuoteTest, TheQuotationNeedsTickedRowsInTheWindowItCameFrom)
{
    button("btnQuote")->click();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("선택한 데이타가 없습니다.")});
    auto *source = new TickingWindow;
    window->setTickedSource(source);
    source->ticked = 2;
    dialogs().reset();
    button("btnQuote")->click();
    EXPECT_TRUE(boxes().isEmpty());
    // The source is not set again, so the button has to ask for the count at each click and not
    // remember the 2 from before.
    source->ticked = 0;
    button("btnQuote")->click();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("선택한 데이타가 없습니다.")});
    // The count is raised before the deletion, so a remembered value would let the quotation
    // through. Only noticing that the source is gone gives the message.
    source->ticked = 3;
    delete source; // closed: nothing counts as ticked
    dialogs().reset();
    button("btnQuote")->click();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("선택한 데이타가 없습니다.")});
}

TEST_F(RegisterTest, TheMenuItemAndTheOrderWindowsButtonBringTheOneRegister)
{
    WindowOpeners openers;
    registerSupplyWindows(openers);
    ASSERT_TRUE(openers.contains(QStringLiteral("N2")));
    openers.find(QStringLiteral("N2"))();
    // The opener has to bring forward the window already open, not create a second one.
    EXPECT_EQ(findOpenWindow<TfrmRegBaljucom>(), window.data());
    // Closed so that the order window's button has to open a new register. The second click
    // further down must then return that same one.
    closeWindow();
    auto *orders = new TfrmOrderMng;
    // The test deletes this window itself at the end, so it must not also delete itself on
    // closing.
    orders->setAttribute(Qt::WA_DeleteOnClose, false);
    auto *add = orders->findChild<QPushButton *>("BtnAddSupplier");
    ASSERT_TRUE(add->isEnabled());
    add->click();
    TfrmRegBaljucom *opened = findOpenWindow<TfrmRegBaljucom>();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isVisible());
    add->click();
    EXPECT_EQ(findOpenWindow<TfrmRegBaljucom>(), opened);
    delete opened;
    delete orders;
}

TEST_F(RegisterTest, AnUpdateOverAnotherUsersChangeIsRefusedShowsTheStoredRowAndGoesThroughFromThere)
{
    const QString refused = QStringLiteral(
        "다른 사용자가 먼저 수정한 자료입니다. 저장하지 않았습니다.\n서버의 현재 내용을 다시 읽었으니 확인 후 다시 수정하세요.");
    const char *row1 = "select concat_ws('|', baljucom, tel, operator) from BALJUCOM where no = 1";
    // The pick fills the boxes and also sets what the next save expects to find stored. The change
    // that follows goes straight to the table, so the window does not know of it.
    window->pickRow(rowOf(QStringLiteral("1")));
    // Another user changes the phone and the operator's name.
    exec("update BALJUCOM set tel = '02-999', operator = 'Kim' where no = 1");
    box("edBaljucom")->setText(QStringLiteral("인터파크 본점"));
    dialogs().reset();
    dialogs().answerYes();
    button("btnUpdate")->click();
    EXPECT_EQ(boxes(), QStringList{refused});
    // The whole save is refused, including the name, although the other user changed only the
    // phone and the operator.
    EXPECT_EQ(stored(row1), QStringLiteral("인터파크|02-999|Kim"));
    // The boxes show the row as stored now, still picked.
    EXPECT_EQ(picked(), QStringLiteral("1"));
    EXPECT_EQ(box("edBaljucom")->text(), QStringLiteral("인터파크"));
    EXPECT_EQ(box("edTel")->text(), QStringLiteral("02-999"));
    EXPECT_EQ(box("edOperator")->text(), QStringLiteral("Kim"));

    // From there a save goes through, and the next one is checked against what it stored.
    exec("update BALJUCOM set operator = 'KIM' where no = 1");
    // The row is loaded and picked again so that KIM counts as seen. The first save then passes,
    // and the second is checked against the name the first one stored.
    window->CallData();
    window->pickRow(rowOf(QStringLiteral("1")));
    for (const QString &name : {QStringLiteral("인터파크 본점"), QStringLiteral("인터파크 2호점")}) {
        box("edBaljucom")->setText(name);
        dialogs().reset();
        dialogs().answerYes();
        button("btnUpdate")->click();
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('/')).toStdString();
        EXPECT_EQ(stored(row1), name + QStringLiteral("|02-999|KIM"));
        window->pickRow(rowOf(QStringLiteral("1")));
    }
    // A change of letter case alone is another user's change too.
    exec("update BALJUCOM set operator = 'kim' where no = 1");
    box("edBaljucom")->setText(QStringLiteral("덮어쓰기"));
    dialogs().reset();
    dialogs().answerYes();
    button("btnUpdate")->click();
    EXPECT_EQ(boxes(), QStringList{refused});
    EXPECT_EQ(stored(row1), QStringLiteral("인터파크 2호점|02-999|kim"));
}

// Another user's change made right after the own save (before anything reads the register again)
// is not taken as seen: the next save expects what the first one wrote, and is refused.
TEST_F(QuoteTest, AChangeRightAfterTheOwnSaveIsRefusedNotOverwritten)
{
    // ifnull makes a null fax visible, since concat_ws would drop it silently. The expected
    // "02-33||12" therefore also says that an empty fax box is stored as an empty text.
    const char *row3 = "select concat_ws('|', tel, ifnull(fax, 'NULL'), discountpercent) from BALJUCOM where no = 3";
    window->pickRow(rowOf(QStringLiteral("3")));
    ASSERT_EQ(box("edDiscount")->text(), QStringLiteral("10"));
    box("edTel")->setText(QStringLiteral("02-33"));
    // The hook runs when the success message appears, after the save is written and before the
    // click returns. The second connection makes the other user's change at exactly that point.
    dialogs().onMessage([](const QString &text) {
        if (text != QStringLiteral("업데이트 완료."))
            return;
        SecondConnection other;
        SqlStatement::run(other.db(), QStringLiteral("update BALJUCOM set discountpercent = '12' where no = 3"));
    });
    dialogs().answerYes();
    button("btnUpdate")->click();
    // The hook is removed so that the next save is not followed by another change.
    dialogs().onMessage({});
    ASSERT_EQ(stored(row3), QStringLiteral("02-33||12"));
    box("edFax")->setText(QStringLiteral("02-34"));
    dialogs().reset();
    dialogs().answerYes();
    button("btnUpdate")->click();
    EXPECT_EQ(boxes(), QStringList{kChangedMeanwhile});
    EXPECT_EQ(stored(row3), QStringLiteral("02-33||12"));
    EXPECT_EQ(box("edDiscount")->text(), QStringLiteral("12")); // the boxes show the row as stored now
}

// A reload of the grid alone does not move what the boxes expect: another user's change it shows,
// or a trailing blank added to a name (equal under the column's collation), is refused.
TEST_F(RegisterTest, TheBoxesExpectTheRowTheyWereFilledFrom)
{
    const struct {
        const char *what;
        const char *change;
        bool reload;
    } cases[] = {
        {"discount, grid reloaded", "update BALJUCOM set discountpercent = '12' where no = 1", true},
        {"trailing blank in the name", "update BALJUCOM set baljucom = '인터파크 ' where no = 1", false},
    };
    // The brackets make a trailing blank in the name visible when a comparison fails.
    const char *row1 = "select concat_ws('|', concat('[', baljucom, ']'), tel, discountpercent) from BALJUCOM where no = 1";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the row back for each case, then reloads and picks it, so the boxes start from a
        // known state.
        exec("update BALJUCOM set baljucom = '인터파크', tel = '02-1', discountpercent = '15' where no = 1");
        window->CallData();
        window->pickRow(rowOf(QStringLiteral("1")));
        {
            // The inner block closes the second connection before the window saves.
            SecondConnection other;
            SqlStatement::run(other.db(), QString::fromUtf8(c.change));
        }
        const QString theirs = stored(row1);
        // The reloaded grid shows the discount as 12, but without a new pick the boxes still come
        // from the row with 15, and that is what the save has to expect.
        if (c.reload)
            window->CallData();
        box("edTel")->setText(QStringLiteral("02-9"));
        dialogs().reset();
        dialogs().answerYes();
        button("btnUpdate")->click();
        EXPECT_EQ(boxes(), QStringList{kChangedMeanwhile});
        EXPECT_EQ(stored(row1), theirs);
    }
}

// The cash-purchase prefix may push a name past its column: refused naming the box and its limit,
// before the question and any write; a name that fits with its prefix is stored.
TEST_F(QuoteTest, ANameLongerThanItsColumnWithItsPrefixIsNamed)
{
    // The prefix has three characters and the column holds 100: 98 + 3 = 101 is refused and 97 + 3
    // = 100 just fits. Both lengths are tried for an update and an add, since each builds the name
    // its own way.
    const struct {
        bool adding;
        int length;
        bool fits;
    } cases[] = {{false, 98, false}, {true, 98, false}, {false, 97, true}, {true, 97, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "adding " << c.adding << " length " << c.length);
        window->CallData();
        check("chkNew")->setChecked(false);
        window->pickRow(rowOf(QStringLiteral("1")));
        if (c.adding)
            check("chkNew")->setChecked(true);
        const QString before = all();
        // One Hangul syllable is one QChar but three bytes in UTF-8, so the limit has to be
        // counted in characters; 100 of them take 300 bytes.
        box("edBaljucom")->setText(QString(c.length, QChar(0xAC00)));
        check("chkCashBuy")->setChecked(true);
        dialogs().reset();
        // An answer is queued only where the question is expected; a name that is too long must be
        // refused before it is asked.
        if (c.fits)
            dialogs().answerYes();
        button(c.adding ? "btnAdd" : "btnUpdate")->click();
        if (!c.fits) {
            EXPECT_EQ(dialogs().messages(),
                      QStringList{QStringLiteral("처리실패.\n\n거래처명은(는) 100자까지 저장할 수 있습니다 (저장될 이름 101자).")});
            EXPECT_EQ(all(), before);
        } else {
            // The order of the cases matters: the update first stores the name in supplier 1,
            // which gives 1, and the add then stores the same name in a second row, which gives 2.
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from BALJUCOM where baljucom = '현매_%1'").arg(QString(97, QChar(0xAC00))))
                          .toInt(),
                      c.adding ? 2 : 1);
        }
    }
}
