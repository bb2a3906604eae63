// The shipping statements on the test server: two companies and a master user, lines shipped,
// unshipped and of another company.
#include "platform/sql_transaction.h"
#include "supply/model/shipping_store.h"
#include "tests/support/test_database.h"
#include "tests/supply/order_line_seed.h"

#include <QSet>

using namespace mossbank;
using namespace mossbank::test;

namespace {

const QString kA = QStringLiteral("A01");
const QString kB = QStringLiteral("B02");
const QString kKeyA1 = QStringLiteral("od26-1201-100000001");
const QString kKeyA2 = QStringLiteral("od26-1202-100000002");
const QString kKeyB = QStringLiteral("od26-1203-100000003");

class ShippingStoreTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        clearTables({"OrderDetailMng"});
        // List A1 ("3월 50%할인"): 3 unshipped, 2 shipped. List A2: all shipped. B's list: 2 unshipped.
        const QString nameA1 = QStringLiteral("3월 50%할인");
        // The second pending line was never received.
        a1Pending = {seedLine(db, {{"odkey", kKeyA1}, {"odlistname", nameA1}, {"odisbn", "9788983972187"}, {"odipgo", at(4, 9)}, {"odipgoamount", 2}}),
                     seedLine(db, {{"odkey", kKeyA1}, {"odlistname", nameA1}, {"odisbn", "8983972181"}, {"odjumuncom", "부산도서관"}}),
                     seedLine(db, {{"odkey", kKeyA1}, {"odlistname", nameA1}, {"odisbn", ""}, {"odipgo", at(4, 9)}, {"odipgoamount", 1}})};
        a1Shipped = {seedLine(db, {{"odkey", kKeyA1}, {"odlistname", nameA1}, {"odipgo", at(4, 9)}, {"odchulgo", at(5, 9)}, {"odchulgoamount", 1}}),
                     seedLine(db, {{"odkey", kKeyA1}, {"odlistname", nameA1}, {"odisbn", "9791162540640"}, {"odipgo", at(4, 9)}, {"odchulgo", at(5, 9)}, {"odchulgoamount", 1}})};
        a2Shipped = seedLine(db, {{"odkey", kKeyA2}, {"odlistname", "3월 505할인"}, {"odchulgo", at(6, 9)}, {"odchulgoamount", 3}});
        b = {seedLine(db, {{"odkey", kKeyB}, {"odlistname", "3월 B사"}, {"odofficecode", kB}}),
             seedLine(db, {{"odkey", kKeyB}, {"odlistname", "3월 B사"}, {"odofficecode", kB}, {"odisbn", "8983972181"}})};
    }
    static QList<qint64> idxs(const QList<OrderLine> &lines)
    {
        QList<qint64> out;
        for (const OrderLine &l : lines)
            out.append(l.idx);
        return out;
    }
    QString stored(qint64 idx, const char *column)
    {
        return scalar(QStringLiteral("select ifnull(%1, 'NULL') from OrderDetailMng where idx = %2")
                          .arg(QLatin1String(column))
                          .arg(idx))
            .toString();
    }

    // The line as a window would have read it now, under `odkey` (a wrong key stays wrong).
    OrderLine seen(qint64 idx, const QString &odkey)
    {
        SqlStatement find(db, lineSelectAll() + QStringLiteral(" where idx = :IDX"));
        find.bind(QStringLiteral(":IDX"), idx).exec();
        OrderLine line = find.next() ? readLine(find.query()) : OrderLine{};
        line.idx = idx;
        line.odkey = odkey;
        return line;
    }

    QList<qint64> a1Pending, a1Shipped, b;
    qint64 a2Shipped = 0;
};

} // namespace

TEST_F(ShippingStoreTest, OrderListsCountTheirUnshippedLinesUnlessAskedForAll)
{
    ShippingStore store(db);
    struct Case {
        const char *name;
        ShippingScope scope;
        const char *text;
        bool withShipped;
        QMap<QString, qint64> expected; // odkey -> count
    } cases[] = {
        {"own, pending", {kA, false}, "3월", false, {{kKeyA1, 3}}},
        {"own, all", {kA, false}, "3월", true, {{kKeyA1, 5}, {kKeyA2, 1}}},
        {"master, pending", {QStringLiteral("pelmar"), true}, "3월", false, {{kKeyA1, 3}, {kKeyB, 2}}},
        {"other company", {kB, false}, "3월", true, {{kKeyB, 2}}},
        // A typed % matches itself only: "505할인" is no hit.
        {"percent typed", {kA, false}, "50%할인", true, {{kKeyA1, 5}}},
        {"nothing", {kA, false}, "없는목록", true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMap<QString, qint64> got;
        for (const OrderListCount &l : store.findLists(c.scope, QString::fromUtf8(c.text), c.withShipped))
            got.insert(l.odkey, l.lines);
        EXPECT_EQ(got, c.expected);
    }
    // Counts add up per list: unshipped + shipped = all.
    for (const QString &key : {kKeyA1, kKeyA2}) {
        qint64 pending = 0, all = 0;
        for (const OrderListCount &l : store.findLists({kA, false}, QStringLiteral("3월"), false))
            if (l.odkey == key)
                pending = l.lines;
        for (const OrderListCount &l : store.findLists({kA, false}, QStringLiteral("3월"), true))
            if (l.odkey == key)
                all = l.lines;
        const qint64 shipped = scalar(QStringLiteral("select count(*) from OrderDetailMng where odkey = '%1' and odchulgo is not null").arg(key)).toLongLong();
        EXPECT_EQ(pending + shipped, all) << key.toStdString();
    }
}

TEST_F(ShippingStoreTest, LinesOfAListOrALibrary)
{
    ShippingStore store(db);
    // The key names the list: another company's list shows to anyone who has its key.
    EXPECT_EQ(idxs(store.linesOfList(kKeyA1, false)), a1Pending);
    EXPECT_EQ(idxs(store.linesOfList(kKeyA1, true)), (a1Pending + a1Shipped));
    EXPECT_EQ(idxs(store.linesOfList(kKeyB, false)), b);
    const QList<OrderLine> lines = store.linesOfList(kKeyA1, true);
    const LineColumns &cols = ShippingStore::lineColumns();
    ASSERT_EQ(lines.size(), 5);
    const QStringList shown3 = cellTexts(lines[3], cols), shown0 = cellTexts(lines[0], cols);
    EXPECT_EQ(shown3[cols.indexOf(LineColumn::Shipped)], QStringLiteral("2026-12-05 09:00:00"));
    EXPECT_EQ(shown0[cols.indexOf(LineColumn::Shipped)], QString()); // NULL shows empty
    EXPECT_EQ(shown0[cols.indexOf(LineColumn::ReceivedAmount)], QStringLiteral("2"));
    EXPECT_EQ(shown0[cols.indexOf(LineColumn::Idx)], QString::number(a1Pending[0]));

    // The library search never shows shipped lines, whatever the scope.
    EXPECT_EQ(idxs(store.linesOfLibrary({kA, false}, QStringLiteral(" 서울 "))), (QList<qint64>{a1Pending[0], a1Pending[2]}));
    EXPECT_EQ(idxs(store.linesOfLibrary({QStringLiteral("pelmar"), true}, QStringLiteral("서울"))),
              (QList<qint64>{a1Pending[0], a1Pending[2], b[0], b[1]}));
    EXPECT_TRUE(store.linesOfLibrary({kA, false}, QStringLiteral("%")).isEmpty());
}

TEST_F(ShippingStoreTest, ScannedIsbnsTrimmedBothFormsEachLineOnce)
{
    ShippingStore store(db);
    // A blank line would find every line without an ISBN; a trailing blank nothing; the ISBN-13
    // of a line stored as ISBN-10 must find it; scanning both forms lists the lines once.
    const QStringList scans{QStringLiteral("9791162540640"), QString(), QStringLiteral("   "),
                            QStringLiteral("9788983972187 "), QStringLiteral("8983972181"), QStringLiteral("0000000000")};
    EXPECT_EQ(idxs(store.linesOfIsbns({kA, false}, scans, QString(), false)),
              (QList<qint64>{a1Pending[0], a1Pending[1]}));
    EXPECT_EQ(idxs(store.linesOfIsbns({kA, false}, scans, QString(), true)),
              (QList<qint64>{a1Shipped[1], a1Pending[0], a1Pending[1], a1Shipped[0], a2Shipped}));
    EXPECT_EQ(idxs(store.linesOfIsbns({QStringLiteral("pelmar"), true}, scans, QString(), false)),
              (QList<qint64>{a1Pending[0], a1Pending[1], b[0], b[1]}));
    EXPECT_EQ(idxs(store.linesOfIsbns({kA, false}, scans, QStringLiteral("부산"), false)), (QList<qint64>{a1Pending[1]}));
    EXPECT_TRUE(store.linesOfIsbns({kA, false}, {QString(), QStringLiteral(" ")}, QString(), true).isEmpty());
}

TEST_F(ShippingStoreTest, ShipOnlyPendingCancelOnlyShipped)
{
    ShippingStore store(db);
    const QDateTime moment = QDateTime(QDate(2026, 12, 12), QTime(10, 0, 5, 678));
    // Pending own line: shipped, the moment cut to seconds.
    EXPECT_EQ(store.ship(seen(a1Pending[0], kKeyA1), kA, moment, 2), 1);
    EXPECT_EQ(stored(a1Pending[0], "odchulgo"), QStringLiteral("2026-12-12 10:00:05"));
    EXPECT_EQ(stored(a1Pending[0], "odchulgoamount"), QStringLiteral("2"));
    // Shipped already: not re-dated.
    EXPECT_EQ(store.ship(seen(a1Shipped[0], kKeyA1), kA, moment, 7), 0);
    EXPECT_EQ(stored(a1Shipped[0], "odchulgo"), QStringLiteral("2026-12-05 09:00:00"));
    EXPECT_EQ(stored(a1Shipped[0], "odchulgoamount"), QStringLiteral("1"));
    // Another company's line, or a wrong key: nothing.
    EXPECT_EQ(store.ship(seen(b[0], kKeyB), kA, moment, 1), 0);
    EXPECT_EQ(store.ship(seen(a1Pending[1], kKeyA2), kA, moment, 1), 0);
    EXPECT_EQ(stored(b[0], "odchulgo"), QStringLiteral("NULL"));
    EXPECT_FALSE(store.read(b[0], kKeyB, kA).has_value());
    EXPECT_TRUE(store.read(b[0], kKeyB, kB).has_value());
    // Never received (odipgo NULL, count 0): not shipped, and the line read back says why.
    EXPECT_EQ(store.ship(seen(a1Pending[1], kKeyA1), kA, moment, 0), 0);
    EXPECT_EQ(stored(a1Pending[1], "odchulgo"), QStringLiteral("NULL"));
    ASSERT_TRUE(store.read(a1Pending[1], kKeyA1, kA).has_value());
    EXPECT_FALSE(store.read(a1Pending[1], kKeyA1, kA)->received.isValid());
    EXPECT_TRUE(store.read(a1Pending[0], kKeyA1, kA)->received.isValid());

    // Cancel: only while shipped.
    EXPECT_EQ(store.cancel(seen(a1Shipped[0], kKeyA1), kA), 1);
    EXPECT_EQ(stored(a1Shipped[0], "odchulgo"), QStringLiteral("NULL"));
    EXPECT_EQ(stored(a1Shipped[0], "odchulgoamount"), QStringLiteral("0"));
    EXPECT_EQ(store.cancel(seen(a1Shipped[0], kKeyA1), kA), 0);
    EXPECT_EQ(store.cancel(seen(a1Pending[1], kKeyA1), kA), 0);
    // Cancelled: unshipped again for the searches; re-dating is cancel, then ship.
    EXPECT_TRUE(idxs(store.linesOfList(kKeyA1, false)).contains(a1Shipped[0]));
    EXPECT_EQ(store.ship(seen(a1Shipped[0], kKeyA1), kA, moment.addDays(1), 4), 1);
    EXPECT_EQ(stored(a1Shipped[0], "odchulgo"), QStringLiteral("2026-12-13 10:00:05"));
}

TEST_F(ShippingStoreTest, TwoUsersShipOneLineOnce)
{
    SecondConnection other;
    ShippingStore mine(db), theirs(other.db());
    // Both read the line unshipped; the other user's transaction ships first, ours then matches nothing.
    const OrderLine bothSaw = seen(a1Pending[2], kKeyA1);
    {
        SqlTransaction t(other.db());
        EXPECT_EQ(theirs.ship(bothSaw, kA, at(12, 11), 1), 1);
        t.commit();
    }
    EXPECT_EQ(inTransaction(db, [&] { return mine.ship(bothSaw, kA, at(12, 12), 5); }), 0);
    EXPECT_EQ(stored(a1Pending[2], "odchulgo"), QStringLiteral("2026-12-12 11:00:00"));
    EXPECT_EQ(stored(a1Pending[2], "odchulgoamount"), QStringLiteral("1"));
    // Both cancel: one matches.
    const OrderLine shipped = seen(a1Pending[2], kKeyA1);
    EXPECT_EQ(theirs.cancel(shipped, kA) + mine.cancel(shipped, kA), 1);
}

// A ship writes the received count the window shows, so it runs only while the receipt is the one
// shown; a cancel only while the shipment is. Each case: what A read, what B did meanwhile on its
// own connection, and the line as B left it.
TEST_F(ShippingStoreTest, WritesOnlyWhileTheReceiptAndShipmentAreAsShown)
{
    struct Case {
        const char *name;
        bool cancel;            // A cancels the shipment (else ships)
        QString before;         // the line when A reads it
        QString meanwhile;      // B's change
        QString leftAs;         // "odipgo|odipgoamount|odchulgo|odchulgoamount" after A's write
    } cases[] = {
        {"received after A's load", false, "odipgo = NULL, odipgoamount = 0",
         "odipgo = '2026-12-12 09:00:00', odipgoamount = 3", "2026-12-12 09:00:00|3|NULL|0"},
        {"received again with another count", false, "odipgo = '2026-12-04 09:00:00', odipgoamount = 2",
         "odipgo = '2026-12-12 09:00:00', odipgoamount = 3", "2026-12-12 09:00:00|3|NULL|0"},
        {"count alone corrected", false, "odipgo = '2026-12-04 09:00:00', odipgoamount = 2", "odipgoamount = 1",
         "2026-12-04 09:00:00|1|NULL|0"},
        {"shipment cancelled and made again", true,
         "odipgo = '2026-12-04 09:00:00', odipgoamount = 2, odchulgo = '2026-12-05 09:00:00', odchulgoamount = 1",
         "odchulgo = '2026-12-12 10:00:00', odchulgoamount = 2", "2026-12-04 09:00:00|2|2026-12-12 10:00:00|2"},
        {"shipment made again at the same moment", true,
         "odipgo = '2026-12-04 09:00:00', odipgoamount = 2, odchulgo = '2026-12-05 09:00:00', odchulgoamount = 1",
         "odchulgoamount = 2", "2026-12-04 09:00:00|2|2026-12-05 09:00:00|2"},
    };
    ShippingStore mine(db);
    SecondConnection other;
    const qint64 idx = a1Pending[0];
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("update OrderDetailMng set odchulgo = NULL, odchulgoamount = 0, %1 where idx = %2")
                 .arg(c.before)
                 .arg(idx));
        const OrderLine shown = seen(idx, kKeyA1);
        SqlStatement::run(other.db(),
                          QStringLiteral("update OrderDetailMng set %1 where idx = %2").arg(c.meanwhile).arg(idx));
        const int matched = inTransaction(db, [&] {
            return c.cancel ? mine.cancel(shown, kA) : mine.ship(shown, kA, at(12, 15), shown.receivedAmount);
        });
        EXPECT_EQ(matched, 0);
        EXPECT_EQ(QStringList({stored(idx, "odipgo"), stored(idx, "odipgoamount"), stored(idx, "odchulgo"),
                               stored(idx, "odchulgoamount")})
                      .join(QLatin1Char('|')),
                  c.leftAs);
        // Read again, the write goes through.
        const OrderLine again = seen(idx, kKeyA1);
        EXPECT_EQ(inTransaction(db, [&] {
                      return c.cancel ? mine.cancel(again, kA) : mine.ship(again, kA, at(12, 15), again.receivedAmount);
                  }),
                  1);
    }
}
