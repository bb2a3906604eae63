#pragma once
// Output files are written under a temporary name and renamed into place, so a failure never leaves
// a half-written file under the real name; a swap is one rename(2).
#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace mossbank {

class FileError : public std::runtime_error {
public:
    FileError(const QString &path, const QString &reason);
    const QString &path() const { return m_path; }
    const QString &reason() const { return m_reason; }
    QString message() const;

private:
    QString m_path;
    QString m_reason;
};

// The reason a system call failed with `err` (an errno value), in Korean for the user.
QString FileErrorReason(int err);

// Writes the whole file or nothing; throws FileError naming the file and the reason. The data is
// flushed to the disk before the rename, so a full disk is reported here as itself.
void writeFileAtomically(const QString &path, const QByteArray &data);

// Replaces `target` by `staged` in one rename; false (both files untouched) when it fails.
bool swapInStaged(const QString &staged, const QString &target);

// Appends a line to a log file (logs are the only files written in place).
bool appendLine(const QString &path, const QByteArray &line);

} // namespace mossbank
