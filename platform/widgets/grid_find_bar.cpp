/*
 * Builds a row of search controls and moves the grid's current cell to the next or previous match.
 * Return and both buttons end in find(), which numbers the cells of the shown columns in reading
 * order and steps through them in one direction, modulo their count. The starting point is read
 * from the grid at each search, so no search position is kept here.
 */
#include "platform/widgets/grid_find_bar.h"

#include "platform/widgets/grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mossbank {

GridFindBar::GridFindBar(Grid &grid, QWidget *parent) : QWidget(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("GridFindBar"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("FindEdit"));
    m_edit->setClearButtonEnabled(true);
    m_edit->setMinimumWidth(200);
    m_next = new QPushButton(QStringLiteral("다음 찾기"), this);
    m_next->setObjectName(QStringLiteral("FindNext"));
    m_previous = new QPushButton(QStringLiteral("이전 찾기"), this);
    m_previous->setObjectName(QStringLiteral("FindPrevious"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("FindStatus"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("찾기"), this));
    layout->addWidget(m_edit);
    layout->addWidget(m_next);
    layout->addWidget(m_previous);
    layout->addWidget(m_status, 1);
    connect(m_edit, &QLineEdit::returnPressed, this, &GridFindBar::findNext);
    connect(m_next, &QPushButton::clicked, this, &GridFindBar::findNext);
    connect(m_previous, &QPushButton::clicked, this, &GridFindBar::findPrevious);
    // An old "not found" message goes as soon as the text changes.
    connect(m_edit, &QLineEdit::textChanged, m_status, &QLabel::clear);
}

bool GridFindBar::findNext() { return find(1); }
bool GridFindBar::findPrevious() { return find(-1); }

bool GridFindBar::find(int direction)
{
    const QString text = m_edit->text();
    m_status->clear();
    if (text.isEmpty())
        return false;
    QList<int> columns;
    for (int col = 0; col < m_grid.colCount(); ++col) {
        if (!m_grid.isColumnHidden(col) && m_grid.columnWidth(col) > 0)
            columns.append(col);
    }
    const int rows = m_grid.rowCount() - 1;
    const int cols = int(columns.size());
    // Without cells the total would be 0 and the modulo below would divide by zero.
    if (rows < 1 || cols == 0)
        return false;
    // Cells in reading order: (row - 1) * cols + position of the column among the shown ones.
    const QModelIndex current = m_grid.currentIndex();
    // With no current cell, -1 makes a forward search begin at cell 0, and rows * cols makes a
    // backward one begin at the last cell.
    int start = -1;
    if (current.isValid()) {
        const int pos = int(columns.indexOf(current.column()));
        // A current column that is not shown gives -1 from indexOf() and counts as the first shown
        // one.
        start = current.row() * cols + std::max(0, pos);
    } else if (direction < 0) {
        start = rows * cols;
    }
    const int total = rows * cols;
    // The last step lands on the current cell itself, so a match found only there still counts.
    for (int step = 1; step <= total; ++step) {
        // Adding total mends the negative remainder of a backward step. With 4 rows and 3 shown
        // columns, going back from cell 0 gives -1, then 11: row 11 / 3 + 1 = 4, shown column 11 %
        // 3 = 2.
        const int at = ((start + direction * step) % total + total) % total;
        const int row = at / cols + 1;
        if (m_grid.isRowHidden(row - 1))
            continue;
        const int col = columns[at % cols];
        if (m_grid.cell(col, row).contains(text, Qt::CaseInsensitive)) {
            const QModelIndex index = m_grid.model()->index(row - 1, col);
            m_grid.setCurrentIndex(index);
            m_grid.scrollTo(index);
            return true;
        }
    }
    m_status->setText(QStringLiteral("찾는 내용이 없습니다."));
    return false;
}

} // namespace mossbank
