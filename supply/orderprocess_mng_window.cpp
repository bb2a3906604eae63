/*
 * Shows order lists still waiting for a supplier on the left and order lines on the right, and
 * writes supplier changes straight to the database. A click on a list and the search button each
 * build a query, and both pass it to showLines(), which refills the right grid and m_lines, the
 * lines kept by row id. Supplier writes hand the store the values last seen in the kept line, so a
 * line changed elsewhere is not matched and is reported instead. Kept lines and final cell values
 * are updated only after a write succeeded, so the next edit starts from what is stored.
 */
#include "supply/orderprocess_mng_window.h"

#include "core/isbn.h"
#include "platform/sql_error.h"
#include "platform/sql_transaction.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_printer.h"
#include "platform/widgets/window_opener.h"
#include "platform/widgets/form_fields.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "supply/line_grid_actions.h"
#include "supply/order_line_table.h"
#include "supply/model/order_line.h"
#include "supply/model/order_book.h"
#include "supply/model/order_status_store.h"
#include "supply/model/purchase_attempt_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mossbank {

namespace {

const QString kUpdated = QStringLiteral("발주처 업데이트 완료!");
const QString kUpdateFailed = QStringLiteral("발주처 업데이트 오류. 확인바랍니다.");
const QString kBatchUpdated = QStringLiteral("%1 건 발주처 업데이트 완료!");
const QString kNotFound = QStringLiteral("해당 주문도서를 찾을 수 없습니다 (다른 회사 도서 또는 삭제됨).");

// One clock reading, cut to the second the column keeps.
QDateTime nowToSeconds()
{
    QDateTime now = QDateTime::currentDateTime();
    // QTime without a fourth argument has 0 milliseconds: 10:15:30.482 becomes 10:15:30.000. The
    // kept line and the stored one thus get the same value.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return now;
}

// Used by both supplier writes, so a failure in either starts with the same sentence, followed by
// the cause.
QString failureText(const std::exception &e)
{
    return kUpdateFailed + QStringLiteral("\n\n") + errorText(e);
}

} // namespace

// The groups and the two titles added at the end have to stay in step with gridColumns(), which
// fills the cells below them; a change in one alone would put values under the wrong title.
QStringList TfrmOrderprocessMng::columnTitles()
{
    using enum LineGroup;
    return orderLineTitles({Head, Offices, Book, Steps, Received, Shipped})
           << QStringLiteral("idx") << QStringLiteral("주문키");
}

namespace {

// The line columns from "ISBN" on, in the order of columnTitles().
const LineColumns &gridColumns()
{
    using enum LineGroup;
    // Built once, on first use, because the fill asks for it again for each row.
    static const LineColumns columns =
        orderLineColumns({Head, Offices, Book, Steps, Received, Shipped}) << LineColumn::Idx << LineColumn::Odkey;
    return columns;
}

} // namespace

// Creates both grids and the controls, connects them, and loads the pending lists last, when the
// widgets that loading and its messages rely on exist.
TfrmOrderprocessMng::TfrmOrderprocessMng(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOrderprocessMng"));
    setWindowTitle(QStringLiteral("주문현황"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1326, 795);

    AdvColumnGrid1 = named(new Grid(ListCount, this), "AdvColumnGrid1");
    AdvColumnGrid1->setCheckColumn(false);
    AdvColumnGrid1->setEditable(false);
    AdvColumnGrid1->setHeaderTexts({QStringLiteral("no"), QStringLiteral("주문번호"), QStringLiteral("주문목록명"),
                                    QStringLiteral("주문처")});
    AdvColumnGrid1->setRowCount(2);

    CheckBox1 = named(new QCheckBox(QStringLiteral("ISBN"), this), "CheckBox1");
    Edit1 = named(new QLineEdit(this), "Edit1");
    cbOrderdate = named(new QCheckBox(QStringLiteral("주문일자"), this), "cbOrderdate");
    AdvDateTimePicker1 = named(new QDateEdit(QDate::currentDate(), this), "AdvDateTimePicker1");
    AdvDateTimePicker2 = named(new QDateEdit(QDate::currentDate(), this), "AdvDateTimePicker2");
    for (QDateEdit *p : {AdvDateTimePicker1, AdvDateTimePicker2}) {
        p->setCalendarPopup(true);
        p->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    CheckBox2 = named(new QCheckBox(QStringLiteral("주문처"), this), "CheckBox2");
    Edit2 = named(new QLineEdit(this), "Edit2");
    Button1 = named(new QPushButton(QStringLiteral("검  색"), this), "Button1");
    Label1 = named(new QLabel(QStringLiteral("0"), this), "Label1");
    Label2 = named(new QLabel(QStringLiteral("건"), this), "Label2");
    cbselectbaljulist = named(new QComboBox(this), "cbselectbaljulist");
    cbselectbaljulist->setEditable(true);
    // Text typed into the box is not added to its list. batchSupplier() depends on this: it
    // accepts a name only if the list contains it.
    cbselectbaljulist->setInsertPolicy(QComboBox::NoInsert);
    cbselectbaljulist->addItems(OrderBook::storeNames());
    cbselectbaljulist->setCurrentIndex(0);
    cbselectbaljulist->setMinimumWidth(140);
    btnbatchbaljuedit = named(new QPushButton(QStringLiteral("발주처일괄수정"), this), "btnbatchbaljuedit");
    AdvGlassButton1 = named(new QPushButton(QStringLiteral("프린트"), this), "AdvGlassButton1");
    AdvGlassButton2 = named(new QPushButton(QStringLiteral("엑셀다운로드"), this), "AdvGlassButton2");

    AdvColumnGrid2 = named(new Grid(Count, this), "AdvColumnGrid2");
    AdvColumnGrid2->setHeaderTexts(columnTitles());
    AdvColumnGrid2->setRowCount(2);
    AdvColumnGrid2->setEditable(true);
    // The line number and the order key stay in the grid as columns but are not shown; the code
    // here takes a line's identity from m_lines, not from these cells.
    AdvColumnGrid2->setColumnHidden(Idx, true);
    AdvColumnGrid2->setColumnHidden(Key, true);

    // Inputs are enabled only while their condition is ticked.
    for (QWidget *w : std::initializer_list<QWidget *>{Edit1, Edit2, AdvDateTimePicker1, AdvDateTimePicker2})
        w->setEnabled(false);
    // toggled is sent only when a tick changes, so the disabled state at the start has to be set
    // separately, as the loop above does.
    connect(CheckBox1, &QCheckBox::toggled, Edit1, &QWidget::setEnabled);
    connect(CheckBox2, &QCheckBox::toggled, Edit2, &QWidget::setEnabled);
    connect(cbOrderdate, &QCheckBox::toggled, AdvDateTimePicker1, &QWidget::setEnabled);
    connect(cbOrderdate, &QCheckBox::toggled, AdvDateTimePicker2, &QWidget::setEnabled);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("미발주목록"), this));
    left->addWidget(AdvColumnGrid1, 1);
    auto *conditions = new QHBoxLayout;
    conditions->addWidget(CheckBox1);
    conditions->addWidget(Edit1);
    conditions->addWidget(cbOrderdate);
    conditions->addWidget(AdvDateTimePicker1);
    conditions->addWidget(new QLabel(QStringLiteral("~"), this));
    conditions->addWidget(AdvDateTimePicker2);
    conditions->addWidget(CheckBox2);
    conditions->addWidget(Edit2);
    conditions->addWidget(Button1);
    conditions->addStretch();
    auto *actions = new QHBoxLayout;
    actions->addWidget(Label1);
    actions->addWidget(Label2);
    actions->addStretch();
    actions->addWidget(cbselectbaljulist);
    actions->addWidget(btnbatchbaljuedit);
    actions->addWidget(AdvGlassButton1);
    actions->addWidget(AdvGlassButton2);
    auto *right = new QVBoxLayout;
    right->addLayout(conditions);
    right->addLayout(actions);
    right->addWidget(AdvColumnGrid2, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 3);

    // Whichever column is clicked, only the row decides which list is shown.
    connect(AdvColumnGrid1, &Grid::cellClicked, this, [this](int, int row) { showList(row); });
    connect(Button1, &QPushButton::clicked, this, &TfrmOrderprocessMng::search);
    connect(btnbatchbaljuedit, &QPushButton::clicked, this, &TfrmOrderprocessMng::batchSupplier);
    connect(AdvGlassButton1, &QPushButton::clicked, this, &TfrmOrderprocessMng::print);
    connect(AdvGlassButton2, &QPushButton::clicked, this, &TfrmOrderprocessMng::exportExcel);
    connect(AdvColumnGrid2, &Grid::cellEdited, this, &TfrmOrderprocessMng::supplierEdited);

    loadPendingLists();
}

TfrmOrderprocessMng::~TfrmOrderprocessMng() = default;

// Fills the left grid and, beside it, m_listKeys with the order key of each row. Both are emptied
// before the query, so after a failure or an empty result no old key is left to be clicked. The
// two rows set in those cases are the titles and one blank line.
void TfrmOrderprocessMng::loadPendingLists()
{
    Grid &g = *AdvColumnGrid1;
    g.clearRows();
    m_listKeys.clear();
    QList<PendingOrderList> lists;
    try {
        const LoginState &login = loginState();
        lists = OrderStatusStore(mainConnection()).pendingLists(login.isMasterOffice(), login.OfficeCode);
    } catch (const SqlError &e) {
        g.setRowCount(2);
        dialogs().message(this, QStringLiteral("검색실패.\n\n") + e.message(), Dialogs::Critical);
        return;
    } catch (const std::exception &e) {
        g.setRowCount(2);
        dialogs().message(this, QStringLiteral("검색실패.\n\n") + QString::fromUtf8(e.what()), Dialogs::Critical);
        return;
    }
    if (lists.isEmpty()) {
        g.setRowCount(2);
        dialogs().message(this, QStringLiteral("검색결과가 없습니다. "));
        return;
    }
    GridChunk chunk = g.newChunk(int(lists.size()));
    for (const PendingOrderList &l : lists) {
        const int r = chunk.addRow();
        chunk.setCell(ListNo, r, QString::number(r));
        chunk.setCell(ListKey, r, l.odkey);
        chunk.setCell(ListName, r, l.listName);
        chunk.setCell(ListLibrary, r, l.library);
    }
    // The row count before the append is the position of the first new row. With 1 row present and
    // 3 lists, they land in rows 1 to 3, and each key is stored under the id the grid gave that
    // row.
    const int first = g.rowCount();
    g.appendRows(std::move(chunk));
    for (int i = 0; i < lists.size(); ++i)
        m_listKeys.insert(g.rowId(first + i), lists[i].odkey);
}

// Gives null for the title row, for a row past the end and for a blank row without a line, so
// callers can use it as the test for a real line. The pointer holds until showLines() clears
// m_lines.
const OrderLine *TfrmOrderprocessMng::lineOfRow(int row) const
{
    if (row < 1 || row >= AdvColumnGrid2->rowCount())
        return nullptr;
    return m_lines.byId(AdvColumnGrid2->gridModel()->rowId(row));
}

void TfrmOrderprocessMng::showList(int listRow)
{
    if (listRow < 1 || listRow >= AdvColumnGrid1->rowCount())
        return;
    const QString key = m_listKeys.value(AdvColumnGrid1->rowId(listRow)); // as filled, never the cell
    // The blank row of an empty list has no entry in m_listKeys; value() then gives an empty
    // string and the click does nothing.
    if (key.isEmpty())
        return;
    const LoginState &login = loginState();
    showLines(OrderStatusStore::listQuery(key, login.isMasterOffice(), login.OfficeCode));
}

// A ticked condition must have text, or the search is refused and the cursor put into the field.
// Conditions that are not ticked stay at their defaults in c, whatever their disabled fields still
// contain. The text is trimmed for this check only and passed on as typed.
void TfrmOrderprocessMng::search()
{
    if (CheckBox1->isChecked() && Edit1->text().trimmed().isEmpty()) {
        dialogs().message(this, QStringLiteral("ISBN을 입력해주세요!"));
        Edit1->setFocus();
        return;
    }
    if (CheckBox2->isChecked() && Edit2->text().trimmed().isEmpty()) {
        dialogs().message(this, QStringLiteral("주문처 입력해주세요!"));
        Edit2->setFocus();
        return;
    }
    OrderStatusConditions c;
    if (CheckBox1->isChecked())
        c.isbnForms = isbnForms(Edit1->text());
    if (CheckBox2->isChecked())
        c.library = Edit2->text();
    if (cbOrderdate->isChecked())
        c.ordered = DayRange{AdvDateTimePicker1->date(), AdvDateTimePicker2->date()};
    const LoginState &login = loginState();
    showLines(OrderStatusStore::searchQuery(c, login.isMasterOffice(), login.OfficeCode));
}

// Both ways of listing lines end here. Grid and m_lines are emptied before the query, so after an
// error or an empty result neither holds leftovers of the previous list. m_times is reset as well,
// filled by the store during the query and completed with the fill time at the end.
void TfrmOrderprocessMng::showLines(const LineQuery &query)
{
    Grid &g = *AdvColumnGrid2;
    // An edit still open would otherwise write into a row that is about to go.
    g.commitEdit();
    ClearLineGrid(g, Label1, QString());
    m_lines.clear();
    QList<OrderLine> lines;
    m_times = {};
    try {
        lines = OrderStatusStore(mainConnection()).lines(query, &m_times);
    } catch (const SqlError &e) {
        dialogs().message(this, QStringLiteral("검색실패.\n\n") + e.message(), Dialogs::Critical);
        return;
    } catch (const std::exception &e) {
        dialogs().message(this, QStringLiteral("검색실패.\n\n") + QString::fromUtf8(e.what()), Dialogs::Critical);
        return;
    }
    if (lines.isEmpty()) {
        dialogs().message(this, QStringLiteral("검색결과가 없습니다. "));
        return;
    }
    LineGridFill fill;
    fill.count = Label1;
    // Cells are written from the ISBN column on, in the order of gridColumns(); the columns before
    // it are not set by this callback.
    fill.cells = [](GridChunk &c, int r, const OrderLine &l) { setLineCells(c, r, Isbn, l, gridColumns()); };
    fill.appended = [&](int first, int from, int count) {
        for (int k = 0; k < count; ++k)
            m_lines.put(g.gridModel()->rowId(first + k), lines.at(from + k));
    };
    QElapsedTimer filling;
    filling.start();
    FillLineGrid(g, lines, fill);
    // Nanoseconds to seconds: 250,000,000 become 0.25. Query time is not part of it, as the timer
    // starts after the lines were read.
    m_times.fill = filling.nsecsElapsed() / 1e9;
}

// Writes one edited supplier cell at once. An emptied cell cancels that attempt, a name sets it
// together with the current time. If the write fails or matches no line, the cell goes back to the
// kept name, so the grid does not show a supplier that was not stored.
void TfrmOrderprocessMng::supplierEdited(int col, int row)
{
    if (col < Supplier1 || col > Supplier3)
        return; // edits of the other columns stay in the grid
    const quint64 id = AdvColumnGrid2->gridModel()->rowId(row);
    OrderLine *kept = m_lines.byId(id);
    if (!kept)
        return; // an empty row: nothing to write
    // Turns the column into the attempt number: Supplier1 gives 1 and the column after it 2, which
    // belongs to supplier[1] and to the date column Placed1 + 1. This needs the three supplier
    // columns side by side, and the date columns in the same order.
    const int n = col - Supplier1 + 1;
    const int dateCol = Placed1 + n - 1;
    OrderLine &line = *kept;
    // Taken before anything changes: these are the values the row had when it was last read or
    // written, and the store gets them along with the new name.
    const AttemptSeen seen = line.seen(n);
    const QString typed = AdvColumnGrid2->cell(col, row).trimmed();
    if (typed == seen.supplier) {
        // Opening and leaving a cell, or blanks around the same name: nothing changed.
        AdvColumnGrid2->setCell(col, row, seen.supplier);
        return;
    }
    const QDateTime now = nowToSeconds();
    int matched = 0;
    try {
        QSqlDatabase db = mainConnection();
        const QString office = loginState().OfficeCode;
        matched = inTransaction(db, [&] {
            PurchaseAttemptStore store(db);
            return typed.isEmpty() ? store.cancel(n, line.line(), seen, office)
                                   : store.setSupplier(n, line.line(), seen, office, now, typed);
        });
    } catch (const std::exception &e) {
        AdvColumnGrid2->setCell(col, row, seen.supplier);
        dialogs().message(this, failureText(e), Dialogs::Critical);
        return;
    }
    if (matched == 0) {
        // Nothing was written. The line is read once more only to choose between the two
        // explanations in the message.
        AdvColumnGrid2->setCell(col, row, seen.supplier);
        // A line still there was changed by another user since it was read; else it is gone.
        bool stillThere = false;
        try {
            stillThere = PurchaseAttemptStore(mainConnection()).read(line.line(), loginState().OfficeCode).has_value();
        } catch (const std::exception &) {
        }
        dialogs().message(this,
                          kUpdateFailed + QStringLiteral("\n\n")
                              + (stillThere ? QStringLiteral("다른 사용자가 먼저 변경하여 처리하지 않은 건: 1 (no: %1)")
                                                  .arg(AdvColumnGrid2->cell(1, row))
                                            : kNotFound),
                          Dialogs::Critical);
        return;
    }
    // The kept line has to follow the write. Otherwise the next edit of this cell would present
    // values the stored row no longer has and match nothing. A cancelled attempt keeps an empty
    // name and an invalid date.
    line.supplier[n - 1] = typed.isEmpty() ? QStringLiteral("") : typed;
    line.placed[n - 1] = typed.isEmpty() ? QDateTime() : now;
    AdvColumnGrid2->setCell(col, row, typed);
    // Shows the date from the kept line, so the cell agrees with what was just written and not
    // with a second clock reading.
    AdvColumnGrid2->setCell(dateCol, row, dateTimeCell(line.placed[n - 1]));
    dialogs().message(this, kUpdated);
}

// Sets the first supplier of the ticked lines in one transaction. A line that does not match is
// noted and the others go on; only an exception ends the run. Cells and kept lines change
// afterwards, for the written rows alone.
void TfrmOrderprocessMng::batchSupplier()
{
    // An edit still open in a supplier cell is finished first and stored by supplierEdited(), so
    // the batch starts from up-to-date kept lines.
    AdvColumnGrid2->commitEdit();
    const QString name = cbselectbaljulist->currentText();
    // Typed text is no supplier of the list: an empty or mistyped name is never written.
    if (cbselectbaljulist->findText(name, Qt::MatchExactly) < 0 || name.isEmpty()) {
        dialogs().message(this, QStringLiteral("일괄수정할 발주처를 목록에서 선택하세요."));
        return;
    }
    QList<int> rows;
    // Ticked rows without a line, such as a blank one, are dropped here, which is what allows the
    // later steps to dereference lineOfRow() without a test.
    for (int row : AdvColumnGrid2->checkedRows()) {
        if (lineOfRow(row))
            rows.append(row);
    }
    if (rows.isEmpty()) {
        dialogs().message(this, QStringLiteral("일괄수정할 도서를 체크해주세요."));
        return;
    }
    if (dialogs().question(this, QStringLiteral("첫번째 발주처만 일괄수정합니다. ok?")) != Dialogs::Yes)
        return;
    // Puts the rows in grid order, so the updates and the numbers listed in the message follow
    // what is on screen.
    std::sort(rows.begin(), rows.end());
    QList<int> written, unmatched;
    QStringList changed, missing;
    try {
        WaitCursor wait;
        QSqlDatabase db = mainConnection();
        const QString office = loginState().OfficeCode;
        inTransaction(db, [&] {
            PurchaseAttemptStore store(db);
            // No events while the transaction is open: the cells change after the commit.
            for (int row : rows) {
                const OrderLine &line = *lineOfRow(row);
                // Exactly one matched row counts as written. No time is passed here, unlike in
                // supplierEdited(), and the placed date of the kept line stays as it is.
                if (store.setSupplierOnly(1, line.line(), line.seen(1), office, name) == 1)
                    written.append(row);
                else
                    unmatched.append(row);
            }
        });
        // A line still there was changed by another user since it was read; else it is gone (or
        // another company's).
        PurchaseAttemptStore store(db);
        // Sorts the lines that did not match into changed and missing, each by the number shown in
        // column 1.
        for (int row : unmatched) {
            const bool stillThere = store.read(lineOfRow(row)->line(), office).has_value();
            (stillThere ? changed : missing).append(AdvColumnGrid2->cell(1, row));
        }
    } catch (const std::exception &e) {
        dialogs().message(this, failureText(e), Dialogs::Critical);
        return;
    }
    for (int row : written) {
        // The kept name changes together with the cell, so a later edit compares with the name
        // just stored.
        m_lines.byId(AdvColumnGrid2->gridModel()->rowId(row))->supplier[0] = name;
        AdvColumnGrid2->setCell(Supplier1, row, name);
    }
    // Led by what was written: "완료" only when a line was, the refusal when none was.
    QString text = written.isEmpty() ? kUpdateFailed : kBatchUpdated.arg(written.size());
    if (!changed.isEmpty())
        text += QStringLiteral("\n\n다른 사용자가 먼저 변경하여 처리하지 않은 건: %1 (no: %2)")
                    .arg(changed.size())
                    .arg(changed.join(QStringLiteral(", ")));
    if (!missing.isEmpty())
        text += QStringLiteral("\n\n해당 주문도서를 찾을 수 없는 건: %1 (no: %2)")
                    .arg(missing.size())
                    .arg(missing.join(QStringLiteral(", ")));
    dialogs().message(this, text, written.isEmpty() ? Dialogs::Warning : Dialogs::Information);
}

// The three columns named here are saved as text, so that long digit strings and leading zeros
// survive in the spreadsheet.
void TfrmOrderprocessMng::exportExcel()
{
    ExportLineGrid(this, *AdvColumnGrid2, {Isbn, Suseonum, PubDate});
}

void TfrmOrderprocessMng::print()
{
    // Finishes an open edit first, so the print shows the cell's final value; for a supplier cell
    // this also stores the change through supplierEdited().
    AdvColumnGrid2->commitEdit();
    // The rows as shown, without a title, a date or page numbers.
    GridPrintOptions options;
    options.dateAndPages = false;
    GridPrinter::print(this, *AdvColumnGrid2, options);
}

} // namespace mossbank
