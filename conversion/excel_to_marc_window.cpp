/*
 * Takes a sheet through load, optional author marks and class numbers, conversion and saving, with
 * the visible grid as the one store between the steps. The two radio groups decide which grid and
 * which column layout are in force, and each handler asks for them again when it starts, so
 * nothing is cached between clicks. Grid row 0 holds the headers and data rows start at 1. The
 * handlers that load, mark, convert or export hold a busy scope, and those that walk the rows
 * themselves go through a pacer whose step can end the run early. The class-number lookup is
 * handed to a separate run object that works on the same grid.
 */
#include "conversion/excel_to_marc_window.h"

#include "conversion/kdc_ddc_thread.h"
#include "conversion/model/sheet_author_marks.h"
#include "conversion/model/sheet_record_builders.h"
#include "core/marc_text_lines.h"
#include "marclist/files/marc_file_writer.h"
#include "marclist/marc_file_actions.h"
#include "marclist/marc_list_access.h"
#include "marclist/model/batch_author_marks.h"
#include "platform/author_code_cache.h"
#include "platform/safe_file.h"
#include "platform/ui_pacer.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/form_fields.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/load_excel_to_grid.h"
#include "platform/widgets/window_busy.h"
#include "session/data_module.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

using namespace mossbank;

// Set by the constructor and cleared by Qt when the window is destroyed, so callers have to test
// it for null before use. A second window would take the pointer over from the first.
QPointer<TfrmExceltoMarc> frmExceltoMarc;

namespace {

// Column count and header texts come from the same layout value, which keeps a header over each
// column. Cell positions read by the builders and the class-number run depend on this pairing.
void giveLayout(Grid &grid, SheetLayout layout)
{
    grid.setColCount(sheetColumnCount(layout));
    grid.setHeaderTexts(sheetHeaders(layout));
}

const QString kInstructions = QStringLiteral(
    "시트 1행은 제목행으로 읽지 않습니다. 2행부터 한 행이 한 권입니다.\n"
    "A열 국가구분: 1 한국, 2 영미, 3 중국, 4 일본, 5 비도서, 6 독일, 7 필리핀, 8 몽골, 9 인도네시아, "
    "10 캄보디아, 11 태국, 12 베트남\n"
    "ISBN이 여럿이면 \"|\"로 나누고, 각각 \"ISBN,부가기호\"로 적습니다.\n"
    "USMARC 가격에는 화폐단위 열을 함께 적습니다.\n"
    "주제어(653)와 공저자, 역자가 여럿이면 \"|\"로 나눕니다.");

} // namespace

// Builds the widgets, lays them out, then wires the handlers. No handler runs during construction,
// so the starting state is set by hand and has to agree with itself: both selectors at 0, the
// first grid in the KORMARC book layout and visible, the second hidden, and the caption reading
// KORMARC.
TfrmExceltoMarc::TfrmExceltoMarc(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmExceltoMarc"));
    setWindowTitle(QStringLiteral("엑셀데이타 To MARC 변환"));
    // Closing the window destroys it, which is what turns the global pointer null again.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1200, 760);
    frmExceltoMarc = this;

    rg_MARC_TYPE = new MarcRadioGroup(QStringLiteral("step1) MARC 유형선택"),
                                      {QStringLiteral("단행본"), QStringLiteral("전자책")}, this);
    rg_MARC_TYPE->setObjectName(QStringLiteral("rg_MARC_TYPE"));
    rg_MARC_TYPE->setItemIndex(0);
    RadioGroup1 = new MarcRadioGroup(QStringLiteral("step2) MARC 종류선택"),
                                     {QStringLiteral("KORMARC"), QStringLiteral("USMARC")}, this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setItemIndex(0);
    // The position of the chosen item is passed on as a number to the file type message and to the
    // exchange file builder, so the order of these texts matters and must not be changed alone.
    RadioGroup3 = new MarcRadioGroup(QStringLiteral("Down파일 형태"),
                                     {QStringLiteral("ANSI"), QStringLiteral("UNICODE(default)"), QStringLiteral("UTF-16")},
                                     this);
    RadioGroup3->setObjectName(QStringLiteral("RadioGroup3"));
    RadioGroup3->setItemIndex(0);
    AuthorCodeSelect = new MarcRadioGroup(QStringLiteral("저자기호 음절선택"),
                                          {QStringLiteral("1음소"), QStringLiteral("1음절")}, this);
    AuthorCodeSelect->setObjectName(QStringLiteral("AuthorCodeSelect"));
    AuthorCodeSelect->setItemIndex(0);

    Btn_UploadExcel = named<QPushButton>(QStringLiteral("Btn_UploadExcel"), QStringLiteral("step3) 엑셀불러오기"), this);
    Button2 = named<QPushButton>(QStringLiteral("Button2"), QStringLiteral("저자기호"), this);
    Button1 = named<QPushButton>(QStringLiteral("Button1"), QStringLiteral("KDC 가져오기"), this);
    Btn_DBinsert = named<QPushButton>(QStringLiteral("Btn_DBinsert"), QStringLiteral("Grid to MARC 변환"), this);
    Btn_Listdown = named<QPushButton>(QStringLiteral("Btn_Listdown"), QStringLiteral("엑셀다운로드"), this);

    Ed_Exclefile = new QLineEdit(this);
    Ed_Exclefile->setObjectName(QStringLiteral("Ed_Exclefile"));
    Ed_Exclefile->setReadOnly(true);
    Lb_ExcelTotalcount = named<QLabel>(QStringLiteral("Lb_ExcelTotalcount"), QStringLiteral("0"), this);
    Lb_ExcelLoadcount = named<QLabel>(QStringLiteral("Lb_ExcelLoadcount"), QStringLiteral("0"), this);
    Label1 = named<QLabel>(QStringLiteral("Label1"), QStringLiteral("0"), this);
    Label2 = named<QLabel>(QStringLiteral("Label2"), QStringLiteral("0"), this);
    Label3 = named<QLabel>(QStringLiteral("Label3"), QStringLiteral("KORMARC 서지입력"), this);
    QFont big = Label3->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    Label3->setFont(big);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    // A range of 0 to 0 would make Qt draw the moving "busy" bar; 0 to 1 with value 0 shows an
    // empty one.
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);
    ck_040tag = new QCheckBox(QStringLiteral("마크작성자 (040 Tag) 추가"), this);
    ck_040tag->setObjectName(QStringLiteral("ck_040tag"));
    Edit6 = new QLineEdit(this);
    Edit6->setObjectName(QStringLiteral("Edit6"));
    Edit6->setPlaceholderText(QStringLiteral("040 tag에 원하는 업체코드를 입력해주세요."));
    // textEdited fires for typing only, not for setText, so the handler does not call itself.
    // setText sends the cursor to the end, hence the saved position: typing "b" between "A" and
    // "C" gives "ABC" with the cursor still after the B.
    connect(Edit6, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = Edit6->cursorPosition();
        Edit6->setText(t.toUpper());
        Edit6->setCursorPosition(pos);
    });
    // The item index is what Button2Click hands to the mark maker as the table number, so items
    // cannot be reordered or inserted without changing that side too.
    Author_code_combo1 = new QComboBox(this);
    Author_code_combo1->setObjectName(QStringLiteral("Author_code_combo1"));
    Author_code_combo1->addItems({QStringLiteral("이재철 2표"), QStringLiteral("이재철 5표"), QStringLiteral("이재철 6표"),
                                  QStringLiteral("장일세"), QStringLiteral("CURTER_SANBORN"),
                                  QStringLiteral("동양서저자기호")});
    // Starts with no table chosen. Button2Click refuses to run on -1, so the user has to pick one
    // first.
    Author_code_combo1->setCurrentIndex(-1);
    Memo1 = new QPlainTextEdit(kInstructions, this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(110);
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    Memo2->setMaximumHeight(110);
    // The call-number worker's search texts: kept for it, never shown.
    Memo2->hide();

    AdvColumnGrid1 = new Grid(this);
    AdvColumnGrid1->setObjectName(QStringLiteral("AdvColumnGrid1"));
    AdvColumnGrid1->setCheckColumn(false);
    // This grid is switched between the KORMARC and USMARC book layouts later on; the second grid
    // keeps the e-book layout for the life of the window.
    giveLayout(*AdvColumnGrid1, SheetLayout::KormarcBook);
    AdvColumnGrid2 = new Grid(this);
    AdvColumnGrid2->setObjectName(QStringLiteral("AdvColumnGrid2"));
    AdvColumnGrid2->setCheckColumn(false);
    giveLayout(*AdvColumnGrid2, SheetLayout::EBook);
    AdvColumnGrid2->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(rg_MARC_TYPE);
    top->addWidget(RadioGroup1);
    auto *loadBox = new QVBoxLayout;
    loadBox->addWidget(Btn_UploadExcel);
    loadBox->addWidget(Ed_Exclefile);
    auto *counts = new QHBoxLayout;
    counts->addWidget(new QLabel(QStringLiteral("엑셀레코드"), this));
    counts->addWidget(Lb_ExcelLoadcount);
    counts->addWidget(new QLabel(QStringLiteral("/"), this));
    counts->addWidget(Lb_ExcelTotalcount);
    counts->addStretch(1);
    loadBox->addLayout(counts);
    loadBox->addWidget(Gauge1);
    top->addLayout(loadBox, 1);
    auto *authorBox = new QVBoxLayout;
    authorBox->addWidget(Author_code_combo1);
    authorBox->addWidget(AuthorCodeSelect);
    authorBox->addWidget(Button2);
    top->addLayout(authorBox);
    auto *agencyBox = new QVBoxLayout;
    agencyBox->addWidget(ck_040tag);
    agencyBox->addWidget(Edit6);
    agencyBox->addWidget(Button1);
    top->addLayout(agencyBox);
    top->addWidget(RadioGroup3);
    auto *outBox = new QVBoxLayout;
    outBox->addWidget(Btn_DBinsert);
    auto *convCounts = new QHBoxLayout;
    convCounts->addWidget(Label1);
    convCounts->addWidget(new QLabel(QStringLiteral("/"), this));
    convCounts->addWidget(Label2);
    convCounts->addStretch(1);
    outBox->addLayout(convCounts);
    outBox->addWidget(Btn_Listdown);
    top->addLayout(outBox);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    auto *middle = new QHBoxLayout;
    middle->addWidget(Label3);
    middle->addWidget(Memo1, 1);
    middle->addWidget(Memo2);
    layout->addLayout(middle);
    layout->addWidget(AdvColumnGrid1, 1);
    layout->addWidget(AdvColumnGrid2, 1);

    m_busy = new WindowBusy(this);
    m_busy->setStartButtons({Btn_UploadExcel, Button2, Btn_DBinsert, Btn_Listdown});
    m_busy->addStartButton(Button1);
    // The flavour group comes back after a run only when the material is not e-book. The test
    // repeats the one in rg_MARC_TYPEClick; a plain enable here would unlock the group for e-books
    // when a run ends.
    connect(m_busy, &WindowBusy::busyChanged, this, [this](bool on) {
        rg_MARC_TYPE->setEnabled(!on);
        RadioGroup1->setEnabled(!on && rg_MARC_TYPE->itemIndex() != 1);
        RadioGroup3->setEnabled(!on);
    });

    // idClicked reports clicks, not selections made from code. A handler that changes a group
    // itself therefore has to call the matching click method too.
    connect(rg_MARC_TYPE->buttons(), &QButtonGroup::idClicked, this, guardedSlot([this] { rg_MARC_TYPEClick(); }));
    connect(RadioGroup1->buttons(), &QButtonGroup::idClicked, this, guardedSlot([this] { RadioGroup1Click(); }));
    connect(Btn_UploadExcel, &QPushButton::clicked, this, guardedSlot([this] { Btn_UploadExcelClick(); }));
    connect(Button2, &QPushButton::clicked, this, guardedSlot([this] { Button2Click(); }));
    connect(Btn_DBinsert, &QPushButton::clicked, this, guardedSlot([this] { Btn_DBinsertClick(); }));
    connect(Btn_Listdown, &QPushButton::clicked, this, guardedSlot([this] { Btn_ListdownClick(); }));
    connect(Button1, &QPushButton::clicked, this, guardedSlot([this] { Button1Click(); }));
}

// The material is tested first, so the flavour counts for books only: e-book with USMARC selected
// still gives EBook. With nothing selected in either group (-1) the result is KormarcBook.
SheetLayout TfrmExceltoMarc::activeLayout() const
{
    if (rg_MARC_TYPE->itemIndex() == 1)
        return SheetLayout::EBook;
    return RadioGroup1->itemIndex() == 1 ? SheetLayout::UsmarcBook : SheetLayout::KormarcBook;
}

// Tests the same condition as the first branch of activeLayout, and the two must stay in step: the
// second grid goes with EBook, the first with both book layouts. Otherwise cells would be read by
// the column numbers of another layout.
Grid *TfrmExceltoMarc::activeGrid() const
{
    return rg_MARC_TYPE->itemIndex() == 1 ? AdvColumnGrid2 : AdvColumnGrid1;
}

// Touches the first grid and the caption only, so it must not be given EBook: that would put
// e-book columns on the book grid.
void TfrmExceltoMarc::applyBookLayout(SheetLayout layout)
{
    giveLayout(*AdvColumnGrid1, layout);
    Label3->setText(layout == SheetLayout::UsmarcBook ? QStringLiteral("USMARC 서지입력")
                                                      : QStringLiteral("KORMARC 서지입력"));
}

void TfrmExceltoMarc::RadioGroup1Click()
{
    applyBookLayout(RadioGroup1->itemIndex() == 1 ? SheetLayout::UsmarcBook : SheetLayout::KormarcBook);
}

// Swaps the visible grid and leaves the contents of both alone, so each material keeps its own
// rows while the other is shown.
void TfrmExceltoMarc::rg_MARC_TYPEClick()
{
    const bool ebook = rg_MARC_TYPE->itemIndex() == 1;
    AdvColumnGrid1->setVisible(!ebook);
    AdvColumnGrid2->setVisible(ebook);
    // E-books have no USMARC layout, so the flavour goes back to KORMARC. The click method is
    // called directly to relay the hidden book grid and the caption; without it the group would
    // say KORMARC over USMARC columns when the user returns to books. If KORMARC is already
    // selected, the book grid is left untouched.
    if (ebook && RadioGroup1->itemIndex() != 0) {
        RadioGroup1->setItemIndex(0);
        RadioGroup1Click();
    }
    RadioGroup1->setEnabled(!ebook);
    Button1->setVisible(ebook);
}

// Copies one grid row into a list in column order and lets the builder for the active layout make
// the record. The row has to be a data row, 1 or higher, since 0 would feed the headers in as a
// book. Layout, grid and options are read from the widgets on each call.
void TfrmExceltoMarc::getRawMarc(QStringList &aMrc, int nSrchno)
{
    aMrc.clear();
    const SheetLayout layout = activeLayout();
    const Grid *grid = activeGrid();
    QStringList cells;
    cells.reserve(grid->colCount());
    for (int c = 0; c < grid->colCount(); ++c)
        cells << grid->cell(c, nSrchno);
    // The agency text is passed along whether or not the 040 box is ticked; the tick travels
    // separately in add040.
    BuilderOptions options;
    options.format = layout == SheetLayout::UsmarcBook ? MarcFormat::Usmarc : MarcFormat::Kormarc;
    options.add040 = ck_040tag->isChecked();
    options.agency = Edit6->text();
    QStringList shown;
    // The builder also returns ISBNs to be shown to the user. Each gets its own message box, so
    // converting many rows can put up several boxes in the middle of the loop.
    buildSheetRecord(layout, cells, nSrchno, options, options.now(), aMrc, &shown);
    for (const QString &isbn : shown)
        dialogs().message(this, isbn);
}

void TfrmExceltoMarc::Btn_UploadExcelClick()
{
    // Held until the handler returns, so the cancel path below also ends the busy state.
    WindowBusy::Scope scope(*m_busy);
    Grid *grid = activeGrid();
    ExcelLoadSettings s;
    s.parent = this;
    s.filter = QStringLiteral("xls; xlsx (*.xls *.xlsx);;txt (*.txt);;*.* (*)");
    // Ties the load to the column count of the current layout, so that the cells land where the
    // builders look for them.
    s.fixedColumns = sheetColumnCount(activeLayout());
    s.onCount = [this](int rows) {
        Lb_ExcelTotalcount->setText(QString::number(rows));
        // An empty sheet reports 0 rows; the lower limit of 1 keeps the bar from turning into Qt's
        // endless indicator.
        Gauge1->setRange(0, qMax(rows, 1));
        Gauge1->setValue(0);
        Lb_ExcelLoadcount->setText(QStringLiteral("0"));
    };
    s.onProgress = [this](int done, int) {
        Gauge1->setValue(done);
        Lb_ExcelLoadcount->setText(QString::number(done));
    };
    const QString path = dialogs().openFile(this, QString(), QString(), s.filter);
    if (path.isEmpty())
        return;
    // Reached only with a chosen file: cancelling leaves the previous path, counts and rows in
    // place.
    Ed_Exclefile->setText(path);
    const ExcelLoadResult result = LoadExcelFileToGrid(*grid, path, s);
    // The final figure is taken from the load result, not from the last progress call.
    Lb_ExcelLoadcount->setText(QString::number(result.rowsCopied));
    // The reader keeps the grid's columns; the header row is the layout's own.
    grid->setHeaderTexts(sheetHeaders(activeLayout()));
}

// Works on a copy of each row and writes back the mark column alone, so other cells in the grid
// stay as they are. The table check comes before the busy scope because nothing has started yet at
// that point.
void TfrmExceltoMarc::Button2Click()
{
    const int table = Author_code_combo1->currentIndex();
    if (table < 0) {
        dialogs().message(this, kAuthorMarkNoTable);
        return;
    }
    WindowBusy::Scope scope(*m_busy);
    Grid *grid = activeGrid();
    const SheetLayout layout = activeLayout();
    const int markColumn = sheetAuthorMarkColumn(layout);
    const int rows = grid->rowCount() - 1;
    // Each table is read once for the whole run.
    AuthorCodeCache tables(mainConnection().connectionName());
    // An unselected syllable group gives -1, which is raised to 0, the first choice.
    SheetAuthorMarks marks(tables, layout, table, qMax(0, AuthorCodeSelect->itemIndex()));
    UiPacer pacer;
    m_busy->pace(pacer);
    QStringList cells;
    for (int n = 1; n <= rows; ++n) {
        cells.clear();
        for (int c = 0; c < grid->colCount(); ++c)
            cells << grid->cell(c, n);
        // A false answer asks for the run to end, but it is acted on only after this row's mark
        // has been compared and stored, so a mark made on the last row is not lost.
        const bool goOn = marks.apply(cells, n);
        if (cells.value(markColumn) != grid->cell(markColumn, n))
            grid->setCell(markColumn, n, cells.value(markColumn));
        if (!goOn)
            break;
        // A stop asked for through the pacer leaves at once without any closing message, whereas
        // the break above still goes on to the failure report and the stop message. Marks already
        // written stay in the grid in both cases.
        if (pacer.step(n, rows))
            return;
    }
    pacer.finish(rows, rows);
    if (const QString report = marks.failureReport(); !report.isEmpty())
        dialogs().message(this, report, Dialogs::Warning);
    // A run cut short must not read as a finished one.
    dialogs().message(this, marks.stopped() ? marks.stopMessage() : kAuthorMarkDone);
}

// Converts all rows in memory first, then asks for a file name, then writes. Stopping the loop or
// cancelling the save dialog therefore leaves no file behind. For 5 rows of which 1 is blank and 1
// is too long, Label2 shows 5, Label1 climbs to 4 and ends at 3.
void TfrmExceltoMarc::Btn_DBinsertClick()
{
    WindowBusy::Scope scope(*m_busy);
    const Grid *grid = activeGrid();
    const int rows = grid->rowCount() - 1;
    Label2->setText(QString::number(rows));
    const int item = qMax(0, RadioGroup3->itemIndex());
    dialogs().message(this, marc_save_text::fileType(item));

    UiPacer pacer;
    m_busy->pace(pacer);
    QList<MarcOutRow> out;
    // The records made, not the rows read: rows left out are counted in the closing box.
    pacer.setProgress([this, &out](int, int) { Label1->setText(QString::number(out.size())); });
    out.reserve(rows);
    QStringList lines;
    int emptyRows = 0;
    for (int n = 1; n <= rows; ++n) {
        // A row of empty cells is no book: it would give a record of control fields alone. A cell of
        // a no-break or ideographic space is as empty as a blank one.
        bool empty = true;
        // The scan stops at the first cell with content, so usual rows cost one or two reads.
        for (int c = 0; c < grid->colCount() && empty; ++c)
            empty = isWhiteSpaceOnly(grid->cell(c, n));
        if (empty) {
            ++emptyRows;
        } else {
            // The same list serves every row; getRawMarc empties it first, so no lines carry over.
            // The row number is kept with the joined record.
            getRawMarc(lines, n);
            out.append({n, joinMarcLines(lines)});
        }
        if (pacer.step(n, rows))
            return;
    }
    pacer.finish(rows, rows);
    const MarcOutput output = BuildMarcExchangeFile(out, item);
    // The records the file holds: one left out as too long is not counted.
    Label1->setText(QString::number(output.written));

    MarcSaveNaming naming;
    naming.extension = QStringLiteral("mrc");
    naming.filter = QStringLiteral("MRC (*.mrc);;ALL (*.*)");
    const QString chosen = dialogs().saveFile(this, QString(), QString(), naming.filter);
    if (chosen.isEmpty())
        return;
    // An existing file is replaced without a question; a failed write keeps it as it was.
    writeFileAtomically(MarcOutputFileName(chosen, naming), output.data);
    // The builder's notes and the blank row count share one closing box, with a line break between
    // them only when both exist.
    QString notes = output.notes();
    if (emptyRows > 0)
        notes += (notes.isEmpty() ? QString() : QStringLiteral("\n"))
            + QStringLiteral("빈 행 %1개는 레코드로 만들지 않았습니다.").arg(emptyRows);
    dialogs().message(this, notes.isEmpty() ? marc_save_text::done() : marc_save_text::done() + u'\n' + notes);
}

// Copies the grid, header row included, before the save dialog opens, so the workbook holds the
// cells as they were read during the loop.
void TfrmExceltoMarc::Btn_ListdownClick()
{
    WindowBusy::Scope scope(*m_busy);
    const Grid *grid = activeGrid();
    const int rowCount = grid->rowCount();
    Gauge1->setRange(0, qMax(rowCount, 1));
    Gauge1->setValue(0);
    QList<QStringList> rows;
    rows.reserve(rowCount);
    // Every column index is put in, so no column is singled out for different treatment in the
    // export.
    QSet<int> text;
    for (int c = 0; c < grid->colCount(); ++c)
        text.insert(c);
    UiPacer pacer;
    m_busy->pace(pacer);
    pacer.setProgress([this](int done, int) { Gauge1->setValue(done); });
    for (int r = 0; r < rowCount; ++r) {
        QStringList cells;
        cells.reserve(grid->colCount());
        for (int c = 0; c < grid->colCount(); ++c)
            cells << grid->cell(c, r);
        rows.append(cells);
        // Rows are counted from 0 here, so r + 1 is the number finished: a grid of 3 rows reports
        // 1, 2 and 3 of 3.
        if (pacer.step(r + 1, rowCount))
            return;
    }
    pacer.finish(rowCount, rowCount);
    Gauge1->setValue(rowCount);
    const QString chosen = dialogs().saveFile(this, QString(), QString(), QStringLiteral("xlsx (*.xlsx);;All (*)"));
    if (chosen.isEmpty())
        return;
    WorkbookExportOptions options;
    options.firstColumnAsData = true;
    WriteWorkbookExport(chosen, rows, text, this, options);
}

// The pointer is a weak one, so it also turns null once the run object has been destroyed; test it
// on each use.
TGet_KdcDdc_Thread *TfrmExceltoMarc::kdcThread() const
{
    return m_kdcThread.data();
}

void TfrmExceltoMarc::Button1Click()
{
    // One run at a time: the busy window has the button off, and a running job ignores a start.
    if (m_busy->isBusy())
        return;
    Gauge1->setRange(0, qMax(activeGrid()->rowCount() - 1, 0));
    Gauge1->setValue(0);
    // The run receives the busy object itself, which is why no scope is opened here. The window
    // keeps only a weak pointer and does not delete the run.
    m_kdcThread = new TGet_KdcDdc_Thread(*this, *m_busy);
    m_kdcThread->start();
}
