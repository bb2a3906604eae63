#pragma once
// The ISBN list's tools: duplicate removal over both ISBN forms and the other-form append.
#include <QStringList>

namespace mossbank {

class IsbnListTools {
public:
    // One pass from the top: a line whose key (trimmed; upper-cased when `upperCase`) is the key or
    // the other form of an earlier kept line goes. A failed conversion ("0") matches nothing.
    static QStringList withoutDuplicates(const QStringList &lines, bool upperCase);
    // The other form of every line of 10 or 13 characters (trimmed), in order; nothing for other
    // lengths or a failed conversion.
    static QStringList otherForms(const QStringList &lines);
};

} // namespace mossbank
