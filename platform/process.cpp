#include "platform/process.h"

#include "platform/program_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace mossbank {

namespace {
QString baseName(QString path)
{
    const QString deleted = QStringLiteral(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 ? path.mid(slash + 1) : path;
}

bool sameUser(const QString &procDir)
{
    const QFileInfo info(procDir);
    return info.exists() && info.ownerId() == ::getuid();
}

bool matches(const QString &procDir, const QString &wanted)
{
    const QString exe = QFile::symLinkTarget(procDir + QStringLiteral("/exe"));
    if (!exe.isEmpty() && baseName(exe).compare(wanted, Qt::CaseInsensitive) == 0)
        return true;
    QFile cmdline(procDir + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return false;
    const QByteArray args = cmdline.read(4096);
    const QByteArray argv0 = args.left(args.indexOf('\0') < 0 ? args.size() : args.indexOf('\0'));
    return !argv0.isEmpty() && baseName(QString::fromLocal8Bit(argv0)).compare(wanted, Qt::CaseInsensitive) == 0;
}
} // namespace

bool KillProcess(const QString &name)
{
    const QString wanted = localProgramName(name.trimmed());
    if (wanted.isEmpty())
        return false;
    const pid_t self = ::getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const pid_t pid = entry.toInt(&ok);
        if (!ok || pid == self)
            continue;
        const QString dir = QStringLiteral("/proc/") + entry;
        if (!sameUser(dir) || !matches(dir, wanted))
            continue;
        return ::kill(pid, SIGKILL) == 0;
    }
    return false;
}

bool startDetachedProgram(const QString &path, const QStringList &arguments, const QString &workingFolder)
{
    if (!QFileInfo(path).isExecutable())
        return false;
    return QProcess::startDetached(path, arguments, workingFolder);
}

} // namespace mossbank
