/*
 * Searches a store of MARC records, lists the hits in a grid, and deletes the ticked ones or
 * writes them to a file. Both searches fill the same grid but keep the full record text in
 * different columns, so each sets m_recordColumn, and the display, the delete and the download
 * read the text through recordOfRow. Deleting and downloading work from ticked rows, so they need
 * a search first. The detailed search appends its rows in one go; the ISBN list search runs under
 * a busy scope and passes rows on through a pacer while it is still reading.
 */
#include "marclist/marc_down_kv_window.h"

#include "core/marc_text_lines.h"
#include "marclist/marc_list_access.h"
#include "marclist/model/kv_marc_download.h"
#include "marclist/model/kv_marc_store.h"
#include "marclist/model/store_search.h"
#include "marclist/record_editor_link.h"
#include "platform/safe_file.h"
#include "platform/ui_pacer.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_header.h"
#include "platform/widgets/memo_helpers.h"
#include "platform/widgets/screen_fit.h"
#include "platform/widgets/window_busy.h"
#include "platform/widgets/window_opener.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace mossbank;

namespace {

// A maxLength of 0 leaves Qt's own limit in force; the year field passes 4 and the two work date
// fields 8.
QLineEdit *edit(QWidget *parent, const char *name, int maxLength = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

// Wrapping is off so that a line on screen is a line of text: the ISBN list and the registration
// list are read line by line, and a wrapped entry would look like two.
QPlainTextEdit *memo(QWidget *parent, const char *name)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLabel *label(QWidget *parent, const QString &text, const char *name = nullptr)
{
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Wraps because the right side has a fixed width, which these long sentences would not fit on one
// line.
QLabel *hint(QWidget *parent, const QString &text)
{
    QLabel *l = label(parent, text);
    l->setWordWrap(true);
    return l;
}

// Counts with splitMarcLines, the split IsbnSearch and Download also read their memos with, so the
// count and the work agree on what a line is.
int lineCount(const QPlainTextEdit *m)
{
    return int(splitMarcLines(m->toPlainText()).size());
}

// The open edit-mode editor, if any.
QWidget *openEditor()
{
    return recordEditorWindow(RecordEditorMode::Edit);
}

} // namespace

// Builds the three parts first, then the busy helper, which needs the finished buttons, and the
// connections last, so that setting up the widgets runs no handler. The widgets are children of
// the window and go with it.
TfrmMarcDown_kv::TfrmMarcDown_kv(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMarcDown_kv"));
    setWindowTitle(QStringLiteral("마크다운로드_kv"));
    // The window is destroyed once its close is accepted, and the store it owns with it; a pointer
    // kept elsewhere is stale from then on.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1300, 720);

    // Left: the two search pages.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto *detail = new QWidget(PageControl1);
    auto *form = new QFormLayout;
    edtIsbn = edit(detail, "edtIsbn");
    edtTitle = edit(detail, "edtTitle");
    edtAuthor = edit(detail, "edtAuthor");
    edtPublisher = edit(detail, "edtPublisher");
    edtPubYear = edit(detail, "edtPubYear", 4);
    edtWorkDate = edit(detail, "edtWorkDate", 8);
    edtWorkDate->setText(QStringLiteral("20141110"));
    edtWorkDateTo = edit(detail, "edtWorkDateTo", 8);
    edtWorkDateTo->hide();
    form->addRow(QStringLiteral("ISBN"), edtIsbn);
    form->addRow(QStringLiteral("서명"), edtTitle);
    form->addRow(QStringLiteral("저자"), edtAuthor);
    form->addRow(QStringLiteral("출판사"), edtPublisher);
    form->addRow(QStringLiteral("출판년"), edtPubYear);
    form->addRow(QStringLiteral("작업일"), edtWorkDate);
    rgGubun = new MarcRadioGroup(QStringLiteral("구분"), {QStringLiteral("국내(1)"), QStringLiteral("해외(2)")}, detail);
    rgGubun->setObjectName(QStringLiteral("rgGubun"));
    rgGubun->setItemIndex(0);
    btnDetailSearch = button(detail, "btnDetailSearch", QStringLiteral("검색"));
    memQueryLog = memo(detail, "memQueryLog");
    memQueryLog->setReadOnly(true);
    auto *detailLayout = new QVBoxLayout(detail);
    detailLayout->addLayout(form);
    auto *gubunRow = new QHBoxLayout;
    gubunRow->addWidget(rgGubun, 1);
    gubunRow->addWidget(btnDetailSearch, 0, Qt::AlignBottom);
    detailLayout->addLayout(gubunRow);
    detailLayout->addWidget(memQueryLog, 1);
    PageControl1->addTab(detail, QStringLiteral("상세검색"));

    auto *isbnPage = new QWidget(PageControl1);
    memIsbnList = memo(isbnPage, "memIsbnList");
    lblIsbnCount = label(isbnPage, QStringLiteral("0"), "lblIsbnCount");
    btnIsbnSearch = button(isbnPage, "btnIsbnSearch", QStringLiteral("검색"));
    lblMarcCount = label(isbnPage, QStringLiteral("0"), "lblMarcCount");
    memNotFound = memo(isbnPage, "memNotFound");
    memNotFound->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: #FFFF00; }"));
    lblNotFoundCount = label(isbnPage, QStringLiteral("0"), "lblNotFoundCount");
    auto *isbnLayout = new QVBoxLayout(isbnPage);
    isbnLayout->addWidget(label(isbnPage, QStringLiteral("검색대상 ISBN")));
    isbnLayout->addWidget(memIsbnList, 2);
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(label(isbnPage, QStringLiteral("isbn count")));
    countRow->addWidget(lblIsbnCount);
    countRow->addStretch(1);
    countRow->addWidget(btnIsbnSearch);
    isbnLayout->addLayout(countRow);
    auto *marcRow = new QHBoxLayout;
    marcRow->addWidget(label(isbnPage, QStringLiteral("marc Count")));
    marcRow->addWidget(lblMarcCount);
    marcRow->addStretch(1);
    isbnLayout->addLayout(marcRow);
    isbnLayout->addWidget(label(isbnPage, QStringLiteral("미검색 ISBN")));
    isbnLayout->addWidget(memNotFound, 1);
    auto *notFoundRow = new QHBoxLayout;
    notFoundRow->addWidget(label(isbnPage, QStringLiteral("No search isbn")));
    notFoundRow->addWidget(lblNotFoundCount);
    notFoundRow->addStretch(1);
    isbnLayout->addLayout(notFoundRow);
    PageControl1->addTab(isbnPage, QStringLiteral("isbn일괄검색"));

    // Middle: the grid. Its check column is logical column 0, shown after "No".
    StringGrid1 = new Grid(ColCount, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // The texts go by logical column, so their order has to match the Col constants: "chk" is
    // column 0 and "MARCFILE" the tenth and last.
    StringGrid1->setHeaderTexts({QStringLiteral("chk"), QStringLiteral("No"), QStringLiteral("Sno"),
                                 QStringLiteral("ISBN"), QStringLiteral("SRH_ISBN"), QStringLiteral("marcStr"),
                                 QStringLiteral("AUTHOR"), QStringLiteral("PUBLISHER"), QStringLiteral("PUBYEAR"),
                                 QStringLiteral("MARCFILE")});
    StringGrid1->setEditable(false);
    StringGrid1->setUserTicks(false);
    StringGrid1->gridHeader()->setCheckBox(false);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // moveSection takes positions on screen, which still equal the logical columns here as nothing
    // has moved yet. Afterwards "No" is drawn first and the check column second, while cell,
    // setCell and the model keep the logical numbers.
    StringGrid1->horizontalHeader()->moveSection(ColNo, ColChk);
    // Relies on the columns from ColAuthor to ColMarc being consecutive. They are hidden but
    // filled by IsbnSearch, and ColMarc then holds the record text that the display, the delete
    // and the download read.
    for (int c = ColAuthor; c <= ColMarc; ++c)
        StringGrid1->setColumnHidden(c, true);

    // Right: the record, the ticks, the delete and the download.
    memRecord = memo(this, "memRecord");
    memRecord->setReadOnly(true);
    UseMarcTextFont(memRecord);
    btnSelectAll = button(this, "btnSelectAll", QStringLiteral("모두 선택"));
    btnUnselectAll = button(this, "btnUnselectAll", QStringLiteral("모두 해제"));
    btnUnselectAll->hide();
    btnDeleteSelected = button(this, "btnDeleteSelected", QStringLiteral("선택삭제"));
    auto *tickRow = new QHBoxLayout;
    tickRow->addWidget(btnSelectAll);
    tickRow->addWidget(btnUnselectAll);
    tickRow->addStretch(1);
    tickRow->addWidget(btnDeleteSelected);

    auto *options = new QGroupBox(QStringLiteral("다운로드 옵션"), this);
    options->setObjectName(QStringLiteral("grpDownload"));
    chk040 = new QCheckBox(QStringLiteral("다운로드할때 040 Tag의 작성자 추가/수정"), options);
    chk040->setObjectName(QStringLiteral("chk040"));
    edt040 = edit(options, "edt040");
    chk049 = new QCheckBox(QStringLiteral("등록번호옵션(049Tag 체크할 경우엔 필수로 기관코드와 제어번호가 있어야한다."), options);
    chk049->setObjectName(QStringLiteral("chk049"));
    memRegList = memo(options, "memRegList");
    chk020 = new QCheckBox(QStringLiteral("020 Tag isbn 을 빼고 다운로드하기"), options);
    chk020->setObjectName(QStringLiteral("chk020"));
    btnDownload = button(options, "btnDownload", QStringLiteral("다운로드"));
    auto *optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(chk040);
    optionsLayout->addWidget(edt040);
    optionsLayout->addWidget(chk049);
    optionsLayout->addWidget(label(options, QStringLiteral("등록번호")));
    optionsLayout->addWidget(memRegList, 1);
    optionsLayout->addWidget(hint(options, QStringLiteral("(기관코드는 기본2자리 이상이다. 예) 7 일 경우 '07'로 표기)")));
    optionsLayout->addWidget(
        hint(options, QStringLiteral("(중요 * 등록번호는 반드시 \"기관코드 | 등록번호 | ISBN\" 형식으로 입력해주십시오)")));
    optionsLayout->addWidget(
        hint(options, QStringLiteral("**  기관코드 등록번호 중에 빈자리는 공백대신에 \"-\"표시를 넣어주세요.")));
    optionsLayout->addWidget(chk020);
    optionsLayout->addWidget(btnDownload, 0, Qt::AlignRight);

    auto *right = new QVBoxLayout;
    right->addWidget(memRecord, 2);
    right->addLayout(tickRow);
    right->addWidget(options, 3);

    auto *leftBox = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(leftBox);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(PageControl1);
    // The sides stay at 300 and 460 pixels and the grid takes all the rest: at the starting width
    // of 1300 that is 540, less margins and spacing.
    leftBox->setFixedWidth(300);
    auto *rightBox = new QWidget(this);
    rightBox->setLayout(right);
    right->setContentsMargins(0, 0, 0, 0);
    rightBox->setFixedWidth(460);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(leftBox);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(rightBox);

    // The list names each button that is connected to an action below; a new button that starts
    // work on the store or the grid belongs in it too.
    m_busy = new WindowBusy(this);
    m_busy->setStartButtons({btnDetailSearch, btnIsbnSearch, btnDeleteSelected, btnDownload, btnSelectAll,
                             btnUnselectAll});

    // toggled fires only on a change, so the first state is set by hand: the box starts unticked,
    // and the agency field therefore disabled and grey.
    update040Box();
    // The searches and the delete catch no store error themselves; whatever they throw leaves
    // through the guardedSlot wrapper, so a direct call to them has to deal with errors itself.
    connect(btnDetailSearch, &QPushButton::clicked, this, guardedSlot([this] { DetailSearch(); }));
    connect(btnIsbnSearch, &QPushButton::clicked, this, guardedSlot([this] { IsbnSearch(); }));
    connect(btnDeleteSelected, &QPushButton::clicked, this, guardedSlot([this] { DeleteSelected(); }));
    connect(btnDownload, &QPushButton::clicked, this, guardedSlot([this] { Download(); }));
    connect(btnSelectAll, &QPushButton::clicked, this, guardedSlot([this] { setAllTicks(true); }));
    connect(btnUnselectAll, &QPushButton::clicked, this, guardedSlot([this] { setAllTicks(false); }));
    connect(chk040, &QCheckBox::toggled, this, guardedSlot([this] { update040Box(); }));
    // textEdited comes from typing and not from setText, so the correction does not call itself.
    // setText moves the cursor to the end, hence the restore: typing "b" into "AC" after the A
    // gives "AbC" with the cursor at 2, and it stays at 2 in "ABC" instead of jumping to 3.
    connect(edt040, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int at = edt040->cursorPosition();
            edt040->setText(upper);
            edt040->setCursorPosition(at);
        }
    });
    connect(memIsbnList, &QPlainTextEdit::textChanged, this, [this] { updateCounts(); });
    // Also fires when IsbnSearch appends missing entries, so that count follows a running search
    // without a call from there.
    connect(memNotFound, &QPlainTextEdit::textChanged, this, [this] { updateCounts(); });
    // Model rows count from 0 and grid rows from 1, hence the + 1. An invalid index, when no row
    // is current, becomes row 0, which empties the record memo.
    connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { showRecord(current.isValid() ? current.row() + 1 : 0); });
    // A click on the row that is already current changes no current row, so the signal above stays
    // silent; this one shows the record again.
    connect(StringGrid1, &Grid::cellClicked, this, [this](int, int row) { showRecord(row); });
    // The index carries the logical column, so the check for ColNo in GridDoubleClick holds
    // although that column is drawn in another place.
    connect(StringGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        guarded([&] { GridDoubleClick(index.column(), index.row() + 1); });
    });
}

TfrmMarcDown_kv::~TfrmMarcDown_kv() = default;

// Makes the store at the first search or delete and returns the same one afterwards, so opening
// the window alone creates none. The reference is valid as long as the window.
KvMarcStore &TfrmMarcDown_kv::store()
{
    if (!m_store)
        m_store = std::make_unique<KvMarcStore>();
    return *m_store;
}

// IsbnSearch is what turns this on, by its busy scope; DetailSearch takes no scope and so does not
// show here.
bool TfrmMarcDown_kv::isSearching() const
{
    return m_busy->isBusy();
}

// The full record text of a grid row, counted from 1. Right only while m_recordColumn matches the
// search that filled the grid: after an ISBN search the visible ColMarcStr holds just the title.
QString TfrmMarcDown_kv::recordOfRow(int row) const
{
    return StringGrid1->cell(m_recordColumn, row);
}

void TfrmMarcDown_kv::showRecord(int row)
{
    memRecord->setPlainText(row > 0 ? recordOfRow(row) : QString());
}

// Ticks or clears all rows and swaps the two buttons, so that one shows at a time and offers the
// opposite of what was just done.
void TfrmMarcDown_kv::setAllTicks(bool ticked)
{
    StringGrid1->checkAll(ticked);
    btnSelectAll->setVisible(!ticked);
    btnUnselectAll->setVisible(ticked);
}

void TfrmMarcDown_kv::update040Box()
{
    const bool on = chk040->isChecked();
    edt040->setEnabled(on);
    edt040->setStyleSheet(on ? QStringLiteral("QLineEdit { background-color: #FFFFFF; }")
                             : QStringLiteral("QLineEdit { background-color: #C0C0C0; }"));
    // Has to come after setEnabled, since a disabled field cannot take the focus.
    if (on)
        edt040->setFocus();
}

// Counts the lines as typed, before batchIsbns has worked on them, so the figure need not equal
// the number of entries IsbnSearch looks up.
void TfrmMarcDown_kv::updateCounts()
{
    lblIsbnCount->setText(QString::number(lineCount(memIsbnList)));
    lblNotFoundCount->setText(QString::number(lineCount(memNotFound)));
}

// Reads the fields and refuses an empty query before touching the grid, so a refused search leaves
// the earlier rows in place. If the store throws later, the grid is already empty and no statement
// is logged.
void TfrmMarcDown_kv::DetailSearch()
{
    KvDetailFields f;
    f.isbn = edtIsbn->text();
    f.title = edtTitle->text();
    f.author = edtAuthor->text();
    f.publisher = edtPublisher->text();
    f.pubYear = edtPubYear->text();
    f.workDate = edtWorkDate->text();
    f.workDateTo = edtWorkDateTo->text();
    // Item 0 is "국내(1)" and item 1 "해외(2)": the index, not the number in the caption, decides.
    f.foreign = rgGubun->itemIndex() == 1;
    if (f.isEmpty()) {
        dialogs().message(this, QStringLiteral("검색할 검색어를 최소 1개이상  입력하세요."));
        return;
    }
    StringGrid1->clearRows();
    memRecord->clear();
    // This search puts the whole record into the visible marcStr column. Set before the rows
    // arrive, so that a row becoming current already finds its text in the right column.
    m_recordColumn = ColMarcStr;
    const KvDetailResult result = store().detailSearch(f);
    memQueryLog->appendPlainText(result.statement);
    GridChunk chunk = StringGrid1->newChunk(int(result.rows.size()));
    int no = 0;
    for (const KvRow &r : result.rows) {
        const int c = chunk.addRow();
        chunk.setCell(ColNo, c, QString::number(++no));
        chunk.setCell(ColSno, c, QString::number(r.no));
        chunk.setCell(ColIsbn, c, r.isbn);
        chunk.setCell(ColSrhIsbn, c, r.srhIsbn);
        chunk.setCell(ColMarcStr, c, r.marc);
    }
    StringGrid1->appendRows(std::move(chunk));
}

// Looks up the listed ISBNs in one call to the store, which reports back in portions. The callback
// only collects rows and missing entries; the pacer's flush moves them to the widgets, so the
// screen is not updated for each record.
void TfrmMarcDown_kv::IsbnSearch()
{
    const QStringList isbns = batchIsbns(splitMarcLines(memIsbnList->toPlainText()));
    if (isbns.isEmpty()) {
        dialogs().message(this, QStringLiteral("검색할 Isbn을 입력하세요."));
        return;
    }
    StringGrid1->clearRows();
    memRecord->clear();
    // Here marcStr shows the title, and the record itself goes to the hidden last column.
    m_recordColumn = ColMarc;
    KvMarcStore &kv = store();
    kv.connection(); // a connection that cannot open is reported before the job starts

    // Ends the busy state on every way out, the early return and a thrown store error included.
    WindowBusy::Scope busy(*m_busy);
    UiPacer pacer;
    m_busy->pace(pacer);
    GridChunk chunk = StringGrid1->newChunk(256);
    QStringList notFound;
    int listed = 0;
    // Hands over what has gathered and starts afresh. The chunk is moved from, so a new one must
    // replace it before the next row is added; clearing notFound keeps an entry from being listed
    // twice.
    pacer.setFlush([&] {
        if (!chunk.isEmpty()) {
            StringGrid1->appendRows(std::move(chunk));
            chunk = StringGrid1->newChunk(256);
        }
        if (!notFound.isEmpty()) {
            memNotFound->appendPlainText(notFound.join(u'\n'));
            notFound.clear();
        }
    });
    // Shows the number of records listed, not of ISBNs done; an ISBN with several records adds
    // several.
    pacer.setProgress([&](int, int) { lblMarcCount->setText(QString::number(listed)); });
    // A few lines a statement: the rows and their order are those of one statement a line.
    int done = 0;
    // Numbering runs on across portions: if the first brings 3 rows they get 1 to 3, and the next
    // portion starts at 4. Progress counts list lines instead, so a portion without any rows still
    // moves it on.
    kv.isbnSearchLines(isbns, [&](QList<KvRow> &&rows, QStringList &&missing, int linesDone) {
        for (const KvRow &r : rows) {
            const int c = chunk.addRow();
            chunk.setCell(ColNo, c, QString::number(++listed));
            chunk.setCell(ColSno, c, QString::number(r.no));
            chunk.setCell(ColIsbn, c, r.isbn);
            chunk.setCell(ColSrhIsbn, c, r.srhIsbn);
            chunk.setCell(ColMarcStr, c, r.title);
            chunk.setCell(ColAuthor, c, r.author);
            chunk.setCell(ColPublisher, c, r.publisher);
            chunk.setCell(ColPubYear, c, r.pubYear);
            chunk.setCell(ColMarc, c, r.marc);
        }
        notFound += missing;
        done = linesDone;
        // The pacer's answer goes back to the search as the callback's result, so it must not be
        // dropped or replaced by a fixed value.
        return pacer.step(done, int(isbns.size()));
    });
    // When the window is closing, the last flush is skipped and no more rows are put into its
    // widgets.
    if (m_busy->closing())
        return;
    // Passes the lines really done rather than the full count, as the search may have ended before
    // the last line.
    pacer.finish(done, int(isbns.size()));
}

// Asks first, then gathers the ticked rows and passes each one's store number together with the
// text the user saw, from which the result can tell changed records from deleted ones. The grid is
// not refreshed: deleted rows stay listed until the next search.
void TfrmMarcDown_kv::DeleteSelected()
{
    if (!askYesNo(QStringLiteral("삭제할까요?."), this))
        return;
    // pairs and seen run in parallel, entry i of both being the same row, so they must be filled
    // together. The row number goes along because the messages name rows as the grid counts them.
    QList<QPair<int, qint64>> pairs;
    QStringList seen; // the grid is read-only: its record cell is the text the search read
    for (int row : StringGrid1->checkedRows()) {
        pairs.append({row, StringGrid1->cell(ColSno, row).toLongLong()});
        seen.append(recordOfRow(row));
    }
    if (pairs.isEmpty()) {
        dialogs().message(this, QStringLiteral("선택한 아이템이 없습니다."));
        return;
    }
    const KvDeleteResult result = store().deletePairs(pairs, seen);
    // Grid rows start at 1, so 0 is free to mean that nothing failed.
    if (result.failedRow > 0) {
        dialogs().message(this, QStringLiteral("삭제중 에러발생. Data확인요망-") + result.error, Dialogs::Warning);
        return;
    }
    // One run can have several outcomes, so each adds its own line: with rows 2 and 5 already gone
    // and others deleted, the message has "삭제완료" and then a line with the count 2 and "2,5".
    QStringList lines;
    if (result.deleted > 0)
        lines << QStringLiteral("삭제완료");
    if (!result.goneRows.isEmpty()) {
        QStringList rows;
        for (int r : result.goneRows)
            rows << QString::number(r);
        lines << QStringLiteral("이미 저장소에 없는 레코드 %1건 (행: %2)").arg(result.goneRows.size()).arg(rows.join(u','));
    }
    if (!result.changedRows.isEmpty()) {
        QStringList rows;
        for (int r : result.changedRows)
            rows << QString::number(r);
        lines << QStringLiteral("읽어 온 뒤 다른 사용자가 수정하여 삭제하지 않은 레코드 %1건 (행: %2)")
                     .arg(result.changedRows.size())
                     .arg(rows.join(u','));
    }
    dialogs().message(this, lines.join(u'\n'));
}

// Builds the whole output in memory before asking for a file name, so that a stop message or an
// empty result ends it with no file touched.
void TfrmMarcDown_kv::Download()
{
    // An unticked 040 option only brings a notice and the download goes on; a ticked one with a
    // blank agency stops it, as there would be nothing to write into the tag.
    if (!chk040->isChecked()) {
        dialogs().message(this, kv_download_text::no040());
    } else if (edt040->text().trimmed().isEmpty()) {
        dialogs().message(this, kv_download_text::empty040());
        edt040->setFocus();
        return;
    }
    // Each row goes with its number, its SRH_ISBN cell and its record text, read from the grid and
    // not from the store again, so the file holds the records as the search found them.
    QList<KvDownloadRow> rows;
    for (int row : StringGrid1->checkedRows())
        rows.append({row, StringGrid1->cell(ColSrhIsbn, row), recordOfRow(row)});
    KvDownloadOptions options;
    options.set040 = chk040->isChecked();
    options.agency = edt040->text();
    options.set049 = chk049->isChecked();
    options.regLines = splitMarcLines(memRegList->toPlainText());
    options.drop020 = chk020->isChecked();
    const KvDownload download = BuildKvDownload(rows, options);
    if (!download.stopMessage.isEmpty()) {
        dialogs().message(this, download.stopMessage);
        return;
    }
    const QString notes = download.output.notes();
    // Covers both no ticked rows and ticked rows of which none could be written; in the second
    // case the notes, if any, follow the message.
    if (download.output.written == 0) {
        dialogs().message(this, notes.isEmpty() ? kv_download_text::noItems()
                                                : kv_download_text::noItems() + u'\n' + notes);
        return;
    }
    // The proposed name is the current time down to the second, joined by underscores because a
    // colon is not allowed in Windows file names.
    const QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss"));
    const QString chosen = dialogs().saveFile(
        this, QString(), name, QStringLiteral("MRC(*.mrc);;MAC(*.mac);;TEXT(*.txt);;All Files(*.*)"));
    if (chosen.isEmpty())
        return;
    // The naming step can turn the chosen name into another path, so the question about an
    // existing file is asked for the final path, the one that is written.
    const QString path = MarcOutputFileName(chosen, MarcSaveNaming{QStringLiteral("mrc")});
    if (QFileInfo::exists(path) && !askYesNo(marc_save_text::exchangeExists(), this))
        return;
    try {
        writeFileAtomically(path, download.output.data);
    } catch (const FileError &e) {
        dialogs().message(this, e.message(), Dialogs::Warning);
        return;
    }
    // Comes after the write, so the notes appear only with a file that was really saved.
    if (!notes.isEmpty())
        dialogs().message(this, notes, Dialogs::Warning);
}

// Opens the record editor through the registered opener. Header positions and the "No" column do
// nothing, and neither does a double click when no opener is registered.
void TfrmMarcDown_kv::GridDoubleClick(int col, int row)
{
    if (row < 1 || col == ColNo)
        return;
    const WindowOpeners::Opener opener = windowOpeners().find(QStringLiteral("TfrmMakeMarc"));
    if (!opener)
        return;
    if (!marcListAccess()) {
        dialogs().message(this, kMarcListNotOpen);
        return;
    }
    // Has to be read before opener() runs, since afterwards an editor may exist either way. Only a
    // newly made one gets the starting size; one already open keeps the size the user gave it.
    const bool existed = openEditor() != nullptr;
    opener();
    if (!existed) {
        if (QWidget *editor = openEditor())
            resizeOnScreen(editor, QSize(899, 640));
    }
}
