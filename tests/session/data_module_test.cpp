// The data module and the run's main connection against the real test server.
#include "platform/error_kinds.h"
#include "platform/sql_error.h"
#include "session/data_module.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

using namespace mossbank;

namespace {

// The tests drive a TDataModule2 through its whole life: its connection opens on first use, closes
// on disconnect() and opens again at the next call. mainConnection() hands out that same
// connection, so it works only while a module exists.
class DataModule : public mossbank::test::DatabaseTest {};

TEST_F(DataModule, OpensOnUseAndReopensAfterClose)
{
    TDataModule2 module;
    EXPECT_FALSE(module.connected()); // creating it contacts nobody
    EXPECT_EQ(module.ClientDataSet1.reads(), 0);
    QSqlDatabase c = module.SQLConnection1();
    EXPECT_TRUE(c.isOpen());
    module.disconnect();
    EXPECT_FALSE(module.connected());
    EXPECT_TRUE(module.SQLConnection1().isOpen());
    // Emptied first, so the count of 2 rests only on the rows inserted here. They go in as b, then
    // a; finding a at rows[0] shows that the result does not follow insertion order.
    exec(QStringLiteral("DELETE FROM CARTER_AUTHORCODE"));
    exec(QStringLiteral("INSERT INTO CARTER_AUTHORCODE (gubun, code) VALUES ('b', '2'), ('a', '1')"));
    const QList<CodeRow> rows = module.ClientDataSet1.rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].gubun, QStringLiteral("a"));
    exec(QStringLiteral("INSERT INTO CARTER_AUTHORCODE (gubun, code) VALUES ('c', '3')"));
    EXPECT_EQ(module.ClientDataSet1.rows().size(), 3); // read afresh
    exec(QStringLiteral("DELETE FROM CARTER_AUTHORCODE"));
}

TEST_F(DataModule, WrongAccountReportsDriverMessageAndNextUseRetries)
{
    DbSettings bad = DbSettings::fromEnvironment();
    bad.password = QStringLiteral("wrong");
    TDataModule2 module(nullptr, bad);
    try {
        module.SQLConnection1();
        FAIL() << "wrong password accepted";
    } catch (const SqlError &e) {
        // 1045 is the server's access-denied code, so a server that cannot be reached would not
        // pass for a wrong password.
        EXPECT_EQ(e.code(), 1045);
        EXPECT_TRUE(e.message().contains(QStringLiteral("Access denied"))) << e.message().toStdString();
    }
    EXPECT_FALSE(module.connected());
    // Put the right account in place: the next use connects.
    QSqlDatabase c = QSqlDatabase::database(TDataModule2::kConnectionName, false);
    // QSqlDatabase handles of one name share the connection, so the module's next open uses this
    // password. It has to be set while the connection is closed; the false above keeps the lookup
    // from opening it.
    c.setPassword(DbSettings::fromEnvironment().password);
    EXPECT_TRUE(module.SQLConnection1().isOpen());
}

TEST_F(DataModule, MainConnectionIsTheModulesAndNeedsOne)
{
    EXPECT_THROW(mainConnection(), DbError); // before the entry made the module
    {
        // The inner scope frees the module at its brace, which the throw expected after it depends
        // on.
        TDataModule2 module;
        QSqlDatabase c = mainConnection();
        EXPECT_TRUE(c.isOpen());
        EXPECT_EQ(c.connectionName(), TDataModule2::kConnectionName);
        module.disconnect();
        EXPECT_TRUE(mainConnection().isOpen()); // reopened on use
    }
    EXPECT_THROW(mainConnection(), DbError); // after it is freed
    DbSettings bad = DbSettings::fromEnvironment();
    bad.password = QStringLiteral("wrong");
    TDataModule2 module(nullptr, bad);
    EXPECT_THROW(mainConnection(), SqlError);
}

} // namespace
