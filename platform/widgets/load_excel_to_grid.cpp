#include "platform/widgets/load_excel_to_grid.h"

#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/ui_pacer.h"
#include "platform/workbook_reader.h"

#include <exception>
#include <new>

namespace mossbank {

namespace {
QString errorTextOf(const ExcelLoadSettings &settings, const QString &reason)
{
    return settings.errorText.isEmpty() ? ExcelLoadErrorText(reason) : settings.errorText + reason;
}
} // namespace

QString ExcelLoadErrorText(const QString &reason)
{
    return QStringLiteral("작업이 취소되었습니다. Data확인요망-") + reason;
}

QString ExcelRangeTooWide(const WorkbookTable &table, int fixedColumns)
{
    // The grid holds every cell of the range; the sheet only those with values. A range far larger
    // than its values comes from a stray value (or a reference) far out: name it instead of
    // building a grid the user cannot work in.
    const int cols = fixedColumns > 0 ? std::min(fixedColumns, table.colCount) : table.colCount;
    const qint64 gridCells = qint64(table.rowCount) * cols;
    if (gridCells <= std::max<qint64>(kExcelGridCellFloor, qint64(kExcelGridCellsPerValue) * table.cellCount))
        return QString();
    QStringList far;
    // The cell that sets the last column (when the grid takes it), then the last cell of the last row.
    if (cols == table.colCount) {
        for (int r = 1; r <= table.rows.size() && far.isEmpty(); ++r) {
            const QList<WorkbookCell> &row = table.rows[r - 1];
            if (!row.isEmpty() && row.last().col == table.colCount)
                far.append(WorkbookCellRef(r, table.colCount));
        }
    }
    if (table.rowCount >= 1 && table.rowCount <= table.rows.size() && !table.rows[table.rowCount - 1].isEmpty()) {
        const QString last = WorkbookCellRef(table.rowCount, table.rows[table.rowCount - 1].last().col);
        if (!far.contains(last))
            far.append(last);
    }
    return QStringLiteral("값이 있는 셀 %1개에 비해 시트의 범위(A1:%2)가 너무 넓습니다. 멀리 떨어진 셀을 확인하십시오: %3")
        .arg(table.cellCount)
        .arg(WorkbookCellRef(table.rowCount, table.colCount))
        .arg(far.join(QStringLiteral(", ")));
}

ExcelLoadResult LoadExcelToGrid(Grid &grid, const ExcelLoadSettings &settings)
{
    const QString path = dialogs().openFile(settings.parent, settings.caption, QString(), settings.filter);
    if (path.isEmpty())
        return {};
    return LoadExcelFileToGrid(grid, path, settings);
}

ExcelLoadResult LoadExcelFileToGrid(Grid &grid, const QString &path, const ExcelLoadSettings &settings)
{
    ExcelLoadResult result;
    result.chosen = true;
    const WorkbookTable table = ReadFirstWorksheet(path);
    if (!table.error.isEmpty() && table.rowCount == 0) {
        // Nothing was read: the grid stays as it was.
        result.error = table.error;
        dialogs().message(settings.parent, errorTextOf(settings, table.error), Dialogs::Warning);
        return result;
    }
    const QString tooWide = ExcelRangeTooWide(table, settings.fixedColumns);
    if (!tooWide.isEmpty()) {
        result.error = tooWide;
        dialogs().message(settings.parent, errorTextOf(settings, tooWide), Dialogs::Warning);
        return result;
    }
    // An empty sheet still counts as one row, as the header row the count leaves out.
    const int n = std::max(table.rowCount, 1);
    const int shift = settings.behindCheckColumn ? 1 : 0;
    const int cols = settings.fixedColumns > 0 ? settings.fixedColumns : table.colCount;
    try {
        if (settings.fixedColumns <= 0)
            grid.setColCount(std::max(cols + shift, 1));
        // Not emptied: callers keep what columns outside the copied range hold.
        grid.setRowCount(n);
    } catch (const std::bad_alloc &) {
        result.error = QStringLiteral("메모리가 부족합니다");
        dialogs().message(settings.parent, errorTextOf(settings, result.error), Dialogs::Warning);
        return result;
    }
    if (settings.onCount)
        settings.onCount(n - 1);
    if (settings.onBusy)
        settings.onBusy(true);

    UiPacer pacer;
    pacer.setEventFlags(QEventLoop::ExcludeUserInputEvents); // repaint meanwhile; clicks wait for the end
    if (settings.onProgress)
        pacer.setProgress(settings.onProgress);
    QString failure = table.error;
    try {
        for (int r = std::max(settings.firstSheetRow, 1); r <= table.rowCount; ++r) {
            const int gridRow = r - 1;
            for (int c = 1; c <= cols; ++c) {
                const int gridCol = c - 1 + shift;
                if (gridCol < grid.colCount())
                    grid.setCell(gridCol, gridRow, table.cell(r, c));
            }
            if (gridRow > 0 && settings.behindCheckColumn)
                grid.setChecked(gridRow, false);
            if (gridRow > 0 && settings.constantColumn >= 0 && settings.constantColumn < grid.colCount())
                grid.setCell(settings.constantColumn, gridRow, settings.constantText);
            ++result.rowsCopied;
            if (settings.onRow)
                settings.onRow(gridRow); // may throw to stop the copy with its reason
            (void)pacer.step(r, table.rowCount); // nothing here asks for a stop
        }
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    pacer.finish(table.rowCount, table.rowCount);
    if (settings.onBusy)
        settings.onBusy(false);
    if (!failure.isEmpty()) {
        result.error = failure;
        dialogs().message(settings.parent, errorTextOf(settings, failure), Dialogs::Warning);
    }
    return result;
}

} // namespace mossbank
