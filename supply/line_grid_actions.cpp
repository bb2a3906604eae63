#include "supply/line_grid_actions.h"

#include "platform/append_workbook.h"
#include "platform/ui_pacer.h"
#include "platform/workbook_writer.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"

#include <QLabel>
#include <QSet>

namespace mossbank {

void ClearLineGrid(Grid &grid, QLabel *count, const QString &countSuffix)
{
    grid.clearRows();
    grid.setRowCount(2);
    if (count)
        count->setText(QStringLiteral("0") + countSuffix);
}

void FillLineGrid(Grid &grid, const QList<OrderLineView> &lines, const LineGridFill &fill)
{
    grid.clearRows();
    if (lines.isEmpty()) {
        ClearLineGrid(grid, fill.count, fill.countSuffix);
        return;
    }
    const int total = int(lines.size());
    UiPacer pacer;
    // Nothing may edit, sort or search while the rows arrive.
    pacer.setEventFlags(QEventLoop::ExcludeUserInputEvents);
    GridChunk chunk = grid.newChunk();
    int from = 0;
    pacer.setFlush([&] {
        if (chunk.isEmpty())
            return;
        const int first = grid.rowCount();
        const int rows = chunk.size();
        grid.appendRows(std::move(chunk));
        chunk = grid.newChunk();
        if (fill.appended)
            fill.appended(first, from, rows);
        from += rows;
    });
    pacer.setProgress([&](int done, int) {
        if (fill.count) {
            fill.count->setText(QString::number(done) + fill.countSuffix);
            fill.count->repaint();
        }
    });
    int done = 0;
    for (const OrderLineView &line : lines) {
        const int r = chunk.addRow();
        chunk.setCell(1, r, QString::number(done + 1));
        fill.cells(chunk, r, line);
        (void)pacer.step(++done, total);
    }
    pacer.finish(done, total);
}

void ExportLineGrid(QWidget *parent, Grid &grid, const QList<int> &textColumns)
{
    grid.commitEdit();
    const QString chosen = dialogs().saveFile(parent, QString(), QString(), QStringLiteral("XLS (*.xlsx)"));
    if (chosen.isEmpty())
        return;
    const QString path = WorkbookFileName(chosen);
    GridWorkbookOptions options;
    options.dropCheckColumn = true;
    options.textColumns = QSet<int>(textColumns.cbegin(), textColumns.cend());
    const GridWorkbookResult saved = AppendGridToWorkbook(path, *grid.gridModel(), options);
    if (!saved.saved) {
        dialogs().message(parent, AppendGridFailureText(path, saved.reason), Dialogs::Critical);
        return;
    }
    QString text = QStringLiteral("엑셀다운로드 완료");
    if (saved.cutCells > 0)
        text += QLatin1Char('\n') + WorkbookCutNote(saved.cutCells);
    dialogs().message(parent, text);
}

} // namespace mossbank
