/*
 * Small helpers for plain-text edits: relative scrolling, the caret's line, and a fixed-pitch font
 * with a fallback.
 */
#include "platform/widgets/memo_helpers.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>

namespace mossbank {

bool MemoLineScroll(QPlainTextEdit *memo, int characters, int lines)
{
    if (!memo)
        return false;
    if (characters != 0) {
        QScrollBar *h = memo->horizontalScrollBar();
        // Converts characters to pixels by the font's average width: 3 characters at 8 pixels move
        // 24. The bar clamps the result to its range, and negative counts scroll back.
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
    // Zero-based; with a selection it is the line where that starts, wherever the caret stands.
    return memo->document()->findBlock(memo->textCursor().selectionStart()).blockNumber();
}

QFont MarcTextFont()
{
    static const QString family = QStringLiteral("NanumGothicCoding");
    // pointSizeF() is -1 for a font sized in pixels, so the minimum of 10 covers that too.
    const qreal size = std::max<qreal>(10, QApplication::font().pointSizeF());
    if (QFontDatabase::families().contains(family)) {
        QFont font(family);
        font.setPointSizeF(size);
        font.setFixedPitch(true);
        return font;
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(size);
    return font;
}

void UseMarcTextFont(QPlainTextEdit *memo)
{
    memo->setFont(MarcTextFont());
}

} // namespace mossbank
