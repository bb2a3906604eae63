#pragma once
// Author marks for the rows of an Excel-to-MARC sheet: the author and the title come from the
// row's cells instead of a record, and the mark goes into the layout's 090 $b column. The
// composing itself is the shared one (ComposeAuthorMark) over any AuthorCodeSource, so a run on an
// AuthorCodeCache reads each table once. No widget, statement or dialog here.
#include "conversion/model/sheet_layouts.h"
#include "core/author_mark.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace mossbank {

// The layout's cells the author is taken from, in the order they are tried.
QList<int> sheetAuthorColumns(SheetLayout layout);
// The layout's 245 $a and 090 $b columns.
int sheetTitleColumn(SheetLayout layout);
int sheetAuthorMarkColumn(SheetLayout layout);

// The author as the tables want it: the first value of the first author cell that holds one, else
// the title cell; without any blank, "," and MARC text's marks.
QString sheetAuthorText(SheetLayout layout, const QStringList &cells);
// The title for the work mark: the title cell as authorMarkTitle cuts it, "" when no author cell
// holds a value (the title then stands for the author).
QString sheetMarkTitle(SheetLayout layout, const QStringList &cells);

// The closing message of a run that stopped at grid row `row`.
QString sheetAuthorMarkStopped(int row, const QString &reason);

class SheetAuthorMarks {
public:
    // `tableIndex` 0..5 as the author-mark combo orders its tables; `syllableChoice` 0 initial
    // consonant, 1 whole syllable.
    SheetAuthorMarks(AuthorCodeSource &source, SheetLayout layout, int tableIndex, int syllableChoice);

    // Grid row `row` (its cells, layout column c in cells[c]): on success the mark is written into
    // the author-mark cell. A Jang Il-se or oriental lookup that fails, or a row without any name
    // for them, leaves the cell as it was and is gathered for failureReport(). Returns false when
    // the run has to stop here (Cutter-Sanborn without a name, a table that cannot be read): the
    // row keeps its cell and stopMessage() says why.
    bool apply(QStringList &cells, int row);

    bool stopped() const { return !m_stop.isEmpty(); }
    QString stopMessage() const { return m_stop; }
    // Each gathered message once, then the grid rows it stopped; "" when there were none.
    QString failureReport() const { return m_failures.report(); }
    int marksWritten() const { return m_written; }

private:
    AuthorCodeSource &m_source;
    SheetLayout m_layout;
    int m_table;
    AuthorMarkOptions m_options;
    int m_written = 0;
    QString m_stop;
    AuthorMarkFailures m_failures;
};

} // namespace mossbank
