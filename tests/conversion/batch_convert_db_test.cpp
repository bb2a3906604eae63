// The batch converter on the test server: against a one-row-at-a-time reference (both ISBN forms)
// over kinds, skips, repeats within and across batches, the other form stored, "x"/"X", a quote,
// another company's record; a row the store refuses; the selections' bounds; two converters at once
// beside a third writer; a conversion beside an upload; the data match.
#include "conversion/model/bookdata_batch_converter.h"
#include "core/isbn.h"
#include "marclist/model/marc_store_uploader.h"
#include "marclist/model/marc_text_store.h"
#include "platform/db_settings.h"
#include "platform/sql_statement.h"
#include "tests/conversion/bookdata_test_rows.h"
#include "tests/support/test_database.h"

#include <QFile>
#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>
#include <thread>

using namespace mossbank;
using namespace mossbank::bookdata;
using mossbank::test::DatabaseTest;

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

const QString k10 = QStringLiteral("8936433598");
// The same book in its other form, so a record stored under one must be found by a row carrying
// the other. It is computed from k10 during static initialisation and has to stay below it.
const QString k13 = Isbn10To13(k10);

// Thirteen characters whose first twelve differ from number to number: two of them never share
// their ten-character form.
QString isbnOf(qint64 n)
{
    // Five fixed digits, seven for the number and a closing 0: 500 gives "9788900005000". The last
    // digit is not a computed check digit. The number can be read back from characters 6 to 12, as
    // the bounds test does.
    return QStringLiteral("97889%1").arg(n, 7, 10, QLatin1Char('0')) + QLatin1Char('0');
}

// One BOOKDATA row to insert. The defaults let a test give just the number, kind, ISBN and title
// when the date and the file don't matter.
struct Book {
    qint64 bno;
    const char *kind;
    QString isbn; // null: NULL
    const char *title;
    const char *dateIn = "2026-12-10 10:00:00";
    const char *file = "up.xlsx";
};

// Each test starts with both tables empty and the fault triggers gone. Tests that need records in
// place call storeStart or stored, and those comparing with the slow reference run it and the
// converter from the same start.
class BatchConvertTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure in the base class ends only that function, so without this check the
        // statements below would run on a setup that failed.
        if (HasFatalFailure())
            return;
        // A trigger lives in the database, not in the session, so one left by an aborted run would
        // go on refusing inserts.
        dropFaults();
        // A test that fails half-way must not leave the table short of a column.
        exec("ALTER TABLE BOOKDATA ADD COLUMN IF NOT EXISTS T_966_A_PUBDATE TEXT NULL AFTER T_245_A_ITITL");
        clearTables({QStringLiteral("MARCTEXT"), QStringLiteral("BOOKDATA")});
    }
    void TearDown() override
    {
        dropFaults();
        DatabaseTest::TearDown();
    }
    void dropFaults()
    {
        exec(QStringLiteral("DROP TRIGGER IF EXISTS t_convert_fault"));
        exec(QStringLiteral("DROP TRIGGER IF EXISTS t_convert_fault_u"));
    }

    void book(const Book &b)
    {
        SqlStatement q(db, QStringLiteral(
                               "insert into BOOKDATA (BNO, T_000_A_TYPE2, T_020_A_ISBN, T_020_A_ISBN_ETC, T_245_A_TITLE,"
                               " T_245_D_AUTH, T_260_B_PUBLICATION, T_260_C_PUBYEAR, DATE_IN, Upload_filename)"
                               " values (:bno, :kind, :isbn, :etc, :title, :auth, :pub, '2026', :dateIn, :file)"));
        // The ISBN_ETC text carries the row number, so two rows with the same ISBN still differ
        // and a comparison shows which of them filled a record.
        q.bind(QStringLiteral(":bno"), b.bno)
            .bind(QStringLiteral(":kind"), u(b.kind))
            .bind(QStringLiteral(":isbn"), b.isbn)
            .bind(QStringLiteral(":etc"), QStringLiteral("(세트) %1").arg(b.bno))
            .bind(QStringLiteral(":title"), u(b.title))
            .bind(QStringLiteral(":auth"), u("홍길동 지음"))
            .bind(QStringLiteral(":pub"), u("문학동네"))
            .bind(QStringLiteral(":dateIn"), u(b.dateIn))
            .bind(QStringLiteral(":file"), u(b.file))
            .exec();
    }
    // The title 'old', the text 'old%' and the fixed dates are markers: a test sees by them
    // whether a record was rewritten. A null company makes the record unowned.
    void stored(qint64 no, const QString &isbn, const QVariant &company, const QString &regDate = QStringLiteral("20200101"))
    {
        SqlStatement q(db, QStringLiteral("insert into MARCTEXT (NO, ISBN, ISBN_ETC, TITLE, GUBUN, REGDATE, EDITDATE,"
                                          " MARCFILE, COMPANY) values (:no, :isbn, 'etc', 'old', '9', :reg, '20210101',"
                                          " 'old%', :c)"));
        q.bind(QStringLiteral(":no"), no)
            .bind(QStringLiteral(":isbn"), isbn)
            .bind(QStringLiteral(":reg"), regDate)
            .bind(QStringLiteral(":c"), company)
            .exec();
    }
    void storeStart()
    {
        // Numbers 5, 7 and 9 leave gaps on purpose. Counting on from the largest gives 10 for the
        // first new record, while filling a gap would give another number and fail the comparison.
        clearTables({QStringLiteral("MARCTEXT")});
        stored(5, k10, QStringLiteral("C1"));                      // the other form of k13
        stored(7, QStringLiteral("9788900000077"), QStringLiteral("OTHER")); // another company's
        stored(9, QStringLiteral("9788900000088"), QVariant());
    }

    // Turns the whole table into comparable text, one line per record in number order. Equal lists
    // therefore mean equal numbers as well as equal contents.
    QStringList table()
    {
        QStringList rows;
        SqlStatement q = SqlStatement::run(db, QStringLiteral(
            "select NO, GUBUN, ISBN, ISBN_ETC, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, EDITDATE,"
            " COMPANY, MARCFILE from MARCTEXT order by NO"));
        while (q.next()) {
            QStringList cells;
            // The 13 must equal the number of columns selected above. NULL gets its own mark, so
            // that it doesn't compare equal to empty text.
            for (int c = 0; c < 13; ++c)
                cells << (q.value(c).isNull() ? QStringLiteral("<null>") : q.value(c).toString());
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // One row at a time, as the store was always filled: the count under both forms, then an
    // insert under the next number or, overwriting, an update of every record under the forms.
    // A refused row is left out and takes no number.
    void reference(const QString &kind, bool overwrite, int skip)
    {
        // Uses the same pinned options as convert() below, so the two results can differ only by
        // how the rows are stored.
        BookDataMarcBuilder builder(test::pinnedOptions());
        // The order decides which of several rows for one book is inserted and, when overwriting,
        // which one has the last word.
        SqlStatement rows(db, QStringLiteral("select * from BOOKDATA") +
                                  (kind.isEmpty() ? QString() : QStringLiteral(" where T_000_A_TYPE2 = :k")) +
                                  QStringLiteral(" order by BNO"));
        if (!kind.isEmpty())
            rows.bind(QStringLiteral(":k"), kind);
        rows.exec();
        // The selection is read to its end before the first write, so the loop below works from a
        // fixed list.
        QList<BookDataRow> all;
        BookDataColumns columns(rows.query().record());
        while (rows.next())
            all << columns.read(rows.query().record());
        // Read once and then counted up here. After storeStart it is 9; in an empty table it is 0
        // and the first record gets number 1.
        qint64 next = scalar(QStringLiteral("select coalesce(max(NO), 0) from MARCTEXT")).toLongLong();
        int index = 0;
        for (const BookDataRow &row : all) {
            ++index;
            const QString isbn = row[T_020_A_ISBN].trimmed();
            // The index counts every selected row, with or without an ISBN. A skip of 2 over the
            // whole book list therefore passes rows 1 and 2 although row 2 has no ISBN, and a skip
            // of -1 passes none.
            if (index <= skip || isbn.isEmpty() || isbn == QLatin1String("0"))
                continue;
            const QStringList forms = isbnForms(isbn);
            // One placeholder per form, since the number of forms depends on the ISBN. The same
            // names serve the count here and the update further down.
            QStringList names;
            for (int i = 0; i < forms.size(); ++i)
                names << QStringLiteral(":f%1").arg(i);
            SqlStatement count(db, QStringLiteral("select count(*) from MARCTEXT where ISBN in (%1)").arg(names.join(',')));
            for (int i = 0; i < forms.size(); ++i)
                count.bind(names.at(i), forms.at(i));
            // Run afresh for each row, so it also sees records inserted earlier in this loop. That
            // is how a repeated ISBN is recognised.
            count.exec();
            count.next();
            const BookDataConvertedRow c = BookDataConvertedRow::convert(row, builder);
            // A refused row is swallowed so that the loop goes on to the next one, just as the
            // converter is expected to do.
            try {
                if (count.value(0).toInt() == 0) {
                    SqlStatement ins(db, QStringLiteral(
                        "insert into MARCTEXT (NO, ISBN, ISBN_ETC, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE,"
                        " GUBUN, MARCFILE) values (:NO, :ISBN, :ISBN_ETC, :TITLE, :ITITLE, :AUTHOR, :PUBLISHER,"
                        " :PUBYEAR, :REGDATE, :GUBUN, :MARCFILE)"));
                    ins.bind(":NO", next + 1).bind(":ISBN", c.values.isbn).bind(":ISBN_ETC", c.isbnEtc)
                        .bind(":TITLE", c.values.title).bind(":ITITLE", c.values.ititle).bind(":AUTHOR", c.values.author)
                        .bind(":PUBLISHER", c.values.publisher).bind(":PUBYEAR", c.values.pubYear)
                        .bind(":REGDATE", c.regDate).bind(":GUBUN", c.values.gubun).bind(":MARCFILE", c.values.marc)
                        .exec();
                    // Reached only when the insert succeeded, so a refused row leaves no gap in
                    // the numbers.
                    ++next;
                } else if (overwrite) {
                    // NO, ISBN, ISBN_ETC, GUBUN, EDITDATE and COMPANY keep their old values. There
                    // is no condition on COMPANY, so a record that belongs to a company is
                    // overwritten as well.
                    SqlStatement up(db, QStringLiteral(
                        "update MARCTEXT set TITLE = :TITLE, ITITLE = :ITITLE, AUTHOR = :AUTHOR, PUBLISHER = :PUBLISHER,"
                        " PUBYEAR = :PUBYEAR, REGDATE = :REGDATE, MARCFILE = :MARCFILE where ISBN in (%1)")
                                            .arg(names.join(',')));
                    up.bind(":TITLE", c.values.title).bind(":ITITLE", c.values.ititle).bind(":AUTHOR", c.values.author)
                        .bind(":PUBLISHER", c.values.publisher).bind(":PUBYEAR", c.values.pubYear)
                        .bind(":REGDATE", c.regDate).bind(":MARCFILE", c.values.marc);
                    for (int i = 0; i < forms.size(); ++i)
                        up.bind(names.at(i), forms.at(i));
                    up.exec();
                }
            } catch (const std::exception &) {
            }
        }
    }

    // Builds a new converter and a new selection for each call, so nothing carries over between
    // runs except what is in the tables.
    BatchConvertResult convert(const BookDataFilter &filter, bool overwrite, int skip, int batch)
    {
        BatchConvertOptions o;
        o.builder = test::pinnedOptions();
        o.overwrite = overwrite;
        o.skip = skip;
        BookDataBatchConverter c(db, o);
        c.setBatchRows(batch);
        BookDataSelection s(db, filter);
        return c.run(s);
    }

    void fillBooks()
    {
        // Rows 1 and 5, 6 and 7, 8 and 9, and 14 and 15 are pairs for one book. Rows 4, 11 and 13
        // meet the three records of storeStart, and rows 2, 3, 16 and 17 have no usable ISBN. From
        // that start, six rows become new records without overwriting: 1, 6, 8, 10, 12 and 14.
        const std::vector<Book> books = {
            {1, "1", "9788900000011", "첫째 책"},
            {2, "2", "", "ISBN 없는 책"},
            {3, "1", QString(), "NULL ISBN"},
            {4, "1", k13, "다른 형식이 저장된 책"},
            {5, "1", "9788900000011", "첫째 책 두 번째"},
            {6, "1", "9788900000022", "같은 묶음 1"},
            {7, "1", "9788900000022", "같은 묶음 2"},
            {8, "3", "899999999x", "소문자 x"},
            {9, "3", "899999999X", "대문자 X"},
            {10, "1", "97889'00033", "따옴표 ISBN"},
            {11, "1", "9788900000077", "다른 회사의 책"},
            {12, "12", " 9788900000099 ", "앞뒤 공백 😀 漢字"},
            {13, "1", "9788900000088", "주인 없는 책"},
            {14, "1", "8900000140", "틀린 검사숫자"},     // keyed by its nine digits: the next row's
            {15, "1", "9788900000146", "같은 책"},        // book, whose ISBN-10 is 8900000144
            {16, "1", "0", "ISBN 0인 책"},
            {17, "2", "0", "ISBN 0인 다른 책"},
        };
        for (const Book &b : books)
            book(b);
    }
};

TEST_F(BatchConvertTest, BatchesEqualTheRowAtATimeReference)
{
    fillBooks();
    struct Case {
        const char *kind;
        bool overwrite;
        int skip;
    };
    // The skips cover none, some and a negative count. Kind "3" selects just rows 8 and 9, which
    // differ only in the case of the final x.
    const Case cases[] = {{"", false, 0}, {"", true, 0}, {"1", false, 0}, {"1", true, 0}, {"", false, 2}, {"", true, -1},
                          {"3", true, 0}};
    for (const Case &k : cases) {
        // A batch of 1 never holds two rows of one book, and 300 takes all 17 rows at once, so
        // repeats are met both across batches and within one.
        for (int batch : {1, 2, 3, 300}) {
            SCOPED_TRACE(::testing::Message() << "kind '" << k.kind << "' overwrite " << k.overwrite << " skip "
                                              << k.skip << " batch " << batch);
            storeStart();
            reference(u(k.kind), k.overwrite, k.skip);
            const QStringList expected = table();
            // The reference has changed the table, so it is put back before the converter runs.
            storeStart();
            BookDataFilter f;
            f.kind = u(k.kind);
            const BatchConvertResult r = convert(f, k.overwrite, k.skip, batch);
            EXPECT_FALSE(r.failed) << r.error.toStdString();
            EXPECT_TRUE(r.failures.isEmpty());
            EXPECT_EQ(table(), expected);
            // Equal values show that the run did not end with rows it had read but not committed.
            EXPECT_EQ(r.lastNo, r.lastCommitted);
        }
    }
}

TEST_F(BatchConvertTest, QuotedIsbnAndHangulArriveWholeOverAUtf8mb4Session)
{
    fillBooks();
    const BatchConvertResult r = convert({}, false, 0, 300);
    EXPECT_FALSE(r.failed);
    // Rows without an ISBN are counted as visited too, so the count is the full 17.
    EXPECT_EQ(r.visited, 17);
    EXPECT_EQ(r.lastNo, "17");
    // The doubled quote is SQL escaping: the stored ISBN holds a single one, as in row 10.
    EXPECT_EQ(scalar("select count(*) from MARCTEXT where ISBN = '97889''00033'").toInt(), 1);
    // The source ISBN has a space on each side and the record is found without them. The title
    // holds an emoji, which takes four bytes in UTF-8 and doesn't fit a three-byte MySQL session.
    EXPECT_EQ(scalar("select TITLE from MARCTEXT where ISBN = '9788900000099'").toString(), u("앞뒤 공백 😀 漢字"));
    EXPECT_EQ(scalar("select @@character_set_client").toString(), "utf8mb4");
    EXPECT_EQ(scalar("select @@character_set_results").toString(), "utf8mb4");
    // New records are numbered on from the largest stored number, without gaps.
    EXPECT_EQ(scalar("select min(NO) from MARCTEXT where REGDATE = '20150317'").toInt(), 1);
}

TEST_F(BatchConvertTest, ARefusedRowIsNamedAndTheOthersStand)
{
    fillBooks();
    // Refuses row 6 by its title. Row 7 has the same ISBN and is accepted, so it must be stored in
    // place of row 6 and take the number that row 6 didn't use.
    exec(QString::fromUtf8("CREATE TRIGGER t_convert_fault BEFORE INSERT ON MARCTEXT FOR EACH ROW "
                           "IF NEW.TITLE = '같은 묶음 1' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused row'; END IF"));
    for (int batch : {2, 300}) {
        SCOPED_TRACE(batch);
        storeStart();
        // Runs with the trigger in place, so the expected table already lacks the refused row.
        reference({}, false, 0);
        const QStringList expected = table();
        storeStart();
        const BatchConvertResult r = convert({}, false, 0, batch);
        EXPECT_FALSE(r.failed);
        ASSERT_EQ(r.failures.size(), 1);
        EXPECT_EQ(r.failures.at(0).bno, "6");
        EXPECT_EQ(r.failures.at(0).isbn, "9788900000022");
        EXPECT_TRUE(r.failures.at(0).reason.contains("refused row")) << r.failures.at(0).reason.toStdString();
        EXPECT_EQ(table(), expected);
        // A refused row doesn't hold back the last number: the run still counts as done up to row
        // 17.
        EXPECT_EQ(r.lastNo, "17");
    }
}

TEST_F(BatchConvertTest, SelectionsTakeTheirBoundsWhole)
{
    // These four are dated in the last second of the 10th and row 503 at midnight of the 11th. A
    // day bound that stopped at the start of its last day, or that took in the next midnight,
    // would fail.
    for (qint64 bno : {499, 500, 501, 502})
        book({bno, "1", isbnOf(bno), "책", "2026-12-10 23:59:59"});
    book({503, "1", isbnOf(503), "다음 날", "2026-12-11 00:00:00", "it's.xlsx"});
    book({504, "2", isbnOf(504), "다른 종류", "2026-12-09 00:00:00", "it's.xlsx"});
    struct Case {
        const char *name;
        BookDataFilter filter;
        QStringList converted;
        const char *lastNo;
    };
    BookDataFilter incremental, lowOnly, highOnly, lastDay, file, empty, kindAndLow;
    // afterBno leaves its own number out, so 500 starts at 501, while lowBno and highBno take
    // theirs in.
    incremental.afterBno = 500;
    lowOnly.lowBno = 502;
    highOnly.highBno = 499;
    lastDay.firstDay = QDate(2026, 12, 10);
    lastDay.lastDay = QDate(2026, 12, 10);
    file.uploadFile = u("it's.xlsx");
    empty.afterBno = 504;
    kindAndLow.kind = "1";
    kindAndLow.lowBno = 502;
    const Case cases[] = {
        {"incremental", incremental, {"501", "502", "503", "504"}, "504"},
        {"lower bound alone", lowOnly, {"502", "503", "504"}, "504"},
        {"upper bound alone", highOnly, {"499"}, "499"},
        {"last day whole", lastDay, {"499", "500", "501", "502"}, "502"},
        {"file name with a quote", file, {"503", "504"}, "504"},
        {"empty", empty, {}, ""},
        {"kind and bound", kindAndLow, {"502", "503"}, "503"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        clearTables({QStringLiteral("MARCTEXT")});
        const BatchConvertResult r = convert(k.filter, false, 0, 2);
        EXPECT_FALSE(r.failed) << r.error.toStdString();
        QStringList got;
        // Reads the book number back out of the ISBN. The cast drops the leading zeros, so
        // "0000499" compares as 499.
        SqlStatement q = SqlStatement::run(db, "select cast(substring(ISBN, 6, 7) as unsigned) from MARCTEXT order by NO");
        while (q.next())
            got << QString::number(q.value(0).toInt());
        EXPECT_EQ(got, k.converted);
        // A selection without rows leaves the last number as empty text, not 0.
        EXPECT_EQ(r.lastNo, u(k.lastNo));
        EXPECT_EQ(r.visited, k.converted.size());
    }
}

TEST_F(BatchConvertTest, RowsAddedAfterTheCountWaitForTheNextRun)
{
    book({1, "1", isbnOf(1), "a"});
    book({2, "1", isbnOf(2), "b"});
    BatchConvertOptions o;
    o.builder = test::pinnedOptions();
    BookDataBatchConverter c(db, o);
    c.setBatchRows(1);
    BookDataSelection s(db, {});
    // The count has to come before row 3 is added, since it fixes where the selection ends. The
    // batch size of 1 makes the run go through several batches, and none of them may pick up the
    // late row.
    EXPECT_EQ(s.count(), 2);
    book({3, "1", isbnOf(3), "c"});
    const BatchConvertResult r = c.run(s);
    EXPECT_EQ(r.lastNo, "2");
    EXPECT_EQ(scalar("select count(*) from MARCTEXT").toInt(), 2);
}

TEST_F(BatchConvertTest, AStopEndsAfterTheBatchInFlight)
{
    for (int i = 1; i <= 10; ++i)
        book({i, "1", isbnOf(i), "책"});
    BatchConvertOptions o;
    o.builder = test::pinnedOptions();
    BookDataBatchConverter c(db, o);
    c.setBatchRows(4);
    qint64 seen = 0;
    // The stop below is driven by the progress reports, so it is asked for at a known row and not
    // after some time.
    c.setProgress([&](const BatchConvertResult &r) { seen = r.visited; });
    c.setStopAsked([&] { return seen >= 6; });
    BookDataSelection s(db, {});
    const BatchConvertResult r = c.run(s);
    EXPECT_TRUE(r.stopped);
    // With batches of four, row 6 is the second row of the second batch. The stop commits those
    // two rows as a short batch, so the visited count, the last committed number and the table
    // agree.
    EXPECT_EQ(r.visited, 6);
    EXPECT_EQ(r.lastCommitted, "6");
    EXPECT_EQ(scalar("select count(*) from MARCTEXT").toInt(), 6);
}

TEST_F(BatchConvertTest, AKilledRunKeepsItsCommittedBatchesAndTheLastNumberAndARerunFinishesIt)
{
    fillBooks();
    storeStart();
    // The reference shows what one undisturbed run would store; the killed run and its rerun
    // together must reach the same table.
    reference({}, false, 0);
    const QStringList expected = table();
    storeStart();
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("KVcfg.INI"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[CATALOG]\r\nLASTNO=7\r\n");
    }
    QProcess helper;
    // The conversion runs in a process of its own because a kill there runs no destructor and no
    // rollback code, as in a real crash.
    helper.start(QStringLiteral(CONVERT_HELPER), {ini});
    ASSERT_TRUE(helper.waitForStarted(30000));
    QByteArray said;
    // Output can arrive in pieces, so it is gathered up to the first newline. The loop also ends
    // when nothing comes for 60 seconds or the helper exits, and the check below then shows what
    // was said.
    while (!said.contains('\n') && helper.waitForReadyRead(60000))
        said += helper.readAllStandardOutput();
    ASSERT_TRUE(said.startsWith("committed ")) << said.toStdString() << helper.readAllStandardError().toStdString();
    helper.kill();
    helper.waitForFinished(30000);

    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The number in the settings file is still the one written above, although batches were
    // committed before the kill.
    EXPECT_TRUE(f.readAll().contains("LASTNO=7"));
    const int afterKill = table().size();
    // Three records were there from the start, so more than three proves that a batch survived,
    // and fewer than expected proves that the kill came before the end.
    EXPECT_GT(afterKill, 3);
    EXPECT_LT(afterKill, expected.size());

    // The rerun starts at the first row without overwriting. Rows stored before the kill are found
    // and left, and the numbers go on from the largest stored one.
    const BatchConvertResult r = convert({}, false, 0, 2);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(table(), expected);
}

TEST_F(BatchConvertTest, AKilledRunAndItsRerunStoreWhatOneRunStores)
{
    // Batches of two: the kill falls after rows 1-2, and the rerun's edge between rows 4 and 5
    // parts an ISBN-10 with a wrong check digit from its ISBN-13.
    book({1, "1", isbnOf(1), "a"});
    book({2, "1", isbnOf(2), "b"});
    book({3, "1", isbnOf(3), "c"});
    book({4, "1", "8900000140", "d"});
    book({5, "1", "9788900000146", "e"});
    book({6, "1", isbnOf(6), "f"});
    const BatchConvertResult one = convert({}, false, 0, 300);
    // The table is taken as the expected result next, so a failed run has to end the test here.
    ASSERT_FALSE(one.failed) << one.error.toStdString();
    const QStringList expected = table();
    clearTables({QStringLiteral("MARCTEXT")});

    QTemporaryDir dir;
    QProcess helper;
    helper.start(QStringLiteral(CONVERT_HELPER), {dir.filePath(QStringLiteral("KVcfg.INI"))});
    ASSERT_TRUE(helper.waitForStarted(30000));
    QByteArray said;
    while (!said.contains('\n') && helper.waitForReadyRead(60000))
        said += helper.readAllStandardOutput();
    ASSERT_TRUE(said.startsWith("committed 2")) << said.toStdString() << helper.readAllStandardError().toStdString();
    helper.kill();
    helper.waitForFinished(30000);
    // Just the first batch of two remains; the helper's unfinished work went with its connection.
    EXPECT_EQ(table().size(), 2);

    const BatchConvertResult rerun = convert({}, false, 0, 2);
    EXPECT_FALSE(rerun.failed) << rerun.error.toStdString();
    EXPECT_EQ(table(), expected);
    // Six rows give five records, because row 5 is the same book as row 4.
    EXPECT_EQ(scalar("select count(*) from MARCTEXT").toInt(), 5);
}

// Book data typed with a no-break or ideographic space, hyphens, dashes or full-width digits: one
// record per book under its clean key, in one batch or across batches, however often the run is
// repeated; a record stored before under its ISBN as written is found, never stored again; a cell
// of white space alone has no ISBN.
TEST_F(BatchConvertTest, IsbnsTypedWithUnicodeSpacesAndDashesKeepOneRecordPerBook)
{
    for (const bool overwrite : {false, true}) {
        for (const int batch : {1, 2, 300}) {
            SCOPED_TRACE(testing::Message() << "overwrite " << overwrite << ", batch " << batch);
            // BOOKDATA is cleared too, since every round inserts the same row numbers again.
            clearTables({QStringLiteral("MARCTEXT"), QStringLiteral("BOOKDATA")});
            stored(1, QStringLiteral("978-89-0000-004-4"), QVariant()); // as an older run wrote it
            book({1, "1", u("9788900000011\u00a0"), "a"});
            book({2, "1", u("\u30009788900000022\u3000"), "b"});
            book({3, "1", QStringLiteral("9788900000011"), "a again"});
            book({4, "1", QStringLiteral("978-89-0000-004-4"), "c"});
            // Full-width digits here and en dashes in row 6 spell the same ISBN, 9788900000055, so
            // the two rows must share one record.
            book({5, "1", u("９７８８９００００００５５"), "d"});
            book({6, "1", u("978–89–0000–005–5"), "d again"});
            book({7, "1", u("\u00a0\u3000"), "no ISBN"});
            // The second and third runs must find what the first one stored; a key cleaned
            // differently when stored and when looked up would add records each time.
            for (int run = 0; run < 3; ++run) {
                const BatchConvertResult r = convert({}, overwrite, 0, batch);
                ASSERT_FALSE(r.failed) << r.error.toStdString();
            }
            SqlStatement q = SqlStatement::run(db, QStringLiteral("select ISBN from MARCTEXT order by NO"));
            QStringList isbns;
            while (q.next())
                isbns << q.value(0).toString();
            // Record 1 keeps its hyphens, as a stored ISBN is not rewritten. Rows 1, 2 and 5 add
            // the other three in row order; rows 3, 4 and 6 find a record, and row 7 has nothing
            // to look up.
            EXPECT_EQ(isbns, (QStringList{"978-89-0000-004-4", "9788900000011", "9788900000022", "9788900000055"}));
        }
    }
}

TEST_F(BatchConvertTest, EveryRowLeftWithoutARecordIsNamedWithItsReason)
{
    fillBooks();
    const QString none = convert_reason::noIsbn(), stored = convert_reason::stored(), again = convert_reason::thisRun();
    // "Stored" means the record was there before the run, "again" that an earlier row of this run
    // made it. Row 4 is matched through its other form, and row 15 through row 14, whose check
    // digit is wrong.
    const QList<std::pair<const char *, QString>> expected = {
        {"2", none}, {"3", none}, {"4", stored}, {"5", again}, {"7", again}, {"9", again},
        {"11", stored}, {"13", stored}, {"15", again}, {"16", none}, {"17", none},
    };
    for (int batch : {1, 2, 300}) {
        SCOPED_TRACE(batch);
        storeStart();
        const BatchConvertResult r = convert({}, false, 0, batch);
        EXPECT_FALSE(r.failed) << r.error.toStdString();
        QList<std::pair<const char *, QString>> got;
        QStringList bnos;
        for (const ConvertFailure &f : r.skipped)
            bnos << f.bno;
        ASSERT_EQ(r.skipped.size(), expected.size()) << bnos.join(',').toStdString();
        for (int i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(r.skipped.at(i).bno, u(expected.at(i).first));
            EXPECT_EQ(r.skipped.at(i).reason, expected.at(i).second) << expected.at(i).first;
        }
        // Entry 9 is row 16: the report shows the "0" as it was found, although it counts as no
        // ISBN.
        EXPECT_EQ(r.skipped.at(9).isbn, "0");
        // Every visited row is either written or named: 6 written and 11 skipped make 17.
        EXPECT_EQ(r.written + r.skipped.size(), r.visited);
        EXPECT_EQ(scalar("select count(*) from MARCTEXT where ISBN = '0'").toInt(), 0);
    }
    // Rows under the skip count are counted apart, not named.
    storeStart();
    const BatchConvertResult r = convert({}, false, 3, 300);
    // Rows 2 and 3 have no ISBN but fall under the skip count, so the first row named is 4.
    EXPECT_EQ(r.skipCounted, 3);
    ASSERT_FALSE(r.skipped.isEmpty());
    EXPECT_EQ(r.skipped.first().bno, "4");
}

TEST_F(BatchConvertTest, RecordsNoExchangeFileCanHoldAreStoredAndNamed)
{
    book({1, "1", isbnOf(1), "보통 책"});
    book({2, "1", isbnOf(2), "긴 주기"});
    book({3, "1", isbnOf(3), "긴 영문 주기"});
    // 6,000 Hangul syllables: 6,001 units, but 12,001 CP949 bytes with the "%".
    exec(QString::fromUtf8("update BOOKDATA set T_500_A_GENERAL_NOTE_1 = repeat('가', 6000) where BNO = 2"));
    // 9,000 Latin letters pass although they are more characters than the 6,000 Hangul of row 2,
    // because each takes one byte. The length that matters is in bytes, not in characters.
    exec("update BOOKDATA set T_500_A_GENERAL_NOTE_1 = repeat('a', 9000) where BNO = 3");
    // The first pass inserts the three records and the second overwrites them. Both must store the
    // long one and name it.
    for (bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite);
        const BatchConvertResult r = convert({}, overwrite, 0, 300);
        EXPECT_FALSE(r.failed) << r.error.toStdString();
        EXPECT_EQ(r.written, 3);
        ASSERT_EQ(r.tooLong.size(), 1);
        EXPECT_EQ(r.tooLong.at(0).bno, "2");
        EXPECT_EQ(r.tooLong.at(0).isbn, isbnOf(2));
        // The reason starts with the number of the field that is too long, so the user knows which
        // note to shorten.
        EXPECT_TRUE(r.tooLong.at(0).reason.startsWith("500")) << r.tooLong.at(0).reason.toStdString();
        EXPECT_EQ(scalar("select count(*) from MARCTEXT").toInt(), 3);
    }
}

TEST_F(BatchConvertTest, ALostServerEndsTheRunWithTheBatchInFlightRolledBack)
{
    for (int i = 1; i <= 10; ++i)
        book({i, "1", isbnOf(i), "책"});
    // The run gets a connection of its own, because the session is killed from the test's
    // connection, which must stay alive to check the table.
    QSqlDatabase own = threadConnection(QStringLiteral("lost"), DbSettings::fromEnvironment());
    // The server's id for the session has to be asked for on that session itself, before the run
    // starts.
    SqlStatement idQuery = SqlStatement::run(own, QStringLiteral("select connection_id()"));
    ASSERT_TRUE(idQuery.next());
    const qint64 connection = idQuery.value(0).toLongLong();
    BatchConvertOptions o;
    o.builder = test::pinnedOptions();
    BookDataBatchConverter c(own, o);
    c.setBatchRows(3);
    bool killed = false;
    c.setProgress([&](const BatchConvertResult &r) {
        // After the first batch is committed and one more row is read, the server drops the session.
        if (!killed && r.visited == 4) {
            killed = true;
            exec(QStringLiteral("KILL %1").arg(connection));
        }
    });
    BookDataSelection s(own, {});
    const BatchConvertResult r = c.run(s);
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.error.isEmpty());
    // Row 4 had been read but belonged to the second batch, so the last committed number and the
    // written count both stay at the first batch's 3.
    EXPECT_EQ(r.lastCommitted, "3");
    EXPECT_EQ(r.written, 3);
    EXPECT_EQ(scalar("select count(*) from MARCTEXT").toInt(), 3);
    own.close();
}

TEST_F(BatchConvertTest, TwoConvertersAndAThirdWriterShareNoNumberAndStoreEachIsbnOnce)
{
    for (int i = 1; i <= 120; ++i)
        book({i, "1", isbnOf(i), "책"});
    // Atomic because three threads raise it; the test reads it after they have joined.
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        // t is captured by value because the loop changes it while the thread runs. The connection
        // is opened inside the thread, since a Qt database connection may be used only in the
        // thread that created it.
        threads.emplace_back([&, t] {
            QSqlDatabase own = threadConnection(QStringLiteral("converters"), DbSettings::fromEnvironment());
            BatchConvertOptions o;
            o.builder = test::pinnedOptions();
            BookDataBatchConverter c(own, o);
            c.setBatchRows(7);
            BookDataFilter f;
            // The ranges 1 to 80 and 40 to 120 share 41 books, so both converters try to store the
            // same ISBNs at about the same time.
            f.lowBno = t == 0 ? 1 : 40; // 40..80 overlap
            f.highBno = t == 0 ? 80 : 120;
            BookDataSelection s(own, f);
            const BatchConvertResult r = c.run(s);
            if (r.failed || !r.failures.isEmpty())
                ++failures;
            own.close();
        });
    }
    threads.emplace_back([&] {
        QSqlDatabase own = threadConnection(QStringLiteral("writer"), DbSettings::fromEnvironment());
        MarcTextStore store(own);
        for (int i = 0; i < 40; ++i) {
            MarcTextValues v;
            // A different prefix from isbnOf keeps these ISBNs apart from the converters' books,
            // so this writer competes for numbers only.
            v.isbn = QStringLiteral("97911000%1").arg(i, 5, 10, QLatin1Char('0'));
            v.marc = QStringLiteral("245  $a다른%");
            try {
                store.insertUnowned(v, QStringLiteral("20261212"));
            } catch (const std::exception &) {
                ++failures;
            }
        }
        own.close();
    });
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(failures, 0);
    // 120 books and 40 records from the writer. A shared book stored twice would raise the count,
    // and the distinct count below would then fall short of it.
    EXPECT_EQ(scalar("select count(*) from MARCTEXT").toInt(), 160);
    EXPECT_EQ(scalar("select count(distinct ISBN) from MARCTEXT").toInt(), 160);
}

// A batch conversion and an upload at once, each on its own connection: both complete and no
// number is given twice.
TEST_F(BatchConvertTest, AConversionAndAnUploadAtOnceShareNoNumber)
{
    constexpr int kBooks = 600, kUploaded = 1500;
    for (int i = 1; i <= kBooks; ++i)
        book({i, "1", isbnOf(i), "책"});
    QStringList errors;
    std::mutex errorsLock;
    // Both threads may report at once and QStringList is not made for concurrent writes, so the
    // lock guards each append.
    const auto failed = [&](const QString &what) {
        std::lock_guard<std::mutex> g(errorsLock);
        errors << what;
    };
    std::thread converter([&] {
        QSqlDatabase own = threadConnection(QStringLiteral("converter"), DbSettings::fromEnvironment());
        BatchConvertOptions o;
        o.builder = test::pinnedOptions();
        BookDataBatchConverter c(own, o);
        c.setBatchRows(20);
        BookDataSelection sel(own, BookDataFilter{});
        const BatchConvertResult r = c.run(sel);
        // Checks the inserted count and not just the absence of errors: no uploaded ISBN equals a
        // book's, so each of the 600 books must give a new record.
        if (r.failed || !r.failures.isEmpty() || r.inserted != kBooks)
            failed(QStringLiteral("convert: ") + r.error);
        own.close();
    });
    std::thread uploader([&] {
        QSqlDatabase own = threadConnection(QStringLiteral("uploader"), DbSettings::fromEnvironment());
        QList<UploadRow> rows;
        for (int i = 0; i < kUploaded; ++i) {
            UploadRow r;
            r.id = i + 1;
            r.isbn = QStringLiteral("9791100%1").arg(i, 6, 10, QLatin1Char('0'));
            r.title = QStringLiteral("올림 %1").arg(i);
            r.marc = QStringLiteral("245  $a올림%");
            rows << r;
        }
        MarcStoreUploader up(own, QStringLiteral("C1"), QDate(2026, 12, 12));
        up.setBatchRows(20);
        const UploadResult r = up.upload(rows);
        if (r.failed || r.written.size() != kUploaded)
            failed(QStringLiteral("upload: ") + r.error);
        own.close();
    });
    converter.join();
    uploader.join();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    EXPECT_EQ(scalar("select count(*) from MARCTEXT").toInt(), kBooks + kUploaded);
    // The table started empty and the largest number equals the count of 2,100, so neither side
    // left a gap while they took numbers in turn.
    EXPECT_EQ(scalar("select max(NO) from MARCTEXT").toInt(), kBooks + kUploaded);
}

TEST_F(BatchConvertTest, DataMatchRewritesUnownedRecordsFromTheNewestBookRow)
{
    // Rows 3 and 9 are one book in its two forms. The match must look under both and take the
    // higher number, although that row's form is not the stored one.
    book({3, "1", k13, "옛 판"});
    book({9, "1", k10, "새 판"}); // the other form, newer
    book({4, "1", "9788900000022", "회사 것"});
    stored(1, k13, QVariant(), QStringLiteral("20261210"));
    stored(2, QStringLiteral("9788900000022"), QStringLiteral("C1"), QStringLiteral("20261210"));
    stored(3, QStringLiteral("9788900000033"), QVariant(), QStringLiteral("20261210")); // no book row
    stored(4, QStringLiteral("9788900000011"), QVariant(), QStringLiteral("20261211")); // outside the days
    stored(5, QString(), QVariant(), QStringLiteral("20261210"));                        // no ISBN
    BatchConvertOptions o;
    o.builder = test::pinnedOptions();
    BookDataBatchConverter c(db, o);
    // Records 1, 3 and 5 count. Record 2 belongs to a company and record 4 is dated one day after
    // the range.
    EXPECT_EQ(MarcTextStore(db).countUnownedRegistered("20261209", "20261210", "9"), 3);
    const BatchConvertResult r = c.matchRegistered("20261209", "20261210", "9");
    EXPECT_FALSE(r.failed) << r.error.toStdString();
    // Of the three, record 3 has no book row and record 5 no ISBN, so one remains to rewrite.
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(scalar("select TITLE from MARCTEXT where NO = 1").toString(), u("새 판"));
    // The rewrite replaces the title but keeps the record's GUBUN and ISBN_ETC.
    EXPECT_EQ(scalar("select GUBUN from MARCTEXT where NO = 1").toString(), "9");
    EXPECT_EQ(scalar("select ISBN_ETC from MARCTEXT where NO = 1").toString(), "etc");
    EXPECT_EQ(scalar("select count(*) from MARCTEXT where TITLE = 'old'").toInt(), 4);
}

// The data match names what it leaves and what it stores too long, as a conversion does: a record
// with ISBN "0" or none, one without book data, and a rewritten record whose 500 holds 6,000 Hangul.
TEST_F(BatchConvertTest, DataMatchNamesRecordsLeftAndRecordsTooLong)
{
    book({1, "1", isbnOf(1), "보통 책"});
    book({2, "1", isbnOf(2), "긴 주기"});
    exec(QString::fromUtf8("update BOOKDATA set T_500_A_GENERAL_NOTE_1 = repeat('가', 6000) where BNO = 2"));
    stored(1, isbnOf(1), QVariant(), QStringLiteral("20261210"));
    stored(2, isbnOf(2), QVariant(), QStringLiteral("20261210"));
    stored(3, QStringLiteral("0"), QVariant(), QStringLiteral("20261210"));
    stored(4, QString(), QVariant(), QStringLiteral("20261210"));
    stored(5, QStringLiteral("9788900000033"), QVariant(), QStringLiteral("20261210"));
    BatchConvertOptions o;
    o.builder = test::pinnedOptions();
    BookDataBatchConverter c(db, o);
    c.setBatchRows(2);
    const BatchConvertResult r = c.matchRegistered("20261209", "20261210", "9");
    EXPECT_FALSE(r.failed) << r.error.toStdString();
    // Being too long doesn't stop a rewrite: records 1 and 2 are both written, and record 2 is
    // named in addition.
    EXPECT_EQ(r.written, 2);
    ASSERT_EQ(r.tooLong.size(), 1);
    EXPECT_EQ(r.tooLong.at(0).no, "2");
    EXPECT_EQ(r.tooLong.at(0).bno, "2");
    EXPECT_EQ(r.tooLong.at(0).isbn, isbnOf(2));
    EXPECT_TRUE(r.tooLong.at(0).reason.startsWith("500")) << r.tooLong.at(0).reason.toStdString();
    QStringList skipped;
    for (const ConvertFailure &f : r.skipped)
        skipped << f.no + QStringLiteral("|") + f.isbn + QStringLiteral("|") + f.reason;
    // Records are named by their own number, in number order. Records 3 and 4 give the same reason
    // but show what they hold, "0" and nothing.
    EXPECT_EQ(skipped, (QStringList{QStringLiteral("3|0|") + convert_reason::noIsbn(), QStringLiteral("4||") + convert_reason::noIsbn(),
                                    QStringLiteral("5|9788900000033|") + convert_reason::noBookData()}));
}

// Another user re-keys a record to another book while the data match runs (the list window's
// apply, on its own connection): the record keeps that book's ISBN and record, and the run names it.
TEST_F(BatchConvertTest, DataMatchLeavesARecordReKeyedMeanwhileAndNamesIt)
{
    for (qint64 n = 1; n <= 3; ++n)
        book({n, "1", isbnOf(n), "책"});
    stored(1, isbnOf(1), QVariant(), QStringLiteral("20261210"));
    stored(2, isbnOf(2), QVariant(), QStringLiteral("20261210"));
    // A second connection makes the change arrive as another session's committed update, not as
    // part of the run's own transaction.
    QSqlDatabase other = addMysqlConnection(QStringLiteral("data-match-other-user"), DbSettings::fromEnvironment());
    ensureOpen(other);
    BatchConvertOptions o;
    o.builder = test::pinnedOptions();
    BookDataBatchConverter c(db, o);
    c.setBatchRows(1);
    bool changed = false;
    // Changes record 2 once, at the first progress report, while the run is under way. The flag
    // keeps later reports from repeating it.
    c.setProgress([&](const BatchConvertResult &) {
        if (changed)
            return;
        changed = true;
        SqlStatement q(other, QStringLiteral("update MARCTEXT set ISBN = :isbn, MARCFILE = 'book 3' where NO = 2"));
        q.bind(QStringLiteral(":isbn"), isbnOf(3)).exec();
    });
    const BatchConvertResult r = c.matchRegistered("20261209", "20261210", "9");
    EXPECT_FALSE(r.failed) << r.error.toStdString();
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(scalar("select concat(ISBN, '|', MARCFILE) from MARCTEXT where NO = 2").toString(), isbnOf(3) + "|book 3");
    // Record 1 was rewritten, so the run did go on writing and left record 2 out for its own
    // reason.
    EXPECT_NE(scalar("select MARCFILE from MARCTEXT where NO = 1").toString(), "old%");
    ASSERT_EQ(r.skipped.size(), 1);
    // The report gives the ISBN the run had read, isbnOf(2), while the table now holds isbnOf(3).
    EXPECT_EQ(r.skipped.at(0).no + "|" + r.skipped.at(0).isbn + "|" + r.skipped.at(0).reason,
              QStringLiteral("2|") + isbnOf(2) + "|" + convert_reason::changedMeanwhile());
    other.close();
}

// Another user edits a record under the same ISBN while the data match runs (a save of its text, a
// record emptied to NULL): each keeps that user's record and the run names it with its reason. A
// record read as NULL and left alone is still rewritten.
TEST_F(BatchConvertTest, DataMatchLeavesARecordEditedMeanwhileAndNamesIt)
{
    for (qint64 n = 1; n <= 4; ++n) {
        book({n, "1", isbnOf(n), "책"});
        stored(n, isbnOf(n), QVariant(), QStringLiteral("20261210"));
    }
    // Set before the run, so the match reads NULL and finds NULL again. In SQL a plain = is never
    // true for NULL, so a check for unchanged text that used it would wrongly leave this record
    // out.
    exec("update MARCTEXT set MARCFILE = NULL where NO = 4");
    QSqlDatabase other = addMysqlConnection(QStringLiteral("data-match-editor"), DbSettings::fromEnvironment());
    ensureOpen(other);
    BatchConvertOptions o;
    o.builder = test::pinnedOptions();
    BookDataBatchConverter c(db, o);
    c.setBatchRows(1);
    bool edited = false;
    c.setProgress([&](const BatchConvertResult &) {
        if (edited)
            return;
        edited = true;
        SqlStatement::run(other, QStringLiteral("update MARCTEXT set MARCFILE = 'their edit%' where NO = 2"));
        // The opposite case to record 4: the text was there when read and is NULL by the time of
        // the write, which must count as an edit.
        SqlStatement::run(other, QStringLiteral("update MARCTEXT set MARCFILE = NULL where NO = 3"));
    });
    const BatchConvertResult r = c.matchRegistered("20261209", "20261210", "9");
    EXPECT_FALSE(r.failed) << r.error.toStdString();
    // Records 1 and 4 are written; 2 and 3 keep what the other user left.
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(scalar("select MARCFILE from MARCTEXT where NO = 2").toString(), "their edit%");
    EXPECT_TRUE(scalar("select MARCFILE from MARCTEXT where NO = 3").isNull());
    for (int no : {1, 4})
        EXPECT_EQ(scalar(QStringLiteral("select TITLE from MARCTEXT where NO = %1").arg(no)).toString(), u("책")) << no;
    QStringList skipped;
    for (const ConvertFailure &f : r.skipped)
        skipped << f.no + QStringLiteral("|") + f.isbn + QStringLiteral("|") + f.reason;
    // The reason differs from that of a re-keyed record, since here the ISBN is still the one the
    // run read.
    EXPECT_EQ(skipped, (QStringList{QStringLiteral("2|") + isbnOf(2) + "|" + convert_reason::editedMeanwhile(),
                                    QStringLiteral("3|") + isbnOf(3) + "|" + convert_reason::editedMeanwhile()}));
    other.close();
}

TEST_F(BatchConvertTest, ATableWithoutABuilderColumnIsRefusedBeforeAnyWrite)
{
    const char *restore = "ALTER TABLE BOOKDATA ADD COLUMN IF NOT EXISTS T_966_A_PUBDATE TEXT NULL AFTER T_245_A_ITITL";
    book({1, "1", isbnOf(1), "a"});
    exec("ALTER TABLE BOOKDATA DROP COLUMN T_966_A_PUBDATE");
    BookDataSelection s(db, {});
    // The inner try looks at the names the exception carries and throws it on, so the outer check
    // still sees its type.
    EXPECT_THROW(
        {
            try {
                // Counting the selection is enough to raise the error, before a converter even
                // exists, so no record can have been written.
                s.count();
            } catch (const BookDataColumnsMissing &e) {
                EXPECT_EQ(e.names(), QStringList{"T_966_A_PUBDATE"});
                throw;
            }
        },
        BookDataColumnsMissing);
    // Put back here for the tests that follow; the fixture's setup adds the column again if this
    // line is not reached.
    exec(restore);
    EXPECT_EQ(scalar("select count(*) from MARCTEXT").toInt(), 0);
}

} // namespace
