#include "platform/widgets/load_excel_to_grid.h"

#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/ui_pacer.h"
#include "platform/workbook_reader.h"

#include <exception>

namespace mossbank {

QString ExcelLoadErrorText(const QString &reason)
{
    return QStringLiteral("작업이 취소되었습니다. Data확인요망-") + reason;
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
        dialogs().message(settings.parent, ExcelLoadErrorText(table.error), QMessageBox::Warning);
        return result;
    }
    // An empty sheet still counts as one row, as the header row the count leaves out.
    const int n = std::max(table.rowCount, 1);
    const int shift = settings.behindCheckColumn ? 1 : 0;
    const int cols = settings.fixedColumns > 0 ? settings.fixedColumns : table.colCount;
    if (settings.fixedColumns <= 0)
        grid.setColCount(std::max(cols + shift, 1));
    // Not emptied: callers keep what columns outside the copied range hold.
    grid.setRowCount(n);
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
        dialogs().message(settings.parent, ExcelLoadErrorText(failure), QMessageBox::Warning);
    }
    return result;
}

} // namespace mossbank
