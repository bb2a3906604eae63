#pragma once
// The supplier register (BALJUCOM) and its twin, the quotation partner window: a grid of the
// company's suppliers, boxes for the picked or new one, update and add. The supplier a save
// addresses is the key of the row as loaded, never a grid cell the user may have edited.
#include "supply/model/supplier_store.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mossbank {

class Grid;

class SupplierRegisterForm : public QWidget {
    Q_OBJECT
public:
    enum Col { No, Baljucom, CashBuy, Operator, Tel, Fax, Email, Bank, Comment, Discount, ColCount };

    Grid *grid() const { return SupplierGrid; }
    // Reloads the grid from the register.
    void CallData();
    // Copies a data row into the boxes and picks its supplier.
    void pickRow(int row);
    void updateSupplier();
    void addSupplier();

protected:
    SupplierRegisterForm(const QString &updateText, const QString &addText, QWidget *parent);
    // The name stored for the boxes' name; the register stores it as typed.
    virtual QString nameToStore(const QString &typed, bool cashBuy, bool adding) const;
    // After an update matched: the twin tells the user first.
    virtual void updated() {}
    QHBoxLayout *buttonRow() const { return m_buttons; }

    Grid *SupplierGrid = nullptr;
    QLineEdit *edBaljucom = nullptr, *edOperator = nullptr, *edTel = nullptr, *edFax = nullptr, *edEmail = nullptr,
              *edBank = nullptr, *edComment = nullptr, *edDiscount = nullptr;
    QCheckBox *chkCashBuy = nullptr, *chkNew = nullptr;
    QLabel *lblNo = nullptr;
    QPushButton *btnUpdate = nullptr, *btnAdd = nullptr;

private:
    SupplierEntry entryFromBoxes(bool adding) const;
    void clearForNew();
    // False (said in a box, naming its limit) when the name as it would be stored is longer than its column.
    bool nameFits(bool adding);
    static constexpr int kNameMax = 100; // baljucom's characters
    // Runs one save; false (said in a box) when the database refused it.
    bool save(const std::function<void()> &work);

    // Shows the row of that `no` in the boxes, as the reloaded grid holds it.
    void pickNo(qint64 no);

    // The row a successful update wrote: the grid row of that supplier shows it, and it is what the
    // next save of it expects stored.
    void keepWritten(const SupplierEntry &written);

    QHash<quint64, SupplierEntry> m_loaded; // grid row id -> the row as loaded (its key, what a save expects stored)
    // The row the boxes were filled from (or last wrote): what an update expects stored. A reload of
    // the grid alone never changes it.
    SupplierEntry m_boxSeen;
    QHBoxLayout *m_buttons = nullptr;
};

// "거래저 등록 및 수정": the register itself.
class TfrmRegBaljucom : public SupplierRegisterForm {
    Q_OBJECT
public:
    explicit TfrmRegBaljucom(QWidget *parent = nullptr);
};

// "견적서출력-거래처,할인률선택": the register's twin for quotations; keeps the cash-purchase
// prefix of the name in step with the tick, and checks that rows are ticked in the window it was
// opened from.
class TfrmkyunjukSet : public SupplierRegisterForm {
    Q_OBJECT
public:
    explicit TfrmkyunjukSet(QWidget *parent = nullptr);
    // The window whose ticked rows the quotation counts (a TickedCountSource); gone: none ticked.
    void setTickedSource(QWidget *window) { m_source = window; }
    void printQuote();

protected:
    QString nameToStore(const QString &typed, bool cashBuy, bool adding) const override;
    void updated() override;

private:
    QPointer<QWidget> m_source;
    QPushButton *btnQuote = nullptr;
};

} // namespace mossbank
