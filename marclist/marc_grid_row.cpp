#include "marclist/marc_grid_row.h"

#include "core/isbn.h"
#include "core/marc_record.h"
#include "core/string_helpers.h"
#include "marclist/marc_list_access.h"
#include "platform/widgets/grid.h"

namespace mossbank {

namespace {

QString sub(const TMARC &record, const char *tag, const char *code)
{
    return StrTrim(record.GetTagItem(QString::fromLatin1(tag), QString::fromLatin1(code), false));
}

QString without(const QString &text, const QString &mark)
{
    return StrTrim(StrReplaceAll(text, mark, QString()));
}

QString given(const std::optional<QString> &value)
{
    return StrTrim(*value);
}

MarcGridCells cellsOf(const TMARC &record, QString marcText, const MarcGridSource &s)
{
    MarcGridCells c;
    if (s.no)
        c[mgcNo] = given(s.no);
    if (s.sno)
        c[mgcSno] = given(s.sno);
    if (s.searchIsbn)
        c[mgcSearchIsbn] = given(s.searchIsbn);
    const QString isbn = sub(record, "020", "a");
    c[mgcIsbn] = s.isbn ? given(s.isbn) : isbn;
    c[mgcRegNo] = sub(record, "049", "l");
    c[mgcTitle] = s.title ? given(s.title) : sub(record, "245", "a");
    c[mgcAuthor] = s.author ? given(s.author) : sub(record, "245", "d");
    c[mgcPublisher] = s.publisher ? given(s.publisher) : sub(record, "260", "b");
    c[mgcPubYear] = s.pubYear ? given(s.pubYear) : sub(record, "260", "c");
    c[mgcKdc] = sub(record, "056", "a");
    c[mgcDdc] = sub(record, "082", "a");
    c[mgcClassNo] = sub(record, "090", "a");
    c[mgcAuthorMark] = sub(record, "090", "b");
    c[mgcVolume] = sub(record, "090", "c");
    c[mgcPages] = without(sub(record, "300", "a"), QStringLiteral("p."));
    c[mgcIllus] = sub(record, "300", "b");
    c[mgcSize] = without(sub(record, "300", "c"), QStringLiteral("cm"));
    c[mgcPrice] = without(sub(record, "950", "b"), QStringLiteral("\\"));
    c[mgcSeriesTitle] = sub(record, "440", "a");
    c[mgcSeriesNo] = sub(record, "440", "v");
    c[mgcMarc] = std::move(marcText);
    c[mgcOrigin] = s.origin ? given(s.origin) : StrTrim(IsbnLanguageClass(isbn));
    c[mgcPartNo] = sub(record, "245", "n");
    c[mgcPartTitle] = sub(record, "245", "p");
    c[mgcDone] = QString();
    return c;
}

template <class Rows>
void writeCells(Rows &rows, int row, MarcGridCells &&cells)
{
    const int cols = std::min(rows.colCount(), kMarcGridColCount);
    for (int col = 1; col < cols; ++col) {
        if (cells[col])
            rows.setCell(col, row, std::move(*cells[col]));
    }
}

} // namespace

MarcGridCells MarcGridRowCells(const QString &marcText, const MarcGridSource &source)
{
    const TMARC record(marcText);
    return cellsOf(record, marcText, source);
}

MarcGridCells MarcGridRowCells(const TMARC &record, const MarcGridSource &source)
{
    return cellsOf(record, record.RawMarc(), source);
}

namespace {
void fillGrid(Grid &grid, int row, MarcGridCells &&cells)
{
    if (row == grid.rowCount())
        grid.insertRow(row); // a new row: empty and unticked
    writeCells(grid, row, std::move(cells));
    // What was filled from a record is what the row now holds: nothing of it is unsaved.
    if (MarcListAccess *list = marcListAccess())
        list->markRowClean(grid, row);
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

} // namespace mossbank
