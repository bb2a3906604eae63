#pragma once
// What the order-line search windows share: filling a line grid in chunks with its count label
// repainted as it grows, and the grid saved into a workbook.
#include "supply/model/order_line.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QWidget;

namespace mossbank {

class Grid;
class GridChunk;

struct LineGridFill {
    // Puts line `line` into row `r` of the chunk (the check box and column 1 are left to the fill).
    std::function<void(GridChunk &chunk, int r, const OrderLine &line)> cells;
    // Rows `first`..`first + count - 1` of the grid now hold lines[`from`]... (row data by row id).
    std::function<void(int first, int from, int count)> appended;
    QLabel *count = nullptr;
    QString countSuffix; // after the number in the count label
};

// Empties the grid and adds one row per line, numbered from 1 in column 1, the count label
// repainted every 100 ms and at the end; clicks wait meanwhile. No lines: one empty row.
void FillLineGrid(Grid &grid, const QList<OrderLine> &lines, const LineGridFill &fill);

// Empties the grid to one empty row and the count label to 0.
void ClearLineGrid(Grid &grid, QLabel *count, const QString &countSuffix);

// The grid (no check column, header row included, `textColumns` as strings) into a chosen .xlsx:
// a new file, or the rows put on top of an existing one's "ResultSheet"; "엑셀다운로드 완료".
void ExportLineGrid(QWidget *parent, Grid &grid, const QList<int> &textColumns);

// A failure box's text: what failed, two line breaks, the reason.
QString failureText(const char *what, const QString &detail);

// The supplier names the line grids offer: the register's; the outside stores when the register is
// empty ("검색결과가 없습니다. ") or cannot be read ("검색실패." and the reason), each said in a box.
QStringList supplierChoices(QWidget *parent);

} // namespace mossbank
