#pragma once
// The memory a piece of work takes at its peak, measured in a child process of its own so that
// nothing else of the test run counts: the child gives back the free memory it inherited, forgets
// the peak, does the work under an address-space limit, and reports how far its resident memory
// rose above where it started, with the text the work gave.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mossbank::test {

struct PeakMemory {
    bool finished = false; // the work ran to its end (no crash, no failed allocation)
    qint64 kb = 0;         // peak resident memory above the start, in KiB
    QString result;        // what the work gave
};

inline qint64 procStatusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// `limitMb`: the address space the work may add; an allocation past it fails (as it would on a
// smaller machine) and the work counts as not finished.
inline PeakMemory peakMemoryOf(const std::function<QString()> &work, qint64 limitMb = 1536)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::malloc_trim(0);
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5"); // the peak starts again from the present
        reset.close();
        const qint64 start = procStatusKb("VmRSS:");
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = rlim_t(procStatusKb("VmSize:") + limitMb * 1024) * 1024;
        ::setrlimit(RLIMIT_AS, &limit);
        int code = 0;
        QByteArray result;
        try {
            result = work().toUtf8();
        } catch (...) {
            code = 1;
        }
        const qint64 grew = procStatusKb("VmHWM:") - start;
        (void)!::write(pipeFds[1], &grew, sizeof grew);
        (void)!::write(pipeFds[1], result.constData(), size_t(result.size()));
        ::_exit(code);
    }
    ::close(pipeFds[1]);
    PeakMemory out;
    qint64 grew = 0;
    const bool got = ::read(pipeFds[0], &grew, sizeof grew) == sizeof grew;
    QByteArray result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    out.finished = got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    out.kb = grew;
    out.result = QString::fromUtf8(result);
    return out;
}

} // namespace mossbank::test
