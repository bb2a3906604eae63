/*
 * Fills two windows over publisher books, each built around one Grid whose row 0 is the header. In
 * the first, a workbook is loaded into an editable grid, the user corrects and ticks rows, and
 * save converts the ticked rows before it opens the database, then inserts them in one
 * transaction. In the second, ticked conditions become a StockFilter, the store returns rows for
 * the login's office, and the grid is refilled from them for printing, export or a quotation. A
 * WindowBusy scope keeps loading and saving in the first window from overlapping.
 */
#include "supply/publisher_book_windows.h"

#include "platform/sql_error.h"
#include "platform/sql_transaction.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_delegate.h"
#include "platform/widgets/grid_printer.h"
#include "platform/widgets/grid_workbook_save.h"
#include "platform/widgets/load_excel_to_grid.h"
#include "platform/widgets/window_busy.h"
#include "platform/widgets/window_opener.h"
#include "platform/widgets/form_fields.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "supply/book_filter_boxes.h"
#include "supply/model/pubdate_key.h"
#include "supply/model/book_mng_store.h"
#include "supply/model/publisher_book_rules.h"
#include "supply/supplier_register_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace mossbank {


// ---------------------------------------------------------------------------------------------

TfrmRegBook::TfrmRegBook(QWidget *parent) : QWidget(parent)
{
    using namespace RegBookCol;
    setObjectName(QStringLiteral("frmRegBook"));
    setWindowTitle(QStringLiteral("신규(출간)도서등록"));
    // Closing the window also deletes it, so a pointer kept elsewhere is invalid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // Designed at 120 pixels per inch.
    resize(1704 * 96 / 120, 993 * 96 / 120);

    btnLoad = button(this, "btnLoad", QStringLiteral("도서목록가져오기"));
    btnSave = button(this, "btnSave", QStringLiteral("저장(업로드)"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->hide();
    BookGrid = new Grid(Count, this);
    BookGrid->setObjectName(QStringLiteral("BookGrid"));
    BookGrid->setHeaderTexts({QString(), QStringLiteral("no"), QStringLiteral("ISBN"), QStringLiteral("서명"),
                              QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("출판일"),
                              QStringLiteral("가격"), QStringLiteral("수량"), QStringLiteral("상태(품절..)"),
                              QStringLiteral("책소개"), QStringLiteral("목차"), QStringLiteral("저자소개")});
    // The count includes the header row, so 2 means the header and one blank row.
    BookGrid->setRowCount(2);
    BookGrid->setEditable(true);
    // Editors are chosen by column: free text gets a multi-line editor, the price takes whole
    // numbers and the quantity a spin box. The status column is not given one here.
    GridDelegate *editors = BookGrid->gridDelegate();
    for (int col : {No, Isbn, Title, Author, Pub, PubDate, Intro, Index, AuthorIntro})
        editors->setColumnEditor(col, GridEditorKind::MultiLine);
    editors->setColumnEditor(Price, GridEditorKind::WholeNumber);
    editors->setColumnEditor(Amount, GridEditorKind::Spin);
    // Shared by loadList and save. Both also test isBusy themselves, because they are public and
    // can be called without either button being clicked.
    m_busy = new WindowBusy(this);
    m_busy->setStartButtons({btnLoad, btnSave});

    auto *bar = new QHBoxLayout;
    bar->addWidget(btnLoad);
    bar->addWidget(btnSave);
    bar->addWidget(ProgressBar, 1);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(BookGrid, 1);

    // clicked passes a bool, which loadList cannot take; the lambda drops it and lets the path
    // default to empty, which selects the file dialog.
    connect(btnLoad, &QPushButton::clicked, this, [this] { loadList(); });
    connect(btnSave, &QPushButton::clicked, this, &TfrmRegBook::save);
}

// Has two ways in: an empty path lets the loader ask for a file, any other path is read directly.
// Both use the same settings, and both are refused while another load or save is running.
void TfrmRegBook::loadList(const QString &path)
{
    if (m_busy->isBusy())
        return;
    // Held until the function returns, so the early returns and exceptions release it too.
    WindowBusy::Scope busy(*m_busy);
    ExcelLoadSettings settings;
    settings.parent = this;
    settings.filter = QStringLiteral("XLS;XLSX (*.xls *.xlsx)");
    settings.behindCheckColumn = true;
    settings.fixedColumns = 12;
    settings.onBusy = [this](bool on) { ProgressBar->setVisible(on); };
    settings.onProgress = [this](int done, int total) {
        // A maximum of 0 would turn a QProgressBar into its endless "busy" display, so an empty
        // sheet still gets a maximum of 1.
        ProgressBar->setMaximum(std::max(1, total));
        ProgressBar->setValue(done);
    };
    // A new list never keeps rows or ticks of the one before, also when it fails or is shorter.
    const auto emptyGrid = [this] {
        BookGrid->clearRows();
        BookGrid->setRowCount(2);
    };
    if (path.isEmpty()) {
        // With the dialog, emptying waits until the loader calls onCount, so opening the dialog
        // does not itself discard the current list. The callback refers to the local emptyGrid and
        // must not be called after this function ends.
        settings.onCount = [&](int) { emptyGrid(); };
        LoadExcelToGrid(*BookGrid, settings);
    } else {
        // No dialog is involved here, so the old list is dropped at once, before the file is even
        // opened.
        emptyGrid();
        LoadExcelFileToGrid(*BookGrid, path, settings);
    }
    // Hidden whatever onBusy last reported, so that a load which ends early leaves no bar behind.
    ProgressBar->hide();
    BookGrid->fitColumns();
}

// Works in three stages: the ticked rows are converted, the resulting books are inserted, and the
// outcome is reported. A bad row ends it in the first stage with nothing written.
void TfrmRegBook::save()
{
    if (m_busy->isBusy())
        return;
    // A cell still being edited is not yet in the grid; without this, its old text would be saved.
    BookGrid->commitEdit();
    const QList<int> rows = BookGrid->checkedRows();
    if (rows.isEmpty()) {
        dialogs().message(this, QStringLiteral("업로드 할 데이타를 체크해주세요!"));
        return;
    }
    WindowBusy::Scope busy(*m_busy);
    const QStringList headers = BookGrid->headerTexts();
    QList<BookMngStore::PublisherBook> books;
    // Filled in the order of rows, so books.at(i) comes from grid row rows.at(i). The date note at
    // the end depends on that pairing.
    books.reserve(rows.size());
    try {
        // Every ticked row is checked before anything is written.
        for (int row : rows)
            books.append(publisherBookFromRow([&](int col) { return BookGrid->cell(col, row); }, row, headers));
    } catch (const PublisherBookError &e) {
        // One unreadable row refuses the whole upload, and the grid keeps its text and ticks so
        // the user can correct it and save again.
        dialogs().message(this, publisherBookFailureText(e.detail()), Dialogs::Warning);
        return;
    }
    const LoginState &login = loginState();
    ProgressBar->setMaximum(std::max(1, BookGrid->rowCount() - 1));
    ProgressBar->setValue(0);
    ProgressBar->show();
    // The error text is kept aside so the progress bar is hidden before the message box opens;
    // empty means the insert succeeded.
    QString failure;
    try {
        QSqlDatabase db = mainConnection();
        // Taken once for the whole upload, so the books of one save share a single registration
        // time.
        const QDateTime regdate = QDateTime::currentDateTime();
        inTransaction(db, [&] { BookMngStore(db).insertPublisherBooks(books, login.UserID, login.OfficeCode, regdate); });
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    ProgressBar->hide();
    if (!failure.isEmpty()) {
        dialogs().message(this, publisherBookFailureText(failure), Dialogs::Warning);
        return;
    }
    // Pairs each grid row number with the publication date made from that row, so the closing
    // message can refer to dates by row.
    QList<PubDateKey::TypedDate> dates;
    for (int i = 0; i < rows.size(); ++i)
        dates.append({rows.at(i), books.at(i).pubdate});
    dialogs().message(this, PubDateKey::doneWithNote(QStringLiteral("저장완료!"), dates));
}

// ---------------------------------------------------------------------------------------------

TfrmStockPubMng::TfrmStockPubMng(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStockPubMng"));
    setWindowTitle(QStringLiteral("출판사 재고관리"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1213, 708);

    auto check = [this](const char *name, const QString &text) {
        auto *c = new QCheckBox(text, this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    auto date = [this](const char *name) {
        auto *d = new QDateEdit(QDate::currentDate(), this);
        d->setObjectName(QLatin1String(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return d;
    };
    // The check, edit, date, combo and button pointers have no default value in the class, so each
    // one must be assigned in this constructor before the layout or a connection uses it.
    makeBookChecks(this, chkIsbn, chkTitle, chkAuthor);
    chkPubDate = check("chkPubDate", QStringLiteral("출판일"));
    chkStatus = check("chkStatus", QStringLiteral("상태"));
    chkStock = check("chkStock", QStringLiteral("재고여부"));
    chkStockCount = check("chkStockCount", QStringLiteral("재고건수"));
    chkRegDate = check("chkRegDate", QStringLiteral("등록일"));
    makeBookEdits(this, edIsbn, edTitle, edAuthor);
    edIsbn->setMaxLength(30);
    edStockMin = edit("edStockMin");
    edStockMax = edit("edStockMax");
    for (QLineEdit *e : {edStockMin, edStockMax}) {
        // Accepts an empty box or up to nine typed digits. The largest entry, 999999999, fits the
        // toLongLong conversion in search, and a sign or a letter cannot be typed.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), e));
        e->setMaximumWidth(70);
    }
    dtpPubDateFrom = date("dtpPubDateFrom");
    dtpPubDateTo = date("dtpPubDateTo");
    dtpRegDateFrom = date("dtpRegDateFrom");
    dtpRegDateTo = date("dtpRegDateTo");
    cbStatus = new QComboBox(this);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    // A combo box starts on its first item, here the blank one, so ticking the status check
    // without choosing anything puts an empty text in the filter.
    cbStatus->addItems({QString(), QStringLiteral("품절"), QStringLiteral("절판"), QStringLiteral("미간"),
                        QStringLiteral("주문제작"), QStringLiteral("보류")});
    cbStock = new QComboBox(this);
    cbStock->setObjectName(QStringLiteral("cbStock"));
    // The order matters: search reads index 0 as "in stock" and index 1 as "not in stock", without
    // looking at the text.
    cbStock->addItems({QStringLiteral("유"), QStringLiteral("무")});
    btnSearch = button(this, "btnSearch", QStringLiteral("검색"));
    btnPrint = button(this, "btnPrint", QStringLiteral("프린트"));
    btnExcel = button(this, "btnExcel", QStringLiteral("엑셀다운로드"));
    btnQuote = button(this, "btnQuote", QStringLiteral("견적출력"));

    BookGrid = new Grid(ColCount, this);
    BookGrid->setObjectName(QStringLiteral("BookGrid"));
    BookGrid->setHeaderTexts({QString(), QStringLiteral("no"), QStringLiteral("ISBN"), QStringLiteral("서명"),
                              QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("출판일"),
                              QStringLiteral("가격"), QStringLiteral("수량"), QStringLiteral("상태"),
                              QStringLiteral("idx")});
    BookGrid->setRowCount(2);
    BookGrid->setColumnHidden(Idx, true); // holds the row's key only

    auto *panel = new QGridLayout;
    auto tilde = [this] { return new QLabel(QStringLiteral("~"), this); };
    panel->addWidget(chkIsbn, 0, 0);
    panel->addWidget(edIsbn, 0, 1);
    panel->addWidget(chkTitle, 0, 2);
    panel->addWidget(edTitle, 0, 3);
    panel->addWidget(chkAuthor, 0, 4);
    panel->addWidget(edAuthor, 0, 5);
    auto *pub = new QHBoxLayout;
    pub->addWidget(dtpPubDateFrom);
    pub->addWidget(tilde());
    pub->addWidget(dtpPubDateTo);
    pub->addStretch(1);
    panel->addWidget(chkPubDate, 1, 0);
    panel->addLayout(pub, 1, 1);
    panel->addWidget(chkStatus, 1, 2);
    panel->addWidget(cbStatus, 1, 3);
    panel->addWidget(chkStock, 1, 4);
    panel->addWidget(cbStock, 1, 5);
    auto *counts = new QHBoxLayout;
    counts->addWidget(edStockMin);
    counts->addWidget(new QLabel(QStringLiteral("이상"), this));
    counts->addWidget(edStockMax);
    counts->addWidget(new QLabel(QStringLiteral("이하"), this));
    counts->addStretch();
    panel->addWidget(chkStockCount, 2, 0);
    panel->addLayout(counts, 2, 1);
    auto *reg = new QHBoxLayout;
    reg->addWidget(dtpRegDateFrom);
    reg->addWidget(tilde());
    reg->addWidget(dtpRegDateTo);
    reg->addStretch(1);
    panel->addWidget(chkRegDate, 2, 2);
    panel->addLayout(reg, 2, 3);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnSearch, btnPrint, btnExcel, btnQuote})
        buttons->addWidget(b);
    // The button row spans the last two columns, under the stock and author fields.
    panel->addLayout(buttons, 2, 4, 1, 2);
    panel->setColumnStretch(3, 1);
    panel->setColumnStretch(5, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panel);
    layout->addWidget(BookGrid, 1);

    connect(btnSearch, &QPushButton::clicked, this, &TfrmStockPubMng::search);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmStockPubMng::print);
    connect(btnExcel, &QPushButton::clicked, this, &TfrmStockPubMng::saveExcel);
    connect(btnQuote, &QPushButton::clicked, this, &TfrmStockPubMng::openQuote);
}

// Counted anew at each call, so the quotation window that holds this object as its source sees
// ticks changed after it was opened.
int TfrmStockPubMng::tickedCount() const
{
    return BookGrid->checkedCount();
}

// Runs in order: required boxes, filter, emptying the grid, query, refill. A missing entry returns
// before the grid is touched, so the previous result stays on screen then.
void TfrmStockPubMng::search()
{
    // The checks look at the boxes as typed.
    const struct {
        QCheckBox *check;
        QLineEdit *box;
        const char *message;
    } required[] = {{chkIsbn, edIsbn, "ISBN을 입력해주세요!"},
                    {chkTitle, edTitle, "서명을 입력해주세요!"},
                    {chkAuthor, edAuthor, "저자명을 입력해주세요!"}};
    // Stops at the first ticked condition with an empty box and puts the cursor there. Spaces
    // count as an entry here, although they are trimmed when the filter is filled.
    for (const auto &r : required) {
        if (r.check->isChecked() && r.box->text().isEmpty()) {
            dialogs().message(this, QString::fromUtf8(r.message));
            r.box->setFocus();
            return;
        }
    }
    // One bound is enough: a minimum alone or a maximum alone gives a range open at the other end.
    if (chkStockCount->isChecked() && edStockMin->text().isEmpty() && edStockMax->text().isEmpty()) {
        dialogs().message(this, QStringLiteral("재고 수량입력부에 적어도 1곳에 입력해주세요!"));
        edStockMin->setFocus();
        return;
    }
    // A condition whose check is off leaves its member at the default, whatever its box still
    // shows.
    BookMngStore::StockFilter f;
    if (chkIsbn->isChecked())
        f.isbn = edIsbn->text().trimmed();
    if (chkTitle->isChecked())
        f.title = edTitle->text().trimmed();
    if (chkAuthor->isChecked())
        f.author = edAuthor->text().trimmed();
    if (chkPubDate->isChecked())
        f.pubdate = std::make_pair(dtpPubDateFrom->date(), dtpPubDateTo->date());
    if (chkStatus->isChecked())
        f.status = cbStatus->currentText().trimmed();
    if (chkStock->isChecked())
        f.inStock = cbStock->currentIndex() == 0;
    if (chkStockCount->isChecked()) {
        // Each bound is set separately. With "5" in the first box and the second empty, minAmount
        // becomes 5 and maxAmount stays unset.
        if (!edStockMin->text().isEmpty())
            f.minAmount = edStockMin->text().toLongLong();
        if (!edStockMax->text().isEmpty())
            f.maxAmount = edStockMax->text().toLongLong();
    }
    if (chkRegDate->isChecked())
        f.regdate = std::make_pair(dtpRegDateFrom->date(), dtpRegDateTo->date());

    // Emptied before the query, so a failed or fruitless search leaves one blank row instead of
    // results that belong to other conditions.
    BookGrid->clearRows();
    BookGrid->setRowCount(2);
    QList<BookMngStore::StockRow> rows;
    try {
        rows = BookMngStore(mainConnection()).searchStock(loginState().OfficeCode, f);
    } catch (const std::exception &e) {
        dialogs().message(this, errorText(e), Dialogs::Warning);
        return;
    }
    if (rows.isEmpty()) {
        dialogs().message(this, QStringLiteral("검색결과가 없습니다. "));
        return;
    }
    // The blank row set above has to go again, or the found rows would be appended below it.
    BookGrid->clearRows();
    // The rows are collected in a chunk and handed over in one append, not written to the visible
    // grid cell by cell.
    GridChunk chunk = BookGrid->newChunk(int(rows.size()));
    for (const BookMngStore::StockRow &r : rows) {
        // The number returned both addresses the row within the chunk and is shown in the "no"
        // column.
        const int row = chunk.addRow();
        // The values must stand in the order of enum Col. A column added to the enum without a
        // value here would shift the later ones or leave the last cell empty.
        const QString cells[ColCount] = {QString(), QString::number(row), r.isbn, r.title, r.author, r.pub,
                                         r.pubdate, QString::number(r.price), QString::number(r.amount), r.status,
                                         QString::number(r.idx)};
        // Starts at 1 because column 0 holds the tick box and has no text.
        for (int col = 1; col < ColCount; ++col)
            chunk.setCell(col, row, cells[col]);
    }
    BookGrid->appendRows(std::move(chunk));
}

void TfrmStockPubMng::print()
{
    // Puts a cell still being edited into the grid before the printer reads it.
    BookGrid->commitEdit();
    GridPrinter::print(this, *BookGrid);
}

void TfrmStockPubMng::saveExcel()
{
    GridWorkbookOptions options;
    options.dropCheckColumn = true;
    // A spreadsheet would take these for numbers or dates: an ISBN such as 0306406152 would lose
    // its leading zero, and a date text could change its form.
    options.textColumns = {Isbn, PubDate};
    SaveGridToWorkbook(this, *BookGrid, options, QStringLiteral("엑셀 (*.xlsx)"));
}

void TfrmStockPubMng::openQuote()
{
    // The quotation window receives this window as its TickedCountSource, so it can ask for the
    // number of ticks without knowing the grid.
    openWindow<TfrmkyunjukSet>({}, {}, [this](TfrmkyunjukSet &w) {
        w.setTickedSource(this);
        resizeOnScreen(&w, QSize(528, 556));
    });
}

} // namespace mossbank
