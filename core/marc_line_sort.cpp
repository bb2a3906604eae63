/*
 * Sorts the lines of a MARC text with one Korean collator and, independently of that, reduces a
 * title to a comparison key. Text is split into lines, blank ones are filtered out, the rest is
 * sorted and joined again.
 */
#include "core/marc_line_sort.h"

#include "core/marc_text_lines.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace mossbank {

namespace {

const QCollator &lineCollator()
{
    // One per thread: a collator is not safe to share between threads.
    thread_local const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Korean, QLocale::SouthKorea)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        // Digits compare one by one, not as whole numbers, so "100" sorts before "20".
        c.setNumericMode(false);
        c.setIgnorePunctuation(false);
        return c;
    }();
    return collator;
}

bool isBlank(const QString &line)
{
    for (QChar c : line)
        if (!c.isSpace())
            return false;
    return true;
}

} // namespace

bool marcLineLess(const QString &a, const QString &b)
{
    return lineCollator().compare(a, b) < 0;
}

QStringList sortMarcLines(const QStringList &lines)
{
    QStringList out;
    out.reserve(lines.size());
    for (const QString &line : lines)
        if (!isBlank(line))
            out << line;
    // Ignoring case makes ties possible; an unstable sort could swap such lines on each run.
    std::stable_sort(out.begin(), out.end(), marcLineLess);
    return out;
}

QString SortMarcText(const QString &marcText)
{
    return joinMarcLines(sortMarcLines(splitMarcLines(marcText)));
}

QString MakeIndexTitle(const QString &title)
{
    static const QString removed = QStringLiteral("?,./><;:\"'~` -_%$#@!)(*&^\\|[]{}+=\u00B7");
    QString key;
    key.reserve(title.size());
    for (QChar c : title) {
        if (removed.contains(c))
            continue;
        // "a" is 97 and becomes 65, "A"; letters outside ASCII pass unchanged.
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
        key.append(c);
    }
    return key;
}

} // namespace mossbank
