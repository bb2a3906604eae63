#include "platform/safe_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>

#include <cerrno>
#include <optional>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace mossbank {

FileError::FileError(const QString &path, const QString &reason)
    : std::runtime_error((path + QStringLiteral(": ") + reason).toStdString()), m_path(path), m_reason(reason)
{
}

QString FileError::message() const
{
    return m_path + QStringLiteral(": ") + m_reason;
}

QString FileErrorReason(int err)
{
    switch (err) {
    case ENOSPC: return QStringLiteral("디스크 공간이 부족합니다");
    case EDQUOT: return QStringLiteral("디스크 사용 한도를 넘었습니다");
    case EFBIG: return QStringLiteral("파일 크기 한도를 넘었습니다");
    case EACCES:
    case EPERM: return QStringLiteral("접근 권한이 없습니다");
    case EROFS: return QStringLiteral("읽기 전용 디스크입니다");
    case ENOENT: return QStringLiteral("폴더나 파일이 없습니다");
    case ENOTDIR: return QStringLiteral("경로 중에 폴더가 아닌 것이 있습니다");
    case EISDIR: return QStringLiteral("같은 이름의 폴더가 있습니다");
    case EIO: return QStringLiteral("디스크 입출력 오류입니다");
    case ENAMETOOLONG: return QStringLiteral("파일 이름이 너무 깁니다");
    case EMFILE:
    case ENFILE: return QStringLiteral("열린 파일이 너무 많습니다");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("다른 프로그램이 사용 중인 파일입니다");
    case ENOMEM: return QStringLiteral("메모리가 부족합니다");
    default:
        return QStringLiteral("쓰기 오류 (%1: %2)").arg(err).arg(QString::fromLocal8Bit(std::strerror(err)));
    }
}

void writeFileAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(path, errno ? FileErrorReason(errno) : file.errorString());
    // Written and synced on the descriptor itself: through QFile's buffer a full disk surfaces only
    // at the commit, where its reason is lost ("Unknown error").
    const int fd = file.handle();
    auto fail = [&](int err) {
        file.cancelWriting();
        throw FileError(path, FileErrorReason(err));
    };
    const char *p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        p += n;
        left -= n;
    }
    if (::fsync(fd) != 0 && errno != EINVAL) // EINVAL: a file that cannot be synced, such as a pipe
        fail(errno);
    errno = 0;
    if (!file.commit())
        throw FileError(path, errno ? FileErrorReason(errno) : file.errorString());
}

namespace {

// Writes all of `data` to `fd`; the errno of a failure, else 0.
int writeAll(int fd, const QByteArray &data)
{
    const char *p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += n;
        left -= n;
    }
    return 0;
}

// Runs `call` on a descriptor of `folder` opened for it; its errno, else 0.
template <class Call>
int onFolder(const QString &folder, Call call)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int err = call(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err == EINVAL ? 0 : err; // a file system that cannot sync has nothing to flush
}

} // namespace

AtomicFileBatch::~AtomicFileBatch()
{
    try {
        commit();
    } catch (const FileError &) {
        for (const Pending &p : std::as_const(m_pending))
            QFile::remove(p.temp);
    }
}

void AtomicFileBatch::write(const QString &path, const QByteArray &data)
{
    // Told now rather than at the commit, where a rename onto a folder would fail.
    if (QFileInfo(path).isDir())
        throw FileError(path, FileErrorReason(EISDIR));
    QTemporaryFile file(path + QStringLiteral(".XXXXXX.part"));
    file.setAutoRemove(false);
    errno = 0;
    if (!file.open())
        throw FileError(path, errno ? FileErrorReason(errno) : file.errorString());
    const int err = writeAll(file.handle(), data);
    const QString temp = file.fileName();
    file.close();
    if (err != 0) {
        QFile::remove(temp);
        throw FileError(path, FileErrorReason(err));
    }
    m_pending.append({temp, path});
    if (m_pending.size() >= m_maxPending)
        commit();
}

void AtomicFileBatch::commit()
{
    if (m_pending.isEmpty())
        return;
    QSet<QString> folders;
    for (const Pending &p : std::as_const(m_pending))
        folders.insert(QFileInfo(p.temp).absolutePath());
    // The data of every pending file on the disk before any of them takes its real name.
    for (const QString &folder : std::as_const(folders))
        if (const int err = onFolder(folder, [](int fd) { return ::syncfs(fd); }))
            throw FileError(m_pending.first().target, FileErrorReason(err));
    // A file that cannot take its name is dropped; the others still go in place.
    std::optional<FileError> failed;
    for (const Pending &p : std::as_const(m_pending))
        if (std::rename(QFile::encodeName(p.temp).constData(), QFile::encodeName(p.target).constData()) != 0) {
            if (!failed)
                failed.emplace(p.target, FileErrorReason(errno));
            QFile::remove(p.temp);
        }
    m_pending.clear();
    for (const QString &folder : std::as_const(folders))
        onFolder(folder, [](int fd) { return ::fsync(fd); });
    if (failed)
        throw *failed;
}

bool swapInStaged(const QString &staged, const QString &target)
{
    if (!QFile::exists(staged))
        return false;
    return std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(target).constData()) == 0;
}

bool appendLine(const QString &path, const QByteArray &line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QByteArray out = line;
    if (!out.endsWith('\n'))
        out += "\r\n";
    return file.write(out) == out.size();
}

} // namespace mossbank
