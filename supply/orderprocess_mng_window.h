#pragma once
// "주문현황": which order lists still have lines without a purchase, the lines of a list or of a
// search, and the suppliers of the purchase attempts typed into the grid or given to the ticked
// lines at once. Every write matches only a line that still holds what this window read.
#include "supply/model/order_line.h"
#include "supply/order_line_table.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mossbank {

class Grid;

class TfrmOrderprocessMng : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOrderprocessMng(QWidget *parent = nullptr);
    ~TfrmOrderprocessMng() override;

    static QStringList columnTitles();
    enum Column { Isbn = 2, Library, Supplier1, Supplier2, Supplier3, Suseonum, Title, Author, Pub, PubDate,
                  Price, Amount, Emergency, Ordered, Placed1, Placed2, Placed3, Received, ReceivedAmount,
                  Shipped, ShippedAmount, Idx, Key, Count };
    enum ListColumn { ListNo, ListKey, ListName, ListLibrary, ListCount };

    Grid *listGrid() const { return AdvColumnGrid1; }
    Grid *grid() const { return AdvColumnGrid2; }

    // The handlers (tests and benchmarks call them as a click would).
    void loadPendingLists();
    void showList(int listRow);
    void search();
    void batchSupplier();
    void exportExcel();
    void print();

    // What the last search or list click spent (benchmarks).
    const LineFetchTimes &lastTimes() const { return m_times; }

    // The line a grid row stands for as this window last read or wrote it; nullptr for none.
    const OrderLine *lineOfRow(int row) const;

private:
    void showLines(const LineQuery &query);
    void supplierEdited(int col, int row);

    Grid *AdvColumnGrid1 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *cbOrderdate = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
    QDateEdit *AdvDateTimePicker1 = nullptr, *AdvDateTimePicker2 = nullptr;
    QPushButton *Button1 = nullptr, *btnbatchbaljuedit = nullptr, *AdvGlassButton1 = nullptr,
                *AdvGlassButton2 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr;
    QComboBox *cbselectbaljulist = nullptr;
    Grid *AdvColumnGrid2 = nullptr;
    LineFetchTimes m_times;
    OrderLineTable m_lines; // by grid row id
    QHash<quint64, QString> m_listKeys; // the list grid's order keys by row id
};

} // namespace mossbank
