#pragma once
// Grid exports as .xlsx workbooks (libxlsxwriter): one sheet, every row as given. Text that would
// change its look as a number (ISBNs, "000123", "005.10") is written as a string cell; the columns
// a caller names are always string cells.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace mossbank {

struct WorkbookSheet {
    QString name = QStringLiteral("ResultSheet");
    QList<QStringList> rows;  // row 0 first; cells by column from A
    QSet<int> textColumns;    // always string cells (0 is column A)
};

struct WorkbookWriteResult {
    int cutCells = 0; // cells over the 32,767 characters a cell holds, written cut
};

// The longest text a cell holds.
inline constexpr int kWorkbookCellLimit = 32767;

// Writes `sheet` to `path` under a temporary name beside it, then renames it into place, so a
// failure leaves the old file as it was. Throws FileError.
WorkbookWriteResult WriteWorkbook(const QString &path, const WorkbookSheet &sheet);

// The same for several sheets, in their order (names must differ).
WorkbookWriteResult WriteWorkbookSheets(const QString &path, const QList<WorkbookSheet> &sheets);

// The name an export writes: ".xlsx" appended when the chosen name has no extension, ".xls" turned
// into ".xlsx", any other name kept.
QString WorkbookFileName(const QString &chosen);

// True (and the value) when `text` reads back exactly as written once stored as a number:
// no leading zero, no trailing zero after the point, at most 11 digits.
bool WorkbookNumber(const QString &text, double *value = nullptr);

// The line added to "엑셀다운로드 완료" for cut cells ("" when none).
QString WorkbookCutNote(int cutCells);

} // namespace mossbank
