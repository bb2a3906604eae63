#pragma once
// Reading the first worksheet of a workbook as cell texts: .xlsx (a zip of XML parts, read with
// minizip and QXmlStreamReader) and .xls (BIFF5/BIFF8 records in an OLE2 compound file, read by our
// own checked code). The kind is told by the file's first bytes, never by its name. Number cells
// read as dates under a date format and zero-padded under a format of zeros only ("0000000000").
#include <QList>
#include <QString>
#include <QStringList>

namespace mossbank {

// The last cell a worksheet has: XFD1048576.
inline constexpr int kSheetMaxRows = 1048576;
inline constexpr int kSheetMaxCols = 16384;

struct WorkbookCell {
    int col = 0; // from 1
    QString text;
};

struct WorkbookTable {
    // Sheet row r (from 1) is rows[r - 1]: the cells of that row that hold a value, by column. Only
    // cells with values take room, so a stray value far out costs no more than any other.
    QList<QList<WorkbookCell>> rows;
    int rowCount = 0;       // used range from A1 to the last row holding a value
    int colCount = 0;       // ... and to the last column holding a value
    qsizetype cellCount = 0; // cells holding a value
    QString error;          // why reading stopped ("" when it did not); rows read before stay

    QString cell(int row, int col) const; // 1-based, as the sheet counts
};

// "A1", "XFD1048576".
QString WorkbookCellRef(int row, int col);

// The first worksheet of the workbook at `path` (the first in the workbook's sheet list, hidden or
// not; chart sheets are passed over).
WorkbookTable ReadFirstWorksheet(const QString &path);

// Every sheet of an .xlsx workbook as values, and what it holds beyond values (formulas, merged
// cells, pictures, charts, macros, cell looks of its own) that a rewrite of the values would lose.
struct WorkbookSheetValues {
    QString name;
    WorkbookTable table;
};
struct WorkbookValues {
    QList<WorkbookSheetValues> sheets;
    QString beyondValues; // "" when the values are all it holds; else the kinds, comma-separated
    QString error;        // why it could not be read ("" when it was)
};
WorkbookValues ReadWorkbookValues(const QString &path);

// Cell text of a number as the workbook readers give it: at most 15 significant digits, integers
// without a point or exponent.
QString WorkbookNumberText(double value);
// "yyyy-mm-dd", plus " hh:mm:ss" when the serial has a time of day.
QString WorkbookDateText(double serial, bool date1904);

} // namespace mossbank
