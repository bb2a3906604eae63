// The login on the test server, and the whole start-up road in-process: login, update history
// after an update, main window, Exit.
#include "platform/widgets/window_opener.h"
#include "session/data_module.h"
#include "shell/entry.h"
#include "session/login_state.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell/shell_windows.h"
#include "shell/statistics_window.h"
#include "shell/update_history_window.h"
#include "platform/sql_named_lock.h"
#include "platform/sql_statement.h"
#include "session/schema_upgrade.h"
#include "tests/support/root_sql.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using mossbank::test::scriptedDialogs;

namespace {

// The widget Tab moves to from `w`.
QWidget *nextTabStop(QWidget *w)
{
    // The focus chain is a ring that also holds widgets Tab passes over, such as labels. The loop
    // skips those without the Tab bit and stops at `w` itself when there is no other stop.
    QWidget *next = w->nextInFocusChain();
    while (next != w && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

// Gives each test a server with known companies and accounts, one data module and one login
// dialog. The dialog is never run modally: tests fill its boxes, click its button and read
// result() and the shared login state.
class LoginTest : public mossbank::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        clearTables({QStringLiteral("MOSSBANK_USER_PRG"), QStringLiteral("MOSSBANK_USER")});
        // office2 has no level, for the NULL test. The code 'nocompany' used by an account below
        // is left out on purpose.
        exec(QStringLiteral(
            "insert into MOSSBANK_USER (NO, OFFICECODE, OFFICEDEPT, ADMIN_LEVEL) values "
            "(1, 'office1', '한빛도서', '5'), (2, 'office2', '누리서점', NULL)"));
        // Each account serves a case: kim exists for two tools with the same password, lee's
        // password has a capital letter that the boxes cannot produce, park's company has no row,
        // choi belongs to tool 'D' only, and jung has NULL in name and department.
        exec(QStringLiteral(
            "insert into MOSSBANK_USER_PRG (NO, ID, NAME, PASSWORD, OFFICEDEPT, OFFICECODE, TOOLNAME, LASTLOGIN) values "
            "(1, 'kim', '김사서', 'pass123', '한빛도서', 'office1', 'M', NULL),"
            "(2, 'kim', '김사서', 'pass123', '한빛도서', 'office1', 'D', NULL),"
            "(3, 'lee', '이사서', 'Secret1', '한빛도서', 'office1', 'M', NULL),"
            "(4, 'park', '박사서', 'pw', '어딘가', 'nocompany', 'M', NULL),"
            "(5, 'choi', '최사서', 'pw', '디툴', 'office1', 'D', NULL),"
            "(6, 'jung', NULL, 'pw', NULL, 'office2', 'M', NULL)"));
        // The login state is one object for the whole process, so it is reset before and after
        // each test; otherwise an earlier success would still show as logged in.
        mossbank::loginState() = mossbank::LoginState();
        // The data module comes before the dialog, and TearDown frees them in the opposite order,
        // so the dialog never outlives the module it logs in through.
        module = std::make_unique<TDataModule2>();
        // The constructor swaps staged files in the folder it is given. An empty temporary folder
        // leaves it nothing to swap and keeps it away from the working folder.
        login = std::make_unique<TLogin>(nullptr, staged.path());
    }
    void TearDown() override
    {
        login.reset();
        module.reset();
        mossbank::loginState() = mossbank::LoginState();
        DatabaseTest::TearDown();
    }
    // Types as a user would (the boxes force lower case) and presses the button.
    void attempt(const QString &id, const QString &password)
    {
        // keyClicks adds to what a box already holds, so the text of an earlier attempt would stay
        // in front of the new one.
        login->Edit1->clear();
        login->Edit2->clear();
        QTest::keyClicks(login->Edit1, id);
        QTest::keyClicks(login->Edit2, password);
        login->OKBtn->click();
    }

    QTemporaryDir staged;
    std::unique_ptr<TDataModule2> module;
    std::unique_ptr<TLogin> login;
};

TEST_F(LoginTest, RefusalsShowTheirMessageAndKeepTheDialog)
{
    const struct {
        QString id, password, message;
    } cases[] = {
        {QString(), QStringLiteral("pass123"), TLogin::kNoId},
        {QStringLiteral("kim"), QString(), TLogin::kNoPassword},
        {QStringLiteral("nobody"), QStringLiteral("pass123"), TLogin::kUnknownUser},
        {QStringLiteral("kim"), QStringLiteral("wrong"), TLogin::kUnknownUser},
        {QStringLiteral("   "), QStringLiteral("pass123"), TLogin::kUnknownUser}, // blanks pass the first check
        {QStringLiteral("lee"), QStringLiteral("secret1"), TLogin::kWrongPassword}, // server matches, exact test does not
        {QStringLiteral("park"), QStringLiteral("pw"), TLogin::kUnknownUser},       // company row missing
        {QStringLiteral("choi"), QStringLiteral("pw"), TLogin::kUnknownUser},       // another tool's account
    };
    for (const auto &c : cases) {
        // Keeps only this attempt's messages, so the comparison below also fails on a second
        // message.
        scriptedDialogs().reset();
        attempt(c.id, c.password);
        EXPECT_EQ(scriptedDialogs().messages(), QStringList{c.message}) << c.id.toStdString();
        // Rejected is also the value a new dialog starts with, so this shows that no attempt in
        // the row accepted it.
        EXPECT_EQ(login->result(), QDialog::Rejected);
        EXPECT_FALSE(mossbank::loginState().LoginOK);
    }
    // No refused attempt leaves a login time, not even lee's, where the server found a row and
    // only the exact comparison turned it down.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MOSSBANK_USER_PRG where LASTLOGIN is not null")).toInt(), 0);
}

TEST_F(LoginTest, BoxesTurnTypingAndPastingIntoLowerCase)
{
    QTest::keyClicks(login->Edit1, QStringLiteral("KiM"));
    EXPECT_EQ(login->Edit1->text(), QStringLiteral("kim"));
    // insert() sends no key events, so lower case that depended on key presses alone would fail
    // here.
    login->Edit2->insert(QStringLiteral("PASS123")); // as a paste inserts
    EXPECT_EQ(login->Edit2->text(), QStringLiteral("pass123"));
    EXPECT_EQ(login->Edit2->echoMode(), QLineEdit::Password);
    // Shown under the program's style sheet, the password box shows "*".
    mossbank::applyLook();
    // A second dialog, because the star comes from the style sheet and has to be checked on a
    // dialog shown with it. The fixture's dialog was built before the sheet was set.
    TLogin styled(nullptr, staged.path());
    styled.show();
    QTest::keyClicks(styled.Edit2, QStringLiteral("abc"));
    EXPECT_EQ(styled.Edit2->displayText(), QStringLiteral("***"));
    // The sheet is set on the application and would otherwise stay for the tests that follow.
    qApp->setStyleSheet(QString());
    EXPECT_TRUE(login->OKBtn->isDefault());
    // Tab goes from the button to the ID and then to the password; widgets that take no Tab focus
    // are passed over by nextTabStop.
    EXPECT_EQ(nextTabStop(login->OKBtn), login->Edit1);
    EXPECT_EQ(nextTabStop(login->Edit1), login->Edit2);
    EXPECT_EQ(login->objectName(), QStringLiteral("Login"));
    EXPECT_EQ(login->size(), QSize(433, 369));
}

TEST_F(LoginTest, SuccessFillsStateStampsOnlyThatRowAndClosesTheConnection)
{
    // Two seconds of slack, as the stored time may be cut to whole seconds and then lie just
    // before the moment of the click.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    // Blanks around the ID do no harm, and UserID below holds it without them. An ID of blanks
    // alone is refused as an unknown user in the test above.
    attempt(QStringLiteral("  kim "), QStringLiteral("pass123"));
    EXPECT_TRUE(scriptedDialogs().shown().isEmpty()) << scriptedDialogs().lastText().toStdString();
    EXPECT_EQ(login->result(), QDialog::Accepted);
    const mossbank::LoginState &s = mossbank::loginState();
    EXPECT_TRUE(s.LoginOK);
    EXPECT_EQ(s.UserID, QStringLiteral("kim"));
    EXPECT_EQ(s.AdminLevel, QStringLiteral("5"));
    EXPECT_EQ(s.UserName, QStringLiteral("김사서"));
    EXPECT_EQ(s.OfficeCode, QStringLiteral("office1"));
    EXPECT_EQ(s.OfficeDept, QStringLiteral("한빛도서"));
    // A successful login closes the connection but keeps the data module, so whoever needs the
    // server next has to open it again.
    EXPECT_FALSE(module->connected());
    // The list of stamped rows is exactly "1". Row 2 has the same ID, password and company but
    // belongs to tool 'D', so an update by ID alone would give "1,2".
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(NO) from MOSSBANK_USER_PRG where LASTLOGIN is not null")).toString(),
              QStringLiteral("1"));
    EXPECT_GE(scalar(QStringLiteral("select LASTLOGIN from MOSSBANK_USER_PRG where NO = 1")).toDateTime(), before);
    EXPECT_EQ(scalar(QStringLiteral("select PASSWORD from MOSSBANK_USER_PRG where NO = 1")).toString(),
              QStringLiteral("pass123"));
}

// Codes equal under the column's collation, as an older version let them be stored: each account
// logs in at the level of the company of exactly its code, whichever row the join reads first.
TEST_F(LoginTest, AnAccountTakesTheCompanyOfExactlyItsCodeWhenTwoAreAlike)
{
    // The three levels differ, so a wrong company shows at once: twin2 read with the row of 'c100'
    // would get 1 and not 9. The codes differ by case, by the cedilla and by a trailing blank.
    exec(QStringLiteral("insert into MOSSBANK_USER (NO, OFFICECODE, OFFICEDEPT, ADMIN_LEVEL) values "
                        "(3, 'c100', '가온서점', '1'), (4, 'Ç100', '다온서점', '9'), (5, 'C100 ', '라온서점', '7')"));
    exec(QStringLiteral("insert into MOSSBANK_USER_PRG (NO, ID, NAME, PASSWORD, OFFICEDEPT, OFFICECODE, TOOLNAME) values "
                        "(7, 'twin1', '가', 'pw', '가온서점', 'c100', 'M'), (8, 'twin2', '다', 'pw', '다온서점', 'Ç100', 'M'),"
                        "(9, 'twin3', '라', 'pw', '라온서점', 'C100 ', 'M')"));
    const struct {
        const char *id;
        const char *level;
    } cases[] = {{"twin1", "1"}, {"twin2", "9"}, {"twin3", "7"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Without the reset, a level left by the account before could be taken for this one's.
        mossbank::loginState() = mossbank::LoginState();
        // A new dialog starts as Rejected; the old one would keep its Accepted and hide a refusal.
        login = std::make_unique<TLogin>(nullptr, staged.path());
        attempt(QString::fromLatin1(c.id), QStringLiteral("pw"));
        ASSERT_EQ(login->result(), QDialog::Accepted) << scriptedDialogs().lastText().toStdString();
        EXPECT_EQ(mossbank::loginState().AdminLevel, QString::fromLatin1(c.level));
    }
}

TEST_F(LoginTest, NullColumnsBecomeEmptyTexts)
{
    // jung's row has NULL for name and department, and office2 has NULL for the level, so one
    // login covers all three columns.
    attempt(QStringLiteral("jung"), QStringLiteral("pw"));
    ASSERT_EQ(login->result(), QDialog::Accepted);
    EXPECT_EQ(mossbank::loginState().AdminLevel, QString());
    EXPECT_EQ(mossbank::loginState().UserName, QString());
    EXPECT_EQ(mossbank::loginState().OfficeDept, QString());
    // An empty level counts as 0 when read as a number.
    EXPECT_EQ(mossbank::loginState().adminLevelNumber(), 0);
}

TEST_F(LoginTest, ServerDownIsReportedAndALaterTryWorks)
{
    mossbank::DbSettings down = mossbank::DbSettings::fromEnvironment();
    down.port = 1; // nothing listens there
    module.reset(); // one data module at a time: it owns the named connection
    // The dialog is not rebuilt when the module is replaced, here and again below: it finds the
    // module of the moment when the button is pressed.
    module = std::make_unique<TDataModule2>(nullptr, down);
    attempt(QStringLiteral("kim"), QStringLiteral("pass123"));
    ASSERT_EQ(scriptedDialogs().messages().size(), 1);
    // The message for a failed connection must not repeat the password that was typed.
    EXPECT_FALSE(scriptedDialogs().lastText().contains(QStringLiteral("pass123")));
    EXPECT_EQ(login->result(), QDialog::Rejected);
    EXPECT_FALSE(mossbank::loginState().LoginOK);

    // Back to the normal settings with the same dialog: a failed connection leaves nothing in it
    // that blocks the next try.
    module.reset();
    module = std::make_unique<TDataModule2>();
    scriptedDialogs().reset();
    attempt(QStringLiteral("kim"), QStringLiteral("pass123"));
    EXPECT_TRUE(scriptedDialogs().shown().isEmpty());
    EXPECT_EQ(login->result(), QDialog::Accepted);
}

// A database older than the program: brought up at login where the account may change tables
// (nothing shown); where it may not, another program is bringing it up or a table to change stays
// in another user's hands, the login goes on and says so in Korean, with what an administrator runs.
TEST_F(LoginTest, AnOlderDatabaseIsBroughtUpAtLoginOrSaidSo)
{
    using mossbank::SchemaUpgrade;
    const int program = SchemaUpgrade::programVersion();
    // Version 0 stands for the older database below, so the program's own version has to be above
    // it.
    ASSERT_GT(program, 0);
    mossbank::test::runAsRoot(QStringLiteral(
        "CREATE USER IF NOT EXISTS 'reader'@'%' IDENTIFIED BY 'mossbank';"
        "CREATE USER IF NOT EXISTS 'reader'@'127.0.0.1' IDENTIFIED BY 'mossbank';"
        "GRANT SELECT, INSERT, UPDATE, DELETE ON mossbank.* TO 'reader'@'%';"
        "GRANT SELECT, INSERT, UPDATE, DELETE ON mossbank.* TO 'reader'@'127.0.0.1';"));
    const QString schemaFile = QCoreApplication::applicationDirPath() + QStringLiteral("/schema.sql");
    // A file left by an earlier run would pass for one written by this login.
    QFile::remove(schemaFile);
    const QString older = QStringLiteral("0"), newer = QString::number(program);

    // An account that may not: told, with the file to run written beside the program.
    exec(QStringLiteral("UPDATE MOSSBANK_SCHEMA SET VERSION = 0"));
    mossbank::DbSettings reader = mossbank::DbSettings::fromEnvironment();
    reader.user = QStringLiteral("reader");
    // The old module is freed before the new one is built, as both would own the same named
    // connection. This order repeats in each step below.
    module.reset();
    module = std::make_unique<TDataModule2>(nullptr, reader);
    attempt(QStringLiteral("kim"), QStringLiteral("pass123"));
    // The message names both versions, the database and the path of the file an administrator is
    // to run. The login is accepted all the same.
    EXPECT_EQ(scriptedDialogs().messages(),
              QStringList{TLogin::kSchemaNotAllowed.arg(older, newer, reader.name, schemaFile)});
    EXPECT_EQ(login->result(), QDialog::Accepted);
    // Read through the fixture's own connection: the refused upgrade has not changed the stored
    // version.
    EXPECT_EQ(SchemaUpgrade::serverVersion(db), 0);
    QFile written(schemaFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file holds the complete schema text, not only what this database lacks.
    EXPECT_EQ(QString::fromUtf8(written.readAll()), SchemaUpgrade::schemaText());
    written.close();
    QFile::remove(schemaFile);

    // Another program at it: the login goes on at once.
    QSqlDatabase other = addMysqlConnection(QStringLiteral("upgrading-program"), mossbank::DbSettings::fromEnvironment());
    // A connection of its own plays the other program. A named lock belongs to the server session
    // that took it, so it keeps out the login's session.
    mossbank::ensureOpen(other);
    {
        // The lock is held until the end of this block, so the steps after it are not answered
        // with "busy" any more.
        mossbank::SqlNamedLock held(other, SchemaUpgrade::lockName());
        module.reset();
        module = std::make_unique<TDataModule2>();
        login = std::make_unique<TLogin>(nullptr, staged.path());
        scriptedDialogs().reset();
        attempt(QStringLiteral("kim"), QStringLiteral("pass123"));
        EXPECT_EQ(scriptedDialogs().messages(), QStringList{TLogin::kSchemaBusy.arg(older, newer)});
        EXPECT_EQ(login->result(), QDialog::Accepted);
        EXPECT_EQ(SchemaUpgrade::serverVersion(db), 0);
    }

    // A table to change held by another user's open transaction: the login waits a few seconds at
    // most and goes on, told so.
    exec(QStringLiteral("ALTER TABLE BookMng MODIFY COLUMN pubdate_key VARCHAR(8) AS "
                        "(LEFT(REGEXP_REPLACE(IFNULL(pubdate, ''), '[^0-9]', ''), 8)) STORED"));
    // Once a transaction has read a table, MySQL keeps its definition locked until the transaction
    // ends, so an ALTER TABLE from another session waits. The ALTER above therefore has to run
    // before this transaction starts, or it would wait itself.
    mossbank::SqlStatement::run(other, QStringLiteral("START TRANSACTION"));
    mossbank::SqlStatement::run(other, QStringLiteral("SELECT count(*) FROM BookMng"));
    module.reset();
    module = std::make_unique<TDataModule2>();
    login = std::make_unique<TLogin>(nullptr, staged.path());
    scriptedDialogs().reset();
    attempt(QStringLiteral("kim"), QStringLiteral("pass123"));
    // A message different from the one for a busy upgrade: here the upgrade could begin but did
    // not get the table.
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{TLogin::kSchemaTableInUse.arg(older, newer)});
    EXPECT_EQ(login->result(), QDialog::Accepted);
    // The version is still the old one after a table could not be changed, so a later login tries
    // again, as the last step shows.
    EXPECT_EQ(SchemaUpgrade::serverVersion(db), 0);
    // Ends the transaction and with it the hold on BookMng, which the last login needs in order to
    // change the table.
    mossbank::SqlStatement::run(other, QStringLiteral("COMMIT"));
    other.close();
    // removeDatabase warns and leaves queries unusable while a handle to the connection exists, so
    // the handle is emptied first.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("upgrading-program"));

    // An account that may: brought up, nothing shown.
    login = std::make_unique<TLogin>(nullptr, staged.path());
    // The module of the step before is used again, as it already has the account that may change
    // tables. Only the lock and the transaction that stood in the way are gone.
    scriptedDialogs().reset();
    attempt(QStringLiteral("kim"), QStringLiteral("pass123"));
    EXPECT_TRUE(scriptedDialogs().shown().isEmpty()) << scriptedDialogs().lastText().toStdString();
    EXPECT_EQ(login->result(), QDialog::Accepted);
    // The same login that failed to upgrade before now brings the stored version from 0 up to the
    // program's.
    EXPECT_EQ(SchemaUpgrade::serverVersion(db), program);
}

TEST_F(LoginTest, ClosingWithoutSuccessDisconnectsAndWritesNothing)
{
    // Opened by hand, since no login attempt is made here; otherwise the check after closing would
    // prove nothing.
    module->SQLConnection1();
    ASSERT_TRUE(module->connected());
    // QDialog turns a close into a reject only while it is visible, so the dialog is shown first.
    login->show();
    login->close();
    EXPECT_FALSE(module->connected());
    EXPECT_EQ(login->result(), QDialog::Rejected);
}

// The whole road after an update: login, the update history modal while the main window is not
// yet visible, then the main window, whose Exit with an open connection ends the run.
class StartUpRoad : public mossbank::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // One company and one account are enough. Unlike LoginTest, no data module or dialog is
        // made here, because runEntry creates and frees its own and only one module may exist at a
        // time.
        clearTables({QStringLiteral("MOSSBANK_USER_PRG"), QStringLiteral("MOSSBANK_USER")});
        exec(QStringLiteral("insert into MOSSBANK_USER (NO, OFFICECODE, OFFICEDEPT, ADMIN_LEVEL) values (1, 'office1', '한빛도서', '0')"));
        exec(QStringLiteral("insert into MOSSBANK_USER_PRG (NO, ID, NAME, PASSWORD, OFFICEDEPT, OFFICECODE, TOOLNAME) "
                            "values (1, 'kim', '김사서', 'pass123', '한빛도서', 'office1', 'M')"));
        mossbank::loginState() = mossbank::LoginState();
    }
    void TearDown() override
    {
        mossbank::loginState() = mossbank::LoginState();
        qApp->setStyleSheet(QString());
        // The table of window openers is shared by the process; what the test registers must not
        // stay for others.
        mossbank::windowOpeners().clear();
        DatabaseTest::TearDown();
    }
};

TEST_F(StartUpRoad, UpdatedTokenShowsHistoryBeforeMainWindowThenExitEndsTheRun)
{
    // The openers have to be registered before the run, as the main window's menu is used while
    // runEntry is still on the stack.
    mossbank::registerShellWindows(mossbank::windowOpeners());
    QStringList steps;
    QStringList freed;
    bool mainHiddenDuringHistory = false;
    bool connectionOpenBeforeExit = false;
    // runEntry returns only when the program ends, so the user is played by a repeating timer that
    // fires in whichever event loop is running at the time. Each tick looks at what is on screen
    // and does at most one step.
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *login = qobject_cast<TLogin *>(modal); login && !steps.contains(QStringLiteral("login"))) {
            // The step is noted before it is carried out: the click can bring up the next modal
            // window, whose event loop fires this timer again, and the login must not be filled in
            // twice.
            steps << QStringLiteral("login");
            QTest::keyClicks(login->Edit1, QStringLiteral("kim"));
            QTest::keyClicks(login->Edit2, QStringLiteral("pass123"));
            login->OKBtn->click();
        } else if (auto *history = qobject_cast<TfrmUphistory *>(modal); history && !steps.contains(QStringLiteral("history"))) {
            steps << QStringLiteral("history");
            TfrmMain *main = mossbank::findOpenWindow<TfrmMain>();
            // The main window must already exist but not be visible. If it is missing, the flag
            // stays false and the check after the run fails.
            mainHiddenDuringHistory = main && !main->isVisible();
            history->close();
        } else if (TfrmMain *main = mossbank::findOpenWindow<TfrmMain>(); main && main->isVisible() && !modal &&
                                                                        !steps.contains(QStringLiteral("main"))) {
            steps << QStringLiteral("main");
            // Opens a tool window, so that Exit has one to close. If none came up, "statistics" is
            // missing from `freed` and the order check at the end fails.
            main->item(QStringLiteral("N23"))->trigger();
            if (auto *stats = mossbank::findOpenWindow<TfrmStatistics>())
                QObject::connect(stats, &QObject::destroyed, [&] { freed << QStringLiteral("statistics"); });
            // The destroyed signals note the order in which the objects go, which cannot be asked
            // for after the run.
            QObject::connect(DataModule2, &QObject::destroyed, [&] { freed << QStringLiteral("data module"); });
            // Opens the connection on purpose, so that Exit is tried with a live connection. Its
            // state is noted right away, because the module is gone when runEntry returns.
            DataModule2->SQLConnection1();
            connectionOpenBeforeExit = DataModule2->connected();
            // The Exit item, which ends the run and lets runEntry return.
            main->item(QStringLiteral("N39"))->trigger();
        }
    });
    driver.start();
    QTemporaryDir folder;
    // The token "4417up" stands for a start after an update and is what brings up the history
    // window. The empty folder gives the login nothing to swap.
    const int rc = mossbank::runEntry({QStringLiteral("4417up")}, folder.path());
    driver.stop();
    EXPECT_EQ(rc, 0);
    // Each step once and in this order. A history window that came after the main window, or not
    // at all, would change the list.
    EXPECT_EQ(steps, QStringList({QStringLiteral("login"), QStringLiteral("history"), QStringLiteral("main")}));
    EXPECT_TRUE(mainHiddenDuringHistory);
    EXPECT_TRUE(connectionOpenBeforeExit);
    // Tool windows go before the data module whose connection they use.
    EXPECT_EQ(freed, QStringList({QStringLiteral("statistics"), QStringLiteral("data module")}));
    EXPECT_TRUE(scriptedDialogs().shown().isEmpty()) << scriptedDialogs().lastText().toStdString();
    // Every window and the data module are gone.
    EXPECT_EQ(mossbank::findOpenWindow<TfrmMain>(), nullptr);
    EXPECT_EQ(DataModule2, nullptr);
}

} // namespace
