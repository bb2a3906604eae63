#include "marclist/marc_grid_row.h"

#include "core/isbn.h"
#include "core/marc_record.h"
#include "core/string_helpers.h"
#include "platform/widgets/grid.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mossbank {

namespace {

// The tags a row reads, and the first line of each in one record.
enum TagIndex { T020, T049, T056, T082, T090, T245, T260, T300, T440, T950, TagCount };
constexpr char16_t kTags[TagCount][3] = {{u'0', u'2', u'0'}, {u'0', u'4', u'9'}, {u'0', u'5', u'6'}, {u'0', u'8', u'2'},
                                         {u'0', u'9', u'0'}, {u'2', u'4', u'5'}, {u'2', u'6', u'0'}, {u'3', u'0', u'0'},
                                         {u'4', u'4', u'0'}, {u'9', u'5', u'0'}};

// Where the line that starts at `i` ends (at a CR, an LF or `n`): eight units a step, as most lines
// of a record run to tens or hundreds of characters.
qsizetype lineEnd(const char16_t *p, qsizetype i, qsizetype n)
{
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i lf = _mm_set1_epi16(u'\n');
    for (; n - i >= 8; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf)));
        if (hits)
            return i + __builtin_ctz(unsigned(hits)) / 2;
    }
#endif
    while (i < n && p[i] != u'\r' && p[i] != u'\n')
        ++i;
    return i;
}

// Sized views: a bare pointer would be measured again on every compare.
QStringView tagOf(TagIndex t)
{
    return QStringView(kTags[t], 3);
}

// One pass over the record's lines instead of one per value: a 100,000-record file fills in
// a fraction of the time. The values are read from the first line of each tag, as GetTagItem does.
class FirstLines {
public:
    explicit FirstLines(QStringView marcText)
    {
        int missing = TagCount;
        qsizetype i = 0;
        const qsizetype n = marcText.size();
        const char16_t *const p = marcText.utf16();
        while (i < n && missing > 0) {
            const qsizetype end = lineEnd(p, i, n);
            const QStringView line = marcText.mid(i, end - i);
            if (line.size() >= 3) {
                const char16_t a = line[0].unicode(), b = line[1].unicode(), c = line[2].unicode();
                for (int t = 0; t < TagCount; ++t) {
                    if (kTags[t][0] == a && kTags[t][1] == b && kTags[t][2] == c && m_lines[t].isNull()) {
                        m_lines[t] = line;
                        --missing;
                        break;
                    }
                }
            }
            i = end + 1;
        }
    }

    // The cleaned value of subfield `code` of the tag's first line, trimmed.
    QString sub(TagIndex t, char16_t code) const { return StrTrim(raw(t, code)); }

    // The cleaned value as the record's own GetTagItem gives it, untrimmed.
    QString raw(TagIndex t, char16_t code) const
    {
        if (m_lines[t].isNull())
            return QString();
        const char16_t sSub[1] = {code};
        return marc_detail::subfieldValueOfLine(m_lines[t], tagOf(t), QStringView(sSub, 1), false);
    }

private:
    QStringView m_lines[TagCount];
};

QString without(const QString &text, const QString &mark)
{
    return StrTrim(StrReplaceAll(text, mark, QString()));
}

QString given(const std::optional<QString> &value)
{
    return StrTrim(*value);
}

MarcGridCells cellsOf(const QString &recordText, QString marcText, const MarcGridSource &s)
{
    const FirstLines f(recordText);
    MarcGridCells c;
    if (s.no)
        c[mgcNo] = given(s.no);
    if (s.sno)
        c[mgcSno] = given(s.sno);
    if (s.searchIsbn)
        c[mgcSearchIsbn] = given(s.searchIsbn);
    QString isbn;
    // The book's one key ("978-89-… (pbk.)", "89-…-x" typed), as every writer stores it; for a
    // record whose 020 holds no ISBN, the text a writer stores for it.
    if (s.isbnOrCancelled && !s.isbn) {
        isbn = StoredIsbnOfRecord(recordText, u'a');
        if (isbn.isEmpty())
            isbn = StoredIsbnOfRecord(recordText, u'z');
        c[mgcIsbn] = isbn;
    } else {
        isbn = StoredIsbnOfRecord(recordText);
        c[mgcIsbn] = s.isbn ? given(s.isbn) : isbn;
    }
    c[mgcRegNo] = f.sub(T049, u'l');
    c[mgcTitle] = s.title ? given(s.title) : f.sub(T245, u'a');
    if (s.author)
        c[mgcAuthor] = given(s.author);
    else if (QString d = f.sub(T245, u'd'); d.isEmpty() && s.authorOrResponsibility)
        c[mgcAuthor] = f.sub(T245, u'c');
    else
        c[mgcAuthor] = std::move(d);
    c[mgcPublisher] = s.publisher ? given(s.publisher) : f.sub(T260, u'b');
    c[mgcPubYear] = s.pubYear ? given(s.pubYear) : f.sub(T260, u'c');
    c[mgcKdc] = f.sub(T056, u'a');
    c[mgcDdc] = f.sub(T082, u'a');
    c[mgcClassNo] = f.sub(T090, u'a');
    c[mgcAuthorMark] = f.sub(T090, u'b');
    c[mgcVolume] = f.sub(T090, u'c');
    c[mgcPages] = without(f.sub(T300, u'a'), QStringLiteral("p."));
    c[mgcIllus] = f.sub(T300, u'b');
    c[mgcSize] = without(f.sub(T300, u'c'), QStringLiteral("cm"));
    c[mgcPrice] = without(f.sub(T950, u'b'), QStringLiteral("\\"));
    c[mgcSeriesTitle] = f.sub(T440, u'a');
    c[mgcSeriesNo] = f.sub(T440, u'v');
    c[mgcMarc] = std::move(marcText);
    if (s.origin)
        c[mgcOrigin] = given(s.origin);
    else // the language of an ISBN: a text that holds none has no class
        c[mgcOrigin] = IsbnLanguageClass(IsbnFromMarcText(isbn));
    c[mgcPartNo] = f.sub(T245, u'n');
    c[mgcPartTitle] = f.sub(T245, u'p');
    c[mgcDone] = QString();
    return c;
}

// The grid packs a row's texts into one block of its own, so they are handed over as they are:
// sharing repeated values or trimming spare room here would only cost time.
template <class Rows>
void writeCells(Rows &rows, int row, MarcGridCells &&cells)
{
    const int cols = std::min(rows.colCount(), kMarcGridColCount);
    for (int col = 1; col < cols; ++col) {
        if (!cells[col])
            continue;
        rows.setCell(col, row, std::move(*cells[col]));
    }
}

} // namespace

// Values are read as the record model reads them: from its MARC text with the marks made visible.
MarcGridCells MarcGridRowCells(const QString &marcText, const MarcGridSource &source)
{
    if (LooksLikeIsoRecord(marcText))
        return cellsOf(TMARC(marcText).RawMarc(), marcText, source);
    return cellsOf(MarcDelimToVisible(marcText), marcText, source);
}

MarcGridCells MarcGridRowCells(const TMARC &record, const MarcGridSource &source)
{
    return cellsOf(record.RawMarc(), record.RawMarc(), source);
}

MarcGridCells MarcGridRowCells(const RTMARC &record, const MarcGridSource &source)
{
    return cellsOf(record.RawMarc(), record.RawMarc(), source);
}

namespace {
void fillGrid(Grid &grid, int row, MarcGridCells &&cells)
{
    if (row == grid.rowCount())
        grid.insertRow(row); // a new row: empty and unticked
    writeCells(grid, row, std::move(cells));
    // The grid's owner learns that the row now holds a record as filled, not an edit to keep.
    emit grid.rowFilled(row);
}

void fillChunk(GridChunk &chunk, int row, MarcGridCells &&cells)
{
    if (row == chunk.size() + 1)
        chunk.addRow();
    writeCells(chunk, row, std::move(cells));
}
} // namespace

void FillMarcGridRow(Grid &grid, int row, const QString &marcText, const MarcGridSource &source)
{
    fillGrid(grid, row, MarcGridRowCells(marcText, source));
}

void FillMarcGridRow(Grid &grid, int row, const TMARC &record, const MarcGridSource &source)
{
    fillGrid(grid, row, MarcGridRowCells(record, source));
}

void FillMarcGridRow(GridChunk &chunk, int row, const QString &marcText, const MarcGridSource &source)
{
    fillChunk(chunk, row, MarcGridRowCells(marcText, source));
}

void FillMarcGridRow(GridChunk &chunk, int row, const TMARC &record, const MarcGridSource &source)
{
    fillChunk(chunk, row, MarcGridRowCells(record, source));
}

void FillMarcGridRow(Grid &grid, int row, const RTMARC &record, const MarcGridSource &source)
{
    fillGrid(grid, row, MarcGridRowCells(record, source));
}

void FillMarcGridRow(GridChunk &chunk, int row, const RTMARC &record, const MarcGridSource &source)
{
    fillChunk(chunk, row, MarcGridRowCells(record, source));
}

} // namespace mossbank
