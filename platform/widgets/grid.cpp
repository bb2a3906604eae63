/*
 * Joins a model that holds cells, ticks and row order, a header that reports clicks, and a
 * delegate that edits and paints, into one table view. A title click runs clickSort(), which works
 * out the new key list, and sortBy(), which stores it and has the model reorder its rows. Changes
 * of rows or ticks come back as model signals that refresh the header's box and are passed on to
 * the windows. Grid rows count from 1 while model indexes count from 0, hence the +1 and -1 at
 * each crossing. Colours are stored by row id, because row numbers change with sorting and
 * removal.
 */
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_delegate.h"
#include "platform/widgets/grid_header.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <algorithm>

namespace mossbank {

namespace {
constexpr int CheckColumnWidth = 28;
// Text measured per cell when fitting columns: a long cell is wider than any column may be.
constexpr qsizetype MeasureLimit = 200;
// Rows arriving while the grid holds fewer than this many fit the columns again; rows measured
// per automatic fit.
constexpr int AutoFitRows = 64;
constexpr int AutoFitSample = 200;
} // namespace

Grid::Grid(QWidget *parent) : QTableView(parent)
{
    init(1);
}

Grid::Grid(int colCount, QWidget *parent) : QTableView(parent)
{
    init(colCount);
}

void Grid::init(int colCount)
{
    m_model = new GridModel(colCount, this);
    m_header = new GridHeader(this);
    setHorizontalHeader(m_header);
    setModel(m_model);
    setItemDelegate(new GridDelegate(this));

    // Every row has the same height and no widgets of its own: a 100,000-row grid costs no
    // more to show than a short one.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    // Rows appended below the screen need no repaint of what is shown: the view would lay out
    // and repaint everything for each appended chunk.
    disconnect(verticalHeader(), SIGNAL(sectionCountChanged(int, int)), this, SLOT(rowCountChanged(int, int)));
    connect(verticalHeader(), &QHeaderView::sectionCountChanged, this, &Grid::onRowCountChanged);
    setWordWrap(false);
    // Must come before the two disconnects below: turning sorting off is what makes the view
    // connect those header signals.
    setSortingEnabled(false); // we sort the rows ourselves, without a proxy
    // A click on a column title sorts; it does not select the column (and so moves no current
    // row). The view connects these by name when sorting is off, so they are undone by name.
    disconnect(m_header, SIGNAL(sectionPressed(int)), this, nullptr);
    disconnect(m_header, SIGNAL(sectionEntered(int)), this, nullptr);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    m_header->setSectionsMovable(true);
    m_header->setSortIndicatorShown(false);
    m_header->setDefaultAlignment(Qt::AlignCenter);
    setCheckColumn(true);

    connect(m_model, &GridModel::cellEdited, this, &Grid::cellEdited);
    connect(m_model, &GridModel::checksChanged, this, &Grid::checksChanged);
    connect(m_model, &GridModel::rowsCompacted, this, &Grid::rowsCompacted);
    connect(m_model, &GridModel::sorted, this, &Grid::sorted);
    // The header box depends on the row count as well as the ticks: with 3 of 3 rows ticked it is
    // checked, and one new unticked row makes it partial. So inserts, removals and resets refresh
    // it too.
    connect(m_model, &GridModel::checksChanged, this, &Grid::updateHeaderCheck);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &Grid::updateHeaderCheck);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &Grid::updateHeaderCheck);
    connect(m_model, &QAbstractItemModel::modelReset, this, &Grid::updateHeaderCheck);
    connect(m_header, &GridHeader::checkBoxClicked, this, [this](bool checked) {
        // The ticks are set before the signal goes out, so a listener already reads the new state.
        m_model->setAllChecked(checked);
        emit headerCheckClicked(checked);
    });
    connect(m_header, &GridHeader::sortClicked, this, &Grid::clickSort);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { emit cellClicked(index.column(), index.row() + 1); });
}

void Grid::setHeaderTexts(const QStringList &texts)
{
    m_model->setHeaderTexts(texts);
    if (m_autoFit && m_model->dataRows() < AutoFitRows)
        fitColumns(AutoFitSample);
}

// Takes the place of the view's own slot, with counts of data rows. Shrinking, or the first rows
// of an empty grid, still get the full treatment; other growth gets new scroll ranges and a
// repaint only if it can be seen. With automatic fitting on and chunks of 50 rows, the steps 0 to
// 50 and 50 to 100 fit the columns, but 100 to 150 does not, since 100 is past AutoFitRows.
void Grid::onRowCountChanged(int oldCount, int newCount)
{
    if (newCount < oldCount || oldCount == 0) {
        rowCountChanged(oldCount, newCount);
    } else {
        updateGeometries();
        // Index oldCount is the first new row. Unscrolled, with rows 20 pixels high and a view of
        // 400, new rows after 10 start at 200 and are painted; after 50 they start at 1000 and are
        // not.
        if (rowViewportPosition(oldCount) < viewport()->height())
            viewport()->update();
    }
    // A load's first rows set the widths; later chunks of a long load leave them.
    if (m_autoFit && newCount > oldCount && oldCount < AutoFitRows)
        fitColumns(AutoFitSample);
}

void Grid::updateHeaderCheck()
{
    const int rows = m_model->dataRows();
    const int ticked = m_model->checkedCount();
    // Zero ticks is tested first, so an empty grid, with 0 of 0 ticked, shows an unchecked box.
    m_header->setCheckState(ticked == 0             ? Qt::Unchecked
                            : ticked == rows ? Qt::Checked
                                             : Qt::PartiallyChecked);
}

void Grid::setColCount(int cols)
{
    m_model->setColCount(cols);
    if (hasCheckColumn()) {
        // Set again after the change, so that the tick column keeps its fixed width even if the
        // header rebuilt its sections.
        m_header->setSectionResizeMode(0, QHeaderView::Fixed);
        setColumnWidth(0, CheckColumnWidth);
    }
}

int Grid::removeChecked()
{
    // Keep the current row on its record, or on the next record that stays.
    quint64 keepId = 0;
    const int current = currentRow();
    const int column = std::max(0, currentIndex().column());
    if (current > 0) {
        const auto &ticks = m_model->checks();
        // Looks down for an unticked row, then up if there is none below. With 5 rows, row 3
        // current and 3 and 4 ticked, it stops at 5; with 3, 4 and 5 ticked it turns back and
        // stops at 2. With every row ticked it ends at 0 and no row is remembered.
        int row = current;
        while (row <= m_model->dataRows() && ticks[row - 1])
            ++row;
        if (row > m_model->dataRows()) {
            row = current;
            while (row >= 1 && ticks[row - 1])
                --row;
        }
        if (row >= 1)
            keepId = m_model->rowId(row);
    }
    const int removed = m_model->removeChecked();
    if (keepId != 0) {
        // The removal shifts row numbers, so the record is found again by its id: the old row 5 of
        // the example is now row 3.
        const int row = m_model->rowOfId(keepId);
        if (row > 0)
            setCurrentIndex(m_model->index(row - 1, column));
    }
    return removed;
}

int Grid::currentRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() + 1 : 0;
}

void Grid::setCurrentRow(int row)
{
    // Any number outside the data rows, 0 included, clears the current cell.
    if (row < 1 || row > m_model->dataRows()) {
        setCurrentIndex({});
        return;
    }
    // Keeps the column the user is in. Without a current cell it takes column 1 rather than the
    // tick column, or 0 when there is no tick column or nothing beside it.
    const int column = currentIndex().isValid() ? currentIndex().column() : (hasCheckColumn() && colCount() > 1 ? 1 : 0);
    setCurrentIndex(m_model->index(row - 1, column));
}

void Grid::sortBy(const QList<GridSortKey> &keys)
{
    m_sortKeys.clear();
    for (const GridSortKey &k : keys)
        if (k.col >= 0 && k.col < colCount())
            m_sortKeys.append(k);
    // With no usable key the rows stay in their present order; only the stored keys and the arrow
    // go.
    if (m_sortKeys.isEmpty()) {
        m_header->setSortIndicatorShown(false);
        return;
    }
    m_model->sort(m_sortKeys);
    m_header->setSortIndicatorShown(true);
    // The indicator marks a single column, so it shows the first key, the one that decides the
    // order before the others.
    m_header->setSortIndicator(m_sortKeys.first().col, m_sortKeys.first().order);
}

// From column 2 ascending, a plain click on 2 gives 2 descending; adding 3 gives 2 descending,
// then 3 ascending. A plain click on either one now drops both keys and sorts by that column
// alone, ascending, because the order is turned round only when the column is the sole key.
void Grid::clickSort(int col, bool addKey)
{
    if (col < 0 || col >= colCount() || (hasCheckColumn() && col == 0))
        return;
    // Has to be a copy: sortBy() clears m_sortKeys before it reads the list it was given.
    QList<GridSortKey> keys = m_sortKeys;
    const auto it = std::find_if(keys.begin(), keys.end(), [col](const GridSortKey &k) { return k.col == col; });
    const auto turned = [](Qt::SortOrder o) {
        return o == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    };
    if (addKey) {
        if (it != keys.end())
            it->order = turned(it->order);
        else
            keys.append({col, Qt::AscendingOrder});
    } else if (keys.size() == 1 && it != keys.end()) {
        it->order = turned(it->order);
    } else {
        keys = {{col, Qt::AscendingOrder}};
    }
    sortBy(keys);
}

void Grid::commitEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // The open editor is the one shown child of the viewport (closed ones hide until deleted).
    QWidget *editor = nullptr;
    for (QWidget *w : viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden())
            editor = w;
    if (editor) {
        // Commit comes first, while the editor still holds its text. It goes through the
        // delegate's setModelData(), which writes nothing for an editor left unchanged.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void Grid::setCheckColumn(bool on)
{
    m_model->setCheckColumn(on);
    m_header->setCheckBox(on);
    if (on) {
        m_header->setSectionResizeMode(0, QHeaderView::Fixed);
        setColumnWidth(0, CheckColumnWidth);
    } else {
        // The user may drag the column again; its width stays as it was until something sets it,
        // such as fitColumns().
        m_header->setSectionResizeMode(0, QHeaderView::Interactive);
    }
}

void Grid::setEditable(bool on)
{
    m_model->setEditable(on);
}

void Grid::setColumnsMovable(bool on)
{
    m_header->setSectionsMovable(on);
}

int Grid::rowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void Grid::setRowHeight(int pixels)
{
    // The header holds the default size to its minimum, so the minimum is lowered first. It is
    // never raised here: from a minimum of 24, a height of 18 makes it 18, and a later 30 leaves
    // it there.
    verticalHeader()->setMinimumSectionSize(std::min(pixels, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(pixels);
}

void Grid::fitColumns(int sampleRows, int maxWidth)
{
    const int rows = m_model->dataRows();
    std::vector<int> sample; // data rows, 1-based
    if (rows <= sampleRows) {
        sample.resize(rows);
        for (int r = 0; r < rows; ++r)
            sample[r] = r + 1;
    } else {
        // rowAt() gives -1 where no row lies. At the top that becomes row 0; at the bottom, up to
        // 100 rows after the top one stand in for the visible ones.
        const int top = std::max(0, rowAt(0));
        int bottom = rowAt(viewport()->height() - 1);
        if (bottom < 0)
            bottom = std::min(rows - 1, top + 100);
        for (int r = top; r <= bottom; ++r)
            sample.push_back(r + 1);
        const int head = std::min(rows, sampleRows / 4);
        for (int r = 1; r <= head; ++r)
            sample.push_back(r);
        // For 10,000 rows, a sample of 200 and 30 rows on screen, 50 come from the head and 120
        // remain, a step of 83.3: rows 1, 84, 167 and so on to 9917. A row picked twice does no
        // harm, as only the largest width counts.
        const int rest = std::max(1, sampleRows - int(sample.size()));
        const double step = double(rows) / rest;
        for (int i = 0; i < rest; ++i)
            sample.push_back(std::min(rows, 1 + int(i * step)));
    }

    const QFontMetrics cellMetrics(font());
    const QFontMetrics headerMetrics(m_header->font());
    // Room for the cell's margins and, in the header, the sort arrow.
    const int cellPad = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
    const int headerPad = cellPad + style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, m_header) + 8;
    for (int col = 0; col < colCount(); ++col) {
        if (isColumnHidden(col) || (hasCheckColumn() && col == 0))
            continue;
        // Starting from the title keeps a column of empty cells wide enough for its heading, up to
        // maxWidth.
        int width = headerMetrics.horizontalAdvance(m_model->cell(col, 0)) + headerPad;
        for (int row : sample) {
            const QString text = m_model->cell(col, row, MeasureLimit);
            if (text.isEmpty())
                continue;
            // Rows are one line high, so just the text before the first line break is measured:
            // "ab\ncdef" counts as "ab".
            QStringView view(text);
            const qsizetype nl = view.indexOf(QLatin1Char('\n'));
            if (nl >= 0)
                view = view.left(nl);
            width = std::max(width, cellMetrics.horizontalAdvance(view.toString()) + cellPad);
        }
        setColumnWidth(col, std::min(width, maxWidth));
    }
}

void Grid::setRowColor(int row, const QColor &color)
{
    const quint64 id = rowId(row);
    if (color.isValid())
        m_rowColors.insert(id, color);
    else
        m_rowColors.remove(id);
    viewport()->update();
}

QColor Grid::rowColor(int row) const
{
    // rowCount() includes the header, so with 3 data rows it is 4 and rows 1 to 3 pass. The
    // delegate asks for each cell it paints, so a grid without colours returns before any id is
    // looked up.
    if (m_rowColors.isEmpty() || row < 1 || row >= rowCount())
        return {};
    return m_rowColors.value(rowId(row));
}

void Grid::setCellTextColor(int row, int col, const QColor &color)
{
    const quint64 id = m_model->rowId(row);
    if (color.isValid()) {
        m_textColors[id].insert(col, color);
    } else if (auto it = m_textColors.find(id); it != m_textColors.end()) {
        // A row left without coloured cells loses its entry, so that cellTextColor() can again
        // return early once no colours remain.
        it->remove(col);
        if (it->isEmpty())
            m_textColors.erase(it);
    }
    const QModelIndex index = m_model->index(row - 1, col);
    update(index);
}

QColor Grid::cellTextColor(int row, int col) const
{
    if (m_textColors.isEmpty() || row < 1 || row >= rowCount())
        return {};
    const auto it = m_textColors.constFind(m_model->rowId(row));
    return it == m_textColors.cend() ? QColor() : it->value(col);
}

GridDelegate *Grid::gridDelegate() const
{
    // Null if the view has been given a delegate of another class.
    return qobject_cast<GridDelegate *>(itemDelegate());
}

} // namespace mossbank
