#pragma once
// The receiving window's two line dialogs: "도서정보 수정" corrects the book data of the line under
// the cursor, "주문도서추가" adds a line to the list loaded first in the by-list grid. Both keep the
// line's page and row id and read keys from the row's data, never from an editable cell.
#include "supply/model/order_line.h"

#include <QDialog>

#include <initializer_list>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mossbank {

class ReceivingGrids;

// What both dialogs share: the grids they work on, a save button that runs save(), and
// numbered boxes; each closes for good.
class LineDialog : public QDialog {
    Q_OBJECT
public:
    QPushButton *btnSave = nullptr;

public slots:
    virtual void save() = 0;

protected:
    LineDialog(ReceivingGrids *grids, const char *name, const QString &title, QWidget *parent);
    // Makes the boxes in order, named "Edit1", "Edit2", ...
    void makeEdits(std::initializer_list<QLineEdit **> boxes);
    // Made after the boxes, so that tabbing reaches it last.
    void makeSaveButton(const QString &caption);

    ReceivingGrids *m_grids;
};

class TfrmEditBookInfo : public LineDialog {
    Q_OBJECT
public:
    explicit TfrmEditBookInfo(ReceivingGrids *grids, QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr,
              *Edit6 = nullptr;
    QLabel *lblIdx = nullptr, *lblRow = nullptr;

public slots:
    // Takes the current row of the active page's grid again ("도서정보수정" on an open dialog).
    void refill();
    void save() override;

protected:
    // The window brings the open dialog to the front for another row: fill it again.
    void setVisible(bool visible) override;

private:
    // The row of the page showing the line the boxes were filled from (0: none now); follows a
    // re-list that gave it a new row id.
    int rowOfFilled();
    // The boxes and what a save expects, from the line as stored (no row shows it).
    void fillFrom(const OrderLine &line);

    int m_page = 0;
    quint64 m_rowId = 0;
    // The line as the boxes were filled from it: what a save expects to find stored.
    std::optional<OrderLine> m_filled;
};

class TfrmOrderAdd : public LineDialog {
    Q_OBJECT
public:
    explicit TfrmOrderAdd(ReceivingGrids *grids, QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr,
              *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr, *Edit9 = nullptr, *Edit10 = nullptr;
    QLabel *lblOrderKey = nullptr, *lblListName = nullptr;

public slots:
    // The list of the by-list grid's first row (on every activation).
    void takeList();
    void save() override;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The lines of the list the by-list grid showed with it: the add is refused when any is gone.
    QList<qint64> m_shownLines;
};

} // namespace mossbank
