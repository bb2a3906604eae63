// The payment statements on the test server: groups and totals of purchase orders, the filters
// alone and together, lines without a purchase-order number, and payments of two users at once.
#include "platform/sql_transaction.h"
#include "supply/model/payment_store.h"
#include "tests/support/test_database.h"
#include "tests/supply/order_line_seed.h"

using namespace mossbank;
using namespace mossbank::test;

namespace {

const QString kA = QStringLiteral("A01");
const QString kPo1 = QStringLiteral("bj26120109000001");
const QString kPo2 = QStringLiteral("bj26120209000002");

class PaymentStoreTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        clearTables({"OrderDetailMng"});
        // Purchase order 1: 100 x 2, 120 x 1 (paid), nothing x 5 -> 320.
        l1 = seedLine(db, {{"odbaljunum", kPo1}, {"odprice", 100}, {"odamount", 2}, {"odbalju", at(3, 23, 59, 59)},
                           {"odbaljucom", "교보문고"}});
        l2 = seedLine(db, {{"odbaljunum", kPo1}, {"odprice", 120}, {"odamount", 1}, {"odbalju", at(4)},
                           {"odbaljucom2", "현매_동네서점"}, {"odpayment", "1,000"}, {"odpaymentdate", at(10)}});
        l3 = seedLine(db, {{"odbaljunum", kPo1}, {"odprice", 0}, {"odamount", 5}, {"odbaljucom", "현매"}});
        // Purchase order 2, over 2^31 won.
        l4 = seedLine(db, {{"odbaljunum", kPo2}, {"odprice", 2000000000}, {"odamount", 3}, {"odbalju", at(5)},
                           {"odlistname", "12월 2차"}, {"odregdate", at(2, 9)}});
        l5 = seedLine(db, {{"odbaljunum", kPo2}, {"odprice", 1}, {"odamount", 1}, {"odbalju", at(5)},
                           {"odlistname", "12월 2차"}, {"odregdate", at(2, 9)}});
        // No purchase order: '' and NULL alike, grouped by their own values.
        l6 = seedLine(db, {{"odbaljunum", ""}, {"odlistname", "무번호"}, {"odprice", 10}, {"odamount", 1}});
        l7 = seedLine(db, {{"odlistname", "무번호"}, {"odprice", 5}, {"odamount", 1}});
        l8 = seedLine(db, {{"odlistname", "무번호"}, {"odjumuncom", "부산도서관"}, {"odprice", 7}, {"odamount", 1}});
        // Another company's line under the same number, and the master company's own.
        seedLine(db, {{"odbaljunum", kPo1}, {"odofficecode", "B02"}, {"odprice", 1000}, {"odamount", 1}});
        seedLine(db, {{"odbaljunum", ""}, {"odofficecode", "B02"}, {"odlistname", "무번호"}, {"odprice", 1000}, {"odamount", 1}});
        seedLine(db, {{"odbaljunum", "bj26120309000003"}, {"odofficecode", "pelmar"}, {"odprice", 1}, {"odamount", 1}});
    }
    // Each row as "number/list/payment/total".
    static QStringList rows(const QList<PaymentGroup> &groups)
    {
        QStringList out;
        for (const PaymentGroup &g : groups)
            out.append(QStringLiteral("%1/%2/%3/%4").arg(g.number, g.listName.toString(), lineCellText(g.payment)).arg(g.total));
        return out;
    }
    static QList<qint64> idxs(const QList<OrderLine> &lines)
    {
        QList<qint64> out;
        for (const OrderLine &l : lines)
            out.append(l.idx);
        return out;
    }
    PaymentGroup groupOf(const QString &number, const QString &payment = {}, const QString &library = {})
    {
        for (const PaymentGroup &g : PaymentStore(db).search(kA, {})) {
            if (g.number == number && lineCellText(g.payment) == payment
                && (library.isEmpty() || g.jumuncom.toString() == library))
                return g;
        }
        ADD_FAILURE() << "no group " << number.toStdString();
        return {};
    }

    qint64 l1 = 0, l2 = 0, l3 = 0, l4 = 0, l5 = 0, l6 = 0, l7 = 0, l8 = 0;
};

const QString kPo2Row = QStringLiteral("bj26120209000002/12월 2차//6000000001");
const QString kPo1Unpaid = QStringLiteral("bj26120109000001/12월 도서관//320");
const QString kPo1Paid = QStringLiteral("bj26120109000001/12월 도서관/1,000/320");
const QString kNone = QStringLiteral("/무번호//15");
const QString kNoneBusan = QStringLiteral("/무번호//7");

} // namespace

TEST_F(PaymentStoreTest, FiltersAloneAndTogether)
{
    using Days = std::pair<QDate, QDate>;
    const auto day = [](int d) { return QDate(2026, 12, d); };
    struct Case {
        const char *name;
        PaymentFilter filter;
        QStringList expected;
    };
    PaymentFilter all, list, cash, supplier, unpaid, ordered, balju3, balju4, reg2, reg1, reversed, combined;
    list.listName = QStringLiteral("2차");
    cash.cashPurchase = true;
    supplier.supplier = QStringLiteral("교보");
    unpaid.unpaid = true;
    ordered.ordered = true;
    balju3.orderedDays = Days{day(3), day(3)};
    balju4.orderedDays = Days{day(4), day(4)};
    reg2.registeredDays = Days{day(2), day(2)};
    reg1.registeredDays = Days{day(1), day(1)};
    reversed.registeredDays = Days{day(2), day(1)};
    combined.unpaid = combined.ordered = true;
    combined.supplier = QStringLiteral("교보");
    const Case cases[] = {
        {"none", all, {kPo2Row, kPo1Unpaid, kPo1Paid, kNone, kNoneBusan}},
        {"list name", list, {kPo2Row}},
        // "현매_동네서점" is a cash purchase, the bare "현매" is not.
        {"cash purchase", cash, {kPo1Paid}},
        {"supplier", supplier, {kPo1Unpaid}},
        // Partly paid: the unpaid part as a row, with the whole purchase order's total.
        {"unpaid", unpaid, {kPo2Row, kPo1Unpaid, kNone, kNoneBusan}},
        {"ordered", ordered, {kPo2Row, kPo1Unpaid, kPo1Paid}},
        // One day: 23:59:59 in, the next day's 00:00:00 out.
        {"ordered on the 3rd", balju3, {kPo1Unpaid}},
        {"ordered on the 4th", balju4, {kPo1Paid}},
        {"registered on the 2nd", reg2, {kPo2Row}},
        {"registered on the 1st", reg1, {kPo1Unpaid, kPo1Paid, kNone, kNoneBusan}},
        {"reversed range", reversed, {}},
        {"combined", combined, {kPo1Unpaid}},
    };
    PaymentStore store(db);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList got = rows(store.search(kA, c.filter));
        QStringList expected = c.expected;
        // The server orders the groups of one number as it likes: compare by number, then text.
        const auto order = [](const QString &a, const QString &b) {
            const QString na = a.section('/', 0, 0), nb = b.section('/', 0, 0);
            return na != nb ? na > nb : a < b;
        };
        std::sort(got.begin(), got.end(), order);
        std::sort(expected.begin(), expected.end(), order);
        EXPECT_EQ(got, expected);
    }
    // The newest number first, unnumbered last.
    const QList<PaymentGroup> groups = store.search(kA, {});
    ASSERT_EQ(groups.size(), 5);
    EXPECT_EQ(groups.first().number, kPo2);
    EXPECT_FALSE(groups.last().numbered());
    // A master user's company sees its own lines only.
    EXPECT_EQ(rows(store.search(QStringLiteral("pelmar"), {})), (QStringList{QStringLiteral("bj26120309000003/12월 도서관//1")}));
}

TEST_F(PaymentStoreTest, TotalsAreTheSqlSumsOfTheirLines)
{
    PaymentStore store(db);
    const QList<PaymentGroup> groups = store.search(kA, {});
    // Two purchase orders (one paid in part, so two rows) and two unnumbered groups.
    ASSERT_EQ(groups.size(), 5);
    for (const PaymentGroup &g : groups) {
        const QString where = g.numbered()
            ? QStringLiteral("odbaljunum = '%1'").arg(g.number)
            : QStringLiteral("ifnull(odbaljunum, '') = '' and odjumuncom = '%1'").arg(g.jumuncom.toString());
        const qint64 sum = scalar(QStringLiteral("select cast(sum(odprice * odamount) as signed) from OrderDetailMng "
                                                 "where odofficecode = 'A01' and ")
                                  + where)
                               .toLongLong();
        EXPECT_EQ(g.total, sum) << g.number.toStdString();
    }
}

TEST_F(PaymentStoreTest, LinesOfARowAndTheLinesItStandsFor)
{
    PaymentStore store(db);
    const PaymentGroup unpaid = groupOf(kPo1);
    // The click shows the whole purchase order of the own office.
    EXPECT_EQ(idxs(store.linesOf(kA, unpaid)), (QList<qint64>{l1, l2, l3}));
    // A save without ticks pays only the lines the row stands for.
    EXPECT_EQ(idxs(store.linesStoodFor(kA, unpaid)), (QList<qint64>{l1, l3}));
    EXPECT_EQ(idxs(store.linesStoodFor(kA, groupOf(kPo1, QStringLiteral("1,000")))), (QList<qint64>{l2}));
    // An unnumbered row: its own group, NULL and '' numbers together, never another library's.
    const PaymentGroup none = groupOf(QString(), QString(), QStringLiteral("서울도서관"));
    EXPECT_EQ(idxs(store.linesOf(kA, none)), (QList<qint64>{l6, l7}));
    EXPECT_EQ(idxs(store.linesStoodFor(kA, none)), (QList<qint64>{l6, l7}));
    EXPECT_EQ(idxs(store.readNow(kA, {l7, l1, 999999})), (QList<qint64>{l1, l7}));
}

TEST_F(PaymentStoreTest, PaymentWritesOnlyWhileThePaymentDateIsAsRead)
{
    SecondConnection other;
    PaymentStore mine(db), theirs(other.db());
    const QList<OrderLine> read = mine.linesStoodFor(kA, groupOf(kPo1));
    QList<PaymentTarget> targets;
    for (const OrderLine &l : read)
        targets.append({l.idx, l.odkey, l.paid});
    ASSERT_EQ(targets.size(), 2);
    // The other user pays the second line meanwhile.
    EXPECT_TRUE(theirs.pay(kA, {targets[1]}, QStringLiteral("500"), at(11).addSecs(3600)).isEmpty());
    // Ours misses that line and rolls the whole save back.
    struct Missed {};
    QList<qint64> missed;
    EXPECT_THROW(inTransaction(db, [&] {
                     missed = mine.pay(kA, targets, QStringLiteral("1,234,000"), at(12));
                     if (!missed.isEmpty())
                         throw Missed{};
                 }),
                 Missed);
    EXPECT_EQ(missed, (QList<qint64>{l3}));
    EXPECT_TRUE(scalar(QStringLiteral("select odpaymentdate from OrderDetailMng where idx = %1").arg(l1)).isNull());
    EXPECT_EQ(scalar(QStringLiteral("select odpayment from OrderDetailMng where idx = %1").arg(l3)).toString(), QStringLiteral("500"));

    // Read afresh, the save goes through; the amount is stored as shown, the date at midnight.
    targets.clear();
    for (const OrderLine &l : mine.readNow(kA, {l1, l3}))
        targets.append({l.idx, l.odkey, l.paid, l.payment});
    EXPECT_TRUE(inTransaction(db, [&] { return mine.pay(kA, targets, QStringLiteral("1,234,000"), at(12)); }).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat(odpayment, ' ', odpaymentdate) order by idx) from OrderDetailMng "
                                    "where idx in (%1, %2)").arg(l1).arg(l3)).toString(),
              QStringLiteral("1,234,000 2026-12-12 00:00:00,1,234,000 2026-12-12 00:00:00"));
    // Another company's line is never written.
    const qint64 foreign = scalar("select idx from OrderDetailMng where odofficecode = 'B02' limit 1").toLongLong();
    EXPECT_EQ(mine.pay(kA, {{foreign, QStringLiteral("od26-1201-100000001"), {}, {}}}, QStringLiteral("1"), at(12)),
              (QList<qint64>{foreign}));
}

// A payment date is a day at midnight: a second payment on the same day changes the amount alone,
// and a save whose question was open meanwhile must not write over that amount unseen.
TEST_F(PaymentStoreTest, SameDayRepaymentByAnotherUserIsNotOverwritten)
{
    SecondConnection other;
    PaymentStore mine(db), theirs(other.db());
    const QList<OrderLine> read = mine.readNow(kA, {l2});
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].payment, QStringLiteral("1,000"));
    const PaymentTarget seen{read[0].idx, read[0].odkey, read[0].paid, read[0].payment};
    // The other user, who read the same line, pays it again on the same day with another amount.
    EXPECT_TRUE(inTransaction(other.db(), [&] { return theirs.pay(kA, {seen}, QStringLiteral("2,000"), at(10)); }).isEmpty());
    // Our save, on the line as we read it, matches nothing and leaves their amount.
    EXPECT_EQ(inTransaction(db, [&] { return mine.pay(kA, {seen}, QStringLiteral("3,000"), at(10)); }),
              (QList<qint64>{l2}));
    EXPECT_EQ(scalar(QStringLiteral("select odpayment from OrderDetailMng where idx = %1").arg(l2)).toString(),
              QStringLiteral("2,000"));
    // An empty stored amount is not NULL: each is matched as itself.
    exec(QStringLiteral("update OrderDetailMng set odpayment = '' where idx = %1").arg(l2));
    const QList<OrderLine> empty = mine.readNow(kA, {l2});
    ASSERT_EQ(empty.size(), 1);
    EXPECT_FALSE(empty[0].payment.isNull());
    EXPECT_TRUE(inTransaction(db, [&] {
                    return mine.pay(kA, {{l2, empty[0].odkey, empty[0].paid, empty[0].payment}}, QStringLiteral("4,000"), at(10));
                }).isEmpty());
}
