#pragma once
// The publisher's two windows over the new-book catalogue: registering a publisher's book list,
// and the stock search over the company's own catalogue rows.
#include "supply/ticked_count_source.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace mossbank {

class Grid;
class WindowBusy;

// "신규(출간)도서등록": a publisher's book list read from a workbook, corrected and ticked in the
// grid, and the ticked rows saved as new catalogue rows of the company.
class TfrmRegBook : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRegBook(QWidget *parent = nullptr);
    Grid *grid() const { return BookGrid; }
    // The open dialog, then the sheet; a given path skips the dialog.
    void loadList(const QString &path = {});
    void save();

private:
    Grid *BookGrid = nullptr;
    QPushButton *btnLoad = nullptr, *btnSave = nullptr;
    QProgressBar *ProgressBar = nullptr;
    WindowBusy *m_busy = nullptr;
};

// "출판사 재고관리": the company's catalogue rows by ISBN, title, author, dates, status and stock;
// printed, exported, and ticked for a quotation.
class TfrmStockPubMng : public QWidget, public TickedCountSource {
    Q_OBJECT
public:
    enum Col { Check, No, Isbn, Title, Author, Pub, PubDate, Price, Amount, Status, Idx, ColCount };
    explicit TfrmStockPubMng(QWidget *parent = nullptr);
    Grid *grid() const { return BookGrid; }
    int tickedCount() const override;
    void search();
    void print();
    void saveExcel();
    void openQuote();

private:
    Grid *BookGrid = nullptr;
    QCheckBox *chkIsbn, *chkTitle, *chkAuthor, *chkPubDate, *chkStatus, *chkStock, *chkStockCount, *chkRegDate;
    QLineEdit *edIsbn, *edTitle, *edAuthor, *edStockMin, *edStockMax;
    QDateEdit *dtpPubDateFrom, *dtpPubDateTo, *dtpRegDateFrom, *dtpRegDateTo;
    QComboBox *cbStatus, *cbStock;
    QPushButton *btnSearch, *btnPrint, *btnExcel, *btnQuote;
};

} // namespace mossbank
