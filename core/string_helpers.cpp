/*
 * Small text functions that hold no state and leave their arguments alone. Several hand back the
 * same implicitly shared QString when there is nothing to change, which saves a new buffer.
 * StrFrom is built on StrRight, and both StrTrim forms take their limits from trimmedBounds.
 */
#include "core/string_helpers.h"

#include <utility>

namespace mossbank {

QString MarcDelimToVisible(const QString &text)
{
    QString out = text;
    char16_t *p = nullptr;
    const qsizetype n = out.size();
    // src reads text while p writes out. The two strings share a buffer until out.data() detaches,
    // and src stays valid after that because it points into text.
    const char16_t *src = reinterpret_cast<const char16_t *>(text.constData());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = src[i];
        if (c == 0x1F || c == 0x1E || c == 0x1D) {
            if (!p)
                p = reinterpret_cast<char16_t *>(out.data()); // detach only when something changes
            p[i] = c == 0x1F ? u'$' : c == 0x1E ? u'%' : u'&';
        }
    }
    return out;
}

QString DisplayToMarcText(const QString &text)
{
    QString out = text;
    out.replace(QChar(0x25BC), QChar(u'$'));
    out.replace(QChar(0x25B2), QChar(u'%'));
    out.replace(QChar(0x2194), QChar(u'&'));
    return out;
}

QString StrTrimLeadingChar(const QString &text, QChar c)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == c)
        ++i;
    return text.mid(i);
}

QString StrLeft(const QString &text, qint64 n)
{
    if (n <= 0)
        return QString();
    // Compared as 64-bit before the cast, so a huge n can't be cut down to a wrong qsizetype.
    if (n >= text.size())
        return text;
    return text.left(qsizetype(n));
}

QString StrRight(const QString &text, qint64 n)
{
    if (n <= 0)
        return QString();
    if (n >= text.size())
        return text;
    return text.right(qsizetype(n));
}

QString StrFrom(const QString &text, qint64 n)
{
    if (n <= 1)
        return text;
    // For "abcde" and n = 3 this asks for the last 5 - 3 + 1 = 3 characters, "cde"; n = 6 asks for
    // 0 and gives an empty string.
    return StrRight(text, qint64(text.size()) - n + 1);
}

bool IsAllDigits(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    return true;
}

bool IsAllDigits(QByteArrayView text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

QString StrReplaceAll(const QString &text, const QString &pattern, const QString &replacement)
{
    // An empty pattern would be found at every position, and from would never move.
    if (pattern.isEmpty())
        return text;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(pattern, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        out.append(QStringView(text).mid(from, at - from));
        out.append(replacement);
        from = at + pattern.size();
    }
    // Any match leaves from at 1 or more, so 0 means nothing was replaced.
    if (from == 0)
        return text;
    out.append(QStringView(text).mid(from));
    return out;
}

namespace {

// Where the text starts and ends once the characters up to U+0020 at both ends are left out.
std::pair<qsizetype, qsizetype> trimmedBounds(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 0x20)
        ++b;
    // Stops at b, so text of blanks alone gives b == e and an empty result, not a negative length.
    while (e > b && text[e - 1].unicode() <= 0x20)
        --e;
    return {b, e};
}

} // namespace

QString StrTrim(QStringView text)
{
    const auto [b, e] = trimmedBounds(text);
    return text.mid(b, e - b).toString();
}

QString StrTrim(const QString &text)
{
    const auto [b, e] = trimmedBounds(text);
    // Shared only where the string owns its characters: one over another's buffer (a record read
    // in place from a loaded file) is copied, as the view's trim does, so the result may outlive it.
    if (b == 0 && e == text.size() && text.capacity() >= text.size())
        return text;
    return QStringView(text).mid(b, e - b).toString();
}

QString StrLeftWhole(const QString &text, qsizetype max)
{
    if (text.size() <= max)
        return text;
    qsizetype n = max < 0 ? 0 : max;
    // With max 2, a letter followed by a surrogate pair has the high half at index 1, so n drops
    // to 1 and the pair is left out whole.
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

} // namespace mossbank
