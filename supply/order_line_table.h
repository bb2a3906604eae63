#pragma once
// The order lines a window loaded, kept by the grid's row id beside the grid: a sort, a filter, a
// page switch or an edited cell never moves a line's keys or last-seen values, and dialogs, prints,
// saves and uploads read the line, not its cells.
#include "supply/model/order_line.h"

#include <unordered_map>

namespace mossbank {

class Grid;
class GridChunk;

// A line's cells from `firstColumn` on, one per entry of `columns`.
void setLineCells(GridChunk &chunk, int row, int firstColumn, const OrderLine &line, const LineColumns &columns);

class OrderLineTable {
public:
    void clear() { m_lines.clear(); }
    int size() const { return int(m_lines.size()); }
    bool contains(quint64 rowId) const { return m_lines.count(rowId) != 0; }
    // Keeps (or replaces) the line of a row; the reference stays valid while the table grows.
    OrderLine &put(quint64 rowId, OrderLine line) { return m_lines.insert_or_assign(rowId, std::move(line)).first->second; }
    void remove(quint64 rowId) { m_lines.erase(rowId); }

    const OrderLine *byId(quint64 rowId) const;
    OrderLine *byId(quint64 rowId);
    // The line of grid row `row`; null for a row without one (titles, an added empty row).
    const OrderLine *at(const Grid &grid, int row) const;
    OrderLine *at(const Grid &grid, int row);

    // The row id of the line numbered `idx`; 0 for none.
    quint64 rowIdOf(qint64 idx) const;

    // Keeps `lines` for the rows the grid appended last: the first of them is at `firstRow`.
    void keepAppended(const Grid &grid, int firstRow, const QList<OrderLine> &lines);

private:
    std::unordered_map<quint64, OrderLine> m_lines; // nodes stay put while it grows
};

} // namespace mossbank
