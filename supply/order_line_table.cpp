/*
 * Ties loaded order lines to grid rows by row id instead of row number: at() checks the row's
 * range, asks the grid for its id and leaves the lookup to byId(), which gives null for an id
 * without a line.
 */
#include "supply/order_line_table.h"

#include "platform/widgets/grid.h"

namespace mossbank {

void setLineCells(GridChunk &chunk, int row, int firstColumn, const OrderLine &line, const LineColumns &columns)
{
    for (int i = 0; i < columns.size(); ++i)
        chunk.setCell(firstColumn + i, row, cellText(line, columns[i]));
}

const OrderLine *OrderLineTable::byId(quint64 rowId) const
{
    const auto it = m_lines.find(rowId);
    return it == m_lines.end() ? nullptr : &it->second;
}

OrderLine *OrderLineTable::byId(quint64 rowId)
{
    const auto it = m_lines.find(rowId);
    return it == m_lines.end() ? nullptr : &it->second;
}

const OrderLine *OrderLineTable::at(const Grid &grid, int row) const
{
    if (row < 0 || row >= grid.rowCount())
        return nullptr;
    return byId(grid.rowId(row));
}

OrderLine *OrderLineTable::at(const Grid &grid, int row)
{
    if (row < 0 || row >= grid.rowCount())
        return nullptr;
    return byId(grid.rowId(row));
}

// Walks the whole table, since it is keyed by row id and not by idx.
quint64 OrderLineTable::rowIdOf(qint64 idx) const
{
    for (const auto &[id, line] : m_lines) {
        if (line.idx == idx)
            return id;
    }
    return 0;
}

// The rows must already be in the grid, as their ids are read from it: with firstRow 5, lines[2]
// goes to row 7.
void OrderLineTable::keepAppended(const Grid &grid, int firstRow, const QList<OrderLine> &lines)
{
    for (int i = 0; i < lines.size(); ++i)
        put(grid.rowId(firstRow + i), lines[i]);
}

} // namespace mossbank
