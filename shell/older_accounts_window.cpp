/*
 * Lets an administrator search the older accounts, open one in a detail panel and save it as a
 * change or as a new row. A search fills the grid; a click reads that row afresh from the database
 * by its NO and shows it. The panel's state is a pair, m_no for the selected row and m_shown for
 * its content as last read or written, and the two must change together. An update compares the
 * database with m_shown, so two administrators can't silently overwrite each other. An insert uses
 * only the boxes and ignores the selection.
 */
#include "shell/older_accounts_window.h"

#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "shell/admin_actions.h"
#include "shell/admin_grid.h"
#include "session/data_module.h"
#include "shell/older_account_store.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using mossbank::AdminRow;
using mossbank::mainConnection;
using mossbank::dialogs;
using mossbank::lineEdit;

namespace {
// Said both when no row is selected and when the selected row has gone from the table by the time
// it is saved.
const QString kNoRow = QStringLiteral("해당 자료가 없습니다.");
// The position decides the column: the first caption is MENU1, the ninth is MENU9. The loops that
// show and read the ticks run over exactly nine entries, so the count has to stay at nine and the
// order can't be changed for looks.
const QStringList kRightCaptions = {
    QStringLiteral("데이타추출관리"), QStringLiteral("마크관리"), QStringLiteral("십진분류표"),
    QStringLiteral("서지데이타관리"), QStringLiteral("입출고(검수)관리"), QStringLiteral("도서주문"),
    QStringLiteral("업데이트내역"), QStringLiteral("DLS"), QStringLiteral("관리자모드")};
} // namespace

// Must match the grid headings in the constructor one for one. NO has to stay first, because
// cellClick reads the row's key from column 0.
const QStringList &TfrmAdmin::listColumns()
{
    static const QStringList columns = {QStringLiteral("NO"), QStringLiteral("ID"), QStringLiteral("NAME"),
                                        QStringLiteral("OFFICEDEPT"), QStringLiteral("REGDATE"),
                                        QStringLiteral("REGDATE_D"), QStringLiteral("MONTHLY_PAY")};
    return columns;
}

// Qt::Window makes this a window of its own even with a parent. It deletes itself on closing, so
// it has to be created with new, and a plain pointer to it is invalid after the close.
TfrmAdmin::TfrmAdmin(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmAdmin"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("관리자모드"));
    resize(1300, 800);

    Com_Select = new QComboBox(this);
    Com_Select->setObjectName(QStringLiteral("Com_Select"));
    // The index of the chosen text is cast directly to OlderAccountSearchItem, so these texts must
    // keep the order of that enum.
    Com_Select->addItems({QStringLiteral("업체명"), QStringLiteral("업체코드"), QStringLiteral("담당자명"),
                          QStringLiteral("아이디")});
    Ed_Keyword = lineEdit(this, "Ed_Keyword");
    Btn_Srh = new QPushButton(QStringLiteral("검색"), this);
    Btn_Srh->setObjectName(QStringLiteral("Btn_Srh"));
    lblCount = new QLabel(QStringLiteral("0"), this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    connect(Btn_Srh, &QPushButton::clicked, this, &TfrmAdmin::Btn_SrhClick);
    connect(Ed_Keyword, &QLineEdit::returnPressed, this, &TfrmAdmin::Btn_SrhClick);
    auto *bar = new QHBoxLayout;
    bar->addWidget(Com_Select);
    bar->addWidget(Ed_Keyword, 1);
    bar->addWidget(Btn_Srh);
    bar->addWidget(lblCount);
    bar->addWidget(new QLabel(QStringLiteral("건 검색"), this));

    grdAccounts = mossbank::makeAdminGrid(this, "grdAccounts",
                                          {QStringLiteral("NO"), QStringLiteral("아이디"), QStringLiteral("이름"),
                                           QStringLiteral("업체명"), QStringLiteral("마크등록일"),
                                           QStringLiteral("D등록일"), QStringLiteral("월과금")});
    // The column is dropped: a click anywhere in a row selects the whole account.
    connect(grdAccounts, &mossbank::Grid::cellClicked, this, [this](int, int row) { cellClick(row); });

    auto *detail = new QGroupBox(QStringLiteral("상세정보"), this);
    edOfficeDept = lineEdit(detail, "edOfficeDept");
    edOfficeCode = lineEdit(detail, "edOfficeCode");
    cbGrade = new QComboBox(detail);
    cbGrade->setObjectName(QStringLiteral("cbGrade"));
    cbGrade->addItems({QStringLiteral("G"), QStringLiteral("A")});
    cbAdminLevel = new QComboBox(detail);
    cbAdminLevel->setObjectName(QStringLiteral("cbAdminLevel"));
    cbAdminLevel->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                            QStringLiteral("5"), QStringLiteral("9")});
    edId = lineEdit(detail, "edId");
    edPassword = lineEdit(detail, "edPassword");
    edName = lineEdit(detail, "edName");
    edMonthlyPay = lineEdit(detail, "edMonthlyPay");
    edPhone = lineEdit(detail, "edPhone");
    edHandphone = lineEdit(detail, "edHandphone");
    edEmail = lineEdit(detail, "edEmail");
    edZip = lineEdit(detail, "edZip");
    edAddress1 = lineEdit(detail, "edAddress1");
    edAddress2 = lineEdit(detail, "edAddress2");
    mmRemark = new QPlainTextEdit(detail);
    mmRemark->setObjectName(QStringLiteral("mmRemark"));
    mmRemark->setMaximumHeight(60);
    btnUpdate = new QPushButton(QStringLiteral("수정"), detail);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnInsert = new QPushButton(QStringLiteral("신규저장"), detail);
    btnInsert->setObjectName(QStringLiteral("btnInsert"));
    connect(btnUpdate, &QPushButton::clicked, this, &TfrmAdmin::updateClick);
    connect(btnInsert, &QPushButton::clicked, this, &TfrmAdmin::insertClick);
    auto *form = new QGridLayout(detail);
    // The order here is only the layout on screen; which column a box belongs to is set separately
    // in `fields` below.
    const QList<QPair<QString, QWidget *>> pairs = {
        {QStringLiteral("업체명"), edOfficeDept}, {QStringLiteral("업체코드"), edOfficeCode},
        {QStringLiteral("Grade"), cbGrade}, {QStringLiteral("Admin_Lebel"), cbAdminLevel},
        {QStringLiteral("아이디"), edId}, {QStringLiteral("비밀번호"), edPassword},
        {QStringLiteral("담당자이름"), edName}, {QStringLiteral("월과금 (만원)"), edMonthlyPay},
        {QStringLiteral("전화"), edPhone}, {QStringLiteral("휴대폰"), edHandphone},
        {QStringLiteral("E-Mail"), edEmail}, {QStringLiteral("ZIP"), edZip},
        {QStringLiteral("주소1"), edAddress1}, {QStringLiteral("주소2"), edAddress2},
        {QStringLiteral("비고"), mmRemark}};
    int i = 0;
    for (const auto &[caption, widget] : pairs) {
        // Two pairs go on each grid row, with captions in columns 0 and 2 and boxes in 1 and 3.
        // The fifth pair has i = 4 and lands on row 2 in columns 0 and 1; the sixth has i = 5 and
        // takes columns 2 and 3 of the same row.
        form->addWidget(new QLabel(caption, detail), i / 2, (i % 2) * 2);
        form->addWidget(widget, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    // After 15 pairs i is 15 and the boxes fill rows 0 to 7. The buttons go to (15 + 1) / 2 + 1 =
    // 9, and the stretching row below them is 10. The formula follows the number of pairs, so
    // adding one needs no change here.
    form->addWidget(btnUpdate, (i + 1) / 2 + 1, 1);
    form->addWidget(btnInsert, (i + 1) / 2 + 1, 3);
    // The boxes take the width the labels leave; the lines stay together at the top.
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    form->setRowStretch((i + 1) / 2 + 2, 1);

    // One box of dates for each tool: the first install (editable) and the last visit.
    auto datesBox = [this](const QString &title, QLineEdit *&regDate, const char *regName, QLineEdit *&lastLogin,
                           const char *lastName) {
        auto *box = new QGroupBox(title, this);
        // The two pointers are passed by reference, so this assignment sets the window's own
        // members and not copies.
        regDate = lineEdit(box, regName);
        lastLogin = lineEdit(box, lastName, {.readOnly = true});
        auto *boxForm = new QGridLayout(box);
        boxForm->addWidget(new QLabel(QStringLiteral("최초설치일"), box), 0, 0);
        boxForm->addWidget(regDate, 0, 1);
        boxForm->addWidget(new QLabel(QStringLiteral("최종방문일"), box), 1, 0);
        boxForm->addWidget(lastLogin, 1, 1);
        boxForm->setColumnStretch(1, 1);
        return box;
    };
    // Both boxes have to be made before the field list below, which takes the four date pointers
    // they set.
    QGroupBox *marc = datesBox(QStringLiteral("MARC"), edRegDate, "edRegDate", edLastLogin, "edLastLogin");
    QGroupBox *second = datesBox(QStringLiteral("D"), edRegDateD, "edRegDateD", edLastLoginD, "edLastLoginD");

    // Ties column names to boxes, for showing a row and for reading the values back. The LASTLOGIN
    // columns are listed only to be shown; valuesOf leaves them out. The nine MENU columns are not
    // here because they live in the tick list. A name must be spelled as in the store's column
    // list, or the box and the column lose each other.
    fields.add(QStringLiteral("OFFICEDEPT"), edOfficeDept)
        .add(QStringLiteral("OFFICECODE"), edOfficeCode)
        .add(QStringLiteral("GRADE"), cbGrade)
        .add(QStringLiteral("ADMIN_LEVEL"), cbAdminLevel)
        .add(QStringLiteral("ID"), edId)
        .add(QStringLiteral("PASSWORD"), edPassword)
        .add(QStringLiteral("NAME"), edName)
        .add(QStringLiteral("MONTHLY_PAY"), edMonthlyPay)
        .add(QStringLiteral("PHONE"), edPhone)
        .add(QStringLiteral("HANDPHONE"), edHandphone)
        .add(QStringLiteral("EMAIL"), edEmail)
        .add(QStringLiteral("ZIP"), edZip)
        .add(QStringLiteral("ADDRESS1"), edAddress1)
        .add(QStringLiteral("ADDRESS2"), edAddress2)
        .add(QStringLiteral("REMARK"), mmRemark)
        .add(QStringLiteral("REGDATE"), edRegDate)
        .add(QStringLiteral("LASTLOGIN"), edLastLogin)
        .add(QStringLiteral("REGDATE_D"), edRegDateD)
        .add(QStringLiteral("LASTLOGIN_D"), edLastLoginD);

    auto *service = new QGroupBox(QStringLiteral("서비스선택"), this);
    cbSelectServiceMng = new QListWidget(service);
    cbSelectServiceMng->setObjectName(QStringLiteral("cbSelectServiceMng"));
    for (const QString &caption : kRightCaptions) {
        auto *item = new QListWidgetItem(caption, cbSelectServiceMng);
        // Without the selectable flag an entry can be ticked but not highlighted, so the list has
        // no current selection that could be mistaken for a granted right.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    (new QVBoxLayout(service))->addWidget(cbSelectServiceMng);

    mmLegend = new QPlainTextEdit(this);
    mmLegend->setObjectName(QStringLiteral("mmLegend"));
    mmLegend->setReadOnly(true);
    mmLegend->setPlainText(QStringLiteral("Admin Level \n\n0 : \n1 : \n2 : 일반사용자\n3 : 도서관\n4 : 출판사\n"
                                          "5 : 출판협회, 협력업체\n9 : 관리자"));

    auto *side = new QVBoxLayout;
    side->addWidget(marc);
    side->addWidget(second);
    side->addWidget(service);
    side->addWidget(mmLegend);
    auto *panels = new QHBoxLayout;
    // The grid and the detail panel get three shares of the width each, the side column two.
    panels->addWidget(grdAccounts, 3);
    panels->addWidget(detail, 3);
    panels->addLayout(side, 2);
    auto *main = new QVBoxLayout(this);
    main->addLayout(bar);
    main->addLayout(panels, 1);

    // Creation: the search item and both choice boxes on their first items.
    Com_Select->setCurrentIndex(0);
    cbGrade->setCurrentIndex(0);
    cbAdminLevel->setCurrentIndex(0);
}

void TfrmAdmin::report(const QString &inner)
{
    dialogs().message(this, mossbank::errorReport(inner));
}

void TfrmAdmin::Btn_SrhClick()
{
    // An index of -1 means nothing is chosen; it must not reach the cast to the enum below, where
    // it would index outside the store's column array.
    if (Com_Select->currentIndex() < 0) {
        dialogs().message(this, QStringLiteral("검색항목을 선택"));
        return;
    }
    if (Ed_Keyword->text().trimmed().isEmpty()) {
        dialogs().message(this, QStringLiteral("검색키워드를 입력"));
        return;
    }
    mossbank::AdminRows rows;
    // When loading fails the method ends here, so the grid and the count keep the former result
    // and still agree with each other.
    if (!mossbank::loadOrShow(this, [&] {
            rows = mossbank::OlderAccountStore(mainConnection().connectionName())
                       .search(mossbank::OlderAccountSearchItem(Com_Select->currentIndex()), Ed_Keyword->text());
        }))
        return;
    // The detail panel is left as it is: the account opened earlier stays selected and can still
    // be saved after a new search.
    mossbank::fillGridByName(grdAccounts, rows, listColumns());
    lblCount->setText(QString::number(rows.size()));
}

// Reads the row again instead of using the grid, which holds only seven columns and may be out of
// date. A click on the heading, row 0, or on a row without a valid NO gives no key, and the panel
// is then emptied.
void TfrmAdmin::cellClick(int row)
{
    // The NO of the row as shown: the grid sorts its rows, so never a position in the result.
    const std::optional<qint64> no = row > 0 ? mossbank::positiveNumber(grdAccounts->cell(0, row)) : std::nullopt;
    std::optional<AdminRow> found;
    // On a failed read nothing has been changed yet, so m_no and m_shown still describe the same
    // earlier account.
    if (no && !mossbank::loadOrShow(this, [&] { found = mossbank::OlderAccountStore(mainConnection().connectionName()).find(*no); }))
        return;
    // 0 stands for no selection and makes updateClick refuse. It is also set when the row was
    // deleted after the search, in which case the empty row below clears the panel.
    m_no = found ? *no : 0;
    showRow(found.value_or(AdminRow{}));
}

void TfrmAdmin::showRow(const AdminRow &r)
{
    // Kept as read from the database, not as shown in the boxes, because the next update compares
    // this with the stored row.
    m_shown = r;
    fields.show(r);
    // Only a lowercase y counts as a granted right; other content, including an absent column,
    // shows as unticked. Entry 0 shows MENU1 and entry 8 shows MENU9.
    for (int i = 0; i < 9; ++i)
        cbSelectServiceMng->item(i)->setCheckState(r.value(QStringLiteral("MENU%1").arg(i + 1)) == QLatin1String("y")
                                                      ? Qt::Checked
                                                      : Qt::Unchecked);
}

// Shared by update and insert, so both demand the same five texts. The two choice boxes are not
// covered here; valuesOf checks them, and the remaining boxes may stay empty.
bool TfrmAdmin::checkBoxes()
{
    return mossbank::requireFilled(this, {{edId, QStringLiteral("아이디를 입력하세요!")},
                                          {edName, QStringLiteral("담당자 이름을 입력하세요!")},
                                          {edPassword, QStringLiteral("비밀번호를 입력하세요!")},
                                          {edOfficeDept, QStringLiteral("업체명을 입력하세요!")},
                                          {edOfficeCode, QStringLiteral("업체코드를 입력하세요!")}});
}

namespace {
// Collects the whole panel into the struct the store writes. If a choice box has nothing chosen it
// returns no value and puts the text for the user into `missing`, so callers test the result
// before using it. It reads widgets only and does not touch the database or the selection.
std::optional<mossbank::OlderAccountValues> valuesOf(const TfrmAdmin &w, QString *missing)
{
    *missing = mossbank::missingChoice(
        {{w.cbGrade, QStringLiteral("Grade")}, {w.cbAdminLevel, QStringLiteral("Admin_Lebel")}});
    if (!missing->isEmpty())
        return std::nullopt;
    const mossbank::FormFields &f = w.fields;
    mossbank::OlderAccountValues v;
    v.ID = f.text(QStringLiteral("ID"));
    v.NAME = f.text(QStringLiteral("NAME"));
    v.PASSWORD = f.text(QStringLiteral("PASSWORD"));
    v.EMAIL = f.text(QStringLiteral("EMAIL"));
    v.OFFICEDEPT = f.text(QStringLiteral("OFFICEDEPT"));
    v.OFFICECODE = f.text(QStringLiteral("OFFICECODE"));
    v.GRADE = f.text(QStringLiteral("GRADE"));
    v.ADMIN_LEVEL = f.text(QStringLiteral("ADMIN_LEVEL"));
    v.REGDATE = f.text(QStringLiteral("REGDATE"));
    v.MONTHLY_PAY = f.text(QStringLiteral("MONTHLY_PAY"));
    v.PHONE = f.text(QStringLiteral("PHONE"));
    v.HANDPHONE = f.text(QStringLiteral("HANDPHONE"));
    v.ZIP = f.text(QStringLiteral("ZIP"));
    v.ADDRESS1 = f.text(QStringLiteral("ADDRESS1"));
    v.ADDRESS2 = f.text(QStringLiteral("ADDRESS2"));
    v.REMARK = f.text(QStringLiteral("REMARK"));
    v.REGDATE_D = f.text(QStringLiteral("REGDATE_D"));
    // The counterpart of showRow: a tick is stored as y and no tick as an empty string, so what is
    // written here reads back as the same ticks.
    for (int i = 0; i < 9; ++i)
        v.MENU[i] = w.cbSelectServiceMng->item(i)->checkState() == Qt::Checked ? QStringLiteral("y") : QString();
    return v;
}
} // namespace

// All checks on the input come before the database is touched. After that there are three
// outcomes: saved, row gone, or row changed by someone else.
void TfrmAdmin::updateClick()
{
    if (!checkBoxes())
        return;
    // True after a click that found no row, where m_no was set to 0.
    if (m_no <= 0) {
        report(kNoRow);
        return;
    }
    QString missing;
    const std::optional<mossbank::OlderAccountValues> values = valuesOf(*this, &missing);
    if (!values) {
        report(missing);
        return;
    }
    // Written only over the row this panel read: another administrator's save in between is
    // re-read and shown, never undone.
    int matched = 0;
    // Filled only when the update matched nothing. Still empty then, it means the row is gone;
    // with a value, the row exists but differs from what this panel had read.
    std::optional<AdminRow> now;
    if (!mossbank::runAction(mossbank::errorReporter(this), [&] {
            mossbank::OlderAccountStore store(mainConnection().connectionName());
            // The last argument is the row as it was read, not the boxes, which already hold the
            // user's edits and would never match the stored values.
            matched = store.update(m_no, *values, mossbank::OlderAccountStore::valuesOf(m_shown));
            if (matched > 0)
                mossbank::afterAdminSave();
            else
                now = store.find(m_no);
        }))
        return;
    if (matched > 0) {
        // What was written is what the next save expects to find, not a re-read that could
        // already hold another administrator's change.
        m_shown = mossbank::OlderAccountStore::withValues(m_shown, *values);
        dialogs().message(this, QStringLiteral("update ok!"));
    } else if (!now) {
        report(kNoRow);
    } else {
        // Replaces the typed edits with the stored row and makes that row the new m_shown. m_no
        // stays, so the user can enter the change again and the next save is compared with the
        // newer content.
        showRow(*now);
        dialogs().message(this, mossbank::kChangedMeanwhile);
    }
}

// Takes the same path through the checks as updateClick but needs no selected row. The values may
// come from an account that was opened and edited; they are still written as a new row under a new
// number.
void TfrmAdmin::insertClick()
{
    if (!checkBoxes())
        return;
    QString missing;
    const std::optional<mossbank::OlderAccountValues> values = valuesOf(*this, &missing);
    if (!values) {
        report(missing);
        return;
    }
    // The number of the new row is not used: the selection and the grid stay as they were, and a
    // new search is needed to list the account. The success message appears only when the action
    // reports that it went through.
    if (mossbank::runAction(mossbank::errorReporter(this),
                            [&] { mossbank::OlderAccountStore(mainConnection().connectionName()).insert(*values); }))
        dialogs().message(this, QStringLiteral("insert ok!"));
}
