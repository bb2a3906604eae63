#pragma once
// A grid saved into an .xlsx workbook. A new file gets one sheet "ResultSheet" with the header row
// first. An existing workbook keeps every sheet's values: the grid goes above the rows of its
// "ResultSheet", or becomes a new last sheet of that name. A workbook that holds more than values
// (formulas, merged cells, pictures, charts, macros, cell looks of its own) would lose it in the
// rewrite, so it is left untouched and the save fails with the reason.
#include <QSet>
#include <QString>

namespace mossbank {

class GridModel;

struct GridWorkbookOptions {
    bool dropCheckColumn = false; // false: column A is the (empty) check column, grid column c in column c
    QSet<int> textColumns;        // grid columns always written as strings
    int firstRow = 0;             // the grid row written first (0: the header)
};

struct GridWorkbookResult {
    bool saved = false;
    QString reason;   // why not, when not saved
    int cutCells = 0; // cells over the length a cell holds, written cut
};

inline constexpr char kResultSheetName[] = "ResultSheet";

GridWorkbookResult AppendGridToWorkbook(const QString &path, const GridModel &grid,
                                        const GridWorkbookOptions &options = {});

// The box after a failed save: "엑셀다운로드 실패." with the file and the reason.
QString AppendGridFailureText(const QString &path, const QString &reason);

} // namespace mossbank
