#pragma once
// Reading the first worksheet of a workbook the user picks into a grid: sheet row r into grid row
// r - 1, sheet column c into grid column c - 1 (or c behind a check-box column).
#include <QString>

#include <functional>

class QWidget;

namespace mossbank {

class Grid;
struct WorkbookTable;

struct ExcelLoadSettings {
    QWidget *parent = nullptr;      // of the file dialog and the boxes
    QString filter;                 // of the file dialog ("" shows every file)
    QString caption;
    bool behindCheckColumn = false; // sheet column c into grid column c, unticked box in column 0
    int fixedColumns = 0;           // > 0: read sheet columns 1..fixedColumns, the grid keeps its columns
    int firstSheetRow = 2;          // 2: row 1 is the sheet's header and is not copied
    int constantColumn = -1;        // a grid column that gets `constantText` in every filled row
    QString constantText;
    QString errorText;              // the fixed text before a failure's reason ("" for the usual one)
    std::function<void(int dataRows)> onCount;          // the used range's row count minus 1
    std::function<void(int done, int total)> onProgress; // now and then while copying
    std::function<void(bool busy)> onBusy;               // around the copy
    std::function<void(int gridRow)> onRow;              // after each copied row; throws to stop the copy
};

struct ExcelLoadResult {
    bool chosen = false;  // false: the dialog was cancelled
    int rowsCopied = 0;
    QString error;        // "" when the whole sheet was read
};

// A sheet is copied only while its range (rows times the columns the grid takes) stays within
// this many cells per value, or within the floor for small sheets.
inline constexpr qint64 kExcelGridCellFloor = 10000;
inline constexpr int kExcelGridCellsPerValue = 32;

// Why a sheet's range is too large for its values to fill a grid ("" when it is not), naming the
// cells that stretch it.
QString ExcelRangeTooWide(const WorkbookTable &table, int fixedColumns);

// The message shown when reading fails: the fixed text followed directly by the reason.
QString ExcelLoadErrorText(const QString &reason);

// Shows the open dialog, reads the sheet and fills `grid` (its row count set to the used range's, its
// other cells kept); a failure, or an exception from `onRow`, shows
// "작업이 취소되었습니다. Data확인요망-" with its reason and keeps the rows copied so far.
ExcelLoadResult LoadExcelToGrid(Grid &grid, const ExcelLoadSettings &settings);
// The same for a file already chosen.
ExcelLoadResult LoadExcelFileToGrid(Grid &grid, const QString &path, const ExcelLoadSettings &settings);

} // namespace mossbank
