/*
 * Runs the receiving window: two tab pages of order lines, each page with its own grid, filter,
 * count label and row data. The loads of order lines go through fill(), which appends them in
 * chunks and keeps an OrderLine for each under the grid's stable row id. Edits, cancels and
 * deletes pass that kept line to the stores as what this user saw; when no stored row matches, the
 * user is told so. After a successful write the cells and the kept line must change together,
 * because the next write starts from the kept line. Dialogs are opened through static makers and
 * work on these same grids.
 */
#include "supply/receiving_window.h"

#include "platform/sql_transaction.h"
#include "platform/ui_pacer.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_delegate.h"
#include "platform/widgets/grid_filter.h"
#include "platform/widgets/form_fields.h"
#include "platform/widgets/grid_printer.h"
#include "platform/widgets/grid_workbook_save.h"
#include "platform/widgets/screen_fit.h"
#include "platform/widgets/window_busy.h"
#include "platform/widgets/window_opener.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "supply/model/order_line.h"
#include "supply/model/order_book.h"
#include "supply/model/supplier_store.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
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
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace mossbank {

namespace {

QLineEdit *scanLine(QWidget *parent, const char *name)
{
    QLineEdit *e = lineEdit(parent, name);
    // A Hangul input method would turn a scanned "X" into "ㅌ".
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The hints are a request to the keyboard in use, while the attribute above switches the input
    // method off for this box.
    e->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
    e->setMinimumWidth(200);
    return e;
}

QCheckBox *tickBox(QWidget *parent, const char *name, const QString &text)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QLabel *namedLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// One clock reading cut to whole seconds: the grid shows what the server stores.
QDateTime nowToSeconds()
{
    QDateTime now = QDateTime::currentDateTime();
    // Drops the milliseconds, so 14:03:27.815 becomes 14:03:27.000. The value is kept as the
    // attempt's date after a write and goes back to the store with the next edit of that attempt,
    // so it has to equal what was stored.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return now;
}

// The line grids' coloured columns: the ordering library, the first supplier, the receipt.
class LineGridDelegate : public GridDelegate {
public:
    using GridDelegate::GridDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base goes first because it may set the row's own brush, which the next test looks
        // for.
        GridDelegate::initStyleOption(option, index);
        if (option->backgroundBrush.style() != Qt::NoBrush)
            return; // a row colour goes first
        switch (index.column()) {
        case TfrmkumsuList::Jumuncom:
            option->backgroundBrush = QColor(0xCC, 0xFF, 0xCC); // pale green
            break;
        case TfrmkumsuList::Baljucom:
            option->backgroundBrush = QColor(Qt::yellow);
            break;
        case TfrmkumsuList::Ipgo:
        case TfrmkumsuList::IpgoAmount:
            option->backgroundBrush = QColor(0x00, 0xFF, 0x00); // lime
            break;
        default:
            break;
        }
    }
};

QString twoBreaks()
{
    return QStringLiteral("\n\n");
}

QString notFoundNote(const QStringList &numbers)
{
    // The count fills %1 before the joined numbers fill %2. Rows 3 and 8 end the note with "2 (no:
    // 3, 8)".
    return QStringLiteral("해당 주문도서를 찾을 수 없는 건: %1 (no: %2)").arg(numbers.size()).arg(numbers.join(QStringLiteral(", ")));
}

// The lines a cancel or delete left alone: changed by another user since they were loaded, or
// gone (or another company's), each group numbered after a blank line.
QString unmatchedNote(const QStringList &changed, const QStringList &missed)
{
    // Stays empty when both lists are empty, so callers can append the result without a test. Each
    // group brings its own blank line in front.
    QString text;
    if (!changed.isEmpty())
        text += twoBreaks() + QStringLiteral("다른 사용자가 먼저 변경하여 처리하지 않은 건: %1 (no: %2)")
                                  .arg(changed.size())
                                  .arg(changed.join(QStringLiteral(", ")));
    if (!missed.isEmpty())
        text += twoBreaks() + notFoundNote(missed);
    return text;
}

QString supplierOf(const AttemptSeen &seen)
{
    return seen.supplier.isNull() ? QString() : seen.supplier;
}

} // namespace

TfrmkumsuList::ReceivingDialogMaker &TfrmkumsuList::receivingDialogMaker()
{
    // A static inside the function exists from its first use, so registration can set it before a
    // window is made. It stays empty when nothing registers, and openReceiving() then does
    // nothing.
    static ReceivingDialogMaker maker;
    return maker;
}

TfrmkumsuList::LineDialogMaker &TfrmkumsuList::editBookInfoMaker()
{
    static LineDialogMaker maker;
    return maker;
}

TfrmkumsuList::LineDialogMaker &TfrmkumsuList::orderAddMaker()
{
    static LineDialogMaker maker;
    return maker;
}

QStringList TfrmkumsuList::columnTitles()
{
    using enum LineGroup;
    // Titles go to the grid by position, so the order of these groups and of the three columns
    // after them has to agree with the column enum and with the order in which cells are written
    // from gridColumns().
    return orderLineTitles({Head, Offices, Received, Book, Steps, Shipped})
           << QStringLiteral("idx") << QStringLiteral("주문키") << QStringLiteral("주문목록명");
}

TfrmkumsuList::TfrmkumsuList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmkumsuList"));
    setWindowTitle(QStringLiteral("입고관리-검수"));
    // Closing the window destroys it, and with it the grids and row data that the open dialogs
    // read.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1916, 1062);

    m_busy = new WindowBusy(this);
    ReceivingPager = new QTabWidget(this);
    ReceivingPager->setObjectName(QStringLiteral("ReceivingPager"));
    auto *byList = new QWidget(ReceivingPager);
    auto *bySupplier = new QWidget(ReceivingPager);
    ReceivingPager->addTab(byList, QStringLiteral("주문목록별 입고처리"));
    ReceivingPager->addTab(bySupplier, QStringLiteral("발주처별 입고처리"));
    // Both pages have to be built before the register is read below, because building them fills
    // in the grid and filter of m_pages.
    buildByListPage(byList);
    buildSupplierPage(bySupplier);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ReceivingPager);

    // The register's names of the own company go to the first attempt's column of both grids;
    // none registered: the outside stores stay.
    try {
        // A database error here is shown but does not stop the window from opening; the first
        // supplier column then keeps the store names that makeLineGrid() gave it.
        const QStringList names = ReceivingStore(mainConnection()).supplierNamesOf(scope());
        if (!names.isEmpty()) {
            for (int page : {ByListPage, SupplierPage}) {
                m_pages[page].grid->gridDelegate()->setColumnItems(Baljucom, names);
                m_pages[page].filter->setFilterList(Baljucom, names);
            }
        }
    } catch (const std::exception &e) {
        dialogs().message(this, QString::fromUtf8(e.what()), Dialogs::Critical);
    }
    ReceivingPager->setCurrentIndex(ByListPage);
}

TfrmkumsuList::~TfrmkumsuList()
{
    // The makers create dialogs without a parent, so nothing else would delete one that is still
    // alive here. A dialog that has already deleted itself left its QPointer null, and deleting
    // null does nothing. This runs before the child grids are destroyed, so the dialogs go first.
    for (QPointer<QDialog> *d : {&m_receiving, &m_editBookInfo, &m_orderAdd})
        delete d->data();
}

ReceivingScope TfrmkumsuList::scope() const
{
    // Read from the login at each call and not stored, so a query runs with the office that is
    // logged in at that moment.
    return {loginState().OfficeCode, loginState().isMasterOffice()};
}

Grid *TfrmkumsuList::makeLineGrid(QWidget *parent, const char *name, int page)
{
    auto *grid = new Grid(ColCount, parent);
    grid->setObjectName(QLatin1String(name));
    grid->setHeaderTexts(columnTitles());
    // Row 0 holds the titles, so two rows mean the titles and one blank line. The blank line has
    // no entry in the row data, which is how later code tells it from a loaded one.
    grid->setRowCount(2);
    // setItemDelegate() neither takes ownership of the new delegate nor deletes the old one. The
    // old one is therefore remembered here and deleted by hand once it has been replaced.
    QAbstractItemDelegate *plain = grid->itemDelegate();
    grid->setItemDelegate(new LineGridDelegate(grid));
    delete plain;
    QFont font = grid->font();
    font.setPixelSize(page == ByListPage ? 18 : 13);
    grid->setFont(font);
    // Fetched after the swap, because editors and choices are stored in the delegate and settings
    // made on the old one would be deleted with it.
    GridDelegate *editors = grid->gridDelegate();
    editors->setColumnEditor(Baljucom, GridEditorKind::DropDownList);
    editors->setColumnItems(Baljucom, OrderBook::storeNames());
    // The second and third suppliers are picked from a drop-down on the supplier page but typed
    // freely on the by-list page. supplierEdited() makes the same distinction when it trims the
    // text and picks the date, so a change here has to be made there too.
    for (int col : {Baljucom2, Baljucom3}) {
        if (page == SupplierPage)
            editors->setColumnEditor(col, GridEditorKind::DropDownList);
        editors->setColumnItems(col, OrderBook::storeNames());
    }
    for (int col : {IpgoAmount, Amount, ChulgoAmount})
        editors->setColumnEditor(col, GridEditorKind::Spin);
    editors->setColumnEditor(Price, GridEditorKind::WholeNumber);
    if (page == ByListPage) {
        editors->setColumnEditor(Emergency, GridEditorKind::DropDownList);
        editors->setColumnItems(Emergency, {QString(), QStringLiteral("긴급")});
    }
    PageState &state = m_pages[page];
    state.grid = grid;
    // Besides the column filters it later answers which ticked rows are visible, which decides the
    // lines that cancel and delete work on.
    state.filter = new GridFilter(grid);
    for (int col : {Baljucom, Baljucom2, Baljucom3})
        state.filter->setFilterList(col, OrderBook::storeNames());
    // The page is captured by value because both grids share this handler. Edits outside the three
    // supplier columns pass through it without a write.
    connect(grid, &Grid::cellEdited, this, [this, page](int col, int row) {
        if (col == Baljucom || col == Baljucom2 || col == Baljucom3)
            supplierEdited(page, col, row);
    });
    // The right button selects the cell as the left one would; its release opens the popup.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &pos) {
        // A click below the last row gives an invalid index: the current cell then stays where it
        // was and the menu opens all the same.
        const QModelIndex at = grid->indexAt(pos);
        if (at.isValid())
            grid->setCurrentIndex(at);
        QMenu menu(this);
        QAction *edit = menu.addAction(QStringLiteral("도서정보수정"));
        edit->setObjectName(QStringLiteral("miEditBookInfo"));
        connect(edit, &QAction::triggered, this, &TfrmkumsuList::openEditBookInfo);
        // The position arrives in the coordinates of the viewport, not of the whole grid with its
        // frame, so the viewport maps it to the screen. exec() returns after the menu closes, so
        // the menu can live on the stack.
        menu.exec(grid->viewport()->mapToGlobal(pos));
    });
    return grid;
}

void TfrmkumsuList::buildByListPage(QWidget *page)
{
    cbSearchItem = new QComboBox(page);
    cbSearchItem->setObjectName(QStringLiteral("cbSearchItem"));
    cbSearchItem->addItems({QStringLiteral("주문목록명"), QStringLiteral("주문처명")});
    Edit1 = lineEdit(page, "Edit1");
    Edit1->setMinimumWidth(120);
    Edit1->installEventFilter(this);
    btnOrderSearch = button(page, "btnOrderSearch", QStringLiteral("검색"));
    // searchLists() addresses these columns by plain number: 1 running number, 2 list name, 3 line
    // count, 4 order key. Moving a title here means changing the numbers there.
    AdvColumnGrid1 = new Grid(5, page);
    AdvColumnGrid1->setObjectName(QStringLiteral("AdvColumnGrid1"));
    AdvColumnGrid1->setHeaderTexts({QString(), QStringLiteral("no"), QStringLiteral("주문목록명"), QStringLiteral("건수"),
                                    QStringLiteral("주문키")});
    AdvColumnGrid1->setEditable(false);
    AdvColumnGrid1->setMaximumWidth(520);
    AdvColumnGrid1->setMinimumWidth(270);
    AdvGlassButton3 = button(page, "AdvGlassButton3", QStringLiteral("미입고도서ALL\n불러오기"));
    CheckBox1 = tickBox(page, "CheckBox1", QStringLiteral("입고완료 포함해서 결과가져오기"));
    AdvGlassButton5 = button(page, "AdvGlassButton5", QStringLiteral("->선택목록가져오기"));
    Label29 = namedLabel(page, "Label29");
    AdvDateTimePicker1 = new QDateEdit(QDate::currentDate(), page);
    AdvDateTimePicker1->setObjectName(QStringLiteral("AdvDateTimePicker1"));
    AdvDateTimePicker2 = new QDateEdit(QDate::currentDate(), page);
    AdvDateTimePicker2->setObjectName(QStringLiteral("AdvDateTimePicker2"));
    for (QDateEdit *d : {AdvDateTimePicker1, AdvDateTimePicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    AdvGlassButton4 = button(page, "AdvGlassButton4", QStringLiteral("입고일 검색"));
    Edit2 = scanLine(page, "Edit2");
    Edit4 = lineEdit(page, "Edit4");
    Edit4->setStyleSheet(QStringLiteral("QLineEdit { background: #ffff80; }"));
    CB_Reprint = tickBox(page, "CB_Reprint", QStringLiteral("Only 간지 재출력"));
    RadioGroup2 = new QGroupBox(QStringLiteral("간지인쇄방향"), page);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    rbLandscape = new QRadioButton(QStringLiteral("가로방향"), RadioGroup2);
    rbPortrait = new QRadioButton(QStringLiteral("세로방향"), RadioGroup2);
    // Gives sheetOrientation() its starting value of 0; picking the other button makes it 1.
    rbLandscape->setChecked(true);
    auto *orientation = new QVBoxLayout(RadioGroup2);
    orientation->addWidget(rbLandscape);
    orientation->addWidget(rbPortrait);
    cbEmergency1 = tickBox(page, "cbEmergency1", QStringLiteral("\"긴급\" 우선 입고(동일 ISBN 있을 경우)"));
    auto *lineGroup = new QGroupBox(QStringLiteral("주문정보 추가/삭제"), page);
    Button2 = button(lineGroup, "Button2", QStringLiteral("추가"));
    Button3 = button(lineGroup, "Button3", QStringLiteral("삭제"));
    auto *lineButtons = new QHBoxLayout(lineGroup);
    lineButtons->addWidget(Button2);
    lineButtons->addWidget(Button3);
    AdvGlassButton7 = button(page, "AdvGlassButton7", QStringLiteral("입고취소"));
    AdvGlassButton2 = button(page, "AdvGlassButton2", QStringLiteral("엑셀다운로드"));
    Label6 = namedLabel(page, "Label6");
    AdvColumnGrid2 = makeLineGrid(page, "AdvColumnGrid2", ByListPage);
    // fill() writes the running count through this pointer, so it has to be set before the first
    // load on this page.
    m_pages[ByListPage].count = Label6;

    // This layout and the right one start without a parent; adding them to the page's layout at
    // the end hands them over. The widgets already belong to the page.
    auto *left = new QVBoxLayout;
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(cbSearchItem);
    searchRow->addWidget(Edit1, 1);
    searchRow->addWidget(btnOrderSearch);
    left->addLayout(searchRow);
    left->addWidget(AdvColumnGrid1, 1);
    left->addWidget(CheckBox1);
    left->addWidget(AdvGlassButton5);
    auto *total = new QHBoxLayout;
    total->addWidget(new QLabel(QStringLiteral("총"), page));
    total->addWidget(Label29);
    total->addWidget(new QLabel(QStringLiteral("건 검색됨"), page));
    total->addStretch();
    left->addLayout(total);

    auto *top = new QGridLayout;
    top->addWidget(AdvGlassButton3, 0, 0, 3, 1);
    top->addWidget(new QLabel(QStringLiteral("입고일 검색"), page), 0, 1);
    top->addWidget(AdvDateTimePicker1, 0, 2);
    top->addWidget(new QLabel(QStringLiteral("~"), page), 0, 3);
    top->addWidget(AdvDateTimePicker2, 0, 4);
    top->addWidget(AdvGlassButton4, 0, 5);
    top->addWidget(new QLabel(QStringLiteral("입고 ISBN 입력"), page), 1, 1);
    top->addWidget(Edit2, 1, 2, 1, 3);
    top->addWidget(CB_Reprint, 1, 5);
    top->addWidget(new QLabel(QStringLiteral("도서명 검색"), page), 2, 1);
    top->addWidget(Edit4, 2, 2, 1, 3);
    top->addWidget(cbEmergency1, 2, 5);
    top->addWidget(RadioGroup2, 0, 6, 3, 1);
    top->addWidget(lineGroup, 0, 7, 3, 1);
    auto *fileButtons = new QVBoxLayout;
    fileButtons->addWidget(AdvGlassButton7);
    fileButtons->addWidget(AdvGlassButton2);
    top->addLayout(fileButtons, 0, 8, 3, 1);
    top->setColumnStretch(9, 1);
    auto *hintLines = new QVBoxLayout;
    hintLines->addWidget(new QLabel(QStringLiteral("isbn입력창에 입력하고 키보드 Enter 또는 스캐너버튼 클릭하세요."), page));
    hintLines->addWidget(new QLabel(QStringLiteral("아래 목록에서 오른쪽 마우스를 클릭하면 도서정보를 수정할 수 있습니다."), page));
    auto *hints = new QHBoxLayout;
    hints->addLayout(hintLines);
    hints->addStretch();
    hints->addWidget(Label6);
    hints->addWidget(new QLabel(QStringLiteral("건"), page));
    auto *right = new QVBoxLayout;
    right->addLayout(top);
    right->addLayout(hints);
    right->addWidget(AdvColumnGrid2, 1);
    auto *all = new QHBoxLayout(page);
    all->addLayout(left);
    all->addLayout(right, 1);

    connect(btnOrderSearch, &QPushButton::clicked, this, &TfrmkumsuList::searchLists);
    connect(Edit1, &QLineEdit::returnPressed, this, &TfrmkumsuList::searchLists);
    connect(AdvGlassButton3, &QPushButton::clicked, this, &TfrmkumsuList::loadNotReceived);
    connect(AdvGlassButton5, &QPushButton::clicked, this, &TfrmkumsuList::loadChosenLists);
    connect(AdvGlassButton4, &QPushButton::clicked, this, &TfrmkumsuList::loadReceivedBetween);
    connect(Edit4, &QLineEdit::returnPressed, this, &TfrmkumsuList::searchTitle);
    // Enter, from the keyboard or from the scanner, opens the dialog. The lambda names the page,
    // because the slot serves both scan boxes.
    connect(Edit2, &QLineEdit::returnPressed, this, [this] { openReceiving(ByListPage); });
    connect(Button2, &QPushButton::clicked, this, &TfrmkumsuList::openOrderAdd);
    connect(Button3, &QPushButton::clicked, this, &TfrmkumsuList::deleteTicked);
    connect(AdvGlassButton7, &QPushButton::clicked, this, [this] { cancelReceipts(ByListPage); });
    connect(AdvGlassButton2, &QPushButton::clicked, this, [this] { exportGrid(ByListPage); });
}

void TfrmkumsuList::buildSupplierPage(QWidget *page)
{
    RadioGroup1 = new QGroupBox(QStringLiteral("검색방법선택"), page);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    rbFromList = new QRadioButton(QStringLiteral("목록선택"), RadioGroup1);
    rbTyped = new QRadioButton(QStringLiteral("직접입력"), RadioGroup1);
    rbFromList->setChecked(true);
    auto *modes = new QVBoxLayout(RadioGroup1);
    modes->addWidget(rbFromList);
    modes->addWidget(rbTyped);
    CheckListBox1 = new QListWidget(page);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setFlow(QListView::TopToBottom);
    CheckListBox1->setWrapping(true);
    CheckListBox1->setResizeMode(QListView::Adjust);
    for (const QString &name : OrderBook::storeNames()) {
        auto *item = new QListWidgetItem(name, CheckListBox1);
        // The items can be ticked but not selected, so the tick is the one state that
        // searchSuppliers() has to read.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Six rows of 22 pixels and 8 more make a height of 140. With wrapping on, names past the last
    // row that fits continue in a new column.
    CheckListBox1->setFixedSize(260, 6 * 22 + 8);
    lblTyped = new QLabel(QStringLiteral("발주처직접입력"), page);
    Edit3 = lineEdit(page, "Edit3");
    Edit3->installEventFilter(this);
    // The page starts in list mode, and setSearchMode() has not run yet at this point, so the
    // typed box and its label are hidden by hand.
    lblTyped->hide();
    Edit3->hide();
    Button1 = button(page, "Button1", QStringLiteral("검  색"));
    CheckBox2 = tickBox(page, "CheckBox2", QStringLiteral("입고완료 포함해서 결과가져오기"));
    Edit6 = scanLine(page, "Edit6");
    cbEmergency2 = tickBox(page, "cbEmergency2", QStringLiteral("\"긴급\" 우선 입고(동일 ISBN 있을 경우)"));
    AdvGlassButton14 = button(page, "AdvGlassButton14", QStringLiteral("입고취소"));
    AdvGlassButton15 = button(page, "AdvGlassButton15", QStringLiteral("프린트"));
    AdvGlassButton16 = button(page, "AdvGlassButton16", QStringLiteral("엑셀다운로드"));
    Label9 = namedLabel(page, "Label9");
    AdvColumnGrid3 = makeLineGrid(page, "AdvColumnGrid3", SupplierPage);
    m_pages[SupplierPage].count = Label9;

    auto *top = new QHBoxLayout;
    top->addWidget(RadioGroup1);
    top->addWidget(CheckListBox1);
    auto *typed = new QVBoxLayout;
    typed->addWidget(lblTyped);
    typed->addWidget(Edit3);
    typed->addWidget(Button1);
    typed->addWidget(CheckBox2);
    typed->addStretch();
    top->addLayout(typed);
    auto *scan = new QVBoxLayout;
    scan->addWidget(new QLabel(QStringLiteral("입고 ISBN 입력"), page));
    scan->addWidget(Edit6);
    scan->addWidget(cbEmergency2);
    scan->addStretch();
    top->addLayout(scan);
    top->addWidget(AdvGlassButton14);
    top->addWidget(AdvGlassButton15);
    top->addWidget(AdvGlassButton16);
    top->addStretch();
    top->addWidget(Label9);
    top->addWidget(new QLabel(QStringLiteral("건"), page));
    auto *all = new QVBoxLayout(page);
    all->addLayout(top);
    all->addWidget(AdvColumnGrid3, 1);

    // Connected after the first choice was made, so building the page does not trigger it. One
    // button is enough: the two share a parent and exclude each other, so picking the typed mode
    // switches this one off and sends false, which becomes mode 1.
    connect(rbFromList, &QRadioButton::toggled, this, [this](bool on) { setSearchMode(on ? 0 : 1); });
    connect(Button1, &QPushButton::clicked, this, &TfrmkumsuList::searchSuppliers);
    connect(Edit3, &QLineEdit::returnPressed, this, &TfrmkumsuList::searchSuppliers);
    connect(Edit6, &QLineEdit::returnPressed, this, [this] { openReceiving(SupplierPage); });
    connect(AdvGlassButton14, &QPushButton::clicked, this, [this] { cancelReceipts(SupplierPage); });
    connect(AdvGlassButton15, &QPushButton::clicked, this, &TfrmkumsuList::printSupplierGrid);
    connect(AdvGlassButton16, &QPushButton::clicked, this, [this] { exportGrid(SupplierPage); });
}

bool TfrmkumsuList::eventFilter(QObject *watched, QEvent *e)
{
    // A click into a search box empties it for the next text.
    if (e->type() == QEvent::MouseButtonPress && (watched == Edit1 || watched == Edit3))
        static_cast<QLineEdit *>(watched)->clear();
    // The base returns false, so the click still reaches the box and sets the cursor after the
    // text has been emptied.
    return QWidget::eventFilter(watched, e);
}

void TfrmkumsuList::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Runs whenever the window is shown, so a scan left over from before is not taken for the next
    // book.
    Edit2->clear();
    Edit6->clear();
    Edit2->setFocus();
}

void TfrmkumsuList::closeEvent(QCloseEvent *e)
{
    // The dialogs work on this window's grids: they go with it.
    for (QPointer<QDialog> *d : {&m_receiving, &m_editBookInfo, &m_orderAdd}) {
        // The pointer is null when the dialog was never opened or has already been deleted, so
        // closing is asked of living dialogs alone. One that is still there when the window is
        // destroyed is deleted by the destructor.
        if (*d)
            (*d)->close();
    }
    QWidget::closeEvent(e);
}

int TfrmkumsuList::activePage()
{
    // The tab index serves directly as the page number, so the order of the addTab() calls in the
    // constructor must stay: 0 by list, 1 by supplier.
    return ReceivingPager->currentIndex();
}

Grid *TfrmkumsuList::lineGrid(int page) const
{
    return m_pages[page].grid;
}

QLineEdit *TfrmkumsuList::scanBox(int page) const
{
    return page == ByListPage ? Edit2 : Edit6;
}

void TfrmkumsuList::scanDone(int page)
{
    scanBox(page)->clear();
    scanBox(page)->setFocus();
}

bool TfrmkumsuList::reprintOnly() const
{
    return CB_Reprint->isChecked();
}

int TfrmkumsuList::sheetOrientation() const
{
    return rbPortrait->isChecked() ? 1 : 0;
}

bool TfrmkumsuList::urgentFirst(int page) const
{
    return (page == ByListPage ? cbEmergency1 : cbEmergency2)->isChecked();
}

QStringList TfrmkumsuList::supplierChoices(int page, int col) const
{
    // Read back from the delegate, so the answer is whichever list was put there last: the fixed
    // store names, the register's names or the names gathered by the latest load.
    return m_pages[page].grid->gridDelegate()->columnItems(col);
}

const OrderLine *TfrmkumsuList::lineOf(int page, quint64 rowId) const
{
    // The pointer leads into the page's row data, and a new load or a delete ends its life.
    // Callers should keep the row id and ask again.
    return m_pages[page].rows.byId(rowId);
}

OrderLine *TfrmkumsuList::loaded(int page, int row)
{
    // Goes from the row's present position to its stable id and from there to the kept line, so
    // sorting does not matter. The blank row of an empty search gives null.
    return m_pages[page].rows.byId(m_pages[page].grid->rowId(row));
}

void TfrmkumsuList::putRow(int page, int row, const OrderLine &line)
{
    Grid *grid = m_pages[page].grid;
    const LineColumns &columns = ReceivingStore::gridColumns();
    // Entry i of gridColumns() belongs in column kFirstColumn + i. The running number is not among
    // them, so a row read again keeps its number.
    for (int i = 0; i < columns.size(); ++i)
        grid->setCell(ReceivingStore::kFirstColumn + i, row, cellText(line, columns[i]));
    m_pages[page].rows.put(grid->rowId(row), line);
}

void TfrmkumsuList::refreshRow(int page, quint64 rowId)
{
    PageState &state = m_pages[page];
    const int row = state.grid->rowOfId(rowId);
    const OrderLine *kept = state.rows.byId(rowId);
    // Row 0 is the title row and can never be refreshed. An id whose row or kept line is gone, for
    // example after a new load, is silently ignored.
    if (row <= 0 || !kept)
        return;
    // A copy, because putRow() replaces the kept line from inside the query's callback while
    // byKeys() still holds a reference to the keys it was given.
    const OrderLine line = *kept;
    try {
        ReceivingStore store(mainConnection());
        // The callback runs for a line the query finds; when none is found, the cells and the kept
        // line stay as they were.
        store.byKeys(line, [&](OrderLine &&now) { putRow(page, row, now); });
    } catch (const std::exception &e) {
        dialogs().message(this, QString::fromUtf8(e.what()), Dialogs::Critical);
    }
}

void TfrmkumsuList::applyChoices(int page, const QList<int> &cols, const QStringList &names)
{
    // The drop-down and the column filter get the same names, so what can be picked in a cell can
    // also be filtered for.
    for (int col : cols) {
        m_pages[page].grid->gridDelegate()->setColumnItems(col, names);
        m_pages[page].filter->setFilterList(col, names);
    }
}

// Replaces a page's contents with the lines of one query. The caller's function runs the query and
// passes each line to the sink; its return value is the number of lines. With supplierColumns
// given, those columns also get fresh choices, and an empty list leaves the present choices alone.
void TfrmkumsuList::fill(int page, const std::function<int(ReceivingStore &, const ReceivingStore::RowSink &)> &query,
                         const QList<int> &supplierColumns)
{
    // Events are handled while lines arrive, so a second load could start inside the first and
    // empty the rows it is still filling. Such a call is dropped, not queued.
    if (m_busy->isBusy())
        return;
    WindowBusy::Scope busy(*m_busy);
    PageState &state = m_pages[page];
    Grid *grid = state.grid;
    // Ends an open cell edit while its row and kept line still exist; after the next two lines
    // supplierEdited() would find nothing to write to.
    grid->commitEdit();
    grid->clearRows();
    state.rows.clear();
    state.count->clear();
    QStringList found;
    QList<OrderLine> pending;
    const LineColumns &columns = ReceivingStore::gridColumns();
    int loadedCount = 0;
    // Rows go to the grid in chunks: the count moves while the lines arrive.
    auto flush = [&] {
        // Nothing has arrived since the last chunk, so there is no empty chunk to append.
        if (pending.isEmpty())
            return;
        // Read before the append, as it becomes the index of the first new row. With rowCount() at
        // 1 and three lines pending, they land in rows 1 to 3.
        const int first = grid->rowCount();
        GridChunk chunk = grid->newChunk(int(pending.size()));
        for (const OrderLine &line : pending) {
            const int at = chunk.addRow();
            // The counter runs on across chunks: if the first chunk ended at 200, the next one
            // starts at 201.
            chunk.setCell(No, at, QString::number(++loadedCount));
            setLineCells(chunk, at, ReceivingStore::kFirstColumn, line, columns);
        }
        grid->appendRows(std::move(chunk));
        // Row ids exist after the append and not before, so the lines are stored in a second pass.
        // Moving them is possible because their texts are already in the chunk.
        for (int i = 0; i < pending.size(); ++i)
            state.rows.put(grid->rowId(first + i), std::move(pending[i]));
        pending.clear();
    };
    UiPacer pacer;
    pacer.setFlush(flush);
    pacer.setProgress([&](int done, int) {
        state.count->setText(QString::number(done));
        state.count->repaint();
    });
    // Repainting and timers go on during a load, while clicks and keys wait until it is over.
    pacer.setEventFlags(QEventLoop::ExcludeUserInputEvents);
    int rows = 0;
    QString failure;
    try {
        ReceivingStore store(mainConnection());
        rows = query(store, [&](OrderLine &&line) {
            // The supplier has to be read before the line is moved into pending on the next
            // statement. One name is gathered per line, so repeats are expected and removed later.
            if (!supplierColumns.isEmpty())
                found.append(line.supplier[0]);
            pending.append(std::move(line));
            (void)pacer.step(loadedCount + int(pending.size()));
        });
    } catch (const std::exception &e) {
        // Only noted here, so that the lines already received can still be shown before the
        // message opens.
        failure = QString::fromUtf8(e.what());
    }
    // Reached after a failed query as well. The lines still pending have no other way into the
    // grid, since nothing below flushes them.
    pacer.finish(loadedCount + int(pending.size()));
    if (!supplierColumns.isEmpty()) {
        QStringList names;
        try {
            names = SupplierStore(mainConnection()).names();
        } catch (const std::exception &) {
            // The lines' own suppliers are offered all the same.
        }
        names += found;
        // Ignoring case puts equal names side by side, so the loop below needs to compare with the
        // last kept name alone: "Abc", "abc", "Bcd" leave two choices. Which spelling of a name
        // survives is not fixed, as std::sort does not keep the order of equal items. A line
        // without a supplier adds an empty choice.
        std::sort(names.begin(), names.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QStringList unique;
        for (const QString &n : names) {
            if (unique.isEmpty() || unique.last().compare(n, Qt::CaseInsensitive) != 0)
                unique.append(n);
        }
        applyChoices(page, supplierColumns, unique);
    }
    // Tested before the row count, so a failed query is not reported as an empty result. Lines
    // that arrived before the failure stay on the grid.
    if (!failure.isEmpty()) {
        dialogs().message(this, failure, Dialogs::Critical);
        return;
    }
    if (rows == 0) {
        // Brings back the blank line below the titles that clearRows() took away.
        grid->setRowCount(2);
        dialogs().message(this, QStringLiteral("검색결과가 없습니다. "));
    }
}

void TfrmkumsuList::loadNotReceived()
{
    // The empty column list at the end leaves the supplier choices as the previous load or the
    // constructor set them.
    const ReceivingScope who = scope();
    fill(ByListPage, [&](ReceivingStore &store, const ReceivingStore::RowSink &sink) {
        return store.notReceived(who, sink);
    }, {});
}

void TfrmkumsuList::loadChosenLists()
{
    QStringList keys;
    for (int row : AdvColumnGrid1->checkedRows())
        keys.append(m_listKeys.value(AdvColumnGrid1->rowId(row))); // as filled, never the cell
    if (keys.isEmpty()) {
        dialogs().message(this, QStringLiteral("가져올 목록을 선택하세요-여러개 선택가능"));
        return;
    }
    const ReceivingScope who = scope();
    const bool withReceived = CheckBox1->isChecked();
    int count = 0;
    // Counting first puts the total on the label before the longer load starts. A count of zero or
    // an error returns before fill(), so the lines shown earlier stay on the grid. The count and
    // the load get the same keys and the same received option, so that both speak of the same
    // lines.
    try {
        count = ReceivingStore(mainConnection()).countOfLists(who, keys, withReceived);
    } catch (const std::exception &e) {
        dialogs().message(this, QString::fromUtf8(e.what()), Dialogs::Critical);
        return;
    }
    Label29->setText(QString::number(count));
    if (count == 0) {
        dialogs().message(this, QStringLiteral("검색결과가 없습니다. "));
        return;
    }
    fill(ByListPage, [&](ReceivingStore &store, const ReceivingStore::RowSink &sink) {
        return store.ofLists(who, keys, withReceived, sink);
    }, {Baljucom});
}

void TfrmkumsuList::loadReceivedBetween()
{
    const ReceivingScope who = scope();
    const QDate from = AdvDateTimePicker1->date(), to = AdvDateTimePicker2->date();
    // These lines can carry later attempts too, so the choices of all three supplier columns are
    // renewed, unlike in loadChosenLists(), which renews the first.
    fill(ByListPage, [&](ReceivingStore &store, const ReceivingStore::RowSink &sink) {
        return store.receivedBetween(who, from, to, sink);
    }, {Baljucom, Baljucom2, Baljucom3});
}

void TfrmkumsuList::searchTitle()
{
    // Trimmed before the test, so a text of blanks is refused here and not searched for.
    const QString text = Edit4->text().trimmed();
    if (text.isEmpty()) {
        dialogs().message(this, QStringLiteral("검색할 도서명을 입력하세요."));
        Edit4->setFocus();
        return;
    }
    const ReceivingScope who = scope();
    fill(ByListPage, [&](ReceivingStore &store, const ReceivingStore::RowSink &sink) {
        return store.byTitle(who, text, sink);
    }, {});
}

void TfrmkumsuList::searchLists()
{
    // The index is -1 when no item is chosen; without this test it would be taken for a search by
    // list name.
    if (cbSearchItem->currentIndex() < 0) {
        dialogs().message(this, QStringLiteral("검색할 항목을 선택하세요."));
        cbSearchItem->setFocus();
        return;
    }
    const QString text = Edit1->text().trimmed();
    if (text.isEmpty()) {
        dialogs().message(this, QStringLiteral("검색할 주문목록 이름을 입력하세요."));
        Edit1->setFocus();
        return;
    }
    // The rows and their keys are emptied together and before the query, so after a failed or
    // empty search no old list is left to be ticked and loaded.
    AdvColumnGrid1->clearRows();
    m_listKeys.clear();
    QList<ReceivingList> found;
    try {
        // The flag is true for the second entry of the box, the ordering party's name; the first
        // entry searches by list name.
        found = ReceivingStore(mainConnection()).lists(scope(), cbSearchItem->currentIndex() == 1, text);
    } catch (const std::exception &e) {
        dialogs().message(this, QString::fromUtf8(e.what()), Dialogs::Critical);
        return;
    }
    if (found.isEmpty()) {
        dialogs().message(this, QStringLiteral("검색결과가 없습니다."));
        return;
    }
    GridChunk chunk = AdvColumnGrid1->newChunk(int(found.size()));
    for (const ReceivingList &l : found) {
        const int at = chunk.addRow();
        chunk.setCell(2, at, l.listName);
        chunk.setCell(3, at, QString::number(l.lines));
        chunk.setCell(4, at, l.odkey);
    }
    // Taken before the append, as in fill(): result i ends up in row first + i. Its order key is
    // then stored under the row id, so sorting the lists does not pair a row with another list's
    // key.
    const int first = AdvColumnGrid1->rowCount();
    AdvColumnGrid1->appendRows(std::move(chunk));
    for (int i = 0; i < found.size(); ++i)
        m_listKeys.insert(AdvColumnGrid1->rowId(first + i), found[i].odkey);
    AdvColumnGrid1->renumber(1);
}

void TfrmkumsuList::setSearchMode(int mode)
{
    const bool typed = mode == 1;
    // When called with a mode the buttons do not show yet, setChecked() sends toggled, which calls
    // this method again. The button already has its new state in that inner call, so the test
    // fails there and the calls end.
    if (rbTyped->isChecked() != typed)
        (typed ? rbTyped : rbFromList)->setChecked(true);
    if (typed) {
        // The input of the mode being left is emptied, so returning to that mode starts without
        // old ticks or text.
        for (int i = 0; i < CheckListBox1->count(); ++i)
            CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
    } else {
        Edit3->clear();
    }
    CheckListBox1->setVisible(!typed);
    lblTyped->setVisible(typed);
    Edit3->setVisible(typed);
}

void TfrmkumsuList::searchSuppliers()
{
    // One mode fills these and the other leaves them alone: typed mode passes no names and no cash
    // flag, list mode passes an empty text.
    QStringList names;
    bool cash = false;
    QString typed;
    if (rbTyped->isChecked()) {
        // Blanks alone pass here and then add no alternative: nothing is found.
        if (Edit3->text().isEmpty()) {
            dialogs().message(this, QStringLiteral("검색어를 입력해주세요"));
            Edit3->setFocus();
            return;
        }
        typed = Edit3->text();
    } else {
        for (int i = 0; i < CheckListBox1->count(); ++i) {
            if (CheckListBox1->item(i)->checkState() != Qt::Checked)
                continue;
            const QString name = CheckListBox1->item(i)->text();
            // Cash purchase stands in the list among the stores but is passed to the query as a
            // flag of its own, not as a supplier name.
            if (name == QString::fromUtf8(OrderBook::kCashPurchase))
                cash = true;
            else
                names.append(name);
        }
        // Cash purchase ticked alone is a valid search, although the list of names is then empty.
        if (names.isEmpty() && !cash) {
            dialogs().message(this, QStringLiteral("목록에서 검색할 발주처를 최소 1개 선택하세요!"));
            return;
        }
    }
    const ReceivingScope who = scope();
    const bool withReceived = CheckBox2->isChecked();
    fill(SupplierPage, [&](ReceivingStore &store, const ReceivingStore::RowSink &sink) {
        return store.bySupplier(who, names, cash, typed, withReceived, sink);
    }, {Baljucom, Baljucom2, Baljucom3});
}

QList<int> TfrmkumsuList::tickedLines(int page) const
{
    QList<int> rows;
    const PageState &state = m_pages[page];
    // A ticked row that a filter hides is left out, so cancel and delete touch what the user can
    // see. The blank row is dropped by the next test because it has no kept line. The results are
    // row positions and hold until rows move.
    for (int row : state.filter->visibleCheckedRows()) {
        if (state.rows.contains(state.grid->rowId(row)))
            rows.append(row);
    }
    return rows;
}

// Called when the cell already shows the new text. It writes the text to the server, and if the
// write fails or matches nothing, it puts the supplier known before back into the cell.
void TfrmkumsuList::supplierEdited(int page, int col, int row)
{
    OrderLine *kept = loaded(page, row);
    if (!kept)
        return; // the empty row of a search without result
    Grid *grid = m_pages[page].grid;
    // Gives 1, 2 or 3 and relies on the three supplier columns standing side by side. The date
    // columns further down are reached the same way: for n = 2 the cell is Balju + 1.
    const int n = col - Baljucom + 1;
    const bool freeText = page == ByListPage && n > 1;
    // Never a null text: an emptied cell writes '' (a null would be NULL).
    QString text = freeText ? grid->cell(col, row).trimmed() : grid->cell(col, row);
    if (text.isNull())
        text = QStringLiteral("");
    // What this user last saw of attempt n; the store gets it to detect a change made by someone
    // else. QString treats null and empty as equal in the comparison below, so emptying an already
    // empty cell writes nothing.
    AttemptSeen seen = kept->seen(n);
    // An edit that ends on the text already stored changes nothing.
    if (freeText && text == supplierOf(seen))
        return;
    // One reading serves the database, the kept line and the cell, so the three cannot differ by a
    // second.
    const QDateTime chdate = nowToSeconds();
    const AttemptLine line = kept->line();
    const QString office = loginState().OfficeCode;
    QSqlDatabase db = mainConnection();
    int matched = 0;
    try {
        PurchaseAttemptStore store(db);
        if (page == ByListPage && n == 1) {
            matched = inTransaction(db, [&] { return store.setSupplier(1, line, seen, office, chdate, text); });
        } else if (page == ByListPage) {
            // Emptying a typed second or third supplier also clears its date by passing a null
            // one. The other two branches pass the current time even with an empty text.
            matched = store.setSupplier(n, line, seen, office, text.isEmpty() ? QDateTime() : chdate, text);
        } else {
            matched = inTransaction(db, [&] { return store.setSupplier(n, line, seen, office, chdate, text); });
        }
    } catch (const std::exception &e) {
        // Nothing was stored, so the cell returns to the old supplier; the kept line has not been
        // touched yet.
        grid->setCell(col, row, supplierOf(seen));
        dialogs().message(this, QStringLiteral("업데이트 실패.") + twoBreaks() + QString::fromUtf8(e.what()),
                          Dialogs::Critical);
        return;
    }
    if (matched == 0) {
        // Changed meanwhile, gone or another company's: the cell goes back to what is known.
        grid->setCell(col, row, supplierOf(seen));
        // The reason used unless the line can be read again. If it can, the line still exists and
        // the message names the supplier stored now. An error in that second read is swallowed,
        // and this text stands.
        QString reason = QStringLiteral("해당 주문도서를 찾을 수 없습니다 (다른 회사 도서 또는 삭제됨).");
        try {
            if (auto now = PurchaseAttemptStore(db).read(line, office))
                reason = QStringLiteral("다른 사용자가 이미 변경했습니다 (발주처: %1).").arg(supplierOf(now->seen(n)));
        } catch (const std::exception &) {
        }
        dialogs().message(this, QStringLiteral("업데이트 실패.") + twoBreaks() + reason, Dialogs::Warning);
        return;
    }
    // The kept line takes over what was just written. Without this a second edit of the same cell
    // would go to the store with the old values as seen and be refused as changed by another user.
    seen.supplier = text;
    // Follows the choice of date made for the write. On the by-list page an emptied second
    // supplier gives false and a null date; the same edit on the supplier page gives true and the
    // new time.
    const bool dated = !(freeText && text.isEmpty());
    seen.placed = dated ? chdate : QDateTime();
    kept->setSeen(n, seen);
    if (freeText)
        grid->setCell(col, row, text);
    // The by-list grid shows the attempt's new time; the supplier grid keeps its date columns.
    if (page == ByListPage)
        grid->setCell(Balju + n - 1, row, dateTimeCell(seen.placed));
    dialogs().message(this, QStringLiteral("발주처 변경됨"));
}

void TfrmkumsuList::cancelReceipts(int page)
{
    PageState &state = m_pages[page];
    // Finishes an open edit first, so its write is done and the kept line is up to date before it
    // is used for the cancel.
    state.grid->commitEdit();
    const QString office = loginState().OfficeCode;
    QSqlDatabase db = mainConnection();
    ReceivingStore store(db);
    int done = 0;
    QStringList changed, missed, shipped;
    // Row numbers are good enough here, as the loop removes no rows. tickedLines() returns rows
    // that have a kept line, so the pointer below needs no null test.
    for (int row : tickedLines(page)) {
        OrderLine *kept = loaded(page, row);
        // A shipped book left the house: its receipt stays.
        if (kept->shipped.isValid()) {
            shipped.append(state.grid->cell(No, row));
            continue;
        }
        int matched = 0;
        bool stillThere = false;
        try {
            // Each line has a transaction of its own. An error at the third line ends the run, but
            // the first two stay cancelled in the database and on the grid.
            matched = inTransaction(db, [&] { return store.cancelReceipt(*kept, office); });
            // No match can mean two things, and this second query tells them apart: the line is
            // still there but was changed, or it is gone or belongs to another company.
            if (matched == 0)
                stillThere = store.exists(*kept, office);
        } catch (const std::exception &e) {
            dialogs().message(this, QStringLiteral("입고취소처리실패.") + twoBreaks() + QString::fromUtf8(e.what()),
                              Dialogs::Critical);
            return;
        }
        if (matched == 0) {
            (stillThere ? changed : missed).append(state.grid->cell(No, row));
            continue;
        }
        // The kept line and the cells are reset together, so a later action on this row starts
        // from the cancelled state.
        kept->received = QDateTime();
        kept->receivedAmount = 0;
        state.grid->setCell(Ipgo, row, QString());
        state.grid->setCell(IpgoAmount, row, QStringLiteral("0"));
        ++done;
    }
    // Shown even when nothing was ticked or matched; the count is then 0.
    QString text = QString::number(done) + QStringLiteral(" 건 입고 취소.");
    if (!shipped.isEmpty())
        text += twoBreaks() + QStringLiteral("출고된 도서라 입고 취소하지 않은 건: %1 (no: %2)")
                                  .arg(shipped.size())
                                  .arg(shipped.join(QStringLiteral(", ")));
    text += unmatchedNote(changed, missed);
    dialogs().message(this, text);
}

void TfrmkumsuList::deleteTicked()
{
    PageState &state = m_pages[ByListPage];
    state.grid->commitEdit();
    // The question comes before the ticks are read, so the lines deleted are those ticked and
    // visible after the answer.
    if (dialogs().question(this, QStringLiteral("삭제할까요?  "), Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    const QString office = loginState().OfficeCode;
    QSqlDatabase db = mainConnection();
    ReceivingStore store(db);
    // Row ids, not row numbers: each removal moves the rows after it.
    QList<quint64> ids;
    for (int row : tickedLines(ByListPage))
        ids.append(state.grid->rowId(row));
    int done = 0;
    QStringList changed, missed;
    for (quint64 id : ids) {
        // Looked up anew in each round: once row 3 has been removed, the line that stood in row 5
        // is found in row 4.
        const int row = state.grid->rowOfId(id);
        // A reference into the row data, which ends or changes with refreshRow() and rows.remove()
        // below. Nothing may read it after those calls.
        const OrderLine &kept = *state.rows.byId(id);
        int matched = 0;
        bool stillThere = false;
        try {
            // As with cancelling, each line is its own transaction, so lines deleted before an
            // error stay deleted.
            matched = inTransaction(db, [&] { return store.deleteLine(kept, office); });
            if (matched == 0)
                stillThere = store.exists(kept, office);
        } catch (const std::exception &e) {
            dialogs().message(this, QStringLiteral("삭제실패.") + twoBreaks() + QString::fromUtf8(e.what()),
                              Dialogs::Critical);
            return;
        }
        // A line with no match keeps its row, also when it is gone from the server; the closing
        // message gives its number.
        if (matched == 0) {
            (stillThere ? changed : missed).append(state.grid->cell(No, row));
            // A line changed meanwhile shows what is stored now, for a second look.
            if (stillThere)
                refreshRow(ByListPage, id);
            continue;
        }
        // The row and its kept line go together. The id was saved beforehand, so it still names
        // the entry once the grid row is gone.
        state.grid->removeRow(row);
        state.rows.remove(id);
        ++done;
    }
    QString text = QString::number(done) + QStringLiteral(" 건의 주문목록 삭제처리 완료") + unmatchedNote(changed, missed);
    dialogs().message(this, text);
}

void TfrmkumsuList::printSupplierGrid()
{
    // Puts a cell that is still being edited into the grid, so that the printout shows it.
    AdvColumnGrid3->commitEdit();
    // The grid as shown, without a title.
    GridPrinter::print(this, *AdvColumnGrid3, GridPrintOptions{});
}

void TfrmkumsuList::exportGrid(int page)
{
    GridWorkbookOptions options;
    // Written as text, because a spreadsheet would drop the leading zero of a ten-digit ISBN and
    // may show a long one in exponent form.
    options.textColumns = {Isbn};
    // The by-list page alone says it is done.
    SaveGridToWorkbook(this, *m_pages[page].grid, options, QStringLiteral("XLSX (*.xlsx)"), page == ByListPage);
}

QDialog *TfrmkumsuList::showDialog(QPointer<QDialog> &slot, const std::function<QDialog *()> &make)
{
    // One dialog per slot: while it is alive it is brought to the front and make is not called.
    // For the receiving dialog the show() also makes it list again. The QPointer turns null when
    // the dialog is deleted, and the next call then builds a new one.
    if (slot) {
        slot->show();
        slot->raise();
        slot->activateWindow();
        return slot;
    }
    {
        // The inner block limits the wait cursor to the making of the dialog, which may query the
        // database, and ends it before the dialog appears.
        WaitCursor wait;
        slot = make();
    }
    // The receiving maker returns null when its listing found nothing.
    if (!slot)
        return nullptr;
    // Deleting on close is what empties the slot again. The dialog is not modal, so the user can
    // go on scanning and ticking in this window.
    slot->setAttribute(Qt::WA_DeleteOnClose);
    slot->setModal(false);
    slot->show();
    return slot;
}

void TfrmkumsuList::openReceiving(int page)
{
    // Without a registered maker, Enter in the scan box has no effect.
    if (!receivingDialogMaker())
        return;
    const QString scan = scanBox(page)->text();
    QDialog *d = showDialog(m_receiving, [&] { return receivingDialogMaker()(this, page, scan); });
    // Applied to a dialog that was already open as well, since the new scan may come from the
    // other page, which uses another size.
    if (d)
        resizeOnScreen(d, page == ByListPage ? QSize(1450, 637) : QSize(1206, 370), d->pos());
}

void TfrmkumsuList::openEditBookInfo()
{
    // An unregistered maker is skipped, so the menu entry then does nothing.
    if (editBookInfoMaker())
        showDialog(m_editBookInfo, [&] { return editBookInfoMaker()(this); });
}

void TfrmkumsuList::openOrderAdd()
{
    // Shares the one-dialog rule of showDialog(): pressing the button again raises the open dialog
    // and keeps what was entered in it.
    if (orderAddMaker())
        showDialog(m_orderAdd, [&] { return orderAddMaker()(this); });
}

} // namespace mossbank
