/*
 * Ties the list window's search, apply, tag-sort and delete buttons to the record store and keeps
 * grid rows, memos and stored texts in step. A search fills a page's grid and notes, under each
 * stored row's id, the text it was read with. An apply, from the button or from a cell edit, runs
 * through applyRow, which sorts the record and refills the row, and then storeRow, which inserts
 * it or updates it against the noted text. Deletes are held to the same texts. Rows are followed
 * by id because questions and removals can change their numbers.
 */
#include "marclist/marc_list_store_actions.h"

#include "core/cp949.h"
#include "core/isbn.h"
#include "core/marc_line_sort.h"
#include "core/marc_text_lines.h"
#include "core/text_helpers.h"
#include "marclist/model/apply_record.h"
#include "marclist/ddc_lc_panel.h"
#include "marclist/marc_batch_fill.h"
#include "marclist/model/marc_edit_rules.h"
#include "marclist/model/older_isbn_texts.h"
#include "marclist/marc_grid_row.h"
#include "marclist/marc_list_window.h"
#include "marclist/model/store_search.h"
#include "platform/error_kinds.h"
#include "platform/safe_file.h"
#include "platform/widgets/application.h"
#include "platform/widgets/ask_again.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/form_fields.h"
#include "platform/widgets/grid.h"
#include "session/data_module.h"
#include "session/login_state.h"

#include <algorithm>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace mossbank {

namespace {

const QString kNoSearchTerm = QStringLiteral("검색할 검색어를 최소 1개이상  입력하세요.");
const QString kNoIsbnList = QStringLiteral("검색할 Isbn을 입력하세요.");
const QString kLoadSource = QStringLiteral("Load한 목록은 ISBN으로 검색한 결과입니다.");
const QString kMyDbNeedsOffice = QStringLiteral("사용자의 회사코드가 없어 My DB를 검색할 수 없습니다.");
const QString kNothingTicked = QStringLiteral("일괄변환할 마크를 선택하지 않았습니다.");
const QString kAskDeleteStore = QStringLiteral("선택한 마크를 삭제할까요?.");
const QString kNothingToDeleteStore = QStringLiteral("삭제할 MARC를 선택하지 않았습니다.");
const QString kDeleteFailed = QStringLiteral("삭제중 에러발생. Data확인요망-");
// Filled by two chained arg calls, the count into %1 and then the row list into %2, so a rewording
// must keep both marks.
const QString kDeleteChangedByOther =
    QStringLiteral("\n%1건은 읽어 온 뒤 다른 사용자가 수정한 마크여서 삭제하지 않았습니다 (행: %2). 다시 조회한 뒤 확인하세요.");
const QString kDeleteUnread =
    QStringLiteral("\n%1건은 DB에서 읽어 온 마크가 아니어서 삭제하지 않았습니다 (행: %2). ISBN으로 검색한 뒤 삭제하세요.");
const QString kDeleteNeedsNumber = QStringLiteral("DB에 저장되지 않은(Sno가 없는) 행이 선택되어 있어 삭제하지 않았습니다.");
const QString kPartTitleNeedsPart = QStringLiteral("권차서명은 반드시 권차(245 $n)이 있어야 합니다.");
constexpr int kChunkRows = 500;

int lineCount(const QPlainTextEdit *memo)
{
    // An empty document still has one block, so empty text is tested first to give 0. Blank lines
    // count as well: two lines that both end in a newline make three blocks.
    return memo->toPlainText().isEmpty() ? 0 : memo->document()->blockCount();
}

} // namespace

// The window must have laid out its pages and buttons by now: the builders look up sheets and
// grids, and wireButtons throws for a name the window lacks. The window is the QObject parent, so
// it also destroys this object.
MarcListStoreActions::MarcListStoreActions(TfrmMarcDown *window, std::function<QSqlDatabase()> database)
    : QObject(window), m_window(window), m_database(std::move(database))
{
    setObjectName(QStringLiteral("MarcListStoreActions"));
    buildDetailFields();
    buildBatchControls();

    m_panel = new DdcLcPanel({QStringLiteral("pnlDdcLc"), QStringLiteral("cbDdcLcField"), QStringLiteral("Edit13"),
                              QStringLiteral("StringGrid5"), QStringLiteral("Button15")},
                             [this] { return db(); }, window);
    connect(m_panel, &DdcLcPanel::subjectChosen, this,
            [this](const QString &subject) { guarded([&] { StringGrid5DblClick(subject); }); });

    for (int p = 0; p < TfrmMarcDown::kPageCount; ++p) {
        const TMarcListPage page = window->page(p);
        page.memo->installEventFilter(this);
        // The signal carries column and row but not the page, so the lambda keeps its own copy of
        // p.
        connect(page.grid, &Grid::cellEdited, this,
                [this, p](int col, int row) { guarded([&] { AdvStringGrid1EditCellDone(p, col, row); }); });
    }
    // Qt passes a key the focused widget ignores up to its parents, so this filter catches F3 and
    // Escape when the focus is outside the memos.
    window->installEventFilter(this);
    wireButtons();
}

QSqlDatabase MarcListStoreActions::db() const
{
    // The function given to the constructor wins over the main connection. It is called anew for
    // each use, so a connection is not kept here between actions.
    if (m_database)
        return m_database();
    return mainConnection();
}

QHash<quint64, QString> &MarcListStoreActions::seen(int page)
{
    // Returns a reference into the page state, so callers change the shared map itself. A page
    // outside 0..3 throws std::out_of_range.
    return m_window->pages().at(page).seen;
}

void MarcListStoreActions::buildDetailFields()
{
    QWidget *page = m_window->pages().at(0).sheet;
    auto *box = new QWidget(page);
    box->setObjectName(QStringLiteral("pnlDetailSearch"));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 2, 0, 2);
    const auto field = [&](const QString &label, QLineEdit *edit, int width) {
        layout->addWidget(new QLabel(label, box));
        edit->setMaximumWidth(width);
        layout->addWidget(edit);
    };
    Edit1 = lineEdit(box, "Edit1");
    Edit2 = lineEdit(box, "Edit2");
    Edit3 = lineEdit(box, "Edit3");
    Edit4 = lineEdit(box, "Edit4");
    // The length limits follow the fields' forms: four characters for the publication year, eight
    // for each end of the date range.
    Edit5 = lineEdit(box, "Edit5", {.maxLength = 4});
    Edit7 = lineEdit(box, "Edit7", {.maxLength = 8});
    Edit8 = lineEdit(box, "Edit8", {.maxLength = 8});
    field(QStringLiteral("ISBN"), Edit1, 130);
    field(QStringLiteral("서명"), Edit2, 200);
    field(QStringLiteral("저자"), Edit3, 120);
    field(QStringLiteral("출판사"), Edit4, 120);
    field(QStringLiteral("출판년"), Edit5, 50);
    field(QStringLiteral("작업일"), Edit7, 80);
    field(QStringLiteral("~"), Edit8, 80);
    layout->addWidget(new QLabel(QStringLiteral("데이타를 업데이트 한 날짜"), box));
    m_totalLabel = new QLabel(QStringLiteral("총건수: "), box);
    m_totalLabel->setObjectName(QStringLiteral("lblTotalCount"));
    layout->addWidget(m_totalLabel);
    m_resultLabel = new QLabel(QStringLiteral("검색결과:"), box);
    m_resultLabel->setObjectName(QStringLiteral("lblSearchResult"));
    layout->addWidget(m_resultLabel, 1);
    if (auto *v = qobject_cast<QVBoxLayout *>(page->layout()))
        v->insertWidget(1, box);
    // Enter in one of these fields starts the same search as the button, through the same guarded
    // path.
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit7, Edit8})
        connect(e, &QLineEdit::returnPressed, this, guardedSlot([this] { AdvSearch2EXEClick(); }));
}

void MarcListStoreActions::buildBatchControls()
{
    // The grid's parent is expected to be a splitter, where the panel becomes the first pane. The
    // box is made without a parent because insertWidget, or setParent when there is no splitter,
    // gives it one.
    auto *split = qobject_cast<QSplitter *>(m_window->page(1).grid->parentWidget());
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("pnlIsbnList"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    m_listCount = new QLabel(QStringLiteral("Searching ISBN : 0"), box);
    m_listCount->setObjectName(QStringLiteral("lblSearchingIsbn"));
    layout->addWidget(m_listCount);
    Memo1 = new QPlainTextEdit(box);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(Memo1, 2);
    m_target = new MarcRadioGroup(QStringLiteral("검색대상"), {QStringLiteral("전체 DB"), QStringLiteral("My DB")}, box);
    m_target->setObjectName(QStringLiteral("rgSearchTarget"));
    // Item 0 searches the whole store and item 1 the user's own company. AdvSearchEXEClick tests
    // for 1, so the item order matters.
    m_target->setItemIndex(0);
    layout->addWidget(m_target);
    m_foundCount = new QLabel(QStringLiteral("Searched ISBN : 0"), box);
    m_foundCount->setObjectName(QStringLiteral("lblSearchedIsbn"));
    layout->addWidget(m_foundCount);
    m_totalResult = new QLabel(QStringLiteral("Total Result : 0"), box);
    m_totalResult->setObjectName(QStringLiteral("lblTotalResult"));
    layout->addWidget(m_totalResult);
    layout->addWidget(new QLabel(QStringLiteral("미검색 ISBN"), box));
    Memo3 = new QPlainTextEdit(box);
    Memo3->setObjectName(QStringLiteral("Memo3"));
    Memo3->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(Memo3, 1);
    m_notFoundCount = new QLabel(QStringLiteral("Not Searched : 0"), box);
    m_notFoundCount->setObjectName(QStringLiteral("lblNotSearched"));
    layout->addWidget(m_notFoundCount);
    if (split)
        split->insertWidget(0, box);
    else
        box->setParent(m_window->page(1).grid->window());

    // Both counts hang on textChanged, so lines appended by a search update them just as typing
    // does.
    connect(Memo1, &QPlainTextEdit::textChanged, this,
            [this] { m_listCount->setText(QStringLiteral("Searching ISBN : %1").arg(lineCount(Memo1))); });
    connect(Memo3, &QPlainTextEdit::textChanged, this,
            [this] { m_notFoundCount->setText(QStringLiteral("Not Searched : %1").arg(lineCount(Memo3))); });
}

void MarcListStoreActions::wireButtons()
{
    const auto wire = [&](const QString &name, auto handler) { m_window->pages().wire(name, this, guardedSlot(handler)); };
    wire(QStringLiteral("AdvSearch2EXE"), [this] { AdvSearch2EXEClick(); });
    wire(QStringLiteral("AdvSearchEXE"), [this] { AdvSearchEXEClick(); });
    wire(QStringLiteral("AdvNsave"), [this] { AdvNsaveClick(); });
    // Pages 0 to 2 have an apply button, while the tag sort below is wired on all four pages. The
    // handlers take no page number: they work on the page that is active when the button is
    // clicked.
    for (int p = 0; p < 3; ++p)
        wire(QStringLiteral("Adv_marcUpdate%1").arg(p), [this] { Btn_marcModUpdateClick(); });
    for (int p = 0; p < TfrmMarcDown::kPageCount; ++p)
        wire(QStringLiteral("AdvTagSort%1").arg(p), [this] { AdvGlassButton38Click(); });
    wire(QStringLiteral("AdvGlassButton49"), [this] { AdvGlassButton49Click(); });
}

QString MarcListStoreActions::seenText(int page, int row) const
{
    const Grid *grid = m_window->page(page).grid;
    // Row 0 is the header, so data rows run from 1 to rowCount() - 1. An empty result can mean a
    // bad row, a row not read from the store, or a stored text that is itself empty; storeRow
    // therefore asks the map with contains() instead.
    return row > 0 && row < grid->rowCount() ? m_window->pages().at(page).seen.value(grid->rowId(row)) : QString();
}

// --- searches ---

void MarcListStoreActions::AdvSearch2EXEClick()
{
    // Positional initialisation: the order must match the members of DetailSearchFields.
    const DetailSearchFields fields{Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(),
                                    Edit5->text(), Edit7->text(), Edit8->text()};
    // The query is checked before the grid is touched, so a search without terms leaves the
    // earlier results standing.
    MarcTextQuery query = detailQuery(fields);
    if (query.isEmpty()) {
        dialogs().message(m_window, kNoSearchTerm);
        return;
    }
    // Rows an older writer stored under another text of the book ("978-89-…", "ISBN978…") are found.
    if (!query.isbns.isEmpty())
        query.isbns = OlderIsbnTexts::read(db()).with(query.isbns, IsbnMatchKey(fields.isbn));
    Grid *grid = m_window->page(0).grid;
    // Rows and their noted texts are dropped together, since the texts are keyed by the ids of the
    // rows that go. This happens before the store is read, so a search that throws leaves the page
    // empty.
    grid->clearRows();
    seen(0).clear();
    MarcListBusy busy(m_window);
    MarcTextStore store(db());
    const MarcTextStore::Page page = store.searchPage(query, 50, true);
    m_totalLabel->setText(QStringLiteral("총건수: ") + FormatThousands(QString::number(page.storeRows.value_or(0))));
    m_resultLabel->setText(QStringLiteral("검색결과:") + detailResultText(fields, page.matches));
    const QList<MarcTextRow> &rows = page.rows;
    const QString searched = fields.isbn.trimmed();
    // The rows are built in a chunk away from the grid and appended in one step. Chunk rows count
    // from 1 and the list from 0, hence i + 1.
    GridChunk chunk = grid->newChunk(int(rows.size()));
    QStringList marcs;
    for (int i = 0; i < rows.size(); ++i) {
        FillMarcGridRow(chunk, i + 1, rows.at(i).marc, MarcStoreRowSource(rows.at(i), i + 1, searched));
        marcs << rows.at(i).marc;
    }
    grid->appendRows(std::move(chunk));
    // The ids are read from the grid after the append. The grid was cleared, so grid row and list
    // line up: with three results rowCount() is 4, and rows 1..3 take marcs 0..2.
    for (int row = 1; row < grid->rowCount(); ++row)
        seen(0).insert(grid->rowId(row), marcs.at(row - 1));
    grid->renumber(mgcNo);
}

void MarcListStoreActions::AdvSearchEXEClick()
{
    // This check and the next come before the grid is cleared, so a refused search keeps the rows
    // already shown.
    if (lineCount(Memo1) == 0) {
        dialogs().message(m_window, kNoIsbnList);
        return;
    }
    // "My DB" is the user's company's records: without an office code it would be every company's.
    if (m_target->itemIndex() == 1 && loginState().OfficeCode.trimmed().isEmpty()) {
        dialogs().message(m_window, kMyDbNeedsOffice);
        return;
    }
    const QStringList isbns = batchIsbns(Memo1->toPlainText().split(QLatin1Char('\n')));
    m_window->pages().sourceLabel->setText(kLoadSource);
    m_foundCount->setText(QStringLiteral("Searched ISBN : 0"));
    Grid *grid = m_window->page(1).grid;
    grid->clearRows();
    seen(1).clear();
    MarcListBusy busy(m_window);

    // An empty company means no restriction, which is what the whole-store choice passes.
    const QString company = m_target->itemIndex() == 1 ? loginState().OfficeCode : QString();
    MarcTextStore store(db());
    FillMarcBatchSearch(store, isbns, company, grid->colCount(), grid->rowCount(), kChunkRows, [&](MarcBatchChunk &&chunk) {
        // With the header as row 0, the old rowCount() is the number of the first appended row. On
        // an empty grid it is 1, so marcs 0..2 belong to rows 1..3; a second chunk then starts at
        // 4.
        const int before = grid->rowCount();
        grid->appendRows(std::move(chunk.rows));
        // Every stored row was read with its text, an empty or NULL one too.
        for (int i = 0; i < chunk.marcs.size(); ++i)
            if (!grid->cell(mgcSno, before + i).isEmpty())
                seen(1).insert(grid->rowId(before + i), chunk.marcs.at(i));
        for (const QString &line : std::as_const(chunk.notFound))
            Memo3->appendPlainText(line);
        m_foundCount->setText(QStringLiteral("Searched ISBN : %1").arg(chunk.found));
        m_totalResult->setText(QStringLiteral("Total Result : %1").arg(chunk.filled));
    });
}

void MarcListStoreActions::AdvNsaveClick()
{
    const QString path = dialogs().saveFile(m_window, QString(), QString(), QStringLiteral("Text files (*.txt)"));
    if (path.isEmpty())
        return;
    // An empty memo skips the split and join and is saved as an empty file. Other text has its
    // line ends rebuilt before it is encoded as CP949.
    QString text = Memo3->toPlainText();
    if (!text.isEmpty())
        text = joinMarcLines(splitMarcLines(text));
    writeFileAtomically(path, cp949Encode(text));
}

// --- apply ---

void MarcListStoreActions::Btn_marcModUpdateClick()
{
    // The memo's text goes to the row the memo shows, never to another row made current since.
    const TMarcListPage page = m_window->activePage();
    // The row comes from the memo's own record of what it shows. A result below 1 means that it
    // shows no row, and nothing is applied.
    const int row = m_window->memoRow(page.index);
    if (row < 1) {
        dialogs().message(m_window, kApplyNoRow);
        return;
    }
    applyRow(page.index, row, page.memo->toPlainText());
    // The row now holds what the memo shows (sorted); whether it is saved is the row's state.
    page.memo->document()->setModified(false);
}

// Puts a record into its row and, when the page's store box is ticked, into the store. The row is
// ticked and its derived cells are refilled even if the store write is then refused. Returns the
// sorted text, which can differ from the text passed in.
QString MarcListStoreActions::applyRow(int pageNo, int row, const QString &marcText)
{
    const TMarcListPage page = m_window->page(pageNo);
    const QString sorted = SortMarcText(marcText);
    // Taken before storeRow, which may put a question to the user; setRowSaved finds the row by
    // this id afterwards.
    const quint64 id = page.grid->rowId(row);
    page.grid->setChecked(row, true);
    // Must be read before the fill, which overwrites mgcIsbn from the record. It is needed twice:
    // to restore the cell when the record has no ISBN, and to tell storeRow which book the row
    // stood for before this apply.
    const QString storedIsbn = page.grid->cell(mgcIsbn, row);
    FillMarcGridRow(*page.grid, row, sorted);
    // The ISBN cell is what an update stores: the record's clean ISBN, not the first hyphen's cut;
    // a record whose 020 holds none keeps the row's stored key.
    if (const QString isbn = IsbnOfRecord(sorted); !isbn.isEmpty()) {
        page.grid->setCell(mgcIsbn, row, isbn);
        page.grid->setCell(mgcOrigin, row, IsbnLanguageClass(isbn));
    } else {
        page.grid->setCell(mgcIsbn, row, storedIsbn);
    }
    // A row without a store number lives in the grid only: the grid holding it is its save.
    const bool gridOnly = gridHoldsItsSave(pageNo, page.grid->cell(mgcSno, row));
    // storeRow replaces this text when its write succeeds, so after a refusal, or with the store
    // box unticked, the panel still says that the record is in the grid alone.
    m_window->setStatusText(1, kApplyGridOnly); // until the store has it
    bool stored = false;
    if (page.storeBox->isChecked())
        stored = storeRow(pageNo, row, sorted, storedIsbn);
    // For a row with a store number, the box unticked means stored and gridOnly are both false,
    // and the row stays unsaved.
    m_window->setRowSaved(pageNo, id, stored || gridOnly);
    return sorted;
}

// Writes one applied row to the store and returns true when the store took it. A row without a
// number is inserted, a numbered one is updated against the text it was read with, and an
// unreadable number is refused. The row must be refilled first, because the update takes its ISBN
// from the mgcIsbn cell; seenIsbn is that cell's value from before the refill.
bool MarcListStoreActions::storeRow(int pageNo, int row, const QString &sorted, const QString &seenIsbn)
{
    const TMarcListPage page = m_window->page(pageNo);
    Grid *grid = page.grid;
    const quint64 id = grid->rowId(row);
    const LoginState &login = loginState();
    const StoreNumber sn = storeNumberOf(grid->cell(mgcSno, row));
    MarcTextStore store(db());
    auto &seen = this->seen(pageNo);

    if (sn.kind == StoreNumber::Invalid) {
        dialogs().message(m_window, kBadStoreNumber);
        return false;
    }
    if (sn.kind == StoreNumber::None) {
        const MarcTextValues values = insertValues(sorted);
        // A new record needs this value; without it nothing is inserted and the row gets no
        // number.
        if (values.gubun.isEmpty()) {
            dialogs().message(m_window, kApplyNoIsbn);
            return false;
        }
        const qint64 no = store.insert(values, storeStamp(), login.OfficeCode);
        // The number goes into the row, so a second apply updates this row instead of adding one.
        grid->setCell(mgcSno, grid->rowOfId(id), QString::number(no));
        // Noting the text as seen lets the next apply of this row pass the contains() check in the
        // update path.
        seen.insert(id, sorted);
        m_window->setStatusText(1, kApplyDone);
        return true;
    }

    const MarcTextValues values = updateValues(sorted, grid->cell(mgcIsbn, row));
    // Level 9 updates without a company limit. For other users the office code restricts the
    // update, and readNow below hides a record owned by another company.
    const std::optional<QString> company =
        login.AdminLevel == QLatin1String("9") ? std::nullopt : std::optional<QString>(login.OfficeCode);
    // Without the text the row was read with the store is never written unchecked.
    if (!seen.contains(id)) {
        dialogs().message(m_window, kApplyUnseen);
        return false;
    }
    // Another user's save meanwhile: asked about, naming the book; another book under the number
    // now is refused.
    const QString seenText = seen.value(id);
    AskAgainSteps<MarcTextRow> steps;
    // The text to compare with arrives as s, so the same step serves for the text first read and
    // for a newer one. Zero rows updated counts as not written.
    steps.write = [&](const MarcTextRow &s) { return store.update(sn.no, values, storeStamp(), company, s.marc) > 0; };
    // An empty result covers both a number that is gone and a record of another company, so no
    // question can show that company's title.
    steps.readNow = [&]() -> std::optional<MarcTextRow> {
        QString owner;
        const std::optional<MarcTextRow> now = store.read(sn.no, &owner);
        return now && !(company && owner != *company) ? now : std::nullopt;
    };
    steps.same = [](const MarcTextRow &a, const MarcTextRow &b) { return sameMarcFile(a.marc, b.marc); };
    steps.question = [&](const MarcTextRow &now) {
        const QString isbn = storedBookIsbn(now.marc, now.isbn);
        // The true marks the question for another book as a refusal rather than a choice.
        return holdsAnotherBook(seenText, seenIsbn, now.marc, now.isbn) ? AskAgainQuestion{applyAnotherBook(isbn, now.title), true}
                                                                        : AskAgainQuestion{applyChangedByOther(isbn, now.title)};
    };
    // Only marc is set, since write and same look at nothing else in the row.
    MarcTextRow asSeen;
    asSeen.marc = seenText;
    const AskAgainEnd end = writeAskingAgain(m_window, asSeen, steps);
    // No message is added here for these two ends. Whatever else is not Written means there was no
    // record to update, and that is reported below.
    if (end == AskAgainEnd::Declined || end == AskAgainEnd::Refused)
        return false;
    if (end != AskAgainEnd::Written) {
        dialogs().message(m_window, kApplyNoMatch);
        return false;
    }
    // The store now holds this text, so the next apply must compare with it; the older one would
    // make the user's own save look like another user's change.
    seen.insert(id, sorted);
    m_window->setStatusText(1, kApplyDone);
    return true;
}

// --- cell edits ---

void MarcListStoreActions::AdvStringGrid1EditCellDone(int pageNo, int col, int row)
{
    Grid *grid = m_window->page(pageNo).grid;
    if (row < 1 || row >= grid->rowCount())
        return;
    // Columns that map to no part of the record end here: their new value stays in the grid cell
    // and nothing is applied.
    const QList<MarcCellWrite> writes = marcCellWrites(col);
    if (writes.isEmpty())
        return;
    // The part title is turned away before the record is built, so neither the MARC text nor the
    // store changes.
    if (col == mgcPartTitle && grid->cell(mgcPartNo, row).trimmed().isEmpty()) {
        dialogs().message(m_window, kPartTitleNeedsPart);
        return;
    }
    // All writes of one edit go into the record before one apply: one store write, and at most
    // one question about another user's change, per edit.
    const QString value = grid->cell(writes.first().valueColumn, row).trimmed();
    QString text = grid->cell(mgcMarc, row);
    // Each write works on the result of the one before, so with two writes the second sees the
    // first one's change.
    for (const MarcCellWrite &w : writes)
        text = MarcEditText(text, QString::fromLatin1(w.tag), QString::fromLatin1(w.sub), value);
    writeRecord(pageNo, row, text);
}

void MarcListStoreActions::MarcEdit(int pageNo, const QString &tag, const QString &sub, int row, const QString &value)
{
    Grid *grid = m_window->page(pageNo).grid;
    // Changes one subfield and applies it at once, so several calls in a row mean several store
    // writes.
    writeRecord(pageNo, row, MarcEditText(grid->cell(mgcMarc, row), tag, sub, value));
}

void MarcListStoreActions::writeRecord(int pageNo, int row, const QString &text)
{
    Grid *grid = m_window->page(pageNo).grid;
    // The id is taken first and turned back into a row number for the apply, so the record reaches
    // the same row even if its number changes in between.
    const quint64 id = grid->rowId(row);
    // The edited row gets the record (Qt commits an edit after the current row may have moved);
    // the memo follows when it shows that row.
    m_window->writeRecordById(pageNo, id, text);
    applyRow(pageNo, grid->rowOfId(id), text);
}

// --- delete ---

void MarcListStoreActions::AdvGlassButton49Click()
{
    Grid *grid = m_window->page(1).grid;
    if (dialogs().question(m_window, kAskDeleteStore) != mossbank::Dialogs::Yes)
        return;
    const QList<int> ticked = grid->checkedRows();
    if (ticked.isEmpty()) {
        dialogs().message(m_window, kNothingToDeleteStore);
        return;
    }
    // The targets are gathered in full before the first delete, so one ticked row without a valid
    // number stops the action with nothing deleted.
    QList<std::pair<quint64, qint64>> targets; // row id, store number
    for (int row : ticked) {
        const StoreNumber sn = storeNumberOf(grid->cell(mgcSno, row));
        if (sn.kind != StoreNumber::Number) {
            dialogs().message(m_window, kDeleteNeedsNumber);
            return;
        }
        targets.append({grid->rowId(row), sn.no});
    }
    int kept = 0;
    QList<quint64> changed; // rows another user changed after this page read them: theirs stays
    QList<quint64> unread;  // rows whose stored record this page never read: nothing to hold it to
    const QString office = loginState().OfficeCode;
    try {
        MarcTextStore store(db());
        for (auto it = targets.crbegin(); it != targets.crend(); ++it) {
            // The noted text is the condition for the delete below. A row without one is skipped
            // and reported, not deleted unchecked.
            const auto seenIt = seen(1).constFind(it->first);
            if (seenIt == seen(1).constEnd()) {
                unread.append(it->first);
                continue;
            }
            // Zero means that nothing was deleted, and the read finds out why. A record still
            // there under the user's office must have changed since it was read, so its row stays.
            // Otherwise it is gone or belongs to another company: it is counted in kept, and its
            // row leaves the grid like a deleted one.
            if (store.remove(it->second, office, *seenIt) == 0) {
                QString owner;
                if (store.read(it->second, &owner) && owner == office) {
                    changed.append(it->first);
                    continue;
                }
                ++kept;
            }
            const int row = grid->rowOfId(it->first);
            if (row > 0) {
                seen(1).remove(it->first);
                grid->removeRow(row);
            }
        }
    } catch (const std::exception &) {
        // Rows handled before the failure have already left the grid; the summary below is
        // skipped.
        dialogs().message(m_window, kDeleteFailed + exceptionMessage(std::current_exception()));
        return;
    }
    QString done = QStringLiteral("삭제완료");
    if (kept > 0)
        done += QStringLiteral("\n%1건은 DB에 없거나 다른 회사의 마크여서 삭제되지 않았습니다.").arg(kept);
    // Looks the numbers up after the removals, so they match the grid now on screen, and sorts
    // them because the deletes ran from the bottom up. With rows 2, 5 and 7 ticked and only 5
    // deleted, the ids come as 7 then 2, row 7 has become 6, and the text reads "2, 6".
    const auto rowsOf = [grid](const QList<quint64> &ids) {
        QList<int> rows;
        for (quint64 id : ids)
            rows.append(grid->rowOfId(id));
        std::sort(rows.begin(), rows.end());
        QStringList shown;
        for (int row : rows)
            shown.append(QString::number(row));
        return shown.join(QStringLiteral(", "));
    };
    if (!changed.isEmpty())
        done += kDeleteChangedByOther.arg(changed.size()).arg(rowsOf(changed));
    if (!unread.isEmpty())
        done += kDeleteUnread.arg(unread.size()).arg(rowsOf(unread));
    dialogs().message(m_window, done);
}

// --- tag sort and the DDC/LC panel ---

void MarcListStoreActions::AdvGlassButton38Click()
{
    // Sorts the MARC cell of the ticked rows and stores nothing. The noted texts stay as they
    // were, so a later apply still compares the store with what was read from it.
    const TMarcListPage page = m_window->activePage();
    const QList<int> ticked = page.grid->checkedRows();
    if (ticked.isEmpty()) {
        dialogs().message(m_window, kNothingTicked);
        return;
    }
    {
        // The inner block ends the busy state before the closing message waits for the user.
        MarcListBusy busy(m_window);
        for (int row : ticked)
            page.grid->setCell(mgcMarc, row, SortMarcText(page.grid->cell(mgcMarc, row)));
        // The memo shows the last ticked record, and that row becomes the current one.
        page.grid->setCurrentRow(ticked.last());
        m_window->showRowInMemo(page.index, ticked.last());
    }
    dialogs().message(m_window, QStringLiteral("태그 정렬 완료"));
}

void MarcListStoreActions::openDdcLcPanel(QPlainTextEdit *memo)
{
    // Qt returns line breaks in a selection as U+2029, so they are turned into newlines before the
    // panel gets the text.
    m_panel->open(memo->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n')));
}

void MarcListStoreActions::StringGrid5DblClick(const QString &subject)
{
    if (subject.trimmed().isEmpty())
        return;
    QPlainTextEdit *memo = m_window->activePage().memo;
    memo->setPlainText(insertSubjectLine(memo->toPlainText(), subject));
    // Must follow setPlainText, which clears the modified flag. The flag marks the new line as
    // typing not yet applied; it reaches the row with the next apply.
    memo->document()->setModified(true);
}

// F3 opens the DDC/LC panel with the selected text and Escape hides it. Other keys and other
// widgets go to the base class.
bool MarcListStoreActions::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_F3 && key != Qt::Key_Escape)
        return QObject::eventFilter(watched, event);
    // Stays null when the window itself got the key; F3 then uses the active page's memo.
    QPlainTextEdit *memo = nullptr;
    for (int p = 0; p < TfrmMarcDown::kPageCount; ++p)
        if (watched == m_window->page(p).memo)
            memo = m_window->page(p).memo;
    if (!memo && watched != m_window)
        return QObject::eventFilter(watched, event);
    guarded([&] {
        if (key == Qt::Key_Escape)
            m_panel->hide();
        else
            openDdcLcPanel(memo ? memo : m_window->activePage().memo);
    });
    // The key is consumed even when the panel was already hidden, so Escape goes no further to the
    // memo or the window.
    return true;
}

} // namespace mossbank
