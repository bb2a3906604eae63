#include "shell/staged_files.h"

#include "platform/process.h"
#include "platform/program_files.h"
#include "platform/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mossbank {

QStringList stagedFileNames()
{
    return {QString::fromLatin1(kUpdaterProgramFile), QStringLiteral("backLabel.eti"),
            QStringLiteral("frontLabel.eti")};
}

void swapStagedFiles(const QString &folder)
{
    const QDir dir(folder.isEmpty() ? QDir::currentPath() : folder);
    const QString updater = QString::fromLatin1(kUpdaterProgramFile);
    for (const QString &name : stagedFileNames()) {
        const QString target = dir.filePath(name);
        const QString staged = target + QLatin1String(kStagedSuffix);
        if (!QFile::exists(staged))
            continue;
        // An empty updater (a failed upload on the update source) would leave nothing that can
        // start this program: it is dropped, and the working one stays.
        if (name == updater && QFileInfo(staged).size() == 0) {
            QFile::remove(staged);
            continue;
        }
        // A running updater still has its file open; it is done with it once it started us. Only
        // this folder's updater: another installation's is none of our business.
        if (name == updater)
            KillProcess(updater, dir.absolutePath());
        swapInStaged(staged, target); // on failure both files stay and the next start retries
    }
}

} // namespace mossbank
