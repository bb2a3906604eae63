/*
 * Moves administration rows between name-keyed maps and grid cells by position. The caller's
 * column list gives the order in both directions, so it must match the headers the grid was made
 * with. Row 0 is the header, and data starts at row 1.
 */
#include "shell/admin_grid.h"

#include "platform/widgets/grid.h"

#include <QComboBox>

namespace mossbank {

Grid *makeAdminGrid(QWidget *parent, const char *objectName, const QStringList &headers)
{
    auto *grid = new Grid(int(headers.size()), parent);
    grid->setObjectName(QString::fromLatin1(objectName));
    grid->setCheckColumn(false);
    grid->setHeaderTexts(headers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    return grid;
}

// Rows are gathered in a chunk and appended together. A column the row lacks becomes an empty cell
// rather than shifting the others.
void fillGridByName(Grid *grid, const AdminRows &rows, const QStringList &columns)
{
    grid->clearRows();
    GridChunk chunk = grid->newChunk(int(rows.size()));
    for (const AdminRow &row : rows) {
        const int r = chunk.addRow();
        for (int c = 0; c < columns.size(); ++c)
            chunk.setCell(c, r, row.value(columns[c]));
    }
    grid->appendRows(std::move(chunk));
}

void blankGrid(Grid *grid)
{
    grid->clearRows();
    // Two rows are the header and one blank data row.
    grid->setRowCount(2);
}

// Reads what the cells hold now, which can differ from what fillGridByName put there if the user
// edited them.
AdminRow gridRowByName(const Grid *grid, int row, const QStringList &columns)
{
    AdminRow out;
    for (int c = 0; c < columns.size(); ++c)
        out.insert(columns[c], grid->cell(c, row));
    return out;
}

// findText returns -1 when nothing matches, and index -1 leaves the box without a choice, which
// missingChoice then detects.
void selectItem(QComboBox *box, const QString &text)
{
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly));
}

QString errorReport(const QString &inner)
{
    return QLatin1Char('"') + inner + QStringLiteral("\" 오류 발생");
}

} // namespace mossbank
