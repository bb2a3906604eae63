/*
 * Draws a tick box in the first header section and turns mouse input into either a box click or a
 * sort request. A left press on the box section is kept from QHeaderView and only remembered; the
 * release decides whether toggle() runs. Other presses go to the base class, whose sectionClicked
 * signal becomes sortClicked, with the Shift state saved at the press.
 */
#include "platform/widgets/grid_header.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace mossbank {

namespace {
// Presses this close to a section's edge are left to the header (resizing).
constexpr int EdgeMargin = 4;
} // namespace

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    connect(this, &QHeaderView::sectionClicked, this, [this](int logical) {
        // While the box is shown, column 0 cannot be sorted by a click.
        if (m_checkBox && logical == 0)
            return;
        // sectionClicked carries no modifiers, so those stored by mousePressEvent() are used.
        emit sortClicked(logical, m_pressModifiers.testFlag(Qt::ShiftModifier));
    });
}

void GridHeader::setCheckBox(bool on)
{
    m_checkBox = on;
    viewport()->update();
}

// Sends no checkBoxClicked, so code that sets the box to match the rows' ticks does not set off a
// click.
void GridHeader::setCheckState(Qt::CheckState state)
{
    if (state == m_state)
        return;
    m_state = state;
    if (m_checkBox)
        updateSection(0);
}

// Must use the same centring as paintSection(), or the reported place and the drawn box drift
// apart.
QRect GridHeader::checkBoxRect() const
{
    const int x = sectionViewportPosition(0);
    const QRect section(x, 0, sectionSize(0), height());
    QStyleOptionButton opt;
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, this);
    return QRect(section.center().x() - indicator.width() / 2, section.center().y() - indicator.height() / 2,
                 indicator.width(), indicator.height());
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (!m_checkBox || logicalIndex != 0)
        return;
    QStyleOptionButton opt;
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, this);
    opt.rect = QRect(rect.center().x() - indicator.width() / 2, rect.center().y() - indicator.height() / 2,
                     indicator.width(), indicator.height());
    opt.state = QStyle::State_Enabled;
    opt.state |= m_state == Qt::Checked          ? QStyle::State_On
                 : m_state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                   : QStyle::State_Off;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, painter, this);
}

// The whole section takes the click, not just the drawn box, except its edges: a section 40 wide
// at x = 0 accepts x from 4 to 35.
bool GridHeader::onCheckBoxSection(const QPoint &pos) const
{
    if (!m_checkBox || logicalIndexAt(pos) != 0)
        return false;
    const int left = sectionViewportPosition(0);
    return pos.x() >= left + EdgeMargin && pos.x() < left + sectionSize(0) - EdgeMargin;
}

void GridHeader::toggle()
{
    // A partly ticked box becomes ticked; only a fully ticked one is cleared.
    const bool checked = m_state != Qt::Checked;
    // The state is set before the signal, so a slot that reads checkState() sees the new one.
    setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    emit checkBoxClicked(checked);
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    m_pressModifiers = event->modifiers();
    m_pressedOnBox = event->button() == Qt::LeftButton && onCheckBoxSection(event->position().toPoint());
    if (m_pressedOnBox) {
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressedOnBox) {
        m_pressedOnBox = false;
        event->accept();
        // Letting go outside the section cancels the click.
        if (onCheckBoxSection(event->position().toPoint()))
            toggle();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void GridHeader::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click of a double click on the box is a click of its own.
    if (event->button() == Qt::LeftButton && onCheckBoxSection(event->position().toPoint())) {
        // This only arms the box; the release that follows does the toggle.
        m_pressedOnBox = true;
        event->accept();
        return;
    }
    QHeaderView::mouseDoubleClickEvent(event);
}

} // namespace mossbank
