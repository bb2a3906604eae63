#pragma once
// The Excel-to-MARC window: a sheet of one of three layouts is loaded into a grid, every row is
// turned into a record by the sheet builders and the records are saved as one exchange file; the
// grid can be written back to a workbook.
#include "conversion/model/sheet_layouts.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace mossbank {
class Grid;
class MarcRadioGroup;
class WindowBusy;
} // namespace mossbank

class TGet_KdcDdc_Thread;

class TfrmExceltoMarc : public QWidget {
    Q_OBJECT
public:
    explicit TfrmExceltoMarc(QWidget *parent = nullptr);

    // The layout the two radio groups choose, and its grid.
    mossbank::SheetLayout activeLayout() const;
    mossbank::Grid *activeGrid() const;

    // Empties `aMrc` and fills it with the record of data row `nSrchno` of the active grid.
    void getRawMarc(QStringList &aMrc, int nSrchno);

    void rg_MARC_TYPEClick();
    void RadioGroup1Click();
    // "step3) 엑셀불러오기": the open dialog, then the load.
    void Btn_UploadExcelClick();
    // "저자기호": an author mark for every data row of the active grid, with the chosen table.
    void Button2Click();
    // "Grid to MARC 변환": every row into the exchange file the save dialog names.
    void Btn_DBinsertClick();
    // "엑셀다운로드": the whole grid, header row included, into a workbook.
    void Btn_ListdownClick();
    // "KDC 가져오기": class numbers for the rows of the active grid from the national catalogue.
    void Button1Click();
    // The last class-number run started here (null before the first).
    TGet_KdcDdc_Thread *kdcThread() const;

    mossbank::MarcRadioGroup *rg_MARC_TYPE = nullptr;
    mossbank::MarcRadioGroup *RadioGroup1 = nullptr;
    mossbank::MarcRadioGroup *RadioGroup3 = nullptr;
    mossbank::MarcRadioGroup *AuthorCodeSelect = nullptr;
    mossbank::Grid *AdvColumnGrid1 = nullptr;
    mossbank::Grid *AdvColumnGrid2 = nullptr;
    QLineEdit *Ed_Exclefile = nullptr;
    QLabel *Lb_ExcelTotalcount = nullptr;
    QLabel *Lb_ExcelLoadcount = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QCheckBox *ck_040tag = nullptr;
    QLineEdit *Edit6 = nullptr;
    QComboBox *Author_code_combo1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr; // the class-number run's search texts
    QPushButton *Btn_UploadExcel = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Btn_DBinsert = nullptr;
    QPushButton *Btn_Listdown = nullptr;

    mossbank::WindowBusy *busy() const { return m_busy; }

private:
    void applyBookLayout(mossbank::SheetLayout layout);

    mossbank::WindowBusy *m_busy = nullptr;
    QPointer<TGet_KdcDdc_Thread> m_kdcThread;
};

// The open window, if any.
extern QPointer<TfrmExceltoMarc> frmExceltoMarc;
