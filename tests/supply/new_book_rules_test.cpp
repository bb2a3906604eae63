// The new-book rules without a server: date windows, the price cap, order line cells, order
// numbers, level scopes and the delivering-office setting.
#include "supply/model/clock_keys.h"
#include "supply/model/new_book_rules.h"

#include <gtest/gtest.h>

using namespace mossbank;
using namespace mossbank::NewBookRules;

// The fixed windows count days back from today, not calendar months: 10 March less 15 days is 23
// February, less 30 days is 8 February (a calendar month would give the 10th), and 5 January less
// 90 days is 7 October of the year before.
TEST(NewBookRules, PubDateWindowsEndTodayBothBoundsIncluded)
{
    struct {
        PubDateWindow window;
        QDate today;
        const char *from, *to;
    } cases[] = {
        {PubDateWindow::Last15Days, QDate(2026, 3, 10), "20260223", "20260310"},
        {PubDateWindow::LastMonth, QDate(2026, 3, 10), "20260208", "20260310"},
        {PubDateWindow::Last3Months, QDate(2026, 1, 5), "20251007", "20260105"}, // across a year
        {PubDateWindow::Custom, QDate(2026, 1, 5), "20240229", "20240301"},      // the pickers, not today
    };
    for (const auto &c : cases) {
        // The picker dates go in for every case, so the three fixed windows also prove that they
        // ignore them.
        const DateBounds b = pubDateBounds(c.window, c.today, QDate(2024, 2, 29), QDate(2024, 3, 1));
        EXPECT_EQ(b.from, QLatin1String(c.from)) << int(c.window);
        EXPECT_EQ(b.to, QLatin1String(c.to)) << int(c.window);
    }
}

TEST(NewBookRules, PriceCapStopsAtTheFirstBookAboveIt)
{
    // The cap keeps a running total of what it admitted: 10,000, then 30,000, which is still
    // within it; one more won would make 30,001.
    PriceCap cap(30000);
    EXPECT_TRUE(cap.admits(10000));
    EXPECT_TRUE(cap.admits(20000)); // equal to the cap: still listed
    EXPECT_FALSE(cap.admits(1));
    PriceCap big(5'000'000'000LL); // beyond INT: totals are 64-bit
    // Two books make 4,000,000,000, already more than a 32-bit INT holds, and a third would make
    // 6,000,000,000, above the cap.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(big.admits(2'000'000'000LL));
    EXPECT_FALSE(big.admits(2'000'000'000LL));
}

// A cell that holds a whole day becomes eight digits, with a lone month or day digit padded and a
// time dropped. Other text is kept but cut to eight characters, so "2016-1019" is stored as
// "2016-101".
TEST(NewBookRules, OrderPubDateKeepsTheDay)
{
    struct {
        const char *cell, *stored;
    } cases[] = {
        {"2016-10-19", "20161019"}, {" 2016.1.9 ", "20160109"}, {"2016/10/19", "20161019"},
        {"20161019", "20161019"},   {"2016-10", "2016-10"},     {"2016년 10월 19일", "2016년 10"},
        {"", ""},                   {"2016-10-19 12:00", "20161019"}, {"2016-1019", "2016-101"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(orderPubDate(QString::fromUtf8(c.cell)), QString::fromUtf8(c.stored)) << c.cell;
}

TEST(NewBookRules, OrderLineCellsCutTrimmedAndCounted)
{
    const QStringList headers{"연번", "ISBN", "서명", "저자", "출판사", "출판일", "가격", "수량"};
    // Trimmed, the title is 199 letters, an emoji of two UTF-16 units and one more letter. A plain
    // cut at 200 units would leave half of the emoji, so the cut falls back to 199.
    const QString longTitle = QStringLiteral("  ") + QString(199, QChar(u'가')) + QStringLiteral("😀끝");
    QStringList cells{"1", " 978-89-8397-218-7 ", longTitle, QString(120, QChar(u'저')), QString(60, QChar(u'출')),
                      "2016-10-19", "", " 12000 "};
    // The lambda reads cells by reference, so the changes made to cells further down are seen by
    // the later calls. The 3 is the row number named in error texts.
    const NewBookOrderLine l = orderLineFromRow([&](int c) { return cells.at(c); }, 3, headers);
    EXPECT_EQ(l.isbn, QStringLiteral("9788983972187"));
    EXPECT_EQ(l.title, QString(199, QChar(u'가'))); // the emoji is not split at the cut
    EXPECT_EQ(l.author.size(), 100);
    EXPECT_EQ(l.pub.size(), 50);
    EXPECT_EQ(l.pubdate, QStringLiteral("20161019"));
    // An empty price counts as 0 and is no error.
    EXPECT_EQ(l.price, 0);
    EXPECT_EQ(l.amount, 12000);

    struct {
        const char *price;
        const char *detail; // nullptr: accepted
    } numbers[] = {
        {"12.5", "3번째 줄 가격: 12.5"}, {"abc", "3번째 줄 가격: abc"}, {"12,000", "3번째 줄 가격: 12,000"},
        {"2147483648", "3번째 줄 가격: 2147483648"}, {"2147483647", nullptr}, {"-5", "3번째 줄 가격: -5"},
        {"0", nullptr},
    };
    // A price must be a whole number from 0 to 2147483647, written without separators. The error
    // names the row, the column header and the cell as typed.
    for (const auto &n : numbers) {
        cells[6] = QString::fromLatin1(n.price);
        if (!n.detail) {
            EXPECT_NO_THROW(orderLineFromRow([&](int c) { return cells.at(c); }, 3, headers)) << n.price;
            continue;
        }
        try {
            orderLineFromRow([&](int c) { return cells.at(c); }, 3, headers);
            // Reached only when the bad price was accepted.
            ADD_FAILURE() << n.price;
        } catch (const NewBookInputError &e) {
            EXPECT_EQ(e.detail(), QString::fromUtf8(n.detail));
        }
    }
    // The price is emptied so that only the ISBN can be the cause. An ISBN of 31 characters is
    // refused, while a long title, author or publisher is cut.
    cells[6] = QString();
    cells[1] = QString(31, QChar(u'1'));
    EXPECT_THROW(orderLineFromRow([&](int c) { return cells.at(c); }, 3, headers), NewBookInputError);
}

// The number is a two-digit year, month and day, then the time down to the millisecond, each part
// padded with zeros, so its length stays the same even at midnight.
TEST(NewBookRules, OrderNumbersFromTheClock)
{
    struct {
        QDateTime at;
        const char *key;
    } cases[] = {
        {QDateTime(QDate(2016, 10, 19), QTime(14, 3, 5, 123)), "HD16-1019-140305123"},
        {QDateTime(QDate(2026, 12, 13), QTime(0, 0, 0, 0)), "HD26-1213-000000000"},  // midnight
        {QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0, 7)), "HD27-0101-000000007"},     // 1 January
        {QDateTime(QDate(2026, 6, 30), QTime(23, 59, 59, 999)), "HD26-0630-235959999"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(clockKeyText(ClockKeyKind::NewBookOrder, c.at), QLatin1String(c.key));
}

TEST(NewBookRules, LevelsAndOffices)
{
    EXPECT_EQ(orderScopeOf(QStringLiteral("3")), OrderScope::OwnOrders);
    EXPECT_EQ(orderScopeOf(QStringLiteral("5")), OrderScope::ToDeliver);
    EXPECT_EQ(orderScopeOf(QStringLiteral("9")), OrderScope::All);
    // Any other level searches as a delivering company.
    for (const char *level : {"8", "4", "", "09"})
        EXPECT_EQ(orderScopeOf(QLatin1String(level)), OrderScope::ToDeliver) << level;

    // Names are trimmed, empty ones dropped and a repeated one kept once, at its first place.
    EXPECT_EQ(nappumOffices(QStringLiteral(" nappum1 , ,B02,nappum1")), QStringList({"nappum1", "B02"}));
    EXPECT_TRUE(nappumOffices(QStringLiteral(" , ")).isEmpty());
    EXPECT_EQ(failureText(QStringLiteral("x")), QStringLiteral("입력실패.\n\nx"));
}
