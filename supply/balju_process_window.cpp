/*
 * Lists orders that still have lines to place with a supplier, loads the lines of one order or of
 * a search into a second grid, and writes supplier choices, placements and cancellations for one
 * of three attempts. Every load goes through loadLines and fillLines, which keep a copy of each
 * line in m_lines, tied to its grid row. A write passes values from that copy to the store; when a
 * row matched, the copy and the cells are updated and an open reason dialog is told. A write that
 * matched nothing is read again to choose the explanation shown.
 */
#include "supply/balju_process_window.h"

#include "platform/sql_error.h"
#include "platform/sql_transaction.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_delegate.h"
#include "platform/widgets/grid_printer.h"
#include "platform/widgets/grid_workbook_save.h"
#include "platform/widgets/window_opener.h"
#include "platform/widgets/form_fields.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "supply/model/order_book.h"
#include "supply/pumjul_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <functional>
#include <tuple>

namespace mossbank {

using namespace BaljuCol;

namespace {

const QString kNotFound = QStringLiteral("해당 주문도서를 찾을 수 없습니다 (다른 회사 도서 또는 삭제됨).");
const QString kPlaceFailed = QStringLiteral("발주처리실패.");

// For store calls that need only enough to find the line; place hands over the whole line instead.
AttemptLine addressOf(const OrderLine &s)
{
    return s.line();
}

} // namespace

QStringList TfrmBaljuProcessMng::lineTitles()
{
    using enum LineGroup;
    // The eight titles added here must stay in the order of the eight columns added in
    // lineColumns, or the headings would stand over the wrong values.
    return orderLineTitles({Head, Offices, Book, Steps, Received, Shipped})
           << QStringLiteral("idx") << QStringLiteral("주문키") << QStringLiteral("사유1") << QStringLiteral("메모1")
           << QStringLiteral("사유2") << QStringLiteral("메모2") << QStringLiteral("사유3") << QStringLiteral("메모3");
}

// The order is part of the grid's layout: fillLines and showStored write entry i into column Isbn
// + i. Inserting an entry here without changing the titles and the column constants shifts every
// later cell. The list is built once, on first use.
const LineColumns &TfrmBaljuProcessMng::lineColumns()
{
    using enum LineGroup;
    using C = LineColumn;
    static const LineColumns columns = orderLineColumns({Head, Offices, Book, Steps, Received, Shipped})
                                       << C::Idx << C::Odkey << C::Cause1 << C::CauseMemo1 << C::Cause2
                                       << C::CauseMemo2 << C::Cause3 << C::CauseMemo3;
    return columns;
}

// An attempt that has no valid time gives an empty text, so its date cell stays blank.
QString TfrmBaljuProcessMng::dateText(const QDateTime &at)
{
    return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

TfrmBaljuProcessMng::TfrmBaljuProcessMng(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBaljuProcessMng"));
    setWindowTitle(QStringLiteral("발주관리"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1300, 720);

    // Not-ordered list.
    AdvColumnGrid1 = named(new Grid(4, this), "AdvColumnGrid1");
    AdvColumnGrid1->setCheckColumn(false);
    AdvColumnGrid1->setEditable(false);
    AdvColumnGrid1->setHeaderTexts({QStringLiteral("no"), QStringLiteral("주문번호"), QStringLiteral("발주처명"),
                                    QStringLiteral("미발주건수")});
    // Row 0 is the header and data starts at row 1, so two rows leave one blank line in an empty
    // grid. That line has no entry in m_listKeys, so a click on it loads nothing.
    AdvColumnGrid1->setRowCount(2);
    AdvColumnGrid1->setMinimumWidth(380);

    // Lines.
    AdvColumnGrid2 = named(new Grid(Count, this), "AdvColumnGrid2");
    AdvColumnGrid2->setHeaderTexts(lineTitles());
    AdvColumnGrid2->setRowCount(2);
    // These two columns are filled like the others but never shown; code that needs a line's idx
    // takes it from the kept line, not from here.
    AdvColumnGrid2->setColumnHidden(Idx, true);
    AdvColumnGrid2->setColumnHidden(Key, true);
    GridDelegate *editors = AdvColumnGrid2->gridDelegate();
    // Only the supplier columns of the three attempts get a drop-down; setSupplierNames fills in
    // its choices.
    for (int n = 1; n <= 3; ++n)
        editors->setColumnEditor(supplier(n), GridEditorKind::DropDownList);
    AdvColumnGrid2->setContextMenuPolicy(Qt::NoContextMenu);
    // An item view receives its mouse events on the viewport, so the filter has to sit there and
    // not on the grid. eventFilter opens the popup itself, which is why the grid's own context
    // menu is turned off.
    AdvColumnGrid2->viewport()->installEventFilter(this);

    // Search panel.
    chkBalju = named(new QCheckBox(QStringLiteral("발주처"), this), "chkBalju");
    rgBaljuMode = named(new QGroupBox(QStringLiteral("발주처검색방법선택"), this), "rgBaljuMode");
    rbList = named(new QRadioButton(QStringLiteral("목록선택"), rgBaljuMode), "rbBaljuList");
    rbTyped = named(new QRadioButton(QStringLiteral("직접입력"), rgBaljuMode), "rbBaljuTyped");
    auto *modeLayout = new QHBoxLayout(rgBaljuMode);
    modeLayout->addWidget(rbList);
    modeLayout->addWidget(rbTyped);
    clbSearchBalju = named(new QListWidget(this), "clbSearchBalju");
    clbSearchBalju->setFlow(QListView::TopToBottom);
    clbSearchBalju->setWrapping(true);
    clbSearchBalju->setResizeMode(QListView::Adjust);
    clbSearchBalju->setFixedHeight(86);
    for (const QString &name : OrderBook::storeNames()) {
        auto *item = new QListWidgetItem(name, clbSearchBalju);
        // Without the selectable flag an item can only be ticked; search reads the ticks and no
        // selection.
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
    lblSearchBalju = named(new QLabel(QStringLiteral("발주처직접입력"), this), "lblSearchBalju");
    edSearchBalju = named(new QLineEdit(this), "edSearchBalju");
    chkJumun = named(new QCheckBox(QStringLiteral("주문처"), this), "chkJumun");
    edJumun = named(new QLineEdit(this), "edJumun");
    chkBaljuDate = named(new QCheckBox(QStringLiteral("발주일자"), this), "chkBaljuDate");
    chkOrderDate = named(new QCheckBox(QStringLiteral("주문일자"), this), "chkOrderDate");
    auto datePicker = [this](const char *name) {
        auto *d = named(new QDateEdit(QDate::currentDate(), this), name);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setEnabled(false);
        return d;
    };
    dtpBaljuFrom = datePicker("dtpBaljuFrom");
    dtpBaljuTo = datePicker("dtpBaljuTo");
    dtpOrderFrom = datePicker("dtpOrderFrom");
    dtpOrderTo = datePicker("dtpOrderTo");
    chkListName = named(new QCheckBox(QStringLiteral("주문목록명"), this), "chkListName");
    edListName = named(new QLineEdit(this), "edListName");
    chkIsbn = named(new QCheckBox(QStringLiteral("ISBN"), this), "chkIsbn");
    edIsbn = named(new QLineEdit(this), "edIsbn");
    chkTitle = named(new QCheckBox(QStringLiteral("도서명"), this), "chkTitle");
    edTitle = named(new QLineEdit(this), "edTitle");
    btnSearch = button(this, "btnSearch", QStringLiteral("검색"));
    lblCount = named(new QLabel(QStringLiteral("0"), this), "lblCount");

    // Action panel.
    rgAttempt = named(new QGroupBox(QStringLiteral("발주차수"), this), "rgAttempt");
    m_attempts = new QButtonGroup(this);
    auto *attemptLayout = new QHBoxLayout(rgAttempt);
    for (int n = 1; n <= 3; ++n) {
        auto *rb = new QRadioButton(QStringLiteral("%1차").arg(n), rgAttempt);
        rb->setObjectName(QStringLiteral("rbAttempt%1").arg(n));
        // The button's id is the attempt number itself, which attempt() returns without any
        // mapping.
        m_attempts->addButton(rb, n);
        attemptLayout->addWidget(rb);
    }
    btnPlace = button(this, "btnPlace", QStringLiteral("발주처리"));
    btnBatchBalju = button(this, "btnBatchBalju", QStringLiteral("발주처일괄수정"));
    btnCancel = button(this, "btnCancel", QStringLiteral("발주취소"));
    edBatchBalju = named(new QLineEdit(this), "edBatchBalju");
    edBatchBalju->setMaxLength(100);
    btnPrint = button(this, "btnPrint", QStringLiteral("프린트"));
    btnExcel = button(this, "btnExcel", QStringLiteral("엑셀다운로드"));
    btnOrderSheet = button(this, "btnOrderSheet", QStringLiteral("발주서작성"));

    m_popup = named(new QMenu(this), "pmLines");
    QAction *miPumjul = m_popup->addAction(QStringLiteral("품절/사유수정"));
    miPumjul->setObjectName(QStringLiteral("miPumjul"));

    // Layout: search panel and the not-ordered list left, actions and lines right.
    auto *searchBox = new QGroupBox(this);
    auto *s = new QGridLayout(searchBox);
    int r = 0;
    s->addWidget(chkBalju, r, 0);
    s->addWidget(rgBaljuMode, r++, 1, 1, 2);
    s->addWidget(clbSearchBalju, r++, 0, 1, 3);
    s->addWidget(lblSearchBalju, r, 0);
    s->addWidget(edSearchBalju, r++, 1, 1, 2);
    s->addWidget(chkJumun, r, 0);
    s->addWidget(edJumun, r++, 1, 1, 2);
    s->addWidget(chkBaljuDate, r, 0);
    s->addWidget(dtpBaljuFrom, r, 1);
    s->addWidget(dtpBaljuTo, r++, 2);
    s->addWidget(chkOrderDate, r, 0);
    s->addWidget(dtpOrderFrom, r, 1);
    s->addWidget(dtpOrderTo, r++, 2);
    s->addWidget(chkListName, r, 0);
    s->addWidget(edListName, r++, 1, 1, 2);
    s->addWidget(chkIsbn, r, 0);
    s->addWidget(edIsbn, r++, 1, 1, 2);
    s->addWidget(chkTitle, r, 0);
    s->addWidget(edTitle, r++, 1, 1, 2);
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(btnSearch);
    countRow->addStretch();
    countRow->addWidget(lblCount);
    countRow->addWidget(new QLabel(QStringLiteral("건"), this));
    s->addLayout(countRow, r++, 0, 1, 3);

    auto *left = new QVBoxLayout;
    left->addWidget(searchBox);
    left->addWidget(new QLabel(QStringLiteral("미발주목록"), this));
    left->addWidget(AdvColumnGrid1, 1);

    auto *actions = new QHBoxLayout;
    actions->addWidget(rgAttempt);
    actions->addWidget(btnPlace);
    actions->addWidget(btnCancel);
    actions->addWidget(new QLabel(QStringLiteral("발주처명"), this));
    actions->addWidget(edBatchBalju);
    actions->addWidget(btnBatchBalju);
    actions->addStretch();
    actions->addWidget(btnPrint);
    actions->addWidget(btnExcel);
    actions->addWidget(btnOrderSheet);
    auto *hints = new QLabel(QStringLiteral("※ 목록에서 마우스 오른쪽 버튼을 누르면 품절사유와 메모를 수정할 수 있습니다.   "
                                            "※ 발주처 변경은 해당 칸의 목록에서 발주처를 선택하세요."),
                             this);
    hints->setObjectName(QStringLiteral("lblHints"));
    hints->setWordWrap(true);
    auto *right = new QVBoxLayout;
    right->addLayout(actions);
    right->addWidget(hints);
    right->addWidget(AdvColumnGrid2, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    // Creation: every filter input waits for its check box; list mode and attempt 1.
    const QList<QPair<QCheckBox *, QList<QWidget *>>> enables{
        {chkBalju, {rgBaljuMode, clbSearchBalju, edSearchBalju}},
        {chkJumun, {edJumun}},
        {chkBaljuDate, {dtpBaljuFrom, dtpBaljuTo}},
        {chkOrderDate, {dtpOrderFrom, dtpOrderTo}},
        {chkListName, {edListName}},
        {chkIsbn, {edIsbn}},
        {chkTitle, {edTitle}}};
    for (const auto &pair : enables) {
        // The list is copied into the handler because `enables` is a local that is gone once the
        // constructor returns.
        const QList<QWidget *> inputs = pair.second;
        for (QWidget *w : inputs)
            w->setEnabled(false);
        connect(pair.first, &QCheckBox::toggled, this, [inputs](bool on) {
            for (QWidget *w : inputs)
                w->setEnabled(on);
        });
    }
    // setChecked does not emit clicked, and the mode handlers are connected to clicked, so the
    // starting mode has to be applied by the direct call below.
    rbList->setChecked(true);
    m_attempts->button(1)->setChecked(true);
    applySearchMode();
    connect(rbList, &QRadioButton::clicked, this, &TfrmBaljuProcessMng::applySearchMode);
    connect(rbTyped, &QRadioButton::clicked, this, &TfrmBaljuProcessMng::applySearchMode);
    // The attempt choice re-applies the search mode as well.
    connect(m_attempts, &QButtonGroup::idClicked, this, &TfrmBaljuProcessMng::applySearchMode);

    connect(btnSearch, &QPushButton::clicked, this, &TfrmBaljuProcessMng::search);
    connect(btnPlace, &QPushButton::clicked, this, &TfrmBaljuProcessMng::place);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmBaljuProcessMng::cancel);
    connect(btnBatchBalju, &QPushButton::clicked, this, &TfrmBaljuProcessMng::batchSupplier);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmBaljuProcessMng::print);
    connect(btnExcel, &QPushButton::clicked, this, &TfrmBaljuProcessMng::saveExcel);
    connect(btnOrderSheet, &QPushButton::clicked, this, &TfrmBaljuProcessMng::orderSheet);
    connect(miPumjul, &QAction::triggered, this, &TfrmBaljuProcessMng::openReasons);
    connect(AdvColumnGrid1, &Grid::cellClicked, this, [this](int, int row) { listClicked(row); });
    // cellEdited leads to a database write, so it is ignored while code fills cells (m_filling)
    // and for columns other than the three suppliers.
    connect(AdvColumnGrid2, &Grid::cellEdited, this, [this](int col, int row) {
        if (!m_filling && col >= supplier(1) && col <= supplier(3))
            pick(col, row);
    });

    // The drop-downs offer the attempt-1 suppliers already in the order book.
    try {
        const LoginState &login = loginState();
        setSupplierNames(PurchaseOrderStore(mainConnection()).supplierNames(login.isMasterOffice(), login.OfficeCode));
    } catch (const std::exception &e) {
        hints->setText(hints->text() + QStringLiteral("\n발주처 목록을 읽지 못했습니다: ") + errorText(e));
    }
}

TfrmBaljuProcessMng::~TfrmBaljuProcessMng() = default;

void TfrmBaljuProcessMng::setSupplierNames(const QStringList &names)
{
    for (int n = 1; n <= 3; ++n)
        AdvColumnGrid2->gridDelegate()->setColumnItems(supplier(n), names);
}

// checkedId() is -1 when no button is checked; max turns that into attempt 1, so callers can index
// the per-attempt arrays with n - 1.
int TfrmBaljuProcessMng::attempt() const
{
    return std::max(1, m_attempts->checkedId());
}

// A clock set in m_clock replaces the system time here; place passes the same m_clock on when it
// reserves an order number.
QDateTime TfrmBaljuProcessMng::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

// Shows the inputs of the chosen mode and empties those of the other. The emptying matters because
// search copies both the ticked names and the typed name into its filter without looking at the
// mode; a leftover from the hidden input would go along.
void TfrmBaljuProcessMng::applySearchMode()
{
    const bool typed = rbTyped->isChecked();
    if (typed) {
        for (int i = 0; i < clbSearchBalju->count(); ++i)
            clbSearchBalju->item(i)->setCheckState(Qt::Unchecked);
    } else {
        edSearchBalju->clear();
    }
    clbSearchBalju->setVisible(!typed);
    lblSearchBalju->setVisible(typed);
    edSearchBalju->setVisible(typed);
}

// Reloads the not-ordered list whenever the window becomes active. activate() may itself show a
// box, whose closing activates the window again: the deactivation seen while that box is up sets
// m_ownBoxClosed, and the next activation uses the flag up instead of reloading. Without this, an
// empty list would show its message again after every OK.
bool TfrmBaljuProcessMng::event(QEvent *e)
{
    if (e->type() == QEvent::WindowDeactivate && m_inOwnBox) {
        m_ownBoxClosed = true;
    } else if (e->type() == QEvent::WindowActivate) {
        // Activation coming back from this window's own box would show that box again.
        if (m_ownBoxClosed)
            m_ownBoxClosed = false;
        else if (!m_inOwnBox)
            activate();
    }
    return QWidget::event(e);
}

// Empties the list before reading, so a failed or empty read leaves the blank grid and not
// outdated orders. The order keys are kept by row id in m_listKeys, apart from the cells.
void TfrmBaljuProcessMng::activate()
{
    Grid &g = *AdvColumnGrid1;
    g.clearRows();
    g.setRowCount(2);
    QList<NotOrderedGroup> groups;
    try {
        const LoginState &login = loginState();
        groups = PurchaseOrderStore(mainConnection()).notOrdered(login.isMasterOffice(), login.OfficeCode);
    } catch (const std::exception &e) {
        activationBox(QStringLiteral("검색실패.\n\n") + errorText(e), Dialogs::Critical);
        return;
    }
    if (groups.isEmpty()) {
        activationBox(QStringLiteral("검색결과가 없습니다. "), Dialogs::Information);
        return;
    }
    g.clearRows();
    m_listKeys.clear();
    GridChunk chunk = g.newChunk(int(groups.size()));
    int no = 0;
    for (const NotOrderedGroup &group : groups) {
        const int row = chunk.addRow();
        chunk.setCell(0, row, QString::number(++no));
        chunk.setCell(1, row, group.odkey);
        chunk.setCell(2, row, group.supplier);
        chunk.setCell(3, row, QString::number(group.count));
    }
    // Taken before the append: the new rows start at this index, so group i lands in row first +
    // i. Row ids can be asked for only once the rows are in the grid, hence the second loop.
    const int first = g.rowCount();
    g.appendRows(std::move(chunk));
    for (int i = 0; i < groups.size(); ++i)
        m_listKeys.insert(g.rowId(first + i), groups[i].odkey);
    g.fitColumns(); // the whole order key shows
}

void TfrmBaljuProcessMng::activationBox(const QString &text, Dialogs::Icon icon)
{
    // The flag must cover the whole time the box is open, because event() recognises the box by a
    // deactivation that arrives while it is set.
    m_inOwnBox = true;
    dialogs().message(this, text, icon);
    m_inOwnBox = false;
}

// The kept lines and the grid rows are dropped together; the blank row left behind has no line, so
// rowLine returns none for it and the actions skip it.
void TfrmBaljuProcessMng::resetLines()
{
    m_lines.clear();
    AdvColumnGrid2->clearRows();
    AdvColumnGrid2->setRowCount(2);
    lblCount->setText(QStringLiteral("0"));
}

void TfrmBaljuProcessMng::fillLines(const QList<OrderLine> &lines)
{
    Grid &g = *AdvColumnGrid2;
    // Holds back pick while rows are replaced; otherwise an edit signal raised by the filling
    // would be taken for a user's choice and written to the server.
    m_filling = true;
    g.clearRows();
    m_lines.clear();
    GridChunk chunk = g.newChunk(int(lines.size()));
    const LineColumns &columns = lineColumns();
    int no = 0;
    for (const OrderLine &l : lines) {
        const int r = chunk.addRow();
        // Numbers the lines from 1 in the order they were read. The messages about unmatched lines
        // name a line by this cell, so the number still fits after the rows are sorted.
        chunk.setCell(No, r, QString::number(++no));
        setLineCells(chunk, r, Isbn, l, columns);
    }
    g.appendRows(std::move(chunk));
    // Keys and last-seen values stay with the row (its id survives sorting), never in a cell.
    m_lines.keepAppended(g, 1, lines);
    m_filling = false;
    lblCount->setText(QString::number(lines.size()));
}

// A click on the header, on the blank row or outside the rows finds no key and keeps the lines now
// shown.
void TfrmBaljuProcessMng::listClicked(int row)
{
    // The key the row was filled with, never its cell.
    const QString key = row < 1 || row >= AdvColumnGrid1->rowCount() ? QString()
                                                                      : m_listKeys.value(AdvColumnGrid1->rowId(row));
    if (key.isEmpty())
        return;
    // The reader captures the key by reference, which works because loadLines calls it before
    // returning and does not keep it.
    loadLines([&key](PurchaseOrderStore &store, bool master, const QString &office) {
        return store.notOrderedLines(key, master, office);
    });
}

// Shared by the list click and the search; `read` makes the actual query with the office of the
// current login. The old lines are removed first, so after an error or an empty result the grid is
// blank and the count is 0.
void TfrmBaljuProcessMng::loadLines(
    const std::function<QList<OrderLine>(PurchaseOrderStore &, bool, const QString &)> &read)
{
    resetLines();
    QList<OrderLine> lines;
    try {
        // Lives only inside the try block, so it is destroyed before either message box opens.
        WaitCursor wait;
        const LoginState &login = loginState();
        PurchaseOrderStore store(mainConnection());
        lines = read(store, login.isMasterOffice(), login.OfficeCode);
    } catch (const std::exception &e) {
        dialogs().message(this, QStringLiteral("검색실패.\n\n") + errorText(e), Dialogs::Critical);
        return;
    }
    if (lines.isEmpty()) {
        dialogs().message(this, QStringLiteral("검색결과가 없습니다. "));
        return;
    }
    fillLines(lines);
}

// Builds a filter from the ticked boxes and loads the matching lines. The first ticked filter
// without input stops the search with its own message, before the lines now shown are touched.
// Unticked text and date filters stay unset.
void TfrmBaljuProcessMng::search()
{
    // Each ticked filter needs its text, as typed.
    if (chkBalju->isChecked() && rbTyped->isChecked() && edSearchBalju->text().isEmpty()) {
        dialogs().message(this, QStringLiteral("발주처 검색어를 입력해주세요"));
        edSearchBalju->setFocus();
        return;
    }
    PurchaseOrderFilter filter;
    if (chkBalju->isChecked()) {
        filter.bySupplier = true;
        for (int i = 0; i < clbSearchBalju->count(); ++i) {
            if (clbSearchBalju->item(i)->checkState() == Qt::Checked)
                filter.supplierItems.append(clbSearchBalju->item(i)->text());
        }
        if (rbList->isChecked() && filter.supplierItems.isEmpty()) {
            dialogs().message(this, QStringLiteral("목록에서 검색할 발주처를 최소 1개 선택하세요!"));
            return;
        }
        filter.supplierName = edSearchBalju->text();
    }
    // Each entry ties a box and its input to the message for an empty input and to the filter
    // field it fills. The entries are checked in this order, so with two empty inputs only the
    // first one is reported.
    const QList<std::tuple<QCheckBox *, QLineEdit *, QString, std::optional<QString> *>> texts{
        {chkJumun, edJumun, QStringLiteral("주문처 검색어를 입력해주세요"), &filter.jumun},
        {chkListName, edListName, QStringLiteral("주문목록명을 입력해주세요"), &filter.listName},
        {chkIsbn, edIsbn, QStringLiteral("검색할 ISBN을 입력해주세요"), &filter.isbn},
        {chkTitle, edTitle, QStringLiteral("검색할 도서명을 입력해주세요"), &filter.title}};
    for (const auto &[box, edit, message, value] : texts) {
        if (!box->isChecked())
            continue;
        if (edit->text().isEmpty()) {
            dialogs().message(this, message);
            edit->setFocus();
            return;
        }
        *value = edit->text();
    }
    if (chkBaljuDate->isChecked())
        filter.placedDays = QPair<QDate, QDate>(dtpBaljuFrom->date(), dtpBaljuTo->date());
    if (chkOrderDate->isChecked())
        filter.orderDays = QPair<QDate, QDate>(dtpOrderFrom->date(), dtpOrderTo->date());

    loadLines([&filter](PurchaseOrderStore &store, bool master, const QString &office) {
        return store.search(filter, master, office);
    });
}

// Returns a copy, so the values a write was based on stay the same while the kept line is changed
// afterwards. Header, blank and unknown rows give none, and callers skip them.
std::optional<OrderLine> TfrmBaljuProcessMng::rowLine(int row) const
{
    if (row < 1)
        return std::nullopt;
    const OrderLine *line = m_lines.at(*AdvColumnGrid2, row);
    if (!line)
        return std::nullopt;
    return *line;
}

// Goes from the line's idx over its row id to its present row, which sorting may have moved. The
// result 0 means the line is not in the grid; data rows start at 1.
int TfrmBaljuProcessMng::rowOfLine(qint64 idx) const
{
    const quint64 id = m_lines.rowIdOf(idx);
    return id ? AdvColumnGrid2->rowOfId(id) : 0;
}

QString TfrmBaljuProcessMng::lineNo(qint64 idx) const
{
    const int row = rowOfLine(idx);
    return row > 0 ? AdvColumnGrid2->cell(No, row) : QString();
}

// Called after a write matched no row, to choose the wording: true means the line can still be
// read and so was changed meanwhile, false that it was not found. A read that fails also counts as
// not found. anyOffice must be the same as for the write, or the two would look for the line under
// different conditions.
bool TfrmBaljuProcessMng::lineChanged(const AttemptLine &line, bool anyOffice)
{
    try {
        return PurchaseAttemptStore(mainConnection()).read(line, loginState().OfficeCode, anyOffice).has_value();
    } catch (const std::exception &) {
        return false;
    }
}

// Joins up to two paragraphs, each with a count and the line numbers: changed {"3", "7"} gives "2
// (no: 3, 7)". With both lists empty the text is empty, which batchSupplier uses to leave out the
// gap before it.
QString TfrmBaljuProcessMng::unmatchedNote(const QStringList &changed, const QStringList &missing) const
{
    QString note;
    if (!changed.isEmpty())
        note += QStringLiteral("다른 사용자가 먼저 변경하여 처리하지 않은 건: %1 (no: %2)")
                    .arg(changed.size())
                    .arg(changed.join(QStringLiteral(", ")));
    if (!missing.isEmpty()) {
        if (!note.isEmpty())
            note += QStringLiteral("\n\n");
        note += kNotFound + QStringLiteral(" %1 (no: %2)").arg(missing.size()).arg(missing.join(QStringLiteral(", ")));
    }
    return note;
}

// Writes a supplier chosen in a drop-down at once, without a separate save. The grid already shows
// the new name at this point, so each path that stores nothing must put the last-seen name back
// into the cell.
void TfrmBaljuProcessMng::pick(int col, int row)
{
    const std::optional<OrderLine> line = rowLine(row);
    if (!line)
        return;
    const int n = col - 3;
    const QString picked = AdvColumnGrid2->cell(col, row);
    const AttemptSeen seen = line->seen(n);
    // The same supplier again changes nothing: no new stamp.
    if (picked == seen.supplier || (picked.isEmpty() && seen.supplier.isNull()))
        return;
    const QDateTime at = now();
    // Cuts the milliseconds: 10:15:30.742 becomes 10:15:30.000. The stamp sent to the store, the
    // one in the kept line and the text in the date cell then agree to the second.
    const QDateTime stamp = at.addMSecs(-at.time().msec());
    int matched = 0;
    try {
        QSqlDatabase db = mainConnection();
        matched = inTransaction(db, [&] {
            return PurchaseAttemptStore(db).setSupplier(n, addressOf(*line), seen, loginState().OfficeCode, stamp, picked);
        });
    } catch (const std::exception &e) {
        // Putting the old name back must not count as another choice, or it would start a second
        // write from inside this one.
        m_filling = true;
        AdvColumnGrid2->setCell(col, row, seen.supplier);
        m_filling = false;
        dialogs().message(this, kPlaceFailed + QStringLiteral("\n\n") + errorText(e), Dialogs::Critical);
        return;
    }
    if (matched == 0) {
        // The cell goes back to what is stored as last seen.
        m_filling = true;
        AdvColumnGrid2->setCell(col, row, seen.supplier);
        m_filling = false;
        const QString no = AdvColumnGrid2->cell(No, row);
        const QString why = lineChanged(addressOf(*line), false) ? unmatchedNote({no}, {}) : kNotFound;
        dialogs().message(this, kPlaceFailed + QStringLiteral("\n\n") + why, Dialogs::Warning);
        return;
    }
    // The kept line has to follow each successful write, because the next one takes its last-seen
    // values from here; with the old values it would be compared against a state that this window
    // itself has replaced.
    OrderLine &st = *m_lines.at(*AdvColumnGrid2, row);
    st.supplier[n - 1] = picked;
    st.placed[n - 1] = stamp;
    AdvColumnGrid2->setCell(date(n), row, dateText(stamp));
    wroteLine(st);
    dialogs().message(this, QStringLiteral("발주처 수정"));
}

// Places the ticked lines for the chosen attempt with the suppliers their cells show. Each line
// has its own transaction, so after an error the loop stops but the lines placed before it stay
// placed, and their cells already show it.
void TfrmBaljuProcessMng::place()
{
    // Finishes an editor that is still open, so that the supplier read from the cell below is the
    // one the user sees.
    AdvColumnGrid2->commitEdit();
    const int n = attempt();
    const LoginState &login = loginState();
    QSqlDatabase db = mainConnection();
    QString number;
    QDateTime stamp;
    try {
        if (n == 1) {
            // Attempt 1 reserves one order number, in a transaction of its own before the loop,
            // and all lines of this run share it and its stamp. Attempts 2 and 3 reserve none:
            // they take the current time and pass an empty number.
            const ClockKey key = inTransaction(db, [&] { return reserveClockKey(db, ClockKeyKind::PurchaseOrder, m_clock); });
            number = key.key;
            stamp = key.stamp;
        } else {
            const QDateTime at = now();
            stamp = at.addMSecs(-at.time().msec());
        }
    } catch (const std::exception &e) {
        dialogs().message(this, kPlaceFailed + QStringLiteral("\n\n") + errorText(e), Dialogs::Critical);
        return;
    }
    int requested = 0, affected = 0;
    QStringList changed, missing;
    PurchaseAttemptStore store(db);
    for (int row : AdvColumnGrid2->checkedRows()) {
        const std::optional<OrderLine> line = rowLine(row);
        if (!line)
            continue;
        const QString supplierText = AdvColumnGrid2->cell(supplier(n), row);
        int matched = 0;
        try {
            matched = inTransaction(db, [&] {
                return store.place(n, *line, login.OfficeCode, stamp, supplierText, number);
            });
        } catch (const std::exception &e) {
            dialogs().message(this, kPlaceFailed + QStringLiteral("\n\n") + errorText(e), Dialogs::Critical);
            return;
        }
        ++requested;
        affected += matched;
        // No match means this line was not written; the loop goes on, and the line's number is
        // listed in the closing message.
        if (matched == 0) {
            (lineChanged(addressOf(*line), false) ? changed : missing).append(AdvColumnGrid2->cell(No, row));
            continue;
        }
        OrderLine &st = *m_lines.at(*AdvColumnGrid2, row);
        st.supplier[n - 1] = supplierText;
        st.placed[n - 1] = stamp;
        // Only attempt 1 brings a new order number; a later attempt must leave the one already
        // kept with the line.
        if (n == 1)
            st.orderNumber = number;
        AdvColumnGrid2->setCell(date(n), row, dateText(stamp));
        wroteLine(st);
    }
    // With five ticked lines of which one was changed by another user, this reads 5 requested and
    // 4 placed, followed by the note naming the fifth.
    QString text = QStringLiteral("%1 건 발주 요청건중 .\n\n--------------------------\n\n%2 건 발주처리함.\n\n")
                       .arg(requested)
                       .arg(affected);
    text += unmatchedNote(changed, missing);
    dialogs().message(this, text);
}

// Takes back the chosen attempt on the ticked lines, one transaction for each line, so an error
// stops the loop without undoing earlier ones. A line is passed with its last-seen values for that
// attempt. A login of the master office is not limited to its own office here, unlike in place and
// pick.
void TfrmBaljuProcessMng::cancel()
{
    AdvColumnGrid2->commitEdit();
    const int n = attempt();
    const LoginState &login = loginState();
    const bool anyOffice = login.isMasterOffice();
    QSqlDatabase db = mainConnection();
    PurchaseAttemptStore store(db);
    int requested = 0, affected = 0;
    QStringList changed, missing;
    for (int row : AdvColumnGrid2->checkedRows()) {
        const std::optional<OrderLine> line = rowLine(row);
        if (!line)
            continue;
        int matched = 0;
        try {
            matched = inTransaction(
                db, [&] { return store.cancel(n, addressOf(*line), line->seen(n), login.OfficeCode, anyOffice); });
        } catch (const std::exception &e) {
            dialogs().message(this, kPlaceFailed + QStringLiteral("\n\n") + errorText(e), Dialogs::Critical);
            return;
        }
        ++requested;
        affected += matched;
        if (matched == 0) {
            (lineChanged(addressOf(*line), anyOffice) ? changed : missing).append(AdvColumnGrid2->cell(No, row));
            continue;
        }
        OrderLine &st = *m_lines.at(*AdvColumnGrid2, row);
        st.supplier[n - 1] = QStringLiteral("");
        st.placed[n - 1] = QDateTime();
        // Clearing the supplier cell must not reach pick, which would write to the server again.
        m_filling = true;
        AdvColumnGrid2->setCell(supplier(n), row, QString());
        AdvColumnGrid2->setCell(date(n), row, QString());
        m_filling = false;
        wroteLine(st);
    }
    QString text = QStringLiteral("%1 건 발주 취소요청건중 .\n\n--------------------------\n\n%2 건 발주 취소처리함.\n\n")
                       .arg(requested)
                       .arg(affected);
    text += unmatchedNote(changed, missing);
    dialogs().message(this, text);
}

// Gives all ticked lines the one typed supplier for the chosen attempt. Unlike place and cancel it
// uses a single transaction: an error on one line undoes the whole batch, and no cell has changed
// by then. Lines that match nothing do not stop the others.
void TfrmBaljuProcessMng::batchSupplier()
{
    AdvColumnGrid2->commitEdit();
    const QString name = edBatchBalju->text().trimmed();
    if (name.isEmpty()) {
        dialogs().message(this, QStringLiteral("일괄수정할 발주처를 입력하세요"));
        edBatchBalju->setFocus();
        return;
    }
    if (dialogs().question(this, QStringLiteral("발주처 일괄수정합니다. 실행?")) != Dialogs::Yes)
        return;
    const int n = attempt();
    const LoginState &login = loginState();
    QSqlDatabase db = mainConnection();
    const QDateTime at = now();
    const QDateTime stamp = at.addMSecs(-at.time().msec());
    // The rows are only collected during the transaction; cells and kept lines change after it, so
    // a rollback leaves nothing on screen to take back.
    QList<int> written;
    QList<QPair<int, AttemptLine>> unmatched;
    try {
        WaitCursor wait;
        // No event runs while the transaction is open; the cells follow the commit.
        inTransaction(db, [&] {
            PurchaseAttemptStore store(db);
            for (int row : AdvColumnGrid2->checkedRows()) {
                const std::optional<OrderLine> line = rowLine(row);
                if (!line)
                    continue;
                if (store.setSupplier(n, addressOf(*line), line->seen(n), login.OfficeCode, stamp, name) > 0)
                    written.append(row);
                else
                    unmatched.append({row, addressOf(*line)});
            }
        });
    } catch (const std::exception &e) {
        dialogs().message(this, QStringLiteral("발주처 업데이트 오류. 확인바랍니다.\n\n") + errorText(e), Dialogs::Critical);
        return;
    }
    m_filling = true;
    for (int row : written) {
        OrderLine &st = *m_lines.at(*AdvColumnGrid2, row);
        st.supplier[n - 1] = name;
        st.placed[n - 1] = stamp;
        AdvColumnGrid2->setCell(supplier(n), row, name);
        AdvColumnGrid2->setCell(date(n), row, dateText(stamp));
        wroteLine(st);
    }
    m_filling = false;
    // The unmatched lines are read again only now, after the commit, so the extra reads do not
    // prolong the transaction.
    QStringList changed, missing;
    for (const auto &[row, line] : unmatched)
        (lineChanged(line, false) ? changed : missing).append(AdvColumnGrid2->cell(No, row));
    // Led by what was written: "완료" only when a line was, the refusal when none was.
    QString text = written.isEmpty() ? QStringLiteral("발주처 업데이트 오류. 확인바랍니다.")
                                     : QStringLiteral("%1 건 발주처 업데이트 완료!").arg(written.size());
    const QString note = unmatchedNote(changed, missing);
    if (!note.isEmpty())
        text += QStringLiteral("\n\n") + note;
    dialogs().message(this, text, written.isEmpty() ? Dialogs::Warning : Dialogs::Information);
}

void TfrmBaljuProcessMng::orderSheet()
{
    if (AdvColumnGrid2->checkedRows().isEmpty())
        dialogs().message(this, QStringLiteral("선택한 데이타가 없습니다."));
    // No sheet goes to a supplier from here.
}

void TfrmBaljuProcessMng::saveExcel()
{
    GridWorkbookOptions options;
    options.dropCheckColumn = true;
    // As a number, a spreadsheet would drop the leading zero of a ten-digit ISBN and may show a
    // long one in exponent form.
    options.textColumns = {Isbn};
    SaveGridToWorkbook(this, *AdvColumnGrid2, options);
}

void TfrmBaljuProcessMng::print()
{
    // Finishes an open editor first, so the printout carries the text the user sees.
    AdvColumnGrid2->commitEdit();
    GridPrinter::print(this, *AdvColumnGrid2, {QStringLiteral("도 서 주 문 서")});
}

// One reason dialog at a time: while one exists it is brought to the front and stays with its own
// line, whichever row is current now. Otherwise the current row's line is opened, and the header
// or a blank row opens nothing.
void TfrmBaljuProcessMng::openReasons()
{
    if (m_reasons) {
        m_reasons->show();
        m_reasons->raise();
        m_reasons->activateWindow();
        return;
    }
    const int row = AdvColumnGrid2->currentRow();
    const std::optional<OrderLine> line = rowLine(row);
    if (!line)
        return;
    m_reasons = new TfrmPumjulMng(*this, *line, line->isbn, line->title);
    m_reasons->show();
}

TfrmPumjulMng *TfrmBaljuProcessMng::reasonsDialog() const
{
    return m_reasons.data();
}

// Takes over the reason, memo and supplier saved for attempt n of line idx. The row is looked up
// by idx because the grid may have been sorted or loaded anew since; if the line is no longer
// shown, there is nothing to update.
void TfrmBaljuProcessMng::reasonSaved(qint64 idx, int n, const QString &reason, const QString &memoText,
                                      const QString &supplierText)
{
    const int row = rowOfLine(idx);
    if (row < 1)
        return;
    OrderLine &st = *m_lines.at(*AdvColumnGrid2, row);
    st.cause[n - 1] = reason;
    st.causeMemo[n - 1] = memoText;
    st.supplier[n - 1] = supplierText;
    // The supplier cell is among those set, so pick has to be held back: these values are already
    // saved.
    m_filling = true;
    AdvColumnGrid2->setCell(cause(n), row, reason);
    AdvColumnGrid2->setCell(memo(n), row, memoText);
    AdvColumnGrid2->setCell(supplier(n), row, supplierText);
    m_filling = false;
}

// Called after each successful write made from this window, so that an open reason dialog learns
// the line's new values; without a dialog it does nothing.
void TfrmBaljuProcessMng::wroteLine(const OrderLine &written)
{
    if (m_reasons)
        m_reasons->ownerWrote(written);
}

// Replaces both the cells and the kept line with the given one. They must change together: cells
// alone would leave the next write using outdated last-seen values. The No cell lies outside the
// columns written here and keeps its number.
void TfrmBaljuProcessMng::showStored(const OrderLine &line)
{
    const int row = rowOfLine(line.idx);
    if (row < 1)
        return;
    const LineColumns &columns = lineColumns();
    m_filling = true;
    for (int i = 0; i < columns.size(); ++i)
        AdvColumnGrid2->setCell(Isbn + i, row, cellText(line, columns[i]));
    m_filling = false;
    *m_lines.at(*AdvColumnGrid2, row) = line;
}

bool TfrmBaljuProcessMng::eventFilter(QObject *watched, QEvent *e)
{
    // Only right-button presses and releases on the line grid are taken over; returning true keeps
    // them from the grid's own handling. Making the pressed cell current is what tells openReasons
    // which line is meant, as it reads currentRow.
    if (watched == AdvColumnGrid2->viewport()
        && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease)) {
        auto *me = static_cast<QMouseEvent *>(e);
        if (me->button() == Qt::RightButton) {
            // Press makes the cell current, release opens the popup.
            const QModelIndex at = AdvColumnGrid2->indexAt(me->position().toPoint());
            if (e->type() == QEvent::MouseButtonPress) {
                // A press outside the cells leaves the current cell as it is, and the popup then
                // acts on that one.
                if (at.isValid())
                    AdvColumnGrid2->setCurrentIndex(at);
            } else {
                m_popup->popup(me->globalPosition().toPoint());
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace mossbank
