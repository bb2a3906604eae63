// A line read from the server is written only while every compared column is as read (that every
// write of an order line goes through these functions is held by the census of writes,
// tests/platform/write_census_test.cpp).
#include "platform/sql_statement.h"
#include "supply/model/line_writes.h"
#include "supply/model/receipt_store.h"
#include "tests/supply/order_line_seed.h"
#include "tests/support/test_database.h"

#include <QMap>

using namespace mossbank;
using namespace mossbank::test;

namespace {

class LineWritesTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        clearTables({"OrderDetailMng"});
    }
    OrderLine read(qint64 idx) { return ReceiptStore(db).read(idx).value_or(OrderLine{}); }
};

} // namespace

// A line read with every column filled, and one with every nullable column NULL: the whole line as
// read matches, and another user's change of any one column (NULL to '', a second, a letter case,
// a count) makes it match nothing.
TEST_F(LineWritesTest, ALineAsReadMatchesAndAnyColumnChangedMeanwhileDoesNot)
{
    const qint64 full = seedLine(db, {{"odbaljucom", "알라딘"}, {"odbaljucom2", "Kyobo"}, {"odbaljucom3", ""},
                                      {"odbalju", at(2, 9)}, {"odbalju2", at(3, 9)}, {"odbalju3", at(4, 9)},
                                      {"odbaljunum", "bj1"}, {"odbaljuamount", 1}, {"odipgo", at(5, 9)},
                                      {"odipgoamount", 2}, {"odchulgo", at(6, 9)}, {"odchulgoamount", 3},
                                      {"odpayment", "1,000"}, {"odpaymentdate", at(7)}, {"oddc", "dc"},
                                      {"odslip_no", "s1"}, {"odid", "kim"}, {"odcause1", "품절"},
                                      {"odcause2", ""}, {"odcause3", "절판"}, {"odcausememo1", "m1"},
                                      {"odcausememo2", ""}, {"odcausememo3", "m3"}, {"odsuseonum", "Q1"},
                                      {"odauthor", "저자"}, {"odpub", "출판"}, {"odpubdate", "20240305"},
                                      {"odemergency", "긴급"}, {"odprice", 12000}, {"odamount", 4}});
    const qint64 bare = seedLine(db, {{"odlistname", QVariant(QMetaType(QMetaType::QString))},
                                      {"odregdate", QVariant(QMetaType(QMetaType::QDateTime))},
                                      {"odisbn", QVariant(QMetaType(QMetaType::QString))},
                                      {"odjumuncom", QVariant(QMetaType(QMetaType::QString))},
                                      {"odtitle", QVariant(QMetaType(QMetaType::QString))}});
    // Each column and the change another user makes to it, on the full line and on the bare one.
    const QMap<QString, QPair<QString, QString>> changes{
        {"odlistname", {"'12월 도서관 '", "''"}},  {"odregdate", {"'2026-12-01 10:00:01'", "'2026-12-01 10:00:00'"}},
        {"odisbn", {"'9788983972188'", "''"}},     {"odjumuncom", {"'서울 도서관'", "''"}},
        {"odbaljucom", {"'알라딘 '", "''"}},       {"odbaljucom2", {"'KYOBO'", "''"}},
        {"odbaljucom3", {"NULL", "''"}},           {"odsuseonum", {"'q1'", "''"}},
        {"odtitle", {"'책 '", "''"}},              {"odauthor", {"NULL", "''"}},
        {"odpub", {"'출판사'", "''"}},             {"odpubdate", {"'20240306'", "''"}},
        {"odprice", {"12001", "1"}},               {"odamount", {"5", "1"}},
        {"odemergency", {"''", "''"}},             {"odbalju", {"NULL", "'2026-12-02 09:00:00'"}},
        {"odbalju2", {"'2026-12-03 09:00:01'", "'2026-12-03 09:00:00'"}},
        {"odbalju3", {"NULL", "'2026-12-04 09:00:00'"}},
        {"odbaljunum", {"'BJ1'", "''"}},           {"odbaljuamount", {"0", "1"}},
        {"odipgo", {"NULL", "'2026-12-05 09:00:00'"}}, {"odipgoamount", {"0", "1"}},
        {"odchulgo", {"'2026-12-06 09:00:01'", "'2026-12-06 09:00:00'"}}, {"odchulgoamount", {"2", "1"}},
        {"odpayment", {"'2,000'", "''"}},          {"odpaymentdate", {"NULL", "'2026-12-07 00:00:00'"}},
        {"oddc", {"'DC'", "''"}},                  {"odslip_no", {"NULL", "''"}},
        {"odid", {"'lee'", "''"}},                 {"odcause1", {"'절판'", "''"}},
        {"odcause2", {"NULL", "''"}},              {"odcause3", {"''", "''"}},
        {"odcausememo1", {"'M1'", "''"}},          {"odcausememo2", {"NULL", "''"}},
        {"odcausememo3", {"'m3 '", "''"}},
    };
    ASSERT_EQ(changes.size(), wholeLineColumns().size());
    SecondConnection other;
    for (const qint64 idx : {full, bare}) {
        const OrderLine shown = read(idx);
        const RowKey key = ownLineKey(idx, shown.odkey, QStringLiteral("A01"));
        const SeenValues seen = seenOf(shown, wholeLineColumns());
        // As read: matched (the title written as it was).
        EXPECT_EQ(updateOrderLine(db, key, {{QStringLiteral("odtitle"), lineValue(shown, LineColumn::Title)}}, seen), 1);
        for (LineColumn column : wholeLineColumns()) {
            const QString name = columnName(column);
            ASSERT_TRUE(changes.contains(name)) << name.toStdString();
            const QString change = idx == full ? changes[name].first : changes[name].second;
            SCOPED_TRACE((name + QStringLiteral(" = ") + change + (idx == full ? " (full)" : " (bare)")).toStdString());
            SqlStatement::run(other.db(), QStringLiteral("update OrderDetailMng set %1 = %2 where idx = %3")
                                              .arg(name, change)
                                              .arg(idx));
            EXPECT_EQ(updateOrderLine(db, key, {{QStringLiteral("odtitle"), QStringLiteral("써 봄")}}, seen), 0);
            // Put back as read for the next column.
            SqlStatement put(other.db(), QStringLiteral("update OrderDetailMng set %1 = :V where idx = %2").arg(name).arg(idx));
            put.bind(QStringLiteral(":V"), lineValue(shown, column)).exec();
        }
        EXPECT_EQ(deleteOrderLine(db, key, seen), 1);
    }
    // Both deleted.
    EXPECT_EQ(scalar("select count(*) from OrderDetailMng").toInt(), 0);
}
