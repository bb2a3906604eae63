/*
 * Puts two floating panels on the batch window: one saves the ticked rows of page 1 under a name,
 * the other shows the saved lists to open or delete. The constructor builds both panels hidden
 * before it wires their opening buttons. Saving, listing, opening and deleting each make a
 * short-lived WorkListStore on a connection asked for at that moment. A list is known by office,
 * number and name, read back from the selected row, so a row gone stale is reported and the lists
 * are filled again. Opening streams records through a chunk into page 1's grid, then notes each
 * row's text in the page's seen map.
 */
#include "marclist/work_list_actions.h"

#include "core/isbn.h"
#include "marclist/marc_grid_row.h"
#include "marclist/marc_list_window.h"
#include "marclist/model/work_list_store.h"
#include "platform/sql_named_lock.h"
#include "platform/ui_pacer.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/form_fields.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_busy.h"
#include "session/data_module.h"
#include "session/login_state.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mossbank {

namespace {

const QString kNoName = QStringLiteral("저장할 목록이름을 입력해주세요.");
const QString kNameTaken = QStringLiteral("동일한 \"목록이름\"이 존재합니다. 중복되지 않게 변경하세요!");
const QString kNothingTicked = QStringLiteral("임시저장할 마크를 선택하세요.");
const QString kSaved = QStringLiteral("임시저장 완료");
const QString kAskDelete = QStringLiteral("선택한 목록을 삭제할까요?");
const QString kListChanged = QStringLiteral("목록이 변경되었습니다. 다시 선택하세요.");
const QString kLockBusy = QStringLiteral("다른 사용자가 작업목록을 저장하고 있습니다. 잠시 후 다시 시도하세요.");
// The name field takes this as its length limit, so a longer name cannot be typed; the two must
// change together.
constexpr int kNameLength = 200; // MARCTEMP.LISTNAME
// Rows each new chunk is made for while a list is loading.
constexpr int kChunkRows = 500;

// Column order of the saved-lists grid; the header texts in buildListsPanel follow the same order.
// lcCount is the column with a list's number of records, while lcCount_ is the number of columns,
// 6.
enum ListCol { lcNum, lcName, lcUser, lcCount, lcDate, lcOffice, lcCount_ };

QFrame *floatingPanel(QWidget *window, const QString &name)
{
    // A child widget without a layout of the window, so it lies over the page at the place
    // showPanel gives it. It starts hidden until its opener is clicked.
    auto *panel = new QFrame(window);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    panel->hide();
    return panel;
}

QPushButton *panelButton(QWidget *panel, const QString &caption, const QString &name)
{
    // The panel must already be a child of the window, because the busy object is looked up among
    // the direct children of panel->window(). Without one the button simply stays enabled.
    auto *b = new QPushButton(caption, panel);
    b->setObjectName(name);
    // Off while the window is busy, as the window's own start buttons are.
    if (auto *busy = panel->window()->findChild<WindowBusy *>(QString(), Qt::FindDirectChildrenOnly))
        busy->addStartButton(b);
    return b;
}

} // namespace

WorkListActions::WorkListActions(TfrmMarcDown *window, std::function<QSqlDatabase()> database)
    : QObject(window), m_window(window), m_database(std::move(database))
{
    setObjectName(QStringLiteral("WorkListActions"));
    // Both panels come before the wiring, since the click handlers use their widgets without a
    // null check.
    buildSavePanel();
    buildListsPanel();
    MarcListPages &pages = window->pages();
    pages.wire(QStringLiteral("AdvGlassButton46"), this, guardedSlot([this] { AdvGlassButton46Click(); }));
    pages.wire(QStringLiteral("AdvGlassButton47"), this, guardedSlot([this] { AdvGlassButton47Click(); }));
    // The load note is red.
    if (pages.sourceLabel)
        pages.sourceLabel->setStyleSheet(QStringLiteral("color: red;"));
}

QSqlDatabase WorkListActions::db() const
{
    // Asked anew for each action rather than kept, so an injected source may return a different
    // connection each time.
    return m_database ? m_database() : mainConnection();
}

void WorkListActions::buildSavePanel()
{
    WorkListSavePanel = floatingPanel(m_window, QStringLiteral("WorkListSavePanel"));
    auto *layout = new QVBoxLayout(WorkListSavePanel);
    layout->addWidget(new QLabel(QStringLiteral("저장할 목록명을 입력하세요.(기존 목록명과 중복불가)"), WorkListSavePanel));
    WorkListNameEdit = lineEdit(WorkListSavePanel, "WorkListNameEdit", {.maxLength = kNameLength});
    layout->addWidget(WorkListNameEdit);
    auto *note = new QLabel(QStringLiteral("(임시저장은 최대 50개 목록까지만 저장가능합니다. \n"
                                           "50개 목록이 넘을 경우 자동적으로 가장 오래된 목록부터\n"
                                           "자동삭제됩니다.)"),
                            WorkListSavePanel);
    note->setObjectName(QStringLiteral("WorkListSaveNote"));
    layout->addWidget(note);
    auto *row = new QHBoxLayout;
    QPushButton *save = panelButton(WorkListSavePanel, QStringLiteral("Save"), QStringLiteral("AdvGlassButton48"));
    QPushButton *close = panelButton(WorkListSavePanel, QStringLiteral("창닫기"), QStringLiteral("Button6"));
    row->addStretch();
    row->addWidget(save);
    row->addWidget(close);
    layout->addLayout(row);
    WorkListSavePanel->adjustSize();
    connect(save, &QPushButton::clicked, this, guardedSlot([this] { AdvGlassButton48Click(); }));
    connect(close, &QPushButton::clicked, this, guardedSlot([this] { Button6Click(); }));
    // Return in the name field runs the same save as the button, with the same checks.
    connect(WorkListNameEdit, &QLineEdit::returnPressed, this, guardedSlot([this] { AdvGlassButton48Click(); }));
}

void WorkListActions::buildListsPanel()
{
    SavedListsPanel = floatingPanel(m_window, QStringLiteral("SavedListsPanel"));
    auto *layout = new QVBoxLayout(SavedListsPanel);
    layout->addWidget(new QLabel(QStringLiteral("임시저장한 목록 (더블 클릭)"), SavedListsPanel));
    AdvColumnGrid1 = new Grid(lcCount_, SavedListsPanel);
    AdvColumnGrid1->setObjectName(QStringLiteral("AdvColumnGrid1"));
    // With no check column, lcNum is grid column 0 and the enum values serve directly as column
    // numbers.
    AdvColumnGrid1->setCheckColumn(false);
    AdvColumnGrid1->setEditable(false);
    AdvColumnGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One whole row at a time, as open and delete both act on the current row alone.
    AdvColumnGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    AdvColumnGrid1->setHeaderTexts({QStringLiteral("NO"), QStringLiteral("목록명"), QStringLiteral("등록자ID"),
                                    QStringLiteral("건수"), QStringLiteral("등록일"), QStringLiteral("업체코드")});
    layout->addWidget(AdvColumnGrid1, 1);
    auto *row = new QHBoxLayout;
    QPushButton *del = panelButton(SavedListsPanel, QStringLiteral("선택목록삭제"), QStringLiteral("Button7"));
    QPushButton *close = panelButton(SavedListsPanel, QStringLiteral("창닫기"), QStringLiteral("SavedListsCloseButton"));
    row->addStretch();
    row->addWidget(del);
    row->addWidget(close);
    layout->addLayout(row);
    SavedListsPanel->resize(640, 360);
    connect(del, &QPushButton::clicked, this, guardedSlot([this] { Button7Click(); }));
    connect(close, &QPushButton::clicked, this, guardedSlot([this] { SavedListsCloseClick(); }));
    connect(AdvColumnGrid1, &QAbstractItemView::doubleClicked, this, guardedSlot([this] { AdvColumnGrid1DblClick(); }));
}

void WorkListActions::showPanel(QFrame *panel)
{
    // Only a hidden panel is placed; one already showing keeps its position and is just raised. It
    // is centred across, with a third of the spare height above it: a 640 by 360 panel in a 1200
    // by 900 window goes to x 280, y 180.
    if (!panel->isVisible())
        panel->move((m_window->width() - panel->width()) / 2, (m_window->height() - panel->height()) / 3);
    panel->show();
    panel->raise();
}

void WorkListActions::AdvGlassButton46Click()
{
    showPanel(WorkListSavePanel);
    WorkListNameEdit->setFocus();
}

void WorkListActions::Button6Click()
{
    WorkListSavePanel->hide();
}

void WorkListActions::SavedListsCloseClick()
{
    SavedListsPanel->hide();
}

void WorkListActions::AdvGlassButton48Click()
{
    // Trimmed before both the check and the save, so a name of blanks counts as empty and outer
    // blanks do not make a name different.
    const QString name = WorkListNameEdit->text().trimmed();
    if (name.isEmpty()) {
        dialogs().message(m_window, kNoName);
        return;
    }
    const LoginState &login = loginState();
    WorkListStore store(db());
    // An early answer before any record is copied. It does not settle the matter, as the name can
    // be taken between this query and the save; the outcome of saveUtf8 is checked again below.
    if (store.nameTaken(login.OfficeCode, name)) {
        dialogs().message(m_window, kNameTaken);
        return;
    }
    // Page 1 is named outright, so the ticks are taken from there even when another page is
    // showing.
    const Grid *grid = m_window->page(1).grid;
    const QList<int> ticked = grid->checkedRows();
    if (ticked.isEmpty()) {
        dialogs().message(m_window, kNothingTicked);
        return;
    }
    // The texts as UTF-8 straight from the grid: the MARC cells are most of 100,000 records' bytes.
    QList<WorkListRecordUtf8> records;
    records.reserve(ticked.size());
    for (int row : ticked)
        records.append({grid->cell(mgcNo, row), grid->cell(mgcSno, row), grid->cellUtf8(mgcIsbn, row),
                        grid->cellUtf8(mgcSearchIsbn, row), grid->cellUtf8(mgcMarc, row)});
    WorkListStore::SaveResult result;
    try {
        // Lives only inside the try block, so the busy state has ended before any of the message
        // boxes below opens, on the timeout path too.
        MarcListBusy busy(m_window);
        // The date is the local date of this machine, not the server's.
        result = store.saveUtf8(login.OfficeCode, login.UserID.trimmed(), name, QDate::currentDate(), records);
    } catch (const SqlLockTimeout &) {
        dialogs().message(m_window, kLockBusy, Dialogs::Warning);
        return;
    }
    // Another user's save took the name meanwhile.
    if (result.outcome == WorkListStore::SaveOutcome::NameTaken) {
        dialogs().message(m_window, kNameTaken);
        return;
    }
    dialogs().message(m_window, kSaved);
    // Reached only after a successful save. Every earlier return leaves the panel open with the
    // name still in it, ready for a correction or another try.
    WorkListSavePanel->hide();
}

void WorkListActions::AdvGlassButton47Click()
{
    showPanel(SavedListsPanel);
    fillLists();
}

void WorkListActions::fillLists()
{
    const LoginState &login = loginState();
    // The master office flag goes along with the office code, and the store decides from both
    // which lists come back.
    const QList<WorkListInfo> lists = WorkListStore(db()).lists(login.OfficeCode, login.isMasterOffice());
    AdvColumnGrid1->clearRows();
    GridChunk chunk = AdvColumnGrid1->newChunk(int(lists.size()));
    for (const WorkListInfo &l : lists) {
        const int r = chunk.addRow();
        // The list's own number, not a running row number; selectedList reads it back to address
        // the list.
        chunk.setCell(lcNum, r, QString::number(l.listNum));
        chunk.setCell(lcName, r, l.listName);
        chunk.setCell(lcUser, r, l.userId);
        chunk.setCell(lcCount, r, QString::number(l.count));
        chunk.setCell(lcDate, r, l.regDate);
        // Kept in the row because open and delete take the office from here, not from the login.
        chunk.setCell(lcOffice, r, l.officeCode);
    }
    AdvColumnGrid1->appendRows(std::move(chunk));
}

bool WorkListActions::selectedList(QString &office, int &listNum, QString &name, QString &regDate) const
{
    const int row = AdvColumnGrid1->currentRow();
    // Row 0 is the header and a negative row means no current one, so data starts at 1.
    if (row < 1)
        return false;
    bool ok = false;
    // A cell that is not a number gives 0 and ok false. The other outputs are filled all the same,
    // so callers may use them only when the result is true.
    listNum = AdvColumnGrid1->cell(lcNum, row).trimmed().toInt(&ok);
    office = AdvColumnGrid1->cell(lcOffice, row).trimmed();
    name = AdvColumnGrid1->cell(lcName, row).trimmed();
    regDate = AdvColumnGrid1->cell(lcDate, row).trimmed();
    return ok;
}

void WorkListActions::AdvColumnGrid1DblClick()
{
    QString office, name, regDate;
    int listNum = 0;
    if (!selectedList(office, listNum, name, regDate))
        return;
    Grid *grid = m_window->page(1).grid;
    qint64 read = 0;
    QStringList marcs; // each row's record as read, in row order
    {
        MarcListBusy busy(m_window);
        WorkListStore store(db());
        GridChunk chunk = grid->newChunk(kChunkRows);
        // Set by the first record that arrives. A list that yields none therefore leaves the
        // page's rows and seen map as they were.
        bool cleared = false;
        UiPacer pacer;
        // Repaints still get through while rows load, but clicks and keys do not, so the user
        // cannot act on a half-filled grid.
        pacer.setEventFlags(QEventLoop::ExcludeUserInputEvents);
        pacer.setFlush([&] {
            // The chunk is moved from here and must be replaced at once, because the next record
            // is added to the same variable.
            grid->appendRows(std::move(chunk));
            chunk = grid->newChunk(kChunkRows);
        });
        read = store.read(office, listNum, name, [&](WorkListRow &&r) {
            if (!cleared) {
                // Emptied only once the list is known to be there.
                grid->clearRows();
                // The map is keyed by the ids of the rows just cleared, so it is emptied together
                // with them.
                m_window->pages().at(1).seen.clear();
                cleared = true;
            }
            MarcGridSource s;
            s.no = QString::number(r.num);
            s.sno = QString::number(r.sno);
            s.isbn = r.isbn;
            s.searchIsbn = r.srhIsbn;
            s.origin = IsbnLanguageClass(r.srhIsbn);
            s.authorOrResponsibility = true;
            const int at = chunk.addRow();
            FillMarcGridRow(chunk, at, r.marc, s);
            // Row ids are asked of the grid, so texts are collected here and paired after loading.
            // Grid row r takes entry r - 1: three records fill rows 1 to 3 from entries 0 to 2.
            // Each record must add exactly one row and one text, in the same order.
            marcs << r.marc;
            // Blanked after the fill, so both part cells end empty whatever the fill put there.
            chunk.setCell(mgcPartNo, at, QString());
            chunk.setCell(mgcPartTitle, at, QString());
            (void)pacer.step(int(grid->rowCount() + chunk.size()));
        });
        // The chunk is local to this block, so its remaining rows have to be in the grid by now;
        // the pairing below goes by the grid's rows.
        pacer.finish(int(grid->rowCount()));
    }
    // The text each row was read with: a save of the row asks before it overwrites a stored
    // record that differs.
    for (int r = 1; r < grid->rowCount() && r <= marcs.size(); ++r)
        m_window->pages().at(1).seen.insert(grid->rowId(r), marcs.at(r - 1));
    // Nothing was read for this office, number and name, so the selected row is out of date. The
    // panel stays open with fresh lists to choose from.
    if (read == 0) {
        dialogs().message(m_window, kListChanged);
        fillLists();
        return;
    }
    // Both values go in by one arg call, so a list name that itself contains %1 or %2 is shown as
    // typed.
    m_window->pages().sourceLabel->setText(QStringLiteral("Load 한 목록은 %1에 저장한 \"%2\" 목록입니다.").arg(regDate, name));
    SavedListsPanel->hide();
}

void WorkListActions::Button7Click()
{
    if (dialogs().question(m_window, kAskDelete, Dialogs::Ok | Dialogs::Cancel, Dialogs::NoButton, QString(),
                           Dialogs::Information)
        != Dialogs::Ok)
        return;
    QString office, name, regDate;
    int listNum = 0;
    if (!selectedList(office, listNum, name, regDate))
        return;
    bool removed = false;
    try {
        // The name is passed with the number, so the list removed has to match what the row
        // showed. A false result is reported as a changed list.
        removed = WorkListStore(db()).remove(office, listNum, name);
    } catch (const SqlLockTimeout &) {
        dialogs().message(m_window, kLockBusy, Dialogs::Warning);
        return;
    }
    dialogs().message(m_window, removed ? QStringLiteral("삭제완료") : kListChanged);
    // Refilled whether or not something was removed, as in both cases the rows shown no longer
    // match the store.
    fillLists();
}

} // namespace mossbank
