#pragma once
// The record grid of the windows: a table view over a GridModel, numbered as the windows number
// it (row 0 is the header row, data rows count from 1). Column 0 carries a check box in every
// row and in its header; a click on a column title sorts the rows themselves (Shift adds a
// key), so row numbers always mean the rows as shown. Columns may be moved on screen only:
// every call here takes the column's own (logical) number.
#include "platform/grid_model.h"

#include <QColor>
#include <QHash>
#include <QTableView>

namespace mossbank {

class GridHeader;
class GridDelegate;

class Grid : public QTableView {
    Q_OBJECT
public:
    explicit Grid(QWidget *parent = nullptr);
    Grid(int colCount, QWidget *parent = nullptr);

    GridModel *gridModel() const { return m_model; }
    GridHeader *gridHeader() const { return m_header; }

    // Rows including the header row: an empty grid has 1. Setting it adds empty rows at the
    // end or drops rows from the end.
    int rowCount() const { return m_model->gridRowCount(); }
    void setRowCount(int rows) { m_model->setGridRowCount(rows); }
    int colCount() const { return m_model->colCount(); }
    void setColCount(int cols);

    // Row 0 is the header. Reading outside the grid gives ""; writing there throws.
    QString cell(int col, int row) const { return m_model->cell(col, row); }
    QByteArray cellUtf8(int col, int row) const { return m_model->cellUtf8(col, row); }
    void setCell(int col, int row, const QString &text) { m_model->setCell(col, row, text); }
    QStringList headerTexts() const { return m_model->headerTexts(); }
    void setHeaderTexts(const QStringList &texts);

    // Inserts an empty, unticked row that becomes row `row` (rowCount() appends).
    void insertRow(int row) { m_model->insertGridRow(row); }
    void removeRow(int row) { m_model->removeGridRow(row); }
    // An empty chunk as wide as the grid, for appendRows().
    GridChunk newChunk(int reserveRows = 0) const { return GridChunk(colCount(), reserveRows); }
    void appendRows(GridChunk &&chunk) { m_model->appendRows(std::move(chunk)); }
    void appendRows(const GridChunk &chunk) { m_model->appendRows(chunk); }
    void clearRows() { m_model->clearRows(); }

    // Ticks (column 0).
    bool isChecked(int row) const { return m_model->isChecked(row); }
    void setChecked(int row, bool checked) { m_model->setChecked(row, checked); }
    int checkedCount() const { return m_model->checkedCount(); }
    QList<int> checkedRows() const { return m_model->checkedRows(); }
    void checkAll(bool checked) { m_model->setAllChecked(checked); }
    void setChecks(const std::vector<quint8> &ticks) { m_model->setChecks(ticks); }
    // Removes the ticked rows in one pass; the current row stays on its record, or moves to
    // the next one kept. Returns how many rows went.
    int removeChecked();
    void renumber(int col) { m_model->renumber(col); }

    quint64 rowId(int row) const { return m_model->rowId(row); }
    int rowOfId(quint64 id) const { return m_model->rowOfId(id); }

    // A whole row's background; it stays with the row through sorts. An invalid colour clears it.
    void setRowColor(int row, const QColor &color);
    QColor rowColor(int row) const;
    // A cell's own text colour (a data row's cell), kept with the row through sorts; an invalid
    // colour clears it.
    void setCellTextColor(int row, int col, const QColor &color);
    QColor cellTextColor(int row, int col) const;
    // The cell editors, chosen per column.
    GridDelegate *gridDelegate() const;

    // Writes the text of a cell editor still open into its cell and closes the editor, so that a
    // button that reads the cells sees what was typed.
    void commitEdit();

    // The current data row, or 0 when none.
    int currentRow() const;
    void setCurrentRow(int row);

    // Sorting.
    GridSortStyle sortStyle(int col) const { return m_model->sortStyle(col); }
    void setSortStyle(int col, GridSortStyle style) { m_model->setSortStyle(col, style); }
    QList<GridSortKey> sortKeys() const { return m_sortKeys; }
    void sortBy(const QList<GridSortKey> &keys);
    // What a click on a column title does: the same column again turns the order round,
    // another column sorts by it alone; with `addKey` (Shift) the column is added as the next
    // key (or, when already a key, turned round).
    void clickSort(int col, bool addKey);

    bool hasCheckColumn() const { return m_model->hasCheckColumn(); }
    void setCheckColumn(bool on);
    // Off: the rows' boxes show their ticks but a click does not change them (only code ticks).
    bool userTicks() const { return m_model->userTicks(); }
    void setUserTicks(bool on) { m_model->setUserTicks(on); }
    bool isEditable() const { return m_model->isEditable(); }
    void setEditable(bool on);
    void setColumnsMovable(bool on);
    int rowHeight() const;
    void setRowHeight(int pixels);

    // Sizes every column to its widest text, measured on at most `sampleRows` rows (the rows
    // on screen, the first ones and an even spread of the rest), never wider than `maxWidth`.
    void fitColumns(int sampleRows = 1000, int maxWidth = 480);
    // On by default: the columns fit their texts when the header is set and while the first rows
    // arrive (a load into an emptied grid fits again), so an ISBN or a subject is not cut. Widths
    // the user drags stay until the next load.
    bool autoFitColumns() const { return m_autoFit; }
    void setAutoFitColumns(bool on) { m_autoFit = on; }

signals:
    // The user changed a cell's text (logical column, grid row).
    void cellEdited(int col, int row);
    // A row was filled afresh from a record by code (grid row): what it holds is no user's edit.
    void rowFilled(int row);
    // The ticks changed: one per click or per bulk change.
    void checksChanged();
    // The header box was clicked and every row ticked (`checked`) or unticked.
    void headerCheckClicked(bool checked);
    void rowsCompacted(int removed);
    void sorted();
    void cellClicked(int col, int row);

private:
    void init(int colCount);
    void updateHeaderCheck();
    void onRowCountChanged(int oldCount, int newCount);

    GridModel *m_model = nullptr;
    GridHeader *m_header = nullptr;
    QList<GridSortKey> m_sortKeys;
    bool m_autoFit = true;
    QHash<quint64, QColor> m_rowColors; // by row id
    QHash<quint64, QHash<int, QColor>> m_textColors; // by row id, then column
};

} // namespace mossbank
