#include "core/isbn.h"

#include "core/marc_text_lines.h"
#include "core/string_helpers.h"

#include <utility>

namespace mossbank {
namespace {
bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }
int digit(QChar c) { return c.unicode() - u'0'; }

// EAN-13 check digit of the first twelve digits.
QChar ean13Check(QStringView twelve)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digit(twelve[i]) * (i % 2 == 0 ? 1 : 3);
    return QChar(u'0' + (10 - sum % 10) % 10);
}

// ISBN-10 check character of nine digits.
QChar isbn10Check(QStringView nine)
{
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += digit(nine[i]) * (10 - i);
    const int r = sum % 11;
    return r == 0 ? QChar(u'0') : r == 1 ? QChar(u'X') : QChar(u'0' + (11 - r));
}

bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (!isDigit(c))
            return false;
    return true;
}

bool validIsbn10(QStringView s)
{
    return s.size() == 10 && allDigits(s.left(9)) && isbn10Check(s.left(9)) == s[9];
}

bool validBookEan13(QStringView s)
{
    return s.size() >= 13 && allDigits(s.left(13)) && (s.startsWith(u"978") || s.startsWith(u"979"))
           && ean13Check(s.left(12)) == s[12];
}

// Characters that only space or join the parts of a typed ISBN: Unicode white space, the
// zero-width ones and the byte-order mark (neither counts as white space for QChar), the soft hyphen,
// and every dash form.
bool isFiller(char16_t c)
{
    switch (c) {
    case u'-':
    case 0x00AD: // soft hyphen
    case 0x180E: // Mongolian vowel separator
    case 0x200B: case 0x200C: case 0x200D: case 0x2060: case 0xFEFF: // zero-width, BOM
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015:
    case 0x2212: case 0xFE63: case 0xFF0D: // minus, small and full-width hyphen-minus
        return true;
    default:
        return c > 0x7F ? QChar::isSpace(char32_t(c)) : (c == u' ' || (c >= 0x09 && c <= 0x0D));
    }
}

// The ASCII digit or "X" a character stands for ("x" and the full-width forms folded), else 0.
char16_t isbnChar(char16_t c)
{
    if ((c >= u'0' && c <= u'9') || c == u'X')
        return c;
    if (c == u'x')
        return u'X';
    if (c >= 0xFF10 && c <= 0xFF19)
        return char16_t(u'0' + (c - 0xFF10));
    if (c == 0xFF38 || c == 0xFF58)
        return u'X';
    return 0;
}

// The key of a cleaned text.
QString keyOfClean(QString key)
{
    if (key.isEmpty() || key == QLatin1String("0"))
        return QString();
    if (validIsbn10(key))
        return Isbn10To13(key);
    if ((key.size() == 15 || key.size() == 18) && allDigits(key) && validBookEan13(key))
        key.truncate(13);
    return key;
}

// A key of 13 digits, or a ten-character ISBN (any check character) as its ISBN-13; else "".
QString bookKey(const QString &key)
{
    if (key.size() == 13 && allDigits(key))
        return key;
    if (key.size() == 10 && allDigits(QStringView(key).left(9)) && isbnChar(key[9].unicode()))
        return Isbn10To13(key);
    return QString();
}

// A ten-character ISBN of any check character: nine digits and a digit or "X".
bool tenCharIsbn(QStringView s)
{
    return s.size() == 10 && allDigits(s.left(9)) && isbnChar(s[9].unicode());
}

// The key of one run of ISBN characters, cleaned, when it holds a valid ISBN: a valid ISBN-10 or
// EAN-13 (a scan's add-on cut), or the first of two ISBNs written together (an ISBN-10 typed with
// a wrong check character counts when a valid ISBN follows it); else "".
QString validKeyOfRun(const QString &clean)
{
    const QString key = keyOfClean(clean);
    if (key.size() == 13 && validBookEan13(key))
        return key;
    const qsizetype n = clean.size();
    if ((n == 20 || n == 23 || n == 26) && allDigits(QStringView(clean).left(n - 1))) {
        const QStringView first13 = QStringView(clean).left(13), first10 = QStringView(clean).left(10);
        if ((n == 23 || n == 26) && validBookEan13(first13))
            return first13.toString();
        if ((n == 20 || n == 23) && validIsbn10(first10))
            return Isbn10To13(first10.toString());
    }
    if ((n == 20 || n == 23) && tenCharIsbn(QStringView(clean).left(10))) {
        const QStringView rest = QStringView(clean).mid(10);
        if (n == 23 ? validBookEan13(rest) : validIsbn10(rest))
            return Isbn10To13(clean.left(10));
    }
    return QString();
}

// The first ISBN pieces of one run give when joined in order from one piece on (an ISBN typed with
// spaces or full stops between its groups, maybe followed by another number). An ISBN-13 beginning
// 978 or 979 is taken before a ten-character ISBN from the same piece; `valid` asks for check
// characters that hold. "" when none does.
QString joinedKeyOf(const QStringList &pieces, bool valid)
{
    for (qsizetype from = 0; from < pieces.size(); ++from) {
        QString joined, ten;
        for (qsizetype to = from; to < pieces.size() && joined.size() < 13; ++to) {
            joined += pieces.at(to);
            if (valid && to == from)
                if (QString key = validKeyOfRun(joined); !key.isEmpty())
                    return key;
            // Any 13 digits count as one piece, never as pieces joined (an ISBN-10 and a number).
            if (joined.size() == 13 && allDigits(joined)
                && (valid ? validBookEan13(joined) : to == from || joined.startsWith(u"978") || joined.startsWith(u"979")))
                return joined;
            if (ten.isEmpty() && (valid ? validIsbn10(joined) : tenCharIsbn(joined)))
                ten = Isbn10To13(joined);
        }
        if (!ten.isEmpty())
            return ten;
    }
    return QString();
}

// The first ISBN a text holds, as its key. A run of digits and X, with the spaces, full stops and
// dashes inside it, is read whole, then by its pieces between spaces and full stops (checked ISBNs
// before unchecked ones), then as any 13 digits or ten-character ISBN. "" when no run holds one.
QString firstIsbnIn(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && !isbnChar(text[i].unicode()))
            ++i;
        QStringList pieces;
        QString piece;
        while (i < n) {
            const char16_t c = text[i].unicode();
            if (const char16_t folded = isbnChar(c)) {
                piece += QChar(folded);
                ++i;
                continue;
            }
            if (!isFiller(c) && c != u'.')
                break;
            if (c == u'.' || (c != u'-' && QChar::isSpace(char32_t(c)))) {
                if (!piece.isEmpty())
                    pieces << piece;
                piece.clear();
            }
            ++i;
        }
        if (!piece.isEmpty())
            pieces << piece;
        if (pieces.isEmpty())
            break;
        const QString whole = pieces.join(QString());
        if (QString key = validKeyOfRun(whole); !key.isEmpty())
            return key;
        if (pieces.size() > 1)
            for (bool valid : {true, false})
                if (QString key = joinedKeyOf(pieces, valid); !key.isEmpty())
                    return key;
        if (QString key = bookKey(keyOfClean(whole)); !key.isEmpty())
            return key;
    }
    return QString();
}

bool hasDigit(QStringView s)
{
    for (QChar c : s)
        if (isDigit(c) || (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19))
            return true;
    return false;
}

// "0" with a label or mark ("ISBN 0", "0."): a sheet's way of saying none, never a number.
bool onlyDigitZero(QStringView clean)
{
    int digits = 0;
    bool zero = false;
    for (QChar c : clean)
        if (isDigit(c)) {
            ++digits;
            zero = c == u'0';
        }
    return digits == 1 && zero;
}

// The cleaned text without its closing ISBD mark.
QString withoutClosingMark(const QString &clean)
{
    qsizetype n = clean.size();
    while (n > 0 && QStringView(u":;/=,.").contains(clean[n - 1]))
        --n;
    return clean.left(n);
}

bool isIsbnKey(QStringView key)
{
    return key.size() == 13 && allDigits(key);
}
} // namespace

QString IsbnCleanText(QStringView typed)
{
    // Most texts are already clean: no copy for them.
    bool clean = true;
    for (QChar c : typed)
        if (!(isDigit(c) || c == u'X')) {
            clean = false;
            break;
        }
    if (clean)
        return typed.toString();
    // Written in place and cut to length: a call per character cost more than the cleaning.
    QString out(typed.size(), Qt::Uninitialized);
    QChar *to = out.data();
    qsizetype n = 0;
    for (QChar ch : typed) {
        const char16_t c = ch.unicode();
        if (isFiller(c))
            continue;
        const char16_t folded = isbnChar(c);
        to[n++] = QChar(folded ? folded : c);
    }
    out.truncate(n);
    return out;
}

QString IsbnFromMarcText(QStringView subfieldA)
{
    QString key = IsbnMatchKey(subfieldA.toString());
    return isIsbnKey(key) ? key : QString();
}

QString Isbn10To13(const QString &isbn)
{
    if (isbn.size() < 10 || !allDigits(QStringView(isbn).left(isbn.size() - 1)))
        return QStringLiteral("0");
    const QString twelve = QStringLiteral("978") + isbn.left(9);
    return twelve + ean13Check(twelve);
}

QString Isbn13To10(const QString &isbn)
{
    if (isbn.size() < 12 || !allDigits(isbn))
        return QStringLiteral("0");
    if (!isbn.startsWith(QLatin1String("978")))
        return QString();
    const QString nine = isbn.mid(3, 9);
    return nine + isbn10Check(nine);
}

QString IsbnLanguageClass(const QString &isbn)
{
    const QString t = StrTrim(isbn);
    auto startsAny = [&t](std::initializer_list<const char *> prefixes) {
        for (const char *p : prefixes)
            if (t.startsWith(QLatin1String(p)))
                return true;
        return false;
    };
    if (t.size() == 13) {
        if (startsAny({"97889", "97880", "97989", "97980", "97911"}))
            return QStringLiteral("1");
        if (startsAny({"9780", "9781", "9790", "9791"}))
            return QStringLiteral("2");
        if (startsAny({"9787", "9797"}))
            return QStringLiteral("3");
        if (startsAny({"9784", "9794"}))
            return QStringLiteral("4");
        return QStringLiteral("2");
    }
    if (t.size() == 10) {
        // A ten-character "11…" is an English-group 978 book, not a 979-11 one.
        if (startsAny({"89", "80"}))
            return QStringLiteral("1");
        if (startsAny({"0", "1"}))
            return QStringLiteral("2");
        if (startsAny({"7"}))
            return QStringLiteral("3");
        if (startsAny({"4"}))
            return QStringLiteral("4");
        return QStringLiteral("2");
    }
    return QString();
}

QString Marc020Subfield(QStringView marcText, QChar code)
{
    qsizetype i = 0;
    const qsizetype n = marcText.size();
    while (i < n) {
        qsizetype end = i;
        while (end < n && marcText[end] != u'\r' && marcText[end] != u'\n')
            ++end;
        const QStringView line = marcText.mid(i, end - i);
        if (line.startsWith(u"020")) {
            const SubfieldSpan span = findSubfieldSpan(line, code);
            return span.found() ? line.mid(span.begin, span.end - span.begin).trimmed().toString() : QString();
        }
        i = end + 1;
    }
    return QString();
}

QString Marc020Shown(QStringView marcText, QChar code)
{
    QString text = Marc020Subfield(marcText, code);
    while (!text.isEmpty() && QStringView(u":;/=,").contains(text.back()))
        text.chop(1);
    return text.trimmed();
}

QString IsbnOfRecord(QStringView marcText, QChar code)
{
    return IsbnFromMarcText(Marc020Subfield(marcText, code));
}

QString StoredIsbnOfRecord(QStringView marcText, QChar code)
{
    return IsbnStoredText(Marc020Subfield(marcText, code));
}

QStringList isbnForms(const QString &typed)
{
    const QString t = typed.trimmed();
    QStringList forms{t};
    auto add = [&forms](const QString &f) {
        if (f.isEmpty() || f == QLatin1String("0"))
            return;
        for (const QString &have : std::as_const(forms))
            if (have.compare(f, Qt::CaseInsensitive) == 0)
                return;
        forms << f;
    };
    auto addWithOther = [&add](const QString &f) {
        add(f);
        if (f.size() == 10)
            add(Isbn10To13(f));
        else if (f.size() == 13)
            add(Isbn13To10(f));
    };
    addWithOther(t);
    const QString clean = IsbnCleanText(t);
    if (clean.compare(t, Qt::CaseInsensitive) != 0)
        addWithOther(clean);
    addWithOther(IsbnMatchKey(t));
    return forms;
}

QString IsbnMatchKey(const QString &isbn)
{
    const QString clean = IsbnCleanText(isbn);
    // Most texts are a clean ISBN already.
    if (clean.size() == 13 && validBookEan13(clean))
        return clean;
    if (QString key = firstIsbnIn(isbn); !key.isEmpty())
        return key;
    if (!hasDigit(clean) || onlyDigitZero(clean))
        return QString();
    // Digits but no ISBN (a UPC, an ISSN): the cleaned text is the key, its closing ISBD mark left out.
    return keyOfClean(withoutClosingMark(clean));
}

QString IsbnStoredText(const QString &isbn)
{
    if (QString key = IsbnMatchKey(isbn); !key.isEmpty())
        return key;
    return withoutClosingMark(IsbnCleanText(isbn));
}

QString IsbnOfOlderKey(const QString &text)
{
    const qsizetype n = text.size();
    if (n <= 10 || !allDigits(QStringView(text).mid(10)))
        return QString();
    const QStringView first13 = QStringView(text).left(13), first10 = QStringView(text).left(10);
    if (n > 13 && validBookEan13(first13))
        return first13.toString();
    // A 13-digit 978 or 979 text is a mistyped ISBN-13 rather than an ISBN-10 and three digits, and
    // one whose own check digit holds is a product's EAN-13 (a record, a DVD): another book's row
    // must never be met under it.
    const bool ownEan13 = allDigits(first13) && ean13Check(first13.left(12)) == first13[12];
    if (n == 13 && (text.startsWith(u"978") || text.startsWith(u"979") || ownEan13))
        return QString();
    if (validIsbn10(first10))
        return Isbn10To13(first10.toString());
    return QString();
}

bool IsbnsMatch(const QString &a, const QString &b)
{
    const QString key = IsbnMatchKey(a);
    return !key.isEmpty() && key == IsbnMatchKey(b);
}

QStringList upperIsbnForms(const QString &typed)
{
    QStringList forms;
    for (const QString &f : isbnForms(typed))
        if (!f.isEmpty())
            forms << f.toUpper();
    forms.removeDuplicates();
    return forms;
}

} // namespace mossbank
