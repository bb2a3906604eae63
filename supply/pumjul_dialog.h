#pragma once
// "품절/사유수정": supplier, out-of-stock reason and memo of each purchase attempt of one order
// line. It stays bound to the line it was filled from, whatever row the purchase orders window
// moves to, and closes with that window.
#include "supply/model/purchase_attempt_store.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mossbank {

class TfrmBaljuProcessMng;

class TfrmPumjulMng : public QWidget {
    Q_OBJECT
public:
    TfrmPumjulMng(TfrmBaljuProcessMng &owner, const OrderLine &line, const QString &isbn, const QString &title);

    qint64 lineIdx() const { return m_line.idx; }
    // Saves attempt `n` (1-3), as its "저장" button.
    void save(int n);
    // The purchase orders window wrote the attempts of `written` (a pick, a placing, a cancel, the
    // batch): for this dialog's line they are what a save expects stored, and a supplier box still
    // showing what it was filled with shows the written supplier.
    void ownerWrote(const OrderLine &written);

private:
    // Attempt `n`'s boxes filled from `line`, which a save of it then expects to find stored.
    void fill(int n, const OrderLine &line);

    TfrmBaljuProcessMng &m_owner;
    OrderLine m_line;
    QLineEdit *m_supplier[3] = {};
    QComboBox *m_reason[3] = {};
    QLineEdit *m_memo[3] = {};
    QPushButton *m_save[3] = {};
    QLabel *lblLine = nullptr;
};

} // namespace mossbank
