#pragma once
// Pieces the catalogue sources share: cutting a record table out of a page, reading its rows,
// checking that no markup is left in a cell, guarding data characters that would read as marks, and
// cutting a record key out of a search page.
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringMatcher>
#include <QStringView>

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace mossbank {
class PageSteps;
}

namespace mossbank::catalogue_pages {

inline constexpr QChar kMark{char16_t(0x25BC)}; // "▼": the pages' subfield mark

// Inline: the parsers call it for every cell of every row.
inline QString removeAll(QString text, const QString &what)
{
    return text.remove(what);
}
// The same with a matcher made once, for the long markers searched for in every line of a page:
// every occurrence in the text as given, left to right, as QString::remove takes them.
QString removeAll(const QString &text, const QStringMatcher &what);

// The next `c` in `s` from `from`, -1 when none. The markup the parsers walk has its "<" and ">" a
// few characters apart, where a library search costs more to call than the characters it reads: the
// first few are looked at here, a longer stretch is left to the library's search.
inline qsizetype nextOf(QStringView s, qsizetype from, char16_t c)
{
    const qsizetype n = s.size();
    const QChar *d = s.data();
    const qsizetype near = std::min(n, from + 24);
    for (qsizetype i = from; i < near; ++i)
        if (d[i].unicode() == c)
            return i;
    return near < n ? s.indexOf(QChar(c), near) : -1;
}

// The text between start and end (start kept when asked); a missing marker fails the parse.
// `endAt`, when given, receives where the end marker stands in the page.
QString cutOrFail(const QString &page, const QString &start, const QString &end, bool keepStart,
                  qsizetype *endAt = nullptr);

// One record table a page: the parsers read the first table, so rows of the kind they read after
// its end mean a table split in two or a second record (another book's, maybe the asked one's).
// Either way no table of the page is delivered as the book's whole record: the parse fails.
void requireNoRowsAfter(const QString &page, qsizetype from, std::initializer_list<QStringView> rowMarkers);
// The same where a row is known by its tag cell: `open`, blanks, three letters or digits, blanks,
// `close` (as "<th> 245 </th>").
void requireNoTagCellsAfter(const QString &page, qsizetype from, QLatin1StringView open, QLatin1StringView close);

// The rows of a record table cut: `<tr>` ... `</tr>` (or up to the next row), in any letter case and
// with any attributes, each the texts of its cells (`<td>`, `<th>`, read whatever their attributes;
// markup inside a cell is kept for the caller's check, references are not decoded). A value running
// over lines is joined with one blank, as a browser shows it. Text before the first row is passed
// over (the header's end, a row cut at its tag); markup in a row outside its cells, a cell never
// closed, or cells without any row fail the parse.
using TableRow = QStringList;
QList<TableRow> tableRows(const QString &cut, PageSteps &steps);

// The field of a row read as tag, indicators and content: a row of fewer cells cannot be read as a
// field (its content missing, the table cut or changed) and fails the parse naming it; a row of more
// cells is markup the parser does not know. An empty row is passed over (false).
bool fieldCells(const TableRow &row, QString &tag, QString &ind, QString &content);

// The field lines of a record table cut, one per row read by fieldCells: each row's tag cell is
// checked and decoded, the step counts its content, and `line` makes the line from the tag and the
// row's indicator and content cells as the page gives them (undecoded).
QStringList fieldLinesOf(const QString &cut, PageSteps &steps,
                         const std::function<QString(const QString &tag, QString &ind, QString &content)> &line);

// Indicators of a data field given as an empty cell are two blanks (a page written without the
// blanks between its tags); a control field (00x, LDR) has none.
QString fieldIndicators(const QString &tag, const QString &ind);

bool looksLikeTag(const QString &text);

// What is left of a cell once its known tags are removed, before character references are decoded:
// a "<" there is markup the page did not have when the parser was written (a "<" of the data comes
// as "&lt;"), and it must not end up in the record.
const QString &checkedCell(const QString &cell);

// A row that starts with its tag: only its first three characters count (the rest is the field).
const QString &checkedTag(const QString &tag);

// A cell of its own holding the tag: exactly three letters or digits, nothing more ("245x" is a
// cell the page added to the tag line, never a tag).
const QString &checkedTagCell(const QString &tag);

// Data "$" and "%" would open a subfield or end the field.
QString guardMarks(QString text);

// The national pages' content cell: references decoded, "$", "%" and "&" guarded, "▼" to "$".
QString nationalContent(QString content);

// Blanks around the subfield marks of the Korea and Hanyang pages.
QString tidySubfieldBlanks(QString content, const QString &tag);

// A record key that swallowed markup means the page is not what we read it as (CatalogueKeyError).
QString checkedKey(const QString &key);
// The key between two markers of a search page, checked (CatalogueKeyError).
QString cutKey(const QString &page, const QString &start, const QString &end);

} // namespace mossbank::catalogue_pages
