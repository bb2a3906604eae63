#pragma once
// The record builders of the Excel-to-MARC sheet: one row of cells (layout column c in cells[c]),
// its grid row number and the run's options in, the MARC text lines of one record out. Text only:
// no widget, statement or dialog; every cell is escaped, so no data mark of a cell splits a field.
#include "conversion/model/record_builder_frame.h"
#include "conversion/model/sheet_layouts.h"

#include <QDateTime>
#include <QStringList>

namespace mossbank {

// "001KMO" + year + the row number, at least six digits + "%".
QString sheetControlNumber(const QDateTime &now, int row);

// The e-book 008: "008" + yyMMdd + "s" + date 1 + the kind's template. An empty kind takes the "1"
// template; "5" and unknown codes that layout with country and language blank.
QString ebook008Line(QStringView kind, QStringView date1, QStringView placeText, const QDateTime &now);

// Each empties `aMrc`, then fills it with the row's record.
void buildKormarcSheetRecord(const QStringList &cells, int row, const BuilderOptions &options,
                             const QDateTime &now, QStringList &aMrc);
// `shownIsbns` (when given) receives the further ISBNs the user is to see, one box each: the
// values as cut when column 4 holds several.
void buildUsmarcSheetRecord(const QStringList &cells, int row, const BuilderOptions &options,
                            const QDateTime &now, QStringList &aMrc, QStringList *shownIsbns = nullptr);
// E-books: always KORMARC-coded, no 001, 007 or 040; the options' 040 is ignored.
void buildEbookSheetRecord(const QStringList &cells, const QDateTime &now, QStringList &aMrc);

// The layout's builder.
void buildSheetRecord(SheetLayout layout, const QStringList &cells, int row, const BuilderOptions &options,
                      const QDateTime &now, QStringList &aMrc, QStringList *shownIsbns = nullptr);

} // namespace mossbank
