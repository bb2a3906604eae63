#pragma once
// The file buttons of the MARC windows on their grids: the exchange-file and proof-sheet downloads
// of the ticked rows, and the workbook exports. The rules live in the widget-free files library;
// this side gathers the rows and talks through the dialogs service.
#include "marclist/files/marc_file_reader.h"
#include "marclist/files/marc_file_writer.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class QWidget;

namespace mossbank {

class Grid;
class UiPacer;

// The ticked rows of `grid` in grid order, with the MARC text of column `marcCol`.
QList<MarcOutRow> TickedMarcRows(const Grid &grid, int marcCol);

// Appends one record-grid row per record of `file` (as the list window's file reading fills them:
// every value trimmed, none cut, column 3 the 020 $a or else $z, all unticked, numbered from
// `firstNo`), a chunk at a time. With a pacer, each record is a step (the rows added so far): its
// reports append the chunk gathered so far and show the count; a stop it answers ends the fill.
// Returns the rows added.
int FillMarcGridFromFile(Grid &grid, const LoadedMarcFile &file, MarcReadReport &report, UiPacer *pacer = nullptr,
                         int firstNo = 1);
// The same for a file read only this once: the memory of the records already in the grid goes
// back to the system as the fill goes on, so a big file and its grid are never both whole in memory.
// `file` is spent afterwards.
int FillMarcGridFromFile(Grid &grid, LoadedMarcFile &&file, MarcReadReport &report, UiPacer *pacer = nullptr,
                         int firstNo = 1);

// The save dialogs of the list window.
MarcSaveNaming ListWindowExchangeNaming();
MarcSaveNaming ListWindowProofNaming();

bool SaveMarcFile(const Grid &grid, int marcCol, int fileTypeItem, const MarcSaveNaming &naming, QWidget *parent);
bool SaveProofSheet(const Grid &grid, int marcCol, int fileTypeItem, const MarcSaveNaming &naming,
                    const QString &endMark, QWidget *parent);

// How a grid export differs between windows.
struct WorkbookExportOptions {
    QString filter = QStringLiteral("xlsx (*.xlsx);;All (*)");
    bool firstColumnAsData = false; // column 0 written with its texts (else an empty column A)
    bool askOverwrite = true;       // "파일이 이미 존재합니다. 덮어쓰시겠습니까?" before replacing a file
    QString doneText = QStringLiteral("엑셀다운로드 완료"); // the closing box
    QString overwriteQuestion; // "" : the exchange-file question; else this text with %1 = the file's name
};
// The whole grid (header row first, every row ticked or not, column 0 as an empty column A) as a
// workbook with the sheet "ResultSheet". Returns false when cancelled.
bool ExportGridToWorkbook(const Grid &grid, const QSet<int> &textColumns, QWidget *parent,
                          const QString &filter = QStringLiteral("xlsx (*.xlsx);;All (*)"));
bool ExportGridToWorkbook(const Grid &grid, const QSet<int> &textColumns, QWidget *parent,
                          const WorkbookExportOptions &options);
// The ticked rows only, grid columns 1 to the last (the check column left out), header first;
// "체크된 목록이 없습니다." when none is ticked.
bool ExportTickedRowsToWorkbook(const Grid &grid, const QSet<int> &textColumns, QWidget *parent);

// Writes an export after the save dialog: the name rule, the overwrite question, the file and the
// closing box. Returns false when the user stopped it.
bool WriteWorkbookExport(const QString &chosen, const QList<QStringList> &rows, const QSet<int> &textColumns,
                         QWidget *parent, const WorkbookExportOptions &options = {});

} // namespace mossbank
