#pragma once
// A grid's "엑셀다운로드": the save dialog, the rows into the chosen workbook (see
// AppendGridToWorkbook), the failure box, then "엑셀다운로드 완료" with the cut-cells note.
#include "platform/append_workbook.h"

#include <QString>

class QWidget;

namespace mossbank {

class Grid;

// An open edit is taken into the grid first. `filter` is the save dialog's; `sayDone` false skips
// the closing box. False when nothing was chosen or the save failed (its box already shown).
bool SaveGridToWorkbook(QWidget *parent, Grid &grid, const GridWorkbookOptions &options,
                        const QString &filter = QStringLiteral("XLS (*.xlsx)"), bool sayDone = true);

} // namespace mossbank
