// The MARC store on the test server: both ISBN forms, My DB, repeated and odd ISBNs, batch order,
// the detail search's count, limit, order, last day and literal patterns, numbering under a race,
// reading back and deleting, and the DDC/LC table.
#include "core/isbn.h"
#include "marclist/marc_batch_fill.h"
#include "marclist/marc_grid_row.h"
#include "marclist/model/apply_record.h"
#include "marclist/model/ddc_lc_table.h"
#include "marclist/model/marc_text_store.h"
#include "marclist/model/store_search.h"
#include "platform/db_settings.h"
#include "platform/sql_statement.h"
#include "platform/sql_worker_pool.h"
#include "tests/support/session_fixture.h"

#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>

namespace {

using namespace mossbank;

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

class StoreDb : public mossbank::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        clearTables({QStringLiteral("MARCTEXT"), QStringLiteral("CONVERT_DDC_LC")});
    }
    void add(int no, const QString &isbn, const QString &company, const QString &title = QStringLiteral("제목"),
             const QString &regdate = QStringLiteral("20240101120000"))
    {
        mossbank::test::MarcTextInsert row;
        row.no = no;
        row.isbn = isbn;
        row.company = company;
        row.title = title;
        row.regdate = regdate;
        row.author = QStringLiteral("저자");
        row.publisher = QStringLiteral("출판사");
        row.pubyear = QStringLiteral("2020");
        mossbank::test::insertMarcText(db, row);
    }
    // The fixture of three companies: a book under its 13 form in two companies, one under its
    // 10 form, one with a lower-case "x", one stored under "0".
    void threeCompanies()
    {
        add(1, QStringLiteral("9788912345679"), QStringLiteral("A"));
        add(2, QStringLiteral("9788912345679"), QStringLiteral("B"));
        add(3, QStringLiteral("8976543211"), QStringLiteral("B"));
        add(4, QStringLiteral("0"), QStringLiteral("A"));
        add(5, QStringLiteral("897654305x"), QStringLiteral("pelmar"));
        add(6, QStringLiteral("9788912345679"), QStringLiteral("pelmar"));
    }
    // "entry:NO" for every row a batch search gives.
    QStringList batch(const QStringList &typed, const QString &company = {}, int batchSize = 300)
    {
        QList<QStringList> forms;
        for (const QString &t : batchIsbns(typed))
            forms << isbnForms(t);
        QStringList out;
        MarcTextStore(db).searchIsbnForms(
            forms, company, [&](int entry, MarcTextRow &&row) { out << QStringLiteral("%1:%2").arg(entry).arg(row.no); },
            batchSize);
        return out;
    }
};

TEST_F(StoreDb, BatchSearchFindsBothFormsByListOrder)
{
    threeCompanies();
    const QStringList list = {
        QStringLiteral("8912345672"),    // 10 form of a book stored under 13
        QStringLiteral(""),              // blank: no entry
        QStringLiteral("9788976543219"), // 13 form of a book stored under 10
        QStringLiteral("abcdefghij"),    // converts to "0": finds nothing, not the row under "0"
        QStringLiteral("978891234567"),  // twelve-digit typo: nothing
        QStringLiteral("9788976543059"), // stored as "897654305x"
        QStringLiteral(" 8912345672 "),  // repeated
    };
    const QStringList all = {QStringLiteral("0:1"), QStringLiteral("0:2"), QStringLiteral("0:6"), QStringLiteral("1:3"),
                             QStringLiteral("4:5"), QStringLiteral("5:1"), QStringLiteral("5:2"), QStringLiteral("5:6")};
    EXPECT_EQ(batch(list), all);
    // Batches of two entries give the same rows in the same order.
    EXPECT_EQ(batch(list, {}, 2), all);
    // My DB: only the company's rows, for the master company too.
    EXPECT_EQ(batch(list, QStringLiteral("A")), (QStringList{QStringLiteral("0:1"), QStringLiteral("5:1")}));
    EXPECT_EQ(batch(list, QStringLiteral("pelmar")),
              (QStringList{QStringLiteral("0:6"), QStringLiteral("4:5"), QStringLiteral("5:6")}));
    // Typed text that looks like SQL is only a value.
    EXPECT_TRUE(batch({QStringLiteral("0' or '1'='1"), QStringLiteral("%")}).isEmpty());
}

TEST_F(StoreDb, A979IsbnNeverFindsTheBookOfItsDigits)
{
    // "1155000005" is 978-1-155-00000-8, an English-group book; 979-11-5500-000-7 is Korean.
    add(1, QStringLiteral("1155000005"), QStringLiteral("A"));
    add(2, QStringLiteral("9791155000007"), QStringLiteral("A"));
    add(3, QStringLiteral("9781119067511"), QStringLiteral("A"));
    EXPECT_EQ(batch({QStringLiteral("9791155000007"), QStringLiteral("1155000005"), QStringLiteral("1119067510")}),
              (QStringList{QStringLiteral("0:2"), QStringLiteral("1:1"), QStringLiteral("2:3")}));
    DetailSearchFields fields;
    fields.isbn = QStringLiteral("9791155000007");
    const QList<MarcTextRow> rows = MarcTextStore(db).searchPage(detailQuery(fields)).rows;
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().no, 2);
}

TEST_F(StoreDb, BatchSearchKeepsTheOrderOfALongList)
{
    for (int i = 1; i <= 700; ++i)
        add(i, QStringLiteral("97911%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("A"));
    QStringList typed, expected;
    for (int i = 700; i >= 1; i -= 3) { // backwards, so neither NO nor ISBN order gives the list's order
        typed << QStringLiteral("97911%1").arg(i, 8, 10, QLatin1Char('0'));
        expected << QStringLiteral("%1:%2").arg(typed.size() - 1).arg(i);
    }
    EXPECT_EQ(batch(typed), expected);
}

TEST_F(StoreDb, DetailSearchCountsAllAndShowsTheNewestFifty)
{
    for (int i = 1; i <= 120; ++i)
        add(i, QStringLiteral("97911%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("A"), q("대량 도서"),
            QStringLiteral("202401%1120000").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
    add(200, QStringLiteral("1"), QStringLiteral("B"), q("다른 책"));
    MarcTextStore store(db);
    MarcTextQuery query;
    query.title = q("대량");
    EXPECT_EQ(store.countAll(), 121);
    const MarcTextStore::Page page = store.searchPage(query);
    EXPECT_EQ(page.matches, 120);
    const QList<MarcTextRow> &rows = page.rows;
    ASSERT_EQ(rows.size(), 50);
    // Newest REGDATE first, then the higher NO.
    EXPECT_EQ(rows.first().no, 111); // day 28: i % 28 == 27
    for (int i = 1; i < rows.size(); ++i) {
        const int a = int(rows[i - 1].no), b = int(rows[i].no);
        EXPECT_TRUE(1 + a % 28 > 1 + b % 28 || (a % 28 == b % 28 && a > b)) << a << " " << b;
    }
    EXPECT_EQ(rows.first().marc, q("000nam k\r\n020  $a9791100000111%\r\n24510$a대량 도서%\r\n"));
}

TEST_F(StoreDb, DetailSearchConditions)
{
    threeCompanies();
    add(10, QStringLiteral("x1"), QStringLiteral("A"), q("50% 할인"), QStringLiteral("20240105235959"));
    add(11, QStringLiteral("x2"), QStringLiteral("A"), q("500 할인"), QStringLiteral("20240106000000"));
    add(12, QStringLiteral("x3"), QStringLiteral("A"), q("a_b it's"), QStringLiteral("20240104000000"));
    add(13, QStringLiteral("x4"), QStringLiteral("A"), q("axb"), QStringLiteral("20240104000000"));
    add(14, QStringLiteral("x5"), QStringLiteral("A"), q("back\\slash"), QStringLiteral("20240104000000"));
    const auto nos = [&](const DetailSearchFields &f) {
        QList<qint64> out;
        for (const MarcTextRow &r : MarcTextStore(db).searchPage(detailQuery(f)).rows)
            out << r.no;
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(nos({QStringLiteral("9788976543219")}), QList<qint64>{3});
    EXPECT_EQ(nos({QStringLiteral("8912345672")}), (QList<qint64>{1, 2, 6}));
    EXPECT_EQ(nos({QStringLiteral("897654305X")}), QList<qint64>{5});
    EXPECT_TRUE(nos({QStringLiteral("abcdefghij")}).isEmpty());
    EXPECT_EQ(nos({{}, q("50%")}), QList<qint64>{10});
    EXPECT_EQ(nos({{}, q("a_b")}), QList<qint64>{12});
    EXPECT_EQ(nos({{}, q("it's")}), QList<qint64>{12});
    EXPECT_EQ(nos({{}, q("k\\s")}), QList<qint64>{14});
    EXPECT_EQ(nos({{}, q("할인"), {}, {}, {}, {}, QStringLiteral("20240105")}), QList<qint64>{10});
    EXPECT_EQ(nos({{}, q("할인"), {}, {}, {}, QStringLiteral("20240106")}), QList<qint64>{11});
    EXPECT_EQ(nos({{}, {}, q("저자"), q("출판사"), QStringLiteral("2020"), QStringLiteral("20240104"), QStringLiteral("20240104")}),
              (QList<qint64>{12, 13, 14}));
}

TEST_F(StoreDb, InsertNumbersStayUniqueUnderARace)
{
    const MarcTextValues values = insertValues(q("020  $a8912345672%\r\n24510$a경주%\r\n"));
    std::atomic<int> failures{0};
    const auto insertMany = [&](const QString &name, int count) {
        QString connection;
        {
            QSqlDatabase own = threadConnection(name, DbSettings::fromEnvironment());
            connection = own.connectionName();
            MarcTextStore store(own);
            try {
                for (int i = 0; i < count; ++i)
                    store.insert(values, storeStamp(), name);
            } catch (const std::exception &e) {
                ++failures;
                ADD_FAILURE() << e.what();
            }
            own.close();
        }
        QSqlDatabase::removeDatabase(connection);
    };
    std::unique_ptr<QThread> a(QThread::create([&] { insertMany(QStringLiteral("racer-a"), 60); }));
    std::unique_ptr<QThread> b(QThread::create([&] { insertMany(QStringLiteral("racer-b"), 60); }));
    a->start();
    b->start();
    a->wait();
    b->wait();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCTEXT")).toInt(), 120);
    EXPECT_EQ(scalar(QStringLiteral("select max(NO) from MARCTEXT")).toInt(), 120);
}

TEST_F(StoreDb, UpdateSeesOwnerAndStoredTextReadAndDelete)
{
    add(1, QStringLiteral("1"), QStringLiteral("A"));
    MarcTextStore store(db);
    QString owner;
    const std::optional<MarcTextRow> row = store.read(1, &owner);
    ASSERT_TRUE(row);
    EXPECT_EQ(owner, QStringLiteral("A"));
    MarcTextValues v = insertValues(q("020  $a8912345672%\r\n24510$a새 제목%\r\n"));
    EXPECT_EQ(store.update(1, v, storeStamp(), QStringLiteral("B"), row->marc), 0);
    EXPECT_EQ(store.update(1, v, storeStamp(), QStringLiteral("A"), QStringLiteral("other text")), 0);
    EXPECT_EQ(store.update(1, v, storeStamp(), QStringLiteral("A"), row->marc), 1);
    // An update that changes nothing still counts its row.
    EXPECT_EQ(store.update(1, v, storeStamp(), std::nullopt, v.marc), 1);
    EXPECT_EQ(store.read(1)->title, q("새 제목"));
    EXPECT_EQ(scalar(QStringLiteral("select ITITLE from MARCTEXT where NO = 1")).toString(), q("새제목"));
    EXPECT_FALSE(store.read(2));
    const QString now = store.read(1)->marc;
    EXPECT_EQ(store.remove(1, QStringLiteral("B"), now), 0);
    EXPECT_EQ(store.remove(1, QStringLiteral("A"), row->marc), 0) << "deleted over a text it was not read with";
    EXPECT_EQ(store.remove(1, QStringLiteral("A"), now), 1);
    EXPECT_FALSE(store.read(1));
}

TEST_F(StoreDb, DdcLcTableMatchesLiterally)
{
    exec(q("insert into CONVERT_DDC_LC (NO, DDC, LC, SUBJECT) values (3, '004.6', 'TK5105', '컴퓨터 네트워크'), "
           "(1, '004', 'QA76', '컴퓨터 역사'), (2, '904', 'D', '세계 역사'), (4, '0040', 'X', '50% 규칙'), (5, '0_4', 'Y', '500 규칙')"));
    DdcLcTable table(db);
    const auto nos = [&](DdcLcTable::Field f, const QString &text) {
        QStringList out;
        for (const DdcLcRow &r : table.search(f, text))
            out << r.no;
        return out;
    };
    EXPECT_EQ(nos(DdcLcTable::Ddc, QStringLiteral("004")), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_EQ(nos(DdcLcTable::Subject, q("역사")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(nos(DdcLcTable::Lc, QStringLiteral("QA")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(nos(DdcLcTable::Subject, q("50%")), QStringList{QStringLiteral("4")});
    EXPECT_EQ(nos(DdcLcTable::Ddc, QStringLiteral("0_")), QStringList{QStringLiteral("5")});
}

// The list window's batch fill reads its statements on several connections at once and cuts the
// records into cells on helper threads: every chunk, cell, stored text, missing entry and count
// is what reading the list one entry at a time gives, for every company scope, and again after
// the server dropped the readers' connections.
TEST_F(StoreDb, BatchFillGivesWhatOneEntryAtATimeGives)
{
    // 900 records; every 50th ISBN stored twice (two rows for one entry), one company in three "B".
    exec(q("insert into MARCTEXT (NO, ISBN, COMPANY, TITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, GUBUN, MARCFILE)"
           " select seq, concat('97911', lpad(seq, 8, '0')), if(seq % 3, 'A', 'B'), concat('제목 ', seq), concat('저자', seq % 7),"
           " '출판사', '2020', '20240101120000', '1', concat('000nam k\\r\\n020  $a97911', lpad(seq, 8, '0'), '%\\r\\n24510$a제목 ',"
           " seq, ' /$d저자', seq % 7, '%\\r\\n260  $a서울 :$b출판사,$c2020%\\r\\n') from seq_1_to_900"));
    exec(q("insert into MARCTEXT (NO, ISBN, COMPANY, TITLE, MARCFILE) select 10000 + seq, concat('97911', lpad(seq, 8, '0')), 'A',"
           " '둘째', concat('000nam k\\r\\n24510$a둘째 ', seq, '%\\r\\n') from seq_50_to_900_step_50"));
    // Backwards, with entries found nowhere, typed twice and in the other form.
    QStringList isbns;
    for (int i = 2000; i >= 1; --i) { // statements of 300 entries: more than there are readers
        const QString isbn = QStringLiteral("97911%1").arg(i, 8, 10, QLatin1Char('0'));
        isbns << isbn;
        if (i % 97 == 0)
            isbns << isbn << QStringLiteral("x%1").arg(i);
    }
    struct Made {
        QList<QStringList> rows; // each row's cells
        QStringList marcs, notFound;
        QList<std::pair<int, int>> counts; // found, filled after each chunk
        QList<int> sizes;
    };
    const auto cellsOf = [](const GridChunk &chunk, int r) {
        QStringList cells;
        for (int c = 0; c < chunk.colCount(); ++c)
            cells << chunk.cell(c, r);
        return cells;
    };
    constexpr int kChunk = 64, kFirstNo = 5;
    for (const QString &company : {QString(), QStringLiteral("A")}) {
        SCOPED_TRACE(company.toStdString());
        // One entry at a time, on this connection alone.
        Made want;
        int no = kFirstNo, found = 0, filled = 0;
        for (const QString &isbn : std::as_const(isbns)) {
            QList<MarcTextRow> rows;
            MarcTextStore(db).searchIsbnForms({isbnForms(isbn)}, company, [&](int, MarcTextRow &&r) { rows << r; });
            if (rows.isEmpty()) {
                QStringList cells(kMarcGridColCount);
                cells[mgcNo] = QString::number(no++);
                cells[mgcSearchIsbn] = isbn;
                want.rows << cells;
                want.marcs << QString();
                want.notFound << isbn;
            } else {
                ++found;
                for (const MarcTextRow &r : rows) {
                    GridChunk one(kMarcGridColCount);
                    FillMarcGridRow(one, 1, r.marc, MarcStoreRowSource(r, no++, isbn));
                    want.rows << cellsOf(one, 1);
                    want.marcs << r.marc;
                    ++filled;
                    if (want.rows.size() % kChunk == 0)
                        want.counts << std::pair(found, filled);
                }
                continue;
            }
            if (want.rows.size() % kChunk == 0)
                want.counts << std::pair(found, filled);
        }
        want.counts << std::pair(found, filled);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round ? "after the readers' connections were dropped" : "first");
            if (round) {
                const QList<qint64> ids = SqlWorkerPool::openConnectionIds();
                ASSERT_GE(ids.size(), 2) << "the statements ran on one connection";
                for (qint64 id : ids)
                    exec(QStringLiteral("KILL %1").arg(id));
            }
            Made got;
            MarcTextStore store(db);
            FillMarcBatchSearch(store, isbns, company, kMarcGridColCount, kFirstNo, kChunk, [&](MarcBatchChunk &&chunk) {
                for (int r = 1; r <= chunk.rows.size(); ++r)
                    got.rows << cellsOf(chunk.rows, r);
                got.marcs << chunk.marcs;
                got.notFound << chunk.notFound;
                got.counts << std::pair(chunk.found, chunk.filled);
                got.sizes << chunk.rows.size();
            });
            ASSERT_EQ(got.rows.size(), want.rows.size());
            for (int i = 0; i < want.rows.size(); ++i)
                ASSERT_EQ(got.rows.at(i), want.rows.at(i)) << "row " << i + 1;
            EXPECT_EQ(got.marcs, want.marcs);
            EXPECT_EQ(got.notFound, want.notFound);
            EXPECT_EQ(got.counts, want.counts);
            EXPECT_GT(got.sizes.size(), 4);
            for (int i = 0; i + 1 < got.sizes.size(); ++i)
                EXPECT_EQ(got.sizes.at(i), kChunk);
        }
    }
}

// The ISBN page's batch search meets every row an older version stored for a book, whichever form
// is typed, each row once, and lists as missing only a book stored under no text at all.
TEST_F(StoreDb, BatchFillMeetsRowsStoredUnderOlderTexts)
{
    add(1, QStringLiteral("9788912345679(pbk.)"), QStringLiteral("A"));
    add(2, QStringLiteral("ISBN9788912345679"), QStringLiteral("A"));
    add(3, QStringLiteral("8912345670"), QStringLiteral("A"));
    add(4, QStringLiteral("978-89-12345-67-9"), QStringLiteral("A"));
    add(5, QStringLiteral("9788912345679"), QStringLiteral("A"));
    // Held equal to row 5's text by the column's collation: both rows are met, each once.
    add(6, QStringLiteral("9788912345679 "), QStringLiteral("A"));
    add(7, QStringLiteral("9788976543219"), QStringLiteral("A"));
    const QStringList typed{QStringLiteral("9788912345679"), QStringLiteral("8912345672"), QStringLiteral("9788976543219"),
                            QStringLiteral("9791100000000")};
    QStringList rows, notFound;
    MarcTextStore store(db);
    FillMarcBatchSearch(store, typed, QString(), kMarcGridColCount, 1, 4, [&](MarcBatchChunk &&chunk) {
        for (int r = 1; r <= chunk.rows.size(); ++r)
            if (!chunk.rows.cell(mgcSno, r).isEmpty())
                rows << chunk.rows.cell(mgcSearchIsbn, r) + u':' + chunk.rows.cell(mgcSno, r);
        notFound << chunk.notFound;
    });
    QStringList want;
    for (const QString &t : {typed.at(0), typed.at(1)})
        for (int no = 1; no <= 6; ++no)
            want << t + u':' + QString::number(no);
    want << typed.at(2) + QStringLiteral(":7");
    EXPECT_EQ(rows, want);
    EXPECT_EQ(notFound, QStringList{typed.at(3)});
}

} // namespace
