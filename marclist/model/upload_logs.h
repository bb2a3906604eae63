#pragma once
// The upload window's two logs, in CP949 with CR LF: the work log (every load, upload and scratch
// copy; each entry followed by a rule of 81 "-") and the day's upload error log (one line per run
// that stopped on an error). Beside the program unless a folder is given. Each entry is written by
// one append, so an entry is never half there; a file that cannot be written throws FileError
// naming it.
#include <QDateTime>
#include <QString>

namespace mossbank {

class UploadLogs {
public:
    // `folder` empty: beside the program.
    explicit UploadLogs(QString folder = {});

    QString workLogPath() const;
    QString errorLogPath(QDate day) const;

    // Creates the work log empty when it is missing.
    void ensureWorkLog() const;
    // The work log's text, decoded.
    QString workLogText() const;

    // "[time] / folder/file, 1번째 파일, N건 Update OK " or "... Update Not Complete~ ".
    void logUpload(const QDateTime &at, const QString &folder, const QString &file, int rows, bool finished) const;
    void logScratchSaved(const QDateTime &at, const QString &file, int rows) const;
    void logScratchRead(const QDateTime &at, int rows) const;
    // One line of the day's error log.
    void logUploadError(const QDateTime &at, const QString &file, const QString &message) const;

private:
    void appendWork(const QString &line) const;
    QString m_folder; // with a trailing "/"
};

} // namespace mossbank
