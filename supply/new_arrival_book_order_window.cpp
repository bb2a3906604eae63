/*
 * Covers both ends of a new-book order: one window reads a workbook into a grid and stores the
 * grid as an order, the other lists stored orders. In the first, the order button comes on only
 * after a load without error that copied at least one row, and ordering then reads the grid again,
 * not the file, so cells edited in between count. In the second, a filter search and a change of
 * the office ticks are two separate queries that both replace the same grid through showRows. The
 * login's level and office are passed to each of those queries.
 */
#include "supply/new_arrival_book_order_window.h"

#include "core/text_helpers.h"
#include "platform/sql_error.h"
#include "platform/sql_transaction.h"
#include "platform/ui_pacer.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_workbook_save.h"
#include "platform/widgets/load_excel_to_grid.h"
#include "platform/widgets/window_busy.h"
#include "platform/widgets/form_fields.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "supply/book_filter_boxes.h"
#include "supply/model/book_order_store.h"
#include "supply/model/new_book_rules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace mossbank {

using namespace NewBookRules;


// --- the order window ---

TfrmNewArrivalbookOrder::TfrmNewArrivalbookOrder(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmNewArrivalbookOrder"));
    setWindowTitle(QStringLiteral("신간도서 주문"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1251, 755);

    cbNappum = named(new QComboBox(this), "cbNappum");
    cbNappum->addItems(nappumOfficesFromEnvironment());
    // With no offices configured the index is -1 and the current text is empty, which order()
    // takes as a reason to refuse.
    cbNappum->setCurrentIndex(cbNappum->count() > 0 ? 0 : -1);
    cbNappum->setMinimumWidth(160);
    btnLoad = named(new QPushButton(QStringLiteral("주문목록 불러오기"), this), "btnLoad");
    btnOrder = named(new QPushButton(QStringLiteral("주문하기"), this), "btnOrder");
    btnOrder->setEnabled(false); // nothing loaded yet
    BookGrid = named(new Grid(OrderCol::Count, this), "BookGrid");
    // Column 0 holds the running number here, not tick boxes, so the headings start with it
    // directly; the order view's grid has a tick column in front.
    BookGrid->setCheckColumn(false);
    BookGrid->setHeaderTexts({QStringLiteral("연번"), QStringLiteral("ISBN"), QStringLiteral("서명"), QStringLiteral("저자"),
                              QStringLiteral("출판사"), QStringLiteral("출판일"), QStringLiteral("가격"),
                              QStringLiteral("수량")});
    // Row 0 is the heading row, so two rows mean the headings plus one blank line, the look of an
    // empty list.
    BookGrid->setRowCount(2);
    ProgressBar = named(new QProgressBar(this), "ProgressBar");
    ProgressBar->hide();
    lblOrderCount = named(new QLabel(QStringLiteral("0"), this), "lblOrderCount");
    lblOrderSum = named(new QLabel(QStringLiteral("0"), this), "lblOrderSum");

    auto *top = new QHBoxLayout;
    top->addWidget(btnLoad);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("주문처선택"), this));
    top->addWidget(cbNappum);
    top->addWidget(btnOrder);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("주문건수 : "), this));
    top->addWidget(lblOrderCount);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("합계금액 :   \\"), this));
    top->addWidget(lblOrderSum);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ProgressBar);
    layout->addWidget(BookGrid, 1);

    m_busy = new WindowBusy(this);
    // Both buttons start long work, so the busy guard controls them while a Scope is alive.
    // loadListFile has to allow for the state it puts back at the end.
    m_busy->setStartButtons({btnLoad, btnOrder});
    connect(btnLoad, &QPushButton::clicked, this, &TfrmNewArrivalbookOrder::loadList);
    connect(btnOrder, &QPushButton::clicked, this, &TfrmNewArrivalbookOrder::order);
}

TfrmNewArrivalbookOrder::~TfrmNewArrivalbookOrder() = default;

// A cancelled dialog gives an empty path, and the list loaded earlier then stays as it is:
// clearing happens only in loadListRows.
void TfrmNewArrivalbookOrder::loadList()
{
    const QString path = dialogs().openFile(this, QString(), QString(), QStringLiteral("XLS;XLSX (*.xls *.xlsx)"));
    if (!path.isEmpty())
        loadListFile(path);
}

void TfrmNewArrivalbookOrder::loadListFile(const QString &path)
{
    // Leaves before touching the order button, so a call that arrives during running work does not
    // disturb its state.
    if (m_busy->isBusy())
        return;
    // Off before the busy scope, so that its end does not turn it back on after a failed load.
    btnOrder->setEnabled(false);
    // The busy scope lives inside loadListRows and has ended by the time the result is used here,
    // so this line has the last word on the button.
    btnOrder->setEnabled(loadListRows(path));
}

// Returns true only if the loader reported no error and copied at least one row; loadListFile
// turns that directly into the state of the order button.
bool TfrmNewArrivalbookOrder::loadListRows(const QString &path)
{
    WindowBusy::Scope busy(*m_busy);
    // An earlier list leaves nothing behind, whatever this load does.
    BookGrid->clearRows();
    lblOrderCount->setText(QStringLiteral("0"));
    lblOrderSum->setText(QStringLiteral("0"));
    qint64 total = 0;
    const QStringList headers = BookGrid->headerTexts();
    ExcelLoadSettings settings;
    settings.parent = this;
    settings.fixedColumns = OrderCol::Count;
    settings.onBusy = [this](bool on) { ProgressBar->setVisible(on); };
    settings.onProgress = [this](int done, int all) {
        // A QProgressBar whose minimum and maximum are both 0 shows an endless busy animation, so
        // the maximum is kept at 1 or more even when the count of rows is 0.
        ProgressBar->setMaximum(std::max(1, all));
        ProgressBar->setValue(done);
        lblOrderCount->setText(QString::number(done));
    };
    // Adds price times quantity for each row as it arrives. Two rows of 12000 x 3 and 8500 x 2
    // bring the total to 36000 and then 53000, which is shown after the load as 53,000.
    settings.onRow = [&](int row) {
        total += wholeNumber(BookGrid->cell(OrderCol::Price, row), row, headers.value(OrderCol::Price)) *
                 wholeNumber(BookGrid->cell(OrderCol::Amount, row), row, headers.value(OrderCol::Amount));
    };
    const ExcelLoadResult result = LoadExcelFileToGrid(*BookGrid, path, settings);
    ProgressBar->hide();
    // Replaces the running count with the loader's final one. This happens before the error test,
    // so after a failed load the label still tells how many rows are in the grid while the sum
    // stays at 0.
    lblOrderCount->setText(QString::number(result.rowsCopied));
    if (!result.error.isEmpty())
        return false; // the rows read so far stay to be looked at; the total and the order wait for a good list
    // A workbook without data rows still leaves one blank line under the headings.
    if (BookGrid->rowCount() < 2)
        BookGrid->setRowCount(2);
    lblOrderSum->setText(FormatThousands(QString::number(total)));
    BookGrid->fitColumns();
    // A load that succeeds but brings no rows counts as nothing to order.
    return result.rowsCopied > 0;
}

// Works in three stages: take over the pending edit and the office, turn each grid row into an
// order line, then write all lines in one transaction. The first two can refuse the order before
// the database is touched.
void TfrmNewArrivalbookOrder::order()
{
    if (m_busy->isBusy())
        return;
    // A cell still open in its editor would otherwise be read with its old text; this has to come
    // before the rows are read below.
    BookGrid->commitEdit();
    const QString nappum = cbNappum->currentText().trimmed();
    if (nappum.isEmpty()) {
        dialogs().message(this, QStringLiteral("납품처가 설정되지 않았습니다."), Dialogs::Critical);
        return;
    }
    // Held until the function returns, by whichever path, so no load can change the grid while it
    // is being read or stored.
    WindowBusy::Scope busy(*m_busy);
    QList<NewBookOrderLine> lines;
    const QStringList headers = BookGrid->headerTexts();
    try {
        // Starts at 1 to skip the heading row. The first row that cannot be turned into a line
        // throws out of the loop, so one bad row refuses the whole order instead of storing the
        // rest.
        for (int row = 1; row < BookGrid->rowCount(); ++row)
            lines.append(orderLineFromRow([&](int col) { return BookGrid->cell(col, row); }, row, headers));
    } catch (const NewBookInputError &e) {
        dialogs().message(this, failureText(e.detail()), Dialogs::Critical);
        return;
    }
    ProgressBar->setRange(0, int(lines.size()));
    ProgressBar->setValue(0);
    ProgressBar->show();
    // Drawn at once, because no events run until the insert is over and an ordinary update would
    // wait for them.
    ProgressBar->repaint();
    QElapsedTimer sincePaint;
    sincePaint.start();
    try {
        QSqlDatabase db = mainConnection();
        // The order number is reserved in the same transaction that inserts the lines, so the two
        // belong together. The number and the time stamp come from one reservation, and
        // insertOrder receives both.
        inTransaction(db, [&] {
            const ClockKey key = reserveClockKey(db, ClockKeyKind::NewBookOrder, m_clock);
            // No events while the transaction is open: the bar is only repainted.
            BookOrderStore(db).insertOrder(key.key, key.stamp, loginState().OfficeCode, nappum, lines, [&](int done) {
                // Repainting for each line would slow the insert, so counts that arrive before the
                // interval has passed are dropped.
                if (sincePaint.elapsed() >= UiPacer::kDefaultIntervalMs) {
                    ProgressBar->setValue(done);
                    ProgressBar->repaint();
                    sincePaint.restart();
                }
            });
        });
    } catch (const std::exception &e) {
        dialogs().message(this, failureText(errorText(e)), Dialogs::Critical);
        return;
    }
    // The throttling above can leave the bar short of its end: 500 lines stored within one
    // interval would still show 0.
    ProgressBar->setValue(ProgressBar->maximum());
    dialogs().message(this, QStringLiteral("주문완료!"));
    ProgressBar->hide();
}

// --- the order view ---

TfrmNewArrivalbookOrderView::TfrmNewArrivalbookOrderView(QWidget *parent) : QWidget(parent)
{
    // Closing only hides it: the check list and the last listing stay until the program ends.
    setObjectName(QStringLiteral("frmNewArrivalbookOrderView"));
    setWindowTitle(QStringLiteral("도서 주문 내역확인"));
    resize(1369, 747);

    clbOffices = named(new QListWidget(this), "clbOffices");
    clbOffices->setMaximumWidth(200);
    makeBookChecks(this, chkIsbn, chkTitle, chkAuthor, &chkPub);
    chkOrderDate = filterCheck(this, "chkOrderDate", QStringLiteral("주문일자"));
    chkNappum = filterCheck(this, "chkNappum", QStringLiteral("납품처"));
    makeBookEdits(this, edIsbn, edTitle, edAuthor, &edPub);
    // The proposed range is the last 30 days up to today, for example 2024-03-01 to 2024-03-31.
    // search() uses it only when the order date box is ticked.
    dtpOrderDateFrom = named(new QDateEdit(QDate::currentDate().addDays(-30), this), "dtpOrderDateFrom");
    dtpOrderDateTo = named(new QDateEdit(QDate::currentDate(), this), "dtpOrderDateTo");
    for (QDateEdit *d : {dtpOrderDateFrom, dtpOrderDateTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    cbNappum = named(new QComboBox(this), "cbNappum");
    cbNappum->addItems(nappumOfficesFromEnvironment());
    cbNappum->setCurrentIndex(cbNappum->count() > 0 ? 0 : -1);
    cbNappum->setMinimumWidth(140);
    btnSearch = named(new QPushButton(QStringLiteral("검색"), this), "btnSearch");
    btnExport = named(new QPushButton(QStringLiteral("엑셀 출력"), this), "btnExport");
    lblResultCount = named(new QLabel(QStringLiteral("0"), this), "lblResultCount");

    // The headings must follow the order of Col, one text for each column before Count. Quantity
    // stands before price here, while the order window's grid has price first.
    BookGrid = named(new Grid(Count, this), "BookGrid");
    BookGrid->setHeaderTexts({QString(), QStringLiteral("연번"), QStringLiteral("ISBN"), QStringLiteral("서명"),
                              QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("출판일"),
                              QStringLiteral("수량"), QStringLiteral("가격"), QStringLiteral("주문처"),
                              QStringLiteral("납품처"), QStringLiteral("상태"), QStringLiteral("idx")});
    BookGrid->setEditable(false);
    BookGrid->setRowCount(2);

    auto *filters = new QGridLayout;
    filters->addWidget(chkIsbn, 0, 0);
    filters->addWidget(edIsbn, 0, 1);
    filters->addWidget(chkTitle, 0, 2);
    filters->addWidget(edTitle, 0, 3);
    filters->addWidget(chkAuthor, 0, 4);
    filters->addWidget(edAuthor, 0, 5);
    filters->addWidget(chkPub, 0, 6);
    filters->addWidget(edPub, 0, 7);
    filters->addWidget(chkOrderDate, 1, 0);
    auto *dates = new QHBoxLayout;
    dates->addWidget(dtpOrderDateFrom);
    dates->addWidget(new QLabel(QStringLiteral("~"), this));
    dates->addWidget(dtpOrderDateTo);
    filters->addLayout(dates, 1, 1, 1, 3);
    filters->addWidget(chkNappum, 1, 4);
    filters->addWidget(cbNappum, 1, 5);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSearch);
    buttons->addWidget(btnExport);
    filters->addLayout(buttons, 1, 6, 1, 2);
    auto *result = new QHBoxLayout;
    result->addStretch();
    result->addWidget(new QLabel(QStringLiteral("검색 결과 :"), this));
    result->addWidget(lblResultCount);
    result->addWidget(new QLabel(QStringLiteral("건"), this));
    auto *right = new QVBoxLayout;
    right->addLayout(filters);
    right->addWidget(BookGrid, 1);
    right->addLayout(result);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("거래처"), this));
    left->addWidget(clbOffices, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    connect(btnSearch, &QPushButton::clicked, this, &TfrmNewArrivalbookOrderView::search);
    connect(btnExport, &QPushButton::clicked, this, &TfrmNewArrivalbookOrderView::exportExcel);

    const LoginState &login = loginState();
    // A failed query is reported but does not stop the window from opening; the office list is
    // then empty and the filter search can still be used.
    try {
        for (const QString &office :
             BookOrderStore(mainConnection()).orderingOffices(orderScopeOf(login.AdminLevel), login.OfficeCode)) {
            // Passing the list to the constructor adds the item to it and makes the list its
            // owner.
            auto *item = new QListWidgetItem(office, clbOffices);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Qt draws no tick box for an item that has no check state, so the flag alone would
            // not be enough.
            item->setCheckState(Qt::Unchecked);
        }
    } catch (const std::exception &e) {
        dialogs().message(this, errorText(e), Dialogs::Critical);
    }
    // Connected only after the list is filled: setting flags and check states also emits
    // itemChanged, and each office added would otherwise start a query.
    connect(clbOffices, &QListWidget::itemChanged, this, &TfrmNewArrivalbookOrderView::officeTicked);
}

TfrmNewArrivalbookOrderView::~TfrmNewArrivalbookOrderView() = default;

// Replaces the whole listing; an empty list gives the headings and one blank line. The rows are
// gathered in a chunk and handed to the grid in one go, not cell by cell.
void TfrmNewArrivalbookOrderView::showRows(const QList<BookOrderRow> &rows)
{
    Grid &g = *BookGrid;
    g.clearRows();
    if (rows.isEmpty()) {
        g.setRowCount(2);
        return;
    }
    GridChunk chunk = g.newChunk(int(rows.size()));
    for (const BookOrderRow &o : rows) {
        const int r = chunk.addRow();
        chunk.setCell(Isbn, r, o.isbn);
        chunk.setCell(Title, r, o.title);
        chunk.setCell(Author, r, o.author);
        chunk.setCell(Pub, r, o.pub);
        chunk.setCell(PubDate, r, o.pubdate);
        chunk.setCell(Amount, r, QString::number(o.orderamount));
        chunk.setCell(Price, r, QString::number(o.price));
        chunk.setCell(OrderOffice, r, o.orderofficecode);
        chunk.setCell(NappumOffice, r, o.nappumofficecode);
        chunk.setCell(Status, r, o.status);
        chunk.setCell(Idx, r, QString::number(o.idx));
    }
    g.appendRows(std::move(chunk));
    // The chunk leaves the number column blank; it is filled here, once the rows have their places
    // in the grid.
    g.renumber(No);
}

// A ticked filter needs a value, and an unticked one leaves its field in the filter at the
// default, whatever its box contains. The office ticks on the left play no part here.
void TfrmNewArrivalbookOrderView::search()
{
    struct Needed {
        QCheckBox *check;
        QLineEdit *box;
        const char *message;
    };
    const Needed needed[] = {
        {chkIsbn, edIsbn, "ISBN을 입력해주세요!"},
        {chkTitle, edTitle, "서명을 입력해주세요!"},
        {chkAuthor, edAuthor, "저자명을 입력해주세요!"},
        {chkPub, edPub, "출판사명명을 입력해주세요!"},
    };
    // Stops at the first gap in table order and moves the cursor there. With ISBN and title both
    // ticked and empty, only the ISBN message appears.
    for (const Needed &n : needed) {
        if (n.check->isChecked() && n.box->text().isEmpty()) {
            dialogs().message(this, QString::fromUtf8(n.message));
            n.box->setFocus();
            return;
        }
    }
    BookOrderFilter f;
    if (chkIsbn->isChecked())
        f.isbn = edIsbn->text();
    if (chkTitle->isChecked())
        f.title = edTitle->text();
    if (chkAuthor->isChecked())
        f.author = edAuthor->text();
    if (chkPub->isChecked())
        f.pub = edPub->text();
    // The two dates go in as a pair under one tick, so the filter has either both ends of the
    // range or neither.
    if (chkOrderDate->isChecked()) {
        f.from = dtpOrderDateFrom->date();
        f.to = dtpOrderDateTo->date();
    }
    if (chkNappum->isChecked())
        f.nappum = cbNappum->currentText();
    // The scope is taken from the login and passed beside the filter, so nothing entered in the
    // form can alter it.
    const LoginState &login = loginState();
    QList<BookOrderRow> rows;
    try {
        rows = BookOrderStore(mainConnection()).search(orderScopeOf(login.AdminLevel), login.OfficeCode, f);
    } catch (const std::exception &e) {
        // Removes the earlier rows, which could otherwise be taken for the result of the search
        // that failed.
        BookGrid->clearRows();
        BookGrid->setRowCount(2);
        dialogs().message(this, errorText(e), Dialogs::Critical);
        return;
    }
    showRows(rows);
    lblResultCount->setText(QString::number(rows.size()));
    if (rows.isEmpty())
        dialogs().message(this, QStringLiteral("검색결과가 없습니다. "));
}

// The changed item is ignored and the ticks are collected anew from the whole list, so ticking and
// unticking work alike: with two offices ticked, unticking the first lists the orders of the
// second alone. The filter boxes are not consulted.
void TfrmNewArrivalbookOrderView::officeTicked(QListWidgetItem *)
{
    QStringList ticked;
    for (int i = 0; i < clbOffices->count(); ++i) {
        if (clbOffices->item(i)->checkState() == Qt::Checked)
            ticked.append(clbOffices->item(i)->text());
    }
    // No tick means no rows, not the orders of all offices, and needs no query.
    if (ticked.isEmpty()) {
        showRows({});
        return;
    }
    const LoginState &login = loginState();
    try {
        showRows(BookOrderStore(mainConnection())
                     .byOrderingOffices(ticked, orderScopeOf(login.AdminLevel), login.OfficeCode));
    } catch (const std::exception &e) {
        showRows({});
        dialogs().message(this, errorText(e), Dialogs::Critical);
    }
}

void TfrmNewArrivalbookOrderView::exportExcel()
{
    GridWorkbookOptions options;
    // Written as text, because a spreadsheet would turn an ISBN into a number: 0306406152 would
    // lose its leading zero and a 13-digit one could appear in exponent form.
    options.textColumns = {Isbn};
    SaveGridToWorkbook(this, *BookGrid, options, QStringLiteral("엑셀 (*.xlsx)"));
}

} // namespace mossbank
