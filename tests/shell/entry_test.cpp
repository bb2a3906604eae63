// The launch handshake, the hand-off to the updater (in-process and by the built program), the
// staged-file swap and the main window's version text.
#include "platform/program_files.h"
#include "platform/widgets/window_opener.h"
#include "session/data_module.h"
#include "shell/entry.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell/staged_files.h"
#include "tests/shell/shell_support.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_file.h"
#include "tests/support/updater_mark.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using mossbank::LaunchKind;
using mossbank::test::scriptedDialogs;
using mossbank::test::writeTempFile;

namespace {

// What follows the updater's path in the hand-off failure message. The tests build the expected
// text as path plus this, with nothing between them.
const QString kNotFound = QStringLiteral("응용 프로그램을 찾을수가 없습니다.");
// Part of what the user is told of a staged updater without the updater's mark.
const QString kNoMark = QStringLiteral("업데이트 프로그램 표시가 없어서");

// A file that cannot be opened reads as "<missing>", so a failed comparison tells an absent file
// from an empty one, which gives an empty text.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

// The lists hold the arguments without the program name. Nothing after the first entry counts:
// {"other", "4417"} hands off although a valid token follows, and {"4417up", "4417"} stays
// Updated. A blank before the token or a digit behind it already makes it another text.
TEST(LaunchHandshake, FirstArgumentDecidesWholeAndCaseSensitive)
{
    const struct {
        QStringList args;
        LaunchKind kind;
    } cases[] = {
        {{}, LaunchKind::HandOff},
        {{QStringLiteral("4417")}, LaunchKind::Normal},
        {{QStringLiteral("4417up")}, LaunchKind::Updated},
        {{QStringLiteral("4417UP")}, LaunchKind::HandOff},
        {{QStringLiteral("4417Up")}, LaunchKind::HandOff},
        {{QStringLiteral(" 4417")}, LaunchKind::HandOff},
        {{QStringLiteral("44170")}, LaunchKind::HandOff},
        {{QStringLiteral("")}, LaunchKind::HandOff},
        {{QStringLiteral("4417"), QStringLiteral("anything")}, LaunchKind::Normal},
        {{QStringLiteral("4417up"), QStringLiteral("4417")}, LaunchKind::Updated},
        {{QStringLiteral("other"), QStringLiteral("4417")}, LaunchKind::HandOff},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mossbank::launchKind(c.args), c.kind) << c.args.join(QLatin1Char('|')).toStdString();
}

// Each test gets a new, empty temporary folder as the program folder and puts there only what
// runEntry is meant to find.
class HandOff : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // Only builds the path, so a test decides whether the file exists. The fake program writes its
    // record to this path plus ".log".
    QString updater() const { return folder.path() + QStringLiteral("/MossbankUpdate_marc"); }
};

TEST_F(HandOff, WithoutValidTokenStartsUpdaterInItsFolderWithoutArguments)
{
    for (const QStringList &args : {QStringList{}, QStringList{QStringLiteral("4417UP")},
                                    QStringList{QStringLiteral("x"), QStringLiteral("4417")}}) {
        // The record of the round before would otherwise still lie there and could be read as this
        // round's.
        QFile::remove(updater() + QStringLiteral(".log"));
        ASSERT_TRUE(shelltest::placeFakeProgram(folder.path(), QStringLiteral("MossbankUpdate_marc")));
        EXPECT_EQ(mossbank::runEntry(args, folder.path()), 0);
        const QStringList record = shelltest::waitForRecord(updater());
        // The fake program writes the argument count, its working folder, then one line per
        // argument. Two lines therefore mean no arguments; a token passed on would give "1" and a
        // third line.
        ASSERT_EQ(record.size(), 2) << args.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(record[0], QStringLiteral("0"));
        // Both sides are resolved first, because the temporary folder may be reached through a
        // symbolic link while the started program reports the real path.
        EXPECT_EQ(QDir(record[1]).canonicalPath(), QDir(folder.path()).canonicalPath());
        EXPECT_TRUE(scriptedDialogs().shown().isEmpty());
        EXPECT_EQ(DataModule2, nullptr); // no data module, so no connection
    }
}

TEST_F(HandOff, MissingOrUnstartableUpdaterShowsPathAndNotFound)
{
    // Missing.
    EXPECT_EQ(mossbank::runEntry({}, folder.path()), 1);
    // Present but not startable (no execute permission).
    ASSERT_TRUE(writeTempFile(updater(), "#!/bin/sh\n"));
    // The file is there but without an execute bit, so the failure comes from starting it and not
    // from looking for it.
    QFile::setPermissions(updater(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(mossbank::runEntry({QStringLiteral("4417x")}, folder.path()), 1);
    // One message per run, in order. They are equal because both runs look for the same path.
    EXPECT_EQ(scriptedDialogs().messages(), QStringList({updater() + kNotFound, updater() + kNotFound}));
}

TEST_F(HandOff, ValidTokenWithExtraArgumentsGoesToLoginAndNotToUpdater)
{
    ASSERT_TRUE(shelltest::placeFakeProgram(folder.path(), QStringLiteral("MossbankUpdate_marc")));
    // Both tokens lead to the login, so each is tried with the updater present and startable: only
    // the token keeps it from being started.
    for (const QString &token : {QStringLiteral("4417"), QStringLiteral("4417up")}) {
        bool loginShown = false;
        // Closing the login dialog without signing in ends the run quietly.
        QTimer::singleShot(0, [&] {
            // runEntry blocks in the login's own event loop, so the timer is set before the call
            // and fires inside it. If another widget were modal, the cast gives null and
            // loginShown stays false.
            if (auto *login = qobject_cast<TLogin *>(QApplication::activeModalWidget())) {
                loginShown = true;
                login->close();
            }
        });
        // The extra argument changes nothing, and a login closed without signing in still counts
        // as a normal end, hence 0.
        EXPECT_EQ(mossbank::runEntry({token, QStringLiteral("extra")}, folder.path()), 0);
        EXPECT_TRUE(loginShown) << token.toStdString();
        EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Mossbank MARC Solution"));
        EXPECT_EQ(mossbank::findOpenWindow<TfrmMain>(), nullptr);
    }
    // An updater started by mistake would write its log a moment later from its own process; the
    // pause gives it time before the log's absence is checked.
    QTest::qWait(50);
    EXPECT_FALSE(QFile::exists(updater() + QStringLiteral(".log")));
    EXPECT_EQ(DataModule2, nullptr);
    // The style sheet belongs to the one application object the tests share, so it is taken off
    // again for those that follow.
    qApp->setStyleSheet(QString());
}

#ifdef MOSSBANK_MAIN_PROGRAM
// Runs the real executable as a separate process. It is copied into the test folder because the
// updater is expected beside the program file, which would otherwise be the build folder.
TEST_F(HandOff, BuiltProgramHandsOffToUpdaterBesideIt)
{
    const QString program = folder.path() + QStringLiteral("/Mossbank_MARC");
    ASSERT_TRUE(QFile::copy(QStringLiteral(MOSSBANK_MAIN_PROGRAM), program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(shelltest::placeFakeProgram(folder.path(), QStringLiteral("MossbankUpdate_marc")));
    QTemporaryDir elsewhere; // started as a user would, from another folder
    QProcess run;
    // With a working folder other than the program's, an updater looked up in the current folder
    // would not be found, and the folder in the record shows where it was really started.
    run.setWorkingDirectory(elsewhere.path());
    run.start(program, {QStringLiteral("4417UP")});
    ASSERT_TRUE(run.waitForFinished(30000));
    // The exit code means something only after a normal exit, so that is checked first.
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    // The program may end before the updater it started has written its record, so the record is
    // waited for separately.
    const QStringList record = shelltest::waitForRecord(updater());
    ASSERT_EQ(record.size(), 2);
    EXPECT_EQ(record[0], QStringLiteral("0"));
    EXPECT_EQ(QDir(record[1]).canonicalPath(), QDir(folder.path()).canonicalPath());
}

// The expected text follows the stamp in the built program, so a change of the program's version
// needs a change here too.
TEST(VersionText, StampOfProgramFile)
{
    EXPECT_EQ(TfrmMain::GetFileVersionText(QStringLiteral(MOSSBANK_MAIN_PROGRAM)), QStringLiteral("v1.0.0 build 1"));
}
#endif

// Two different results: a file that cannot be found gives the system's error number and text,
// while a readable file without a full stamp gives an empty text. "1.2" behind the stamp's name is
// not enough to count as one.
TEST(VersionText, MissingFileAndFileWithoutStamp)
{
    QTemporaryDir dir;
    EXPECT_EQ(TfrmMain::GetFileVersionText(dir.path() + QStringLiteral("/nothing")),
              QStringLiteral("GetFileVersionInfo failed: (2) No such file or directory"));
    ASSERT_TRUE(writeTempFile(dir.path() + QStringLiteral("/plain"), "no stamp here MOSSBANK_FILEVERSION:1.2"));
    EXPECT_EQ(TfrmMain::GetFileVersionText(dir.path() + QStringLiteral("/plain")), QString());
}

// A program folder in which each staged name has both its current file ("old ...") and a waiting
// ".temp" copy ("new ..."). Tests remove or overwrite what their case does not need.
class StagedSwap : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Going by stagedFileNames() covers a name added there later. The updater's ".temp" from
        // this loop is plain text and is overwritten below, so that step must stay after the loop.
        for (const QString &name : mossbank::stagedFileNames()) {
            ASSERT_TRUE(writeTempFile(path(name), "old " + name.toUtf8()));
            ASSERT_TRUE(writeTempFile(path(name) + QStringLiteral(".temp"), "new " + name.toUtf8()));
        }
        // The updater arrives as a program of this machine: a text would be refused.
        ASSERT_TRUE(writeTempFile(path(kUpdaterTemp), newUpdater(), true));
    }
    // Reads without decoding. Through readAll, invalid UTF-8 in a program file turns into
    // replacement characters, and two different binaries could compare equal.
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // A whole program of this machine with the updater's mark, as a new updater.
    static QByteArray newUpdater() { return mossbank::test::withUpdaterMark(bytes(QStringLiteral("/bin/true"))); }
    static inline const QString kUpdaterTemp = QStringLiteral("MossbankUpdate_marc.temp");
    // The lookalike sleeps for up to a minute, so it is killed and waited for here, before the
    // folder that holds its file is removed.
    void TearDown() override
    {
        if (sleeper.state() != QProcess::NotRunning) {
            sleeper.kill();
            sleeper.waitForFinished();
        }
    }
    QString path(const QString &name) const { return folder.path() + QLatin1Char('/') + name; }
    // A running /bin/sleep whose file is named like the updater, in `where` (default: the program
    // folder under test, replacing its old updater file).
    void startUpdaterLookalike(QString where = {})
    {
        if (where.isEmpty())
            where = folder.path();
        const QString copy = where + QStringLiteral("/MossbankUpdate_marc");
        // QFile::copy does not overwrite, so the old updater text has to go first.
        QFile::remove(copy);
        // A copy and not a link: the running process then has an executable path that ends in the
        // updater's name inside the chosen folder.
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Sixty seconds outlast the waits in these tests, so an earlier end means that something
        // ended it.
        sleeper.start(copy, {QStringLiteral("60")});
        ASSERT_TRUE(sleeper.waitForStarted());
    }
    QTemporaryDir folder;
    QTemporaryDir sleeperDir;
    QProcess sleeper;
};

TEST_F(StagedSwap, EachStagedFileReplacesItsFileAndARunningUpdaterIsEndedFirst)
{
    startUpdaterLookalike();
    // The returned list holds the refusals; empty means that each staged file was accepted.
    EXPECT_TRUE(mossbank::swapStagedFiles(folder.path()).isEmpty());
    for (const QString &name : mossbank::stagedFileNames()) {
        // The updater's new content is a marked program, the other files hold the text written by
        // SetUp.
        if (name == QStringLiteral("MossbankUpdate_marc"))
            EXPECT_EQ(bytes(path(name)), newUpdater());
        else
            EXPECT_EQ(readAll(path(name)), QStringLiteral("new ") + name);
        EXPECT_FALSE(QFile::exists(path(name) + QStringLiteral(".temp")));
    }
    EXPECT_TRUE(sleeper.waitForFinished(10000));
    // QProcess reports a process ended by a signal as CrashExit. A sleep that ran its full minute
    // would end normally, and the ten seconds above are too short for that.
    EXPECT_EQ(sleeper.exitStatus(), QProcess::CrashExit);
}

TEST_F(StagedSwap, AStagedUpdaterThatCannotRunHereIsDroppedTheRunningOneKeptAndTheUserTold)
{
    const QByteArray elf = newUpdater();
    // If /bin/true could not be read, the bytes would be "<missing>" plus the mark. This stops the
    // test before the header bytes below are changed.
    ASSERT_GT(elf.size(), 1000);
    // Bytes 18 and 19 of an ELF header hold the machine number, low byte first here: 0x28, 0x00 is
    // 40, the number of ARM.
    QByteArray otherMachine = elf;
    otherMachine[18] = char(0x28); // EM_ARM
    otherMachine[19] = 0;
    // Byte 4 of the header is the class, 1 for 32-bit and 2 for 64-bit. Swapping them gives the
    // wrong class whichever this machine has.
    QByteArray otherClass = elf;
    otherClass[4] = otherClass[4] == 2 ? 1 : 2; // ELFCLASS32 <-> ELFCLASS64
    // The main program uploaded under the updater's name: a whole program, but stamped.
    const QByteArray mainProgram = elf + QByteArray("MOSSBANK_FILEVERSION:1.0.0.9", 29);
    const struct {
        const char *what;
        QByteArray staged;
        // Text the refusal must also contain. Left empty it matches any refusal, so those cases
        // check only that the staged file is named.
        QString named = {};
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("updater, next version")},
        {"text that starts as ELF", QByteArray("\x7f" "ELF but no more")},
        {"another machine", otherMachine},
        {"another class", otherClass},
        {"cut inside its code", elf.left(elf.size() / 2)},
        {"cut by one byte", elf.left(elf.size() - 1)},
        {"script of a missing shell", QByteArray("#!/no/such/sh\nexit 0\n")},
        {"the main program", mainProgram, QStringLiteral("본 프로그램")},
        // Runnable, unstamped, but no updater: each would open no window or start itself in a loop.
        {"a program of this machine", bytes(QStringLiteral("/bin/true")), kNoMark},
        {"a script of a present shell", QByteArray("#!/bin/sh\nexit 0\n"), kNoMark},
        {"a mark without its version", bytes(QStringLiteral("/bin/true")) + "MOSSBANK_UPDATERMARK:1.0.0", kNoMark},
        {"an updater from before the mark", mossbank::test::withoutUpdaterMark(elf), kNoMark},
#ifdef MOSSBANK_MAIN_PROGRAM
        {"the built main program", bytes(QStringLiteral(MOSSBANK_MAIN_PROGRAM)), QStringLiteral("본 프로그램")},
        {"the built main program with its stamp damaged",
         bytes(QStringLiteral(MOSSBANK_MAIN_PROGRAM)).replace("MOSSBANK_FILEVERSION:", "MOSSBANK_FILEVERSIO?:"), kNoMark},
#endif
    };
    // One process runs through all the cases, so a refusal that ended it would show in that round
    // and in those after it.
    startUpdaterLookalike();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeTempFile(path(kUpdaterTemp), c.staged, true));
        // The label is staged again each round, since the round before swapped it in. It shows
        // that a refused updater does not hold up the other files.
        ASSERT_TRUE(writeTempFile(path(QStringLiteral("backLabel.eti.temp")), "new backLabel.eti"));
        const QStringList refused = mossbank::swapStagedFiles(folder.path());
        ASSERT_EQ(refused.size(), 1);
        EXPECT_TRUE(refused.at(0).contains(kUpdaterTemp)) << refused.at(0).toStdString();
        EXPECT_TRUE(refused.at(0).contains(c.named)) << refused.at(0).toStdString();
        // The current updater is still the lookalike's file, a copy of /bin/sleep.
        EXPECT_EQ(bytes(path(QStringLiteral("MossbankUpdate_marc"))), bytes(QStringLiteral("/bin/sleep")));
        // A refused copy is deleted. That differs from a copy that could not be renamed, which
        // stays for the next start.
        EXPECT_FALSE(QFile::exists(path(kUpdaterTemp)));
        EXPECT_EQ(readAll(path(QStringLiteral("backLabel.eti"))), QStringLiteral("new backLabel.eti"));
        EXPECT_EQ(sleeper.state(), QProcess::Running);
    }
    // A script whose shell is here is a program too, given the mark.
    const QByteArray script = mossbank::test::withUpdaterMark("#!/bin/sh\nexit 0\n");
    ASSERT_TRUE(writeTempFile(path(kUpdaterTemp), script, true));
    EXPECT_TRUE(mossbank::swapStagedFiles(folder.path()).isEmpty());
    EXPECT_EQ(bytes(path(QStringLiteral("MossbankUpdate_marc"))), script);
}

#if defined(MOSSBANK_MAIN_PROGRAM) && defined(MOSSBANK_UPDATER_PROGRAM)
// The built programs themselves: the updater is taken, the main program refused, and the main
// program holds neither the mark nor the text that finds it whole, so no damage to it can make a mark.
TEST_F(StagedSwap, TheBuiltUpdaterIsTakenAndTheBuiltMainProgramRefused)
{
    const QByteArray mainProgram = bytes(QStringLiteral(MOSSBANK_MAIN_PROGRAM));
    const QByteArray updater = bytes(QStringLiteral(MOSSBANK_UPDATER_PROGRAM));
    // An unreadable file gives the nine bytes of "<missing>", which would pass the check for an
    // absent mark; the size rules that out.
    ASSERT_GT(mainProgram.size(), 1000);
    ASSERT_GT(updater.size(), 1000);
    EXPECT_FALSE(mainProgram.contains("UPDATERMARK:"));
    EXPECT_TRUE(updater.contains("MOSSBANK_UPDATERMARK:"));

    // A third content as the current updater, so that after the refusal the kept file can be told
    // from both built programs.
    ASSERT_TRUE(writeTempFile(path(QStringLiteral("MossbankUpdate_marc")), newUpdater(), true));
    ASSERT_TRUE(writeTempFile(path(kUpdaterTemp), mainProgram, true));
    const QStringList refused = mossbank::swapStagedFiles(folder.path());
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.at(0).contains(QStringLiteral("본 프로그램"))) << refused.at(0).toStdString();
    EXPECT_EQ(bytes(path(QStringLiteral("MossbankUpdate_marc"))), newUpdater());

    // The same folder then takes the built updater: the refusal before it leaves nothing behind
    // that blocks a later swap.
    ASSERT_TRUE(writeTempFile(path(kUpdaterTemp), updater, true));
    EXPECT_TRUE(mossbank::swapStagedFiles(folder.path()).isEmpty());
    EXPECT_EQ(bytes(path(QStringLiteral("MossbankUpdate_marc"))), updater);
    EXPECT_FALSE(QFile::exists(path(kUpdaterTemp)));
}
#endif

TEST_F(StagedSwap, TheLoginDialogSaysSoWhenItKeepsTheWorkingUpdater)
{
    ASSERT_TRUE(writeTempFile(path(kUpdaterTemp), "updater, next version", true));
    ASSERT_TRUE(writeTempFile(path(QStringLiteral("MossbankUpdate_marc")), newUpdater(), true));
    // Clears the recorded messages, so the count below is that of the dialog's constructor alone.
    // The dialog is never shown: swap and message both happen while it is built.
    scriptedDialogs().reset();
    { TLogin login(nullptr, folder.path()); }
    // The labels staged by SetUp are swapped at the same time, but only the refused updater is
    // told to the user.
    ASSERT_EQ(scriptedDialogs().messages().size(), 1);
    EXPECT_EQ(scriptedDialogs().messages().at(0), mossbank::stagedUpdaterRefusal(path(kUpdaterTemp)));
    EXPECT_EQ(bytes(path(QStringLiteral("MossbankUpdate_marc"))), newUpdater());
    EXPECT_FALSE(QFile::exists(path(kUpdaterTemp)));
}

TEST_F(StagedSwap, LabelSwapsEndNothing)
{
    // Without a staged updater there is no reason to end a running one, even though it sits in
    // this folder under the right name.
    QFile::remove(path(QStringLiteral("MossbankUpdate_marc.temp")));
    startUpdaterLookalike();
    mossbank::swapStagedFiles(folder.path());
    EXPECT_EQ(readAll(path(QStringLiteral("backLabel.eti"))), QStringLiteral("new backLabel.eti"));
    EXPECT_EQ(readAll(path(QStringLiteral("MossbankUpdate_marc"))), readAll(QStringLiteral("/bin/sleep")));
    // false means that the 300 ms ran out with the process still alive; the wait also lets
    // QProcess notice an end before its state is read.
    EXPECT_FALSE(sleeper.waitForFinished(300));
    EXPECT_EQ(sleeper.state(), QProcess::Running);
}

TEST_F(StagedSwap, AnUpdaterOfAnotherFolderKeepsRunning)
{
    // Same file name, other folder: the swap in the folder under test goes through, and the name
    // alone is not enough to have a process ended.
    startUpdaterLookalike(sleeperDir.path());
    mossbank::swapStagedFiles(folder.path());
    EXPECT_EQ(bytes(path(QStringLiteral("MossbankUpdate_marc"))), newUpdater());
    EXPECT_FALSE(sleeper.waitForFinished(300));
    EXPECT_EQ(sleeper.state(), QProcess::Running);
}

TEST_F(StagedSwap, CopyThatCannotBeRenamedLeavesBothForTheNextStart)
{
    // A folder under the target's name cannot be replaced by a file.
    QFile::remove(path(QStringLiteral("frontLabel.eti")));
    // The folder is not empty, so neither a rename over it nor a plain removal can clear the way
    // for the file.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("frontLabel.eti/inside")));
    mossbank::swapStagedFiles(folder.path());
    EXPECT_EQ(readAll(path(QStringLiteral("frontLabel.eti.temp"))), QStringLiteral("new frontLabel.eti"));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("frontLabel.eti"))).isDir());
    // One failed rename does not keep the other files from being swapped.
    EXPECT_EQ(readAll(path(QStringLiteral("backLabel.eti"))), QStringLiteral("new backLabel.eti"));
}

TEST_F(StagedSwap, LoginDialogSwapsInTheWorkingFolderOnly)
{
    // Only the labels: ending a process named like the updater is tested above.
    QFile::remove(path(QStringLiteral("MossbankUpdate_marc.temp")));
    // The working folder belongs to the whole process, so it is remembered and put back for later
    // tests.
    const QString before = QDir::currentPath();
    QTemporaryDir other;
    ASSERT_TRUE(QDir::setCurrent(other.path()));
    { TLogin login; }
    // The first dialog was built with another working folder: the files here are untouched
    // although their copies were waiting.
    EXPECT_EQ(readAll(path(QStringLiteral("backLabel.eti"))), QStringLiteral("old backLabel.eti"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("backLabel.eti.temp"))));
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    { TLogin login; }
    QDir::setCurrent(before);
    // The same constructor call, now with this folder as the working folder, swaps both labels in.
    EXPECT_EQ(readAll(path(QStringLiteral("backLabel.eti"))), QStringLiteral("new backLabel.eti"));
    EXPECT_EQ(readAll(path(QStringLiteral("frontLabel.eti"))), QStringLiteral("new frontLabel.eti"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("frontLabel.eti.temp"))));
}

} // namespace
