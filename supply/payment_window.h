#pragma once
// "입금관리": the own company's order lines by purchase order with each one's total, its lines on a
// click, and a payment (amount and date) recorded on a double-clicked row's lines.
#include "supply/model/payment_store.h"
#include "supply/order_line_table.h"

#include <QFrame>
#include <QHash>
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mossbank {

class Grid;
class GridFilter;
class MoneyEdit;

// The payment panel: a frame inside the window that the mouse drags by its body.
class PaymentPanel : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    QPoint m_grab;
    bool m_dragging = false;
};

class TfrmPayment : public QWidget {
    Q_OBJECT
public:
    enum OrderCol { OCheck, ONo, OListName, ORegDate, OJumuncom, OPayment, OPaymentDate, ONumber, OTotal, OColCount };
    enum LineCol {
        LCheck, LNo, LIsbn, LJumuncom, LBaljucom, LBaljucom2, LBaljucom3, LSuseonum, LTitle, LAuthor, LPub, LPubDate,
        LPrice, LAmount, LEmergency, LRegDate, LBalju, LBalju2, LBalju3, LIpgo, LIpgoAmount, LChulgo, LChulgoAmount,
        LIdx, LOdKey, LColCount
    };

    explicit TfrmPayment(QWidget *parent = nullptr);
    ~TfrmPayment() override;

    Grid *orderGrid() const { return AdvColumnGrid1; }
    Grid *lineGrid() const { return AdvColumnGrid2; }
    QFrame *panel() const { return AdvPanel1; }

    // The handlers (tests call them as the clicks would).
    void search();
    void orderClicked(int row);
    void orderDoubleClicked(int row);
    void save();
    void cancelPanel();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void loadSuppliers();
    bool readFilter(PaymentFilter &filter);
    void runSearch(const PaymentFilter &filter);
    const PaymentGroup *groupOf(int row) const;

    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr,
              *CheckBox5 = nullptr, *cbBaljudate = nullptr, *cbOrderdate = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
    QDateEdit *AdvDateTimePicker1 = nullptr, *AdvDateTimePicker2 = nullptr, *AdvDateTimePicker3 = nullptr,
              *AdvDateTimePicker4 = nullptr, *AdvDateTimePicker5 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr;
    Grid *AdvColumnGrid1 = nullptr, *AdvColumnGrid2 = nullptr;
    QLabel *Label1 = nullptr, *Label5 = nullptr, *lbJumuncom = nullptr;
    PaymentPanel *AdvPanel1 = nullptr;
    MoneyEdit *MoneyEdit1 = nullptr;
    GridFilter *m_lineFilter = nullptr;
    bool m_centred = false;

    QHash<quint64, PaymentGroup> m_groups; // by the purchase-order grid's row id
    OrderLineTable m_lines; // the lines grid's lines by row id
    std::optional<PaymentFilter> m_lastFilter;
    quint64 m_linesOf = 0;      // row id of the purchase-order row whose lines are shown (0: none)
    quint64 m_panelRow = 0;     // row id of the row the panel was opened on (0: none)
};

} // namespace mossbank
