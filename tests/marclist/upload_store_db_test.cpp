// The store upload on the test server: the batched uploader against a row-at-a-time reference
// (both ISBN forms, own, other and ownerless rows, repeats within and across batches), the values
// written, a failing row in the middle, two uploaders of one company and several companies at once,
// a number taken by another writer.
#include "core/isbn.h"
#include "marclist/model/marc_store_uploader.h"
#include "marclist/model/older_isbn_texts.h"
#include "marclist/model/marc_text_numbering.h"
#include "marclist/model/upload_grid_rows.h"
#include "marclist/model/work_list_store.h"
#include "platform/db_settings.h"
#include "platform/sql_error.h"
#include "platform/sql_named_lock.h"
#include "platform/sql_statement.h"
#include "tests/support/test_database.h"

#include <QSet>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

using namespace mossbank;
using mossbank::test::DatabaseTest;

namespace {

const QString kCompany = QStringLiteral("C1");
const QDate kToday(2026, 12, 12);
// The thirteen-character forms of two ten-character ISBNs.
const QString k13a = Isbn10To13(QStringLiteral("8912345678"));
const QString k13b = Isbn10To13(QStringLiteral("8976543059"));

UploadRow row(qint64 id, const QString &isbn, const QString &title = {}, const QString &marc = {})
{
    UploadRow r;
    r.id = id;
    r.isbn = isbn;
    r.gubun = QStringLiteral("M");
    r.title = title.isEmpty() ? QStringLiteral("제목 %1").arg(id) : title;
    r.author = QStringLiteral("저자%1").arg(id);
    r.publisher = QStringLiteral("출판%1").arg(id);
    r.pubYear = QStringLiteral("2026");
    r.marc = marc.isEmpty() ? QStringLiteral("245  $a제목 %1%").arg(id) : marc;
    return r;
}

class UploadStoreTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        dropFaults();
        clearTables({QStringLiteral("MARCTEXT")});
    }
    void TearDown() override
    {
        dropFaults();
        DatabaseTest::TearDown();
    }
    void dropFaults()
    {
        exec(QStringLiteral("DROP TRIGGER IF EXISTS t_upload_fault"));
        exec(QStringLiteral("DROP TABLE IF EXISTS upload_fault"));
    }
    void store(qint64 no, const QString &isbn, const QVariant &company, const QString &gubun = QStringLiteral("S"))
    {
        SqlStatement q(db, QStringLiteral("insert into MARCTEXT (NO, ISBN, TITLE, GUBUN, REGDATE, MARCFILE, COMPANY)"
                                          " values (:no, :isbn, 'old', :g, '20200101', 'old%', :c)"));
        q.bind(":no", no).bind(":isbn", isbn).bind(":g", gubun).bind(":c", company).exec();
    }
    void seed()
    {
        store(1, k13a, kCompany);          // own, 13 form of 8912345678
        store(2, k13a, QStringLiteral("C2")); // other company's copy
        store(3, QStringLiteral("12345678901"), kCompany);            // own, 11 characters
        store(4, k13b, QVariant());        // without a company
        store(5, QStringLiteral("897654301x"), kCompany);             // own, lower-case check character
        store(6, k13a, kCompany, QStringLiteral("T")); // a second own copy
    }
    // The table as text, row by row.
    QStringList table()
    {
        SqlStatement q = SqlStatement::run(
            db, QStringLiteral("select NO, ISBN, GUBUN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, EDITDATE,"
                               " MARCFILE, COMPANY from MARCTEXT order by NO"));
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < 12; ++c)
                cells << (q.value(c).isNull() ? QStringLiteral("<null>") : q.value(c).toString());
            out << cells.join(u'|');
        }
        return out;
    }
    // One row at a time, as the upload's steps read: max read once, count the company's rows of
    // either form, insert / overwrite / leave out.
    void reference(const QList<UploadRow> &rows)
    {
        qint64 next = scalar(QStringLiteral("select COALESCE(max(no),0) from MARCTEXT")).toLongLong() + 1;
        MarcTextStore s(db);
        for (const UploadRow &r : rows) {
            if (r.flagged || r.marc.trimmed().isEmpty())
                continue;
            const QString isbn = r.isbn.trimmed();
            const QString key = IsbnMatchKey(isbn);
            // A text without an ISBN is held under the text stored for it; an ISBN under its forms
            // and the older texts of its key.
            const QString stored = key.isEmpty() ? IsbnStoredText(isbn).toUpper() : key;
            const QStringList forms = key.isEmpty() ? QStringList{stored} : OlderIsbnTexts::read(db).with(isbnForms(isbn), key);
            qint64 count = 0;
            if (!stored.isEmpty()) {
                QStringList names;
                for (int i = 0; i < forms.size(); ++i)
                    names << QStringLiteral(":f%1").arg(i);
                SqlStatement q(db, QStringLiteral("select count(*) from MARCTEXT where ISBN in (%1) and COMPANY = :c")
                                       .arg(names.join(u',')));
                for (int i = 0; i < forms.size(); ++i)
                    q.bind(names.at(i), forms.at(i));
                q.bind(":c", kCompany).exec();
                q.next();
                count = q.value(0).toLongLong();
            }
            const MarcTextValues v = MarcStoreUploader::valuesOf(r);
            if (count == 0)
                s.insertRows(next++, {v}, QStringLiteral("20261212"), kCompany);
            else if (key.size() == 10 || key.size() == 13)
                s.updateCompanyIsbnFormsJoined({forms}, {v}, kCompany, QStringLiteral("20261212"));
        }
    }
};

QList<UploadRow> mixedRows()
{
    return {
        row(1, QStringLiteral(" 8912345678 ")),   // own under the other form: overwrites 1 and 6
        row(2, k13b),  // only an ownerless row: inserts
        row(3, QStringLiteral("12345678901")),    // own, 11 characters: left out
        row(4, QStringLiteral("")),               // blank: inserts
        row(5, QStringLiteral("897654301X")),     // own stored "x": overwrites
        row(6, k13b),  // repeat of row 2: overwrites what row 2 inserted
        row(7, QStringLiteral("98765432109")),    // new 11 characters: inserts
        row(8, QStringLiteral("98765432109")),    // its repeat: left out
        row(9, QStringLiteral("8976543059")),     // other form of row 2's: overwrites it
        row(10, QStringLiteral("9791112345678")), // new 979: inserts
        row(11, QStringLiteral("   ")),           // blank again: a second insert
        row(12, QStringLiteral("9791112345678")), // repeat across batches
        row(13, QStringLiteral("x")),             // one character: inserts as "X"
        row(14, QStringLiteral("X")),             // then held, other length: left out
    };
}

TEST_F(UploadStoreTest, BatchesGiveTheTableRowAtATimeGives)
{
    for (int batch : {1, 2, 3, 5, 300}) {
        SCOPED_TRACE(batch);
        clearTables({QStringLiteral("MARCTEXT")});
        seed();
        reference(mixedRows());
        const QStringList expected = table();

        clearTables({QStringLiteral("MARCTEXT")});
        seed();
        MarcStoreUploader up(db, kCompany, kToday);
        up.setBatchRows(batch);
        const UploadResult r = up.upload(mixedRows());
        EXPECT_EQ(table(), expected);
        EXPECT_FALSE(r.failed);
        EXPECT_EQ(r.inserted, 6);
        EXPECT_EQ(r.updated, 5);
        QList<qint64> left;
        for (const auto &l : r.leftOut)
            left << l.id;
        EXPECT_EQ(left, (QList<qint64>{3, 8, 14}));
        EXPECT_EQ(r.written, (QList<qint64>{1, 2, 4, 5, 6, 7, 9, 10, 11, 12, 13}));
    }
    // Spot checks the reference cannot give: kept columns and numbers.
    EXPECT_EQ(scalar("select concat(GUBUN,'/',REGDATE,'/',EDITDATE,'/',TITLE) from MARCTEXT where NO = 6").toString(),
              QStringLiteral("T/20200101/20261212/제목 1"));
    EXPECT_EQ(scalar("select TITLE from MARCTEXT where NO = 2").toString(), QStringLiteral("old"));
    EXPECT_EQ(scalar("select TITLE from MARCTEXT where NO = 4").toString(), QStringLiteral("old"));
    EXPECT_EQ(scalar(QStringLiteral("select concat(NO,'/',TITLE,'/',REGDATE) from MARCTEXT where ISBN = '%1' and COMPANY = 'C1'").arg(k13b)).toString(),
              QStringLiteral("7/제목 9/20261212"));
    EXPECT_EQ(scalar("select group_concat(NO order by NO) from MARCTEXT where COMPANY = 'C1' and EDITDATE is null and REGDATE = '20261212'").toString(),
              QStringLiteral("8,9,11,12"));
}

// Files of hyphen- or space-typed books, as the upload grid reads them: each book is stored once
// under its whole ISBN, another 978 book is a book of its own, and a second upload overwrites.
TEST_F(UploadStoreTest, HyphenTypedFilesStoreEachBookOnceUnderItsWholeIsbn)
{
    qint64 id = 0;
    auto fileOf = [&id](std::initializer_list<const char *> typed) {
        QList<UploadRow> rows;
        for (const char *a : typed) {
            QStringList cells(ucColumnCount);
            const QString marc = QStringLiteral("000nam k\r\n020  $a") + QString::fromUtf8(a)
                                 + QStringLiteral(" :$c\\15000%\r\n24510$a서명 %1%\r\n").arg(id + 1);
            RefillUploadRow(cells, marc, false);
            rows << UploadRowFromCells(++id, cells, false);
        }
        return rows;
    };
    const QString kA = QStringLiteral("9788912345679"), kB = QStringLiteral("9788976543219"),
                  kC = QStringLiteral("9780306406157");
    auto isbns = [this] {
        SqlStatement q = SqlStatement::run(db, QStringLiteral("select ISBN from MARCTEXT order by NO"));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    };

    UploadResult r = MarcStoreUploader(db, kCompany, kToday).upload(fileOf({"978-89-12345-67-9", "89-7654-321-1"}));
    EXPECT_FALSE(r.failed) << r.error.toStdString();
    EXPECT_EQ(r.inserted, 2);
    EXPECT_EQ(isbns(), (QStringList{kA, kB}));

    r = MarcStoreUploader(db, kCompany, kToday).upload(fileOf({"978-0-306-40615-7", "９７８－８９－１２３４５－６７－９"}));
    EXPECT_FALSE(r.failed) << r.error.toStdString();
    EXPECT_TRUE(r.leftOut.isEmpty());
    EXPECT_EQ(r.inserted, 1);
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(isbns(), (QStringList{kA, kB, kC}));

    // The same files again store nothing more.
    r = MarcStoreUploader(db, kCompany, kToday).upload(fileOf({"978 89 12345 67 9", "8976543211", "978–0–306–40615–7"}));
    EXPECT_EQ(r.inserted, 0);
    EXPECT_EQ(r.updated, 3);
    EXPECT_EQ(isbns(), (QStringList{kA, kB, kC}));
}

// ISBN cells edited by hand in the grid (not filled from the record): stored under the one key,
// and a later row typed any other way overwrites that book instead of storing it again or being
// left out for its typed length; a row stored before under its typed text is overwritten too.
TEST_F(UploadStoreTest, HandTypedIsbnCellsStoreAndFindTheOneKey)
{
    store(1, QStringLiteral("978-89-12345-67-9"), kCompany); // as an older version stored a typed cell
    const struct {
        QString typed;
        int inserted, updated;
    } steps[] = {
        {QStringLiteral(u"\uFF19\uFF17\uFF18\uFF0D\uFF10\uFF0D\uFF13\uFF10\uFF16\uFF0D\uFF14\uFF10\uFF16\uFF11\uFF15\uFF0D\uFF17"), 1, 0},
        {QStringLiteral("978-0-306-40615-7"), 0, 1},
        {QStringLiteral(u" 0-306-40615-7\u00A0"), 0, 1},
        {QStringLiteral(u"978\u20130\u2013306\u201340615\u20137"), 0, 1},
        {QStringLiteral("978-89-12345-67-9"), 0, 1},
    };
    qint64 id = 0;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.typed.toStdString());
        const UploadResult r = MarcStoreUploader(db, kCompany, kToday).upload({row(++id, step.typed)});
        EXPECT_FALSE(r.failed) << r.error.toStdString();
        EXPECT_TRUE(r.leftOut.isEmpty());
        EXPECT_EQ(r.inserted, step.inserted);
        EXPECT_EQ(r.updated, step.updated);
    }
    EXPECT_EQ(scalar("select group_concat(concat(NO,':',ISBN,':',TITLE) order by NO) from MARCTEXT").toString(),
              QStringLiteral("1:978-89-12345-67-9:제목 5,2:9780306406157:제목 4"));
}

TEST_F(UploadStoreTest, OverwritesNamingOneStoredRowSeveralTimesEndAsRowAtATime)
{
    // Both cases of one ten-character ISBN with a wrong check character and its thirteen-character
    // form (one book: the nine digits key it), stored twice, overwritten by rows naming them in
    // turn: the last row naming a stored row must win, whatever batch it falls in.
    const QString x13 = Isbn10To13(QStringLiteral("897654301X"));
    const QList<UploadRow> rows = {
        row(1, QStringLiteral("897654301x")), row(2, QStringLiteral("897654301X")), row(3, k13a),
        row(4, QStringLiteral("8912345678")), row(5, x13), row(6, k13a),
        row(7, QStringLiteral("897654301x")), row(8, QStringLiteral("9791112345678")), row(9, x13),
        row(10, QStringLiteral("9791112345678")),
    };
    for (int batch : {1, 2, 4, 300}) {
        SCOPED_TRACE(batch);
        clearTables({QStringLiteral("MARCTEXT")});
        seed();
        store(7, x13, kCompany);
        reference(rows);
        const QStringList expected = table();

        clearTables({QStringLiteral("MARCTEXT")});
        seed();
        store(7, x13, kCompany);
        MarcStoreUploader up(db, kCompany, kToday);
        up.setBatchRows(batch);
        const UploadResult r = up.upload(rows);
        EXPECT_FALSE(r.failed) << r.error.toStdString();
        EXPECT_EQ(table(), expected);
        EXPECT_EQ(r.inserted, 1);
        EXPECT_EQ(r.updated, 9);
        EXPECT_TRUE(r.leftOut.isEmpty());
    }
    EXPECT_EQ(scalar("select group_concat(concat(NO,':',TITLE) order by NO) from MARCTEXT where COMPANY = 'C1'").toString(),
              QStringLiteral("1:제목 6,3:old,5:제목 9,6:제목 6,7:제목 9,8:제목 10"));
}

TEST_F(UploadStoreTest, AFailingOverwriteLeavesExactlyTheRowsBeforeIt)
{
    exec(QStringLiteral("CREATE TRIGGER t_upload_fault BEFORE UPDATE ON MARCTEXT FOR EACH ROW "
                        "IF NEW.TITLE = 'boom' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused row'; END IF"));
    for (int batch : {3, 300}) {
        SCOPED_TRACE(batch);
        clearTables({QStringLiteral("MARCTEXT")});
        QList<UploadRow> rows;
        for (int i = 1; i <= 10; ++i) {
            const QString isbn = QStringLiteral("97889000000%1").arg(i, 2, 10, QLatin1Char('0'));
            store(i, isbn, kCompany);
            rows << row(i, isbn, i == 4 ? QStringLiteral("boom") : QString());
        }
        MarcStoreUploader up(db, kCompany, kToday);
        up.setBatchRows(batch);
        const UploadResult r = up.upload(rows);
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(r.failedId, 4);
        EXPECT_TRUE(r.error.contains(QStringLiteral("refused row"))) << r.error.toStdString();
        EXPECT_EQ(r.written, (QList<qint64>{1, 2, 3}));
        EXPECT_EQ(scalar("select group_concat(TITLE order by NO) from MARCTEXT").toString(),
                  QStringLiteral("제목 1,제목 2,제목 3,old,old,old,old,old,old,old"));
    }
}

TEST_F(UploadStoreTest, ValuesAreCutTrimmedAndIndexed)
{
    struct Case {
        const char *name;
        QString title, author;
        QString wantTitle, wantItitle, wantAuthor;
    };
    const QString longHangul = QString(450, QChar(0xD55C));
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");
    const Case cases[] = {
        {"punctuation only", QStringLiteral(" .,:; - "), QStringLiteral("a"), QStringLiteral(".,:; -"), QString(), QStringLiteral("a")},
        {"Hangul cut at 400", longHangul, QStringLiteral("b"), longHangul.left(400), longHangul.left(400), QStringLiteral("b")},
        {"pair never split", QString(99, u'a') + pair, QString(99, u'a') + pair, QString(99, u'a') + pair,
         QString(99, u'A') + pair, QString(99, u'a')},
    };
    qint64 id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearTables({QStringLiteral("MARCTEXT")});
        UploadRow r = row(++id, QStringLiteral("9788912345675"), c.title);
        r.author = c.author;
        MarcStoreUploader(db, kCompany, kToday).upload({r});
        SqlStatement q = SqlStatement::run(db, QStringLiteral("select TITLE, ITITLE, AUTHOR from MARCTEXT"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), c.wantTitle);
        EXPECT_EQ(q.value(1).toString(), c.wantItitle);
        EXPECT_EQ(q.value(2).toString(), c.wantAuthor);
    }
}

TEST_F(UploadStoreTest, FlaggedAndBlankRowsAreNeverWritten)
{
    store(1, QStringLiteral("9788912345675"), kCompany);
    UploadRow damaged = row(1, QStringLiteral("9788912345675"), QStringLiteral("broken"), QStringLiteral("245  $a\uFFFD%"));
    damaged.flagged = true;
    UploadRow blank = row(2, QStringLiteral("9788912345676"));
    blank.marc = QStringLiteral("  ");
    const UploadResult r = MarcStoreUploader(db, kCompany, kToday).upload({damaged, blank, row(3, "1")});
    EXPECT_EQ(scalar("select TITLE from MARCTEXT where NO = 1").toString(), QStringLiteral("old"));
    EXPECT_EQ(scalar("select count(*) from MARCTEXT").toInt(), 2);
    ASSERT_EQ(r.leftOut.size(), 2);
    EXPECT_EQ(r.leftOut[0].reason, LeftOutReason::Flagged);
    EXPECT_EQ(r.leftOut[1].reason, LeftOutReason::BlankMarc);
    EXPECT_EQ(r.written, QList<qint64>{3});
}

TEST_F(UploadStoreTest, AFailingRowLeavesExactlyTheRowsBeforeIt)
{
    exec(QStringLiteral("CREATE TRIGGER t_upload_fault BEFORE INSERT ON MARCTEXT FOR EACH ROW "
                        "IF NEW.TITLE = 'boom' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused row'; END IF"));
    for (int batch : {3, 300}) {
        SCOPED_TRACE(batch);
        clearTables({QStringLiteral("MARCTEXT")});
        QList<UploadRow> rows;
        for (int i = 1; i <= 10; ++i)
            rows << row(i, QStringLiteral("97889000000%1").arg(i, 2, 10, QLatin1Char('0')), i == 4 ? QStringLiteral("boom") : QString());
        MarcStoreUploader up(db, kCompany, kToday);
        up.setBatchRows(batch);
        const UploadResult r = up.upload(rows);
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(r.failedId, 4);
        EXPECT_TRUE(r.error.contains(QStringLiteral("refused row"))) << r.error.toStdString();
        EXPECT_EQ(r.written, (QList<qint64>{1, 2, 3}));
        EXPECT_EQ(scalar("select group_concat(TITLE order by NO) from MARCTEXT").toString(), QStringLiteral("제목 1,제목 2,제목 3"));
    }
}

TEST_F(UploadStoreTest, TooLongTypedCellIsRefusedAndNamed)
{
    UploadRow r = row(7, QStringLiteral("9788912345675"));
    r.gubun = QStringLiteral("ABC"); // the column holds two
    const UploadResult out = MarcStoreUploader(db, kCompany, kToday).upload({row(6, ""), r});
    EXPECT_TRUE(out.failed);
    EXPECT_EQ(out.failedId, 7);
    EXPECT_EQ(out.written, QList<qint64>{6});
}

TEST_F(UploadStoreTest, ANumberTakenMeanwhileIsRedoneWithAFreshMax)
{
    // The first two insert statements fail as a duplicate number would (the counter survives the
    // rollback): the batch and its redo meet it, so only the redo after that writes the rows. Without
    // the redo, the row-by-row fallback would meet the second failure and stop the run.
    exec(QStringLiteral("CREATE TABLE upload_fault (n INT) ENGINE=MyISAM"));
    exec(QStringLiteral("INSERT INTO upload_fault VALUES (2)"));
    exec(QStringLiteral("CREATE TRIGGER t_upload_fault BEFORE INSERT ON MARCTEXT FOR EACH ROW "
                        "IF (SELECT n FROM upload_fault) > 0 THEN UPDATE upload_fault SET n = n - 1; "
                        "SIGNAL SQLSTATE '23000' SET MYSQL_ERRNO = 1062, MESSAGE_TEXT = 'Duplicate entry'; END IF"));
    const UploadResult r = MarcStoreUploader(db, kCompany, kToday).upload({row(1, "a1"), row(2, "a2")});
    EXPECT_FALSE(r.failed) << r.error.toStdString();
    EXPECT_EQ(r.written, (QList<qint64>{1, 2}));
    EXPECT_EQ(scalar("select group_concat(concat(NO,ISBN) order by NO) from MARCTEXT").toString(), QStringLiteral("1A1,2A2"));
    EXPECT_EQ(scalar("select n from upload_fault").toInt(), 0);
}

TEST_F(UploadStoreTest, TwoUploadersOfOneCompanyShareNoNumberAndStoreEachIsbnOnce)
{
    constexpr int kRows = 120;
    std::vector<std::thread> threads;
    std::atomic<int> failures = 0;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            QSqlDatabase own = threadConnection(QStringLiteral("uploads"), DbSettings::fromEnvironment());
            QList<UploadRow> rows;
            // Thread 0 has ISBNs 0..119, thread 1 60..179: half of them overlap.
            for (int i = 0; i < kRows; ++i)
                rows << row(t * 1000 + i, QStringLiteral("9788900%1").arg(t * 60 + i, 6, 10, QLatin1Char('0')));
            MarcStoreUploader up(own, kCompany, kToday);
            up.setBatchRows(7);
            if (up.upload(rows).failed)
                ++failures;
            own.close();
        });
    }
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(scalar("select count(*) from MARCTEXT").toInt(), 180);
    EXPECT_EQ(scalar("select count(distinct ISBN) from MARCTEXT").toInt(), 180);
    EXPECT_EQ(scalar("select max(NO) from MARCTEXT").toInt(), 180);
}

// Companies uploading the same file at once (each with its own connection): every run completes,
// every company holds the whole file, the numbers run 1..n without a gap or a repeat, and no
// writer ever met another's number.
TEST_F(UploadStoreTest, CompaniesUploadingOneFileAtOnceAllCompleteWithUniqueNumbers)
{
    constexpr int kRows = 600;
    QList<UploadRow> file;
    for (int i = 0; i < kRows; ++i)
        file << row(i + 1, QStringLiteral("9791100%1").arg(i, 6, 10, QLatin1Char('0')));
    for (const int companies : {2, 4}) {
        SCOPED_TRACE(companies);
        clearTables({QStringLiteral("MARCTEXT")});
        const qint64 redosBefore = MarcTextNumbering::redoCount();
        std::vector<std::thread> threads;
        std::atomic<int> failures = 0;
        QStringList errors;
        std::mutex errorsLock;
        for (int t = 0; t < companies; ++t) {
            threads.emplace_back([&, t] {
                QSqlDatabase own = threadConnection(QStringLiteral("companies%1-%2").arg(companies).arg(t), DbSettings::fromEnvironment());
                MarcStoreUploader up(own, QStringLiteral("K%1").arg(t), kToday);
                up.setBatchRows(20);
                const UploadResult r = up.upload(file);
                if (r.failed || r.written.size() != kRows) {
                    ++failures;
                    std::lock_guard<std::mutex> g(errorsLock);
                    errors << r.error;
                }
                own.close();
            });
        }
        for (auto &th : threads)
            th.join();
        EXPECT_EQ(failures, 0) << errors.join(u'|').toStdString();
        const int total = companies * kRows;
        EXPECT_EQ(scalar("select count(*) from MARCTEXT").toInt(), total);
        EXPECT_EQ(scalar("select max(NO) from MARCTEXT").toInt(), total);
        EXPECT_EQ(scalar("select count(distinct COMPANY, ISBN) from MARCTEXT").toInt(), total);
        // The stored rows cannot show a clash the redo absorbed: under the one lock there is none.
        EXPECT_EQ(MarcTextNumbering::redoCount() - redosBefore, 0);
    }
}

// The upload numbers under the lock every MARCTEXT writer takes: while another session holds it,
// the run waits, and when the wait runs out it stops at once naming its first row, writing nothing.
TEST_F(UploadStoreTest, AHeldNumberingLockStopsTheRunAtItsFirstRow)
{
    QSqlDatabase other = addMysqlConnection(QStringLiteral("numbering-other"), DbSettings::fromEnvironment());
    ensureOpen(other);
    {
        SqlNamedLock held(other, MarcTextNumbering::lockName());
        MarcStoreUploader up(db, kCompany, kToday);
        up.setLockSeconds(1);
        up.setBatchRows(2);
        const UploadResult r = up.upload({row(1, "a1"), row(2, "a2"), row(3, "a3")});
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(r.failedId, 1);
        EXPECT_TRUE(r.written.isEmpty());
        EXPECT_EQ(scalar("select count(*) from MARCTEXT").toInt(), 0);
    }
    const UploadResult r = MarcStoreUploader(db, kCompany, kToday).upload({row(1, "a1")});
    EXPECT_FALSE(r.failed) << r.error.toStdString();
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("numbering-other"));
}

// The list window's and the record editor's single inserts number under the same lock: while
// another session holds it they wait, and then take the number after what the holder wrote.
TEST_F(UploadStoreTest, SingleInsertsWaitForTheNumberingLock)
{
    const auto values = [] {
        MarcTextValues v;
        v.isbn = QStringLiteral("9788900000017");
        v.marc = QStringLiteral("245  $a하나%");
        return v;
    };
    const struct {
        const char *name;
        std::function<qint64(MarcTextStore &)> insert;
    } cases[] = {
        {"list window", [&](MarcTextStore &s) { return s.insert(values(), QStringLiteral("20261212"), kCompany); }},
        {"record editor", [&](MarcTextStore &s) { return s.insertUnowned(values(), QStringLiteral("20261212")); }},
    };
    QSqlDatabase other = addMysqlConnection(QStringLiteral("numbering-other"), DbSettings::fromEnvironment());
    ensureOpen(other);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearTables({QStringLiteral("MARCTEXT")});
        store(7, QStringLiteral("x"), kCompany);
        auto held = std::make_unique<SqlNamedLock>(other, MarcTextNumbering::lockName());
        std::atomic<bool> done = false;
        std::atomic<qint64> no = 0;
        QString error;
        std::thread writer([&] {
            QSqlDatabase own = threadConnection(QStringLiteral("inserter-") + QString::fromLatin1(c.name), DbSettings::fromEnvironment());
            try {
                MarcTextStore s(own);
                no = c.insert(s);
            } catch (const std::exception &e) {
                error = QString::fromUtf8(e.what());
            }
            done = true;
            own.close();
        });
        bool waiting = false;
        while (!done && !waiting) {
            waiting = scalar("select count(*) from information_schema.PROCESSLIST where INFO like 'SELECT GET_LOCK%'").toInt() > 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(waiting);
        EXPECT_FALSE(done);
        try {
            SqlStatement(other, QStringLiteral("insert into MARCTEXT (NO, ISBN, MARCFILE) values (8, 'y', 'y%')")).exec();
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what(); // the number was taken without the lock
        }
        held.reset();
        writer.join();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(no.load(), 9);
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("numbering-other"));
}

// After the newest record is deleted (by another user), no writer gives its number again: the next
// is above the highest ever given; and above a larger number an older program stored by the
// largest alone.
TEST_F(UploadStoreTest, ANumberOnceGivenNeverComesBackForAnyWriter)
{
    MarcTextValues v;
    v.isbn = QStringLiteral("9788900000017");
    v.marc = QStringLiteral("245  $a하나%");
    const struct {
        const char *name;
        std::function<qint64(QSqlDatabase &)> insert;
    } cases[] = {
        {"list window", [&](QSqlDatabase &d) { return MarcTextStore(d).insert(v, QStringLiteral("20261212"), kCompany); }},
        {"record editor", [&](QSqlDatabase &d) { return MarcTextStore(d).insertUnowned(v, QStringLiteral("20261212")); }},
        {"upload", [&](QSqlDatabase &d) {
             const UploadResult r = MarcStoreUploader(d, kCompany, kToday).upload({row(1, QStringLiteral("9788900000024"))});
             return r.written.isEmpty() ? qint64(0) : scalar("select max(NO) from MARCTEXT").toLongLong();
         }},
        {"batch converter", [&](QSqlDatabase &d) {
             qint64 no = 0;
             MarcTextNumbering::run(d, [&](MarcTextNumbering &n) {
                 no = n.take(1);
                 MarcTextStore(d).insertBookDataRows(no, {v}, {QStringLiteral("")}, QStringLiteral("20261212"));
             });
             return no;
         }},
    };
    QSqlDatabase other = addMysqlConnection(QStringLiteral("numbering-deleter"), DbSettings::fromEnvironment());
    ensureOpen(other);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearTables({QStringLiteral("MARCTEXT")});
        EXPECT_EQ(MarcTextStore(db).insert(v, QStringLiteral("20261212"), kCompany), 1);
        EXPECT_EQ(MarcTextStore(db).insert(v, QStringLiteral("20261212"), kCompany), 2);
        SqlStatement::run(other, QStringLiteral("delete from MARCTEXT where NO = 2"));
        EXPECT_EQ(c.insert(db), 3);
        // An older program numbering by the largest alone stores 10; this one goes on above it.
        store(10, QStringLiteral("x"), kCompany);
        SqlStatement::run(other, QStringLiteral("delete from MARCTEXT where NO = 3"));
        EXPECT_EQ(c.insert(db), 11);
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("numbering-deleter"));
}

TEST_F(UploadStoreTest, AStopEndsAfterTheBatch)
{
    QList<UploadRow> rows;
    for (int i = 1; i <= 10; ++i)
        rows << row(i, QStringLiteral("b%1").arg(i));
    MarcStoreUploader up(db, kCompany, kToday);
    up.setBatchRows(4);
    up.setProgress([](int done, int) { return done < 4; });
    const UploadResult r = up.upload(rows);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.written, (QList<qint64>{1, 2, 3, 4}));
    EXPECT_EQ(scalar("select count(*) from MARCTEXT").toInt(), 4);
}

TEST_F(UploadStoreTest, DuplicateMarkingLooksAtEveryCompanyAndBothForms)
{
    seed();
    store(7, QString(), kCompany); // a record without ISBN
    store(8, QStringLiteral("0"), QStringLiteral("C3"));
    MarcTextStore s(db);
    struct Case {
        QString isbn;
        bool stored;
    };
    const Case cases[] = {
        {QStringLiteral("8912345678"), true},     // other form of own and other company's rows
        {k13b, true},                             // a row without company
        {QStringLiteral("8976543059"), true},     // its ten-character form
        {QStringLiteral("897654301X"), true},     // stored with "x"
        {QStringLiteral(""), false},              // blank: never looked up
        {QStringLiteral("  "), false},
        {QStringLiteral("12345678901"), true},
        {QStringLiteral("9791112345678"), false},
    };
    QStringList isbns;
    for (const Case &c : cases)
        isbns << c.isbn;
    const QList<bool> marks = storedIsbnRows(s, isbns);
    ASSERT_EQ(marks.size(), isbns.size());
    for (int i = 0; i < isbns.size(); ++i)
        EXPECT_EQ(marks[i], cases[i].stored) << isbns[i].toStdString();
}

class ScratchCopyTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        exec(QStringLiteral("DROP TRIGGER IF EXISTS t_scratch_refuse"));
        clearTables({QStringLiteral("MARCTEMP")});
    }
    void TearDown() override
    {
        exec(QStringLiteral("DROP TRIGGER IF EXISTS t_scratch_refuse"));
        DatabaseTest::TearDown();
    }
    QList<QStringList> read(const QString &user)
    {
        QList<QStringList> out;
        WorkListStore(db).readScratch(user, [&](QStringList &&r) { out << r; });
        return out;
    }
    static QList<QStringList> grid(const QString &tag, int rows)
    {
        QList<QStringList> out;
        for (int i = rows; i >= 1; --i) { // saved out of number order: read back by NO
            QStringList cells{QString::number(i)};
            for (int c = 2; c <= 15; ++c)
                cells << QStringLiteral("%1 %2-%3 한").arg(tag).arg(i).arg(c);
            cells[7] = QStringLiteral("245  $a%1 %2 \U0001F600%\r\n").arg(tag).arg(i);
            out << cells;
        }
        return out;
    }
};

TEST_F(ScratchCopyTest, CopiesArePerUserAndLeaveWorkListsAlone)
{
    WorkListStore s(db);
    s.save(QStringLiteral("O1"), QStringLiteral("u1"), QStringLiteral("list"), kToday, {{"1", "", "i", "s", "m%"}});
    s.saveScratch(QStringLiteral(" u1 "), kToday, grid(QStringLiteral("a"), 3));
    s.saveScratch(QStringLiteral("u2"), kToday, grid(QStringLiteral("b"), 2));
    s.saveScratch(QStringLiteral("u1"), kToday, grid(QStringLiteral("c"), 2)); // replaces u1's copy
    QList<QStringList> want = grid(QStringLiteral("c"), 2);
    std::reverse(want.begin(), want.end());
    EXPECT_EQ(read(QStringLiteral("u1")), want);
    EXPECT_EQ(read(QStringLiteral("u2")).size(), 2);
    EXPECT_EQ(s.lists(QStringLiteral("O1"), false).size(), 1);
    EXPECT_EQ(scalar("select count(*) from MARCTEMP where LISTNUM = 1").toInt(), 1);
    // A blank number (an added row) comes back blank, sorted first.
    QStringList blank(15);
    blank[1] = QStringLiteral("x");
    s.saveScratch(QStringLiteral("u1"), kToday, {QStringList{"2"} + QStringList(14), blank});
    EXPECT_EQ(read(QStringLiteral("u1")).first(), blank);
}

TEST_F(ScratchCopyTest, AFailedSaveKeepsTheOldCopy)
{
    WorkListStore s(db);
    s.saveScratch(QStringLiteral("u1"), kToday, grid(QStringLiteral("a"), 3));
    const QList<QStringList> before = read(QStringLiteral("u1"));
    QList<QStringList> bad = grid(QStringLiteral("n"), 3);
    bad[2][0] = QStringLiteral("1a");
    EXPECT_THROW(s.saveScratch(QStringLiteral("u1"), kToday, bad), WorkListBadNumber);
    EXPECT_EQ(read(QStringLiteral("u1")), before);
    exec(QStringLiteral("CREATE TRIGGER t_scratch_refuse BEFORE INSERT ON MARCTEMP FOR EACH ROW "
                        "IF NEW.TITLE like 'z 1-%' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF"));
    EXPECT_THROW(s.saveScratch(QStringLiteral("u1"), kToday, grid(QStringLiteral("z"), 3)), SqlError);
    EXPECT_EQ(read(QStringLiteral("u1")), before);
}

} // namespace
