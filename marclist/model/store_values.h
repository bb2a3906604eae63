#pragma once
// Cell texts on their way into a store's columns, read the same way by every store.
#include <QString>

#include <climits>
#include <optional>

namespace mossbank {

// Text columns hold text, empty or not: a NULL would drop out of every concatenation and LIKE.
inline QString notNullText(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

// A grid cell as an INT column takes it (blanks round it ignored); an empty cell is 0 where that is
// allowed. Nothing when the cell holds no whole number in the column's range.
inline std::optional<qint64> intColumnValue(const QString &text, bool emptyIsZero)
{
    const QString t = text.trimmed();
    if (t.isEmpty() && emptyIsZero)
        return 0;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n < INT_MIN || n > INT_MAX)
        return std::nullopt;
    return n;
}

} // namespace mossbank
