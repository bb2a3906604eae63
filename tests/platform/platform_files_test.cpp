// Version stamp, program-file names, process termination and safe writes.
#include "platform/process.h"
#include "platform/program_files.h"
#include "platform/safe_file.h"
#include "platform/version_stamp.h"
#include "platform/workbook_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <random>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>

using namespace mossbank;

namespace {

// The version the running test reports and the one read out of another program's file must both be
// the version the build passes in.
TEST(VersionStamp, ReadFromStampedProgram)
{
    EXPECT_EQ(programVersion(), QStringLiteral(MOSSBANK_TEST_VERSION));
    const auto v = readVersionStamp(QStringLiteral(STAMPED_PROGRAM));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, QStringLiteral(MOSSBANK_TEST_VERSION));
}

// A stamp counts only as marker, four dot-separated numbers and a closing NUL. In the first case
// the marker is followed at once by a NUL, and the search must go on to the second marker and its
// 2.3.4.5. "1..2.3" has its three dots but an empty part, so it yields nothing.
TEST(VersionStamp, OnlyFourNumbersAndNulCount)
{
    QTemporaryDir dir;
    const struct {
        QByteArray bytes;
        std::optional<QString> want;
    } cases[] = {
        {QByteArray("xx MOSSBANK_FILEVERSION:", 24) + '\0' + "MOSSBANK_FILEVERSION:2.3.4.5" + '\0', QStringLiteral("2.3.4.5")},
        {QByteArray("MOSSBANK_FILEVERSION:1.2.3") + '\0', std::nullopt},
        {QByteArray("MOSSBANK_FILEVERSION:1.2.3.4x") + '\0', std::nullopt},
        {QByteArray("MOSSBANK_FILEVERSION:1..2.3") + '\0', std::nullopt},
        {QByteArray("MOSSBANK_FILEVERSION:10.20.30.400") + '\0', QStringLiteral("10.20.30.400")},
        {QByteArray("nothing here"), std::nullopt},
    };
    int i = 0;
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::number(i++));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        EXPECT_EQ(readVersionStamp(path), c.want) << c.bytes.toStdString();
    }
    EXPECT_FALSE(readVersionStamp(dir.filePath(QStringLiteral("missing"))).has_value());
}

// Known names match in any letter case and come back in one fixed spelling. The .exe goes even
// when .temp follows it, while an unknown name such as other.exe keeps its ending.
TEST(ProgramFiles, ExeNamesMapToOurPrograms)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"MossbankUpdate_marc.exe", "MossbankUpdate_marc"},
        {"Mossbank_Marc.exe", "Mossbank_MARC"},
        {"MOSSBANK_MARC.EXE", "Mossbank_MARC"},
        {"MossbankUpdate_marc.exe.temp", "MossbankUpdate_marc.temp"},
        {"backLabel.eti", "backLabel.eti"},
        {"other.exe", "other.exe"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(localProgramName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// A copy of /bin/sleep under the updater's name (a script would show as its interpreter), in a
// folder of the test's own: every kill names that folder, so a run never ends another's programs.
class KillProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // program; TearDown is still called.
        ASSERT_TRUE(dir.isValid());
        program = dir.filePath(QStringLiteral("MossbankUpdate_marc"));
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void TearDown() override
    {
        // Reached with a live process when a kill missed or an assertion left the test early;
        // otherwise the sleep would run on for up to 30 seconds.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    void start()
    {
        process.start(program, {QStringLiteral("30")});
        ASSERT_TRUE(process.waitForStarted(5000));
    }
    // CrashExit is how QProcess reports an end by signal. The 5 second wait is well short of the
    // 30 second sleep, so a sleep that simply ran out is not taken for a kill.
    bool killedBySignal()
    {
        return process.waitForFinished(5000) && process.exitStatus() == QProcess::CrashExit;
    }
    // Members are destroyed in reverse order, so the process object goes before the folder that
    // holds its program file.
    QTemporaryDir dir;
    QString program;
    QProcess process;
};

TEST_F(KillProcessTest, FindsByNameIgnoringCaseAndBlanks)
{
    for (const char *name : {"mossbankupdate_MARC", "  MossbankUpdate_marc \t", "MossbankUpdate_marc.exe"}) {
        SCOPED_TRACE(name);
        // Each pass needs a process of its own; killedBySignal() has waited for the previous one
        // to end, which QProcess requires before it can start again.
        start();
        EXPECT_TRUE(KillProcess(QString::fromUtf8(name), dir.path()));
        EXPECT_TRUE(killedBySignal());
    }
}

// Removing the file leaves the running process alone but changes what its exe link reads, so the
// name comparison has to see past the added suffix.
TEST_F(KillProcessTest, FindsAProgramWhoseFileWasSwapped)
{
    start();
    ASSERT_TRUE(QFile::remove(program)); // /proc/PID/exe now ends in " (deleted)"
    EXPECT_TRUE(KillProcess(QStringLiteral("MossbankUpdate_marc"), dir.path()));
    EXPECT_TRUE(killedBySignal());
}

// "MossbankUpdate" is only the beginning of the running name, blanks trim to an empty name, and a
// folder that does not exist must not be treated like no folder given. None of these may end the
// process.
TEST_F(KillProcessTest, UnknownNameOrOtherFolderTerminatesNothing)
{
    start();
    QTemporaryDir other;
    EXPECT_FALSE(KillProcess(QStringLiteral("MossbankUpdate"), dir.path()));
    EXPECT_FALSE(KillProcess(QStringLiteral("   "), dir.path()));
    EXPECT_FALSE(KillProcess(QStringLiteral("MossbankUpdate_marc"), other.path()));
    EXPECT_FALSE(KillProcess(QStringLiteral("MossbankUpdate_marc"), other.filePath(QStringLiteral("missing"))));
    EXPECT_EQ(process.state(), QProcess::Running);
    // The folder may be named through a link or with a trailing slash.
    const QString link = other.filePath(QStringLiteral("link"));
    // The link lies in another folder, so comparing the path texts would fail; the folder has to
    // be resolved before it is compared.
    ASSERT_TRUE(QFile::link(dir.path(), link));
    EXPECT_TRUE(KillProcess(QStringLiteral("MossbankUpdate_marc"), link + QLatin1Char('/')));
    EXPECT_TRUE(killedBySignal());
}

TEST_F(KillProcessTest, WithoutAFolderAProgramRunningAnywhereIsFound)
{
    // A name no other program on this machine has: without a folder any process of it counts.
    const QString name = QStringLiteral("mossbank-kill-test-%1").arg(QCoreApplication::applicationPid());
    // start() runs whatever `program` names, so this test runs its second copy and leaves the one
    // from SetUp unused.
    program = dir.filePath(name);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    start();
    EXPECT_TRUE(KillProcess(name.toUpper()));
    EXPECT_TRUE(killedBySignal());
}

TEST(SafeFile, FailedWriteNamesFileAndLeavesNothing)
{
    QTemporaryDir dir;
    // The parent folder does not exist, so the write fails before any data lands, and the error
    // must carry the path the caller gave, not that of a staged file.
    const QString missing = dir.filePath(QStringLiteral("no-such-folder/out.mrc"));
    try {
        writeFileAtomically(missing, "data");
        FAIL() << "write into a missing folder succeeded";
    } catch (const FileError &e) {
        EXPECT_EQ(e.path(), missing);
        EXPECT_FALSE(e.reason().isEmpty());
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(SafeFile, WriteReplacesWholeAndSwapIsOneRename)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("frontLabel.eti"));
    writeFileAtomically(target, "old");
    writeFileAtomically(target, "new contents");
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("new contents"));
    f.close();
    // One entry after two writes shows that the second replaced the first and that no staged file
    // was left over.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    writeFileAtomically(target + QStringLiteral(".temp"), "staged");
    EXPECT_TRUE(swapInStaged(target + QStringLiteral(".temp"), target));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("staged"));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".temp")));
    EXPECT_FALSE(swapInStaged(target + QStringLiteral(".temp"), target)); // nothing staged
}

// Data that does not compress, so a workbook of it is as large as the data.
QByteArray noise(qsizetype n)
{
    // The fixed seed gives the same letters on each run, and plain capitals pass unchanged through
    // Latin-1 and into a workbook cell.
    std::mt19937 gen(7);
    QByteArray out(n, Qt::Uninitialized);
    for (char &c : out)
        c = char('A' + gen() % 26);
    return out;
}

// One column of `rows` cells with 1000 letters each, cut one after another from a single run of
// noise so that the cells differ.
WorkbookSheet noiseSheet(int rows)
{
    WorkbookSheet sheet;
    const QByteArray text = noise(rows * 1000);
    for (int r = 0; r < rows; ++r)
        sheet.rows.append({QString::fromLatin1(text.mid(r * 1000, 1000))});
    return sheet;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened yields a text that differs from the expected contents, so the
    // comparison fails instead of passing on empty data.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Both writers over an existing file that must survive: the reason in Korean, the old file as it
// was, no staged file left beside it.
void expectFailedWritesKeepTheOldFiles(const QString &folder, const QString &reason)
{
    const QString plain = folder + QStringLiteral("/list.mrc");
    const QString book = folder + QStringLiteral("/list.xlsx");
    // Both old files are small enough to be written under the limit or on the small disk; only the
    // large writes that follow may fail.
    writeFileAtomically(plain, "old records");
    WorkbookSheet small;
    small.rows = {{QStringLiteral("ISBN")}, {QStringLiteral("9788983972187")}};
    WriteWorkbook(book, small);
    const QByteArray oldBook = contents(book);

    try {
        writeFileAtomically(plain, noise(256 * 1024));
        // ADD_FAILURE lets the function go on, so the workbook and the old files are still checked
        // when the first write wrongly succeeds.
        ADD_FAILURE() << "the write succeeded";
    } catch (const FileError &e) {
        EXPECT_EQ(e.message(), plain + QStringLiteral(": ") + reason);
    }
    try {
        // 256 rows make 256,000 letters. At about 4.7 bits for one of 26 letters they need some
        // 150,000 bytes even when packed, more than the 102,400 byte limit and the 98,304 byte
        // disk.
        WriteWorkbook(book, noiseSheet(256));
        ADD_FAILURE() << "the workbook write succeeded";
    } catch (const FileError &e) {
        EXPECT_EQ(e.message(), book + QStringLiteral(": ") + reason);
    }
    EXPECT_EQ(contents(plain), QByteArray("old records"));
    EXPECT_EQ(contents(book), oldBook);
    // Hidden entries are listed too, since a staged file may have a name that starts with a dot.
    EXPECT_EQ(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              (QStringList{QStringLiteral("list.mrc"), QStringLiteral("list.xlsx")}));
}

TEST(SafeFile, FileSizeLimitIsReportedAsItself)
{
    // Any process may lower its own file-size limit; the write then fails with EFBIG.
    QTemporaryDir dir;
    // By default SIGXFSZ ends the process. Ignoring it before the limit drops lets the write
    // return an error that the writers can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit low = old;
    // Only the soft limit is lowered; the hard one stays, so the process can raise it again
    // without privileges.
    low.rlim_cur = 100 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    struct Restore {
        rlimit limit;
        void (*handler)(int);
        // Runs when the test leaves its scope. The limit goes back first, so no write can meet the
        // low limit with the old signal handler in place.
        ~Restore()
        {
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, handler);
        }
    } restore{old, oldHandler};
    expectFailedWritesKeepTheOldFiles(dir.path(), QStringLiteral("파일 크기 한도를 넘었습니다"));
}

TEST(SafeFile, FullDiskIsReportedAsItself)
{
    QTemporaryDir dir;
    // Mounting needs privileges, so the test is skipped where they are lacking. The tmpfs covers
    // the temporary folder, and its 96 KiB hold the small files but not the 256 KiB write.
    if (::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=96k") != 0)
        GTEST_SKIP() << "cannot mount a small disk here: " << std::strerror(errno);
    struct Unmount {
        QByteArray at;
        // Declared after `dir` and so destroyed before it: the folder is unmounted by the time
        // QTemporaryDir removes it. MNT_DETACH takes the mount out of the tree even while
        // something still uses it.
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(dir.path())};
    expectFailedWritesKeepTheOldFiles(dir.path(), QStringLiteral("디스크 공간이 부족합니다"));
}

} // namespace

TEST(SafeFile, BatchPutsFilesInPlaceTogether)
{
    QTemporaryDir dir;
    const auto read = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    };
    const QString a = dir.filePath(QStringLiteral("a.txt"));
    const QString b = dir.filePath(QStringLiteral("b.txt"));
    writeFileAtomically(a, "old a");
    {
        // The batch commits itself at its third write. Writes are counted, not names: a, b and a
        // again make three although only two files result.
        AtomicFileBatch batch(3);
        batch.write(a, "new a");
        batch.write(b, "b");
        // Until the commit the old file stands and the new one is not there under its name.
        EXPECT_EQ(read(a), QByteArray("old a"));
        EXPECT_FALSE(QFile::exists(b));
        batch.write(a, "newer a"); // the third file commits the batch; the later write wins
        EXPECT_EQ(batch.pending(), 0);
        EXPECT_EQ(read(a), QByteArray("newer a"));
        EXPECT_EQ(read(b), QByteArray("b"));

        batch.write(b, "b again");
        try {
            // The bad path fails at the write itself, not at the commit, and does not count: only
            // "b again" remains pending.
            batch.write(dir.filePath(QStringLiteral("missing/c.txt")), "c");
            ADD_FAILURE() << "a write into a missing folder succeeded";
        } catch (const FileError &e) {
            EXPECT_EQ(e.path(), dir.filePath(QStringLiteral("missing/c.txt")));
        }
        EXPECT_EQ(batch.pending(), 1);
    } // the destructor commits what is pending
    EXPECT_EQ(read(b), QByteArray("b again"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
}
