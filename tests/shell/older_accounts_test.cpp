// The older account window on the test server: search items, the click that reads the row again,
// saves that match nothing, numbering.
#include "platform/widgets/grid.h"
#include "shell/older_accounts_window.h"
#include "tests/shell/admin_support.h"

#include <QPointer>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

// Each test starts from three known accounts in USER_INFO_C and a fresh TfrmAdmin, calls the
// window's click handlers directly, and checks the grid, the boxes, the shown messages and the
// table itself. A search fills the grid, cellClick loads one row into the boxes and sets heldNo,
// and updateClick then saves that held row. The steps within a test build on each other, so their
// order matters.
class OlderAccountsTest : public admintest::AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        // The rows are chosen to tell searches apart: "%" occurs only in row 2's OFFICEDEPT, "_"
        // only in its ID and a quote only in row 3's NAME, while rows 1 and 3 share x100 and
        // differ in REGDATE.
        exec(QStringLiteral(
            "insert into USER_INFO_C (NO, ID, NAME, PASSWORD, OFFICEDEPT, OFFICECODE, GRADE, ADMIN_LEVEL, REGDATE, "
            "REGDATE_D, MONTHLY_PAY, MENU5, LASTLOGIN) values "
            "(1, 'alpha', '김하나', 'pa', '하나서점', 'x100', 'G', '2', '20200101', '20200505', '5', 'y', '2024-01-01 08:00:00'),"
            "(2, 'beta_2', '이둘', 'pb', '둘%도서', 'x200', 'A', '9', '20210101', NULL, '3', NULL, NULL),"
            "(3, 'gamma', 'O''Hara', 'pc', '셋서점', 'x100', 'G', '4', '20220101', NULL, NULL, '', NULL)"));
        w = new TfrmAdmin;
    }
    QStringList numbers() const
    {
        QStringList out;
        // Row 0 is the header. A search without hits must leave no further row, or the empty list
        // expected below would not match.
        for (int r = 1; r < w->grdAccounts->rowCount(); ++r)
            out << w->grdAccounts->cell(0, r);
        return out;
    }
    QPointer<TfrmAdmin> w; // closed and freed by the fixture
};

TEST_F(OlderAccountsTest, SearchByEachItemMatchesAsTyped)
{
    // Items 0 to 3 search OFFICEDEPT, OFFICECODE, NAME and ID. Taken as a wildcard, "%" would list
    // all three accounts instead of only 2.
    const struct {
        int item;
        QString keyword;
        QStringList numbers;
    } cases[] = {
        {0, QStringLiteral("서점"), {"3", "1"}}, // by OFFICECODE, newest REGDATE first
        {0, QStringLiteral("%"), {"2"}},
        {1, QStringLiteral("x1"), {"3", "1"}},
        {2, QStringLiteral("'"), {"3"}},
        {3, QStringLiteral("l_h"), {}}, // "_" matches itself only, never "alpha"
        {3, QStringLiteral("_"), {"2"}},
        {3, QStringLiteral("mm"), {"3"}},
    };
    for (const auto &c : cases) {
        w->Com_Select->setCurrentIndex(c.item);
        w->Ed_Keyword->setText(c.keyword);
        w->Btn_SrhClick();
        EXPECT_EQ(numbers(), c.numbers) << c.keyword.toStdString();
        EXPECT_EQ(w->lblCount->text(), QString::number(c.numbers.size()));
    }
    // Checked before the blank search: even the case without hits must have shown no message.
    EXPECT_TRUE(messages().isEmpty());
    w->Ed_Keyword->setText(QStringLiteral(" "));
    w->Btn_SrhClick();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("검색키워드를 입력")});
}

TEST_F(OlderAccountsTest, ClickReadsTheClickedRowsNoEvenAfterASort)
{
    w->Com_Select->setCurrentIndex(1);
    w->Ed_Keyword->setText(QStringLiteral("x"));
    w->Btn_SrhClick();
    w->grdAccounts->sortBy({{1, Qt::AscendingOrder}}); // by id: alpha, beta_2, gamma
    // Before the sort row 1 was NO 3, so a click going by the search order would load gamma.
    w->cellClick(1);
    EXPECT_EQ(w->heldNo(), 1);
    EXPECT_EQ(w->edId->text(), QStringLiteral("alpha"));
    EXPECT_EQ(w->edPassword->text(), QStringLiteral("pa"));
    EXPECT_EQ(w->cbAdminLevel->currentText(), QStringLiteral("2"));
    EXPECT_EQ(w->edRegDateD->text(), QStringLiteral("20200505"));
    EXPECT_EQ(w->edLastLogin->text(), QStringLiteral("2024-01-01 08:00:00"));
    // Items count from 0, so item 4 is MENU5 and item 8, ticked below, is MENU9.
    EXPECT_EQ(w->cbSelectServiceMng->item(4)->checkState(), Qt::Checked);
    // MENU5 empty right after one with it; level 4 is no item of the box.
    w->cellClick(3);
    EXPECT_EQ(w->heldNo(), 3);
    EXPECT_EQ(w->cbSelectServiceMng->item(4)->checkState(), Qt::Unchecked);
    EXPECT_EQ(w->cbAdminLevel->currentIndex(), -1);
    // With no level chosen the save stops, so the stored 4 is not overwritten.
    w->updateClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("\"선택 항목이 없습니다: Admin_Lebel\" 오류 발생"));
    EXPECT_EQ(scalar(QStringLiteral("select ADMIN_LEVEL from USER_INFO_C where NO=3")).toString(), QStringLiteral("4"));

    // A save of the shown row: texts trimmed, rights as ticked, LASTLOGIN untouched.
    w->cellClick(1);
    w->edName->setText(QStringLiteral("  김하나 새이름 "));
    w->mmRemark->setPlainText(QStringLiteral("  비고  "));
    w->cbSelectServiceMng->item(8)->setCheckState(Qt::Checked);
    w->updateClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("update ok!"));
    // concat gives NULL if one part is NULL, so this also proves that all five columns are filled.
    EXPECT_EQ(scalar(QStringLiteral("select concat(NAME,'|',REMARK,'|',MENU9,'|',MENU5,'|',LASTLOGIN) from USER_INFO_C where NO=1")).toString(),
              QStringLiteral("김하나 새이름|비고|y|y|2024-01-01 08:00:00"));

    // The row deleted by someone else after the click: the save is refused.
    exec(QStringLiteral("delete from USER_INFO_C where NO=1"));
    w->updateClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("\"해당 자료가 없습니다.\" 오류 발생"));
    // Clicking the gone row: NO 0, empty boxes, and "수정" refused before any statement.
    w->cellClick(1);
    EXPECT_EQ(w->heldNo(), 0);
    EXPECT_TRUE(w->edId->text().isEmpty());
    // These boxes are filled so that a check for blank input cannot be what refuses the save.
    w->edId->setText(QStringLiteral("a"));
    w->edName->setText(QStringLiteral("b"));
    w->edPassword->setText(QStringLiteral("c"));
    w->edOfficeDept->setText(QStringLiteral("d"));
    w->edOfficeCode->setText(QStringLiteral("e"));
    w->updateClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("\"해당 자료가 없습니다.\" 오류 발생"));
}

TEST_F(OlderAccountsTest, ChecksComeInOrderAndTheFirstAccountIsNumberOne)
{
    // Without the seeded rows the numbering has to begin at 1.
    clearTables({QStringLiteral("USER_INFO_C")});
    const struct {
        QLineEdit *TfrmAdmin::*edit;
        QString message;
    } checks[] = {
        {&TfrmAdmin::edId, QStringLiteral("아이디를 입력하세요!")},
        {&TfrmAdmin::edName, QStringLiteral("담당자 이름을 입력하세요!")},
        {&TfrmAdmin::edPassword, QStringLiteral("비밀번호를 입력하세요!")},
        {&TfrmAdmin::edOfficeDept, QStringLiteral("업체명을 입력하세요!")},
        {&TfrmAdmin::edOfficeCode, QStringLiteral("업체코드를 입력하세요!")},
    };
    // Each pass expects the message for the first box still blank, then fills that box, so the
    // next pass reaches the next check.
    for (const auto &c : checks) {
        w->insertClick();
        EXPECT_EQ(shown().lastText(), c.message);
        (w.data()->*c.edit)->setText(QStringLiteral(" v "));
    }
    w->edRegDate->setText(QStringLiteral("아무거나"));
    w->insertClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("insert ok!"));
    // ID comes from " v " trimmed, REGDATE is kept as typed though it is no date, and G and 0 are
    // what the window supplies when the test sets neither.
    EXPECT_EQ(scalar(QStringLiteral("select concat(NO,'|',ID,'|',GRADE,'|',ADMIN_LEVEL,'|',REGDATE) from USER_INFO_C")).toString(),
              QStringLiteral("1|v|G|0|아무거나"));
    // Pressed again without refilling: the boxes must still hold their texts, and the new row gets
    // NO 2.
    w->insertClick();
    EXPECT_EQ(scalar(QStringLiteral("select max(NO) from USER_INFO_C")).toInt(), 2);
}

} // namespace
