#pragma once
// Output files are written under a temporary name and renamed into place, so a failure never leaves
// a half-written file under the real name; a swap is one rename(2).
#include <QByteArray>
#include <QList>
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

// Many output files, each whole or not at all, made durable together: a write goes at once to a
// temporary file beside its target, and commit() flushes the disk once and renames them all into
// place, so a run of thousands of small files pays the disk's flush once per batch, not per file.
// A batch commits itself every `maxPending` files; the destructor commits what is left (errors
// there are lost: call commit() to hear of them). A file pending when the program dies stays under
// its temporary name ("<name>.<random>.part") only.
class AtomicFileBatch {
public:
    explicit AtomicFileBatch(int maxPending = 200) : m_maxPending(maxPending) {}
    ~AtomicFileBatch();
    AtomicFileBatch(const AtomicFileBatch &) = delete;
    AtomicFileBatch &operator=(const AtomicFileBatch &) = delete;

    // Throws FileError naming the target (a folder in its place too); the files written before
    // stay pending.
    void write(const QString &path, const QByteArray &data);
    // Throws FileError naming the first target that could not be put in place; the others are.
    void commit();
    int pending() const { return int(m_pending.size()); }

private:
    struct Pending {
        QString temp, target;
    };
    QList<Pending> m_pending;
    int m_maxPending;
};

// Replaces `target` by `staged` in one rename; false (both files untouched) when it fails.
bool swapInStaged(const QString &staged, const QString &target);

// Appends a line to a log file (logs are the only files written in place).
bool appendLine(const QString &path, const QByteArray &line);

} // namespace mossbank
