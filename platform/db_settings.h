#pragma once
#include <QSqlDatabase>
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

// A connection of this thread's own for worker threads: named after the thread, opened.
QSqlDatabase threadConnection(const QString &baseName, const DbSettings &settings);

} // namespace mossbank
