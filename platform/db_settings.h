#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace mossbank {

// Where the shared server is: MOSSBANK_DB_HOST, _PORT, _NAME, _USER, _PASSWORD, with compiled defaults.
struct DbSettings {
    QString host;
    int port = 3306;
    QString name;
    QString user;
    QString password;
    int connectTimeoutSeconds = 60;

    static DbSettings fromEnvironment();
};

// Adds (or replaces) a QMYSQL connection of that name with the settings; does not open it.
// The connection talks utf8mb4 and counts matched rows for updates.
QSqlDatabase addMysqlConnection(const QString &connectionName, const DbSettings &settings);

// The same for any Qt Sql driver ("QMYSQL", "QMARIADB", "QOCI"): the MySQL-family drivers get the
// options above, others only host, port, name and account. A driver this build lacks gives a
// connection that fails to open with the driver's message.
QSqlDatabase addSqlConnection(const QString &driver, const QString &connectionName, const DbSettings &settings);

// True for the MySQL-family drivers (QMYSQL, QMARIADB).
bool isMysqlFamily(const QSqlDatabase &db);

// Opens the named connection when it is closed; throws SqlError with the driver's message on failure.
// A MySQL-family connection is set to utf8mb4 once open.
void ensureOpen(QSqlDatabase &db);

// True for the errors of a connection the server has dropped or killed (gone away, lost during a
// query, killed, timed out).
bool isLostConnectionError(const QSqlError &error);

// After a failed statement: a connection the server dropped is closed and marked, so that the next
// statement on it outside a transaction (or the next ensureOpen) connects afresh instead of failing
// on the dead link until the program restarts. Other errors leave the connection alone.
void forgetLostConnection(QSqlDatabase db, const QSqlError &error);

// Connects afresh a connection marked lost, unless a transaction is open on this thread: the
// statements of a transaction the server threw away must fail, not go on in autocommit.
// Throws SqlError when the server still cannot be reached.
void reopenIfLost(QSqlDatabase &db);

// A connection of this thread's own for worker threads: named after the thread, opened.
QSqlDatabase threadConnection(const QString &baseName, const DbSettings &settings);

} // namespace mossbank
