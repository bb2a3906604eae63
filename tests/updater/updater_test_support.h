#pragma once
// Helpers of the updater's tests: the local FTP update source, fixture main programs and the
// bridge from the updater's dialogs seam to the scripted dialogs of the test main.
#include "updater/update_dialogs.h"
#include "tests/support/temp_file.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <ostream>
#include <memory>

namespace mossbank::test {

// Shows the updater's messages through the scripted dialogs service.
class ForwardedUpdateDialogs : public updater::UpdateDialogs {
public:
    void message(QWidget *parent, const QString &text) override;
};

// pyftpdlib on 127.0.0.1 serving root, started with /usr/bin/python3.
class FtpSource {
public:
    ~FtpSource();
    // Starts on a free port; extra arguments go to the server (--write-limit N, --extra-lines F ...).
    bool start(const QString &root, const QStringList &extra = {});
    int port() const { return m_port; }
    void kill();

private:
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};

// Sets an environment variable for the scope; restores the old value after.
class EnvOverride {
public:
    EnvOverride(const char *name, const QByteArray &value);
    ~EnvOverride();

private:
    QByteArray m_name;
    QByteArray m_old;
    bool m_had;
};

// A stamped main program: a shell script that appends "<working folder>|<arguments>|<tag>" to
// logPath and ends, followed by the version stamp (and padding to make it large).
QByteArray fixtureProgram(const QString &version, const QString &logPath, const QString &tag,
                          qsizetype padding = 0);
QStringList readLines(const QString &path);
// Processes events until the condition holds; false after guardMs (a hang guard, not a timing).
bool waitUntil(const std::function<bool()> &condition, int guardMs = 120000);
// Every file below folder (relative paths), sorted.
QStringList filesBelow(const QString &folder);

} // namespace mossbank::test
