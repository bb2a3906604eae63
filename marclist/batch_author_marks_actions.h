#pragma once
// "일괄저자기호삽입" of the four pages: author marks for the ticked rows of the active page.
#include <QObject>

namespace mossbank {
class MarcListPages;
// Hangs advbtn_batchauthorcodeinsertClick on the four pages' buttons.
void wireBatchAuthorMarks(MarcListPages &pages, const QObject *context);
// The handler: the active page's combo, the window's syllable choice, the ticked rows.
void advbtn_batchauthorcodeinsertClick();
} // namespace mossbank
