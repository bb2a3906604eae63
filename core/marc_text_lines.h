#pragma once
// Line work on MARC text ("$" subfield delimiter, "%" field end, "&" record end), shared by the
// author-mark writer, the record check and the editors' batch edits.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace mossbank {

// The lines of a text: CR LF, a lone CR and a lone LF each end a line. A final line terminator
// does not start another (empty) line; empty lines inside the text are kept.
QStringList splitMarcLines(QStringView text);

// The lines joined into MARC text, CR LF after every line (the last one too).
QString joinMarcLines(const QStringList &lines);

// Where a line's content ends: before its trailing "%" and "&" marks.
qsizetype fieldContentEnd(QStringView line);

// How insertLineByTag finds its place. The default compares every line's first three characters.
struct LineOrder {
    // Lines whose first three characters are not digits (an empty line, a damaged tag) are passed
    // over instead of compared.
    bool digitTagsOnly = false;
    // A greater tag on the very first line does not count: the new line goes to the end then
    // (the batch edits have always placed lines so).
    bool firstLineAppends = false;
    // Appending after a last line that ends the record ("&") moves the mark to the new last line,
    // or puts the new line before a last line that is the mark alone.
    bool keepRecordEndLast = false;
};
// The batch edits' order: damaged lines passed over, a greater first line appends, "&" stays last.
inline constexpr LineOrder kBatchLineOrder{true, true, true};

// True for a line whose first three characters are ASCII digits.
bool hasDigitTag(QStringView line);

// Inserts `line` before the first line whose tag (its first three characters) sorts above the new
// line's tag; at the end when there is none. Nothing else moves. Returns the index it got.
qsizetype insertLineByTag(QStringList &lines, const QString &line, LineOrder order = {});

// The value of the first subfield `code` of a line: `begin` is just after "$" + code, `end` at the
// next "$", "%" or "&" (or the line's end). Not found: begin = end = -1.
struct SubfieldSpan {
    qsizetype begin = -1;
    qsizetype end = -1;
    bool found() const { return begin >= 0; }
};
SubfieldSpan findSubfieldSpan(QStringView line, QChar code);

} // namespace mossbank
