/*
 * Checks the two memo helpers on real, shown QPlainTextEdit widgets: the logical line of the caret
 * or selection start, counted from 0, and a scroll relative to the current position. Both are also
 * given a null memo, which must yield 0 or false.
 */
#include "platform/widgets/memo_helpers.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <gtest/gtest.h>

using namespace mossbank;

TEST(MemoHelpers, CurrentLineCountsLogicalLines)
{
    QPlainTextEdit memo;
    memo.resize(120, 100);
    memo.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The 400 letters wrap over several rows at this width, so a count of screen rows would pass 2
    // for "third". The last line break opens a fourth, empty block, number 3.
    memo.setPlainText(QStringLiteral("first\n") + QString(400, u'x') + QStringLiteral("\nthird\n"));
    memo.show();
    QTextCursor c = memo.textCursor();
    c.setPosition(memo.document()->findBlockByNumber(2).position() + 2);
    memo.setTextCursor(c);
    EXPECT_EQ(MemoCurrentLine(&memo), 2); // the wrapped second line is still one line
    c.setPosition(memo.document()->findBlockByNumber(2).position() + 2);
    c.setPosition(memo.document()->findBlockByNumber(0).position(), QTextCursor::KeepAnchor);
    memo.setTextCursor(c);
    EXPECT_EQ(MemoCurrentLine(&memo), 0); // the start of the selection
    c.movePosition(QTextCursor::End);
    memo.setTextCursor(c);
    EXPECT_EQ(MemoCurrentLine(&memo), 3); // behind the final line break: the line count
    EXPECT_EQ(MemoCurrentLine(nullptr), 0);
}

TEST(MemoHelpers, LineScrollShowsTheEndOfTheLog)
{
    QPlainTextEdit memo;
    memo.resize(200, 100);
    memo.setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList log;
    for (int i = 0; i < 200; ++i)
        log << QStringLiteral("line %1 ").arg(i) + QString(100, u'-');
    memo.setPlainText(log.join(u'\n'));
    memo.show();
    memo.verticalScrollBar()->setValue(0);
    EXPECT_TRUE(MemoLineScroll(&memo, 0, 5));
    EXPECT_EQ(memo.verticalScrollBar()->value(), 5);
    // From row 5 a further 200 rows overshoot the end, so the bar has to stop at its maximum.
    EXPECT_TRUE(MemoLineScroll(&memo, 1, memo.document()->blockCount()));
    EXPECT_EQ(memo.verticalScrollBar()->value(), memo.verticalScrollBar()->maximum());
    EXPECT_GT(memo.horizontalScrollBar()->value(), 0);
    EXPECT_FALSE(MemoLineScroll(nullptr, 1, 1));
}
