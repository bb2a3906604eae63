/*
 * Hides the grid rows that fail the column conditions and lets the user set those conditions from
 * the header's context menu. A menu choice goes through choose() to the shared condition tables,
 * and each change there ends in apply(), which walks the rows again. The model's insert, reset and
 * sort signals lead to the same pass. Grid rows count from 1, with row 0 the header, while the
 * view's hidden rows count from 0.
 */
#include "platform/widgets/grid_filter.h"

#include "platform/grid_filter_rules.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_header.h"

#include <QMenu>

namespace mossbank {

GridFilter::GridFilter(Grid *grid) : QObject(grid), m_grid(grid)
{
    QHeaderView *header = m_grid->horizontalHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this,
            [this, header](const QPoint &pos) { showMenu(header->logicalIndexAt(pos)); });
    // New rows meet the filters already set.
    connect(m_grid->gridModel(), &QAbstractItemModel::rowsInserted, this, [this] {
        if (!m_conditions.isEmpty())
            apply();
    });
    connect(m_grid->gridModel(), &QAbstractItemModel::modelReset, this, &GridFilter::apply);
    connect(m_grid->gridModel(), &GridModel::sorted, this, &GridFilter::apply);
}

QStringList GridFilter::menuEntries(int col) const
{
    QStringList entries{kAll};
    entries += m_lists.value(col);
    entries += kCustom;
    return entries;
}

void GridFilter::choose(int col, const QString &entry)
{
    // Entries are told apart by their text alone, so a list text equal to "(All)" or "[Custom]"
    // acts as that command.
    if (entry == kAll) {
        setCondition(col, {});
    } else if (entry == kCustom) {
        const std::optional<QString> typed =
            dialogs().input(m_grid, QStringLiteral("Set filter"), m_grid->cell(col, 0), condition(col));
        // Cancel leaves no value and keeps the filter; accepting a blank text clears it through
        // setCondition().
        if (typed)
            setCondition(col, typed->trimmed());
    } else {
        // A list text means that text, even when it holds a wildcard or starts like an operator.
        m_exact.insert(col);
        m_conditions.insert(col, entry);
        apply();
    }
}

void GridFilter::setCondition(int col, const QString &condition)
{
    m_exact.remove(col);
    if (condition.isEmpty())
        m_conditions.remove(col);
    else
        m_conditions.insert(col, condition);
    apply();
}

void GridFilter::clearAll()
{
    m_conditions.clear();
    m_exact.clear();
    apply();
}

// A row must meet all the conditions, and its first failure ends the check. With no conditions
// each row comes out shown, which is how clearing a filter brings rows back.
void GridFilter::apply()
{
    const int rows = m_grid->rowCount();
    for (int row = 1; row < rows; ++row) {
        bool shown = true;
        for (auto it = m_conditions.cbegin(); shown && it != m_conditions.cend(); ++it) {
            const QString text = m_grid->cell(it.key(), row);
            if (m_exact.contains(it.key()))
                shown = text == it.value();
            else
                shown = GridFilterMatch(it.value(), text);
        }
        // Equal means the view disagrees: hidden yet wanted, or shown yet unwanted. Rows already
        // right are not touched.
        if (m_grid->isRowHidden(row - 1) == shown)
            m_grid->setRowHidden(row - 1, !shown);
    }
}

bool GridFilter::isHidden(int row) const
{
    return m_grid->isRowHidden(row - 1);
}

QList<int> GridFilter::visibleCheckedRows() const
{
    QList<int> rows;
    for (int row : m_grid->checkedRows())
        if (!isHidden(row))
            rows.append(row);
    return rows;
}

int GridFilter::visibleRows() const
{
    int n = 0;
    for (int row = 1; row < m_grid->rowCount(); ++row)
        n += isHidden(row) ? 0 : 1;
    return n;
}

void GridFilter::showMenu(int col)
{
    // logicalIndexAt() gives -1 for a point past the last column.
    if (col < 0)
        return;
    QMenu menu(m_grid);
    for (const QString &entry : menuEntries(col))
        menu.addAction(entry);
    if (QAction *chosen = menu.exec(QCursor::pos()))
        choose(col, chosen->text());
}

} // namespace mossbank
