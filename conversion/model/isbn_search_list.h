#pragma once
// The ISBN list memo of the book-data search: every line trimmed, blank lines left out, each
// line with its other ISBN form when it converts (a failed conversion adds nothing). Empty when the
// memo holds only blanks: the search then shows its empty-list message and sends nothing.
#include <QString>
#include <QStringList>

namespace mossbank {

struct IsbnSearchList {
    static QStringList forms(const QString &memoText);
};

} // namespace mossbank
