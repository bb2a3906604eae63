// The updater's rules without a server: version order, stamp reading, listing lines, remote names.
#include "updater/basic_form.h"
#include "updater/ftp_listing.h"
#include "updater/update_dialogs.h"
#include "updater/update_look.h"
#include "updater/update_paths.h"
#include "updater/version_check.h"
#include "updater/version_info.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mossbank::updater;

namespace {

TEST(UpdaterVersionRule, ComparesDotlessTextsCodeUnitByCodeUnit)
{
    struct Case { const char *server; const char *localFileVersion; bool newer; };
    const Case cases[] = {
        {"10100", "1.0.0.99", true},    // "10100" > "10099"
        {"100123", "1.0.0.99", false},  // fourth character 1 < 9
        {"10099", "1.0.0.99", false},   // equal
        {"1010", "1.0.0.99", true},     // 1.0.1.0 beats 1.0.0.99 only as text
        {"", "1.0.0.99", false},        // no server version
        {"", "", false},
        {"1", "", true},                // anything beats a missing stamp
        {"100991", "1.0.0.99", true},   // a longer text after its own prefix
        {"110", "1.9", false},          // known limit: 1.10 written as "110" is not newer than 1.9
    };
    for (const Case &c : cases) {
        // Only the installed version passes through versionWithoutDots(); the server's text goes
        // in as it stands and so is written without dots in the table.
        const QString local = versionWithoutDots(QString::fromLatin1(c.localFileVersion));
        EXPECT_EQ(isServerVersionNewer(QString::fromLatin1(c.server), local), c.newer)
            << c.server << " vs " << c.localFileVersion;
    }
    EXPECT_EQ(versionWithoutDots(QStringLiteral("1.0.0.99")), QStringLiteral("10099"));
}

// Gives each test a temporary folder of its own, removed with the fixture, and numbered files in
// it, so the cases of one test do not overwrite each other.
class UpdaterStampFiles : public ::testing::Test {
protected:
    QString write(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("file%1").arg(++serial));
        // The local QFile closes when write() returns, so the bytes are flushed before a reader
        // opens the path.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
    int serial = 0;
};

TEST_F(UpdaterStampFiles, ReadsTheStampOfACompiledProgram)
{
    // The fixture program keeps its stamp as a string constant, whose closing NUL ends the
    // version. The reader scans the file's bytes and does not run the program.
    TVersionInfo info;
    ASSERT_EQ(ExeGetFileVersionInfo(QStringLiteral(UPDATER_STAMPED_PROGRAM), info), 0);
    EXPECT_EQ(info.FileVersion, QStringLiteral(UPDATER_PROJECT_VERSION));
}

// The updater's mark is in the built updater alone: the main program and the stamped fixture
// program carry neither the mark nor a stamp-like text of it, and the marks read as the stamps do.
TEST_F(UpdaterStampFiles, TheUpdatersMarkIsInTheBuiltUpdaterAlone)
{
    // The two readers must disagree on the updater: it has a mark but no version stamp. A received
    // updater is told from a main program by this difference.
    EXPECT_EQ(readUpdaterMark(QStringLiteral(UPDATER_PROGRAM)), QStringLiteral(UPDATER_PROJECT_VERSION));
    EXPECT_EQ(readFileVersionStamp(QStringLiteral(UPDATER_PROGRAM)), QString());
    EXPECT_EQ(readUpdaterMark(QStringLiteral(UPDATER_STAMPED_PROGRAM)), QString());
#ifdef UPDATER_MAIN_PROGRAM
    EXPECT_EQ(readUpdaterMark(QStringLiteral(UPDATER_MAIN_PROGRAM)), QString());
    QFile main(QStringLiteral(UPDATER_MAIN_PROGRAM));
    ASSERT_TRUE(main.open(QIODevice::ReadOnly));
    // Searching the raw bytes for the key's tail also finds a damaged or unfinished mark, for
    // which readUpdaterMark() would return an empty text just as for no mark.
    EXPECT_FALSE(main.readAll().contains("UPDATERMARK:"));
#endif
    const QByteArray key("MOSSBANK_UPDATERMARK:");
    struct Case { const char *what; QByteArray bytes; const char *version; };
    // Adding a literal to a QByteArray drops the literal's own NUL, so the cases that need a
    // terminator append one. In the split case the 21-character key starts 12 bytes before the 64
    // KiB border, leaving 9 of its characters to the next read.
    const Case cases[] = {
        {"plain", "abc" + key + "1.0.0.2" + '\0', "1.0.0.2"},
        {"split over the first read", QByteArray(65536 - 12, 'y') + key + "1.2.3.4" + '\0', "1.2.3.4"},
        {"three numbers", key + "1.2.3" + '\0', ""},
        {"no NUL", key + "1.2.3.4", ""},
        {"a stamp, no mark", QByteArray("MOSSBANK_FILEVERSION:1.2.3.4") + '\0', ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readUpdaterMark(write(c.bytes)), QString::fromLatin1(c.version)) << c.what;
}

TEST_F(UpdaterStampFiles, FindsWellFormedStampsOnly)
{
    const QByteArray key("MOSSBANK_FILEVERSION:");
    // Longer than 65536 bytes, so the file without a stamp takes more than one read before the
    // search gives up.
    const QByteArray padding(70000, 'x');
    struct Case { const char *what; QByteArray bytes; const char *version; };
    // In the split marker case 10 of the key's 21 characters lie before the 64 KiB border and 11
    // after it. In the split version case the key ends 3 bytes before the border, so "10." and
    // "20.30.40" come from different reads. The length limit is met from both sides: 6 + 57 = 63
    // characters pass and 6 + 58 = 64 do not.
    const QList<Case> cases = {
        {"plain", "abc" + key + "1.0.0.99" + '\0' + "tail", "1.0.0.99"},
        {"bare marker first", key + '\0' + "junk" + key + "2.3.4.5" + '\0', "2.3.4.5"},
        // the marker straddles the first read's end (64 KiB)
        {"split marker", QByteArray(65536 - 10, 'y') + key + "1.2.3.4" + '\0', "1.2.3.4"},
        {"split version", QByteArray(65536 - key.size() - 3, 'y') + key + "10.20.30.40" + '\0', "10.20.30.40"},
        {"garbled", key + "1.x.3.4" + '\0', ""},
        {"three numbers", key + "1.2.3" + '\0', ""},
        {"empty number", key + "1..2.3" + '\0', ""},
        {"no NUL", key + "1.2.3.4", ""},
        {"empty version", key + QByteArray(1, '\0'), ""},
        // Read to its very end and shorter than 64 characters, as the main program reads stamps.
        {"line break before NUL", key + "1.2.3.4\n" + '\0', ""},
        {"63 characters", key + "1.2.3." + QByteArray(57, '7') + '\0', nullptr},
        {"64 characters", key + "1.2.3." + QByteArray(58, '7') + '\0', ""},
        {"no stamp", padding, ""},
    };
    for (const Case &c : cases) {
        // A new info for each case, so a version found in one file cannot pass for the result of
        // the next.
        TVersionInfo info;
        const int rc = ExeGetFileVersionInfo(write(c.bytes), info);
        // nullptr: the version is the bytes after the marker.
        const QString version = c.version ? QString::fromLatin1(c.version)
                                          : QString::fromLatin1(c.bytes.mid(key.size(), c.bytes.size() - key.size() - 1));
        EXPECT_EQ(info.FileVersion, version) << c.what;
        // The return code and the text have to agree: 0 comes with a version, -1 with an empty
        // one.
        EXPECT_EQ(rc, version.isEmpty() ? -1 : 0) << c.what;
    }
    TVersionInfo info;
    // A file that cannot be opened gives the same answer as one without a stamp.
    EXPECT_EQ(ExeGetFileVersionInfo(dir.filePath(QStringLiteral("missing")), info), -1);
    EXPECT_TRUE(info.FileVersion.isEmpty());
}

// The two listing styles differ in what they can tell. A Unix line gives type and executable bit
// through its mode letters, a DOS line has no mode, so its entries are never executable and its
// folders have size 0. Names run to the end of the line with inner double spaces kept, the group
// column may be absent, and a link keeps its "-> target" part in the name. A size too large for
// qint64 refuses the line instead of wrapping.
TEST(UpdaterListing, ParsesUnixAndDosLines)
{
    struct Case { const char *line; bool ok; FtpItem::Type type; const char *name; qint64 size; bool exec; };
    using T = FtpItem::Type;
    const Case cases[] = {
        {"-rw-r--r--   1 owner    group        1234 Jan 01 12:00 readme.txt", true, T::File, "readme.txt", 1234, false},
        {"-rwxr-xr-x   1 owner    group     3774408 Dec 12  2023 Mossbank_MARC", true, T::File, "Mossbank_MARC", 3774408, true},
        {"drwxr-xr-x   2 owner    group        4096 Mar  5 09:30 sub folder", true, T::Folder, "sub folder", 4096, true},
        {"-rw-r--r--   1 owner    group           7 Jan 01 12:00 한글 이름  두칸.txt", true, T::File, "한글 이름  두칸.txt", 7, false},
        {"-rw-r--r-- 1 owner 9 Jan 01 12:00 no group", true, T::File, "no group", 9, false},
        {"lrwxrwxrwx   1 owner    group          11 Jan 01 12:00 link -> target", true, T::Link, "link -> target", 11, true},
        {"01-02-23  10:15AM       <DIR>          Dos Folder", true, T::Folder, "Dos Folder", 0, false},
        {"01-02-2023  10:15PM            52341 dos file.bin", true, T::File, "dos file.bin", 52341, false},
        {"garbage here", false, T::Other, "", 0, false},
        {"-rw-r--r-- 1 o g 99999999999999999999999 Jan 01 12:00 huge", false, T::Other, "", 0, false},
    };
    for (const Case &c : cases) {
        FtpItem item;
        // An ASSERT, because the fields of an item say nothing once the line was judged wrongly.
        ASSERT_EQ(parseListLine(QString::fromUtf8(c.line), item), c.ok) << c.line;
        if (!c.ok)
            continue;
        EXPECT_EQ(item.type, c.type) << c.line;
        EXPECT_EQ(item.name, QString::fromUtf8(c.name)) << c.line;
        EXPECT_EQ(item.size, c.size) << c.line;
        EXPECT_EQ(item.executable, c.exec) << c.line;
    }
}

// The "total" line and the two dot entries are dropped without a report, while a line that fits no
// style is kept for one. Line ends may be CRLF or LF within one reply, and the items keep the
// reply's order.
TEST(UpdaterListing, SkipsDotEntriesAndCollectsUnreadableLines)
{
    const QByteArray reply =
        "total 12\r\n"
        "drwxr-xr-x   2 o g 4096 Jan 01 12:00 .\r\n"
        "drwxr-xr-x   2 o g 4096 Jan 01 12:00 ..\r\n"
        "-rw-r--r--   1 o g    5 Jan 01 12:00 a.txt\r\n"
        "what is this\n"
        "drwxr-xr-x   2 o g 4096 Jan 01  2020 b\n";
    const FtpListing listing = parseListing(reply);
    ASSERT_EQ(listing.items.size(), 2);
    EXPECT_EQ(listing.items.at(0).name, QStringLiteral("a.txt"));
    EXPECT_EQ(listing.items.at(1).name, QStringLiteral("b"));
    EXPECT_EQ(listing.unreadableLines, QStringList{QStringLiteral("what is this")});
}

// A refused path gives an empty text. Paths are refused and not tidied up: "/a/../b" would end
// inside the folder and is still turned down, as are empty parts, backslashes, control characters
// and a missing leading slash. The ending .part is reserved for downloads in progress, so a remote
// file may not carry it.
TEST(UpdaterPaths, MapsRemotePathsIntoTheFolderOnly)
{
    const QString folder = QStringLiteral("/srv/prog/");
    struct Case { QString remote; QString local; };
    const QList<Case> cases = {
        {QStringLiteral("/readme.txt"), QStringLiteral("/srv/prog/readme.txt")},
        {QStringLiteral("/sub/한글 폴더/책.txt"), QStringLiteral("/srv/prog/sub/한글 폴더/책.txt")},
        {QStringLiteral("/etc/x"), QStringLiteral("/srv/prog/etc/x")}, // a folder named etc inside
        {QStringLiteral("/.."), {}},
        {QStringLiteral("/a/../b"), {}},
        {QStringLiteral("/./a"), {}},
        {QStringLiteral("//etc/x"), {}},
        {QStringLiteral("/..\\x"), {}},
        {QStringLiteral("/a\\b"), {}},
        {QStringLiteral("/nul") + QChar(0) + QStringLiteral("x"), {}},
        {QStringLiteral("/tab\tx"), {}},
        {QStringLiteral("/Mossbank_MARC.part"), {}},
        {QStringLiteral("relative"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(localPathFor(folder, c.remote), c.local) << c.remote.toStdString();
}

// Only an exact, case-sensitive match directly below the root is staged, that is, downloaded under
// the name with .temp added. Other files go straight to their own names, so /sub/Mossbank_MARC
// becomes /p/sub/Mossbank_MARC.
TEST(UpdaterPaths, StagesExactlyTheTwoRootProgramFiles)
{
    struct Case { const char *remote; bool staged; };
    const Case cases[] = {
        {"/Mossbank_MARC", true},        {"/MossbankUpdate_marc", true},
        {"/mossbank_marc", false},       {"/MOSSBANKUPDATE_MARC", false},
        {"/sub/Mossbank_MARC", false},   {"/Mossbank_MARC.temp", false},
    };
    for (const Case &c : cases) {
        const QString remote = QString::fromLatin1(c.remote);
        EXPECT_EQ(isStagedProgram(remote), c.staged) << c.remote;
        EXPECT_EQ(downloadTarget(remote, QStringLiteral("/p") + remote),
                  QStringLiteral("/p") + remote + (c.staged ? QStringLiteral(".temp") : QString()));
    }
}

TEST(UpdaterPaths, RefusesPathsLeadingOutThroughLinks)
{
    // staysInside() looks at the real file system, which localPathFor() cannot do from the text
    // alone, so the test needs real folders and links.
    QTemporaryDir base;
    QDir(base.path()).mkpath(QStringLiteral("prog/sub"));
    QDir(base.path()).mkpath(QStringLiteral("outside"));
    const QString prog = base.filePath(QStringLiteral("prog/"));
    QFile::link(base.filePath(QStringLiteral("outside")), prog + QStringLiteral("escape"));
    // The target outside/f does not exist. Such a link must be refused too, since opening it for
    // writing would create the file outside. The accepted a.txt does not exist either, so a
    // missing file alone is no reason to refuse.
    QFile::link(base.filePath(QStringLiteral("outside/f")), prog + QStringLiteral("f"));
    EXPECT_TRUE(staysInside(prog, prog + QStringLiteral("a.txt")));
    EXPECT_TRUE(staysInside(prog, prog + QStringLiteral("sub/a.txt")));
    EXPECT_FALSE(staysInside(prog, prog + QStringLiteral("escape/a.txt")));
    EXPECT_FALSE(staysInside(prog, prog + QStringLiteral("f")));
}

// QProgressBar counts in int and shows a busy animation when minimum and maximum are both 0. Sizes
// above 2147483647 therefore have to be scaled, an unknown maximum of 0 replaced, and a value
// above its maximum limited.
TEST(UpdaterBars, NeverBusyNorOverflowing)
{
    QProgressBar bar;
    struct Case { qint64 value; qint64 maximum; };
    const Case cases[] = {{0, 0}, {5, 10}, {3'000'000'000LL, 6'000'000'000LL}, {20, 10}};
    for (const Case &c : cases) {
        setBarProgress(&bar, c.value, c.maximum);
        EXPECT_GT(bar.maximum(), 0);
        EXPECT_LE(bar.value(), bar.maximum());
        // The ratio is checked only where it is defined and not limited: 0 of 0 would divide by
        // zero, and 20 of 10 is cut to the maximum. For 3000000000 of 6000000000 the bar must
        // stand at one half.
        if (c.maximum > 0 && c.value <= c.maximum)
            EXPECT_NEAR(double(bar.value()) / bar.maximum(), double(c.value) / c.maximum, 1e-6);
    }
}

// A CRLF pair becomes one line break and each lone CR one of its own, so the two CRs after "a"
// give an empty line and the CRLF after "b" does not.
TEST(UpdaterDialogs, BoxShowsBareCarriageReturnsAsLineBreaks)
{
    EXPECT_EQ(displayText(QStringLiteral("a\r\rb\r\nc\r")), QStringLiteral("a\n\nb\nc\n"));
}

// The updater's box speaks Korean once Qt's translation is loaded, as the updater does at start.
TEST(UpdaterDialogs, TheBoxButtonReadsKoreanWithQtsTranslation)
{
    // message() returns only after the box is closed, so the timer started before it has to find
    // the box from within the box's own event loop, read the button and press it. Until the box is
    // up, a tick does nothing and the next one tries again.
    const auto buttonText = [] {
        QString text;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box->buttons().isEmpty())
                return;
            poll.stop();
            // Qt marks a button's shortcut letter with an ampersand, which is not part of the word
            // shown.
            text = box->buttons().first()->text().remove(u'&');
            box->buttons().first()->click();
        });
        poll.start(10);
        WidgetUpdateDialogs().message(nullptr, QStringLiteral("새롭게 업데이트 할 내용이 없습니다."));
        return text;
    };
    // Read before the translator is loaded, so that the Korean text below can only come from the
    // translation.
    EXPECT_EQ(buttonText(), QStringLiteral("OK"));
    QTranslator *korean = installQtTranslation(*qApp);
    ASSERT_NE(korean, nullptr) << "qtbase_ko.qm not found: scripts/install-deps installs qt6-translations-l10n";
    EXPECT_EQ(buttonText(), QStringLiteral("확인"));
    // The translator applies to the whole application, so it is taken out again for the tests that
    // follow in this process.
    QCoreApplication::removeTranslator(korean);
    delete korean;
}

} // namespace
