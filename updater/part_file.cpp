/*
 * Carries a new file from an empty part file to its final name. The caller opens it, writes
 * through fd() and then commits; each failure on the way removes the part file and leaves the old
 * target in place. An open descriptor marks the part file as still ours to delete, which is why
 * commit resets m_fd before the rename.
 */
#include "updater/part_file.h"

#include "updater/update_paths.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mossbank::updater {

namespace {
QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A rename lives in the folder, not in the file, so the folder needs its own flush to survive a
// power loss. This is best effort: a failure is not reported.
void syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dfd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}
} // namespace

PartFile::PartFile(const QString &target) : m_target(target), m_part(target + kPartSuffix) {}

PartFile::~PartFile()
{
    discard();
}

bool PartFile::open(QString *error)
{
    const QByteArray part = QFile::encodeName(m_part);
    ::unlink(part.constData()); // a leftover of a killed run, or anything planted there
    // O_EXCL makes the open fail if something reappears at this name after the unlink. Mode 0600
    // keeps the file private until commit sets the final mode.
    m_fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        if (error)
            *error = m_part + QStringLiteral(": ") + lastError();
        return false;
    }
    return true;
}

void PartFile::discard()
{
    // Does nothing after a commit or a failed open, so the destructor can call it in every case.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        ::unlink(QFile::encodeName(m_part).constData());
    }
}

bool PartFile::commit(qint64 expectedSize, unsigned mode, QString *error)
{
    // The reason is built before this runs, so the close and unlink in discard() cannot change the
    // errno it reports.
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        discard();
        return false;
    };
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return fail(lastError());
    // With 1000 bytes expected and 600 written, the commit stops here and the old target survives.
    if (qint64(st.st_size) != expectedSize)
        return fail(QStringLiteral("%1: %2 / %3 바이트").arg(m_target).arg(qint64(st.st_size)).arg(expectedSize));
    // The data must reach the disk before the rename, or a crash could leave the real name on an
    // incomplete file.
    if (::fsync(m_fd) != 0 || ::fchmod(m_fd, mode) != 0)
        return fail(lastError());
    if (::close(m_fd) != 0) {
        // Linux releases the descriptor even when close fails, so it must not be closed again.
        m_fd = -1;
        ::unlink(QFile::encodeName(m_part).constData());
        if (error)
            *error = lastError();
        return false;
    }
    m_fd = -1;
    if (!renameOver(m_part, m_target, error)) {
        ::unlink(QFile::encodeName(m_part).constData());
        return false;
    }
    return true;
}

bool renameOver(const QString &from, const QString &to, QString *error)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        if (error)
            *error = to + QStringLiteral(": ") + lastError();
        return false;
    }
    syncFolderOf(to);
    return true;
}

} // namespace mossbank::updater
