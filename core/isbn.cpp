#include "core/isbn.h"

#include "core/string_helpers.h"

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
} // namespace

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

QStringList isbnForms(const QString &typed)
{
    const QString t = typed.trimmed();
    QStringList forms{t};
    QString other;
    if (t.size() == 10)
        other = Isbn10To13(t);
    else if (t.size() == 13)
        other = Isbn13To10(t);
    if (!other.isEmpty() && other != QLatin1String("0") && other.compare(t, Qt::CaseInsensitive) != 0)
        forms << other;
    return forms;
}

QString IsbnMatchKey(const QString &isbn)
{
    QString key;
    key.reserve(isbn.size());
    for (QChar c : isbn) {
        if (c.isSpace() || c == u'-')
            continue;
        key.append(c == u'x' ? QChar(u'X') : c);
    }
    if (key.isEmpty() || key == QLatin1String("0"))
        return QString();
    if (validIsbn10(key))
        return Isbn10To13(key);
    if ((key.size() == 15 || key.size() == 18) && allDigits(key) && validBookEan13(key))
        key.truncate(13);
    return key;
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
