/*
 * Adds, copies, modifies or deletes a tag in a batch of records, or prepares them for DLS,
 * according to one radio button. A click on a radio button shows that mode's help and may tick the
 * partial box, but stores nothing: the convert button reads the radios, the box and both input
 * grids afresh. These become a BatchTagOptions, from which a BatchTagEdit is built to check and
 * change the rows inside BatchRowRun.
 */
#include "marclist/batch_iccd_window.h"

#include "marclist/batch_row_run.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/memo_helpers.h"
#include "platform/widgets/window_busy.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace mossbank;

namespace {

// The help of each mode, line for line (blank lines and trailing blanks as they are).
QStringList helpLines(BatchTagMode mode)
{
    // The result is joined with line feeds for Memo1, so each list entry is one line of the memo
    // and an empty QString is a blank line.
    switch (mode) {
    case BatchTagMode::Add:
        return {QStringLiteral("추가 : 입력사항 원본에 태그명과 지시기호 식별기호 내용을 입력한 후 "),
                QStringLiteral(" 추가하면 선택한 모든 마크데이터에 선택한 Tag와 식별기호,내용이 추가"),
                QStringLiteral(" 된다. 각기 다른 태그를 한꺼번에 추가할 수는 없고 동일한 내용의 태그 "),
                QStringLiteral(" 하나만 추가가 가능함. 추가로 다른 태그를 추가할때는 같은방법으로 "),
                QStringLiteral(" 태그명과 내용만 수정해서 실행하면 됨")};
    case BatchTagMode::Copy:
        return {QStringLiteral("부분복사 : 특정태그에 있는 내용의 일부를 다른 태그로 복사하는 기능, 작업선택 "),
                QStringLiteral("에서 복사/부분 항목을 체크하고 실행한다."),
                QStringLiteral("056태그의 ▼a 의 값을 090태그의 ▼a로 복사하고자 할 때 사용"),
                QStringLiteral("이 경우 090태그의 ▼a에는 아무값도 들어있어서는 안됨"),
                QStringLiteral("예)"),
                QStringLiteral("056  ▼a813.6▼24   056  ▼a747▼24"),
                QStringLiteral("090  ▼a▼b         090  ▼a▼b "),
                QStringLiteral("위처럼 되어 있는 경우 (2개의 데이터임) 그림처럼 선택하고 변환을 할 경우"),
                QStringLiteral("그림처럼 선택하고 변환을 할 경우 아래처럼 변환이 됨"),
                QStringLiteral("056  ▼a813.6▼24   056  ▼a747▼24 "),
                QStringLiteral("090  ▼a813.6▼b    090  ▼a747▼b")};
    case BatchTagMode::Modify:
        return {QStringLiteral("부분수정 : 태그에 딸린 내용은 그대로 두고 태크명만 수정하고자 할때 쓰는 기능"),
                QStringLiteral("653 태그를 920 태그로 모두 바꾸고자 하는 경우"),
                QStringLiteral("원본에 태그명을 넣고 대상에 바꾸고자 하는 태그명을 넣는다"),
                QStringLiteral("653  ▼a한국문학▼a시▼a소설  -> 920  ▼a한국문학▼a시▼a소설"),
                QStringLiteral("또 920 태그의 지시기호도 넣고자 할 때 대상table의 지시자1,2에 입력해주면된다."),
                QStringLiteral("653  ▼a한국문학▼a시▼a소설  -> 92012▼a한국문학▼a시▼a소설"),
                QStringLiteral("이런식으로 변환이 됨")};
    case BatchTagMode::Delete:
        return {QStringLiteral("부분삭제 : 특정태그의 일부분을 삭제하는 기능 "),
                QStringLiteral("020    ▼a9788983972187▼g13750:▼c\\50000 "),
                QStringLiteral("위처럼 020태그 맨뒤에 가격에 해당하는 :▼c\\50000을 일괄 삭제하고자 할때 "),
                QStringLiteral("작업선택에서 삭제/부분 항목을 체크하고 실행한다"),
                QStringLiteral("식별기호/내용 항목에는 삭제하고자 하는 식별기호와 구두점만 넣으면 됨"),
                QStringLiteral("내용은 넣지 않아도 함께 삭제됨"),
                QStringLiteral("============================================="),
                QStringLiteral("삭제 : 특정 태그 전체를 일괄로 지우고자 할 때 쓰는  기능"),
                QStringLiteral("(단 같은 태그명이 여러 개인 경우 선택할 수 없고 모두 삭제됨) "),
                QStringLiteral("그림처럼 082 태그를 입력하면 마크데이터의 082태그가 모두 삭제됨")};
    case BatchTagMode::Dls:
        return {QStringLiteral("DLS에 반입가능한 파일로 변환 기능 "),
                QStringLiteral("1.삭제 : 001, 007, 090 태그 "),
                QStringLiteral("2.추가 : 090 $a 태그 "),
                QStringLiteral("3.복사 : 056 $a -> 090 $a "),
                QString(),
                QStringLiteral("4.만약에 056 $a에 분류코드가 없을 경우 반드시 채워넣어야 한다"),
                QStringLiteral("5.작업이 완료된 후 반드시 저자기호 자동 입력하여 저자기호를 생성해야 한다 ")};
    // None is named instead of using a default, so a compiler that warns about unhandled enum
    // values can point out a mode added later without help.
    case BatchTagMode::None:
        break;
    }
    return {};
}

} // namespace

TfrmBatchICCD::TfrmBatchICCD(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmBatchICCD"));
    setWindowTitle(QStringLiteral("일괄변환 추가/수정/복사/삭제"));
    resize(kDesignedWidth, kDesignedHeight);
    m_busy = new WindowBusy(this);

    auto *layout = new QVBoxLayout(this);

    auto *modes = new QGroupBox(QStringLiteral("작업선택"), this);
    auto *modeRow = new QHBoxLayout(modes);
    auto *modeGroup = new QButtonGroup(this);
    // The helper captures the constructor's locals by reference, which is fine while it is called
    // only here. The inner click handler runs after the constructor has ended and so captures just
    // this and a copy of the mode.
    const auto radio = [&](const QString &caption, const char *name, BatchTagMode mode) {
        auto *b = new QRadioButton(caption, modes);
        b->setObjectName(QString::fromLatin1(name));
        modeGroup->addButton(b, int(mode));
        modeRow->addWidget(b);
        // clicked comes from a user's click, unlike toggled, which would also fire for the button
        // that loses its mark; RadioClick therefore runs once per choice.
        connect(b, &QRadioButton::clicked, this, guardedSlot([this, mode] { RadioClick(mode); }));
        return b;
    };
    RadioButton1 = radio(QStringLiteral("추가"), "RadioButton1", BatchTagMode::Add);
    RadioButton2 = radio(QStringLiteral("복사"), "RadioButton2", BatchTagMode::Copy);
    RadioButton3 = radio(QStringLiteral("수정"), "RadioButton3", BatchTagMode::Modify);
    RadioButton4 = radio(QStringLiteral("삭제"), "RadioButton4", BatchTagMode::Delete);
    RadioButton5 = radio(QStringLiteral("DLS 자동변환"), "RadioButton5", BatchTagMode::Dls);
    // The box shares the row with the radio buttons but is not in their button group, so it can be
    // combined with whichever mode is chosen.
    CheckBox1 = new QCheckBox(QStringLiteral("부분"), modes);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    modeRow->addWidget(CheckBox1);
    modeRow->addStretch();
    layout->addWidget(modes);

    auto *inputs = new QGroupBox(QStringLiteral("입력사항"), this);
    auto *inputRows = new QVBoxLayout(inputs);
    inputRows->addWidget(new QLabel(QStringLiteral("[원본]"), inputs));
    AdvColumnGrid1 = inputGrid(QStringLiteral("AdvColumnGrid1"));
    inputRows->addWidget(AdvColumnGrid1);
    inputRows->addWidget(new QLabel(QStringLiteral("[대상]"), inputs));
    AdvColumnGrid2 = inputGrid(QStringLiteral("AdvColumnGrid2"));
    inputRows->addWidget(AdvColumnGrid2);
    layout->addWidget(inputs);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    UseMarcTextFont(Memo1);
    // No radio button is checked at the start, so there is no help to show until the first
    // RadioClick. While the memo is hidden the stretch below takes the free height; once shown,
    // the memo's factor of 1 wins over the stretch's 0.
    Memo1->hide();
    layout->addWidget(Memo1, 1);
    layout->addStretch(0);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    Button1 = new QPushButton(QStringLiteral("변환"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("취소"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    m_busy->addStartButton(Button1);
    connect(Button1, &QPushButton::clicked, this, guardedSlot([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, &QWidget::close);

    AdvPanel1 = new QLabel(QStringLiteral("처리중입니다....."), this);
    AdvPanel1->setObjectName(QStringLiteral("AdvPanel1"));
    AdvPanel1->setAlignment(Qt::AlignCenter);
    AdvPanel1->setFrameShape(QFrame::Panel);
    AdvPanel1->setAutoFillBackground(true);
    // The label is placed by hand in the middle of the designed size and does not follow a resize.
    // It is created last, so it lies above the other children.
    AdvPanel1->setGeometry((kDesignedWidth - 300) / 2, (kDesignedHeight - 70) / 2, 300, 70);
    AdvPanel1->hide();
}

// Builds one of the two input grids. Both have the same four columns, which lets cellsOf() read
// source and target alike.
Grid *TfrmBatchICCD::inputGrid(const QString &name)
{
    auto *grid = new Grid(4, this);
    grid->setObjectName(name);
    grid->setFont(MarcTextFont()); // the content cell holds MARC text
    grid->setCheckColumn(false);
    grid->setAutoFitColumns(false);
    grid->setHeaderTexts({QStringLiteral("태그"), QStringLiteral("제1지시자"), QStringLiteral("제2지시자"),
                          QStringLiteral("서브필드/내용")});
    // One header row and one input row; the input is read from row 1.
    grid->setRowCount(2);
    grid->setSortingEnabled(false);
    grid->setColumnWidth(0, 70);
    grid->setColumnWidth(1, 80);
    grid->setColumnWidth(2, 80);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Header and one row, nothing to scroll.
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is the header, one row and 6 spare pixels, so the single input row fits without
    // the scroll bars switched off above.
    grid->setFixedHeight(grid->horizontalHeader()->sizeHint().height() + grid->rowHeight() + 6);
    return grid;
}

// Reads the input row as tag, first indicator, second indicator and content, in the order of the
// grid's columns. The initialiser is positional, so a change in the column order has to be made
// here as well.
BatchTagCells TfrmBatchICCD::cellsOf(Grid *grid) const
{
    // Moves text still in an open editor into its cell first; otherwise a value typed just before
    // the convert button was pressed could be missed.
    grid->commitEdit();
    return {grid->cell(0, 1), grid->cell(1, 1), grid->cell(2, 1), grid->cell(3, 1)};
}

// Finds the mode from the radio buttons themselves, so no copy of it can go stale. The two arrays
// are paired by index: with RadioButton3 checked the loop stops at i = 2 and returns Modify. With
// nothing checked the answer is None, which Button1Click turns away.
BatchTagMode TfrmBatchICCD::mode() const
{
    const QRadioButton *buttons[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5};
    const BatchTagMode modes[] = {BatchTagMode::Add, BatchTagMode::Copy, BatchTagMode::Modify, BatchTagMode::Delete,
                                  BatchTagMode::Dls};
    for (int i = 0; i < 5; ++i)
        if (buttons[i]->isChecked())
            return modes[i];
    return BatchTagMode::None;
}

void TfrmBatchICCD::RadioClick(BatchTagMode mode)
{
    Memo1->show();
    Memo1->clear();
    Memo1->setPlainText(helpLines(mode).join(u'\n'));
    // Copy and Modify tick the box for the user; the other modes leave it as it is. So choosing
    // Copy and then Delete keeps the tick, while Add as a first choice leaves the box empty. The
    // user can still change it, since only its state when the convert button is pressed counts.
    if (mode == BatchTagMode::Copy || mode == BatchTagMode::Modify)
        CheckBox1->setChecked(true);
}

void TfrmBatchICCD::Button1Click()
{
    BatchTagOptions options;
    options.mode = mode();
    // Without a mode there is nothing to build an edit from, so the user is told before the grids
    // are read.
    if (options.mode == BatchTagMode::None) {
        dialogs().message(this, kBatchNoMode);
        return;
    }
    options.partial = CheckBox1->isChecked();
    options.source = cellsOf(AdvColumnGrid1);
    // The target row is read in every mode, also where the user has left it empty.
    options.target = cellsOf(AdvColumnGrid2);
    const BatchTagEdit edit(options);

    BatchRunRule rule;
    rule.columns = edit.columns();
    // The settings are checked first, and the rows are looked at only if that gave no message. The
    // first message found is the one returned; an empty one means neither check objected.
    rule.check = [&edit](const std::vector<BatchItem> &items) {
        const QString message = edit.check();
        return message.isEmpty() ? edit.checkRows(items) : message;
    };
    // edit is const and shared by all rows, so what differs from row to row comes from the item.
    // It is held by reference and must outlive the run.
    rule.perRow = [&edit](BatchItem &item) { edit.apply(item); };
    rule.showLastChanged = true;
    BatchRowRun run(this, AdvPanel1, m_busy);
    // The closing text comes from the edit and is shown only for a run that ended as Done; after
    // another outcome this method adds no message.
    if (run.run(rule).outcome == BatchRowRun::Outcome::Done)
        dialogs().message(this, edit.doneMessage());
}
