#pragma once
// What the benchmarks that run supply windows on a database of their own open with: the application
// (offscreen, as readBenchArgs left it), then the data module on the benchmark's database, made in
// that order and closed in the other; and the user they run as.
#include "bench_database.h"

#include "platform/widgets/application.h"
#include "session/data_module.h"
#include "session/login_state.h"

#include <memory>

namespace mossbank::bench {

class DatabaseBench {
public:
    // envVar/defaultName name the database as for benchDatabaseSettings.
    DatabaseBench(char **argv, const char *envVar, const QString &defaultName)
        : m_app(m_argc, argv), settings(benchDatabaseSettings(envVar, defaultName)),
          m_module(std::make_unique<TDataModule2>(nullptr, settings))
    {
    }

private:
    int m_argc = 1;
    Application m_app;

public:
    const DbSettings settings; // for connections of a second user

private:
    std::unique_ptr<TDataModule2> m_module;
};

// Signed in as "bench" of office "A" with every right.
inline LoginState &signInBench()
{
    LoginState &login = loginState();
    login.LoginOK = true;
    login.UserID = QStringLiteral("bench");
    login.OfficeCode = QStringLiteral("A");
    login.AdminLevel = QStringLiteral("5");
    return login;
}

} // namespace mossbank::bench
