/*
 * Turns a loaded MARC file into grid rows, and grid rows into exchange files, proof sheets and
 * workbooks. A load takes one of two routes, chosen by record count and processor cores: a plain
 * loop on the calling thread, or helper threads that prepare blocks of 512 rows for the UI thread
 * to append in file order. Both routes give rows the same numbers, leave damaged spans without a
 * row and update the report and the pacer outside the helpers. The saving side copies cells into
 * plain lists, asks its questions through the dialogs service and hands the lists to the writers,
 * which see no grid.
 */
#include "marclist/marc_file_actions.h"

#include "core/isbn.h"
#include "marclist/files/bulk_memory.h"
#include "marclist/marc_grid_row.h"
#include "platform/ordered_work.h"
#include "platform/ui_pacer.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_opener.h"
#include "platform/workbook_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <vector>

namespace mossbank {

namespace {

// Lets the widget-free save functions ask their questions over a window. It is built on the stack
// for one save call.
class DialogPrompts : public MarcSavePrompts {
public:
    explicit DialogPrompts(QWidget *parent) : m_parent(parent) {}
    void message(const QString &text) override { dialogs().message(m_parent, text); }
    bool askYesNo(const QString &text) override
    {
        // Whatever answer is not Yes, a closed box included, counts as no.
        return dialogs().question(m_parent, text) == mossbank::Dialogs::Yes;
    }
    QString saveFileName(const QString &caption, const QString &filter) override
    {
        return dialogs().saveFile(m_parent, caption, QString(), filter);
    }

private:
    // Not owned; it has to outlive the save call that uses the prompts.
    QWidget *m_parent;
};

} // namespace

QList<MarcOutRow> TickedMarcRows(const Grid &grid, int marcCol)
{
    QList<MarcOutRow> rows;
    for (int row : grid.checkedRows())
        rows.append({row, grid.cell(marcCol, row)});
    // The writers get the rows in grid order whatever order checkedRows() gives, so a file follows
    // the screen and not the order of ticking.
    std::sort(rows.begin(), rows.end(), [](const MarcOutRow &a, const MarcOutRow &b) { return a.row < b.row; });
    return rows;
}

namespace {

// Small enough that a chunk's cells are still in cache when the grid packs them.
constexpr int kChunkRows = 512;

// Adds one record as a new last row of the chunk. The visit lets one body serve each record type
// the variant can hold, through the FillMarcGridRow overloads.
void fillRow(GridChunk &chunk, const MarcFileRecord &record, int no)
{
    std::visit(
        [&](const auto &r) {
            MarcGridSource source;
            source.no = QString::number(no);
            // The ISBN cell comes from 020 $a, and from $z when $a gives nothing.
            source.isbnOrCancelled = true;
            // One past the last row is what makes FillMarcGridRow add a row; chunk.size() itself
            // would overwrite the last one.
            FillMarcGridRow(chunk, chunk.size() + 1, r, source);
        },
        record);
}

// Reads, reports and fills record by record on the calling thread. A damaged span takes no number:
// spans good, damaged, good with firstNo 1 become rows 1 and 2. After a stop the rows gathered so
// far still reach the grid and are counted in the result.
int fillInTurn(Grid &grid, const LoadedMarcFile &file, LoadedMarcFile *spent, MarcReadReport &report,
               UiPacer *pacer, int firstNo)
{
    BulkHeapGrowth heap;
    GridChunk chunk = grid.newChunk(kChunkRows);
    int added = 0;
    bool stopped = false;
    qsizetype readUpTo = 0; // where the records not yet read start
    auto flush = [&] {
        if (!chunk.isEmpty()) {
            grid.appendRows(std::move(chunk));
            chunk = grid.newChunk(kChunkRows);
        }
        // Comes after the append, and readUpTo covers just the records already made into rows, so
        // the bytes of a record still to be read stay in place.
        if (spent)
            spent->releaseBytesBefore(readUpTo); // the rows hold copies of all they need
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
        readUpTo = span.offset + span.length;
        report.addRecord(span, record, firstNo + added);
        fillRow(chunk, record, firstNo + added);
        ++added;
        heap.advise();
        if (chunk.size() == kChunkRows)
            flush();
        // The row is in the chunk and counted by now, so a flush set off by this step puts on
        // screen as many rows as the count it reports.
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

// A block of records read and made into cells by a helper thread; the UI thread appends the
// blocks in file order and keeps the report.
struct RowBlock {
    // A one-column placeholder; readBlock puts in a chunk with the grid's column count.
    GridChunk chunk{1};
    std::vector<std::pair<MarcStatus, qsizetype>> reads; // status and replaced characters, by row
};

// Reading and cutting the records into cells is most of a big load's time and needs nothing of the
// grid, so helper threads do it a block ahead while the UI thread packs rows and reports.
RowBlock readBlock(const LoadedMarcFile &file, const std::vector<qsizetype> &rowSpans, int cols, int firstNo, int b)
{
    // Runs on a helper thread, so it takes the column count as a number and touches neither grid
    // nor report. With 2500 rows and firstNo 1, block 4 covers indexes 2048 to 2499: 452 rows,
    // numbered from 2049.
    RowBlock block;
    block.chunk = GridChunk(cols, kChunkRows);
    const int from = b * kChunkRows;
    const int to = std::min(from + kChunkRows, int(rowSpans.size()));
    block.reads.reserve(std::size_t(to - from));
    for (int i = from; i < to; ++i) {
        const MarcFileRecord record = ReadMarcRecord(file, file.spans[rowSpans[std::size_t(i)]]);
        // Only the status and the count are kept for the report, so the record itself can go at
        // the end of each turn.
        block.reads.push_back(std::visit([](const auto &r) { return std::pair(r.status(), r.substitutions()); }, record));
        fillRow(block.chunk, record, firstNo + i);
    }
    block.chunk.pack(); // the UI thread then only copies the rows
    return block;
}

// Appends the helpers' blocks in order and rebuilds the report that fillInTurn would give. The
// pacer gets one step a block, not one a record, and needs no flush because the rows are in the
// grid before the step.
int fillWithHelpers(Grid &grid, const LoadedMarcFile &file, const std::vector<qsizetype> &rowSpans, int threads,
                    LoadedMarcFile *spent, MarcReadReport &report, UiPacer *pacer, int firstNo)
{
    BulkHeapGrowth heap;
    report.addBadUnits(file.badUnits);
    int added = 0;
    bool stopped = false;
    qsizetype nextSpan = 0; // the first span not yet reported
    // Rounded up, so a last partial block counts: 2500 rows give (2500 + 511) / 512 = 5. No block
    // is empty.
    const int blocks = (int(rowSpans.size()) + kChunkRows - 1) / kChunkRows;
    const int cols = grid.colCount();
    runInOrder<RowBlock>(
        blocks, threads, 2 * threads + 2,
        [&](int b) { return readBlock(file, rowSpans, cols, firstNo, b); },
        [&](RowBlock &&block) {
            for (const auto &[status, replaced] : block.reads) {
                // The reads hold no entry for damaged spans, so those are reported on the way to
                // the next span with a length. For spans good, damaged, good, the second read
                // first reports span 1 as damaged, then takes span 2. The loop ends because each
                // read came from a span with a length.
                while (!file.spans[nextSpan].hasLength) {
                    report.addDamagedWithoutRow();
                    ++nextSpan;
                }
                report.addRecord(file.spans[nextSpan], status, replaced, firstNo + added);
                ++nextSpan;
                ++added;
            }
            grid.appendRows(std::move(block.chunk));
            heap.advise();
            if (spent) {
                // The last span of this block. Helpers working ahead read later spans, so with the
                // spans in file order they need nothing before its end.
                const MarcRecordSpan &last = file.spans[nextSpan - 1];
                spent->releaseBytesBefore(last.offset + last.length); // the rows hold copies of all they need
            }
            stopped = pacer && pacer->step(added, int(file.count));
            return !stopped;
        });
    // Damaged spans after the last good record belong to no block and are reported here. After a
    // stop they are left out, as the rest of the file was not gone through.
    if (!stopped) {
        for (; nextSpan < file.spans.size(); ++nextSpan)
            if (!file.spans[nextSpan].hasLength)
                report.addDamagedWithoutRow();
        if (pacer)
            pacer->finish(added, int(file.count));
    }
    return added;
}

int fillFromFile(Grid &grid, const LoadedMarcFile &file, LoadedMarcFile *spent, MarcReadReport &report,
                 UiPacer *pacer, int firstNo)
{
    // A few blocks or a machine of one core: the threads would cost more than they save.
    constexpr int kMinBlocksForHelpers = 4;
    // One core is left to the UI thread: two cores give one helper, four or more give three, a
    // single core gives none.
    const int threads = std::min(3, QThread::idealThreadCount() - 1);
    // Below 4 * 512 = 2048 records the plain loop does the work.
    if (threads < 1 || file.count < qsizetype(kMinBlocksForHelpers) * kChunkRows)
        return fillInTurn(grid, file, spent, report, pacer, firstNo);
    // Maps a row's index to its span's index, so that blocks can be cut by row count and numbered
    // without gaps although damaged spans lie between.
    std::vector<qsizetype> rowSpans;
    rowSpans.reserve(std::size_t(file.count));
    for (qsizetype i = 0; i < file.spans.size(); ++i)
        if (file.spans[i].hasLength)
            rowSpans.push_back(i);
    return fillWithHelpers(grid, file, rowSpans, threads, spent, report, pacer, firstNo);
}

} // namespace

int FillMarcGridFromFile(Grid &grid, const LoadedMarcFile &file, MarcReadReport &report, UiPacer *pacer,
                         int firstNo)
{
    // Without a spent file nothing is released, so the caller can read the file again.
    return fillFromFile(grid, file, nullptr, report, pacer, firstNo);
}

int FillMarcGridFromFile(Grid &grid, LoadedMarcFile &&file, MarcReadReport &report, UiPacer *pacer, int firstNo)
{
    // One object goes in twice, once to be read and once to have its bytes released; nothing is
    // moved out of it here.
    return fillFromFile(grid, file, &file, report, pacer, firstNo);
}

MarcSaveNaming ListWindowExchangeNaming()
{
    return {QStringLiteral("mrc"), false, QString(), QStringLiteral("ALL (*.*);;MARC (*.mrc)")};
}

MarcSaveNaming ListWindowProofNaming()
{
    return {QStringLiteral("txt"), false, QString(), QStringLiteral("모든파일 (*.*);;텍스트 (*.txt)")};
}

// Gathers the ticked rows and leaves the rest to the overload without widgets. An empty list is
// passed on as it is, with no message from here.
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
    // The existence check and the question use this name and not the chosen one, since this is the
    // file that gets written.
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
    // When the writer reports cut cells, their note goes on a second line under the done text.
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
    // Asked before the cells are copied, so a cancel costs nothing on a big grid.
    const QString chosen = dialogs().saveFile(parent, QString(), QString(), options.filter);
    if (chosen.isEmpty())
        return false;
    QList<QStringList> rows;
    rows.reserve(grid.rowCount());
    QStringList header = grid.headerTexts();
    if (!header.isEmpty() && !options.firstColumnAsData)
        header[0].clear(); // column A stays empty: the check column has no text
    rows.append(header);
    // Row 0 is the header, already added from headerTexts(), so data starts at 1.
    for (int r = 1; r < grid.rowCount(); ++r) {
        QStringList cells;
        cells.reserve(grid.colCount());
        // An empty text still takes its place, which keeps grid column c in sheet column c and
        // lets textColumns be used unchanged.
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
    // Checked before the save dialog, so nobody picks a name for an export with no rows.
    if (ticked.isEmpty()) {
        dialogs().message(parent, QStringLiteral("체크된 목록이 없습니다."));
        return false;
    }
    std::sort(ticked.begin(), ticked.end());
    const QString chosen = dialogs().saveFile(parent, QString(), QString(), QStringLiteral("xlsx (*.xlsx);;All (*)"));
    if (chosen.isEmpty())
        return false;
    QList<QStringList> rows;
    // Drops the check column's heading, to match the rows below that start at column 1.
    rows.append(grid.headerTexts().mid(1));
    for (int r : ticked) {
        QStringList cells;
        for (int c = 1; c < grid.colCount(); ++c)
            cells.append(grid.cell(c, r));
        rows.append(cells);
    }
    // Grid column c is sheet column c - 1 here.
    QSet<int> shifted;
    // Text columns {3, 5} become {2, 4}. Unshifted, they would mark the columns one to the right
    // of those meant.
    for (int c : textColumns)
        shifted.insert(c - 1);
    return WriteWorkbookExport(chosen, rows, shifted, parent);
}

} // namespace mossbank
