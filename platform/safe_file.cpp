#include "platform/safe_file.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
