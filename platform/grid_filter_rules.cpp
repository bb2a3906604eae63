/*
 * Tests one cell text against one filter condition: the leading sign picks a wildcard test or an
 * ordering comparison, and a condition without a sign is itself the pattern.
 */
#include "platform/grid_filter_rules.h"

#include <QRegularExpression>

namespace mossbank {

namespace {

bool wildcardMatch(const QString &pattern, const QString &text)
{
    if (!pattern.contains(QLatin1Char('*')) && !pattern.contains(QLatin1Char('?')))
        return QString::compare(pattern, text, Qt::CaseInsensitive) == 0;
    QString re;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            re += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(c));
    }
    // Anchored, so the pattern must cover the whole text: "a*" takes "abc" but not "cab". The dot
    // option lets "*" run across line breaks.
    const QRegularExpression rx(QRegularExpression::anchoredPattern(re),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return rx.match(text).hasMatch();
}

// <0, 0, >0 as numbers when both read as numbers, else as texts.
int compareCells(const QString &text, const QString &value)
{
    bool a = false, b = false;
    const double x = text.trimmed().toDouble(&a);
    const double y = value.trimmed().toDouble(&b);
    // As numbers 9 is below 10; against "10a" the texts are compared, and "9" comes after it.
    if (a && b)
        return x < y ? -1 : (x > y ? 1 : 0);
    return QString::compare(text, value, Qt::CaseInsensitive);
}

} // namespace

bool GridFilterMatch(const QString &condition, const QString &text)
{
    if (condition.isEmpty())
        return true;
    // Tested before "<", which would otherwise take "<>x" as a comparison with ">x".
    if (condition.startsWith(QLatin1String("<>")))
        return !wildcardMatch(condition.mid(2).trimmed(), text);
    if (condition.startsWith(QLatin1Char('=')))
        return wildcardMatch(condition.mid(1).trimmed(), text);
    if (condition.startsWith(QLatin1Char('<')))
        return compareCells(text, condition.mid(1).trimmed()) < 0;
    if (condition.startsWith(QLatin1Char('>')))
        return compareCells(text, condition.mid(1).trimmed()) > 0;
    return wildcardMatch(condition, text);
}

} // namespace mossbank
