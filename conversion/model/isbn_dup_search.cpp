#include "conversion/model/isbn_dup_search.h"

#include "core/isbn.h"

namespace mossbank {

std::optional<IsbnDupKeys> IsbnDupSearch::keys(const QString &cell)
{
    // A cell is looked for by its match key: blanks and hyphens dropped, an ISBN-10 as its ISBN-13,
    // so " 9788912345679" and "978-89-12345-67-9" find the book that "9788912345679" finds.
    const QString key = IsbnMatchKey(cell);
    if (key.isEmpty())
        return std::nullopt;
    IsbnDupKeys keys{key, QString()};
    if (key.size() == 10)
        keys.other = Isbn10To13(key);
    else if (key.size() == 13)
        keys.other = Isbn13To10(key);
    if (keys.other == QLatin1String("0"))
        keys.other.clear();
    return keys;
}

} // namespace mossbank
