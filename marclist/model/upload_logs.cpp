/*
 * Formats upload and scratch events as Korean text and appends them to log files through the local
 * append helper, which does the encoding and turns a failed write into an exception. Work entries
 * pass through appendWork, error lines go straight to append. The paths are worked out from
 * m_folder on each call, so nothing but that folder is kept between entries.
 */
#include "marclist/model/upload_logs.h"

#include "core/cp949.h"
#include "platform/program_files.h"
#include "platform/safe_file.h"

#include <QFile>
#include <cerrno>

namespace mossbank {

namespace {

QString stamp(const QDateTime &at)
{
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

void append(const QString &path, const QString &text)
{
    // Cleared first so that a code left by some earlier call is not reported as the reason for
    // this failure.
    errno = 0;
    if (!appendLine(path, cp949Encode(text) + "\r\n"))
        throw FileError(path, FileErrorReason(errno ? errno : EACCES));
}

} // namespace

UploadLogs::UploadLogs(QString folder) : m_folder(std::move(folder))
{
    // The path methods join by plain concatenation, so "logs" has to become "logs/" here.
    if (m_folder.isEmpty())
        m_folder = besideProgram(QString());
    else if (!m_folder.endsWith(u'/'))
        m_folder += u'/';
}

QString UploadLogs::workLogPath() const
{
    return m_folder + QStringLiteral("Mossbank_MARC_process.log");
}

QString UploadLogs::errorLogPath(QDate day) const
{
    return m_folder + QStringLiteral("Mossbank_MARC_") + day.toString(QStringLiteral("yyyy년MM월dd일")) + QStringLiteral(".log");
}

void UploadLogs::ensureWorkLog() const
{
    const QString path = workLogPath();
    if (QFile::exists(path))
        return;
    QFile file(path);
    // Append mode creates the file without truncating it, so entries written since the exists
    // check survive.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw FileError(path, FileErrorReason(EACCES));
}

QString UploadLogs::workLogText() const
{
    QFile file(workLogPath());
    // A log that cannot be opened reads as empty text, while a failed write throws.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return cp949Decode(file.readAll());
}

void UploadLogs::appendWork(const QString &line) const
{
    // The text and its rule go out in one call; append adds the CR LF after the dashes.
    append(workLogPath(), line + QStringLiteral("\r\n") + QString(81, u'-'));
}

void UploadLogs::logUpload(const QDateTime &at, const QString &folder, const QString &file, int rows, bool finished) const
{
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
    appendWork(u'[' + stamp(at) + QStringLiteral("] / ") + path + file + QStringLiteral(", ") + QStringLiteral("1")
               + QStringLiteral("번째 파일, ") + QString::number(rows)
               + (finished ? QStringLiteral("건 Update OK ") : QStringLiteral("건 Update Not Complete~ ")));
}

void UploadLogs::logScratchSaved(const QDateTime &at, const QString &file, int rows) const
{
    appendWork(u'[' + stamp(at) + QStringLiteral("] / ") + file + QStringLiteral(", ") + QString::number(rows)
               + QStringLiteral("건 임시저장"));
}

void UploadLogs::logScratchRead(const QDateTime &at, int rows) const
{
    appendWork(u'[' + stamp(at) + QStringLiteral("] / 임시 저장파일 불러오기") + QStringLiteral(", ") + QString::number(rows)
               + QStringLiteral("건 불러오기 완료!"));
}

void UploadLogs::logUploadError(const QDateTime &at, const QString &file, const QString &message) const
{
    append(errorLogPath(at.date()), u'[' + at.toString(QStringLiteral("yyyy:MM:dd:HH:mm")) + QStringLiteral("][") + file
                                        + QStringLiteral("] /") + QStringLiteral(" 데이타 저장오류 -") + message);
}

} // namespace mossbank
