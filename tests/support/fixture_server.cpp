/*
 * Runs the Python fixture server as a child process and reads back what it logged. start()
 * launches it and learns the port from the first line of its standard output, which base() then
 * puts into the URL. The log files and written routes share the temporary folder m_dir, and
 * requests() and arrivals() read them afresh on each call, so results grow while the server runs.
 * stop() ends the process but leaves the logs readable until the object goes.
 */
#include "tests/support/fixture_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <csignal>
#include <sys/types.h>

namespace mossbank::test {

QString FixtureRequest::value(const QString &name) const
{
    // A missing parameter gives an empty string, because at(0) on an empty array is undefined; it
    // looks the same as a parameter sent empty.
    return query.value(name).toArray().at(0).toString();
}

FixtureServer::~FixtureServer()
{
    // Runs before the members are destroyed, so the server has ended by the time m_dir removes its
    // folder.
    stop();
}

bool FixtureServer::start(const QString &routesFile, bool https)
{
    // Set before the arguments are built: certFile() returns an empty path while this is false.
    m_https = https;
    QStringList args = {QStringLiteral(MOSSBANK_SOURCE_DIR "/tests/fixtures/fixture_server.py"),
                        QStringLiteral("--routes"), routesFile,
                        QStringLiteral("--log"), m_dir.filePath(QStringLiteral("requests.log"))};
    if (https)
        args << QStringLiteral("--https") << QStringLiteral("--cert-file") << certFile();
    m_process.setProgram(QStringLiteral("/usr/bin/python3"));
    m_process.setArguments(args);
    // Keeps error output away from the port line; it is read separately for m_error.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        m_error = m_process.errorString();
        return false;
    }
    m_pid = m_process.processId();
    QDeadlineTimer deadline(30000);
    // Waits in 200 ms slices, up to 30 s in all, and ends early on a full line or when the process
    // exits.
    while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(200);
    // No line, or one that is not a number, gives 0 and so counts as a failed start.
    m_port = QString::fromLatin1(m_process.readLine()).trimmed().toInt();
    if (m_port <= 0)
        m_error = QString::fromLocal8Bit(m_process.readAllStandardError());
    return m_port > 0;
}

void FixtureServer::stop()
{
    // The m_pid check makes a repeated stop() harmless and keeps kill() from getting 0, which
    // would signal the whole process group.
    if (m_pid > 0 && m_process.state() != QProcess::NotRunning) {
        m_process.closeWriteChannel();
        ::kill(pid_t(m_pid), SIGTERM);
        // SIGTERM gets 5 s to work before SIGKILL, which a process cannot ignore.
        if (!m_process.waitForFinished(5000)) {
            ::kill(pid_t(m_pid), SIGKILL);
            m_process.waitForFinished(5000);
        }
    }
    m_pid = 0;
}

QString FixtureServer::base() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_https ? QStringLiteral("https") : QStringLiteral("http")).arg(m_port);
}

QList<FixtureRequest> FixtureServer::requests() const
{
    QList<FixtureRequest> out;
    QFile f(m_dir.filePath(QStringLiteral("requests.log")));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        // The values follow the declaration order of FixtureRequest's fields; reordering them
        // there would shift the values here.
        out.append({o.value(QStringLiteral("path")).toString(), o.value(QStringLiteral("query")).toObject(),
                    o.value(QStringLiteral("raw_query")).toString(), o.value(QStringLiteral("cookie")).toString(),
                    o.value(QStringLiteral("accept")).toString(), o.value(QStringLiteral("status")).toInt(), o.value(QStringLiteral("ms")).toDouble()});
    }
    return out;
}

QList<FixtureRequest> FixtureServer::requests(const QString &path) const
{
    QList<FixtureRequest> out;
    for (const FixtureRequest &r : requests())
        if (r.path == path)
            out.append(r);
    return out;
}

QStringList FixtureServer::arrivals() const
{
    QFile f(m_dir.filePath(QStringLiteral("requests.log.arrivals")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool FixtureServer::waitForArrival(const QString &path, int ms) const
{
    QDeadlineTimer deadline(ms);
    // Checks before looking at the deadline, so an earlier arrival returns true at once, even with
    // ms at 0.
    while (!arrivals().contains(path)) {
        if (deadline.hasExpired())
            return false;
        // Lets a client living in this thread send its request during the wait.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

QString FixtureServer::writeRoutes(const QJsonObject &routing, const QString &name) const
{
    // m_dir exists from construction, so routes can be written before start() needs their path.
    // Reusing a name replaces the earlier file.
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(QJsonDocument(routing).toJson());
    return path;
}

} // namespace mossbank::test
