// The new-book catalogue's save and the not-found search terms on the test server.
#include "harvest/model/aladin_catalogue_saver.h"
#include "harvest/model/not_found_term_store.h"
#include "platform/db_settings.h"
#include "platform/sql_error.h"
#include "platform/sql_named_lock.h"
#include "platform/sql_statement.h"
#include "platform/sql_transaction.h"
#include "supply/model/book_mng_store.h"
#include "tests/support/test_database.h"

#include <atomic>
#include <thread>

using namespace mossbank;

namespace {

// Rows are built through rowOf, as opposed to being filled by hand, so the tests cover the
// conversion of the API's fields together with the save. The price stays text, which lets a test
// pass one that is not a number.
BookMngRow book(const QString &isbn, const QString &path, const QString &price = QStringLiteral("12000"))
{
    TBookInfo b;
    b.isbn13 = isbn;
    b.title = QStringLiteral("제목 ") + isbn;
    b.categoryName = path;
    b.priceStandard = price;
    b.pubDate = QStringLiteral("20240115");
    // The markup and the entity are there to be removed: what is stored is "소개  글", with both
    // spaces that stood around the &gt;, and the table of contents loses its asterisk and its
    // tags.
    b.description = QStringLiteral("<p>소개 &gt; 글</p>");
    b.toc = QStringLiteral("*1장 <b>처음</b>");
    return AladinCatalogueSaver::rowOf(b, QStringLiteral("kim"), QStringLiteral("A01"));
}

class BookMngStoreTest : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A run that was broken off may have left the trigger behind, and it would refuse inserts
        // in tests that do not expect it.
        exec("DROP TRIGGER IF EXISTS bookmng_category_refuse");
        clearTables({"BookMng", "BookMng_category"});
    }
    void TearDown() override
    {
        exec("DROP TRIGGER IF EXISTS bookmng_category_refuse");
        DatabaseTest::TearDown();
    }
    // Catalogue rows stored under any of these ISBNs.
    int rows(const QStringList &isbns)
    {
        // Two ISBNs give "in (:i0,:i1)", and the same names serve for binding. The list must not
        // be empty, as "in ()" is a syntax error in MySQL.
        QStringList names;
        for (int i = 0; i < isbns.size(); ++i)
            names << QStringLiteral(":i%1").arg(i);
        SqlStatement q(db, QStringLiteral("select count(*) from BookMng where isbn in (%1)").arg(names.join(u',')));
        for (int i = 0; i < isbns.size(); ++i)
            q.bind(names.at(i), isbns.at(i));
        q.exec();
        return q.next() ? q.value(0).toInt() : -1;
    }
    int triples() { return scalar("select count(*) from BookMng_category").toInt(); }
};

} // namespace

TEST_F(BookMngStoreTest, SaveTable)
{
    // A publisher's ISBN-10 row without categories, and one with an empty category.
    exec("insert into BookMng (isbn, title, category1, price, amount) values ('8901234564', '출판사 책', NULL, 0, 3)");
    exec("insert into BookMng (isbn, title, category1, price, amount) values ('9788955555555', '빈 분류', '', 0, 1)");
    BookMngStore store(db);
    using S = BookMngStore::Saved;
    // The cases share the tables and run in this order: a book is AlreadyThere only because an
    // earlier case inserted or filled it. 8901234564 and 9788901234564 are the two forms of one
    // ISBN, so the third case has to find the publisher's row. The price "abc" does no harm for a
    // known book, whereas a new one is refused for it.
    const struct {
        const char *name;
        BookMngRow row;
        S saved;
    } cases[] = {
        {"new book", book("9788900000011", QStringLiteral("국내도서>소설>한국 소설>현대")), S::Inserted},
        {"same isbn again, other path", book("9788900000011", QStringLiteral("국내도서>역사>세계사")), S::AlreadyThere},
        {"publisher's ten-form row gets categories", book("9788901234564", QStringLiteral("국내도서>경제>투자")), S::CategoriesFilled},
        {"empty category1 is filled", book("9788955555555", QStringLiteral("국내도서>과학")), S::CategoriesFilled},
        {"known book needs no price", book("9788955555555", QStringLiteral("국내도서>과학"), "abc"), S::AlreadyThere},
        {"new book without path", book("9788900000022", QString()), S::Inserted},
        {"another without path", book("9788900000033", QString()), S::Inserted},
        {"known book, no path: categories untouched", book("9788900000011", QString()), S::AlreadyThere},
    };
    for (const auto &c : cases)
        EXPECT_EQ(store.saveSearchedBook(c.row), c.saved) << c.name;

    EXPECT_EQ(rows({QStringLiteral("9788900000011")}), 1);
    // CONCAT gives NULL as soon as one column is NULL, so this also shows that every column listed
    // was filled. The path loses its first level and the space inside a name: "국내도서>소설>한국 소설>현대"
    // is stored as 소설, 한국소설, 현대. The second save, with the path of 역사, changed none of it.
    EXPECT_EQ(scalar("select concat(category1,'/',category2,'/',category3,'/',price,'/',amount,'/',id,'/',officecode,'/',status)"
                     " from BookMng where isbn='9788900000011'").toString(),
              QStringLiteral("소설/한국소설/현대/12000/1/kim/A01/"));
    EXPECT_EQ(scalar("select bookintro from BookMng where isbn='9788900000011'").toString(), QStringLiteral("소개  글"));
    EXPECT_EQ(scalar("select bookindex from BookMng where isbn='9788900000011'").toString(), QStringLiteral("1장 처음"));
    EXPECT_EQ(scalar("select count(*) from BookMng where isbn='9788901234564'").toInt(), 0);
    // The amount 3 was set by the publisher's row, so filling the categories left the stock alone.
    EXPECT_EQ(scalar("select concat(category1,'/',amount) from BookMng where isbn='8901234564'").toString(), QStringLiteral("경제/3"));
    EXPECT_EQ(scalar("select category1 from BookMng where isbn='9788955555555'").toString(), QStringLiteral("과학"));
    // A book without a path gets empty strings, not NULL; with a NULL the whole result would be
    // NULL and not "[]".
    EXPECT_EQ(scalar("select concat('[',category1,category2,category3,']') from BookMng where isbn='9788900000022'").toString(), "[]");
    // Triples: 소설/한국소설/현대, 역사/세계사/"", 경제/투자/"", 과학/""/"", the empty one once.
    EXPECT_EQ(triples(), 5);
    EXPECT_EQ(scalar("select count(*) from BookMng_category where category1='' and category2='' and category3=''").toInt(), 1);
    EXPECT_TRUE(db.isOpen());
}

TEST_F(BookMngStoreTest, AFailedRowLeavesNothing)
{
    BookMngStore store(db);
    // The first three rows fail on their own values, the last one on the second table: its book is
    // acceptable, but the trigger refuses its categories. That case shows that both inserts stand
    // or fall together.
    const struct {
        const char *name;
        BookMngRow row;
    } cases[] = {
        {"price not a number", book("9788900000044", QStringLiteral("국내도서>소설"), "1만원")},
        {"price empty", book("9788900000045", QStringLiteral("국내도서>소설"), "")},
        {"too long for the title", [] {
             BookMngRow r = book("9788900000046", QStringLiteral("국내도서>소설"));
             r.title = QString(600, QChar(u'가'));
             return r;
         }()},
        {"triple refused", book("9788900000047", QStringLiteral("국내도서>고장"))},
    };
    // SQLSTATE 45000 is the state MySQL keeps for errors raised by the user's own code. The
    // condition is limited to 고장, so the ordinary save at the end passes the same trigger.
    exec("CREATE TRIGGER bookmng_category_refuse BEFORE INSERT ON BookMng_category FOR EACH ROW "
         "BEGIN IF NEW.category1 = '고장' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'triple refused'; END IF; END");
    for (const auto &c : cases) {
        // The exception is caught by hand, since its message is checked too: a failed save must
        // say something.
        bool threw = false;
        try {
            store.saveSearchedBook(c.row);
        } catch (const std::exception &e) {
            threw = true;
            EXPECT_STRNE(e.what(), "") << c.name;
        }
        EXPECT_TRUE(threw) << c.name;
        EXPECT_EQ(rows({c.row.isbn}), 0) << c.name;
    }
    EXPECT_EQ(triples(), 0);
    // A transaction left open would swallow the next save, so its end is checked before the
    // connection is used again.
    EXPECT_FALSE(SqlTransaction::active());
    // The next row saves as usual on the same connection.
    EXPECT_EQ(store.saveSearchedBook(book("9788900000048", QStringLiteral("국내도서>소설"))), BookMngStore::Saved::Inserted);
}

TEST_F(BookMngStoreTest, TwoSaversNeverInsertOneBookTwice)
{
    // This session inserts the book under the lock and has not committed yet when the other saver
    // arrives: the other saver must wait and then find the book.
    std::atomic<int> outcome{-1};
    std::string failure;
    // The lock and the transaction are held by pointers so that they can be ended at chosen points
    // and in a chosen order, not at the end of the scope.
    auto lock = std::make_unique<SqlNamedLock>(db, QLatin1String(BookMngStore::kLockName));
    auto tx = std::make_unique<SqlTransaction>(db);
    exec("insert into BookMng (isbn, title, price, amount) values ('8909999993', '먼저 온 책', 100, 1)");
    std::thread other([&] {
        {
            // A Qt database connection may be used only in the thread that created it, so the
            // second one is opened, used and closed in here. The inner block destroys the handle
            // before removeDatabase, which needs the connection to be out of use.
            QSqlDatabase second = addMysqlConnection("second-saver", DbSettings::fromEnvironment());
            try {
                ensureOpen(second);
                outcome = int(BookMngStore(second).saveSearchedBook(book("9788909999991", QStringLiteral("국내도서>소설"))));
            } catch (const std::exception &e) {
                // An exception that left the thread function would end the whole program, so it is
                // kept as text and reported after join().
                failure = e.what();
                outcome = 99;
            }
            second.close();
        }
        QSqlDatabase::removeDatabase("second-saver");
    });
    // Wait until the other saver is either waiting for the lock or done (a store without the lock
    // would be done: it cannot see the uncommitted row).
    for (int i = 0; i < 2000 && outcome.load() < 0; ++i) {
        // The pattern finds a session that is inside GET_LOCK at this moment; this query starts
        // with "select count" and does not match itself. With 2000 rounds of 10 ms the wait ends
        // after some 20 seconds even if neither event comes.
        if (scalar("select count(*) from information_schema.PROCESSLIST where INFO like 'SELECT GET_LOCK%'").toInt() > 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The commit must come before the lock is released. The other way round, the second saver
    // could get the lock while the row is still invisible to it and insert the book again.
    tx->commit();
    tx.reset();
    lock.reset();
    other.join();
    ASSERT_TRUE(failure.empty()) << failure;
    // CategoriesFilled proves that the second saver found the row: it was stored under the
    // ten-character form and without categories, and the save came with the thirteen-character
    // one.
    EXPECT_EQ(outcome.load(), int(BookMngStore::Saved::CategoriesFilled));
    EXPECT_EQ(rows({QStringLiteral("8909999993"), QStringLiteral("9788909999991")}), 1);
}

// The API's ISBN is stored as the book's one key, so a later save of the book typed otherwise
// finds it.
TEST_F(BookMngStoreTest, TheApiIsbnIsStoredAsItsKey)
{
    // The hyphens are dropped on the way in, so the second save, typed without them, meets the
    // same row.
    BookMngStore(db).saveSearchedBook(book(QStringLiteral("978-89-09999-99-1"), QStringLiteral("국내도서>소설")));
    EXPECT_EQ(scalar("select isbn from BookMng").toString(), QStringLiteral("9788909999991"));
    BookMngStore(db).saveSearchedBook(book(QStringLiteral("9788909999991"), QStringLiteral("국내도서>소설")));
    EXPECT_EQ(scalar("select count(*) from BookMng").toInt(), 1);
}

class NotFoundTermStoreTest : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        clearTables({"NOT_SEARCHTOLBRIN"});
    }
};

TEST_F(NotFoundTermStoreTest, LoadMarksEveryRowAndDeleteTakesOnlyMarked)
{
    // The dates run against the numbers, so the order of the result shows that the load sorts by
    // idate; rows 3 and 4 share a date and come in the order of NO. In row 3 the byte FF is not
    // valid UTF-8 and has to come back as U+FFFD between A and B, without costing the row.
    exec("insert into NOT_SEARCHTOLBRIN (NO, KEYWORD, chk, idate) values "
         "(1, CAST('둘째' AS BINARY), NULL, '2026-01-02 00:00:00'),"
         "(2, CAST('첫째' AS BINARY), NULL, '2026-01-01 00:00:00'),"
         "(3, X'41FF42', NULL, '2026-01-03 00:00:00'),"
         "(4, CAST('같은 시각' AS BINARY), 'n', '2026-01-03 00:00:00')");
    NotFoundTermStore store(db);
    EXPECT_EQ(store.count(), 4);
    // Another user deletes a row between the count and the read: the load reads what is there.
    exec("delete from NOT_SEARCHTOLBRIN where NO = 1");
    // The callback gets the running number of terms read, 1 to 3, and not the 4 that count() gave
    // before the row was deleted.
    QList<int> progress;
    const QStringList terms = store.loadAndMark([&](int n) { progress.append(n); });
    EXPECT_EQ(terms, (QStringList{QStringLiteral("첫째"), QStringLiteral("A\uFFFDB"), QStringLiteral("같은 시각")}));
    EXPECT_EQ(progress, (QList<int>{1, 2, 3}));
    // Marking overwrites what chk held before, be it NULL or the 'n' of row 4.
    EXPECT_EQ(scalar("select count(*) from NOT_SEARCHTOLBRIN where chk = 'y'").toInt(), 3);
    // A row that came after the load stays.
    exec("insert into NOT_SEARCHTOLBRIN (NO, KEYWORD, chk, idate) values (9, CAST('나중' AS BINARY), NULL, now())");
    // The delete goes by the mark and returns the number of rows removed, so a term that was not
    // in the loaded list, such as row 9, is not lost.
    EXPECT_EQ(store.deleteMarked(), 3);
    EXPECT_EQ(scalar("select group_concat(NO) from NOT_SEARCHTOLBRIN").toString(), "9");
}
