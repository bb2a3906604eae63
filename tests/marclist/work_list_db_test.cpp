// The work-list and project stores on the test server: numbering per office (the 51st save, two
// offices, a master's two lists "3"), names per office, deletes that close the gap, saves and
// deletes from two connections at once, failures that leave every list as it was, scratch rows
// never touched; project registration and saves as one unit each, codes and numbers never shared,
// and a save that would overwrite another user's silently.
#include "marclist/model/project_store.h"
#include "marclist/model/work_list_store.h"
#include "platform/bulk_insert.h"
#include "platform/db_settings.h"
#include "platform/sql_error.h"
#include "platform/sql_named_lock.h"
#include "platform/sql_statement.h"
#include "tests/support/test_database.h"

#include <QSet>

#include <atomic>
#include <limits>
#include <thread>

using namespace mossbank;
using mossbank::test::DatabaseTest;

namespace {

// Builds n records that differ in each value, so that mixed-up rows show. Odd ones get a second
// number and even ones leave it empty, which covers the case stored as 0: record 3 has 3, 103,
// 9788900000003, 8900000003, and record 4 has no second number. The tag goes into the record text,
// so rows of different lists can be told apart.
QList<WorkListRecord> records(int n, const QString &tag = QStringLiteral("r"))
{
    QList<WorkListRecord> out;
    for (int i = 1; i <= n; ++i)
        out.append({QString::number(i), i % 2 ? QString::number(100 + i) : QString(), QStringLiteral("97889%1").arg(i, 8, 10, QLatin1Char('0')),
                    QStringLiteral("89%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("245  $a%1 %2 한글%").arg(tag).arg(i)});
    return out;
}

// Each test starts from an empty MARCTEMP and checks the store through a plain query, not through
// the store's own reading. fill() makes lists L1, L2 and so on, numbering() reads back what the
// table holds, and expected() builds the same form of text for comparison. An office's lists must
// be numbered from 1 without a gap, oldest first and at most 50, after each save and delete.
class WorkListStoreTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // If the base setup failed there may be no connection to work with, so the statements
        // below are not tried.
        if (HasFatalFailure())
            return;
        // Dropped here as well as in TearDown: a run broken off in between leaves the trigger on
        // the server, where it would go on refusing rows.
        exec(QStringLiteral("DROP TRIGGER IF EXISTS t_worklist_refuse"));
        clearTables({QStringLiteral("MARCTEMP")});
    }
    void TearDown() override
    {
        // Goes before the base teardown, while this fixture can still use its connection.
        exec(QStringLiteral("DROP TRIGGER IF EXISTS t_worklist_refuse"));
        DatabaseTest::TearDown();
    }
    // Saves with a fixed user and date and returns just the number given; tests that care about a
    // refusal call the store directly and look at the outcome.
    int save(const QString &office, const QString &name, int rows = 2)
    {
        return WorkListStore(db).save(office, QStringLiteral("u1"), name, QDate(2026, 12, 12), records(rows, name)).listNum;
    }
    // "num:name" of the office's lists, oldest first.
    QStringList numbering(const QString &office)
    {
        // A list takes one table row per record, hence distinct. Two lists that wrongly shared a
        // number would still show as two entries, because the name is part of the row.
        SqlStatement q(db, QStringLiteral("select distinct LISTNUM, LISTNAME from MARCTEMP where OFFICECODE = :o order by LISTNUM"));
        q.bind(":o", office).exec();
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toString());
        return out;
    }
    void fill(const QString &office, int lists)
    {
        // Each save must get the next number, so this works only for an office that has no lists
        // yet. A failed assert leaves this helper but not the calling test.
        for (int i = 1; i <= lists; ++i)
            ASSERT_EQ(save(office, QStringLiteral("L%1").arg(i), 1), i);
    }
    QStringList expected(int from, int to, const QString &last = {})
    {
        QStringList out;
        // Numbers count from 1 whatever names are asked for: expected(2, 50, "new") gives 1:L2 up
        // to 49:L50 and then 50:new, the state after the oldest list has dropped out.
        for (int i = from; i <= to; ++i)
            out << QStringLiteral("%1:L%2").arg(out.size() + 1).arg(i);
        if (!last.isEmpty())
            out << QStringLiteral("%1:%2").arg(out.size() + 1).arg(last);
        return out;
    }
};

TEST_F(WorkListStoreTest, FiftyFirstSaveDropsTheOldestOfItsOfficeOnly)
{
    fill(QStringLiteral("A"), 50);
    fill(QStringLiteral("B"), 3);
    // The new list gets 50 and not 51: L1 goes and the other 49 move down by one. Office B, with
    // its own numbers 1 to 3, must not move with them.
    EXPECT_EQ(save(QStringLiteral("A"), QStringLiteral("new")), 50);
    EXPECT_EQ(numbering(QStringLiteral("A")), expected(2, 50, QStringLiteral("new")));
    EXPECT_EQ(numbering(QStringLiteral("B")), expected(1, 3));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCTEMP where LISTNAME = 'L1' and OFFICECODE = 'A'")).toInt(), 0);
}

TEST_F(WorkListStoreTest, NamesAreUniquePerOffice)
{
    WorkListStore store(db);
    save(QStringLiteral("A"), QStringLiteral("same"));
    EXPECT_TRUE(store.nameTaken(QStringLiteral("A"), QStringLiteral("same")));
    EXPECT_FALSE(store.nameTaken(QStringLiteral("B"), QStringLiteral("same")));
    // Another user of the same office is refused as well, since a name belongs to the office and
    // not to the user. The refusal is an outcome, not an exception.
    EXPECT_EQ(store.save(QStringLiteral("A"), QStringLiteral("other user"), QStringLiteral("same"), QDate(2026, 1, 1), records(1)).outcome,
              WorkListStore::SaveOutcome::NameTaken);
    EXPECT_EQ(save(QStringLiteral("B"), QStringLiteral("same")), 1);
    EXPECT_EQ(numbering(QStringLiteral("A")), QStringList{QStringLiteral("1:same")});
}

TEST_F(WorkListStoreTest, DeletingSevenOfTwelveClosesTheGap)
{
    fill(QStringLiteral("A"), 12);
    fill(QStringLiteral("B"), 9);
    WorkListStore store(db);
    // The number alone is not enough: the name must still be the one shown.
    EXPECT_FALSE(store.remove(QStringLiteral("A"), 7, QStringLiteral("L8")));
    EXPECT_TRUE(store.remove(QStringLiteral("A"), 7, QStringLiteral("L7")));
    QStringList want = expected(1, 6);
    // Lists behind the gap move down by one: L8 becomes 7 and L12 becomes 11.
    for (int i = 8; i <= 12; ++i)
        want << QStringLiteral("%1:L%2").arg(i - 1).arg(i);
    EXPECT_EQ(numbering(QStringLiteral("A")), want);
    EXPECT_EQ(numbering(QStringLiteral("B")), expected(1, 9));
}

TEST_F(WorkListStoreTest, ListsOfOneOrEveryOfficeAndNeverScratchRows)
{
    fill(QStringLiteral("A"), 3);
    fill(QStringLiteral("pelmar"), 3);
    // The upload window's scratch copy: LISTNUM NULL, never listed, read, moved or deleted here.
    exec(QStringLiteral("insert into MARCTEMP (NO, ISBN, MARCFILE, USERID, REGDATE) values (1, 'x', 'scratch', 'u1', '20261212'),"
                        " (2, 'y', 'scratch', 'u1', '20261212')"));
    WorkListStore store(db);
    const QList<WorkListInfo> own = store.lists(QStringLiteral("A"), false);
    ASSERT_EQ(own.size(), 3);
    // The store lists newest first, the reverse of numbering() above.
    EXPECT_EQ(own.first().listNum, 3);
    EXPECT_EQ(own.first().count, 1);
    EXPECT_EQ(own.first().regDate, QStringLiteral("20261212"));
    // With true the office no longer limits the result: three lists of each office make six.
    const QList<WorkListInfo> all = store.lists(QStringLiteral("pelmar"), true);
    ASSERT_EQ(all.size(), 6);
    QStringList threes;
    // Number 3 exists in both offices, so a number alone does not identify a list; the entry has
    // to carry its office code too.
    for (const WorkListInfo &i : all)
        if (i.listNum == 3)
            threes << i.officeCode;
    threes.sort();
    EXPECT_EQ(threes, (QStringList{QStringLiteral("A"), QStringLiteral("pelmar")}));

    // Saves, a 51st included, and deletes leave the scratch rows as they were.
    fill(QStringLiteral("C"), 50);
    save(QStringLiteral("C"), QStringLiteral("51st"));
    store.remove(QStringLiteral("A"), 1, QStringLiteral("L1"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCTEMP where LISTNUM is null and MARCFILE = 'scratch'")).toInt(), 2);
}

TEST_F(WorkListStoreTest, ReadsBackInSavedOrderWithSnoZero)
{
    WorkListStore store(db);
    QList<WorkListRecord> saved = records(5);
    // With the numbers running 5 to 1, a read sorted by number would come back the wrong way round
    // and fail.
    std::reverse(saved.begin(), saved.end()); // numbers 5..1: order is the save's, not the numbers'
    store.save(QStringLiteral("A"), QStringLiteral("u1"), QStringLiteral("list"), QDate(2026, 12, 12), saved);
    QList<WorkListRow> read;
    // Rows are handed over one at a time through the callback, and the return value is how many
    // there were.
    EXPECT_EQ(store.read(QStringLiteral("A"), 1, QStringLiteral("list"), [&](WorkListRow &&r) { read << r; }), 5);
    ASSERT_EQ(read.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(read.at(i).num, saved.at(i).num.toLongLong());
        // An empty second number comes back as 0, as for record 4, which is second in the reversed
        // list.
        EXPECT_EQ(read.at(i).sno, saved.at(i).sno.isEmpty() ? 0 : saved.at(i).sno.toLongLong());
        EXPECT_EQ(read.at(i).marc, saved.at(i).marc);
        EXPECT_EQ(read.at(i).srhIsbn, saved.at(i).srhIsbn);
    }
    // A name that no longer fits the number gives no rows and no error, so the caller has to look
    // at the count.
    EXPECT_EQ(store.read(QStringLiteral("A"), 1, QStringLiteral("renamed meanwhile"), [](WorkListRow &&) {}), 0);
}

TEST_F(WorkListStoreTest, AFailedSaveLeavesEveryListAsItWas)
{
    // Fifty lists, so that the failing save is one that would also drop the oldest and move the
    // rest; those changes have to be undone along with the insert.
    fill(QStringLiteral("A"), 50);
    const QStringList before = numbering(QStringLiteral("A"));
    // Makes the server itself refuse one chosen row, which gives a real failure in the middle of a
    // save.
    exec(QStringLiteral("CREATE TRIGGER t_worklist_refuse BEFORE INSERT ON MARCTEMP FOR EACH ROW"
                        " BEGIN IF NEW.ISBN = 'refused' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END"));
    QList<WorkListRecord> rows = records(3);
    rows[1].isbn = QStringLiteral("refused");
    WorkListStore store(db);
    EXPECT_THROW(store.save(QStringLiteral("A"), QStringLiteral("u1"), QStringLiteral("new"), QDate(2026, 1, 1), rows), SqlError);
    EXPECT_EQ(numbering(QStringLiteral("A")), before);

    // A number cell that is no number stops the save before anything is written, naming its row.
    rows = records(3);
    rows[2].num = QStringLiteral("x");
    // Written as try and catch because the row number inside the exception matters. It counts from
    // 1: index 2 is row 3.
    try {
        store.save(QStringLiteral("A"), QStringLiteral("u1"), QStringLiteral("new"), QDate(2026, 1, 1), rows);
        ADD_FAILURE() << "saved";
    } catch (const WorkListBadNumber &e) {
        EXPECT_EQ(e.row(), 3);
    }
    EXPECT_EQ(numbering(QStringLiteral("A")), before);
    // The lock went with the failures.
    EXPECT_EQ(save(QStringLiteral("A"), QStringLiteral("after")), 50);
}

TEST_F(WorkListStoreTest, SavesAndDeletesFromTwoConnectionsNeverShareANumber)
{
    fill(QStringLiteral("A"), 45);
    constexpr int kThreads = 2, kSaves = 6; // 45 + 12: the last saves are 51st saves
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread opens its own connection, because Qt allows a connection to be used only
            // in the thread that created it.
            QSqlDatabase own = threadConnection(QStringLiteral("worklists"), DbSettings::fromEnvironment());
            WorkListStore store(own);
            for (int i = 0; i < kSaves; ++i) {
                try {
                    store.save(QStringLiteral("A"), QStringLiteral("u%1").arg(t), QStringLiteral("T%1-%2").arg(t).arg(i),
                               QDate(2026, 12, 12), records(3));
                    // A delete among the saves renumbers the lists while the other thread is
                    // working. It takes effect only if number 10 still has the given name, so its
                    // result is ignored; this thread has three more saves to go, which fill the
                    // office up to 50 again either way.
                    if (i == 2)
                        store.remove(QStringLiteral("A"), 10, QStringLiteral("L%1").arg(10 + t * 11));
                } catch (const std::exception &) {
                    ++failures;
                }
            }
            own.close();
        });
    }
    // Both threads must be finished before the table is read, or the checks would see a half-done
    // state.
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
    const QStringList lists = numbering(QStringLiteral("A"));
    ASSERT_EQ(lists.size(), 50);
    QSet<QString> names;
    for (int i = 0; i < lists.size(); ++i) {
        // The numbers must be exactly 1 to 50: a number used twice or left out shifts the entries
        // that follow and shows here.
        EXPECT_TRUE(lists.at(i).startsWith(QString::number(i + 1) + u':')) << lists.at(i).toStdString();
        names.insert(lists.at(i).section(u':', 1));
    }
    EXPECT_EQ(names.size(), 50); // one name per number: no two saves merged
    // The twelve new lists are the youngest, so the dropping of old ones must not have reached
    // them.
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kSaves; ++i)
            EXPECT_TRUE(names.contains(QStringLiteral("T%1-%2").arg(t).arg(i)));
    // 2 threads x 6 saves x 3 records = 36 rows: each save kept its full set.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCTEMP where OFFICECODE = 'A' and LISTNAME like 'T%'")).toInt(),
              kThreads * kSaves * 3);
}

TEST_F(WorkListStoreTest, ASaveWaitsForTheOfficeLockAndGivesUpInTime)
{
    // A named lock belongs to a connection, and the same connection may take it again without
    // waiting. Only a second one can hold it against the store.
    QSqlDatabase other = addMysqlConnection(QStringLiteral("worklist-other"), DbSettings::fromEnvironment());
    ensureOpen(other);
    {
        // Held until the end of this block; the save that follows the block depends on its release
        // there.
        SqlNamedLock held(other, WorkListStore::lockName(QStringLiteral("A")));
        WorkListStore store(db);
        // Keeps the test short: both refused calls wait for this time before they give up.
        store.setLockSeconds(1);
        EXPECT_THROW(store.save(QStringLiteral("A"), QStringLiteral("u1"), QStringLiteral("n"), QDate(2026, 1, 1), records(1)),
                     SqlLockTimeout);
        // The lock is taken before the list is looked for, so this times out although no such list
        // exists.
        EXPECT_THROW(store.remove(QStringLiteral("A"), 1, QStringLiteral("n")), SqlLockTimeout);
        // Another office is not held up.
        EXPECT_EQ(store.save(QStringLiteral("B"), QStringLiteral("u1"), QStringLiteral("n"), QDate(2026, 1, 1), records(1)).listNum, 1);
    }
    // Number 1 also shows that the save that timed out wrote nothing.
    EXPECT_EQ(save(QStringLiteral("A"), QStringLiteral("n")), 1);
    other.close();
    // The handle has to let go first: removeDatabase warns about a connection that is still in use
    // and leaves that handle unusable.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("worklist-other"));
}

TEST_F(WorkListStoreTest, BulkInsertSplitsUnderThePacketAndKeepsEveryValue)
{
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t_bulk (id BIGINT AUTO_INCREMENT PRIMARY KEY, n INT, t MEDIUMTEXT"
                        " COLLATE utf8mb4_bin) DEFAULT CHARSET=utf8mb4"));
    clearTables({QStringLiteral("t_bulk")});
    // minStatements is a lower bound. 1001 rows at 300 to a statement need four: three full ones
    // and a last one with 101 rows.
    struct Case {
        const char *name;
        int rows, perStatement, textLength, minStatements;
    } cases[] = {
        {"few rows", 3, 300, 10, 1},
        {"rows per statement", 1001, 300, 10, 4},
        // Rows of a third of what a statement may carry (Hangul, three bytes of UTF-8 a syllable),
        // whatever the server's packet and however the values travel: five take two statements.
        {"large rows under the packet", 5, 300, -3, 2},
    };
    // Taken as a copy because the text length of the last case is worked out and written back
    // below.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        clearTables({QStringLiteral("t_bulk")});
        BulkInsert bulk(db, QStringLiteral("t_bulk"), {QStringLiteral("n"), QStringLiteral("t")}, c.perStatement);
        // A length of -3 stands for a third of what one statement may carry. The limit is in
        // bytes, so it is divided by 3 for the syllable and by 3 again for the share: 900,000
        // would give 100,000 characters, or 300,000 bytes. Five such rows cannot fit into one
        // statement.
        if (c.textLength < 0)
            c.textLength = int(bulk.statementLimit() / 3 / -c.textLength); // units of three bytes
        for (int i = 0; i < c.rows; ++i)
            bulk.add({i, QString(c.textLength, QChar(0xD55C)) + QStringLiteral("\\'%1\n").arg(i)});
        // Sends the rows that have not filled a statement yet; without it the tail of a case would
        // be missing from the counts.
        bulk.flush();
        EXPECT_GE(bulk.statements(), c.minStatements);
        EXPECT_EQ(bulk.rowsSent(), c.rows);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from t_bulk")).toInt(), c.rows);
        EXPECT_EQ(scalar(QStringLiteral("select t from t_bulk where n = %1").arg(c.rows - 1)).toString(),
                  QString(c.textLength, QChar(0xD55C)) + QStringLiteral("\\'%1\n").arg(c.rows - 1));
        // The table numbers rows as they arrive and n counts from 0, so id minus n must be the
        // same for all rows. A row out of order would break that.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from t_bulk where id <> n + (select min(id) from t_bulk)")).toInt(), 0);
    }
    BulkInsert bulk(db, QStringLiteral("t_bulk"), {QStringLiteral("n"), QStringLiteral("t")});
    // One value for two columns is refused on the caller's side, when the row is added.
    EXPECT_THROW(bulk.add({1}), SqlUsageError);
    exec(QStringLiteral("DROP TABLE t_bulk"));
}

TEST_F(WorkListStoreTest, BulkInsertStoresEveryKindOfValueAsABoundStatementDoes)
{
    // One column for each kind of value. The short text column holds 8 characters and the decimal
    // has three places, so some values below fit exactly and others have to be rounded.
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t_kinds (id INT PRIMARY KEY, v TEXT, s VARCHAR(8), d DATE,"
                        " t TIME, m DATETIME, n BIGINT, u BIGINT UNSIGNED, f DOUBLE, x DECIMAL(12,3), b BLOB)"
                        " DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci"));
    clearTables({QStringLiteral("t_kinds")});
    const QStringList columns = {QStringLiteral("id"), QStringLiteral("v"), QStringLiteral("s"), QStringLiteral("d"),
                                 QStringLiteral("t"),  QStringLiteral("m"), QStringLiteral("n"), QStringLiteral("u"),
                                 QStringLiteral("f"),  QStringLiteral("x"), QStringLiteral("b")};
    // The DATETIME column keeps no fraction of a second, so the 890 ms must be treated alike on
    // both routes.
    const QDateTime moment(QDate(2026, 3, 4), QTime(5, 6, 7, 890));
    // The values sit where the two routes could part: NULL against empty text, a whole number just
    // beyond what a double holds exactly, the largest unsigned number, decimals to be rounded,
    // bytes that are not text, and texts that look like SQL or like a placeholder.
    const struct {
        const char *name;
        QVariantList values; // v .. b
    } cases[] = {
        {"nulls", {QString(), QString(), QVariant(), QVariant(), QDateTime(), QVariant(), QVariant(), QVariant(), QVariant(), QByteArray()}},
        {"empty texts", {QStringLiteral(""), QStringLiteral(""), QDate(2026, 1, 2), QTime(0, 0), moment, 0, 0u, 0.0, 0.0, QByteArray("", 0)}},
        {"marc text", {QStringLiteral("000nam k\r\n950 0$b\\15000%\r\n24510$a한글 'quote' \"dq\" \t%\r\n"), QStringLiteral("가나다라마바사아"),
                       QDate(1999, 12, 31), QTime(23, 59, 59, 999), moment.addDays(1), Q_INT64_C(-9007199254740993),
                       std::numeric_limits<quint64>::max(), 0.1, 1234.5678, QByteArray("\0\x01\xFF'\\", 5)}},
        {"characters outside the plane", {QString::fromUtf8("\xF0\x9F\x98\x80 \xF0\xA0\x80\x80"), QString::fromUtf8("\xF0\x9F\x98\x80"),
                                          QDate(2000, 2, 29), QTime(12, 0, 0, 1), moment, true, 7u, -2.5e-300, -0.0005, QByteArray(300, 'z')}},
        {"sql look-alikes", {QStringLiteral("'); drop table t_kinds; --"), QStringLiteral("?"), QDate(2026, 12, 13), QTime(1, 2, 3),
                             moment, false, 1u, 1e300, 999999999.9994, QByteArray("?", 1)}},
    };
    // The same rows through BulkInsert (ids from 1) and through bound statements (ids from 101); short
    // rows travel as literals until a long value (the 300 bytes) turns the statement prepared, so
    // the rows go in both orders and at two statement sizes, the turn falling mid-statement.
    const int caseCount = int(std::size(cases));
    const struct {
        int perStatement;
        bool reversed;
    } passes[] = {{2, false}, {300, false}, {2, true}, {300, true}};
    for (const auto &pass : passes) {
        SCOPED_TRACE(testing::Message() << pass.perStatement << (pass.reversed ? " reversed" : ""));
        clearTables({QStringLiteral("t_kinds")});
        BulkInsert bulk(db, QStringLiteral("t_kinds"), columns, pass.perStatement);
        for (int k = 0; k < caseCount; ++k) {
            // The id names the case and not the position, so the comparison below works in both
            // orders: reversed, k = 1 gives id 4, which is the case with the 300 bytes.
            const int id = pass.reversed ? caseCount - k : k + 1;
            const auto &c = cases[id - 1];
            QVariantList row{id};
            row += c.values;
            bulk.add(row);
            // The reference row goes in through an ordinary bound statement, with the same values
            // and an id 100 higher.
            SqlStatement one(db, QStringLiteral("insert into t_kinds (id, v, s, d, t, m, n, u, f, x, b) values"
                                                " (:id, :v, :s, :d, :t, :m, :n, :u, :f, :x, :b)"));
            one.bind(QStringLiteral(":id"), 100 + id);
            // Starts at 1 because the id is already bound; the values have no entry for it, hence
            // col - 1.
            for (int col = 1; col < columns.size(); ++col)
                one.bind(u':' + columns[col], c.values[col - 1]);
            one.exec();
        }
        bulk.flush();
        EXPECT_EQ(bulk.rowsSent(), caseCount);
        for (int id = 1; id <= caseCount; ++id) {
            SCOPED_TRACE(cases[id - 1].name);
            for (const QString &col : columns.mid(1))
                EXPECT_EQ(scalar(QStringLiteral("select count(*) from t_kinds a join t_kinds b on b.id = a.id + 100 where a.id = %1"
                                                " and a.%2 <=> b.%2 and (a.%2 is null or binary a.%2 = binary b.%2)")
                                     .arg(id)
                                     .arg(col))
                              .toInt(),
                          1)
                    << col.toStdString();
        }
    }
    exec(QStringLiteral("DROP TABLE t_kinds"));
}

// --- projects ---

class ProjectStoreTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        // A trigger left by a run that broke off would refuse registrations here, so it goes
        // before the tables are cleared.
        exec(QStringLiteral("DROP TRIGGER IF EXISTS t_project_refuse"));
        clearTables({QStringLiteral("projectMng"), QStringLiteral("project_excel"), QStringLiteral("project_tmpMarc")});
    }
    void TearDown() override
    {
        exec(QStringLiteral("DROP TRIGGER IF EXISTS t_project_refuse"));
        DatabaseTest::TearDown();
    }
    static QList<ProjectExcelLine> lines(int n)
    {
        QList<ProjectExcelLine> out;
        for (int i = 1; i <= n; ++i)
            out.append({QString::number(i), QStringLiteral("isbn%1").arg(i), QStringLiteral("서명"), {}, {}, {},
                        QStringLiteral("KRW"), QStringLiteral("15000")});
        return out;
    }
    // Record 1 has no second number, and titles and texts carry blanks and a line break around
    // them, so that what the store does to the values on saving can be checked.
    static QList<ProjectRecord> recs(int n, const QString &tag = QStringLiteral("m"))
    {
        QList<ProjectRecord> out;
        for (int i = 1; i <= n; ++i)
            out.append({QString::number(i), i == 1 ? QString() : QString::number(i), QStringLiteral("isbn%1").arg(i),
                        QStringLiteral(" 제목%1 ").arg(i), {}, {}, {}, QStringLiteral("  %1 %2\r\n").arg(tag).arg(i)});
        return out;
    }
    // Registers with a fixed time, two list lines and three records; the row counts in the tests
    // rest on these numbers. Returns the project's number.
    qint64 reg(ProjectStore &store, const QString &code, const QString &company = QStringLiteral("A"),
               const QString &name = QStringLiteral("사업"))
    {
        return store.registerProject(code, name, QStringLiteral("u1"), company, QDateTime(QDate(2026, 12, 12), QTime(10, 0)),
                                     lines(2), recs(3));
    }
    int rows(const char *table) { return scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt(); }
};

TEST_F(ProjectStoreTest, RegistrationIsOneUnitAndCodesAreNeverShared)
{
    ProjectStore store(db);
    EXPECT_EQ(reg(store, QStringLiteral("hs_1")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select concat(price, '/', unit) from project_excel where no = 1")).toString(),
              QStringLiteral("KRW/15000"));
    // Blanks and line breaks at the ends are gone after saving, and the missing second number
    // became 0: " 제목1 " is stored as 제목1 and "  m 1\r\n" as m 1.
    EXPECT_EQ(scalar(QStringLiteral("select concat(title, '|', marctext, '|', sno) from project_tmpMarc where no = 1")).toString(),
              QStringLiteral("제목1|m 1|0"));
    // The second use of a code throws before anything is added, so the counts stay at one project
    // and two lines.
    EXPECT_THROW(reg(store, QStringLiteral("hs_1")), ProjectCodeTaken);
    EXPECT_EQ(rows("projectMng"), 1);
    EXPECT_EQ(rows("project_excel"), 2);

    // A failure at the last record leaves nothing of the project in any table.
    exec(QStringLiteral("CREATE TRIGGER t_project_refuse BEFORE INSERT ON project_tmpMarc FOR EACH ROW"
                        " BEGIN IF NEW.isbn = 'isbn3' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END"));
    EXPECT_THROW(reg(store, QStringLiteral("hs_2")), SqlError);
    EXPECT_EQ(rows("projectMng"), 1);
    EXPECT_EQ(rows("project_excel"), 2);
    EXPECT_EQ(rows("project_tmpMarc"), 3);
    // Has to go before the threads start, since each of their registrations contains an isbn3 as
    // well.
    exec(QStringLiteral("DROP TRIGGER t_project_refuse"));

    // Two connections registering at once: every project its own number and code.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            // Each thread needs a connection of its own, and exceptions are turned into a count
            // because none may leave the thread.
            QSqlDatabase own = threadConnection(QStringLiteral("projects"), DbSettings::fromEnvironment());
            ProjectStore s(own);
            for (int i = 0; i < 8; ++i) {
                try {
                    reg(s, QStringLiteral("hs_t%1_%2").arg(t).arg(i));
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
    EXPECT_EQ(rows("projectMng"), 17);
    // One project from above and 2 x 8 from the threads make 17. A highest number of 17 for 17
    // projects also shows that the failed registration used none up.
    EXPECT_EQ(scalar(QStringLiteral("select max(no) from projectMng")).toInt(), 17);
}

TEST_F(ProjectStoreTest, FindsByCompanyAndTypedTextLiterally)
{
    ProjectStore store(db);
    // The names differ only in their last character, a percent sign against an x. If the typed
    // text went into a LIKE pattern as it is, 100% would find both.
    reg(store, QStringLiteral("hs_a"), QStringLiteral("A"), QStringLiteral("도서관 100%"));
    reg(store, QStringLiteral("hs_b"), QStringLiteral("B"), QStringLiteral("도서관 100x"));
    struct Case {
        const char *typed;
        // No company means a search through all of them, whereas a given one limits it: 100x is
        // found without a company but not under A.
        std::optional<QString> company;
        QStringList codes;
    } cases[] = {
        {"도서관", QStringLiteral("A"), {QStringLiteral("hs_a")}},
        {"100x", QStringLiteral("A"), {}},
        {"100x", std::nullopt, {QStringLiteral("hs_b")}},
        {"100%", std::nullopt, {QStringLiteral("hs_a")}},
        {"도서관", std::nullopt, {QStringLiteral("hs_a"), QStringLiteral("hs_b")}},
    };
    for (const Case &c : cases) {
        QStringList codes;
        for (const ProjectInfo &p : store.find(QString::fromUtf8(c.typed), c.company))
            codes << p.code;
        EXPECT_EQ(codes, c.codes) << c.typed;
    }
}

TEST_F(ProjectStoreTest, ASaveNeverOverwritesAnotherUsersSaveUnasked)
{
    ProjectStore store(db);
    reg(store, QStringLiteral("hs_1"));
    reg(store, QStringLiteral("hs_2"));
    QList<ProjectRecordRow> read;
    // The stamp comes with the rows and stands for the state they were read in; a later save hands
    // it back so that the store can see whether someone saved in between.
    const ProjectStamp mine = store.readRecords(QStringLiteral("hs_1"), [&](ProjectRecordRow &&r) { read << r; });
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read.at(0).no, 1);
    EXPECT_EQ(read.at(0).firstRegDate, QDateTime(QDate(2026, 12, 12), QTime(10, 0)));

    // A second connection plays the other user. Its save replaces the three records with two and
    // thereby makes the first stamp out of date.
    QSqlDatabase other = addMysqlConnection(QStringLiteral("project-other"), DbSettings::fromEnvironment());
    ensureOpen(other);
    {
        ProjectStore theirs(other);
        const ProjectStamp stamp = theirs.stamp(QStringLiteral("hs_1"));
        EXPECT_EQ(stamp, mine);
        const auto saved = theirs.saveRecords(QStringLiteral("hs_1"), recs(2, QStringLiteral("theirs")), QStringLiteral("u2"),
                                              QDateTime::currentDateTime(), stamp);
        EXPECT_EQ(saved.outcome, ProjectStore::SaveOutcome::Saved);
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("project-other"));

    const QDateTime now(QDate(2026, 12, 13), QTime(9, 0));
    // Still uses the stamp from the first read. The store refuses with an outcome and writes
    // nothing, so the other user's two records are still there.
    auto result = store.saveRecords(QStringLiteral("hs_1"), recs(4, QStringLiteral("mine")), QStringLiteral("u1"), now, mine);
    EXPECT_EQ(result.outcome, ProjectStore::SaveOutcome::ChangedByOther);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from project_tmpMarc where projectcode = 'hs_1' and marctext like 'theirs%'")).toInt(), 2);
    // The overwrite asked about holds for the project as shown in the question.
    result = store.saveRecords(QStringLiteral("hs_1"), recs(4, QStringLiteral("mine")), QStringLiteral("u1"), now,
                               store.stamp(QStringLiteral("hs_1")));
    ASSERT_EQ(result.outcome, ProjectStore::SaveOutcome::Saved);
    // The save returns the new stamp, so the same user can save again without reading the records
    // first.
    EXPECT_EQ(store.stamp(QStringLiteral("hs_1")), result.stamp);
    // Every row's first registrant is the saver; the other project is untouched.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from project_tmpMarc where projectcode = 'hs_1' and firstregid = 'u1'"
                                    " and modifyid = 'u1' and firstregdate = '2026-12-13 09:00:00'")).toInt(), 4);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from project_tmpMarc where projectcode = 'hs_2'")).toInt(), 3);

    // A row without a number fails the save and leaves the records as they were.
    QList<ProjectRecord> bad = recs(2);
    // Clears the number of the second record, so the failure comes from a row that is not the
    // first.
    bad[1].no.clear();
    EXPECT_THROW(store.saveRecords(QStringLiteral("hs_1"), bad, QStringLiteral("u1"), now, result.stamp), ProjectBadNumber);
    // The unchanged stamp shows that the failed save did not touch the project, and that
    // result.stamp is still good for another try.
    EXPECT_EQ(store.stamp(QStringLiteral("hs_1")), result.stamp);
    // An unknown project code is reported as an outcome, not as an exception and not as a change
    // by someone else.
    EXPECT_EQ(store.saveRecords(QStringLiteral("hs_none"), recs(1), QStringLiteral("u1"), now, ProjectStamp{}).outcome,
              ProjectStore::SaveOutcome::NoProject);
}

} // namespace
