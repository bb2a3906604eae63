// The order book's rules without a server: statement fragments, clock key texts and how a grid
// row becomes an uploaded line.
#include "supply/model/clock_keys.h"
#include "supply/model/order_book.h"
#include "supply/model/order_upload_rules.h"
#include "tests/support/print_to.h"

#include <gtest/gtest.h>

using namespace mossbank;

// These tests call the order book's rules directly and compare the exact result, so they share no
// state and can run in any sequence. ISBN cleaning and whole-number parsing are first checked
// alone, then together through orderLineFromRow, which turns one row of cells into an OrderLine or
// throws OrderInputError carrying the row, the header and the rejected text. Expected texts are
// matched character for character, so a changed space or word in a fragment or message fails here.
TEST(OrderBookRules, Fragments)
{
    // Both forms begin with a where and end with a space, so further conditions can follow with
    // "and" in either case. The second leaves :ODOFFICECODE for the statement to bind.
    EXPECT_EQ(OrderBook::scopeCondition(true), QStringLiteral(" where 1=1 "));
    EXPECT_EQ(OrderBook::scopeCondition(false), QStringLiteral(" where odofficecode = :ODOFFICECODE "));
    EXPECT_EQ(OrderBook::pendingDate(QStringLiteral("odchulgo")), QStringLiteral("(odchulgo is null)"));
    // A text column counts as pending when it is NULL or '', a date column only when NULL. The
    // parentheses keep the "or" together once other conditions are joined with "and".
    EXPECT_EQ(OrderBook::pendingText(QStringLiteral("odbaljunum")),
              QStringLiteral("(odbaljunum is null or odbaljunum = '')"));
    const QDate day(2026, 3, 5);
    // Both ends belong to the day and are written to the second.
    EXPECT_EQ(OrderBook::dayRangeFrom(day), QStringLiteral("2026-03-05 00:00:00"));
    EXPECT_EQ(OrderBook::dayRangeTo(day), QStringLiteral("2026-03-05 23:59:59"));
    EXPECT_EQ(OrderBook::storeNames().size(), 11);
    EXPECT_EQ(OrderBook::storeNames().first(), QStringLiteral("인터파크"));
    EXPECT_EQ(OrderBook::reasonNames(), (QStringList{QString(), QStringLiteral("품절"), QStringLiteral("절판"),
                                                     QStringLiteral("미간"), QStringLiteral("주문제작"),
                                                     QStringLiteral("보류"), QStringLiteral("주문취소")}));
    // The prefix includes the underscore: the bare word is not a cash purchase.
    EXPECT_TRUE(OrderBook::isCashPurchase(QStringLiteral("현매_동네서점")));
    EXPECT_FALSE(OrderBook::isCashPurchase(QStringLiteral("현매")));
    // MySQL sums whole numbers as DECIMAL; the cast brings the total back as an integer.
    EXPECT_EQ(OrderBook::sumOf(QStringLiteral("odprice")), QStringLiteral("CAST(SUM(odprice) AS SIGNED)"));
}

TEST(OrderBookRules, ClockKeyTexts)
{
    // Minutes, not months, in the time part; 24-hour clock; milliseconds padded.
    const QDateTime at(QDate(2016, 10, 19), QTime(14, 3, 5, 7));
    EXPECT_EQ(clockKeyText(ClockKeyKind::OrderList, at), QStringLiteral("od16-1019-140305007"));
    EXPECT_EQ(clockKeyText(ClockKeyKind::PurchaseOrder, at), QStringLiteral("bj161019140305007"));
    EXPECT_EQ(clockKeyText(ClockKeyKind::NewBookOrder, at), QStringLiteral("HD16-1019-140305007"));
    // 2 for the prefix, 2 for the year, a dash, 4 for month and day, a dash and 9 for the time
    // make 19; the purchase order key has no dashes, so 17.
    EXPECT_EQ(clockKeyText(ClockKeyKind::OrderList, at).size(), 19);
    EXPECT_EQ(clockKeyText(ClockKeyKind::PurchaseOrder, at).size(), 17);
}

TEST(OrderBookRules, IsbnAsStored)
{
    // Spaces and dashes go, full-width characters become ASCII and x becomes X when 13 or 10
    // characters remain. " 978-89-8397 " leaves only 9 digits, so its dashes stay.
    struct { const char *cell, *stored; } cases[] = {
        {" 978-89-8397-218-7 ", "9788983972187"},
        {"89 8397 218 1", "8983972181"},
        {"89-7654-305-x", "897654305X"},
        {"9788983972187", "9788983972187"},
        {"９７８８９８３９７２１８７", "9788983972187"},          // full-width digits
        {"978－89－8397－218－7", "9788983972187"},              // full-width hyphen-minus
        {"978‐89‐8397‐218‐7", "9788983972187"},                 // U+2010
        {"978–89–8397–218–7\u00a0", "9788983972187"},           // en dash, no-break space
        {"\ufeff89\u00a08397\u2009218\u30001", "8983972181"},  // BOM, no-break, thin, ideographic spaces
        {"８９７６５４３０５ｘ", "897654305X"},
        {" 978-89-8397 ", "978-89-8397"},   // no ISBN remains: only trimmed
        {"978－89", "978－89"},             // nor here: kept as typed
        {"미상", "미상"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(orderIsbnText(QString::fromUtf8(c.cell)), QString::fromUtf8(c.stored)) << c.cell;
}

TEST(OrderBookRules, WholeNumbers)
{
    // Blank means 0, and 2147483647, the largest signed 32-bit value, is the last one accepted.
    // The value is not looked at where ok is false.
    struct { const char *text; qint64 value; bool ok; } cases[] = {
        {"", 0, true}, {"  ", 0, true}, {" 12000 ", 12000, true}, {"0", 0, true}, {"-3", 0, false}, {" -1 ", 0, false},
        {"2147483647", 2147483647, true}, {"2147483648", 0, false}, {"12,000", 0, false},
        {"1.5", 0, false}, {"1e3", 0, false}, {"만원", 0, false}, {"１２", 0, false},
    };
    for (const auto &c : cases) {
        if (c.ok) {
            EXPECT_EQ(orderWholeNumber(QString::fromUtf8(c.text), 1, QStringLiteral("가격")), c.value) << c.text;
        } else {
            try {
                orderWholeNumber(QString::fromUtf8(c.text), 7, QStringLiteral("가격"));
                ADD_FAILURE() << "accepted " << c.text;
            } catch (const OrderInputError &e) {
                // The detail quotes the cell untrimmed: " -1 " keeps its spaces.
                EXPECT_EQ(e.detail(), QStringLiteral("행 7, 가격: ") + QString::fromUtf8(c.text));
            }
        }
    }
}

TEST(OrderBookRules, RowToLine)
{
    const QStringList headers{"", "no", "ISBN", "주문처", "발주처(거래처)", "수서번호", "서명", "저자", "출판사",
                              "출판일", "가격", "수량", "긴급", "주문목록명"};
    // Cells not set below stay null, which is why the amount in column 11 comes out as 0.
    QStringList cells(14);
    cells[2] = QStringLiteral(" 978-89-8397-218-7");
    cells[3] = QString(60, QChar(u'가'));
    cells[4] = QStringLiteral("인터파크");
    // After trimming, the emoji takes UTF-16 units 200 and 201, so a plain cut at 200 would leave
    // half of it.
    cells[6] = QStringLiteral("  ") + QString(199, QChar(u'책')) + QStringLiteral("😀끝");
    cells[7] = QStringLiteral(" 홍길동 ");
    cells[10] = QStringLiteral(" 15000");
    cells[12] = QStringLiteral(" 긴급 ");
    // Captured by reference, so the change to cells[5] further down is seen by the second call.
    const auto cell = [&](int c) { return cells.value(c); };
    const OrderLine l = orderLineFromRow(cell, 3, headers);
    EXPECT_EQ(l.isbn, QStringLiteral("9788983972187"));
    EXPECT_EQ(l.jumuncom.size(), 50);
    EXPECT_EQ(l.title, QString(199, QChar(u'책'))); // the emoji would be split: it goes whole
    EXPECT_EQ(l.author, QStringLiteral("홍길동"));
    EXPECT_EQ(l.price, 15000);
    EXPECT_EQ(l.amount, 0);
    EXPECT_EQ(l.emergency, QStringLiteral("긴급"));

    // A cell stored unchanged that is over its column stops the upload, naming row and header.
    cells[5] = QString(101, QChar(u'9'));
    try {
        orderLineFromRow(cell, 4, headers);
        ADD_FAILURE() << "accepted a long 수서번호";
    } catch (const OrderInputError &e) {
        EXPECT_TRUE(e.detail().startsWith(QStringLiteral("행 4, 수서번호: 999"))) << e.detail().toStdString();
    }
    EXPECT_EQ(orderUploadFailureText(QStringLiteral("x")), QStringLiteral("입력실패.\n\nx"));
}
