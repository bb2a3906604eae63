/*
 * Treats the 10- and 13-digit forms of an ISBN as one number, both for dropping repeated lines and
 * for listing the counterpart of each line.
 */
#include "harvest/model/isbn_list_tools.h"

#include "core/isbn.h"

#include <QSet>

namespace mossbank {

namespace {
QString otherForm(const QString &key)
{
    QString other;
    if (key.size() == 10)
        other = Isbn10To13(key);
    else if (key.size() == 13)
        other = Isbn13To10(key);
    // "0" marks a failed conversion and becomes empty, or unrelated failures would look like
    // duplicates.
    return other == QLatin1String("0") ? QString() : other.trimmed();
}
} // namespace

QStringList IsbnListTools::withoutDuplicates(const QStringList &lines, bool upperCase)
{
    QStringList kept;
    kept.reserve(lines.size());
    QSet<QString> seen;
    seen.reserve(lines.size() * 2);
    for (const QString &line : lines) {
        const QString key = upperCase ? line.trimmed().toUpper() : line.trimmed();
        if (seen.contains(key))
            continue;
        kept.append(line);
        // Both forms are remembered: after 0306406152 is kept, a later 9780306406157 is dropped.
        // The line itself is kept as typed.
        seen.insert(key);
        const QString other = otherForm(key);
        if (!other.isEmpty())
            seen.insert(other);
    }
    return kept;
}

QStringList IsbnListTools::otherForms(const QStringList &lines)
{
    QStringList added;
    for (const QString &line : lines) {
        const QString other = otherForm(line.trimmed());
        if (!other.isEmpty())
            added.append(other);
    }
    return added;
}

} // namespace mossbank
