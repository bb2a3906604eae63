#pragma once
// A server-wide named lock (GET_LOCK / RELEASE_LOCK) for the length of a scope: two sessions that
// take the same name run one after the other. Take it before the SqlTransaction it guards, so the
// transaction's reads see whatever the previous holder committed. Released however the scope ends;
// a lost connection releases it on the server.
#include <QSqlDatabase>
#include <QString>
#include <stdexcept>

namespace mossbank {

// The lock was not got within the time-out: another session holds it.
class SqlLockTimeout : public std::runtime_error {
public:
    explicit SqlLockTimeout(const QString &name)
        : std::runtime_error(("Lock " + name + " not got in time").toStdString()), m_name(name) {}
    const QString &name() const { return m_name; }

private:
    QString m_name;
};

class SqlNamedLock {
public:
    static constexpr int kDefaultTimeoutSeconds = 10;

    // Waits up to `timeoutSeconds` for the lock: throws SqlLockTimeout when it is not got, SqlError
    // when the server fails. A name longer than the server takes (64) is shortened by a hash.
    SqlNamedLock(QSqlDatabase db, const QString &name, int timeoutSeconds = kDefaultTimeoutSeconds);
    ~SqlNamedLock();
    SqlNamedLock(const SqlNamedLock &) = delete;
    SqlNamedLock &operator=(const SqlNamedLock &) = delete;

    // The name as sent to the server.
    const QString &serverName() const { return m_name; }
    // Releases before the scope ends.
    void release();

private:
    QSqlDatabase m_db;
    QString m_name;
    bool m_held = false;
};

} // namespace mossbank
