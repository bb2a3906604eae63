#pragma once
// Helpers of the shell tests: fake programs in temporary folders, and waiting for what they record.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>
#include <QTest>

namespace shelltest {

// Copies the fake program into `folder` under `name` (executable); true on success.
inline bool placeFakeProgram(const QString &folder, const QString &name, bool sleeps = false)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(FAKE_PROGRAM), path))
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (sleeps) {
        QFile marker(path + QStringLiteral(".sleep"));
        return marker.open(QIODevice::WriteOnly);
    }
    return true;
}

// The lines the fake program at `path` recorded (argument count, working folder, arguments), waiting
// up to `ms` for them; empty when it never ran.
inline QStringList waitForRecord(const QString &path, int ms = 15000)
{
    const QString log = path + QStringLiteral(".log");
    QDeadlineTimer deadline(ms);
    while (!QFile::exists(log) && !deadline.hasExpired())
        QTest::qWait(20);
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace shelltest
