#include "marclist/marc_file_actions.h"

#include "core/isbn.h"
#include "marclist/files/bulk_memory.h"
#include "marclist/marc_grid_row.h"
#include "platform/ui_pacer.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_opener.h"
#include "platform/workbook_writer.h"

#include <QDir>
#include <QFileInfo>

namespace mossbank {

namespace {

class DialogPrompts : public MarcSavePrompts {
public:
    explicit DialogPrompts(QWidget *parent) : m_parent(parent) {}
    void message(const QString &text) override { dialogs().message(m_parent, text); }
    bool askYesNo(const QString &text) override
    {
        return dialogs().question(m_parent, text) == mossbank::Dialogs::Yes;
    }
    QString saveFileName(const QString &caption, const QString &filter) override
    {
        return dialogs().saveFile(m_parent, caption, QString(), filter);
    }

private:
    QWidget *m_parent;
};

} // namespace

QList<MarcOutRow> TickedMarcRows(const Grid &grid, int marcCol)
{
    QList<MarcOutRow> rows;
    for (int row : grid.checkedRows())
        rows.append({row, grid.cell(marcCol, row)});
    std::sort(rows.begin(), rows.end(), [](const MarcOutRow &a, const MarcOutRow &b) { return a.row < b.row; });
    return rows;
}

int FillMarcGridFromFile(Grid &grid, const LoadedMarcFile &file, MarcReadReport &report, UiPacer *pacer,
                         int firstNo)
{
    // Small enough that a chunk's cells are still in cache when the grid packs them.
    constexpr int kChunkRows = 512;
    BulkHeapGrowth heap;
    GridChunk chunk = grid.newChunk(kChunkRows);
    int added = 0;
    bool stopped = false;
    auto flush = [&] {
        if (!chunk.isEmpty()) {
            grid.appendRows(std::move(chunk));
            chunk = grid.newChunk(kChunkRows);
        }
    };
    if (pacer)
        pacer->setFlush(flush); // the rows so far are on screen whenever the pacer reports
    report.addBadUnits(file.badUnits);
    for (const MarcRecordSpan &span : file.spans) {
        if (!span.hasLength) {
            report.addDamagedWithoutRow();
            continue;
        }
        const MarcFileRecord record = ReadMarcRecord(file, span);
        report.addRecord(span, record, firstNo + added);
        std::visit(
            [&](const auto &r) {
                MarcGridSource source;
                source.no = QString::number(firstNo + added);
                source.isbnOrCancelled = true;
                FillMarcGridRow(chunk, chunk.size() + 1, r, source);
            },
            record);
        ++added;
        heap.advise();
        if (chunk.size() == kChunkRows)
            flush();
        if (pacer && pacer->step(added, int(file.count))) {
            stopped = true;
            break;
        }
    }
    flush();
    if (pacer) {
        if (!stopped)
            pacer->finish(added, int(file.count));
        pacer->setFlush({}); // the chunk dies here
    }
    return added;
}

MarcSaveNaming ListWindowExchangeNaming()
{
    return {QStringLiteral("mrc"), false, QString(), QStringLiteral("ALL (*.*);;MARC (*.mrc)")};
}

MarcSaveNaming ListWindowProofNaming()
{
    return {QStringLiteral("txt"), false, QString(), QStringLiteral("모든파일 (*.*);;텍스트 (*.txt)")};
}

bool SaveMarcFile(const Grid &grid, int marcCol, int fileTypeItem, const MarcSaveNaming &naming, QWidget *parent)
{
    DialogPrompts prompts(parent);
    return SaveMarcFile(TickedMarcRows(grid, marcCol), fileTypeItem, naming, prompts);
}

bool SaveProofSheet(const Grid &grid, int marcCol, int fileTypeItem, const MarcSaveNaming &naming,
                    const QString &endMark, QWidget *parent)
{
    DialogPrompts prompts(parent);
    return SaveProofSheet(TickedMarcRows(grid, marcCol), fileTypeItem, naming, endMark, prompts);
}

bool WriteWorkbookExport(const QString &chosen, const QList<QStringList> &rows, const QSet<int> &textColumns,
                         QWidget *parent, const WorkbookExportOptions &options)
{
    if (chosen.isEmpty())
        return false;
    const QString path = WorkbookFileName(chosen);
    // We write the workbook ourselves, so we ask as the exchange-file download does.
    if (options.askOverwrite && QFileInfo::exists(path) &&
        dialogs().question(parent, options.overwriteQuestion.isEmpty()
                                       ? marc_save_text::exchangeExists()
                                       : options.overwriteQuestion.arg(QDir::toNativeSeparators(path)))
            != mossbank::Dialogs::Yes)
        return false;
    WorkbookSheet sheet;
    sheet.rows = rows;
    sheet.textColumns = textColumns;
    WorkbookWriteResult result;
    {
        WaitCursor wait; // restored also when the write throws
        result = WriteWorkbook(path, sheet);
    }
    const QString note = WorkbookCutNote(result.cutCells);
    dialogs().message(parent, note.isEmpty() ? options.doneText : options.doneText + QLatin1Char('\n') + note);
    return true;
}

bool ExportGridToWorkbook(const Grid &grid, const QSet<int> &textColumns, QWidget *parent, const QString &filter)
{
    WorkbookExportOptions options;
    options.filter = filter;
    return ExportGridToWorkbook(grid, textColumns, parent, options);
}

bool ExportGridToWorkbook(const Grid &grid, const QSet<int> &textColumns, QWidget *parent,
                          const WorkbookExportOptions &options)
{
    const QString chosen = dialogs().saveFile(parent, QString(), QString(), options.filter);
    if (chosen.isEmpty())
        return false;
    QList<QStringList> rows;
    rows.reserve(grid.rowCount());
    QStringList header = grid.headerTexts();
    if (!header.isEmpty() && !options.firstColumnAsData)
        header[0].clear(); // column A stays empty: the check column has no text
    rows.append(header);
    for (int r = 1; r < grid.rowCount(); ++r) {
        QStringList cells;
        cells.reserve(grid.colCount());
        cells.append(options.firstColumnAsData ? grid.cell(0, r) : QString());
        for (int c = 1; c < grid.colCount(); ++c)
            cells.append(grid.cell(c, r));
        rows.append(cells);
    }
    return WriteWorkbookExport(chosen, rows, textColumns, parent, options);
}

bool ExportTickedRowsToWorkbook(const Grid &grid, const QSet<int> &textColumns, QWidget *parent)
{
    QList<int> ticked = grid.checkedRows();
    if (ticked.isEmpty()) {
        dialogs().message(parent, QStringLiteral("체크된 목록이 없습니다."));
        return false;
    }
    std::sort(ticked.begin(), ticked.end());
    const QString chosen = dialogs().saveFile(parent, QString(), QString(), QStringLiteral("xlsx (*.xlsx);;All (*)"));
    if (chosen.isEmpty())
        return false;
    QList<QStringList> rows;
    rows.append(grid.headerTexts().mid(1));
    for (int r : ticked) {
        QStringList cells;
        for (int c = 1; c < grid.colCount(); ++c)
            cells.append(grid.cell(c, r));
        rows.append(cells);
    }
    // Grid column c is sheet column c - 1 here.
    QSet<int> shifted;
    for (int c : textColumns)
        shifted.insert(c - 1);
    return WriteWorkbookExport(chosen, rows, shifted, parent);
}

} // namespace mossbank
