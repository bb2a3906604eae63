/*
 * Keeps a grid's cells in packed rows and serves them to Qt's views as a table model. A packed row
 * is one block: the end offset of each cell with its form in the top bits, then the encoded bytes.
 * The block does not hold its column count, so each call must pass the count it was built with.
 * Chunks gather rows outside the model and are appended in one step. The model's own methods count
 * data rows from 1 with the header as 0, Qt's indexes from 0. Rows, ticks and ids are parallel
 * vectors that must change together.
 */
#include "platform/grid_model.h"

#include <QCollator>
#include <QLocale>
#include <QVarLengthArray>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <algorithm>
#include <cstring>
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

// Where cells are encoded before their row's block is allocated at its exact size.
std::vector<char> &scratch(std::size_t bytes)
{
    // One buffer per thread, so rows can be packed on several threads at once. The next call on
    // the same thread reuses it, so its content must be copied out before then.
    thread_local std::vector<char> buffer;
    // Grows at least to double: with 1000 bytes held, a request for 1200 makes it 2000. It is not
    // shrunk again.
    if (buffer.size() < bytes)
        buffer.resize(std::max(bytes, buffer.size() * 2));
    return buffer;
}

// The two top bits of a cell's end offset tell its form; neither set means one byte per character.
// That leaves 30 bits for the offset, which checkedEnd() enforces.
constexpr quint32 kUtf16 = 0x80000000u;
constexpr quint32 kUtf8 = 0x40000000u;
// Shorter cells stay UTF-16: there UTF-8 would save little and cost a decode per read.
constexpr qsizetype kUtf8MinChars = 64;
// Room an encoded cell may take: UTF-8 needs up to three bytes for one UTF-16 unit.
constexpr std::size_t kBytesPerChar = 3;

// UTF-8 of `n` units at `out`; -1 when the text holds a lone surrogate (which UTF-8 cannot keep).
qsizetype toUtf8(const char16_t *in, qsizetype n, char *out)
{
    char *o = out;
    qsizetype i = 0;
    while (i < n) {
#ifdef __SSE2__
        if (n - i >= 8) {
            // Eight units at once: if none has a bit set above the lowest seven, all are ASCII and
            // are narrowed to eight bytes.
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
            const __m128i high = _mm_and_si128(units, _mm_set1_epi16(short(0xff80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xffff) {
                _mm_storel_epi64(reinterpret_cast<__m128i *>(o), _mm_packus_epi16(units, units));
                i += 8;
                o += 8;
                continue;
            }
        }
#endif
        // Up to eight units one by one (a run of Hangul), then the ASCII test again.
        const qsizetype stop = std::min(n, i + 8);
        // A surrogate pair that starts on the last unit carries `i` one past `stop`, but not past
        // `n`, because the pair test looks for a second unit first.
        while (i < stop) {
            const char32_t c = in[i];
            if (c < 0x80) {
                *o++ = char(c);
                ++i;
            } else if (c < 0x800) {
                *o++ = char(0xC0 | (c >> 6));
                *o++ = char(0x80 | (c & 0x3F));
                ++i;
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                // A low surrogate that comes first, or a high one without a low one behind it,
                // ends the attempt; the caller then falls back to UTF-16.
                if (c > 0xDBFF || i + 1 >= n || in[i + 1] < 0xDC00 || in[i + 1] > 0xDFFF)
                    return -1;
                // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                const char32_t cp = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
                *o++ = char(0xF0 | (cp >> 18));
                *o++ = char(0x80 | ((cp >> 12) & 0x3F));
                *o++ = char(0x80 | ((cp >> 6) & 0x3F));
                *o++ = char(0x80 | (cp & 0x3F));
                i += 2;
            } else {
                *o++ = char(0xE0 | (c >> 12));
                *o++ = char(0x80 | ((c >> 6) & 0x3F));
                *o++ = char(0x80 | (c & 0x3F));
                ++i;
            }
        }
    }
    return o - out;
}

// Decodes UTF-8 that toUtf8 wrote (whole and valid, so nothing is checked) until the end or until
// at least `maxUnits` units are out; returns the units written.
qsizetype fromUtf8(const uchar *p, qsizetype n, char16_t *out, qsizetype maxUnits)
{
    char16_t *d = out;
    // Checked only between characters, so a pair begun with one unit left ends one unit past this
    // mark; the caller must leave room for it.
    char16_t *const enough = out + maxUnits;
    qsizetype i = 0;
    while (i < n && d < enough) {
#ifdef __SSE2__
        // The ASCII run ahead (the words between Hangul ones, the codes of a line) is widened
        // sixteen bytes at a time; of the last sixteen only the run counts.
        if (n - i >= 16 && enough - d >= 16 && p[i] < 0x80) {
            // All sixteen units are stored even when the run is shorter, and the next ones
            // overwrite the surplus. The units written so far are no more than the bytes read, so
            // sixteen bytes left in the input also mean room for sixteen units in a buffer as long
            // as the input.
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 8), _mm_unpackhi_epi8(bytes, zero));
            const unsigned wide = unsigned(_mm_movemask_epi8(bytes));
            // The lowest set bit marks the first byte that is not ASCII: three letters before a
            // Hangul syllable give a run of 3. The test of p[i] above makes the run at least 1, so
            // the loop moves on.
            const int run = wide ? __builtin_ctz(wide) : 16;
            i += run;
            d += run;
            continue;
        }
#endif
        const uchar b = p[i];
        // The first byte tells the length of the character. EA B0 80, for example, is three bytes
        // long and gives 0xA000 | 0x0C00 | 0 = U+AC00.
        if (b < 0x80) {
            *d++ = b;
            ++i;
        } else if (b >= 0xE0 && b < 0xF0) { // Hangul and the marks: the common case
            *d++ = char16_t(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
            i += 3;
        } else if (b < 0xE0) {
            *d++ = char16_t(((b & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
        } else {
            const char32_t cp = ((b & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) |
                                (p[i + 3] & 0x3F);
            *d++ = QChar::highSurrogate(cp);
            *d++ = QChar::lowSurrogate(cp);
            i += 4;
        }
    }
    return d - out;
}

// Text of characters below U+0100 (codes, numbers, dates, most short cells) is kept as one byte
// per character; a long other text as UTF-8 when that is shorter, else as UTF-16 copied as it is.
// Writes `text` at `out` (room for kBytesPerChar bytes per character) and returns the end; `form`
// tells which form was kept (0, kUtf16 or kUtf8).
char *encodeCell(QStringView text, char *out, quint32 &form)
{
    const char16_t *in = text.utf16();
    const char16_t *const end = in + text.size();
    char *to = out;
    bool wide = false;
#ifdef __SSE2__
    // Tries the one-byte form first and stops at the first unit above 0xFF. What was written until
    // then does not matter, since the other forms start again at `out`.
    for (; end - in >= 8; in += 8, to += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        const __m128i high = _mm_and_si128(units, _mm_set1_epi16(short(0xff00)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xffff) {
            wide = true;
            break;
        }
        _mm_storel_epi64(reinterpret_cast<__m128i *>(to), _mm_packus_epi16(units, units));
    }
#endif
    for (; !wide && in < end; ++in) {
        if (*in > 0xff)
            wide = true;
        else
            *to++ = char(*in);
    }
    form = 0;
    if (!wide)
        return to;
    if (text.size() >= kUtf8MinChars) {
        const qsizetype bytes = toUtf8(text.utf16(), text.size(), out);
        // UTF-8 must beat two bytes per character. Of 100 characters, 40 Hangul and 60 ASCII take
        // 120 + 60 = 180 bytes and are kept as UTF-8; 60 Hangul and 40 ASCII take 220 against 200
        // and stay UTF-16.
        if (bytes >= 0 && bytes < text.size() * qsizetype(sizeof(char16_t))) {
            form = kUtf8;
            return out + bytes;
        }
    }
    form = kUtf16;
    const std::size_t bytes = std::size_t(text.size()) * sizeof(char16_t);
    // Copied as bytes because the cell before may have ended at an odd offset. This form keeps
    // lone surrogates too.
    std::memcpy(out, text.utf16(), bytes);
    return out + bytes;
}

quint32 checkedEnd(std::size_t bytes)
{
    // The largest offset that leaves the two form bits free; a larger one would be read back as
    // another form.
    if (bytes > 0x3fffffffu)
        throw std::length_error("grid: row too long");
    return quint32(bytes);
}
} // namespace

// ---------------------------------------------------------------------------------------------
GridPackedRow GridPackedRow::allocate(int cols, std::size_t dataBytes)
{
    GridPackedRow row;
    // The ends come first, then the bytes rounded up to whole quint32 units: 3 columns and 5 bytes
    // take 3 + 2 units. Nothing is initialised, so the caller must fill every end.
    row.m_block.reset(new quint32[std::size_t(cols) + (dataBytes + 3) / 4]);
    return row;
}

GridPackedRow GridPackedRow::pack(const QString *cells, int count, int cols)
{
    // Cells beyond `cols` are dropped; columns beyond `count` become empty.
    count = std::min(count, cols);
    std::size_t bound = 0;
    for (int c = 0; c < count; ++c)
        bound += std::size_t(cells[c].size()) * kBytesPerChar;
    // A row of empty cells gets no block at all, so the other methods must expect a null one.
    if (bound == 0)
        return {};
    std::vector<char> &buffer = scratch(bound);
    QVarLengthArray<quint32, 64> ends(cols);
    char *const base = buffer.data();
    char *out = base;
    for (int c = 0; c < cols; ++c) {
        quint32 form = 0;
        if (c < count && !cells[c].isEmpty())
            out = encodeCell(cells[c], out, form);
        // An empty cell repeats the end of the one before, which makes its length zero: "AB", "",
        // "C" give the ends 2, 2, 3.
        ends[c] = checkedEnd(std::size_t(out - base)) | form;
    }
    const std::size_t used = std::size_t(out - base);
    GridPackedRow row = allocate(cols, used);
    std::memcpy(row.m_block.get(), ends.constData(), std::size_t(cols) * sizeof(quint32));
    std::memcpy(row.bytes(cols), base, used);
    return row;
}

QByteArrayView GridPackedRow::stored(int cols, int col) const
{
    // Without a block each cell is empty. `col` is not checked here and must lie within `cols`.
    if (!m_block)
        return {};
    const quint32 from = start(col);
    return QByteArrayView(bytes(cols) + from, qsizetype(end(col) - from));
}

QString GridPackedRow::cell(int cols, int col, qsizetype maxChars) const
{
    const QByteArrayView raw = stored(cols, col);
    if (raw.isEmpty())
        return {};
    const char *data = raw.data();
    const qsizetype size = raw.size();
    if (m_block[col] & Utf8) {
        // A UTF-8 byte gives at most one unit; a cut text may end one unit long (a surrogate pair).
        const qsizetype limit = maxChars >= 0 ? std::min(size, maxChars + 1) : size;
        QString text(limit, Qt::Uninitialized);
        const qsizetype units = fromUtf8(reinterpret_cast<const uchar *>(data), size,
                                         reinterpret_cast<char16_t *>(text.data()), maxChars >= 0 ? maxChars : size);
        // The limit counts UTF-16 units, and the decoder may have written one more to finish a
        // pair.
        text.truncate(maxChars >= 0 ? std::min(units, maxChars) : units);
        return text;
    }
    const bool utf16 = m_block[col] & Utf16;
    // Sizes are in bytes: a UTF-16 cell has half as many characters, a one-byte cell just as many.
    qsizetype chars = utf16 ? size / qsizetype(sizeof(char16_t)) : size;
    if (maxChars >= 0)
        chars = std::min(chars, maxChars);
    if (!utf16)
        return QString::fromLatin1(data, chars);
    QString text(chars, Qt::Uninitialized);
    std::memcpy(text.data(), data, std::size_t(chars) * sizeof(char16_t));
    return text;
}

QByteArray GridPackedRow::cellUtf8(int cols, int col) const
{
    const QByteArrayView raw = stored(cols, col);
    if (raw.isEmpty())
        return {};
    const char *data = raw.data();
    const qsizetype size = raw.size();
    // These bytes go out as they are; the other forms are converted.
    if (m_block[col] & Utf8)
        return QByteArray(data, size);
    if (m_block[col] & Utf16)
        return QStringView(reinterpret_cast<const char16_t *>(data), size / qsizetype(sizeof(char16_t))).toUtf8();
    return QLatin1String(data, size).toString().toUtf8();
}

void GridPackedRow::setCell(int cols, int col, QStringView text)
{
    // The byte range the cell takes now; for a row without a block everything counts as zero.
    const quint32 oldFrom = m_block ? start(col) : 0;
    const quint32 oldTo = m_block ? end(col) : 0;
    const std::size_t oldTotal = m_block ? end(cols - 1) : 0;
    // The new text is encoded before anything is changed, because its length and form decide
    // whether the block can stay.
    std::vector<char> &buffer = scratch(std::size_t(text.size()) * kBytesPerChar);
    quint32 form = 0;
    std::size_t added = 0;
    if (!text.isEmpty())
        added = std::size_t(encodeCell(text, buffer.data(), form) - buffer.data());
    // The form must match as well as the length: four Latin letters and two Hangul syllables both
    // take 4 bytes, but the flags in the block would then be wrong.
    if (m_block && added == oldTo - oldFrom && (m_block[col] & FormMask) == form) {
        // Same room (a renumbered row, an edit of a code): no new block.
        if (added)
            std::memcpy(bytes(cols) + oldFrom, buffer.data(), added);
        return;
    }
    const std::size_t total = oldTotal - (oldTo - oldFrom) + added;
    // The last text of the row is gone, so it returns to the state without a block.
    if (total == 0) {
        m_block.reset();
        return;
    }
    // The new block is built beside the old one, so a row that grows too long throws with the old
    // content still in place.
    GridPackedRow row = allocate(cols, total);
    // Signed, as the cell may shrink: going from 5 bytes to 2 moves the ends of all later columns
    // by -3.
    const std::ptrdiff_t shift = std::ptrdiff_t(added) - std::ptrdiff_t(oldTo - oldFrom);
    for (int c = 0; c < cols; ++c) {
        const quint32 flags = m_block ? (m_block[c] & FormMask) : 0;
        const std::size_t oldEnd = m_block ? end(c) : 0;
        if (c < col)
            row.m_block[c] = m_block ? m_block[c] : 0;
        else if (c == col)
            row.m_block[c] = checkedEnd(oldFrom + added) | form;
        else
            row.m_block[c] = checkedEnd(std::size_t(std::ptrdiff_t(oldEnd) + shift)) | flags;
    }
    // The bytes before the cell, the new text and the bytes after it are joined here; the old
    // block must live until the last copy is done.
    char *out = row.bytes(cols);
    if (m_block)
        std::memcpy(out, bytes(cols), oldFrom);
    if (added)
        std::memcpy(out + oldFrom, buffer.data(), added);
    if (m_block)
        std::memcpy(out + oldFrom + added, bytes(cols) + oldTo, oldTotal - oldTo);
    m_block = std::move(row.m_block);
}

void GridPackedRow::setColCount(int oldCols, int newCols)
{
    if (!m_block || oldCols == newCols)
        return;
    const int keep = std::min(oldCols, newCols);
    // The ends rise from column to column, so the end of the last kept column is also the size of
    // all kept text. This needs at least one column on both sides.
    const std::size_t used = end(keep - 1);
    if (used == 0) {
        m_block.reset();
        return;
    }
    GridPackedRow row = allocate(newCols, used);
    // Added columns end where the text ends and so are empty; the bytes of cut columns lie behind
    // `used` and are not copied.
    for (int c = 0; c < newCols; ++c)
        row.m_block[c] = c < keep ? m_block[c] : quint32(used);
    std::memcpy(row.bytes(newCols), bytes(oldCols), used);
    m_block = std::move(row.m_block);
}

GridPackedRow GridPackedRow::clone(int cols) const
{
    if (!m_block)
        return {};
    const std::size_t used = end(cols - 1);
    GridPackedRow row = allocate(cols, used);
    // Ends and bytes lie one after the other in the block, so a single copy takes both.
    std::memcpy(row.m_block.get(), m_block.get(), std::size_t(cols) * sizeof(quint32) + used);
    return row;
}

// ---------------------------------------------------------------------------------------------
GridChunk::GridChunk(int colCount, int reserveRows) : m_cols(std::max(1, colCount))
{
    if (reserveRows > 0) {
        m_rows.reserve(std::size_t(reserveRows));
        m_ticks.reserve(std::size_t(reserveRows));
    }
}

int GridChunk::addRow()
{
    // Packing gives up the plain rows, so new ones can be added only before pack() or after
    // clear().
    if (m_isPacked)
        throw std::logic_error("grid: rows added to a packed chunk");
    m_rows.push_back(std::make_unique<QString[]>(m_cols));
    m_ticks.push_back(0);
    // The count is also the number of the new row, as chunk rows count from 1.
    return size();
}

void GridChunk::checkRow(int row) const
{
    if (row < 1 || row > size())
        outOfRange("chunk row", row);
}

const QString &GridChunk::at(int col, int row) const
{
    if (col < 0 || col >= m_cols)
        outOfRange("column", col);
    checkRow(row);
    // A packed cell has no QString to refer to; cell() reads it in both states.
    if (m_isPacked)
        throw std::logic_error("grid: a cell of a packed chunk set");
    return m_rows[row - 1][col];
}

QString &GridChunk::at(int col, int row)
{
    // The checks live in the const version. Casting const away is allowed because this object is
    // not const here.
    return const_cast<QString &>(std::as_const(*this).at(col, row));
}

QString GridChunk::cell(int col, int row) const
{
    if (m_isPacked) {
        if (col < 0 || col >= m_cols)
            outOfRange("column", col);
        checkRow(row);
        return m_packed[std::size_t(row - 1)].cell(m_cols, col);
    }
    return at(col, row);
}

void GridChunk::pack()
{
    // A second call does nothing. Once packed, cell texts can be read but no longer set.
    if (m_isPacked)
        return;
    m_packed.reserve(m_rows.size());
    for (GridRowCells &cells : m_rows) {
        m_packed.push_back(GridPackedRow::pack(cells.get(), m_cols, m_cols));
        cells.reset(); // the row's texts go as soon as they are packed
    }
    m_rows.clear();
    m_isPacked = true;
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
    checkRow(row);
    return m_ticks[row - 1] != 0;
}

void GridChunk::setChecked(int row, bool checked)
{
    if (row < 1 || row > size())
        outOfRange("chunk row", row);
    // Ticks are kept apart from the cells, so they can still be changed after pack().
    m_ticks[row - 1] = checked ? 1 : 0;
}

void GridChunk::clear()
{
    m_rows.clear();
    m_packed.clear();
    // The chunk can take rows again, with the same column count.
    m_isPacked = false;
    m_ticks.clear();
}

// ---------------------------------------------------------------------------------------------
GridModel::GridModel(int colCount, QObject *parent)
    : QAbstractTableModel(parent), m_cols(std::max(1, colCount))
{
    // There is at least one column, which the packed rows rely on when they look up the end of the
    // last one.
    m_headers.resize(m_cols);
    m_styles.resize(m_cols, GridSortStyle::Auto);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows. The header row is not
    // counted either.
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
        // The limit is passed down so that a long cell is decoded only as far as it is shown; the
        // edit role below reads the whole text.
        QString shown = at(index.column(), index.row() + 1, DisplayLimit);
        // A row is one line high: several lines are shown as one.
        if (shown.contains(QLatin1Char('\n')) || shown.contains(QLatin1Char('\r'))) {
            // Replaced as a pair first, or each such line break would become two spaces.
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
        // Setting the state it already has counts as success but sends no signals.
        if (bool(m_ticks[index.row()]) == checked)
            return true;
        setChecked(row, checked);
        return true;
    }
    // flags() decides what may be edited, so the tick column is refused here even in an editable
    // grid.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    if (at(index.column(), row) == text)
        return true;
    m_rows[row - 1].setCell(m_cols, index.column(), text);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    // Sent only for edits that come through the view's path; setCell() and setCells() announce
    // dataChanged alone.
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
        return m_userTicks ? f | Qt::ItemIsUserCheckable : f;
    if (m_editable)
        f |= Qt::ItemIsEditable;
    return f;
}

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
    // The blocks are still laid out for the old column count, so they must be rebuilt before
    // m_cols changes; the other way round their ends and bytes would be misread.
    for (int r = 0; r < rows; ++r)
        m_rows[r].setColCount(m_cols, cols);
    m_cols = cols;
    m_headers.resize(cols);
    m_styles.resize(cols, GridSortStyle::Auto);
    if (cols > keep)
        endInsertColumns();
    else
        endRemoveColumns();
}

void GridModel::setGridRowCount(int rows)
{
    // `rows` includes the header row: 5 means 4 data rows, and 0 and 1 both mean none.
    const int wanted = std::max(0, rows - 1);
    const int have = dataRows();
    if (wanted > have) {
        // New rows go in as a chunk of blank ones, so ids, ticks and signals are handled in one
        // place.
        GridChunk chunk(m_cols, wanted - have);
        for (int i = have; i < wanted; ++i)
            chunk.addRow();
        appendRows(std::move(chunk));
    } else if (wanted < have) {
        beginRemoveRows({}, wanted, have - 1);
        // The ticks of the rows to go are taken off the count while they can still be read.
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

QString GridModel::cell(int col, int row, qsizetype maxChars) const
{
    // Reading outside the grid gives an empty text, whereas setCell() throws.
    if (col < 0 || col >= m_cols || row < 0 || row > dataRows())
        return {};
    if (row == 0)
        return maxChars >= 0 ? m_headers[col].left(maxChars) : m_headers[col];
    return at(col, row, maxChars);
}

QByteArray GridModel::cellUtf8(int col, int row) const
{
    if (col < 0 || col >= m_cols || row < 0 || row > dataRows())
        return {};
    if (row == 0)
        return m_headers[col].toUtf8();
    return m_rows[row - 1].cellUtf8(m_cols, col);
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
    m_rows[row - 1].setCell(m_cols, col, text);
    const QModelIndex i = index(row - 1, col);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

void GridModel::setCells(std::vector<CellWrite> writes)
{
    if (writes.empty())
        return;
    // The bounds start inside out, so the first write sets all four.
    int top = dataRows(), bottom = 1, left = m_cols, right = 0;
    // Every position is checked before the first cell is written, so a bad one throws with the
    // grid unchanged. If a cell is named twice, the later write stays.
    for (const CellWrite &w : writes) {
        checkCol(w.col);
        checkRow(w.row, false);
        top = std::min(top, w.row);
        bottom = std::max(bottom, w.row);
        left = std::min(left, w.col);
        right = std::max(right, w.col);
    }
    for (CellWrite &w : writes) {
        m_rows[w.row - 1].setCell(m_cols, w.col, w.text);
        w.text = QString();
    }
    // One signal covers the rectangle around all writes, including cells between them that did not
    // change: row 5, column 2 and row 3, column 4 report rows 3 to 5, columns 2 to 4.
    emit dataChanged(index(top - 1, left), index(bottom - 1, right), {Qt::DisplayRole, Qt::EditRole});
}

void GridModel::setHeaderTexts(const QStringList &texts)
{
    for (int c = 0; c < m_cols; ++c)
        m_headers[c] = c < texts.size() ? texts[c] : QString();
    emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
}

void GridModel::setCheckColumn(bool on)
{
    if (on == m_checkColumn)
        return;
    m_checkColumn = on;
    // No roles are named, which tells the views to refresh everything in the first column.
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
    m_rows.insert(m_rows.begin() + (row - 1), GridPackedRow());
    m_ticks.insert(m_ticks.begin() + (row - 1), quint8(0));
    // Each new row takes the next number, and clearRows() does not restart the count, so the id of
    // a removed row is not given out again.
    m_ids.insert(m_ids.begin() + (row - 1), m_nextId++);
    idsMoved();
    endInsertRows();
}

void GridModel::removeGridRow(int row)
{
    checkRow(row, false);
    // Read before the erase; afterwards this place belongs to the next row.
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

void GridModel::appendChunk(const GridChunk &chunk, GridChunk *consumed)
{
    // `consumed` is either null or the same chunk as `chunk`. In the second case each source row
    // is released once it has been stored, so that a large chunk is not held twice.
    const int n = chunk.size();
    if (n == 0)
        return;
    const int first = dataRows();
    beginInsertRows({}, first, first + n - 1);
    // Narrower chunks are padded, wider ones cut to the grid's columns.
    for (int r = 0; r < n; ++r) {
        if (chunk.m_isPacked) {
            // Copied even from a chunk given up: rows packed on a helper thread sit in its heap
            // between its short-lived texts, and would keep those pages from being reused.
            GridPackedRow row = chunk.m_packed[std::size_t(r)].clone(chunk.m_cols);
            // The clone still has the chunk's column count and is brought to the grid's before it
            // is stored.
            row.setColCount(chunk.m_cols, m_cols);
            m_rows.push_back(std::move(row));
            if (consumed)
                consumed->m_packed[std::size_t(r)] = GridPackedRow();
            continue;
        }
        m_rows.push_back(GridPackedRow::pack(chunk.m_rows[r].get(), chunk.m_cols, m_cols));
        if (consumed)
            consumed->m_rows[r].reset();
    }
    int ticked = 0;
    for (quint8 t : chunk.m_ticks) {
        // Brought to 0 or 1, since the count of ticked rows is kept by adding and subtracting
        // these values.
        m_ticks.push_back(t ? 1 : 0);
        ticked += t ? 1 : 0;
        m_ids.push_back(m_nextId++);
    }
    idsMoved();
    m_ticked += ticked;
    endInsertRows();
    if (ticked)
        emit checksChanged();
}

void GridModel::appendRows(GridChunk &&chunk)
{
    appendChunk(chunk, &chunk);
    chunk.clear();
}

void GridModel::appendRows(const GridChunk &chunk)
{
    appendChunk(chunk, nullptr);
}

void GridModel::clearRows()
{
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

void GridModel::reserveRows(int rows)
{
    m_rows.reserve(std::size_t(std::max(0, rows)));
    m_ticks.reserve(std::size_t(std::max(0, rows)));
    m_ids.reserve(std::size_t(std::max(0, rows)));
}

// A row outside the grid counts as not ticked; setChecked() throws for it.
bool GridModel::isChecked(int row) const
{
    return row >= 1 && row <= dataRows() && m_ticks[row - 1];
}

void GridModel::setChecked(int row, bool checked)
{
    checkRow(row, false);
    quint8 &tick = m_ticks[row - 1];
    if (bool(tick) == checked)
        return;
    tick = checked ? 1 : 0;
    m_ticked += checked ? 1 : -1;
    emitChecksChanged(row, row);
}

void GridModel::emitChecksChanged(int firstRow, int lastRow)
{
    // An empty grid arrives here as rows 1 to 0 and must not form an index. The checksChanged
    // signal goes out in any case.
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
    // One entry per data row, the first for row 1; another length throws before anything is
    // changed.
    if (int(ticks.size()) != dataRows())
        throw std::invalid_argument("grid: tick vector does not match the rows");
    int count = 0;
    for (int i = 0; i < dataRows(); ++i) {
        m_ticks[i] = ticks[i] ? 1 : 0;
        count += m_ticks[i];
    }
    m_ticked = count;
    emitChecksChanged(1, dataRows());
}

int GridModel::removeChecked()
{
    if (m_ticked == 0)
        return 0;
    const int rows = dataRows();
    // A reset replaces one removal signal per row, but makes views give up their selection and
    // persistent indexes.
    beginResetModel();
    int kept = 0;
    for (int r = 0; r < rows; ++r) {
        if (m_ticks[r])
            continue;
        // `kept` does not run ahead of `r`, so the target place was already dealt with. With the
        // second of four rows ticked, the third moves to the second place and the fourth to the
        // third.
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
    emit rowsCompacted(removed);
    emit checksChanged();
    return removed;
}

void GridModel::renumber(int col)
{
    checkCol(col);
    for (int r = 1; r <= dataRows(); ++r)
        m_rows[r - 1].setCell(m_cols, col, QString::number(r));
    // One signal for the whole column, after all the numbers are written.
    if (dataRows() > 0)
        emit dataChanged(index(0, col), index(dataRows() - 1, col), {Qt::DisplayRole, Qt::EditRole});
}

quint64 GridModel::rowId(int row) const
{
    checkRow(row, false);
    return m_ids[row - 1];
}

void GridModel::idsMoved()
{
    // Must follow each change to m_ids; otherwise rowOfId() would answer from an index with
    // outdated positions.
    m_idIndexValid = false;
    m_scansSinceMove = 0;
}

int GridModel::rowOfId(quint64 id) const
{
    // A lookup or two after a change scan the ids; a run of lookups (a window checking its
    // unsaved rows) builds an index once.
    if (!m_idIndexValid && ++m_scansSinceMove <= 2) {
        // Rows count from 1, so 0 can stand for an id that is not in the grid.
        const auto it = std::find(m_ids.begin(), m_ids.end(), id);
        return it == m_ids.end() ? 0 : int(it - m_ids.begin()) + 1;
    }
    // The first two lookups after a change have returned above, so the third builds the index and
    // later ones use it until the rows move again.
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
    m_styles[col] = style;
}

namespace {
// One column's sort keys, made once per sort.
struct ColumnKeys {
    // The order of the names is the sort order: ascending puts empty cells first, then numbers,
    // then texts, so "abc", "10", "" and "9" become "", "9", "10", "abc". Descending turns all of
    // it round.
    enum Rank : quint8 { Empty, Number, Text };
    std::vector<quint8> rank;
    std::vector<double> number;
    // Optional because a sort key has no default state; it is unset for empty cells, numbers and
    // overlong texts.
    std::vector<std::optional<QCollatorSortKey>> text;
    std::vector<QString> longText; // the cells too long for a key, read out once
    Qt::SortOrder order = Qt::AscendingOrder;
    int col = 0;
};

bool readNumber(const QString &text, double &value)
{
    bool ok = false;
    // The C locale reads numbers the same way whatever the user's settings are.
    value = QLocale::c().toDouble(QStringView(text).trimmed(), &ok);
    // Infinity and NaN are treated as text; a NaN among the numbers has no place in an order and
    // would break the sort.
    return ok && std::isfinite(value);
}
} // namespace

void GridModel::sort(const QList<GridSortKey> &keys)
{
    const int rows = dataRows();
    QList<GridSortKey> valid;
    for (const GridSortKey &k : keys)
        if (k.col >= 0 && k.col < m_cols)
            valid.append(k);
    if (rows < 2 || valid.isEmpty()) {
        // Sent even when there is nothing to move, so whoever waits for the end of a sort gets it.
        emit sorted();
        return;
    }

    QCollator collator{QLocale(QLocale::Korean, QLocale::SouthKorea)};
    collator.setCaseSensitivity(Qt::CaseSensitive);
    collator.setNumericMode(false);

    std::vector<ColumnKeys> columns(valid.size());
    for (qsizetype k = 0; k < valid.size(); ++k) {
        ColumnKeys &ck = columns[k];
        ck.col = valid[k].col;
        ck.order = valid[k].order;
        ck.rank.resize(rows);
        ck.number.resize(rows);
        ck.text.resize(rows);
        ck.longText.resize(rows);
        // With any other style digits sort as text, where "10" comes before "9".
        const bool autoStyle = m_styles[ck.col] == GridSortStyle::Auto;
        for (int r = 0; r < rows; ++r) {
            const QString cell = m_rows[r].cell(m_cols, ck.col);
            if (cell.isEmpty()) {
                ck.rank[r] = ColumnKeys::Empty;
            } else if (autoStyle && readNumber(cell, ck.number[r])) {
                ck.rank[r] = ColumnKeys::Number;
            } else {
                ck.rank[r] = ColumnKeys::Text;
                if (cell.size() <= KeyLimit)
                    ck.text[r].emplace(collator.sortKey(cell));
                else
                    ck.longText[r] = cell;
            }
        }
    }

    auto compare = [&](const ColumnKeys &ck, int a, int b) -> int {
        // Cells of different ranks are decided here, so the cases below compare like with like.
        if (ck.rank[a] != ck.rank[b])
            return ck.rank[a] < ck.rank[b] ? -1 : 1;
        switch (ck.rank[a]) {
        case ColumnKeys::Number:
            return ck.number[a] < ck.number[b] ? -1 : ck.number[b] < ck.number[a] ? 1 : 0;
        case ColumnKeys::Text:
            if (ck.text[a] && ck.text[b])
                return ck.text[a]->compare(*ck.text[b]);
            // At least one of the two is too long for a key. Its text was set aside; a short one
            // is read from its row again.
            return collator.compare(ck.text[a] ? m_rows[a].cell(m_cols, ck.col) : ck.longText[a],
                                    ck.text[b] ? m_rows[b].cell(m_cols, ck.col) : ck.longText[b]);
        default:
            return 0;
        }
    };

    std::vector<int> order(rows);
    std::iota(order.begin(), order.end(), 0);
    // Stable, so rows equal in every key keep their present order. It sorts row numbers only,
    // because the comparison still reads m_rows at the old places.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const ColumnKeys &ck : columns) {
            const int c = compare(ck, a, b);
            // The first key that differs decides; later keys only break ties. Equal rows must give
            // false in both directions, as the sort requires.
            if (c != 0)
                return ck.order == Qt::AscendingOrder ? c < 0 : c > 0;
        }
        return false;
    });

    // Must come before any row moves, so that views can note their positions while the old order
    // still holds.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<GridPackedRow> cells(rows);
    std::vector<quint8> ticks(rows);
    std::vector<quint64> ids(rows);
    std::vector<int> newRowOf(rows);
    for (int n = 0; n < rows; ++n) {
        const int old = order[n];
        // The reverse of `order`, which gives the old row for each new place: with order 2, 0, 1
        // old row 2 goes to 0, row 0 to 1 and row 1 to 2.
        newRowOf[old] = n;
        cells[n] = std::move(m_rows[old]);
        // Ticks and ids travel with their rows, so the number of ticked rows stays as it was.
        ticks[n] = m_ticks[old];
        ids[n] = m_ids[old];
    }
    m_rows = std::move(cells);
    m_ticks = std::move(ticks);
    m_ids = std::move(ids);
    idsMoved();

    // These indexes still hold the old rows. Pointing them to the new places keeps the selection
    // and the current cell on the same data.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after.append(index(newRowOf[i.row()], i.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    emit sorted();
}

} // namespace mossbank
