// Saves and deletes of the administration windows after another user changed the row they show:
// nothing is written, the user is told and shown the row as stored, and a save from there goes through.
#include "platform/widgets/grid.h"
#include "shell/admin_actions.h"
#include "shell/admin_window.h"
#include "shell/dls_register_window.h"
#include "shell/older_accounts_window.h"
#include "shell/sales_notes_window.h"
#include "tests/shell/admin_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <functional>
#include <utility>

namespace {

// Compared whole, line break included, so a window that words its refusal differently fails here.
// The text says that nothing was saved and that the server's current content has been read again.
const QString kSaveRefused = QStringLiteral(
    "다른 사용자가 먼저 수정한 자료입니다. 저장하지 않았습니다.\n서버의 현재 내용을 다시 읽었으니 확인 후 다시 수정하세요.");
// Differs from the save text only in the verbs. The delete cases expect this one, so a window that
// reports a refused delete as a refused save fails.
const QString kDeleteRefused = QStringLiteral(
    "다른 사용자가 먼저 수정한 자료입니다. 삭제하지 않았습니다.\n서버의 현재 내용을 다시 읽었으니 확인 후 다시 삭제하세요.");

// Gives the tests known rows and windows that already hold one of them. A test opens a window so
// that it remembers the row as seeded, changes that row behind it with exec(), then calls the
// window's own click handlers and compares the message, the stored row and the boxes.
class AnotherUserFirstTest : public admintest::AdminTest {
protected:
    void SetUp() override
    {
        // The base comes first, because seed() already works through the database helpers.
        AdminTest::SetUp();
        seed();
    }
    // Kept apart from SetUp() because the table-driven tests call it again for each case. A case
    // leaves its rows changed or deleted, and the next one needs them back.
    void seed()
    {
        // The inserts below use fixed numbers, so a second run without this clearing would meet
        // its own earlier rows.
        clearTables({QStringLiteral("DLSMng"), QStringLiteral("MOSSBANK_USER"), QStringLiteral("MOSSBANK_USER_PRG"),
                     QStringLiteral("MOSSBANK_USER_HISTORY"), QStringLiteral("USER_INFO_C")});
        exec(QStringLiteral(
            "insert into MOSSBANK_USER (NO, OFFICECODE, OFFICEDEPT, PHONE, GRADE, ADMIN_LEVEL, REGDATE, MONTHLY_PAY, "
            "MENU1, CONTRACT_UNIT) values (1, 'c100', '가나서점', '02-1', 'G', '5', '20240101', '10', 'y', 'MONTHLY')"));
        // Two accounts with the same name, password and company, differing in ID and TOOLNAME.
        // Both must go with the company in the company delete case, while the account cases touch
        // only number 1.
        exec(QStringLiteral(
            "insert into MOSSBANK_USER_PRG (NO, ID, NAME, PASSWORD, OFFICEDEPT, OFFICECODE, TOOLNAME, PRG_REGDATE) values "
            "(1, 'kim', '김철수', 'pw1', '가나서점', 'c100', 'M', '20240110'),"
            "(2, 'kimd', '김철수', 'pw1', '가나서점', 'c100', 'D', '20240111')"));
        exec(QStringLiteral(
            "insert into MOSSBANK_USER_HISTORY (NO, OFFICEDEPT, OFFICECODE, HISTORY, INSDATE) values "
            "(1, '가나서점', 'c100', '첫 방문', '2024-01-05 10:00:00'),"
            "(2, '가나서점', 'c100', '재계약', '2024-03-05 10:00:00')"));
        // Both phones start as NULL, so another user's new phone is a change from NULL to a value,
        // which the windows have to notice too. It is also why the queries on this table wrap tel
        // in coalesce: concat with a NULL would make the whole result NULL.
        exec(QStringLiteral(
            "insert into DLSMng (idx, school, tel, jiyuek, dls_id, dls_pass, gauraegubun, use_program, officecode) values "
            "(7, '가람초', NULL, '서울', 'garam', 'pw1', '초등학교', 'D  L  S', 'office1'),"
            "(9, '다온고', NULL, '충북', 'daon', 'pw4', '고등학교', 'D  L  S', 'office1')"));
        // The request starts as not complete. The window therefore reads N, and the other
        // administrator's Y is the change it has not seen.
        clearTables({QStringLiteral("MOSSBANK_Req_User")});
        exec(QStringLiteral("insert into MOSSBANK_Req_User (no, Request, Regdate, Complete) values "
                            "(1, '라벨 문의', '2024-05-01 09:00:00', 'N')"));
        exec(QStringLiteral(
            "insert into USER_INFO_C (NO, ID, NAME, PASSWORD, OFFICEDEPT, OFFICECODE, GRADE, ADMIN_LEVEL, REGDATE) values "
            "(1, 'alpha', '김하나', 'pa', '하나서점', 'x100', 'G', '2', '20200101')"));
    }

    // Returns the first data row whose cell equals the text exactly, so "kim" does not find
    // "kimd". The search starts at row 1, which leaves 0 free to mean that no row matched.
    static int rowWith(const mossbank::Grid *grid, int column, const QString &text)
    {
        for (int r = 1; r < grid->rowCount(); ++r)
            if (grid->cell(column, r) == text)
                return r;
        return 0;
    }
    // The company window with company c100 and its account "kim" in the panels.
    static TfrmAdminMng *companyWindow()
    {
        auto *w = new TfrmAdminMng;
        // The search field is chosen before the search runs; the keyword that goes with index 1 is
        // an office code from the seed.
        w->Com_Select->setCurrentIndex(1);
        w->Ed_Keyword->setText(QStringLiteral("c100"));
        w->Btn_SrhClick();
        // The company is clicked before the account is looked up, so that grdUsers is searched as
        // it stands for that company. The row number comes from the grid at that moment and not
        // from a fixed position.
        w->companyRowClick(rowWith(w->grdCompany, 1, QStringLiteral("c100")));
        w->userRowClick(rowWith(w->grdUsers, 1, QStringLiteral("kim")));
        return w;
    }
    // A's choice in the requests box for request 1, picked in the list as it is now.
    static void markRequest(TfrmAdminMng *w, const QString &mark)
    {
        w->grdRequests->setCurrentRow(rowWith(w->grdRequests, 0, QStringLiteral("1")));
        const int index = w->cbComplete->findText(mark);
        w->cbComplete->setCurrentIndex(index);
        // Setting the index from code does not emit activated(), which Qt keeps for a choice made
        // by the user, so it is emitted by hand. A user's choice also emits it when the entry
        // stays the same, and that matters here: A picks N while the box may still show N.
        emit w->cbComplete->activated(index);
    }
    // The notes window listing every note, note 2 picked.
    static TfrmYoungUpMng *notesWindow()
    {
        auto *w = new TfrmYoungUpMng;
        // The window is not shown here, so its activation handler is called directly.
        w->FormActivate();
        const int row = rowWith(w->grdNotes, 0, QStringLiteral("2"));
        // rowClick() gets the row as an argument, but the tests later read the note back through
        // currentRow(), so the grid's own current row is set as well.
        w->grdNotes->setCurrentRow(row);
        w->rowClick(row);
        return w;
    }
    // The school register with school 9 picked and read into the boxes.
    static TfrmDlsMng *schoolWindow()
    {
        auto *w = new TfrmDlsMng;
        w->Button5Click();
        // The double click handler takes no row, so the current row has to be right before it is
        // called. It is found by the idx column, where the two seeded schools hold 7 and 9.
        w->AdvColumnGrid1->setCurrentRow(rowWith(w->AdvColumnGrid1, TfrmDlsMng::colIdx, QStringLiteral("9")));
        w->AdvColumnGrid1DblClick();
        return w;
    }
    // The older account window with account 1 in the panel.
    static TfrmAdmin *olderAccountWindow()
    {
        auto *w = new TfrmAdmin;
        w->Com_Select->setCurrentIndex(1);
        w->Ed_Keyword->setText(QStringLiteral("x100"));
        w->Btn_SrhClick();
        // cellClick() is handed the row itself, so no current row is set first.
        w->cellClick(rowWith(w->grdAccounts, 0, QStringLiteral("1")));
        return w;
    }
};

// Each case runs the same write twice in one window. The first must be refused because the row no
// longer matches what A loaded; the second must pass because the refusal left the window with the
// row as stored. Only the window's own reload lies between the two.
TEST_F(AnotherUserFirstTest, AWriteOverAnotherUsersChangeIsRefusedShownAndThenGoesThroughFromWhatIsShown)
{
    struct Case {
        const char *what;
        std::function<QWidget *()> open;        // user A's window, the row loaded and picked
        const char *otherUser;                  // user B's change, on another connection
        // Called twice, each time after a reset of the recorded messages, so where a window asks
        // for confirmation the yes is given inside this function and not once outside it.
        std::function<void(QWidget *)> write;   // A's save or delete, its question answered yes
        QString refused;                        // what A is told
        // The same query serves after the refusal and after the final write. For deletes it
        // counts, so a row that is gone still gives a text, "0", to compare.
        const char *stored;                     // the row as stored, as one text
        QString afterRefusal;
        std::function<QString(QWidget *)> shown; // what A's window shows of B's change
        QString shownAfterRefusal;
        QString done;                           // A's message when writing again from what is shown
        QString afterDone;
    };
    // These casts are unchecked: a case must use the one that matches the window its open function
    // creates.
    const auto company = [](QWidget *w) { return static_cast<TfrmAdminMng *>(w); };
    const auto notes = [](QWidget *w) { return static_cast<TfrmYoungUpMng *>(w); };
    const auto schools = [](QWidget *w) { return static_cast<TfrmDlsMng *>(w); };
    const auto older = [](QWidget *w) { return static_cast<TfrmAdmin *>(w); };
    // The expected texts tell whose change survived. For the company delete "1/2" means that the
    // company and both accounts are still there after the refusal, and "0/0" that the second
    // delete took the accounts along. The lambdas hold the casts and the fixture by reference, so
    // they must not outlive this test.
    const Case cases[] = {
        {"company delete", [] { return companyWindow(); },
         "update MOSSBANK_USER set PHONE = '02-777' where NO = 1",
         [&](QWidget *w) { shown().answerYes(); company(w)->companyDeleteClick(); }, kDeleteRefused,
         "select concat(count(*), '/', (select count(*) from MOSSBANK_USER_PRG)) from MOSSBANK_USER where NO = 1",
         QStringLiteral("1/2"), [&](QWidget *w) { return company(w)->edPhone->text(); }, QStringLiteral("02-777"),
         QStringLiteral("delete ok!"), QStringLiteral("0/0")},
        {"account delete, a change of letter case only", [] { return companyWindow(); },
         "update MOSSBANK_USER_PRG set PASSWORD = 'PW1' where NO = 1",
         [&](QWidget *w) { shown().answerYes(); company(w)->userDeleteClick(); }, kDeleteRefused,
         "select count(*) from MOSSBANK_USER_PRG where NO = 1", QStringLiteral("1"),
         [&](QWidget *w) { return company(w)->edUserPassword->text(); }, QStringLiteral("PW1"),
         QStringLiteral("delete ok!"), QStringLiteral("0")},
        {"request reopened over another administrator's done mark",
         [] {
             // The requests are loaded in a step of their own, still inside open, so that the
             // window has read N before the other administrator stores Y.
             TfrmAdminMng *w = companyWindow();
             w->loadRequests();
             return w;
         },
         "update MOSSBANK_Req_User set Complete = 'Y' where no = 1",
         [&](QWidget *w) { markRequest(company(w), QStringLiteral("N")); }, kSaveRefused,
         "select Complete from MOSSBANK_Req_User where no = 1", QStringLiteral("Y"),
         [&](QWidget *w) { return company(w)->cbComplete->currentText(); }, QStringLiteral("Y"),
         QStringLiteral("update ok!"), QStringLiteral("N")},
        {"sales note change", [] { return notesWindow(); },
         "update MOSSBANK_USER_HISTORY set HISTORY = '재계약 확정' where NO = 2",
         [&](QWidget *w) {
             // A's text differs from the seeded note and from B's text, so the stored value shows
             // which of the three won. The refusal replaces what was typed with B's note, which is
             // why the second run has to type it again.
             notes(w)->mmHistory->setPlainText(QStringLiteral("재계약 취소"));
             notes(w)->changeClick();
         },
         kSaveRefused, "select HISTORY from MOSSBANK_USER_HISTORY where NO = 2", QStringLiteral("재계약 확정"),
         [&](QWidget *w) { return notes(w)->mmHistory->toPlainText(); }, QStringLiteral("재계약 확정"),
         QStringLiteral("update ok!"), QStringLiteral("재계약 취소")},
        {"sales note delete", [] { return notesWindow(); },
         "update MOSSBANK_USER_HISTORY set OFFICEDEPT = '가나서점 본점' where NO = 2",
         [&](QWidget *w) { notes(w)->deleteClick(); }, kDeleteRefused,
         "select count(*) from MOSSBANK_USER_HISTORY where NO = 2", QStringLiteral("1"),
         [&](QWidget *w) { return notes(w)->grdNotes->cell(1, notes(w)->grdNotes->currentRow()); },
         QStringLiteral("가나서점 본점"), QStringLiteral("Delete ok!"), QStringLiteral("0")},
        {"school update", [] { return schoolWindow(); }, "update DLSMng set tel = '043-1' where idx = 9",
         [&](QWidget *w) {
             // A edits the name while B edited the phone. The save is refused although the two
             // touch different columns. Afterwards the result must be the new name with 043-1: the
             // phone read again has to go into the second save, or B's change would be lost after
             // all.
             schools(w)->Edit1->setText(QStringLiteral("다온고등학교"));
             // The answer is set up before the click, because the question is asked and answered
             // inside the handler.
             shown().answerYes();
             schools(w)->Button2Click();
         },
         kSaveRefused, "select concat(school, '|', coalesce(tel, '-')) from DLSMng where idx = 9",
         QStringLiteral("다온고|043-1"), [&](QWidget *w) { return schools(w)->Edit2->text(); },
         QStringLiteral("043-1"), QStringLiteral("수정 완료"), QStringLiteral("다온고등학교|043-1")},
        {"school delete", [] { return schoolWindow(); }, "update DLSMng set dls_pass = 'pw4-new' where idx = 9",
         [&](QWidget *w) { shown().answerYes(); schools(w)->Button3Click(); }, kDeleteRefused,
         "select count(*) from DLSMng where idx = 9", QStringLiteral("1"),
         [&](QWidget *w) { return schools(w)->Edit10->text(); }, QStringLiteral("pw4-new"), QStringLiteral("수정 완료"),
         QStringLiteral("0")},
        {"older account update, a change of letter case only", [] { return olderAccountWindow(); },
         "update USER_INFO_C set PASSWORD = 'PA' where NO = 1",
         [&](QWidget *w) {
             // B's change turns "pa" into "PA" only. A comparison that ignores letter case would
             // find the row unchanged and let this save through; after the refusal the second save
             // must still keep "PA".
             older(w)->edName->setText(QStringLiteral("김하나둘"));
             older(w)->updateClick();
         },
         kSaveRefused, "select concat(NAME, '|', PASSWORD) from USER_INFO_C where NO = 1", QStringLiteral("김하나|PA"),
         [&](QWidget *w) { return older(w)->edPassword->text(); }, QStringLiteral("PA"), QStringLiteral("update ok!"),
         QStringLiteral("김하나둘|PA")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        seed(); // every case on the rows as seeded
        // The window must load after the seeding and before B's change, or it would not hold an
        // outdated row. The QPointer turns null should the window delete itself, and the delete at
        // the end then does nothing.
        QPointer<QWidget> w = c.open();
        exec(QString::fromUtf8(c.otherUser));
        // Clears messages from opening and loading, so that the text checked next comes from the
        // write.
        shown().reset();
        c.write(w);
        EXPECT_EQ(shown().lastText(), c.refused);
        EXPECT_EQ(scalar(QString::fromUtf8(c.stored)).toString(), c.afterRefusal);
        // Checks the boxes or the list and not just the message: A can only decide again when B's
        // value is on the screen.
        EXPECT_EQ(c.shown(w), c.shownAfterRefusal);
        shown().reset();
        // The window is not opened again. This passes only if the refusal also replaced the row
        // that the window compares with, not merely the text it displays.
        c.write(w);
        EXPECT_EQ(shown().lastText(), c.done);
        EXPECT_EQ(scalar(QString::fromUtf8(c.stored)).toString(), c.afterDone);
        delete w.data();
    }
}

// B's change arrives in the gap between A's save and whatever the window does next. If the window
// then took the row as it finds it for its own, A's next save would pass and overwrite a change A
// never saw. The window must go on expecting what it wrote itself, so that the second save is
// refused.
TEST_F(AnotherUserFirstTest, AChangeLandingRightAfterASaveIsNotTakenAsSeen)
{
    struct Case {
        const char *what;
        std::function<QWidget *()> open;            // user A's window, the row loaded and picked
        // Takes the text as a parameter because A saves twice, with a different text each time.
        std::function<void(QWidget *, const QString &)> save; // A types the text and saves
        const char *otherUser;                      // user B's save, landing right after A's
        const char *stored;                         // the row as stored, as one text
        QString afterSecond;                        // B's change kept, A's second save refused
    };
    const auto company = [](QWidget *w) { return static_cast<TfrmAdminMng *>(w); };
    const auto notes = [](QWidget *w) { return static_cast<TfrmYoungUpMng *>(w); };
    const auto schools = [](QWidget *w) { return static_cast<TfrmDlsMng *>(w); };
    const auto older = [](QWidget *w) { return static_cast<TfrmAdmin *>(w); };
    // In the first four cases A and B change different columns, so the expected text can show
    // both: "첫째|02-999" is A's first name with B's phone. A's second text, "둘째", must appear in
    // none of them.
    const Case cases[] = {
        {"company", [] { return companyWindow(); },
         [&](QWidget *w, const QString &text) {
             company(w)->edCompanyName->setText(text);
             company(w)->companyUpdateClick();
         },
         "update MOSSBANK_USER set PHONE = '02-999' where NO = 1",
         "select concat(OFFICEDEPT, '|', PHONE) from MOSSBANK_USER where NO = 1", QStringLiteral("첫째|02-999")},
        {"account", [] { return companyWindow(); },
         [&](QWidget *w, const QString &text) {
             company(w)->edUserName->setText(text);
             company(w)->userUpdateClick();
         },
         "update MOSSBANK_USER_PRG set PASSWORD = 'pw-b' where NO = 1",
         "select concat(NAME, '|', PASSWORD) from MOSSBANK_USER_PRG where NO = 1", QStringLiteral("첫째|pw-b")},
        {"older account", [] { return olderAccountWindow(); },
         [&](QWidget *w, const QString &text) {
             older(w)->edName->setText(text);
             older(w)->updateClick();
         },
         "update USER_INFO_C set PASSWORD = 'pb' where NO = 1",
         "select concat(NAME, '|', PASSWORD) from USER_INFO_C where NO = 1", QStringLiteral("첫째|pb")},
        {"school", [] { return schoolWindow(); },
         [&](QWidget *w, const QString &text) {
             schools(w)->Edit1->setText(text);
             shown().answerYes();
             schools(w)->Button2Click();
         },
         "update DLSMng set tel = '043-9' where idx = 9",
         "select concat(school, '|', coalesce(tel, '-')) from DLSMng where idx = 9", QStringLiteral("첫째|043-9")},
        {"sales note", [] { return notesWindow(); },
         [&](QWidget *w, const QString &text) {
             // Here both users write the same column. B appends to what is stored, so "첫째 (B)"
             // also proves the order: A's first save was in the table before B's statement ran.
             notes(w)->mmHistory->setPlainText(text);
             notes(w)->changeClick();
         },
         "update MOSSBANK_USER_HISTORY set HISTORY = concat(HISTORY, ' (B)') where NO = 2",
         "select HISTORY from MOSSBANK_USER_HISTORY where NO = 2", QStringLiteral("첫째 (B)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        seed();
        QPointer<QWidget> w = c.open();
        bool landed = false;
        mossbank::setAfterAdminSave([&] {
            // exchange returns the old value and sets the flag, so B's statement runs on the first
            // call only. A second run would append " (B)" to the note twice.
            if (!std::exchange(landed, true))
                exec(QString::fromUtf8(c.otherUser));
        });
        shown().reset();
        c.save(w, QStringLiteral("첫째"));
        // The hook refers to locals of this loop pass, so it is removed before they go. It also
        // keeps B out of A's second save.
        mossbank::setAfterAdminSave({});
        // Tells a hook that was never called apart from a window that missed the change.
        EXPECT_TRUE(landed);
        // The windows word their success differently, so either text counts; the actual one is
        // printed on failure.
        EXPECT_TRUE(shown().lastText() == QStringLiteral("update ok!") || shown().lastText() == QStringLiteral("수정 완료"))
            << shown().lastText().toStdString();
        // A's next save finds B's change, which it never saw: refused, never undone unseen.
        shown().reset();
        c.save(w, QStringLiteral("둘째"));
        EXPECT_EQ(shown().lastText(), kSaveRefused);
        EXPECT_EQ(scalar(QString::fromUtf8(c.stored)).toString(), c.afterSecond);
        delete w.data();
    }
}

TEST_F(AnotherUserFirstTest, SavesInARowAreCheckedAgainstWhatTheLastOneStored)
{
    // The plain path: no other user. Each save's stored row is what the next one expects.
    QPointer<TfrmYoungUpMng> notes = notesWindow();
    // The three windows stay open together. Each edits a table of its own, so none can look like
    // another user to the others.
    QPointer<TfrmDlsMng> schools = schoolWindow();
    QPointer<TfrmAdmin> older = olderAccountWindow();
    // The first round is checked against the loaded row, the second against the row the first
    // round stored. A window that kept comparing with what it loaded would refuse its own user in
    // the second round.
    for (const QString &text : {QStringLiteral("하나"), QStringLiteral("둘")}) {
        SCOPED_TRACE(text.toStdString());
        notes->mmHistory->setPlainText(text);
        notes->changeClick();
        EXPECT_EQ(shown().lastText(), QStringLiteral("update ok!"));
        schools->Edit1->setText(text);
        shown().answerYes();
        schools->Button2Click();
        EXPECT_EQ(shown().lastText(), QStringLiteral("수정 완료"));
        older->edName->setText(text);
        older->updateClick();
        EXPECT_EQ(shown().lastText(), QStringLiteral("update ok!"));
    }
    // One query reads all three rows; each must hold the text of the second round.
    EXPECT_EQ(scalar(QStringLiteral("select concat((select HISTORY from MOSSBANK_USER_HISTORY where NO = 2), '|', "
                                    "(select school from DLSMng where idx = 9), '|', "
                                    "(select NAME from USER_INFO_C where NO = 1))")).toString(),
              QStringLiteral("둘|둘|둘"));
    // The notes list shows the note as stored, its edit date too.
    const int row = notes->grdNotes->currentRow();
    EXPECT_EQ(notes->grdNotes->cell(3, row), QStringLiteral("둘"));
    // The seed gives the note no edit date, so a filled cell can only come from the saves.
    EXPECT_FALSE(notes->grdNotes->cell(4, row).isEmpty());
}

} // namespace
