/*
 * Adds shared projects to pages 2 and 3 of the list window. On page 2 an Excel sheet is read, a
 * stored record is looked up for each line, and both are registered as a new project; the count
 * labels gate that last step. On page 3 a project is found, opened, edited in the grid and saved
 * back. The stamp, the loaded and edited row ids and the project's copy of each record are reset
 * together on a load and renewed after a save; they decide when the user is asked before rows are
 * dropped or overwritten.
 */
#include "marclist/project_actions.h"

#include "core/isbn.h"
#include "core/marc_line_sort.h"
#include "marclist/marc_grid_row.h"
#include "marclist/marc_list_window.h"
#include "marclist/model/apply_record.h"
#include "marclist/model/marc_text_store.h"
#include "marclist/model/older_isbn_texts.h"
#include "marclist/record_editor_link.h"
#include "platform/ui_pacer.h"
#include "platform/widgets/application.h"
#include "platform/widgets/ask_again.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/form_fields.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/load_excel_to_grid.h"
#include "platform/widgets/screen_fit.h"
#include "platform/widgets/window_busy.h"
#include "platform/widgets/window_opener.h"
#include "session/data_module.h"
#include "session/login_state.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace mossbank {

namespace {

const QString kNoProjectSelected = QStringLiteral("선택한 작업목록이 없습니다.");
const QString kAskDropEdits = QStringLiteral("저장하지 않은 변경 내용이 있습니다. 계속하시겠습니까?");
const QString kCodeTaken = QStringLiteral("이미 등록된 작업코드입니다.");
const QString kChangedByOther = QStringLiteral("다른 사용자가 이 공동작업목록을 저장했습니다. 덮어쓰시겠습니까?");
const QString kEditorKey = QStringLiteral("TfrmMakeMarc");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kCodeFormat = QStringLiteral("yyyyMMddHHmmss");
constexpr int kChunkRows = 500;
// Bounds the retries in Button12Click when generated codes keep turning out to be taken.
constexpr int kCodeAttempts = 100;
// Box sizes of the project's columns.
constexpr int kNameLength = 200; // projectMng.ProjectName
constexpr int kCodeLength = 50;  // projectMng.projectCode

// The position is the grid column. Button12Click reads columns 0 to 7 by number, so a new order
// here would change the captions but not what is stored.
const QStringList kOrderCaptions = {QStringLiteral("no"),     QStringLiteral("isbn"),     QStringLiteral("서명"),
                                    QStringLiteral("저자"),   QStringLiteral("출판사"),   QStringLiteral("출판년도"),
                                    QStringLiteral("화폐"),   QStringLiteral("가격")};


QLabel *namedLabel(QWidget *parent, const QString &text, const QString &name)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// These grids have no check column, so column 0 carries data, and a click selects the whole row.
Grid *listGrid(QWidget *parent, const QString &name, const QStringList &captions)
{
    auto *g = new Grid(int(captions.size()), parent);
    g->setObjectName(name);
    g->setCheckColumn(false);
    g->setEditable(false);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setHeaderTexts(captions);
    return g;
}

QString timeText(const QDateTime &t)
{
    return t.isValid() ? t.toString(kDateTimeFormat) : QString();
}

// The record editor's window when one is open.
QWidget *openEditor()
{
    return recordEditorWindow(RecordEditorMode::Edit);
}

} // namespace

ProjectActions::ProjectActions(TfrmMarcDown *window, std::function<QSqlDatabase()> database)
    : QObject(window), m_window(window), m_database(std::move(database))
{
    setObjectName(QStringLiteral("ProjectActions"));
    buildRegistrationPage();
    buildProjectPage();
    // Comes after the page builders because it writes into ProjectCodeEdit, which
    // buildRegistrationPage creates.
    newProjectCode();
}

QSqlDatabase ProjectActions::db() const
{
    // The connection is asked for on each call and not kept, so a change in what m_database
    // returns takes effect at the next action.
    return m_database ? m_database() : mainConnection();
}

// Gives "hs_" and 14 digits, 17 characters, well within kCodeLength. The code is only as fine as a
// second, so two calls within one second give the same text.
QString ProjectActions::projectCode(const QDateTime &time)
{
    return QStringLiteral("hs_") + time.toString(kCodeFormat);
}

// Puts a fresh code in the edit box, replacing what was there, and remembers it in
// m_generatedCode. Button12Click compares the two to tell a generated code from a typed one.
void ProjectActions::newProjectCode(const QDateTime &after)
{
    QDateTime t = QDateTime::currentDateTime();
    // Compared in whole seconds, as the code shows no less. If `after` is 10:00:05.7 and the clock
    // says 10:00:05.9, both would give the same code, so 10:00:06.7 is used. Repeated calls with
    // m_codeTime therefore move on a second at a time even when the clock has not.
    if (after.isValid() && t.toSecsSinceEpoch() <= after.toSecsSinceEpoch())
        t = after.addSecs(1);
    m_codeTime = t;
    m_generatedCode = projectCode(t);
    ProjectCodeEdit->setText(m_generatedCode);
}

template <class Handler>
QPushButton *ProjectActions::pageButton(QWidget *parent, const QString &caption, const QString &name, Handler handler)
{
    // Laid out among the window's buttons, so the window knows it by name and a busy window turns it off.
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setMinimumHeight(28);
    m_window->pages().addButton(b);
    // Looked up once, while the page is built, so the window's WindowBusy must exist by then for
    // the button to be turned off with the others. Without one the button is still wired.
    if (auto *busy = m_window->findChild<WindowBusy *>(QString(), Qt::FindDirectChildrenOnly))
        busy->addStartButton(b);
    return m_window->pages().wire(name, this, guardedSlot(std::move(handler)));
}

// --- page 2 ---

void ProjectActions::buildRegistrationPage()
{
    QWidget *sheet = m_window->pages().at(2).sheet;
    auto *box = new QWidget(sheet);
    box->setObjectName(QStringLiteral("pnlProjectRegister"));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("작업명"), box));
    ProjectNameEdit = lineEdit(box, "ProjectNameEdit", {.maxLength = kNameLength});
    ProjectNameEdit->setMinimumWidth(180);
    layout->addWidget(ProjectNameEdit);
    layout->addWidget(new QLabel(QStringLiteral("작업코드"), box));
    ProjectCodeEdit = lineEdit(box, "ProjectCodeEdit", {.maxLength = kCodeLength});
    ProjectCodeEdit->setMinimumWidth(150);
    layout->addWidget(ProjectCodeEdit);
    layout->addSpacing(12);
    layout->addWidget(new QLabel(QStringLiteral("작업상황 : "), box));
    ProjectStatusLabel = namedLabel(box, QString(), QStringLiteral("ProjectStatusLabel"));
    layout->addWidget(ProjectStatusLabel, 1);

    auto *steps = new QWidget(sheet);
    steps->setObjectName(QStringLiteral("pnlProjectSteps"));
    auto *stepLayout = new QHBoxLayout(steps);
    stepLayout->setContentsMargins(0, 2, 0, 2);
    // Lays out one numbered step. Step 3 passes no count label and so gets no "건" either.
    const auto step = [&](const QString &caption, QPushButton *button, QLabel *count) {
        stepLayout->addWidget(new QLabel(caption, steps));
        stepLayout->addWidget(button);
        if (count) {
            stepLayout->addWidget(count);
            stepLayout->addWidget(new QLabel(QStringLiteral("건"), steps));
        }
        stepLayout->addSpacing(10);
    };
    QPushButton *read = pageButton(steps, QStringLiteral("엑셀불러오기"), QStringLiteral("Button8"), [this] { Button8Click(); });
    QPushButton *look = pageButton(steps, QStringLiteral("마크검색"), QStringLiteral("Button9"), [this] { Button9Click(); });
    QPushButton *reg = pageButton(steps, QStringLiteral("작업목록등록"), QStringLiteral("Button12"), [this] { Button12Click(); });
    // The starting "0" is more than display: Button12Click compares the text of both count labels
    // with "0" to refuse a registration.
    OrderCountLabel = namedLabel(steps, QStringLiteral("0"), QStringLiteral("OrderCountLabel"));
    RecordCountLabel = namedLabel(steps, QStringLiteral("0"), QStringLiteral("RecordCountLabel"));
    step(QStringLiteral("1) 작업할 대상 엑셀파일 불러오기"), read, OrderCountLabel);
    step(QStringLiteral("2) 엑셀과 매칭되는 Marc 불러오기"), look, RecordCountLabel);
    step(QStringLiteral("3) 엑셀과 MARC를 작업목록으로 등록"), reg, nullptr);
    ProjectGauge = new QProgressBar(steps);
    ProjectGauge->setObjectName(QStringLiteral("ProjectGauge"));
    ProjectGauge->setRange(0, 1);
    ProjectGauge->setValue(0);
    stepLayout->addWidget(ProjectGauge, 1);

    // Index 0, the sheet's first item, stays on top and the two new boxes follow it.
    if (auto *v = qobject_cast<QVBoxLayout *>(sheet->layout())) {
        v->insertWidget(1, box);
        v->insertWidget(2, steps);
    }
    AdvStringGrid5 = new Grid(int(kOrderCaptions.size()), sheet);
    AdvStringGrid5->setObjectName(QStringLiteral("AdvStringGrid5"));
    AdvStringGrid5->setCheckColumn(false);
    setOrderCaptions();
    // The sheet grid is created as a child of the page and moves into the splitter here, ahead of
    // the records grid.
    if (auto *split = qobject_cast<QSplitter *>(m_window->page(2).grid->parentWidget()))
        split->insertWidget(0, AdvStringGrid5);

}

// Only the columns present on both sides are renamed. A sheet of 12 columns keeps its own headers
// from column 8 on, and one of 5 columns gets the first five captions.
void ProjectActions::setOrderCaptions()
{
    QStringList captions = AdvStringGrid5->headerTexts();
    for (int c = 0; c < captions.size() && c < kOrderCaptions.size(); ++c)
        captions[c] = kOrderCaptions.at(c);
    AdvStringGrid5->setHeaderTexts(captions);
}

void ProjectActions::Button8Click()
{
    // A new sheet drops the records looked up for this one.
    if (!mayDropRegistrationRows())
        return;
    ExcelLoadSettings settings;
    settings.parent = m_window;
    settings.onCount = [this](int rows) { OrderCountLabel->setText(QString::number(rows)); };
    settings.onProgress = [this](int done, int) {
        // The maximum is renewed on each call because the grid's row count can change while the
        // sheet is read. At least 1 is used, since a range of 0 to 0 turns a progress bar into a
        // busy indicator.
        ProjectGauge->setMaximum(qMax(1, AdvStringGrid5->rowCount()));
        ProjectGauge->setValue(qMin(done, ProjectGauge->maximum()));
    };
    const ExcelLoadResult result = LoadExcelToGrid(*AdvStringGrid5, settings);
    // Cancelling the file choice leaves the earlier sheet, its records and both counts as they
    // were.
    if (!result.chosen)
        return;
    // The sheet sets the grid's columns: the captions are the page's whatever its header says.
    setOrderCaptions();
    if (!result.error.isEmpty()) {
        // A failed read registers nothing.
        OrderCountLabel->setText(QStringLiteral("0"));
        return;
    }
    // Records looked up for another sheet do not belong to this one.
    m_window->page(2).grid->clearRows();
    m_window->pages().at(2).dirtyRows.clear();
    // With the count back at "0", Button12Click refuses until Button9Click has looked up records
    // for the new sheet.
    RecordCountLabel->setText(QStringLiteral("0"));
}

void ProjectActions::Button9Click()
{
    // Row 0 is the header. The ISBN of the first data line stands for the whole sheet here: when
    // it is blank, no lookup is started.
    if (AdvStringGrid5->cell(1, 1).trimmed().isEmpty()) {
        dialogs().message(m_window, QStringLiteral("검색할 자료가 없습니다."));
        return;
    }
    if (!mayDropRegistrationRows())
        return;
    Grid *grid = m_window->page(2).grid;
    grid->clearRows();
    m_window->pages().at(2).dirtyRows.clear();
    RecordCountLabel->setText(QStringLiteral("0"));
    const int lines = AdvStringGrid5->rowCount() - 1;
    ProjectGauge->setRange(0, qMax(1, AdvStringGrid5->rowCount()));
    ProjectGauge->setValue(0);

    MarcListBusy busy(m_window);
    // One lookup for every line; an empty ISBN is looked up as nothing (it would match records
    // stored without one).
    const OlderIsbnTexts older = OlderIsbnTexts::read(db());
    QList<QStringList> forms;
    QStringList sheetIsbns;
    for (int r = 1; r <= lines; ++r) {
        const QString isbn = AdvStringGrid5->cell(1, r);
        sheetIsbns << isbn;
        forms << (isbn.trimmed().isEmpty() ? QStringList() : older.lookupForms(isbn));
    }
    QList<std::optional<MarcTextRow>> found(lines);
    MarcTextStore(db()).searchIsbnForms(forms, QString(), [&](int entry, MarcTextRow &&row) {
        if (!found[entry]) // the first row the store gives
            found[entry] = std::move(row);
    });

    UiPacer pacer;
    // The pacer lets events run during the loop so that the gauge and grid repaint, but clicks and
    // keys wait. Otherwise the user could change the grid while rows are being added.
    pacer.setEventFlags(QEventLoop::ExcludeUserInputEvents);
    GridChunk chunk = grid->newChunk(kChunkRows);
    // The flush moves the chunk into the grid, so a new one has to take its place before the loop
    // adds the next row. The loop refers to the same variable and goes on with the new chunk.
    pacer.setFlush([&] {
        grid->appendRows(std::move(chunk));
        chunk = grid->newChunk(kChunkRows);
    });
    pacer.setProgress([&](int done, int) {
        ProjectGauge->setValue(qMin(done + 1, ProjectGauge->maximum()));
        RecordCountLabel->setText(QString::number(done));
    });
    // Each sheet line gets a row whether a record was found or not, so grid row i + 1 stands for
    // sheet line i + 1. An unmatched row carries just its number and the ISBN searched for.
    for (int i = 0; i < lines; ++i) {
        MarcGridSource s;
        s.no = QString::number(i + 1);
        s.searchIsbn = sheetIsbns.at(i);
        QString marc;
        if (const std::optional<MarcTextRow> &r = found.at(i)) {
            s.sno = QString::number(r->no);
            s.isbn = r->isbn;
            s.title = r->title;
            s.author = r->author;
            s.publisher = r->publisher;
            s.pubYear = r->pubYear;
            s.origin = r->gubun;
            marc = r->marc;
        } else {
            s.sno = s.isbn = s.title = s.author = s.publisher = s.pubYear = s.origin = QString();
        }
        FillMarcGridRow(chunk, chunk.addRow(), marc, s);
        (void)pacer.step(i + 1, lines);
    }
    // Rows reach the grid only through the flush, so the last partial chunk must be in before row
    // ids are read below.
    pacer.finish(lines, lines);
    // The stored text each row was read with: the record editor's save compares the store with it.
    auto &seen = m_window->pages().at(2).seen;
    // Keyed by row id, not by row number. A line without a match gets no entry, as there is no
    // stored text to compare with.
    seen.clear();
    for (int i = 0; i < lines && i + 1 < grid->rowCount(); ++i)
        if (const std::optional<MarcTextRow> &r = found.at(i))
            seen.insert(grid->rowId(i + 1), r->marc);
    // Counts the rows made, not the matches: 10 lines with 3 records found show 10, and the list
    // can be registered.
    RecordCountLabel->setText(QString::number(lines));
}

// Checks the name and both counts, copies the two grids into plain lists, then registers them in a
// single store call. The copies are made once, so a retry under another code sends the same rows.
void ProjectActions::Button12Click()
{
    const QString name = ProjectNameEdit->text().trimmed();
    if (name.isEmpty()) {
        dialogs().message(m_window, QStringLiteral("작업명을 입력하세요"));
        return;
    }
    if (OrderCountLabel->text().trimmed() == QLatin1String("0")) {
        dialogs().message(m_window, QStringLiteral("업데이트할 엑셀목록이 없습니다."));
        return;
    }
    if (RecordCountLabel->text().trimmed() == QLatin1String("0")) {
        dialogs().message(m_window, QStringLiteral("업데이트할 마크목록이 없습니다."));
        return;
    }
    QList<ProjectExcelLine> lines;
    for (int r = 1; r < AdvStringGrid5->rowCount(); ++r) {
        const auto c = [&](int col) { return AdvStringGrid5->cell(col, r); };
        // Column 6 ("화폐") is stored as price and column 7 ("가격") as unit.
        lines.append({c(0), c(1), c(2), c(3), c(4), c(5), c(6), c(7)});
    }
    const Grid *grid = m_window->page(2).grid;
    QList<ProjectRecord> records;
    for (int r = 1; r < grid->rowCount(); ++r) {
        const auto c = [&](int col) { return grid->cell(col, r); };
        // A row without a record of its own falls back on the ISBN from the sheet, which keeps it
        // tied to its order line.
        const QString isbn = c(mgcIsbn).trimmed().isEmpty() ? c(mgcSearchIsbn) : c(mgcIsbn);
        records.append({c(mgcNo), c(mgcSno), isbn, c(mgcTitle), c(mgcAuthor), c(mgcPublisher), c(mgcPubYear), c(mgcMarc)});
    }

    const LoginState &login = loginState();
    QString code = ProjectCodeEdit->text().trimmed();
    // Decides what a collision means. A generated code may be replaced without asking, while a
    // typed one is the user's choice and is only reported as taken.
    const bool generated = code == m_generatedCode;
    ProjectStatusLabel->clear();
    ProjectStore store(db());
    MarcListBusy busy(m_window);
    for (int attempt = 1;; ++attempt) {
        // Only ProjectCodeTaken is handled here; any other exception leaves the loop for the
        // guarded slot that pageButton put around the handler. After a collision on the code for
        // 10:00:05, the next try uses 10:00:06 or the present time if that is later.
        try {
            store.registerProject(code, name, login.UserID.trimmed(), login.OfficeCode.trimmed(),
                                  QDateTime::currentDateTime(), lines, records);
            break;
        } catch (const ProjectCodeTaken &) {
            if (!generated || attempt >= kCodeAttempts) {
                dialogs().message(m_window, kCodeTaken, Dialogs::Warning);
                return;
            }
            // Another window made the same code in the same second: the next second's code.
            newProjectCode(m_codeTime);
            code = m_generatedCode;
        }
    }
    ProjectStatusLabel->setText(QStringLiteral("업로드완료"));
    // The project holds the page's records now, as the grid showed them.
    m_window->pages().at(2).dirtyRows.clear();
    // The next registration gets a code of its own.
    newProjectCode(m_codeTime);
    // A user may have typed the very code that the line above generates. In that case one more
    // second is added, so the box does not offer the code just registered.
    if (m_generatedCode == code)
        newProjectCode(m_codeTime);
}

// --- page 3 ---

void ProjectActions::buildProjectPage()
{
    QWidget *sheet = m_window->pages().at(3).sheet;
    auto *search = new QWidget(sheet);
    search->setObjectName(QStringLiteral("pnlProjectSearch"));
    auto *top = new QHBoxLayout(search);
    top->setContentsMargins(0, 2, 0, 2);
    top->addWidget(new QLabel(QStringLiteral("작업명"), search));
    ProjectSearchEdit = lineEdit(search, "ProjectSearchEdit", {.maxLength = kNameLength});
    ProjectSearchEdit->setMinimumWidth(200);
    top->addWidget(ProjectSearchEdit);
    QPushButton *find = pageButton(search, QStringLiteral("작업목록검색"), QStringLiteral("Button13"), [this] { Button13Click(); });
    top->addWidget(find);
    top->addSpacing(12);
    QPushButton *lookUp = pageButton(search, QStringLiteral("마크 다시 검색"), QStringLiteral("Button3"), [this] { Button3Click(); });
    QPushButton *reload =
        pageButton(search, QStringLiteral("작업목록 다시불러오기"), QStringLiteral("Button4"), [this] { Button4Click(); });
    QPushButton *apply = pageButton(search, QStringLiteral("수정Marc적용"), QStringLiteral("Button21"), [this] { Button21Click(); });
    QPushButton *save =
        pageButton(search, QStringLiteral("공동작업목록DB저장"), QStringLiteral("Button23"), [this] { Button23Click(); });
    for (QPushButton *b : {lookUp, reload, apply, save})
        top->addWidget(b);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("작업상황 : "), search));
    ProjectSaveStatusLabel = namedLabel(search, QString(), QStringLiteral("ProjectSaveStatusLabel"));
    top->addWidget(ProjectSaveStatusLabel, 1);

    auto *values = new QWidget(sheet);
    values->setObjectName(QStringLiteral("pnlProjectRecordValues"));
    auto *row = new QHBoxLayout(values);
    row->setContentsMargins(0, 0, 0, 0);
    // Takes the member pointer by reference and fills it in, so each call both creates the label
    // and stores it for loadRecords and AdvStringGrid4Click.
    const auto value = [&](const QString &caption, QLabel *&label, const QString &name) {
        row->addWidget(new QLabel(caption, values));
        label = namedLabel(values, QString(), name);
        label->setMinimumWidth(110);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(label);
    };
    value(QStringLiteral("최초등록자"), FirstRegIdLabel, QStringLiteral("FirstRegIdLabel"));
    value(QStringLiteral("최초등록일"), FirstRegDateLabel, QStringLiteral("FirstRegDateLabel"));
    value(QStringLiteral("최종수정자"), ModifyIdLabel, QStringLiteral("ModifyIdLabel"));
    value(QStringLiteral("최종수정일"), ModifyDateLabel, QStringLiteral("ModifyDateLabel"));
    row->addStretch();

    if (auto *v = qobject_cast<QVBoxLayout *>(sheet->layout())) {
        v->insertWidget(1, search);
        v->insertWidget(2, values);
    }

    // Made without a parent; the splitter takes it over in insertWidget below, which puts it ahead
    // of the records grid.
    auto *lists = new QWidget;
    lists->setObjectName(QStringLiteral("pnlProjectLists"));
    auto *col = new QVBoxLayout(lists);
    col->setContentsMargins(0, 0, 0, 0);
    // Column 2 must stay the project code, since AdvStringGrid6Click opens a project by that cell.
    AdvStringGrid6 = listGrid(lists, QStringLiteral("AdvStringGrid6"),
                              {QStringLiteral("no"), QStringLiteral("작업명"), QStringLiteral("작업코드")});
    col->addWidget(AdvStringGrid6, 1);
    OpenProjectLabel = namedLabel(lists, QString(), QStringLiteral("OpenProjectLabel"));
    OpenProjectLabel->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
    col->addWidget(OpenProjectLabel);
    AdvStringGrid7 = listGrid(lists, QStringLiteral("AdvStringGrid7"),
                              {QStringLiteral("NO"), QStringLiteral("isbn"), QStringLiteral("title"), QStringLiteral("author"),
                               QStringLiteral("publisher"), QStringLiteral("pubyear"), QStringLiteral("price"),
                               QStringLiteral("화폐단위")});
    col->addWidget(AdvStringGrid7, 1);
    Grid *records = m_window->page(3).grid;
    if (auto *split = qobject_cast<QSplitter *>(records->parentWidget()))
        split->insertWidget(0, lists);

    connect(ProjectSearchEdit, &QLineEdit::returnPressed, this, guardedSlot([this] { Button13Click(); }));
    // The clicked column is ignored, so a click anywhere in the row opens the project. The
    // handlers run inside guarded, like the button slots.
    connect(AdvStringGrid6, &Grid::cellClicked, this, [this](int, int row) { guarded([&] { AdvStringGrid6Click(row); }); });
    connect(records, &Grid::cellClicked, this, [this](int, int row) { guarded([&] { AdvStringGrid4Click(row); }); });
    connect(records, &QAbstractItemView::doubleClicked, this, guardedSlot([this] { AdvStringGrid4DblClick(); }));
    connect(records, &Grid::cellEdited, this, [this](int, int row) { markEdited(row); });
}

// Records the edit under the row's id, so the mark stays with the record when rows above it are
// removed. Row 0, the header, is left out.
void ProjectActions::markEdited(int row)
{
    const Grid *grid = m_window->page(3).grid;
    if (row >= 1 && row < grid->rowCount()) {
        const quint64 id = grid->rowId(row);
        m_editedRows.insert(id);
        m_window->setRowSaved(3, id, false); // a close asks about it too
    }
}

// Compares the grid with what was loaded or last saved, in three steps: the set of row ids, the
// rows marked as edited, then the record texts. Loading ids 1, 2 and 3 and removing 2 is caught by
// the first. With no project open and an empty grid the sets are equal and the answer is false.
bool ProjectActions::hasUnsavedProjectEdits() const
{
    const Grid *grid = m_window->page(3).grid;
    QSet<quint64> now;
    for (int r = 1; r < grid->rowCount(); ++r)
        now.insert(grid->rowId(r));
    if (now != m_loadedRows)
        return true; // rows added or removed
    // The rows are the loaded ones by now, so a marked id that is missing belongs to a row that
    // was added, edited and taken out again. It does not count.
    for (quint64 id : m_editedRows)
        if (now.contains(id))
            return true;
    // Whatever marked it or not: a record the project does not hold is the grid's only copy.
    for (int r = 1; r < grid->rowCount(); ++r) {
        const auto copy = m_projectCopy.constFind(grid->rowId(r));
        // Trimmed on both sides, so white space at the ends is not taken for an edit.
        if (copy != m_projectCopy.cend() && grid->cell(mgcMarc, r).trimmed() != copy->trimmed())
            return true;
    }
    return false;
}

bool ProjectActions::mayDropEdits()
{
    // The page's own unsaved rows (a store save declined, a cell or memo not applied) count too.
    const bool unsaved = hasUnsavedProjectEdits() || m_window->hasUnsavedRows(3);
    // The question appears only when something would be lost; any answer but Yes keeps the rows
    // and stops the caller.
    return !unsaved || dialogs().question(m_window, kAskDropEdits) == Dialogs::Yes;
}

bool ProjectActions::mayDropRegistrationRows()
{
    return !m_window->hasUnsavedRows(2) || dialogs().question(m_window, kAskDropEdits) == Dialogs::Yes;
}

void ProjectActions::Button13Click()
{
    const QString part = ProjectSearchEdit->text().trimmed();
    if (part.isEmpty()) {
        dialogs().message(m_window, QStringLiteral("검색할 작업명을 입력하세요."));
        return;
    }
    if (!mayDropEdits())
        return;
    Grid *records = m_window->page(3).grid;
    records->clearRows();
    AdvStringGrid6->clearRows();
    AdvStringGrid7->clearRows();
    // No project is open any more: a save now has nothing to overwrite.
    OpenProjectLabel->clear();
    m_stamp.reset();
    // Emptied together with the grid. Ids left here would no longer match the empty grid, and the
    // next action would ask about edits that do not exist.
    m_loadedRows.clear();
    m_editedRows.clear();
    m_projectCopy.clear();
    m_window->pages().at(3).dirtyRows.clear();
    const LoginState &login = loginState();
    // A master office searches without an office filter; others pass their own office code.
    const QList<ProjectInfo> found = ProjectStore(db()).find(
        part, login.isMasterOffice() ? std::nullopt : std::optional<QString>(login.OfficeCode));
    GridChunk chunk = AdvStringGrid6->newChunk(int(found.size()));
    for (const ProjectInfo &p : found) {
        const int r = chunk.addRow();
        chunk.setCell(0, r, QString::number(p.no));
        chunk.setCell(1, r, p.name);
        chunk.setCell(2, r, p.code);
    }
    AdvStringGrid6->appendRows(std::move(chunk));
}

// Opens the clicked project: its order lines go to AdvStringGrid7 and its records to the page's
// main grid. The question about unsaved edits comes before anything is cleared, so a refusal
// leaves the open project whole.
void ProjectActions::AdvStringGrid6Click(int row)
{
    const QString code = AdvStringGrid6->cell(2, row).trimmed();
    if (row < 1 || code.isEmpty()) {
        dialogs().message(m_window, kNoProjectSelected);
        return;
    }
    if (!mayDropEdits())
        return;
    MarcListBusy busy(m_window);
    AdvStringGrid7->clearRows();
    // This label is also the state that says which project is open. Button4Click and Button23Click
    // read the code back from it.
    OpenProjectLabel->setText(code);
    const QList<ProjectExcelLine> lines = ProjectStore(db()).excelLines(code);
    GridChunk chunk = AdvStringGrid7->newChunk(int(lines.size()));
    for (const ProjectExcelLine &l : lines) {
        const int r = chunk.addRow();
        const QStringList cells = {l.no, l.isbn, l.title, l.author, l.publisher, l.pubYear, l.price, l.unit};
        for (int c = 0; c < cells.size(); ++c)
            chunk.setCell(c, r, cells.at(c));
    }
    AdvStringGrid7->appendRows(std::move(chunk));
    loadRecords(code);
}

// Reads a project's records into page 3 and makes them the new baseline for edit checks. Both a
// click on a project and the reload button come through here, and both have asked about unsaved
// edits first.
void ProjectActions::loadRecords(const QString &code)
{
    Grid *grid = m_window->page(3).grid;
    MarcListBusy busy(m_window);
    grid->clearRows();
    m_window->page(3).memo->clear();
    for (QLabel *l : {FirstRegIdLabel, FirstRegDateLabel, ModifyIdLabel, ModifyDateLabel})
        l->clear();
    // Emptied before the read and set again only after it ends, so a read that throws cannot leave
    // the stamp of an earlier project behind.
    m_stamp.reset();
    m_loadedRows.clear();
    m_editedRows.clear();
    m_projectCopy.clear();
    m_window->pages().at(3).dirtyRows.clear();

    GridChunk chunk = grid->newChunk(kChunkRows);
    UiPacer pacer;
    pacer.setEventFlags(QEventLoop::ExcludeUserInputEvents);
    pacer.setFlush([&] {
        grid->appendRows(std::move(chunk));
        chunk = grid->newChunk(kChunkRows);
    });
    int n = 0;
    // Collected in row order during the read, because the ids they will be keyed by are taken from
    // the grid only after the last flush. Entry r - 1 belongs to grid row r.
    QStringList marcs;    // each row's text as read, in row order
    QStringList projects; // each row's record as the project holds it
    const ProjectStamp stamp = ProjectStore(db()).readRecords(code, [&](ProjectRecordRow &&r) {
        MarcGridSource s;
        s.no = QString::number(r.no);
        s.sno = QString::number(r.sno);
        s.isbn = r.isbn;
        s.searchIsbn = QString();
        s.title = r.title;
        s.author = r.author;
        s.publisher = r.publisher;
        s.pubYear = r.pubYear;
        s.origin = QString();
        const int at = chunk.addRow();
        FillMarcGridRow(chunk, at, r.marc, s);
        // The project keeps its copy trimmed at the ends: the store's text, when it is that record
        // but for white space at the ends, is the stored record as the user sees it.
        marcs << (r.storeMarc && r.storeMarc->trimmed() == r.marc.trimmed() ? *r.storeMarc : r.marc);
        // Kept beside marcs because the two serve different comparisons: this one shows whether
        // the grid differs from the project, the other whether the store has changed since the
        // read.
        projects << r.marc;
        chunk.setCell(mgcFirstRegId, at, r.firstRegId);
        chunk.setCell(mgcFirstRegDate, at, timeText(r.firstRegDate));
        chunk.setCell(mgcModifyId, at, r.modifyId);
        chunk.setCell(mgcModifyDate, at, timeText(r.modifyDate));
        (void)pacer.step(++n);
    });
    pacer.finish(n);
    m_stamp = stamp;
    for (int r = 1; r < grid->rowCount(); ++r) {
        m_loadedRows.insert(grid->rowId(r));
        m_projectCopy.insert(grid->rowId(r), projects.value(r - 1));
    }
    // A project row's record is the text the row was read with: a record editor's save of it
    // asks before it overwrites a stored record that differs.
    auto &seen = m_window->pages().at(3).seen;
    seen.clear();
    for (int r = 1; r < grid->rowCount() && r <= marcs.size(); ++r)
        seen.insert(grid->rowId(r), marcs.at(r - 1));
}

void ProjectActions::AdvStringGrid4Click(int row)
{
    const Grid *grid = m_window->page(3).grid;
    if (row < 1 || row >= grid->rowCount())
        return;
    m_window->showRowInMemo(3, row);
    FirstRegIdLabel->setText(grid->cell(mgcFirstRegId, row));
    FirstRegDateLabel->setText(grid->cell(mgcFirstRegDate, row));
    ModifyIdLabel->setText(grid->cell(mgcModifyId, row));
    ModifyDateLabel->setText(grid->cell(mgcModifyDate, row));
}

void ProjectActions::AdvStringGrid4DblClick()
{
    const Grid *grid = m_window->page(3).grid;
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid() || grid->currentRow() < 1 || current.column() == 0)
        return;
    const WindowOpeners::Opener open = windowOpeners().find(kEditorKey);
    if (!open)
        return;
    // Remembered before the call so that only an editor opened by this double-click is resized.
    // One that was already open keeps the size the user gave it.
    const bool wasOpen = openEditor() != nullptr;
    open();
    if (!wasOpen)
        if (QWidget *editor = openEditor())
            resizeOnScreen(editor, QSize(899, 780));
}

// Looks up again only the rows without a title and refills them in the grid. The project itself is
// not touched until Button23Click saves it.
void ProjectActions::Button3Click()
{
    Grid *grid = m_window->page(3).grid;
    QList<int> rows;
    QStringList isbns;
    for (int r = 1; r < grid->rowCount(); ++r) {
        if (!grid->cell(mgcTitle, r).isEmpty())
            continue;
        // rows holds grid row numbers, and the lists built from it run in parallel. With empty
        // titles on rows 2 and 5, found entry 1 belongs to row 5.
        rows << r;
        isbns << grid->cell(mgcIsbn, r);
    }
    if (rows.isEmpty())
        return;
    MarcListBusy busy(m_window);
    const OlderIsbnTexts older = OlderIsbnTexts::read(db());
    QList<QStringList> forms;
    for (const QString &isbn : std::as_const(isbns))
        forms << (isbn.trimmed().isEmpty() ? QStringList() : older.lookupForms(isbn));
    QList<std::optional<MarcTextRow>> found(rows.size());
    MarcTextStore(db()).searchIsbnForms(forms, QString(), [&](int entry, MarcTextRow &&row) {
        if (!found[entry])
            found[entry] = std::move(row);
    });
    for (int i = 0; i < rows.size(); ++i) {
        const int r = rows.at(i);
        const std::optional<MarcTextRow> &hit = found.at(i);
        // A row that holds a record but no title keeps its record when the store has none.
        if (!hit && !grid->cell(mgcMarc, r).trimmed().isEmpty())
            continue;
        MarcGridSource s;
        s.origin = QString();
        s.isbn = grid->cell(mgcIsbn, r);
        QString marc;
        if (hit) {
            s.sno = QString::number(hit->no);
            s.title = hit->title;
            s.author = hit->author;
            s.publisher = hit->publisher;
            s.pubYear = hit->pubYear;
            marc = hit->marc;
        } else {
            s.title = s.author = s.publisher = s.pubYear = QString();
        }
        grid->setChecked(r, true);
        FillMarcGridRow(*grid, r, marc, s);
        // The text in `seen` must match what the row now shows: the stored record for a hit, and
        // no entry when the store gave none, so that no earlier text is left to compare with.
        if (hit)
            m_window->pages().at(3).seen.insert(grid->rowId(r), marc);
        else
            m_window->pages().at(3).seen.remove(grid->rowId(r));
        // Marked even without a hit, because the row was refilled and now waits for a save.
        markEdited(r);
    }
}

// Reads the records again from the project, dropping grid changes once the user agrees. The order
// lines in AdvStringGrid7 are left as they are.
void ProjectActions::Button4Click()
{
    const QString code = OpenProjectLabel->text().trimmed();
    if (code.isEmpty()) {
        dialogs().message(m_window, kNoProjectSelected);
        return;
    }
    if (!mayDropEdits())
        return;
    loadRecords(code);
}

void ProjectActions::Button21Click()
{
    const TMarcListPage page = m_window->page(3);
    // The target is the row the window reports for the memo, not the grid's current row, so a
    // corrected text goes back to the record it belongs to even after the selection has moved.
    const int row = m_window->memoRow(3);
    if (row < 1) {
        dialogs().message(m_window, kApplyNoRow);
        return;
    }
    // The sorted text is used for both the grid row and the write by id below, so the two hold the
    // same record.
    const QString sorted = SortMarcText(page.memo->toPlainText());
    MarcGridSource s;
    s.searchIsbn = QString();
    s.origin = QString();
    page.grid->setChecked(row, true);
    FillMarcGridRow(*page.grid, row, sorted, s);
    m_window->writeRecordById(3, page.grid->rowId(row), sorted);
    markEdited(row);
    m_window->setStatusText(1, kApplyGridOnly);
}

void ProjectActions::Button23Click()
{
    if (dialogs().question(m_window, QStringLiteral("공동작업목록에 업데이트 합니다.\n업데이트하시겠습니까?"),
                           Dialogs::Ok | Dialogs::Cancel, Dialogs::NoButton, QString(), Dialogs::Information)
        != Dialogs::Ok)
        return;
    const QString code = OpenProjectLabel->text().trimmed();
    if (code.isEmpty()) {
        dialogs().message(m_window, kNoProjectSelected);
        return;
    }
    const Grid *grid = m_window->page(3).grid;
    // Taken from the grid once, before any question about another user's save, so a repeated
    // attempt writes the same rows. Rows removed from the grid are simply absent from the list.
    QList<ProjectRecord> records;
    records.reserve(grid->rowCount());
    for (int r = 1; r < grid->rowCount(); ++r) {
        const auto c = [&](int col) { return grid->cell(col, r); };
        records.append({c(mgcNo), c(mgcSno), c(mgcIsbn), c(mgcTitle), c(mgcAuthor), c(mgcPublisher), c(mgcPubYear), c(mgcMarc)});
    }
    const LoginState &login = loginState();
    ProjectStore store(db());
    // Shared by the steps below: write fills it in, and readNow looks at its outcome to tell a
    // vanished project from a changed one.
    ProjectStore::SaveResult result;
    try {
        MarcListBusy busy(m_window);
        // Another user's save meanwhile is asked about; the Yes holds for the project as it was
        // when asked, and a third save while the question was open is asked about again.
        AskAgainSteps<ProjectStamp> steps;
        // Say the project was read with stamp A and another user has since saved B. The write with
        // A is refused, readNow fetches B and the question is put; after a Yes the write is tried
        // with B. If the stamp is C by then, the question comes again.
        steps.write = [&](const ProjectStamp &seen) {
            result = store.saveRecords(code, records, login.UserID.trimmed(), QDateTime::currentDateTime(), seen);
            return result.outcome == ProjectStore::SaveOutcome::Saved;
        };
        // No stamp means there is no project left to overwrite, so no question is asked and the
        // outcome stays NoProject for the check after the try block.
        steps.readNow = [&]() -> std::optional<ProjectStamp> {
            if (result.outcome == ProjectStore::SaveOutcome::NoProject)
                return std::nullopt;
            return store.stamp(code);
        };
        steps.same = [](const ProjectStamp &a, const ProjectStamp &b) { return a == b; };
        steps.question = [](const ProjectStamp &) { return AskAgainQuestion{kChangedByOther}; };
        // No project read: any record stored is another user's.
        if (writeAskingAgain(m_window, m_stamp.value_or(ProjectStamp{}), steps) == AskAgainEnd::Declined)
            return;
    } catch (const std::exception &) {
        // The baseline and the edit marks are untouched at this point, so the rows still count as
        // unsaved and the save can be tried again.
        dialogs().message(m_window, QStringLiteral("업데이트처리실패.\n\n") + exceptionMessage(std::current_exception()));
        return;
    }
    // A declined question has already returned, so what is left here is a project that no longer
    // exists.
    if (result.outcome != ProjectStore::SaveOutcome::Saved) {
        dialogs().message(m_window, kNoProjectSelected);
        return;
    }
    // The saved state becomes the new baseline. Without the new stamp, this user's next save would
    // look like a conflict with another user's.
    m_stamp = result.stamp;
    m_loadedRows.clear();
    m_projectCopy.clear();
    for (int r = 1; r < grid->rowCount(); ++r) {
        m_loadedRows.insert(grid->rowId(r));
        // Record r - 1 was built from grid row r above, so each id gets exactly the text that was
        // sent to the project.
        m_projectCopy.insert(grid->rowId(r), records.at(r - 1).marc);
    }
    // Cleared only after a successful save; a failed or declined one leaves the marks, and closing
    // or switching projects still asks.
    m_editedRows.clear();
    m_window->pages().at(3).dirtyRows.clear();
    ProjectSaveStatusLabel->setText(QStringLiteral("업데이트완료"));
}

} // namespace mossbank
