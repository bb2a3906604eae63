/*
 * Moves order lines between a workbook, an editable grid and the database. readExcelFile() and
 * prefixSearch() fill the grid, batchSupplier() and the cell editors correct it, and upload()
 * turns the chosen rows back into lines and stores them under a fresh key. prefixSearch() alone
 * fills m_shown, the stored lines behind the rows, and deleteByName() works from it, so a search
 * has to come before a delete. Reading, searching and uploading hold a WindowBusy scope, which
 * also keeps the supplier refresh on window activation from running in the middle of them.
 */
#include "supply/order_mng_window.h"

#include "core/string_helpers.h"
#include "platform/sql_error.h"
#include "platform/sql_transaction.h"
#include "platform/ui_pacer.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_delegate.h"
#include "platform/widgets/grid_filter.h"
#include "platform/widgets/grid_workbook_save.h"
#include "platform/widgets/load_excel_to_grid.h"
#include "platform/widgets/window_busy.h"
#include "platform/widgets/window_opener.h"
#include "platform/widgets/form_fields.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "supply/isbn_lookup_worker.h"
#include "supply/model/pubdate_key.h"
#include "supply/model/clock_keys.h"
#include "supply/model/order_line_store.h"
#include "supply/model/order_upload_rules.h"
#include "supply/model/supplier_store.h"
#include "supply/supplier_register_window.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace mossbank {

using namespace OrderGridCol;


// One title per grid column, in the order of the column constants; the empty first one belongs to
// the check column. A new column needs its title at the same position here.
QStringList TfrmOrderMng::columnTitles()
{
    return {QString(),           QStringLiteral("no"),     QStringLiteral("ISBN"),   QStringLiteral("주문처"),
            QStringLiteral("발주처(거래처)"), QStringLiteral("수서번호"), QStringLiteral("서명"), QStringLiteral("저자"),
            QStringLiteral("출판사"),   QStringLiteral("출판일"), QStringLiteral("가격"), QStringLiteral("수량"),
            QStringLiteral("긴급"),     QStringLiteral("주문목록명")};
}

// Builds the widgets, then the busy guard that takes the start buttons, then the connections.
// Widgets created with this window as parent are deleted by Qt along with it. The supplier lists
// start empty and are filled by activate() once the window becomes active.
TfrmOrderMng::TfrmOrderMng(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOrderMng"));
    setWindowTitle(QStringLiteral("주문도서등록"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1200, 700);

    edOrderName = new QLineEdit(this);
    edOrderName->setObjectName(QStringLiteral("edOrderName"));
    edOrderName->setMaxLength(kOrderListNameMax);
    edOrderName->setMinimumWidth(220);
    cbselectbaljulist = new QComboBox(this);
    cbselectbaljulist->setObjectName(QStringLiteral("cbselectbaljulist"));
    cbselectbaljulist->setEditable(false);
    cbselectbaljulist->setMinimumWidth(160);
    cbselectbaljulist->setToolTip(QStringLiteral("(발주처(거래처)를 모두 동일하게 적용하고자 할 경우 선택.)"));

    BtnExcelLoad = button(this, "BtnExcelLoad", QStringLiteral("주문Excel가져오기"));
    BtnUpload = button(this, "BtnUpload", QStringLiteral("저장(업로드)"));
    BtnBatchSupplier = button(this, "BtnBatchSupplier", QStringLiteral("발주처일괄수정"));
    BtnPrefixSearch = button(this, "BtnPrefixSearch", QStringLiteral("전방일치 검색"));
    BtnDeleteByItem = button(this, "BtnDeleteByItem", QStringLiteral("도서건별삭제"));
    BtnDeleteByName = button(this, "BtnDeleteByName", QStringLiteral("목록명으로 삭제\n(주문목록명 일치해야함)"));
    BtnAddSupplier = button(this, "BtnAddSupplier", QStringLiteral("발주처(거래처)추가등록"));
    BtnIsbnExtract = button(this, "BtnIsbnExtract", QStringLiteral("ISBN 추출"));
    BtnExcelSave = button(this, "BtnExcelSave", QStringLiteral("엑셀저장"));

    CountLabel = new QLabel(QStringLiteral("0"), this);
    CountLabel->setObjectName(QStringLiteral("CountLabel"));
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();

    AdvColumnGrid1 = new Grid(Count, this);
    AdvColumnGrid1->setObjectName(QStringLiteral("AdvColumnGrid1"));
    AdvColumnGrid1->setHeaderTexts(columnTitles());
    // Row 0 holds the titles, so two rows mean the titles and one empty line; the data loops of
    // this window therefore start at row 1.
    AdvColumnGrid1->setRowCount(2);
    GridDelegate *editors = AdvColumnGrid1->gridDelegate();
    // The entries of this drop-down list come later, from setSupplierNames().
    editors->setColumnEditor(Baljucom, GridEditorKind::DropDownList);
    editors->setColumnEditor(Price, GridEditorKind::WholeNumber);
    editors->setColumnEditor(Amount, GridEditorKind::Spin);
    // The text columns edit in the multi-line box: a pasted title may hold line breaks.
    for (int col : {No, Isbn, Jumuncom, Suseonum, Title, Author, Pub, PubDate})
        editors->setColumnEditor(col, GridEditorKind::MultiLine);
    m_filter = new GridFilter(AdvColumnGrid1);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("주문목록명"), this));
    top->addWidget(edOrderName);
    for (QPushButton *b : {BtnExcelLoad, BtnUpload, BtnPrefixSearch, BtnDeleteByItem, BtnDeleteByName})
        top->addWidget(b);
    top->addStretch();
    auto *second = new QHBoxLayout;
    second->addWidget(new QLabel(QStringLiteral("발주처선택"), this));
    second->addWidget(cbselectbaljulist);
    for (QPushButton *b : {BtnBatchSupplier, BtnAddSupplier, BtnIsbnExtract, BtnExcelSave})
        second->addWidget(b);
    second->addWidget(CountLabel);
    second->addWidget(new QLabel(QStringLiteral("건"), this));
    second->addWidget(ProgressBar1, 1);
    second->addWidget(StatusLabel, 1);
    auto *hint = new QLabel(QStringLiteral("※ ISBN 추출은 서명, 저자, 출판사로 검색합니다. 서명의 판차(개정판 등)와 저자의 역할어, "
                                           "공저자는 미리 지워 주세요."),
                            this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(second);
    layout->addWidget(hint);
    layout->addWidget(AdvColumnGrid1, 1);

    m_busy = new WindowBusy(this);
    // BtnAddSupplier is left out of the list: it only opens another window and touches no rows
    // here.
    m_busy->setStartButtons({BtnExcelLoad, BtnUpload, BtnBatchSupplier, BtnPrefixSearch, BtnDeleteByItem,
                             BtnDeleteByName, BtnIsbnExtract, BtnExcelSave});
    // While a job runs the rows stay where they are: no sorting, no filtering.
    connect(m_busy, &WindowBusy::busyChanged, this, [this](bool on) {
        QHeaderView *header = AdvColumnGrid1->horizontalHeader();
        header->setSectionsClickable(!on);
        header->setContextMenuPolicy(on ? Qt::NoContextMenu : Qt::CustomContextMenu);
    });
    connect(BtnExcelLoad, &QPushButton::clicked, this, &TfrmOrderMng::readExcel);
    connect(BtnUpload, &QPushButton::clicked, this, &TfrmOrderMng::upload);
    connect(BtnBatchSupplier, &QPushButton::clicked, this, &TfrmOrderMng::batchSupplier);
    connect(BtnPrefixSearch, &QPushButton::clicked, this, &TfrmOrderMng::prefixSearch);
    connect(BtnDeleteByItem, &QPushButton::clicked, this, &TfrmOrderMng::deleteByName);
    connect(BtnDeleteByName, &QPushButton::clicked, this, &TfrmOrderMng::deleteByName);
    connect(BtnIsbnExtract, &QPushButton::clicked, this, &TfrmOrderMng::extractIsbns);
    connect(BtnExcelSave, &QPushButton::clicked, this, &TfrmOrderMng::saveExcel);
    connect(BtnAddSupplier, &QPushButton::clicked, this, [] { openWindow<TfrmRegBaljucom>(); });
    // A supplier changed by hand needs its colour worked out again; edits in the other columns
    // have no follow-up here.
    connect(AdvColumnGrid1, &Grid::cellEdited, this, [this](int col, int row) {
        if (col == Baljucom)
            colourSupplier(row);
    });
}

TfrmOrderMng::~TfrmOrderMng() = default;

// The type is tested first for a reason: setters in the constructor, such as the window title,
// already send events here while m_busy is still null, and the short circuit keeps it from being
// dereferenced.
bool TfrmOrderMng::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && !m_busy->isBusy())
        activate();
    return QWidget::event(e);
}

// Reads the registered suppliers anew on each activation, so one added in the register window is
// offered on return. A failed read goes to the status label only; a dialog here would activate
// this window again on closing and so start the next read.
void TfrmOrderMng::activate()
{
    ProgressBar1->hide();
    try {
        const QStringList names = SupplierStore(mainConnection()).names();
        // None registered: the lists keep what they offer.
        if (!names.isEmpty())
            setSupplierNames(names);
    } catch (const std::exception &e) {
        StatusLabel->setText(QStringLiteral("거래처 목록을 읽지 못했습니다: ") + QString::fromUtf8(e.what()));
    }
}

// Replaces the names in the three places that offer them: the combo box, the grid's cell editor
// and the column filter. The chosen name survives if it is still listed. With A, B, C and B
// chosen, a new list A, C gives findText() -1, so index 0 and A become the choice.
void TfrmOrderMng::setSupplierNames(const QStringList &names)
{
    m_suppliers = names;
    const QString shown = cbselectbaljulist->currentText();
    cbselectbaljulist->clear();
    cbselectbaljulist->addItems(names);
    const int again = cbselectbaljulist->findText(shown);
    cbselectbaljulist->setCurrentIndex(again >= 0 ? again : 0);
    AdvColumnGrid1->gridDelegate()->setColumnItems(Baljucom, names);
    m_filter->setFilterList(Baljucom, names);
}

// Red marks a supplier that is not in m_suppliers; the comparison is exact, so a stray blank is
// enough to turn it red. An invalid QColor() takes the cell's own colour away again.
void TfrmOrderMng::colourSupplier(int row)
{
    const bool known = m_suppliers.contains(AdvColumnGrid1->cell(Baljucom, row));
    AdvColumnGrid1->setCellTextColor(row, Baljucom, known ? QColor() : QColor(Qt::red));
}

// Counts the rows with text in at least one column after the check column. The break counts a row
// once however many cells are filled, and the empty row of a fresh grid gives 0.
void TfrmOrderMng::showCount()
{
    int filled = 0;
    for (int row = 1; row < AdvColumnGrid1->rowCount(); ++row) {
        for (int col = 1; col < Count; ++col) {
            if (!AdvColumnGrid1->cell(col, row).isEmpty()) {
                ++filled;
                break;
            }
        }
    }
    CountLabel->setText(QString::number(filled));
}

// upload(), batchSupplier() and extractIsbns() all ask here, so they agree on which rows are
// chosen.
QList<int> TfrmOrderMng::rowsToActOn() const
{
    return m_filter->visibleCheckedRows();
}

// An empty path makes readExcelFile() call the loader that gets only a file filter and no file.
void TfrmOrderMng::readExcel()
{
    readExcelFile(QString());
}

void TfrmOrderMng::readExcelFile(const QString &path)
{
    if (m_busy->isBusy())
        return;
    WindowBusy::Scope busy(*m_busy);
    m_shown.clear(); // the sheet's rows are no stored lines
    // A set, because it is asked once per loaded row and a list would be scanned from its start
    // each time. The row callback holds it by reference, so it has to outlive the load call below.
    const QSet<QString> known(m_suppliers.cbegin(), m_suppliers.cend());
    ExcelLoadSettings settings;
    settings.parent = this;
    settings.filter = QStringLiteral("XLS;XLSX (*.xls *.xlsx)");
    settings.behindCheckColumn = true;
    // The sheet supplies the columns from "no" to "수량". Of the 14 titles, the check column and the
    // last two, "긴급" and "주문목록명", are not read from it, which leaves 11.
    settings.fixedColumns = 11;
    settings.onBusy = [this](bool on) { ProgressBar1->setVisible(on); };
    settings.onProgress = [this](int done, int total) {
        // A maximum of 0 with a minimum of 0 would turn the bar into Qt's endless busy animation,
        // so an empty sheet still gets 1.
        ProgressBar1->setMaximum(std::max(1, total));
        ProgressBar1->setValue(done);
    };
    settings.onRow = [this, &known](int row) {
        Grid &g = *AdvColumnGrid1;
        // A line searched before keeps nothing of its own in the columns the sheet does not fill.
        g.setCell(Emergency, row, QString());
        g.setCell(ListName, row, QString());
        g.setCellTextColor(row, Isbn, QColor());
        g.setCellTextColor(row, Baljucom, known.contains(g.cell(Baljucom, row)) ? QColor() : QColor(Qt::red));
    };
    if (path.isEmpty())
        LoadExcelToGrid(*AdvColumnGrid1, settings);
    else
        LoadExcelFileToGrid(*AdvColumnGrid1, path, settings);
    ProgressBar1->hide();
    // Filter, column widths and count come after the load because they depend on the finished
    // cells.
    m_filter->apply();
    AdvColumnGrid1->fitColumns(); // an ISBN or a title is not cut
    showCount();
}

// Works in stages: the name and the chosen rows are checked, the rows become lines, and the lines
// are written in one transaction. A single bad cell ends it at the second stage, before the
// database is touched. lines[i] belongs to rows[i] throughout, which the date note at the end
// relies on.
void TfrmOrderMng::upload()
{
    // Puts the text of an open editor into its cell first; otherwise the value still being typed
    // would be missing from the upload.
    AdvColumnGrid1->commitEdit();
    if (edOrderName->text().isEmpty()) {
        dialogs().message(this, QStringLiteral("저장할 주문목록이름을 입력해주세요"));
        return;
    }
    const QList<int> rows = rowsToActOn();
    if (rows.isEmpty()) {
        dialogs().message(this, QStringLiteral("업로드 할 데이타를 체크해주세요!"));
        return;
    }
    WindowBusy::Scope busy(*m_busy);
    // Every cell is checked before anything is written.
    QList<OrderLine> lines;
    lines.reserve(rows.size());
    const QStringList headers = AdvColumnGrid1->headerTexts();
    try {
        for (int row : rows)
            lines.append(orderLineFromRow([&](int col) { return AdvColumnGrid1->cell(col, row); }, row, headers));
    } catch (const OrderInputError &e) {
        dialogs().message(this, orderUploadFailureText(e.detail()), Dialogs::Critical);
        return;
    }
    ProgressBar1->setRange(0, int(lines.size()));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    ProgressBar1->repaint();
    const LoginState &login = loginState();
    QElapsedTimer sincePaint;
    sincePaint.start();
    try {
        QSqlDatabase db = mainConnection();
        // The list key is reserved inside the same transaction that inserts the lines using it,
        // and its stamp goes with them, so key and lines belong to one unit of work.
        inTransaction(db, [&] {
            const ClockKey key = reserveClockKey(db, ClockKeyKind::OrderList);
            // No events while the transaction is open: the bar is only repainted.
            OrderLineStore(db).insertOrderList(key.key, StrLeftWhole(edOrderName->text(), kOrderListNameMax),
                                               key.stamp, lines, login.UserID, login.OfficeCode, [&](int done) {
                                                   // Draws at most once per interval, so painting does
                                                   // not slow down a long list. With an interval of 100
                                                   // ms and 1 ms per line, about one line in a hundred
                                                   // would move the bar. The last steps may go undrawn,
                                                   // which is why the bar is set to its maximum after
                                                   // the commit.
                                                   if (sincePaint.elapsed() >= UiPacer::kDefaultIntervalMs) {
                                                       ProgressBar1->setValue(done);
                                                       ProgressBar1->repaint();
                                                       sincePaint.restart();
                                                   }
                                               });
        });
    } catch (const SqlError &e) {
        // message() is already a QString, while the what() bytes of other exceptions have to be
        // read as UTF-8.
        dialogs().message(this, orderUploadFailureText(e.message()), Dialogs::Critical);
        return;
    } catch (const std::exception &e) {
        dialogs().message(this, orderUploadFailureText(QString::fromUtf8(e.what())), Dialogs::Critical);
        return;
    }
    ProgressBar1->setValue(ProgressBar1->maximum());
    // Pairs each grid row with the date of its line for the closing message: rows 3 and 7 give {3,
    // lines[0].pubdate} and {7, lines[1].pubdate}.
    QList<PubDateKey::TypedDate> dates;
    for (int i = 0; i < rows.size(); ++i)
        dates.append({rows.at(i), lines.at(i).pubdate});
    dialogs().message(this, PubDateKey::doneWithNote(QStringLiteral("저장완료!"), dates));
    ProgressBar1->hide();
}

// Changes cells of the grid only; the names reach the database when upload() is run.
void TfrmOrderMng::batchSupplier()
{
    if (dialogs().question(this, QStringLiteral("발주처를 일괄수정합니다. ok?")) != Dialogs::Yes)
        return;
    const QString supplier = cbselectbaljulist->currentText();
    if (supplier.isEmpty())
        return; // nothing chosen: nothing to write
    for (int row : rowsToActOn()) {
        AdvColumnGrid1->setCell(Baljucom, row, supplier);
        // The name comes from the same list as m_suppliers, so this removes the red that an
        // unknown name had left.
        colourSupplier(row);
    }
}

// The name is trimmed only to test for emptiness and is searched as typed. The query runs before
// the grid is cleared, so a failed search leaves the old rows and their lines in m_shown as they
// were.
void TfrmOrderMng::prefixSearch()
{
    const QString name = edOrderName->text();
    if (name.trimmed().isEmpty()) {
        dialogs().message(this, QStringLiteral("검색할 주문목록이름을 입력해주세요"));
        return;
    }
    WindowBusy::Scope busy(*m_busy);
    QList<OrderLine> found;
    try {
        const LoginState &login = loginState();
        found = OrderLineStore(mainConnection()).findByListPrefix(name, login.isMasterOffice(), login.OfficeCode);
    } catch (const std::exception &e) {
        dialogs().message(this, QStringLiteral("검색실패.\n\n") + QString::fromUtf8(e.what()), Dialogs::Critical);
        return;
    }
    Grid &g = *AdvColumnGrid1;
    // Rows and kept lines are dropped together, or a later delete could act on lines that are no
    // longer listed.
    g.clearRows();
    m_shown.clear();
    if (found.isEmpty()) {
        g.setRowCount(2);
        CountLabel->setText(QStringLiteral("0"));
        dialogs().message(this, QStringLiteral("검색결과가 없습니다. "));
        return;
    }
    ProgressBar1->setRange(0, int(found.size()));
    ProgressBar1->show();
    UiPacer pacer;
    m_busy->pace(pacer);
    // Rows are collected in a chunk and enter the grid a block at a time through the flush
    // callback, not one by one.
    GridChunk chunk = g.newChunk();
    int filled = 0;
    int chunkFirst = 0; // index in `found` of the chunk's first row
    // First row and size are read before the append changes the one and the move gives up the
    // other. With only the titles in the grid and a first chunk of 50 lines, found[0] to found[49]
    // are kept for rows 1 to 50 and chunkFirst becomes 50; the next chunk then starts at row 51
    // with found[50]. The moved-from chunk is replaced before more rows are added.
    pacer.setFlush([&] {
        const int first = g.rowCount();
        const int rows = chunk.size();
        g.appendRows(std::move(chunk));
        m_shown.keepAppended(g, first, found.mid(chunkFirst, rows));
        chunkFirst += rows;
        chunk = g.newChunk();
    });
    pacer.setProgress([&](int done, int) {
        ProgressBar1->setValue(done);
        CountLabel->setText(QString::number(done));
    });
    for (const OrderLine &l : found) {
        const int r = chunk.addRow();
        chunk.setCell(No, r, QString::number(l.idx));
        chunk.setCell(Isbn, r, l.isbn);
        chunk.setCell(Jumuncom, r, l.jumuncom);
        // The grid has a single supplier column, so only the first of the line's suppliers is
        // shown.
        chunk.setCell(Baljucom, r, l.supplier[0]);
        chunk.setCell(Suseonum, r, l.suseonum);
        chunk.setCell(Title, r, l.title);
        chunk.setCell(Author, r, l.author);
        chunk.setCell(Pub, r, l.pub);
        chunk.setCell(PubDate, r, l.pubdate);
        chunk.setCell(Price, r, QString::number(l.price));
        chunk.setCell(Amount, r, QString::number(l.amount));
        chunk.setCell(Emergency, r, l.emergency);
        chunk.setCell(ListName, r, l.listName);
        // A true result ends the fill early; filled then holds the number of rows reached, and
        // that is what finish() is told.
        if (pacer.step(++filled, int(found.size())))
            break;
    }
    // Rows added since the last flush exist only in the chunk, and the flush callback is the one
    // place that appends them. Colours, filter and widths therefore have to wait until after this
    // call.
    pacer.finish(filled, int(found.size()));
    for (int row = 1; row < g.rowCount(); ++row)
        colourSupplier(row);
    m_filter->apply();
    g.fitColumns();
    ProgressBar1->hide();
}

// Deletes by the name as typed, within the office of the login, and passes along the lines on
// screen so the store can tell apart what was deleted, changed, already gone or never shown. Ticks
// play no part: the list goes as a whole.
void TfrmOrderMng::deleteByName()
{
    const QString name = edOrderName->text();
    if (name.trimmed().isEmpty()) {
        dialogs().message(this, QStringLiteral("삭제할 주문목록이름을 입력해주세요"));
        return;
    }
    // Only the lines the window lists: a list uploaded or changed by another user since is not
    // deleted unseen.
    QList<OrderLine> shown;
    const Grid &g = *AdvColumnGrid1;
    // Rows without a stored line are passed over. After a workbook was read that is each of them,
    // because readExcelFile() empties m_shown.
    for (int row = 1; row < g.rowCount(); ++row) {
        if (const OrderLine *line = m_shown.at(g, row))
            shown.append(*line);
    }
    ListDeleteResult result;
    try {
        QSqlDatabase db = mainConnection();
        result = inTransaction(db, [&] { return OrderLineStore(db).deleteByListName(loginState().OfficeCode, name, shown); });
    } catch (const SqlError &e) {
        dialogs().message(this, QStringLiteral("삭제처리실패.\n\n") + e.message(), Dialogs::Critical);
        return;
    } catch (const std::exception &e) {
        dialogs().message(this, QStringLiteral("삭제처리실패.\n\n") + QString::fromUtf8(e.what()), Dialogs::Critical);
        return;
    }
    // None of the listed lines belonged to the named list, so the user is told to search first and
    // the grid stays as it is.
    if (result.shown == 0) {
        dialogs().message(this, QStringLiteral("삭제할 주문목록이 화면에 없습니다. 먼저 주문목록이름으로 검색하세요."
                                               " (자사 주문목록만 삭제됩니다)"));
        return;
    }
    // Gives the count and the line numbers: 12 and 15 become "2 (no: 12, 15)".
    const auto numbers = [](const QList<qint64> &idxs) {
        QStringList nos;
        for (qint64 idx : idxs)
            nos.append(QString::number(idx));
        return QStringLiteral("%1 (no: %2)").arg(idxs.size()).arg(nos.join(QStringLiteral(", ")));
    };
    QString text = QStringLiteral("삭제완료");
    if (!result.changed.isEmpty() || !result.gone.isEmpty() || result.notShown > 0) {
        text += QStringLiteral(": %1 건\n").arg(result.deleted);
        if (!result.changed.isEmpty())
            text += QStringLiteral("\n다른 사용자가 먼저 변경하여 삭제하지 않은 건: ") + numbers(result.changed);
        if (!result.gone.isEmpty())
            text += QStringLiteral("\n이미 삭제되어 찾을 수 없는 건: ") + numbers(result.gone);
        if (result.notShown > 0)
            text += QStringLiteral("\n화면에 없는 같은 이름의 도서 %1 건은 삭제하지 않았습니다 (검색 후 다시 확인하세요).")
                        .arg(result.notShown);
    }
    dialogs().message(this, text);
    // Searches the same text again, so that the rows and m_shown match what is left. As the search
    // goes by prefix, other lists starting with this name show up too; if nothing remains, it ends
    // in the message that nothing was found.
    prefixSearch();
}

// Only starts the lookup: the work is handed to a TGet_ISBN that gets this window, and the method
// returns without waiting for a result.
void TfrmOrderMng::extractIsbns()
{
    // The title row is not counted, so a grid of 5 rows gives a range of 0 to 4; the lower bound
    // of 0 covers a grid without rows.
    ProgressBar1->setRange(0, std::max(0, AdvColumnGrid1->rowCount() - 1));
    ProgressBar1->setValue(0);
    StatusLabel->clear();
    if (rowsToActOn().isEmpty()) {
        dialogs().message(this, QStringLiteral("ISBN을 추출할 데이타를 체크해주세요!"));
        return;
    }
    if (m_busy->isBusy())
        return;
    ProgressBar1->show();
    // m_lookup is a QPointer, which turns null by itself when the object is deleted, so it cannot
    // be left dangling.
    m_lookup = new TGet_ISBN(*this);
    m_lookup->start();
}

// ISBN, "수서번호" and publication date are saved as text, since a spreadsheet would read such digits
// as numbers and drop leading zeros: 0012 would become 12.
void TfrmOrderMng::saveExcel()
{
    GridWorkbookOptions options;
    options.dropCheckColumn = true;
    options.textColumns = {Isbn, Suseonum, PubDate};
    SaveGridToWorkbook(this, *AdvColumnGrid1, options, QStringLiteral("엑셀 (*.xlsx)"));
}

} // namespace mossbank
