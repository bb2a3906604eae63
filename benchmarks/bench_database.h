#pragma once
// The benchmarks' own database on the test server: made when the account may, else made beforehand.
#include "platform/db_settings.h"
#include "platform/sql_statement.h"

#include <QSqlDatabase>

#include <cstdio>
#include <exception>

namespace mossbank {

// The server's settings from the environment, naming the database in envVar (else defaultName),
// which is created when missing.
inline DbSettings benchDatabaseSettings(const char *envVar, const QString &defaultName)
{
    DbSettings s = DbSettings::fromEnvironment();
    const QString benchDb = qEnvironmentVariable(envVar, defaultName);
    {
        QSqlDatabase admin = addMysqlConnection(QStringLiteral("bench-admin"), s);
        ensureOpen(admin);
        try {
            SqlStatement::run(admin, QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1` CHARACTER SET utf8mb4").arg(benchDb));
        } catch (const std::exception &e) {
            // The account may lack the right; a database made for it beforehand serves as well.
            std::fprintf(stderr, "note: %s\n", e.what());
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
    s.name = benchDb;
    return s;
}

} // namespace mossbank
