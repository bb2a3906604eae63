/*
 * Turns stored MARC text into the form an editor shows: marks are swapped over the whole text
 * first, then lines are trimmed and filtered by tag number, and what remains is joined again. The
 * same tag reader serves the search for a line without a numeric tag.
 */
#include "core/marc_display_text.h"

#include "core/marc_text_lines.h"
#include "core/string_helpers.h"

namespace mossbank {

std::optional<int> marcTagNumber(QStringView line)
{
    if (line.size() < 3)
        return std::nullopt;
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const QChar c = line.at(i);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

QString MarcTextToDisplay(const QString &marcText)
{
    QString text = marcText;
    text.replace(QChar(u'$'), QChar(0x25BC));
    text.replace(QChar(u'%'), QChar(0x25B2));
    const QStringList lines = splitMarcLines(text);
    QStringList kept;
    kept.reserve(lines.size());
    for (const QString &raw : lines) {
        QString line = StrTrim(raw);
        if (line.isEmpty())
            continue;
        const std::optional<int> tag = marcTagNumber(line);
        // "008" reads as 8 and is dropped, "020" reads as 20 and stays.
        if (tag && *tag < 20)
            continue;
        kept << line;
    }
    // Must follow the filtering, since only then is the last line known.
    if (!kept.isEmpty())
        kept.last().replace(QChar(u'&'), QChar(0x2194));
    return joinMarcLines(kept);
}

std::optional<QString> firstUnnumberedLine(const QStringList &lines)
{
    for (const QString &raw : lines) {
        const QString line = StrTrim(raw);
        if (!line.isEmpty() && !marcTagNumber(line))
            return line;
    }
    return std::nullopt;
}

} // namespace mossbank
