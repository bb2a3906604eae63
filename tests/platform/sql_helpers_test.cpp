// The SQL helpers against the real test server.
#include "platform/bulk_insert.h"
#include "platform/db_settings.h"
#include "platform/sql_error.h"
#include "platform/sql_named_lock.h"
#include "platform/sql_numbering.h"
#include "platform/sql_prepared_write.h"
#include "platform/sql_statement.h"
#include "platform/sql_transaction.h"
#include "platform/write_while_seen.h"
#include "tests/support/test_database.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlRecord>
#include <QThread>
#include <QTimeZone>

#include <atomic>
#include <thread>

using namespace mossbank;
using mossbank::test::DatabaseTest;

namespace {

// Tests share the scratch table t_helpers, cleared before each one. NO has no automatic numbering,
// so a test gives its own numbers and provokes a duplicate key by repeating one. NAME compares
// without regard to letter case, BODY in binary.
class SqlHelpersTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function; without this check
        // the setup would go on without a usable connection.
        if (HasFatalFailure())
            return;
        exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t_helpers (NO INT NOT NULL PRIMARY KEY, NAME VARCHAR(100) "
                            "COLLATE utf8mb4_general_ci, BODY MEDIUMTEXT COLLATE utf8mb4_bin) DEFAULT CHARSET=utf8mb4"));
        clearTables({QStringLiteral("t_helpers")});
    }
    // Throws SqlError when the number is taken; the error and transaction tests rely on that to
    // make a statement fail.
    void insert(int no, const QString &name)
    {
        SqlStatement(db, QStringLiteral("INSERT INTO t_helpers (NO, NAME) VALUES (:NO, :NAME)"))
            .bind(QStringLiteral(":NO"), no).bind(QStringLiteral(":NAME"), name).exec();
    }
    // likeEscape() makes the typed wildcards stand for themselves, while the two outer % stay
    // wildcards, so this is a "contains" search. The names come back in order of their numbers.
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

// Whether table names depend on letter case is a matter of the server's settings, so both
// spellings are put to the real server.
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
    // This name equals the quoted text of a case below. There row 2 matches by name and row 1 by
    // :N = 1, which gives the expected count of 2.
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
        // Binding and running share one try, because a wrong name may be refused when it is bound
        // and a name left unbound can only be noticed when the statement runs.
        try {
            for (const auto &b : c.binds)
                q.bind(b.first, b.second);
            q.exec();
        } catch (const SqlUsageError &) {
            usageError = true;
        }
        EXPECT_EQ(usageError, c.usageError);
        // A refused statement has no result, so the row count is compared only where the statement
        // ran.
        if (!usageError) {
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toInt(), c.rows);
        }
    }
}

TEST_F(SqlHelpersTest, LikeEscapingMatchesTypedTextOnly)
{
    // The first name is the one searched for; the others each differ from it where a wildcard or
    // the backslash stands. An unescaped %, for example, would also match the x in "50x_a\b".
    const QStringList names = {QStringLiteral("50%_a\\b"), QStringLiteral("50x_a\\b"), QStringLiteral("50%Xa\\b"),
                               QStringLiteral("50%_ab"), QStringLiteral("500_a\\b")};
    for (int i = 0; i < names.size(); ++i)
        insert(i + 1, names[i]);
    EXPECT_EQ(namesLike(QStringLiteral("50%_a\\b")), QStringList{names[0]});
    EXPECT_EQ(namesLike(QStringLiteral("_")).size(), 4); // every name with a real underscore
    // The first, third and fourth names hold a real percent sign. Unescaped, the pattern would
    // match all five.
    EXPECT_EQ(namesLike(QStringLiteral("%")).size(), 3);
}

// By default the server counts only rows whose values changed, which would give 0 for the first
// update. The connection has to ask for matched rows, or a row written with its old values would
// look like a row that is gone.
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

// The exact as-seen condition keeps NULL apart from '' and compares text in binary, dates typed.
TEST_F(SqlHelpersTest, ExactlySeenWritesOnlyWhileEachColumnIsAsSeen)
{
    // The collation of T ignores letter case and trailing blanks, so a plain = would take 'abc'
    // for 'ABC' and for 'abc '. Those two cases pass only when the condition compares the bytes.
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t_seen (NO INT NOT NULL PRIMARY KEY, T TEXT COLLATE "
                        "utf8mb4_general_ci NULL, D DATETIME NULL, N INT NULL) DEFAULT CHARSET=utf8mb4"));
    clearTables({QStringLiteral("t_seen")});
    const QDateTime at(QDate(2024, 3, 5), QTime(10, 0));
    struct Case {
        const char *name;
        QString storedSql; // T, D, N as SQL literals
        SeenValues seen;
        // Rows expected from the update and from the delete after it: 1 when each listed column is
        // as seen, otherwise 0. A column missing from `seen` is not compared.
        int matched;
    } cases[] = {
        {"null seen as null", "NULL, NULL, NULL", {{"T", QVariant()}, {"D", QVariant()}, {"N", QVariant()}}, 1},
        {"null text seen as null", "NULL, NULL, NULL", {{"T", QString()}}, 1},
        {"empty seen where null is", "NULL, NULL, NULL", {{"T", QStringLiteral("")}}, 0},
        {"null seen where empty is", "'', NULL, NULL", {{"T", QString()}}, 0},
        {"empty seen as empty", "'', NULL, NULL", {{"T", QStringLiteral("")}}, 1},
        {"other letter case", "'abc', NULL, NULL", {{"T", QStringLiteral("ABC")}}, 0},
        {"trailing blank", "'abc', NULL, NULL", {{"T", QStringLiteral("abc ")}}, 0},
        {"hangul exact", "'가나다', NULL, NULL", {{"T", QStringLiteral("가나다")}}, 1},
        {"date as seen", "NULL, '2024-03-05 10:00:00', 2", {{"D", at}, {"N", 2}}, 1},
        {"date moved", "NULL, '2024-03-05 10:00:01', 2", {{"D", at}, {"N", 2}}, 0},
        {"date set where null seen", "NULL, '2024-03-05 10:00:00', 2", {{"D", QDateTime()}, {"N", 2}}, 0},
        {"number changed", "NULL, '2024-03-05 10:00:00', 3", {{"D", at}, {"N", 2}}, 0},
    };
    int no = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Rows that did not match stay in the table, so each case needs a number of its own.
        ++no;
        exec(QStringLiteral("INSERT INTO t_seen VALUES (%1, %2)").arg(no).arg(c.storedSql));
        const RowKey key{{QStringLiteral("NO"), no}};
        // The update writes a null text into T. In the first two cases T is NULL already, so
        // nothing changes, yet the count must be 1.
        EXPECT_EQ(updateWhileExactlySeen(db, QStringLiteral("t_seen"), key, {{QStringLiteral("T"), QString()}}, c.seen),
                  c.matched);
        SqlStatement q(db, QStringLiteral("SELECT T IS NULL FROM t_seen WHERE NO = :NO"));
        q.bind(QStringLiteral("NO"), no).exec();
        ASSERT_TRUE(q.next());
        if (c.matched)
            EXPECT_EQ(q.value(0).toInt(), 1) << "a null text is written as NULL";
        // After a matched update T is NULL, so the delete must be told to expect NULL. After a
        // miss the row is still as stored, and the same outdated values must miss again.
        EXPECT_EQ(deleteWhileExactlySeen(db, QStringLiteral("t_seen"), key, c.matched ? SeenValues{{"T", QString()}} : c.seen),
                  c.matched);
    }
}

TEST_F(SqlHelpersTest, ErrorsCarryDriverMessageAndCode)
{
    insert(1, QStringLiteral("a"));
    try {
        insert(1, QStringLiteral("b"));
        FAIL() << "duplicate key accepted";
    } catch (const SqlError &e) {
        // 1062 is the server's number for a duplicate key and 1146 the one for a table that does
        // not exist. Callers can tell failures apart by code without reading the message.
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
    // The emoji and the rare Chinese character take four bytes in UTF-8 and two units in a
    // QString. They survive only when both the table and the connection use utf8mb4.
    const QString text = QStringLiteral("한국어 목록 \U0001F600 𠀋 \u2014 é");
    SqlStatement(db, QStringLiteral("INSERT INTO t_helpers (NO, BODY) VALUES (1, :B)")).bind(":B", text).exec();
    EXPECT_EQ(scalar(QStringLiteral("SELECT BODY FROM t_helpers WHERE NO = 1")).toString(), text);
}

TEST_F(SqlHelpersTest, LargeTextComesBackWhole)
{
    QString big;
    // Each piece is 10 characters and 16 bytes in UTF-8, so 9000 of them make 144,000 bytes. That
    // is more than a TEXT column holds, hence the MEDIUMTEXT.
    for (int i = 0; i < 9000; ++i)
        big += QStringLiteral("245 가나다$a%");
    ASSERT_GT(big.toUtf8().size(), 64 * 1024);
    SqlStatement(db, QStringLiteral("INSERT INTO t_helpers (NO, BODY) VALUES (1, :B)")).bind(":B", big).exec();
    EXPECT_EQ(scalar(QStringLiteral("SELECT BODY FROM t_helpers WHERE NO = 1")).toString(), big);
}

// Every kind of bound value comes back as it went in, under the server's usual sql_mode and with
// NO_BACKSLASH_ESCAPES (a site's shared server may have it); text that looks like SQL stays text.
TEST_F(SqlHelpersTest, BoundValuesOfEveryKindRoundTrip)
{
    // DATETIME(3) keeps the 250 milliseconds of `when`; a plain DATETIME would drop them and the
    // comparison would fail.
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t_values (NO INT NOT NULL PRIMARY KEY, TXT MEDIUMTEXT "
                        "COLLATE utf8mb4_bin NULL, BIN BLOB NULL, NUM BIGINT NULL, DBL DOUBLE NULL, "
                        "DT DATETIME(3) NULL, D DATE NULL) DEFAULT CHARSET=utf8mb4"));
    const QDateTime when(QDate(2024, 3, 5), QTime(10, 7, 9, 250));
    struct Case {
        const char *column;
        QVariant in;
        QVariant out = {}; // when it differs from `in`
        bool null = false;  // comes back as NULL
    };
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold, so a detour
    // through double would bring back ...992. The texts carry what an escaping routine can get
    // wrong: both quotes, backslashes, a NUL, and placeholders or comment marks inside the data.
    const QList<Case> cases = {
        {"TXT", QStringLiteral("it's \"quoted\" `x`")},
        {"TXT", QStringLiteral("back\\slash \\' and \\\\ two")},
        {"TXT", QStringLiteral("line\nnext\r\ttab \x1a end")},
        {"TXT", QString(QStringLiteral("nul>") + QChar(0) + QStringLiteral("<nul"))},
        {"TXT", QStringLiteral("한국어 \U0001F600 :NAME ? %s --")},
        {"TXT", QStringLiteral("x'); DELETE FROM t_helpers; -- ")},
        {"TXT", QStringLiteral("")},
        {"TXT", QVariant(QString()), {}, true}, // a null text is NULL
        {"BIN", QByteArray("\x00\xff'\\\"", 5)},
        {"BIN", QVariant(QByteArray()), {}, true},
        {"NUM", qint64(-9007199254740993LL)},
        {"NUM", quint64(9007199254740993ULL), qint64(9007199254740993LL)},
        {"NUM", true, qint64(1)},
        {"DBL", 0.1},
        {"DBL", -1.5e-300},
        {"DT", when},
        {"DT", QVariant(QDateTime()), {}, true},
        {"D", QDate(1999, 12, 31)},
    };
    for (const bool noBackslashEscapes : {false, true}) {
        // In this mode a backslash in a literal is an ordinary character, so a quote escaped with
        // one would end the text early. The mode is added to those already set and lasts for the
        // session, which is why the plain pass comes first.
        if (noBackslashEscapes)
            exec(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')"));
        clearTables({QStringLiteral("t_values"), QStringLiteral("t_helpers")});
        // One of the texts contains a DELETE on this table. Were it run as SQL this row would
        // vanish, and the count at the end of the pass would be 0.
        insert(1, QStringLiteral("survivor"));
        for (int i = 0; i < cases.size(); ++i) {
            const Case &c = cases[i];
            const QString column = QString::fromLatin1(c.column);
            SCOPED_TRACE(QStringLiteral("%1 #%2 NO_BACKSLASH_ESCAPES=%3").arg(column).arg(i).arg(noBackslashEscapes).toStdString());
            // The column name is put into the text because a placeholder can stand only for a
            // value; the names come from the fixed list above.
            SqlStatement(db, QStringLiteral("INSERT INTO t_values (NO, %1) VALUES (:NO, :V)").arg(column))
                .bind(":NO", i).bind(":V", c.in).exec();
            SqlStatement read(db, QStringLiteral("SELECT %1 FROM t_values WHERE NO = :NO").arg(column));
            read.bind(":NO", i).exec();
            ASSERT_TRUE(read.next());
            const QVariant want = c.out.isValid() ? c.out : c.in;
            const QVariant got = read.value(0);
            // NULL is tested first, since converting it would give 0 or an empty text and hide the
            // difference. The other branches convert both sides to one type, so the variant type
            // the driver picks does not matter.
            if (c.null) {
                EXPECT_TRUE(got.isNull()) << got.toString().toStdString();
            } else if (column == QLatin1String("DBL")) {
                EXPECT_EQ(got.toDouble(), want.toDouble());
            } else if (column == QLatin1String("NUM")) {
                EXPECT_EQ(got.toLongLong(), want.toLongLong());
            } else if (column == QLatin1String("BIN")) {
                EXPECT_EQ(got.toByteArray(), want.toByteArray());
            } else if (column == QLatin1String("DT")) {
                EXPECT_EQ(read.dateTime(column), want.toDateTime());
            } else if (column == QLatin1String("D")) {
                EXPECT_EQ(got.toDate(), want.toDate());
            } else {
                EXPECT_EQ(got.toString(), want.toString());
            }
            // The same value finds its row again.
            SqlStatement match(db, QStringLiteral("SELECT COUNT(*) FROM t_values WHERE NO = :NO AND %1 <=> :V").arg(column));
            // The <=> operator also holds between two NULLs, where = would yield NULL and find no
            // row. For the doubles the number must be written with enough digits to equal the
            // stored one.
            match.bind(":NO", i).bind(":V", c.in).exec();
            ASSERT_TRUE(match.next());
            EXPECT_EQ(match.value(0).toInt(), 1);
        }
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM t_helpers")).toInt(), 1);
    }
    // SQL has no literal for infinity, so the helper must refuse it as a usage error instead of
    // sending something the server would misread.
    EXPECT_THROW(SqlStatement(db, QStringLiteral("SELECT :V")).bind(":V", qInf()).exec(), SqlUsageError);
}

// A prepared write run many times (the bulk inserts' full statements): each run stores its own
// values, never the previous run's, whatever kind each value is and after a refused run.
TEST_F(SqlHelpersTest, APreparedWriteRunAgainStoresEachRunsValues)
{
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t_values (NO INT NOT NULL PRIMARY KEY, TXT MEDIUMTEXT "
                        "COLLATE utf8mb4_bin NULL, BIN BLOB NULL, NUM BIGINT NULL, DBL DOUBLE NULL, "
                        "DT DATETIME(3) NULL, D DATE NULL) DEFAULT CHARSET=utf8mb4"));
    clearTables({QStringLiteral("t_values")});
    // Each null carries a type, as a caller's would: text, bytes and number take different paths
    // through a variant.
    const QVariant nullText{QString()};
    const QVariant nullBytes{QByteArray()};
    const QVariant nullNumber{QMetaType(QMetaType::LongLong)};
    // NO, TXT, BIN, NUM, DBL, DT, D; the text column takes a QString or its UTF-8 bytes.
    const QList<QVariantList> rows = {
        {1, QStringLiteral("첫 줄 \U0001F600"), QByteArray("\x00\x01", 2), qint64(7), 0.5,
         QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6)), QDate(2024, 1, 2)},
        {2, nullText, nullBytes, nullNumber, nullNumber, QVariant(QDateTime()), QVariant(QDate())},
        {3, QString::fromUtf8("둘째 줄").toUtf8(), QByteArray("\xff", 1), qint64(-1), -2.25,
         QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)), QDate(1999, 12, 31)},
        {4, QStringLiteral(""), QByteArray("", 0), qint64(0), 0.0, QDateTime(QDate(2000, 2, 29), QTime(0, 0)),
         QDate(2000, 2, 29)},
        {5, QStringLiteral("it's \"x\""), nullBytes, true, 1e300, QVariant(QDateTime()), QDate(2026, 12, 13)},
        {6, QString::fromUtf8("마지막").repeated(2000), QByteArray(60000, 'b'), qint64(1) << 40, 3.0,
         QDateTime(QDate(2026, 12, 13), QTime(11, 0)), QVariant(QDate())},
    };
    // Two groups of seven placeholders, so each run takes the 14 values of two rows joined into
    // one list.
    SqlPreparedWrite write(db, QStringLiteral("INSERT INTO t_values (NO, TXT, BIN, NUM, DBL, DT, D) VALUES "
                                              "(?,?,?,?,?,?,?),(?,?,?,?,?,?,?)"));
    // Rows 1+2, then 3+4, a run refused (row 1 again), then 5+6.
    write.exec(rows[0] + rows[1]);
    // Row 4 takes the places that row 2 filled with NULLs, and row 3 gives its text as bytes where
    // row 1 gave a QString. A null mark or type left from the first run would show here.
    write.exec(rows[2] + rows[3]);
    // Number 1 is taken, so the server refuses the run and row 5 is not stored. The next run uses
    // the same prepared statement and must store row 5 without trouble.
    EXPECT_THROW(write.exec(rows[0] + rows[4]), SqlError);
    // Row 6 brings 18,000 bytes of text and 60,000 bytes of binary data, far more than the runs
    // before it, so room sized for earlier values would not do.
    write.exec(rows[4] + rows[5]);

    SqlStatement read(db, QStringLiteral("SELECT NO, TXT, BIN, NUM, DBL, DT, D FROM t_values ORDER BY NO"));
    read.exec();
    for (const QVariantList &want : rows) {
        SCOPED_TRACE(want[0].toInt());
        ASSERT_TRUE(read.next());
        EXPECT_EQ(read.value(0).toInt(), want[0].toInt());
        // Row 3 handed its text over as UTF-8 bytes, so the expected text is decoded from them. A
        // null QString stays null here, which the next check depends on.
        const QString text = want[1].typeId() == QMetaType::QByteArray ? QString::fromUtf8(want[1].toByteArray())
                                                                         : want[1].toString();
        EXPECT_EQ(read.value(1).isNull(), text.isNull());
        EXPECT_EQ(read.value(1).toString(), text);
        // QByteArray("", 0) is empty but not null: row 4 must come back as an empty value, rows 2
        // and 5 as NULL.
        EXPECT_EQ(read.value(2).isNull(), want[2].toByteArray().isNull());
        EXPECT_EQ(read.value(2).toByteArray(), want[2].toByteArray());
        EXPECT_EQ(read.value(3).isNull(), want[3].isNull());
        EXPECT_EQ(read.value(3).toLongLong(), want[3].toLongLong());
        EXPECT_EQ(read.value(4).isNull(), want[4].isNull());
        EXPECT_EQ(read.value(4).toDouble(), want[4].toDouble());
        // Where the column is NULL both sides are invalid date-times, which compare equal.
        EXPECT_EQ(read.dateTime(QStringLiteral("DT")), want[5].toDateTime());
        EXPECT_EQ(read.value(6).toDate(), want[6].toDate());
    }
    // Six rows and no more: the refused run left nothing behind.
    EXPECT_FALSE(read.next());
}

// A batch of long rows goes prepared, where each date-time's text is kept for the next row: one
// instant written in two time specs is two texts, each stored as it reads.
TEST_F(SqlHelpersTest, BulkInsertStoresEachDateTimeAsItReadsInAnyTimeSpec)
{
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t_moments (NO INT NOT NULL PRIMARY KEY, BODY MEDIUMTEXT NULL, "
                        "AT DATETIME NULL) DEFAULT CHARSET=utf8mb4"));
    clearTables({QStringLiteral("t_moments")});
    const QDate day(2026, 12, 13);
    const QDateTime seoul(day, QTime(10, 0), QTimeZone(9 * 3600));
    const QDateTime utc(day, QTime(1, 0), QTimeZone::utc());
    const QDateTime local(day, QTime(10, 0), Qt::LocalTime);
    const QDateTime utcSpec(day, QTime(1, 0), Qt::UTC);
    // QDateTime compares instants, so 10:00 at +9 hours equals 01:00 UTC. A kept text looked up by
    // equality alone would store "10:00:00" for the second row as well.
    ASSERT_EQ(seoul, utc); // one instant
    const QList<QPair<QDateTime, QString>> cases = {
        {seoul, QStringLiteral("2026-12-13 10:00:00")},
        {utc, QStringLiteral("2026-12-13 01:00:00")},
        {local, QStringLiteral("2026-12-13 10:00:00")},
        {utcSpec, QStringLiteral("2026-12-13 01:00:00")},
        {local.toUTC(), local.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {local.toTimeZone(QTimeZone(-5 * 3600)),
         local.toTimeZone(QTimeZone(-5 * 3600)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
    };
    const QString longText = QStringLiteral("x").repeated(1000); // a long value: the rows go prepared
    {
        BulkInsert insert(db, QStringLiteral("t_moments"),
                          {QStringLiteral("NO"), QStringLiteral("BODY"), QStringLiteral("AT")});
        for (int i = 0; i < cases.size(); ++i)
            insert.add({i + 1, longText, cases[i].first});
        // Sends the rows still waiting; the checks below read the table and would miss them
        // otherwise.
        insert.flush();
    }
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i + 1);
        // The server itself turns the stored value into text, so no time zone handling in the
        // driver can hide a wrong one.
        EXPECT_EQ(scalar(QStringLiteral("SELECT CAST(AT AS CHAR) FROM t_moments WHERE NO = %1").arg(i + 1)).toString(),
                  cases[i].second);
    }
}

// A date-time read from a statement with parameters: some point releases of the client library
// (libmariadb3 10.11.18) hand a DATETIME of a server-side prepared statement's result over as an
// invalid QDateTime. The helper never uses one: the statement travels as text with its values in it.
TEST_F(SqlHelpersTest, DateTimesOfAStatementWithParametersReadRight)
{
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t_stamps (NO INT NOT NULL PRIMARY KEY, AT DATETIME NULL, "
                        "NAME VARCHAR(20) NULL) DEFAULT CHARSET=utf8mb4"));
    clearTables({QStringLiteral("t_stamps")});
    const QDateTime at(QDate(2024, 3, 5), QTime(10, 0, 1));
    // Row 2 has no date-time, so the query below returns one row with a moment and one with NULL.
    SqlStatement(db, QStringLiteral("INSERT INTO t_stamps (NO, AT, NAME) VALUES (1, :AT, 'a'), (2, NULL, 'b')"))
        .bind(":AT", at).exec();

    SqlStatement q(db, QStringLiteral("SELECT * FROM t_stamps WHERE NAME = :NAME OR NO = :NO ORDER BY NO"));
    q.bind(":NAME", QStringLiteral("a")).bind(":NO", 2).exec();
    EXPECT_TRUE(q.query().boundValues().isEmpty()); // nothing was bound on the server's side
    // The text the driver ran is the text the helper built, with 'a' and 2 already in place of the
    // two names.
    EXPECT_EQ(q.query().executedQuery(), q.executedSql());
    EXPECT_EQ(q.executedSql(), QStringLiteral("SELECT * FROM t_stamps WHERE NAME = 'a' OR NO = 2 ORDER BY NO"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("AT")).toDateTime(), at);
    EXPECT_EQ(q.dateTime(QStringLiteral("AT")), at);
    ASSERT_TRUE(q.next());
    // A NULL column gives an invalid QDateTime, not a default moment.
    EXPECT_FALSE(q.dateTime(QStringLiteral("AT")).isValid());

    // Read as text it is the same moment.
    SqlStatement t(db, QStringLiteral("SELECT CAST(AT AS CHAR) FROM t_stamps WHERE NO = :NO"));
    t.bind(":NO", 1).exec();
    ASSERT_TRUE(t.next());
    EXPECT_EQ(sqlDateTime(t.value(0)), at);
}

TEST(SqlDateTime, ReadsDriverValuesAndText)
{
    const QDateTime at(QDate(2024, 3, 5), QTime(10, 0, 1));
    // Digits beyond milliseconds are cut, not rounded: .250999 gives 250, not 251. A bare date
    // means midnight, and the all-zero date, having no month or day, gives an invalid value just
    // as null does.
    const struct {
        QVariant in;
        QDateTime out;
    } cases[] = {
        {at, at},
        {QStringLiteral("2024-03-05 10:00:01"), at},
        {QStringLiteral("2024-03-05T10:00:01"), at},
        {QStringLiteral("2024-03-05 10:00:01.250"), at.addMSecs(250)},
        {QStringLiteral("2024-03-05 10:00:01.250999"), at.addMSecs(250)},
        {QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {QStringLiteral("0000-00-00 00:00:00"), QDateTime()},
        {QString(), QDateTime()},
        {QVariant(), QDateTime()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sqlDateTime(c.in), c.out) << c.in.toString().toStdString();
}

// No code reads the database past the helper: a server-side prepared statement of its own, or a
// date-time taken straight from a result, would depend on the client library's point release.
TEST(SqlHelperUse, NoCodeBindsOnTheServerOrReadsDateTimesItself)
{
    // The search is plain text, line by line, so a banned call counts even inside a comment.
    // sqlDateTime() is not caught, because the pattern wants a word that begins with toDateTime.
    const QRegularExpression banned(QStringLiteral(R"(\.prepare\(|addBindValue\(|bindValue\(|\btoDateTime\(\))"));
    QStringList offenders;
    QDirIterator it(QStringLiteral(MOSSBANK_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int scanned = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        // The extra 1 drops the slash after the source folder, so the prefixes below are compared
        // with relative paths such as "platform/...".
        const QString rel = path.mid(int(qstrlen(MOSSBANK_SOURCE_DIR)) + 1);
        // Tests, benchmarks, build folders and dot folders are passed over, and so is the
        // statement helper itself, the one place meant to make such calls.
        if (rel.startsWith(QLatin1String("tests/")) || rel.startsWith(QLatin1String("benchmarks/"))
            || rel.startsWith(QLatin1String("build")) || rel.startsWith(QLatin1Char('.'))
            || rel.startsWith(QLatin1String("platform/sql_statement.")))
            continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << rel.toStdString();
        ++scanned;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (banned.match(lines[i]).hasMatch())
                offenders << QStringLiteral("%1:%2: %3").arg(rel).arg(i + 1).arg(lines[i].trimmed());
        }
    }
    // Without a lower bound a wrong source path would find no files, hence no offenders, and the
    // test would pass without having looked at anything.
    EXPECT_GT(scanned, 20);
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SqlHelpersTest, TransactionCommitsRollsBackAndRefusesNesting)
{
    inTransaction(db, [&] { insert(1, QStringLiteral("kept")); });
    // Row 2 is accepted first and then the repeated number 1 throws. The count of 1 afterwards
    // shows that row 2 was taken back with it.
    EXPECT_THROW(inTransaction(db,
                               [&] {
                                   insert(2, QStringLiteral("dropped"));
                                   insert(1, QStringLiteral("duplicate"));
                               }),
                 SqlError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM t_helpers")).toInt(), 1);
    // The active mark must be cleared on the failing path too, or the next transaction would be
    // refused as nested.
    EXPECT_FALSE(SqlTransaction::active());
    // The inner transaction is refused before it can disturb the outer one, and the exception then
    // ends the outer one as well.
    EXPECT_THROW(inTransaction(db, [&] { SqlTransaction inner(db); }), SqlUsageError);
    EXPECT_FALSE(SqlTransaction::active());
}

TEST_F(SqlHelpersTest, NumberingNeverGivesTwoUsersOneNumber)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 40;
    std::atomic<int> failures{0};
    // Given its full size before the threads start and not resized after, so each thread can fill
    // its own list got[t] without a lock.
    QList<QList<qint64>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // A Qt database connection may be used only in the thread that created it, so each
            // thread opens, uses and closes its own.
            QSqlDatabase own = threadConnection(QStringLiteral("numbering"), DbSettings::fromEnvironment());
            for (int i = 0; i < kPerThread; ++i) {
                try {
                    got[t] << insertNumbered(own, QStringLiteral("t_helpers"), QStringLiteral("NO"), [&](qint64 no) {
                        SqlStatement(own, QStringLiteral("INSERT INTO t_helpers (NO, NAME) VALUES (:NO, :NAME)"))
                            .bind(":NO", no).bind(":NAME", QStringLiteral("thread %1").arg(t)).exec();
                    });
                } catch (const std::exception &) {
                    // An exception leaving a thread function would end the whole program, so
                    // failures are counted here and checked after the join.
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
    // 160 rows with 160 different numbers and a largest number of 160: they are exactly 1 to 160,
    // with no gap.
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(NO) FROM t_helpers")).toInt(), kThreads * kPerThread);
}

// A writer holding the table's numbering lock (a registration between its largest-number read and
// its commit) is waited for: the second writer's number comes after it, at the first try.
TEST_F(SqlHelpersTest, NumberingWaitsForTheWriterHoldingTheTablesLock)
{
    QSqlDatabase holder = threadConnection(QStringLiteral("numbering-holder"), DbSettings::fromEnvironment());
    // Held through a pointer so that the test can choose when to release it, namely after the
    // holder's row is in.
    auto lock = std::make_unique<SqlNamedLock>(holder, numberingLockName(QStringLiteral("t_helpers")));
    std::atomic<int> tries{0};
    std::atomic<qint64> got{0};
    std::atomic<bool> failed{false};
    std::thread second([&] {
        QSqlDatabase own = threadConnection(QStringLiteral("numbering-second"), DbSettings::fromEnvironment());
        try {
            got = insertNumbered(own, QStringLiteral("t_helpers"), QStringLiteral("NO"), [&](qint64 no) {
                // Counts how often the insert was attempted. A second attempt would mean that the
                // number had been read too early and then collided.
                ++tries;
                SqlStatement(own, QStringLiteral("INSERT INTO t_helpers (NO, NAME) VALUES (:NO, 'second')")).bind(":NO", no).exec();
            });
        } catch (const std::exception &) {
            failed = true;
        }
        own.close();
    });
    // The second writer is seen waiting on the lock before the holder writes its row.
    bool waiting = false;
    // Polls for about 5 seconds at most, 500 times 10 ms. It stops early once the second writer
    // has tried its insert, since that writer then did not wait for the lock.
    for (int i = 0; i < 500 && !waiting && tries == 0; ++i) {
        // The process list shows the statement each session is running. The pattern begins with
        // SELECT GET_LOCK, so this query, which begins with SELECT COUNT, does not find itself.
        SqlStatement seen = SqlStatement::run(holder, QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST"
                                                                     " WHERE INFO LIKE 'SELECT GET_LOCK(%mossbank.number.t_helpers%'"));
        waiting = seen.next() && seen.value(0).toInt() > 0;
        if (!waiting)
            QThread::msleep(10);
    }
    EXPECT_TRUE(waiting);
    // EXPECT_NO_THROW also catches an error here. If it escaped, the thread would be destroyed
    // without a join, which ends the program.
    EXPECT_NO_THROW(
        SqlStatement(holder, QStringLiteral("INSERT INTO t_helpers (NO, NAME) VALUES (1, 'holder')")).exec());
    // Number 1 is stored by now, so the second writer, once it gets the lock, reads 1 as the
    // largest number and takes 2.
    lock.reset();
    second.join();
    holder.close();
    EXPECT_FALSE(failed.load());
    EXPECT_EQ(got.load(), 2);
    EXPECT_EQ(tries.load(), 1);
}

// A deadlock inside a transaction ended all of it on the server: numbering must not carry on as if
// only the insert had failed. Outside a transaction the insert is simply tried again.
TEST_F(SqlHelpersTest, NumberingRetriesADeadlockOnlyOutsideATransaction)
{
    for (const bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "inside a transaction" : "alone");
        clearTables({QStringLiteral("t_helpers")});
        int tries = 0;
        const auto numberOne = [&] {
            return insertNumbered(db, QStringLiteral("t_helpers"), QStringLiteral("NO"), [&](qint64 no) {
                // The first attempt reports the server's deadlock error, 1213, without needing a
                // real deadlock; a later attempt inserts normally.
                if (++tries == 1)
                    throw SqlError(QStringLiteral("Deadlock found when trying to get lock"), 1213);
                insert(no, QStringLiteral("numbered"));
            });
        };
        if (inside) {
            // Inside a transaction the error must reach the caller after a single try. A retry
            // would run after the server had already dropped the earlier work of the transaction.
            EXPECT_THROW(inTransaction(db, numberOne), SqlError);
            EXPECT_EQ(tries, 1);
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM t_helpers")).toInt(), 0);
        } else {
            EXPECT_EQ(numberOne(), 1);
            // The failed first try stored nothing, so the second gets the same number, 1.
            EXPECT_EQ(tries, 2);
        }
    }
}

} // namespace

// A connection the server kills (restart, idle timeout, an administrator) must not stay dead until the
// program restarts: the failing action says so, the next one connects afresh.
class LostConnectionTest : public SqlHelpersTest {
protected:
    void SetUp() override
    {
        SqlHelpersTest::SetUp();
        if (HasFatalFailure())
            return;
        // A second connection beside `db`: the tests cut this one, while `db` stays up to send the
        // kill and to count rows from outside.
        victim = addMysqlConnection(kVictim, DbSettings::fromEnvironment());
        ASSERT_NO_THROW(ensureOpen(victim));
    }
    void TearDown() override
    {
        victim.close();
        // Qt wants no handle to a connection left when it is removed, so the member is emptied
        // before removeDatabase().
        victim = QSqlDatabase();
        QSqlDatabase::removeDatabase(kVictim);
        SqlHelpersTest::TearDown();
    }
    // The server numbers each connection anew, so a changed id proves a reconnect and an equal id
    // proves that the session is the same.
    qlonglong connectionId()
    {
        SqlStatement q = SqlStatement::run(victim, QStringLiteral("SELECT CONNECTION_ID()"));
        q.next();
        return q.value(0).toLongLong();
    }
    void killVictim()
    {
        // The id has to be asked on the victim itself, before the kill; the kill then goes out
        // over `db`.
        const qlonglong id = connectionId();
        SqlStatement(db, QStringLiteral("KILL CONNECTION :ID")).bind(QStringLiteral("ID"), id).exec();
    }
    // Gives 0 when the statement ran; an exception other than SqlError passes through to the test.
    int victimErrorCode(const QString &sql)
    {
        try {
            SqlStatement::run(victim, sql);
        } catch (const SqlError &e) {
            return e.code();
        }
        return 0;
    }

    QSqlDatabase victim;
    static inline const QString kVictim = QStringLiteral("victim-connection");
};

TEST_F(LostConnectionTest, TheActionAfterAKillConnectsAfresh)
{
    const qlonglong before = connectionId();
    killVictim();
    const int code = victimErrorCode(QStringLiteral("SELECT 1"));
    // Which code arrives depends on when the client notices: 2006 server gone, 2013 connection
    // lost during the query, or MariaDB's 1927, connection killed. In each case the action fails
    // visibly instead of being repeated unseen.
    EXPECT_TRUE(code == 2006 || code == 2013 || code == 1927) << code;

    // Statements on the same handle (what a window's store keeps) work again, Hangul intact.
    EXPECT_NE(connectionId(), before);
    insert(1, QStringLiteral("가나다 😀"));
    // Written over `db` and read over the reopened connection: the text is right only if the new
    // session was given the utf8mb4 character set again.
    SqlStatement q = SqlStatement::run(victim, QStringLiteral("SELECT NAME FROM t_helpers WHERE NO = 1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("가나다 😀"));

    // The opening path used by the main connection and worker threads reopens it too.
    killVictim();
    EXPECT_NE(victimErrorCode(QStringLiteral("SELECT 1")), 0);
    // The failing statement itself has to close the handle, because ensureOpen() must see that
    // there is something to open.
    EXPECT_FALSE(victim.isOpen());
    ASSERT_NO_THROW(ensureOpen(victim));
    EXPECT_NO_THROW(SqlStatement::run(victim, QStringLiteral("SELECT 1")));
}

TEST_F(LostConnectionTest, ATransactionCutByTheServerNeverGoesOnInAutocommit)
{
    const auto insertOnVictim = [&](int no) {
        SqlStatement(victim, QStringLiteral("INSERT INTO t_helpers (NO, NAME) VALUES (:NO, 'x')"))
            .bind(QStringLiteral("NO"), no).exec();
    };
    {
        SqlTransaction t(victim);
        // Not committed yet, so the server discards this row when it ends the connection.
        insertOnVictim(1);
        killVictim();
        EXPECT_THROW(insertOnVictim(2), SqlError);
        // The rest of the unit must fail as well, not land row by row on a new connection.
        EXPECT_THROW(insertOnVictim(3), SqlError);
        // The commit must throw as well; a quiet return would tell the caller that row 1 was
        // stored.
        EXPECT_THROW(t.commit(), SqlError);
    }
    // Counted over the untouched connection: row 1 went with its session, and rows 2 and 3 did not
    // slip in through a new one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM t_helpers")).toInt(), 0);
    // With the transaction object gone the same handle connects afresh, and a single statement is
    // stored again.
    insertOnVictim(4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM t_helpers")).toInt(), 1);
}

// An ordinary SQL error says nothing about the connection. Closing it anyway would cost the
// session its settings, locks and open transaction, so the id must stay the same.
TEST_F(LostConnectionTest, OtherErrorsLeaveTheConnectionAsItIs)
{
    const qlonglong before = connectionId();
    EXPECT_EQ(victimErrorCode(QStringLiteral("SELECT * FROM no_such_table_here")), 1146);
    EXPECT_TRUE(victim.isOpen());
    EXPECT_EQ(connectionId(), before);
}
