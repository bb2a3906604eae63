/*
 * Builds a window of conversion boxes for spacing and punctuation and starts the conversion whose
 * button is pressed. The constructor assembles the boxes through group(), which ties each "변환"
 * button to one BatchSpacingRun value. A press reaches runGroup(), which takes the state of the
 * controls through options(), builds one BatchSpacingEdit from it and hands that to BatchRowRun as
 * a per-row rule. Choosing the rows, writing back and stopping on a close happen in BatchRowRun.
 * The window and the run share m_busy, which has to exist before the first box is built.
 */
#include "marclist/batch_spacing_window.h"

#include "marclist/batch_row_run.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/memo_helpers.h"
#include "platform/widgets/window_busy.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace mossbank;

TfrmBatchSpaceCommaInsertDel::TfrmBatchSpaceCommaInsertDel(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // Qt deletes the window once a close is accepted, so the choices made in it end with it and a
    // new window starts from the defaults set below.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmBatchSpaceCommaInsertDel"));
    setWindowTitle(QStringLiteral("일괄변환 - 띄어쓰기, 점 추가/삭제"));
    resize(kDesignedWidth, kDesignedHeight);
    // Created ahead of the boxes because group() registers each start button with it; a group()
    // call placed above this line would use an unset pointer.
    m_busy = new WindowBusy(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto *groups = new QGridLayout;
    groups->setSpacing(4);
    layout->addLayout(groups, 1);

    // "띄어쓰기": the mark and where its blanks go.
    auto *marks = new QWidget(this);
    {
        auto *g = new QGridLayout(marks);
        g->setContentsMargins(0, 0, 0, 0);
        CheckBox1 = checkBox(QStringLiteral("삭제"), "CheckBox1");
        ComboBox1 = new QComboBox(this);
        ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
        // The position in this list is the value that options() passes on as the mark, so the
        // order is part of the contract with BatchSpacingEdit. Choosing "(:) 콜론", for example,
        // gives mark 2. A new entry in the middle would shift the marks after it.
        ComboBox1->addItems({QStringLiteral("(,) 콤마"), QStringLiteral("(.) 점"), QStringLiteral("(:) 콜론"),
                             QStringLiteral("(;) 세미콜론"), QStringLiteral("(/) 슬래쉬"), QStringLiteral("(+) 플러스"),
                             QStringLiteral("(=) 등호")});
        // No mark is preselected: until the user picks one, options() reports mark -1.
        ComboBox1->setCurrentIndex(-1);
        CheckBox2 = checkBox(QString(), "CheckBox2");
        CheckBox3 = checkBox(QString(), "CheckBox3");
        g->addWidget(CheckBox1, 0, 0);
        g->addWidget(new QLabel(QStringLiteral("빈칸(앞)"), this), 0, 1, Qt::AlignCenter);
        g->addWidget(new QLabel(QStringLiteral("구분자"), this), 0, 2, Qt::AlignCenter);
        g->addWidget(new QLabel(QStringLiteral("빈칸(뒤)"), this), 0, 3, Qt::AlignCenter);
        g->addWidget(new QLabel(QStringLiteral("선택"), this), 1, 0);
        g->addWidget(CheckBox2, 1, 1, Qt::AlignCenter);
        g->addWidget(ComboBox1, 1, 2);
        g->addWidget(CheckBox3, 1, 3, Qt::AlignCenter);
    }
    // Button1 is passed by reference and is set inside group(); the member has no value before
    // this call.
    groups->addWidget(group(QStringLiteral("띄어쓰기"),
                            {QStringLiteral("해당 태그의 식별기호 사이에 있는 구두점 앞, 뒤, 앞/뒤에 여백을 하나 추가하거나 삭제하는 기능")},
                            Button1, "Button1", BatchSpacingRun::MarkBlanks, marks),
                      0, 0);

    // "점 추가/삭제".
    auto *stop = new QWidget(this);
    {
        auto *row = new QHBoxLayout(stop);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new QLabel(QStringLiteral("태그명"), this));
        Edit1 = new QLineEdit(this);
        Edit1->setObjectName(QStringLiteral("Edit1"));
        Edit1->setMaximumWidth(60);
        row->addWidget(Edit1);
        RadioButton1 = radio(QStringLiteral("추가"), "RadioButton1");
        RadioButton2 = radio(QStringLiteral("삭제"), "RadioButton2");
        // The button group makes the two choices exclude each other by membership rather than by
        // parent widget, so the other radio pairs of the window are not affected.
        auto *g = new QButtonGroup(this);
        g->addButton(RadioButton1);
        g->addButton(RadioButton2);
        row->addWidget(RadioButton1);
        row->addWidget(RadioButton2);
        row->addStretch();
    }
    groups->addWidget(group(QStringLiteral("점 추가/삭제"),
                            {QStringLiteral("입력한 태그명 뒤에 점을 추가하거나 삭제하는 기능"),
                             QStringLiteral("태그명을 입력하고 변환하면 해당 태그명 뒤에 점이 추가, 삭제 됨"),
                             QStringLiteral("각각의 태그 하나씩 적용을 해야함. 한번에 여러태그 추가, 삭제 안됨")},
                            Button2, "Button2", BatchSpacingRun::FullStop, stop),
                      0, 1);

    // Two radio buttons of a group of their own.
    const auto pair = [this](QRadioButton *&a, const QString &ca, const char *na, QRadioButton *&b, const QString &cb,
                             const char *nb) {
        auto *w = new QWidget(this);
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        a = radio(ca, na);
        b = radio(cb, nb);
        auto *g = new QButtonGroup(this);
        g->addButton(a);
        g->addButton(b);
        row->addWidget(a);
        row->addWidget(b);
        row->addStretch();
        return w;
    };
    // The pair() argument is evaluated before group() is entered, so both radio members are set
    // and laid out in their panel by the time the box takes that panel.
    groups->addWidget(
        group(QStringLiteral("띄어쓰기(300 : page, cm)"),
              {QStringLiteral("300 태그의 페이지와 cm 를 붙이거나 띄어쓰기"),
               QStringLiteral("붙이기 : 300    ▼a250 p.:▼b삽도;▼c25 cm -> 300    ▼a250p.:▼b삽도;▼c25cm"),
               QStringLiteral("띄어쓰기 : 300    ▼a250p.:▼b삽도;▼c25cm -> 300    ▼a250 p.:▼b삽도;▼c25 cm")},
              Button3, "Button3", BatchSpacingRun::Units300,
              pair(RadioButton3, QStringLiteral("띄어쓰기"), "RadioButton3", RadioButton4, QStringLiteral("붙이기"),
                   "RadioButton4")),
        1, 0);
    groups->addWidget(
        group(QStringLiteral("띄어쓰기(653 : $a 앞) "),
              {QStringLiteral("653 태그의 $a 앞에 공백(스페이스) 붙이거나 띄어쓰기"),
               QStringLiteral("붙이기 : 653    ▼a한국문학 ▼a아동 ▼a순수  ->653    ▼a한국문학▼a아동▼a순수"),
               QStringLiteral("띄어쓰기 : 653    ▼a한국문학▼a아동▼a순수 ->653    ▼a한국문학 ▼a아동 ▼a순수")},
              Button7, "Button7", BatchSpacingRun::Spacing653,
              pair(RadioButton5, QStringLiteral("띄어쓰기"), "RadioButton5", RadioButton6, QStringLiteral("붙이기"),
                   "RadioButton6")),
        1, 1);

    auto *units = new QWidget(this);
    {
        auto *row = new QHBoxLayout(units);
        row->setContentsMargins(0, 0, 0, 0);
        ckDelPage = checkBox(QStringLiteral("페이지단위 삭제(p.)"), "ckDelPage");
        ckDelSize = checkBox(QStringLiteral("크기단위 삭제(cm)"), "ckDelSize");
        row->addWidget(ckDelPage);
        row->addWidget(ckDelSize);
        row->addStretch();
    }
    groups->addWidget(group(QStringLiteral("단위지우기(300 : page, cm)"),
                            {QStringLiteral("300 태그의 페이지(p.) 또는 cm 를 삭제하기"),
                             QStringLiteral("300    ▼a250 p. :▼b삽도;▼c25 cm -> 300    ▼a250 :▼b삽도;▼c25cm"),
                             QStringLiteral("300    ▼a250 p. :▼b삽도;▼c25 cm -> 300    ▼a250 p. :▼b삽도;▼c25")},
                            Button6, "Button6", BatchSpacingRun::DeleteUnits300, units),
                      2, 0);

    auto *marksAdd = new QWidget(this);
    {
        auto *row = new QHBoxLayout(marksAdd);
        row->setContentsMargins(0, 0, 0, 0);
        CheckBox4 = checkBox(QStringLiteral("구두점 추가"), "CheckBox4");
        CheckBox5 = checkBox(QStringLiteral("300 pv 뒤 점 추가"), "CheckBox5");
        row->addWidget(CheckBox4);
        row->addWidget(CheckBox5);
        row->addStretch();
    }
    groups->addWidget(group(QStringLiteral("구두점 추가"),
                            {QStringLiteral("태그 내에 . , : ; / + = 등 구두점이 하나도 없는 마크 데이터 반입시 구두점 추가를 일괄로 해주고 "),
                             QStringLiteral("정상마크파일로 반출하는 기능"),
                             QStringLiteral("구두점 추가하면 해당 위치로 각 구두점이 자동으로 부여됨")},
                            Button4, "Button4", BatchSpacingRun::Punctuation, marksAdd),
                      2, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    Button5 = new QPushButton(QStringLiteral("닫기"), this);
    Button5->setObjectName(QStringLiteral("Button5"));
    // Closes through the normal QWidget path. This button is made outside group(), so it is not
    // registered as a start button and has no run attached.
    connect(Button5, &QPushButton::clicked, this, &QWidget::close);
    bottom->addWidget(Button5);
    layout->addLayout(bottom);

    // Kept out of the layouts so that it can lie over the boxes. It stays hidden until BatchRowRun
    // shows and raises it for the length of a run.
    AdvPanel1 = new QLabel(QStringLiteral("처리중입니다....."), this);
    AdvPanel1->setObjectName(QStringLiteral("AdvPanel1"));
    AdvPanel1->setAlignment(Qt::AlignCenter);
    AdvPanel1->setFrameShape(QFrame::Panel);
    AdvPanel1->setAutoFillBackground(true);
    // Centred for the designed size only: with 697 x 567 the integer divisions give x 198 and y
    // 248. Resizing the window does not move it.
    AdvPanel1->setGeometry((kDesignedWidth - 300) / 2, (kDesignedHeight - 70) / 2, 300, 70);
    AdvPanel1->hide();

    // At creation: "추가" and the 300 "띄어쓰기" only.
    RadioButton1->setChecked(true);
    // The 653 pair gets no default, so options() reports 0 for it until one of its buttons is
    // chosen.
    RadioButton3->setChecked(true);
}

// The window is only the first parent; adding the box to a panel's layout moves it to that panel.
// The name must be Latin-1 because of the conversion used.
QCheckBox *TfrmBatchSpaceCommaInsertDel::checkBox(const QString &caption, const char *name)
{
    auto *b = new QCheckBox(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QRadioButton *TfrmBatchSpaceCommaInsertDel::radio(const QString &caption, const char *name)
{
    auto *b = new QRadioButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Wraps the given controls in a titled box with a start button and a read-only help text, one line
// per help entry. The new button is returned through the reference, so the caller's member is
// valid afterwards. The box is returned without a place in the window; the caller adds it to the
// grid.
QGroupBox *TfrmBatchSpaceCommaInsertDel::group(const QString &title, const QStringList &help, QPushButton *&button,
                                               const char *buttonName, BatchSpacingRun run, QWidget *controls)
{
    auto *box = new QGroupBox(title, this);
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(4, 2, 4, 2);
    auto *top = new QHBoxLayout;
    top->addWidget(controls, 1);
    button = new QPushButton(QStringLiteral("변환"), box);
    button->setObjectName(QString::fromLatin1(buttonName));
    top->addWidget(button, 0, Qt::AlignTop);
    v->addLayout(top);
    auto *memo = new QPlainTextEdit(box);
    memo->setObjectName(QString::fromLatin1(buttonName) + QStringLiteral("Help"));
    memo->setReadOnly(true);
    memo->setMinimumWidth(0);
    UseMarcTextFont(memo); // the examples are MARC text
    memo->setPlainText(help.join(u'\n'));
    v->addWidget(memo, 1);
    // Registered buttons are switched off while a run is busy, so a second conversion cannot be
    // started from here during the first.
    m_busy->addStartButton(button);
    // The run value is captured by copy, since the parameter is gone long before the first click.
    connect(button, &QPushButton::clicked, this, guardedSlot([this, run] { runGroup(run); }));
    return box;
}

// Reads the controls of all boxes whichever run is asked for; the run field tells BatchSpacingEdit
// which conversion is wanted. Nothing is validated here: that is left to the check in runGroup().
BatchSpacingOptions TfrmBatchSpaceCommaInsertDel::options(BatchSpacingRun run) const
{
    BatchSpacingOptions o;
    o.run = run;
    o.mark = ComboBox1->currentIndex();
    o.removeBlanks = CheckBox1->isChecked();
    o.blankBefore = CheckBox2->isChecked();
    o.blankAfter = CheckBox3->isChecked();
    o.tag = Edit1->text();
    o.addStop = RadioButton1->isChecked();
    o.spaceUnits = RadioButton3->isChecked();
    // Three states: 1 to put a blank before $a, 2 to close it up, 0 while neither button is
    // chosen.
    o.spacing653 = RadioButton5->isChecked() ? 1 : RadioButton6->isChecked() ? 2 : 0;
    o.deletePage = ckDelPage->isChecked();
    o.deleteSize = ckDelSize->isChecked();
    o.punctuation = CheckBox4->isChecked();
    o.unitStop300 = CheckBox5->isChecked();
    return o;
}

// The options are read once, before the run, so each row is converted with the same settings. Both
// lambdas hold the edit by reference, which works because run() calls them before it returns and
// the edit outlives it.
void TfrmBatchSpaceCommaInsertDel::runGroup(BatchSpacingRun run)
{
    const BatchSpacingEdit edit(options(run));
    BatchRunRule rule;
    // The row snapshot is ignored because only the entered options are checked. A non-empty text
    // is shown by run() and ends it as Refused, before any row is converted.
    rule.check = [&edit](const std::vector<BatchItem> &) { return edit.check(); };
    rule.perRow = [&edit](BatchItem &item) { edit.apply(item); };
    BatchRowRun batch(this, AdvPanel1, m_busy);
    // Only a completed run is confirmed here. For missing rows, a refused check or an exception
    // run() has already told the user, and a run stopped by a close ends without a message.
    if (batch.run(rule).outcome == BatchRowRun::Outcome::Done)
        dialogs().message(this, kBatchSpacingDone);
}
