/*
 * Runs the shipping window: searches fill a line grid, and the ticked lines are then shipped or
 * their shipment is cancelled. A search by list name fills the upper grid, and a click there, a
 * library or a set of ISBNs brings the order lines through fillLines, which stores each line in
 * m_keys beside its grid row. Writes take their keys from m_keys and run one line at a time. A
 * write that does not match exactly one row is sorted by reason and the row is shown again as
 * stored. The constructor ends with loadSuppliers, which needs the grid and its filter in place.
 */
#include "supply/shipping_window.h"

#include "supply/line_grid_actions.h"

#include "platform/sql_error.h"
#include "platform/sql_transaction.h"
#include "platform/ui_pacer.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_delegate.h"
#include "platform/widgets/grid_filter.h"
#include "platform/widgets/grid_find_bar.h"
#include "platform/widgets/grid_printer.h"
#include "platform/widgets/grid_workbook_save.h"
#include "platform/widgets/form_fields.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "supply/model/order_line.h"
#include "supply/model/order_book.h"
#include "supply/model/shipping_store.h"
#include "supply/model/supplier_store.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace mossbank {

namespace {

// Puts the count before the row numbers, so rows "3" and "7" under the lead "이미 출고된 건: " give "이미
// 출고된 건: 2 (no: 3, 7)".
QString numbered(const QString &lead, const QStringList &nos)
{
    return lead + QString::number(nos.size()) + QStringLiteral(" (no: ") + nos.join(QStringLiteral(", "))
        + QLatin1Char(')');
}

// "<done> 건 ..." and, after a blank line, the rows left alone, those never received and the rows
// not found, numbered.
QString runSummary(int done, const QString &doneText, const QString &skippedLead, const QStringList &skipped,
                   const QStringList &changed, const QStringList &missing, const QStringList &notReceived = {})
{
    QString text = QString::number(done) + doneText;
    // Each part below starts with its own line break, so this extra one makes the blank line under
    // the count. It is added once, and only if some part follows; otherwise the message is the
    // count alone.
    if (!skipped.isEmpty() || !changed.isEmpty() || !missing.isEmpty() || !notReceived.isEmpty())
        text += QLatin1Char('\n');
    if (!skipped.isEmpty())
        text += QLatin1Char('\n') + numbered(skippedLead, skipped);
    if (!changed.isEmpty())
        text += QLatin1Char('\n') + numbered(QStringLiteral("다른 사용자가 먼저 변경하여 처리하지 않은 건: "), changed);
    if (!notReceived.isEmpty())
        text += QLatin1Char('\n') + numbered(QStringLiteral("입고되지 않은 건: "), notReceived);
    if (!missing.isEmpty())
        text += QLatin1Char('\n') + numbered(QStringLiteral("해당 주문도서를 찾을 수 없는 건: "), missing);
    return text;
}

// Read from the login at each search rather than kept, so a search runs with the office that is
// logged in at that moment.
ShippingScope scope()
{
    const LoginState &login = loginState();
    return {login.OfficeCode, login.isMasterOffice()};
}

// A received count as shipping takes it: a whole number from 0 to the count column's largest.
struct BadAmount {
    // Thrown and caught within one row's step in ship(). The text is the cell as typed, for the
    // message, and tooLarge picks between the "up to the maximum" message and the "not a whole
    // number" one.
    QString text;
    bool tooLarge = false;
};
constexpr qint64 kCountMax = std::numeric_limits<qint32>::max(); // odchulgoamount is an INT

} // namespace

// The titles are set by position on a grid of ColCount columns, so the groups and the three titles
// added at the end have to stay in the order of the column enum.
QStringList TfrmReleaseMng::lineTitles()
{
    using enum LineGroup;
    return orderLineTitles({Head, Offices, Received, Shipped, Book, Steps})
           << QStringLiteral("idx") << QStringLiteral("주문번호") << QStringLiteral("주문목록명");
}

TfrmReleaseMng::TfrmReleaseMng(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmReleaseMng"));
    setWindowTitle(QStringLiteral("출고관리"));
    // Closing the window deletes it, so code that keeps a pointer to it has to notice that, for
    // example through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1357, 772);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    btnOrderSearch = button(this, "btnOrderSearch", QStringLiteral("주문목록명 검색"));
    cbKichulgo = new QCheckBox(QStringLiteral("기 출고도서 포함 검색"), this);
    cbKichulgo->setObjectName(QStringLiteral("cbKichulgo"));

    AdvColumnGrid1 = new Grid(4, this);
    AdvColumnGrid1->setObjectName(QStringLiteral("AdvColumnGrid1"));
    AdvColumnGrid1->setCheckColumn(false);
    AdvColumnGrid1->setEditable(false);
    AdvColumnGrid1->setHeaderTexts({QStringLiteral("no"), QStringLiteral("주문목록명"), QStringLiteral("건수"), QString()});
    // The header and one blank row. The blank row has no entry in m_listKeys, which listClicked
    // answers with the "nothing found" message.
    AdvColumnGrid1->setRowCount(2);
    AdvColumnGrid1->setColumnWidth(0, 40);
    AdvColumnGrid1->setColumnWidth(1, 230);
    AdvColumnGrid1->setColumnWidth(2, 50);
    AdvColumnGrid1->setColumnHidden(3, true); // the list's key

    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setToolTip(QStringLiteral("주문처 검색란에 도서관명을 넣고 Enter 를 클릭하면 검색됩니다."));
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Button1 = button(this, "Button1", QStringLiteral("검색"));

    AdvColumnGrid2 = new Grid(ColCount, this);
    AdvColumnGrid2->setObjectName(QStringLiteral("AdvColumnGrid2"));
    AdvColumnGrid2->setHeaderTexts(lineTitles());
    AdvColumnGrid2->setRowCount(2);
    GridDelegate *editors = AdvColumnGrid2->gridDelegate();
    // These cells take a value from a list only. The supplier names for the three Baljucom columns
    // come later, from loadSuppliers; the urgent column gets its fixed choices here.
    for (int col : {Baljucom, Baljucom2, Baljucom3, Emergency})
        editors->setColumnEditor(col, GridEditorKind::DropDownList);
    // The empty first choice lets a user take the urgent mark off a line again.
    editors->setColumnItems(Emergency, {QString(), QStringLiteral("긴급")});
    for (int col : {IpgoAmount, ChulgoAmount, Amount})
        editors->setColumnEditor(col, GridEditorKind::Spin);
    editors->setColumnEditor(Price, GridEditorKind::WholeNumber);
    m_filter = new GridFilter(AdvColumnGrid2);
    m_findBar = new GridFindBar(*AdvColumnGrid2, this);

    Label1 = new QLabel(QStringLiteral("0"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label3 = new QLabel(QStringLiteral("건 검색됨"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    AdvGlassButton1 = button(this, "AdvGlassButton1", QStringLiteral("일괄출고처리"));
    AdvGlassButton3 = button(this, "AdvGlassButton3", QStringLiteral("출고취소"));
    AdvGlassButton2 = button(this, "AdvGlassButton2", QStringLiteral("엑셀다운로드"));
    AdvGlassButton6 = button(this, "AdvGlassButton6", QStringLiteral("프린트"));

    // Left: the order lists; right: the library and ISBN search; below: the lines.
    auto *left = new QVBoxLayout;
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(Edit1, 1);
    nameRow->addWidget(btnOrderSearch);
    left->addLayout(nameRow);
    left->addWidget(cbKichulgo);
    left->addWidget(AdvColumnGrid1, 1);
    auto *right = new QGridLayout;
    right->addWidget(new QLabel(QStringLiteral("주문처(도서관) 검색"), this), 0, 0);
    right->addWidget(Edit3, 0, 1);
    right->addWidget(new QLabel(QStringLiteral("ISBN 검색"), this), 1, 0, Qt::AlignTop);
    right->addWidget(Memo2, 1, 1);
    right->addWidget(Button1, 2, 1, Qt::AlignRight);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 3);
    top->addLayout(right, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Label1);
    bottom->addWidget(Label3);
    bottom->addWidget(ProgressBar1, 1);
    for (QPushButton *b : {AdvGlassButton1, AdvGlassButton3, AdvGlassButton2, AdvGlassButton6})
        bottom->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 2);
    layout->addLayout(bottom);
    layout->addWidget(AdvColumnGrid2, 5);
    layout->addWidget(m_findBar);

    connect(Edit1, &QLineEdit::returnPressed, this, &TfrmReleaseMng::orderSearch);
    connect(btnOrderSearch, &QPushButton::clicked, this, &TfrmReleaseMng::orderSearch);
    // The column is dropped, so a click on any cell of a row loads that list.
    connect(AdvColumnGrid1, &Grid::cellClicked, this, [this](int, int row) { listClicked(row); });
    connect(Edit3, &QLineEdit::returnPressed, this, &TfrmReleaseMng::librarySearch);
    connect(Button1, &QPushButton::clicked, this, &TfrmReleaseMng::searchClicked);
    connect(AdvGlassButton1, &QPushButton::clicked, this, &TfrmReleaseMng::ship);
    connect(AdvGlassButton3, &QPushButton::clicked, this, &TfrmReleaseMng::cancelShipping);
    connect(AdvGlassButton2, &QPushButton::clicked, this, &TfrmReleaseMng::exportExcel);
    connect(AdvGlassButton6, &QPushButton::clicked, this, &TfrmReleaseMng::print);

    loadSuppliers();
}

TfrmReleaseMng::~TfrmReleaseMng() = default;

// The same names go to the cell editors and to the filter lists of all three supplier columns, so
// what can be chosen in a cell can also be filtered on. Both have to be refreshed together if the
// suppliers change.
void TfrmReleaseMng::loadSuppliers()
{
    const QStringList names = supplierChoices(this);
    for (int col : {Baljucom, Baljucom2, Baljucom3}) {
        AdvColumnGrid2->gridDelegate()->setColumnItems(col, names);
        m_filter->setFilterList(col, names);
    }
}

void TfrmReleaseMng::orderSearch()
{
    const QString text = Edit1->text().trimmed();
    if (text.isEmpty()) {
        dialogs().message(this, QStringLiteral("검색할 주문목록 이름을 입력하세요."));
        Edit1->setFocus();
        return;
    }
    Grid &g = *AdvColumnGrid1;
    // Emptied before the query, so a failed or empty search leaves one blank row and not the lists
    // of the search before.
    g.clearRows();
    g.setRowCount(2);
    QList<OrderListCount> lists;
    try {
        lists = ShippingStore(mainConnection()).findLists(scope(), text, cbKichulgo->isChecked());
    } catch (const SqlError &e) {
        dialogs().message(this, failureText("검색실패.", e.message()), Dialogs::Critical);
        return;
    }
    if (lists.isEmpty()) {
        dialogs().message(this, QStringLiteral("검색결과가 없습니다. "));
        return;
    }
    GridChunk chunk = g.newChunk(int(lists.size()));
    for (int i = 0; i < lists.size(); ++i) {
        const int r = chunk.addRow();
        chunk.setCell(0, r, QString::number(i + 1));
        chunk.setCell(1, r, lists[i].listName);
        chunk.setCell(2, r, QString::number(lists[i].lines));
        chunk.setCell(3, r, lists[i].odkey);
    }
    // Takes away the blank placeholder row, so the lists follow the header directly.
    g.clearRows();
    m_listKeys.clear();
    // Taken before the append, because lists[i] then lands at row first + i. The row ids exist
    // only once the rows are in the grid, which is why the keys are stored in a second loop.
    const int first = g.rowCount();
    g.appendRows(std::move(chunk));
    for (int i = 0; i < lists.size(); ++i)
        m_listKeys.insert(g.rowId(first + i), lists[i].odkey);
}

void TfrmReleaseMng::listClicked(int row)
{
    // Row 0 is the header and carries no list.
    if (row < 1 || row >= AdvColumnGrid1->rowCount())
        return;
    const QString odkey = m_listKeys.value(AdvColumnGrid1->rowId(row)); // as filled, never the cell
    // Done before the key is checked and the query is run, so neither a blank row nor a failure
    // leaves another list's lines on screen under the new selection.
    clearLines();
    if (odkey.isEmpty()) {
        dialogs().message(this, QStringLiteral("검색결과가 없습니다. "));
        return;
    }
    try {
        fillLines(ShippingStore(mainConnection()).linesOfList(odkey, cbKichulgo->isChecked()), true);
    } catch (const SqlError &e) {
        dialogs().message(this, failureText("검색실패.", e.message()), Dialogs::Critical);
    }
}

// Enter in the library box comes straight here, so the ISBN box is ignored even when it is filled.
// The "include already shipped" box is not passed on either and has no effect on this search.
void TfrmReleaseMng::librarySearch()
{
    if (Edit3->text().trimmed().isEmpty()) {
        dialogs().message(this, QStringLiteral("주문처 입력해주세요!"));
        Edit3->setFocus();
        return;
    }
    clearLines();
    try {
        fillLines(ShippingStore(mainConnection()).linesOfLibrary(scope(), Edit3->text()), true);
    } catch (const SqlError &e) {
        dialogs().message(this, failureText("검색실패.", e.message()), Dialogs::Critical);
    }
}

// The ISBN box decides the route. With at least one non-blank line the ISBN query runs and takes
// the library text along, empty or not; with a library alone the work goes to librarySearch. Lines
// of blanks count as no ISBN.
void TfrmReleaseMng::searchClicked()
{
    const QStringList isbnLines = Memo2->toPlainText().split(QLatin1Char('\n'));
    const bool anyIsbn = std::any_of(isbnLines.cbegin(), isbnLines.cend(),
                                     [](const QString &l) { return !l.trimmed().isEmpty(); });
    const bool anyLibrary = !Edit3->text().trimmed().isEmpty();
    if (!anyLibrary && !anyIsbn) {
        dialogs().message(this, QStringLiteral("주문처 또는 ISBN중에 한곳에 입력하세요"));
        return;
    }
    if (!anyIsbn) {
        librarySearch();
        return;
    }
    clearLines();
    // The query is one step for the bar: it stands at 0 while the search and fill run and goes to
    // 1 at the end, also after a failure.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    try {
        // With false an empty result opens no dialog; the user sees the count left at 0 and the
        // blank row from clearLines.
        fillLines(ShippingStore(mainConnection()).linesOfIsbns(scope(), isbnLines, Edit3->text(), cbKichulgo->isChecked()),
                  false);
    } catch (const SqlError &e) {
        dialogs().message(this, failureText("검색실패.", e.message()), Dialogs::Critical);
    }
    ProgressBar1->setValue(1);
}

// Rows and kept lines are dropped together, so no key outlives the row it belongs to. The one
// blank row left behind has no line, and keyOf gives null for it.
void TfrmReleaseMng::clearLines()
{
    AdvColumnGrid2->clearRows();
    AdvColumnGrid2->setRowCount(2);
    m_keys.clear();
    Label1->setText(QStringLiteral("0"));
}

// Callers empty the grid with clearLines first, so an empty result can return at once with the
// count already at 0. Query errors are thrown before this is entered and are reported by the
// caller.
void TfrmReleaseMng::fillLines(const QList<OrderLine> &lines, bool sayNothingFound)
{
    Grid &g = *AdvColumnGrid2;
    if (lines.isEmpty()) {
        if (sayNothingFound)
            dialogs().message(this, QStringLiteral("검색결과가 없습니다. "));
        return;
    }
    // Clears again to remove the blank row that clearLines put in; otherwise it would stay above
    // the loaded lines.
    g.clearRows();
    m_keys.clear();
    UiPacer pacer;
    GridChunk chunk = g.newChunk();
    int chunkFirst = 0; // index in `lines` of the chunk's first row
    pacer.setFlush([&] {
        const int first = g.rowCount();
        const int rows = chunk.size();
        g.appendRows(std::move(chunk));
        m_keys.keepAppended(g, first, lines.mid(chunkFirst, rows));
        chunkFirst += rows;
        chunk = g.newChunk();
    });
    pacer.setProgress([&](int done, int) {
        Label1->setText(QString::number(done));
        Label1->repaint();
    });
    // Clicks and typing wait until the fill is over. Without this a second search or a shipping
    // run could start halfway through and clear the grid and the keys this loop is still adding
    // to.
    pacer.setEventFlags(QEventLoop::ExcludeUserInputEvents);
    int done = 0;
    const LineColumns &columns = ShippingStore::lineColumns();
    for (const OrderLine &line : lines) {
        const int r = chunk.addRow();
        // The line's values go into consecutive columns from Isbn on, in the order of
        // lineColumns(); showStoredShipping relies on the same layout.
        setLineCells(chunk, r, Isbn, line, columns);
        ++done;
        (void)pacer.step(done, int(lines.size()));
    }
    // Comes before numbering, filtering and fitting, because those three work on the rows already
    // in the grid.
    pacer.finish(done, int(lines.size()));
    g.renumber(No);
    m_filter->apply();
    g.fitColumns(); // an ISBN, a date or a title is not cut
}

const OrderLine *TfrmReleaseMng::keyOf(int row) const
{
    return m_keys.at(*AdvColumnGrid2, row);
}

// Brings a row back in line with the server after a write that failed or matched nothing. It
// overwrites the kept line in place, so a reference to that line held by a caller sees the new
// values afterwards.
void TfrmReleaseMng::showStoredShipping(int row)
{
    Grid &g = *AdvColumnGrid2;
    std::optional<OrderLine> stored;
    if (const OrderLine *key = keyOf(row)) {
        try {
            stored = ShippingStore(mainConnection()).read(key->idx, key->odkey, loginState().OfficeCode);
        } catch (const std::exception &) {
        }
    }
    if (stored) {
        // The whole row as the kept line now has it (a line corrected meanwhile shows its book as
        // stored); a count typed to ship stays while the received count is the one loaded.
        OrderLine &kept = *m_keys.at(g, row);
        // Both values are taken before the loop and the assignment below overwrite their sources.
        // With 10 loaded and 4 typed, a stored count still at 10 puts the 4 back; a stored count
        // of 8 shows 8, since the typed number was based on an outdated receipt.
        const QString typed = g.cell(IpgoAmount, row);
        const bool sameCount = kept.receivedAmount == stored->receivedAmount;
        const LineColumns &columns = ShippingStore::lineColumns();
        for (int i = 0; i < columns.size(); ++i)
            g.setCell(Isbn + i, row, cellText(*stored, columns[i]));
        if (sameCount)
            g.setCell(IpgoAmount, row, typed);
        // The next attempt on this row then works from the stored state and not from the one that
        // just failed to match.
        kept = *stored;
    } else {
        g.setCell(Chulgo, row, QString());
        g.setCell(ChulgoAmount, row, QStringLiteral("0"));
    }
}

// Shared walk for shipping and cancelling. A ticked row without a kept line is noted by its number
// in `missing` and the walk goes on; only a step that returns false ends it, and the false result
// tells the caller that the user has already been given the reason.
bool TfrmReleaseMng::eachTickedLine(QStringList &missing,
                                    const std::function<bool(int row, OrderLine &key, const QString &no)> &step)
{
    for (int row : m_filter->visibleCheckedRows()) {
        OrderLine *key = m_keys.at(*AdvColumnGrid2, row);
        const QString no = AdvColumnGrid2->cell(No, row);
        if (!key) {
            missing.append(no);
            continue;
        }
        if (!step(row, *key, no))
            return false;
    }
    return true;
}

// Finds out why a write matched no single row. The notReceived pointer also sets the mode: given,
// the run is shipping; null, it is cancelling. A failing read here throws on to the caller's
// SqlError handler.
void TfrmReleaseMng::sortUnchanged(ShippingStore &store, int row, const OrderLine &key, const QString &no,
                                   QStringList &skipped, QStringList &changed, QStringList &missing,
                                   QStringList *notReceived)
{
    const std::optional<OrderLine> stored = store.read(key.idx, key.odkey, loginState().OfficeCode);
    const bool shipping = notReceived != nullptr;
    // The first test that fits decides. A shipping row with no receipt, neither stored nor as
    // loaded, was never received; if it was loaded as received and the stored receipt is now gone,
    // it falls through to `changed`, because someone cancelled the receipt in between.
    if (!stored)
        missing.append(no);
    else if (shipping && stored->shipped.isValid())
        skipped.append(no); // shipped already
    else if (shipping && !stored->received.isValid() && !key.received.isValid())
        notReceived->append(no);
    else if (!shipping && !stored->shipped.isValid())
        skipped.append(no); // not shipped
    else
        changed.append(no); // the receipt or the shipment is not the one shown
    // Has to stay last: `key` is the kept line itself, and this call replaces it with the stored
    // one, which would spoil the comparison with key.received above.
    showStoredShipping(row);
}

void TfrmReleaseMng::ship()
{
    Grid &g = *AdvColumnGrid2;
    // A count still open in the cell editor is written to its cell first, since the loop below
    // reads the cells.
    g.commitEdit();
    const QDateTime at = wholeSeconds(QDateTime::currentDateTime()); // one moment for the whole run
    const QString office = loginState().OfficeCode;
    ShippingStore store(mainConnection());
    // Grid row numbers serve directly as progress values, from 1 to the last row. The max keeps
    // the range valid when only the header is there.
    ProgressBar1->setRange(1, std::max(1, g.rowCount() - 1));
    int done = 0;
    QStringList skipped, changed, missing, notReceived;
    const bool finished = eachTickedLine(missing, [&](int row, OrderLine &key, const QString &no) {
        try {
            bool ok = false;
            const QString typed = g.cell(IpgoAmount, row);
            const qint64 amount = typed.trimmed().toLongLong(&ok);
            const QString bare = typed.trimmed();
            const bool digits = !bare.isEmpty() && std::all_of(bare.cbegin(), bare.cend(), [](QChar c) {
                return c >= QLatin1Char('0') && c <= QLatin1Char('9');
            });
            // Catches two kinds of excess. "2147483648" converts but is above kCountMax;
            // "99999999999999999999" does not fit a qint64, so ok is false, and only the digit
            // check tells it from text such as "abc".
            if (amount > kCountMax || (!ok && digits))
                throw BadAmount{typed, true};
            // What remains is an empty cell, text, a fraction such as "1.5" or a negative number.
            // Zero passes.
            if (!ok || amount < 0)
                throw BadAmount{typed};
            // One transaction per line, so a later row that stops the run does not undo the rows
            // shipped before it.
            const int matched = inTransaction(mainConnection(), [&] {
                return store.ship(key, office, at, amount);
            });
            if (matched == 1) {
                // The kept line is changed along with the cells, because cancelShipping hands this
                // same line to the store and must carry the shipment just written.
                key.shipped = at;
                key.shippedAmount = amount;
                g.setCell(Chulgo, row, dateTimeCell(at));
                g.setCell(ChulgoAmount, row, QString::number(amount));
                ++done;
            } else {
                sortUnchanged(store, row, key, no, skipped, changed, missing, &notReceived);
            }
        } catch (const BadAmount &bad) {
            // The refused text stays in the cell for correction as long as the stored received
            // count is the one loaded. The message uses the copy in `bad`, so the refresh cannot
            // alter it.
            showStoredShipping(row);
            // Row number and text are filled in by one arg call, so a "%1" typed into the cell is
            // not taken for a placeholder. The further arg for the maximum is possible because a
            // text that is too large holds a number and no percent sign.
            const QString why = bad.tooLarge
                ? QStringLiteral("no %1: 입고수량 '%2'은(는) %3까지 입력할 수 있습니다.").arg(no, bad.text.trimmed()).arg(kCountMax)
                : QStringLiteral("no %1: 입고수량 '%2'은(는) 0 이상의 정수가 아닙니다.").arg(no, bad.text);
            dialogs().message(this, failureText("출고처리실패.", why), Dialogs::Critical);
            return false;
        } catch (const SqlError &e) {
            showStoredShipping(row);
            dialogs().message(this, failureText("출고처리실패.", e.message()), Dialogs::Critical);
            return false;
        }
        ProgressBar1->setValue(row);
        return true;
    });
    // The failing step has already shown its message, so no summary follows and the bar stays at
    // the last row handled. Rows shipped before that keep their updated cells.
    if (!finished)
        return;
    // The last ticked row is often not the last row of the grid, so the bar is filled by hand.
    ProgressBar1->setValue(ProgressBar1->maximum());
    dialogs().message(this, runSummary(done, QStringLiteral(" 건 출고."), QStringLiteral("이미 출고된 건: "), skipped, changed,
                                       missing, notReceived));
}

// Works like ship() but reads no count from the grid and moves no progress bar. It also stops at
// the first database error, with the lines cancelled until then left cancelled.
void TfrmReleaseMng::cancelShipping()
{
    Grid &g = *AdvColumnGrid2;
    g.commitEdit();
    const QString office = loginState().OfficeCode;
    ShippingStore store(mainConnection());
    int done = 0;
    QStringList skipped, changed, missing;
    const bool finished = eachTickedLine(missing, [&](int row, OrderLine &key, const QString &no) {
        try {
            const int matched = inTransaction(mainConnection(), [&] { return store.cancel(key, office); });
            if (matched == 1) {
                // Clears the shipment in the kept line too, so the line can be shipped again in
                // the same session without a new search.
                key.shipped = LineMoment();
                key.shippedAmount = 0;
                g.setCell(Chulgo, row, QString());
                g.setCell(ChulgoAmount, row, QStringLiteral("0"));
                ++done;
            } else {
                // Without the last argument sortUnchanged treats this as cancelling, so a line
                // with no stored shipment counts as skipped.
                sortUnchanged(store, row, key, no, skipped, changed, missing);
            }
        } catch (const SqlError &e) {
            showStoredShipping(row);
            dialogs().message(this, failureText("출고취소처리실패.", e.message()), Dialogs::Critical);
            return false;
        }
        return true;
    });
    if (!finished)
        return;
    dialogs().message(this,
                      runSummary(done, QStringLiteral(" 건 출고 취소."), QStringLiteral("출고되지 않은 건: "), skipped, changed, missing));
}

void TfrmReleaseMng::exportExcel()
{
    GridWorkbookOptions options;
    options.dropCheckColumn = true;
    // As a number, a 13-digit ISBN may be shown in exponent form in a spreadsheet and a leading
    // zero would be lost.
    options.textColumns = {Isbn};
    SaveGridToWorkbook(this, *AdvColumnGrid2, options);
}

void TfrmReleaseMng::print()
{
    // Puts a value still being typed into its cell, so the printout has it.
    AdvColumnGrid2->commitEdit();
    // The grid alone: no title, date or page numbers.
    GridPrinter::print(this, *AdvColumnGrid2, {QString(), false});
}

} // namespace mossbank
