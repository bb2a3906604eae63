#pragma once
// The duplicate search of an Excel list: a workbook's first sheet is loaded into a grid, and each
// row whose ISBN (column B), in either form, begins an ISBN of the book data goes to the found
// grid, every other row to the not-found grid. Both can be written to a workbook; the not-found
// rows also as a tab-separated CP949 text beside the workbook.
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace mossbank {
class Grid;
class WindowBusy;
} // namespace mossbank

class TfrmExcelSearch : public QWidget {
    Q_OBJECT
public:
    explicit TfrmExcelSearch(QWidget *parent = nullptr);

    // "...": the open dialog, then the first sheet into StringGrid1.
    void BtnOpenClick();
    // "복본검색".
    void BtnSearchClick();
    // "검색도서엑셀저장" / "미검색도서액셀저장": every row of the grid into a workbook.
    void BtnFoundExcelClick();
    void BtnNotFoundExcelClick();
    // "Save TEXT": the not-found rows into "미복본" beside the workbook.
    void BtnSaveTextClick();

    static QString doneText(int found, int notFound);

    QLineEdit *Edit1 = nullptr;
    mossbank::Grid *StringGrid1 = nullptr;
    mossbank::Grid *StringGrid2 = nullptr;
    mossbank::Grid *StringGrid3 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QLabel *Panel1 = nullptr;
    QPushButton *BtnOpen = nullptr;
    QPushButton *BtnSearch = nullptr;
    QPushButton *BtnFoundExcel = nullptr;
    QPushButton *BtnNotFoundExcel = nullptr;
    QPushButton *BtnSaveText = nullptr;
    QPushButton *BtnClose = nullptr;

    mossbank::WindowBusy *busy() const { return m_busy; }

private:
    void exportGrid(const mossbank::Grid &grid);
    void showPanel(const QString &text);
    void hidePanel();

    mossbank::WindowBusy *m_busy = nullptr;
};
