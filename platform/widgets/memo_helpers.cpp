#include "platform/widgets/memo_helpers.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

namespace mossbank {

bool MemoLineScroll(QPlainTextEdit *memo, int characters, int lines)
{
    if (!memo)
        return false;
    if (characters != 0) {
        QScrollBar *h = memo->horizontalScrollBar();
        h->setValue(h->value() + characters * memo->fontMetrics().averageCharWidth());
    }
    if (lines != 0) {
        // Without wrapping, the vertical bar of a plain-text edit counts lines.
        QScrollBar *v = memo->verticalScrollBar();
        v->setValue(v->value() + lines);
    }
    return true;
}

int MemoCurrentLine(const QPlainTextEdit *memo)
{
    if (!memo)
        return 0;
    return memo->document()->findBlock(memo->textCursor().selectionStart()).blockNumber();
}

} // namespace mossbank
