// The upload window's logs byte for byte: CP949, CR LF, the rule after each work-log entry, the
// trailing blanks, the day's error log by name; a folder that cannot be written names the file.
#include "core/cp949.h"
#include "marclist/model/upload_logs.h"
#include "platform/safe_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mossbank;

namespace {

// The hour and minute are single digits, so the expected "09:05" also proves zero padding; the
// seconds appear in no expected line.
const QDateTime kAt(QDate(2026, 12, 12), QTime(9, 5, 7));
const QByteArray kRule = QByteArray(81, '-') + "\r\n";

// A file that cannot be opened gives a marker instead of empty bytes, so comparing with an empty
// array passes only when the file exists and is empty.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(UploadLogs, WorkLogEntriesAreExact)
{
    QTemporaryDir dir;
    const UploadLogs logs(dir.path());
    struct Case {
        const char *name;
        std::function<void()> write;
        QString line;
    };
    // The two upload cases give the folder without and with a trailing slash, and both expect
    // exactly one slash before the file name. The lambdas only run in the loop below, so the array
    // order is the order of the entries in the log.
    const Case cases[] = {
        {"upload finished", [&] { logs.logUpload(kAt, QStringLiteral("/data/in"), QStringLiteral("a.mrc"), 12, true); },
         QStringLiteral("[2026-12-12 09:05] / /data/in/a.mrc, 1번째 파일, 12건 Update OK ")},
        {"upload stopped", [&] { logs.logUpload(kAt, QStringLiteral("/data/in/"), QStringLiteral("b.mrc"), 3, false); },
         QStringLiteral("[2026-12-12 09:05] / /data/in/b.mrc, 1번째 파일, 3건 Update Not Complete~ ")},
        {"scratch saved", [&] { logs.logScratchSaved(kAt, QStringLiteral("c.mrc"), 0); },
         QStringLiteral("[2026-12-12 09:05] / c.mrc, 0건 임시저장")},
        {"scratch read", [&] { logs.logScratchRead(kAt, 40); },
         QStringLiteral("[2026-12-12 09:05] / 임시 저장파일 불러오기, 40건 불러오기 완료!")},
    };
    logs.ensureWorkLog();
    EXPECT_EQ(bytesOf(dir.filePath("Mossbank_MARC_process.log")), QByteArray());
    // Grows with each entry and is compared with the whole file, so an entry that overwrote or
    // changed earlier ones would fail here.
    QByteArray expected;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        expected += cp949Encode(c.line) + "\r\n" + kRule;
        EXPECT_EQ(bytesOf(logs.workLogPath()), expected);
    }
    logs.ensureWorkLog(); // an existing log is kept
    EXPECT_EQ(bytesOf(logs.workLogPath()), expected);
    EXPECT_TRUE(logs.workLogText().endsWith(QString(81, u'-') + QStringLiteral("\r\n")));
}

TEST(UploadLogs, ErrorLogIsOneFilePerDay)
{
    QTemporaryDir dir;
    const UploadLogs logs(dir.path());
    logs.logUploadError(kAt, QStringLiteral("a.mrc"), QStringLiteral("Duplicate entry"));
    // 3600 seconds after 09:05 is 10:05 on the same day, so this line joins the first file; one
    // day later starts the file of the 13th.
    logs.logUploadError(kAt.addSecs(3600), QStringLiteral("b.mrc"), QStringLiteral("끊김"));
    logs.logUploadError(kAt.addDays(1), QStringLiteral("c.mrc"), QStringLiteral("x"));
    EXPECT_EQ(bytesOf(dir.filePath(QStringLiteral("Mossbank_MARC_2026년12월12일.log"))),
              cp949Encode(QStringLiteral("[2026:12:12:09:05][a.mrc] / 데이타 저장오류 -Duplicate entry\r\n"
                                         "[2026:12:12:10:05][b.mrc] / 데이타 저장오류 -끊김\r\n")));
    EXPECT_EQ(bytesOf(dir.filePath(QStringLiteral("Mossbank_MARC_2026년12월13일.log"))),
              cp949Encode(QStringLiteral("[2026:12:13:09:05][c.mrc] / 데이타 저장오류 -x\r\n")));
}

TEST(UploadLogs, AFolderThatCannotBeWrittenNamesTheFile)
{
    QTemporaryDir dir;
    // A plain file stands where the folder should be, so no log can be created beneath it,
    // whatever the user's permissions.
    const QString notAFolder = dir.filePath(QStringLiteral("plain"));
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const UploadLogs logs(notAFolder);
    try {
        logs.logUploadError(kAt, QStringLiteral("a.mrc"), QStringLiteral("m"));
        FAIL() << "no error";
    } catch (const FileError &e) {
        // The error must carry the path of the log for the entry's own day, not the folder's.
        EXPECT_EQ(e.path(), logs.errorLogPath(kAt.date()));
    }
    EXPECT_THROW(logs.ensureWorkLog(), FileError);
    EXPECT_THROW(logs.logScratchRead(kAt, 1), FileError);
}

} // namespace
