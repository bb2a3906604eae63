#pragma once
// The lists of the administration windows: shared grids without check boxes whose cells are
// filled by column name, and emptied to one blank row.
#include "shell/admin_rows.h"

#include <QStringList>

class QComboBox;
class QWidget;

namespace mossbank {

class Grid;

// A grid of these headers, without the check-box column.
Grid *makeAdminGrid(QWidget *parent, const char *objectName, const QStringList &headers);
// Replaces the rows: row r, column c gets rows[r-1][columns[c]].
void fillGridByName(Grid *grid, const AdminRows &rows, const QStringList &columns);
// One blank row, as an emptied list shows.
void blankGrid(Grid *grid);
// The row's cells by column name.
AdminRow gridRowByName(const Grid *grid, int row, const QStringList &columns);
// Selects the item equal to the text, or none.
void selectItem(QComboBox *box, const QString &text);
// The window's failure report: the inner text between double quotes, then " 오류 발생".
QString errorReport(const QString &inner);

} // namespace mossbank
