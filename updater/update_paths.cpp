/*
 * Maps remote paths to local ones as plain text and, separately, checks on disk where a path
 * really leads. One refused name makes localPathFor refuse the whole path, and downloadTarget only
 * changes the name of the two program files at the root.
 */
#include "updater/update_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace mossbank::updater {

bool isSafeRemoteName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return !name.endsWith(kPartSuffix);
}

QString localPathFor(const QString &folder, const QString &remotePath)
{
    if (!remotePath.startsWith(QLatin1Char('/')))
        return {};
    // Empty parts are kept, so "/", "/a/" and "/a//b" each produce an empty name and are refused.
    const QStringList names = remotePath.mid(1).split(QLatin1Char('/'));
    for (const QString &name : names) {
        if (!isSafeRemoteName(name))
            return {};
    }
    return folder + names.join(QLatin1Char('/'));
}

bool isStagedProgram(const QString &remotePath)
{
    return remotePath == QLatin1Char('/') + kMainProgram || remotePath == QLatin1Char('/') + kUpdaterProgram;
}

QString downloadTarget(const QString &remotePath, const QString &localPath)
{
    return isStagedProgram(remotePath) ? localPath + kStagedSuffix : localPath;
}

bool staysInside(const QString &folder, const QString &path)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QFileInfo target(path);
    const QString parent = QFileInfo(target.absolutePath()).canonicalFilePath();
    if (root.isEmpty() || parent.isEmpty())
        return false;
    // The added "/" keeps siblings out: with root "/app", the parent "/app2" starts with "/app"
    // but not with "/app/".
    if (parent != root && !parent.startsWith(root + QLatin1Char('/')))
        return false;
    // A link under the target's own name would lead a write elsewhere.
    return !target.isSymLink();
}

} // namespace mossbank::updater
