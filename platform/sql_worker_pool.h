#pragma once
// Read-only statements run at the same time on connections of their own: one server thread scans
// one index at a time, so a long scan cut into ranges finishes sooner on several connections.
// A Qt Sql connection belongs to the thread that opened it, so each worker thread holds its own,
// opened on first use with the settings of the connection the pool was asked for, reopened when
// the server dropped it, and closed a few seconds after its last job: one server serves every
// user, so an idle program holds no connection beyond its own.
#include "platform/db_settings.h"

#include <QMutex>
#include <QSqlDatabase>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace mossbank {

class SqlWorkerPool {
public:
    using Job = std::function<void(QSqlDatabase &db)>;

    // The workers for connections like `db` (same driver, host, port, database and account), made
    // on first use and kept until the application ends.
    static SqlWorkerPool &forDatabase(const QSqlDatabase &db);

    // Runs every job at once, each on a worker's connection, and returns when all are done. A job
    // that failed on a connection the server had dropped runs once more on a new one; a job whose
    // worker cannot connect at all (the server refuses more connections) runs on `fallback`, on the
    // calling thread, after the others. The first other failure is thrown here.
    void run(const std::vector<Job> &jobs, QSqlDatabase fallback);

    // Whether the server has room for `connections` of this program's worker connections beside
    // `db`: below the server's limit (max_connections, Threads_connected) and the account's
    // (max_user_connections; every installation logs in with one account) by a margin left for
    // other users' logins and saves. Read from the server at every call; a program that would open
    // connections counts under a server-wide lock and opens them before it is released, so
    // programs asking at once each count the others' connections. Without room the workers' open connections are
    // closed. Asked by a search before it cuts its work; without room it runs its single statement.
    static bool hasRoom(const QSqlDatabase &db, int connections);
    // How long a worker keeps its connection after its last job.
    static std::chrono::milliseconds idleClose();

    // The server's ids of the workers' open connections (tests drop them).
    static QList<qint64> openConnectionIds();

    ~SqlWorkerPool();
    SqlWorkerPool(const SqlWorkerPool &) = delete;
    SqlWorkerPool &operator=(const SqlWorkerPool &) = delete;

private:
    struct Worker;
    explicit SqlWorkerPool(const QSqlDatabase &like, int id);
    Worker &worker(std::size_t i);
    void runLocked(const std::vector<Job> &jobs, QSqlDatabase fallback);
    // The workers' open connections, each kept open an idle time from this count.
    int countOpenConnections();
    void releaseConnections();
    void stop();
    friend void stopSqlWorkerPools();

    QString m_driver, m_options;
    DbSettings m_settings; // where `like` connects: host, port, database and account
    int m_id = 0;
    QMutex m_running; // one caller at a time: the workers are shared
    std::vector<std::unique_ptr<Worker>> m_workers;
};

} // namespace mossbank
