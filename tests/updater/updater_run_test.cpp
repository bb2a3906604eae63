// Whole update passes against a local pyftpdlib source and the test database.
#include "updater_test_support.h"

#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"
#include "tests/support/updater_mark.h"
#include "updater/basic_form.h"
#include "updater/update_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace mossbank;
using namespace mossbank::test;
using updater::TBasicFrm;

namespace {

// The tests compare whole message lists, so these texts have to match the updater's boxes to the
// character. A wording changed there has to be changed here as well.
const QString kNewer = QStringLiteral("신규 업데이트 사항이 있습니다. 업데이트를 진행합니다.");
const QString kNothingNew = QStringLiteral("새롭게 업데이트 할 내용이 없습니다.");
const QString kNoRow = QStringLiteral("서버테이블에 버전정보가 없습니다.");
const QString kDone = QStringLiteral("업데이트 완료-업데이트 내역을 확인하세요.!!!");
// A heading that a path, a reason or both follow. Where the rest comes from the system or the
// server, tests check only the start.
const QString kFailed = QStringLiteral("처리 실패!!!\r\n");
// Why a received program is refused.
const QString kEmptyFile = QStringLiteral("받은 프로그램 파일이 비어 있습니다.");
// Also the reason for plain text and for a script whose interpreter is not installed, not just for
// programs of another machine.
const QString kNotProgram = QStringLiteral("받은 프로그램 파일이 이 컴퓨터에서 실행할 수 있는 프로그램이 아닙니다.");
const QString kCutFile = QStringLiteral("받은 프로그램 파일이 잘려 있습니다.");
const QString kNoMark = QStringLiteral(
    "받은 파일에 업데이트 프로그램 표시가 없습니다 (이 표시가 없는 이전 버전의 업데이트 프로그램이거나 업데이트 "
    "프로그램이 아닌 파일입니다).");

// The same ELF program, marked as built for another machine (ARM).
QByteArray forAnotherMachine(QByteArray elf)
{
    // An ELF header holds the machine number in two bytes at offset 18, low byte first in a
    // little-endian file, so 0x28 and 0 give 40, the number of ARM. The argument is a copy, so the
    // caller's bytes stay as they were.
    elf[18] = char(0x28);
    elf[19] = 0;
    return elf;
}
// The lone carriage returns are expected here because the dialogs receive the text as the updater
// hands it over; displayText() turns them into line breaks only for the box.
const QString kCannotConnect = QStringLiteral(
    "Update서버에 연결할수 없습니다.\r\r인터넷이 연결이 되어 있지 않거나\r\r서버에 접속할수 없는 계정입니다.\r");

// Runs whole update passes in this process. Below one temporary folder lie prog, the folder being
// updated, tree, which the local FTP server offers, and outside, for checking that nothing is
// written past prog. A test fills prog and tree, writes the VERSION row, calls startSource() and
// then runPass(), and compares the message list, the files left in prog and the launch log. The
// main programs are fixtures that append a line to that log when started.
class UpdaterRunTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure in the base SetUp() only leaves that function, so it has to be asked for
        // before the database is used.
        if (HasFatalFailure())
            return;
        clearTables({QStringLiteral("VERSION")});
        // Resolves links in the temporary path, so that the paths compared as text in messages and
        // log lines have one form.
        base = QDir(m_base.path()).canonicalPath() + QLatin1Char('/');
        prog = base + QStringLiteral("program/");
        tree = base + QStringLiteral("tree/");
        outside = base + QStringLiteral("outside/");
        log = base + QStringLiteral("launch.log");
        for (const QString &d : {prog, tree, outside})
            QDir().mkpath(d);
        // The updater keeps this pointer, so TearDown() takes it back before m_dialogs is
        // destroyed.
        updater::setUpdateDialogs(&m_dialogs);
    }
    void TearDown() override
    {
        updater::setUpdateDialogs(nullptr);
        DatabaseTest::TearDown();
    }

    // Adds a row and replaces none, so a test with several passes clears VERSION before each call.
    void setServerVersion(const QString &version)
    {
        exec(QStringLiteral("INSERT INTO VERSION (TARGET, VERSION) VALUES ('marc', '%1')").arg(version));
    }
    // The same arguments give the same bytes, which is why tests can compare an installed file
    // with a new call. The log path is part of the program, so call this only after SetUp().
    QByteArray oldMain() const { return fixtureProgram(QStringLiteral("1.0.0.99"), log, QStringLiteral("old")); }
    // Padding makes the program larger, for tests that have to catch its download while it is
    // under way.
    QByteArray newMain(qsizetype padding = 0) const
    {
        return fixtureProgram(QStringLiteral("1.0.1.0"), log, QStringLiteral("new"), padding);
    }
    // May be called again in one test to replace the server, for example by one with other
    // options. The ASSERT leaves only this helper, not the test that called it.
    void startSource(const QStringList &extra = {})
    {
        ASSERT_TRUE(source.start(tree, extra)) << "FTP fixture did not start";
        // Without this, the new override would be built first and remember the previous server's
        // port as the old value; destroying the previous override afterwards would then undo the
        // new port.
        ftpPort.reset(); // restores the old value first
        ftpPort = std::make_unique<EnvOverride>("MOSSBANK_FTP_PORT", QByteArray::number(source.port()));
    }
    // One pass on the program folder; the window stays for inspection.
    std::unique_ptr<TBasicFrm> runPass(const std::function<void(TBasicFrm &)> &during = {})
    {
        auto form = std::make_unique<TBasicFrm>(prog);
        bool finished = false;
        // Connected before show(), which starts the pass, so that even a very short pass is
        // noticed.
        QObject::connect(form.get(), &TBasicFrm::finished, [&] { finished = true; });
        QTimer probe;
        if (during) {
            // The probe shares the event loop with the pass, so it sees the pass in progress
            // without a second thread.
            QObject::connect(&probe, &QTimer::timeout, [&] { during(*form); });
            probe.start(20);
        }
        form->show();
        // An EXPECT, since ASSERT cannot be used in a function that returns a value. The form is
        // handed back even if the pass did not end.
        EXPECT_TRUE(waitUntil([&] { return finished; })) << "the pass did not end";
        probe.stop();
        return form;
    }
    // The launches the fixture main programs logged: "<folder>|<arguments>|<tag>".
    QStringList launches(int expected)
    {
        // The main program is a process of its own and writes its line some time after the pass
        // ends. The outcome of the wait is not checked: the lines found are returned, and the
        // caller's comparison fails if too few came or if there are more than expected.
        waitUntil([&] { return readLines(log).size() >= expected; }, 20000);
        return readLines(log);
    }
    QString launch(const QString &token, const QString &tag) const
    {
        // absolutePath() drops the trailing slash of prog, which the logged folder does not have
        // either.
        return QDir(prog).absolutePath() + QLatin1Char('|') + token + QLatin1Char('|') + tag;
    }
    static QFile::Permissions mode(const QString &path) { return QFileInfo(path).permissions(); }

    // Declared first and so destroyed last, after the server object that offers a folder inside
    // it.
    QTemporaryDir m_base;
    QString base, prog, tree, outside, log;
    FtpSource source;
    std::unique_ptr<EnvOverride> ftpPort;
    ForwardedUpdateDialogs m_dialogs;
};

// Mode 0755. Qt reports the rights of the current user next to those of the owner; the tests own
// their files, so both sets are the same.
constexpr auto kExecMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser | QFileDevice::ReadGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
// Mode 0644, for files listed without an executable bit.
constexpr auto kPlainMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
    | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;

TEST_F(UpdaterRunTest, NewerVersionMirrorsTheTreeSwapsAndRelaunches)
{
    const QString hangul = QStringLiteral("sub/한글 폴더/책 목록.txt");
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("Mossbank_MARC"), newMain(), true));
    // An updater is a whole program of this machine with the updater's mark and no version stamp.
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("MossbankUpdate_marc"),
                              withUpdaterMark(readTempFile(QStringLiteral("/bin/true"))), true));
    // Staging is case-sensitive, so this file has to arrive under its own name next to
    // Mossbank_MARC and must not be taken for the main program.
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("Mossbank_marc"), "a case variant is a file of its own"));
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("readme.txt"), "read me"));
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("tools/run.sh"), "#!/bin/sh\n", true));
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("sub/Mossbank_MARC"), "not staged below the root"));
    ASSERT_TRUE(writeTempFile(tree + hangul, QStringLiteral("한글 내용").toUtf8()));
    ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC"), oldMain(), true));
    setServerVersion(QStringLiteral("1010"));
    startSource();

    const auto form = runPass();

    EXPECT_EQ(scriptedDialogs().messages(), (QStringList{kNewer, kDone}));
    // Mossbank_MARC appears without a .temp beside it, since the swap renames the staged copy. The
    // copy below sub goes straight to its own name.
    const QStringList expectedFiles{QStringLiteral("MossbankUpdate_marc.temp"), QStringLiteral("Mossbank_MARC"),
                                    QStringLiteral("Mossbank_marc"), QStringLiteral("readme.txt"),
                                    QStringLiteral("sub/Mossbank_MARC"), hangul, QStringLiteral("tools/run.sh")};
    QStringList sorted = expectedFiles;
    sorted.sort();
    EXPECT_EQ(filesBelow(prog), sorted);
    for (const QString &f : expectedFiles) {
        // The staged updater has another name than its source, so the name is mapped back before
        // the bytes are compared.
        const QString remote = f == QStringLiteral("MossbankUpdate_marc.temp") ? QStringLiteral("MossbankUpdate_marc") : f;
        EXPECT_EQ(readTempFile(prog + f), readTempFile(tree + remote)) << f.toStdString();
    }
    // The executable bit follows the server's listing, for ordinary files such as tools/run.sh as
    // well as for the two programs.
    EXPECT_EQ(mode(prog + QStringLiteral("Mossbank_MARC")), kExecMode);
    EXPECT_EQ(mode(prog + QStringLiteral("MossbankUpdate_marc.temp")), kExecMode);
    EXPECT_EQ(mode(prog + QStringLiteral("tools/run.sh")), kExecMode);
    EXPECT_EQ(mode(prog + QStringLiteral("readme.txt")), kPlainMode);

    // The token tells the started program what happened: 4417up after a swap, 4417 when the
    // installed program was left as it was.
    EXPECT_EQ(form->startedToken(), QStringLiteral("4417up"));
    EXPECT_EQ(launches(1), QStringList{launch(QStringLiteral("4417up"), QStringLiteral("new"))});

    auto *bar1 = form->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    auto *bar2 = form->findChild<QProgressBar *>(QStringLiteral("ProgressBar2"));
    ASSERT_TRUE(bar1 && bar2);
    EXPECT_EQ(bar1->value(), bar1->maximum());
    EXPECT_EQ(bar2->value(), bar2->maximum());
    // TotalSize counts the bytes of the whole tree, so at the end both of its numbers are the sum
    // of all file sizes.
    qint64 total = 0;
    for (const QString &f : filesBelow(tree))
        total += QFileInfo(tree + f).size();
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("TotalSize"))->text(), QStringLiteral("%1 / %1").arg(total));
    // DownSize counts the file being transferred, so its last text shows the size of the file
    // fetched last, here the main program.
    const qint64 mainSize = QFileInfo(tree + QStringLiteral("Mossbank_MARC")).size();
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("DownSize"))->text(), QStringLiteral("%1 / %1").arg(mainSize));
    EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("edWorkLB"))->text(),
              QStringLiteral("UPDATE FILE을 다운로드 받고 있습니다."));
    // The pass hides its window when it ends, but the form still exists and its labels can be
    // read.
    EXPECT_FALSE(form->isVisible());
}

// Equal, lower, missing and empty server versions all mean no download. The walk through the tree
// has still created its folders by then, so docs exists in prog while guide.txt does not.
TEST_F(UpdaterRunTest, NoNewerVersionCreatesFoldersOnlyAndStartsWithLaunchToken)
{
    // In row, nullopt stands for no row at all and a null QString for a row with an empty text.
    // Both lead to the message about the missing version before the usual one.
    struct Case { const char *what; std::optional<QString> row; QStringList messages; };
    const QList<Case> cases = {
        {"equal", QStringLiteral("10099"), {kNothingNew}},
        {"sorts before", QStringLiteral("100123"), {kNothingNew}},
        {"row missing", std::nullopt, {kNoRow, kNothingNew}},
        {"row empty", QString(), {kNoRow, kNothingNew}},
    };
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("Mossbank_MARC"), newMain(), true));
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("docs/guide.txt"), "guide"));
    startSource();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        scriptedDialogs().reset();
        clearTables({QStringLiteral("VERSION")});
        // The log is removed for each case, so launches(1) sees the lines of this case alone.
        QFile::remove(log);
        // Takes away the docs folder made by the previous case, so that its check below means
        // something each time.
        QDir(prog).removeRecursively();
        ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC"), oldMain(), true));
        if (c.row)
            setServerVersion(*c.row);

        const auto form = runPass();

        EXPECT_EQ(scriptedDialogs().messages(), c.messages);
        EXPECT_EQ(filesBelow(prog), QStringList{QStringLiteral("Mossbank_MARC")});
        EXPECT_TRUE(QFileInfo(prog + QStringLiteral("docs")).isDir());
        EXPECT_EQ(readTempFile(prog + QStringLiteral("Mossbank_MARC")), oldMain());
        EXPECT_EQ(launches(1), QStringList{launch(QStringLiteral("4417"), QStringLiteral("old"))});

        // Showing or activating the window again starts no second pass.
        form->show();
        form->FormActivate();
        // The condition never holds, so this just runs the event loop for 50 ms, enough for a
        // wrongly started second pass to show a message.
        waitUntil([] { return false; }, 50);
        EXPECT_EQ(scriptedDialogs().messages(), c.messages);
        form->close();
    }
    // The last case's log still holds one line, so showing the window again started no second
    // program either.
    EXPECT_EQ(launches(1).size(), 1);
}

// Without a server version the pass goes on as if nothing were newer: it reports the failed
// connection, then the failed query, then that there is nothing to update, and starts the
// installed program.
TEST_F(UpdaterRunTest, UnreachableDatabaseMeansNoUpdate)
{
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("Mossbank_MARC"), newMain(), true));
    ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC"), oldMain(), true));
    setServerVersion(QStringLiteral("1010"));
    startSource();
    // Set only after the VERSION row was written, so that it is the pass that meets the closed
    // port.
    EnvOverride closedPort("MOSSBANK_DB_PORT", "1");

    const auto form = runPass();

    const QStringList shown = scriptedDialogs().messages();
    ASSERT_EQ(shown.size(), 3) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(shown.at(0).startsWith(QStringLiteral("DB연결 실패!!!\r\n")));
    // A reason has to follow the heading. Its wording comes from the database side, so only its
    // presence is checked.
    EXPECT_GT(shown.at(0).size(), QStringLiteral("DB연결 실패!!!\r\n").size());
    EXPECT_TRUE(shown.at(1).startsWith(kFailed));
    EXPECT_EQ(shown.at(2), kNothingNew);
    EXPECT_EQ(launches(1), QStringList{launch(QStringLiteral("4417"), QStringLiteral("old"))});
}

// If the source cannot be reached or refuses the login, the pass shows one message, asks nothing
// about versions and starts the installed program, although the server row is newer.
TEST_F(UpdaterRunTest, UnreachableUpdateSourceSaysSoAndStartsTheProgram)
{
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("Mossbank_MARC"), newMain(), true));
    ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC"), oldMain(), true));
    setServerVersion(QStringLiteral("1010"));
    startSource();
    struct Case { const char *what; const char *variable; QByteArray value; };
    const Case cases[] = {
        {"nobody listening", "MOSSBANK_FTP_PORT", "1"},
        {"login refused", "MOSSBANK_FTP_PASSWORD", "wrong password"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        scriptedDialogs().reset();
        QFile::remove(log);
        // Lives for one turn and then restores the value it replaced, so the second case has the
        // working port again and fails by its password alone.
        EnvOverride broken(c.variable, c.value);

        const auto form = runPass();

        EXPECT_EQ(scriptedDialogs().messages(), QStringList{kCannotConnect});
        EXPECT_EQ(launches(1), QStringList{launch(QStringLiteral("4417"), QStringLiteral("old"))});
        EXPECT_EQ(filesBelow(prog), QStringList{QStringLiteral("Mossbank_MARC")});
    }
}

TEST_F(UpdaterRunTest, LeftoverStagedCopyIsSwappedInByRename)
{
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("readme.txt"), "read me"));
    ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC"), oldMain(), true));
    ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC.temp"), newMain(), true));
    setServerVersion(QStringLiteral("10099"));
    startSource();

    const auto form = runPass();

    EXPECT_EQ(scriptedDialogs().messages(), (QStringList{kNothingNew, kDone}));
    EXPECT_EQ(readTempFile(prog + QStringLiteral("Mossbank_MARC")), newMain());
    EXPECT_FALSE(QFile::exists(prog + QStringLiteral("Mossbank_MARC.temp")));
    EXPECT_EQ(launches(1), QStringList{launch(QStringLiteral("4417up"), QStringLiteral("new"))});
}

// With no program in the folder there is no installed version, and an empty text sorts before
// 1010, so the pass downloads. The swap then has nothing to replace and only gives the staged copy
// its final name.
TEST_F(UpdaterRunTest, MissingMainProgramIsTakenFromTheStagedCopy)
{
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("Mossbank_MARC"), newMain(), true));
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("readme.txt"), "read me"));
    setServerVersion(QStringLiteral("1010"));
    startSource();

    const auto form = runPass();

    EXPECT_EQ(scriptedDialogs().messages(), (QStringList{kNewer, kDone}));
    EXPECT_EQ(readTempFile(prog + QStringLiteral("Mossbank_MARC")), newMain());
    EXPECT_EQ(mode(prog + QStringLiteral("Mossbank_MARC")), kExecMode);
    EXPECT_EQ(launches(1), QStringList{launch(QStringLiteral("4417up"), QStringLiteral("new"))});
}

// The files are still fetched, but with no program in the folder and none staged the pass names
// the missing path instead of reporting success.
TEST_F(UpdaterRunTest, NoMainProgramAnywhereStartsNothing)
{
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("readme.txt"), "read me"));
    setServerVersion(QStringLiteral("1010"));
    startSource();

    const auto form = runPass();

    EXPECT_EQ(scriptedDialogs().messages(),
              (QStringList{kNewer, prog + QStringLiteral("Mossbank_MARC응용 프로그램을 찾을수가 없습니다.")}));
    EXPECT_TRUE(form->startedToken().isEmpty());
    // Needs no wait for a late line: the empty token already says that no program was started.
    EXPECT_FALSE(QFile::exists(log));
}

// Names that do not map into the folder are reported one by one and left out, and the rest of the
// tree is handled as usual. The link covers the case that localPathFor() cannot see, a harmless
// name whose place on the disk leads elsewhere.
TEST_F(UpdaterRunTest, HostileListingWritesNothingOutsideTheFolder)
{
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("Mossbank_MARC"), newMain(), true));
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("readme.txt"), "read me"));
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("link/x.txt"), "through a link"));
    ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC"), oldMain(), true));
    // A link in the program folder, named as a folder of the tree, pointing outside.
    ASSERT_TRUE(QFile::link(outside, prog + QStringLiteral("link")));
    const QString line = QStringLiteral("-rw-r--r--   1 owner    group           5 Jan 01 12:00 %1");
    // Each entry breaks another rule: a backslash, a parent step in a file and in a folder, a
    // control character, the reserved ending .part, and two lines in no known listing style.
    const QStringList hostile{
        line.arg(QStringLiteral("..\\evil")), line.arg(QStringLiteral("../outside/evil")),
        QStringLiteral("drwxr-xr-x   2 owner    group        4096 Jan 01 12:00 ../outside"),
        line.arg(QStringLiteral("ctl") + QChar(1) + QStringLiteral("name")), line.arg(QStringLiteral("x.part")),
        QStringLiteral("this is no listing line"), QStringLiteral("neither is this")};
    const QString extra = base + QStringLiteral("extra.json");
    QJsonObject lines;
    // The server takes a JSON object from folder to raw listing lines and adds them to its real
    // listing of that folder, here the root.
    lines.insert(QStringLiteral("/"), QJsonArray::fromStringList(hostile));
    ASSERT_TRUE(writeTempFile(extra, QJsonDocument(lines).toJson()));
    setServerVersion(QStringLiteral("1010"));
    startSource({QStringLiteral("--extra-lines"), extra});

    const auto form = runPass();

    // Hidden entries count too, so a dot file written there would also be noticed.
    EXPECT_TRUE(QDir(outside).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    const QStringList shown = scriptedDialogs().messages();
    // A refused name is reported by its remote path, the folder "/" followed by the name as
    // listed. The folder /link is refused as a whole, so link/x.txt gets no message of its own.
    for (const QString &name : {QStringLiteral("/..\\evil"), QStringLiteral("/../outside/evil"),
                                QStringLiteral("/../outside"), QStringLiteral("/ctl") + QChar(1) + QStringLiteral("name"),
                                QStringLiteral("/x.part"), QStringLiteral("/link")})
        EXPECT_TRUE(shown.contains(kFailed + name)) << name.toStdString();
    // The unreadable lines of one folder make one report.
    EXPECT_EQ(shown.filter(QStringLiteral("this is no listing line")).size(), 1);
    EXPECT_EQ(shown.filter(QStringLiteral("neither is this")).size(), 1);
    // The sound part of the tree still arrives.
    EXPECT_EQ(readTempFile(prog + QStringLiteral("readme.txt")), QByteArray("read me"));
    // Refused names do not count as failed downloads: the swap still takes place, unlike after a
    // broken transfer.
    EXPECT_EQ(readTempFile(prog + QStringLiteral("Mossbank_MARC")), newMain());
    EXPECT_TRUE(shown.endsWith(kDone));
    EXPECT_EQ(launches(1), QStringList{launch(QStringLiteral("4417up"), QStringLiteral("new"))});
}

// A folder that cannot be listed leaves the tree incomplete, so the pass stops there. There is one
// message and no word on versions, which shows that the walk comes before the version check and
// the downloads.
TEST_F(UpdaterRunTest, RefusedFolderListingEndsTheWalk)
{
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("Mossbank_MARC"), newMain(), true));
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("locked/a.txt"), "a"));
    ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC"), oldMain(), true));
    setServerVersion(QStringLiteral("1010"));
    startSource({QStringLiteral("--refuse-list"), QStringLiteral("/locked")});

    const auto form = runPass();

    const QStringList shown = scriptedDialogs().messages();
    ASSERT_EQ(shown.size(), 1);
    // After the path comes the reason for the refusal, whose wording is left open.
    EXPECT_TRUE(shown.at(0).startsWith(kFailed + QStringLiteral("/locked/: ")));
    EXPECT_EQ(readTempFile(prog + QStringLiteral("Mossbank_MARC")), oldMain());
    EXPECT_EQ(launches(1), QStringList{launch(QStringLiteral("4417"), QStringLiteral("old"))});
}

// Folders are created during the walk, so a file standing where a folder is needed ends the pass
// before any download. The message names the local path, not the remote one.
TEST_F(UpdaterRunTest, FileInTheWayOfAFolderEndsTheWalk)
{
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("Mossbank_MARC"), newMain(), true));
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("data/a.txt"), "a"));
    ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC"), oldMain(), true));
    ASSERT_TRUE(writeTempFile(prog + QStringLiteral("data"), "a file where a folder should be"));
    setServerVersion(QStringLiteral("1010"));
    startSource();

    const auto form = runPass();

    EXPECT_EQ(scriptedDialogs().messages(), QStringList{kFailed + prog + QStringLiteral("data: 폴더가 아닙니다")});
    EXPECT_EQ(readTempFile(prog + QStringLiteral("Mossbank_MARC")), oldMain());
    EXPECT_EQ(launches(1), QStringList{launch(QStringLiteral("4417"), QStringLiteral("old"))});
}

// A connection lost during a download must leave the files finished so far, remove the partial one
// and keep the installed program. The write limit slows the server enough for the probe to meet
// big.bin.part half written.
TEST_F(UpdaterRunTest, ServerKilledMidFileLeavesOldProgramAndNoPartialFile)
{
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("Mossbank_MARC"), newMain(), true));
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("big.bin"), QByteArray(400000, 'b')));
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("readme.txt"), "read me"));
    ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC"), oldMain(), true));
    setServerVersion(QStringLiteral("1010"));
    startSource({QStringLiteral("--write-limit"), QStringLiteral("40000")});

    bool killed = false;
    bool closeIgnored = false;
    const auto form = runPass([&](TBasicFrm &f) {
        // Data goes to a file with .part added and gets its real name later, so a .part file with
        // some bytes in it means the transfer is running. The flag lets this step happen once, as
        // the probe fires every 20 ms.
        if (!killed && QFileInfo(prog + QStringLiteral("big.bin.part")).size() > 0) {
            f.close(); // a close request while the pass runs is ignored
            closeIgnored = f.isVisible() && f.isRunning();
            source.kill();
            killed = true;
        }
    });

    ASSERT_TRUE(killed);
    EXPECT_TRUE(closeIgnored);
    const QStringList shown = scriptedDialogs().messages();
    // At least two, since files still waiting when the server went away may add messages of their
    // own.
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.at(0), kNewer);
    EXPECT_TRUE(shown.at(1).startsWith(kFailed));
    EXPECT_FALSE(shown.contains(kDone));
    // readme.txt is here because it was fetched before big.bin; after the kill nothing more could
    // arrive.
    EXPECT_EQ(filesBelow(prog), (QStringList{QStringLiteral("Mossbank_MARC"), QStringLiteral("readme.txt")}));
    EXPECT_EQ(readTempFile(prog + QStringLiteral("Mossbank_MARC")), oldMain());
    EXPECT_EQ(launches(1), QStringList{launch(QStringLiteral("4417"), QStringLiteral("old"))});
}

// The listing promises 999 bytes and the transfer ends properly after 5, so only comparing the two
// sizes reveals the gap. The old short.txt survives because the new bytes never went into it
// directly.
TEST_F(UpdaterRunTest, FileShorterThanListedIsRefused)
{
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("Mossbank_MARC"), newMain(), true));
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("short.txt"), "12345"));
    ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC"), oldMain(), true));
    ASSERT_TRUE(writeTempFile(prog + QStringLiteral("short.txt"), "the old, whole file"));
    const QString extra = base + QStringLiteral("extra.json");
    QJsonObject lines;
    lines.insert(QStringLiteral("/"), QJsonArray{QStringLiteral(
                                          "-rw-r--r--   1 owner    group         999 Jan 01 12:00 short.txt")});
    ASSERT_TRUE(writeTempFile(extra, QJsonDocument(lines).toJson()));
    setServerVersion(QStringLiteral("1010"));
    // Hiding the real entry matters: with it the listing would name short.txt twice, once with its
    // true size of 5.
    startSource({QStringLiteral("--hide"), QStringLiteral("/short.txt"), QStringLiteral("--extra-lines"), extra});

    const auto form = runPass();

    EXPECT_EQ(scriptedDialogs().messages(),
              (QStringList{kNewer, kFailed + prog + QStringLiteral("short.txt: 5 / 999 바이트")}));
    EXPECT_EQ(readTempFile(prog + QStringLiteral("short.txt")), QByteArray("the old, whole file"));
    // The one failed file also keeps the new main program out, and no staged or partial copy is
    // left behind.
    EXPECT_EQ(filesBelow(prog), (QStringList{QStringLiteral("Mossbank_MARC"), QStringLiteral("short.txt")}));
    EXPECT_EQ(readTempFile(prog + QStringLiteral("Mossbank_MARC")), oldMain());
    EXPECT_EQ(launches(1), QStringList{launch(QStringLiteral("4417"), QStringLiteral("old"))});
}

// A full disk would fail every further file too, so the pass ends its downloads after the first
// such error instead of showing a box for each.
TEST_F(UpdaterRunTest, FullDiskEndsTheDownloadsAfterOneMessage)
{
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("Mossbank_MARC"), newMain(), true));
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("big.bin"), QByteArray(300000, 'b')));
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("small.txt"), "small"));
    ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC"), oldMain(), true));
    // A staged copy of an earlier pass is not swapped in by a pass with a failed file.
    ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC.temp"), newMain(), true));
    setServerVersion(QStringLiteral("1010"));
    startSource();

    // Files of this process may not grow beyond 100 kB: a write past it fails as on a full disk.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going past the limit raises SIGXFSZ, which would end this process by default. Ignored, the
    // write just returns an error, so this has to come before the limit is set.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered; the hard one stays, so the old value can be put back. The
    // server was started earlier and keeps its own limit.
    small.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto form = runPass();
    // Restored right after the pass and before any ASSERT, since an early return would leave the
    // limit on for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    const QStringList shown = scriptedDialogs().messages();
    ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shown.at(0), kNewer);
    EXPECT_TRUE(shown.at(1).startsWith(kFailed)) << shown.at(1).toStdString();
    EXPECT_FALSE(filesBelow(prog).contains(QStringLiteral("big.bin")));
    EXPECT_TRUE(filesBelow(prog).filter(QStringLiteral(".part")).isEmpty());
    EXPECT_EQ(readTempFile(prog + QStringLiteral("Mossbank_MARC")), oldMain());
    // Kept but not used: the staged copy stays for a later pass that ends without a failed file.
    EXPECT_EQ(readTempFile(prog + QStringLiteral("Mossbank_MARC.temp")), newMain());
    EXPECT_EQ(launches(1), QStringList{launch(QStringLiteral("4417"), QStringLiteral("old"))});
}

// An open connection that brings no more data gives no error by itself, so only the time out can
// end the pass. Afterwards the partial file is gone and the installed program starts.
TEST_F(UpdaterRunTest, StalledTransferFailsAfterTheTimeOut)
{
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("Mossbank_MARC"), newMain(), true));
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("big.bin"), QByteArray(300000, 'b')));
    ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC"), oldMain(), true));
    setServerVersion(QStringLiteral("1010"));
    // The server sends part of a download, then nothing more on an open connection.
    startSource({QStringLiteral("--stall-after"), QStringLiteral("50000")});
    // Shortened so that the pass gives up soon enough for the test to wait for it.
    EnvOverride timeout("MOSSBANK_FTP_TIMEOUT", "2");

    const auto form = runPass();

    const QStringList shown = scriptedDialogs().messages();
    ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shown.at(0), kNewer);
    EXPECT_TRUE(shown.at(1).startsWith(kFailed));
    EXPECT_EQ(filesBelow(prog), QStringList{QStringLiteral("Mossbank_MARC")});
    EXPECT_EQ(readTempFile(prog + QStringLiteral("Mossbank_MARC")), oldMain());
    EXPECT_EQ(launches(1), QStringList{launch(QStringLiteral("4417"), QStringLiteral("old"))});
}

// Each broken program arrives complete as far as FTP can tell, so only a look into the staged file
// can refuse it. A refused copy has to be deleted, since a leftover .temp would be swapped in by a
// later pass.
TEST_F(UpdaterRunTest, BrokenMainProgramOnTheSourceIsDroppedAndTheOldOneStarts)
{
    const QByteArray elf = readTempFile(QStringLiteral(UPDATER_STAMPED_PROGRAM));
    // Guards against an unread fixture: with an empty array the cut cases would test nothing.
    ASSERT_GT(elf.size(), 1000);
    const QByteArray otherMachine = forAnotherMachine(elf);
    const QString noStamp = QStringLiteral("받은 프로그램 파일에 버전 정보가 없습니다.");
    const struct {
        const char *what;
        QByteArray served;
        QString reason;
    } cases[] = {
        {"empty", QByteArray(), kEmptyFile},
        {"cut at half", elf.left(elf.size() / 2), kCutFile},
        {"cut by one byte", elf.left(elf.size() - 1), kCutFile},
        {"another machine", otherMachine, kNotProgram},
        {"text with a stamp", QByteArray("MZ not for here MOSSBANK_FILEVERSION:1.0.1.0") + '\0', kNotProgram},
        {"script without a stamp", QByteArray("#!/bin/sh\nexit 0\n"), noStamp},
        {"script of a missing shell", newMain().replace("#!/bin/sh", "#!/no/such/sh"), kNotProgram},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        scriptedDialogs().reset();
        QFile::remove(log);
        clearTables({QStringLiteral("VERSION")});
        ASSERT_TRUE(writeTempFile(tree + QStringLiteral("Mossbank_MARC"), c.served, true));
        ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC"), oldMain(), true));
        setServerVersion(QStringLiteral("1010"));
        // The port is 0 until the server runs, so it starts once, in the first turn. It reads tree
        // when asked, so the later cases only replace the file there.
        if (source.port() == 0)
            startSource();

        const auto form = runPass();

        EXPECT_EQ(scriptedDialogs().messages(), (QStringList{kNewer, kFailed + c.reason}));
        EXPECT_EQ(readTempFile(prog + QStringLiteral("Mossbank_MARC")), oldMain());
        EXPECT_FALSE(QFile::exists(prog + QStringLiteral("Mossbank_MARC.temp")));
        EXPECT_EQ(form->startedToken(), QStringLiteral("4417"));
        EXPECT_EQ(launches(1), QStringList{launch(QStringLiteral("4417"), QStringLiteral("old"))});
    }
    // The real stamped program passes the same check, published as its own version over an older one.
    scriptedDialogs().reset();
    QFile::remove(log);
    clearTables({QStringLiteral("VERSION")});
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("Mossbank_MARC"), elf, true));
    ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC"),
                              fixtureProgram(QStringLiteral("0.9.0.0"), log, QStringLiteral("old")), true));
    setServerVersion(QStringLiteral(UPDATER_PROJECT_VERSION).remove(QLatin1Char('.')));
    const auto form = runPass();
    EXPECT_EQ(scriptedDialogs().messages(), (QStringList{kNewer, kDone}));
    EXPECT_EQ(readTempFile(prog + QStringLiteral("Mossbank_MARC")), elf);
    // The stamped program prints its version and writes no launch log, so the token is what shows
    // that it was started.
    EXPECT_EQ(form->startedToken(), QStringLiteral("4417up"));
}

// A received updater has to pass three questions: can it run on this machine and is it whole, is
// it free of a main program's version stamp, and does it carry the updater's mark. The first
// failure gives the reason shown. Only the staged updater is dropped; the one in use and the main
// program's update are not affected.
TEST_F(UpdaterRunTest, BrokenUpdaterOnTheSourceIsDroppedAndTheWorkingOneKept)
{
    const QByteArray elf = readTempFile(QStringLiteral(UPDATER_STAMPED_PROGRAM));
    ASSERT_GT(elf.size(), 1000);
    const QByteArray otherMachine = forAnotherMachine(elf);
    // The text after the reason says that the present updater stays in use. %1 takes the reason of
    // each case.
    const QString kept = QStringLiteral("MossbankUpdate_marc: %1\r\n지금의 업데이트 프로그램을 그대로 씁니다.");
    const struct {
        const char *what;
        QByteArray served;
        QString reason;
    } cases[] = {
        {"empty", QByteArray(), kEmptyFile},
        {"text", QByteArray("updater, next version"), kNotProgram},
        {"another machine", otherMachine, kNotProgram},
        {"script of a missing shell", QByteArray("#!/no/such/sh\nexit 0\n"), kNotProgram},
        {"cut inside its code", elf.left(elf.size() / 2), kCutFile},
        // The main program uploaded under the updater's name: whole, but stamped.
        {"the main program", elf,
         QStringLiteral("받은 파일이 업데이트 프로그램이 아니라 버전 정보(%1)가 있는 본 프로그램입니다.")
             .arg(QStringLiteral(UPDATER_PROJECT_VERSION))},
#ifdef UPDATER_MAIN_PROGRAM
        {"the built main program", readTempFile(QStringLiteral(UPDATER_MAIN_PROGRAM)),
         QStringLiteral("받은 파일이 업데이트 프로그램이 아니라 버전 정보(%1)가 있는 본 프로그램입니다.")
             .arg(QStringLiteral(UPDATER_PROJECT_VERSION))},
#endif
        // Runnable, unstamped, but no updater: each would open no window or start itself in a loop.
        {"a program of this machine", readTempFile(QStringLiteral("/bin/true")), kNoMark},
        {"a script of a present shell", QByteArray("#!/bin/sh\nexit 0\n"), kNoMark},
        {"the main program with its stamp damaged",
         QByteArray(elf).replace("MOSSBANK_FILEVERSION:", "MOSSBANK_FILEVERSIO?:"), kNoMark},
        {"a mark without its version", readTempFile(QStringLiteral("/bin/true")) + "MOSSBANK_UPDATERMARK:1.0", kNoMark},
        // The source still holding the updater of a version before the mark.
        {"an updater from before the mark", withoutUpdaterMark(readTempFile(QStringLiteral(UPDATER_PROGRAM))), kNoMark},
    };
    // One server for all cases: each turn only changes the files in tree, which are read when they
    // are requested.
    startSource();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        scriptedDialogs().reset();
        QFile::remove(log);
        clearTables({QStringLiteral("VERSION")});
        ASSERT_TRUE(writeTempFile(tree + QStringLiteral("Mossbank_MARC"), newMain(), true));
        ASSERT_TRUE(writeTempFile(tree + QStringLiteral("MossbankUpdate_marc"), c.served, true));
        ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC"), oldMain(), true));
        setServerVersion(QStringLiteral("1010"));

        const auto form = runPass();

        // The main program still comes in: only the broken updater is refused.
        EXPECT_EQ(scriptedDialogs().messages(), (QStringList{kNewer, kFailed + kept.arg(c.reason), kDone}));
        // A refused copy must not stay, because the main program would swap it in.
        EXPECT_FALSE(QFile::exists(prog + QStringLiteral("MossbankUpdate_marc.temp")));
        EXPECT_EQ(readTempFile(prog + QStringLiteral("Mossbank_MARC")), newMain());
        EXPECT_EQ(launches(1), QStringList{launch(QStringLiteral("4417up"), QStringLiteral("new"))});
    }
    // The built updater stays staged for the main program to swap in.
    const QByteArray updater = readTempFile(QStringLiteral(UPDATER_PROGRAM));
    // Without this, an updater that could not be read would be served as an empty file and the
    // failure below would be harder to understand.
    ASSERT_GT(updater.size(), 1000);
    scriptedDialogs().reset();
    QFile::remove(log);
    clearTables({QStringLiteral("VERSION")});
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("MossbankUpdate_marc"), updater, true));
    ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC"), oldMain(), true));
    setServerVersion(QStringLiteral("1010"));
    const auto form = runPass();
    EXPECT_EQ(scriptedDialogs().messages(), (QStringList{kNewer, kDone}));
    EXPECT_EQ(readTempFile(prog + QStringLiteral("MossbankUpdate_marc.temp")), updater);
}

// The staged program's own stamp is checked against the server's text. If an older one were
// swapped in, the installed version would still sort before the server's, and each start would
// download the same file again. With the server at 1002, stamps reading 1000 and 1001 are refused,
// 1002 and 1003 are taken.
TEST_F(UpdaterRunTest, MainProgramOlderThanTheServersVersionIsNeverSwappedIn)
{
    const QString installed = QStringLiteral("1.0.0.1");
    const struct {
        const char *what;
        QString served; // the stamp of the source's main program
        QString server; // VERSION's text
        bool swapped;
    } cases[] = {
        {"the installed version again", installed, QStringLiteral("1002"), false},
        {"an older one", QStringLiteral("1.0.0.0"), QStringLiteral("1002"), false},
        {"the server's version", QStringLiteral("1.0.0.2"), QStringLiteral("1002"), true},
        {"newer than the server's", QStringLiteral("1.0.0.3"), QStringLiteral("1002"), true},
    };
    startSource();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        scriptedDialogs().reset();
        QFile::remove(log);
        clearTables({QStringLiteral("VERSION")});
        const QByteArray served = fixtureProgram(c.served, log, QStringLiteral("served"));
        const QByteArray old = fixtureProgram(installed, log, QStringLiteral("old"));
        ASSERT_TRUE(writeTempFile(tree + QStringLiteral("Mossbank_MARC"), served, true));
        ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC"), old, true));
        setServerVersion(c.server);

        const auto form = runPass();

        // Holds in both outcomes: a swap renames the staged copy away and a refusal deletes it.
        EXPECT_FALSE(QFile::exists(prog + QStringLiteral("Mossbank_MARC.temp")));
        if (c.swapped) {
            EXPECT_EQ(scriptedDialogs().messages(), (QStringList{kNewer, kDone}));
            EXPECT_EQ(readTempFile(prog + QStringLiteral("Mossbank_MARC")), served);
            EXPECT_EQ(launches(1), QStringList{launch(QStringLiteral("4417up"), QStringLiteral("served"))});
            continue;
        }
        const QStringList shown = scriptedDialogs().messages();
        ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(shown.at(0), kNewer);
        EXPECT_TRUE(shown.at(1).startsWith(kFailed)) << shown.at(1).toStdString();
        // The message has to name both sides, the stamp with its dots and the server's text
        // without them.
        EXPECT_TRUE(shown.at(1).contains(c.served) && shown.at(1).contains(c.server)) << shown.at(1).toStdString();
        EXPECT_EQ(readTempFile(prog + QStringLiteral("Mossbank_MARC")), old);
        EXPECT_EQ(form->startedToken(), QStringLiteral("4417"));
        EXPECT_EQ(launches(1), QStringList{launch(QStringLiteral("4417"), QStringLiteral("old"))});
    }
    // A folder without a main program still takes the staged copy, whatever its version.
    scriptedDialogs().reset();
    QFile::remove(log);
    QFile::remove(prog + QStringLiteral("Mossbank_MARC"));
    const QByteArray older = fixtureProgram(QStringLiteral("1.0.0.0"), log, QStringLiteral("served"));
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("Mossbank_MARC"), older, true));
    const auto form = runPass();
    EXPECT_EQ(scriptedDialogs().messages(), (QStringList{kNewer, kDone}));
    EXPECT_EQ(readTempFile(prog + QStringLiteral("Mossbank_MARC")), older);
}

// The versions are equal and nothing is staged, so the pass goes straight to starting a file
// without its executable bit. The failed start is reported with the path and a reason, and the
// token stays empty because it is set only for a program that started.
TEST_F(UpdaterRunTest, MainProgramThatCannotStartIsReported)
{
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("readme.txt"), "read me"));
    ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC"), oldMain(), false)); // not executable
    setServerVersion(QStringLiteral("10099"));
    startSource();

    const auto form = runPass();

    const QStringList shown = scriptedDialogs().messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0), kNothingNew);
    EXPECT_TRUE(shown.at(1).startsWith(kFailed + prog + QStringLiteral("Mossbank_MARC: "))) << shown.at(1).toStdString();
    EXPECT_TRUE(form->startedToken().isEmpty());
}

// Runs the updater as a separate process, so that it can be killed or run twice at once without
// touching the test itself. The child inherits the environment, including the server's port, so
// startSource() has to come before startDriver().
class UpdaterProcessTest : public UpdaterRunTest {
protected:
    // An updater process of its own on the program folder; its messages come on stdout.
    std::unique_ptr<QProcess> startDriver()
    {
        auto p = std::make_unique<QProcess>();
        // Keeps warnings on stderr out of the message lines that the tests search.
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QStringLiteral(UPDATER_DRIVER), {prog});
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }
    static QString finish(QProcess &p)
    {
        // Runs the event loop while waiting, so QProcess goes on collecting output until the
        // driver quits at the end of its pass.
        EXPECT_TRUE(waitUntil([&] { return p.state() == QProcess::NotRunning; }));
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

// A killed updater cannot clean up, so what is on the disk at that moment has to be usable: the
// old program whole, the new one only under its .part name. The large program and the write limit
// leave time to hit the download.
TEST_F(UpdaterProcessTest, KilledMidDownloadKeepsARunnableProgramAndARerunCompletes)
{
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("Mossbank_MARC"), newMain(600000), true));
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("readme.txt"), "read me"));
    ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC"), oldMain(), true));
    setServerVersion(QStringLiteral("1010"));
    startSource({QStringLiteral("--write-limit"), QStringLiteral("60000")});

    auto driver = startDriver();
    // The staged name gets .part added as well, and more than 100000 bytes mean that the download
    // is well under way but far from the 600000 bytes of padding.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(prog + QStringLiteral("Mossbank_MARC.temp.part")).size() > 100000; }));
    driver->kill();
    driver->waitForFinished();

    EXPECT_EQ(readTempFile(prog + QStringLiteral("Mossbank_MARC")), oldMain());
    // The .temp name is given only to a finished download, so an interrupted one cannot be
    // mistaken for a staged program.
    EXPECT_FALSE(QFile::exists(prog + QStringLiteral("Mossbank_MARC.temp")));
    // Partial files and the lock file may be left by the kill. Any other file must equal its
    // source, which shows that no file gets its real name before it is whole.
    for (const QString &f : filesBelow(prog)) {
        if (f.endsWith(QStringLiteral(".part")) || f == QStringLiteral("MossbankUpdate_marc.lock")
            || f == QStringLiteral("Mossbank_MARC"))
            continue;
        EXPECT_EQ(readTempFile(prog + f), readTempFile(tree + f)) << f.toStdString() << " is partial";
    }
    // Starting the old program directly proves that it still runs. It is not started from prog by
    // the updater, so only the end of its log line is compared.
    EXPECT_EQ(QProcess::execute(prog + QStringLiteral("Mossbank_MARC"), {QStringLiteral("check")}), 0);
    ASSERT_EQ(launches(1).size(), 1);
    EXPECT_TRUE(launches(1).at(0).endsWith(QStringLiteral("|check|old")));

    // A new server without the write limit, so the second run is quick. The lock file left by the
    // killed process must not hold this run back.
    startSource();
    auto rerun = startDriver();
    const QString out = finish(*rerun);
    EXPECT_TRUE(out.contains(kDone)) << out.toStdString();
    EXPECT_EQ(readTempFile(prog + QStringLiteral("Mossbank_MARC")), newMain(600000));
    EXPECT_TRUE(filesBelow(prog).filter(QStringLiteral(".part")).isEmpty());
    // The second line, since the direct start above wrote the first. value() gives an empty text
    // if the line is missing, where at() would abort.
    EXPECT_EQ(launches(2).value(1), launch(QStringLiteral("4417up"), QStringLiteral("new")));
}

// Both updaters see the newer version on the server, so without a lock they would write the same
// files at once. The second has to wait for the whole pass of the first, including the swap, and
// then compare against the new program.
TEST_F(UpdaterProcessTest, TwoUpdatersOnOneFolderMakeTheirPassesOneAfterTheOther)
{
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("Mossbank_MARC"), newMain(300000), true));
    ASSERT_TRUE(writeTempFile(tree + QStringLiteral("readme.txt"), "read me"));
    ASSERT_TRUE(writeTempFile(prog + QStringLiteral("Mossbank_MARC"), oldMain(), true));
    setServerVersion(QStringLiteral("1010"));
    startSource({QStringLiteral("--write-limit"), QStringLiteral("100000")});

    auto first = startDriver();
    // The partial file shows that the first updater is in the middle of its pass, so the second
    // surely starts while the folder is taken.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(prog + QStringLiteral("Mossbank_MARC.temp.part")); }));
    auto second = startDriver();
    const QString out1 = finish(*first);
    const QString out2 = finish(*second);

    EXPECT_TRUE(out1.contains(kNewer) && out1.contains(kDone)) << out1.toStdString();
    // The second pass comes after the first one's swap: nothing newer is left to fetch.
    EXPECT_TRUE(out2.contains(kNothingNew) && !out2.contains(kNewer)) << out2.toStdString();
    // The waiting updater must not report the busy folder as a failure.
    EXPECT_FALSE(out1.contains(QStringLiteral("처리 실패")) || out2.contains(QStringLiteral("처리 실패")));
    QStringList started = launches(2);
    // The two started programs log on their own and may do so in either order. Sorting puts 4417up
    // first, because "u" comes before the "|" that follows 4417.
    started.sort();
    EXPECT_EQ(started, (QStringList{launch(QStringLiteral("4417up"), QStringLiteral("new")),
                                    launch(QStringLiteral("4417"), QStringLiteral("new"))}));
    EXPECT_EQ(readTempFile(prog + QStringLiteral("Mossbank_MARC")), newMain(300000));
}

} // namespace
