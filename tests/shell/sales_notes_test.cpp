// Sales notes on the test server: the company followed from the company window, the activation
// guard, search and sort, and changes that match nothing.
#include "platform/widgets/grid.h"
#include "platform/widgets/window_opener.h"
#include "shell/admin_window.h"
#include "shell/sales_notes_window.h"
#include "tests/shell/admin_support.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <utility>

namespace {

class SalesNotesTest : public admintest::AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        exec(QStringLiteral(
            "insert into MOSSBANK_USER_HISTORY (NO, OFFICEDEPT, OFFICECODE, HISTORY, INSDATE, EDITDATE) values "
            "(1, '가나서점', 'c100', '첫 방문', '2024-01-05 10:00:00', '2024-06-01 00:00:00'),"
            "(2, '가나서점', 'c100', '재계약 100%', '2024-03-05 10:00:00', NULL),"
            "(3, '다라도서', 'c200', '문의_전화', '2024-02-05 10:00:00', '2024-04-01 00:00:00'),"
            "(4, '', 'c300', '이름없음', '2024-02-06 10:00:00', NULL)"));
    }
    static QStringList numbers(const TfrmYoungUpMng &w)
    {
        QStringList out;
        for (int r = 1; r < w.grdNotes->rowCount(); ++r)
            out << w.grdNotes->cell(0, r);
        return out;
    }
    static void activate(QWidget *w)
    {
        QEvent e(QEvent::WindowActivate);
        QCoreApplication::sendEvent(w, &e);
    }
};

TEST_F(SalesNotesTest, FollowsTheCompanyWindowOrShowsEveryNote)
{
    // Before the company window ever existed: every note, "전체".
    TfrmYoungUpMng notes;
    notes.FormActivate();
    EXPECT_EQ(notes.lblCompanyName->text(), QStringLiteral("전체"));
    EXPECT_TRUE(notes.lblCompanyCode->text().isEmpty());
    EXPECT_EQ(numbers(notes), (QStringList{"2", "4", "3", "1"}));

    // A company chosen there (the window hidden) replaces the list, also after a search.
    auto *admin = new TfrmAdminMng;
    admin->edCompanyName->setText(QStringLiteral(" 다라도서 "));
    admin->edCompanyCode->setText(QStringLiteral(" c200 "));
    activate(&notes);
    EXPECT_EQ(notes.lblCompanyName->text(), QStringLiteral("다라도서"));
    EXPECT_EQ(notes.lblCompanyCode->text(), QStringLiteral("c200"));
    EXPECT_EQ(numbers(notes), QStringList{"3"});
    notes.edKeyword->clear();
    notes.searchClick();
    EXPECT_EQ(numbers(notes).size(), 4);
    EXPECT_EQ(notes.lblCompanyCode->text(), QStringLiteral("c200")); // the search never changes the labels
    admin->edCompanyName->setText(QStringLiteral("가나서점"));
    admin->edCompanyCode->setText(QStringLiteral("c100"));
    activate(&notes);
    EXPECT_EQ(numbers(notes), (QStringList{"2", "1"}));

    // A clicked note sets memo and labels; one without a company name does nothing.
    notes.rowClick(1);
    EXPECT_EQ(notes.mmHistory->toPlainText(), QStringLiteral("재계약 100%"));
    admin->edCompanyCode->clear();
    activate(&notes); // the company window shows none: the labels keep the clicked company
    EXPECT_EQ(notes.lblCompanyCode->text(), QStringLiteral("c100"));
    notes.searchClick();
    const int nameless = int(numbers(notes).indexOf(QStringLiteral("4"))) + 1;
    notes.rowClick(nameless);
    EXPECT_EQ(notes.mmHistory->toPlainText(), QStringLiteral("재계약 100%"));
    EXPECT_TRUE(messages().isEmpty());
}

// A message box that takes the activation away and gives it back when closed, as a real one does.
class ActivationStealingDialogs : public mossbank::test::ScriptedDialogs {
public:
    void message(QWidget *parent, const QString &text, Icon icon, const QString &caption) override
    {
        ScriptedDialogs::message(parent, text, icon, caption);
        if (QWidget *w = parent ? parent->window() : nullptr) {
            QEvent off(QEvent::WindowDeactivate);
            QCoreApplication::sendEvent(w, &off);
            pending.append(w);
        }
    }
    QList<QWidget *> pending;
};

TEST_F(SalesNotesTest, ClosingItsOwnEmptyResultBoxIsNoNewActivation)
{
    clearTables({QStringLiteral("MOSSBANK_USER_HISTORY")});
    ActivationStealingDialogs boxes;
    mossbank::setDialogs(&boxes);
    TfrmYoungUpMng notes;
    activate(&notes);
    ASSERT_EQ(boxes.messages(), QStringList{TfrmYoungUpMng::kEmpty});
    // The box closes: the window is active again, without a second listing or box.
    for (QWidget *w : std::exchange(boxes.pending, {}))
        activate(w);
    EXPECT_EQ(boxes.messages().size(), 1);
    // A later activation (the user came back from elsewhere) lists again.
    QEvent off(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&notes, &off);
    activate(&notes);
    EXPECT_EQ(boxes.messages().size(), 2);
    mossbank::setDialogs(&mossbank::test::scriptedDialogs());
}

TEST_F(SalesNotesTest, SearchMatchesAsTypedAndSortsByTheChosenOrder)
{
    TfrmYoungUpMng notes;
    const struct {
        int item;
        QString keyword;
        int sort;
        QStringList numbers;
    } cases[] = {
        {0, QString(), -1, {"2", "4", "3", "1"}},
        {0, QStringLiteral("가나"), 0, {"1", "2"}},
        {1, QStringLiteral("100%"), -1, {"2"}},
        {1, QStringLiteral("_"), 1, {"3"}},
        {1, QStringLiteral("'"), -1, {}},
        {0, QString(), 2, {"2", "4", "3", "1"}}, // EDITDATE ascending: empty ones first, by server order
        {0, QString(), 3, {"1", "3"}},           // descending: the changed notes first
    };
    for (const auto &c : cases) {
        shown().reset();
        notes.cbSearchItem->setCurrentIndex(c.item);
        notes.edKeyword->setText(c.keyword);
        notes.cbSort->setCurrentIndex(c.sort);
        notes.searchClick();
        if (c.numbers.isEmpty()) {
            EXPECT_EQ(messages(), QStringList{TfrmYoungUpMng::kEmpty});
            continue;
        }
        const QStringList got = numbers(notes);
        if (c.sort == 2) { // the two empty EDITDATEs come first, in either order
            EXPECT_EQ(got.mid(2), (QStringList{"3", "1"}));
        } else if (c.sort == 3) {
            EXPECT_EQ(got.mid(0, 2), c.numbers);
        } else {
            EXPECT_EQ(got, c.numbers) << c.keyword.toStdString();
        }
    }
}

TEST_F(SalesNotesTest, ChangeWritesTheNoteTheMemoCameFromWhereverTheSelectionMoved)
{
    TfrmYoungUpMng notes;
    notes.show();
    notes.FormActivate();
    const QString history = QStringLiteral("select HISTORY from MOSSBANK_USER_HISTORY where NO=%1");
    // Newest first: note 2, then note 4 below it.
    const int row = int(numbers(notes).indexOf(QStringLiteral("2"))) + 1;
    ASSERT_EQ(notes.grdNotes->cell(0, row + 1), QStringLiteral("4"));
    notes.grdNotes->setCurrentRow(row);
    notes.rowClick(row);
    notes.mmHistory->setPlainText(QStringLiteral("재계약 확정"));
    // The selection moves down with the keyboard: no click, the memo still holds note 2's text.
    notes.grdNotes->setFocus();
    QTest::keyClick(notes.grdNotes, Qt::Key_Down);
    ASSERT_EQ(notes.grdNotes->currentRow(), row + 1);
    notes.changeClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("update ok!"));
    EXPECT_EQ(scalar(history.arg(2)).toString(), QStringLiteral("재계약 확정"));
    EXPECT_EQ(scalar(history.arg(4)).toString(), QStringLiteral("이름없음"));
    EXPECT_EQ(notes.grdNotes->cell(3, row), QStringLiteral("재계약 확정"));
    EXPECT_EQ(notes.grdNotes->cell(3, row + 1), QStringLiteral("이름없음"));
    // A search reorders the list; the memo's note is still the one written.
    notes.cbSort->setCurrentIndex(0); // 등록일 Asc
    notes.searchClick();
    notes.mmHistory->setPlainText(QStringLiteral("재계약 완료"));
    notes.changeClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("update ok!"));
    EXPECT_EQ(scalar(history.arg(2)).toString(), QStringLiteral("재계약 완료"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MOSSBANK_USER_HISTORY where HISTORY like '재계약 완%'")).toInt(), 1);
}

TEST_F(SalesNotesTest, AddChangeAndDeleteReportWhatMatchedNothing)
{
    TfrmYoungUpMng notes;
    notes.FormActivate();
    // "전체": nothing can be added.
    notes.mmHistory->setPlainText(QStringLiteral("메모"));
    notes.addClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("업체코드 또는 업체명이 없어서 내용을 등록할 수 없습니다."));

    // Change sets EDITDATE, keeps INSDATE.
    const int row = int(numbers(notes).indexOf(QStringLiteral("2"))) + 1;
    notes.grdNotes->setCurrentRow(row);
    notes.rowClick(row);
    notes.mmHistory->setPlainText(QStringLiteral("  고친 내용\n둘째 줄"));
    notes.changeClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("update ok!"));
    EXPECT_EQ(scalar(QStringLiteral("select HISTORY from MOSSBANK_USER_HISTORY where NO=2")).toString(),
              QStringLiteral("  고친 내용\n둘째 줄"));
    EXPECT_EQ(scalar(QStringLiteral("select INSDATE from MOSSBANK_USER_HISTORY where NO=2")).toDateTime(),
              QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    EXPECT_FALSE(scalar(QStringLiteral("select EDITDATE from MOSSBANK_USER_HISTORY where NO=2")).isNull());

    // Add for the clicked company.
    notes.addClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("insert ok!"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MOSSBANK_USER_HISTORY where OFFICECODE='c100' "
                                    "and EDITDATE is null and INSDATE is not null")).toInt(), 1);

    const QString noRow = QStringLiteral("\"해당 자료가 없습니다.\" 오류 발생");
    exec(QStringLiteral("delete from MOSSBANK_USER_HISTORY where NO=2"));
    notes.changeClick();
    EXPECT_EQ(shown().lastText(), noRow);
    notes.deleteClick();
    EXPECT_EQ(shown().lastText(), noRow);
    notes.grdNotes->setCurrentRow(int(numbers(notes).indexOf(QStringLiteral("3"))) + 1);
    notes.deleteClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("Delete ok!"));
    // The blank row of an emptied list has no number.
    clearTables({QStringLiteral("MOSSBANK_USER_HISTORY")});
    shown().reset();
    notes.FormActivate();
    notes.grdNotes->setCurrentRow(1);
    notes.changeClick();
    EXPECT_EQ(messages(), (QStringList{TfrmYoungUpMng::kEmpty, noRow}));
}

} // namespace
