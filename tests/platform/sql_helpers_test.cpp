// The SQL helpers against the real test server.
#include "platform/sql_error.h"
#include "platform/sql_numbering.h"
#include "platform/sql_statement.h"
#include "platform/sql_transaction.h"
#include "tests/support/test_database.h"

#include <QSet>
#include <QThread>

#include <atomic>
#include <thread>

using namespace mossbank;
using mossbank::test::DatabaseTest;

namespace {

class SqlHelpersTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t_helpers (NO INT NOT NULL PRIMARY KEY, NAME VARCHAR(100) "
                            "COLLATE utf8mb4_general_ci, BODY MEDIUMTEXT COLLATE utf8mb4_bin) DEFAULT CHARSET=utf8mb4"));
        clearTables({QStringLiteral("t_helpers")});
    }
    void insert(int no, const QString &name)
    {
        SqlStatement(db, QStringLiteral("INSERT INTO t_helpers (NO, NAME) VALUES (:NO, :NAME)"))
            .bind(QStringLiteral(":NO"), no).bind(QStringLiteral(":NAME"), name).exec();
    }
    QStringList namesLike(const QString &typed)
    {
        SqlStatement q(db, QStringLiteral("SELECT NAME FROM t_helpers WHERE NAME LIKE :P ORDER BY NO"));
        q.bind(QStringLiteral("P"), QStringLiteral("%") + likeEscape(typed) + QStringLiteral("%")).exec();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

TEST_F(SqlHelpersTest, VersionTableAnswersInEitherCase)
{
    exec(QStringLiteral("SELECT * FROM VERSION"));
    exec(QStringLiteral("SELECT * FROM version"));
}

TEST_F(SqlHelpersTest, BindingChecksNames)
{
    struct Case {
        const char *sql;
        QList<QPair<QString, QVariant>> binds;
        bool usageError;
        int rows; // rows a SELECT COUNT answers, when it runs
    };
    insert(1, QStringLiteral("alpha"));
    insert(2, QStringLiteral(":X inside"));
    const QList<Case> cases = {
        // a repeated name binds everywhere
        {"SELECT COUNT(*) FROM t_helpers WHERE NO = :N OR NO = :N + 1", {{":N", 1}}, false, 2},
        // names are case-sensitive: :n is not :N
        {"SELECT COUNT(*) FROM t_helpers WHERE NO = :N", {{":n", 1}}, true, 0},
        // a name that the statement does not hold
        {"SELECT COUNT(*) FROM t_helpers WHERE NO = :N", {{":N", 1}, {":OTHER", 2}}, true, 0},
        // a name never bound
        {"SELECT COUNT(*) FROM t_helpers WHERE NO = :N AND NAME = :NAME", {{":N", 1}}, true, 0},
        // text inside quotes is no parameter
        {"SELECT COUNT(*) FROM t_helpers WHERE NAME = ':X inside' OR NO = :N", {{"N", 1}}, false, 2},
        {"SELECT COUNT(*) FROM t_helpers WHERE NAME = 'it''s :X' OR NO = :N", {{"N", 9}}, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        SqlStatement q(db, QString::fromUtf8(c.sql));
        bool usageError = false;
        try {
            for (const auto &b : c.binds)
                q.bind(b.first, b.second);
            q.exec();
        } catch (const SqlUsageError &) {
            usageError = true;
        }
        EXPECT_EQ(usageError, c.usageError);
        if (!usageError) {
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toInt(), c.rows);
        }
    }
}

TEST_F(SqlHelpersTest, LikeEscapingMatchesTypedTextOnly)
{
    const QStringList names = {QStringLiteral("50%_a\\b"), QStringLiteral("50x_a\\b"), QStringLiteral("50%Xa\\b"),
                               QStringLiteral("50%_ab"), QStringLiteral("500_a\\b")};
    for (int i = 0; i < names.size(); ++i)
        insert(i + 1, names[i]);
    EXPECT_EQ(namesLike(QStringLiteral("50%_a\\b")), QStringList{names[0]});
    EXPECT_EQ(namesLike(QStringLiteral("_")).size(), 4); // every name with a real underscore
    EXPECT_EQ(namesLike(QStringLiteral("%")).size(), 3);
}

TEST_F(SqlHelpersTest, UpdateCountsMatchedRowsEvenWhenUnchanged)
{
    insert(1, QStringLiteral("same"));
    SqlStatement same(db, QStringLiteral("UPDATE t_helpers SET NAME = :NAME WHERE NO = :NO"));
    same.bind(":NAME", QStringLiteral("same")).bind(":NO", 1).exec();
    EXPECT_EQ(same.rowsAffected(), 1);
    SqlStatement none(db, QStringLiteral("UPDATE t_helpers SET NAME = :NAME WHERE NO = :NO"));
    none.bind(":NAME", QStringLiteral("x")).bind(":NO", 99).exec();
    EXPECT_EQ(none.rowsAffected(), 0);
}

TEST_F(SqlHelpersTest, ErrorsCarryDriverMessageAndCode)
{
    insert(1, QStringLiteral("a"));
    try {
        insert(1, QStringLiteral("b"));
        FAIL() << "duplicate key accepted";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.code(), 1062);
        EXPECT_TRUE(e.message().contains(QStringLiteral("Duplicate"))) << e.message().toStdString();
    }
    try {
        SqlStatement::run(db, QStringLiteral("SELECT nothing FROM no_such_table"));
        FAIL() << "bad statement accepted";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.code(), 1146);
    }
}

TEST_F(SqlHelpersTest, HangulAndFourByteCharactersRoundTrip)
{
    const QString text = QStringLiteral("한국어 목록 \U0001F600 𠀋 \u2014 é");
    SqlStatement(db, QStringLiteral("INSERT INTO t_helpers (NO, BODY) VALUES (1, :B)")).bind(":B", text).exec();
    EXPECT_EQ(scalar(QStringLiteral("SELECT BODY FROM t_helpers WHERE NO = 1")).toString(), text);
}

TEST_F(SqlHelpersTest, LargeTextComesBackWhole)
{
    QString big;
    for (int i = 0; i < 9000; ++i)
        big += QStringLiteral("245 가나다$a%");
    ASSERT_GT(big.toUtf8().size(), 64 * 1024);
    SqlStatement(db, QStringLiteral("INSERT INTO t_helpers (NO, BODY) VALUES (1, :B)")).bind(":B", big).exec();
    EXPECT_EQ(scalar(QStringLiteral("SELECT BODY FROM t_helpers WHERE NO = 1")).toString(), big);
}

TEST_F(SqlHelpersTest, TransactionCommitsRollsBackAndRefusesNesting)
{
    inTransaction(db, [&] { insert(1, QStringLiteral("kept")); });
    EXPECT_THROW(inTransaction(db,
                               [&] {
                                   insert(2, QStringLiteral("dropped"));
                                   insert(1, QStringLiteral("duplicate"));
                               }),
                 SqlError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM t_helpers")).toInt(), 1);
    EXPECT_FALSE(SqlTransaction::active());
    EXPECT_THROW(inTransaction(db, [&] { SqlTransaction inner(db); }), SqlUsageError);
    EXPECT_FALSE(SqlTransaction::active());
}

TEST_F(SqlHelpersTest, NumberingNeverGivesTwoUsersOneNumber)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 40;
    std::atomic<int> failures{0};
    QList<QList<qint64>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            QSqlDatabase own = threadConnection(QStringLiteral("numbering"), DbSettings::fromEnvironment());
            for (int i = 0; i < kPerThread; ++i) {
                try {
                    got[t] << insertNumbered(own, QStringLiteral("t_helpers"), QStringLiteral("NO"), [&](qint64 no) {
                        SqlStatement(own, QStringLiteral("INSERT INTO t_helpers (NO, NAME) VALUES (:NO, :NAME)"))
                            .bind(":NO", no).bind(":NAME", QStringLiteral("thread %1").arg(t)).exec();
                    });
                } catch (const std::exception &) {
                    ++failures;
                }
            }
            own.close();
        });
    }
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
    QSet<qint64> all;
    for (const auto &list : got)
        for (qint64 n : list)
            all.insert(n);
    EXPECT_EQ(all.size(), kThreads * kPerThread);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM t_helpers")).toInt(), kThreads * kPerThread);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(NO) FROM t_helpers")).toInt(), kThreads * kPerThread);
}

} // namespace
