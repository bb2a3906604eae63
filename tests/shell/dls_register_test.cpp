// The school register on the test server: company scope, a round trip of every column, refusals,
// and updates or deletes that match nothing.
#include "platform/widgets/grid.h"
#include "shell/dls_register_window.h"
#include "tests/shell/admin_support.h"

#include <QPointer>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

class DlsRegisterTest : public admintest::AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        exec(QStringLiteral(
            "insert into DLSMng (idx, school, jiyuek, dls_id, dls_pass, gauraegubun, use_program, officecode) values "
            "(7, '가람초', '서울', 'garam', 'pw1', '초등학교', 'D  L  S', 'office1'),"
            "(3, '나래중', '경기', 'narae', 'pw2', '중  학  교', 'D  L  S', 'office1'),"
            "(5, '본사학교', '서울', 'hq', 'pw3', '고등학교', 'D  L  S', 'pelmar'),"
            "(9, '다온고', '충북', 'daon', 'pw4', '고등학교', 'D  L  S', 'office1')"));
        w = new TfrmDlsMng;
    }
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r < w->AdvColumnGrid1->rowCount(); ++r)
            out << w->AdvColumnGrid1->cell(col, r);
        return out;
    }
    int rowOfIdx(const QString &idx) const
    {
        for (int r = 1; r < w->AdvColumnGrid1->rowCount(); ++r)
            if (w->AdvColumnGrid1->cell(TfrmDlsMng::colIdx, r) == idx)
                return r;
        return 0;
    }
    QPointer<TfrmDlsMng> w; // closed and freed by the fixture
};

TEST_F(DlsRegisterTest, ListShowsOnlyTheCompanysRowsInIdxOrderNumberedFromOne)
{
    const struct {
        QString office;
        QStringList idx, schools;
    } cases[] = {
        {QStringLiteral("office1"), {"3", "7", "9"}, {QStringLiteral("나래중"), QStringLiteral("가람초"), QStringLiteral("다온고")}},
        // The master company sees its own rows only here.
        {QStringLiteral("pelmar"), {"5"}, {QStringLiteral("본사학교")}},
    };
    for (const auto &c : cases) {
        login(c.office, QStringLiteral("9"));
        w->Button5Click();
        EXPECT_EQ(column(TfrmDlsMng::colIdx), c.idx) << c.office.toStdString();
        EXPECT_EQ(column(TfrmDlsMng::colSchool), c.schools);
        QStringList numbers;
        for (int i = 1; i <= c.idx.size(); ++i)
            numbers << QString::number(i);
        EXPECT_EQ(column(TfrmDlsMng::colNo), numbers);
    }
    EXPECT_TRUE(w->AdvColumnGrid1->isColumnHidden(TfrmDlsMng::colIdx));
    EXPECT_TRUE(messages().isEmpty());

    // A company without schools: the message, and the list keeps what it showed.
    login(QStringLiteral("nobody"), QStringLiteral("9"));
    w->Button5Click();
    EXPECT_EQ(messages(), QStringList{TfrmDlsMng::kEmpty});
    EXPECT_EQ(column(TfrmDlsMng::colSchool), QStringList{QStringLiteral("본사학교")});
}

TEST_F(DlsRegisterTest, EveryColumnMakesTheRoundTripTrimmedExceptTheRemarks)
{
    const QString values[] = {QStringLiteral(" 새싹초 "), QStringLiteral("02-111"), QStringLiteral("02-112"),
                              QStringLiteral("김담당"), QStringLiteral("010-1"), QStringLiteral("이결제"),
                              QStringLiteral("24"), QStringLiteral("A형"), QStringLiteral("sae'ssak"),
                              QStringLiteral("p\"a%s_s\\"), QStringLiteral("04567"), QStringLiteral("서울시 어딘가")};
    QLineEdit *edits[] = {w->Edit1, w->Edit2, w->Edit3, w->Edit4, w->Edit5, w->Edit6,
                          w->Edit7, w->Edit8, w->Edit9, w->Edit10, w->Edit11, w->Edit12};
    for (int i = 0; i < 12; ++i)
        edits[i]->setText(values[i]);
    w->CheckBox1->setChecked(true);
    w->ComboBox1->setCurrentIndex(1);
    w->ComboBox3->setCurrentIndex(2);
    w->Memo1->setPlainText(QStringLiteral("  첫 줄\n둘째 줄  "));
    shown().answerYes();
    w->Button1Click();
    EXPECT_EQ(shown().lastText(), QStringLiteral("추가 완료"));
    EXPECT_EQ(scalar(QStringLiteral("select bigo from DLSMng where school='새싹초' and officecode='office1'")).toString(),
              QStringLiteral("  첫 줄\n둘째 줄  "));
    EXPECT_EQ(scalar(QStringLiteral("select regnumprint from DLSMng where school='새싹초'")).toString(), QStringLiteral("y"));

    // The list is not refreshed by the add; a listing shows the new row last.
    EXPECT_EQ(w->AdvColumnGrid1->rowCount(), 1);
    w->Button5Click();
    const int row = w->AdvColumnGrid1->rowCount() - 1;
    EXPECT_EQ(w->AdvColumnGrid1->cell(TfrmDlsMng::colSchool, row), QStringLiteral("새싹초"));
    for (QLineEdit *e : edits)
        e->clear();
    w->CheckBox1->setChecked(false);
    w->ComboBox1->setCurrentIndex(-1);
    w->Memo1->clear();
    w->AdvColumnGrid1->setCurrentRow(row);
    w->AdvColumnGrid1DblClick();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(edits[i]->text(), values[i].trimmed()) << i;
    EXPECT_TRUE(w->CheckBox1->isChecked());
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("중  학  교"));
    EXPECT_EQ(w->ComboBox2->currentText(), QStringLiteral("D  L  S"));
    EXPECT_EQ(w->ComboBox3->currentText(), QStringLiteral("충북"));
    EXPECT_EQ(w->Memo1->toPlainText(), QStringLiteral("  첫 줄\n둘째 줄  "));
}

TEST_F(DlsRegisterTest, ChoiceBoxesStartAsDescribedAndANoKindSaveIsRefused)
{
    EXPECT_EQ(w->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(w->ComboBox1->placeholderText(), QStringLiteral("초등학교"));
    EXPECT_EQ(w->ComboBox2->currentIndex(), 0);
    EXPECT_EQ(w->ComboBox3->currentText(), QStringLiteral("서울"));
    w->Edit1->setText(QStringLiteral("무구분"));
    shown().answerYes();
    w->Button1Click();
    EXPECT_EQ(shown().lastText(), TfrmDlsMng::failureText(QStringLiteral("선택 항목이 없습니다: 거래구분")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from DLSMng")).toInt(), 4);

    // A stored kind that is none of the items leaves the box without a choice.
    exec(QStringLiteral("update DLSMng set gauraegubun='유치원' where idx=7"));
    w->Button5Click();
    w->AdvColumnGrid1->setCurrentRow(rowOfIdx(QStringLiteral("7")));
    w->AdvColumnGrid1DblClick();
    EXPECT_EQ(w->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("가람초"));
}

TEST_F(DlsRegisterTest, UpdateAndDeleteReportWhatMatchedNothing)
{
    w->Button5Click();
    const QString schoolRow = QStringLiteral(
        "select concat(school, '|', coalesce(tel, '-'), '|', dls_id, '|', dls_pass) from DLSMng where idx=%1");
    // The boxes show school 9 (double-click), then a single click picks school 7: "수정" writes the
    // school the boxes came from, never school 9's data over school 7.
    w->AdvColumnGrid1->setCurrentRow(rowOfIdx(QStringLiteral("9")));
    w->AdvColumnGrid1DblClick();
    w->AdvColumnGrid1->setCurrentRow(rowOfIdx(QStringLiteral("7")));
    w->Edit1->setText(QStringLiteral("바뀐학교"));
    w->Edit2->setText(QStringLiteral("043-2"));
    shown().answerYes();
    w->Button2Click();
    EXPECT_EQ(shown().lastText(), QStringLiteral("수정 완료"));
    EXPECT_EQ(scalar(schoolRow.arg(9)).toString(), QStringLiteral("바뀐학교|043-2|daon|pw4"));
    EXPECT_EQ(scalar(schoolRow.arg(7)).toString(), QStringLiteral("가람초|-|garam|pw1"));
    EXPECT_EQ(w->AdvColumnGrid1->cell(TfrmDlsMng::colSchool, rowOfIdx(QStringLiteral("9"))), QStringLiteral("바뀐학교"));
    EXPECT_EQ(w->AdvColumnGrid1->cell(TfrmDlsMng::colSchool, rowOfIdx(QStringLiteral("7"))), QStringLiteral("가람초"));
    // An unchanged save still succeeds.
    shown().answerYes();
    w->Button2Click();
    EXPECT_EQ(shown().lastText(), QStringLiteral("수정 완료"));

    const QString noRow = TfrmDlsMng::failureText(TfrmDlsMng::kNoRow);
    // Another company's user never reaches this company's school 9 shown in the boxes.
    login(QStringLiteral("pelmar"), QStringLiteral("9"));
    shown().answerYes();
    w->Button2Click();
    EXPECT_EQ(shown().lastText(), noRow);
    login(QStringLiteral("office1"), QStringLiteral("9"));
    EXPECT_EQ(scalar(schoolRow.arg(9)).toString(), QStringLiteral("바뀐학교|043-2|daon|pw4"));
    // Another company's row (idx 5) shown in this list: the delete does not reach it.
    const int row9 = rowOfIdx(QStringLiteral("9"));
    w->AdvColumnGrid1->setCell(TfrmDlsMng::colIdx, row9, QStringLiteral("5"));
    w->AdvColumnGrid1->setCurrentRow(row9);
    shown().answerYes();
    w->Button3Click();
    EXPECT_EQ(shown().lastText(), noRow);
    EXPECT_EQ(scalar(QStringLiteral("select school from DLSMng where idx=5")).toString(), QStringLiteral("본사학교"));

    // Delete ends with the update's words; the row deleted meanwhile by someone else is reported.
    w->AdvColumnGrid1->setCurrentRow(rowOfIdx(QStringLiteral("7")));
    shown().answerYes();
    w->Button3Click();
    EXPECT_EQ(shown().lastText(), QStringLiteral("수정 완료"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from DLSMng where idx=7")).toInt(), 0);
    shown().answerYes();
    w->Button3Click();
    EXPECT_EQ(shown().lastText(), noRow);
    // The double-click on the gone school empties the boxes.
    w->AdvColumnGrid1DblClick();
    EXPECT_TRUE(w->Edit1->text().isEmpty());
    EXPECT_EQ(w->ComboBox3->currentIndex(), -1);

    // No row chosen: stopped before any statement. "No" cancels.
    w->AdvColumnGrid1->setCurrentRow(0);
    shown().answerYes();
    w->Button2Click();
    EXPECT_EQ(shown().lastText(), noRow);
    shown().answerNo();
    w->Button3Click();
    EXPECT_EQ(shown().lastText(), TfrmDlsMng::kCancelled);
}

TEST_F(DlsRegisterTest, TooLongTextIsRefusedAndReportedNeverCut)
{
    w->Edit1->setText(QString(201, QLatin1Char('x')));
    w->ComboBox1->setCurrentIndex(0);
    shown().answerYes();
    w->Button1Click();
    EXPECT_TRUE(shown().lastText().startsWith(QStringLiteral("처리실패.\n\n"))) << shown().lastText().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from DLSMng")).toInt(), 4);
}

} // namespace
