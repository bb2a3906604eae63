// Companies and program users on the test server: search, panels, saves that match nothing,
// the company delete with its accounts, the requests box, and numbering under concurrent inserts.
#include "platform/db_settings.h"
#include "platform/sql_error.h"
#include "platform/widgets/grid.h"
#include "session/data_module.h"
#include "shell/admin_window.h"
#include "shell/company_store.h"
#include "shell/login_store.h"
#include "shell/program_user_store.h"
#include "tests/shell/admin_support.h"

#include <QPointer>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <atomic>
#include <thread>

namespace {

// Seeds companies, accounts and notes before each test and opens a fresh window on them. The tests
// drive the window by calling its click handlers directly, then check three things: the grids and
// panels, the message texts recorded by the scripted dialogs, and the stored rows read back with
// SQL. Expected counts and totals throughout rest on these seed rows, so changing one of them
// affects many tests.
class AdminWindowTest : public admintest::AdminTest {
protected:
    void SetUp() override
    {
        // Must come first: it empties the tables, so the fixed NO values below cannot collide with
        // leftovers, and it logs in as the administrator before the window is created.
        AdminTest::SetUp();
        // The rows differ on purpose. One name holds both LIKE wildcards and another a quote, c200
        // has an empty fee and an empty MENU3, and c400 leaves several columns NULL.
        exec(QStringLiteral(
            "insert into MOSSBANK_USER (NO, OFFICECODE, OFFICEDEPT, ZIP, ADDRESS1, GRADE, ADMIN_LEVEL, REGDATE, "
            "MONTHLY_PAY, MENU1, MENU3, MEMO, CONTRACT_UNIT) values "
            "(1, 'c100', '가나서점', '111', '서울 1', 'G', '5', '20240101', '10', 'y', 'y', '메모1', 'MONTHLY'),"
            "(2, 'c200', '100%_도서', '222', '부산 2', 'A', '9', '20240202', '', '', '', NULL, 'YEAR'),"
            "(3, 'c300', 'O''Neil Books', '333', '대구 3', 'G', '3', '20240303', '7', 'y', NULL, NULL, 'MONTHLY'),"
            "(4, 'c400', '사용자없음', NULL, NULL, 'G', '1', '20240404', '3', NULL, NULL, NULL, NULL)"));
        // Company c100 has one account for each of the tools M, D and S, so a search on its
        // accounts could list it three times. The ID lee_1 holds an underscore for the wildcard
        // case, and c400 gets no account at all.
        exec(QStringLiteral(
            "insert into MOSSBANK_USER_PRG (NO, ID, NAME, PASSWORD, OFFICEDEPT, OFFICECODE, TOOLNAME, PRG_REGDATE) values "
            "(1, 'kim', '김철수', 'pw1', '가나서점', 'c100', 'M', '20240110'),"
            "(2, 'kimd', '김철수', 'pw1', '가나서점', 'c100', 'D', '20240111'),"
            "(3, 'kims', '김철수', 'pw1', '가나서점', 'c100', 'S', '20240112'),"
            "(4, 'lee_1', '이영희', 'pw2', '100%_도서', 'c200', 'M', '20240220'),"
            "(5, 'park', '박민수', 'pw3', 'O''Neil Books', 'c300', 'M', '20240320')"));
        // The older of c100's two notes is stored first, so a list showing the newest first cannot
        // come from insertion order.
        exec(QStringLiteral(
            "insert into MOSSBANK_USER_HISTORY (NO, OFFICEDEPT, OFFICECODE, HISTORY, INSDATE) values "
            "(1, '가나서점', 'c100', '첫 방문', '2024-01-05 10:00:00'),"
            "(2, '가나서점', 'c100', '재계약', '2024-03-05 10:00:00'),"
            "(3, '100%_도서', 'c200', '문의', '2024-02-05 10:00:00')"));
        w = new TfrmAdminMng;
    }
    // Reads one column from top to bottom, skipping row 0, which is the heading. An empty result
    // still gives one entry, an empty string, because the grid keeps a blank row when nothing is
    // found.
    QStringList column(mossbank::Grid *grid, int col) const
    {
        QStringList out;
        for (int r = 1; r < grid->rowCount(); ++r)
            out << grid->cell(col, r);
        return out;
    }
    // Sets every criterion on each call, so nothing typed for an earlier search narrows this one;
    // dates left out are cleared.
    void search(int item, const QString &keyword, const QString &from = {}, const QString &to = {})
    {
        w->Com_Select->setCurrentIndex(item);
        w->Ed_Keyword->setText(keyword);
        w->Ed_FromDate->setText(from);
        w->Ed_ToDate->setText(to);
        w->Btn_SrhClick();
    }
    // Finds the grid row by exact code, letter case included, although the database treats c100
    // and C100 as equal. Tests that list both rely on this to click the right one. Returns 0, the
    // heading row, when the code is not listed.
    int companyRow(const QString &code) const
    {
        for (int r = 1; r < w->grdCompany->rowCount(); ++r)
            if (w->grdCompany->cell(1, r) == code)
                return r;
        return 0;
    }
    QPointer<TfrmAdminMng> w; // closed and freed by the fixture
};

// The item index picks the column searched: 0 company name, 1 company code, 2 account name, 3
// account ID. The last case shows that the dates apply to the accounts and include both ends: c100
// itself was registered on 20240101, before the range, but its account kims is dated 20240112 and
// lee_1 of c200 is dated 20240220.
TEST_F(AdminWindowTest, SearchMatchesAsTypedByEachItemAndDate)
{
    const struct {
        int item;
        QString keyword, from, to;
        QStringList codes;
    } cases[] = {
        {0, QStringLiteral("서점"), {}, {}, {"c100"}},
        {0, QStringLiteral("%"), {}, {}, {"c200"}},     // a literal percent sign
        {0, QStringLiteral("_"), {}, {}, {"c200"}},
        {0, QStringLiteral("O'Neil"), {}, {}, {"c300"}}, // a quote
        {1, QStringLiteral("c"), {}, {}, {"c100", "c200", "c300"}}, // never c400: no program users
        {2, QStringLiteral("김철"), {}, {}, {"c100"}},
        {3, QStringLiteral("e_"), {}, {}, {"c200"}},
        {3, QStringLiteral("kim"), {}, {}, {"c100"}},  // one row per company though three accounts match
        {0, {}, {}, QStringLiteral("20240220"), {"c100", "c200"}}, // only a to date
        {0, {}, QStringLiteral("20240112"), QStringLiteral("20240220"), {"c100", "c200"}},
    };
    for (const auto &c : cases) {
        // Clears the recorded messages, so the empty list checked below speaks for this case
        // alone.
        shown().reset();
        search(c.item, c.keyword, c.from, c.to);
        EXPECT_EQ(column(w->grdCompany, 1), c.codes) << c.keyword.toStdString();
        // The label counts companies listed, not accounts matched: the keyword "kim" matches three
        // accounts but must show 1.
        EXPECT_EQ(w->lblCount->text(), QString::number(c.codes.size()));
        EXPECT_TRUE(messages().isEmpty());
    }
    // Nothing found: one blank row and the message, which ends in a blank.
    search(0, QStringLiteral("없는회사"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("검색결과가 없습니다. ")});
    EXPECT_EQ(w->grdCompany->rowCount(), 2);
    EXPECT_TRUE(w->grdCompany->cell(1, 1).isEmpty());
    shown().reset();
    // A keyword of blanks with no dates counts as no criterion, so the window asks for one instead
    // of listing everything.
    search(0, QStringLiteral("  "));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("최소한 1곳에 검색키워드 입력")});
}

TEST_F(AdminWindowTest, AFeeThatIsNotAWholeNumberAddsNothingAndEveryCompanyIsListed)
{
    search(1, QStringLiteral("c"));
    EXPECT_EQ(column(w->grdCompany, 1), (QStringList{"c100", "c200", "c300"}));
    // The fees listed are 10, an empty string and 7, which makes 17. The 3 of c400 stays out
    // because that company is not in the list.
    EXPECT_EQ(w->lblTotal->text(), QStringLiteral("월관리비 합계 17 만원"));
    // Cells by column name, though the statement selects ADDRESS1 before ZIP.
    const int r = companyRow(QStringLiteral("c100"));
    EXPECT_EQ(w->grdCompany->cell(3, r), QStringLiteral("111"));
    EXPECT_EQ(w->grdCompany->cell(4, r), QStringLiteral("서울 1"));
}

TEST_F(AdminWindowTest, ClickFillsPanelRightsUsersAndNotes)
{
    search(1, QStringLiteral("c"));
    w->companyRowClick(companyRow(QStringLiteral("c100")));
    EXPECT_EQ(w->lblCompanyNo->text(), QStringLiteral("1"));
    EXPECT_EQ(w->edCompanyName->text(), QStringLiteral("가나서점"));
    EXPECT_EQ(w->cbAdminLevel->currentText(), QStringLiteral("5"));
    EXPECT_EQ(w->cbContractUnit->currentText(), QStringLiteral("MONTHLY"));
    // Item 2 of the check list stands for MENU3, which is 'y' for c100.
    EXPECT_EQ(w->cbSelectServiceMng->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(column(w->grdUsers, 1), (QStringList{"kim", "kimd", "kims"}));
    EXPECT_EQ(column(w->grdUsers, 3), (QStringList{"pw1", "pw1", "pw1"})); // the password column
    EXPECT_EQ(column(w->grdUsers, 8), (QStringList{"M", "D", "S"}));       // the tool column
    EXPECT_EQ(column(w->grdNotes, 2), (QStringList{QStringLiteral("재계약"), QStringLiteral("첫 방문")}));
    EXPECT_EQ(w->lblCount->text(), QStringLiteral("3"));
    // The right button selects the note under the pointer, as the left one would.
    w->resize(1500, 900);
    // The window has to be shown at a real size before the grid can give the rectangle of a row
    // for the mouse press.
    w->show();
    // The model does not count the heading row, so model row 1 is grid row 2, the value expected
    // from currentRow below.
    const QRect second = w->grdNotes->visualRect(w->grdNotes->model()->index(1, 0));
    QTest::mousePress(w->grdNotes->viewport(), Qt::RightButton, {}, second.center());
    EXPECT_EQ(w->grdNotes->currentRow(), 2);

    // MENU3 empty right after a company with it: unticked, and saved empty.
    w->companyRowClick(companyRow(QStringLiteral("c200")));
    EXPECT_EQ(w->cbSelectServiceMng->item(2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(w->cbContractUnit->currentText(), QStringLiteral("YEAR"));
    w->companyUpdateClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("update ok!"));
    // NULL would come back as '-', so an empty result proves that the save wrote an empty string.
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(MENU3,'-') from MOSSBANK_USER where NO=2")).toString(), QString());

    // A user row fills the program panel.
    w->userRowClick(1);
    EXPECT_EQ(w->edUserId->text(), QStringLiteral("lee_1"));
    EXPECT_EQ(w->cbToolName->currentText(), QStringLiteral("M"));

    // A company whose users are all gone still shows its notes, with the message.
    exec(QStringLiteral("delete from MOSSBANK_USER_PRG where OFFICECODE='c200'"));
    shown().reset();
    w->companyRowClick(companyRow(QStringLiteral("c200")));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("검색결과가 없습니다. ")});
    // Two rows are the heading and the blank row, which means no account is listed.
    EXPECT_EQ(w->grdUsers->rowCount(), 2);
    EXPECT_EQ(column(w->grdNotes, 2), QStringList{QStringLiteral("문의")});
}

TEST_F(AdminWindowTest, SavesWithNothingMatchedOrNothingChosenAreReported)
{
    // The text reported when a statement matches no row, whether it was an update or a delete.
    const QString noRow = QStringLiteral("\"해당 자료가 없습니다.\" 오류 발생");
    search(1, QStringLiteral("c"));
    w->companyRowClick(companyRow(QStringLiteral("c300")));
    // A level that is none of the items: refused before any statement.
    EXPECT_EQ(w->cbGrade->currentText(), QStringLiteral("G"));
    // Index -1 leaves the combo box without a choice, as happens when a stored level is not among
    // its items.
    w->cbAdminLevel->setCurrentIndex(-1);
    w->companyUpdateClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("\"선택 항목이 없습니다: Admin_Lebel\" 오류 발생"));
    // The stored level is still 3, so the refusal wrote nothing.
    EXPECT_EQ(scalar(QStringLiteral("select ADMIN_LEVEL from MOSSBANK_USER where NO=3")).toString(), QStringLiteral("3"));

    // Deleted by a second connection after the click.
    w->cbAdminLevel->setCurrentIndex(1);
    // The panel still holds company 3, so the save gets as far as its statement and matches no
    // row. That must be reported as an error, not as a successful save.
    exec(QStringLiteral("delete from MOSSBANK_USER where NO=3"));
    w->companyUpdateClick();
    EXPECT_EQ(shown().lastText(), noRow);
    w->userRowClick(1);
    exec(QStringLiteral("delete from MOSSBANK_USER_PRG where NO=5"));
    shown().reset();
    w->userUpdateClick();
    // Reported, then the list reloaded for the panel's company finds nobody.
    EXPECT_EQ(messages(), (QStringList{noRow, QStringLiteral("검색결과가 없습니다. ")}));
    // Puts the number of the deleted account into the panel by hand, so that the delete has a
    // target although the account list is now empty.
    w->lblUserNo->setText(QStringLiteral("5"));
    shown().reset();
    shown().answerYes();
    w->userDeleteClick();
    // The order matters: first the question, then the failed delete, then the reload of the list
    // that finds nobody.
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("선택한 프로그램을 삭제할까요?."), noRow,
                                       QStringLiteral("검색결과가 없습니다. ")}));

    // No company in the panel.
    shown().reset();
    // A search that finds nothing also leaves the panel without a company, so both buttons must
    // report a missing target instead of acting on the company clicked earlier.
    search(0, QStringLiteral("없는회사"));
    shown().answerYes();
    w->companyDeleteClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("삭제할 대상이 없습니다."));
    w->companyUpdateClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("수정할 대상이 없습니다."));
}

TEST_F(AdminWindowTest, CompanyDeleteTakesTheStoredCodesAccountsOfEveryToolAndNobodyElses)
{
    search(1, QStringLiteral("c"));
    w->companyRowClick(companyRow(QStringLiteral("c100")));
    // The code box edited to another company's code: the stored code decides.
    w->edCompanyCode->setText(QStringLiteral("c300"));
    shown().answerYes();
    w->companyDeleteClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("delete ok!"));
    // One message for the whole delete, although it removes a company and three accounts.
    EXPECT_EQ(messages().count(QStringLiteral("delete ok!")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MOSSBANK_USER where NO=1")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MOSSBANK_USER_PRG where OFFICECODE='c100'")).toInt(), 0);
    // Of the five seeded accounts c100's three are gone; lee_1 and park remain. Had the code typed
    // in the box been used, park of c300 would have been deleted.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MOSSBANK_USER_PRG")).toInt(), 2);
    // The company's notes outlive it: both of c100's history rows stay.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MOSSBANK_USER_HISTORY where OFFICECODE='c100'")).toInt(), 2);
    // Again: the row is gone.
    shown().answerYes();
    // The panel keeps the number of the deleted company, so this second delete reaches the
    // database and reports that no row matched.
    w->companyDeleteClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("\"해당 자료가 없습니다.\" 오류 발생"));
    // "No" deletes nothing.
    w->companyRowClick(companyRow(QStringLiteral("c200")));
    shown().answerNo();
    w->companyDeleteClick();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MOSSBANK_USER where NO=2")).toInt(), 1);
}

// Codes compare as every reader matches them (the column's collation): letter case and accents
// alike, so "ç100" beside "c100" would see c100's accounts, portal login and notes.
TEST_F(AdminWindowTest, ACodeAnotherCompanyHasIsRefusedAsTheReadersCompareCodes)
{
    // Joins all codes in NO order into one string, so a single comparison notices an added,
    // removed or altered code in any row. Before the inserts it reads c100,c200,c300,c400.
    const QString codes = QStringLiteral("select group_concat(OFFICECODE order by NO separator ',') from MOSSBANK_USER");
    const QString before = scalar(codes).toString();
    w->show();
    w->edCompanyName->setText(QStringLiteral("새회사"));
    // The contract unit has no choice to begin with, and an insert without one is refused before
    // the code is looked at.
    w->cbContractUnit->setCurrentIndex(0);
    const struct {
        QString typed;
        bool refused;
    } inserts[] = {
        {QStringLiteral("C100"), true},
        {QStringLiteral("c100"), true},
        {QStringLiteral(" c200 "), true},
        {QStringLiteral("ç100"), true},
        {QStringLiteral("ĉ100"), true},
        {QStringLiteral("Ç100"), true},
        {QStringLiteral("O300"), false}, // a code of its own
    };
    for (const auto &c : inserts) {
        SCOPED_TRACE(c.typed.toStdString());
        w->edCompanyCode->setText(c.typed);
        shown().reset();
        w->companyInsertClick();
        // The message must name the code without its outer blanks: " c200 " is reported as "c200".
        const QString code = c.typed.trimmed();
        if (c.refused) {
            // Stops the test here if the count is wrong, since the next check reads the first
            // message by index.
            ASSERT_EQ(messages().size(), 1);
            // Takes the constant's text up to its first quote and appends the quoted code, so the
            // check fixes the opening of the message and leaves the wording after it free.
            EXPECT_TRUE(messages().at(0).startsWith(TfrmAdminMng::kCodeTaken.section(QLatin1Char('"'), 0, 0) +
                                                    QLatin1Char('"') + code + QLatin1Char('"')))
                << messages().at(0).toStdString();
            EXPECT_EQ(scalar(codes).toString(), before);
        } else {
            EXPECT_EQ(messages(), QStringList{QStringLiteral("insert ok!")});
        }
    }
    EXPECT_EQ(scalar(codes).toString(), before + QStringLiteral(",O300"));

    // "수정" to another company's code, whatever its case, is refused; a change of the row's own
    // code's letter case goes through.
    search(1, QStringLiteral("c"));
    w->companyRowClick(companyRow(QStringLiteral("c200")));
    // Two of these clash with c100 and two with the O300 stored by the loop above, one of each
    // pair through letter case and one through an accent.
    for (const QString &typed : {QStringLiteral("C100"), QStringLiteral("o300"), QStringLiteral("Ç100"), QStringLiteral("ó300")}) {
        w->edCompanyCode->setText(typed);
        shown().reset();
        w->companyUpdateClick();
        EXPECT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().value(0).contains(typed)) << messages().value(0).toStdString();
        // Checked after each attempt, because the attempts run on the same panel without clicking
        // the row again.
        EXPECT_EQ(scalar(QStringLiteral("select OFFICECODE from MOSSBANK_USER where NO = 2")).toString(), QStringLiteral("c200"));
    }
    w->edCompanyCode->setText(QStringLiteral("C200"));
    shown().reset();
    w->companyUpdateClick();
    // C200 equals the stored c200 under the collation, but the match is the row being saved, so it
    // does not count as taken.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("update ok!")});
    EXPECT_EQ(scalar(QStringLiteral("select OFFICECODE from MOSSBANK_USER where NO = 2")).toString(), QStringLiteral("C200"));

    // A pair the store already held stays editable in its other columns.
    exec(QStringLiteral("insert into MOSSBANK_USER (NO, OFFICECODE, OFFICEDEPT, GRADE, ADMIN_LEVEL, CONTRACT_UNIT) "
                        "values (9, 'C400', '옛 중복', 'G', '1', 'YEAR')"));
    // The company needs an account to be found at all, because the search by code leaves out
    // companies without one.
    exec(QStringLiteral("insert into MOSSBANK_USER_PRG (NO, ID, OFFICECODE, TOOLNAME) values (9, 'u400', 'C400', 'M')"));
    search(1, QStringLiteral("C400"));
    w->companyRowClick(companyRow(QStringLiteral("C400")));
    w->edPhone->setText(QStringLiteral("02-9"));
    shown().reset();
    // The code is unchanged here, so sharing it with c400 does not block the save. Refusing it
    // would lock both companies against any correction.
    w->companyUpdateClick();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("update ok!")});
}

TEST_F(AdminWindowTest, TwoAdministratorsAddingOneCodeInTwoCasesAtOnceStoreItOnce)
{
    constexpr int rounds = 10;
    // Both threads write these counters, so they have to be atomic.
    std::atomic<int> failures = 0;
    std::atomic<int> refused = 0;
    auto worker = [&](int t) {
        const QString name = QStringLiteral("code-race-%1").arg(t);
        {
            // Each thread opens a connection under its own name, because Qt allows a connection to
            // be used only by the thread that created it. The enclosing block ends the life of
            // this handle and of the store before removeDatabase, which expects the connection to
            // be no longer in use.
            QSqlDatabase c = mossbank::addMysqlConnection(name, mossbank::DbSettings::fromEnvironment());
            try {
                mossbank::ensureOpen(c);
                mossbank::CompanyStore store(name);
                for (int i = 0; i < rounds; ++i) {
                    mossbank::CompanyValues v;
                    v.OFFICEDEPT = QStringLiteral("경쟁%1").arg(t);
                    // Both threads try the same code in each round, one in small letters and one
                    // in capitals, for example race0 and RACE0. The collation counts these as one
                    // code.
                    v.OFFICECODE = t == 1 ? QStringLiteral("race%1").arg(i) : QStringLiteral("RACE%1").arg(i);
                    QString takenBy;
                    // A return of 0 with takenBy filled means the code was already taken. That is
                    // the expected result for the loser of a round, so it is counted apart from
                    // failures.
                    if (store.insert(v, &takenBy) == 0 && !takenBy.isEmpty())
                        ++refused;
                }
            } catch (const mossbank::SqlError &e) {
                ADD_FAILURE() << e.message().toStdString();
                ++failures;
            } catch (...) {
                ++failures;
            }
            c.close();
        }
        QSqlDatabase::removeDatabase(name);
    };
    std::thread a(worker, 1), b(worker, 2);
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    // Two threads over 10 rounds make 20 attempts; each code is stored once and refused once,
    // which leaves 10 refusals and 10 rows.
    EXPECT_EQ(refused, rounds);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MOSSBANK_USER where lower(OFFICECODE) like 'race%'")).toInt(), rounds);
    // The distinct count rules out a total of 10 reached by storing one code twice and losing
    // another.
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct lower(OFFICECODE)) from MOSSBANK_USER "
                                    "where lower(OFFICECODE) like 'race%'")).toInt(), rounds);
}

TEST_F(AdminWindowTest, CompanyDeleteTakesOnlyAccountsOfExactlyItsCode)
{
    // A company whose code differs from c100's in letter case only, as an older store may hold.
    exec(QStringLiteral("insert into MOSSBANK_USER (NO, OFFICECODE, OFFICEDEPT, GRADE, ADMIN_LEVEL, CONTRACT_UNIT) "
                        "values (9, 'C100', '대문자서점', 'G', '1', 'YEAR')"));
    // The account 'upper' carries C100 exactly; it is the one account that this delete may take.
    exec(QStringLiteral("insert into MOSSBANK_USER_PRG (NO, ID, NAME, PASSWORD, OFFICEDEPT, OFFICECODE, TOOLNAME) "
                        "values (9, 'upper', '대문자', 'pw9', '대문자서점', 'C100', 'M')"));
    search(1, QStringLiteral("C100"));
    w->companyRowClick(companyRow(QStringLiteral("C100")));
    // Makes sure the capital-letter company is in the panel before deleting, since both companies
    // appear in the list.
    ASSERT_EQ(w->edCompanyName->text(), QStringLiteral("대문자서점"));
    shown().answerYes();
    w->companyDeleteClick();
    // The panel listed c100's accounts too (the column compares codes case-blind); c100 still holds them.
    EXPECT_EQ(shown().lastText(),
              QStringLiteral("delete ok!\n다른 업체가 같은 업체코드를 쓰고 있어 남긴 계정: kim (김철수), kimd (김철수), kims (김철수)"));
    // The comparison with 'c100' ignores letter case, so 'upper' would show up in this list too if
    // it had survived.
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(ID order by NO) from MOSSBANK_USER_PRG "
                                    "where OFFICECODE = 'c100'")).toString(),
              QStringLiteral("kim,kimd,kims"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MOSSBANK_USER_PRG where ID = 'upper'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MOSSBANK_USER where NO = 1")).toInt(), 1);
}

// Another administrator adds or changes one of the company's accounts after the panel listed them:
// the delete takes nothing and names that account; from the list shown again it goes through.
TEST_F(AdminWindowTest, CompanyDeleteTakesNothingWhenAnAccountWasAddedOrChangedSinceListed)
{
    // Each case gives a change made behind the panel, the statement that takes it back, and the
    // account text that the refusal must contain.
    struct Case {
        const char *name;
        const char *change;
        const char *undo;
        const char *named;
    };
    // The two inserts test accounts the list has not shown, under the same code and under its
    // capital form. The two updates test accounts that were listed but no longer hold the values
    // read, the last one differing only between NULL and an empty string.
    const Case cases[] = {
        {"added", "insert into MOSSBANK_USER_PRG (NO, ID, NAME, PASSWORD, OFFICEDEPT, OFFICECODE, TOOLNAME) "
                  "values (6, 'kimx', '김새롬', 'pw6', '가나서점', 'c100', 'M')",
         "delete from MOSSBANK_USER_PRG where NO = 6", "kimx (김새롬)"},
        {"added in another letter case", "insert into MOSSBANK_USER_PRG (NO, ID, NAME, PASSWORD, OFFICEDEPT, OFFICECODE, TOOLNAME) "
                                         "values (6, 'kimy', '김다온', 'pw6', '가나서점', 'C100', 'M')",
         "delete from MOSSBANK_USER_PRG where NO = 6", "kimy (김다온)"},
        {"renamed", "update MOSSBANK_USER_PRG set NAME = '김철수2' where NO = 2",
         "update MOSSBANK_USER_PRG set NAME = '김철수' where NO = 2", "kimd (김철수2)"},
        {"NULL made ''", "update MOSSBANK_USER_PRG set EMAIL = '' where NO = 3",
         "update MOSSBANK_USER_PRG set EMAIL = NULL where NO = 3", "kims (김철수)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        search(1, QStringLiteral("c100"));
        // This click reads the accounts the delete will compare against, so it has to come before
        // the change.
        w->companyRowClick(companyRow(QStringLiteral("c100")));
        exec(QString::fromUtf8(c.change));
        shown().reset();
        shown().answerYes();
        w->companyDeleteClick();
        EXPECT_EQ(shown().lastText(), TfrmAdminMng::kAccountsChangedBeforeDelete.arg(QString::fromUtf8(c.named)));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from MOSSBANK_USER where NO = 1")).toInt(), 1);
        // An undo starting with 'd' is a delete, which means the case added an account: 6 rows are
        // expected for the two inserts and 5 for the two updates.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from MOSSBANK_USER_PRG")).toInt(), 5 + (c.undo[0] == 'd' ? 1 : 0));
        // Restores the seeded rows so that the next case meets only its own change.
        exec(QString::fromUtf8(c.undo));
    }
    // Listed again after the refusal, the company goes with what the list now shows, the added account too.
    search(1, QStringLiteral("c100"));
    w->companyRowClick(companyRow(QStringLiteral("c100")));
    exec(QString::fromUtf8(cases[0].change));
    shown().reset();
    shown().answerYes();
    // This first delete is refused because of the added account, but it also reloads the list. The
    // second one, without another click on the company, then compares against all four accounts
    // and succeeds.
    w->companyDeleteClick();
    shown().answerYes();
    w->companyDeleteClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("delete ok!"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MOSSBANK_USER where NO = 1")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(ID order by NO) from MOSSBANK_USER_PRG")).toString(),
              QStringLiteral("lee_1,park"));
}

// c100 corrected to C100 in the panel, then deleted: its accounts (still stored under c100) go with
// it, so none is left to log in to the next company given c100.
TEST_F(AdminWindowTest, ACompanyCorrectedToAnotherLetterCaseTakesItsAccountsWhenDeleted)
{
    search(1, QStringLiteral("c100"));
    w->companyRowClick(companyRow(QStringLiteral("c100")));
    w->edCompanyCode->setText(QStringLiteral("C100"));
    shown().reset();
    // Changes the code in the company row only; the accounts keep c100.
    w->companyUpdateClick();
    ASSERT_EQ(messages(), QStringList{QStringLiteral("update ok!")});
    search(1, QStringLiteral("C100"));
    w->companyRowClick(companyRow(QStringLiteral("C100")));
    shown().answerYes();
    // No other company holds this code in any letter case, so the accounts under c100 belong to
    // this one and are deleted. With a separate c100 company present they would be kept and named.
    w->companyDeleteClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("delete ok!"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MOSSBANK_USER where NO = 1")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MOSSBANK_USER_PRG where OFFICECODE = 'c100'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MOSSBANK_USER_PRG")).toInt(), 2);
}

// Rows holding NULLs (an older version or another tool wrote them) save unasked; NULL and '' are
// told apart, so another tool's change of one into the other is a change.
TEST_F(AdminWindowTest, RowsHoldingNullsSaveUnaskedAndNullIsNotEmpty)
{
    // The stores are used directly on the main connection here, without going through the window.
    const QString db = mossbank::mainConnection().connectionName();
    mossbank::CompanyStore companies(db);
    const mossbank::AdminRow company = companies.byNo(4); // c400: ZIP, ADDRESS1, MENU*, MEMO, CONTRACT_UNIT NULL
    mossbank::CompanyValues values = mossbank::CompanyStore::valuesOf(company);
    values.OFFICEDEPT = QStringLiteral("사용자없음 2");
    // The third argument is the row as it was read: the update applies only while the stored
    // values still match it, and it returns the number of rows matched.
    EXPECT_EQ(companies.update(4, values, mossbank::CompanyStore::valuesOf(company)), 1);
    // The two digits are SQL truth values: 0 says ZIP is no longer NULL, and 1 says MEMO is now an
    // empty string.
    EXPECT_EQ(scalar(QStringLiteral("select concat(OFFICEDEPT, '|', ZIP is null, MEMO = '') from MOSSBANK_USER where NO = 4"))
                  .toString(),
              QStringLiteral("사용자없음 2|01")); // the boxes write '' where they showed nothing
    // Another tool puts NULL where '' was read: the save read before it is refused.
    const mossbank::AdminRow read = companies.byNo(4);
    exec(QStringLiteral("update MOSSBANK_USER set MEMO = NULL where NO = 4"));
    values.OFFICEDEPT = QStringLiteral("사용자없음 3");
    // The row read had '' in MEMO and the table now has NULL, so the expected values no longer
    // match and no row is updated.
    EXPECT_EQ(companies.update(4, values, mossbank::CompanyStore::valuesOf(read)), 0);

    mossbank::ProgramUserStore users(db);
    const mossbank::AdminRow kim = users.byNo(1); // EMAIL, HANDPHONE, REMARK NULL
    mossbank::ProgramUserValues user = mossbank::ProgramUserStore::valuesOf(kim);
    user.NAME = QStringLiteral("김영수");
    EXPECT_EQ(users.update(1, user, mossbank::ProgramUserStore::valuesOf(kim)), 1);
    // Lays the values just written over the row read earlier. This gives the expected state for
    // the next statement without reading the row again.
    const mossbank::AdminRow saved = mossbank::ProgramUserStore::withValues(kim, user);
    EXPECT_EQ(users.remove(1, mossbank::ProgramUserStore::valuesOf(saved)), 1); // the values just written are the seen ones
}

TEST_F(AdminWindowTest, InsertsNumberFromOneAndAPasswordSetHerePassesTheLogin)
{
    // Both tables are emptied again so that numbering has to start from 1.
    clearTables({QStringLiteral("MOSSBANK_USER"), QStringLiteral("MOSSBANK_USER_PRG")});
    w->show();
    w->edCompanyName->setText(QStringLiteral(" 새회사 "));
    w->edCompanyCode->setText(QStringLiteral("new1"));
    w->cbAdminLevel->setCurrentIndex(3); // "3"
    // Refused because no contract unit is chosen. It stores nothing, so the next insert still gets
    // number 1.
    w->companyInsertClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("\"선택 항목이 없습니다: 계약단위\" 오류 발생"));
    w->cbContractUnit->setCurrentIndex(1);
    w->companyInsertClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("insert ok!"));
    EXPECT_EQ(scalar(QStringLiteral("select NO from MOSSBANK_USER where OFFICECODE='new1'")).toInt(), 1);
    // The blanks typed around the name are trimmed before it is stored.
    EXPECT_EQ(scalar(QStringLiteral("select OFFICEDEPT from MOSSBANK_USER where NO=1")).toString(), QStringLiteral("새회사"));
    EXPECT_EQ(scalar(QStringLiteral("select REGDATE from MOSSBANK_USER where NO=1")).toString(),
              mossbank::todayStamp());

    w->edUserCompanyName->setText(QStringLiteral("새회사"));
    w->edUserCompanyCode->setText(QStringLiteral("new1"));
    w->edUserId->setText(QStringLiteral("newid"));
    w->edUserName->setText(QStringLiteral("새사람"));
    w->edUserPassword->setText(QStringLiteral("S3cret'\"")); // kept as typed, letter case too
    w->cbToolName->setCurrentIndex(0);
    w->userInsertClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("insert ok!"));
    EXPECT_EQ(scalar(QStringLiteral("select NO from MOSSBANK_USER_PRG where ID='newid'")).toInt(), 1);
    const std::optional<mossbank::LoginRow> row =
        mossbank::LoginStore(db).find(QStringLiteral("newid"), QStringLiteral("S3cret'\""));
    // Ends the test if the login finds no account, because the lines below read the row.
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->password, QStringLiteral("S3cret'\""));
    // The level was set on the company, not on the account, so the login has to fetch it through
    // the company code.
    EXPECT_EQ(row->adminLevel, QStringLiteral("3"));
}

TEST_F(AdminWindowTest, ShowingAgainKeepsTheShownRowsChoicesAndTheRequestsBoxWritesOnlyOnAChoice)
{
    // Numbers and dates run in different orders, so the expected 2, 3, 1 can only come from
    // sorting by Regdate with the newest first.
    exec(QStringLiteral("insert into MOSSBANK_Req_User (no, Request, Regdate, Complete) values "
                        "(1, '오래된 요청', '2024-01-01 09:00:00', 'Y'),"
                        "(2, '새 요청', '2024-05-01 09:00:00', 'N'),"
                        "(3, '중간 요청', '2024-03-01 09:00:00', 'N')"));
    w->show();
    EXPECT_EQ(column(w->grdRequests, 0), (QStringList{"2", "3", "1"}));
    search(1, QStringLiteral("c"));
    w->companyRowClick(companyRow(QStringLiteral("c200")));
    w->userRowClick(1);
    EXPECT_EQ(w->cbAdminLevel->currentText(), QStringLiteral("9"));
    // A choice made but not saved; showing the window again must put back the tool of the account
    // in the panel.
    w->cbToolName->setCurrentIndex(2);
    // Closing only hides the window. The same object is shown again below with its panel still
    // filled.
    w->close();
    EXPECT_FALSE(w->isVisible());
    w->show();
    EXPECT_EQ(w->cbAdminLevel->currentText(), QStringLiteral("9"));
    EXPECT_EQ(w->cbGrade->currentText(), QStringLiteral("A"));
    EXPECT_EQ(w->cbToolName->currentText(), QStringLiteral("M")); // the shown account's tool
    EXPECT_EQ(w->edCompanyCode->text(), QStringLiteral("c200"));
    w->companyUpdateClick();
    // Saving right after the window is shown again must not replace the stored level with a
    // default choice.
    EXPECT_EQ(scalar(QStringLiteral("select ADMIN_LEVEL from MOSSBANK_USER where NO=2")).toString(), QStringLiteral("9"));

    // A row click sets the box without writing; only the user's choice writes.
    w->grdRequests->setCurrentRow(3);
    // Row 3 is the oldest request, number 1, which is stored as complete.
    w->requestRowClick(3);
    EXPECT_EQ(w->cbComplete->currentText(), QStringLiteral("Y"));
    EXPECT_EQ(scalar(QStringLiteral("select Complete from MOSSBANK_Req_User where no=1")).toString(), QStringLiteral("Y"));
    shown().reset();
    w->cbComplete->setCurrentIndex(1);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so the test has to emit
    // it to play the user. This difference is what lets a row click set the box without writing.
    emit w->cbComplete->activated(1);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("update ok!")});
    EXPECT_EQ(scalar(QStringLiteral("select Complete from MOSSBANK_Req_User where no=1")).toString(), QStringLiteral("N"));
    // No request row: nothing written, no message.
    exec(QStringLiteral("delete from MOSSBANK_Req_User"));
    w->loadRequests();
    shown().reset();
    // With no requests left, row 1 is the blank row and has no number to write to.
    w->grdRequests->setCurrentRow(1);
    emit w->cbComplete->activated(0);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(AdminWindowTest, SavesOverAnotherAdministratorsChangeAreRefusedAndShowTheStoredRow)
{
    const QString changed = QStringLiteral(
        "다른 사용자가 먼저 수정한 자료입니다. 저장하지 않았습니다.\n서버의 현재 내용을 다시 읽었으니 확인 후 다시 수정하세요.");
    search(1, QStringLiteral("c"));
    w->companyRowClick(companyRow(QStringLiteral("c100")));
    w->userRowClick(1); // kim

    // A second administrator saves the company's memo and the account's password (letter case only).
    exec(QStringLiteral("update MOSSBANK_USER set MEMO = '다른 관리자' where NO = 1"));
    // The collation would take pw1 and PW1 as equal, so this change is noticed only if the save
    // compares the password exactly.
    exec(QStringLiteral("update MOSSBANK_USER_PRG set PASSWORD = 'PW1' where NO = 1"));

    w->edCompanyName->setText(QStringLiteral("가나서점 본점"));
    shown().reset();
    w->companyUpdateClick();
    EXPECT_EQ(messages(), QStringList{changed});
    // The refusal is complete: the new name is not stored, and the other administrator's memo is
    // kept.
    EXPECT_EQ(scalar(QStringLiteral("select concat(OFFICEDEPT, '|', MEMO) from MOSSBANK_USER where NO = 1")).toString(),
              QStringLiteral("가나서점|다른 관리자"));
    // The panel shows the row as stored now; saved from there, it goes through, twice in a row.
    EXPECT_EQ(w->mmMemo->toPlainText(), QStringLiteral("다른 관리자"));
    EXPECT_EQ(w->edCompanyName->text(), QStringLiteral("가나서점"));
    // The second save works only if the first one also renewed the values the panel expects to
    // find stored. Otherwise the panel's own first save would look like somebody else's change.
    for (const QString &name : {QStringLiteral("가나서점 본점"), QStringLiteral("가나서점 2호점")}) {
        w->edCompanyName->setText(name);
        shown().reset();
        w->companyUpdateClick();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("update ok!")});
        EXPECT_EQ(scalar(QStringLiteral("select concat(OFFICEDEPT, '|', MEMO) from MOSSBANK_USER where NO = 1")).toString(),
                  name + QStringLiteral("|다른 관리자"));
    }

    w->edUserName->setText(QStringLiteral("김영수"));
    shown().reset();
    w->userUpdateClick();
    EXPECT_EQ(messages(), QStringList{changed});
    EXPECT_EQ(scalar(QStringLiteral("select concat(NAME, '|', PASSWORD) from MOSSBANK_USER_PRG where NO = 1")).toString(),
              QStringLiteral("김철수|PW1"));
    // After the refusal the panel shows the stored password, so the next save keeps PW1 instead of
    // writing pw1 back.
    EXPECT_EQ(w->edUserPassword->text(), QStringLiteral("PW1"));
    w->edUserName->setText(QStringLiteral("김영수"));
    shown().reset();
    w->userUpdateClick();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("update ok!")});
    EXPECT_EQ(scalar(QStringLiteral("select concat(NAME, '|', PASSWORD) from MOSSBANK_USER_PRG where NO = 1")).toString(),
              QStringLiteral("김영수|PW1"));
}

TEST_F(AdminWindowTest, ConcurrentInsertsNeverShareANumber)
{
    // Starting from an empty table lets the highest number be compared with the number of inserts.
    clearTables({QStringLiteral("MOSSBANK_USER_PRG")});
    constexpr int perThread = 15;
    std::atomic<int> failures = 0;
    auto worker = [&failures](int t) {
        const QString name = QStringLiteral("race-%1").arg(t);
        {
            QSqlDatabase c = mossbank::addMysqlConnection(name, mossbank::DbSettings::fromEnvironment());
            try {
                mossbank::ensureOpen(c);
            } catch (...) {
                ++failures;
            }
            mossbank::ProgramUserStore store(name);
            for (int i = 0; i < perThread; ++i) {
                mossbank::ProgramUserValues v;
                v.ID = QStringLiteral("u%1_%2").arg(t).arg(i);
                v.TOOLNAME = QStringLiteral("M");
                // Caught inside the loop, so one failed insert is reported and the thread still
                // tries the rest.
                try {
                    store.insert(v);
                } catch (const mossbank::SqlError &e) {
                    ADD_FAILURE() << e.message().toStdString();
                    ++failures;
                }
            }
            c.close();
        }
        QSqlDatabase::removeDatabase(name);
    };
    std::thread a(worker, 1), b(worker, 2);
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    // Two threads with 15 inserts each give 30 distinct numbers. With a highest number of 30 as
    // well, they run from 1 to 30 without gaps.
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct NO) from MOSSBANK_USER_PRG")).toInt(), 2 * perThread);
    EXPECT_EQ(scalar(QStringLiteral("select max(NO) from MOSSBANK_USER_PRG")).toInt(), 2 * perThread);
}

} // namespace

// A click copies the row's cells into the panel, edited or not, and "수정" stores them; what the
// save expects stored stays the row as read, and an edited "NO" cell never moves the save.
TEST_F(AdminWindowTest, AClickCopiesEditedCellsIntoThePanelAndTheSaveStoresThem)
{
    search(1, QStringLiteral("c"));
    const int row = companyRow(QStringLiteral("c100"));
    w->grdCompany->setCell(2, row, QStringLiteral("가나서점 본점"));
    // Only the cell is changed to 2. The panel must still show 1, taken from the row as it was
    // read, or the save would overwrite company c200.
    w->grdCompany->setCell(0, row, QStringLiteral("2"));
    w->companyRowClick(row);
    EXPECT_EQ(w->edCompanyName->text(), QStringLiteral("가나서점 본점"));
    EXPECT_EQ(w->lblCompanyNo->text(), QStringLiteral("1"));
    shown().reset();
    w->companyUpdateClick();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("update ok!")});
    EXPECT_EQ(scalar(QStringLiteral("select OFFICEDEPT from MOSSBANK_USER where NO = 1")).toString(), QStringLiteral("가나서점 본점"));
    // Company 2 keeps its name, which shows that the save did not follow the edited number.
    EXPECT_EQ(scalar(QStringLiteral("select OFFICEDEPT from MOSSBANK_USER where NO = 2")).toString(), QStringLiteral("100%_도서"));

    // The account list alike.
    w->grdUsers->setCell(2, 1, QStringLiteral("김영희"));
    // The click carries the edited name into the panel, while the values expected in the store
    // remain those read from the database; that is why the save goes through.
    w->userRowClick(1);
    EXPECT_EQ(w->edUserName->text(), QStringLiteral("김영희"));
    shown().reset();
    w->userUpdateClick();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("update ok!")});
    EXPECT_EQ(scalar(QStringLiteral("select NAME from MOSSBANK_USER_PRG where NO = 1")).toString(), QStringLiteral("김영희"));
}

// The administrator's own account save with a code typed into the company box (not saved) reloads
// the accounts of the company the panel shows: its delete then takes them, nobody's change named.
TEST_F(AdminWindowTest, AnAccountSaveAfterACodeTypedInTheBoxLeavesTheCompanyDeleteItsAccounts)
{
    search(1, QStringLiteral("c100"));
    w->companyRowClick(companyRow(QStringLiteral("c100")));
    w->edCompanyCode->setText(QStringLiteral("c999"));
    w->userRowClick(1);
    w->edHandphone->setText(QStringLiteral("010-1"));
    shown().reset();
    // A successful account save reloads the account list. If it used the code in the box, c999
    // would list nobody, and the delete below would treat c100's three accounts as added since the
    // listing and refuse.
    w->userUpdateClick();
    ASSERT_EQ(messages(), QStringList{QStringLiteral("update ok!")});
    EXPECT_EQ(column(w->grdUsers, 1), (QStringList{"kim", "kimd", "kims"}));
    shown().reset();
    shown().answerYes();
    w->companyDeleteClick();
    EXPECT_EQ(shown().lastText(), QStringLiteral("delete ok!"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MOSSBANK_USER_PRG where OFFICECODE = 'c100'")).toInt(), 0);
}
