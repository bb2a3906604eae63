// The new-book catalogue search and the new-book orders on the test server.
#include "core/isbn.h"
#include "platform/db_settings.h"
#include "platform/sql_error.h"
#include "platform/sql_transaction.h"
#include "session/schema_upgrade.h"
#include "supply/model/book_mng_store.h"
#include "supply/model/book_order_store.h"
#include "supply/model/clock_keys.h"
#include "supply/model/pubdate_key.h"
#include "tests/support/test_database.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace mossbank;
using namespace mossbank::NewBookRules;

namespace {

// Works on the real tables of the test server, so each test starts from empty books, categories,
// orders and reserved order numbers.
class NewBookStoreTest : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        clearTables({"BookMng", "BookMng_category", "BookOrder", "CLOCK_KEYS"});
        // A run that was broken off can leave its trigger behind, and that would refuse rows in
        // later tests. Hence it is dropped here as well as in TearDown.
        exec("drop trigger if exists BookOrder_fail_third");
    }
    void TearDown() override
    {
        exec("drop trigger if exists BookOrder_fail_third");
        DatabaseTest::TearDown();
    }
    // Stores one book; an empty category goes in as NULL. The texts are put into the statement as
    // they are, so they may hold no apostrophe, and no percent sign followed by a digit, which a
    // later arg() would fill in.
    void book(const QString &isbn, const QString &title, const QString &pubdate, int price = 1000,
              const QString &c1 = {}, const QString &c2 = {}, const QString &c3 = {})
    {
        exec(QStringLiteral("insert into BookMng (isbn, title, pubdate, price, category1, category2, category3)"
                            " values ('%1', '%2', '%3', %4, %5, %6, %7)")
                 .arg(isbn, title, pubdate)
                 .arg(price)
                 .arg(c1.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + c1 + QLatin1Char('\''),
                      c2.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + c2 + QLatin1Char('\''),
                      c3.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + c3 + QLatin1Char('\'')));
    }
    // Runs the search and collects the titles in the order the store gives them. Tests that are
    // not about that order sort the list before comparing.
    QStringList titles(const BookMngStore::CatalogueFilter &f)
    {
        QStringList out;
        BookMngStore(db).searchCatalogue(f, [&](const BookMngStore::CatalogueRow &r) {
            out.append(r.title);
            return true;
        });
        return out;
    }
    // A filter with nothing but the date bounds of a fixed window; callers add their own
    // conditions to it. No picker dates are passed, so it does not serve the Custom window.
    static BookMngStore::CatalogueFilter window(const QDate &today, PubDateWindow w = PubDateWindow::Last15Days)
    {
        BookMngStore::CatalogueFilter f;
        const DateBounds b = pubDateBounds(w, today);
        f.pubdateFrom = b.from;
        f.pubdateTo = b.to;
        return f;
    }
    // Stores an order of one line, placed by the office "from" and delivered by "to". The order
    // number is made from the title, so each title may be used once in a test.
    void order(const QString &from, const QString &to, const QString &title, const QDateTime &at)
    {
        NewBookOrderLine l;
        l.title = title;
        l.isbn = QStringLiteral("9788983972187");
        BookOrderStore(db).insertOrder(QStringLiteral("HD-") + title, at, from, to, {l});
    }
    static QStringList titlesOf(const QList<BookOrderRow> &rows)
    {
        QStringList out;
        for (const BookOrderRow &r : rows)
            out.append(r.title);
        return out;
    }
};

} // namespace

// The date key pads a lone month or day digit, keys a date without a day by its month and a year
// alone by its year, and leaves a two-digit year unkeyed; a
// database made before gets its keys rebuilt when the schema is loaded again.
TEST_F(NewBookStoreTest, PubdateKeyPadsAndKeysMonthsAlsoOnAnExistingDatabase)
{
    // The key as an earlier schema made it.
    exec("ALTER TABLE BookMng MODIFY COLUMN pubdate_key VARCHAR(8) AS "
         "(LEFT(REGEXP_REPLACE(IFNULL(pubdate, ''), '[^0-9]', ''), 8)) STORED");
    // Each book takes its date text as its title too, so that its key can be looked up again after
    // the rebuild.
    const struct {
        const char *pubdate, *key;
    } forms[] = {
        {"2024-3-5", "20240305"}, {"2024.03", "20240300"}, {"2024-03", "20240300"}, {"202403", "20240300"},
        {"20240305", "20240305"}, {"2024-03-05", "20240305"}, {"2024. 3. 15.", "20240315"}, {"", ""},
        {"Mar 2024", "20240300"}, {"2024", "20240000"}, {"24.03.05", ""}, {"240305", ""},
        {"19.03.05", ""}, {"20.3.5", ""}, {"18.12.01", ""}, {"20.12", ""},
    };
    for (const auto &f : forms)
        book(QStringLiteral("9788983972187"), QString::fromUtf8(f.pubdate), QString::fromUtf8(f.pubdate));
    // The old key merely strips what is not a digit, giving 202435. Seeing it first proves that
    // the padded key found below comes from loading the schema again.
    EXPECT_EQ(scalar("select pubdate_key from BookMng where pubdate = '2024-3-5'").toString(), QStringLiteral("202435"));

    // Load the schema again, statement by statement, as setting up a database does.
    for (const QString &statement : SchemaUpgrade::statements()) {
        QSqlQuery q(db);
        // The tables already exist here, so every statement must also run on a database that is in
        // use; the first one refused ends the test with the server's message.
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }
    for (const auto &f : forms)
        EXPECT_EQ(scalar(QStringLiteral("select pubdate_key from BookMng where title = '%1'").arg(QString::fromUtf8(f.pubdate))).toString(),
                  QString::fromUtf8(f.key)) << f.pubdate;

    // A range holding any day of March finds the dates written without a day.
    BookMngStore::CatalogueFilter march;
    // The key of a date without a day ends in 00, so 20240300 lies below the lower bound 20240310
    // and is found all the same, as is the year alone, 20240000. 5 March, a full date outside the
    // range, is not. The latest key comes first, and among equal keys the book stored last.
    march.pubdateFrom = QStringLiteral("20240310");
    march.pubdateTo = QStringLiteral("20240320");
    EXPECT_EQ(titles(march), QStringList({"2024. 3. 15.", "Mar 2024", "202403", "2024-03", "2024.03", "2024"}));
}

// What a writer reckons the key of a typed date to be is what the server makes of it, so it names
// exactly the dates no range will find.
TEST_F(NewBookStoreTest, TheWritersKeyOfADateIsTheServersKey)
{
    // The list includes the edges of what gets a key: 1500 has one while 1499 and the year 2100
    // have none, and month 13, day 32, full-width digits and a two-digit year after a month name
    // have none either.
    const char *typed[] = {
        "2024-3-5", "2024.03", "202403", "20240305", " 2024. 3. 15. ", "Mar 2024", "march, 2024", "Sept. 2024",
        "2024", "2024년", "2024년 3월 5일", "24.03.05", "240305", "Mar 24", "Abc 2024", "2024.13", "1499",
        "2100-01-01", "1.2.2024", "2024-03-05 10:00", "abc", "", "  ", "２０２４", "20240332", "1500",
        "19.03.05", "20.3.5", "18.12.01", "20.12", " 20.12 ", "2019.3",
    };
    QStringList unkeyed;
    for (const char *t : typed) {
        const QString text = QString::fromUtf8(t);
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(QStringLiteral("insert into BookMng (isbn, title, pubdate) values ('9788983972187', 't', ?)")));
        // The text is bound as typed, with its blanks, so that the server and keyOf() work on the
        // same characters.
        q.addBindValue(text);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        // Read back by the new row's own number, as all the rows share one title. A NULL key is
        // taken as empty, to compare with the empty text keyOf() gives.
        const QString server = scalar(QStringLiteral("select ifnull(pubdate_key, '') from BookMng where idx = %1")
                                          .arg(q.lastInsertId().toLongLong()))
                                   .toString();
        EXPECT_EQ(PubDateKey::keyOf(text), server) << t;
        // Blank text has no key either, but no date was typed there, so it is left out of the list
        // of dates that no range will find.
        if (PubDateKey::keyOf(text).isEmpty() && !text.trimmed().isEmpty())
            unkeyed << text;
    }
    EXPECT_EQ(unkeyed, (QStringList{"24.03.05", "240305", "Mar 24", "2024.13", "1499", "2100-01-01", "1.2.2024", "abc",
                                    "２０２４", "20240332", "19.03.05", "20.3.5", "18.12.01", "20.12", " 20.12 "}));
}

TEST_F(NewBookStoreTest, DateWindowsFindBothWritersForms)
{
    const QDate today(2026, 3, 10);
    book("9788983972187", "알라딘 오늘", "20260310");
    book("8983972181", "출판사 15일전", "2026-02-23");
    book("9788983972200", "출판사 16일전", "2026-02-22");
    book("9788983972201", "알라딘 내일", "20260311");   // in the future: never in a fixed window
    book("9788983972202", "출판사 한달", "2026.02.08");
    book("9788983972203", "날짜 없음", "");
    // The key drops the hyphens, so both ways of writing a date compare alike.
    EXPECT_EQ(scalar("select pubdate_key from BookMng where title = '출판사 15일전'").toString(), QStringLiteral("20260223"));
    // The window runs from 23 February to 10 March. The book of the 23rd is in, the one of the
    // 22nd is out, and the book without a date is in no window.
    EXPECT_EQ(titles(window(today)), QStringList({"알라딘 오늘", "출판사 15일전"}));
    EXPECT_EQ(titles(window(today, PubDateWindow::LastMonth)),
              QStringList({"알라딘 오늘", "출판사 15일전", "출판사 16일전", "출판사 한달"}));
    // The shown date stays as written.
    BookMngStore(db).searchCatalogue(window(today), [](const BookMngStore::CatalogueRow &r) {
        // The search compares keys but must hand back the date text as stored, hyphens included.
        EXPECT_TRUE(r.pubdate == QLatin1String("20260310") || r.pubdate == QLatin1String("2026-02-23"));
        return true;
    });
    BookMngStore::CatalogueFilter custom;
    // The same day as both bounds is a range of one day, and a custom range may lie after today.
    custom.pubdateFrom = QStringLiteral("20260311");
    custom.pubdateTo = QStringLiteral("20260311");
    EXPECT_EQ(titles(custom), QStringList({"알라딘 내일"}));
}

TEST_F(NewBookStoreTest, IsbnTextAndCategoryConditions)
{
    const QDate today(2026, 3, 10);
    // The first two rows are one book under its thirteen-digit and its ten-digit ISBN, as two
    // sources write it.
    book("9788983972187", "열셋", "20260301", 1000, "소설", "한국소설", "장편");
    book("8983972181", "열", "2026-03-01", 1000, "소설", "외국소설", "장편");
    book("89-ABC", "이상한", "20260301", 1000, "인문", "한국소설", "단편");
    book("9788983972200", "100%_순수", "20260301", 1000, "인문", "철학", "");
    struct {
        const char *typed;
        QStringList found;
    } isbns[] = {
        {"8983972181", {"열셋", "열"}},    // the ten-digit form finds the thirteen too
        {"9788983972187", {"열셋", "열"}},
        {" 89-ABC ", {"이상한"}},           // no other form: only itself
    };
    for (const auto &c : isbns) {
        BookMngStore::CatalogueFilter f = window(today);
        f.isbns = isbnForms(QString::fromLatin1(c.typed));
        // isbnForms() gives an empty list for text that is no ISBN. The trimmed text then stands
        // in for it, so that an odd number stored as typed can still be found.
        if (f.isbns.isEmpty())
            f.isbns = {QString::fromLatin1(c.typed).trimmed()};
        QStringList got = titles(f);
        // Sorted on both sides, as only which books are found matters here.
        got.sort();
        QStringList want = c.found;
        want.sort();
        EXPECT_EQ(got, want) << c.typed;
    }
    BookMngStore::CatalogueFilter f = window(today);
    // The title is searched for anywhere in the text, and the signs of a LIKE pattern stand for
    // themselves. As a wildcard, the "_" in "1_0" would match the "100" of this title.
    f.title = QStringLiteral("100%_");
    EXPECT_EQ(titles(f), QStringList({"100%_순수"}));
    f.title = QStringLiteral("0%");
    EXPECT_EQ(titles(f), QStringList({"100%_순수"}));
    f.title = QStringLiteral("1_0");
    EXPECT_TRUE(titles(f).isEmpty()); // "_" is no wildcard

    // The category lists: level 3 follows level 2 alone.
    exec("insert into BookMng_category (category1, category2, category3) values"
         " ('소설', '한국소설', '장편'), ('인문', '한국소설', '단편'), ('소설', '외국소설', '장편'), ('인문', '철학', '')");
    BookMngStore store(db);
    EXPECT_EQ(store.categories1(), QStringList({"소설", "인문"}));
    EXPECT_EQ(store.categories2(QStringLiteral("소설")), QStringList({"외국소설", "한국소설"}));
    // 한국소설 stands under both 소설 and 인문, and level 3 is not told which of them was picked, so it
    // offers 단편 and 장편 together.
    EXPECT_EQ(store.categories3(QStringLiteral("한국소설")), QStringList({"단편", "장편"}));
    BookMngStore::CatalogueFilter c = window(today);
    c.category1 = QStringLiteral("소설");
    QStringList got = titles(c);
    got.sort();
    EXPECT_EQ(got, QStringList({"열", "열셋"}));
    c.category2 = QStringLiteral("한국소설");
    EXPECT_EQ(titles(c), QStringList({"열셋"}));
    // The search does join all three levels: the only 단편 book is under 인문, so a choice that the
    // lists offer can still find nothing.
    c.category3 = QStringLiteral("단편");
    EXPECT_TRUE(titles(c).isEmpty());
}

TEST_F(NewBookStoreTest, LevelsSeeTheirOrders)
{
    // A orders from B, C orders from B, B orders from A.
    const QDateTime at(QDate(2026, 3, 10), QTime(15, 0));
    // The orders are a day apart, so the expected lists below can be compared in order, oldest
    // first.
    order("A", "B", "A→B", at);
    order("C", "B", "C→B", at.addDays(1));
    order("B", "A", "B→A", at.addDays(2));
    BookOrderStore store(db);
    struct {
        const char *level, *office;
        QStringList search, offices;
    } cases[] = {
        {"3", "A", {"A→B"}, {"B"}},
        {"5", "B", {"A→B", "C→B"}, {"A", "C"}},
        {"9", "A", {"A→B", "C→B", "B→A"}, {"A", "B", "C"}},
        {"8", "B", {"A→B", "C→B"}, {"A", "C"}},
        {"3", "C", {"C→B"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.level) + c.office);
        // For level 3 the two lists look at opposite ends of an order: the search gives the orders
        // the office placed, the office list those who order from it. C placed one order but
        // delivers none, so its office list is empty.
        const OrderScope scope = orderScopeOf(QLatin1String(c.level));
        EXPECT_EQ(titlesOf(store.search(scope, QLatin1String(c.office), {})), c.search);
        EXPECT_EQ(store.orderingOffices(scope, QLatin1String(c.office)), c.offices);
    }
    // Picked offices ignore the filters; below "all" only the orders the own office delivers.
    EXPECT_EQ(titlesOf(store.byOrderingOffices({"A", "B"}, OrderScope::ToDeliver, QStringLiteral("B"))),
              QStringList({"A→B"}));
    EXPECT_EQ(titlesOf(store.byOrderingOffices({"A", "B"}, OrderScope::All, QStringLiteral("B"))),
              QStringList({"A→B", "B→A"}));
    // No office picked means no orders, not all of them, even for the scope that sees everything.
    EXPECT_TRUE(store.byOrderingOffices({}, OrderScope::All, QStringLiteral("B")).isEmpty());

    // "주문일자" takes whole days: an order late on the last day is listed.
    BookOrderFilter day;
    // The orders were placed at 15:00. A comparison with the start of 11 March as the upper bound
    // would lose C→B.
    day.from = QDate(2026, 3, 10);
    day.to = QDate(2026, 3, 11);
    EXPECT_EQ(titlesOf(store.search(OrderScope::All, {}, day)), QStringList({"A→B", "C→B"}));
    day.from = day.to = QDate(2026, 3, 12);
    EXPECT_EQ(titlesOf(store.search(OrderScope::All, {}, day)), QStringList({"B→A"}));
    BookOrderFilter isbn;
    // Hyphens and blanks are removed and the ten-digit form finds orders stored with thirteen
    // digits; all three orders carry that book.
    isbn.isbn = QStringLiteral(" 89-8397-218-1 ");
    EXPECT_EQ(store.search(OrderScope::All, {}, isbn).size(), 3);
    isbn.isbn = QStringLiteral("8983972190");
    EXPECT_TRUE(store.search(OrderScope::All, {}, isbn).isEmpty());
    BookOrderFilter nappum;
    // This filter names the delivering office, and blanks around it are ignored.
    nappum.nappum = QStringLiteral(" A ");
    EXPECT_EQ(titlesOf(store.search(OrderScope::All, {}, nappum)), QStringList({"B→A"}));
}

TEST_F(NewBookStoreTest, OrderNumbersNeverSharedAndAFailingRowStoresNone)
{
    // The clock stands still, so each reservation wants the same number and has to step on by a
    // millisecond to find a free one.
    const QDateTime pinned(QDate(2016, 10, 19), QTime(14, 3, 5, 123));
    const ClockSource clock = [&] { return pinned; };
    // A number already on orders counts as taken.
    exec("insert into BookOrder (orderno) values ('HD16-1019-140305123')");
    EXPECT_EQ(reserveClockKey(db, ClockKeyKind::NewBookOrder, clock).key, QStringLiteral("HD16-1019-140305124"));
    {
        // No order carries the number ending in 124 yet. The second connection gets 125 because
        // the reservation itself is on record and counts across connections.
        QSqlDatabase second = addMysqlConnection(QStringLiteral("newbook-second"), DbSettings::fromEnvironment());
        ensureOpen(second);
        EXPECT_EQ(reserveClockKey(second, ClockKeyKind::NewBookOrder, clock).key, QStringLiteral("HD16-1019-140305125"));
        second.close();
    }
    // Qt wants every QSqlDatabase copy of a connection gone before it is removed, hence the inner
    // block around "second".
    QSqlDatabase::removeDatabase(QStringLiteral("newbook-second"));

    // The trigger refuses the third of four lines, when two have already been inserted, so an
    // order stored line by line without a transaction would leave two rows.
    exec("create trigger BookOrder_fail_third before insert on BookOrder for each row"
         " begin if new.title = '셋째' then signal sqlstate '45000' set message_text = 'third refused'; end if; end");
    QList<NewBookOrderLine> lines(4);
    lines[0].title = QStringLiteral("첫째");
    lines[1].title = QStringLiteral("둘째");
    lines[2].title = QStringLiteral("셋째");
    lines[3].title = QStringLiteral("넷째");
    // Clears the row inserted by hand above, so that the count after the failure shows only what
    // the failed order left.
    exec("delete from BookOrder");
    try {
        // The number is reserved and the lines are inserted in one transaction; the error passes
        // through inTransaction() and still reaches the catch below.
        inTransaction(db, [&] {
            const ClockKey key = reserveClockKey(db, ClockKeyKind::NewBookOrder, clock);
            BookOrderStore(db).insertOrder(key.key, key.stamp, QStringLiteral("A"), QStringLiteral("B"), lines);
        });
        ADD_FAILURE() << "stored";
    } catch (const SqlError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("third refused"))) << e.message().toStdString();
    }
    EXPECT_EQ(scalar("select count(*) from BookOrder").toInt(), 0);
    exec("drop trigger BookOrder_fail_third");
    // The same four lines again, now without the trigger, to show that the failed attempt does not
    // stand in the way of a new one.
    inTransaction(db, [&] {
        const ClockKey key = reserveClockKey(db, ClockKeyKind::NewBookOrder, clock);
        BookOrderStore(db).insertOrder(key.key, key.stamp, QStringLiteral("A"), QStringLiteral("B"), lines);
    });
    // All lines of an order share one number and one time, so together they count as a single
    // distinct pair.
    EXPECT_EQ(scalar("select count(distinct orderno, regdate) from BookOrder").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from BookOrder where status = '주문' and price = 0 and orderamount = 0").toInt(), 4);
    // The stored time is the stamp belonging to the reserved number. Stepping on by a few
    // milliseconds leaves the second at 05.
    EXPECT_EQ(scalar("select date_format(min(regdate), '%Y-%m-%d %H:%i:%s') from BookOrder").toString(),
              QStringLiteral("2016-10-19 14:03:05"));
}
