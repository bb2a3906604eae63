/*
 * Works on MARC text as a list of lines. splitMarcLines makes the list, insertLineByTag adds a
 * line to it in place, and joinMarcLines turns it back into text. fieldContentEnd and hasDigitTag
 * are tests that insertion relies on, while findSubfieldSpan gives positions within one line and
 * copies nothing.
 */
#include "core/marc_text_lines.h"

namespace mossbank {

QStringList splitMarcLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start).toString());
        // For "a\r\nb" the CR at 1 ends "a", i moves on to the LF at 2 and start becomes 3;
        // counted separately, the pair would give an extra empty line.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start).toString());
    return lines;
}

QString joinMarcLines(const QStringList &lines)
{
    qsizetype size = 0;
    for (const QString &l : lines)
        size += l.size() + 2;
    QString out;
    out.reserve(size);
    for (const QString &l : lines) {
        out.append(l);
        out.append(u"\r\n");
    }
    return out;
}

qsizetype fieldContentEnd(QStringView line)
{
    qsizetype end = line.size();
    while (end > 0 && (line[end - 1] == u'%' || line[end - 1] == u'&'))
        --end;
    return end;
}

bool hasDigitTag(QStringView line)
{
    if (line.size() < 3)
        return false;
    for (qsizetype i = 0; i < 3; ++i)
        if (line[i] < u'0' || line[i] > u'9')
            return false;
    return true;
}

qsizetype insertLineByTag(QStringList &lines, const QString &line, LineOrder order)
{
    const QStringView tag = QStringView(line).left(3);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (order.digitTagsOnly && !hasDigitTag(lines[i]))
            continue;
        // Only a greater tag stops the search, so a line goes after those with its own tag: 500
        // put into 245, 500, 700 gets index 2.
        if (QStringView(lines[i]).left(3).compare(tag) > 0) {
            if (i == 0 && order.firstLineAppends)
                break;
            lines.insert(i, line);
            return i;
        }
    }
    if (order.keepRecordEndLast && !lines.isEmpty()) {
        QString &last = lines.last();
        const qsizetype end = fieldContentEnd(last);
        if (end < last.size() && QStringView(last).mid(end).contains(u'&')) {
            if (end == 0) { // the mark on a line of its own
                lines.insert(lines.size() - 1, line);
                // The list has grown by one, so the mark is now at size - 1 and the new line just
                // before it.
                return lines.size() - 2;
            }
            // A last line "700  $aX%&" becomes "700  $aX%", and the new line takes the "&".
            last.remove(last.lastIndexOf(u'&'), 1);
            lines.append(line + u'&');
            return lines.size() - 1;
        }
    }
    lines.append(line);
    return lines.size() - 1;
}

SubfieldSpan findSubfieldSpan(QStringView line, QChar code)
{
    const QChar needle[2] = {QChar(u'$'), code};
    const qsizetype at = line.indexOf(QStringView(needle, 2));
    if (at < 0)
        return {};
    SubfieldSpan span;
    span.begin = at + 2;
    qsizetype end = span.begin;
    while (end < line.size() && line[end] != u'$' && line[end] != u'%' && line[end] != u'&')
        ++end;
    span.end = end;
    return span;
}

} // namespace mossbank
