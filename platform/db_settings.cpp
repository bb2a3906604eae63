/*
 * Adds, opens and revives named server connections. A connection is added closed; ensureOpen()
 * then opens it and, for the MySQL family, sets its character set. After a failed statement
 * forgetLostConnection() closes a dropped connection and puts its name in a set shared by all
 * threads. reopenIfLost() opens again only what is in that set, and a successful open takes the
 * name out.
 */
#include "platform/db_settings.h"

#include "platform/sql_error.h"

#include "platform/sql_transaction.h"

#include <QMutex>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

namespace mossbank {

namespace {
QMutex lostMutex;
QSet<QString> lostConnections; // by connection name

QString env(const char *name, const char *fallback)
{
    // A variable set to nothing counts as not set.
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? QString::fromUtf8(fallback) : QString::fromUtf8(value);
}
} // namespace

DbSettings DbSettings::fromEnvironment()
{
    DbSettings s;
    s.host = env("MOSSBANK_DB_HOST", "127.0.0.1");
    // Text that is not a number gives 0, and addSqlConnection() then leaves the port to the
    // driver.
    s.port = env("MOSSBANK_DB_PORT", "3306").toInt();
    s.name = env("MOSSBANK_DB_NAME", "mossbank");
    s.user = env("MOSSBANK_DB_USER", "mossbank");
    s.password = env("MOSSBANK_DB_PASSWORD", "mossbank");
    return s;
}

QSqlDatabase addMysqlConnection(const QString &connectionName, const DbSettings &s)
{
    return addSqlConnection(QStringLiteral("QMYSQL"), connectionName, s);
}

QSqlDatabase addSqlConnection(const QString &driver, const QString &connectionName, const DbSettings &s)
{
    // The handle `old` is gone before addDatabase() replaces the connection of that name, as Qt
    // warns about connections still in use.
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase old = QSqlDatabase::database(connectionName, false);
        old.close();
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, connectionName);
    db.setHostName(s.host);
    if (s.port > 0)
        db.setPort(s.port);
    db.setDatabaseName(s.name);
    db.setUserName(s.user);
    db.setPassword(s.password);
    if (isMysqlFamily(db)) {
        // Matched rows, not changed rows: an update that found its row counts it even when nothing changed.
        db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS=1;MYSQL_OPT_CONNECT_TIMEOUT=%1")
                                 .arg(s.connectTimeoutSeconds));
    }
    return db;
}

bool isMysqlFamily(const QSqlDatabase &db)
{
    const QString d = db.driverName();
    return d == QLatin1String("QMYSQL") || d == QLatin1String("QMYSQL3") || d == QLatin1String("QMARIADB");
}

bool isLostConnectionError(const QSqlError &error)
{
    bool ok = false;
    // An error without a numeric code is not taken for a lost connection.
    const int code = error.nativeErrorCode().toInt(&ok);
    if (!ok)
        return false;
    // 2006 gone away, 2013 and 2055 lost during a query, 1927 killed, 4031 idle timeout.
    return code == 2006 || code == 2013 || code == 2055 || code == 1927 || code == 4031;
}

// The handle is a copy, but copies share one connection, so closing it here closes the caller's
// too.
void forgetLostConnection(QSqlDatabase db, const QSqlError &error)
{
    if (!db.isValid() || !isLostConnectionError(error))
        return;
    {
        QMutexLocker lock(&lostMutex);
        lostConnections.insert(db.connectionName());
    }
    db.close();
}

void reopenIfLost(QSqlDatabase &db)
{
    if (!db.isValid() || db.isOpen() || SqlTransaction::active())
        return;
    {
        QMutexLocker lock(&lostMutex);
        if (!lostConnections.contains(db.connectionName()))
            return;
    }
    // Called with the mutex released: ensureOpen() locks it again, and a QMutex locked twice by
    // one thread deadlocks.
    ensureOpen(db);
}

void ensureOpen(QSqlDatabase &db)
{
    if (db.isOpen())
        return;
    if (!db.open()) {
        // Taken before close() so that closing cannot change it.
        const QSqlError error = db.lastError();
        db.close();
        throw SqlError(error);
    }
    {
        QMutexLocker lock(&lostMutex);
        lostConnections.remove(db.connectionName());
    }
    if (!isMysqlFamily(db))
        return;
    // The connection always talks utf8mb4: Hangul and 4-byte characters survive.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_general_ci"))) {
        const QSqlError error = q.lastError();
        // Left open, the connection would pass the isOpen() test next time and be used without
        // this character set.
        db.close();
        throw SqlError(error);
    }
}

QSqlDatabase threadConnection(const QString &baseName, const DbSettings &settings)
{
    // Qt ties a connection to the thread that made it, hence the thread's id in the name. The
    // settings count only when the name is new.
    const QString name = QStringLiteral("%1-%2").arg(baseName).arg(
        reinterpret_cast<quintptr>(QThread::currentThreadId()));
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : addMysqlConnection(name, settings);
    ensureOpen(db);
    return db;
}

} // namespace mossbank
