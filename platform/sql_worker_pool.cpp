#include "platform/sql_worker_pool.h"

#include "platform/db_settings.h"
#include "platform/sql_error.h"
#include "platform/sql_named_lock.h"
#include "platform/sql_statement.h"

#include <QCoreApplication>
#include <QMutex>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace mossbank {

namespace {

QMutex poolsMutex;
std::map<QString, std::unique_ptr<SqlWorkerPool>> &pools()
{
    static auto *all = new std::map<QString, std::unique_ptr<SqlWorkerPool>>;
    return *all;
}
bool stopRegistered = false;

QString poolKey(const QSqlDatabase &db)
{
    return QStringList{db.driverName(), db.hostName(), QString::number(db.port()), db.databaseName(), db.userName(),
                       db.password(), db.connectOptions()}
        .join(QChar(0));
}

// A worker's connection is closed after this long without a job, and opened again by the next:
// long enough to serve a user's next search at once, short enough that idle programs hold none.
constexpr std::chrono::milliseconds kIdleClose{3000};

// Connections left free for other users' logins and saves: a search takes workers only while
// this many stay free after it, of the server's and of the account's limit.
int spareConnections(qint64 limit)
{
    return int(qMax<qint64>(4, limit / 5));
}

// Programs count the server's connections and take theirs one at a time under this lock, so two
// cannot both count the same free connections. Held for a count and a few connects; a program that
// does not get it soon searches on its own connection.
const QString kRoomLock = QStringLiteral("mossbank.sql.workers.room");
constexpr int kRoomLockWaitSeconds = 2;

bool isLostCode(int code)
{
    return isLostConnectionError(QSqlError(QString(), QString(), QSqlError::StatementError, QString::number(code)));
}

} // namespace

struct SqlWorkerPool::Worker {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    const Job *job = nullptr;
    bool busy = false;
    bool quit = false;
    bool release = false; // close the connection now: the server has no room for it
    // The job's outcome.
    std::exception_ptr error;
    bool unconnected = false;
    qint64 connectionId = 0; // 0 while no connection is open
    // When a room count last found the connection open: it stays open an idle time from then, so
    // the search that counted on it finds it open and opens nothing outside the count's lock.
    std::chrono::steady_clock::time_point counted{};
};

void stopSqlWorkerPools()
{
    QMutexLocker lock(&poolsMutex);
    for (auto &[key, pool] : pools())
        pool->stop();
    pools().clear();
}

SqlWorkerPool &SqlWorkerPool::forDatabase(const QSqlDatabase &db)
{
    const QString key = poolKey(db);
    QMutexLocker lock(&poolsMutex);
    auto &all = pools();
    auto it = all.find(key);
    if (it == all.end()) {
        it = all.emplace(key, std::unique_ptr<SqlWorkerPool>(new SqlWorkerPool(db, int(all.size()) + 1))).first;
        // The workers' connections are closed and removed on their own threads while Qt Sql still exists.
        if (!stopRegistered && QCoreApplication::instance()) {
            qAddPostRoutine(stopSqlWorkerPools);
            stopRegistered = true;
        }
    }
    return *it->second;
}

SqlWorkerPool::SqlWorkerPool(const QSqlDatabase &like, int id)
    : m_driver(like.driverName()), m_options(like.connectOptions()), m_id(id)
{
    m_settings.host = like.hostName();
    m_settings.port = like.port();
    m_settings.name = like.databaseName();
    m_settings.user = like.userName();
    m_settings.password = like.password();
}

SqlWorkerPool::~SqlWorkerPool()
{
    stop();
}

void SqlWorkerPool::stop()
{
    for (auto &w : m_workers) {
        {
            std::lock_guard lock(w->mutex);
            w->quit = true;
        }
        w->wake.notify_all();
        if (w->thread.joinable())
            w->thread.join();
    }
    m_workers.clear();
}

SqlWorkerPool::Worker &SqlWorkerPool::worker(std::size_t i)
{
    while (m_workers.size() <= i) {
        auto w = std::make_unique<Worker>();
        Worker *self = w.get();
        const QString name = QStringLiteral("mossbank-sql-worker-%1-%2").arg(m_id).arg(m_workers.size());
        const DbSettings s = m_settings;
        const QString driver = m_driver, options = m_options;
        w->thread = std::thread([self, name, s, driver, options] {
            {
                QSqlDatabase db = addSqlConnection(driver, name, s);
                db.setConnectOptions(options);
                const auto connect = [&] {
                    ensureOpen(db);
                    qint64 id = 0;
                    if (isMysqlFamily(db)) {
                        SqlStatement q = SqlStatement::run(db, QStringLiteral("SELECT CONNECTION_ID()"));
                        id = q.next() ? q.value(0).toLongLong() : 0;
                    }
                    std::lock_guard lock(self->mutex);
                    self->connectionId = id;
                };
                for (;;) {
                    const Job *job = nullptr;
                    bool close = false;
                    {
                        std::unique_lock lock(self->mutex);
                        const auto ready = [&] { return self->quit || self->job || self->release; };
                        // Closed, there is nothing to give back: sleep until work or the end comes.
                        if (db.isOpen()) {
                            const auto idleFrom = std::chrono::steady_clock::now();
                            const auto deadline = [&] { return std::max(idleFrom, self->counted) + kIdleClose; };
                            // A count during the wait moves the close on.
                            while (!self->wake.wait_until(lock, deadline(), ready)) {
                                if (std::chrono::steady_clock::now() >= deadline()) {
                                    close = true;
                                    break;
                                }
                            }
                        } else
                            self->wake.wait(lock, ready);
                        if (self->quit)
                            break;
                        job = self->job;
                        if (self->release && !job)
                            close = true;
                        if (close)
                            self->connectionId = 0;
                    }
                    if (close) {
                        // The shared server's connections are few: an idle worker gives its own back.
                        db.close();
                        {
                            std::lock_guard lock(self->mutex);
                            self->release = false;
                        }
                        self->wake.notify_all();
                        continue;
                    }
                    std::exception_ptr error;
                    bool unconnected = false;
                    for (int attempt = 0;; ++attempt) {
                        if (!db.isOpen()) {
                            try {
                                connect();
                            } catch (...) {
                                unconnected = true;
                                break;
                            }
                        }
                        try {
                            (*job)(db);
                        } catch (const SqlError &e) {
                            // Dropped since the last job (killed, timed out): a fresh connection answers.
                            if (attempt == 0 && isLostCode(e.code())) {
                                db.close();
                                std::lock_guard lock(self->mutex);
                                self->connectionId = 0;
                                continue;
                            }
                            error = std::current_exception();
                        } catch (...) {
                            error = std::current_exception();
                        }
                        break;
                    }
                    {
                        std::lock_guard lock(self->mutex);
                        self->error = error;
                        self->unconnected = unconnected;
                        self->job = nullptr;
                        self->busy = false;
                    }
                    self->wake.notify_all();
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        m_workers.push_back(std::move(w));
    }
    return *m_workers[i];
}

void SqlWorkerPool::run(const std::vector<Job> &jobs, QSqlDatabase fallback)
{
    QMutexLocker running(&m_running);
    runLocked(jobs, fallback);
}

void SqlWorkerPool::runLocked(const std::vector<Job> &jobs, QSqlDatabase fallback)
{
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        Worker &w = worker(i);
        {
            std::lock_guard lock(w.mutex);
            w.job = &jobs[i];
            w.busy = true;
            w.error = nullptr;
            w.unconnected = false;
        }
        w.wake.notify_all();
    }
    std::exception_ptr first;
    std::vector<std::size_t> leftOver;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        Worker &w = *m_workers[i];
        std::unique_lock lock(w.mutex);
        w.wake.wait(lock, [&] { return !w.busy; });
        if (w.unconnected)
            leftOver.push_back(i);
        else if (w.error && !first)
            first = w.error;
    }
    if (first)
        std::rethrow_exception(first);
    for (std::size_t i : leftOver)
        jobs[i](fallback);
}

int SqlWorkerPool::countOpenConnections()
{
    int held = 0;
    const auto now = std::chrono::steady_clock::now();
    for (auto &w : m_workers) {
        std::lock_guard lock(w->mutex);
        if (w->connectionId) {
            ++held;
            w->counted = now; // kept open for the search that counts on it
        }
    }
    return held;
}

void SqlWorkerPool::releaseConnections()
{
    for (auto &w : m_workers) {
        {
            std::lock_guard lock(w->mutex);
            if (!w->connectionId)
                continue;
            w->release = true;
        }
        w->wake.notify_all();
    }
    // Closed before the answer is given: the next count sees them gone.
    for (auto &w : m_workers) {
        std::unique_lock lock(w->mutex);
        w->wake.wait(lock, [&] { return !w->release; });
    }
}

std::chrono::milliseconds SqlWorkerPool::idleClose()
{
    return kIdleClose;
}

bool SqlWorkerPool::hasRoom(const QSqlDatabase &db, int connections)
{
    if (connections <= 0)
        return true;
    if (!isMysqlFamily(db))
        return false;
    SqlWorkerPool &pool = forDatabase(db);
    QMutexLocker running(&pool.m_running); // no job runs on the workers meanwhile
    // Read afresh before every search: other programs' and users' connections come and go while
    // this one's workers stay open. Only a program that would open connections counts under the
    // server-wide lock: one whose workers are all open takes none of the free ones, so the room it
    // reads alone is the room it needs, and busy programs do not queue on the lock for every search.
    const bool opening = pool.countOpenConnections() < connections;
    std::optional<SqlNamedLock> counting;
    if (opening) {
        try {
            counting.emplace(db, kRoomLock, kRoomLockWaitSeconds);
        } catch (const SqlLockTimeout &) {
            pool.releaseConnections();
            return false;
        }
    }
    // The session's max_user_connections is the account's own limit where it has one; the
    // account's connections are counted only then (the process list is long on a busy server).
    SqlStatement q = SqlStatement::run(
        db, QStringLiteral("SELECT @@max_connections, @@max_user_connections,"
                           " (SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS"
                           "   WHERE VARIABLE_NAME = 'THREADS_CONNECTED'),"
                           " IF(@@max_user_connections > 0, (SELECT count(*) FROM information_schema.PROCESSLIST"
                           "   WHERE USER = SUBSTRING_INDEX(CURRENT_USER(), '@', 1)), 0)"));
    bool room = q.next();
    if (room) {
        const qint64 serverLimit = q.value(0).toLongLong(), accountLimit = q.value(1).toLongLong();
        const qint64 connected = q.value(2).toLongLong(), accountConnected = q.value(3).toLongLong();
        // The workers' open connections are among those counted.
        const int wanted = qMax(0, connections - pool.countOpenConnections());
        room = connected + wanted + spareConnections(serverLimit) <= serverLimit
            && (accountLimit <= 0 || accountConnected + wanted + spareConnections(accountLimit) <= accountLimit);
    }
    if (!room) {
        pool.releaseConnections();
        return false;
    }
    // Opened while the lock is held, so the next program's count includes them.
    if (opening)
        pool.runLocked(std::vector<Job>(std::size_t(connections), [](QSqlDatabase &) {}), db);
    return true;
}

QList<qint64> SqlWorkerPool::openConnectionIds()
{
    QList<qint64> ids;
    QMutexLocker lock(&poolsMutex);
    for (auto &[key, pool] : pools())
        for (auto &w : pool->m_workers) {
            std::lock_guard wl(w->mutex);
            if (w->connectionId)
                ids << w->connectionId;
        }
    return ids;
}

} // namespace mossbank
