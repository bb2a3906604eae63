/*
 * Finds a process of the current user by walking the numbered folders of /proc and kills it, and
 * starts programs detached. KillProcess first settles the wanted name and the canonical folder,
 * then puts each process through sameUser and matches; the first to pass both gets the signal and
 * ends the search.
 */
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
QString withoutDeletedMark(QString path)
{
    // Linux adds this mark to the exe link's target once the file is unlinked; left on, it would
    // spoil the name comparison.
    const QString deleted = QStringLiteral(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

QString baseName(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 ? path.mid(slash + 1) : path;
}

// The canonical folder of a program path (the file itself may be gone); empty when it is unknown.
QString folderOf(const QString &path)
{
    return QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
}

bool sameUser(const QString &procDir)
{
    // A process may end after /proc was listed, so its folder is checked again here.
    const QFileInfo info(procDir);
    return info.exists() && info.ownerId() == ::getuid();
}

// `folder` is canonical or empty (any folder).
bool matches(const QString &procDir, const QString &wanted, const QString &folder)
{
    const auto fits = [&](const QString &path) {
        return baseName(path).compare(wanted, Qt::CaseInsensitive) == 0
            && (folder.isEmpty() || folderOf(path) == folder);
    };
    const QString exe = withoutDeletedMark(QFile::symLinkTarget(procDir + QStringLiteral("/exe")));
    // An exe that does not fit is not yet a no: a program started through a symbolic link may
    // carry the wanted name in argv[0] only.
    if (!exe.isEmpty() && fits(exe))
        return true;
    QFile cmdline(procDir + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return false;
    const QByteArray args = cmdline.read(4096);
    // NUL bytes separate the arguments, so the first one ends argv[0].
    QString argv0 = QString::fromLocal8Bit(args.left(args.indexOf('\0') < 0 ? args.size() : args.indexOf('\0')));
    if (argv0.isEmpty())
        return false;
    // A relative argv[0] belongs to that process's working folder, not ours: "./app" run in /opt/a
    // becomes "/opt/a/./app", whose folder resolves to /opt/a.
    if (!folder.isEmpty() && !argv0.startsWith(QLatin1Char('/')))
        argv0 = QFile::symLinkTarget(procDir + QStringLiteral("/cwd")) + QLatin1Char('/') + argv0;
    return fits(argv0);
}
} // namespace

bool KillProcess(const QString &name, const QString &folder)
{
    const QString wanted = localProgramName(name.trimmed());
    if (wanted.isEmpty())
        return false;
    QString where;
    if (!folder.isEmpty()) {
        where = QFileInfo(folder).canonicalFilePath();
        if (where.isEmpty())
            return false; // no such folder: nothing can run from it
    }
    const pid_t self = ::getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        // Entries such as "self" or "meminfo" are not numbers and drop out here; our own pid is
        // skipped so the program cannot kill itself.
        bool ok = false;
        const pid_t pid = entry.toInt(&ok);
        if (!ok || pid == self)
            continue;
        const QString dir = QStringLiteral("/proc/") + entry;
        if (!sameUser(dir) || !matches(dir, wanted, where))
            continue;
        // True means the signal was sent; the process may still be listed for a moment.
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
