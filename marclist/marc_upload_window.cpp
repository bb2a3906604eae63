/*
 * Loads MARC exchange files into an editable grid and uploads the ticked rows to the store, one
 * file at a time or as a batch. Database work runs in an UploadJob: the window copies what the job
 * needs, the job fills a shared result, and the handler of its ended signal brings that back to
 * the grid. Rows are known by their grid ids, not their positions, so flags, duplicate marks, the
 * memo and upload results survive sorting. A batch circles through batchNext, MarcUpdating and
 * uploadEnded until batchEnd releases its state.
 */
#include "marclist/marc_upload_window.h"

#include "marclist/exception_reporter.h"
#include "marclist/marc_file_actions.h"
#include "marclist/marc_list_access.h"
#include "marclist/model/upload_grid_rows.h"
#include "marclist/model/work_list_store.h"
#include "platform/form_worker_thread.h"
#include "platform/safe_file.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/memo_helpers.h"
#include "platform/widgets/window_busy.h"
#include "session/login_state.h"

#include <QCheckBox>
#include <QFile>
#include <QTimer>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStringListModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

using namespace mossbank;

namespace {

// One job on the worker's own connection; its result is read after the thread has finished.
class UploadJob : public TFormWorkerThread {
public:
    using Work = std::function<void(QSqlDatabase, const std::function<bool()> &stopAsked)>;
    UploadJob(Work work, QObject *parent) : TFormWorkerThread(parent), m_work(std::move(work)) {}
    // Stays empty when the work went through; the handlers of the ended signal take any text here
    // as failure.
    QString error;

protected:
    // Runs on the worker thread, where an exception must not escape. A standard exception is
    // turned into text for the window to show, and the work gets a callback with which it can ask
    // whether it should stop.
    void Execute() override
    {
        try {
            m_work(threadConnection(), [this] { return stopAsked(); });
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
    }

private:
    Work m_work;
};

// One caption per grid column, in column order, beginning with the blank one of column 0. A new
// column needs its caption at the same position.
const QStringList kHeaders = {QString(), QStringLiteral("번호"), QStringLiteral("isbn"), QStringLiteral("구분"),
                              QStringLiteral("서명"), QStringLiteral("저자"), QStringLiteral("출판사"),
                              QStringLiteral("출판년도"), QStringLiteral("MARC"), QStringLiteral("DDC"),
                              QStringLiteral("KDC"), QStringLiteral("본문언어"), QStringLiteral("원서언어"),
                              QStringLiteral("페이지수"), QStringLiteral("총서명"), QString()};

// paintRow chooses between these two; a row that is both flagged and a duplicate shows the flagged
// colour.
const QColor kDuplicateColor(Qt::yellow);
const QColor kFlaggedColor(255, 128, 128);

QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

// A batch over the selected files: the files left, and what the end message adds.
struct TfrmMarcUpload::BatchState {
    QStringList files;
    // Moved on as soon as a name is taken, so a skipped file is not looked at twice.
    int next = 0;      // the next file to look at
    int processed = 0; // files loaded and uploaded
    QStringList notes; // skipped files, files with problems or left-out rows
};

TfrmMarcUpload::TfrmMarcUpload(QWidget *parent) : QWidget(parent)
{
    installMyException();
    setObjectName(QStringLiteral("frmMarcUpload"));
    setWindowTitle(QStringLiteral("마크파일 파싱/업로드"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1300, 760);

    // Folder tree and the folder's exchange files.
    m_folders = new QFileSystemModel(this);
    // The tree offers folders and drives only; the files of the chosen folder appear in the
    // separate list below it.
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setRootPath(QString());
    FolderTree = new QTreeView(this);
    FolderTree->setObjectName(QStringLiteral("FolderTree"));
    FolderTree->setModel(m_folders);
    for (int c = 1; c < m_folders->columnCount(); ++c)
        FolderTree->hideColumn(c);
    m_files = new QStringListModel(this);
    FileList = new QListView(this);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->setModel(m_files);
    FileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    // The tree opens where the user was last (this run), else at the program's working folder.
    const QString startFolder = lastUploadFolder().isEmpty() || !QDir(lastUploadFolder()).exists()
                                    ? QDir::currentPath()
                                    : lastUploadFolder();
    const QModelIndex start = m_folders->index(startFolder);
    // Opens each folder above the start folder, as a row under a closed parent cannot be scrolled
    // to. The start folder itself stays closed.
    for (QModelIndex up = start.parent(); up.isValid(); up = up.parent())
        FolderTree->expand(up);
    FolderTree->setCurrentIndex(start);
    // The model reads the folders on the way in the background and sorts each one's rows later,
    // which moves the rows under a scroll made before: keep the chosen folder in view as they
    // arrive and move, until the user scrolls or clicks in the tree.
    const auto keepInView = [this] {
        if (m_keepFolderInView)
            FolderTree->scrollTo(FolderTree->currentIndex(), QAbstractItemView::PositionAtCenter);
    };
    keepInView();
    connect(m_folders, &QFileSystemModel::directoryLoaded, FolderTree, keepInView);
    // Queued, so that the scroll runs after the view has dealt with the same signal and knows the
    // new row positions.
    connect(m_folders, &QAbstractItemModel::layoutChanged, FolderTree, keepInView, Qt::QueuedConnection);
    connect(m_folders, &QAbstractItemModel::rowsInserted, FolderTree, keepInView, Qt::QueuedConnection);
    const auto userMoved = [this] { m_keepFolderInView = false; };
    // actionTriggered comes from the user's handling of the scroll bar and not from scrollTo, so
    // the scrolls made by keepInView do not switch keepInView off.
    connect(FolderTree->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, userMoved);
    connect(FolderTree, &QTreeView::pressed, this, userMoved);

    CB_UTF8 = new QCheckBox(QStringLiteral("UTF8 형식 파일"), this);
    CB_UTF8->setObjectName(QStringLiteral("CB_UTF8"));
    CB_RegnumAdd = new QCheckBox(QStringLiteral("등록번호 추가"), this);
    CB_RegnumAdd->setObjectName(QStringLiteral("CB_RegnumAdd"));
    CheckBox2 = new QCheckBox(QStringLiteral("일괄자동업데이트"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));

    Adv_marcfileOpen = button(this, QStringLiteral("Adv_marcfileOpen"), QStringLiteral("마크파일불러오기"));
    Adv_marcUpdate = button(this, QStringLiteral("Adv_marcUpdate"), QStringLiteral("마크업데이트"));
    AdvAutoMARCUpdate = button(this, QStringLiteral("AdvAutoMARCUpdate"), QStringLiteral("일괄파일업데이트"));
    AdvGlassButton1 = button(this, QStringLiteral("AdvGlassButton1"), QStringLiteral("테이블 청소"));
    AdvTmpsave = button(this, QStringLiteral("AdvTmpsave"), QStringLiteral("테이블임시저장"));
    AdvTmpsave->setToolTip(QStringLiteral("테이블 임시저장을 할 경우 이전에 임시저장한 테이블 데이타는 삭제되고 \n"
                                          "새로 저장하는 테이블 데이타만 저장됩니다."));
    AdvTmpopen = button(this, QStringLiteral("AdvTmpopen"), QStringLiteral("임시저장불러오기"));
    AdvDupCheck = button(this, QStringLiteral("AdvDupCheck"), QStringLiteral("복본확인"));
    AdvDelrow = button(this, QStringLiteral("AdvDelrow"), QStringLiteral("선택한 행 삭제"));
    AdvGlassButton36 = button(this, QStringLiteral("AdvGlassButton36"), QStringLiteral("행 추가"));
    Button4 = button(this, QStringLiteral("Button4"), QStringLiteral("수정마크 적용"));
    Button29 = button(this, QStringLiteral("Button29"), QStringLiteral("auto sizing"));
    advbtn_mrc_down = button(this, QStringLiteral("advbtn_mrc_down"), QStringLiteral("Mrc   type 다운로드"));
    advbtn_kyoYulgi_down = button(this, QStringLiteral("advbtn_kyoYulgi_down"), QStringLiteral("교열지 type 다운로드"));
    advbtn_error_check = button(this, QStringLiteral("advbtn_error_check"), QStringLiteral("엑셀다운로드"));
    // Matches the batch box, which starts unticked. The toggled handler below swaps the buttons
    // only when the box changes, so the first state has to be set by hand.
    AdvAutoMARCUpdate->hide();

    // The downloads pass the chosen index straight on as the output type, so the order of these
    // captions is part of that agreement.
    DownTypeGroup = new MarcRadioGroup(QStringLiteral("Down파일 형태"), {QStringLiteral("ANSI"), QStringLiteral("UNICODE(default)"), QStringLiteral("UTF-16")}, this);
    DownTypeGroup->setObjectName(QStringLiteral("DownTypeGroup"));
    DownTypeGroup->setItemIndex(1);

    AdvColumnGrid1 = new Grid(ucColumnCount, this);
    AdvColumnGrid1->setObjectName(QStringLiteral("AdvColumnGrid1"));
    AdvColumnGrid1->setHeaderTexts(kHeaders);
    AdvColumnGrid1->setCheckColumn(true);
    AdvColumnGrid1->setUserTicks(true);
    AdvColumnGrid1->setEditable(true);
    auto *sortHint = new QLabel(QStringLiteral("* Sorting : 컬럼의 타이틀을 left click, 복합 Sorting  Shift + left click "), this);
    sortHint->setObjectName(QStringLiteral("SortingLabel"));

    MarcViewMemo = new QPlainTextEdit(this);
    MarcViewMemo->setObjectName(QStringLiteral("MarcViewMemo"));
    UseMarcTextFont(MarcViewMemo);
    LogMemo = new QPlainTextEdit(this);
    LogMemo->setObjectName(QStringLiteral("LogMemo"));
    LogMemo->setReadOnly(true);

    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setStyleSheet(QStringLiteral("color: red"));
    CountLabel = new QLabel(this);
    CountLabel->setObjectName(QStringLiteral("CountLabel"));
    RowCounterLabel = new QLabel(QStringLiteral("0"), this);
    RowCounterLabel->setObjectName(QStringLiteral("RowCounterLabel"));
    FileCountLabel = new QLabel(this);
    FileCountLabel->setObjectName(QStringLiteral("FileCountLabel"));
    StartTimeLabel = new QLabel(this);
    StartTimeLabel->setObjectName(QStringLiteral("StartTimeLabel"));
    ProgressGauge = new QProgressBar(this);
    ProgressGauge->setObjectName(QStringLiteral("ProgressGauge"));
    ProgressGauge->setFormat(QStringLiteral("진행률 %p%"));
    ProgressPanel = new QLabel(this);
    ProgressPanel->setObjectName(QStringLiteral("ProgressPanel"));
    ProgressPanel->setStyleSheet(QStringLiteral("background: #2050c0; color: white; padding: 6px"));
    ProgressPanel->hide();

    // Layout: browser and options left, grid in the middle, memo right, log below.
    auto *left = new QVBoxLayout;
    const auto caption = [this](const char *name, const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setBuddy(buddy);
        return l;
    };
    left->addWidget(caption("FolderTreeLabel", QStringLiteral("폴더"), FolderTree));
    left->addWidget(FolderTree, 3);
    left->addWidget(caption("FileListLabel", QStringLiteral("MARC 파일 (*.mrc, *.mac, *.dat)"), FileList));
    left->addWidget(FileList, 1);
    left->addWidget(caption("Edit2Label", QStringLiteral("선택한 파일"), Edit2));
    left->addWidget(Edit2);
    left->addWidget(CB_UTF8);
    left->addWidget(CB_RegnumAdd);
    left->addWidget(CheckBox2);
    auto *buttons = new QGridLayout;
    const QList<QPushButton *> all{Adv_marcfileOpen, Adv_marcUpdate, AdvAutoMARCUpdate, AdvGlassButton1, AdvTmpsave, AdvTmpopen,
                                   AdvDupCheck, AdvDelrow, AdvGlassButton36, Button29, advbtn_mrc_down,
                                   advbtn_kyoYulgi_down, advbtn_error_check};
    for (int i = 0; i < all.size(); ++i)
        buttons->addWidget(all[i], i / 2, i % 2);
    left->addLayout(buttons);
    left->addWidget(DownTypeGroup);
    auto *status = new QHBoxLayout;
    status->addWidget(StatusLabel, 1);
    status->addWidget(StartTimeLabel);
    status->addWidget(FileCountLabel);
    status->addWidget(CountLabel);
    status->addWidget(RowCounterLabel);
    status->addWidget(ProgressGauge);
    auto *middle = new QVBoxLayout;
    middle->addLayout(status);
    middle->addWidget(sortHint);
    // Grid and progress panel share one cell, so the panel floats over the rows. It is raised
    // whenever it is shown.
    auto *gridArea = new QGridLayout;
    gridArea->addWidget(AdvColumnGrid1, 0, 0);
    gridArea->addWidget(ProgressPanel, 0, 0, Qt::AlignCenter);
    middle->addLayout(gridArea, 1);
    auto *memo = new QVBoxLayout;
    memo->addWidget(new QLabel(QStringLiteral("Marc View"), this));
    memo->addWidget(MarcViewMemo, 1);
    memo->addWidget(Button4);
    auto *upper = new QHBoxLayout;
    upper->addLayout(middle, 6);
    upper->addLayout(memo, 3);
    auto *right = new QVBoxLayout;
    right->addLayout(upper, 1);
    right->addWidget(LogMemo);
    LogMemo->setMaximumHeight(120);
    // The left column runs the window's whole height (the log stays under the grid and the memo),
    // so that on a small screen the folder tree keeps room to browse.
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 2);
    layout->addLayout(right, 9);

    m_busy = new WindowBusy(this);
    // Button29 and the three downloads are left out, as they change no row and so cannot disturb a
    // running job.
    m_busy->setStartButtons({Adv_marcfileOpen, Adv_marcUpdate, AdvAutoMARCUpdate, AdvGlassButton1, AdvTmpsave, AdvTmpopen, AdvDupCheck,
                             AdvDelrow, AdvGlassButton36, Button4});
    connect(m_busy, &WindowBusy::busyChanged, this, [this](bool on) {
        // The ticks, the edits and the options stay as the job copied them.
        AdvColumnGrid1->setUserTicks(!on);
        AdvColumnGrid1->setEditable(!on);
        for (QWidget *w : std::initializer_list<QWidget *>{CB_UTF8, CB_RegnumAdd, CheckBox2, MarcViewMemo, FileList})
            w->setEnabled(!on);
        ProgressPanel->setVisible(on);
        if (on)
            ProgressPanel->raise();
    });

    connect(FolderTree, &QTreeView::clicked, this, [this](const QModelIndex &i) { setFolder(m_folders->filePath(i)); });
    connect(FileList, &QListView::clicked, this, [this](const QModelIndex &i) { Edit2->setText(i.data().toString()); });
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) {
        AdvAutoMARCUpdate->setVisible(on);
        Adv_marcfileOpen->setVisible(!on);
        Adv_marcUpdate->setVisible(!on);
        Button4->setVisible(!on);
    });
    // A click on the header, row 0, leaves the memo alone. Otherwise the row's id is kept together
    // with its text, and Button4Click uses that id to write the memo back to the same row.
    connect(AdvColumnGrid1, &Grid::cellClicked, this, [this](int, int row) {
        if (row < 1)
            return;
        m_memoRow = AdvColumnGrid1->rowId(row);
        MarcViewMemo->setPlainText(AdvColumnGrid1->cell(ucMarc, row));
    });
    // Handlers that take no arguments all get connected the same way, each behind guardedSlot, so
    // a new button needs one line here and no lambda of its own.
    const auto wire = [this](QPushButton *b, void (TfrmMarcUpload::*handler)()) {
        connect(b, &QPushButton::clicked, this, guardedSlot([this, handler] { (this->*handler)(); }));
    };
    wire(Adv_marcfileOpen, &TfrmMarcUpload::Adv_marcfileOpenClick);
    wire(Adv_marcUpdate, &TfrmMarcUpload::Adv_marcUpdateClick);
    wire(AdvAutoMARCUpdate, &TfrmMarcUpload::AdvAutoMARCUpdateClick);
    wire(AdvGlassButton1, &TfrmMarcUpload::AdvGlassButton1Click);
    wire(AdvTmpsave, &TfrmMarcUpload::AdvTmpsaveClick);
    wire(AdvTmpopen, &TfrmMarcUpload::AdvTmpopenClick);
    wire(AdvDupCheck, &TfrmMarcUpload::AdvDupCheckClick);
    wire(AdvDelrow, &TfrmMarcUpload::AdvDelrowClick);
    wire(AdvGlassButton36, &TfrmMarcUpload::AdvGlassButton36Click);
    wire(Button4, &TfrmMarcUpload::Button4Click);
    wire(Button29, &TfrmMarcUpload::Button29Click);
    wire(advbtn_mrc_down, &TfrmMarcUpload::advbtn_mrc_downClick);
    wire(advbtn_kyoYulgi_down, &TfrmMarcUpload::advbtn_kyoYulgi_downClick);
    wire(advbtn_error_check, &TfrmMarcUpload::advbtn_error_checkClick);
    // Making the start folder current in the tree does not count as a click, so the file list has
    // to be filled here.
    setFolder(startFolder);

    // A log that cannot be opened brings a warning only; the window still opens.
    try {
        m_logs.ensureWorkLog();
        showLog();
    } catch (const FileError &e) {
        dialogs().message(this, e.message(), Dialogs::Warning);
    }
}

// Defined here and not in the header because m_batch owns a BatchState, and that type is complete
// only in this file.
TfrmMarcUpload::~TfrmMarcUpload() = default;

// Switches to logs in another folder and shows them at once. Unlike the constructor it does not
// catch a FileError, so the caller has to expect one.
void TfrmMarcUpload::setLogFolder(const QString &folder)
{
    m_logs = UploadLogs(folder);
    m_logs.ensureWorkLog();
    showLog();
}

// One value for the whole run of the program, shared by all windows of this class and lost at
// exit. It is returned by reference because setFolder writes through it.
QString &TfrmMarcUpload::lastUploadFolder()
{
    static QString folder;
    return folder;
}

// Makes the folder current, remembers it for the next window and replaces the file list, which
// also drops the selection. QDir matches these patterns without regard to case, so a name ending
// in .MRC is listed too.
void TfrmMarcUpload::setFolder(const QString &folder)
{
    m_folder = folder;
    lastUploadFolder() = folder;
    QStringList names = QDir(folder).entryList({QStringLiteral("*.mrc"), QStringLiteral("*.mac"), QStringLiteral("*.dat")},
                                               QDir::Files, QDir::Name);
    m_files->setStringList(names);
}

// Scrolls to the end after filling, so that the last lines of the log are the ones in view.
void TfrmMarcUpload::showLog()
{
    LogMemo->setPlainText(m_logs.workLogText());
    LogMemo->verticalScrollBar()->setValue(LogMemo->verticalScrollBar()->maximum());
}

void TfrmMarcUpload::showStartTime()
{
    StartTimeLabel->setText(QStringLiteral("시작시간 : ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

bool TfrmMarcUpload::isBusy() const
{
    return m_busy->isBusy();
}

// Takes the row's present position and looks up its id, so the answer stays right after a sort.
bool TfrmMarcUpload::isRowFlagged(int row) const
{
    return m_flagged.contains(AdvColumnGrid1->rowId(row));
}

bool TfrmMarcUpload::isRowDuplicate(int row) const
{
    return m_duplicates.contains(AdvColumnGrid1->rowId(row));
}

void TfrmMarcUpload::Adv_marcfileOpenClick()
{
    if (Edit2->text().trimmed().isEmpty()) {
        dialogs().message(this, QStringLiteral("파일을 선택하시오"));
        return;
    }
    if (dialogs().question(this, QStringLiteral("====확 인==== \r\n\r\n선택 파일을 로드하시겠습니까?"), Dialogs::Yes | Dialogs::No,
                           Dialogs::NoButton, QString(), Dialogs::Warning) != Dialogs::Yes)
        return;
    showStartTime();
    const QString problems = fillFromLoaded(QDir(m_folder).filePath(Edit2->text()));
    if (!problems.isEmpty())
        dialogs().message(this, problems, Dialogs::Warning);
    // Only a load that went through says so: an unreadable file gets the error report alone.
    const int selected = int(FileList->selectionModel()->selectedRows().size());
    dialogs().message(this, QString::number(selected) + QStringLiteral(" 파일 불러오기 완료"));
}

// Replaces the grid with the records of one file and returns the text of any problems, or an empty
// string. It opens no box itself, because its two callers differ: a single load shows the text, a
// batch collects it in its notes. The parse runs on the window's own thread, inside the busy
// scope.
QString TfrmMarcUpload::fillFromLoaded(const QString &path)
{
    // Read first: an unreadable file leaves the grid as it was and goes to the error report.
    const LoadedMarcFile file = LoadMarcFile(path, CB_UTF8->isChecked());
    WindowBusy::Scope busy(*m_busy);
    ProgressPanel->setText(QStringLiteral("Marc Parcing......"));
    AdvColumnGrid1->clearRows();
    // Both sets hold ids of rows that have just been removed, so they are emptied along with the
    // grid.
    m_flagged.clear();
    m_duplicates.clear();
    StatusLabel->clear();
    CountLabel->setText(QString::number(file.count));
    const bool regnum = CB_RegnumAdd->isChecked();
    const bool tick = CheckBox2->isChecked();
    MarcReadReport report;
    GridChunk chunk = AdvColumnGrid1->newChunk(int(file.count));
    // A row has no id until the chunk is in the grid, so the flags wait here in the order of the
    // rows.
    QList<bool> flags;
    ParseMarcFile(file, report, [&](const MarcFileRecord &record, int number) {
        const UploadGridRow row = UploadRowOf(file, record, number, regnum);
        const int r = chunk.addRow();
        for (int c = ucNo; c < ucColumnCount; ++c)
            chunk.setCell(c, r, row.cells[c]);
        flags << row.flagged;
    });
    // Row of the first record about to be added, which is 1 in a cleared grid since the header is
    // row 0. flags[i] belongs to row first + i: with flags false and true, row 2 is the one that
    // gets coloured.
    const int first = AdvColumnGrid1->rowCount();
    AdvColumnGrid1->appendRows(std::move(chunk));
    for (int i = 0; i < flags.size(); ++i) {
        if (flags[i]) {
            m_flagged.insert(AdvColumnGrid1->rowId(first + i));
            paintRow(AdvColumnGrid1->rowId(first + i));
        }
        // Flagged rows are never ticked: they are not to be uploaded.
        AdvColumnGrid1->setChecked(first + i, tick && !flags[i]);
    }
    RowCounterLabel->setText(QString::number(flags.size()));
    // The hints name this window's own box.
    QString problems = report.message(CB_UTF8->text());
    // Adds a pointer to the UTF-8 box when characters were replaced but the report does not take
    // the file for UTF-8.
    if (report.replaced() > 0 && !report.mayBeUtf8())
        problems += QStringLiteral("\n\"%1\" 선택을 확인하십시오.").arg(CB_UTF8->text());
    return problems.trimmed().isEmpty() ? QString() : problems;
}

// The one place that sets a row's colour, worked out afresh from the two sets. Change the sets
// first, then call this. An id whose row is gone is skipped, so ids collected earlier may be
// passed in.
void TfrmMarcUpload::paintRow(quint64 id)
{
    const int r = AdvColumnGrid1->rowOfId(id);
    if (r < 1)
        return;
    AdvColumnGrid1->setRowColor(r, m_flagged.contains(id)      ? kFlaggedColor
                                   : m_duplicates.contains(id) ? kDuplicateColor
                                                               : QColor());
}

// Copies the ticked rows into plain values, so that the worker never touches the grid. Cells are
// taken from column 0 on, which keeps cells[c] equal to column c, and each row carries its id so
// that the result can be traced back to it.
QList<UploadRow> TfrmMarcUpload::tickedRows() const
{
    QList<UploadRow> rows;
    for (int r : AdvColumnGrid1->checkedRows()) {
        if (r < 1)
            continue;
        QStringList cells;
        for (int c = 0; c < ucColumnCount; ++c)
            cells << AdvColumnGrid1->cell(c, r);
        const quint64 id = AdvColumnGrid1->rowId(r);
        rows << UploadRowFromCells(qint64(id), cells, m_flagged.contains(id));
    }
    return rows;
}

void TfrmMarcUpload::Adv_marcUpdateClick()
{
    const int count = AdvColumnGrid1->checkedCount();
    if (count == 0) {
        dialogs().message(this, QStringLiteral("업로드 할 마크를 선택하지 않았습니다."));
        return;
    }
    MarcUpdating(count);
}

void TfrmMarcUpload::AdvAutoMARCUpdateClick()
{
    QModelIndexList selected = FileList->selectionModel()->selectedRows();
    // The selection model gives no promise about order, so the files are put in the order in which
    // the list shows them.
    std::sort(selected.begin(), selected.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    if (selected.isEmpty()) {
        dialogs().message(this, QStringLiteral("파일을 선택하시오"));
        return;
    }
    const QString ask = QStringLiteral("====확 인==== \r\n\r\n선택 파일수 : %1\r\n\r\n업데이트하시겠습니까?").arg(selected.size());
    if (dialogs().question(this, ask, Dialogs::Yes | Dialogs::No, Dialogs::Yes, {}, Dialogs::Warning) != Dialogs::Yes)
        return;
    showStartTime();
    // From here until batchEnd a set m_batch is what tells uploadEnded that an upload belongs to a
    // batch.
    m_batch = std::make_unique<BatchState>();
    for (const QModelIndex &i : selected)
        m_batch->files << i.data().toString();
    batchNext();
}

// Loads and uploads the batch's next file with a first line; the upload's end comes back here.
void TfrmMarcUpload::batchNext()
{
    // Needs a batch in progress. The reference is good only until batchEnd takes the state away,
    // so nothing below uses it after that call.
    BatchState &b = *m_batch;
    const int n = int(b.files.size());
    try {
        // Files that need no upload are dealt with inside the loop. The first one with ticked rows
        // starts a job and leaves the method; uploadEnded calls it again for the rest.
        while (b.next < n) {
            const QString name = b.files.at(b.next++);
            // Blank files do not raise the number. With three files of which the second is blank,
            // the label reads 1 / 3, 2 / 3 and 2 / 3.
            FileCountLabel->setText(QStringLiteral("진행file count %1 / %2").arg(b.processed + 1).arg(n));
            AdvGlassButton1Click();
            Edit2->setText(name);
            const QString path = QDir(m_folder).filePath(name);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw FileError(path, file.errorString());
            // A first line made up only of white space counts as blank too, and the whole file is
            // then skipped.
            if (file.readLine().trimmed().isEmpty()) {
                b.notes << QStringLiteral("%1: 빈 파일 (건너뜀)").arg(name);
                continue;
            }
            file.close();
            const QString problems = fillFromLoaded(path);
            StatusLabel->setText(QStringLiteral("File load OK!"));
            ++b.processed;
            // Line breaks become spaces because the end message gives each note one line.
            if (!problems.isEmpty())
                b.notes << name + QStringLiteral(": ") + QString(problems).replace(u'\n', u' ');
            const int count = AdvColumnGrid1->checkedCount();
            // Happens when each record was flagged, for example. No job is started then, so no
            // ended signal would carry the batch on, and the loop has to do it.
            if (count == 0) {
                b.notes << QStringLiteral("%1: 업로드 할 마크가 없습니다.").arg(name);
                continue;
            }
            MarcUpdating(count);
            return;
        }
    } catch (...) {
        // The batch is closed before the exception travels on. If m_batch stayed set, the next
        // single upload would be taken for part of this batch.
        batchEnd(false);
        throw;
    }
    batchEnd(true);
}

void TfrmMarcUpload::batchEnd(bool complete)
{
    // The state leaves m_batch before the message box opens, because the box runs its own event
    // loop and other code must already see that the batch is over. It is released when this method
    // returns.
    const std::unique_ptr<BatchState> b = std::move(m_batch);
    ProgressPanel->hide();
    if (complete) {
        QString text = QString::number(b->files.size()) + QStringLiteral(" 파일 업로드 완료");
        if (!b->notes.isEmpty())
            text += QStringLiteral("\n\n") + b->notes.join(u'\n');
        dialogs().message(this, text);
    }
    // Sent after a complete batch and after a broken one; only the message depends on the outcome.
    emit jobFinished();
}

// Starts the upload of the ticked rows and returns at once; uploadEnded takes over when the job is
// done. The callers have made sure that at least one row is ticked.
void TfrmMarcUpload::MarcUpdating(int count)
{
    const QList<UploadRow> rows = tickedRows();
    const QString company = loginState().OfficeCode;
    const QString fileName = Edit2->text();
    // Held by both the job's work and the ended handler, so it lives as long as either needs it.
    // The worker writes it, and the window reads it only after the end.
    auto result = std::make_shared<UploadResult>();
    // At least 1, because a progress bar with a range of 0 to 0 shows an endless busy animation.
    ProgressGauge->setRange(0, qMax(1, count));
    ProgressGauge->setValue(0);
    auto *job = new UploadJob(
        [rows, company, result](QSqlDatabase db, const std::function<bool()> &stopAsked) {
            MarcStoreUploader up(db, company);
            // Serves only as the uploader's question whether to go on; false means that a stop was
            // asked for. It runs on the worker thread and must not touch the gauge, which
            // therefore moves to its end in uploadEnded.
            up.setProgress([&](int, int) { return !stopAsked(); });
            *result = up.upload(rows);
        },
        this);
    connect(job, &UploadJob::ended, this, [this, job, result, fileName] {
        // An exception that left the uploader gives no result of its own, so its text is entered
        // here and uploadEnded sees one kind of failure.
        if (!job->error.isEmpty()) {
            result->failed = true;
            result->error = job->error;
        }
        // Deleted later and not at once, as the job is still sending the signal that is being
        // handled here.
        job->deleteLater();
        uploadEnded(*result, fileName);
    });
    ProgressPanel->setText(QStringLiteral("%1건 업데이트 ing...").arg(count));
    // The job is tracked before it starts, so the window is already busy when the work begins.
    m_busy->track(job);
    job->start();
}

// Brings the result back to the grid and the log, then takes one of three ways: a batch without
// failure goes on to its next file, a failure is shown and ends a batch, and a single upload names
// the rows it left out.
void TfrmMarcUpload::uploadEnded(const UploadResult &result, const QString &fileName)
{
    // The stored rows are unticked: a second click never sends them again.
    for (qint64 id : result.written) {
        const int r = AdvColumnGrid1->rowOfId(quint64(id));
        if (r > 0)
            AdvColumnGrid1->setChecked(r, false);
    }
    ProgressGauge->setValue(ProgressGauge->maximum());
    const bool finished = !result.failed && !result.stopped;
    const QDateTime now = QDateTime::currentDateTime();
    // All rows of the grid, ticked or not, less the header: a rowCount of 11 is logged as 10.
    const int rows = AdvColumnGrid1->rowCount() - 1;
    if (finished)
        StatusLabel->setText(QStringLiteral("Upload OK"));
    m_logs.logUpload(now, m_folder, fileName, rows, finished);
    if (result.failed)
        m_logs.logUploadError(now, fileName, result.error);
    showLog();
    if (m_batch && !result.failed) {
        // A batch names its left-out rows in its end message and goes on with the next file.
        if (!result.leftOut.isEmpty()) {
            QList<int> left;
            for (const auto &l : result.leftOut)
                left << AdvColumnGrid1->rowOfId(quint64(l.id));
            // The left-out ids are turned into present row numbers and sorted, so the note follows
            // the grid. This has to come before the grid is cleared below, after which the ids
            // would lead to no row.
            std::sort(left.begin(), left.end());
            m_batch->notes << QStringLiteral("%1: 업로드하지 않은 행 %2건 (행: %3)").arg(fileName).arg(left.size()).arg(RowList(left));
        }
        emit uploadFinished(finished, int(result.written.size()), int(result.leftOut.size()));
        AdvGlassButton1Click();
        // The next file starts from the event loop once this handler has returned, so jobs do not
        // nest inside each other's end signal. m_batch is tested again because the batch may be
        // over by then.
        QTimer::singleShot(0, this, guardedSlot([this] {
                               if (m_batch)
                                   batchNext();
                           }));
        return;
    }
    if (result.failed) {
        if (m_batch)
            batchEnd(false); // the failure's box is the batch's last word
        const int failedRow = AdvColumnGrid1->rowOfId(quint64(result.failedId));
        dialogs().message(this,
                          QStringLiteral("%1\n저장된 행: %2건\n실패한 행: %3\n%4")
                              .arg(fileName)
                              .arg(result.written.size())
                              .arg(failedRow)
                              .arg(result.error),
                          Dialogs::Critical);
    } else if (!result.leftOut.isEmpty()) {
        QList<int> left;
        for (const auto &l : result.leftOut)
            left << AdvColumnGrid1->rowOfId(quint64(l.id));
        std::sort(left.begin(), left.end());
        dialogs().message(this, QStringLiteral("업로드하지 않은 행 %1건 (행: %2)").arg(left.size()).arg(RowList(left)),
                          Dialogs::Warning);
    }
    // Reached by single uploads and by failures. A batch that goes on has sent its own signal
    // above and returned, so the signal goes out once per upload.
    emit uploadFinished(finished, int(result.written.size()), int(result.leftOut.size()));
}

// Empties the grid together with everything that refers to its rows, without asking. The batch and
// the reload of a saved copy call it as well, so it must stay free of questions. A m_memoRow of 0
// means that the memo belongs to no row, and Button4Click then does nothing.
void TfrmMarcUpload::AdvGlassButton1Click()
{
    AdvColumnGrid1->clearRows();
    m_flagged.clear();
    m_duplicates.clear();
    MarcViewMemo->clear();
    m_memoRow = 0;
    StatusLabel->clear();
    CountLabel->clear();
    RowCounterLabel->setText(QStringLiteral("0"));
    ProgressGauge->setValue(0);
}

// Saves each row of the grid, ticked or not, as the user's scratch copy. The rows are copied here,
// on the window's thread, and the job only writes them.
void TfrmMarcUpload::AdvTmpsaveClick()
{
    QList<QStringList> rows;
    bool anyRecord = false;
    for (int r = 1; r < AdvColumnGrid1->rowCount(); ++r) {
        QStringList cells;
        // Column 0, the tick, is not saved, so the saved cells are shifted by one: column 2 is
        // stored as cells[1]. AdvTmpopenClick undoes the same shift.
        for (int c = ucNo; c < ucColumnCount; ++c) {
            cells << AdvColumnGrid1->cell(c, r);
            // The running number alone is no record: the grid writes it into every row.
            anyRecord = anyRecord || (c > ucNo && !cells.last().trimmed().isEmpty());
        }
        rows << cells;
    }
    // Saving nothing would delete the copy saved before.
    if (!anyRecord) {
        dialogs().message(this, QStringLiteral("저장할 데이타가 없습니다."));
        return;
    }
    const QString user = loginState().UserID;
    // Taken now, because the log line is written after the job and should name the file as it
    // stood when the save began.
    const QString fileName = Edit2->text();
    auto *job = new UploadJob(
        [rows, user](QSqlDatabase db, const std::function<bool()> &) { WorkListStore(db).saveScratch(user, QDate::currentDate(), rows); },
        this);
    connect(job, &UploadJob::ended, this, [this, job, fileName, n = int(rows.size())] {
        const QString error = job->error;
        job->deleteLater();
        if (!error.isEmpty()) {
            dialogs().message(this, error, Dialogs::Critical);
        } else {
            m_logs.logScratchSaved(QDateTime::currentDateTime(), fileName, n);
            showLog();
            Edit2->setText(Edit2->text() + QStringLiteral(" 임시저장"));
            dialogs().message(this, QStringLiteral("임시저장 완료"));
        }
        // Sent after success and failure alike, once the message box has been closed.
        emit jobFinished();
    });
    m_busy->track(job);
    job->start();
}

// Reads the user's scratch copy in a job and fills the grid only in the ended handler. Until the
// read has gone through and brought at least one row, the present grid is left untouched.
void TfrmMarcUpload::AdvTmpopenClick()
{
    const QString user = loginState().UserID;
    auto rows = std::make_shared<QList<QStringList>>();
    auto *job = new UploadJob(
        [rows, user](QSqlDatabase db, const std::function<bool()> &) {
            WorkListStore(db).readScratch(user, [&](QStringList &&r) { rows->append(std::move(r)); });
        },
        this);
    connect(job, &UploadJob::ended, this, [this, job, rows] {
        const QString error = job->error;
        job->deleteLater();
        if (!error.isEmpty()) {
            dialogs().message(this, error, Dialogs::Critical);
            emit jobFinished();
            return;
        }
        if (rows->isEmpty()) {
            // Nothing saved: the grid stays as it is.
            dialogs().message(this, QStringLiteral("임시저장한 내용이 없습니다."));
            emit jobFinished();
            return;
        }
        // The copy replaces the grid; the ticks come back off.
        AdvGlassButton1Click();
        GridChunk chunk = AdvColumnGrid1->newChunk(int(rows->size()));
        for (const QStringList &cells : *rows) {
            const int r = chunk.addRow();
            // Column c comes from cells[c - 1], so column 1 takes cells[0]. value() gives an empty
            // string past the end, which lets a shorter row load with blank cells.
            for (int c = ucNo; c < ucColumnCount; ++c)
                chunk.setCell(c, r, cells.value(c - 1));
        }
        AdvColumnGrid1->appendRows(std::move(chunk));
        m_logs.logScratchRead(QDateTime::currentDateTime(), int(rows->size()));
        showLog();
        Edit2->setText(Edit2->text() + QStringLiteral(" 임시저장파일 불러오기"));
        emit jobFinished();
    });
    m_busy->track(job);
    job->start();
}

// Asks the store about the ISBN of each row and marks the ones it reports. The ids are collected
// beside the ISBNs in the same order, so an answer finds its row even if the grid is sorted while
// the job runs: the answers false and true mark the row of ids[1].
void TfrmMarcUpload::AdvDupCheckClick()
{
    QStringList isbns;
    QList<quint64> ids;
    for (int r = 1; r < AdvColumnGrid1->rowCount(); ++r) {
        isbns << AdvColumnGrid1->cell(ucIsbn, r);
        ids << AdvColumnGrid1->rowId(r);
    }
    auto marks = std::make_shared<QList<bool>>();
    auto *job = new UploadJob(
        [isbns, marks](QSqlDatabase db, const std::function<bool()> &) {
            MarcTextStore store(db);
            *marks = storedIsbnRows(store, isbns);
        },
        this);
    connect(job, &UploadJob::ended, this, [this, job, ids, marks] {
        const QString error = job->error;
        job->deleteLater();
        // Takes the old marks out and leaves the set empty. After an error no new ones are added,
        // so the grid then shows no duplicates at all.
        const QSet<quint64> earlier = std::exchange(m_duplicates, {}); // earlier marks go
        if (error.isEmpty())
            for (int i = 0; i < marks->size() && i < ids.size(); ++i)
                if (marks->at(i))
                    m_duplicates.insert(ids[i]);
        // Old marks are painted after the new set is complete: a row that is no longer a duplicate
        // loses its yellow, while a flagged one keeps its own colour.
        for (quint64 id : earlier)
            paintRow(id);
        for (quint64 id : std::as_const(m_duplicates))
            paintRow(id);
        if (!error.isEmpty())
            dialogs().message(this, error, Dialogs::Critical);
        else
            dialogs().message(this, QStringLiteral("복본 마크 확인 완료"));
        emit jobFinished();
    });
    m_busy->track(job);
    job->start();
}

void TfrmMarcUpload::AdvDelrowClick()
{
    AdvColumnGrid1->removeChecked();
    // Closes the gaps in the number column: after row 2 of three is removed, the former row 3 is
    // numbered 2.
    AdvColumnGrid1->renumber(ucNo);
}

void TfrmMarcUpload::AdvGlassButton36Click()
{
    // The new row takes the place of the current one, which moves down. Without a current row, or
    // with the header current, it goes in at row 1, below the header.
    const int at = qMax(1, AdvColumnGrid1->currentRow());
    AdvColumnGrid1->insertRow(at);
    AdvColumnGrid1->renumber(ucNo);
}

// Writes the memo's text back to the row it was taken from and works out that row's other cells
// anew. It does nothing when the memo belongs to no row or its row has been removed.
void TfrmMarcUpload::Button4Click()
{
    // The memo's own row, wherever a sort has moved it.
    const int r = m_memoRow ? AdvColumnGrid1->rowOfId(m_memoRow) : -1;
    if (r < 1)
        return;
    QStringList cells;
    for (int c = 0; c < ucColumnCount; ++c)
        cells << AdvColumnGrid1->cell(c, r);
    // The memo gives bare line feeds; MARC text ends its lines with CR LF.
    QString text = MarcViewMemo->toPlainText();
    // Existing CR LF pairs are first reduced to LF; replacing directly would turn each of them
    // into CR CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    RefillUploadRow(cells, text, CB_RegnumAdd->isChecked());
    // Starts after the number column, so the row keeps its running number.
    for (int c = ucIsbn; c < ucColumnCount; ++c)
        AdvColumnGrid1->setCell(c, r, cells[c]);
    m_flagged.remove(m_memoRow); // the user has looked at it and corrected it
    // Comes after the flag is removed, so the row goes back to plain, or to yellow if it is marked
    // as a duplicate.
    paintRow(m_memoRow);
    dialogs().message(this, QStringLiteral("수정완료!"));
}

void TfrmMarcUpload::Button29Click()
{
    AdvColumnGrid1->fitColumns();
}

// One save dialog for every download; the chosen name always gets the output's extension.
static MarcSaveNaming uploadWindowNaming(const QString &extension)
{
    return {extension, true, QString(), QStringLiteral("Xls (*.xls);;txt (*.txt)")};
}

void TfrmMarcUpload::advbtn_mrc_downClick()
{
    // The record text is taken from the grid's MARC column, so corrections applied with
    // Button4Click are in the download, while text still waiting in the memo is not.
    SaveMarcFile(*AdvColumnGrid1, ucMarc, DownTypeGroup->itemIndex(), uploadWindowNaming(QStringLiteral("mrc")), this);
}

void TfrmMarcUpload::advbtn_kyoYulgi_downClick()
{
    SaveProofSheet(*AdvColumnGrid1, ucMarc, DownTypeGroup->itemIndex(), uploadWindowNaming(QStringLiteral("txt")),
                   QStringLiteral("&"), this);
}

void TfrmMarcUpload::advbtn_error_checkClick()
{
    ExportGridToWorkbook(*AdvColumnGrid1, {ucIsbn}, this);
}
