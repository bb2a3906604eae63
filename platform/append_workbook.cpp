/*
 * Saves a grid as text rows, together with the values an existing workbook already holds. Nothing
 * is patched in place: old sheets are read, turned back into rows and passed with the grid's sheet
 * to a single write. A workbook that cannot be read, or that holds more than values, ends the save
 * before that write. Failures come back as a reason in the result.
 */
#include "platform/append_workbook.h"

#include "platform/grid_model.h"
#include "platform/safe_file.h"
#include "platform/workbook_reader.h"
#include "platform/workbook_writer.h"

#include <QDir>
#include <QFileInfo>

namespace mossbank {

namespace {

QList<QStringList> gridRows(const GridModel &grid, const GridWorkbookOptions &options)
{
    QList<QStringList> rows;
    const int cols = grid.colCount();
    // A negative firstRow counts as 0, and one past the last row gives an empty list.
    for (int row = std::max(0, options.firstRow); row < grid.gridRowCount(); ++row) {
        QStringList cells;
        cells.reserve(cols);
        for (int col = 0; col < cols; ++col) {
            if (col == 0 && grid.hasCheckColumn()) {
                // The blank cell keeps grid column c in sheet column c. When it is dropped,
                // everything moves one to the left, which the caller must match in textColumns.
                if (!options.dropCheckColumn)
                    cells.append(QString());
                continue;
            }
            cells.append(grid.cell(col, row));
        }
        rows.append(std::move(cells));
    }
    return rows;
}

QList<QStringList> tableRows(const WorkbookTable &table)
{
    // Sized by rowCount, so rows without cells stay as empty lists and the rows below keep their
    // place.
    QList<QStringList> rows(table.rowCount);
    for (int r = 0; r < table.rows.size(); ++r) {
        for (const WorkbookCell &c : table.rows[r]) {
            QStringList &cells = rows[r];
            if (cells.size() < c.col)
                cells.resize(c.col);
            // Cell columns count from 1 and only filled cells are listed. A lone cell in column 3
            // grows the row to three entries and lands at index 2, with two empty ones before it.
            cells[c.col - 1] = c.text;
        }
    }
    return rows;
}

} // namespace

GridWorkbookResult AppendGridToWorkbook(const QString &path, const GridModel &grid, const GridWorkbookOptions &options)
{
    GridWorkbookResult result;
    WorkbookSheet ours;
    ours.name = QString::fromLatin1(kResultSheetName);
    ours.rows = gridRows(grid, options);
    // With the check column dropped, grid column 3 becomes sheet column 2, and column 0 would
    // become -1 and is skipped.
    const int shift = grid.hasCheckColumn() && options.dropCheckColumn ? 1 : 0;
    for (int col : options.textColumns)
        if (col - shift >= 0)
            ours.textColumns.insert(col - shift);

    QList<WorkbookSheet> sheets;
    if (QFileInfo::exists(path)) {
        const WorkbookValues old = ReadWorkbookValues(path);
        if (!old.error.isEmpty()) {
            result.reason = old.error;
            return result;
        }
        if (!old.beyondValues.isEmpty()) {
            result.reason = QStringLiteral("값 외의 내용(%1)이 있는 통합 문서에는 덧붙일 수 없습니다").arg(old.beyondValues);
            return result;
        }
        bool placed = false;
        for (const WorkbookSheetValues &s : old.sheets) {
            WorkbookSheet sheet;
            sheet.name = s.name;
            sheet.rows = tableRows(s.table);
            if (s.name == ours.name) {
                // The old rows follow the new ones, and the sheet keeps its place among the
                // others. Three grid rows over four old ones make seven, with the first old row
                // now fourth.
                ours.rows += sheet.rows;
                sheets.append(ours);
                placed = true;
            } else {
                sheets.append(std::move(sheet));
            }
        }
        if (!placed)
            sheets.append(ours);
    } else {
        sheets.append(ours);
    }
    try {
        // A FileError skips both assignments, so saved stays false and only the reason is filled.
        result.cutCells = WriteWorkbookSheets(path, sheets).cutCells;
        result.saved = true;
    } catch (const FileError &e) {
        result.reason = e.reason();
    }
    return result;
}

QString AppendGridFailureText(const QString &path, const QString &reason)
{
    // One arg call fills both places, so a %2 within the path is not replaced.
    return QStringLiteral("엑셀다운로드 실패.\n%1\n%2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace mossbank
