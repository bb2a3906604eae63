#pragma once
// Memo scrolling and caret line on QPlainTextEdit, in logical lines (paragraphs), not wrapped ones.

#include <QFont>

class QPlainTextEdit;

namespace mossbank {

// Scrolls the memo by `characters` average character widths horizontally and `lines` lines
// vertically; true when there was a memo to scroll.
bool MemoLineScroll(QPlainTextEdit *memo, int characters, int lines);

// Zero-based number of the line holding the start of the selection; behind a final line break it is
// the line count.
int MemoCurrentLine(const QPlainTextEdit *memo);

// The font of memos showing MARC text: fixed pitch, so that the positions of 008 and the leader
// can be counted, with Hangul at twice the width of a Latin letter (NanumGothicCoding). Where that
// font is missing, the system's fixed-pitch font.
QFont MarcTextFont();
void UseMarcTextFont(QPlainTextEdit *memo);

} // namespace mossbank
