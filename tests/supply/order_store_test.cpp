// The order book's statements and clock keys on the test server.
#include "platform/db_settings.h"
#include "platform/sql_statement.h"
#include "platform/sql_transaction.h"
#include "supply/model/clock_keys.h"
#include "supply/model/order_line_store.h"
#include "supply/model/supplier_store.h"
#include "tests/support/test_database.h"

using namespace mossbank;

namespace {

class OrderStoreTest : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        clearTables({"OrderDetailMng", "CLOCK_KEYS", "BALJUCOM"});
    }

    static OrderLine line(const QString &title, const QString &isbn = QStringLiteral("9788983972187"))
    {
        OrderLine l;
        l.isbn = isbn;
        l.title = title;
        l.author = QStringLiteral("저자");
        l.supplier[0] = QStringLiteral("인터파크");
        l.price = 12000;
        l.amount = 2;
        return l;
    }

    void upload(const QString &office, const QString &listName, const QStringList &titles)
    {
        QList<OrderLine> lines;
        for (const QString &t : titles)
            lines.append(line(t));
        inTransaction(db, [&] {
            const ClockKey key = reserveClockKey(db, ClockKeyKind::OrderList);
            OrderLineStore(db).insertOrderList(key.key, listName, key.stamp, lines, QStringLiteral("kim"), office);
        });
    }
};

} // namespace

TEST_F(OrderStoreTest, ClockKeysNeverShared)
{
    const QDateTime pinned(QDate(2026, 12, 12), QTime(9, 30, 15, 999));
    const ClockSource clock = [&] { return pinned; };
    const ClockKey first = reserveClockKey(db, ClockKeyKind::OrderList, clock);
    EXPECT_EQ(first.key, QStringLiteral("od26-1212-093015999"));
    EXPECT_EQ(first.stamp, QDateTime(QDate(2026, 12, 12), QTime(9, 30, 15)));

    // Another connection in the same millisecond takes the next one (here across a second).
    {
        QSqlDatabase second = addMysqlConnection(QStringLiteral("order-keys-second"), DbSettings::fromEnvironment());
        ensureOpen(second);
        const ClockKey other = reserveClockKey(second, ClockKeyKind::OrderList, clock);
        EXPECT_EQ(other.key, QStringLiteral("od26-1212-093016000"));
        EXPECT_EQ(other.stamp, QDateTime(QDate(2026, 12, 12), QTime(9, 30, 16)));
        second.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("order-keys-second"));

    // A key on stored lines (saved before the keys were recorded) counts as taken too.
    exec("insert into OrderDetailMng (odkey, odbaljunum) values ('od26-1212-093016001', 'bj261212093015999')");
    EXPECT_EQ(reserveClockKey(db, ClockKeyKind::OrderList, clock).key, QStringLiteral("od26-1212-093016002"));
    EXPECT_EQ(reserveClockKey(db, ClockKeyKind::PurchaseOrder, clock).key, QStringLiteral("bj261212093016000"));
    EXPECT_EQ(reserveClockKey(db, ClockKeyKind::NewBookOrder, clock).key, QStringLiteral("HD26-1212-093015999"));

    // Inside the caller's transaction: a rollback gives the key back.
    const QDateTime later = pinned.addSecs(60);
    {
        SqlTransaction t(db);
        EXPECT_EQ(reserveClockKey(db, ClockKeyKind::OrderList, [&] { return later; }).key,
                  QStringLiteral("od26-1212-093115999"));
        t.rollback();
    }
    EXPECT_EQ(reserveClockKey(db, ClockKeyKind::OrderList, [&] { return later; }).key,
              QStringLiteral("od26-1212-093115999"));
}

TEST_F(OrderStoreTest, UploadsStayApartAndSearchByPrefix)
{
    upload(QStringLiteral("A01"), QStringLiteral("3월 목록"), {QStringLiteral("가"), QStringLiteral("나")});
    upload(QStringLiteral("A01"), QStringLiteral("3월 목록"), {QStringLiteral("다")});
    upload(QStringLiteral("A01"), QStringLiteral("3월 목록B"), {QStringLiteral("마")});
    upload(QStringLiteral("B02"), QStringLiteral("3월 목록B"), {QStringLiteral("라")});
    EXPECT_EQ(scalar("select count(distinct odkey) from OrderDetailMng").toInt(), 4);

    OrderLineStore store(db);
    const QString own = QStringLiteral("A01");
    const QList<OrderLine> found = store.findByListPrefix(QStringLiteral(" 3월 목록 "), false, own);
    ASSERT_EQ(found.size(), 4); // the own company's; the blanks around the box text are trimmed away
    EXPECT_EQ(found[0].title, QStringLiteral("가"));
    EXPECT_EQ(found[0].price, 12000);
    EXPECT_EQ(found[0].odkey.size(), 19);
    EXPECT_EQ(found[0].officeCode, QStringLiteral("A01"));
    EXPECT_EQ(found[0].userId, QStringLiteral("kim"));
    EXPECT_TRUE(found[0].regDate.isValid());
}

// The prefix search keeps to the own company unless the user is of the master company; typed %
// and _ keep their meaning, a backslash is a plain character.
TEST_F(OrderStoreTest, PrefixSearchKeepsToTheOfficeAndTakesBackslashLiterally)
{
    upload(QStringLiteral("A01"), QStringLiteral("3월 목록"), {QStringLiteral("가")});
    upload(QStringLiteral("B02"), QStringLiteral("3월 목록B"), {QStringLiteral("나")});
    upload(QStringLiteral("A01"), QStringLiteral("C:\\목록\\3월"), {QStringLiteral("다")});
    upload(QStringLiteral("A01"), QStringLiteral("할인!목록_1"), {QStringLiteral("라")});

    OrderLineStore store(db);
    const struct {
        const char *typed;
        bool master;
        const char *office;
        const char *titles;
    } cases[] = {
        {"3월", false, "A01", "가"},            // company B's list is not found
        {"%", false, "A01", "가,다,라"},        // "%" finds the own company's lines only
        {"%", false, "B02", "나"},
        {"%", true, "pelmar", "가,나,다,라"},   // a master user finds every company's
        {"3월_목", false, "A01", "가"},         // _ stays a wildcard
        {"%목록B", true, "pelmar", "나"},
        {"3월목", true, "pelmar", ""},
        {"C:\\목록\\3월", false, "A01", "다"}, // a list name holding a backslash is found by its own name
        {"C:\\목록\\", false, "A01", "다"},
        {"C:\\목록", false, "A01", "다"},
        {"C:목록", false, "A01", ""},
        {"할인!목록_", false, "A01", "라"},    // the escape character typed is a plain one too
    };
    for (const auto &c : cases) {
        QStringList titles;
        for (const OrderLine &l : store.findByListPrefix(QString::fromUtf8(c.typed), c.master, QString::fromUtf8(c.office)))
            titles << l.title;
        titles.sort();
        EXPECT_EQ(titles.join(QLatin1Char(',')), QString::fromUtf8(c.titles)) << c.typed << " " << c.office;
    }
}

TEST_F(OrderStoreTest, DeleteMatchesExactlyAndOnlyOwnLines)
{
    upload(QStringLiteral("A01"), QStringLiteral("ABC"), {QStringLiteral("1")});
    upload(QStringLiteral("A01"), QStringLiteral("abc"), {QStringLiteral("2")});
    upload(QStringLiteral("A01"), QStringLiteral("목록 "), {QStringLiteral("3")});
    upload(QStringLiteral("A01"), QStringLiteral("목록"), {QStringLiteral("4")});
    upload(QStringLiteral("B02"), QStringLiteral("ABC"), {QStringLiteral("5")});

    OrderLineStore store(db);
    struct { const char *name; int deleted; const char *left; } cases[] = {
        {"abc", 1, "1,3,4,5"},
        {"목록", 1, "1,3,5"},
        {"목록 ", 1, "1,5"},
        {"ABC", 1, "5"},   // the other company's line stays
        {"ABC", 0, "5"},   // nothing matched
    };
    for (const auto &c : cases) {
        // Every company's lines shown (a master user's empty search): the delete keeps to its own.
        const QList<OrderLine> shown = store.findByListPrefix(QString(), true, QStringLiteral("A01"));
        const ListDeleteResult r =
            inTransaction(db, [&] { return store.deleteByListName(QStringLiteral("A01"), QString::fromUtf8(c.name), shown); });
        EXPECT_EQ(r.deleted, c.deleted) << c.name;
        EXPECT_EQ(r.shown, c.deleted) << c.name;
        EXPECT_EQ(scalar("select group_concat(odtitle order by odtitle) from OrderDetailMng").toString(),
                  QString::fromLatin1(c.left)) << c.name;
    }
}

TEST_F(OrderStoreTest, SuppliersInRegisterOrder)
{
    exec("insert into BALJUCOM (no, baljucom, checkcachebuy, officecode) values"
         " (3, '교보문고', '', 'B02'), (1, '인터파크', '', 'A01'), (2, '현매_서점', 'y', 'A01')");
    const QList<Supplier> all = SupplierStore(db).all();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(SupplierStore(db).names(),
              (QStringList{QStringLiteral("인터파크"), QStringLiteral("현매_서점"), QStringLiteral("교보문고")}));
    EXPECT_TRUE(all[1].cashPurchase);
    EXPECT_FALSE(all[0].cashPurchase);
}

// A supplier row holding NULLs (an older version or another tool wrote it) saves unasked; NULL and ''
// are told apart, so another tool's change of one into the other is a change.
TEST_F(OrderStoreTest, ASupplierHoldingNullsSavesUnaskedAndNullIsNotEmpty)
{
    exec("insert into BALJUCOM (no, baljucom, checkcachebuy, tel, fax, operator, email, banknumber, comment, officecode)"
         " values (1, '인터파크', NULL, NULL, '', NULL, NULL, NULL, NULL, 'A01')");
    SupplierStore store(db);
    const SupplierEntry read = store.find(1, QStringLiteral("A01"), false).value();
    SupplierEntry edited = read;
    edited.tel = QStringLiteral("02-123");
    EXPECT_EQ(store.update(edited, QStringLiteral("A01"), false, read), 1);
    const SupplierEntry again = store.find(1, QStringLiteral("A01"), false).value();
    exec("update BALJUCOM set fax = NULL where no = 1");
    edited.tel = QStringLiteral("02-456");
    EXPECT_EQ(store.update(edited, QStringLiteral("A01"), false, again), 0);
    EXPECT_EQ(scalar("select tel from BALJUCOM where no = 1").toString(), QStringLiteral("02-123"));
}
