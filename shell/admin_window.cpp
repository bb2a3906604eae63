/*
 * Runs the administrator's window: a search fills the company list, a click on a company fills its
 * panel and loads its accounts and sales notes, and a click on an account fills the program panel.
 * Two versions of a row are kept apart throughout: what the boxes show, which the user may edit,
 * and the row as read, held in m_shownCompany and m_shownUser. Saves and deletes send the first
 * and compare against the second, so the remembered row has to change whenever the panel is filled
 * or a save succeeds. Grid row ids lead from a clicked line back to its row as read.
 */
#include "shell/admin_window.h"

#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_opener.h"
#include "shell/admin_actions.h"
#include "shell/admin_grid.h"
#include "shell/company_store.h"
#include "session/data_module.h"
#include "shell/program_user_store.h"
#include "shell/sales_note_store.h"
#include "shell/sales_notes_window.h"
#include "shell/user_request_store.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using mossbank::AdminRow;
using mossbank::mainConnection;
using mossbank::AdminRows;
using mossbank::dialogs;
using mossbank::lineEdit;

namespace {
// Position matters: caption i stands for column MENU(i+1), so the first caption shows and stores
// MENU1 and the ninth MENU9. Reordering the captions would silently give companies other rights.
const QStringList kRightCaptions = {
    QStringLiteral("데이타추출관리"), QStringLiteral("마크관리"), QStringLiteral("십진분류표"),
    QStringLiteral("서지데이타관리"), QStringLiteral("입출고(검수)관리"), QStringLiteral("도서주문"),
    QStringLiteral("업데이트내역"), QStringLiteral("DLS"), QStringLiteral("관리자모드")};

const QString kNoTarget = QStringLiteral("수정할 대상이 없습니다.");
using mossbank::kChangedBeforeDelete;
using mossbank::kChangedMeanwhile;

// Adding items to an empty QComboBox selects the first one, so these boxes start with a choice
// made.
QComboBox *comboBox(QWidget *parent, const char *name, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

QPushButton *pushButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Label/box pairs, two pairs to a line; the boxes take the width the labels leave.
void addPairs(QGridLayout *layout, QWidget *parent, const QList<QPair<QString, QWidget *>> &pairs)
{
    int i = 0;
    for (const auto &[caption, widget] : pairs) {
        layout->addWidget(new QLabel(caption, parent), i / 2, (i % 2) * 2);
        layout->addWidget(widget, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 1);
    layout->setVerticalSpacing(3);
}

// The panels stack on the right of a 768-line screen: thin margins.
void tightMargins(QLayout *layout)
{
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
}
} // namespace

// The order must follow companyHeaders in the constructor: 11 fixed columns, 9 MENU columns, then
// MEMO and CONTRACT_UNIT, 22 in both. CONTRACT_UNIT has a blank header but must stay, because a
// clicked row's boxes are filled from the columns listed here.
const QStringList &TfrmAdminMng::companyColumns()
{
    static const QStringList columns = [] {
        QStringList c = {QStringLiteral("NO"), QStringLiteral("OFFICECODE"), QStringLiteral("OFFICEDEPT"),
                         QStringLiteral("ZIP"), QStringLiteral("ADDRESS1"), QStringLiteral("ADDRESS2"),
                         QStringLiteral("PHONE"), QStringLiteral("GRADE"), QStringLiteral("ADMIN_LEVEL"),
                         QStringLiteral("REGDATE"), QStringLiteral("MONTHLY_PAY")};
        for (int i = 1; i <= 9; ++i)
            c << QStringLiteral("MENU%1").arg(i);
        c << QStringLiteral("MEMO") << QStringLiteral("CONTRACT_UNIT");
        return c;
    }();
    return columns;
}

// Twelve names in the order of the grdUsers headers. A column left out here would also be missing
// from the program panel after a click, since cellsForBoxes reads through this list.
const QStringList &TfrmAdminMng::userColumns()
{
    static const QStringList columns = {
        QStringLiteral("NO"), QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("PASSWORD"),
        QStringLiteral("OFFICECODE"), QStringLiteral("OFFICEDEPT"), QStringLiteral("EMAIL"),
        QStringLiteral("HANDPHONE"), QStringLiteral("TOOLNAME"), QStringLiteral("PRG_REGDATE"),
        QStringLiteral("LASTLOGIN"), QStringLiteral("REMARK")};
    return columns;
}

// requestRowClick and completeActivated address these by position, "no" as column 0 and "Complete"
// as column 3, so a change of order has to be carried over there.
const QStringList &TfrmAdminMng::requestColumns()
{
    static const QStringList columns = {QStringLiteral("no"), QStringLiteral("Request"), QStringLiteral("Regdate"),
                                        QStringLiteral("Complete")};
    return columns;
}

// Qt::Window makes this a top-level window even when it has a parent. Widgets are created first,
// then bound to column names, and the panels are cleared last, because clearing works through
// those bindings.
TfrmAdminMng::TfrmAdminMng(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // No WA_DeleteOnClose: closing hides the window and it keeps its lists and panels.
    setObjectName(QStringLiteral("frmAdminMng"));
    setWindowTitle(QStringLiteral("관리자모드"));
    resize(1500, 900);

    // Search bar.
    Com_Select = comboBox(this, "Com_Select",
                          {QStringLiteral("업체명"), QStringLiteral("업체코드"), QStringLiteral("담당자명"),
                           QStringLiteral("아이디")});
    Ed_Keyword = lineEdit(this, "Ed_Keyword");
    Ed_FromDate = lineEdit(this, "Ed_FromDate");
    Ed_ToDate = lineEdit(this, "Ed_ToDate");
    Btn_Srh = pushButton(this, "Btn_Srh", QStringLiteral("검색"));
    lblCount = new QLabel(QStringLiteral("0"), this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(Com_Select);
    bar->addWidget(Ed_Keyword);
    bar->addWidget(new QLabel(QStringLiteral("등록일"), this));
    bar->addWidget(Ed_FromDate);
    bar->addWidget(new QLabel(QStringLiteral("~"), this));
    bar->addWidget(Ed_ToDate);
    bar->addWidget(Btn_Srh);
    bar->addWidget(lblCount);
    bar->addWidget(new QLabel(QStringLiteral("건 검색"), this));
    bar->addStretch();
    bar->addWidget(lblTotal);
    connect(Btn_Srh, &QPushButton::clicked, this, &TfrmAdminMng::Btn_SrhClick);
    // Return in any of the three search boxes does the same as the search button.
    for (QLineEdit *e : {Ed_Keyword, Ed_FromDate, Ed_ToDate})
        connect(e, &QLineEdit::returnPressed, this, &TfrmAdminMng::Btn_SrhClick);

    // These captions pair by position with companyColumns(); a caption added here needs a column
    // there at the same place.
    QStringList companyHeaders = {QStringLiteral("NO"), QStringLiteral("업체코드"), QStringLiteral("업체명"),
                                  QStringLiteral("우편번호"), QStringLiteral("주소1"), QStringLiteral("주소2"),
                                  QStringLiteral("전화번호"), QStringLiteral("업체구분"), QStringLiteral("레벨"),
                                  QStringLiteral("등록일"), QStringLiteral("월관리비")};
    for (int i = 1; i <= 9; ++i)
        companyHeaders << QStringLiteral("MENU%1").arg(i);
    companyHeaders << QStringLiteral("메모") << QString();
    grdCompany = mossbank::makeAdminGrid(this, "grdCompany", companyHeaders);
    // The clicked column does not matter; only the row number is passed on.
    connect(grdCompany, &mossbank::Grid::cellClicked, this, [this](int, int row) { companyRowClick(row); });

    // Company panel.
    auto *company = new QGroupBox(QStringLiteral("상세정보"), this);
    company->setObjectName(QStringLiteral("grpCompany"));
    lblCompanyNo = new QLabel(company);
    lblCompanyNo->setObjectName(QStringLiteral("lblCompanyNo"));
    edCompanyName = lineEdit(company, "edCompanyName");
    edCompanyCode = lineEdit(company, "edCompanyCode");
    edMonthlyPay = lineEdit(company, "edMonthlyPay");
    cbGrade = comboBox(company, "cbGrade", {QStringLiteral("G"), QStringLiteral("A")});
    cbAdminLevel = comboBox(company, "cbAdminLevel",
                            {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                             QStringLiteral("5"), QStringLiteral("9")});
    // Read-only: the registration date is shown but companyValues does not collect it for saving.
    edRegDate = lineEdit(company, "edRegDate", {.readOnly = true});
    edPhone = lineEdit(company, "edPhone");
    edZip = lineEdit(company, "edZip");
    edAddress1 = lineEdit(company, "edAddress1");
    edAddress2 = lineEdit(company, "edAddress2");
    mmMemo = new QPlainTextEdit(company);
    mmMemo->setObjectName(QStringLiteral("mmMemo"));
    mmMemo->setMaximumHeight(44);
    cbContractUnit = comboBox(company, "cbContractUnit", {QStringLiteral("MONTHLY"), QStringLiteral("YEAR")});
    // Each box is bound to the column it shows. The same names are looked up in companyValues, so
    // a renamed column has to change in both. The nine MENU columns are absent because the check
    // list shows them.
    companyFields.add(QStringLiteral("NO"), lblCompanyNo)
        .add(QStringLiteral("OFFICEDEPT"), edCompanyName)
        .add(QStringLiteral("OFFICECODE"), edCompanyCode)
        .add(QStringLiteral("MONTHLY_PAY"), edMonthlyPay)
        .add(QStringLiteral("GRADE"), cbGrade)
        .add(QStringLiteral("ADMIN_LEVEL"), cbAdminLevel)
        .add(QStringLiteral("REGDATE"), edRegDate)
        .add(QStringLiteral("PHONE"), edPhone)
        .add(QStringLiteral("ZIP"), edZip)
        .add(QStringLiteral("ADDRESS1"), edAddress1)
        .add(QStringLiteral("ADDRESS2"), edAddress2)
        .add(QStringLiteral("MEMO"), mmMemo)
        .add(QStringLiteral("CONTRACT_UNIT"), cbContractUnit);
    auto *companyForm = new QGridLayout;
    addPairs(companyForm, company,
             {{QStringLiteral("NO"), lblCompanyNo}, {QStringLiteral("업체명"), edCompanyName},
              {QStringLiteral("업체코드"), edCompanyCode}, {QStringLiteral("월과금 (만원)"), edMonthlyPay},
              {QStringLiteral("Grade"), cbGrade}, {QStringLiteral("Admin_Lebel"), cbAdminLevel},
              {QStringLiteral("등록일"), edRegDate}, {QStringLiteral("전화"), edPhone},
              {QStringLiteral("ZIP"), edZip}, {QStringLiteral("주소1"), edAddress1},
              {QStringLiteral("주소2"), edAddress2}, {QStringLiteral("계약단위"), cbContractUnit},
              {QStringLiteral("비고"), mmMemo}});
    btnCompanyDelete = pushButton(company, "btnCompanyDelete", QStringLiteral("삭제"));
    btnCompanyUpdate = pushButton(company, "btnCompanyUpdate", QStringLiteral("수정"));
    btnCompanyInsert = pushButton(company, "btnCompanyInsert", QStringLiteral("신규저장"));
    btnHistoryEdit = pushButton(company, "btnHistoryEdit", QStringLiteral("history edit"));
    connect(btnCompanyDelete, &QPushButton::clicked, this, &TfrmAdminMng::companyDeleteClick);
    connect(btnCompanyUpdate, &QPushButton::clicked, this, &TfrmAdminMng::companyUpdateClick);
    connect(btnCompanyInsert, &QPushButton::clicked, this, &TfrmAdminMng::companyInsertClick);
    // The button and the notes menu entry below lead to the same slot.
    connect(btnHistoryEdit, &QPushButton::clicked, this, &TfrmAdminMng::openSalesNotes);
    auto *companyButtons = new QHBoxLayout;
    for (QPushButton *b : {btnCompanyDelete, btnCompanyUpdate, btnCompanyInsert, btnHistoryEdit})
        companyButtons->addWidget(b);
    grdNotes = mossbank::makeAdminGrid(company, "grdNotes",
                                       {QStringLiteral("번호"), QStringLiteral("등록일"), QStringLiteral("내용")});
    grdNotes->setEditable(false);
    // A scroll area's mouse events arrive at its viewport, so the filter has to sit there and not
    // on the grid itself.
    grdNotes->viewport()->installEventFilter(this);
    mnuNotes = new QMenu(this);
    mnuNotes->setObjectName(QStringLiteral("mnuNotes"));
    QAction *editNote = mnuNotes->addAction(QStringLiteral("내용수정"));
    editNote->setObjectName(QStringLiteral("mnuEditNote"));
    connect(editNote, &QAction::triggered, this, &TfrmAdminMng::openSalesNotes);
    auto *companyLayout = new QVBoxLayout(company);
    tightMargins(companyLayout);
    companyLayout->addLayout(companyForm);
    companyLayout->addLayout(companyButtons);
    companyLayout->addWidget(grdNotes);

    // Service rights.
    auto *service = new QGroupBox(QStringLiteral("서비스선택"), this);
    cbSelectServiceMng = new QListWidget(service);
    cbSelectServiceMng->setObjectName(QStringLiteral("cbSelectServiceMng"));
    // Left-to-right flow with wrapping lays the rights out as a table: three cells of 150 take 450
    // of the 470 minimum width, and the rest leaves room for the frame.
    cbSelectServiceMng->setFlow(QListView::LeftToRight);
    cbSelectServiceMng->setWrapping(true);
    cbSelectServiceMng->setResizeMode(QListView::Adjust);
    cbSelectServiceMng->setGridSize(QSize(150, 24)); // three columns
    cbSelectServiceMng->setMinimumWidth(470);
    // Three lines of three rights: no taller than that.
    cbSelectServiceMng->setFixedHeight(3 * 24 + 2 * cbSelectServiceMng->frameWidth() + 4);
    for (const QString &caption : kRightCaptions) {
        auto *item = new QListWidgetItem(caption, cbSelectServiceMng);
        // Without the selectable flag a right can be ticked but not highlighted as a selected
        // item.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    auto *serviceLayout = new QVBoxLayout(service);
    tightMargins(serviceLayout);
    serviceLayout->addWidget(cbSelectServiceMng);

    // User list and program panel.
    grdUsers = mossbank::makeAdminGrid(this, "grdUsers",
                                       {QStringLiteral("NO"), QStringLiteral("아이디"), QStringLiteral("사용자명"),
                                        QStringLiteral("패스"), QStringLiteral("업체코드"), QStringLiteral("업체명"),
                                        QStringLiteral("메일"), QStringLiteral("핸드폰"), QStringLiteral("프로그램"),
                                        QStringLiteral("프로그램등록일"), QStringLiteral("마지막접속일"),
                                        QStringLiteral("메모")});
    connect(grdUsers, &mossbank::Grid::cellClicked, this, [this](int, int row) { userRowClick(row); });
    auto *program = new QGroupBox(QStringLiteral("프로그램정보"), this);
    lblUserNo = new QLabel(program);
    lblUserNo->setObjectName(QStringLiteral("lblUserNo"));
    edUserCompanyName = lineEdit(program, "edUserCompanyName");
    edUserCompanyCode = lineEdit(program, "edUserCompanyCode");
    edUserId = lineEdit(program, "edUserId");
    edUserPassword = lineEdit(program, "edUserPassword");
    edUserName = lineEdit(program, "edUserName");
    edHandphone = lineEdit(program, "edHandphone");
    edEmail = lineEdit(program, "edEmail");
    edPrgRegDate = lineEdit(program, "edPrgRegDate", {.readOnly = true});
    cbToolName = comboBox(program, "cbToolName", {QStringLiteral("M"), QStringLiteral("D"), QStringLiteral("S")});
    edLastLogin = lineEdit(program, "edLastLogin", {.readOnly = true});
    mmRemark = new QPlainTextEdit(program);
    mmRemark->setObjectName(QStringLiteral("mmRemark"));
    mmRemark->setMaximumHeight(44);
    // Same scheme as companyFields, for the account row. PRG_REGDATE and LASTLOGIN are bound for
    // display, though userValues leaves them out.
    programFields.add(QStringLiteral("NO"), lblUserNo)
        .add(QStringLiteral("OFFICEDEPT"), edUserCompanyName)
        .add(QStringLiteral("OFFICECODE"), edUserCompanyCode)
        .add(QStringLiteral("ID"), edUserId)
        .add(QStringLiteral("PASSWORD"), edUserPassword)
        .add(QStringLiteral("NAME"), edUserName)
        .add(QStringLiteral("HANDPHONE"), edHandphone)
        .add(QStringLiteral("EMAIL"), edEmail)
        .add(QStringLiteral("PRG_REGDATE"), edPrgRegDate)
        .add(QStringLiteral("TOOLNAME"), cbToolName)
        .add(QStringLiteral("LASTLOGIN"), edLastLogin)
        .add(QStringLiteral("REMARK"), mmRemark);
    auto *programForm = new QGridLayout;
    addPairs(programForm, program,
             {{QStringLiteral("NO"), lblUserNo}, {QStringLiteral("업체명"), edUserCompanyName},
              {QStringLiteral("업체코드"), edUserCompanyCode}, {QStringLiteral("아이디"), edUserId},
              {QStringLiteral("비밀번호"), edUserPassword}, {QStringLiteral("담당자이름"), edUserName},
              {QStringLiteral("휴대폰"), edHandphone}, {QStringLiteral("E-Mail"), edEmail},
              {QStringLiteral("최초등록일"), edPrgRegDate}, {QStringLiteral("프로그램종류"), cbToolName},
              {QStringLiteral("최종방문일"), edLastLogin}, {QStringLiteral("비고"), mmRemark}});
    btnUserDelete = pushButton(program, "btnUserDelete", QStringLiteral("삭제"));
    btnUserUpdate = pushButton(program, "btnUserUpdate", QStringLiteral("수정"));
    btnUserInsert = pushButton(program, "btnUserInsert", QStringLiteral("신규저장"));
    connect(btnUserDelete, &QPushButton::clicked, this, &TfrmAdminMng::userDeleteClick);
    connect(btnUserUpdate, &QPushButton::clicked, this, &TfrmAdminMng::userUpdateClick);
    connect(btnUserInsert, &QPushButton::clicked, this, &TfrmAdminMng::userInsertClick);
    auto *programButtons = new QHBoxLayout;
    for (QPushButton *b : {btnUserDelete, btnUserUpdate, btnUserInsert})
        programButtons->addWidget(b);
    auto *programLayout = new QVBoxLayout(program);
    tightMargins(programLayout);
    programLayout->addLayout(programForm);
    programLayout->addLayout(programButtons);

    // Requests.
    grdRequests = mossbank::makeAdminGrid(this, "grdRequests",
                                          {QStringLiteral("no"), QStringLiteral("요청사항"),
                                           QStringLiteral("등록일자"), QStringLiteral("등록여부")});
    connect(grdRequests, &mossbank::Grid::cellClicked, this, [this](int, int row) { requestRowClick(row); });
    cbComplete = comboBox(this, "cbComplete", {QStringLiteral("Y"), QStringLiteral("N")});
    // Only a choice made by the user writes; setting the box from a row click does not.
    connect(cbComplete, &QComboBox::activated, this, &TfrmAdminMng::completeActivated);

    // The lists on the left take the height; the panels on the right keep their lines together.
    auto *requests = new QHBoxLayout;
    // The list takes all spare width, and the box stays at the top beside it.
    requests->addWidget(grdRequests, 1);
    requests->addWidget(cbComplete, 0, Qt::AlignTop);
    auto *lists = new QVBoxLayout;
    lists->addWidget(grdCompany, 3);
    lists->addWidget(grdUsers, 2);
    lists->addLayout(requests, 1);
    auto *panels = new QVBoxLayout;
    panels->addWidget(company, 1);
    panels->addWidget(service);
    panels->addWidget(program);
    auto *columns = new QHBoxLayout;
    columns->addLayout(lists, 3);
    columns->addLayout(panels, 2);
    auto *main = new QVBoxLayout(this);
    main->addLayout(bar);
    main->addLayout(columns, 1);

    // Runs after every widget and binding exists. Clearing the company panel goes through
    // companyRowClick(0), which touches the fields, the check list and the notes grid, but returns
    // before any query because row 0 has no company code.
    blankGrid(grdCompany);
    blankGrid(grdUsers);
    blankGrid(grdRequests);
    clearCompanyPanel();
    clearProgramPanel();
}

// Gives the text now in the box, which may have been typed and not saved; shownCompanyCode gives
// the stored code instead.
QString TfrmAdminMng::selectedCompanyName() const
{
    return edCompanyName->text().trimmed();
}

QString TfrmAdminMng::selectedCompanyCode() const
{
    return edCompanyCode->text().trimmed();
}

void TfrmAdminMng::report(const QString &inner)
{
    dialogs().message(this, mossbank::errorReport(inner));
}

void TfrmAdminMng::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. Ignoring them keeps the user's choices and avoids another read of the requests.
    if (event->spontaneous())
        return;
    Com_Select->setCurrentIndex(0);
    // A panel showing a row shows that row's choices again; the first items would make the next
    // "수정" store level "0" or move the account to another tool.
    if (lblCompanyNo->text().trimmed().isEmpty()) {
        // With no company shown the boxes return to "G" and "0", ready for a new entry.
        cbGrade->setCurrentIndex(0);
        cbAdminLevel->setCurrentIndex(0);
    } else {
        // A stored value the box does not offer leaves it without a choice. Level "4" is not in
        // the list, so the next save is refused by missingChoice instead of writing another level.
        mossbank::selectItem(cbGrade, m_shownCompany.value(QStringLiteral("GRADE")));
        mossbank::selectItem(cbAdminLevel, m_shownCompany.value(QStringLiteral("ADMIN_LEVEL")));
    }
    if (lblUserNo->text().trimmed().isEmpty())
        cbToolName->setCurrentIndex(0);
    else
        mossbank::selectItem(cbToolName, m_shownUser.value(QStringLiteral("TOOLNAME")));
    // Read again at every real showing, since the window is hidden and reused rather than rebuilt.
    loadRequests();
}

// Row 0 stands for no company, so this empties the boxes, the remembered row, the notes and the
// program panel in one path.
void TfrmAdminMng::clearCompanyPanel()
{
    companyRowClick(0);
}

void TfrmAdminMng::clearProgramPanel()
{
    // The boxes and the remembered row are emptied together. A leftover m_shownUser would be
    // compared against on a later save, or give showEvent a tool to select, for an account no
    // longer shown.
    programFields.clear();
    m_shownUser.clear();
}

void TfrmAdminMng::Btn_SrhClick()
{
    if (Com_Select->currentIndex() < 0) {
        dialogs().message(this, QStringLiteral("검색항목을 선택"));
        return;
    }
    // Trimming serves only this test; the search below receives the texts as typed.
    if (Ed_Keyword->text().trimmed().isEmpty() && Ed_FromDate->text().trimmed().isEmpty() &&
        Ed_ToDate->text().trimmed().isEmpty()) {
        dialogs().message(this, QStringLiteral("최소한 1곳에 검색키워드 입력"));
        return;
    }
    // Lists and panels are emptied before the query, so a failed or empty search cannot leave the
    // previous company on screen, where it could still be saved or deleted.
    blankGrid(grdCompany);
    clearCompanyPanel();
    blankGrid(grdUsers);
    clearProgramPanel();

    mossbank::CompanySearch search;
    // The box index is cast straight to the enum, so the items of Com_Select must stay in the
    // order of CompanySearchItem.
    search.item = mossbank::CompanySearchItem(Com_Select->currentIndex());
    search.keyword = Ed_Keyword->text();
    search.fromDate = Ed_FromDate->text();
    search.toDate = Ed_ToDate->text();
    AdminRows rows;
    // mainConnection() opens the connection before the store gets its name. When the read fails,
    // loadOrShow has already told the user and the blank lists stay.
    if (!mossbank::loadOrShow(this, [&] { rows = mossbank::CompanyStore(mainConnection().connectionName()).search(search); }))
        return;
    if (rows.isEmpty()) {
        dialogs().message(this, kEmpty);
        return;
    }
    // The grid is filled before the map, because the row ids used as keys belong to the rows just
    // added.
    mossbank::fillGridByName(grdCompany, rows, companyColumns());
    m_companyRows.clear();
    // Grid rows count from 1 and the list from 0: grid row 1 maps to rows[0].
    for (int r = 1; r <= int(rows.size()); ++r)
        m_companyRows.insert(grdCompany->rowId(r), rows[r - 1]);
    lblCount->setText(QString::number(rows.size()));
    // The total covers the rows found by this search, not the whole table.
    lblTotal->setText(QStringLiteral("월관리비 합계 ") + QString::number(mossbank::CompanyStore::feeTotal(rows)) +
                      QStringLiteral(" 만원"));
}

namespace {
// The row of that NO as just written, in place of what the list read.
void keepWritten(QHash<quint64, AdminRow> &rows, const AdminRow &written)
{
    // Rows are matched by NO, and the map entry is overwritten in place. Without this a later
    // click on the same line would expect the values from before the save, and the next save would
    // look like another user's change. If no entry has that NO, nothing changes.
    for (AdminRow &row : rows)
        if (row.value(QStringLiteral("NO")) == written.value(QStringLiteral("NO")))
            row = written;
}
} // namespace

// The boxes of a clicked row: its cells, edited or not, but the key as read (an edited "NO" cell
// never points a save at another row).
static AdminRow cellsForBoxes(const mossbank::Grid *grid, int row, const QStringList &columns, const AdminRow &read)
{
    AdminRow boxes = mossbank::gridRowByName(grid, row, columns);
    // If the user typed 9 over the NO cell of row 7, the panel still gets 7, and the save compares
    // and writes row 7.
    boxes.insert(QStringLiteral("NO"), read.value(QStringLiteral("NO")));
    return boxes;
}

// Fills the panel for one company and loads what belongs to it. A row id without an entry, such as
// the blank line of an empty list, gives an empty row and clears the panel the same way as row 0.
void TfrmAdminMng::companyRowClick(int row)
{
    // Row 0 is the header row: clearing the panel reads no row.
    const AdminRow r = row > 0 ? m_companyRows.value(grdCompany->rowId(row)) : AdminRow{};
    // The panel takes the row's cells as the list shows them; a save expects the row as read.
    if (row > 0 && !r.isEmpty())
        showCompany(r, cellsForBoxes(grdCompany, row, companyColumns(), r));
    else
        showCompany(r);
    // The account shown belonged to the company selected before, so it must not stay beside the
    // new one.
    clearProgramPanel();
    const QString code = r.value(QStringLiteral("OFFICECODE")).trimmed();
    // The notes are emptied before the code is tested, so a company without a code does not show
    // the previous one's notes.
    grdNotes->clearRows();
    if (code.isEmpty())
        return;
    loadUsers(code);
    loadNotes(code);
}

// For rows straight from the store, where the boxes and the expected values are the same.
void TfrmAdminMng::showCompany(const AdminRow &r)
{
    showCompany(r, r);
}

void TfrmAdminMng::showCompany(const AdminRow &seen, const AdminRow &boxes)
{
    // The row as read is remembered for the next comparison, while the boxes may come from edited
    // cells. Storing the boxes here instead would make the comparison expect values the server
    // never held.
    m_shownCompany = seen;
    companyFields.show(boxes);
    // Only the exact text "y" ticks a right; NULL, an empty text or "Y" leaves it unticked.
    for (int i = 0; i < 9; ++i)
        cbSelectServiceMng->item(i)->setCheckState(boxes.value(QStringLiteral("MENU%1").arg(i + 1)) == QLatin1String("y")
                                                      ? Qt::Checked
                                                      : Qt::Unchecked);
}

QString TfrmAdminMng::shownCompanyCode() const
{
    // Taken from the row as read, so typing in the code box does not change whose accounts are
    // reloaded.
    return m_shownCompany.value(QStringLiteral("OFFICECODE")).trimmed();
}

// Reads the accounts of one company. An empty code skips the query and ends in the empty-list
// branch. On a failed read the method returns early and leaves the list, its map and m_shownUsers
// as they were.
void TfrmAdminMng::loadUsers(const QString &officeCode)
{
    AdminRows users;
    if (!mossbank::loadOrShow(this, [&] {
            if (!officeCode.isEmpty())
                users = mossbank::ProgramUserStore(mainConnection().connectionName()).ofCompany(officeCode);
        }))
        return;
    // companyDeleteClick hands this list over as the accounts the administrator has seen, so it is
    // replaced even when the result is empty; otherwise a delete would be judged by another
    // company's accounts.
    m_shownUsers = users;
    // An empty result also clears the program panel. A non-empty one leaves the panel alone, so an
    // account just saved stays visible after the reload.
    if (users.isEmpty()) {
        blankGrid(grdUsers);
        clearProgramPanel();
        dialogs().message(this, kEmpty);
        return;
    }
    mossbank::fillGridByName(grdUsers, users, userColumns());
    m_userRows.clear();
    // As in the search, each grid row id leads to its row as read.
    for (int r = 1; r <= int(users.size()); ++r)
        m_userRows.insert(grdUsers->rowId(r), users[r - 1]);
    // The same label shows the company count after a search, so clicking a company replaces that
    // number with its number of accounts.
    lblCount->setText(QString::number(users.size()));
}

// A company without notes simply gets an empty list, with no message, unlike loadUsers.
void TfrmAdminMng::loadNotes(const QString &officeCode)
{
    AdminRows notes;
    if (!mossbank::loadOrShow(this, [&] { notes = mossbank::SalesNoteStore(mainConnection().connectionName()).ofCompany(officeCode); }))
        return;
    // The columns follow the three headers given to grdNotes: number, date, text.
    mossbank::fillGridByName(grdNotes, notes,
                             {QStringLiteral("NO"), QStringLiteral("INSDATE"), QStringLiteral("HISTORY")});
}

void TfrmAdminMng::userRowClick(int row)
{
    // Row 0 and a row id without an entry both give an empty row, which empties the panel.
    const AdminRow r = row > 0 ? m_userRows.value(grdUsers->rowId(row)) : AdminRow{};
    m_shownUser = r;
    // The boxes take the cells as they stand, but m_shownUser keeps the row as read for the later
    // comparison.
    programFields.show(row > 0 && !r.isEmpty() ? cellsForBoxes(grdUsers, row, userColumns(), r) : r);
}

// Used after a re-read, so the boxes and the expected values start out equal again.
void TfrmAdminMng::showUser(const AdminRow &r)
{
    m_shownUser = r;
    programFields.show(r);
}

namespace {
// Gathers the panel into the values a save or an insert writes. NO and REGDATE are not among them,
// since the panel only displays them.
mossbank::CompanyValues companyValues(const TfrmAdminMng &w)
{
    const mossbank::FormFields &f = w.companyFields;
    mossbank::CompanyValues v;
    v.OFFICEDEPT = f.text(QStringLiteral("OFFICEDEPT"));
    v.OFFICECODE = f.text(QStringLiteral("OFFICECODE"));
    v.GRADE = f.text(QStringLiteral("GRADE"));
    v.ADMIN_LEVEL = f.text(QStringLiteral("ADMIN_LEVEL"));
    v.MONTHLY_PAY = f.text(QStringLiteral("MONTHLY_PAY"));
    v.PHONE = f.text(QStringLiteral("PHONE"));
    v.ZIP = f.text(QStringLiteral("ZIP"));
    v.ADDRESS1 = f.text(QStringLiteral("ADDRESS1"));
    v.ADDRESS2 = f.text(QStringLiteral("ADDRESS2"));
    v.MEMO = f.text(QStringLiteral("MEMO"));
    v.CONTRACT_UNIT = f.text(QStringLiteral("CONTRACT_UNIT"));
    // A ticked right becomes "y" and an unticked one a null text, the reverse of the reading in
    // showCompany. Item i fills MENU[i], which the list shows from column MENU(i+1).
    for (int i = 0; i < 9; ++i)
        v.MENU[i] = w.cbSelectServiceMng->item(i)->checkState() == Qt::Checked ? QStringLiteral("y") : QString();
    return v;
}

// The name is tested before the code, so with both empty only the message about the name appears.
QList<QPair<QLineEdit *, QString>> companyChecks(const TfrmAdminMng &w)
{
    return {{w.edCompanyName, QStringLiteral("업체명을 입력하세요!")},
            {w.edCompanyCode, QStringLiteral("업체코드를 입력하세요!")}};
}

// These boxes offer fixed items, and a stored value outside them can leave a box with no choice.
// Testing for that keeps a save from writing an empty grade, level or contract unit.
QList<QPair<QComboBox *, QString>> companyChoices(const TfrmAdminMng &w)
{
    return {{w.cbGrade, QStringLiteral("Grade")},
            {w.cbAdminLevel, QStringLiteral("Admin_Lebel")},
            {w.cbContractUnit, QStringLiteral("계약단위")}};
}

// The order sets which message comes first: id, name, password, then the company name and code.
QList<QPair<QLineEdit *, QString>> userChecks(const TfrmAdminMng &w)
{
    return {{w.edUserId, QStringLiteral("아이디를 입력하세요!")},
            {w.edUserName, QStringLiteral("담당자 이름을 입력하세요!")},
            {w.edUserPassword, QStringLiteral("비밀번호를 입력하세요!")},
            {w.edUserCompanyName, QStringLiteral("업체명을 입력하세요!")},
            {w.edUserCompanyCode, QStringLiteral("업체코드를 입력하세요!")}};
}

// Collects the editable account columns. The number, the registration date and the last login are
// left out because the panel does not let the user change them.
mossbank::ProgramUserValues userValues(const TfrmAdminMng &w)
{
    const mossbank::FormFields &f = w.programFields;
    mossbank::ProgramUserValues v;
    v.ID = f.text(QStringLiteral("ID"));
    v.NAME = f.text(QStringLiteral("NAME"));
    v.PASSWORD = f.text(QStringLiteral("PASSWORD"));
    v.EMAIL = f.text(QStringLiteral("EMAIL"));
    v.OFFICEDEPT = f.text(QStringLiteral("OFFICEDEPT"));
    v.OFFICECODE = f.text(QStringLiteral("OFFICECODE"));
    v.HANDPHONE = f.text(QStringLiteral("HANDPHONE"));
    v.REMARK = f.text(QStringLiteral("REMARK"));
    v.TOOLNAME = f.text(QStringLiteral("TOOLNAME"));
    return v;
}
} // namespace

// Saves the shown company in fixed steps: a target must exist, the required boxes must be filled,
// the number must be valid and every choice made. Only then is the store called, and exactly one
// message tells the result.
void TfrmAdminMng::companyUpdateClick()
{
    if (lblCompanyNo->text().trimmed().isEmpty()) {
        dialogs().message(this, kNoTarget);
        return;
    }
    if (!mossbank::requireFilled(this, companyChecks(*this)))
        return;
    const std::optional<qint64> no = mossbank::positiveNumber(lblCompanyNo->text());
    if (!no) {
        report(kNoRow);
        return;
    }
    if (const QString missing = mossbank::missingChoice(companyChoices(*this)); !missing.isEmpty()) {
        report(missing);
        return;
    }
    // Written only over the values this panel read: another administrator's save in between is
    // re-read and shown, never undone.
    const mossbank::CompanyValues values = companyValues(*this);
    int matched = 0;
    QString takenBy;
    AdminRow now;
    // The results leave the call through captured variables. If it throws, the message is shown
    // and the method returns with m_shownCompany untouched, so the user can try again against the
    // same expected row.
    if (!mossbank::runAction(mossbank::errorReporter(this), [&] {
            mossbank::CompanyStore store(mainConnection().connectionName());
            // valuesOf turns the remembered row into the values the store compares with. takenBy
            // is filled through the pointer, and a non-empty text is handled below as a company
            // code already in use.
            matched = store.update(*no, values, mossbank::CompanyStore::valuesOf(m_shownCompany), &takenBy);
            // The row is re-read only when nothing matched and the code was not taken, to tell a
            // deleted row from a changed one.
            if (matched > 0)
                mossbank::afterAdminSave();
            else if (takenBy.isEmpty())
                now = store.byNo(*no);
        }))
        return;
    // Tested before the count, because a taken code also comes without a written row and needs its
    // own message.
    if (!takenBy.isEmpty()) {
        dialogs().message(this, kCodeTaken.arg(values.OFFICECODE, takenBy));
    } else if (matched > 0) {
        // What was written is what the next save expects to find, not a re-read that could
        // already hold another administrator's change.
        m_shownCompany = mossbank::CompanyStore::withValues(m_shownCompany, values);
        // The list's map gets the written row too, so clicking the company again starts from it.
        keepWritten(m_companyRows, m_shownCompany);
        dialogs().message(this, QStringLiteral("update ok!"));
    } else if (now.isEmpty()) {
        report(kNoRow);
    } else {
        // Shows the stored row and makes it the new expected one. The user's unsaved input is
        // replaced, and the next save is compared with what is now on screen.
        showCompany(now);
        dialogs().message(this, kChangedMeanwhile);
    }
}

// Uses the same required boxes and choices as the update but needs no company number, so a shown
// company can serve as the pattern for a new one. Nothing is compared, as there is no earlier row.
void TfrmAdminMng::companyInsertClick()
{
    if (!mossbank::requireFilled(this, companyChecks(*this)))
        return;
    if (const QString missing = mossbank::missingChoice(companyChoices(*this)); !missing.isEmpty()) {
        report(missing);
        return;
    }
    const mossbank::CompanyValues values = companyValues(*this);
    QString takenBy;
    if (!mossbank::runAction(mossbank::errorReporter(this), [&] {
            mossbank::CompanyStore(mainConnection().connectionName()).insert(values, &takenBy);
        }))
        return;
    // An insert refused for its code raises no exception; only the filled takenBy tells it from a
    // success.
    if (!takenBy.isEmpty())
        dialogs().message(this, kCodeTaken.arg(values.OFFICECODE, takenBy));
    else
        dialogs().message(this, QStringLiteral("insert ok!"));
}

void TfrmAdminMng::companyDeleteClick()
{
    // The question comes before the checks, so an administrator with no company shown is asked
    // first and then told there is no target.
    if (!mossbank::askYesNo(QStringLiteral("선택한 아이디를 삭제할까요?."), this))
        return;
    if (lblCompanyNo->text().trimmed().isEmpty()) {
        dialogs().message(this, QStringLiteral("삭제할 대상이 없습니다."));
        return;
    }
    const std::optional<qint64> no = mossbank::positiveNumber(lblCompanyNo->text());
    if (!no) {
        report(kNoRow);
        return;
    }
    // Deleted only as shown: a company another administrator changed meanwhile is shown again instead.
    mossbank::CompanyStore::Removal removal;
    AdminRow now;
    if (!mossbank::runAction(mossbank::errorReporter(this), [&] {
            mossbank::CompanyStore store(mainConnection().connectionName());
            // The company is compared with the row as read, and its accounts with the list last
            // loaded. Both must be current on screen, which is why account actions reload that
            // list.
            removal = store.removeWithAccounts(*no, mossbank::CompanyStore::valuesOf(m_shownCompany), m_shownUsers);
            if (!removal.removed)
                now = store.byNo(*no);
        }))
        return;
    // Accounts can be kept although the company was removed, and the message then names them after
    // the success text.
    if (removal.removed) {
        dialogs().message(this, removal.keptAccounts.isEmpty()
                                    ? QStringLiteral("delete ok!")
                                    : QStringLiteral("delete ok!\n") + kTwinAccountsKept.arg(removal.keptAccounts.join(QStringLiteral(", "))));
    } else if (!removal.changedAccounts.isEmpty()) {
        // Another administrator added or changed an account meanwhile: the accounts are shown again.
        loadUsers(m_shownCompany.value(QStringLiteral("OFFICECODE")));
        dialogs().message(this, kAccountsChangedBeforeDelete.arg(removal.changedAccounts.join(QStringLiteral(", "))),
                          mossbank::Dialogs::Warning);
    } else if (now.isEmpty()) {
        report(kNoRow);
    } else {
        // The company itself was different: it is shown as stored and becomes what the next delete
        // expects.
        showCompany(now);
        dialogs().message(this, kChangedBeforeDelete);
    }
}

// Saves the shown account. A missing target or an empty required box returns at once; later
// failures fall through to the reload at the end.
void TfrmAdminMng::userUpdateClick()
{
    if (lblUserNo->text().trimmed().isEmpty()) {
        dialogs().message(this, kNoTarget);
        return;
    }
    if (!mossbank::requireFilled(this, userChecks(*this)))
        return;
    const std::optional<qint64> no = mossbank::positiveNumber(lblUserNo->text());
    // Both checks run before the branches, and an invalid number is reported in preference to a
    // missing tool choice.
    const QString missing = mossbank::missingChoice({{cbToolName, QStringLiteral("프로그램종류")}});
    if (!no) {
        report(kNoRow);
    } else if (!missing.isEmpty()) {
        report(missing);
    } else {
        const mossbank::ProgramUserValues values = userValues(*this);
        int matched = 0;
        AdminRow now;
        if (mossbank::runAction(mossbank::errorReporter(this), [&] {
                mossbank::ProgramUserStore store(mainConnection().connectionName());
                // Compares with the account as read, not with the boxes, so the user's own edits
                // do not count as a change by someone else.
                matched = store.update(*no, values, mossbank::ProgramUserStore::valuesOf(m_shownUser));
                if (matched > 0)
                    mossbank::afterAdminSave();
                else
                    now = store.byNo(*no);
            })) {
            // Zero matches splits in two: an empty re-read means the account is gone, a filled one
            // that it differs from what was shown.
            if (matched > 0) {
                // The written values, not a re-read that could already hold another administrator's change.
                m_shownUser = mossbank::ProgramUserStore::withValues(m_shownUser, values);
                keepWritten(m_userRows, m_shownUser);
                // The list a company delete relies on is corrected here as well, because the
                // reload below can fail and would then leave the old values in it.
                for (AdminRow &listed : m_shownUsers)
                    if (listed.value(QStringLiteral("NO")) == m_shownUser.value(QStringLiteral("NO")))
                        listed = m_shownUser;
                dialogs().message(this, QStringLiteral("update ok!"));
            } else if (now.isEmpty()) {
                report(kNoRow);
            } else {
                // The stored account replaces the edits and becomes the expected row for the next
                // save.
                showUser(now);
                dialogs().message(this, kChangedMeanwhile);
            }
        }
    }
    // Reloaded whatever the outcome, for the company the panel was filled from (a code typed into its
    // box names no company yet: its list would be what a company delete takes as seen).
    loadUsers(shownCompanyCode());
}

// Inserts an account from the boxes, whether or not one is shown. The company name and code come
// from the program panel's own boxes, not from the company panel.
void TfrmAdminMng::userInsertClick()
{
    if (!mossbank::requireFilled(this, userChecks(*this)))
        return;
    if (const QString missing = mossbank::missingChoice({{cbToolName, QStringLiteral("프로그램종류")}});
        !missing.isEmpty()) {
        report(missing);
        return;
    }
    // The boxes are read inside the call, so an exception raised there would be reported like one
    // from the store.
    if (mossbank::runAction(mossbank::errorReporter(this),
                            [&] { mossbank::ProgramUserStore(mainConnection().connectionName()).insert(userValues(*this)); }))
        dialogs().message(this, QStringLiteral("insert ok!"));
}

void TfrmAdminMng::userDeleteClick()
{
    if (!mossbank::askYesNo(QStringLiteral("선택한 프로그램을 삭제할까요?."), this))
        return;
    // An empty label has no number, so a panel without an account ends here with the same message
    // as a row that is gone.
    const std::optional<qint64> no = mossbank::positiveNumber(lblUserNo->text());
    if (!no) {
        report(kNoRow);
        return;
    }
    int matched = 0;
    AdminRow now;
    if (mossbank::runAction(mossbank::errorReporter(this), [&] {
            mossbank::ProgramUserStore store(mainConnection().connectionName());
            // As with the save, an account changed since it was read does not match and is left in
            // place.
            matched = store.remove(*no, mossbank::ProgramUserStore::valuesOf(m_shownUser));
            if (matched == 0)
                now = store.byNo(*no);
        })) {
        if (matched > 0) {
            dialogs().message(this, QStringLiteral("delete ok!"));
        } else if (now.isEmpty()) {
            report(kNoRow);
        } else {
            // The changed account is put on screen so the administrator can decide again with its
            // present values.
            showUser(now);
            dialogs().message(this, kChangedBeforeDelete);
        }
    }
    // Runs after a failure too, so the list and m_shownUsers follow the server before a company
    // delete uses them. If no account is left, loadUsers empties the program panel.
    loadUsers(shownCompanyCode());
}

void TfrmAdminMng::loadRequests()
{
    AdminRows rows;
    if (!mossbank::loadOrShow(this, [&] { rows = mossbank::UserRequestStore(mainConnection().connectionName()).list(); }))
        return;
    // Emptied only after the read succeeded; on a failure the list on screen and its map still
    // belong together.
    m_requests.clear();
    if (rows.isEmpty()) {
        // No requests is an ordinary state here: one blank line and no message.
        blankGrid(grdRequests);
        return;
    }
    mossbank::fillGridByName(grdRequests, rows, requestColumns());
    // Grid row ids lead to the requests as listed, from which completeActivated takes the mark it
    // expects.
    for (int r = 1; r <= int(rows.size()); ++r)
        m_requests.insert(grdRequests->rowId(r), rows[r - 1]);
}

void TfrmAdminMng::requestRowClick(int row)
{
    // Column 3 is "Complete". The header row passes an empty text, which leaves the box without a
    // choice.
    mossbank::selectItem(cbComplete, row > 0 ? grdRequests->cell(3, row) : QString());
}

// Stores the mark the user picked for the current request. Take a request listed as "N" and the
// user choosing "Y": the store gets "Y" to write and "N" to expect. If someone else set "Y" first,
// nothing matches and the row is read again.
void TfrmAdminMng::completeActivated(int index)
{
    const int row = grdRequests->currentRow();
    // The header, or no current row, gives no number, as does the blank line of an empty list.
    const std::optional<qint64> no = row > 0 ? mossbank::positiveNumber(grdRequests->cell(0, row)) : std::nullopt;
    if (!no || index < 0)
        return; // no request row: nothing to mark
    // Marked only over the mark as listed: another administrator's mark in between is shown, never undone.
    const QString seen = m_requests.value(grdRequests->rowId(row)).value(QStringLiteral("Complete"));
    // Both results are filled inside the call; a thrown error leaves through the return below
    // without reloading the list.
    int matched = 0;
    AdminRow now;
    if (!mossbank::runAction(mossbank::errorReporter(this), [&] {
            mossbank::UserRequestStore store(mainConnection().connectionName());
            matched = store.setComplete(*no, cbComplete->itemText(index), seen);
            if (matched == 0)
                now = store.byNo(*no);
        }))
        return;
    // Nothing matched and nothing was found on re-reading: the request no longer exists.
    if (matched == 0 && now.isEmpty()) {
        report(kNoRow);
        return;
    }
    if (matched > 0) {
        dialogs().message(this, QStringLiteral("update ok!"));
        // The reload puts the new mark into both the cell and m_requests, so the next choice
        // expects it.
        loadRequests();
        return;
    }
    // loadRequests does not set the box, which still shows the user's pick, so the stored mark is
    // selected separately from the re-read row.
    loadRequests();
    mossbank::selectItem(cbComplete, now.value(QStringLiteral("Complete")));
    dialogs().message(this, kChangedMeanwhile);
}

void TfrmAdminMng::openSalesNotes()
{
    mossbank::openSalesNotesWindow();
}

// Gives the notes list a right-button menu in two steps: the press selects, the release opens.
// Returning true keeps an event from reaching the grid; left-button events go on to the normal
// handling.
bool TfrmAdminMng::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdNotes->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // The cast is valid because the event type was tested just before.
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::RightButton) {
                // The right button selects the row under the pointer as the left one would.
                const QModelIndex index = grdNotes->indexAt(mouse->position().toPoint());
                // A press below the last note has no valid index, so the earlier selection stays
                // and the menu still opens on release.
                if (index.isValid())
                    grdNotes->setCurrentIndex(index);
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::RightButton) {
                // A popup menu is placed in screen coordinates, hence the global position.
                mnuNotes->popup(mouse->globalPosition().toPoint());
                return true;
            }
        } else if (event->type() == QEvent::ContextMenu) {
            return true; // the release opens the menu
        }
    }
    // Whatever was not consumed above, including events of other watched objects, goes to the base
    // class.
    return QWidget::eventFilter(watched, event);
}

namespace mossbank {
void openSalesNotesWindow()
{
    openWindow<TfrmYoungUpMng>();
}
} // namespace mossbank
