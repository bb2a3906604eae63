/*
 * Turns ".exe" names into the names of the program files on disk, and builds paths in the running
 * program's folder.
 */
#include "platform/program_files.h"

#include <QCoreApplication>
#include <QDir>

namespace mossbank {

QString localProgramName(const QString &name)
{
    const QString staged = QString::fromLatin1(kStagedSuffix);
    QString base = name;
    QString suffix;
    // The staged suffix comes off first, since it hides the ".exe" before it, and goes back on
    // after the mapping.
    if (base.endsWith(staged, Qt::CaseInsensitive)) {
        suffix = staged;
        base.chop(staged.size());
    }
    const QString exe = QStringLiteral(".exe");
    if (!base.endsWith(exe, Qt::CaseInsensitive))
        return name;
    const QString stem = base.left(base.size() - exe.size());
    for (const char *program : {kMainProgramFile, kUpdaterProgramFile}) {
        // The constant's own spelling is returned, because file names on Linux are case-sensitive.
        if (stem.compare(QLatin1String(program), Qt::CaseInsensitive) == 0)
            return QLatin1String(program) + suffix;
    }
    return name;
}

QString programFolder()
{
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString besideProgram(const QString &name)
{
    return programFolder() + name;
}

} // namespace mossbank
