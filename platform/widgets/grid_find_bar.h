#pragma once
// A find bar at the foot of a grid: typed text is looked for in the cells of the shown rows and
// columns (case-blind, part of a cell), from the cell after the current one, wrapping round; the
// cell found becomes the current cell. Not found: the bar says so and the current cell stays.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mossbank {

class Grid;

class GridFindBar : public QWidget {
    Q_OBJECT
public:
    explicit GridFindBar(Grid &grid, QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    // True when a cell was found (and made current).
    bool findNext();
    bool findPrevious();

private:
    bool find(int direction);

    Grid &m_grid;
    QLineEdit *m_edit = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_previous = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace mossbank
