#include "platform/safe_file.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace mossbank {

FileError::FileError(const QString &path, const QString &reason)
    : std::runtime_error((path + QStringLiteral(": ") + reason).toStdString()), m_path(path), m_reason(reason)
{
}

QString FileError::message() const
{
    return m_path + QStringLiteral(": ") + m_reason;
}

void writeFileAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(path, file.errorString());
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError(path, reason);
    }
    if (!file.commit())
        throw FileError(path, file.errorString());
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
