#pragma once
// Tag order of MARC text: one comparison of whole lines for every place that sorts a record (the
// apply, the cell edits, the tag sort, a new 650 line), so a record sorted twice never moves.
// Also the title key the store keeps beside a title.
#include <QString>
#include <QStringList>

namespace mossbank {

// Locale order (Korean), letter case ignored; lines that compare equal keep their order.
bool marcLineLess(const QString &a, const QString &b);

// The lines in that order; blank lines (nothing but white space) are dropped, so a stray empty
// line never sorts above the leader into the store.
QStringList sortMarcLines(const QStringList &lines);

// The text's lines sorted and joined with CR LF after every line.
QString SortMarcText(const QString &marcText);

// The title key: ASCII letters upper-cased, punctuation, blanks and the middle dot removed.
QString MakeIndexTitle(const QString &title);

} // namespace mossbank
