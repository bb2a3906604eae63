/*
 * Lists sales notes in a grid and lets the user search, add, change and delete them, with a memo
 * box for the text. Activating the window loads the notes of the company in the labels, and a
 * search replaces that list; both end in showNotes. Two snapshots guard the writes: m_seen holds
 * each listed row as read, for deleting, and m_memoNote holds the note the memo was filled from,
 * for changing. After a write that matched nothing, the stored note is read again and either shown
 * or reported as gone. Grid cells and snapshots have to be updated together.
 */
#include "shell/sales_notes_window.h"

#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_opener.h"
#include "shell/admin_actions.h"
#include "shell/admin_grid.h"
#include "shell/admin_window.h"
#include "session/data_module.h"
#include "shell/sales_note_store.h"

#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using mossbank::AdminRows;
using mossbank::mainConnection;

namespace {
const QString kNoRow = QStringLiteral("해당 자료가 없습니다.");

} // namespace

// The order is fixed by more than the headings given to makeAdminGrid: rowClick, selectedNo and
// showNoteInRows read cells by position, 0 for NO, 1 for the company name, 3 for the text and 5
// for the company code.
const QStringList &TfrmYoungUpMng::noteColumns()
{
    static const QStringList columns = {QStringLiteral("NO"), QStringLiteral("OFFICEDEPT"),
                                        QStringLiteral("INSDATE"), QStringLiteral("HISTORY"),
                                        QStringLiteral("EDITDATE"), QStringLiteral("OFFICECODE")};
    return columns;
}

TfrmYoungUpMng::TfrmYoungUpMng(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmYoungUpMng"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("영업관리"));
    resize(1100, 700);

    cbSearchItem = new QComboBox(this);
    cbSearchItem->setObjectName(QStringLiteral("cbSearchItem"));
    cbSearchItem->addItems({QStringLiteral("업체명"), QStringLiteral("내용")});
    cbSearchItem->setCurrentIndex(0);
    edKeyword = new QLineEdit(this);
    edKeyword->setObjectName(QStringLiteral("edKeyword"));
    cbSort = new QComboBox(this);
    cbSort->setObjectName(QStringLiteral("cbSort"));
    cbSort->addItems({QStringLiteral("등록일 Asc"), QStringLiteral("등록일 Desc"), QStringLiteral("수정일 Asc"),
                      QStringLiteral("수정일 Desc")});
    // Nothing chosen; searchClick then sorts by INSDATE, newest first.
    cbSort->setCurrentIndex(-1);
    btnSearch = new QPushButton(QStringLiteral("검색"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    connect(btnSearch, &QPushButton::clicked, this, &TfrmYoungUpMng::searchClick);
    lblCompanyName = new QLabel(this);
    lblCompanyName->setObjectName(QStringLiteral("lblCompanyName"));
    lblCompanyCode = new QLabel(this);
    lblCompanyCode->setObjectName(QStringLiteral("lblCompanyCode"));

    grdNotes = mossbank::makeAdminGrid(this, "grdNotes",
                                       {QStringLiteral("번호"), QStringLiteral("업체명"), QStringLiteral("등록일"),
                                        QStringLiteral("내용"), QStringLiteral("수정일"), QStringLiteral("업체코드")});
    connect(grdNotes, &mossbank::Grid::cellClicked, this, [this](int, int row) { rowClick(row); });
    mmHistory = new QPlainTextEdit(this);
    mmHistory->setObjectName(QStringLiteral("mmHistory"));
    btnAdd = new QPushButton(QStringLiteral("등록"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnChange = new QPushButton(QStringLiteral("수정"), this);
    btnChange->setObjectName(QStringLiteral("btnChange"));
    btnDelete = new QPushButton(QStringLiteral("삭제"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    connect(btnAdd, &QPushButton::clicked, this, &TfrmYoungUpMng::addClick);
    connect(btnChange, &QPushButton::clicked, this, &TfrmYoungUpMng::changeClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmYoungUpMng::deleteClick);

    auto *bar = new QHBoxLayout;
    bar->addWidget(cbSearchItem);
    bar->addWidget(edKeyword, 1);
    bar->addWidget(cbSort);
    bar->addWidget(btnSearch);
    auto *labels = new QHBoxLayout;
    labels->addWidget(new QLabel(QStringLiteral("업체명"), this));
    labels->addWidget(lblCompanyName, 1);
    labels->addWidget(new QLabel(QStringLiteral("업체코드"), this));
    labels->addWidget(lblCompanyCode, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnChange);
    buttons->addWidget(btnDelete);
    auto *main = new QVBoxLayout(this);
    main->addLayout(bar);
    main->addLayout(labels);
    main->addWidget(grdNotes, 3);
    main->addWidget(mmHistory, 1);
    main->addLayout(buttons);
    mossbank::blankGrid(grdNotes);
}

// Reloads the list whenever the window is activated, except when the activation comes from one of
// its own message boxes closing. Without that exception an empty result would loop: the message
// closes, the window is activated, the query runs again and the same message returns.
bool TfrmYoungUpMng::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowDeactivate:
        if (m_inMessage)
            m_deactivatedByOwnBox = true;
        break;
    case QEvent::WindowActivate: {
        // The base class handles the activation first, as FormActivate may itself open a message
        // box.
        const bool result = QWidget::event(event);
        if (m_inMessage)
            return result;
        if (m_deactivatedByOwnBox) {
            // Our own message box closed and handed the activation back.
            m_deactivatedByOwnBox = false;
            return result;
        }
        FormActivate();
        return result;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

// Messages of this window go through here, because event() relies on m_inMessage to recognise a
// deactivation caused by its own box.
void TfrmYoungUpMng::message(const QString &text)
{
    m_inMessage = true;
    mossbank::dialogs().message(this, text);
    m_inMessage = false;
}

// A company selected in an open TfrmAdminMng replaces the one in the labels. Otherwise the labels
// stay, so after a click on a note, coming back to the window lists the notes of that note's
// company.
void TfrmYoungUpMng::FormActivate()
{
    if (TfrmAdminMng *admin = mossbank::findOpenWindow<TfrmAdminMng>()) {
        if (!admin->selectedCompanyCode().isEmpty()) {
            lblCompanyName->setText(admin->selectedCompanyName());
            lblCompanyCode->setText(admin->selectedCompanyCode());
        }
    }
    // An empty code makes ofCompany return every note. addClick refuses to add in this state,
    // since it needs a code as well as a name.
    if (lblCompanyCode->text().isEmpty())
        lblCompanyName->setText(kAll);
    mossbank::blankGrid(grdNotes);
    AdminRows rows;
    if (!mossbank::runAction([this](const QString &s) { message(s); }, [&] {
            rows = mossbank::SalesNoteStore(mainConnection().connectionName()).ofCompany(lblCompanyCode->text());
        }))
        return;
    showNotes(rows);
}

void TfrmYoungUpMng::searchClick()
{
    if (cbSearchItem->currentIndex() < 0) {
        message(QStringLiteral("검색항목을 선택"));
        return;
    }
    mossbank::blankGrid(grdNotes);
    // In the order of the cbSort items, which index this array: item 2 is EDITDATE ascending. The
    // two lists must change together.
    static const mossbank::SalesNoteOrder orders[] = {mossbank::SalesNoteOrder::InsAsc,
                                                      mossbank::SalesNoteOrder::InsDesc,
                                                      mossbank::SalesNoteOrder::EditAsc,
                                                      mossbank::SalesNoteOrder::EditDesc};
    const int sort = cbSort->currentIndex();
    const mossbank::SalesNoteOrder order = sort < 0 ? mossbank::SalesNoteOrder::InsDesc : orders[sort];
    AdminRows rows;
    if (!mossbank::runAction([this](const QString &s) { message(s); }, [&] {
            rows = mossbank::SalesNoteStore(mainConnection().connectionName())
                       .search(cbSearchItem->currentIndex() == 0 ? mossbank::SalesNoteField::CompanyName
                                                                 : mossbank::SalesNoteField::Text,
                               edKeyword->text(), order);
        }))
        return;
    showNotes(rows);
}

// Replaces the list and its snapshots. The memo and m_memoNote are left alone, so a note being
// edited can still be saved after a new search no longer lists it.
void TfrmYoungUpMng::showNotes(const AdminRows &rows)
{
    m_seen.clear();
    if (rows.isEmpty()) {
        message(kEmpty);
        return;
    }
    mossbank::fillGridByName(grdNotes, rows, noteColumns());
    // Grid row 0 is the heading, so grid row 1 shows rows[0]. Snapshots are keyed by row id, not
    // by position.
    for (int r = 1; r <= int(rows.size()); ++r)
        m_seen.insert(grdNotes->rowId(r), rows[r - 1]);
}

// Puts a stored note into one grid row and its snapshot. With `toMemo` the memo and m_memoNote
// follow, so that a later change is checked against the text now on display.
void TfrmYoungUpMng::showStoredRow(int row, const mossbank::AdminRow &stored, bool toMemo)
{
    m_seen.insert(grdNotes->rowId(row), stored);
    const QStringList &columns = noteColumns();
    for (int c = 0; c < columns.size(); ++c)
        grdNotes->setCell(c, row, stored.value(columns[c]));
    if (toMemo) {
        mmHistory->setPlainText(stored.value(QStringLiteral("HISTORY")));
        m_memoNote = stored;
    }
}

// Finds the note by NO, because the list may have been reloaded or reordered since the memo was
// filled; a note no longer listed changes nothing. Refreshing the snapshot matters too: a delete
// right after a save would otherwise compare the old text and match 0 rows.
void TfrmYoungUpMng::showNoteInRows(const mossbank::AdminRow &note)
{
    const QString no = note.value(QStringLiteral("NO"));
    for (int r = 1; r < grdNotes->rowCount(); ++r) {
        if (grdNotes->cell(0, r) == no)
            showStoredRow(r, note, false);
    }
}

// The heading and rows without a company name are ignored, leaving memo and labels as they were.
// Otherwise the clicked note becomes the one changeClick writes to, and its company the one
// addClick uses.
void TfrmYoungUpMng::rowClick(int row)
{
    if (row < 1 || grdNotes->cell(1, row).isEmpty())
        return;
    mmHistory->setPlainText(grdNotes->cell(3, row));
    lblCompanyName->setText(grdNotes->cell(1, row));
    lblCompanyCode->setText(grdNotes->cell(5, row));
    m_memoNote = m_seen.value(grdNotes->rowId(row));
}

std::optional<qint64> TfrmYoungUpMng::selectedNo() const
{
    const int row = grdNotes->currentRow();
    return row > 0 ? mossbank::positiveNumber(grdNotes->cell(0, row)) : std::nullopt;
}

// Wraps the failure text with errorReport before showing it; the two list loads pass message
// directly instead.
mossbank::ActionReport TfrmYoungUpMng::reporter()
{
    return [this](const QString &inner) { message(mossbank::errorReport(inner)); };
}

// The new note takes its company from the labels and its text from the memo. The list is not
// reloaded here, and m_memoNote still names the note clicked before.
void TfrmYoungUpMng::addClick()
{
    const QString name = lblCompanyName->text().trimmed();
    const QString code = lblCompanyCode->text().trimmed();
    if (name.isEmpty() || code.isEmpty()) {
        message(QStringLiteral("업체코드 또는 업체명이 없어서 내용을 등록할 수 없습니다."));
        return;
    }
    if (mossbank::runAction(reporter(), [&] {
            mossbank::SalesNoteStore(mainConnection().connectionName()).add(name, code, mmHistory->toPlainText());
        }))
        message(QStringLiteral("insert ok!"));
}

void TfrmYoungUpMng::changeClick()
{
    // The note the memo was filled from, never the list's current row: moving the selection after
    // the click must not write one note's text over another's.
    const std::optional<qint64> no =
        m_memoNote ? mossbank::positiveNumber(m_memoNote->value(QStringLiteral("NO"))) : std::nullopt;
    if (!no) {
        message(mossbank::errorReport(kNoRow));
        return;
    }
    // Written only over the text the memo was filled with: another user's change in between is shown, never undone.
    const QString seen = m_memoNote->value(QStringLiteral("HISTORY"));
    const QString history = mmHistory->toPlainText();
    // Whole seconds, as the column keeps it.
    QDateTime editDate = QDateTime::currentDateTime();
    // For example 10:15:30.730 becomes 10:15:30.000, so the date put into the snapshot below
    // equals the stored one.
    editDate = editDate.addMSecs(-editDate.time().msec());
    int matched = 0;
    mossbank::AdminRow now;
    if (!mossbank::runAction(reporter(), [&] {
            mossbank::SalesNoteStore store(mainConnection().connectionName());
            matched = store.change(*no, history, seen, editDate);
            if (matched > 0)
                mossbank::afterAdminSave();
            else
                now = store.byNo(*no);
        }))
        return;
    if (matched > 0) {
        // What was written is what the next save expects to find, not a re-read that could
        // already hold another administrator's change.
        m_memoNote->insert(QStringLiteral("HISTORY"), history);
        m_memoNote->insert(QStringLiteral("EDITDATE"), mossbank::adminText(editDate));
        showNoteInRows(*m_memoNote);
        message(QStringLiteral("update ok!"));
    } else if (now.isEmpty()) {
        message(mossbank::errorReport(kNoRow));
    } else {
        // The memo takes over the other user's text together with its snapshot, so a second save
        // is checked against what is now shown. The text typed here is replaced.
        m_memoNote = now;
        mmHistory->setPlainText(now.value(QStringLiteral("HISTORY")));
        showNoteInRows(now);
        message(mossbank::kChangedMeanwhile);
    }
}

// Works on the grid's current row, unlike changeClick, and deletes only while name, code and text
// are still as that row's snapshot has them.
void TfrmYoungUpMng::deleteClick()
{
    const std::optional<qint64> no = selectedNo();
    if (!no) {
        message(mossbank::errorReport(kNoRow));
        return;
    }
    const int row = grdNotes->currentRow();
    int matched = 0;
    mossbank::AdminRow now;
    if (!mossbank::runAction(reporter(), [&] {
            mossbank::SalesNoteStore store(mainConnection().connectionName());
            matched = store.remove(*no, m_seen.value(grdNotes->rowId(row)));
            if (matched == 0)
                now = store.byNo(*no);
        }))
        return;
    if (matched > 0) {
        // Without this a later change would aim at the deleted note. When the memo holds another
        // note, it stays editable.
        if (m_memoNote && mossbank::positiveNumber(m_memoNote->value(QStringLiteral("NO"))) == no)
            m_memoNote.reset(); // the memo's note is gone
        message(QStringLiteral("Delete ok!"));
    } else if (now.isEmpty()) {
        message(mossbank::errorReport(kNoRow));
    } else {
        // Shows the changed note in row and memo and renews the snapshot, so deleting again is
        // checked against what the user has now seen.
        showStoredRow(row, now, true);
        message(mossbank::kChangedBeforeDelete);
    }
}
