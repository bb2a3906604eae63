/*
 * Sets chosen fixed-field codes in a batch of records. The user ticks columns and types a code for
 * each, or clicks a column to list its codes and then clicks a code to copy it up. Both paths meet
 * in row 1 of gridTarget, and m_codesColumn remembers which column the code list belongs to.
 * Convert reads ticks and codes into a FixedFieldSettings, and BatchRowRun applies the resulting
 * batch to the rows.
 */
#include "marclist/batch_fixed_field_window.h"

#include "core/kormarc_code_tables.h"
#include "marclist/batch_row_run.h"
#include "marclist/marc_list_pages.h"
#include "marclist/model/fixed_field_batch.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_header.h"
#include "platform/widgets/memo_helpers.h"
#include "platform/widgets/window_busy.h"
#include "platform/widgets/window_opener.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace mossbank;

namespace mossbank {

void wireFixedFieldButtons(MarcListPages &pages, const QObject *context)
{
    // The page index is the end of the button's name, so page 2 is served by AdvBatchNonFlexable2.
    for (int p = 0; p < MarcListPages::kCount; ++p)
        pages.wire(QStringLiteral("AdvBatchNonFlexable") + QString::number(p), context,
                   guardedSlot([] { openWindow<TfrmBatchNonFlexable>(); }));
}

} // namespace mossbank

TfrmBatchNonFlexable::TfrmBatchNonFlexable(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // Closing destroys the window with its ticks and typed codes, so a later opening starts blank.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmBatchNonFlexable"));
    setWindowTitle(QStringLiteral("일괄변환 고정장"));
    resize(kDesignedWidth, kDesignedHeight);
    m_busy = new WindowBusy(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    groupKeys = new QGroupBox(QStringLiteral("고정장  키 선택"), this);
    groupKeys->setObjectName(QStringLiteral("groupKeys"));
    auto *g = new QVBoxLayout(groupKeys);
    auto *boxes = new QGridLayout;
    // The addresses of the members, in column order, let the loop below fill them by index. run()
    // lists the same boxes in the same order; a change in one list must be made in both, and
    // kFixedFieldColumns must not pass their length.
    QCheckBox **box[] = {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4,
                         &CheckBox5, &CheckBox6, &CheckBox7, &CheckBox8};
    boxes->addWidget(new QLabel(QStringLiteral("[대상]"), groupKeys), 0, 0);
    for (int i = 0; i < kFixedFieldColumns; ++i) {
        *box[i] = new QCheckBox(groupKeys);
        (*box[i])->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        // Layout column 0 holds the label, so the boxes are shifted by one: CheckBox1, with i = 0,
        // sits in layout column 1.
        boxes->addWidget(*box[i], 0, i + 1, Qt::AlignCenter);
    }
    g->addLayout(boxes);

    gridTarget = new Grid(kFixedFieldColumns, groupKeys);
    gridTarget->setObjectName(QStringLiteral("gridTarget"));
    gridTarget->setCheckColumn(false);
    QStringList headers;
    for (const QString &h : kFixedFieldHeaders)
        headers << h;
    gridTarget->setHeaderTexts(headers);
    // Row 0 is the header, so two rows give exactly one input row, row 1, which run() and the code
    // list use.
    gridTarget->setRowCount(2);
    gridTarget->setEditable(true);
    gridTarget->setAutoFitColumns(false);
    gridTarget->verticalHeader()->hide();
    gridTarget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    gridTarget->setFixedHeight(gridTarget->horizontalHeader()->sizeHint().height() + gridTarget->rowHeight() + 6);
    gridTarget->setFont(MarcTextFont()); // the codes go into the record as typed
    g->addWidget(gridTarget);
    layout->addWidget(groupKeys);

    gridCodes = new Grid(2, this);
    gridCodes->setObjectName(QStringLiteral("gridCodes"));
    gridCodes->setCheckColumn(false);
    gridCodes->setHeaderTexts({QStringLiteral("key"), QStringLiteral("value")});
    gridCodes->setEditable(false);
    gridCodes->verticalHeader()->hide();
    gridCodes->horizontalHeader()->setStretchLastSection(true);
    gridCodes->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(gridCodes, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto button = [this, buttons](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    btnConvert = button(QStringLiteral("변환"), "btnConvert");
    btnHelp = button(QStringLiteral("도움말"), "btnHelp");
    btnCancel = button(QStringLiteral("취소"), "btnCancel");
    layout->addLayout(buttons);
    // The same m_busy goes to BatchRowRun in run(), which ties this button to the run.
    m_busy->addStartButton(btnConvert);

    // The help panel over the window, hidden until asked for.
    pnlHelp = new QFrame(this);
    pnlHelp->setObjectName(QStringLiteral("pnlHelp"));
    // The member is declared as a plain QWidget, so the cast is needed to reach setFrameShape; it
    // holds because the object was created as a QFrame just above.
    static_cast<QFrame *>(pnlHelp)->setFrameShape(QFrame::Panel);
    pnlHelp->setAutoFillBackground(true);
    {
        auto *v = new QVBoxLayout(pnlHelp);
        auto *top = new QHBoxLayout;
        auto *title = new QLabel(QStringLiteral("도움말"), pnlHelp);
        title->setObjectName(QStringLiteral("lblHelpTitle"));
        top->addWidget(title);
        top->addStretch();
        btnHelpClose = new QPushButton(QStringLiteral("닫기"), pnlHelp);
        btnHelpClose->setObjectName(QStringLiteral("btnHelpClose"));
        top->addWidget(btnHelpClose);
        v->addLayout(top);
        memoHelp = new QPlainTextEdit(pnlHelp);
        memoHelp->setObjectName(QStringLiteral("memoHelp"));
        memoHelp->setReadOnly(true);
        memoHelp->setPlainText(QStringList{
            QStringLiteral("고정장 항목을 일괄변환하는 기능"), QString(),
            QStringLiteral("[대상]으로 표시된 항목을 도서관에서 원하는 값으로 일괄수정"), QStringLiteral("예)"),
            QStringLiteral("기술형식을 체크하고 k로 값을 지정하면 선택한 마크 데이터의 기술형식 값이 k로 수정됨"),
            QStringLiteral("같은 방법으로 레코드 상태가 변환전에는 n으로 되어 있는 경우 이것을 전부 c로 변환하고자"),
            QStringLiteral("하면 레코드 상태를 체크하고 c값을 넣고 변환을 하면 선택한 마크 데이터의 레코드 상태가 전부 c로 변환됨"),
            QStringLiteral("기존에 입력된 값을 지우고 다시 지정한 값으로 변환이 됨")}.join(u'\n'));
        v->addWidget(memoHelp);
    }
    // The panel is in no layout and keeps this place when the window is resized. With a designed
    // width of 900 it is 860 wide, leaving 20 on either side.
    pnlHelp->setGeometry(20, 20, kDesignedWidth - 40, 260);
    pnlHelp->hide();
    // A click on the panel, its text included, hides it.
    pnlHelp->installEventFilter(this);
    // findChildren searches the whole tree below the panel, so nested widgets get the filter too.
    // The close button is left out because its own clicked signal hides the panel.
    for (QWidget *w : pnlHelp->findChildren<QWidget *>())
        if (w != btnHelpClose)
            w->installEventFilter(this);
    // Mouse events of a text edit arrive at its viewport, not at the edit itself. Installing the
    // same filter twice on one object does not make it run twice.
    memoHelp->viewport()->installEventFilter(this);

    pnlBusy = new QLabel(QStringLiteral("처리중입니다....."), this);
    pnlBusy->setObjectName(QStringLiteral("pnlBusy"));
    pnlBusy->setAlignment(Qt::AlignCenter);
    pnlBusy->setFrameShape(QFrame::Panel);
    pnlBusy->setAutoFillBackground(true);
    // Centred for the designed size: x = (900 - 300) / 2 = 300 and y = (560 - 70) / 2 = 245. Being
    // created after the other children, the label is stacked above them.
    pnlBusy->setGeometry((kDesignedWidth - 300) / 2, (kDesignedHeight - 70) / 2, 300, 70);
    pnlBusy->hide();

    // A click on an input cell and a click on its header both choose the column whose codes are
    // listed.
    connect(gridTarget, &Grid::cellClicked, this, [this](int col, int) { showCodes(col); });
    connect(gridTarget->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int col) { showCodes(col); });
    connect(gridCodes, &Grid::cellClicked, this, [this](int, int row) {
        // The column is -1 while the list has no codes, and row 0 is the header; neither may write
        // anything. For example, with column 2 listed, a click on code row 3 copies gridCodes cell
        // (0, 3) to gridTarget cell (2, 1). The column's tick box is left as it was.
        const int col = m_codesColumn;
        if (col < 0 || row < 1 || row >= gridCodes->rowCount())
            return;
        gridTarget->setCell(col, 1, gridCodes->cell(0, row).trimmed());
    });
    connect(btnConvert, &QPushButton::clicked, this, guardedSlot([this] { run(); }));
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        pnlHelp->show();
        pnlHelp->raise();
    });
    connect(btnHelpClose, &QPushButton::clicked, pnlHelp, &QWidget::hide);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
}

// Hides the help on the release of a mouse button over a watched widget. The base class returns
// false, so the event still goes on to that widget and text in the memo can be handled as usual.
bool TfrmBatchNonFlexable::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && pnlHelp->isVisible())
        pnlHelp->hide();
    return QWidget::eventFilter(watched, event);
}

void TfrmBatchNonFlexable::showCodes(int column)
{
    const QList<KormarcCode> rows = KormarcCodeTables::instance().batchRows(column);
    // Remembered only when there is something to pick. With -1 the click handler of gridCodes
    // returns at once, so no code can land in a column that has no list.
    m_codesColumn = rows.isEmpty() ? -1 : column;
    gridCodes->clearRows();
    // Rows are collected in a chunk and handed over in one step at the end instead of being added
    // to the grid singly.
    GridChunk chunk = gridCodes->newChunk(int(rows.size()));
    for (const KormarcCode &c : rows) {
        const int r = chunk.addRow();
        chunk.setCell(0, r, c.code);
        chunk.setCell(1, r, c.meaning);
    }
    gridCodes->appendRows(std::move(chunk));
}

void TfrmBatchNonFlexable::run()
{
    // A code still being typed is in the cell's editor, not yet in the cell; without this step the
    // loop below would read the old text.
    gridTarget->commitEdit();
    FixedFieldSettings settings;
    const QCheckBox *boxes[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7, CheckBox8};
    for (int col = 0; col < kFixedFieldColumns; ++col) {
        // Ticks and codes are copied separately, so the code of an unticked column is passed on
        // too. The text goes as it stands in the cell, with no trimming here.
        settings.ticked[std::size_t(col)] = boxes[col]->isChecked();
        settings.values[std::size_t(col)] = gridTarget->cell(col, 1);
    }
    const FixedFieldBatch batch(settings);
    QList<int> rowsNotWritten;
    BatchRunRule rule;
    // This check looks only at the settings and ignores the rows it is given. Both lambdas refer
    // to locals of this method, so the rule must not be used after run() ends.
    rule.check = [&batch](const std::vector<BatchItem> &) { return batch.check(); };
    rule.perRow = [&](BatchItem &item) {
        // A non-empty answer from apply() marks a row that was not written. Its number is kept and
        // the handler returns normally, so one such row does not itself end the run; the closing
        // message is built from the list.
        if (!batch.apply(item).isEmpty())
            rowsNotWritten.append(item.row);
    };
    BatchRowRun frame(this, pnlBusy, m_busy);
    if (frame.run(rule).outcome == BatchRowRun::Outcome::Done)
        dialogs().message(this, FixedFieldBatch::doneMessage(rowsNotWritten));
}
