/*
 * Fills a grid with label data from a MARC file or from the database and sends its rows to the
 * label designer for preview or setup. LoadFile() and btnSearchClick() both collect rows in a
 * chunk, which a UiPacer callback moves into the grid while the window stays responsive. m_busy
 * marks the time of such a read and carries the request to stop when the window is closed. For
 * printing, FillLabelTable() copies the chosen rows into the table of the designer that a
 * DesignerPress has just created, so that object must exist first and live until the press is
 * finished.
 */
#include "marclist/call_num_print_window.h"

#include "marclist/label_edit_window.h"
#include "marclist/marc_list_access.h"
#include "marclist/model/label_source.h"
#include "platform/labels/label_template.h"
#include "platform/ui_pacer.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_busy.h"
#include "session/data_module.h"
#include "session/login_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>

using namespace mossbank;

// Points to the most recently created window, or is null once that window has been destroyed. It
// does not own the window.
TfrmCallNumPrint *frmCallNumPrint = nullptr;

namespace {

// For 12 rows this gives "12   Found."; both the file read and the search use it for their
// progress label.
QString foundText(int n)
{
    return QString::number(n) + QStringLiteral("   Found.");
}

// Puts a grid row's values (columns Isbn .. RegNo) after its number.
void fillRow(GridChunk &chunk, int no, const QStringList &values)
{
    // Relies on the grid columns from Isbn onward having the same order as the values: values[0]
    // goes to Isbn, values[1] to the column after it. A shorter list leaves the remaining columns
    // unset.
    const int r = chunk.addRow();
    chunk.setCell(label_col::No, r, QString::number(no));
    for (int i = 0; i < values.size(); ++i)
        chunk.setCell(label_col::Isbn + i, r, values.at(i));
}

// Moves the widget so that its middle lies on the middle of the first visible QMainWindow. With a
// centre of (960, 540) and a widget of 500 x 300 its corner goes to (710, 390). Without such a
// window the position stays as it is.
void centreOnMainWindow(QWidget *w)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(top) && top->isVisible()) {
            w->move(top->geometry().center() - QPoint(w->width() / 2, w->height() / 2));
            return;
        }
    }
}

// The designer of one press: made without owner, released however the press ends.
struct DesignerPress {
    // The initializer runs before the constructor body, so the global pointer set there already
    // refers to a complete form. FillLabelTable() reaches the form through that global.
    std::unique_ptr<TfrmLabelEdit> form{new TfrmLabelEdit(nullptr)};
    DesignerPress() { frmLabelEdit = form.get(); }
    // The body runs before the member is destroyed, so the global is null by the time the form is
    // deleted. This also holds on an early return or an exception.
    ~DesignerPress() { frmLabelEdit = nullptr; }
};

} // namespace

TfrmCallNumPrint::TfrmCallNumPrint(QWidget *parent) : QWidget(parent)
{
    // A later window takes over the pointer; the destructor allows for this.
    frmCallNumPrint = this;
    setObjectName(QStringLiteral("frmCallNumPrint"));
    setWindowTitle(QStringLiteral("청구기호/표지라벨출력"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1200, 720);

    // The window is the parent at first; the layout of a group box takes the button over when it
    // is added there.
    auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    auto caption = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        return l;
    };

    // From the store.
    auto *dbGroup = new QGroupBox(QStringLiteral("MARC DB에서 불러오기"), this);
    rgDbSource = new MarcRadioGroup(QStringLiteral("※ MARC DB 선택"), {QStringLiteral("공동작업 DB"), QStringLiteral("임시저장 DB")}, dbGroup);
    rgDbSource->setObjectName(QStringLiteral("rgDbSource"));
    // Starts on the second entry, the temporary lists. btnSearchClick() depends on the order of
    // the entries: index 0 means the shared projects.
    rgDbSource->setItemIndex(1);
    // Both ends start at today, so an unchanged search asks for one day only.
    dtpFrom = new QDateEdit(QDate::currentDate(), dbGroup);
    dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    dtpTo = new QDateEdit(QDate::currentDate(), dbGroup);
    dtpTo->setObjectName(QStringLiteral("dtpTo"));
    for (QDateEdit *d : {dtpFrom, dtpTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    edtListName = new QLineEdit(dbGroup);
    edtListName->setObjectName(QStringLiteral("edtListName"));
    btnSearch = button(QStringLiteral("btnSearch"), QStringLiteral("Search"));
    auto *dbLayout = new QGridLayout(dbGroup);
    dbLayout->addWidget(rgDbSource, 0, 0, 2, 1);
    dbLayout->addWidget(caption(QStringLiteral("※ 업로드 또는 생성일")), 0, 1, 1, 3);
    dbLayout->addWidget(dtpFrom, 1, 1);
    dbLayout->addWidget(caption(QStringLiteral("~")), 1, 2);
    dbLayout->addWidget(dtpTo, 1, 3);
    dbLayout->addWidget(caption(QStringLiteral("※ 공동작업목록명\n또는 임시저장 목록명")), 0, 4);
    dbLayout->addWidget(edtListName, 1, 4);
    dbLayout->addWidget(btnSearch, 0, 5, 2, 1);

    // From a file.
    auto *fileGroup = new QGroupBox(QStringLiteral("MARC File에서 불러오기"), this);
    CB_UTF8 = new QCheckBox(QStringLiteral("UTF8 MARC\n(인코딩유형)"), fileGroup);
    CB_UTF8->setObjectName(QStringLiteral("CB_UTF8"));
    btnFileOpen = button(QStringLiteral("btnFileOpen"), QStringLiteral("파일탐색"));
    auto *fileLayout = new QHBoxLayout(fileGroup);
    fileLayout->addWidget(CB_UTF8);
    fileLayout->addWidget(btnFileOpen);

    auto *frontGroup = new QGroupBox(QStringLiteral("Barcode 표지라벨인쇄"), this);
    edtLibraryName = new QLineEdit(frontGroup);
    edtLibraryName->setObjectName(QStringLiteral("edtLibraryName"));
    btnFrontPreview = button(QStringLiteral("btnFrontPreview"), QStringLiteral("인쇄미리보기"));
    auto *frontLayout = new QHBoxLayout(frontGroup);
    frontLayout->addWidget(caption(QStringLiteral("기관명")));
    frontLayout->addWidget(edtLibraryName, 1);
    frontLayout->addWidget(btnFrontPreview);

    auto *backGroup = new QGroupBox(QStringLiteral("청구/책등라벨인쇄"), this);
    btnBackPreview = button(QStringLiteral("btnBackPreview"), QStringLiteral("인쇄미리보기"));
    (new QHBoxLayout(backGroup))->addWidget(btnBackPreview);

    auto *setupGroup = new QGroupBox(QStringLiteral("라벨인쇄설정"), this);
    btnFrontSetup = button(QStringLiteral("btnFrontSetup"), QStringLiteral("Barcode인쇄설정"));
    btnBackSetup = button(QStringLiteral("btnBackSetup"), QStringLiteral("청구/책등 인쇄설정"));
    auto *setupLayout = new QHBoxLayout(setupGroup);
    setupLayout->addWidget(btnFrontSetup);
    setupLayout->addWidget(btnBackSetup);

    auto *top = new QHBoxLayout;
    top->addWidget(dbGroup, 3);
    top->addWidget(fileGroup, 1);
    auto *printRow = new QHBoxLayout;
    printRow->addWidget(frontGroup, 2);
    printRow->addWidget(backGroup, 1);
    printRow->addWidget(setupGroup, 1);

    auto *result = new QHBoxLayout;
    result->addWidget(caption(QStringLiteral("》 검색결과 : ")));
    lblFound = new QLabel(this);
    lblFound->setObjectName(QStringLiteral("lblFound"));
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    result->addWidget(lblFound);
    result->addSpacing(20);
    result->addWidget(lblTotal);
    result->addStretch(1);

    LabelGrid = new Grid(label_col::Count, this);
    LabelGrid->setObjectName(QStringLiteral("LabelGrid"));
    // The ticks select what is printed, and because the grid is editable a value can be corrected
    // before printing. FillLabelTable() reads both from the grid, not from the source of the rows.
    LabelGrid->setCheckColumn(true);
    LabelGrid->setEditable(true);
    LabelGrid->setHeaderTexts(LabelGridHeaders());

    auto *gridArea = new QGridLayout;
    gridArea->addWidget(LabelGrid, 0, 0);
    pnlProgress = new QLabel(this);
    pnlProgress->setObjectName(QStringLiteral("pnlProgress"));
    pnlProgress->setAlignment(Qt::AlignCenter);
    pnlProgress->setFrameShape(QFrame::Box);
    pnlProgress->setAutoFillBackground(true);
    pnlProgress->setMinimumSize(260, 60);
    pnlProgress->hide();
    // Shares the layout cell of the grid, so the panel floats over its middle and follows a
    // resize. LoadFile() raises it to keep it on top.
    gridArea->addWidget(pnlProgress, 0, 0, Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(printRow);
    layout->addLayout(result);
    layout->addLayout(gridArea, 1);

    m_busy = new WindowBusy(this);
    // Takes the button pointers, so this must come after all of them have been created.
    m_busy->setStartButtons({btnSearch, btnFileOpen, btnFrontPreview, btnBackPreview, btnFrontSetup, btnBackSetup});

    connect(btnFileOpen, &QPushButton::clicked, this, guardedSlot([this] { btnFileOpenClick(); }));
    connect(btnSearch, &QPushButton::clicked, this, guardedSlot([this] { btnSearchClick(); }));
    connect(btnFrontPreview, &QPushButton::clicked, this, guardedSlot([this] { PrintPreview(kFrontLabelFile); }));
    connect(btnBackPreview, &QPushButton::clicked, this, guardedSlot([this] { PrintPreview(kBackLabelFile); }));
    connect(btnFrontSetup, &QPushButton::clicked, this, guardedSlot([this] { PrintSetup(kFrontLabelFile); }));
    connect(btnBackSetup, &QPushButton::clicked, this, guardedSlot([this] { PrintSetup(kBackLabelFile); }));
}

TfrmCallNumPrint::~TfrmCallNumPrint()
{
    // An older window that is destroyed late must not clear the pointer of a newer one.
    if (frmCallNumPrint == this)
        frmCallNumPrint = nullptr;
}

// True for as long as a busy scope is open, which in this window means during LoadFile() and the
// search.
bool TfrmCallNumPrint::isReading() const
{
    return m_busy->isBusy();
}

void TfrmCallNumPrint::btnFileOpenClick()
{
    const QString path = dialogs().openFile(this, QString(), QString(), QStringLiteral("MRC (*.mrc);;ALL (*.*)"));
    // An empty path means that the file dialog was cancelled; the rows already in the grid are
    // then kept.
    if (path.isEmpty())
        return;
    // The grid is cleared only after an explicit yes, since loading replaces its rows and any
    // corrections typed into them.
    if (dialogs().question(this, QStringLiteral("====확 인==== \n\n선택 파일을 로드하시겠습니까?"),
                           Dialogs::Yes | Dialogs::No, Dialogs::NoButton, QString(), Dialogs::Warning) != Dialogs::Yes)
        return;
    LoadFile(path);
}

void TfrmCallNumPrint::LoadFile(const QString &path)
{
    // Declared outside the block so that its problems can be shown after the busy state has ended
    // and the progress panel is hidden.
    MarcReadReport report;
    {
        WindowBusy::Scope busy(*m_busy);
        // Drops the loaded file and hides the panel however the block is left, including by an
        // exception. Being declared after the busy scope, it is destroyed first, so the cleanup
        // happens while the window still counts as busy.
        struct Release {
            TfrmCallNumPrint *w;
            ~Release()
            {
                w->m_loaded.clear();
                w->pnlProgress->hide();
            }
        } release{this};
        LabelGrid->clearRows();
        lblFound->clear();
        lblTotal->clear();
        pnlProgress->setText(QStringLiteral("파일을 불러오는중...."));
        pnlProgress->show();
        pnlProgress->raise();
        // Lets the panel be painted before LoadMarcFile() holds up the thread. User input is left
        // out, so no click is handled in the middle of the setup.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_loaded = LoadMarcFile(path, CB_UTF8->isChecked());
        lblTotal->setText(QStringLiteral("총 %1 건 ").arg(m_loaded.count));
        pnlProgress->setText(QStringLiteral("Marc Parcing......"));

        // Declared before the pacer because the flush callback refers to it, so the chunk is
        // destroyed after the pacer.
        GridChunk chunk = LabelGrid->newChunk(1000);
        UiPacer pacer;
        m_busy->pace(pacer);
        pacer.setFlush([&] {
            if (!chunk.isEmpty()) {
                LabelGrid->appendRows(std::move(chunk));
                // The old chunk has been moved away, so a fresh one must be in place before the
                // next row is added.
                chunk = LabelGrid->newChunk(1000);
            }
        });
        pacer.setProgress([this](int done, int) { lblFound->setText(foundText(done)); });
        int last = 0;
        bool stopped = false;
        ParseMarcFile(m_loaded, report, [&](const MarcFileRecord &record, int row) {
            // The callback returns nothing and so cannot end the parse. After a stop the remaining
            // records are still passed in but are ignored.
            if (stopped)
                return;
            fillRow(chunk, row, LabelValuesFromFile(record));
            last = row;
            // The step may flush rows, update the label and report a stop, so the row is added to
            // the chunk first.
            stopped = pacer.step(last, int(m_loaded.count));
        });
        // Rows left in the last chunk reach the grid only through the flush callback, so the
        // closing call follows the parse. Without any record, last is still 0.
        pacer.finish(last, int(m_loaded.count));
    }
    const QString problems = report.message();
    // A window that is being closed shows no message, even if the report has something to say.
    if (!problems.isEmpty() && !m_busy->closing())
        dialogs().message(this, problems, Dialogs::Warning);
}

void TfrmCallNumPrint::btnSearchClick()
{
    // Kept outside the block because it is examined after the busy state has ended.
    LabelSearchOutcome outcome;
    {
        WindowBusy::Scope busy(*m_busy);
        LabelGrid->clearRows();
        lblFound->clear();
        LabelSearchQuery query;
        // Only index 0 selects the projects; any other index means the temporary lists.
        query.source = rgDbSource->itemIndex() == 0 ? LabelSearchQuery::Source::Projects : LabelSearchQuery::Source::WorkLists;
        query.from = dtpFrom->date();
        query.to = dtpTo->date();
        query.office = loginState().OfficeCode; // the own office only, a master's too
        query.name = edtListName->text().trimmed();

        GridChunk chunk = LabelGrid->newChunk(1000);
        UiPacer pacer;
        m_busy->pace(pacer);
        int last = 0;
        pacer.setFlush([&] {
            if (!chunk.isEmpty()) {
                LabelGrid->appendRows(std::move(chunk));
                chunk = LabelGrid->newChunk(1000);
                // Moves to the newest row after each batch so that the view follows the search.
                // Row 0 is the header, so the last data row is rowCount() - 1.
                LabelGrid->setCurrentRow(LabelGrid->rowCount() - 1);
            }
        });
        pacer.setProgress([this](int done, int) { lblFound->setText(foundText(done)); });
        bool stopped = false;
        outcome = SearchLabelRows(mainConnection(), query, [&](int no, const QStringList &values) {
            if (stopped)
                return; // a close: the rest is read but not shown
            fillRow(chunk, no, values);
            last = no;
            // No total is given, unlike in LoadFile(), because the number of hits is not known
            // while they are being read.
            stopped = pacer.step(last);
        });
        pacer.finish(last);
    }
    if (m_busy->closing())
        return;
    // Tested before the empty result: a search that fails before its first row would otherwise be
    // reported as one without hits.
    if (outcome.failed()) {
        // The rows read so far stay; the user learns that the list is not complete.
        dialogs().message(this, QStringLiteral("검색 중 오류가 발생했습니다. 검색된 %1건까지만 표시합니다.\n%2")
                                    .arg(outcome.rows)
                                    .arg(outcome.error),
                          Dialogs::Warning);
        return;
    }
    if (outcome.rows == 0)
        dialogs().message(this, QStringLiteral("검색결과가 없슴니다."));
}

// Copies the rows to print into the designer's table. It returns false, after telling the user
// why, when the institution name or the data is missing. A DesignerPress must be alive, because
// the table is reached through frmLabelEdit.
bool TfrmCallNumPrint::FillLabelTable()
{
    LabelGrid->commitEdit(); // a cell still in its editor prints as typed
    if (edtLibraryName->text().trimmed().isEmpty()) {
        dialogs().message(this, QStringLiteral("기관명을 입력해주십시오."));
        edtLibraryName->setFocus();
        return false;
    }
    // Ticked rows only when any is ticked, else every row; in the grid's order.
    QList<int> rows = LabelGrid->checkedRows();
    // Puts the ticked rows in ascending order, so that labels come out as the grid shows them and
    // not in whatever order the ticks are listed.
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty()) {
        for (int r = 1; r < LabelGrid->rowCount(); ++r)
            rows << r;
    }
    // The emptiness test must come first, as first() may not be called on an empty list. Only the
    // first chosen row is tested for a number; a blank one there counts as nothing to print.
    if (rows.isEmpty() || LabelGrid->cell(label_col::No, rows.first()).trimmed().isEmpty()) {
        dialogs().message(this, QStringLiteral("출력할 데이터가 없습니다."));
        return false;
    }
    LabelTable &table = frmLabelEdit->MemTable;
    if (!table.isOpen())
        table.open();
    // Trimming was only for the test above; the name is printed as it was typed.
    const QString institution = edtLibraryName->text();
    for (int r : rows) {
        table.append();
        // Fields 0 to 5 take the six grid columns from Shelf onward, so field 2 gets column Shelf
        // + 2. Field 6 is the institution, the same for each label. The order must match between
        // the grid and the table.
        for (int f = 0; f < 6; ++f)
            table.setField(f, LabelGrid->cell(label_col::Shelf + f, r));
        table.setField(6, institution);
        table.post();
    }
    return true;
}

// Each press gets a new designer with a newly filled table, so no rows are left from an earlier
// preview. If filling fails, the designer is released without loading a template.
void TfrmCallNumPrint::PrintPreview(const QString &templateFile)
{
    DesignerPress press;
    if (!FillLabelTable())
        return;
    press.form->LoadTemplate(templateFile);
    press.form->Preview();
}

// Setup passes the same checks as a preview, so it also needs an institution name and at least one
// row; the designer then has real data to work with.
void TfrmCallNumPrint::PrintSetup(const QString &templateFile)
{
    DesignerPress press;
    if (!FillLabelTable())
        return;
    press.form->LoadTemplate(templateFile);
    press.form->Properties();
    centreOnMainWindow(press.form.get());
    // The modal call returns only when the designer is closed, so press keeps the form alive for
    // as long as it is on screen.
    dialogs().runModal(*press.form);
}
