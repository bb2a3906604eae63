/*
 * Builds the MARC list window, four tab pages that each pair a record grid with a memo showing one
 * row's record, and keeps grid, memo and unsaved marks in step. Page controls and marks live in
 * m_state, which the helper objects created at the end of the constructor share; they attach their
 * handlers to buttons laid out here. Rows are remembered by row id, not row number, because a sort
 * or removal changes numbers; 0 stands for no row. A record travels from the grid cell into the
 * memo when its row becomes current, and back through the write-by-id methods, which also update
 * the unsaved marks. Closing asks first if a marked row, typed memo text or project edit is still
 * unsaved.
 */
#include "marclist/marc_list_window.h"

#include "core/record_check.h"
#include "marclist/batch_author_marks_actions.h"
#include "marclist/batch_edit_windows.h"
#include "marclist/batch_fixed_field_window.h"
#include "marclist/reg_num_window.h"
#include "marclist/model/apply_record.h"
#include "marclist/marc_list_store_actions.h"
#include "marclist/model/marc_selection_rules.h"
#include "marclist/record_editor_link.h"
#include "marclist/project_actions.h"
#include "marclist/work_list_actions.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/elided_label.h"
#include "platform/widgets/memo_helpers.h"
#include "platform/widgets/screen_fit.h"
#include "platform/widgets/window_opener.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>

using namespace mossbank;

// Set at the end of the constructor and cleared as soon as a close is accepted. Being a QPointer,
// it also turns null by itself if the window is destroyed without a close.
QPointer<TfrmMarcDown> frmMarcDown;

namespace {

const QString kAskDelete = QStringLiteral("선택한 행을 삭제할까요?.");
const QString kNothingToDelete = QStringLiteral("삭제할 행을 선택하지 않았습니다.");
const QString kDeleteFailed = QStringLiteral("삭제중 에러발생. Data확인요망-");
// The key under which the opener of the new-record editor is looked up, both when the button is
// laid out and again when it is clicked.
const QString kNewMarcMenuItem = QStringLiteral("NewCreateMARC1");

struct PageNames {
    const char *caption;
    const char *grid;
    const char *memo;
    const char *storeBox;
    const char *fileType;
    const char *authorCombo;
};
// The position in this table is the page index used throughout, and also the tab order, so a
// reordering here would shift every test such as index == 1 in this code.
constexpr PageNames kPages[TfrmMarcDown::kPageCount] = {
    {"상세검색", "AdvStringGrid2", "Memo2", "Chk_DBUP", "RadioGroup1", "Author_code_combo"},
    {"ISBN일괄검색", "AdvStringGrid1", "Memo7", "Chk_DBUP2", "RadioGroup3", "Author_code_combo1"},
    {"공동작업등록", "AdvStringGrid3", "Memo8", "Chk_DBUP3", "RadioGroup4", "Author_code_combo2"},
    {"공동작업목록조회", "AdvStringGrid4", "Memo6", "Chk_DBUP4", "RadioGroup5", "Author_code_combo3"},
};

// The order matters: the constructor picks a table by position, and index 2 must stay "이재철 6표" for
// page 0 to start on it.
const QStringList kAuthorTables = {
    QStringLiteral("이재철 2표"), QStringLiteral("이재철 5표"), QStringLiteral("이재철 6표"),
    QStringLiteral("장일세"),     QStringLiteral("CURTER_SANBORN"), QStringLiteral("동양서저자기호"),
};

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// A memo holds lines, whatever ended them in the text it was given.
QString asMemoLines(QString text)
{
    // The pair must go first. If lone CRs were replaced first, "a\r\nb" would become "a\n\nb", one
    // line too many; this way it becomes "a\nb".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QWidget *openNewMarcWindow()
{
    return recordEditorWindow(RecordEditorMode::New);
}

} // namespace

// The order of construction matters: the busy guard comes before the pages, because addButton
// registers buttons with it, and the action objects come after the pages, because they wire
// buttons that must already exist.
TfrmMarcDown::TfrmMarcDown(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // An accepted close deletes the window, so it has to be created on the heap, and a pointer
    // kept elsewhere must not outlive the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmMarcDown"));
    setWindowTitle(QStringLiteral("마크다운로드"));
    resize(1280, 820);
    m_windowBusy = new WindowBusy(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(0);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { height: 30px; width: 200px; }"));
    // Tabs are added in index order, so the tab control's current index can be used directly as
    // the page index.
    for (int i = 0; i < kPageCount; ++i)
        PageControl1->addTab(buildPage(i), u(kPages[i].caption));
    layout->addWidget(PageControl1, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        m_statusPanels[i] = new QLabel(StatusBar1);
        m_statusPanels[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        m_statusPanels[i]->setMinimumWidth(i == 2 ? 100 : 240);
        StatusBar1->addWidget(m_statusPanels[i], i == 2 ? 1 : 0);
    }
    m_statusPanels[0]->setText(QStringLiteral("마크다운로드"));
    layout->addWidget(StatusBar1);

    buildCheckPanel();
    buildBusyPanel();

    // Start-up state: page 0's author table on "이재철 6표", the other combos on no item, page 1 shown.
    m_state.at(0).controls.authorCombo->setCurrentIndex(2);
    PageControl1->setCurrentIndex(1);

    // Searches, apply, cell edits, store delete, tag sort and the DDC/LC panel.
    new MarcListStoreActions(this);
    // Exchange files, proof sheets and workbook exports.
    buildFileActions();
    // Work lists of page 1; joint-work projects of pages 2 and 3.
    new WorkListActions(this);
    // The project methods below find this object again with findChild, so it has to remain a child
    // of the window.
    new ProjectActions(this);
    // The batch edit windows.
    wireBatchEditButtons(m_state, this);
    wireFixedFieldButtons(m_state, this);
    wireRegNumButtons(m_state, this);
    wireBatchAuthorMarks(m_state, this);

    // The window is made reachable from outside only now, when its pages and handlers are
    // complete. A window created later takes both registrations over, which is why they are
    // compared with this before being cleared.
    frmMarcDown = this;
    setMarcListAccess(this, this);
}

// Covers a window destroyed without passing through closeEvent. The comparison keeps it from
// clearing a registration that another window has taken over in the meantime.
TfrmMarcDown::~TfrmMarcDown()
{
    if (marclist_detail::window == this)
        setMarcListAccess(nullptr, nullptr);
}

// Fills the page's entry in m_state and connects the grid's signals. The returned widget has no
// parent yet; addTab gives it one.
QWidget *TfrmMarcDown::buildPage(int index)
{
    const PageNames &names = kPages[index];
    MarcListPageState &pw = m_state.at(index);
    pw.controls.index = index;

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet%1").arg(index + 1));
    pw.sheet = page;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(buildButtons(index));

    // Record grid: columns 26..29 belong to the project-list page only.
    const int cols = index == 3 ? kMarcGridColCount : mgcDone + 1;
    auto *grid = new Grid(cols, page);
    grid->setObjectName(u(names.grid));
    // The header list is cut to the grid's width, so pages without the project columns do not
    // receive titles for them.
    grid->setHeaderTexts(marcGridHeaderTexts(index).mid(0, cols));
    grid->setSortStyle(mgcSno, GridSortStyle::Text);
    grid->setColumnsMovable(index <= 2);
    grid->setToolTip(QStringLiteral("분류,저자기호,페이지,삽도,크기,가격,총서명,총서번호 cell을 수정하면 마크에 반영됩니다."));
    pw.controls.grid = grid;

    auto *memo = new QPlainTextEdit(page);
    memo->setObjectName(u(names.memo));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    UseMarcTextFont(memo);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The selection stays visible when the memo loses the focus.
    QPalette pal = memo->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    memo->setPalette(pal);
    pw.controls.memo = memo;

    auto *split = new QSplitter(Qt::Horizontal, page);
    split->addWidget(grid);
    split->addWidget(memo);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    // A click on the row that is already current does not change the current row, so
    // followCurrentRow would not run; this handler loads the row's record into the memo in that
    // case too.
    connect(grid, &Grid::cellClicked, this, [this, index](int, int row) {
        guarded([&] {
            if (index <= 2) // the project-list page handles its clicks itself
                showRowInMemo(index, row);
        });
    });
    // The mark is stored by row id, so it stays with the record when a sort gives the row another
    // number.
    connect(grid, &Grid::cellEdited, this, [this, index](int, int row) {
        m_state.at(index).dirtyRows.insert(m_state.at(index).controls.grid->rowId(row));
    });
    if (index <= 2) {
        // The memo belongs to one row: it follows the current row however it moves (keys, clicks,
        // a removal that moves it) and is emptied when its row goes.
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, index] { guarded([&] { followCurrentRow(index); }); });
        // Removing rows need not end in a change of the current row, so the memo's own row is
        // checked here separately.
        connect(grid->model(), &QAbstractItemModel::rowsRemoved, this, [this, index] { dropMemoOfGoneRow(index); });
        connect(grid->model(), &QAbstractItemModel::modelReset, this, [this, index] { dropMemoOfGoneRow(index); });
    }
    // A row that has just been filled counts as saved, so an earlier unsaved mark on it is taken
    // off.
    connect(grid, &Grid::rowFilled, this, [this, index](int row) { markRowClean(*m_state.at(index).controls.grid, row); });
    return page;
}

// Registers the button twice: with the busy guard as a button that starts an action, and with
// m_state, where wire later finds it by objectName. That name must therefore match the one used in
// the wiring.
QPushButton *TfrmMarcDown::addButton(QWidget *parent, const QString &caption, const QString &objectName, bool enabled)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setEnabled(enabled);
    // Captions with a line break need room for two lines of text.
    b->setMinimumHeight(caption.contains(QLatin1Char('\n')) ? 40 : 28);
    m_windowBusy->addStartButton(b);
    m_state.addButton(b);
    return b;
}

// Lays out one page's settings, button grid and, on page 1, the file-load labels. The same code
// serves the four pages, and the index decides which buttons exist, which are hidden and what they
// are called.
QWidget *TfrmMarcDown::buildButtons(int index)
{
    const PageNames &names = kPages[index];
    MarcListPageState &pw = m_state.at(index);
    const QString p = QString::number(index);

    auto *box = new QWidget;
    auto *outer = new QHBoxLayout(box);
    outer->setContentsMargins(0, 0, 0, 0);

    // The page's settings: store box, file type, author-mark table.
    auto *settings = new QVBoxLayout;
    pw.controls.storeBox = new QCheckBox(QStringLiteral("DB저장"), box);
    pw.controls.storeBox->setObjectName(u(names.storeBox));
    pw.controls.storeBox->setChecked(false);
    // Pages 2 and 3 still get the box, hidden and unticked, so code reading controls.storeBox
    // finds a valid pointer on every page.
    pw.controls.storeBox->setVisible(index <= 1);
    settings->addWidget(pw.controls.storeBox);
    const QStringList fileTypes = index == 1
        ? QStringList{QStringLiteral("ANSI"), QStringLiteral("UNICODE(UTF8)"), QStringLiteral("UTF-16")}
        : QStringList{QStringLiteral("ANSI"), QStringLiteral("UNICODE(default)"), QStringLiteral("UTF-16")};
    pw.controls.fileType = new MarcRadioGroup(QStringLiteral("Down파일 형태"), fileTypes, box);
    pw.controls.fileType->setObjectName(u(names.fileType));
    pw.controls.fileType->setItemIndex(1);
    settings->addWidget(pw.controls.fileType);
    pw.controls.authorCombo = new QComboBox(box);
    pw.controls.authorCombo->setObjectName(u(names.authorCombo));
    pw.controls.authorCombo->addItems(kAuthorTables);
    // Adding items to an empty combo selects the first one, so the selection is cleared
    // explicitly: no table is chosen until the user, or the constructor for page 0, picks one.
    pw.controls.authorCombo->setCurrentIndex(-1);
    settings->addWidget(pw.controls.authorCombo);
    if (index == 1) {
        // The syllable choice of the batch author marks, for whichever page is active.
        auto *select = new MarcRadioGroup(QStringLiteral("저자기호 음절선택"),
                                          {QStringLiteral("1음소"), QStringLiteral("1음절")}, box);
        select->setObjectName(QStringLiteral("AuthorCodeSelect"));
        select->setItemIndex(0);
        settings->addWidget(select);
    }
    settings->addStretch();
    outer->addLayout(settings);

    auto *buttons = new QGridLayout;
    buttons->setSpacing(3);
    outer->addLayout(buttons, 1);
    int slot = 0;
    const auto place = [&](QPushButton *b) {
        // Eight buttons to a row: slot 7 ends row 0 and slot 8 starts row 1 at column 0. A button
        // hidden later has still used up its slot.
        buttons->addWidget(b, slot / 8, slot % 8);
        ++slot;
        return b;
    };
    // Every button is laid out off; it comes on when its handler is wired (here for the window's
    // own, by the window's parts for theirs), so a button without a handler never looks live.
    const auto later = [&](const QString &caption, const QString &name) {
        return place(addButton(box, caption, name, false));
    };
    // Lays the button out switched off and then wires it by the same name, which switches it on.
    // The handler is wrapped by guardedSlot, as are the window's other button handlers.
    const auto own = [&](const QString &caption, const QString &name, auto handler) {
        later(caption, name);
        return m_state.wire(name, this, guardedSlot(handler));
    };
    const auto hidden = [](QPushButton *b) {
        b->setVisible(false);
        return b;
    };

    if (index <= 1)
        later(QStringLiteral("검색실행"), index == 0 ? QStringLiteral("AdvSearch2EXE") : QStringLiteral("AdvSearchEXE"));
    if (index == 1)
        later(QStringLiteral("미검색목록 저장"), QStringLiteral("AdvNsave"));
    if (index <= 2) {
        QPushButton *apply = later(index == 1 ? QStringLiteral("수정Marc업데이트") : QStringLiteral("수정Marc적용"),
                                   QStringLiteral("Adv_marcUpdate") + p);
        if (index == 2)
            hidden(apply);
    }
    // The new-record editor opens through the menu's opener; without one the button stays off.
    QPushButton *newMarc = own(QStringLiteral("신규마크"), QStringLiteral("Btn_NewMarc") + p, [this] { Btn_NewMarcClick(); });
    // Has to follow own, since the wiring has just enabled the button and this line makes it
    // depend on whether an opener is registered.
    newMarc->setEnabled(windowOpeners().contains(kNewMarcMenuItem));
    if (index == 2)
        hidden(newMarc);
    m_newMarcButtons << newMarc;
    later(index == 1 ? QStringLiteral("교열지형태 MARC\n다운로드") : QStringLiteral("교열지 type 다운로드"),
          QStringLiteral("advbtn_kyoYulgi_down") + p);
    later(index == 1 ? QStringLiteral("MARC 다운로드") : QStringLiteral("Mrc   type 다운로드"),
          QStringLiteral("advbtn_mrc_down") + p);
    // One object name per page, picked by index; the handler is shared and works on whichever page
    // is active.
    static const char *checkNames[] = {"AdvGlassButton23", "advbtn_error_check", "AdvGlassButton27", "AdvGlassButton31"};
    own(QStringLiteral("오류체크"), u(checkNames[index]), [this] { advbtn_error_checkClick(); });
    static const char *authorMarkNames[] = {"AdvGlassButton24", "advbtn_batchauthorcodeinsert", "AdvGlassButton28",
                                            "AdvGlassButton32"};
    later(QStringLiteral("일괄저자기호삽입"), u(authorMarkNames[index]));

    const QString delCaption = index == 0 ? QStringLiteral("선택한 행 삭제")
        : index == 1                      ? QStringLiteral("선택한 행 삭제(다수)")
                                          : QStringLiteral("체크된 행 제거(다수)");
    QPushButton *del = own(delCaption, QStringLiteral("AdvDelrow") + p, [this] { AdvDelrowClick(); });
    if (index == 2)
        hidden(del);
    // Only these two pages offer adding a row and removing the current one, and both handlers act
    // on the active page's grid.
    if (index == 1 || index == 3) {
        own(QStringLiteral("행 추가"), QStringLiteral("AdvAddrow") + p, [this] { AddRowClick(); });
        own(QStringLiteral("선택한 행 제거(1개)"), QStringLiteral("AdvRemoverow") + p, [this] { RemoveCurrentRowClick(); });
    }
    own(QStringLiteral("auto sizing"), QStringLiteral("AdvAutoSize") + p, [this] { AutoSizeClick(); });

    later(QStringLiteral("일괄변환 고정장"), QStringLiteral("AdvBatchNonFlexable") + p);
    static const char *iccdNames[] = {"AdvGlassButton10", "AdvGlassButton2", "AdvGlassButton15", "AdvGlassButton20"};
    later(index == 1 ? QStringLiteral("일괄변환 추가/수정/\n복사/삭제  DLS로변환") : QStringLiteral("일괄변환\n추가/수정/복사/삭제"),
          u(iccdNames[index]));
    static const char *spaceNames[] = {"AdvGlassButton7", "AdvGlassButton3", "AdvGlassButton12", "AdvGlassButton17"};
    later(QStringLiteral("일괄변환\n띄어쓰기 ,점 추가/삭제"), u(spaceNames[index]));
    // Two lines, so the page's button rows fit a 1366-pixel screen.
    later(index == 1 ? QStringLiteral("등록번호,수서번호,\n별치기호, 가격수정") : QStringLiteral("등록번호,수서번호,\n가격업데이트"),
          QStringLiteral("AdvGlassButton4_") + p);
    later(QStringLiteral("태그정렬(tag sort)"), QStringLiteral("AdvTagSort") + p);
    if (index == 1 || index == 3)
        later(QStringLiteral("엑셀다운로드"), index == 1 ? QStringLiteral("AdvGlassButton42") : QStringLiteral("AdvGlassButton44"));
    if (index == 1) {
        later(QStringLiteral("MARC 삭제(MY DB)"), QStringLiteral("AdvGlassButton49"));
        later(QStringLiteral("작업목록 Save"), QStringLiteral("AdvGlassButton46"));
        later(QStringLiteral("작업목록 Load"), QStringLiteral("AdvGlassButton47"));
        later(QStringLiteral("MARC파일\n읽어오기"), QStringLiteral("Adv_marcfileOpen"));
    }

    if (index == 1) {
        cbSelect = new QComboBox(box);
        cbSelect->setObjectName(QStringLiteral("cbSelect"));
        cbSelect->addItems({QStringLiteral("전체행(ISBN)선택"), QStringLiteral("검색된행(ISBN)선택"),
                            QStringLiteral("Not Search 행(ISBN)선택"), QStringLiteral("중복되지않은 행(ISBN)선택"),
                            QStringLiteral("중복된 행(ISBN) 중 첫번째행을제외한 나머지행 선택")});
        cbSelect->setCurrentIndex(0);
        // activated, not currentIndexChanged: choosing the shown item again runs it again.
        connect(cbSelect, &QComboBox::activated, this, [this](int item) { guarded([&] { cbSelectChange(item); }); });
        // Goes on the row below the last button: page 1 places 22 buttons in rows 0 to 2, and 22 /
        // 8 + 1 gives row 3. It spans columns 0 to 2, leaving columns 3 to 7 of that row for the
        // hint.
        buttons->addWidget(cbSelect, slot / 8 + 1, 0, 1, 3);
    }
    auto *hint = new QLabel(index == 1
                                ? QStringLiteral("* Sorting : 컬럼의 타이틀을 left click, 복합 Sorting 하려면 Shift + left click 하세요.")
                                : QStringLiteral("* Sorting : 타이틀 click, 복합 Sorting  Shift + left click "),
                            box);
    hint->setWordWrap(true); // the line must not set the window's narrowest width
    buttons->addWidget(hint, slot / 8 + 1, 3, 1, 5);

    if (index == 1) {
        // Beside the file button: the "UTF8 MARC" box, the counts of a file load and where the
        // page's rows came from (set by the searches and the file load alike).
        auto *column = new QVBoxLayout;
        // This box and the labels after it exist once for the whole window, so they are kept in
        // m_state itself and not among the page controls.
        m_state.utf8Box = new QCheckBox(QStringLiteral("UTF8 MARC"), box);
        m_state.utf8Box->setObjectName(QStringLiteral("CB_UTF8"));
        column->addWidget(m_state.utf8Box);
        // Data labels elide: a long list name or count never widens the window past the screen.
        m_state.fileCountLabel = new ElidedLabel(QStringLiteral("불러온 MARC 건수"), box);
        m_state.fileCountLabel->setObjectName(QStringLiteral("MarcFileCountLabel"));
        column->addWidget(m_state.fileCountLabel);
        m_state.fileRowLabel = new ElidedLabel(box);
        m_state.fileRowLabel->setObjectName(QStringLiteral("MarcFileRowLabel"));
        column->addWidget(m_state.fileRowLabel);
        m_state.sourceLabel = new ElidedLabel(box);
        m_state.sourceLabel->setObjectName(QStringLiteral("lblLoadSource"));
        column->addWidget(m_state.sourceLabel);
        column->addStretch();
        outer->addLayout(column);
    }
    return box;
}

void TfrmMarcDown::buildCheckPanel()
{
    // The panel is a child of the window but in none of its layouts, so it floats over the pages
    // and can be moved freely.
    Panel6 = new QFrame(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFrameShape(QFrame::Panel);
    Panel6->setFrameShadow(QFrame::Raised);
    Panel6->setAutoFillBackground(true);
    Panel6->resize(640, 360);
    auto *layout = new QVBoxLayout(Panel6);
    auto *title = new QLabel(QStringLiteral("에러체크"), Panel6);
    title->setAlignment(Qt::AlignCenter);
    title->setAttribute(Qt::WA_TransparentForMouseEvents); // a press on the title drags the panel
    layout->addWidget(title);
    Memo5 = new QPlainTextEdit(Panel6);
    Memo5->setObjectName(QStringLiteral("Memo5"));
    Memo5->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo5->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo5->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo5, 1);
    Button63 = new QPushButton(QStringLiteral("닫기(X)"), Panel6);
    Button63->setObjectName(QStringLiteral("Button63"));
    layout->addWidget(Button63, 0, Qt::AlignRight);
    connect(Button63, &QPushButton::clicked, this, guardedSlot([this] { Button63Click(); }));
    // Sends the panel's mouse events through eventFilter, which does the dragging.
    Panel6->installEventFilter(this);
    Panel6->hide();
}

void TfrmMarcDown::buildBusyPanel()
{
    m_busyPanel = new QLabel(QStringLiteral("처리중입니다....."), this);
    m_busyPanel->setObjectName(QStringLiteral("PanelBusy"));
    m_busyPanel->setAlignment(Qt::AlignCenter);
    m_busyPanel->setFrameShape(QFrame::Panel);
    m_busyPanel->setFrameShadow(QFrame::Raised);
    m_busyPanel->setAutoFillBackground(true);
    m_busyPanel->resize(320, 80);
    m_busyPanel->hide();
    // The panel and the cursor follow the busy signal alone, so an action only has to call
    // beginBusy and endBusy.
    connect(m_windowBusy, &WindowBusy::busyChanged, this, [this](bool on) {
        if (on) {
            // Centred anew each time because the window may have been resized since: at 1280 x 820
            // the 320 x 80 panel lands at (480, 370).
            m_busyPanel->move((width() - m_busyPanel->width()) / 2, (height() - m_busyPanel->height()) / 2);
            m_busyPanel->show();
            m_busyPanel->raise();
            // Qt keeps override cursors on a stack, so each one set here needs exactly one restore
            // in the other branch, or the wait cursor would remain for the whole application.
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            m_busyPanel->hide();
            QApplication::restoreOverrideCursor();
        }
    });
}

int TfrmMarcDown::pageIndex() const
{
    return PageControl1->currentIndex();
}

// Returns the page's set of control pointers by value; the widgets stay owned by the window. An
// index outside 0 to 3, such as the -1 pageOf gives for an unknown grid, throws instead of reading
// past the pages.
TMarcListPage TfrmMarcDown::page(int index) const
{
    if (index < 0 || index >= kPageCount)
        throw std::out_of_range("MARC list page " + std::to_string(index));
    return m_state.at(index).controls;
}

// A panel number outside the range is ignored, so a caller's wrong number changes no text and
// raises no error.
void TfrmMarcDown::setStatusText(int panel, const QString &text)
{
    if (panel >= 0 && panel < int(m_statusPanels.size()))
        m_statusPanels[std::size_t(panel)]->setText(text);
}

// Compares addresses, not contents; a grid that does not belong to this window gives -1.
int TfrmMarcDown::pageOf(const Grid &grid) const
{
    for (int i = 0; i < kPageCount; ++i)
        if (m_state.at(i).controls.grid == &grid)
            return i;
    return -1;
}

void TfrmMarcDown::markRowClean(const Grid &grid, int row)
{
    const int p = pageOf(grid);
    // Row 0 is the header and has no record, so only rows from 1 up to the last one are looked up.
    // The row number is turned into its id at once, since the marks are kept by id.
    if (p >= 0 && row >= 1 && row < grid.rowCount())
        m_state.at(p).dirtyRows.remove(grid.rowId(row));
}

void TfrmMarcDown::markRowStored(int pageNo, int row)
{
    // The project keeps its own copy of each record: stored elsewhere, the row is still the
    // project's unsaved edit (a close or a reload asks, the next project save stores it).
    if (auto *projects = findChild<ProjectActions *>(); projects && pageNo == 3 && projects->projectOpen())
        projects->markEdited(row);
    else
        markRowClean(*m_state.at(pageNo).controls.grid, row);
}

// Meant for callers that hold a row id over a longer time: the id is turned into today's row
// number here, so sorts and removals in between do no harm. False means the row is gone and
// nothing was written.
bool TfrmMarcDown::writeRecordById(int pageNo, quint64 rowId, const QString &marcText)
{
    MarcListPageState &pw = m_state.at(pageNo);
    const int row = rowId ? pw.controls.grid->rowOfId(rowId) : 0;
    if (row == 0)
        return false;
    pw.controls.grid->setCell(mgcMarc, row, marcText);
    // Only the grid has it now: a stored row is unsaved until the store takes it too, and an open
    // project's row, stored or not, until the project is saved.
    if (auto *projects = findChild<ProjectActions *>(); projects && pageNo == 3 && projects->projectOpen())
        projects->markEdited(row);
    else
        setRowSaved(pageNo, rowId, gridHoldsItsSave(pageNo, pw.controls.grid->cell(mgcSno, row)));
    // If the memo shows this record it must get the new text as well; otherwise it would keep the
    // old text, and applying it would undo the write.
    if (pw.memoRowId == rowId)
        setMemoText(pageNo, marcText, rowId);
    return true;
}

// The batch form of the write by id: cell writes are gathered first and handed to the model in a
// single call. Rows that have gone are skipped, and the result counts the rows found, not the
// cells; three writes with one row gone return 2.
int TfrmMarcDown::writeRowsById(int pageNo, std::vector<MarcRowWrite> writes)
{
    MarcListPageState &pw = m_state.at(pageNo);
    Grid *grid = pw.controls.grid;
    // Has to be read before anything is written, because it compares the memo with the grid's
    // present text. Typed text is then left in the memo, although the row's cell still gets the
    // new record.
    const bool typed = memoHasTyping(pageNo);
    std::vector<GridModel::CellWrite> cells;
    int written = 0;
    for (MarcRowWrite &w : writes) {
        const int row = w.rowId ? grid->rowOfId(w.rowId) : 0;
        if (row == 0)
            continue;
        // Must come before the push below, which moves the text out of the write and leaves
        // nothing dependable to show.
        if (w.marcText && w.rowId == pw.memoRowId && !typed)
            setMemoText(pageNo, *w.marcText, w.rowId);
        if (w.marcText)
            cells.push_back({mgcMarc, row, std::move(*w.marcText)});
        // Pages 0 to 2 have fewer columns than the project-list page. A write to a column this
        // grid lacks is dropped, while the row's other cells still go through.
        for (auto &[col, text] : w.cells)
            if (col < grid->colCount())
                cells.push_back({col, row, std::move(text)});
        // The row is marked unsaved even when no cell of it was accepted, since being found in the
        // grid is enough.
        pw.dirtyRows.insert(w.rowId);
        ++written;
    }
    writes.clear();
    grid->gridModel()->setCells(std::move(cells));
    return written;
}

bool TfrmMarcDown::showRowById(int pageNo, quint64 rowId)
{
    MarcListPageState &pw = m_state.at(pageNo);
    const int row = rowId ? pw.controls.grid->rowOfId(rowId) : 0;
    // Refuses when the row is gone, or when moving on would replace text typed for another row. If
    // the memo already shows the wanted row, the typing stays and the call succeeds.
    if (row == 0 || (pw.memoRowId != rowId && memoHasTyping(pageNo)))
        return false;
    pw.controls.grid->setCurrentRow(row);
    // On pages 0 to 2 the line above usually loads the memo through currentRowChanged. This covers
    // page 3, which has no such connection, and a row that was already current.
    if (pw.memoRowId != rowId)
        showRowInMemo(pageNo, row);
    return true;
}

// Tells whether the memo holds text the grid does not have. The modified flag is a quick first
// test; the comparison then clears text that was typed and put back as it was.
bool TfrmMarcDown::memoHasTyping(int pageNo) const
{
    const MarcListPageState &pw = m_state.at(pageNo);
    if (!pw.controls.memo->document()->isModified())
        return false;
    const int row = pw.memoRowId ? pw.controls.grid->rowOfId(pw.memoRowId) : 0;
    const QString text = pw.controls.memo->toPlainText();
    // The memo gives its text with "\n" only, so a cell holding "a\r\nb" must be converted before
    // comparing, or it would look edited. With no row behind the memo, any text in it counts as
    // typing.
    return row > 0 ? text != asMemoLines(pw.controls.grid->cell(mgcMarc, row)) : !text.isEmpty();
}

// Changes text, modified flag and owning row together; memoHasTyping and memoRow depend on the
// three agreeing. Writing to the memo directly would break that.
void TfrmMarcDown::setMemoText(int pageNo, const QString &text, quint64 rowId)
{
    MarcListPageState &pw = m_state.at(pageNo);
    pw.controls.memo->setPlainText(text);
    pw.controls.memo->document()->setModified(false);
    pw.memoRowId = rowId;
}

void TfrmMarcDown::showRowInMemo(int pageNo, int row)
{
    const Grid *grid = m_state.at(pageNo).controls.grid;
    // The header row and numbers past the end leave the memo as it is.
    if (row < 1 || row >= grid->rowCount())
        return;
    setMemoText(pageNo, grid->cell(mgcMarc, row), grid->rowId(row));
}

void TfrmMarcDown::followCurrentRow(int pageNo)
{
    const MarcListPageState &pw = m_state.at(pageNo);
    const int row = pw.controls.grid->currentRow();
    // No current row does not mean the memo's record is gone: the memo is emptied only if its row
    // no longer exists.
    if (row < 1) {
        dropMemoOfGoneRow(pageNo);
        return;
    }
    // A sort moves the current row's number, not its record: the memo stays as it is.
    if (pw.controls.grid->rowId(row) != pw.memoRowId)
        showRowInMemo(pageNo, row);
}

// Emptied without asking, so text typed for the removed row goes with it. With the id set back to
// 0, the empty memo does not count as typing.
void TfrmMarcDown::dropMemoOfGoneRow(int pageNo)
{
    const MarcListPageState &pw = m_state.at(pageNo);
    if (pw.memoRowId != 0 && pw.controls.grid->rowOfId(pw.memoRowId) == 0)
        setMemoText(pageNo, QString(), 0);
}

// Gives the row number the memo's record has now, or 0 if it has none. A sort can change it, so
// callers should ask again and not keep it.
int TfrmMarcDown::memoRow(int pageNo) const
{
    const MarcListPageState &pw = m_state.at(pageNo);
    return pw.memoRowId ? pw.controls.grid->rowOfId(pw.memoRowId) : 0;
}

void TfrmMarcDown::setRowSaved(int pageNo, quint64 rowId, bool saved)
{
    MarcListPageState &pw = m_state.at(pageNo);
    if (saved)
        pw.dirtyRows.remove(rowId);
    else if (rowId != 0)
        pw.dirtyRows.insert(rowId);
}

// Asks in turn about the project, then each page's marked rows and memo, and stops at the first
// yes.
bool TfrmMarcDown::hasUnsavedChanges() const
{
    // Rows added to or removed from an open project count too.
    if (const auto *projects = findChild<ProjectActions *>(); projects && projects->hasUnsavedProjectEdits())
        return true;
    for (int p = 0; p < kPageCount; ++p)
        if (hasUnsavedRows(p))
            return true;
    return false;
}

bool TfrmMarcDown::hasUnsavedRows(int pageNo) const
{
    const MarcListPageState &pw = m_state.at(pageNo);
    const Grid *grid = pw.controls.grid;
    // Ids of removed rows can remain in the set, because removing a row does not clear its mark.
    // They must not count: a row edited and then deleted leaves its id behind, but rowOfId gives 0
    // for it.
    for (quint64 id : pw.dirtyRows)
        if (grid->rowOfId(id) > 0)
            return true;
    return memoHasTyping(pageNo);
}

void TfrmMarcDown::beginBusy()
{
    m_windowBusy->begin();
}

void TfrmMarcDown::endBusy()
{
    m_windowBusy->end();
}

void TfrmMarcDown::closeEvent(QCloseEvent *event)
{
    // A close during a long action never gets here: m_windowBusy holds it back until the end.
    bool close = true;
    guarded([&] {
        // Goes false before the check and true again only at its end, so leaving part-way, as the
        // early return does when the user declines, keeps the window open.
        close = false;
        if (hasUnsavedChanges()
            && dialogs().question(this, QStringLiteral("저장하지 않은 변경 내용이 있습니다. 창을 닫으시겠습니까?"))
                   != mossbank::Dialogs::Yes)
            return;
        close = true;
    });
    if (!close) {
        event->ignore();
        return;
    }
    event->accept();
    // From now on no other window reaches this one, though it is freed a moment later.
    if (frmMarcDown == this)
        frmMarcDown = nullptr;
    if (marclist_detail::window == this)
        setMarcListAccess(nullptr, nullptr);
}

bool TfrmMarcDown::eventFilter(QObject *watched, QEvent *event)
{
    // The check panel moves with the left button held on it, as if by a title bar.
    if (watched == Panel6) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::LeftButton) {
                m_dragging = true;
                // Keeps the distance between pointer and panel, which holds although one is in
                // screen and the other in window coordinates. A press at (500, 400) with the panel
                // at (100, 80) stores (400, 320); moving to (530, 410) then puts the panel at
                // (130, 90).
                m_dragFrom = me->globalPosition().toPoint() - Panel6->pos();
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_dragging) {
                Panel6->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_dragFrom);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            // Only releasing the left button ends the drag; another button let go meanwhile leaves
            // it running.
            if (m_dragging && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                m_dragging = false;
                return true;
            }
            break;
        default:
            break;
        }
    }
    // Events not used for dragging go on to their normal handling, so the panel still paints,
    // resizes and closes as usual.
    return QWidget::eventFilter(watched, event);
}

// --- handlers ---

void TfrmMarcDown::AdvDelrowClick()
{
    Grid *grid = activePage().grid;
    if (dialogs().question(this, kAskDelete) != mossbank::Dialogs::Yes)
        return;
    if (grid->checkedCount() == 0) {
        dialogs().message(this, kNothingToDelete);
        return;
    }
    try {
        // Takes rows out of the grid only; deleting from the store is a separate button. On pages
        // 0 to 2 the rowsRemoved connection empties the memo if its row was among them.
        grid->removeChecked();
        // Closes the gaps in the running number column that the removed rows left.
        grid->renumber(mgcNo);
    } catch (const std::exception &) {
        dialogs().message(this, kDeleteFailed + exceptionMessage(std::current_exception()));
        return;
    }
    dialogs().message(this, QStringLiteral("삭제완료"));
}

void TfrmMarcDown::AddRowClick()
{
    Grid *grid = activePage().grid;
    const auto answer = dialogs().question(
        this, QStringLiteral("선택한 행 위에 추가 [예],   아래에 추가 [아니오],   추가 취소 [취소]   "),
        mossbank::Dialogs::Yes | mossbank::Dialogs::No | mossbank::Dialogs::Cancel, mossbank::Dialogs::NoButton, QStringLiteral("알림"));
    dialogs().beep();
    // Anything but Yes or No counts as cancel, which includes a dialog that was closed without a
    // choice.
    if (answer != mossbank::Dialogs::Yes && answer != mossbank::Dialogs::No) {
        dialogs().message(this, QStringLiteral("취소되었습니다.          "), mossbank::Dialogs::Warning, QStringLiteral("알림"));
        return;
    }
    try {
        // With no current row the grid behaves as if row 1 were current; a grid of only the header
        // row gets its first row (never a row above the header).
        int current = grid->currentRow();
        if (current == 0 && grid->rowCount() > 1)
            current = 1;
        // With row 3 current, Yes inserts at 3 and pushes the old row to 4, while No inserts at 4.
        // A grid holding just its header inserts at 1 whichever was answered.
        const int at = current == 0 ? 1 : (answer == mossbank::Dialogs::Yes ? current : current + 1);
        grid->insertRow(at);
        grid->renumber(mgcNo);
        // The new row becomes current last, after it has its number; on page 1 this also moves the
        // memo on to the new row.
        grid->setCurrentRow(at);
    } catch (const std::exception &) {
        dialogs().message(this, QStringLiteral("Row 추가 에러발생. Data확인요망-") + exceptionMessage(std::current_exception()));
    }
}

void TfrmMarcDown::RemoveCurrentRowClick()
{
    Grid *grid = activePage().grid;
    if (dialogs().question(this, kAskDelete) != mossbank::Dialogs::Yes)
        return;
    // Works on the current row and ignores the ticks, unlike AdvDelrowClick. Below 1 there is no
    // current data row to remove.
    const int row = grid->currentRow();
    if (row < 1) {
        dialogs().message(this, kNothingToDelete);
        return;
    }
    try {
        grid->removeRow(row);
        grid->renumber(mgcNo);
    } catch (const std::exception &) {
        dialogs().message(this, kDeleteFailed + exceptionMessage(std::current_exception()));
    }
}

void TfrmMarcDown::AutoSizeClick()
{
    activePage().grid->fitColumns();
}

void TfrmMarcDown::cbSelectChange(int item)
{
    // The five entries of cbSelect are numbered 0 to 4, and the number is cast straight to a
    // MarcSelectionRule, so the entries and the enum must keep the same order. The -1 of an empty
    // choice is turned away here.
    if (item < 0 || item > 4)
        return;
    // Fixed to page 1, the only page with this combo, and not to whichever page is active.
    Grid *grid = m_state.at(1).controls.grid;
    const GridModel *model = grid->gridModel();
    // The rule does not touch the grid: it reads the two ISBN columns through the functions passed
    // in and returns the ticks, which setChecks then applies.
    grid->setChecks(marcSelectionTicks(
        MarcSelectionRule(item), model->dataRows(), [model](int row) { return model->cell(mgcIsbn, row); },
        [model](int row) { return model->cell(mgcSearchIsbn, row); }));
}

void TfrmMarcDown::advbtn_error_checkClick()
{
    // Emptied before the check runs, so the previous record's findings are not left standing as if
    // they belonged to this one.
    Memo5->clear();
    // Positioned only when it comes up from hidden, so a panel the user has dragged stays put on
    // the next check. At 1280 x 820 it opens at (320, 153).
    if (!Panel6->isVisible())
        Panel6->move((width() - Panel6->width()) / 2, (height() - Panel6->height()) / 3);
    Panel6->show();
    Panel6->raise();
    // Checks the text in the memo, including typing not yet applied to the row, and not the record
    // in the grid.
    Memo5->setPlainText(CheckMarcErrors(activePage().memo->toPlainText()));
}

void TfrmMarcDown::Button63Click()
{
    Panel6->hide();
}

void TfrmMarcDown::Btn_NewMarcClick()
{
    // Looked up again at the click, since the button's state only reflects what was registered
    // when the page was built.
    const WindowOpeners::Opener open = windowOpeners().find(kNewMarcMenuItem);
    if (!open)
        return;
    // An editor that is already there is brought to the front with its contents and size as they
    // are, and no opener is run.
    if (QWidget *editor = openNewMarcWindow()) {
        editor->show();
        editor->raise();
        editor->activateWindow();
        return;
    }
    open();
    // Asked a second time because the opener returns nothing used here; if it produced no editor,
    // there is nothing to size.
    if (QWidget *editor = openNewMarcWindow())
        resizeOnScreen(editor, QSize(912, 688));
}
