/*
 * Cleans and reads text: HTML entities and tags, HTTP dates, file names, image paths and grouped
 * numbers. The functions work separately, except that DecodeHtmlEntities looks names up through
 * namedEntity and ParseHttpDate reads its parts with asInt and MonthNumber. Input that can't be
 * read is reported in the result, as unchanged text, an empty string, 0 or no value; only
 * MultiReplace throws, on lists of unequal length. The static tables are constant once built.
 */
#include "core/text_helpers.h"

#include <QHash>

#include <QRegularExpression>

#include <stdexcept>

namespace mossbank {

// Keeps ASCII digits only, so "978-89" gives "97889" and digits of other scripts are dropped.
QString DigitsOnly(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            out.append(c);
    return out;
}

namespace {

QString namedEntity(QStringView name)
{
    // Filled once, on the first call. Names are matched with their case, and "nbsp" becomes a
    // plain blank.
    static const QHash<QString, QString> table = [] {
        const std::pair<const char *, char16_t> pairs[] = {
            {"amp", u'&'},       {"lt", u'<'},        {"gt", u'>'},        {"quot", u'"'},     {"apos", u'\''},
            {"nbsp", u' '},      {"middot", u'\u00B7'}, {"copy", u'\u00A9'}, {"reg", u'\u00AE'}, {"deg", u'\u00B0'},
            {"plusmn", u'\u00B1'}, {"times", u'\u00D7'}, {"divide", u'\u00F7'}, {"laquo", u'\u00AB'},
            {"raquo", u'\u00BB'}, {"para", u'\u00B6'}, {"sect", u'\u00A7'}, {"shy", u'\u00AD'},
            {"ndash", u'\u2013'}, {"mdash", u'\u2014'}, {"lsquo", u'\u2018'}, {"rsquo", u'\u2019'},
            {"ldquo", u'\u201C'}, {"rdquo", u'\u201D'}, {"hellip", u'\u2026'}, {"bull", u'\u2022'},
            {"trade", u'\u2122'}, {"euro", u'\u20AC'}, {"yen", u'\u00A5'}, {"pound", u'\u00A3'},
            {"cent", u'\u00A2'}, {"acute", u'\u00B4'}, {"uml", u'\u00A8'}, {"iexcl", u'\u00A1'},
            {"iquest", u'\u00BF'}, {"frac12", u'\u00BD'}, {"frac14", u'\u00BC'}, {"frac34", u'\u00BE'},
            {"sup1", u'\u00B9'}, {"sup2", u'\u00B2'}, {"sup3", u'\u00B3'}, {"larr", u'\u2190'},
            {"rarr", u'\u2192'}, {"uarr", u'\u2191'}, {"darr", u'\u2193'}, {"eacute", u'\u00E9'},
            {"egrave", u'\u00E8'}, {"aacute", u'\u00E1'}, {"agrave", u'\u00E0'}, {"ouml", u'\u00F6'},
            {"uuml", u'\u00FC'}, {"auml", u'\u00E4'}, {"szlig", u'\u00DF'}, {"ccedil", u'\u00E7'},
            {"ntilde", u'\u00F1'}, {"oacute", u'\u00F3'}, {"iacute", u'\u00ED'}, {"uacute", u'\u00FA'},
        };
        QHash<QString, QString> h;
        for (const auto &[n, c] : pairs)
            h.insert(QString::fromLatin1(n), QString(QChar(c)));
        return h;
    }();
    // An unknown name gives an empty string, which makes DecodeHtmlEntities keep the "&" as text.
    return table.value(name.toString());
}

} // namespace

// Makes one pass and never reads its own output again, so "&amp;lt;" becomes "&lt;" and not "<".
QString DecodeHtmlEntities(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar ch = text.at(i);
        if (ch != QLatin1Char('&')) {
            out += ch;
            ++i;
            continue;
        }
        // References are short: a ";" far away belongs to something else. Only the next few
        // characters are looked at, so a page of "&" without ";" is read once, not once per "&".
        // A numeric one is read to the end of its digits, however many leading zeros it has: a
        // run of digits ends at the next "&", so the page is still read once.
        qsizetype semi = QStringView(text).mid(i + 1, 12).indexOf(QLatin1Char(';'));
        // The short window found no ";", but a numeric reference padded with zeros may still be
        // complete. Here semi counts from the character after "&", as it does for a hit in the
        // window.
        if (semi < 0 && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('#')) {
            qsizetype j = i + 2;
            const bool hex = j < text.size() && (text.at(j) == QLatin1Char('x') || text.at(j) == QLatin1Char('X'));
            if (hex)
                ++j;
            const qsizetype digitsFrom = j;
            const auto digit = [hex](char16_t c) {
                return (c >= u'0' && c <= u'9') || (hex && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
            };
            while (j < text.size() && digit(text.at(j).unicode()))
                ++j;
            // At least one digit is needed and the ";" must follow at once, so "&#;" and "&#12 ;"
            // don't qualify through this path.
            if (j > digitsFrom && j < text.size() && text.at(j) == QLatin1Char(';'))
                semi = j - (i + 1);
        }
        if (semi < 0) {
            out += ch;
            ++i;
            continue;
        }
        const QStringView name = QStringView(text).mid(i + 1, semi);
        QString replacement;
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const bool hex = name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X'));
            // For "#x41" the digits start at 2 and give 0x41, "A"; for "#65" they start at 1 and
            // give the same letter. A number too large for uint leaves ok false.
            const uint code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            // Zero, surrogate halves and values above 0x10FFFF are not characters to insert. A
            // value above 0xFFFF is valid and becomes two UTF-16 units.
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                const char32_t c32 = code;
                replacement = QString::fromUcs4(&c32, 1);
            }
        } else {
            replacement = namedEntity(name);
        }
        // Only the "&" is copied and the scan goes on right behind it, so "&foo;" comes out as it
        // was and a reference starting inside the span is still found.
        if (replacement.isEmpty()) {
            out += ch;
            ++i;
            continue;
        }
        out += replacement;
        // Skips the "&", the semi characters of the name and the ";": for "&amp;" semi is 3 and i
        // moves on by 5.
        i += semi + 2;
    }
    return out;
}

QString StripTags(const QString &text)
{
    // Found once up front, so that each ">" outside a tag can be judged by position. In "a > b
    // <i>" the ">" at 2 lies before the "<" at 6 and becomes a blank; in "<b>y > z" the second ">"
    // stays.
    const qsizetype lastOpen = text.lastIndexOf(QLatin1Char('<'));
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'<') {
            const qsizetype close = text.indexOf(QLatin1Char('>'), i + 1);
            // A "<" that is never closed is no tag: it and everything after it are kept, and no
            // more searching is needed.
            if (close < 0) {
                out.append(QStringView(text).mid(i));
                break;
            }
            i = close + 1;
            continue;
        }
        // A ">" is blanked only while a "<" is still to come; once none is left the text stays.
        out.append(c == u'>' && i < lastOpen ? QChar(u' ') : c);
        ++i;
    }
    return out;
}

// Gives 1 to 12 for a three-letter English month name in any case, and 0 for other text.
int MonthNumber(const QString &text)
{
    static const char *const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    if (text.size() != 3)
        return 0;
    for (int m = 0; m < 12; ++m) {
        bool same = true;
        for (int k = 0; k < 3 && same; ++k) {
            char16_t c = text[k].unicode();
            // Folds ASCII capitals only, so the result doesn't depend on the locale.
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c + 32);
            same = c == char16_t(names[m][k]);
        }
        if (same)
            return m + 1;
    }
    return 0;
}

namespace {
std::optional<int> asInt(QStringView s)
{
    // Nine digits reach at most 999999999, which fits an int, so the sum below can't overflow.
    if (s.isEmpty() || s.size() > 9)
        return std::nullopt;
    int v = 0;
    for (QChar c : s) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}
} // namespace

// Reads dates such as "Tue, 15 Nov 1994 08:12:31 GMT": the weekday is dropped with the comma, and
// the words after it are day, month, year and clock.
std::optional<QDateTime> ParseHttpDate(const QString &text)
{
    const QString s = text.left(31);
    const qsizetype comma = s.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    const QList<QStringView> words = QStringView(s).mid(comma + 1).split(u' ', Qt::SkipEmptyParts);
    // The result for an unknown month name or a year of 0, as distinct from no value for text of
    // the wrong shape. Checks run in word order, so an unreadable day gives no value even if the
    // month is unknown too.
    const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    if (words.size() < 3)
        return std::nullopt;
    const auto day = asInt(words[0]);
    if (!day)
        return std::nullopt;
    const int month = MonthNumber(words[1].toString());
    if (month == 0)
        return zero;
    const auto year = asInt(words[2]);
    if (!year)
        return std::nullopt;
    if (*year == 0)
        return zero;
    if (words.size() < 4)
        return std::nullopt;
    const QList<QStringView> time = words[3].split(u':');
    if (time.size() != 3)
        return std::nullopt;
    const auto h = asInt(time[0]), m = asInt(time[1]), sec = asInt(time[2]);
    if (!h || !m || !sec)
        return std::nullopt;
    const QDate date(*year, month, *day);
    const QTime clock(*h, *m, *sec);
    // asInt checks digits, not ranges; this turns away 31 Feb or an hour of 24.
    if (!date.isValid() || !clock.isValid())
        return std::nullopt;
    return QDateTime(date, clock);
}

QString FileNameWithoutExt(const QString &fileName)
{
    const qsizetype folder = qMax(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot counts only after the last separator: "a.b/c" has its dot at 1 and the "/" at 3 and
    // stays whole. With neither, both are -1 and the name also stays whole. "dir/x.tar.gz" loses
    // just ".gz".
    if (dot <= folder)
        return fileName;
    return fileName.left(dot);
}

QString ExtractBnImagePath(const QString &page, const QString &host)
{
    // With an empty host the pattern would match "/images/" under any host.
    if (host.isEmpty())
        return QString();
    // The host is escaped so that its dots match only dots. The path must be eight digits, "/",
    // eight digits and a capital ".JPG"; the first match on the page is taken.
    const QRegularExpression re(QStringLiteral("(%1/images/)([0-9]{8}/[0-9]{8}\\.JPG)")
                                    .arg(QRegularExpression::escape(host)));
    const QRegularExpressionMatch m = re.match(page);
    if (!m.hasMatch())
        return QString();
    return m.captured(1) + m.captured(2);
}

// The pairs are applied one after another to the whole text, so a later pattern also sees what an
// earlier one inserted: a to b, then b to c, turns "a" into "c". The order of the lists matters.
QString MultiReplace(const QString &text, const QStringList &patterns, const QStringList &replacements,
                     Qt::CaseSensitivity cs)
{
    if (patterns.size() != replacements.size())
        throw std::invalid_argument("Pattern array lengths differ");
    QString out = text;
    for (qsizetype i = 0; i < patterns.size(); ++i)
        if (!patterns[i].isEmpty()) // QString::replace would insert at every position
            out.replace(patterns[i], replacements[i], cs);
    return out;
}

// Regroups an integer written with or without commas; text that isn't one comes back untouched,
// its own commas included.
QString FormatThousands(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("0");
    QString digits = text;
    digits.remove(QLatin1Char(','));
    bool negative = false;
    qsizetype i = 0;
    if (i < digits.size() && (digits[i] == u'-' || digits[i] == u'+')) {
        negative = digits[i] == u'-';
        ++i;
    }
    // Turns away a sign alone and more than 18 digits; 18 nines still fit a qint64, so the sum
    // below can't overflow.
    if (i == digits.size() || digits.size() - i > 18)
        return text;
    qint64 value = 0;
    for (; i < digits.size(); ++i) {
        const char16_t c = digits[i].unicode();
        if (c < u'0' || c > u'9')
            return text;
        value = value * 10 + (c - u'0');
    }
    // Going through the number drops leading zeros, so "007" gives "7".
    QString plain = QString::number(value);
    QString out;
    for (qsizetype k = 0; k < plain.size(); ++k) {
        // A comma goes in where the digits left are a multiple of three: "1234567" gets one at k =
        // 1 (6 left) and k = 4 (3 left), giving "1,234,567".
        if (k > 0 && (plain.size() - k) % 3 == 0)
            out.append(QLatin1Char(','));
        out.append(plain[k]);
    }
    // A plus sign is dropped, and "-0" gives "0".
    return negative && value != 0 ? QLatin1Char('-') + out : out;
}

} // namespace mossbank
