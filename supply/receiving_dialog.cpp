/*
 * Lists the order lines that match a scan, lets one be ticked, and then either records its receipt
 * and prints its interleaf sheet or, in reprint mode, just prints the sheet. The lines belong to
 * ReceivingGrids; the dialog keeps a map from its own row ids to theirs and looks each line up
 * again before acting, since the grids may reload underneath. Each path that changes or loses a
 * line refreshes the listing, and the dialog closes when nothing is left to list. Showing it while
 * it is already visible counts as a new scan.
 */
#include "supply/receiving_dialog.h"

#include "core/text_helpers.h"
#include "platform/sql_error.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_delegate.h"
#include "platform/widgets/screen_fit.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "supply/interleaf_sheet.h"
#include "supply/model/receipt_store.h"
#include "supply/model/order_line.h"
#include "supply/model/receiving_matcher.h"
#include "supply/receiving_grids.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace mossbank {

namespace {

// Line grid columns of the receiving window.
enum LineCol { LNo = 1, LIpgo = 8, LIpgoAmount = 9 };

const QString kFailed = QStringLiteral("입고처리실패.\n\n");

// The received quantity opens its editor on a double-click or F2 only (a scanner's digits typed
// into the grid never land in it); the other cells are read-only.
class ReceivedAmountDelegate : public GridDelegate {
public:
    using GridDelegate::GridDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Returning no widget makes the view open no editor, so this one test keeps the other
        // columns read-only although the grid as a whole is editable.
        if (index.column() != TfrmIpGo::Received)
            return nullptr;
        return GridDelegate::createEditor(parent, option, index);
    }
};

// A whole number from 0, or -1.
qint64 wholeAmount(const QString &text)
{
    // Limits the text to nine digits, which toLongLong can hold. " 12 " gives 12 and "0" gives 0,
    // while an empty text, "-3", "1.5" or ten digits give -1.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    const QString t = text.trimmed();
    return digits.match(t).hasMatch() ? t.toLongLong() : -1;
}

} // namespace

TfrmIpGo::TfrmIpGo(ReceivingGrids *grids, int page, const QString &scan, QWidget *parent)
    : QDialog(parent), m_grids(grids), m_page(page), m_scan(scan)
{
    setObjectName(QStringLiteral("frmIpGo"));
    setWindowTitle(QStringLiteral("입고처리"));
    setAttribute(Qt::WA_DeleteOnClose);

    AdvColumnGrid4 = new Grid(ColCount, this);
    AdvColumnGrid4->setObjectName(QStringLiteral("AdvColumnGrid4"));
    AdvColumnGrid4->setHeaderTexts({QString(), QStringLiteral("번호"), QStringLiteral("주문처"), QStringLiteral("ISBN"),
                                    QStringLiteral("도서명"), QStringLiteral("가격"), QStringLiteral("주문수량"),
                                    QStringLiteral("입고수량"), QStringLiteral("긴급"), QStringLiteral("idx"),
                                    QStringLiteral("ordno"), QStringLiteral("주문목록명")});
    // This delegate takes the place of the grid's own, so the spin editor has to be registered on
    // it.
    auto *amounts = new ReceivedAmountDelegate(AdvColumnGrid4);
    amounts->setColumnEditor(Received, GridEditorKind::Spin);
    AdvColumnGrid4->setItemDelegate(amounts);
    AdvColumnGrid4->setEditable(true);
    AdvColumnGrid4->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Lets eventFilter see the grid's key presses before the grid handles them.
    AdvColumnGrid4->installEventFilter(this);
    QFont big = AdvColumnGrid4->font();
    big.setPixelSize(18);
    AdvColumnGrid4->setFont(big);

    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    for (const QString &name : PrintChoice::itemNames()) {
        auto *item = new QListWidgetItem(name, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // These are starting states; list() at the end of the constructor applies the stored
        // choice.
        item->setCheckState(Qt::Unchecked);
    }
    CheckListBox1->setMaximumHeight(150);

    Label1 = new QLabel(QStringLiteral("간지만 재출력합니다.  입고처리 않됨-확인바람"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Label1->hide();

    btnOK = new QPushButton(QStringLiteral("확    인"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("취     소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnSetting = new QPushButton(QStringLiteral("설정"), this);
    btnSetting->setObjectName(QStringLiteral("btnSetting"));
    // Buttons in a QDialog are auto-default, so Enter, which scanners commonly send after a code,
    // could press one of them. Turning that off leaves Enter to eventFilter.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    btnSetting->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &TfrmIpGo::confirm);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(btnSetting, &QPushButton::clicked, this, &TfrmIpGo::saveChoice);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label1, 1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *choice = new QHBoxLayout;
    auto *choiceText = new QVBoxLayout;
    choiceText->addWidget(new QLabel(QStringLiteral("※간지출력선택※"), this));
    choiceText->addWidget(new QLabel(QStringLiteral("선택한 항목만 간지에 출력됩니다.\n출력순서: 1) 주문처 2) 수서번호(간지번호) "
                                                    "3) 수량 4) ISBN 5) 도서명 6) 입고일자"),
                                     this));
    choiceText->addStretch();
    choice->addLayout(choiceText);
    choice->addWidget(CheckListBox1);
    choice->addWidget(btnSetting, 0, Qt::AlignBottom);
    choice->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(AdvColumnGrid4, 1);
    layout->addLayout(buttons);
    layout->addLayout(choice);

    // Must come last, as it fills the grid, the label and the check list made above. With no match
    // it already shows its message here, before the dialog has appeared.
    list();
}

// Page 0 is the by-list grid; any other value means the supplier grid.
Grid *TfrmIpGo::lineGrid() const
{
    return m_page == 0 ? m_grids->byListGrid() : m_grids->supplierGrid();
}

PrintChoice::Ticks TfrmIpGo::printChoice() const
{
    PrintChoice::Ticks t{};
    // Item i of the list is tick i of the choice, because the items were added in the order of
    // itemNames.
    for (int i = 0; i < PrintChoice::kItems; ++i)
        t[i] = CheckListBox1->item(i)->checkState() == Qt::Checked;
    return t;
}

// Reuses the open dialog for another page or scan, and closes it when the new scan finds nothing.
void TfrmIpGo::listAgain(int page, const QString &scan)
{
    m_page = page;
    m_scan = scan;
    list();
    if (!hasListing())
        close();
}

// Rebuilds the listing from m_page and m_scan: it finds the lines, copies them into the dialog's
// grid, ticks a proposed one and restores the print choice. It does not close the dialog when
// empty; callers check hasListing for that.
void TfrmIpGo::list()
{
    const bool byList = m_page == 0;
    // From the by-list page the dialog shows everything; from the supplier page the print choice
    // lies below the visible part (the stored choice applies all the same).
    // Fitted as every opened window is, so a 1366-wide screen shows its right-hand columns.
    resizeOnScreen(this, byList ? QSize(1450, 637) : QSize(1206, 370),
                   isVisible() ? std::optional<QPoint>(pos()) : std::nullopt);
    // The red reprint notice is switched on the by-list page only, and the matcher is likewise
    // told of reprinting only there.
    const bool reprint = m_grids->reprintOnly();
    if (byList)
        Label1->setVisible(reprint);

    Grid *lines = lineGrid();
    // Collects the row ids in the order the grid shows them, so the matcher works on the user's
    // current sorting. Row 0 is the header and is skipped.
    QList<quint64> order;
    for (int r = 1; r < lines->rowCount(); ++r)
        order.append(lines->rowId(r));
    const QList<quint64> found = ReceivingMatcher::listing(
        m_scan, order, [&](quint64 id) { return m_grids->lineOf(m_page, id); }, byList && reprint);

    AdvColumnGrid4->clearRows();
    // Its keys are ids of rows just removed, so it has to be cleared with them.
    m_lineRowOf.clear();
    QList<const OrderLine *> listed;
    for (quint64 id : found) {
        const int r = lines->rowOfId(id);
        AdvColumnGrid4->setRowCount(AdvColumnGrid4->rowCount() + 1);
        const int d = AdvColumnGrid4->rowCount() - 1;
        // Row ids are stored, not row numbers, so the link still holds if rows in either grid
        // change position.
        m_lineRowOf.insert(AdvColumnGrid4->rowId(d), id);
        const OrderLine &line = *m_grids->lineOf(m_page, id);
        listed.append(&line);
        const QString amount = QString::number(line.amount);
        AdvColumnGrid4->setCell(No, d, lines->cell(LNo, r));
        AdvColumnGrid4->setCell(Library, d, line.jumuncom);
        AdvColumnGrid4->setCell(Isbn, d, line.isbn);
        AdvColumnGrid4->setCell(Title, d, line.title);
        AdvColumnGrid4->setCell(Price, d, FormatThousands(QString::number(line.price)));
        AdvColumnGrid4->setCell(Amount, d, amount);
        // The received quantity starts as the ordered one: an order of 3 proposes 3, and the user
        // edits it only for a differing delivery.
        AdvColumnGrid4->setCell(Received, d, amount);
        AdvColumnGrid4->setCell(Urgent, d, line.emergency);
        AdvColumnGrid4->setCell(Idx, d, QString::number(line.idx));
        AdvColumnGrid4->setCell(OdKey, d, line.odkey);
        AdvColumnGrid4->setCell(ListName, d, line.listName);
    }
    m_listedRows = int(found.size());
    AdvColumnGrid4->fitColumns(); // the rows arrive after the header: an ISBN is not cut
    // preTick answers with a position in listed, counted from 0, or a negative number for none.
    // Grid rows start at 1 below the header, so position 0 ticks row 1.
    const int first = ReceivingMatcher::preTick(listed, m_grids->urgentFirst(m_page), loginState().OfficeCode);
    if (first >= 0)
        AdvColumnGrid4->setChecked(first + 1, true);
    if (m_listedRows > 0)
        AdvColumnGrid4->setCurrentRow(first + 1);

    if (m_listedRows == 0) {
        dialogs().message(this, QStringLiteral("검색된 결과가 없습니다."));
        // Ends the scan on the page at once, since no confirm will follow an empty listing.
        m_grids->scanDone(m_page);
    }

    PrintChoice::Ticks ticks = printChoice();
    m_choice.apply(ticks);
    for (int i = 0; i < PrintChoice::kItems; ++i)
        CheckListBox1->item(i)->setCheckState(ticks[i] ? Qt::Checked : Qt::Unchecked);
}

// QWidget's show and QDialog's open and exec all arrive here, so these cases are handled however
// the dialog is shown.
void TfrmIpGo::setVisible(bool visible)
{
    if (visible && isVisible()) {
        // A second show means another scan came in; page and text are read from the grids now, as
        // both may differ from those the dialog was opened with.
        const int page = m_grids->activePage();
        const QLineEdit *box = m_grids->scanBox(page);
        listAgain(page, box ? box->text() : QString());
        return;
    }
    // Nothing to receive: the dialog goes instead of showing.
    if (visible && !hasListing()) {
        // The dialog never appeared and close() is not called, so delete-on-close would not act;
        // the deletion is requested here instead.
        if (testAttribute(Qt::WA_DeleteOnClose))
            deleteLater();
        return;
    }
    QDialog::setVisible(visible);
}

void TfrmIpGo::finish()
{
    m_grids->scanDone(m_page);
    close();
}

// Accepts one ticked row at most. It finds the line behind the row again, and then goes to the
// reprint or to the receipt.
void TfrmIpGo::confirm()
{
    // A quantity still open in its editor must reach the cell before receive reads it.
    AdvColumnGrid4->commitEdit();
    const QList<int> ticked = AdvColumnGrid4->checkedRows();
    if (ticked.size() > 1) {
        dialogs().message(this, QStringLiteral("1개만 선택하세요."));
        return;
    }
    // Confirming without a tick ends the scan with nothing received or printed.
    if (ticked.isEmpty()) {
        finish();
        return;
    }
    const int d = ticked.first();
    // An unknown row id yields 0 here.
    const quint64 lineRow = m_lineRowOf.value(AdvColumnGrid4->rowId(d));
    const OrderLine *line = m_grids->lineOf(m_page, lineRow);
    // rowOfId gives 0 for an id no longer in the grid, as row 0 is the header. The line may still
    // be known to the grids while its row has gone, so both are tested.
    if (!line || lineGrid()->rowOfId(lineRow) == 0) {
        // The line left the grid under the dialog (a reload): list what the grid holds now.
        list();
        if (!hasListing())
            close();
        return;
    }
    // A reprint leaves the receipt untouched and prints the stored receiving time. If printing
    // fails the dialog stays open, so it can be tried again.
    if (m_grids->reprintOnly()) {
        try {
            printSheet(*line, dateTimeCell(line->received));
        } catch (const PrintFailure &e) {
            dialogs().message(this, QStringLiteral("간지 인쇄실패.\n\n") + e.reason(), Dialogs::Warning);
            return;
        }
        finish();
        return;
    }
    receive(d, lineRow, *line);
}

// Stores the receipt first, then updates the grid and prints, so no sheet is printed for a receipt
// that was refused.
void TfrmIpGo::receive(int d, quint64 lineRow, const OrderLine &line)
{
    const QString amountText = AdvColumnGrid4->cell(Received, d);
    const qint64 amount = wholeAmount(amountText);
    if (amount < 0) {
        dialogs().message(this, kFailed + QStringLiteral("입고수량은 0 이상의 정수여야 합니다: '%1'").arg(amountText),
                          Dialogs::Warning);
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    // Drops the milliseconds, so the stored time and the one shown in the grid and on the sheet
    // are the same whole second.
    const QDateTime at(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    const QString office = loginState().OfficeCode;
    try {
        ReceiptStore store(mainConnection());
        // A count of 0 means the store accepted no receipt for this line; it is treated as a
        // refusal with a reason to be found, not as an error.
        if (store.receive(line, office, at, amount) == 0) {
            // Received meanwhile (another scanner, a stale grid), corrected to another book, gone or
            // another company's line: the row shows it as stored and the scan is listed again.
            const auto now = store.read(line.idx);
            // An empty reason means the line as read now shows no obstacle. The text for a line
            // not found is used then, so the message is never left without a cause. It is worked
            // out before refreshRow, which may change the entry that line refers to.
            QString reason = ReceiptStore::missReason(now, line, office);
            if (reason.isEmpty())
                reason = ReceiptStore::missReason(std::nullopt, line, office);
            m_grids->refreshRow(m_page, lineRow);
            dialogs().message(this, kFailed + reason, Dialogs::Warning);
            // Runs after refreshRow, so the new listing is built from the stored values.
            list();
            if (!hasListing())
                close();
            return;
        }
    } catch (const SqlError &e) {
        dialogs().message(this, kFailed + e.message(), Dialogs::Warning);
        return;
    }
    Grid *lines = lineGrid();
    // The row may have left the grid meanwhile; rowOfId then gives 0 and the cells are left alone.
    if (const int r = lines->rowOfId(lineRow)) {
        lines->setCell(LIpgo, r, dateTimeCell(at));
        lines->setCell(LIpgoAmount, r, QString::number(amount));
    }
    m_grids->refreshRow(m_page, lineRow);
    // The line as read back after the receipt; the one listed when the read failed.
    const OrderLine *readBack = m_grids->lineOf(m_page, lineRow);
    try {
        printSheet(readBack ? *readBack : line, dateTimeCell(at));
    } catch (const PrintFailure &e) {
        // The receipt is already stored, so a failed print is only reported and the scan still
        // ends. Staying open, as the reprint does, would invite a second receipt.
        dialogs().message(this, QStringLiteral("입고는 저장되었습니다. 간지 인쇄실패.\n\n") + e.reason(), Dialogs::Warning);
    }
    finish();
}

// Prints with the ticks as they stand in the list, saved or not. The quantity comes from
// line.amount, the ordered number.
void TfrmIpGo::printSheet(const OrderLine &line, const QString &receivedAt)
{
    InterleafContent c;
    c.library = line.jumuncom;
    c.acquisitionNo = line.suseonum;
    c.amount = QString::number(line.amount);
    c.isbn = line.isbn;
    c.title = line.title;
    c.receivedAt = receivedAt;
    InterleafSheet::print(c, printChoice(), m_grids->sheetOrientation() == 0);
}

void TfrmIpGo::saveChoice()
{
    const PrintChoice::Ticks ticks = printChoice();
    // An empty choice is refused before anything is stored, as the sheet would have no item to
    // print.
    if (std::none_of(ticks.begin(), ticks.end(), [](bool t) { return t; })) {
        dialogs().message(this, QStringLiteral("최소한 1개는 선택해야 합니다."));
        return;
    }
    // save reports by text: empty means stored, anything else is the cause of the failure.
    const QString failure = m_choice.save(ticks);
    if (!failure.isEmpty()) {
        dialogs().message(this, QStringLiteral("설정 저장실패.\n\n") + failure, Dialogs::Warning);
        return;
    }
    dialogs().message(this, QStringLiteral("설정 저장"));
}

bool TfrmIpGo::eventFilter(QObject *watched, QEvent *event)
{
    // An open quantity editor takes its own keys; Enter on the grid itself is OK.
    if (watched == AdvColumnGrid4 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and the keypad's Enter have different key codes, so both are tested. Answering
        // true keeps the key from reaching the grid as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            confirm();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace mossbank
