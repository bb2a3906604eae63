#pragma once
// The cells behind a record grid: each row's cells packed in one block (so appending, sorting and
// compacting move row pointers, never cells), a tick byte per row with a running count, and a
// stable id per row. Rows are numbered as the windows number them:
// row 0 is the header row, data rows count from 1. The Qt side (rowCount(QModelIndex), index
// rows) sees only the data rows, 0-based.
#include <QAbstractTableModel>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <unordered_map>
#include <vector>

namespace mossbank {

// How a column compares when sorted. Auto: cells that read as numbers compare as numbers
// (and come before text); everything else compares as text through the collator.
enum class GridSortStyle { Auto, Text };

using GridRowCells = std::unique_ptr<QString[]>;

// One grid row's cells in a single allocation: an end offset per cell, then the cells' bytes.
// A cell of characters below U+0100 (numbers, codes, dates) takes one byte a character, any
// other cell its UTF-16, or its UTF-8 when that is shorter (a long cell of mostly ASCII with some
// Hangul: a record's MARC text, the bulk of a record grid). A QString per cell costs a header, an
// allocation and two bytes a character; a big load spends much of its time taking fresh memory
// from the system, so the rows are kept small. A row of empty cells holds nothing.
class GridPackedRow {
public:
    GridPackedRow() = default;
    // The first `count` of `cols` cells from `cells`; the rest empty.
    static GridPackedRow pack(const QString *cells, int count, int cols);

    // At most `maxChars` characters of the cell when it is not negative (a long cell is then not
    // decoded whole to show or measure its start).
    QString cell(int cols, int col, qsizetype maxChars = -1) const;
    // The cell as UTF-8, what cell(...).toUtf8() gives: a cell kept as UTF-8 is copied, not decoded
    // and encoded again (a save of many records' MARC texts).
    QByteArray cellUtf8(int cols, int col) const;
    // Rewrites the cell in place when its new text takes the same room, else rebuilds the block.
    void setCell(int cols, int col, QStringView text);
    // Keeps the first columns, adds empty ones.
    void setColCount(int oldCols, int newCols);
    // A copy of the row's block, taken on the calling thread's heap.
    GridPackedRow clone(int cols) const;

private:
    static constexpr quint32 Utf16 = 0x80000000u;
    static constexpr quint32 Utf8 = 0x40000000u;
    static constexpr quint32 FormMask = Utf16 | Utf8;
    static constexpr quint32 EndMask = 0x3fffffffu;
    quint32 end(int col) const { return m_block[col] & EndMask; }
    quint32 start(int col) const { return col == 0 ? 0 : end(col - 1); }
    const char *bytes(int cols) const { return reinterpret_cast<const char *>(m_block.get() + cols); }
    // The bytes a cell is kept in, empty for an empty cell.
    QByteArrayView stored(int cols, int col) const;
    static GridPackedRow allocate(int cols, std::size_t dataBytes);
    char *bytes(int cols) { return reinterpret_cast<char *>(m_block.get() + cols); }

    std::unique_ptr<quint32[]> m_block; // cols end offsets (top bit: UTF-16), then the bytes
};

struct GridSortKey {
    int col = 0;
    Qt::SortOrder order = Qt::AscendingOrder;
    friend bool operator==(const GridSortKey &, const GridSortKey &) = default;
};

// Rows built away from the grid and appended in one go (one insert notification per chunk).
// Its rows count from 1, like the grid's data rows, so the same fill code serves both.
// Move-only: appending moves its rows into the grid.
class GridChunk {
public:
    explicit GridChunk(int colCount, int reserveRows = 0);

    int colCount() const { return m_cols; }
    int size() const { return int(m_ticks.size()); }
    bool isEmpty() const { return m_ticks.empty(); }
    // Adds an empty, unticked row and returns its number.
    int addRow();
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);
    void setCell(int col, int row, QString &&text);
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    void clear();
    // Encodes the rows as the grid keeps them, here rather than when appended: a chunk built on a
    // helper thread is encoded there too, and appending only copies each row's block. Its cells
    // can be read but no longer set, nor rows added.
    void pack();
    bool isPacked() const { return m_isPacked; }

private:
    friend class GridModel;
    QString &at(int col, int row); // throws std::out_of_range
    const QString &at(int col, int row) const;
    void checkRow(int row) const;

    int m_cols;
    std::vector<GridRowCells> m_rows;
    std::vector<GridPackedRow> m_packed;
    bool m_isPacked = false;
    std::vector<quint8> m_ticks;
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(int colCount = 1, QObject *parent = nullptr);

    // --- Qt model (data rows only, 0-based) ---
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // --- grid numbering: row 0 is the header ---
    // Rows including the header row: an empty grid has 1.
    int gridRowCount() const { return dataRows() + 1; }
    int dataRows() const { return int(m_ticks.size()); }
    int colCount() const { return m_cols; }
    void setColCount(int cols);
    // Adds empty rows at the end or drops rows from the end (never the header row).
    void setGridRowCount(int rows);

    // Row 0 reads and writes the header texts. Reading outside the grid gives an empty text;
    // writing outside it throws std::out_of_range.
    QString cell(int col, int row, qsizetype maxChars = -1) const;
    // cell(col, row).toUtf8(), without the round trip through UTF-16 where the cell is kept as UTF-8.
    QByteArray cellUtf8(int col, int row) const;
    void setCell(int col, int row, const QString &text);
    // Many data cells at once (a batch edit's results): one dataChanged over the rows and columns
    // they span instead of one per cell. Every address is checked before any cell is written.
    // Each text is let go as soon as its cell holds it, so a big write needs little more memory.
    struct CellWrite {
        int col;
        int row;
        QString text;
    };
    void setCells(std::vector<CellWrite> writes);
    QStringList headerTexts() const { return m_headers; }
    void setHeaderTexts(const QStringList &texts);

    // Column 0 shows a check box in each row (and the view one in its header).
    bool hasCheckColumn() const { return m_checkColumn; }
    void setCheckColumn(bool on);
    // Whether the view lets the user tick a row's box (code may tick either way).
    bool userTicks() const { return m_userTicks; }
    void setUserTicks(bool on) { m_userTicks = on; }
    bool isEditable() const { return m_editable; }
    void setEditable(bool on) { m_editable = on; }

    // Inserts an empty, unticked row so that it becomes row `row` (1..gridRowCount()).
    void insertGridRow(int row);
    void removeGridRow(int row);
    void appendRows(GridChunk &&chunk);
    void appendRows(const GridChunk &chunk);
    // Drops every data row; the header stays.
    void clearRows();
    void reserveRows(int rows);

    // --- ticks ---
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    int checkedCount() const { return m_ticked; }
    QList<int> checkedRows() const;
    // Ticks or unticks every row: one notification.
    void setAllChecked(bool checked);
    // Sets every row's tick from a vector of dataRows() flags (index 0 = row 1): one notification.
    void setChecks(const std::vector<quint8> &ticks);
    const std::vector<quint8> &checks() const { return m_ticks; }
    // Removes every ticked row in one pass; returns how many went.
    int removeChecked();

    // Writes 1, 2, 3 ... into column `col` of the data rows: one notification.
    void renumber(int col);

    // --- ids: a row keeps its id through sorts, inserts and removals ---
    quint64 rowId(int row) const;
    // The row now holding the id, or 0 when it is gone.
    int rowOfId(quint64 id) const;

    // --- sorting: moves the rows themselves (with their ticks and ids) ---
    GridSortStyle sortStyle(int col) const;
    void setSortStyle(int col, GridSortStyle style);
    // A stable sort by the keys, first key first.
    void sort(const QList<GridSortKey> &keys);
    void sort(int column, Qt::SortOrder order) override { sort(QList<GridSortKey>{{column, order}}); }

signals:
    // A cell changed through the view (a user's edit); grid numbering.
    void cellEdited(int col, int row);
    // The ticks changed (one per user click or per bulk change).
    void checksChanged();
    // removeChecked() took `removed` rows out.
    void rowsCompacted(int removed);
    void sorted();

private:
    // Data row `row` (1-based), column `col`: unchecked.
    QString at(int col, int row, qsizetype maxChars = -1) const { return m_rows[row - 1].cell(m_cols, col, maxChars); }
    void checkRow(int row, bool allowHeader) const;
    void checkCol(int col) const;
    void emitChecksChanged(int firstRow, int lastRow);
    // Packs the chunk's rows into the grid. With `consumed` (the same chunk) each row's cells
    // are freed as soon as they are packed, so the packed rows mostly reuse their memory.
    void appendChunk(const GridChunk &chunk, GridChunk *consumed);
    void idsMoved(); // rows were added, removed or reordered

    int m_cols;
    std::vector<GridPackedRow> m_rows; // data rows, m_cols cells each
    std::vector<quint8> m_ticks;       // one per data row
    std::vector<quint64> m_ids;    // one per data row
    quint64 m_nextId = 1;
    mutable std::unordered_map<quint64, int> m_idIndex; // id -> row, built on demand
    mutable bool m_idIndexValid = false;
    mutable int m_scansSinceMove = 0;
    int m_ticked = 0;
    QStringList m_headers;
    std::vector<GridSortStyle> m_styles;
    bool m_checkColumn = true;
    bool m_userTicks = true;
    bool m_editable = true;
};

} // namespace mossbank
