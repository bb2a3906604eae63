#pragma once
// The older account table: one row per company with its one login account and its rights.
#include "platform/widgets/form_fields.h"
#include "shell/admin_rows.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace mossbank {
class Grid;
}

class TfrmAdmin : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAdmin(QWidget *parent = nullptr);

    static const QStringList &listColumns();

    QComboBox *Com_Select = nullptr;
    QLineEdit *Ed_Keyword = nullptr;
    QPushButton *Btn_Srh = nullptr;
    QLabel *lblCount = nullptr;
    mossbank::Grid *grdAccounts = nullptr;
    // Detail panel.
    QLineEdit *edOfficeDept = nullptr, *edOfficeCode = nullptr, *edId = nullptr, *edPassword = nullptr,
              *edName = nullptr, *edMonthlyPay = nullptr, *edPhone = nullptr, *edHandphone = nullptr,
              *edEmail = nullptr, *edZip = nullptr, *edAddress1 = nullptr, *edAddress2 = nullptr;
    QComboBox *cbGrade = nullptr, *cbAdminLevel = nullptr;
    QPlainTextEdit *mmRemark = nullptr, *mmLegend = nullptr;
    QPushButton *btnUpdate = nullptr, *btnInsert = nullptr;
    // This program's and the second tool's dates.
    QLineEdit *edRegDate = nullptr, *edLastLogin = nullptr, *edRegDateD = nullptr, *edLastLoginD = nullptr;
    QListWidget *cbSelectServiceMng = nullptr;
    // The detail and date boxes by column name.
    mossbank::FormFields fields;

    // The NO held with the panel (0: none, or the row is gone).
    qint64 heldNo() const { return m_no; }

    void Btn_SrhClick();
    void cellClick(int row);
    void updateClick();
    void insertClick();

private:
    bool checkBoxes();
    void report(const QString &inner);
    // The panel (boxes and service rights) and its last-seen row.
    void showRow(const mossbank::AdminRow &row);
    qint64 m_no = 0;
    mossbank::AdminRow m_shown; // what an update expects to find stored
};
