#pragma once
// tests/fixtures/fixture_server.py run for one test (or one benchmark): started on a free port of
// 127.0.0.1 with a routes file, its request log read back, stopped by its PID when this object
// goes (its stdin closes too, so it never outlives the test).
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace mossbank::test {

struct FixtureRequest {
    QString path;
    QJsonObject query;   // name -> [decoded values]
    QString rawQuery;    // as sent
    QString cookie;
    QString accept;      // the Accept header as sent
    int status = 0;
    double ms = 0;       // the server's own time for it
    QString value(const QString &name) const; // the first decoded value of a parameter
};

class FixtureServer {
public:
    FixtureServer() = default;
    ~FixtureServer();
    FixtureServer(const FixtureServer &) = delete;
    FixtureServer &operator=(const FixtureServer &) = delete;

    // Starts with the routes file; false (with the reason in error()) when it did not come up.
    bool start(const QString &routesFile, bool https = false);
    void stop();

    QString base() const; // "http://127.0.0.1:port"
    int port() const { return m_port; }
    // The HTTPS server's certificate (for MOSSBANK_CA_FILE); "" over HTTP.
    QString certFile() const { return m_https ? m_dir.filePath(QStringLiteral("cert.pem")) : QString(); }
    QList<FixtureRequest> requests() const;
    QList<FixtureRequest> requests(const QString &path) const;
    // Paths of the requests that arrived so far, answered or not.
    QStringList arrivals() const;
    // Waits (a safety limit of `ms`) until a request for `path` has arrived.
    bool waitForArrival(const QString &path, int ms = 20000) const;
    qint64 pid() const { return m_pid; }
    QString error() const { return m_error; }
    // A routes file written into this server's folder from a JSON object; returns its path.
    QString writeRoutes(const QJsonObject &routing, const QString &name = QStringLiteral("routes.json")) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    qint64 m_pid = 0;
    int m_port = 0;
    bool m_https = false;
    QString m_error;
};

} // namespace mossbank::test
