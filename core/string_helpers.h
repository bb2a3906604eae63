#pragma once
// Small string functions shared by the record model and the windows. Positions count from 1,
// out-of-range counts never raise, and every function returns a new string.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace mossbank {

// 1F -> "$", then 1E -> "%", then 1D -> "&".
QString MarcDelimToVisible(const QString &text);

// Display text of the record editors back to MARC text: "▼" -> "$", "▲" -> "%", "↔" -> "&".
QString DisplayToMarcText(const QString &text);

// The text without every leading occurrence of `c`.
QString StrTrimLeadingChar(const QString &text, QChar c);

// The first `n` characters; the whole text when n >= its length; "" when n <= 0.
QString StrLeft(const QString &text, qint64 n);

// At most `max` UTF-16 units of the text, one fewer when the cut would split a surrogate pair.
QString StrLeftWhole(const QString &text, qsizetype max);

// The last `n` characters; the whole text when n >= its length; "" when n <= 0.
QString StrRight(const QString &text, qint64 n);

// The text from character `n` (counted from 1) to its end: whole when n <= 1, "" beyond the end.
QString StrFrom(const QString &text, qint64 n);

// True when every character is an ASCII digit "0".."9" (true for "").
bool IsAllDigits(QStringView text);
bool IsAllDigits(QByteArrayView text);

// Every non-overlapping occurrence of `pattern` replaced, left to right, case-sensitively; inserted
// text is never searched again; an empty pattern leaves the text unchanged.
QString StrReplaceAll(const QString &text, const QString &pattern, const QString &replacement);

// The text without the characters up to U+0020 at both ends (blanks and control characters only;
// unlike QString::trimmed, U+00A0 and U+3000 stay).
QString StrTrim(QStringView text);
// The same for a string: one with nothing to trim comes back shared, not copied (parsers trim
// every cell of every page, and most have nothing to trim); one over a buffer it does not own
// (QString::fromRawData) always comes back as a copy.
QString StrTrim(const QString &text);

} // namespace mossbank
