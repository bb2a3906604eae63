#pragma once
// "신간도서 주문": a new-book order list read from a workbook and stored as one order, under a new
// order number, to the chosen delivering office; and "도서 주문 내역확인", the orders a company
// level may see, searched by filters or picked by ordering office.
#include "supply/model/clock_keys.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;

namespace mossbank {

class Grid;
class WindowBusy;
struct BookOrderRow;

class TfrmNewArrivalbookOrder : public QWidget {
    Q_OBJECT
public:
    explicit TfrmNewArrivalbookOrder(QWidget *parent = nullptr);
    ~TfrmNewArrivalbookOrder() override;

    void setClock(ClockSource clock) { m_clock = std::move(clock); }
    Grid *grid() const { return BookGrid; }
    // The buttons (tests call them as a click would).
    void loadList();
    void loadListFile(const QString &path);
    void order();

private:
    bool loadListRows(const QString &path);

    QComboBox *cbNappum;
    QPushButton *btnLoad, *btnOrder;
    Grid *BookGrid;
    QProgressBar *ProgressBar;
    QLabel *lblOrderCount, *lblOrderSum;
    WindowBusy *m_busy;
    ClockSource m_clock;
};

class TfrmNewArrivalbookOrderView : public QWidget {
    Q_OBJECT
public:
    enum Col : int { Check = 0, No, Isbn, Title, Author, Pub, PubDate, Amount, Price, OrderOffice, NappumOffice, Status, Idx, Count };

    explicit TfrmNewArrivalbookOrderView(QWidget *parent = nullptr);
    ~TfrmNewArrivalbookOrderView() override;

    Grid *grid() const { return BookGrid; }
    QListWidget *offices() const { return clbOffices; }
    void search();
    void exportExcel();

private:
    void officeTicked(QListWidgetItem *item);
    void showRows(const QList<BookOrderRow> &rows);

    QListWidget *clbOffices;
    QCheckBox *chkIsbn, *chkTitle, *chkAuthor, *chkPub, *chkOrderDate, *chkNappum;
    QLineEdit *edIsbn, *edTitle, *edAuthor, *edPub;
    QDateEdit *dtpOrderDateFrom, *dtpOrderDateTo;
    QComboBox *cbNappum;
    QPushButton *btnSearch, *btnExport;
    Grid *BookGrid;
    QLabel *lblResultCount;
};

} // namespace mossbank
