/*
 * Fills registration numbers, acquisition numbers, prices and shelf marks from a spreadsheet into
 * the records of the open list. Button1Click loads the sheet into SheetGrid; Button2Click reads
 * the tag boxes and grid rows, runs RegNoMerge over the list's records through a BatchRowRun, and
 * writes each row's outcome back into the last column. The two halves meet by position: grid row
 * r, sheet line r-1 and match entry r-1 are the same book. The window is opened from buttons wired
 * on the list pages.
 */
#include "marclist/reg_num_window.h"

#include "marclist/batch_row_run.h"
#include "marclist/marc_list_access.h"
#include "marclist/marc_list_pages.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/load_excel_to_grid.h"
#include "platform/widgets/window_busy.h"
#include "platform/widgets/window_opener.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace mossbank;

namespace mossbank {

void wireRegNumButtons(MarcListPages &pages, const QObject *context)
{
    // The four buttons, AdvGlassButton4_0 to AdvGlassButton4_3, share one action, so the window
    // opens the same way whichever is pressed.
    for (int p = 0; p < 4; ++p)
        pages.wire(QStringLiteral("AdvGlassButton4_%1").arg(p), context,
                   guardedSlot([] { openWindow<TfrmRegNumIns>(); }));
}

} // namespace mossbank

namespace {

// Column positions of SheetGrid. The order must agree with the header texts set in the
// constructor, and scCount, being last, gives the number of columns. Inserting a column before
// scDone also changes the 7 used in Button1Click.
enum SheetColumn { scNo, scIsbn, scTitle, scAcq, scPrice, scRegNo, scShelf, scDone, scCount };

} // namespace

TfrmRegNumIns::TfrmRegNumIns(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // Closing the window destroys it, so a pointer kept elsewhere must not be used after that; the
    // widgets go with it as its children.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmRegNumIns"));
    setWindowTitle(QStringLiteral("등록번호, 수서번호, 가격정보, 별치기호 자동 삽입"));
    resize(kDesignedWidth, kDesignedHeight);
    // Made before the widgets because the start buttons are registered with it further down.
    m_busy = new WindowBusy(this);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Tag"), this), 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("지시기호1"), this), 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("지시기호2"), this), 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("식별기호"), this), 0, 4);
    m_reg = fieldRow(fields, 1, QStringLiteral("등록번호(049)"), QStringLiteral("Reg"), QStringLiteral("l"));
    m_acq = fieldRow(fields, 2, QStringLiteral("수서번호(049)"), QStringLiteral("Acq"), QString());
    m_shelf = fieldRow(fields, 3, QStringLiteral("별치기호(049)"), QStringLiteral("Shelf"), QStringLiteral("f"));
    top->addLayout(fields);

    auto *side = new QVBoxLayout;
    auto *notes = new QLabel(QStringLiteral("주의:엑셀의 가격과 등록번호 수서번호는 텍스트타입으로 저장하셔야 합니다. "
                                            "가격앞의 화폐기호확인"),
                             this);
    notes->setWordWrap(true);
    auto *tagNote = new QLabel(QStringLiteral("등록번호 또는 수서번호  Tag 입력칸이 공백이면 해당 Tag는 입력되지 않습니다."), this);
    tagNote->setWordWrap(true);
    side->addWidget(notes);
    side->addWidget(tagNote);
    auto *buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("엑셀불러오기"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("MARC 삽입"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addSpacing(12);
    buttons->addWidget(new QLabel(QStringLiteral("전체건수"), this));
    lblTotal = new QLabel(QStringLiteral("0"), this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    buttons->addWidget(lblTotal);
    buttons->addWidget(new QLabel(QStringLiteral("누락건수"), this));
    lblMissing = new QLabel(QStringLiteral("0"), this);
    lblMissing->setObjectName(QStringLiteral("lblMissing"));
    buttons->addWidget(lblMissing);
    buttons->addStretch();
    side->addLayout(buttons);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    side->addWidget(ProgressBar1);
    top->addLayout(side, 1);
    layout->addLayout(top);

    SheetGrid = new Grid(scCount, this);
    SheetGrid->setObjectName(QStringLiteral("SheetGrid"));
    SheetGrid->setCheckColumn(false);
    SheetGrid->setHeaderTexts({QStringLiteral("no"), QStringLiteral("ISBN"), QStringLiteral("도서명"),
                               QStringLiteral("수서번호"), QStringLiteral("가격"), QStringLiteral("등록번호"),
                               QStringLiteral("별치기호"), QStringLiteral("처리여부")});
    // Row 0 is the header, so one row means an empty sheet and sheetLines() then returns nothing.
    SheetGrid->setRowCount(1);
    layout->addWidget(SheetGrid, 1);

    m_busy->addStartButton(Button1);
    m_busy->addStartButton(Button2);
    connect(Button1, &QPushButton::clicked, this, guardedSlot([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, guardedSlot([this] { Button2Click(); }));

    // The notice is a child of the window but in no layout, so it floats over the other widgets.
    // Its position comes from the designed size: 300 by 70, centred.
    AdvPanel1 = new QLabel(QStringLiteral("처리중입니다....."), this);
    AdvPanel1->setObjectName(QStringLiteral("AdvPanel1"));
    AdvPanel1->setAlignment(Qt::AlignCenter);
    AdvPanel1->setFrameShape(QFrame::Panel);
    AdvPanel1->setAutoFillBackground(true);
    AdvPanel1->setGeometry((kDesignedWidth - 300) / 2, (kDesignedHeight - 70) / 2, 300, 70);
    AdvPanel1->hide();
}

// Builds one input row: caption in column 0, then tag, two indicators and subfield code in columns
// 1 to 4, under the headings set by the constructor. The prefix keeps object names distinct, so
// "Reg" gives edtRegTag, cbRegInd1, cbRegInd2 and edtRegCode.
TfrmRegNumIns::FieldBoxes TfrmRegNumIns::fieldRow(QGridLayout *grid, int row, const QString &caption,
                                                  const QString &prefix, const QString &code)
{
    FieldBoxes boxes;
    grid->addWidget(new QLabel(caption, this), row, 0);
    boxes.tag = new QLineEdit(this);
    boxes.tag->setObjectName(QStringLiteral("edt%1Tag").arg(prefix));
    boxes.tag->setMaxLength(3);
    boxes.tag->setFixedWidth(50);
    grid->addWidget(boxes.tag, row, 1);
    // Eleven choices: "b" at index 0, then digit d at index d + 1.
    QStringList indicators{QStringLiteral("b")};
    for (int d = 0; d <= 9; ++d)
        indicators << QString::number(d);
    // Captures by reference, which is fine because it is called only within this function.
    // Indicator n goes to grid column 1 + n, so 1 lands in column 2 and 2 in column 3.
    const auto indicator = [&](int n) {
        auto *box = new QComboBox(this);
        box->setObjectName(QStringLiteral("cb%1Ind%2").arg(prefix).arg(n));
        box->addItems(indicators);
        box->setCurrentIndex(0);
        grid->addWidget(box, row, 1 + n);
        return box;
    };
    boxes.ind1 = indicator(1);
    boxes.ind2 = indicator(2);
    boxes.code = new QLineEdit(code, this);
    boxes.code->setObjectName(QStringLiteral("edt%1Code").arg(prefix));
    boxes.code->setMaxLength(1);
    boxes.code->setFixedWidth(40);
    // Typing accepts one lower-case letter or nothing, so an empty code can reach settings().
    boxes.code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[a-z]?")), boxes.code));
    grid->addWidget(boxes.code, row, 4);
    return boxes;
}

RegNoSettings TfrmRegNumIns::settings() const
{
    // Tag and code are trimmed, so a box holding only spaces counts as empty. Indicators are
    // passed as displayed, "b" included; no conversion happens here.
    const auto read = [](const FieldBoxes &b) {
        return RegNoField{b.tag->text().trimmed(), b.ind1->currentText(), b.ind2->currentText(), b.code->text().trimmed()};
    };
    RegNoSettings s;
    s.reg = read(m_reg);
    s.acq = read(m_acq);
    s.shelf = read(m_shelf);
    return s;
}

// Copies the data rows in grid order. Rows with blank cells are kept, because dropping one would
// shift the later lines and Button2Click would mark the wrong rows.
std::vector<RegNoSheetLine> TfrmRegNumIns::sheetLines() const
{
    std::vector<RegNoSheetLine> lines;
    for (int r = 1; r < SheetGrid->rowCount(); ++r)
        lines.push_back({SheetGrid->cell(scIsbn, r), SheetGrid->cell(scAcq, r), SheetGrid->cell(scPrice, r),
                         SheetGrid->cell(scRegNo, r), SheetGrid->cell(scShelf, r)});
    return lines;
}

void TfrmRegNumIns::Button1Click()
{
    WindowBusy::Scope busy(*m_busy);
    ExcelLoadSettings load;
    load.parent = this;
    // Equals the number of columns from scNo to scShelf, which leaves scDone, index 7, for the
    // constant text set next.
    load.fixedColumns = 7;
    load.constantColumn = scDone;
    load.constantText = kRegNoMarkOpen;
    load.onCount = [this](int rows) { lblTotal->setText(QString::number(rows)); };
    load.onProgress = [this](int done, int total) {
        // The maximum is kept at 1 or more, since a QProgressBar with a range of 0 to 0 shows a
        // busy animation. The value is capped because one above the maximum would be ignored:
        // total 0 with done 3 gives 1 of 1.
        ProgressBar1->setMaximum(qMax(1, total));
        ProgressBar1->setValue(qMin(done, ProgressBar1->maximum()));
    };
    load.onBusy = [this](bool on) {
        AdvPanel1->setVisible(on);
        if (on)
            AdvPanel1->raise();
    };
    LoadExcelToGrid(*SheetGrid, load);
}

// Checks the settings first, then that a list is open, then asks the user; each refusal returns
// before any record or mark is touched.
void TfrmRegNumIns::Button2Click()
{
    const RegNoSettings s = settings();
    if (const QString refused = RegNoMerge::check(s); !refused.isEmpty()) {
        dialogs().message(this, refused);
        return;
    }
    if (!marcListAccess()) {
        dialogs().message(this, kMarcListNotOpen);
        return;
    }
    if (dialogs().question(this,
                           QStringLiteral("적용하시겠습니까?\n셀이 빈칸일경우 공백은 업데이트되지 않습니다."),
                           Dialogs::Ok | Dialogs::Cancel, Dialogs::Ok, {}, Dialogs::Information)
        != Dialogs::Ok)
        return;

    const RegNoMerge merge(s);
    const std::vector<RegNoSheetLine> lines = sheetLines();
    // One entry per sheet line: the index of the item it merged into, or a negative number when
    // none matched.
    std::vector<int> match;
    int lastItem = -1;
    BatchRunRule rule;
    rule.columns = kRegNoColumns;
    rule.everyRow = true;
    // Works on all items in one call, since a sheet line may belong to any of them. It fills match
    // and lastItem by reference, so both must outlive run.run(). lastItem follows sheet order, not
    // the highest index: match {4, -1, 2} leaves 2, and no match at all leaves -1.
    rule.allRows = [&](std::vector<BatchItem> &items) {
        match = merge.run(items, lines);
        for (int m : match)
            if (m >= 0)
                lastItem = m;
    };
    // The record merged last is the one the memo shows, its row made current.
    rule.showItem = [&] { return lastItem; };
    BatchRowRun run(this, AdvPanel1, m_busy);
    // Any outcome but Done leaves the marks and the missing count as they were.
    if (run.run(rule).outcome != BatchRowRun::Outcome::Done)
        return;
    int missing = 0;
    // Entry s belongs to grid row s + 1, below the header. With match {4, -1, 2}, rows 1 and 3 are
    // marked done, row 2 open, and the missing count is 1. Unmatched rows are written too, so a
    // mark from an earlier run does not linger.
    for (std::size_t s = 0; s < match.size(); ++s) {
        const bool merged = match[s] >= 0;
        SheetGrid->setCell(scDone, int(s) + 1, merged ? kRegNoMarkDone : kRegNoMarkOpen);
        if (!merged)
            ++missing;
    }
    lblMissing->setText(QString::number(missing));
    dialogs().message(this, kRegNoDone);
}
