#include "conversion/model/isbn_dup_search.h"

#include "core/isbn.h"

namespace mossbank {

std::optional<IsbnDupKeys> IsbnDupSearch::keys(const QString &cell)
{
    if (cell.trimmed().isEmpty())
        return std::nullopt;
    IsbnDupKeys keys{cell, QString()};
    if (cell.size() == 10)
        keys.other = Isbn10To13(cell);
    else if (cell.size() == 13)
        keys.other = Isbn13To10(cell);
    if (keys.other == QLatin1String("0"))
        keys.other.clear();
    return keys;
}

} // namespace mossbank
