/*
 * Strips dots from versions and compares texts from the left, so "1010" ranks below "109" because
 * "1" sorts before "9".
 */
#include "updater/version_check.h"

namespace mossbank::updater {

QString versionWithoutDots(const QString &fileVersion)
{
    QString out = fileVersion;
    out.remove(QLatin1Char('.'));
    return out;
}

bool isServerVersionNewer(const QString &serverVersion, const QString &localVersion)
{
    if (serverVersion.isEmpty())
        return false;
    return QString::compare(serverVersion, localVersion, Qt::CaseSensitive) > 0;
}

} // namespace mossbank::updater
