// Statements at the same time on worker connections, on the test server: each job on a
// connection of its own and a thread of its own, a failure handed to the caller after the other
// jobs ended, and the caller's connection doing the work when the workers cannot connect.
#include "platform/db_settings.h"
#include "platform/sql_error.h"
#include "platform/sql_statement.h"
#include "platform/sql_worker_pool.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

namespace {

using namespace mossbank;

class SqlWorkerPoolTest : public mossbank::test::DatabaseTest {
protected:
    static qint64 connectionId(const QSqlDatabase &c)
    {
        SqlStatement q = SqlStatement::run(c, QStringLiteral("SELECT CONNECTION_ID()"));
        return q.next() ? q.value(0).toLongLong() : -1;
    }
};

TEST_F(SqlWorkerPoolTest, EachJobRunsOnAConnectionAndThreadOfItsOwn)
{
    constexpr int kJobs = 5;
    std::vector<qint64> ids(kJobs);
    std::vector<std::thread::id> threads(kJobs);
    std::vector<SqlWorkerPool::Job> jobs;
    for (int i = 0; i < kJobs; ++i)
        jobs.push_back([&, i](QSqlDatabase &c) {
            ids[std::size_t(i)] = connectionId(c);
            threads[std::size_t(i)] = std::this_thread::get_id();
        });
    const qint64 mine = connectionId(db);
    for (int round = 0; round < 2; ++round) {
        SqlWorkerPool::forDatabase(db).run(jobs, db);
        EXPECT_EQ(std::set<qint64>(ids.begin(), ids.end()).size(), std::size_t(kJobs));
        EXPECT_EQ(std::set<std::thread::id>(threads.begin(), threads.end()).size(), std::size_t(kJobs));
        for (int i = 0; i < kJobs; ++i) {
            EXPECT_NE(ids[std::size_t(i)], mine);
            EXPECT_NE(threads[std::size_t(i)], std::this_thread::get_id());
        }
    }
    // The workers keep their connections between runs.
    std::vector<qint64> again = ids;
    SqlWorkerPool::forDatabase(db).run(jobs, db);
    EXPECT_EQ(ids, again);
}

TEST_F(SqlWorkerPoolTest, AFailureReachesTheCallerAfterTheOtherJobsEnded)
{
    std::atomic<int> done = 0;
    std::vector<SqlWorkerPool::Job> jobs{
        [&](QSqlDatabase &c) { SqlStatement::run(c, QStringLiteral("SELECT SLEEP(0.2)")); ++done; },
        [](QSqlDatabase &c) { SqlStatement::run(c, QStringLiteral("SELECT * FROM no_such_table")); },
        [&](QSqlDatabase &c) { SqlStatement::run(c, QStringLiteral("SELECT 1")); ++done; },
    };
    try {
        SqlWorkerPool::forDatabase(db).run(jobs, db);
        ADD_FAILURE() << "no error";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.code(), 1146);
    }
    EXPECT_EQ(done.load(), 2);
    // The pool goes on answering.
    std::vector<SqlWorkerPool::Job> one{[&](QSqlDatabase &c) { SqlStatement::run(c, QStringLiteral("SELECT 1")); ++done; }};
    SqlWorkerPool::forDatabase(db).run(one, db);
    EXPECT_EQ(done.load(), 3);
}

// A room count that finds the workers open keeps them open for the search that counted on them:
// one closing on its idle time in between would open again outside the count's lock.
TEST_F(SqlWorkerPoolTest, WorkersCountedOpenStayOpenForTheSearchThatCountedOnThem)
{
    std::vector<qint64> ids(2);
    std::vector<SqlWorkerPool::Job> jobs;
    for (int i = 0; i < 2; ++i)
        jobs.push_back([&, i](QSqlDatabase &c) { ids[std::size_t(i)] = connectionId(c); });
    SqlWorkerPool::forDatabase(db).run(jobs, db);
    const std::vector<qint64> opened = ids;
    const auto idle = SqlWorkerPool::idleClose();
    // Counted halfway through their idle time, the search comes after it has run out.
    std::this_thread::sleep_for(idle / 2);
    ASSERT_TRUE(SqlWorkerPool::hasRoom(db, 2));
    std::this_thread::sleep_for(idle / 2 + idle / 6);
    SqlWorkerPool::forDatabase(db).run(jobs, db);
    EXPECT_EQ(ids, opened) << "a worker closed after the count and opened again";
}

// Workers that cannot connect (here: a wrong password; on a busy server: no connection left) leave
// their jobs to the caller's own connection.
TEST_F(SqlWorkerPoolTest, JobsRunOnTheCallersConnectionWhenTheWorkersCannotConnect)
{
    DbSettings wrong = DbSettings::fromEnvironment();
    wrong.password += QStringLiteral("-wrong");
    wrong.connectTimeoutSeconds = 5;
    const QSqlDatabase refused = addMysqlConnection(QStringLiteral("worker-pool-refused"), wrong);
    std::vector<QString> ran(3);
    std::vector<SqlWorkerPool::Job> jobs;
    for (int i = 0; i < 3; ++i)
        jobs.push_back([&, i](QSqlDatabase &c) {
            SqlStatement::run(c, QStringLiteral("SELECT 1"));
            ran[std::size_t(i)] = c.connectionName();
        });
    SqlWorkerPool::forDatabase(refused).run(jobs, db);
    for (const QString &name : ran)
        EXPECT_EQ(name, db.connectionName());
}

} // namespace
