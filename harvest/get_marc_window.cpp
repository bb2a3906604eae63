/*
 * Builds the window in its constructor, then answers the buttons: a search start, and three ways
 * of saving what a search left behind. BtnMarcSearchClick checks the input, resets the progress
 * bar and starts a TGet_MARCHtml_Thread, which works through the window's public widgets. The grid
 * and Memo2 are the shared result: the click handler and the two grid saves read the grid, and the
 * not-found save reads Memo2. WindowBusy ties it together, since its busyChanged signal locks the
 * inputs for a run and frees them afterwards.
 */
#include "harvest/get_marc_window.h"

#include "core/cp949.h"
#include "harvest/get_marc_thread.h"
#include "marclist/marc_file_actions.h"
#include "marclist/marc_list_access.h"
#include "platform/safe_file.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_header.h"
#include "platform/widgets/memo_helpers.h"
#include "platform/widgets/window_busy.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace mossbank;

namespace {

// Column indexes start at 0, so 8 is the last of the grid's nine columns, the one titled "마크". It
// holds the full MARC text, which both the click handler and SaveMarcFile take from here, so a
// change to the column order must change this number too.
constexpr int kMarcCol = 8;

QPushButton *makeButton(const char *name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLabel *makeLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Wrapping is off so that one line of text stays one row on screen, and the rows seen agree with
// the line counts shown beside the lists.
QPlainTextEdit *makeMemo(const char *name, QWidget *parent)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

} // namespace

TfrmGetMarc::TfrmGetMarc(QWidget *parent) : QWidget(parent)
{
    // Closing the window destroys it, so no pointer to it may be kept beyond that unless it is
    // guarded.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmGetMarc"));
    setWindowTitle(QStringLiteral("Marc 추출 / 업데이트"));
    resize(1280, 720);

    // The ISBN list and the not-found list.
    Memo1 = makeMemo("Memo1", this);
    Memo2 = makeMemo("Memo2", this);
    Label2 = makeLabel("Label2", QStringLiteral("0"), this);
    Label12 = makeLabel("Label12", QStringLiteral("0"), this);
    auto *left = new QVBoxLayout;
    auto *listHead = new QHBoxLayout;
    listHead->addWidget(new QLabel(QStringLiteral("검색대상ISBN 목록"), this));
    listHead->addStretch();
    listHead->addWidget(new QLabel(QStringLiteral("검색대상"), this));
    listHead->addWidget(Label2);
    left->addLayout(listHead);
    left->addWidget(Memo1, 3);
    auto *missHead = new QHBoxLayout;
    missHead->addWidget(new QLabel(QStringLiteral("미검색ISBN 목록"), this));
    missHead->addStretch();
    missHead->addWidget(new QLabel(QStringLiteral("미검색"), this));
    missHead->addWidget(Label12);
    left->addLayout(missHead);
    left->addWidget(Memo2, 2);
    BtnSaveNotFound = makeButton("BtnSaveNotFound", QStringLiteral("미검색목록저장"), this);
    left->addWidget(BtnSaveNotFound);

    // The catalogues, domestic and foreign.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *domestic = new QWidget(PageControl1);
    auto *foreign = new QWidget(PageControl1);
    auto *domesticGrid = new QGridLayout(domestic);
    auto *foreignGrid = new QGridLayout(foreign);
    int placed = 0;
    // Every box is appended to targetBoxes whatever its page, so box i belongs to catalogue i, and
    // pageChanged relies on that. The counter placed moves only for domestic boxes and fills rows
    // of three: the fourth one has placed = 3 and lands in row 1, column 0.
    for (const CatalogueInfo &info : catalogues()) {
        auto *box = new QCheckBox(info.caption, info.domestic ? domestic : foreign);
        box->setObjectName(QLatin1String(info.checkBox));
        targetBoxes.append(box);
        if (info.domestic) {
            domesticGrid->addWidget(box, placed / 3, placed % 3);
            ++placed;
        } else {
            foreignGrid->addWidget(box, 0, 0);
        }
    }
    foreignGrid->setRowStretch(1, 1);
    PageControl1->addTab(domestic, QStringLiteral("타겟(국내)"));
    PageControl1->addTab(foreign, QStringLiteral("타겟(해외)"));
    // Connected after both tabs are added, because QTabWidget also emits currentChanged when its
    // first tab goes in, and pageChanged should answer only to later switches.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmGetMarc::pageChanged);

    RadioGroup3 = new MarcRadioGroup(QStringLiteral("Down파일 형태"),
                                     {QStringLiteral("ANSI"), QStringLiteral("UNICODE(default)"), QStringLiteral("UTF-16")},
                                     this);
    RadioGroup3->setObjectName(QStringLiteral("RadioGroup3"));
    // Index 1 is the choice marked as default. BtnMarcDownClick hands this index on as it is, so
    // the order of the three captions carries meaning.
    RadioGroup3->setItemIndex(1);

    BtnMarcSearch = makeButton("BtnMarcSearch", QStringLiteral("MARC 검색"), this);
    BtnMarcDown = makeButton("BtnMarcDown", QStringLiteral("마크다운로드"), this);
    BtnExcelDown = makeButton("BtnExcelDown", QStringLiteral("목록엑셀다운"), this);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(BtnMarcSearch);
    buttons->addWidget(BtnMarcDown);
    buttons->addWidget(BtnExcelDown);
    buttons->addStretch();

    // Progress.
    Label8 = makeLabel("Label8", QStringLiteral("0"), this);
    Label10 = makeLabel("Label10", QStringLiteral("0"), this);
    Label14 = makeLabel("Label14", QStringLiteral("0"), this);
    Label6 = makeLabel("Label6", QString(), this);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    // Shows an empty bar before the first run. A range of 0 to 0 would make Qt draw a moving busy
    // indicator instead.
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);
    auto *progress = new QGridLayout;
    progress->addWidget(new QLabel(QStringLiteral("진행상황"), this), 0, 0);
    auto *counts = new QHBoxLayout;
    counts->addWidget(Label8);
    counts->addWidget(new QLabel(QStringLiteral("/"), this));
    counts->addWidget(Label10);
    counts->addStretch();
    progress->addLayout(counts, 0, 1);
    progress->addWidget(Gauge1, 1, 0, 1, 2);
    progress->addWidget(new QLabel(QStringLiteral("검색건"), this), 2, 0);
    progress->addWidget(Label14, 2, 1);
    progress->addWidget(new QLabel(QStringLiteral("진행결과"), this), 3, 0);
    progress->addWidget(Label6, 3, 1);
    progress->setColumnStretch(1, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(PageControl1, 3);
    top->addWidget(RadioGroup3);
    top->addLayout(buttons);
    top->addLayout(progress, 2);

    // The records found and the MARC text of the one clicked.
    AdvColumnGrid1 = new Grid(9, this);
    AdvColumnGrid1->setObjectName(QStringLiteral("AdvColumnGrid1"));
    AdvColumnGrid1->setHeaderTexts({QStringLiteral("no"), QStringLiteral("ISBN"), QStringLiteral("도서명"),
                                    QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("출판년도"),
                                    QStringLiteral("KDC"), QStringLiteral("DDC"), QStringLiteral("마크")});
    AdvColumnGrid1->setRowHeight(28);
    AdvColumnGrid1->setEditable(false);
    AdvColumnGrid1->setRowCount(2); // the header row and one empty row
    // The check box and a running number of five digits (the fitting leaves this column alone).
    AdvColumnGrid1->setColumnWidth(0, AdvColumnGrid1->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 36);
    Memo5 = makeMemo("Memo5", this);
    Memo5->setReadOnly(true);
    UseMarcTextFont(Memo5);
    auto *results = new QSplitter(Qt::Vertical, this);
    results->addWidget(AdvColumnGrid1);
    results->addWidget(Memo5);
    results->setStretchFactor(0, 3);
    results->setStretchFactor(1, 2);

    auto *right = new QVBoxLayout;
    right->addLayout(top);
    right->addWidget(results, 1);
    auto *main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(right, 4);

    // Both counters hang on textChanged, so they follow text set by code as well as typing, and
    // nobody else has to update them for a changed list.
    connect(Memo1, &QPlainTextEdit::textChanged, this,
            [this] { Label2->setText(QString::number(memoLines(Memo1).size())); });
    connect(Memo2, &QPlainTextEdit::textChanged, this,
            [this] { Label12->setText(QString::number(memoLines(Memo2).size())); });
    // The memo is emptied first, so a click on the header (row 0) or outside the rows leaves it
    // blank and does not keep the text of the record clicked before.
    connect(AdvColumnGrid1, &Grid::cellClicked, this, [this](int, int row) {
        Memo5->clear();
        if (row >= 1 && row < AdvColumnGrid1->rowCount())
            Memo5->setPlainText(AdvColumnGrid1->cell(kMarcCol, row));
    });
    connect(BtnMarcSearch, &QPushButton::clicked, this, &TfrmGetMarc::BtnMarcSearchClick);
    connect(BtnSaveNotFound, &QPushButton::clicked, this, &TfrmGetMarc::BtnSaveNotFoundClick);
    connect(BtnMarcDown, &QPushButton::clicked, this, &TfrmGetMarc::BtnMarcDownClick);
    connect(BtnExcelDown, &QPushButton::clicked, this, &TfrmGetMarc::BtnExcelDownClick);

    // Made last because setStartButtons needs the four buttons to exist. The signal reports busy
    // while setInputsEnabled expects the opposite, hence the negation.
    m_busy = new WindowBusy(this);
    m_busy->setStartButtons({BtnMarcSearch, BtnSaveNotFound, BtnMarcDown, BtnExcelDown});
    connect(m_busy, &WindowBusy::busyChanged, this, [this](bool on) { setInputsEnabled(!on); });
}

// Splitting an empty text would give one empty line, so that case returns an empty list first.
// Only one final line break is dropped: "a\nb\n" gives 2 lines, "a\n\n" gives "a" and a blank
// line, and a lone "\n" gives one blank line.
QStringList TfrmGetMarc::memoLines(const QPlainTextEdit *memo)
{
    QString text = memo->toPlainText();
    if (text.isEmpty())
        return {};
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// m_search is null until the first start, and afterwards keeps pointing at the last run even when
// that has finished, so both tests are needed.
bool TfrmGetMarc::isSearching() const
{
    return m_search && m_search->isRunning();
}

void TfrmGetMarc::setInputsEnabled(bool on)
{
    // Read-only instead of disabled, so the list can still be scrolled and copied during a run.
    Memo1->setReadOnly(!on);
    for (QCheckBox *box : targetBoxes)
        box->setEnabled(on);
    // Switching pages would clear ticks through pageChanged, so the tab bar is locked along with
    // the boxes.
    PageControl1->tabBar()->setEnabled(on);
    AdvColumnGrid1->gridHeader()->setSectionsClickable(on);
}

// Leaving a page unticks its boxes, so a search can't include catalogues ticked on the page that
// is out of sight. Index 0 clears the foreign boxes and index 1 the domestic ones. The loop uses
// one index for both lists, which must keep the same order.
void TfrmGetMarc::pageChanged(int index)
{
    for (int i = 0; i < catalogues().size(); ++i) {
        const bool domestic = catalogues().at(i).domestic;
        if ((index == 0 && !domestic) || (index == 1 && domestic))
            targetBoxes.at(i)->setChecked(false);
    }
}

// The refusals come before any change to the progress widgets, so a start that is turned down
// leaves the figures of the previous run standing.
void TfrmGetMarc::BtnMarcSearchClick()
{
    if (isSearching())
        return;
    const bool anyTarget = std::any_of(targetBoxes.cbegin(), targetBoxes.cend(), [](QCheckBox *b) { return b->isChecked(); });
    if (!anyTarget) {
        dialogs().message(this, QStringLiteral("최소한 1개의 대상사이트를 선정하세요!"));
        return;
    }
    // This counts lines, not ISBNs: a memo holding only a blank line counts as 1 and passes the
    // check. The same number becomes the bar's maximum, one step for each line.
    const int lines = int(memoLines(Memo1).size());
    if (lines == 0) {
        dialogs().message(this, QStringLiteral("목록에 isbn이 없습니다. 확인바랍니다.!"));
        return;
    }
    Gauge1->setMinimum(0);
    Gauge1->setMaximum(lines);
    Gauge1->setValue(0);
    Label6->clear();
    // The finished run is released only here, at the next start. The isSearching check above has
    // made sure that it is no longer running, and deleteLater leaves the deletion to the event
    // loop.
    if (m_search)
        m_search->deleteLater();
    m_search = new TGet_MARCHtml_Thread(*this, *m_busy);
    m_search->start();
}

// Each line is written with CRLF, the last one included, and blank lines keep their place. An
// empty path means the dialog was cancelled, and nothing is written.
void TfrmGetMarc::BtnSaveNotFoundClick()
{
    const QString path = dialogs().saveFile(this, QString(), QString(), QStringLiteral("Text files (*.txt)"));
    if (path.isEmpty())
        return;
    QString text;
    for (const QString &line : memoLines(Memo2))
        text += line + QStringLiteral("\r\n");
    qsizetype substitutions = 0;
    const QByteArray bytes = cp949Encode(text, &substitutions);
    try {
        writeFileAtomically(path, bytes);
    } catch (const FileError &e) {
        dialogs().message(this, e.message(), Dialogs::Warning);
        return;
    }
    // Comes after the write on purpose: the file already exists with the replacements in it, and
    // the message only tells how many characters were lost.
    if (substitutions > 0)
        dialogs().message(this, QStringLiteral("ANSI로 쓸 수 없는 문자 %1개를 \"?\"로 바꾸어 저장했습니다.").arg(substitutions));
}

void TfrmGetMarc::BtnMarcDownClick()
{
    const MarcSaveNaming naming{QStringLiteral("mrc"), false, QString(), QStringLiteral("MARC (*.mrc);;모든파일 (*.*)")};
    // Only FileError is turned into a message here; an exception of another type passes on to the
    // caller.
    try {
        SaveMarcFile(*AdvColumnGrid1, kMarcCol, RadioGroup3->itemIndex(), naming, this);
    } catch (const FileError &e) {
        dialogs().message(this, e.message(), Dialogs::Warning);
    }
}

void TfrmGetMarc::BtnExcelDownClick()
{
    WorkbookExportOptions options;
    options.firstColumnAsData = true;
    options.askOverwrite = false;
    options.doneText = QStringLiteral("저장완료");
    options.filter = QStringLiteral("Excel (*.xlsx);;모든파일 (*.*)");
    try {
        ExportGridToWorkbook(*AdvColumnGrid1, {1}, this, options);
    } catch (const FileError &e) {
        dialogs().message(this, e.message(), Dialogs::Warning);
    }
}
