/*
 * Holds the record grid's cells, ticks and row ids in three parallel vectors and serves them to
 * Qt's views. Blocks of rows are filled into a GridChunk and moved in together by appendChunk(),
 * while sorting and removal rearrange the three vectors in step. Grid methods count data rows from
 * 1 and use row 0 for the header texts; Qt indexes count from 0. Code that moves rows has to call
 * idsMoved(), since rowOfId() may hold an index from id to row, and code that changes ticks has to
 * keep m_ticked equal to their number.
 */
#include "platform/widgets/grid_model.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <stdexcept>

namespace mossbank {

namespace {
// Long cells (a record's MARC text) are shown cut: a column never shows more than this, and
// cutting keeps painting cheap.
constexpr qsizetype DisplayLimit = 300;
// Cells longer than this get no collation key (it would cost several bytes per character);
// they are compared directly, which gives the same order.
constexpr qsizetype KeyLimit = 512;

[[noreturn]] void outOfRange(const char *what, int value)
{
    throw std::out_of_range(std::string("grid: ") + what + " " + std::to_string(value) + " out of range");
}
} // namespace

// ---------------------------------------------------------------------------------------------
GridChunk::GridChunk(int colCount, int reserveRows) : m_cols(std::max(1, colCount))
{
    if (reserveRows > 0) {
        m_rows.reserve(std::size_t(reserveRows));
        m_ticks.reserve(std::size_t(reserveRows));
    }
}

// Chunk rows count from 1, so the size returned is also the number of the new row. Cells start
// empty and the tick off.
int GridChunk::addRow()
{
    m_rows.push_back(std::make_unique<QString[]>(m_cols));
    m_ticks.push_back(0);
    return size();
}

const QString &GridChunk::at(int col, int row) const
{
    if (col < 0 || col >= m_cols)
        outOfRange("column", col);
    if (row < 1 || row > size())
        outOfRange("chunk row", row);
    return m_rows[row - 1][col];
}

QString &GridChunk::at(int col, int row)
{
    // as_const picks the const overload with its range checks; without it this method would call
    // itself without end. Casting const away is allowed because the chunk here is not const.
    return const_cast<QString &>(std::as_const(*this).at(col, row));
}

QString GridChunk::cell(int col, int row) const
{
    return at(col, row);
}

void GridChunk::setCell(int col, int row, const QString &text)
{
    at(col, row) = text;
}

void GridChunk::setCell(int col, int row, QString &&text)
{
    at(col, row) = std::move(text);
}

bool GridChunk::isChecked(int row) const
{
    if (row < 1 || row > size())
        outOfRange("chunk row", row);
    return m_ticks[row - 1] != 0;
}

void GridChunk::setChecked(int row, bool checked)
{
    if (row < 1 || row > size())
        outOfRange("chunk row", row);
    m_ticks[row - 1] = checked ? 1 : 0;
}

void GridChunk::clear()
{
    m_rows.clear();
    m_ticks.clear();
}

// ---------------------------------------------------------------------------------------------
GridModel::GridModel(int colCount, QObject *parent)
    : QAbstractTableModel(parent), m_cols(std::max(1, colCount))
{
    m_headers.resize(m_cols);
    m_styles.resize(m_cols, GridSortStyle::Auto);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : dataRows();
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        // The text is cut before line breaks are replaced, so the replacing handles at most 300
        // characters however long the cell is. EditRole below returns the whole text.
        const QString &text = at(index.column(), index.row() + 1);
        QString shown = text.size() > DisplayLimit ? text.left(DisplayLimit) : text;
        // A row is one line high: several lines are shown as one.
        if (shown.contains(QLatin1Char('\n')) || shown.contains(QLatin1Char('\r'))) {
            // The pair goes first, so that a Windows line end becomes one space and not two.
            shown.replace(QLatin1String("\r\n"), QLatin1String(" "));
            shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
            shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
        }
        return shown;
    }
    case Qt::EditRole:
        return at(index.column(), index.row() + 1);
    case Qt::CheckStateRole:
        if (m_checkColumn && index.column() == 0)
            return m_ticks[index.row()] ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    const int row = index.row() + 1;
    if (role == Qt::CheckStateRole) {
        if (!m_checkColumn || index.column() != 0)
            return false;
        const bool checked = value.toInt() == Qt::Checked;
        // Setting the tick a row already has succeeds without any signal.
        if (bool(m_ticks[index.row()]) == checked)
            return true;
        setChecked(row, checked);
        return true;
    }
    // flags() withholds ItemIsEditable from the box column and from a grid that is not editable,
    // so this test refuses text for both.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    QString &cell = at(index.column(), row);
    const QString text = value.toString();
    // An unchanged text counts as success but sends no signals, so cellEdited here means that the
    // text really changed. setCell() does not send cellEdited at all.
    if (cell == text)
        return true;
    cell = text;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    emit cellEdited(index.column(), row);
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_cols ? m_headers[section] : QString();
    return section + 1;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_checkColumn && index.column() == 0)
        return f | Qt::ItemIsUserCheckable;
    if (m_editable)
        f |= Qt::ItemIsEditable;
    return f;
}

// Row 0 passes only where the caller may address the header; the last valid row is dataRows(), as
// data rows count from 1.
void GridModel::checkRow(int row, bool allowHeader) const
{
    if (row < (allowHeader ? 0 : 1) || row > dataRows())
        outOfRange("row", row);
}

void GridModel::checkCol(int col) const
{
    if (col < 0 || col >= m_cols)
        outOfRange("column", col);
}

// Each row is a fixed array, so a change of width gives every row a new array and moves the first
// `keep` cells over. Going from 5 columns to 3 drops the last two cells of each row, and going
// from 3 to 5 adds two empty ones. At least one column remains.
void GridModel::setColCount(int cols)
{
    cols = std::max(1, cols);
    if (cols == m_cols)
        return;
    const int rows = dataRows();
    const int keep = std::min(cols, m_cols);
    if (cols > m_cols)
        beginInsertColumns({}, m_cols, cols - 1);
    else
        beginRemoveColumns({}, cols, m_cols - 1);
    for (int r = 0; r < rows; ++r) {
        GridRowCells cells = std::make_unique<QString[]>(cols);
        std::move(m_rows[r].get(), m_rows[r].get() + keep, cells.get());
        m_rows[r] = std::move(cells);
    }
    m_cols = cols;
    m_headers.resize(cols);
    m_styles.resize(cols, GridSortStyle::Auto);
    // m_cols already holds the new width, so the direction is told from `keep`: 3 to 5 has keep 3
    // and 5 > 3, an insert; 5 to 3 has keep 3 and is a removal. The end call must match the begin
    // call above.
    if (cols > keep)
        endInsertColumns();
    else
        endRemoveColumns();
}

void GridModel::setGridRowCount(int rows)
{
    // The count includes the header row, so 0 and 1 both mean no data rows, and 11 means ten.
    const int wanted = std::max(0, rows - 1);
    const int have = dataRows();
    if (wanted > have) {
        GridChunk chunk(m_cols, wanted - have);
        for (int i = have; i < wanted; ++i)
            chunk.addRow();
        appendRows(std::move(chunk));
    } else if (wanted < have) {
        beginRemoveRows({}, wanted, have - 1);
        // The dropped ticks are taken off the count while they can still be read.
        for (int i = wanted; i < have; ++i)
            m_ticked -= m_ticks[i];
        m_rows.resize(wanted);
        m_ticks.resize(wanted);
        m_ids.resize(wanted);
        idsMoved();
        endRemoveRows();
        emit checksChanged();
    }
}

// Out of range reads as empty text, unlike setCell(), which throws.
QString GridModel::cell(int col, int row) const
{
    if (col < 0 || col >= m_cols || row < 0 || row > dataRows())
        return {};
    return row == 0 ? m_headers[col] : at(col, row);
}

void GridModel::setCell(int col, int row, const QString &text)
{
    checkCol(col);
    checkRow(row, true);
    if (row == 0) {
        m_headers[col] = text;
        emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    at(col, row) = text;
    const QModelIndex i = index(row - 1, col);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

void GridModel::setHeaderTexts(const QStringList &texts)
{
    // Columns beyond the list get an empty title; texts beyond the columns are ignored.
    for (int c = 0; c < m_cols; ++c)
        m_headers[c] = c < texts.size() ? texts[c] : QString();
    emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
}

void GridModel::setCheckColumn(bool on)
{
    if (on == m_checkColumn)
        return;
    m_checkColumn = on;
    if (dataRows() > 0)
        emit dataChanged(index(0, 0), index(dataRows() - 1, 0));
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

void GridModel::insertGridRow(int row)
{
    // One past the last row is allowed and appends.
    if (row < 1 || row > dataRows() + 1)
        outOfRange("row", row);
    beginInsertRows({}, row - 1, row - 1);
    m_rows.insert(m_rows.begin() + (row - 1), std::make_unique<QString[]>(m_cols));
    m_ticks.insert(m_ticks.begin() + (row - 1), quint8(0));
    // Ids come from a counter that only goes up here, so a new row does not take the id of a
    // removed one. The row starts unticked, which is why m_ticked stays as it is.
    m_ids.insert(m_ids.begin() + (row - 1), m_nextId++);
    idsMoved();
    endInsertRows();
}

void GridModel::removeGridRow(int row)
{
    checkRow(row, false);
    // Read before the erase; afterwards this slot holds the next row's tick or lies past the end.
    const bool wasTicked = m_ticks[row - 1];
    beginRemoveRows({}, row - 1, row - 1);
    m_rows.erase(m_rows.begin() + (row - 1));
    m_ticks.erase(m_ticks.begin() + (row - 1));
    m_ids.erase(m_ids.begin() + (row - 1));
    idsMoved();
    m_ticked -= wasTicked;
    endRemoveRows();
    if (wasTicked)
        emit checksChanged();
}

// Moves the cell arrays out of the chunk, which still has its rows afterwards but with null
// arrays, so it must be cleared or dropped and not read. An empty chunk returns before
// beginInsertRows(), whose last row would otherwise lie before its first.
void GridModel::appendChunk(GridChunk &chunk)
{
    const int n = chunk.size();
    if (n == 0)
        return;
    const int first = dataRows();
    beginInsertRows({}, first, first + n - 1);
    if (chunk.m_cols == m_cols) {
        m_rows.insert(m_rows.end(), std::make_move_iterator(chunk.m_rows.begin()),
                      std::make_move_iterator(chunk.m_rows.end()));
    } else {
        // Narrower chunks are padded, wider ones cut to the grid's columns.
        const int keep = std::min(chunk.m_cols, m_cols);
        for (GridRowCells &from : chunk.m_rows) {
            GridRowCells cells = std::make_unique<QString[]>(m_cols);
            std::move(from.get(), from.get() + keep, cells.get());
            m_rows.push_back(std::move(cells));
        }
    }
    int ticked = 0;
    for (quint8 t : chunk.m_ticks) {
        m_ticks.push_back(t ? 1 : 0);
        ticked += t ? 1 : 0;
        m_ids.push_back(m_nextId++);
    }
    idsMoved();
    // The count is brought up to date before endInsertRows(), so slots on rowsInserted see rows,
    // ticks and count that agree.
    m_ticked += ticked;
    endInsertRows();
    if (ticked)
        emit checksChanged();
}

void GridModel::appendRows(GridChunk &&chunk)
{
    appendChunk(chunk);
    chunk.clear();
}

void GridModel::appendRows(const GridChunk &chunk)
{
    GridChunk copy(chunk.m_cols, chunk.size()); // the texts are shared, not copied
    for (int r = 1; r <= chunk.size(); ++r) {
        copy.addRow();
        std::copy(chunk.m_rows[r - 1].get(), chunk.m_rows[r - 1].get() + chunk.m_cols, copy.m_rows[r - 1].get());
    }
    // Replaces the zero ticks that addRow() put in with the ones of the source chunk.
    copy.m_ticks = chunk.m_ticks;
    appendChunk(copy);
}

void GridModel::clearRows()
{
    // With nothing to clear, views are spared a reset.
    if (dataRows() == 0)
        return;
    const bool hadTicks = m_ticked > 0;
    beginResetModel();
    m_rows.clear();
    m_ticks.clear();
    m_ids.clear();
    idsMoved();
    m_ticked = 0;
    endResetModel();
    if (hadTicks)
        emit checksChanged();
}

// Reserves all three vectors, as each of them grows by one entry per row.
void GridModel::reserveRows(int rows)
{
    m_rows.reserve(std::size_t(std::max(0, rows)));
    m_ticks.reserve(std::size_t(std::max(0, rows)));
    m_ids.reserve(std::size_t(std::max(0, rows)));
}

// A row out of range counts as unticked, while setChecked() throws for it.
bool GridModel::isChecked(int row) const
{
    return row >= 1 && row <= dataRows() && m_ticks[row - 1];
}

void GridModel::setChecked(int row, bool checked)
{
    checkRow(row, false);
    quint8 &tick = m_ticks[row - 1];
    // The early return keeps m_ticked right: counting the same tick twice would make it differ
    // from the vector.
    if (bool(tick) == checked)
        return;
    tick = checked ? 1 : 0;
    m_ticked += checked ? 1 : -1;
    emitChecksChanged(row, row);
}

// Cells are repainted only where boxes are shown, but checksChanged goes out either way, as ticks
// exist without the box column. An empty range, such as 1 to 0 for a grid without rows, skips
// dataChanged.
void GridModel::emitChecksChanged(int firstRow, int lastRow)
{
    if (m_checkColumn && firstRow <= lastRow)
        emit dataChanged(index(firstRow - 1, 0), index(lastRow - 1, 0), {Qt::CheckStateRole});
    emit checksChanged();
}

QList<int> GridModel::checkedRows() const
{
    QList<int> rows;
    rows.reserve(m_ticked);
    for (int i = 0; i < dataRows(); ++i)
        if (m_ticks[i])
            rows.append(i + 1);
    return rows;
}

void GridModel::setAllChecked(bool checked)
{
    std::fill(m_ticks.begin(), m_ticks.end(), checked ? 1 : 0);
    m_ticked = checked ? dataRows() : 0;
    emitChecksChanged(1, dataRows());
}

void GridModel::setChecks(const std::vector<quint8> &ticks)
{
    // Checked before anything is written, so a failed call leaves the old ticks in place.
    if (int(ticks.size()) != dataRows())
        throw std::invalid_argument("grid: tick vector does not match the rows");
    int count = 0;
    for (int i = 0; i < dataRows(); ++i) {
        // Any nonzero value is stored as 1, so that summing the ticks counts the rows.
        m_ticks[i] = ticks[i] ? 1 : 0;
        count += m_ticks[i];
    }
    m_ticked = count;
    emitChecksChanged(1, dataRows());
}

// Packs the unticked rows to the front in one pass, keeping their order and ids. With four rows
// and row 2 ticked, row 3 moves to 2 and row 4 to 3; three rows are kept and 1 is returned. It
// runs as a model reset, since the removed rows need not be adjacent.
int GridModel::removeChecked()
{
    if (m_ticked == 0)
        return 0;
    const int rows = dataRows();
    beginResetModel();
    int kept = 0;
    for (int r = 0; r < rows; ++r) {
        if (m_ticks[r])
            continue;
        // Until the first ticked row is met, rows are already in place, and the test avoids moving
        // a row onto itself.
        if (kept != r) {
            m_rows[kept] = std::move(m_rows[r]);
            m_ticks[kept] = 0;
            m_ids[kept] = m_ids[r];
        }
        ++kept;
    }
    m_rows.resize(kept);
    m_ticks.resize(kept);
    m_ids.resize(kept);
    idsMoved();
    m_ticked = 0;
    endResetModel();
    const int removed = rows - kept;
    // Sent after the reset has ended, when the model is consistent again and a slot may read it.
    emit rowsCompacted(removed);
    emit checksChanged();
    return removed;
}

// Overwrites the column with 1, 2, 3 and so on in the present row order. The numbers are plain
// text and do not follow later sorts or removals.
void GridModel::renumber(int col)
{
    checkCol(col);
    for (int r = 1; r <= dataRows(); ++r)
        at(col, r) = QString::number(r);
    if (dataRows() > 0)
        emit dataChanged(index(0, col), index(dataRows() - 1, col), {Qt::DisplayRole, Qt::EditRole});
}

quint64 GridModel::rowId(int row) const
{
    checkRow(row, false);
    return m_ids[row - 1];
}

// Must follow each change of m_ids; otherwise rowOfId() would answer from an index with old row
// numbers. The scan count starts over too.
void GridModel::idsMoved()
{
    m_idIndexValid = false;
    m_scansSinceMove = 0;
}

// Returns the 1-based row, or 0 when no row has the id. After a change the first two calls scan
// and the third builds the index, which then serves until idsMoved().
int GridModel::rowOfId(quint64 id) const
{
    // A lookup or two after a change scan the ids; a run of lookups (a window checking its
    // unsaved rows) builds an index once.
    if (!m_idIndexValid && ++m_scansSinceMove <= 2) {
        const auto it = std::find(m_ids.begin(), m_ids.end(), id);
        return it == m_ids.end() ? 0 : int(it - m_ids.begin()) + 1;
    }
    if (!m_idIndexValid) {
        m_idIndex.clear();
        m_idIndex.reserve(m_ids.size());
        for (std::size_t i = 0; i < m_ids.size(); ++i)
            m_idIndex.emplace(m_ids[i], int(i) + 1);
        m_idIndexValid = true;
    }
    const auto it = m_idIndex.find(id);
    return it == m_idIndex.end() ? 0 : it->second;
}

GridSortStyle GridModel::sortStyle(int col) const
{
    return col >= 0 && col < m_cols ? m_styles[col] : GridSortStyle::Auto;
}

void GridModel::setSortStyle(int col, GridSortStyle style)
{
    checkCol(col);
    // Stored only; the rows keep their order until the next sort.
    m_styles[col] = style;
}

namespace {
// One column's sort keys, made once per sort.
struct ColumnKeys {
    // The order of these values is the sort order: ascending puts empty cells first, then numbers,
    // then texts, and descending turns that round.
    enum Rank : quint8 { Empty, Number, Text };
    std::vector<quint8> rank;
    std::vector<double> number;
    std::vector<std::optional<QCollatorSortKey>> text;
    Qt::SortOrder order = Qt::AscendingOrder;
    int col = 0;
};

bool readNumber(const QString &text, double &value)
{
    bool ok = false;
    // The C locale makes the result independent of the user's regional settings, and trimming lets
    // " 12 " count as 12.
    value = QLocale::c().toDouble(QStringView(text).trimmed(), &ok);
    // Infinity and NaN are treated as text. A NaN compares false with everything, which would
    // break the ordering that stable_sort needs.
    return ok && std::isfinite(value);
}
} // namespace

// Computes the new order on row numbers first, then moves cells, ticks and ids by it and redirects
// the persistent indexes. The first key decides, and later ones only break ties. Keys for columns
// that do not exist are dropped.
void GridModel::sort(const QList<GridSortKey> &keys)
{
    const int rows = dataRows();
    QList<GridSortKey> valid;
    for (const GridSortKey &k : keys)
        if (k.col >= 0 && k.col < m_cols)
            valid.append(k);
    if (rows < 2 || valid.isEmpty()) {
        // Still sent when there is nothing to reorder, so that listeners such as GridFilter run
        // after each sort request.
        emit sorted();
        return;
    }

    QCollator collator{QLocale(QLocale::Korean, QLocale::SouthKorea)};
    collator.setCaseSensitivity(Qt::CaseSensitive);
    // Digits in texts compare as characters, so in a column that is not Auto "10" comes before
    // "2".
    collator.setNumericMode(false);

    std::vector<ColumnKeys> columns(valid.size());
    for (qsizetype k = 0; k < valid.size(); ++k) {
        ColumnKeys &ck = columns[k];
        ck.col = valid[k].col;
        ck.order = valid[k].order;
        ck.rank.resize(rows);
        ck.number.resize(rows);
        ck.text.resize(rows);
        // Only Auto columns try to read numbers; in the others each cell that is not empty ranks
        // as text.
        const bool autoStyle = m_styles[ck.col] == GridSortStyle::Auto;
        for (int r = 0; r < rows; ++r) {
            const QString &cell = m_rows[r][ck.col];
            if (cell.isEmpty()) {
                ck.rank[r] = ColumnKeys::Empty;
            } else if (autoStyle && readNumber(cell, ck.number[r])) {
                ck.rank[r] = ColumnKeys::Number;
            } else {
                ck.rank[r] = ColumnKeys::Text;
                if (cell.size() <= KeyLimit)
                    ck.text[r].emplace(collator.sortKey(cell));
            }
        }
    }

    auto compare = [&](const ColumnKeys &ck, int a, int b) -> int {
        // The rank is compared first, so the number and text branches below only meet two cells of
        // the same kind.
        if (ck.rank[a] != ck.rank[b])
            return ck.rank[a] < ck.rank[b] ? -1 : 1;
        switch (ck.rank[a]) {
        case ColumnKeys::Number:
            return ck.number[a] < ck.number[b] ? -1 : ck.number[b] < ck.number[a] ? 1 : 0;
        case ColumnKeys::Text:
            // Keys serve only when both cells have one; a single long cell sends the pair to the
            // direct comparison.
            if (ck.text[a] && ck.text[b])
                return ck.text[a]->compare(*ck.text[b]);
            return collator.compare(m_rows[a][ck.col], m_rows[b][ck.col]);
        default:
            return 0;
        }
    };

    std::vector<int> order(rows);
    std::iota(order.begin(), order.end(), 0);
    // Rows equal in all keys keep their present order, in descending sorts too, because equality
    // returns false in both directions.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const ColumnKeys &ck : columns) {
            const int c = compare(ck, a, b);
            if (c != 0)
                return ck.order == Qt::AscendingOrder ? c < 0 : c > 0;
        }
        return false;
    });

    // Views prepare for the change on this signal, so it must come before the first row is moved.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<GridRowCells> cells(rows);
    std::vector<quint8> ticks(rows);
    std::vector<quint64> ids(rows);
    std::vector<int> newRowOf(rows);
    for (int n = 0; n < rows; ++n) {
        const int old = order[n];
        // `order` gives the old row for each new place and newRowOf the reverse. Texts c, a, b
        // sort to order 1, 2, 0, so newRowOf becomes 2, 0, 1: old row 0 ends up last.
        newRowOf[old] = n;
        cells[n] = std::move(m_rows[old]);
        ticks[n] = m_ticks[old];
        ids[n] = m_ids[old];
    }
    m_rows = std::move(cells);
    m_ticks = std::move(ticks);
    m_ids = std::move(ids);
    idsMoved();

    // Selections and the current cell are held as persistent indexes; mapping them through
    // newRowOf makes them follow their records and not stay at the old positions.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after.append(index(newRowOf[i.row()], i.column()));
    // Has to happen before layoutChanged, since views read their persistent indexes again on that
    // signal.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    emit sorted();
}

} // namespace mossbank
