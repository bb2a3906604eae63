/*
 * Turns a MARC exchange file into a grid with one row per record and writes that grid out as a
 * workbook. A load passes through LoadButtonClick, LoadFile and MarcParcing: the path is chosen,
 * the file is read whole into m_loaded, then its spans become grid rows and m_loaded is emptied
 * again. Saving works from the grid alone, so it needs no loaded file data. The busy state held
 * during the parse drives the start buttons and the panel over the grid.
 */
#include "marclist/marc_to_excel_window.h"

#include "marclist/files/bulk_memory.h"
#include "marclist/files/marc_list_sheet.h"
#include "marclist/marc_file_actions.h"
#include "marclist/marc_list_access.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/ui_pacer.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_busy.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace mossbank;

TfrmMarcToExcel::TfrmMarcToExcel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMarcToExcel"));
    setWindowTitle(QStringLiteral("MARC To Excel"));
    // The window deletes itself when it closes, so it has to be created with new, and a plain
    // pointer to it must not be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1100, 700);

    auto *top = new QHBoxLayout;
    // The order of the captions matters: LoadFile takes index 1 as UTF-8, and MarcParcing quotes
    // the caption of button 1 in its hint.
    FileTypeGroup = new MarcRadioGroup(QStringLiteral("파일타입"),
                                       {QStringLiteral("Default(ANSI)"), QStringLiteral("UTF-8")}, this);
    FileTypeGroup->setObjectName(QStringLiteral("FileTypeGroup"));
    FileTypeGroup->setItemIndex(0);
    top->addWidget(FileTypeGroup);
    PathEdit = new QLineEdit(this);
    PathEdit->setObjectName(QStringLiteral("PathEdit"));
    PathEdit->setReadOnly(true); // shows the dialog's choice; a typed path is not read
    top->addWidget(PathEdit, 1);
    LoadButton = new QPushButton(QStringLiteral("MARC 불러오기"), this);
    LoadButton->setObjectName(QStringLiteral("LoadButton"));
    top->addWidget(LoadButton);
    SaveButton = new QPushButton(QStringLiteral("Excel 저장"), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    top->addWidget(SaveButton);

    auto *labels = new QHBoxLayout;
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    CountLabel = new QLabel(this);
    CountLabel->setObjectName(QStringLiteral("CountLabel"));
    ProgressLabel = new QLabel(QStringLiteral("0"), this);
    ProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));
    labels->addWidget(StatusLabel, 1);
    labels->addWidget(CountLabel);
    labels->addWidget(ProgressLabel);

    MarcGrid = new Grid(kMarcListSheetColCount, this);
    MarcGrid->setObjectName(QStringLiteral("MarcGrid"));
    MarcGrid->setHeaderTexts(MarcListSheetHeaders());

    // The panel lies over the grid while records are parsed.
    auto *gridArea = new QGridLayout;
    gridArea->addWidget(MarcGrid, 0, 0);
    ParsingPanel = new QLabel(QStringLiteral("Marc Parcing......"), this);
    ParsingPanel->setObjectName(QStringLiteral("ParsingPanel"));
    ParsingPanel->setAlignment(Qt::AlignCenter);
    ParsingPanel->setFrameShape(QFrame::Box);
    ParsingPanel->setAutoFillBackground(true);
    ParsingPanel->setMinimumSize(260, 60);
    ParsingPanel->hide();
    gridArea->addWidget(ParsingPanel, 0, 0, Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(labels);
    layout->addLayout(gridArea, 1);

    m_busy = new WindowBusy(this);
    m_busy->setStartButtons({LoadButton, SaveButton});
    // The panel follows the busy state, so the parse needs no show or hide of its own. It shares a
    // layout cell with the grid and has to be raised to be seen.
    connect(m_busy, &WindowBusy::busyChanged, this, [this](bool on) {
        ParsingPanel->setVisible(on);
        if (on)
            ParsingPanel->raise();
    });

    connect(LoadButton, &QPushButton::clicked, this, guardedSlot([this] { LoadButtonClick(); }));
    connect(SaveButton, &QPushButton::clicked, this, guardedSlot([this] { SaveButtonClick(); }));
}

void TfrmMarcToExcel::LoadButtonClick()
{
    const QString path =
        dialogs().openFile(this, QString(), QString(), QStringLiteral("MARC File (*.mrc);;ALL (*.*)"));
    if (path.isEmpty())
        return; // a cancelled dialog leaves everything as it was
    LoadFile(path);
}

// Works on the path it is given and fills the path box from it. The encoding is the one chosen at
// this moment; changing the choice later does not alter rows already loaded.
void TfrmMarcToExcel::LoadFile(const QString &path)
{
    if (path.trimmed().isEmpty()) {
        dialogs().message(this, QStringLiteral("파일을 선택하시오"));
        return;
    }
    const bool utf8 = FileTypeGroup->itemIndex() == 1;
    // Read before anything changes: an unreadable file goes to the error report and the path box
    // keeps naming the file the rows came from, which "Excel 저장" then saves.
    LoadedMarcFile loaded = LoadMarcFile(path, utf8);
    PathEdit->setText(path);
    StatusLabel->clear();
    ProgressLabel->setText(QStringLiteral("0"));
    ParsingPanel->hide();
    m_loaded = std::move(loaded);
    MarcGrid->clearRows();
    // This is the reader's count, shown before the parse. After a stopped parse it can be higher
    // than the row number in ProgressLabel.
    CountLabel->setText(QString::number(m_loaded.count) + QStringLiteral(" 건 "));
    MarcParcing();
}

// Expects m_loaded to be filled and the grid to be cleared, because row numbers start at 1. With
// three spans of which the second has no length, the grid gets rows 1 and 2 and the report gets
// one damaged record without a row.
void TfrmMarcToExcel::MarcParcing()
{
    // The report and the finished flag outlive the block below, so the closing message appears
    // when the buttons are back and the panel is gone.
    MarcReadReport report;
    bool finished = false;
    {
        // The buttons come back, the panel goes and the loaded data is released however the parse ends.
        WindowBusy::Scope busy(*m_busy);
        // Declared after the busy scope and therefore destroyed before it: the data is gone by the
        // time a new load can be started.
        struct Release {
            TfrmMarcToExcel *w;
            ~Release() { w->m_loaded.clear(); }
        } release{this};

        BulkHeapGrowth heap;
        GridChunk chunk = MarcGrid->newChunk(1000);
        UiPacer pacer;
        m_busy->pace(pacer); // a close stops the parse at its next report; the window closes after it
        // Hands the filled chunk to the grid and starts a fresh one, since a chunk that was moved
        // away cannot take more rows.
        pacer.setFlush([&] {
            if (!chunk.isEmpty()) {
                MarcGrid->appendRows(std::move(chunk));
                chunk = MarcGrid->newChunk(1000);
            }
        });
        pacer.setProgress([this](int lastRow, int) { ProgressLabel->setText(QString::number(lastRow)); });
        const LoadedMarcFile &file = m_loaded;
        report.addBadUnits(file.badUnits);
        int row = 1;
        int lastRow = 0;
        for (const MarcRecordSpan &span : file.spans) {
            if (!span.hasLength) {
                report.addDamagedWithoutRow();
                continue;
            }
            const MarcFileRecord record = ReadMarcRecord(file, span);
            report.addRecord(span, record, row);
            const QStringList cells = MarcListSheetRow(record, row);
            const int r = chunk.addRow();
            for (int c = 1; c < cells.size(); ++c)
                chunk.setCell(c, r, cells[c]);
            // lastRow is the row just added and row the next free one: 1 and 2 after the first
            // record. With no usable record lastRow stays 0.
            lastRow = row++;
            heap.advise();
            if (pacer.step(lastRow, int(file.count)))
                break;
        }
        // Runs after a full parse and after a break alike. No other line here appends the rows
        // still waiting in the chunk.
        pacer.finish(lastRow, int(file.count));
        // An ANSI read of a UTF-8 file fills the grid with broken text: the box then points at this
        // window's own UTF-8 choice, asked while the bytes are still at hand.
        if (report.replaced() > 0)
            report.setMayBeUtf8(MayBeUtf8(file));
        finished = !m_busy->stopRequested();
    }
    if (finished) {
        StatusLabel->setText(QStringLiteral("File load OK!"));
        const QString problems = report.message(FileTypeGroup->buttons()->button(1)->text());
        if (!problems.isEmpty())
            dialogs().message(this, problems, mossbank::Dialogs::Warning);
    }
}

void TfrmMarcToExcel::SaveButtonClick()
{
    const QString chosen = dialogs().saveFile(this, QString(), QString(),
                                              QStringLiteral("xls ; xlsx (*.xls *.xlsx);;txt (*.txt);;All (*)"));
    if (chosen.isEmpty())
        return;
    QList<QStringList> rows;
    rows.reserve(MarcGrid->rowCount());
    QStringList header = MarcListSheetHeaders();
    rows.append(header);
    for (int r = 1; r < MarcGrid->rowCount(); ++r) {
        QStringList cells;
        cells.reserve(kMarcListSheetColCount);
        // Column 0 is never filled by the parse; the blank keeps cells[c] equal to grid column c.
        // Grid row 0 is the header, which is why the loop starts at 1 and the header texts are
        // added separately.
        cells.append(QString());
        for (int c = 1; c < kMarcListSheetColCount; ++c)
            cells.append(MarcGrid->cell(c, r));
        rows.append(cells);
    }
    QSet<int> text;
    for (int c : MarcListSheetTextColumns())
        text.insert(c);
    WriteWorkbookExport(chosen, rows, text, this);
}

bool TfrmMarcToExcel::isParsing() const
{
    return m_busy->isBusy();
}
