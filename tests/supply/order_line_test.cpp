// One order line on the test server: every column read into its own field and shown as the server
// shows it, NULL kept apart from '' where a conditional write compares them, and the grids'
// shared titles and columns kept in step.
#include "platform/sql_statement.h"
#include "supply/model/order_line.h"
#include "tests/supply/order_line_seed.h"
#include "tests/support/test_database.h"

#include <QSet>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// Rows are seeded into OrderDetailMng, read back through lineSelectAll and readLines, and the
// resulting OrderLine is compared with what the server itself reports. The fixture empties the
// table before each of its tests, so a test sees only the lines it seeded. The last test needs no
// database: it builds titles and columns from the same layouts and checks that they pair up. The
// column count is taken from CauseMemo3, so it holds only while the enumerators run from 0 without
// gaps and that one stays last.
constexpr int kColumns = int(LineColumn::CauseMemo3) + 1;

class OrderLineTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        clearTables({"OrderDetailMng"});
    }
    OrderLine read(qint64 idx)
    {
        // The where is simply appended, so lineSelectAll has to end before any condition of its
        // own.
        SqlStatement s(db, lineSelectAll() + QStringLiteral(" where idx = :IDX"));
        s.bind(QStringLiteral(":IDX"), idx).exec();
        const QList<OrderLine> lines = readLines(s);
        EXPECT_EQ(lines.size(), 1);
        // EXPECT_EQ does not stop the test; if no line was found, value(0) hands back a default
        // OrderLine instead of reading past the end.
        return lines.value(0);
    }
};

} // namespace

// A value of its own in every column (each date-time a different moment, each number a different
// number): a column read into a neighbour's field shows the neighbour's value.
TEST_F(OrderLineTest, EveryColumnShowsWhatTheServerHolds)
{
    QVariantMap row{{"odkey", "od26-1201-100000009"}, {"odlistname", "목록"}, {"odregdate", at(1, 8, 1, 1)},
                    {"odisbn", "9788983972187"}, {"odjumuncom", "서울도서관"}, {"odbaljucom", "교보문고"},
                    {"odbaljucom2", "예스24"}, {"odbaljucom3", "알라딘"}, {"odsuseonum", "EM1"}, {"odtitle", "서명"},
                    {"odauthor", "저자"}, {"odpub", "출판사"}, {"odpubdate", "2024-03"}, {"odprice", 15000},
                    {"odamount", 31}, {"odemergency", "긴급"}, {"odbalju", at(2, 9, 2, 2)}, {"odbalju2", at(3, 9, 3, 3)},
                    {"odbalju3", at(4, 9, 4, 4)}, {"odbaljunum", "bj261201090000000"}, {"odbaljuamount", 42},
                    {"odipgo", at(5, 10, 5, 5)}, {"odipgoamount", 53}, {"odchulgo", at(6, 11, 6, 6)},
                    {"odchulgoamount", 64}, {"odpayment", "70000"}, {"odpaymentdate", at(7, 0, 0, 0)}, {"oddc", "813"},
                    {"odslip_no", "S-7"}, {"odid", "kim"}, {"odofficecode", "A01"}, {"odcause1", "품절"},
                    {"odcause2", "절판"}, {"odcause3", "기타"}, {"odcausememo1", "메모1"}, {"odcausememo2", "메모2"},
                    {"odcausememo3", "메모3"}};
    const qint64 idx = seedLine(db, row);
    const OrderLine line = read(idx);
    // Stops here if the line was not read, before forty-odd comparisons fail for the same reason.
    ASSERT_EQ(line.idx, idx);
    QSet<QString> shown;
    for (int c = 0; c < kColumns; ++c) {
        const LineColumn column = LineColumn(c);
        const QString name = columnName(column);
        // A column name cannot be bound as a value, so it is placed in the text. The cast makes
        // the server write dates and numbers in its own form, which cellText has to match.
        const QVariant stored = scalar(QStringLiteral("select CAST(%1 AS CHAR) from OrderDetailMng where idx = %2")
                                           .arg(name)
                                           .arg(idx));
        // A NULL would read as empty on both sides and pass without proving anything, so a column
        // missing from the row above stops the test.
        ASSERT_FALSE(stored.isNull()) << qPrintable(name) << " is seeded";
        EXPECT_EQ(cellText(line, column), stored.toString()) << qPrintable(name);
        // The idx is given by the server and could happen to equal a seeded number such as 31, so
        // it stays out of the set.
        if (column != LineColumn::Idx)
            shown.insert(cellText(line, column));
    }
    // Two columns with the same text would collapse into one entry and make the set too small to
    // prove that no fields were swapped.
    EXPECT_EQ(shown.size(), kColumns - 1) << "every column seeded with a value of its own";
    EXPECT_EQ(line.seen(1).placed, at(2, 9, 2, 2));
    // seen counts attempts from 1, while the supplier array counts from 0: seen(3) answers with
    // odbaljucom3.
    EXPECT_EQ(line.seen(3).supplier, QStringLiteral("알라딘"));
    EXPECT_EQ(line.seen(1).orderNumber, QStringLiteral("bj261201090000000"));
    EXPECT_TRUE(line.seen(2).orderNumber.isNull()) << "the number is compared on the first attempt only";
    EXPECT_TRUE(line.isUrgent());
    EXPECT_TRUE(line.isReceived());
}

// The writes compare these with "<=>": NULL and '' must reach them as they are stored.
TEST_F(OrderLineTest, NullAndEmptyTextsReadApart)
{
    const struct {
        const char *column;
        QString (*field)(const OrderLine &);
    } cases[] = {
        {"odbaljucom", [](const OrderLine &l) { return l.supplier[0]; }},
        {"odbaljucom2", [](const OrderLine &l) { return l.supplier[1]; }},
        {"odbaljucom3", [](const OrderLine &l) { return l.supplier[2]; }},
        {"odbaljunum", [](const OrderLine &l) { return l.orderNumber; }},
        {"odpayment", [](const OrderLine &l) { return l.payment; }},
    };
    for (const auto &c : cases) {
        // A typed null variant is stored as NULL, whereas QStringLiteral("") is an empty string
        // that is not null and is stored as ''.
        const qint64 asNull = seedLine(db, {{c.column, QVariant(QMetaType(QMetaType::QString))}});
        const qint64 asEmpty = seedLine(db, {{c.column, QStringLiteral("")}});
        EXPECT_TRUE(c.field(read(asNull)).isNull()) << c.column;
        const QString empty = c.field(read(asEmpty));
        // isEmpty is also true for a null QString, so both checks are needed to tell '' from NULL.
        EXPECT_FALSE(empty.isNull()) << c.column;
        EXPECT_TRUE(empty.isEmpty()) << c.column;
    }
    // NULL date-times are invalid moments and show as empty cells.
    const OrderLine bare = read(seedLine(db, {}));
    // seedLine has no defaults for these four columns, so the insert leaves them out.
    for (LineColumn c : {LineColumn::Placed1, LineColumn::Received, LineColumn::Shipped, LineColumn::Paid})
        EXPECT_EQ(cellText(bare, c), QString()) << qPrintable(columnName(c));
    EXPECT_FALSE(bare.isReceived());
}

TEST(OrderLineGroups, TitlesAndColumnsStayInStep)
{
    using enum LineGroup;
    // Head comes first in each layout; the offset of 2 used below depends on that.
    const std::initializer_list<LineGroup> layouts[] = {
        {Head, Offices, Received, Shipped, Book, Steps},
        {Head, Offices, Book, Steps, Received, Shipped},
        {Head, Received, Shipped, Offices, Book, Steps},
        {Head, Offices, Received, Book, Steps, Shipped},
    };
    for (const auto &layout : layouts) {
        const QStringList titles = orderLineTitles(layout);
        const LineColumns columns = orderLineColumns(layout);
        // The head's check column and "no" have no line column.
        ASSERT_EQ(titles.size(), columns.size() + 2);
        // columns[0] belongs to titles[2], and so on. A group that added a title without its
        // column, or the reverse, would shift all that follow it and put these five under a wrong
        // title.
        for (int i = 0; i < columns.size(); ++i) {
            const QString title = titles[i + 2];
            if (columns[i] == LineColumn::Isbn)
                EXPECT_EQ(title, QStringLiteral("ISBN"));
            if (columns[i] == LineColumn::Received)
                EXPECT_EQ(title, QStringLiteral("입고"));
            if (columns[i] == LineColumn::Shipped)
                EXPECT_EQ(title, QStringLiteral("출고"));
            if (columns[i] == LineColumn::Supplier1)
                EXPECT_EQ(title, QStringLiteral("발주처"));
            if (columns[i] == LineColumn::Placed1)
                EXPECT_EQ(title, QStringLiteral("발주"));
        }
    }
}
