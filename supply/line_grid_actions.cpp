/*
 * Fills, empties and exports the line grids and supplies their supplier names. FillLineGrid builds
 * rows in a chunk that its flush callback moves into the grid, then reports through the caller's
 * `appended` which lines landed where. An empty result goes through ClearLineGrid, so both leave
 * the same blank state. supplierChoices reads the register and falls back to a fixed list after
 * telling the user why.
 */
#include "supply/line_grid_actions.h"

#include "platform/ui_pacer.h"
#include "session/data_module.h"
#include "supply/model/order_book.h"
#include "supply/model/supplier_store.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_workbook_save.h"

#include <QLabel>
#include <QSet>

namespace mossbank {

void ClearLineGrid(Grid &grid, QLabel *count, const QString &countSuffix)
{
    grid.clearRows();
    // The header counts as a row, so two rows leave one empty line under it.
    grid.setRowCount(2);
    if (count)
        count->setText(QStringLiteral("0") + countSuffix);
}

void FillLineGrid(Grid &grid, const QList<OrderLine> &lines, const LineGridFill &fill)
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
        // Taken before the append, while the row count is still the index the chunk's first row
        // will get.
        const int first = grid.rowCount();
        const int rows = chunk.size();
        grid.appendRows(std::move(chunk));
        chunk = grid.newChunk();
        if (fill.appended)
            fill.appended(first, from, rows);
        // Counts lines already delivered: after a flush of 200 rows, the next one reports from
        // lines[200].
        from += rows;
    });
    pacer.setProgress([&](int done, int) {
        if (fill.count) {
            fill.count->setText(QString::number(done) + fill.countSuffix);
            fill.count->repaint();
        }
    });
    int done = 0;
    for (const OrderLine &line : lines) {
        const int r = chunk.addRow();
        chunk.setCell(1, r, QString::number(done + 1));
        fill.cells(chunk, r, line);
        (void)pacer.step(++done, total);
    }
    // Rows still in the chunk reach the grid only through the flush callback, so the loop's end
    // alone doesn't complete the fill.
    pacer.finish(done, total);
}

void ExportLineGrid(QWidget *parent, Grid &grid, const QList<int> &textColumns)
{
    GridWorkbookOptions options;
    options.dropCheckColumn = true;
    options.textColumns = QSet<int>(textColumns.cbegin(), textColumns.cend());
    SaveGridToWorkbook(parent, grid, options);
}

QString failureText(const char *what, const QString &detail)
{
    return QString::fromUtf8(what) + QStringLiteral("\n\n") + detail;
}

QStringList supplierChoices(QWidget *parent)
{
    try {
        const QStringList stored = SupplierStore(mainConnection()).names();
        if (!stored.isEmpty())
            return stored;
        dialogs().message(parent, QStringLiteral("검색결과가 없습니다. "));
    } catch (const std::exception &e) {
        dialogs().message(parent, failureText("검색실패.", QString::fromUtf8(e.what())), Dialogs::Critical);
    }
    // Reached both after an empty register and after a caught exception.
    return OrderBook::storeNames();
}

} // namespace mossbank
