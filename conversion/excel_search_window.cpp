/*
 * Sorts the books of a spreadsheet by whether the database already has their ISBN. A file is
 * loaded into StringGrid1, and the search copies each row to StringGrid2 when it has a match and
 * to StringGrid3 when it has none. Either result can be saved as a workbook, the unmatched one
 * also as text. Edit1 holds the chosen path, and search and text export refuse to run while it is
 * empty. Both result grids keep a header in row 0 and one empty row at the end, and the row
 * arithmetic depends on that shape.
 */
#include "conversion/excel_search_window.h"

#include "conversion/model/info_book_store.h"
#include "conversion/model/isbn_dup_search.h"
#include "core/cp949.h"
#include "marclist/marc_file_actions.h"
#include "platform/safe_file.h"
#include "platform/ui_pacer.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/form_fields.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/load_excel_to_grid.h"
#include "platform/widgets/window_busy.h"
#include "session/data_module.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

using namespace mossbank;

namespace {

// Starts with two rows, the header and one empty row, which is also the shape of a result grid
// with nothing in it.
Grid *grid(const QString &name, int cols, bool editable, QWidget *parent)
{
    auto *g = new Grid(parent);
    g->setObjectName(name);
    g->setCheckColumn(false);
    g->setColCount(cols);
    g->setRowCount(2);
    g->setEditable(editable);
    return g;
}

// Every row of a grid, header and trailing empty row included.
QList<QStringList> gridRows(const Grid &g, int rows)
{
    QList<QStringList> out;
    out.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        cells.reserve(g.colCount());
        // Grid::cell takes the column first and the row second, while the list is built row by
        // row.
        for (int c = 0; c < g.colCount(); ++c)
            cells << g.cell(c, r);
        out << cells;
    }
    return out;
}

} // namespace

TfrmExcelSearch::TfrmExcelSearch(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmExcelSearch"));
    setWindowTitle(QStringLiteral("엑셀을 이용한 DB복본검색"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1000, 680);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    BtnOpen = named<QPushButton>(QStringLiteral("BtnOpen"), QStringLiteral("..."), this);
    BtnSearch = named<QPushButton>(QStringLiteral("BtnSearch"), QStringLiteral("복본검색"), this);
    BtnFoundExcel = named<QPushButton>(QStringLiteral("BtnFoundExcel"), QStringLiteral("검색도서엑셀저장"), this);
    BtnNotFoundExcel = named<QPushButton>(QStringLiteral("BtnNotFoundExcel"), QStringLiteral("미검색도서액셀저장"), this);
    BtnSaveText = named<QPushButton>(QStringLiteral("BtnSaveText"), QStringLiteral("Save TEXT"), this);
    BtnClose = named<QPushButton>(QStringLiteral("BtnClose"), QStringLiteral("닫기"), this);
    // Editable, unlike the two result grids. The search reads this grid and not the file, so a
    // cell corrected here counts in the next search.
    StringGrid1 = grid(QStringLiteral("StringGrid1"), 8, true, this);
    StringGrid2 = grid(QStringLiteral("StringGrid2"), 7, false, this);
    StringGrid3 = grid(QStringLiteral("StringGrid3"), 7, false, this);
    Label2 = named<QLabel>(QStringLiteral("Label2"), QStringLiteral("0"), this);
    Label3 = named<QLabel>(QStringLiteral("Label3"), QStringLiteral("0"), this);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    // A QProgressBar with the range 0 to 0 shows a moving busy bar, so the maximum is kept at 1 or
    // more here and wherever the range is set again.
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);
    Panel1 = named<QLabel>(QStringLiteral("Panel1"), QString(), this);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setAutoFillBackground(true);
    Panel1->setMinimumWidth(260);
    Panel1->setStyleSheet(QStringLiteral("QLabel { background: yellow; color: black; border: 1px solid #808080; }"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("파일명"), this));
    top->addWidget(Edit1, 1);
    top->addWidget(BtnOpen);
    top->addWidget(BtnSearch);
    top->addWidget(Panel1);
    top->addWidget(BtnClose);

    auto *found = new QGroupBox(QStringLiteral("검색도서"), this);
    auto *foundBox = new QVBoxLayout(found);
    foundBox->addWidget(StringGrid2, 1);
    auto *foundFoot = new QHBoxLayout;
    foundFoot->addWidget(Label2);
    foundFoot->addStretch(1);
    foundFoot->addWidget(BtnFoundExcel);
    foundBox->addLayout(foundFoot);

    auto *missing = new QGroupBox(QStringLiteral("미검색도서"), this);
    auto *missingBox = new QVBoxLayout(missing);
    missingBox->addWidget(StringGrid3, 1);
    auto *missingFoot = new QHBoxLayout;
    missingFoot->addWidget(Label3);
    missingFoot->addStretch(1);
    missingFoot->addWidget(BtnNotFoundExcel);
    missingFoot->addWidget(BtnSaveText);
    missingBox->addLayout(missingFoot);

    auto *results = new QHBoxLayout;
    results->addWidget(found, 1);
    results->addWidget(missing, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(Gauge1);
    layout->addLayout(results, 1);

    // Comes after the buttons because the list takes their pointers. BtnClose is left out, as it
    // starts no work.
    m_busy = new WindowBusy(this);
    m_busy->setStartButtons({BtnOpen, BtnSearch, BtnFoundExcel, BtnNotFoundExcel, BtnSaveText});

    connect(BtnOpen, &QPushButton::clicked, this, guardedSlot([this] { BtnOpenClick(); }));
    connect(BtnSearch, &QPushButton::clicked, this, guardedSlot([this] { BtnSearchClick(); }));
    connect(BtnFoundExcel, &QPushButton::clicked, this, guardedSlot([this] { BtnFoundExcelClick(); }));
    connect(BtnNotFoundExcel, &QPushButton::clicked, this, guardedSlot([this] { BtnNotFoundExcelClick(); }));
    connect(BtnSaveText, &QPushButton::clicked, this, guardedSlot([this] { BtnSaveTextClick(); }));
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
}

// Carriage returns serve as line breaks, two of them leaving a blank line before the counts.
QString TfrmExcelSearch::doneText(int found, int notFound)
{
    return QStringLiteral("검색이 완료되었습니다.\r\r검색도서 : ") + QString::number(found) + QStringLiteral("건")
        + QStringLiteral("\r") + QStringLiteral("미검색도서 : ") + QString::number(notFound) + QStringLiteral("건");
}

// repaint draws at once. The work that follows keeps the UI thread busy, so a normal update could
// stay undrawn until that work was over.
void TfrmExcelSearch::showPanel(const QString &text)
{
    Panel1->setText(text);
    Panel1->show();
    Panel1->repaint();
}

void TfrmExcelSearch::hidePanel()
{
    Panel1->hide();
}

// Asks for a file and loads it into StringGrid1. Cancelling keeps the former path and rows. The
// result grids aren't touched here; they show the last search until the next one starts.
void TfrmExcelSearch::BtnOpenClick()
{
    WindowBusy::Scope scope(*m_busy);
    ExcelLoadSettings s;
    s.parent = this;
    s.filter = QStringLiteral("Excle[*.xls] (*.xls *.xlsx);;All File[*.*] (*)");
    s.firstSheetRow = 1;
    s.onBusy = [this](bool on) {
        if (on)
            showPanel(QStringLiteral("엑셀데이타 불러오는중......"));
        else
            hidePanel();
    };
    const QString path = dialogs().openFile(this, QString(), QString(), s.filter);
    if (path.isEmpty())
        return;
    Edit1->setText(path);
    showPanel(QStringLiteral("엑셀데이타 불러오는중......"));
    // Hides the panel from its destructor, so the panel also goes away when the load throws.
    struct Hide {
        TfrmExcelSearch *w;
        ~Hide() { w->hidePanel(); }
    } hide{this};
    LoadExcelFileToGrid(*StringGrid1, path, s);
    StringGrid1->fitColumns();
}

// Takes each data row's ISBN from column 1, the second one, and copies the whole row to the grid
// that fits the outcome. The results are rebuilt from nothing each time, so searching twice
// doesn't add rows twice.
void TfrmExcelSearch::BtnSearchClick()
{
    if (Edit1->text().isEmpty()) {
        dialogs().message(this, QStringLiteral("선택한 엑셀 자료가 없습니다."));
        return;
    }
    WindowBusy::Scope scope(*m_busy);
    const int rows = StringGrid1->rowCount();
    const int cols = StringGrid1->colCount();
    Gauge1->setRange(0, qMax(rows, 1));
    Gauge1->setValue(0);
    showPanel(QStringLiteral("복본검색중......"));
    // Needed above all for the return inside the loop, which skips the hidePanel call at the end.
    struct Hide {
        TfrmExcelSearch *w;
        ~Hide() { w->hidePanel(); }
    } hide{this};

    // Each search starts over: the header, and the empty row the next result goes into.
    for (Grid *g : {StringGrid2, StringGrid3}) {
        // Cutting back to the header drops the rows of the last search. The column count then
        // follows the loaded sheet, so its headings and every cell have a place.
        g->setRowCount(1);
        g->setColCount(cols);
        for (int c = 0; c < cols; ++c)
            g->setCell(c, 0, StringGrid1->cell(c, 0));
        g->setRowCount(2);
    }
    Label2->setText(QStringLiteral("0"));
    Label3->setText(QStringLiteral("0"));

    InfoBookIsbnPrefixCount counter(mainConnection());
    IsbnDupSearch placement;
    UiPacer pacer;
    m_busy->pace(pacer);
    pacer.setProgress([this](int done, int) { Gauge1->setValue(done); });
    for (int r = 1; r < rows; ++r) {
        const std::optional<IsbnDupKeys> keys = IsbnDupSearch::keys(StringGrid1->cell(1, r));
        // A cell that yields no keys is never looked up: the && stops first, and the row goes to
        // the unmatched grid. Otherwise a count of one is enough for a match.
        const bool found = keys && counter.count(keys->isbn, keys->other) != 0;
        Grid *target = found ? StringGrid2 : StringGrid3;
        // The row to write to, which is also the running count shown in the label. The first match
        // goes to row 1 and the grid grows to 3 rows: header, match, empty row. A first miss after
        // it goes to row 1 of the other grid.
        const int at = placement.place(found);
        target->setRowCount(at + 2);
        for (int c = 0; c < cols; ++c)
            target->setCell(c, at, StringGrid1->cell(c, r));
        (found ? Label2 : Label3)->setText(QString::number(at));
        // Counts the header as done, so with 5 rows the last step, r = 4, reports 5 of 5. A true
        // result ends the search early: the rows placed so far stay, but the columns aren't fitted
        // and no closing message appears.
        if (pacer.step(r + 1, rows))
            return;
    }
    // With only a header row the loop does nothing, and these closing steps alone fill the gauge.
    pacer.finish(rows, rows);
    Gauge1->setValue(rows);
    StringGrid2->fitColumns();
    StringGrid3->fitColumns();
    // Hidden before the message opens, since the guard would act only after the user had closed
    // it. Hiding it a second time does no harm.
    hidePanel();
    dialogs().message(this, doneText(placement.foundCount(), placement.notFoundCount()));
}

// Saves one result grid as a workbook, header and trailing empty row included. The cells are
// copied before the file dialog opens, so the file shows the grid as it was at the click.
void TfrmExcelSearch::exportGrid(const Grid &grid)
{
    WindowBusy::Scope scope(*m_busy);
    const int rows = grid.rowCount();
    Gauge1->setRange(0, qMax(rows, 1));
    Gauge1->setValue(0);
    const QList<QStringList> cells = gridRows(grid, rows);
    Gauge1->setValue(rows);
    QSet<int> text;
    // Lists every column index, 0 to colCount - 1, so the exporter treats all columns alike.
    for (int c = 0; c < grid.colCount(); ++c)
        text.insert(c);
    WorkbookExportOptions options;
    options.firstColumnAsData = true;
    const QString chosen = dialogs().saveFile(this, QString(), QString(), options.filter);
    // Cancelling writes nothing, although the gauge is already full: it measures the copying of
    // the cells, not the writing.
    if (chosen.isEmpty())
        return;
    WriteWorkbookExport(chosen, cells, text, this, options);
}

void TfrmExcelSearch::BtnFoundExcelClick()
{
    exportGrid(*StringGrid2);
}

void TfrmExcelSearch::BtnNotFoundExcelClick()
{
    exportGrid(*StringGrid3);
}

// Writes the unmatched rows as tab-separated CP949 text, without a file dialog: the file goes into
// a subfolder beside the loaded spreadsheet and is named after the current time.
void TfrmExcelSearch::BtnSaveTextClick()
{
    if (Edit1->text().isEmpty()) {
        dialogs().message(this, QStringLiteral("선택한 엑셀 자료가 없습니다."));
        return;
    }
    WindowBusy::Scope scope(*m_busy);
    hidePanel();
    // Leaves out the empty row at the end but keeps the header. Three unmatched books make 5 grid
    // rows, so 4 lines are written, rows 0 to 3.
    const int lines = StringGrid3->rowCount() - 1;
    Gauge1->setRange(0, qMax(lines, 1));
    Gauge1->setValue(0);
    showPanel(QStringLiteral("미검색된 목록 Text로 받는 중..."));
    struct Hide {
        TfrmExcelSearch *w;
        ~Hide() { w->hidePanel(); }
    } hide{this};

    const QString folder = QFileInfo(Edit1->text()).absolutePath() + QStringLiteral("/미복본");
    // mkpath also succeeds when the folder already exists, so later saves pass and only a real
    // failure throws.
    if (!QDir().mkpath(folder))
        throw FileError(folder, QStringLiteral("폴더를 만들 수 없습니다."));
    const QString file = folder + QStringLiteral("/미복본_")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss")) + QStringLiteral(".txt");
    // The name is exact to the second, so the question comes up only when a file of that same
    // second is already there. Any answer but Yes leaves that file alone.
    if (QFileInfo::exists(file)
        && dialogs().question(this, QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?")) != Dialogs::Yes)
        return;

    QString text;
    for (int r = 0; r < lines; ++r) {
        for (int c = 0; c < StringGrid3->colCount(); ++c) {
            QString cell = StringGrid3->cell(c, r);
            // A line feed inside a cell would break one book over two lines of the file.
            cell.remove(QLatin1Char('\n'));
            text += cell + QLatin1Char('\t');
        }
        // Every cell has already put a tab after itself and the row adds one more, so a row of 7
        // columns holds 8 tabs before its line end.
        text += QStringLiteral("\t\r\n");
        Gauge1->setValue(r + 1);
    }
    qsizetype substituted = 0;
    // The whole text is collected and encoded before the file is touched, so a failure up to here
    // leaves nothing half written.
    const QByteArray bytes = cp949Encode(text, &substituted);
    writeFileAtomically(file, bytes);
    hidePanel();
    // Reported after the write: characters that had to be replaced don't stop the save, but the
    // user learns how many there were.
    if (substituted > 0)
        dialogs().message(this,
                          QStringLiteral("CP949로 쓸 수 없는 글자 %1자를 \"?\"로 바꾸어 저장했습니다.").arg(substituted),
                          Dialogs::Warning);
}
