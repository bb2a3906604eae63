// The class browser on the test server, offscreen: walking the lists, keyword search, copy.
#include "harvest/class_browser_window.h"
#include "harvest/harvest_windows.h"
#include "platform/widgets/window_opener.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// Each test gets a window over two small class tables filled afresh. A click on a list line puts
// its code into the page's box and fills the next list from the table, and the search pages fill
// one list from a typed term. The helpers click, read and search the way a user would, so the
// tests check the path from the event through the query to the text shown.
class ClassBrowserTest : public WindowFixture<TfrmKDCDDC, SessionFixture> {
protected:
    // Both tables are emptied before they are filled, because the tests compare whole lists and
    // count all nine KDC rows. The dialogs are reset last, so a test can compare the full list of
    // messages with its own.
    void beforeWindow() override
    {
        clearTables({"KDC_TABLE", "DDC_TABLE"});
        // Some rows are there to catch wrong matches: 181 has 81 inside its code and in its
        // caption, and the rows with % and _ tell typed wildcards from plain characters.
        exec("insert into KDC_TABLE (CODE, CONTENTS) values ('800', '문학'), ('810', '한국문학'), ('811', '시'), "
             "('813.6', '현대 소설'), ('820', '중국문학'), ('181', '철학 81'), ('100', '철학'), "
             "('330', '경제 100% 이론'), ('3_0', '밑줄')");
        exec("insert into DDC_TABLE (CODE, CONTENTS) values ('800', 'Literature'), ('810', 'American literature'), "
             "('813', 'American fiction'), ('500', 'Science')");
        dialogs().reset();
    }
    // Clicks line `line` of a list (its line count clicks the empty line behind the last break).
    void clickLine(QPlainTextEdit *memo, int line)
    {
        // Lines count from 0. An index of -1, as indexOf() gives for a line that is not there,
        // finds no valid block and fails here.
        QTextCursor at(memo->document()->findBlockByNumber(line));
        ASSERT_TRUE(at.block().isValid()) << line;
        // The cursor rectangle is given in viewport coordinates, which is why the click goes to
        // the viewport and not to the memo itself.
        const QPoint pos = memo->cursorRect(at).center() + QPoint(4, 0);
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, pos);
    }
    // Sorted because the tests do not rely on the order of the rows. The lists end with a line
    // break, so the empty last piece is dropped; an empty list gives no lines at all.
    static QStringList sortedLines(const QPlainTextEdit *memo)
    {
        QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        lines.sort();
        return lines;
    }
    // Every box other than Edit4 is searched with Button5, so only Edit4 and Edit5 may be passed.
    void search(QLineEdit *box, const QString &term, bool byEnter = false)
    {
        box->setText(term);
        if (byEnter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            (box == window->Edit4 ? window->Button4 : window->Button5)->click();
    }
};

} // namespace

TEST_F(ClassBrowserTest, ClicksWalkDownFromTheMainClasses)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("십진분류표 KDC /  DDC"));
    ASSERT_EQ(window->PageControl1->currentIndex(), 0);
    // Text is put into the third list to show that a click in the first one empties it.
    window->Memo3->setPlainText("left over\n");

    clickLine(window->Memo1, 8); // "800  문학"
    EXPECT_EQ(window->Edit1->text(), QStringLiteral("800"));
    EXPECT_EQ(sortedLines(window->Memo2),
              QStringList({"800  문학", "810  한국문학", "811  시", "813.6  현대 소설", "820  중국문학"}));
    EXPECT_TRUE(window->Memo3->toPlainText().isEmpty());

    clickLine(window->Memo2, window->Memo2->toPlainText().split('\n').indexOf("810  한국문학"));
    EXPECT_EQ(window->Edit1->text(), QStringLiteral("810"));
    // The zeros at the end of a code widen the match: 800 lists what begins with 8, and 810 what
    // begins with 81. So 813.6 is found below 810 and 820 is not.
    EXPECT_EQ(sortedLines(window->Memo3), QStringList({"810  한국문학", "811  시", "813.6  현대 소설"}));

    // A decimal class gives its first three characters only.
    clickLine(window->Memo3, window->Memo3->toPlainText().split('\n').indexOf("813.6  현대 소설"));
    EXPECT_EQ(window->Edit1->text(), QStringLiteral("813"));

    // The DDC page walks its own table into its own box.
    window->PageControl1->setCurrentIndex(2);
    clickLine(window->Memo4, 8);
    EXPECT_EQ(window->Edit2->text(), QStringLiteral("800"));
    EXPECT_EQ(sortedLines(window->Memo5), QStringList({"800  Literature", "810  American literature", "813  American fiction"}));
    EXPECT_EQ(window->Edit1->text(), QStringLiteral("813"));
}

TEST_F(ClassBrowserTest, TheEmptyLineBelowTheListTakesAnEmptyCodeAndListsEverything)
{
    window->Edit1->setText("800");
    clickLine(window->Memo1, 10);
    EXPECT_EQ(window->Edit1->text(), QString());
    EXPECT_EQ(sortedLines(window->Memo2).size(), 9);
}

TEST_F(ClassBrowserTest, KeywordsMatchCaptionsAnywhereAndCodesFromTheStart)
{
    window->PageControl1->setCurrentIndex(1);
    struct Case {
        const char *term;
        QStringList lines;
    };
    // The term " 81 " is trimmed and finds 181 through its caption, not its code. Taken as
    // wildcards, % would list every row and "3_" would find 330 as well.
    const Case cases[] = {
        {"문학", {"800  문학", "810  한국문학", "820  중국문학"}},
        {" 81 ", {"181  철학 81", "810  한국문학", "811  시", "813.6  현대 소설"}},
        {"%", {"330  경제 100% 이론"}}, // typed wildcards are plain text
        {"3_", {"3_0  밑줄"}},
        {"없는말", {}},
    };
    for (const Case &c : cases) {
        search(window->Edit4, QString::fromUtf8(c.term), /*byEnter=*/true);
        EXPECT_EQ(sortedLines(window->Memo7), c.lines) << c.term;
    }
    search(window->Edit4, "시");
    clickLine(window->Memo7, 0);
    EXPECT_EQ(window->Edit3->text(), QStringLiteral("811"));

    window->PageControl1->setCurrentIndex(3);
    search(window->Edit5, "liter");
    // The small letters find "Literature" too, so the case of the letters does not matter.
    EXPECT_EQ(sortedLines(window->Memo8), QStringList({"800  Literature", "810  American literature"}));
    EXPECT_TRUE(dialogs().messages().isEmpty());

    // An empty term asks for one and leaves the results alone.
    search(window->Edit5, "   ");
    EXPECT_EQ(dialogs().messages(), QStringList({"검색어를 입력해주세요"}));
    EXPECT_EQ(sortedLines(window->Memo8).size(), 2);
}

TEST_F(ClassBrowserTest, CopyPutsTheTrimmedValueOnTheClipboardEvenWhenEmpty)
{
    window->Edit1->setText("  813 ");
    window->Button1->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("813"));
    // The clipboard still holds 813 from the first copy. Finding it empty afterwards shows that an
    // empty box is really copied and not passed over.
    window->Edit6->clear();
    window->Button6->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    EXPECT_EQ(dialogs().messages(), QStringList({"클립보드에 복사되었습니다.", "클립보드에 복사되었습니다."}));
}

TEST_F(ClassBrowserTest, EnteringASelectPageEmptiesItsLowerLists)
{
    clickLine(window->Memo1, 8);
    clickLine(window->Memo2, 0);
    ASSERT_FALSE(window->Memo3->toPlainText().isEmpty());
    window->PageControl1->setCurrentIndex(2);
    clickLine(window->Memo4, 8);
    ASSERT_FALSE(window->Memo5->toPlainText().isEmpty());

    window->PageControl1->setCurrentIndex(0);
    EXPECT_TRUE(window->Memo2->toPlainText().isEmpty());
    EXPECT_TRUE(window->Memo3->toPlainText().isEmpty());
    // Entering a page empties the lists of that page alone; the DDC list stays until its own page
    // is entered again.
    EXPECT_FALSE(window->Memo5->toPlainText().isEmpty());
    window->PageControl1->setCurrentIndex(2);
    EXPECT_TRUE(window->Memo5->toPlainText().isEmpty());
    // The main-class lists stay as they were made.
    EXPECT_EQ(window->Memo1->toPlainText(), TfrmKDCDDC::kdcMainClasses().join('\n') + '\n');
    EXPECT_EQ(window->Memo4->toPlainText(), TfrmKDCDDC::ddcMainClasses().join('\n') + '\n');
}

TEST_F(ClassBrowserTest, AFailedLookupLeavesTheListsAsTheyWere)
{
    clickLine(window->Memo1, 8);
    const QString before = window->Memo2->toPlainText();
    window->Memo3->setPlainText("kept\n");
    // With the table away the query behind the next click fails. The table is renamed back before
    // the checks, so a failed check cannot leave later tests without it.
    exec("rename table KDC_TABLE to KDC_TABLE_away");
    clickLine(window->Memo1, 1);
    exec("rename table KDC_TABLE_away to KDC_TABLE");
    // Neither the list to be filled nor the one below it is touched, so the old lines may be
    // cleared only after the query has succeeded.
    EXPECT_EQ(window->Memo2->toPlainText(), before);
    EXPECT_EQ(window->Memo3->toPlainText(), QStringLiteral("kept\n"));
    // The error is reported, the window stays.
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().contains("KDC_TABLE", Qt::CaseInsensitive)) << dialogs().messages().first().toStdString();
}

TEST_F(ClassBrowserTest, TheMenuItemOpensOneWindowOnTheFirstPage)
{
    // The fixture's own window is closed first, so the one found below can only come from the menu
    // entry.
    closeWindow();
    WindowOpeners openers;
    registerHarvestWindows(openers);
    ASSERT_TRUE(openers.contains(QStringLiteral("N41")));
    openers.find(QStringLiteral("N41"))();
    auto *first = findOpenWindow<TfrmKDCDDC>();
    ASSERT_NE(first, nullptr);
    // The page is changed as a mark. After the second call the same pointer and page 3 show that
    // the open window was reused and not set back to its first page.
    first->PageControl1->setCurrentIndex(3);
    openers.find(QStringLiteral("N41"))();
    EXPECT_EQ(findOpenWindow<TfrmKDCDDC>(), first) << "an open one comes to the front";
    EXPECT_EQ(first->PageControl1->currentIndex(), 3);
    // This window was made by the opener and not by the fixture, so the test closes it itself.
    closeAllWindows();
}
