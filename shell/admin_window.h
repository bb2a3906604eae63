#pragma once
// The maker's company administration: customer companies, their program accounts of the three
// tools, service rights, the chosen company's sales notes and the customer requests. Closing only
// hides it, so it comes back as it was left.
#include "platform/widgets/form_fields.h"
#include "shell/admin_rows.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace mossbank {
class Grid;
}

class TfrmAdminMng : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAdminMng(QWidget *parent = nullptr);

    // Column names of the lists, in list order.
    static const QStringList &companyColumns();
    static const QStringList &userColumns();
    static const QStringList &requestColumns();

    // Search bar.
    QComboBox *Com_Select = nullptr;
    QLineEdit *Ed_Keyword = nullptr, *Ed_FromDate = nullptr, *Ed_ToDate = nullptr;
    QPushButton *Btn_Srh = nullptr;
    QLabel *lblCount = nullptr, *lblTotal = nullptr;
    mossbank::Grid *grdCompany = nullptr;
    // Company panel.
    QLabel *lblCompanyNo = nullptr;
    QLineEdit *edCompanyName = nullptr, *edCompanyCode = nullptr, *edMonthlyPay = nullptr, *edRegDate = nullptr,
              *edPhone = nullptr, *edZip = nullptr, *edAddress1 = nullptr, *edAddress2 = nullptr;
    QComboBox *cbGrade = nullptr, *cbAdminLevel = nullptr, *cbContractUnit = nullptr;
    QPlainTextEdit *mmMemo = nullptr;
    QPushButton *btnCompanyDelete = nullptr, *btnCompanyUpdate = nullptr, *btnCompanyInsert = nullptr,
                *btnHistoryEdit = nullptr;
    mossbank::Grid *grdNotes = nullptr;
    QMenu *mnuNotes = nullptr;
    QListWidget *cbSelectServiceMng = nullptr;
    // User list and program panel.
    mossbank::Grid *grdUsers = nullptr;
    QLabel *lblUserNo = nullptr;
    QLineEdit *edUserCompanyName = nullptr, *edUserCompanyCode = nullptr, *edUserId = nullptr,
              *edUserPassword = nullptr, *edUserName = nullptr, *edHandphone = nullptr, *edEmail = nullptr,
              *edPrgRegDate = nullptr, *edLastLogin = nullptr;
    QComboBox *cbToolName = nullptr;
    QPlainTextEdit *mmRemark = nullptr;
    QPushButton *btnUserDelete = nullptr, *btnUserUpdate = nullptr, *btnUserInsert = nullptr;
    // Requests.
    mossbank::Grid *grdRequests = nullptr;
    QComboBox *cbComplete = nullptr;
    // The panels' boxes by column name.
    mossbank::FormFields companyFields, programFields;

    // The company panel's name and code, trimmed: which company the sales notes follow.
    QString selectedCompanyName() const;
    QString selectedCompanyCode() const;
    // The company panel (boxes and service rights) and its last-seen row.
    void showCompany(const mossbank::AdminRow &row);
    // The program panel and its last-seen row.
    void showUser(const mossbank::AdminRow &row);

    void Btn_SrhClick();
    void companyRowClick(int row);
    void userRowClick(int row);
    void requestRowClick(int row);
    void companyUpdateClick();
    void companyInsertClick();
    void companyDeleteClick();
    void userUpdateClick();
    void userInsertClick();
    void userDeleteClick();
    // A choice made by the user in the "Y"/"N" box.
    void completeActivated(int index);
    void loadRequests();
    // "history edit" and the notes pop-up's "내용수정".
    void openSalesNotes();

    static inline const QString kEmpty = QStringLiteral("검색결과가 없습니다. ");
    static inline const QString kNoRow = QStringLiteral("해당 자료가 없습니다.");
    // A company code another company already has, letter case aside: its accounts, its login and its
    // sales notes would be taken for the other company's. %1: the code typed, %2: that company.
    static inline const QString kCodeTaken = QStringLiteral(
        "업체코드 \"%1\": 다른 업체 %2 가 이미 쓰고 있는 코드입니다 (대소문자만 달라도 같은 코드로 봅니다).\n"
        "저장하지 않았습니다.");
    // A company delete refused: another administrator added or changed one of its accounts since
    // the list was shown. %1: those accounts, "ID (이름)".
    static inline const QString kAccountsChangedBeforeDelete = QStringLiteral(
        "다른 사용자가 이 업체의 계정을 추가하거나 수정했습니다: %1\n삭제하지 않았습니다.\n"
        "계정 목록을 다시 읽었으니 확인 후 다시 삭제하세요.");
    // Accounts left by a company delete: another company has exactly their code. %1: "ID (이름)".
    static inline const QString kTwinAccountsKept =
        QStringLiteral("다른 업체가 같은 업체코드를 쓰고 있어 남긴 계정: %1");

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The panel's boxes filled from `boxes` (a row's cells), a save expecting `seen` (the row as read).
    void showCompany(const mossbank::AdminRow &seen, const mossbank::AdminRow &boxes);
    // The code of the company the panel was filled from, as read.
    QString shownCompanyCode() const;
    void clearCompanyPanel();
    void clearProgramPanel();
    void loadUsers(const QString &officeCode);
    void loadNotes(const QString &officeCode);
    void report(const QString &inner);

    // The rows last clicked into the panels (empty when a panel shows none).
    mossbank::AdminRow m_shownCompany;
    mossbank::AdminRow m_shownUser;
    // The company's accounts as the users grid lists them: a company delete takes exactly these.
    mossbank::AdminRows m_shownUsers;
    // The requests as listed, by grid row id: the mark a choice expects to find stored.
    QHash<quint64, mossbank::AdminRow> m_requests;
    // The companies and accounts as read, by grid row id: a save compares what was read (NULL
    // apart from ''), never the cells.
    QHash<quint64, mossbank::AdminRow> m_companyRows;
    QHash<quint64, mossbank::AdminRow> m_userRows;
};

namespace mossbank {
// The sales-notes window, opened as the main menu opens it.
void openSalesNotesWindow();
}
