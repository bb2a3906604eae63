#pragma once
// The benchmarks' own database on the test server: made when the account may, else made beforehand.
#include "platform/db_settings.h"
#include "platform/sql_statement.h"

#include <QFile>
#include <QSqlDatabase>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <stdexcept>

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

// Drops and creates `tables` from db/schema.sql of the source folder `sourceDir`.
inline void recreateSchemaTables(const QSqlDatabase &db, const QString &sourceDir, const QStringList &tables)
{
    QFile f(sourceDir + QStringLiteral("/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("db/schema.sql not readable");
    const QString sql = QString::fromUtf8(f.readAll());
    for (const QString &table : tables) {
        const qsizetype from = sql.indexOf(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (").arg(table));
        if (from < 0)
            throw std::runtime_error("table not in db/schema.sql");
        SqlStatement::run(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
        SqlStatement::run(db, sql.mid(from, sql.indexOf(u';', from) - from));
    }
}

} // namespace mossbank
