// KvMarcStore on the test server's second database in sql_mode=ORACLE: the detail search edit by
// edit, typed wildcards, the cap, ISBN forms, and what the session is set to.
#include "marclist/model/kv_marc_store.h"
#include "platform/sql_error.h"
#include "tests/marclist/kv_test_support.h"

#include <algorithm>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// Each test starts from the rows of fillStore(), written over the fixture's own connection `kv`.
// The store under test opens a second connection, so the tests see what it reads and commits
// through a session it does not share.
class KvStoreTest : public KvStoreFixture {
protected:
    void SetUp() override
    {
        KvStoreFixture::SetUp();
        // A failed ASSERT in the base SetUp() leaves just that function, so the failure has to be
        // looked up here. Without the check fillStore() would run on a connection that did not
        // open.
        if (HasFatalFailure())
            return;
        fillStore();
    }
};

// Sorting takes the order of the rows out of the comparison. Duplicates stay in, so a record
// listed twice still fails the test.
QList<qint64> numbers(const QList<KvRow> &rows)
{
    QList<qint64> out;
    for (const KvRow &r : rows)
        out << r.no;
    std::sort(out.begin(), out.end());
    return out;
}

QList<qint64> fillers(int from, int to)
{
    QList<qint64> out;
    for (int i = from; i <= to; ++i)
        out << 100 + i;
    return out;
}

} // namespace

TEST_F(KvStoreTest, SessionIsOracleModeAndReadCommitted)
{
    KvMarcStore store;
    QSqlDatabase db = store.connection();
    SqlStatement s = SqlStatement::run(db, QStringLiteral("SELECT @@SESSION.sql_mode, @@SESSION.tx_isolation FROM DUAL"));
    ASSERT_TRUE(s.next());
    // Setting ORACLE expands to a list of modes in the session variable, hence a search for the
    // word instead of an equality.
    EXPECT_TRUE(s.value(0).toString().contains(QStringLiteral("ORACLE")));
    EXPECT_EQ(s.value(1).toString(), QStringLiteral("READ-COMMITTED"));
    EXPECT_EQ(db.userName(), QStringLiteral("tolbrin"));
}

TEST_F(KvStoreTest, DetailSearchEditByEdit)
{
    // The fields are filled by position: ISBN, title, author, publisher, year, work date, one
    // more, then the foreign flag. A member added in the middle of KvDetailFields would silently
    // shift these cases. The ISBN cases cross the two forms: 9788937460883 has to find record 1,
    // stored as 8937460882, because both share the digits 893746088 and differ in prefix and check
    // digit. As wildcards, "50%" would also list record 4 (500가지 요리) and "김_철수" its author 김가철수.
    const struct Case {
        const char *name;
        KvDetailFields fields;
        QList<qint64> expected; // NOs, sorted
    } cases[] = {
        {"Isbn10", {QStringLiteral("8937460882")}, {1}},
        {"Isbn13FindsItsTenForm", {QStringLiteral("9788937460883")}, {1}},
        {"Isbn10FindsItsThirteenForm", {QStringLiteral(" 8983920068 ")}, {2}},
        {"OddLengthListsNeitherEmptyNorZero", {QStringLiteral("123456789")}, {}},
        {"FailedConversionListsNoZero", {QStringLiteral("97889374608X3")}, {}},
        {"Title", {{}, QStringLiteral("토지")}, {1}},
        {"TypedPercentIsNoWildcard", {{}, QStringLiteral("50%")}, {3}},
        {"TypedUnderscoreIsNoWildcard", {{}, {}, QStringLiteral("김_철수")}, {3}},
        {"TypedBang", {{}, QStringLiteral("!")}, {}},
        {"Publisher", {{}, {}, {}, QStringLiteral("문학수첩")}, {2}},
        {"PubYear", {{}, {}, {}, {}, QStringLiteral("2012")}, {1}},
        {"WorkDatePrefix", {{}, {}, {}, {}, {}, QStringLiteral("2015010")}, {1, 2, 3, 4, 6}},
        {"ConditionsJoinWithAnd", {{}, QStringLiteral("토지"), {}, {}, QStringLiteral("1999")}, {}},
        {"Foreign", {{}, {}, {}, {}, {}, QStringLiteral("20141110"), {}, true}, {5}},
    };
    KvMarcStore store;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KvDetailResult r = store.detailSearch(c.fields);
        EXPECT_EQ(numbers(r.rows), c.expected);
        // The server accepts LIMIT and backticks even in Oracle mode, so running the statement
        // would not reveal them. The text itself has to be checked.
        for (const char *banned : {"LIMIT", "||", "`", ";"})
            EXPECT_FALSE(r.statement.contains(QLatin1String(banned))) << r.statement.toStdString();
    }
}

TEST_F(KvStoreTest, DetailSearchListsAtMostNineteenAndNamesTheIsbn)
{
    KvMarcStore store;
    KvDetailFields f;
    // This date has 26 rows: the fillers 101 to 125 and the foreign record 5. The foreign flag is
    // off, which leaves 25, and the cap cuts them to 19. Which 19 come back is left open.
    f.workDate = QStringLiteral("20141110");
    const KvDetailResult capped = store.detailSearch(f);
    ASSERT_EQ(capped.rows.size(), 19);
    for (const KvRow &r : capped.rows) {
        // Record 5 has the same date, so a number below 101 would mean that the foreign row
        // slipped in.
        EXPECT_GE(r.no, 101);
        EXPECT_EQ(r.srhIsbn, r.isbn); // nothing typed: the stored ISBN
        EXPECT_FALSE(r.marc.isEmpty());
    }
    EXPECT_TRUE(capped.statement.endsWith(QStringLiteral("AND ROWNUM <= 19")));
    // The placeholder in the text shows that the date is bound and not written into the statement.
    EXPECT_TRUE(capped.statement.contains(QStringLiteral(":REGDATE")));

    // The conditions are joined with AND. A date left over from above would exclude record 2,
    // which is dated 20150102.
    f = {};
    f.isbn = QStringLiteral("9788983920065");
    const KvDetailResult typed = store.detailSearch(f);
    ASSERT_EQ(typed.rows.size(), 1);
    EXPECT_EQ(typed.rows[0].srhIsbn, QStringLiteral("9788983920065"));
    EXPECT_EQ(typed.rows[0].marc, kvSampleMarc(2, QStringLiteral("9788983920065")));
}

TEST_F(KvStoreTest, IsbnSearchLinesAndTheirForms)
{
    // Here the order counts, so the numbers are compared unsorted: the first case expects 2 before
    // 1, as typed. `found` has one flag per line, blank lines included, and a line typed twice
    // gives its record twice.
    const struct Case {
        const char *name;
        QStringList lines;
        QList<qint64> expected; // NOs in list order
        QList<bool> found;
    } cases[] = {
        {"BothFormsInListOrder", {QStringLiteral("9788983920065"), QStringLiteral("8937460882")}, {2, 1}, {true, true}},
        {"OtherForm", {QStringLiteral("9788937460883")}, {1}, {true}},
        {"OddLength", {QStringLiteral("123456789")}, {}, {false}},
        {"BlankLine", {QStringLiteral("  ")}, {}, {false}},
        {"MissingAmongFound", {QStringLiteral("9791100000000"), QStringLiteral("8983920068"),
                               QStringLiteral("9790000000001")}, {2}, {false, true, false}},
        {"RepeatedLineListsAgain", {QStringLiteral("8937460882"), QStringLiteral("8937460882")}, {1, 1}, {true, true}},
    };
    KvMarcStore store;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<bool> found;
        const QList<KvRow> rows = store.isbnSearchMany(c.lines, found);
        QList<qint64> nos;
        for (const KvRow &r : rows)
            nos << r.no;
        EXPECT_EQ(nos, c.expected);
        EXPECT_EQ(found, c.found);
        // One line at a time gives the same rows.
        QList<qint64> single;
        // Searching the lines one by one and joining the results must equal the combined search,
        // so the two paths cannot drift apart in how they treat ISBN forms, blank lines or
        // repeats.
        for (const QString &line : c.lines)
            for (const KvRow &r : store.isbnSearch(line))
                single << r.no;
        EXPECT_EQ(single, c.expected);
    }
    const QList<KvRow> joined = store.isbnSearch(QStringLiteral("9788937460883"));
    ASSERT_EQ(joined.size(), 1);
    EXPECT_EQ(joined[0].srhIsbn, QStringLiteral("9788937460883"));
    EXPECT_EQ(joined[0].isbn, QStringLiteral("8937460882"));
    // The title comes from the MARCSCH row. The ITITLE column of the same record holds "토지 1권", so
    // a read from the wrong table would show up here.
    EXPECT_EQ(joined[0].title, QStringLiteral("토지 1"));
    EXPECT_EQ(joined[0].author, QStringLiteral("박경리"));
    EXPECT_EQ(joined[0].pubYear, QStringLiteral("2012"));
    // Without a MARCSCH row the record is listed all the same.
    EXPECT_EQ(store.isbnSearch(QStringLiteral("9788983920065")).value(0).title, QString());
}

TEST_F(KvStoreTest, ConnectionFailuresCarryTheDriversMessageAndTheNextCallRetries)
{
    KvSettings bad = KvSettings::fromEnvironment();
    // The settings are a copy, so the wrong password reaches this one store and the later ones
    // start from the environment again.
    bad.db.password = QStringLiteral("wrong");
    {
        // The inner block destroys this store before the next one is made. They share one
        // connection name, and the check for it further down needs both stores gone.
        KvMarcStore store(bad);
        try {
            store.connection();
            // FAIL() records the failure and returns without throwing, so the catch below cannot
            // swallow it.
            FAIL() << "a wrong password opened the connection";
        } catch (const SqlError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Access denied"))) << e.message().toStdString();
        }
    }
    KvSettings missing = KvSettings::fromEnvironment();
    missing.driver = QStringLiteral("QNODRIVER");
    {
        KvMarcStore store(missing);
        EXPECT_THROW(store.connection(), SqlError);
    }
    EXPECT_FALSE(QSqlDatabase::contains(KvMarcStore::kConnectionName));
    // After two failures under the same connection name, a store with good settings still has to
    // connect.
    KvMarcStore good;
    EXPECT_TRUE(good.connection().isOpen());
}

TEST_F(KvStoreTest, DeletesPairsAndNamesRowsAlreadyGone)
{
    KvMarcStore store;
    // The texts run parallel to the pairs given to deletePairs(), so entry 1 belongs to record 3.
    // They must be read before the rows are removed below, or that entry would be empty.
    QStringList seen; // each record as a search read it
    for (int no : {1, 3, 4}) {
        SqlStatement q(kv, QStringLiteral("SELECT MARCFILE FROM MARCFILE WHERE NO = :NO"));
        q.bind(QStringLiteral(":NO"), no).exec();
        seen << (q.next() ? q.value(0).toString() : QString());
    }
    // Another user deleted record 3 meanwhile.
    SqlStatement::run(kv, QStringLiteral("DELETE FROM MARCFILE WHERE NO = 3"));
    SqlStatement::run(kv, QStringLiteral("DELETE FROM MARCSCH WHERE NO = 3"));
    // A pair is the row number to report and the record's NO. Record 3 is therefore reported as
    // row 2, and `deleted` counts records, not the rows removed from the two tables.
    const KvDeleteResult r = store.deletePairs({{1, 1}, {2, 3}, {3, 4}}, seen);
    EXPECT_EQ(r.deleted, 2);
    EXPECT_EQ(r.goneRows, QList<int>{2});
    EXPECT_EQ(r.failedRow, 0) << r.error.toStdString();
    for (int no : {1, 4}) {
        EXPECT_EQ(count(QStringLiteral("MARCFILE"), no), 0);
        EXPECT_EQ(count(QStringLiteral("MARCSCH"), no), 0);
    }
    // Record 2 was in no pair and has to survive.
    EXPECT_EQ(count(QStringLiteral("MARCFILE"), 2), 1);
}

// Every ISBN search of the second store meets the rows an older version stored under other texts of
// the book's ISBN, whichever form is typed: the detail search, one line, many lines and a list.
TEST_F(KvStoreTest, IsbnSearchesMeetRowsStoredUnderOlderTexts)
{
    // Four texts of one book: hyphens, a trailing note, a leading "ISBN", and an ISBN-10 ending in
    // 0 where the digits 891234567 give the check digit 2. The last one can be met by neither
    // typed form as an exact match.
    const QStringList older{QStringLiteral("978-89-12345-67-9"), QStringLiteral("9788912345679(pbk.)"),
                            QStringLiteral("ISBN9788912345679"), QStringLiteral("8912345670")};
    for (int i = 0; i < older.size(); ++i)
        insert({.no = 201 + i, .isbn = older.at(i), .regdate = QStringLiteral("20200101")});
    const QList<qint64> all{201, 202, 203, 204};
    KvMarcStore store;
    for (const QString &typed : {QStringLiteral("9788912345679"), QStringLiteral("8912345672")}) {
        SCOPED_TRACE(typed.toStdString());
        KvDetailFields f;
        f.isbn = typed;
        EXPECT_EQ(numbers(store.detailSearch(f).rows), all);
        EXPECT_EQ(numbers(store.isbnSearch(typed)), all);
        QList<bool> found;
        // The missing ISBN comes first, so a flag stored under the wrong line would turn the
        // expected false, true around.
        EXPECT_EQ(numbers(store.isbnSearchMany({QStringLiteral("9791100000000"), typed}, found)), all);
        EXPECT_EQ(found, (QList<bool>{false, true}));
        QList<qint64> listed;
        QStringList missing;
        // Rows and missing lines are added up over the calls, so the result does not depend on how
        // many times the callback runs.
        store.isbnSearchLines({typed, QStringLiteral("9791100000000")}, [&](QList<KvRow> &&rows, QStringList &&gone, int) {
            listed += numbers(rows);
            missing += gone;
            return false;
        }, 1);
        EXPECT_EQ(listed, all);
        EXPECT_EQ(missing, QStringList{QStringLiteral("9791100000000")});
    }
}
