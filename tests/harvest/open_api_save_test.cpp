// The Aladin window's save into the new-book catalogue, offscreen, on the test server.
#include "harvest/open_api_search_window.h"
#include "platform/widgets/grid.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace mossbank;
using namespace mossbank::test;

namespace {

class AladinSaveTest : public WindowFixture<TfrmAladinSearch, SessionFixture> {
protected:
    // The user level must be set before the window is built, since the save button's visibility
    // follows it. Resetting the dialogs lets the tests count messages from zero.
    void beforeWindow() override
    {
        clearTables({"BookMng", "BookMng_category"});
        login(QStringLiteral("A01"), QStringLiteral("9"), QStringLiteral("kim"));
        dialogs().reset();
    }
    // Fills just the cells these tests need: ISBN-13 in column 2, title in 3, price in 10 and
    // category path in 16. The grid grows when the row is not there yet.
    void putRow(int r, const QString &isbn13, const QString &price, const QString &path)
    {
        Grid *grid = child<Grid>("StringGrid1");
        if (grid->rowCount() <= r)
            grid->setRowCount(r + 1);
        grid->setCell(2, r, isbn13);
        grid->setCell(3, r, QStringLiteral("책 ") + isbn13);
        grid->setCell(10, r, price);
        grid->setCell(16, r, path);
    }
    // The spy is connected before the click, but wait() only accepts a signal that comes after it
    // starts, so this relies on the save ending after click() returns. False means 60 seconds
    // passed without it.
    bool saveAndWait()
    {
        QSignalSpy ended(window.data(), &TfrmAladinSearch::saveEnded);
        button("SaveButton")->click();
        return ended.wait(60000);
    }
};

} // namespace

TEST_F(AladinSaveTest, RowsSavedFailuresToldAndTheConnectionStaysOpen)
{
    ASSERT_TRUE(button("SaveButton")->isVisibleTo(window));
    putRow(1, "9788900000011", "12000", QStringLiteral("국내도서>소설>한국소설"));
    putRow(2, "", "1000", QString());                       // no ISBN-13: passed over
    putRow(3, "9788900000022", "만원", QStringLiteral("국내도서>역사")); // bad price: told, nothing kept
    putRow(4, "9788900000011", "", QStringLiteral("국내도서>경제"));    // same book again: no second row
    dialogs().answerYes();
    // The row being saved shows green while its failure is told; every row is plain again after.
    QColor failingRowColour;
    // The colour is read inside the message callback because it is gone once the save ends. The
    // lambda holds references to locals, so the save has to finish within this test.
    dialogs().onMessage([&](const QString &text) {
        if (text.startsWith(QStringLiteral("처리실패")))
            failingRowColour = child<Grid>("StringGrid1")->rowColor(3);
    });
    ASSERT_TRUE(saveAndWait());
    EXPECT_EQ(failingRowColour, QColor(0x00, 0xFF, 0x00));
    for (int r = 1; r <= 4; ++r)
        EXPECT_FALSE(child<Grid>("StringGrid1")->rowColor(r).isValid()) << r;
    // Rows 1 and 4 share an ISBN-13, row 2 has none and row 3 fails, which leaves one book.
    EXPECT_EQ(scalar("select count(*) from BookMng").toInt(), 1);
    // The level after 국내도서 becomes category1, and row 4 does not overwrite it with 경제.
    EXPECT_EQ(scalar("select category1 from BookMng").toString(), QStringLiteral("소설"));
    // The known book's triple is recorded too; the failed row's is not.
    EXPECT_EQ(scalar("select group_concat(category1 order by category1) from BookMng_category").toString(), QStringLiteral("경제,소설"));
    // The question and row 3's failure are the only messages: the skipped row 2 and the empty
    // price of the known book in row 4 raise none, and completion is told in the label.
    ASSERT_EQ(dialogs().messages().size(), 2);
    EXPECT_EQ(dialogs().messages().first(), QStringLiteral("저장?"));
    EXPECT_TRUE(dialogs().messages().last().startsWith(QStringLiteral("처리실패.\n\n"))) << dialogs().messages().last().toStdString();
    EXPECT_EQ(child<QLabel>("SaveStatusLabel")->text(), QStringLiteral("업데이트 완료"));
    EXPECT_TRUE(module->SQLConnection1().isOpen());
}

TEST_F(AladinSaveTest, NoWritesNothingAndOnlyLevelNineSeesTheButton)
{
    // A row that would save without trouble, so an empty table afterwards is due to the No.
    putRow(1, "9788900000011", "12000", QString());
    dialogs().answerNo();
    button("SaveButton")->click();
    EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("저장?"), QStringLiteral("사용자 취소를 했습니다.")}));
    EXPECT_EQ(scalar("select count(*) from BookMng").toInt(), 0);
    login(QStringLiteral("A01"), QStringLiteral("8"), QStringLiteral("lee"));
    // Built after the login as level 8. isVisibleTo() tells whether the button would show with its
    // window, so the window need not be opened.
    TfrmAladinSearch other;
    EXPECT_FALSE(other.findChild<QPushButton *>("SaveButton")->isVisibleTo(&other));
}

namespace {
class NaverTermsTest : public WindowFixture<TfrmNaverSearch, SessionFixture> {
protected:
    void beforeWindow() override
    {
        clearTables({"NOT_SEARCHTOLBRIN"});
        login(QStringLiteral("A01"), QStringLiteral("5"), QStringLiteral("kim"));
        dialogs().reset();
    }
};
} // namespace

TEST_F(NaverTermsTest, NotFoundTermsLoadIntoTheKeywordListAndTheDeleteTakesTheLoaded)
{
    // The dates run against the numbers: NO 2 is the older term, so the expected list proves
    // ordering by idate.
    exec("insert into NOT_SEARCHTOLBRIN (NO, KEYWORD, chk, idate) values "
         "(1, CAST('둘째' AS BINARY), NULL, '2026-01-02 00:00:00'),"
         "(2, CAST('첫째' AS BINARY), NULL, '2026-01-01 00:00:00')");
    auto *keywords = child<QPlainTextEdit>("KeywordMemo");
    // Old text that must vanish, since loading replaces the list and does not append to it.
    keywords->setPlainText(QStringLiteral("지워질 줄"));
    button("NotFoundLoadButton")->click();
    EXPECT_EQ(keywords->toPlainText(), QStringLiteral("첫째\n둘째"));
    EXPECT_EQ(child<QLabel>("ListCountLabel")->text(), "2");
    // Added after the load, so it is in the table but not among the loaded terms; the delete must
    // leave it.
    exec("insert into NOT_SEARCHTOLBRIN (NO, KEYWORD, chk, idate) values (3, CAST('나중' AS BINARY), NULL, now())");

    dialogs().answerNo();
    button("DeleteTermsButton")->click();
    EXPECT_EQ(scalar("select count(*) from NOT_SEARCHTOLBRIN").toInt(), 3);
    dialogs().answerYes();
    button("DeleteTermsButton")->click();
    EXPECT_EQ(dialogs().messages().last(), QStringLiteral("삭제 완료"));
    EXPECT_EQ(scalar("select group_concat(NO) from NOT_SEARCHTOLBRIN").toString(), "3");
    // Deleting clears the stored terms only; the list on screen stays for searching.
    EXPECT_EQ(keywords->toPlainText(), QStringLiteral("첫째\n둘째"));
    EXPECT_TRUE(module->SQLConnection1().isOpen());
}
