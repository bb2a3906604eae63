#pragma once

#include <QtGlobal>

class QLineEdit;

namespace mossbank {

class Grid;
struct OrderLine;

// What the receiving dialogs read from and ask of the receiving window: its two grids, the page shown,
// a line's data by page and stable row id (null when the row is gone after a reload), a row read again
// after a write, and the scan boxes and options the receiving dialog follows. Pages: 0 by list,
// 1 by supplier. The window implements it; tests implement it with a small fixture.
class ReceivingGrids {
public:
    virtual ~ReceivingGrids() = default;
    virtual Grid *byListGrid() = 0;
    virtual Grid *supplierGrid() = 0;
    virtual int activePage() = 0;
    virtual const OrderLine *lineOf(int page, quint64 rowId) const = 0;
    // Reads the row's line again from the server into its cells and row data (after a write).
    virtual void refreshRow(int page, quint64 rowId) = 0;

    virtual QLineEdit *scanBox(int page) const = 0;
    // After a scan is done: the page's box emptied and focused for the next book.
    virtual void scanDone(int page) = 0;
    // "Only 간지 재출력".
    virtual bool reprintOnly() const = 0;
    // "간지인쇄방향": 0 "가로방향" (the sheet in portrait), 1 "세로방향".
    virtual int sheetOrientation() const = 0;
    // The page's urgent-first box: pre-tick an urgent line first.
    virtual bool urgentFirst(int page) const = 0;
};

} // namespace mossbank
