// INFO_BOOK and the MARC file store on the test server: the searches (whole last day, both ISBN
// forms, long lists in batches, quotes bound), one row read for the builder, and the record pair:
// Hangul round trips, updates that keep the index, empty ISBNs that never match, a rival create
// between check and insert, a failing second insert, a delete before the update.
#include "conversion/model/info_book_store.h"
#include "conversion/model/isbn_search_list.h"
#include "conversion/model/marc_file_store.h"
#include "platform/author_code_tables.h"
#include "platform/db_settings.h"
#include "platform/sql_error.h"
#include "platform/sql_statement.h"
#include "tests/conversion/bookdata_test_rows.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace {

using namespace mossbank;

// Decodes the literal as UTF-8, so the Hangul and emoji in these tests reach the store as real
// characters. The stores work on QString and never see the raw bytes.
QString q(const char *text) { return QString::fromUtf8(text); }

// Each test starts with INFO_BOOK, MARCFILE and MARCSCH empty, so record numbers and row counts
// can be checked as absolute values. The refusing trigger that some tests create is dropped at
// both ends.
class InfoBookDb : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A run that broke off may have left the trigger behind. It would then refuse writes to
        // MARCSCH in tests that expect them to succeed.
        exec(QStringLiteral("DROP TRIGGER IF EXISTS t_marcsch_refuse"));
        clearTables({QStringLiteral("INFO_BOOK"), QStringLiteral("MARCFILE"), QStringLiteral("MARCSCH")});
    }
    void TearDown() override
    {
        // Dropped here as well, because a trigger belongs to the table and not to the session: it
        // would outlive this test and meet other test classes that write to MARCSCH.
        exec(QStringLiteral("DROP TRIGGER IF EXISTS t_marcsch_refuse"));
        DatabaseTest::TearDown();
    }

    // Fills only the columns the searches use. The author is the same for every row, and both the
    // date search and the built 245 line rely on it.
    void book(int ibno, const QString &isbn, const QString &title, const QString &dateIn, const QString &kind = q("1"))
    {
        SqlStatement(db, QStringLiteral("insert into INFO_BOOK (IBNO, DATE_IN, T_000_A_TYPE2, T_020_A_ISBN, T_245_A_TITLE,"
                                        " T_245_D_AUTH) values (:IBNO, :D, :K, :ISBN, :T, :A)"))
            .bind(QStringLiteral("IBNO"), ibno)
            .bind(QStringLiteral("D"), dateIn)
            .bind(QStringLiteral("K"), kind)
            .bind(QStringLiteral("ISBN"), isbn)
            .bind(QStringLiteral("T"), title)
            .bind(QStringLiteral("A"), q("박경리"))
            .exec();
    }
    // Keeps the order in which the search returned its rows, so comparing with this list checks
    // the sorting as well as the selection. Rows of the result are counted from 1.
    static QStringList ibnos(const InfoBookSearch &s)
    {
        QStringList out;
        for (int r = 1; r <= s.rows.size(); ++r)
            out << s.rows.cell(kIbIbno, r);
        return out;
    }
    // Only the ISBN and the record text vary between tests. The title carries quotes, so a value
    // spliced into the SQL would break the insert. The registration date, 20261212, differs from
    // the 20261213 that updates pass, so the two dates can be told apart afterwards.
    static MarcFileEntry entry(const QString &isbn, const QString &record = q("00024nam  2200025   4500"))
    {
        MarcFileEntry e;
        e.isbn = isbn;
        e.gubun = q("1");
        e.regDate = q("20261212");
        e.record = record;
        e.title = q("토지 '1'");
        e.ititle = q("토지1");
        e.author = q("박경리");
        e.publisher = q("마로니에북스");
        e.pubYear = q("2012");
        return e;
    }
    // Asks the session itself. Tests call it after the store has worked, to see that the
    // connection is still left on utf8mb4.
    QString charset() { return scalar(QStringLiteral("select @@character_set_client")).toString(); }
};

TEST_F(InfoBookDb, DateSearchTakesTheWholeLastDayAndTheKind)
{
    // The rows sit one second either side of the range's limits: 23:59:59 on the 5th is in and
    // 00:00:00 on the 6th is out, 00:00:00 on the 4th is in and 23:59:59 on the 3rd is out. Row 3
    // goes in before row 1, yet 1 is expected first.
    book(3, q("9788937460883"), q("토지"), q("2026-01-05 23:59:59"));
    book(1, q("8936433598"), q("채식주의자"), q("2026-01-04 00:00:00"));
    book(2, q("1"), q("before"), q("2026-01-03 23:59:59"));
    book(4, q("2"), q("after"), q("2026-01-06 00:00:00"));
    book(5, q("3"), q("english"), q("2026-01-05 10:00:00"), q("2"));
    const InfoBookStore store(db);
    const InfoBookSearch found = store.searchByDate(q("1"), QDate(2026, 1, 4), QDate(2026, 1, 5));
    EXPECT_EQ(found.count, 2);
    EXPECT_EQ(ibnos(found), QStringList({q("1"), q("3")}));
    EXPECT_EQ(found.rows.cell(kIbTitle, 2), q("토지"));
    EXPECT_EQ(found.rows.cell(kIbAuthor, 2), q("박경리"));
    EXPECT_EQ(store.searchByDate(q("2"), QDate(2026, 1, 5), QDate(2026, 1, 5)).count, 1);
    // A range given backwards finds nothing. If the dates were swapped into order, rows 1, 3 and 4
    // would match.
    EXPECT_EQ(store.searchByDate(q("1"), QDate(2026, 1, 6), QDate(2026, 1, 4)).count, 0);
    EXPECT_EQ(charset(), q("utf8mb4"));
}

TEST_F(InfoBookDb, IsbnSearchBindsEveryLineInBatches)
{
    book(1, q("9788937460883"), q("토지"), q("2026-01-05 10:00:00"));
    book(2, q("8936433598"), q("채식주의자"), q("2026-01-05 10:00:00"));
    book(3, q("x'y"), q("quote"), q("2026-01-05 10:00:00"));
    book(4, QString(), q("no isbn"), q("2026-01-05 10:00:00"));
    book(5, q("9791234567896"), q("979"), q("2026-01-05 10:00:00"));
    QStringList memo;
    // Lines of 13 digits that match no stored row, such as 9780000000007 for i = 7. They are there
    // only to push the list past several batches.
    for (int i = 0; i < 600; ++i)
        memo << QStringLiteral("97800000%1").arg(i, 5, 10, QLatin1Char('0'));
    // Row 1 is asked by its ISBN-10 with blanks around it, row 2 by its ISBN-13 although it is
    // stored as an ISBN-10, and row 3 by a text with a quote. The last line would bring in every
    // row if it were spliced into the SQL. The blank lines must not meet row 4, which has no ISBN.
    memo << q("  8937460882 ") << q("") << q("   ") << q("9788936433598") << q("x'y") << q("' or '1'='1");
    const QStringList forms = IsbnSearchList::forms(memo.join(q("\r\n")));
    // Without more than two full batches of forms, the test would not show that results of several
    // statements are joined.
    ASSERT_GT(forms.size(), InfoBookStore::kIsbnBatch * 2);
    const InfoBookSearch found = InfoBookStore(db).searchByIsbns(forms);
    EXPECT_EQ(ibnos(found), QStringList({q("1"), q("2"), q("3")}));
    EXPECT_EQ(found.count, 3);
}

TEST(IsbnSearchListRule, BlankLinesAndFailedConversionsAddNothing)
{
    // The typed text comes first and its converted form second: 8937460882 becomes 978 + 893746088
    // + the new check digit 3. Texts of 9 or 11 characters, letters and a 979 number, which has no
    // ISBN-10, stay as the single form typed.
    struct Case {
        const char *memo;
        QStringList forms;
    } cases[] = {
        {"", {}},
        {" \n\r\n  \n", {}},
        {"8937460882", {q("8937460882"), q("9788937460883")}},
        {"9788937460883\n", {q("9788937460883"), q("8937460882")}},
        {"123456789", {q("123456789")}},
        {"12345678901", {q("12345678901")}},
        {"abcdefghij", {q("abcdefghij")}},
        {"9791234567896", {q("9791234567896")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsbnSearchList::forms(q(c.memo)), c.forms) << c.memo;
}

TEST_F(InfoBookDb, RowReadsEveryColumnForTheBuilder)
{
    // The emoji takes four bytes in UTF-8, so it survives only if both the column and the
    // connection use utf8mb4.
    book(9, q("9788937460883"), q("토지 '완간' 🌏"), q("2026-01-05 10:00:00"));
    exec(QStringLiteral("update INFO_BOOK set T_300_C_SZ_HIGH = '225', T_260_A_PUBL = '경기 파주' where IBNO = 9"));
    const std::optional<InfoBookRow> row = InfoBookStore(db).row(9);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value(q("T_245_A_TITLE")), q("토지 '완간' 🌏"));
    EXPECT_EQ(row->value(q("IBNO")), q("9"));
    // A number that is not in the table gives an empty optional, not a row of empty values.
    EXPECT_FALSE(InfoBookStore(db).row(10).has_value());
    // The table holds every column the builder reads, besides IBNO and DATE_IN.
    EXPECT_EQ(infoBookColumns().size(), 77);
    // 77 columns from the list plus IBNO and DATE_IN make 79, so a column added to the table but
    // not to the list shows up here. The table name is compared in upper case because some servers
    // store table names in lower case.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from information_schema.columns where table_schema = database()"
                                    " and upper(table_name) = 'INFO_BOOK'")).toInt(), 79);
    // The count alone would miss a misspelled name, so each listed column is also looked up by
    // itself.
    for (const QString &column : infoBookColumns())
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from information_schema.columns where table_schema = database()"
                                        " and upper(table_name) = 'INFO_BOOK' and column_name = '%1'").arg(column)).toInt(), 1)
            << column.toStdString();

    // Built with the server's author-mark tables: the lookups bind their characters.
    AuthorCodeTables tables(db.connectionName());
    // Expected from row 9: the height 225 gives "22 cm" with the last digit dropped, and "0019%"
    // is tag 001 followed by the IBNO, 9.
    const InfoBookBuild built = InfoBookRecordBuilder(test::pinnedOptions(), tables).getRawMarc(*row);
    ASSERT_TRUE(built.ok());
    EXPECT_TRUE(built.lines.contains(q("24500$a토지 '완간' 🌏 /$d박경리%")));
    EXPECT_TRUE(built.lines.contains(q("300   ;$c22 cm%")));
    EXPECT_TRUE(built.lines.contains(q("0019%")));
}

TEST_F(InfoBookDb, PairIsCreatedOnceAndUpdatedUnderBothForms)
{
    MarcFileStore store(db);
    const QString record = q("00030nam  2200025   4500 한글 레코드 🌏");
    const MarcFileStore::Created first = store.createIfAbsent(entry(q("9788937460883"), record));
    ASSERT_TRUE(first.inserted);
    EXPECT_EQ(first.no, 1);
    EXPECT_EQ(scalar(QStringLiteral("select MARCFILE from MARCFILE where NO = 1")).toString(), record);
    EXPECT_EQ(scalar(QStringLiteral("select TITLE from MARCSCH where NO = 1")).toString(), q("토지 '1'"));
    // MySQL's length() counts bytes. Text encoded twice could still read back unchanged over the
    // same connection, but it would take more bytes than the record's UTF-8 form.
    EXPECT_EQ(scalar(QStringLiteral("select length(MARCFILE) from MARCFILE where NO = 1")).toInt(), record.toUtf8().size());

    // The other form finds it too; a second create adds nothing.
    EXPECT_EQ(store.countByIsbn(q("8937460882")), 1);
    EXPECT_FALSE(store.createIfAbsent(entry(q("8937460882"))).inserted);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCSCH")).toInt(), 1);

    // Set outside the store, so that the update below can be seen to leave it alone.
    exec(QStringLiteral("update MARCSCH set CHECKED = 'y' where NO = 1"));
    EXPECT_EQ(store.updateByIsbn(q("8937460882"), q("새 레코드"), q("20261213")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select MARCFILE from MARCFILE where NO = 1")).toString(), q("새 레코드"));
    // concat gives NULL if one of its parts is NULL, so this also shows that all four columns are
    // filled. Only EDITDATE takes the new date; REGDATE keeps the day of creation.
    EXPECT_EQ(scalar(QStringLiteral("select concat(CHECKED, '|', TITLE, '|', EDITDATE, '|', REGDATE) from MARCSCH"))
                  .toString(),
              q("y|토지 '1'|20261213|20261212"));
    EXPECT_EQ(charset(), q("utf8mb4"));
}

// Rows an older creation window stored as typed ("978-89-…", an ISBN-10 with a wrong check
// character) are the book's: counted, never stored again, and updated with it.
TEST_F(InfoBookDb, OlderTextsOfTheBookAreItsPairs)
{
    // Hyphens, a label with a qualifier, and a wrong check character: 8937460880, where the right
    // one is 2.
    for (const QString &older : {q("978-89-374-6088-3"), q("ISBN 9788937460883 (set)"), q("8937460880")}) {
        SCOPED_TRACE(older.toStdString());
        exec(QStringLiteral("delete from MARCFILE"));
        exec(QStringLiteral("delete from MARCSCH"));
        MarcFileStore store(db);
        ASSERT_TRUE(store.createIfAbsent(entry(q("9788937460883"))).inserted);
        // The pair is created under the normal key and the older text is then written into both
        // tables, since each holds its own copy of the ISBN.
        exec(QStringLiteral("update MARCFILE set ISBN = '%1'").arg(older));
        exec(QStringLiteral("update MARCSCH set ISBN = '%1'").arg(older));
        EXPECT_EQ(store.countByIsbn(q("9788937460883")), 1);
        EXPECT_FALSE(store.createIfAbsent(entry(q("8937460882"))).inserted);
        EXPECT_EQ(store.updateByIsbn(q("9788937460883"), q("새 레코드"), q("20261213")), 1);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCFILE")).toInt(), 1);
        EXPECT_EQ(scalar(QStringLiteral("select MARCFILE from MARCFILE")).toString(), q("새 레코드"));
    }
}

TEST_F(InfoBookDb, EmptyIsbnNeverMatches)
{
    MarcFileStore store(db);
    // An entry without an ISBN is stored every time, because there is nothing to tell it from
    // another book. The second create below therefore inserts as well, and two records remain.
    EXPECT_TRUE(store.createIfAbsent(entry(QString())).inserted);
    EXPECT_EQ(store.countByIsbn(QString()), 0);
    EXPECT_EQ(store.countByIsbn(q("  ")), 0);
    EXPECT_TRUE(store.createIfAbsent(entry(QString())).inserted);
    // If empty matched empty, this update would overwrite both records with "x".
    EXPECT_EQ(store.updateByIsbn(QString(), q("x"), q("20261213")), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCFILE where MARCFILE = 'x'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCFILE")).toInt(), 2);
}

TEST_F(InfoBookDb, RivalCreateBetweenCheckAndInsertIsFound)
{
    // The rival needs a session of its own, because transactions and locks in MySQL belong to the
    // connection.
    QSqlDatabase other = addMysqlConnection(QStringLiteral("infobook-other"), DbSettings::fromEnvironment());
    ensureOpen(other);
    {
        MarcFileStore mine(db);
        ASSERT_EQ(mine.countByIsbn(q("9788937460883")), 0);
        // Another user files the book meanwhile, under its other form.
        ASSERT_TRUE(MarcFileStore(other).createIfAbsent(entry(q("8937460882"))).inserted);
        // The count of 0 taken earlier is out of date by now. The create has to look again by
        // itself, and under both forms, since the rival stored the ISBN-10.
        EXPECT_FALSE(mine.createIfAbsent(entry(q("9788937460883"))).inserted);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCFILE")).toInt(), 1);
    }
    other.close();
    // The handle is released before the connection is removed; Qt warns that a connection is still
    // in use if a QSqlDatabase copy of it exists at that point.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("infobook-other"));
}

TEST_F(InfoBookDb, NumbersGoPastBothTablesAndAFailedIndexInsertLeavesNoRecord)
{
    // An index row with no record beside it. MARCFILE is empty, so numbering from that table alone
    // would give 1; the next number has to pass the 7 in MARCSCH and be 8.
    exec(QStringLiteral("insert into MARCSCH (NO, ISBN) values (7, 'orphan')"));
    MarcFileStore store(db);
    EXPECT_EQ(store.createIfAbsent(entry(q("9788937460883"))).no, 8);

    // Refuses only the ISBN 'refused', so the same trigger can stay in place while the last create
    // of this test succeeds.
    exec(QStringLiteral("CREATE TRIGGER t_marcsch_refuse BEFORE INSERT ON MARCSCH FOR EACH ROW BEGIN IF NEW.ISBN ="
                        " 'refused' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END"));
    EXPECT_THROW(store.createIfAbsent(entry(q("refused"))), SqlError);
    // The record and its index row are written as one unit: when MARCSCH refuses its half, nothing
    // of the pair stays in MARCFILE.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCFILE where ISBN = 'refused'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCFILE")).toInt(), 1);
    EXPECT_EQ(charset(), q("utf8mb4"));
    // The lock went with the failure: the next create runs.
    EXPECT_TRUE(store.createIfAbsent(entry(q("9788936433598"))).inserted);
}

// The newest pair deleted (as the store panel deletes it) leaves its number given: the next record
// takes the one above it.
TEST_F(InfoBookDb, ADeletedNewestRecordsNumberIsNeverGivenAgain)
{
    MarcFileStore store(db);
    ASSERT_EQ(store.createIfAbsent(entry(q("9788937460883"))).no, 1);
    ASSERT_EQ(store.createIfAbsent(entry(q("9788936433598"))).no, 2);
    // The answer lists the numbers actually deleted. Only number 1 is left in the tables now, so
    // taking the highest remaining number plus one would hand out 2 again.
    ASSERT_EQ(store.deleteNumbers({2}), QList<qint64>{2});
    EXPECT_EQ(store.createIfAbsent(entry(q("9788983920065"))).no, 3);
}

TEST_F(InfoBookDb, UpdateOfAPairDeletedMeanwhileChangesNothing)
{
    MarcFileStore store(db);
    ASSERT_TRUE(store.createIfAbsent(entry(q("9788937460883"))).inserted);
    ASSERT_EQ(store.countByIsbn(q("9788937460883")), 1);
    // Only the record goes; its index row stays. The update must then report 0 and leave that
    // row's EDITDATE null, so the index never claims an edit that no record received.
    exec(QStringLiteral("delete from MARCFILE"));
    EXPECT_EQ(store.updateByIsbn(q("9788937460883"), q("new"), q("20261213")), 0);
    EXPECT_TRUE(scalar(QStringLiteral("select EDITDATE from MARCSCH")).isNull());

    // A failing index update takes the record's update back with it.
    exec(QStringLiteral("delete from MARCSCH"));
    ASSERT_TRUE(store.createIfAbsent(entry(q("9788937460883"), q("old"))).inserted);
    // Created after the insert and bound to updates only, so the pair exists and every change to
    // its index row fails.
    exec(QStringLiteral("CREATE TRIGGER t_marcsch_refuse BEFORE UPDATE ON MARCSCH FOR EACH ROW BEGIN"
                        " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END"));
    EXPECT_THROW(store.updateByIsbn(q("9788937460883"), q("new"), q("20261213")), SqlError);
    // The old text shows that the change to MARCFILE was rolled back along with the refused one to
    // MARCSCH.
    EXPECT_EQ(scalar(QStringLiteral("select MARCFILE from MARCFILE")).toString(), q("old"));
}

} // namespace
