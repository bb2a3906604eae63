#include "core/isbn.h"

#include "core/string_helpers.h"

namespace mossbank {
namespace {
bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }
int digit(QChar c) { return c.unicode() - u'0'; }
} // namespace

QString Isbn10To13(const QString &isbn)
{
    if (isbn.size() < 10)
        return QStringLiteral("0");
    for (qsizetype i = 0; i + 1 < isbn.size(); ++i)
        if (!isDigit(isbn[i]))
            return QStringLiteral("0");
    const QString twelve = (isbn.startsWith(QLatin1String("11")) ? QStringLiteral("979") : QStringLiteral("978"))
                           + isbn.left(9);
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digit(twelve[i]) * (i % 2 == 0 ? 1 : 3);
    return twelve + QChar(u'0' + (10 - sum % 10) % 10);
}

QString Isbn13To10(const QString &isbn)
{
    if (isbn.size() < 12)
        return QStringLiteral("0");
    for (QChar c : isbn)
        if (!isDigit(c))
            return QStringLiteral("0");
    const QString nine = isbn.mid(3, 9);
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += digit(nine[i]) * (10 - i);
    const int r = sum % 11;
    const QChar check = r == 0 ? QChar(u'0') : r == 1 ? QChar(u'X') : QChar(u'0' + (11 - r));
    return nine + check;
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
        if (startsAny({"89", "80", "11"}))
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

} // namespace mossbank
