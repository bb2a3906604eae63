#pragma once
// Helpers for harvested web text, file names and numbers. Nothing here raises but MultiReplace,
// whose unequal lists are a programming error.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace mossbank {

// The ASCII digits of the text, in order.
QString DigitsOnly(const QString &text);

// The text without its "<" ... ">" spans; a ">" before a later "<" becomes a blank; an unclosed "<"
// and what follows it stay. One pass.
QString StripTags(const QString &text);

// 1..12 for "Jan".."Dec" (ASCII letters, any case), 0 for anything else.
int MonthNumber(const QString &text);

// A date-time read from "Day, dd Mon yyyy hh:mm:ss zone" (the first 31 characters). An unknown month
// or year 0 gives 1899-12-30 00:00 (the zero date); text it cannot read, no value.
std::optional<QDateTime> ParseHttpDate(const QString &text);

// The name cut before the dot of its extension (the last dot after the last folder separator).
QString FileNameWithoutExt(const QString &fileName);

// The first cover-image address of the bookshop server `host` in the page: host + "/images/" +
// eight digits + "/" + eight digits + ".JPG", without a scheme; "" when there is none.
QString ExtractBnImagePath(const QString &page, const QString &host);

// Each pattern replaced by the replacement at the same index, in list order, each over the result of
// the one before; empty patterns are passed over. Throws std::invalid_argument
// ("Pattern array lengths differ") when the lists differ in length.
QString MultiReplace(const QString &text, const QStringList &patterns, const QStringList &replacements,
                     Qt::CaseSensitivity cs = Qt::CaseSensitive);

// HTML character references replaced by their characters: named ones of HTML's common set
// ("&amp;", "&lt;", "&middot;", ...) and numeric ones ("&#35;", "&#x23;"); "&nbsp;" becomes a plain
// blank. A reference that names nothing known, or a number that is no character, stays as written.
QString DecodeHtmlEntities(const QString &text);

// The integer with its thousands grouped by "," whatever the locale; "0" for ""; a text that is no
// integer once its commas are removed comes back unchanged.
QString FormatThousands(const QString &text);

} // namespace mossbank
