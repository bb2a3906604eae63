// The version editor on the test server.
#include "platform/widgets/window_opener.h"
#include "session/data_module.h"
#include "shell/main_window.h"
#include "shell/shell_windows.h"
#include "shell/version_window.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using mossbank::test::scriptedDialogs;

namespace {

// Drives the version window against the test database and checks two things after each step: what
// the user was told, and what the VERSION table then holds. SetUp leaves rows for marc and
// stockmng and none for dupchk, then creates the data module, and a test builds its window after
// that. Tests type into an edit, click its button, read the recorded messages from the scripted
// dialogs and read the table through stored(). The scripted dialogs are shared, so a test that
// clicks more than once resets them in between.
class VersionEditor : public mossbank::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        clearTables({QStringLiteral("VERSION")});
        // The absent dupchk row is deliberate: it lets the tests see Edit2 open empty and its
        // button answer kNoRow.
        exec(QStringLiteral("insert into VERSION (TARGET, VERSION) values ('marc', '1001'), ('stockmng', '2000')"));
        // The windows are not handed this module, yet replacing it cuts them off from the server,
        // as the server-down test does; so it has to exist before a window is built.
        module = std::make_unique<TDataModule2>();
    }
    // Undoes SetUp in reverse: windows first, then the module they work through, then the base
    // fixture. The loop also picks up a window made with new that a failed ASSERT left behind by
    // ending its test early.
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->parentWidget())
                delete w;
        }
        module.reset();
        DatabaseTest::TearDown();
    }
    // Reads through the fixture and not through `module`, so it still works while the module
    // points at a dead port. An absent row comes back as an empty string, and since Qt compares a
    // null and an empty QString as equal, the dupchk cases can expect QString().
    QString stored(const char *target)
    {
        return scalar(QStringLiteral("select VERSION from VERSION where TARGET = '%1'").arg(QLatin1String(target))).toString();
    }
    // Held by pointer so that a test can destroy it and put another in its place.
    std::unique_ptr<TDataModule2> module;
};

TEST_F(VersionEditor, OpensWithTheStoredVersionsAndAMissingRowEmpty)
{
    TfrmVersion w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("프로그램 버전관리"));
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("1001"));
    EXPECT_EQ(w.Edit2->text(), QString());
    EXPECT_EQ(w.Edit3->text(), QStringLiteral("2000"));
    EXPECT_EQ(w.Button2->text(), QStringLiteral("Dupchek 수정"));
    // With this attribute close() would delete the object, which a window on the stack must not go
    // through; this test just reads it and lets the scope end.
    EXPECT_TRUE(w.testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(VersionEditor, ButtonsStoreTrimmedTextAndTellAMissingRow)
{
    TfrmVersion w;
    // The rows run in order on one window and one table, so storedAfter carries over from row to
    // row: once " 123 " is stored as 123, the refused marc rows keep expecting 123. "123" needs no
    // question after 1001 because '2' sorts after '0'. The length limit is met from both sides: 1
    // and 40 zeros (41 digits) is too long, 1 and 39 zeros (40 digits) is stored.
    const struct {
        QLineEdit *edit;
        QPushButton *button;
        QString typed;
        QString message;
        const char *target;
        QString storedAfter;
        bool asked = false;
    } cases[] = {
        {w.Edit1, w.Button1, QStringLiteral(" 123 "), TfrmVersion::kUpdateOk, "marc", QStringLiteral("123")},
        {w.Edit1, w.Button1, QStringLiteral("123"), TfrmVersion::kUpdateOk, "marc", QStringLiteral("123")}, // unchanged still matches
        {w.Edit1, w.Button1, QStringLiteral("   "), QStringLiteral("마크프로그램 버전 입력란이 비었습니다!"), "marc", QStringLiteral("123")},
        {w.Edit2, w.Button2, QStringLiteral("5"), TfrmVersion::kNoRow, "dupchk", QString()},
        {w.Edit2, w.Button2, QString(), QStringLiteral("복본검색프로그램 버전 입력란이 비었습니다!"), "dupchk", QString()},
        {w.Edit3, w.Button3, QStringLiteral("2001"), TfrmVersion::kUpdateOk, "stockmng", QStringLiteral("2001")},
        {w.Edit3, w.Button3, QStringLiteral(" "), QStringLiteral("재고관리프로그램 버전 입력란이 비었습니다!"), "stockmng", QStringLiteral("2001")},
        // Only digits, as the updaters compare them: a dotted or lettered version is refused unstored.
        {w.Edit1, w.Button1, QStringLiteral("1.0.0.2"), TfrmVersion::kNotDigits, "marc", QStringLiteral("123")},
        {w.Edit1, w.Button1, QStringLiteral("v124"), TfrmVersion::kNotDigits, "marc", QStringLiteral("123")},
        {w.Edit1, w.Button1, QStringLiteral("12 4"), TfrmVersion::kNotDigits, "marc", QStringLiteral("123")},
        {w.Edit1, w.Button1, QStringLiteral("１２５"), TfrmVersion::kNotDigits, "marc", QStringLiteral("123")},
        {w.Edit3, w.Button3, QStringLiteral("2.0.0.2"), TfrmVersion::kNotDigits, "stockmng", QStringLiteral("2001")},
        // Only what the updaters compare as a version: no leading zero, not 0, within the column.
        {w.Edit1, w.Button1, QStringLiteral("0"), TfrmVersion::kLeadingZero, "marc", QStringLiteral("123")},
        {w.Edit1, w.Button1, QStringLiteral("00001002"), TfrmVersion::kLeadingZero, "marc", QStringLiteral("123")},
        {w.Edit3, w.Button3, QStringLiteral(" 02001 "), TfrmVersion::kLeadingZero, "stockmng", QStringLiteral("2001")},
        {w.Edit1, w.Button1, QStringLiteral("1") + QString(40, QLatin1Char('0')), TfrmVersion::kTooLong, "marc",
         QStringLiteral("123")},
        // Sorts before "123" as text: asked first (answered yes here; the question's own cases below).
        {w.Edit1, w.Button1, QStringLiteral("1") + QString(39, QLatin1Char('0')), TfrmVersion::kUpdateOk, "marc",
         QStringLiteral("1") + QString(39, QLatin1Char('0')), true},
        {w.Edit1, w.Button1, QStringLiteral("1010"), TfrmVersion::kUpdateOk, "marc", QStringLiteral("1010")},
    };
    for (const auto &c : cases) {
        // Drops the messages of the row before, so that the counts below belong to this click
        // alone.
        scriptedDialogs().reset();
        if (c.asked)
            scriptedDialogs().answerYes();
        c.edit->setText(c.typed);
        c.button->click();
        // A question is recorded as a message too: an asked row shows the question and then the
        // result, which is why the result is looked up at index 1 there and at 0 otherwise.
        EXPECT_EQ(scriptedDialogs().messages().size(), c.asked ? 2 : 1) << c.typed.toStdString();
        EXPECT_EQ(scriptedDialogs().messages().value(c.asked ? 1 : 0), c.message) << c.typed.toStdString();
        EXPECT_EQ(stored(c.target), c.storedAfter);
    }
    // Saving the absent dupchk row must not have inserted it: the table still has the two rows
    // from SetUp.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from VERSION")).toInt(), 2);
}

// The updaters in the field compare versions as text, character by character: a version that
// sorts at or before the stored one reaches no site, so the editor asks first, naming both.
TEST_F(VersionEditor, AVersionTheUpdatersWouldNotTakeAsNewerIsAskedFirst)
{
    // Set before the window is built, because the window compares with the value it read when it
    // opened.
    exec(QStringLiteral("update VERSION set VERSION = '1009' where TARGET = 'marc'"));
    TfrmVersion w;
    // Each row starts from what the one before left stored. "10010" sorts before "1009" because
    // the fourth characters are '1' and '9'; "100" is a prefix of it and so sorts first; "2" sorts
    // after "1011" although it is shorter. The same "10010" is declined once and accepted once.
    const struct {
        QString typed;
        bool asked;
        mossbank::Dialogs::Button answer;
        QString storedAfter;
    } cases[] = {
        {QStringLiteral("10010"), true, mossbank::Dialogs::No, QStringLiteral("1009")}, // 1.0.0.10 after 1.0.0.9
        {QStringLiteral("1008"), true, mossbank::Dialogs::No, QStringLiteral("1009")},
        {QStringLiteral("100"), true, mossbank::Dialogs::No, QStringLiteral("1009")},
        {QStringLiteral("1009"), false, mossbank::Dialogs::NoButton, QStringLiteral("1009")}, // nothing changes
        {QStringLiteral("10010"), true, mossbank::Dialogs::Yes, QStringLiteral("10010")},
        {QStringLiteral("1011"), false, mossbank::Dialogs::NoButton, QStringLiteral("1011")}, // "1011" > "10010"
        {QStringLiteral("2"), false, mossbank::Dialogs::NoButton, QStringLiteral("2")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Taken before the click, since the question names the version being replaced and an
        // accepted save changes it.
        const QString before = stored("marc");
        scriptedDialogs().reset();
        if (c.asked)
            scriptedDialogs().answerQuestion(c.answer);
        w.Edit1->setText(c.typed);
        w.Button1->click();
        const QStringList shown = scriptedDialogs().messages();
        if (c.asked) {
            // Ends the test here when nothing was shown, as at(0) on an empty list is out of
            // range.
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_EQ(scriptedDialogs().shown().at(0).kind, mossbank::DialogKind::Question);
            EXPECT_EQ(shown.at(0), TfrmVersion::kNotNewer.arg(c.typed, before));
            // The comparison above would also hold for a template without placeholders, so this
            // checks that both versions really appear in the text.
            EXPECT_TRUE(shown.at(0).contains(c.typed) && shown.at(0).contains(before));
            EXPECT_EQ(shown.mid(1), c.answer == mossbank::Dialogs::Yes ? QStringList{TfrmVersion::kUpdateOk} : QStringList{});
        } else {
            EXPECT_EQ(shown, QStringList{TfrmVersion::kUpdateOk});
        }
        EXPECT_EQ(stored("marc"), c.storedAfter);
        // A leftover answer would mean that the expected question was not put.
        EXPECT_EQ(scriptedDialogs().pendingAnswers(), 0);
    }
}

TEST_F(VersionEditor, AVersionSetByAnotherUserMeanwhileIsShownNotOverwritten)
{
    // Reads 1001. The 1002 typed later sorts after that, so no question comes up and the save
    // itself runs into the 1005 stored meanwhile.
    TfrmVersion w;
    // Another user publishes 1005 after this window read 1001.
    exec(QStringLiteral("update VERSION set VERSION = '1005' where TARGET = 'marc'"));
    w.Edit1->setText(QStringLiteral("1002"));
    scriptedDialogs().reset();
    w.Button1->click();
    EXPECT_EQ(scriptedDialogs().messages(),
              QStringList{QStringLiteral("다른 사용자가 먼저 수정한 자료입니다. 저장하지 않았습니다.\n"
                                         "서버의 현재 내용을 다시 읽었으니 확인 후 다시 수정하세요.")});
    EXPECT_EQ(stored("marc"), QStringLiteral("1005"));
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("1005"));
    // From what it shows, saves go through, each checked against the one before.
    for (const QString &version : {QStringLiteral("1006"), QStringLiteral("1007")}) {
        w.Edit1->setText(version);
        scriptedDialogs().reset();
        w.Button1->click();
        EXPECT_EQ(scriptedDialogs().messages(), QStringList{TfrmVersion::kUpdateOk});
        EXPECT_EQ(stored("marc"), version);
    }
    EXPECT_EQ(stored("stockmng"), QStringLiteral("2000"));
}

TEST_F(VersionEditor, ServerDownAtCreationOpensNoWindowAndLaterIsReportedInQuotes)
{
    // Built while the server still answers, because the window loads its boxes in the constructor;
    // the module is swapped underneath it afterwards.
    TfrmVersion *w = new TfrmVersion();
    mossbank::DbSettings down = mossbank::DbSettings::fromEnvironment();
    down.port = 1;
    // Assigning alone would build the second module before the first was destroyed; the reset
    // keeps the two from existing at once.
    module.reset();
    module = std::make_unique<TDataModule2>(nullptr, down);

    w->Edit1->setText(QStringLiteral("7"));
    w->Button1->click();
    ASSERT_EQ(scriptedDialogs().messages().size(), 1);
    EXPECT_TRUE(scriptedDialogs().lastText().startsWith(QLatin1Char('"')));
    EXPECT_TRUE(scriptedDialogs().lastText().endsWith(QStringLiteral("\" 오류 발생")));
    EXPECT_EQ(stored("marc"), QStringLiteral("1001"));

    // From the menu: the failure is reported and no window opens.
    delete w;
    scriptedDialogs().reset();
    mossbank::WindowOpeners openers;
    mossbank::registerShellWindows(openers);
    TfrmMain main(openers);
    main.item(QStringLiteral("N68"))->trigger();
    EXPECT_EQ(scriptedDialogs().messages().size(), 1);
    EXPECT_EQ(mossbank::findOpenWindow<TfrmVersion>(), nullptr);
    // A wait cursor set while opening has to be taken back on the failing path as well.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(VersionEditor, ExitWithAnOpenConnectionDisconnectsAndCloses)
{
    // Braces, because with round ones this line would declare a function instead of a window.
    TfrmMain main{mossbank::WindowOpeners()};
    main.show();
    // Opens the connection, so that the exit below has something to disconnect.
    module->SQLConnection1();
    ASSERT_TRUE(module->connected());
    main.item(QStringLiteral("N39"))->trigger();
    EXPECT_FALSE(module->connected());
    EXPECT_FALSE(main.isVisible());
}

} // namespace
