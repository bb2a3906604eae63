// The purchase-attempt writes: each matches only a line that still holds what the caller saw.
#include "platform/db_settings.h"
#include "platform/sql_statement.h"
#include "supply/model/purchase_attempt_store.h"
#include "tests/support/test_database.h"

using namespace mossbank;

namespace {

// Two company codes: the caller acts for the first, and lines of the second test the company
// scope.
const QString kOwn = QStringLiteral("ofc1");
const QString kOther = QStringLiteral("ofc2");

class PurchaseAttemptTest : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because clearTables needs its connection.
        DatabaseTest::SetUp();
        clearTables({"OrderDetailMng"});
    }

    // Inserts a line with a supplier for attempt 1 and nothing given for attempts 2 and 3. The
    // order key is the same in each call, so lines differ by their idx.
    AttemptLine addLine(const QString &office, const QString &supplier1 = QStringLiteral("인터파크"))
    {
        SqlStatement insert(db, QStringLiteral("insert into OrderDetailMng (odkey, odofficecode, odtitle, odbaljucom) "
                                               "values (:K, :O, :T, :S)"));
        insert.bind(QStringLiteral(":K"), QStringLiteral("od26-1212-000000001"))
            .bind(QStringLiteral(":O"), office)
            .bind(QStringLiteral(":T"), QStringLiteral("책"))
            .bind(QStringLiteral(":S"), supplier1)
            .exec();
        return {insert.lastInsertId().toLongLong(), QStringLiteral("od26-1212-000000001")};
    }

    OrderLine state(const AttemptLine &line)
    {
        // The empty office with a final true reads a line of either company, so the tests can
        // inspect what a refused write left behind. If the read fails, the check reports it and
        // value_or returns a blank line instead of reading an empty optional.
        auto s = PurchaseAttemptStore(db).read(line, QString(), true);
        EXPECT_TRUE(s.has_value());
        return s.value_or(OrderLine{});
    }

    // Has no milliseconds, so it can come back equal from a column that keeps whole seconds.
    const QDateTime at{QDate(2026, 12, 12), QTime(10, 0, 5)};
};

} // namespace

TEST_F(PurchaseAttemptTest, WritesMatchOnlyWhatWasSeen)
{
    PurchaseAttemptStore store(db);
    // Every attempt gets a line of its own, so no round starts from what another has written.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const AttemptLine line = addLine(kOwn);
        // The view before placing is kept on purpose: once place() has changed the line, it serves
        // as the outdated view in the refused writes.
        const AttemptSeen fresh = state(line).seen(n);
        // The writes return the number of lines changed: 1 means written, 0 means that nothing
        // matched.
        EXPECT_EQ(store.place(n, state(line), kOwn, at, QStringLiteral("교보문고"), QStringLiteral("bj261212100005000")), 1);
        const OrderLine placed = state(line);
        EXPECT_EQ(placed.seen(n).supplier, QStringLiteral("교보문고"));
        EXPECT_EQ(placed.seen(n).placed, at);
        // Read from attempt 1 in each round: placing attempt 2 or 3 must not put its number there.
        EXPECT_EQ(placed.seen(1).orderNumber, n == 1 ? QStringLiteral("bj261212100005000") : QString());

        // The stale view (before placing) no longer matches: nothing is written.
        EXPECT_EQ(store.setSupplier(n, line, fresh, kOwn, at.addSecs(60), QStringLiteral("예스24")), 0);
        EXPECT_EQ(store.cancel(n, line, fresh, kOwn), 0);
        EXPECT_EQ(store.saveReason(n, line, fresh, kOwn, QStringLiteral("품절"), QString(), QString()), 0);
        // Three refused writes later, the supplier from place() is still there.
        EXPECT_EQ(state(line).seen(n).supplier, QStringLiteral("교보문고"));

        // Another company's user addresses by the own office: no match.
        EXPECT_EQ(store.cancel(n, line, placed.seen(n), kOther), 0);

        // The view taken after placing still matches, because the refused writes changed nothing.
        EXPECT_EQ(store.saveReason(n, line, placed.seen(n), kOwn, QStringLiteral("절판"), QStringLiteral("메모"),
                                   QStringLiteral("교보문고")), 1);
        // cause counts attempts from 0 while seen() counts from 1, hence n - 1.
        EXPECT_EQ(state(line).cause[n - 1], QStringLiteral("절판"));

        // A cancel keeps the number and the reasons.
        EXPECT_EQ(store.cancel(n, line, state(line).seen(n), kOwn), 1);
        // The cancel was given a view read after the reason was saved, so it does not depend on
        // whether that save altered a compared value. Date and supplier are emptied, number and
        // reason stay.
        const OrderLine cancelled = state(line);
        EXPECT_FALSE(cancelled.seen(n).placed.isValid());
        EXPECT_EQ(cancelled.seen(n).supplier, QString(""));
        EXPECT_EQ(cancelled.seen(1).orderNumber, n == 1 ? QStringLiteral("bj261212100005000") : QString());
        EXPECT_EQ(cancelled.cause[n - 1], QStringLiteral("절판"));
    }
}

TEST_F(PurchaseAttemptTest, MasterCancelReachesAnyCompanyOtherWritesDoNot)
{
    PurchaseAttemptStore store(db);
    // The line belongs to ofc2 while the writes below come from ofc1.
    const AttemptLine line = addLine(kOther);
    const AttemptSeen seen = state(line).seen(1);
    EXPECT_EQ(store.place(1, state(line), kOwn, at, QStringLiteral("교보문고"), QStringLiteral("bj1")), 0);
    EXPECT_EQ(store.setSupplierOnly(1, line, seen, kOwn, QStringLiteral("교보문고")), 0);
    // The final true lifts the company condition for the cancel. The view from the start still
    // matches because the two writes above changed nothing.
    EXPECT_EQ(store.cancel(1, line, seen, kOwn, true), 1);
    EXPECT_FALSE(store.read(line, kOwn).has_value());
    EXPECT_TRUE(store.read(line, kOther).has_value());

    // The key exists but the idx does not. The final true lifts the company condition only, so a
    // missing line still gives 0 and no value.
    const AttemptLine gone{line.idx + 1000, line.odkey};
    EXPECT_EQ(store.cancel(1, gone, seen, kOwn, true), 0);
    EXPECT_FALSE(store.read(gone, kOwn, true).has_value());
}

TEST_F(PurchaseAttemptTest, SupplierOnlyKeepsTheDateAndEmptyDateWritesNull)
{
    PurchaseAttemptStore store(db);
    const AttemptLine line = addLine(kOwn);
    // Each write changes what the next one is compared with, so the line is read again for each
    // call. ASSERT is used because the later steps need the earlier ones to have been written.
    ASSERT_EQ(store.setSupplier(2, line, state(line).seen(2), kOwn, at, QStringLiteral("반디")), 1);
    ASSERT_EQ(store.setSupplierOnly(2, line, state(line).seen(2), kOwn, QStringLiteral("영풍")), 1);
    EXPECT_EQ(state(line).seen(2).placed, at);
    EXPECT_EQ(state(line).seen(2).supplier, QStringLiteral("영풍"));
    // An invalid QDateTime stands for no date and clears the stored one.
    ASSERT_EQ(store.setSupplier(2, line, state(line).seen(2), kOwn, QDateTime(), QString("")), 1);
    EXPECT_FALSE(state(line).seen(2).placed.isValid());
}

TEST_F(PurchaseAttemptTest, TwoConnectionsOneWins)
{
    const AttemptLine line = addLine(kOwn);
    // Read once, before either connection writes, as if two users had the same line on screen.
    const OrderLine seen = state(line);
    // Qt keeps connections by name, so the second one needs a name of its own to exist beside the
    // first.
    QSqlDatabase second = addMysqlConnection(QStringLiteral("attempt-second"), DbSettings::fromEnvironment());
    ensureOpen(second);
    // The two calls run one after the other. The first changes the line, so the second, still
    // holding the old view, matches nothing and cannot replace number bj2.
    EXPECT_EQ(PurchaseAttemptStore(second).place(1, seen, kOwn, at, QStringLiteral("알라딘"), QStringLiteral("bj2")), 1);
    EXPECT_EQ(PurchaseAttemptStore(db).place(1, seen, kOwn, at, QStringLiteral("북센"), QStringLiteral("bj3")), 0);
    EXPECT_EQ(state(line).seen(1).orderNumber, QStringLiteral("bj2"));
    second.close();
}
