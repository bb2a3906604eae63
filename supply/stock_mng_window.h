#pragma once
// "재고관리": where a book stands in the supply business. Order lines found by any combination of
// ISBN (both forms), title, publisher, ordering library and four day ranges, receiving and shipping
// first; read only, exported as a workbook.
#include "supply/model/order_line.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mossbank {

class Grid;

class TfrmStockMng : public QWidget {
    Q_OBJECT
public:
    explicit TfrmStockMng(QWidget *parent = nullptr);
    ~TfrmStockMng() override;

    static QStringList columnTitles();
    enum Column { Isbn = 2, Received = 3, ReceivedAmount, Shipped, ShippedAmount, Library, Supplier1,
                  Supplier2, Supplier3, Suseonum, Title, Author, Pub, PubDate, Price, Amount, Emergency,
                  Ordered, Placed1, Placed2, Placed3, Idx, Key, Count };

    Grid *grid() const { return AdvColumnGrid2; }

    // The button handlers (tests and benchmarks call them as a click would).
    void search();
    void exportExcel();
    void print();

    // What the last search or list click spent (benchmarks).
    const LineFetchTimes &lastTimes() const { return m_times; }

private:
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr,
              *CheckBox5 = nullptr, *CheckBox7 = nullptr, *CheckBox8 = nullptr, *CheckBox9 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;
    QDateEdit *AdvDateTimePicker1 = nullptr, *AdvDateTimePicker2 = nullptr, *AdvDateTimePicker3 = nullptr,
              *AdvDateTimePicker4 = nullptr, *AdvDateTimePicker5 = nullptr, *AdvDateTimePicker6 = nullptr,
              *AdvDateTimePicker7 = nullptr, *AdvDateTimePicker8 = nullptr;
    QPushButton *Button1 = nullptr, *AdvGlassButton1 = nullptr, *AdvGlassButton2 = nullptr;
    QLabel *Label5 = nullptr;
    Grid *AdvColumnGrid2 = nullptr;
    LineFetchTimes m_times;
};

} // namespace mossbank
