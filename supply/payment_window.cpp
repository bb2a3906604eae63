/*
 * Searches orders as payment groups, lists the book lines of the clicked group in a second grid,
 * and records a payment date and amount through a floating panel. A search fills the upper grid
 * and ties each row id to its group; a click loads that group's lines, and a double click opens
 * the panel for the row. Row ids link the steps: m_linesOf marks the row whose lines are listed,
 * m_panelRow the row being paid. Saving pays the ticked lines, or the whole row when none is
 * ticked, in one transaction that is undone if a single line was changed by someone else. The last
 * accepted filter is then run again, so the grid shows what was stored.
 */
#include "supply/payment_window.h"

#include "supply/line_grid_actions.h"

#include "platform/sql_error.h"
#include "platform/sql_transaction.h"
#include "platform/ui_pacer.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_delegate.h"
#include "platform/widgets/grid_filter.h"
#include "platform/widgets/form_fields.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "supply/model/order_book.h"
#include "supply/model/supplier_store.h"
#include "supply/money_edit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QVBoxLayout>

namespace mossbank {

namespace {

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QCheckBox(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QDateEdit *picker(QWidget *parent, const char *name)
{
    QDateEdit *d = datePicker(parent, name);
    d->setMinimumWidth(120); // the whole date beside the drop-down arrow
    return d;
}

// The statement found lines that another user changed first: the save is undone.
struct Overtaken {
    // The idx values that pay() reported as not matched. They leave the transaction callback with
    // the throw, and save() turns each into the "no" the user sees.
    QList<qint64> idxs;
};

// The refusal naming those lines (by their "no" where the lines grid shows them): nothing is paid.
QString overtakenText(const QStringList &nos)
{
    // For nos {"3", "7"} the detail ends in "2 (no: 3, 7)". Callers come here only with at least
    // one line to name, so the count is never 0.
    return failureText("입금처리실패.", QStringLiteral("다른 사용자가 먼저 변경하여 처리하지 않은 건: ")
                                          + QString::number(nos.size()) + QStringLiteral(" (no: ")
                                          + nos.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

} // namespace

void PaymentPanel::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        m_dragging = true;
        // The grab point is kept in the panel's own coordinates, so it stays the same spot on the
        // panel while the panel moves.
        m_grab = e->position().toPoint();
    }
    QFrame::mousePressEvent(e);
}

void PaymentPanel::mouseMoveEvent(QMouseEvent *e)
{
    if (m_dragging && (e->buttons() & Qt::LeftButton)) {
        // Subtracting the grab point gives the new top-left corner, which mapToParent() turns into
        // the window coordinates move() expects. With the panel at (420, 200), grabbed at (10, 10)
        // and the cursor now at (30, 15) inside it, the offset (20, 5) puts the panel at (440,
        // 205).
        QPoint to = mapToParent(e->position().toPoint() - m_grab);
        if (QWidget *p = parentWidget()) {
            // Keeps the whole panel inside the window: in a window 1452 wide, a panel 340 wide can
            // have x from 0 to 1112. The inner max() matters when the window is narrower than the
            // panel, since std::clamp needs an upper bound that is not below the lower one; the
            // panel then stays at 0.
            to.setX(std::clamp(to.x(), 0, std::max(0, p->width() - width())));
            to.setY(std::clamp(to.y(), 0, std::max(0, p->height() - height())));
        }
        move(to);
    } else {
        // A move without the left button held ends the drag, so a flag left over from an earlier
        // press cannot make the panel jump.
        m_dragging = false;
    }
    QFrame::mouseMoveEvent(e);
}

TfrmPayment::TfrmPayment(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPayment"));
    setWindowTitle(QStringLiteral("입금관리"));
    // Closing the window deletes it, so it has to be created with new, and a pointer kept
    // elsewhere dangles after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1452, 1045);

    CheckBox1 = checkBox(this, "CheckBox1", QStringLiteral("주문목록명"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    CheckBox3 = checkBox(this, "CheckBox3", QStringLiteral("발주처명"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    CheckBox2 = checkBox(this, "CheckBox2", QStringLiteral("현매"));
    CheckBox4 = checkBox(this, "CheckBox4", QStringLiteral("미입금(미결)"));
    CheckBox5 = checkBox(this, "CheckBox5", QStringLiteral("발주완료"));
    cbBaljudate = checkBox(this, "cbBaljudate", QStringLiteral("발주일자"));
    cbOrderdate = checkBox(this, "cbOrderdate", QStringLiteral("주문일자"));
    AdvDateTimePicker1 = picker(this, "AdvDateTimePicker1");
    AdvDateTimePicker2 = picker(this, "AdvDateTimePicker2");
    AdvDateTimePicker3 = picker(this, "AdvDateTimePicker3");
    AdvDateTimePicker4 = picker(this, "AdvDateTimePicker4");
    Button1 = button(this, "Button1", QStringLiteral("검 색"));
    // The check boxes start unticked and toggled() fires only on a change, so the connections
    // below would not disable these fields at the start.
    for (QWidget *w : std::initializer_list<QWidget *>{Edit1, Edit2, AdvDateTimePicker1, AdvDateTimePicker2,
                                                       AdvDateTimePicker3, AdvDateTimePicker4})
        w->setEnabled(false);
    connect(CheckBox1, &QCheckBox::toggled, Edit1, &QWidget::setEnabled);
    connect(CheckBox3, &QCheckBox::toggled, Edit2, &QWidget::setEnabled);
    connect(cbBaljudate, &QCheckBox::toggled, AdvDateTimePicker1, &QWidget::setEnabled);
    connect(cbBaljudate, &QCheckBox::toggled, AdvDateTimePicker2, &QWidget::setEnabled);
    connect(cbOrderdate, &QCheckBox::toggled, AdvDateTimePicker3, &QWidget::setEnabled);
    connect(cbOrderdate, &QCheckBox::toggled, AdvDateTimePicker4, &QWidget::setEnabled);

    AdvColumnGrid1 = new Grid(OColCount, this);
    AdvColumnGrid1->setObjectName(QStringLiteral("AdvColumnGrid1"));
    AdvColumnGrid1->setEditable(false);
    AdvColumnGrid1->setHeaderTexts({QString(), QStringLiteral("no"), QStringLiteral("주문목록명"), QStringLiteral("주문등록일"),
                                    QStringLiteral("주문처"), QStringLiteral("입금액"), QStringLiteral("입금일자"),
                                    QStringLiteral("발주번호"), QStringLiteral("합계금액")});
    // Row 0 is the header, so a count of 2 means the header and one blank row. That blank row has
    // no entry in m_groups, and groupOf() returns nullptr for it.
    AdvColumnGrid1->setRowCount(2);
    AdvColumnGrid2 = new Grid(LColCount, this);
    AdvColumnGrid2->setObjectName(QStringLiteral("AdvColumnGrid2"));
    AdvColumnGrid2->setEditable(false);
    {
        // The titles of the columns PaymentStore::lineColumns() fills, from the one column table.
        using enum LineGroup;
        // The groups must be in the order lineColumns() fills them, because titles and cells are
        // matched by position only. The two titles added at the end belong to the columns hidden
        // below.
        AdvColumnGrid2->setHeaderTexts(orderLineTitles({Head, Offices, Book, Steps, Received, Shipped})
                                       << QStringLiteral("idx") << QStringLiteral("주문키"));
    }
    AdvColumnGrid2->setRowCount(2);
    // Hidden from the user, and not what a payment is built from: save() takes idx and odkey from
    // the lines kept in m_lines.
    AdvColumnGrid2->setColumnHidden(LIdx, true);
    AdvColumnGrid2->setColumnHidden(LOdKey, true);
    m_lineFilter = new GridFilter(AdvColumnGrid2);
    Label1 = new QLabel(QStringLiteral("0"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label5 = new QLabel(QStringLiteral("0"), this);
    Label5->setObjectName(QStringLiteral("Label5"));

    auto *filters = new QGridLayout;
    filters->addWidget(CheckBox1, 0, 0);
    filters->addWidget(Edit1, 0, 1);
    filters->addWidget(CheckBox3, 0, 2);
    filters->addWidget(Edit2, 0, 3);
    filters->addWidget(CheckBox2, 0, 4);
    filters->addWidget(CheckBox4, 0, 5);
    filters->addWidget(CheckBox5, 0, 6);
    filters->addWidget(cbBaljudate, 1, 0);
    auto *baljuDays = new QHBoxLayout;
    baljuDays->addWidget(AdvDateTimePicker1);
    baljuDays->addWidget(new QLabel(QStringLiteral("~"), this));
    baljuDays->addWidget(AdvDateTimePicker2);
    filters->addLayout(baljuDays, 1, 1);
    filters->addWidget(cbOrderdate, 1, 2);
    auto *orderDays = new QHBoxLayout;
    orderDays->addWidget(AdvDateTimePicker3);
    orderDays->addWidget(new QLabel(QStringLiteral("~"), this));
    orderDays->addWidget(AdvDateTimePicker4);
    filters->addLayout(orderDays, 1, 3);
    filters->addWidget(Button1, 1, 4, 1, 2);
    filters->setColumnStretch(7, 1);
    auto *counts = new QHBoxLayout;
    counts->addWidget(new QLabel(QStringLiteral("발주건"), this));
    counts->addWidget(Label1);
    counts->addSpacing(20);
    counts->addWidget(new QLabel(QStringLiteral("도서"), this));
    counts->addWidget(Label5);
    counts->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(AdvColumnGrid1, 1);
    layout->addLayout(counts);
    layout->addWidget(AdvColumnGrid2, 1);

    // The payment panel floats over the grids.
    AdvPanel1 = new PaymentPanel(this);
    AdvPanel1->setObjectName(QStringLiteral("AdvPanel1"));
    AdvPanel1->setFrameShape(QFrame::Box);
    AdvPanel1->setAutoFillBackground(true);
    AdvPanel1->setCursor(Qt::SizeAllCursor);
    auto *title = new QLabel(QStringLiteral("입금처리"), AdvPanel1);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    lbJumuncom = new QLabel(AdvPanel1);
    lbJumuncom->setObjectName(QStringLiteral("lbJumuncom"));
    AdvDateTimePicker5 = picker(AdvPanel1, "AdvDateTimePicker5");
    MoneyEdit1 = new MoneyEdit(AdvPanel1);
    MoneyEdit1->setObjectName(QStringLiteral("MoneyEdit1"));
    MoneyEdit1->setMinimumWidth(160);
    Button2 = button(AdvPanel1, "Button2", QStringLiteral("저  장"));
    Button3 = button(AdvPanel1, "Button3", QStringLiteral("취  소"));
    auto *panelLayout = new QGridLayout(AdvPanel1);
    panelLayout->addWidget(title, 0, 0, 1, 3);
    panelLayout->addWidget(new QLabel(QStringLiteral("주문처"), AdvPanel1), 1, 0);
    panelLayout->addWidget(lbJumuncom, 1, 1, 1, 2);
    panelLayout->addWidget(new QLabel(QStringLiteral("입금일자"), AdvPanel1), 2, 0);
    panelLayout->addWidget(AdvDateTimePicker5, 2, 1);
    panelLayout->addWidget(new QLabel(QStringLiteral("입금액"), AdvPanel1), 3, 0);
    panelLayout->addWidget(MoneyEdit1, 3, 1);
    panelLayout->addWidget(new QLabel(QStringLiteral("원"), AdvPanel1), 3, 2);
    auto *panelButtons = new QHBoxLayout;
    panelButtons->addStretch();
    panelButtons->addWidget(Button2);
    panelButtons->addWidget(Button3);
    panelLayout->addLayout(panelButtons, 4, 0, 1, 3);
    AdvPanel1->resize(340, 190);
    AdvPanel1->move(420, 200);
    AdvPanel1->hide();

    connect(Button1, &QPushButton::clicked, this, &TfrmPayment::search);
    connect(AdvColumnGrid1, &Grid::cellClicked, this, [this](int, int row) { orderClicked(row); });
    // A model index counts data rows from 0 while the grid's own row numbers count the header as
    // row 0, hence the + 1: model row 0 is grid row 1.
    connect(AdvColumnGrid1, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { orderDoubleClicked(index.row() + 1); });
    connect(Button2, &QPushButton::clicked, this, &TfrmPayment::save);
    connect(Button3, &QPushButton::clicked, this, &TfrmPayment::cancelPanel);

    // Has to come last, since it uses both the lines grid and m_lineFilter.
    loadSuppliers();
}

TfrmPayment::~TfrmPayment() = default;

void TfrmPayment::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Centred on the screen the first time it shows.
    if (!m_centred && isWindow()) {
        m_centred = true;
        if (QScreen *s = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(s->availableGeometry().center());
            // A frame larger than the screen would be centred with its corner outside it. With
            // 1000 pixels available from y = 0 and a frame 1080 high, the centred top is about
            // -40, and 0 is used instead so that the title bar stays reachable.
            move(frame.topLeft().x() < s->availableGeometry().left() ? s->availableGeometry().left() : frame.left(),
                 frame.top() < s->availableGeometry().top() ? s->availableGeometry().top() : frame.top());
        }
    }
}

// Gives the three supplier columns one list of names, both as the items of their cells and as the
// choices of their filter. The names are read once, when the window is built.
void TfrmPayment::loadSuppliers()
{
    const QStringList names = supplierChoices(this);
    for (int col : {LBaljucom, LBaljucom2, LBaljucom3}) {
        AdvColumnGrid2->gridDelegate()->setColumnItems(col, names);
        m_lineFilter->setFilterList(col, names);
    }
}

// Checks both texts before it writes to the filter, so a refusal leaves the filter untouched, with
// the focus on the empty field. Unticked text and date conditions are not written at all; the
// caller has to pass a fresh PaymentFilter or old conditions would remain.
bool TfrmPayment::readFilter(PaymentFilter &filter)
{
    if (CheckBox1->isChecked() && Edit1->text().trimmed().isEmpty()) {
        dialogs().message(this, QStringLiteral("주문목록명을 입력해주세요"));
        Edit1->setFocus();
        return false;
    }
    if (CheckBox3->isChecked() && Edit2->text().trimmed().isEmpty()) {
        dialogs().message(this, QStringLiteral("발주처명을 입력해주세요"));
        Edit2->setFocus();
        return false;
    }
    if (CheckBox1->isChecked())
        filter.listName = Edit1->text().trimmed();
    if (CheckBox3->isChecked())
        filter.supplier = Edit2->text().trimmed();
    filter.cashPurchase = CheckBox2->isChecked();
    filter.unpaid = CheckBox4->isChecked();
    filter.ordered = CheckBox5->isChecked();
    if (cbBaljudate->isChecked())
        filter.orderedDays = std::make_pair(AdvDateTimePicker1->date(), AdvDateTimePicker2->date());
    if (cbOrderdate->isChecked())
        filter.registeredDays = std::make_pair(AdvDateTimePicker3->date(), AdvDateTimePicker4->date());
    return true;
}

void TfrmPayment::search()
{
    PaymentFilter filter;
    if (!readFilter(filter))
        return;
    // Stored only once the input was accepted. save() repeats this filter, so boxes changed after
    // the search do not alter which rows come back after a payment.
    m_lastFilter = filter;
    runSearch(filter);
}

// Drops all state tied to the old rows before it queries, so a failed or empty search leaves a
// blank row, a count of 0 and no row to pay. Rows are then built in chunks, which the pacer's
// flush moves into the grid along with their groups.
void TfrmPayment::runSearch(const PaymentFilter &filter)
{
    Grid &g = *AdvColumnGrid1;
    g.clearRows();
    g.setRowCount(2);
    m_groups.clear();
    // Detaches the lines grid from any order row: ticks still set there count for no payment until
    // a row is clicked again.
    m_linesOf = 0;
    m_panelRow = 0;
    AdvPanel1->hide();
    Label1->setText(QStringLiteral("0"));
    QList<PaymentGroup> groups;
    try {
        groups = PaymentStore(mainConnection()).search(loginState().OfficeCode, filter);
    } catch (const SqlError &e) {
        dialogs().message(this, failureText("검색실패.", e.message()), Dialogs::Critical);
        return;
    }
    if (groups.isEmpty()) {
        dialogs().message(this, QStringLiteral("검색결과가 없습니다. "));
        return;
    }
    // Removes the blank row set above for the empty case; otherwise the results would be appended
    // below it.
    g.clearRows();
    UiPacer pacer;
    GridChunk chunk = g.newChunk();
    // Counts the groups already in the grid. If the first flush brings 50 rows, grid rows 1 to 50
    // get groups[0] to groups[49]; the next flush starts at row 51 with groups[50]. This holds
    // only while the loop below adds exactly one row for each group, in order.
    int flushed = 0;
    pacer.setFlush([&] {
        const int first = g.rowCount();
        // Read before the move, since the chunk's contents are gone afterwards.
        const int rows = chunk.size();
        g.appendRows(std::move(chunk));
        for (int i = 0; i < rows; ++i)
            m_groups.insert(g.rowId(first + i), groups[flushed + i]);
        flushed += rows;
        chunk = g.newChunk();
    });
    pacer.setProgress([&](int done, int) {
        Label1->setText(QString::number(done));
        // Paints at once instead of waiting for a paint event, so the count moves while the loop
        // is busy.
        Label1->repaint();
    });
    // Clicks and keys wait until the loop is over. A click handled in between could start another
    // search, which would clear m_groups and the grid while this one is still filling them.
    pacer.setEventFlags(QEventLoop::ExcludeUserInputEvents);
    int done = 0;
    for (const PaymentGroup &group : groups) {
        const int r = chunk.addRow();
        chunk.setCell(OListName, r, lineCellText(group.listName));
        chunk.setCell(ORegDate, r, lineCellText(group.regDate));
        chunk.setCell(OJumuncom, r, lineCellText(group.jumuncom));
        chunk.setCell(OPayment, r, lineCellText(group.payment));
        chunk.setCell(OPaymentDate, r, lineCellText(group.paymentDate));
        chunk.setCell(ONumber, r, group.number);
        chunk.setCell(OTotal, r, QString::number(group.total));
        (void)pacer.step(++done, int(groups.size()));
    }
    pacer.finish(done, int(groups.size()));
    // Numbering and column widths come after finish(), when they can cover the complete list.
    g.renumber(ONo);
    g.fitColumns();
}

// Returns nullptr for the header, a row out of range and the blank row. The pointer leads into
// m_groups, so it must not be used after runSearch() has cleared or refilled that hash.
const PaymentGroup *TfrmPayment::groupOf(int row) const
{
    if (row < 1 || row >= AdvColumnGrid1->rowCount())
        return nullptr;
    const auto it = m_groups.constFind(AdvColumnGrid1->rowId(row));
    return it == m_groups.cend() ? nullptr : &it.value();
}

void TfrmPayment::orderClicked(int row)
{
    // Clicking the panel's own row keeps the panel open; another row closes it, so the panel is
    // not left standing for a different order than the one whose lines are shown. The row < 1 test
    // comes first so that no row id is asked for outside the data rows.
    if (AdvPanel1->isVisible() && (row < 1 || AdvColumnGrid1->rowId(row) != m_panelRow))
        AdvPanel1->hide();
    Grid &g = *AdvColumnGrid2;
    g.clearRows();
    g.setRowCount(2);
    m_lines.clear();
    // Reset before the query: if it fails, the grid is empty and is linked to no row.
    m_linesOf = 0;
    Label5->setText(QStringLiteral("0"));
    const PaymentGroup *group = groupOf(row);
    if (!group) {
        dialogs().message(this, QStringLiteral("검색결과가 없습니다. "));
        return;
    }
    QList<OrderLine> lines;
    try {
        lines = PaymentStore(mainConnection()).linesOf(loginState().OfficeCode, *group);
    } catch (const SqlError &e) {
        dialogs().message(this, failureText("검색실패.", e.message()), Dialogs::Critical);
        return;
    }
    m_linesOf = AdvColumnGrid1->rowId(row);
    if (lines.isEmpty()) {
        dialogs().message(this, QStringLiteral("검색결과가 없습니다. "));
        return;
    }
    g.clearRows();
    GridChunk chunk = g.newChunk(int(lines.size()));
    const LineColumns &columns = PaymentStore::lineColumns();
    for (const OrderLine &line : lines)
        setLineCells(chunk, chunk.addRow(), LIsbn, line, columns);
    g.appendRows(std::move(chunk));
    // Follows appendRows(), because the lines are kept by grid row id and the rows must exist
    // first. The 1 is the first data row after clearRows().
    m_lines.keepAppended(g, 1, lines);
    g.renumber(LNo);
    m_lineFilter->apply();
    g.fitColumns();
    Label5->setText(QString::number(lines.size()));
}

void TfrmPayment::orderDoubleClicked(int row)
{
    // Cleared before the row is checked, so a double click on a row without a group leaves save()
    // with nothing to pay.
    m_panelRow = 0;
    lbJumuncom->clear();
    if (!groupOf(row))
        return;
    AdvPanel1->show();
    AdvPanel1->raise();
    const QString library = AdvColumnGrid1->cell(OJumuncom, row).trimmed();
    if (!library.isEmpty())
        lbJumuncom->setText(library);
    // The row's id is kept rather than its number, so save() can find the same order again through
    // rowOfId() even if its position has changed.
    m_panelRow = AdvColumnGrid1->rowId(row);
}

void TfrmPayment::cancelPanel()
{
    // Nothing is written, and m_panelRow may stay: the next double click sets it anew.
    AdvPanel1->hide();
}

// Works in stages: find the panel's row, collect the ticked lines, build the targets with the
// payment the user saw, confirm paying again, then write in one transaction. Each early return
// comes before anything is stored and leaves the panel open with its input.
void TfrmPayment::save()
{
    const int row = AdvColumnGrid1->rowOfId(m_panelRow);
    const PaymentGroup *group = m_panelRow ? groupOf(row) : nullptr;
    if (!group)
        return;
    const QString office = loginState().OfficeCode;
    PaymentStore store(mainConnection());
    // The lines grid's "no" of a line, when it shows it.
    QHash<qint64, QString> noOf;
    QList<const OrderLine *> ticked;
    // Ticks count only if the listed lines belong to the row being paid. With the lines of row id
    // 5 listed and the panel open for id 8, they are ignored and row 8 is paid as a whole.
    const bool linesShown = m_linesOf == m_panelRow;
    for (int r = 1; r < AdvColumnGrid2->rowCount(); ++r) {
        const OrderLine *line = m_lines.at(*AdvColumnGrid2, r);
        if (!line)
            continue;
        // Filled for each listed line, ticked or not, since a refusal can name any line of the
        // row. A line that is not listed is named by its idx instead.
        noOf.insert(line->idx, AdvColumnGrid2->cell(LNo, r));
        // A tick counts whether the lines grid's filter shows its line or not: hiding a ticked line
        // never turns the save into a payment of every line of the row.
        if (linesShown && AdvColumnGrid2->isChecked(r))
            ticked.append(line);
    }
    QList<PaymentTarget> targets;
    if (ticked.isEmpty()) {
        // The row as listed: the lines it stood for, each with the payment the row showed. One
        // another user paid since is named and nothing is paid, as for ticked lines.
        QList<qint64> overtaken;
        try {
            // Lines whose payment no longer matches the row come back in overtaken, and a single
            // one stops the save before the question is asked.
            targets = store.rowTargets(office, *group, overtaken);
        } catch (const SqlError &e) {
            dialogs().message(this, failureText("입금처리실패.", e.message()), Dialogs::Critical);
            return;
        }
        if (!overtaken.isEmpty()) {
            QStringList nos;
            for (qint64 idx : overtaken)
                nos.append(noOf.value(idx, QString::number(idx)));
            dialogs().message(this, overtakenText(nos), Dialogs::Critical);
            return;
        }
    } else {
        // The ticked lines with the payment the window showed: one paid since by another user
        // matches nothing and undoes the save.
        for (const OrderLine *k : ticked)
            targets.append({k->idx, k->odkey, k->paid, k->payment});
    }
    if (targets.isEmpty()) {
        dialogs().message(this, QStringLiteral("검색결과가 없습니다. "));
        return;
    }
    // Asks once for the whole save, showing the date of the first target already paid. If the
    // second and third of three targets are paid, the second one's date is shown and a Yes covers
    // both. Any other answer leaves without writing.
    for (const PaymentTarget &t : targets) {
        if (t.seenPaid.isValid()) {
            const QString question = QStringLiteral("선택한 도서는 이미  ") + dateTimeCell(t.seenPaid)
                + QStringLiteral(" 일자 로 기입금처리 되었습니다.") + QStringLiteral("\n\n") + QStringLiteral("계속진행하시겠습니까?");
            if (dialogs().question(this, question) != Dialogs::Yes)
                return;
            break;
        }
    }
    const QString amount = MoneyEdit1->text();
    // The picker gives only a day, so the payment is stored with the start of that day as its
    // time. This date and the one amount are passed to pay() for the whole list of targets.
    const QDateTime paidAt = AdvDateTimePicker5->date().startOfDay();
    try {
        inTransaction(mainConnection(), [&] {
            const QList<qint64> missed = store.pay(office, targets, amount, paidAt);
            // Leaving by exception is what makes the transaction undo everything. If pay() misses
            // one of five lines, returning normally would keep the other four paid.
            if (!missed.isEmpty())
                throw Overtaken{missed};
        });
    } catch (const Overtaken &o) {
        QStringList nos;
        for (qint64 idx : o.idxs)
            nos.append(noOf.value(idx, QString::number(idx)));
        dialogs().message(this, overtakenText(nos), Dialogs::Critical);
        return;
    } catch (const SqlError &e) {
        dialogs().message(this, failureText("입금처리실패.", e.message()), Dialogs::Critical);
        return;
    }
    dialogs().message(this, QStringLiteral("처리 완료"));
    AdvPanel1->hide();
    // Replaces the rows and m_groups, so group and row are no longer valid after this call and it
    // has to stay the last step.
    if (m_lastFilter)
        runSearch(*m_lastFilter);
}

} // namespace mossbank
