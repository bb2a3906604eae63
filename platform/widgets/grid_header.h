#pragma once
// The column header of a record grid: a check box in the header of column 0 that ticks or
// unticks every row, and clicks that tell whether Shift was held (Shift adds a sort key).
#include <QHeaderView>

namespace mossbank {

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    bool hasCheckBox() const { return m_checkBox; }
    void setCheckBox(bool on);
    Qt::CheckState checkState() const { return m_state; }
    void setCheckState(Qt::CheckState state);
    // Where the header box of column 0 is drawn, in viewport coordinates.
    QRect checkBoxRect() const;

signals:
    // The header box was clicked; `checked` is its new state.
    void checkBoxClicked(bool checked);
    // A column title was clicked (not dragged); `addKey` when Shift was held.
    void sortClicked(int logicalIndex, bool addKey);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool onCheckBoxSection(const QPoint &pos) const;
    void toggle();

    bool m_checkBox = true;
    bool m_pressedOnBox = false;
    Qt::CheckState m_state = Qt::Unchecked;
    Qt::KeyboardModifiers m_pressModifiers;
};

} // namespace mossbank
