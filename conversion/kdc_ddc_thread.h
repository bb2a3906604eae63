#pragma once
// The class-number run of the Excel-to-MARC window: for each data row of the grid active at the
// start, the row's title is searched in the national catalogue and the class number found (from the
// call number, or from the pre-publication record the result links to) goes into the row's KDC and
// 090 $a cells. Rows are followed by their identity, so a sort meanwhile is harmless; a row whose
// title was edited while its answer was awaited keeps its cells. A row without a title is not
// asked. Rows whose pages could not be had or read are counted and named in one box at the end.
#include "conversion/model/sheet_layouts.h"
#include "platform/widgets/sync_batch_thread.h"

#include <QList>
#include <QPointer>

class TfrmExceltoMarc;

namespace mossbank {
class Grid;
}

class TGet_KdcDdc_Thread : public mossbank::TSyncBatchThread {
    Q_OBJECT
public:
    TGet_KdcDdc_Thread(TfrmExceltoMarc &window, mossbank::WindowBusy &busy);

    // The cells of a layout the run reads and writes.
    struct Columns {
        int title;
        int kdc;
        int callNumber; // 090 $a
    };
    static Columns columnsOf(mossbank::SheetLayout layout);

    // "분류번호를 가져오지 못한 행 N건 (행: …)" and the first reason on a second line.
    static QString failureText(const QList<int> &rows, const QString &firstReason);

    // Fields of the run.
    QString downchk = QStringLiteral("0");
    int newUPCNT = 0;
    int u = 0;

protected:
    void RealProcess() override;
    void EndProcess() override;

private:
    void noteFailure(int row, const QString &reason);
    void appendSearchText(const QString &text);

    TfrmExceltoMarc &m_window;
    QPointer<mossbank::Grid> m_grid;
    QList<int> m_failedRows;
    QString m_firstReason;
};
