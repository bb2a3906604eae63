/*
 * Supports the updater's tests with a local FTP server process, scoped environment changes, stub
 * main programs and small file and waiting helpers. FtpSource launches the server, then uses
 * waitUntil and a temporary port file to learn which port it got; its destructor kills the
 * process. A stub from fixtureProgram logs its runs to a file, which readLines splits back into
 * lines. waitUntil keeps the Qt event loop turning, so timers and windows under test go on working
 * during a wait.
 */
#include "updater_test_support.h"

#include "tests/support/scripted_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QElapsedTimer>

namespace mossbank::test {

void ForwardedUpdateDialogs::message(QWidget *parent, const QString &text)
{
    scriptedDialogs().message(parent, text, Dialogs::Information, {});
}

FtpSource::~FtpSource()
{
    kill();
}

bool FtpSource::start(const QString &root, const QStringList &extra)
{
    kill();
    static int serial = 0;
    // Process id plus serial keep the name apart between parallel test runs and between servers of
    // one run. The removal below clears a leftover file that would pass for a fresh port.
    const QString portFile = QDir::temp().filePath(
        QStringLiteral("mossbank-ftp-%1-%2.port").arg(QCoreApplication::applicationPid()).arg(++serial));
    QFile::remove(portFile);
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    QStringList args{QStringLiteral(UPDATER_FTP_SERVER), QStringLiteral("--root"), root,
                     QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--port-file"), portFile,
                     QStringLiteral("--password"), QString::fromUtf8(qgetenv("MOSSBANK_DB_PASSWORD"))};
    args << extra;
    m_process->start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process->waitForStarted())
        return false;
    // Also stops waiting when the server exits early: without a port file the text is empty,
    // toInt() gives 0 and start() returns false.
    const bool up = waitUntil([&] { return QFile::exists(portFile) || m_process->state() == QProcess::NotRunning; }, 30000);
    m_port = readTempFile(portFile).trimmed().toInt();
    QFile::remove(portFile);
    return up && m_port > 0;
}

void FtpSource::kill()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished();
    }
    m_process.reset();
}

EnvOverride::EnvOverride(const char *name, const QByteArray &value)
    : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
{
    qputenv(name, value);
}

EnvOverride::~EnvOverride()
{
    // A variable that was unset before is unset again, because an empty value would still count as
    // set.
    if (m_had)
        qputenv(m_name.constData(), m_old);
    else
        qunsetenv(m_name.constData());
}

QByteArray fixtureProgram(const QString &version, const QString &logPath, const QString &tag, qsizetype padding)
{
    QByteArray script = "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$(pwd)\" \"$*\" '" + tag.toUtf8() + "' >> '"
        + logPath.toUtf8() + "'\nexit 0\n";
    // The script has already exited above, so the shell does not run the stamp or the padding.
    script += "MOSSBANK_FILEVERSION:" + version.toLatin1() + '\0';
    script += QByteArray(padding, 'p');
    return script;
}

QStringList readLines(const QString &path)
{
    return QString::fromUtf8(readTempFile(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool waitUntil(const std::function<bool()> &condition, int guardMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > guardMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

QStringList filesBelow(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace mossbank::test
