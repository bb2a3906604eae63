#pragma once

#include <QtGlobal>

class Grid;
struct ReceivingLine;

// What the receiving dialogs read from and ask of the receiving window: its two grids, the page shown,
// a line's data by page and stable row id (null when the row is gone after a reload) and a repaint of one
// row after a write. The window implements it; tests implement it with a small fixture.
class ReceivingGrids {
public:
    virtual ~ReceivingGrids() = default;
    virtual Grid *byListGrid() = 0;
    virtual Grid *supplierGrid() = 0;
    virtual int activePage() = 0;
    virtual const ReceivingLine *lineOf(int page, quint64 rowId) const = 0;
    virtual void refreshRow(int page, quint64 rowId) = 0;
};
