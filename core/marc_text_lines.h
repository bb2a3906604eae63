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

// Inserts `line` before the first line whose tag (its first three characters) sorts above the new
// line's tag; at the end when there is none. Nothing else moves. Returns the index it got.
qsizetype insertLineByTag(QStringList &lines, const QString &line);

// The value of the first subfield `code` of a line: `begin` is just after "$" + code, `end` at the
// next "$", "%" or "&" (or the line's end). Not found: begin = end = -1.
struct SubfieldSpan {
    qsizetype begin = -1;
    qsizetype end = -1;
    bool found() const { return begin >= 0; }
};
SubfieldSpan findSubfieldSpan(QStringView line, QChar code);

} // namespace mossbank
