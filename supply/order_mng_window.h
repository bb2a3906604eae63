#pragma once
// "주문도서등록": a library's order list read from a workbook into a grid, corrected, given its
// suppliers and missing ISBNs, and uploaded as one new order list; stored lines found by the start
// of their list name, an order list deleted by its exact name, the grid saved as a workbook.
#include "supply/order_line_table.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace mossbank {

class Grid;
class GridFilter;
class TGet_ISBN;
class WindowBusy;

class TfrmOrderMng : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOrderMng(QWidget *parent = nullptr);
    ~TfrmOrderMng() override;

    static QStringList columnTitles();

    Grid *grid() const { return AdvColumnGrid1; }
    GridFilter *filter() const { return m_filter; }
    WindowBusy &busy() const { return *m_busy; }
    QLabel *statusLabel() const { return StatusLabel; }
    QProgressBar *progressBar() const { return ProgressBar1; }

    // The button handlers (tests call them as a click would).
    void activate();
    void readExcel();
    void readExcelFile(const QString &path);
    void upload();
    void batchSupplier();
    void prefixSearch();
    void deleteByName();
    void extractIsbns();
    void saveExcel();

    // The grid rows the buttons act on: ticked and not hidden by a filter.
    QList<int> rowsToActOn() const;
    QStringList supplierNames() const { return m_suppliers; }

protected:
    bool event(QEvent *e) override;

private:
    void setSupplierNames(const QStringList &names);
    void colourSupplier(int row);
    void showCount();

    QLineEdit *edOrderName = nullptr;
    QComboBox *cbselectbaljulist = nullptr;
    Grid *AdvColumnGrid1 = nullptr;
    QPushButton *BtnExcelLoad = nullptr;
    QPushButton *BtnUpload = nullptr;
    QPushButton *BtnBatchSupplier = nullptr;
    QPushButton *BtnPrefixSearch = nullptr;
    QPushButton *BtnDeleteByItem = nullptr;
    QPushButton *BtnDeleteByName = nullptr;
    QPushButton *BtnAddSupplier = nullptr;
    QPushButton *BtnIsbnExtract = nullptr;
    QPushButton *BtnExcelSave = nullptr;
    QLabel *CountLabel = nullptr;
    QLabel *StatusLabel = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    GridFilter *m_filter = nullptr;
    WindowBusy *m_busy = nullptr;
    QPointer<TGet_ISBN> m_lookup;
    QStringList m_suppliers;
    OrderLineTable m_shown; // the lines the last search listed, by grid row id (a delete acts on them)
};

} // namespace mossbank
