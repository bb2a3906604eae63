/*
 * Edits a label template on screen: elements are dragged and resized in a scaled view or changed
 * by value in an inspector. The dialog hands the same template to both by reference, so an edit in
 * either changes it directly. Selecting in the view rebuilds the inspector's rows, and a change in
 * the inspector repaints the view. LoadTemplate replaces the template and sets the file name that
 * Save writes back to, so it has to come before Save.
 */
#include "marclist/label_edit_window.h"

#include "platform/labels/widgets/label_preview_dialog.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace mossbank;

TfrmLabelEdit *frmLabelEdit = nullptr;

namespace mossbank {

LabelEditorView::LabelEditorView(LabelTemplate &tmpl, QWidget *parent) : QWidget(parent), m_template(tmpl)
{
    setObjectName(QStringLiteral("PLEditor1"));
    setMinimumSize(420, 260);
    setMouseTracking(false);
}

// The smaller of the two ratios keeps the whole label visible and in proportion, with 40 pixels
// set aside on each axis. A 100 x 50 mm label in a 420 x 260 view gives min(3.8, 4.4) = 3.8. It is
// computed anew on each call, so it follows window and label size.
double LabelEditorView::pixelsPerMm() const
{
    const LabelSheet &s = m_template.sheet;
    return std::max(1.0, std::min((width() - 40) / s.labelWidth, (height() - 40) / s.labelHeight));
}

// Centres the label: at 3.8 pixels per mm, the 100 x 50 mm label in a 420 x 260 view starts at
// (20, 35).
QPointF LabelEditorView::origin() const
{
    const double k = pixelsPerMm();
    return QPointF((width() - m_template.sheet.labelWidth * k) / 2, (height() - m_template.sheet.labelHeight * k) / 2);
}

// Boxes are kept in millimetres from the label's top left corner. Painting and hit testing both
// use this conversion, so they agree on where an element is. The index must be valid.
QRect LabelEditorView::elementRect(int element) const
{
    const double k = pixelsPerMm();
    const QRectF b = m_template.elements.at(element).box;
    return QRectF(origin() + QPointF(b.x() * k, b.y() * k), QSizeF(b.width() * k, b.height() * k)).toRect();
}

void LabelEditorView::select(int element)
{
    // Selecting the same element again sends no signal, so the inspector keeps its rows and the
    // input focus in them.
    if (element == m_selected)
        return;
    m_selected = element;
    update();
    emit selectionChanged(element);
}

void LabelEditorView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const double k = pixelsPerMm();
    p.fillRect(QRectF(origin(), QSizeF(m_template.sheet.labelWidth * k, m_template.sheet.labelHeight * k)), Qt::white);
    p.setPen(Qt::gray);
    p.drawRect(QRectF(origin(), QSizeF(m_template.sheet.labelWidth * k, m_template.sheet.labelHeight * k)));
    // Later elements are painted over earlier ones; mousePressEvent searches in the opposite order
    // to pick the one on top.
    for (int i = 0; i < m_template.elements.size(); ++i) {
        const LabelElement &e = m_template.elements.at(i);
        const QRect r = elementRect(i);
        p.setPen(QPen(i == m_selected ? Qt::blue : Qt::darkGray, i == m_selected ? 2 : 1, Qt::DashLine));
        p.drawRect(r);
        const QString what = e.kind == LabelElement::Kind::Barcode ? QStringLiteral("▮▯▮ ") + e.field
                             : e.field.isEmpty()                     ? e.text
                                                                     : e.field;
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, what);
        // The six-pixel grip ends exactly on the corner from which mousePressEvent measures a
        // resize.
        if (i == m_selected)
            p.fillRect(QRect(r.bottomRight() - QPoint(5, 5), QSize(6, 6)), Qt::blue);
    }
}

void LabelEditorView::mousePressEvent(QMouseEvent *e)
{
    const QPoint at = e->position().toPoint();
    int hit = -1;
    // Three pixels of tolerance around each box make thin elements easier to hit. A press that
    // hits nothing clears the selection.
    for (int i = int(m_template.elements.size()) - 1; i >= 0 && hit < 0; --i)
        if (elementRect(i).adjusted(-3, -3, 3, 3).contains(at))
            hit = i;
    select(hit);
    if (hit < 0)
        return;
    const QRect r = elementRect(hit);
    // Near the bottom right corner the drag resizes. The distance is the sum of both axes: 4 + 4
    // pixels still resizes, 5 + 4 moves.
    m_drag = (at - r.bottomRight()).manhattanLength() <= 8 ? Drag::Size : Drag::Move;
    // The drag is measured from this point and box, not from the previous mouse event, so rounding
    // to tenths does not add up along the way.
    m_grab = e->position();
    m_start = m_template.elements.at(hit).box;
}

void LabelEditorView::mouseMoveEvent(QMouseEvent *e)
{
    if (m_drag == Drag::None || m_selected < 0)
        return;
    const double k = pixelsPerMm();
    // Whole tenths of a millimetre, inside the label.
    auto tenth = [](double mm) { return std::round(mm * 10) / 10; };
    // At 3.8 pixels per mm a drag of 10 pixels is 2.63 mm, so a box that started at x = 5 lands on
    // 7.6.
    const QPointF d = (e->position() - m_grab) / k;
    const LabelSheet &s = m_template.sheet;
    QRectF &box = m_template.elements[m_selected].box;
    if (m_drag == Drag::Move) {
        // The inner max keeps the upper bound from falling below 0 when the box is larger than the
        // label; std::clamp requires ordered bounds.
        box.moveTo(std::clamp(tenth(m_start.x() + d.x()), 0.0, std::max(0.0, s.labelWidth - box.width())),
                   std::clamp(tenth(m_start.y() + d.y()), 0.0, std::max(0.0, s.labelHeight - box.height())));
    } else {
        box.setWidth(std::clamp(tenth(m_start.width() + d.x()), 1.0, s.labelWidth - box.x()));
        box.setHeight(std::clamp(tenth(m_start.height() + d.y()), 1.0, s.labelHeight - box.y()));
    }
    update();
    emit elementChanged(m_selected);
}

void LabelEditorView::mouseReleaseEvent(QMouseEvent *)
{
    m_drag = Drag::None;
}

LabelInspector::LabelInspector(LabelTemplate &tmpl, QWidget *parent) : QWidget(parent), m_template(tmpl)
{
    setObjectName(QStringLiteral("PLInspector1"));
    m_form = new QFormLayout(this);
    setMinimumWidth(230);
    inspect(-1);
}

// Rebuilds all rows for one element, or for the label itself when the index is outside the list,
// as -1 is. The handlers hold references into the template, so the rows must be rebuilt whenever
// its element list is replaced or its elements move in memory.
void LabelInspector::inspect(int element)
{
    m_element = element;
    while (m_form->rowCount() > 0)
        m_form->removeRow(0);
    auto measure = [&](const QString &name, double value, const std::function<void(double)> &set) {
        auto *box = new QDoubleSpinBox(this);
        box->setObjectName(name);
        // Set before the value, because the default maximum of 99.99 would cut larger measures.
        box->setRange(0, 2000);
        box->setDecimals(2);
        // Filled before the signal is connected, so that showing a value does not count as an
        // edit.
        box->setValue(value);
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, set](double v) {
            set(v);
            emit changed();
        });
        m_form->addRow(name, box);
    };
    if (element < 0 || element >= m_template.elements.size()) {
        LabelSheet &s = m_template.sheet;
        m_form->addRow(new QLabel(QStringLiteral("라벨"), this));
        measure(QStringLiteral("labelWidth"), s.labelWidth, [&s](double v) { s.labelWidth = v; });
        measure(QStringLiteral("labelHeight"), s.labelHeight, [&s](double v) { s.labelHeight = v; });
        return;
    }
    LabelElement &e = m_template.elements[element];
    auto *field = new QComboBox(this);
    field->setObjectName(QStringLiteral("field"));
    field->addItem(QString());
    field->addItems(LabelTable::fieldNames());
    field->setCurrentText(e.field);
    connect(field, &QComboBox::currentTextChanged, this, [this, &e](const QString &v) {
        e.field = v;
        emit changed();
    });
    m_form->addRow(QStringLiteral("field"), field);
    auto *text = new QLineEdit(e.text, this);
    text->setObjectName(QStringLiteral("text"));
    // textEdited fires only for input by the user, not for text set by code.
    connect(text, &QLineEdit::textEdited, this, [this, &e](const QString &v) {
        e.text = v;
        emit changed();
    });
    m_form->addRow(QStringLiteral("text"), text);
    // moveLeft and moveTop shift the box and keep its size, whereas setLeft and setTop would
    // stretch it.
    measure(QStringLiteral("x"), e.box.x(), [&e](double v) { e.box.moveLeft(v); });
    measure(QStringLiteral("y"), e.box.y(), [&e](double v) { e.box.moveTop(v); });
    measure(QStringLiteral("width"), e.box.width(), [&e](double v) { e.box.setWidth(v); });
    measure(QStringLiteral("height"), e.box.height(), [&e](double v) { e.box.setHeight(v); });
    measure(QStringLiteral("fontSize"), e.fontSize, [&e](double v) { e.fontSize = v; });
    measure(QStringLiteral("minFontSize"), e.minFontSize, [&e](double v) { e.minFontSize = v; });
}

} // namespace mossbank

TfrmLabelEdit::TfrmLabelEdit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLabelEdit"));
    setWindowTitle(QStringLiteral("라벨편집기"));
    // System menu only: no minimise, maximise or help buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(900, 520);
    MemTable.open();
    PLEditor1 = new LabelEditorView(m_template, this);
    PLInspector1 = new LabelInspector(m_template, this);
    btnPreview = new QPushButton(QStringLiteral("미리보기"), this);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    btnSave = new QPushButton(QStringLiteral("저장하기"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setEnabled(false); // until the selection first changes

    auto *left = new QVBoxLayout;
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnPreview);
    buttons->addWidget(btnSave);
    left->addLayout(buttons);
    left->addWidget(PLInspector1, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(PLEditor1, 1);

    connect(PLEditor1, &LabelEditorView::selectionChanged, this, [this](int element) {
        btnSave->setEnabled(true);
        PLInspector1->inspect(element);
    });
    // QWidget::update has several overloads; the empty qOverload picks the one without arguments.
    connect(PLInspector1, &LabelInspector::changed, PLEditor1, qOverload<>(&QWidget::update));
    connect(btnPreview, &QPushButton::clicked, this, guardedSlot([this] { Preview(); }));
    connect(btnSave, &QPushButton::clicked, this, guardedSlot([this] { Save(); }));
}

void TfrmLabelEdit::LoadTemplate(const QString &fileName)
{
    m_template = LabelTemplate::load(fileName);
    // Set after the load, so if loading throws, the name still belongs to the template being
    // shown.
    m_fileName = fileName;
    PLEditor1->select(-1);
    // Needed besides the select above, which sends nothing when no element was selected; the
    // inspector would then still show the former label's size.
    PLInspector1->inspect(-1);
    PLEditor1->update();
}

// Asks the questions in element order and files each answer under its element's index. An empty
// answer is accepted; only a cancelled one ends the preview and returns false.
bool TfrmLabelEdit::Preview()
{
    LabelAnswers answers;
    for (int i = 0; i < m_template.elements.size(); ++i) {
        const LabelElement &e = m_template.elements.at(i);
        if (e.kind != LabelElement::Kind::Question)
            continue;
        const std::optional<QString> answer = dialogs().input(this, QStringLiteral("라벨"), e.text);
        if (!answer)
            return false; // a cancelled question prints nothing
        answers.insert(i, *answer);
    }
    LabelPreviewDialog preview(m_template, MemTable, answers, this);
    dialogs().runModal(preview);
    return true;
}

void TfrmLabelEdit::Properties()
{
    LabelPropertiesDialog properties(m_template.sheet, this);
    dialogs().runModal(properties);
    PLEditor1->update();
    // Called directly because the selection has not changed, so select would not refresh the sizes
    // shown.
    PLInspector1->inspect(PLEditor1->selected());
}

void TfrmLabelEdit::Save()
{
    m_template.save(m_fileName);
    dialogs().message(this, QStringLiteral("저장완료"));
}
