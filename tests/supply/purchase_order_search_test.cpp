// The line search of the purchase orders window on the test server: each filter, the cash-purchase
// item, typed wildcards taken literally, ISBN prefixes and forms, day ranges and company scope.
#include "platform/sql_statement.h"
#include "supply/model/purchase_order_store.h"
#include "tests/support/test_database.h"

using namespace mossbank;

namespace {

// A null balju is stored as NULL, a line not yet placed, while other blanks are stored as empty
// texts. Seeds 1 and 2 are one book under ISBN-13 and ISBN-10, seed 3 has the supplier named
// exactly 현매, seed 4 is the one line of another company, and seed 5 has its cash supplier in
// attempt 3.
struct Seed {
    const char *office, *isbn, *title, *list, *jumun, *sup1, *sup2, *sup3, *regdate, *balju;
};

// Line n (1-based) is the n-th seed.
const Seed kSeeds[] = {
    {"A01", "9788983972187", "한글 50%_할인", "3월 주문", "서울도서관", "현매_교보", "", "", "2026-12-01 10:00:00", "2026-12-05 09:00:00"},
    {"A01", "8983972181", "50% 할인", "4월 주문", "부산도서관", "", "교보문고", "", "2026-12-02 10:00:00", nullptr},
    {"A01", "9791189000000", "책", "4월 주문", "", "현매", "", "", "2026-12-02 10:00:00", "2026-12-04 23:59:59"},
    {"B02", "8900000000", "책", "3월 주문", "", "현매_교보", "", "", "2026-12-02 10:00:00", nullptr},
    {"A01", "8912345678", "책", "", "", "", "", "현매_알라딘", "2026-12-02 10:00:00", "2026-12-06 00:00:00"},
};

// Stores the seeds afresh for each test and translates search results back into seed numbers, so
// the expected lists do not depend on the idx values the server assigns.
class PurchaseOrderSearchTest : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        clearTables({"OrderDetailMng"});
        for (const Seed &s : kSeeds) {
            SqlStatement insert(db, QStringLiteral("insert into OrderDetailMng (odkey, odofficecode, odisbn, odtitle, odlistname, "
                                                   "odjumuncom, odbaljucom, odbaljucom2, odbaljucom3, odregdate, odbalju) "
                                                   "values ('od26-1201-100000000', :O, :I, :T, :L, :J, :S1, :S2, :S3, :R, :B)"));
            insert.bind(":O", QString::fromUtf8(s.office)).bind(":I", QString::fromUtf8(s.isbn))
                .bind(":T", QString::fromUtf8(s.title)).bind(":L", QString::fromUtf8(s.list))
                .bind(":J", QString::fromUtf8(s.jumun)).bind(":S1", QString::fromUtf8(s.sup1))
                .bind(":S2", QString::fromUtf8(s.sup2)).bind(":S3", QString::fromUtf8(s.sup3))
                .bind(":R", QString::fromUtf8(s.regdate))
                .bind(":B", s.balju ? QVariant(QString::fromUtf8(s.balju)) : QVariant(QMetaType(QMetaType::QString)))
                .exec();
            // Appended in seed order, so the position in ids plus 1 is the seed number.
            ids.append(insert.lastInsertId().toLongLong());
        }
    }
    // Which seeds (1-based) a search finds, in order.
    QList<int> found(const PurchaseOrderFilter &filter, bool master = false)
    {
        // The result order is kept, so an expected list checks sorting as well. A line that is not
        // a seed gives -1 + 1 = 0, which no expected list contains.
        QList<int> seeds;
        for (const OrderLine &l : PurchaseOrderStore(db).search(filter, master, QStringLiteral("A01")))
            seeds.append(int(ids.indexOf(l.idx)) + 1);
        return seeds;
    }
    QList<qint64> ids;
};

// bySupplier is set even when there are no items and no name, which lets a case test a supplier
// filter that is switched on but empty.
PurchaseOrderFilter suppliers(const QStringList &items, const QString &typed = {})
{
    PurchaseOrderFilter f;
    f.bySupplier = true;
    f.supplierItems = items;
    f.supplierName = typed;
    return f;
}

// The pointer to member picks which optional text to fill. The other fields stay unset, so a case
// tests one filter alone.
PurchaseOrderFilter with(std::optional<QString> PurchaseOrderFilter::*field, const QString &text)
{
    PurchaseOrderFilter f;
    f.*field = text;
    return f;
}

// The days are passed on as given, without sorting, so that a reversed range reaches the search.
PurchaseOrderFilter days(std::optional<QPair<QDate, QDate>> PurchaseOrderFilter::*field, QDate from, QDate to)
{
    PurchaseOrderFilter f;
    f.*field = QPair<QDate, QDate>(from, to);
    return f;
}

} // namespace

TEST_F(PurchaseOrderSearchTest, EachFilterFindsItsLines)
{
    // Seed 3 was placed at 23:59:59 on the 4th, seed 1 on the 5th and seed 5 at 00:00:00 on the
    // 6th. A single day must therefore run to its last second, and a range must include its last
    // day.
    const QDate d1(2026, 12, 1), d4(2026, 12, 4), d5(2026, 12, 5), d6(2026, 12, 6);
    // Several seeds are near misses. Taken as a pattern, 50%_ would also match "50% 할인" of seed 2.
    // The prefix 89 must skip seed 3, which has 89 further inside its ISBN. The typed name 교보
    // finds 현매_교보 in attempt 1 of seed 1 but not 교보문고 in attempt 2 of seed 2.
    const struct {
        const char *name;
        PurchaseOrderFilter filter;
        bool master;
        QList<int> expected;
    } cases[] = {
        {"store item matches any attempt by equality", suppliers({"교보문고"}), false, {2}},
        {"cash item: every cash supplier, not one named exactly 현매", suppliers({"현매"}), false, {1, 5}},
        {"cash item for a master user: every company", suppliers({"현매"}), true, {1, 4, 5}},
        {"two items", suppliers({"교보문고", "현매"}), false, {1, 2, 5}},
        {"typed name: attempt 1 only", suppliers({}, QStringLiteral(" 교보 ")), false, {1}},
        {"supplier filter adding nothing finds nothing", suppliers({}, QStringLiteral("  ")), false, {}},
        {"ordering library", with(&PurchaseOrderFilter::jumun, QStringLiteral(" 서울 ")), false, {1}},
        {"list name", with(&PurchaseOrderFilter::listName, QStringLiteral("3월")), false, {1}},
        {"typed % and _ are literal", with(&PurchaseOrderFilter::title, QStringLiteral("50%_")), false, {1}},
        {"title", with(&PurchaseOrderFilter::title, QStringLiteral("할인")), false, {1, 2}},
        {"ISBN is a prefix", with(&PurchaseOrderFilter::isbn, QStringLiteral("89")), false, {2, 5}},
        {"ISBN-10 finds the ISBN-13 line", with(&PurchaseOrderFilter::isbn, QStringLiteral("8983972181")), false, {1, 2}},
        {"ISBN-13 finds the ISBN-10 line", with(&PurchaseOrderFilter::isbn, QStringLiteral(" 9788983972187")), false, {1, 2}},
        {"hyphens and blanks are dropped", with(&PurchaseOrderFilter::isbn, QStringLiteral("978-89-8397 218-7")), false, {1, 2}},
        {"a hyphenated ISBN-10", with(&PurchaseOrderFilter::isbn, QStringLiteral("89-8397-218-1")), false, {1, 2}},
        {"a hyphenated prefix", with(&PurchaseOrderFilter::isbn, QStringLiteral("89-1")), false, {5}},
        {"hyphens alone find nothing", with(&PurchaseOrderFilter::isbn, QStringLiteral(" - ")), false, {}},
        {"placed one day covers the whole day", days(&PurchaseOrderFilter::placedDays, d4, d4), false, {3}},
        {"placed range", days(&PurchaseOrderFilter::placedDays, d4, d6), false, {1, 3, 5}},
        {"reversed range finds nothing", days(&PurchaseOrderFilter::placedDays, d6, d4), false, {}},
        {"registration day", days(&PurchaseOrderFilter::orderDays, d1, d1), false, {1}},
        {"no filter: own company", PurchaseOrderFilter{}, false, {1, 2, 3, 5}},
    };
    for (const auto &c : cases) {
        // Adds the case name to a failure, since the checks of all cases share one source line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(found(c.filter, c.master), c.expected);
    }
    (void)d5;
}

TEST_F(PurchaseOrderSearchTest, TypedTextIsBoundNeverPasted)
{
    // Pasted into a quoted SQL text, this name would end the text and add a condition that is true
    // for every line.
    PurchaseOrderFilter f = suppliers({"교보문고"}, QStringLiteral("x' or '1'='1"));
    f.title = QStringLiteral("제목");
    // Builds the query without running it, so the SQL text itself can be examined: typed values
    // must be absent from it.
    const BoundQuery q = purchaseOrderSearch(f, false, QStringLiteral("A01"));
    EXPECT_FALSE(q.sql.contains(QStringLiteral("x'")));
    EXPECT_FALSE(q.sql.contains(QStringLiteral("제목")));
    // The group of supplier alternatives ends with a false term, so a filter that adds none of
    // them matches nothing, as the blank supplier case above expects.
    EXPECT_TRUE(q.sql.contains(QStringLiteral(" 1=2 ) ")));
    // No seed has 제목 in its title, so that filter would hide the effect of the typed name. Without
    // it the item 교보문고 finds seed 2, and more seeds would appear if the quote changed the
    // condition.
    f.title.reset();
    EXPECT_EQ(found(f), QList<int>{2}); // the quote in the typed name finds nothing more
}
