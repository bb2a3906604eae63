#include "harvest/model/sources/catalogues/page_tools.h"

#include <QStringMatcher>

#include "core/string_helpers.h"
#include "core/text_helpers.h"
#include "harvest/model/catalogue_parsers.h"
#include "harvest/model/sources/catalogues/catalogue_source.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace mossbank::catalogue_pages {

namespace {

const QString kFullDollar = QStringLiteral("＄");
const QString kFullPercent = QStringLiteral("％");
const QString kFullAmp = QStringLiteral("＆");

bool isTagChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

} // namespace

QStringList tidyLines(const QString &cut, const QStringList &noise, bool dropEmpty)
{
    QStringList out;
    for (const QString &raw : cut.split(QLatin1Char('\n'))) {
        const QString line = StrTrim(raw);
        if ((dropEmpty && line.isEmpty()) || noise.contains(line))
            continue;
        out.append(line);
    }
    return out;
}

QString removeAll(const QString &text, const QStringMatcher &what)
{
    qsizetype at = what.indexIn(text);
    if (at < 0)
        return text;
    const qsizetype n = what.pattern().size();
    QString out;
    out.reserve(text.size() - n);
    qsizetype from = 0;
    do {
        out.append(QStringView(text).mid(from, at - from));
        from = at + n;
        at = what.indexIn(text, from);
    } while (at >= 0);
    out.append(QStringView(text).mid(from));
    return out;
}

QString cutOrFail(const QString &page, const QString &start, const QString &end, bool keepStart, qsizetype *endAt)
{
    const qsizetype from = page.indexOf(start);
    if (from < 0)
        throw CatalogueParseError(QStringLiteral("시작 표시 없음: ") + start);
    const qsizetype bodyFrom = from + start.size();
    const qsizetype to = page.indexOf(end, bodyFrom);
    if (to < 0)
        throw CatalogueParseError(QStringLiteral("끝 표시 없음: ") + end);
    if (endAt)
        *endAt = to;
    return page.mid(keepStart ? from : bodyFrom, to - (keepStart ? from : bodyFrom));
}

namespace {

[[noreturn]] void failRowsAfter()
{
    throw CatalogueParseError(QStringLiteral("레코드 표 뒤에 행이 더 있음 (표가 나뉘었거나 레코드가 둘 이상임)"));
}

} // namespace

void requireNoRowsAfter(const QString &page, qsizetype from, std::initializer_list<QStringView> rowMarkers)
{
    for (const QStringView marker : rowMarkers)
        if (QStringView(page).indexOf(marker, from) >= 0)
            failRowsAfter();
}

void requireNoTagCellsAfter(const QString &page, qsizetype from, QLatin1StringView open, QLatin1StringView close)
{
    const QStringView rest = QStringView(page).mid(std::min(from, page.size()));
    const auto blank = [](QChar c) {
        const char16_t u = c.unicode();
        return u == u' ' || (u >= u'\t' && u <= u'\r');
    };
    for (qsizetype at = rest.indexOf(open); at >= 0; at = rest.indexOf(open, at + 1)) {
        qsizetype i = at + open.size();
        while (i < rest.size() && blank(rest[i]))
            ++i;
        if (i + 3 > rest.size() || !isTagChar(rest[i]) || !isTagChar(rest[i + 1]) || !isTagChar(rest[i + 2]))
            continue;
        i += 3;
        while (i < rest.size() && blank(rest[i]))
            ++i;
        if (rest.mid(i).startsWith(close))
            failRowsAfter();
    }
}

QStringList joinContinuedCells(const QStringList &lines, const QString &open, const QString &close)
{
    // Matchers made once: every line of every page may be searched for both.
    const QStringMatcher opens(open), closes(close);
    // A line ending in the closing tag holds no cell left open (the opener is no closing tag, so
    // it cannot stand inside the last one): most lines are done without a search.
    const auto leftOpen = [&](const QString &line) {
        if (line.size() < open.size() || line.endsWith(close))
            return false;
        const qsizetype at = opens.indexIn(line);
        return at >= 0 && closes.indexIn(line, at + open.size()) < 0;
    };
    qsizetype i = 0;
    while (i < lines.size() && !leftOpen(lines.at(i)))
        ++i;
    if (i == lines.size())
        return lines; // the usual page: nothing to join, nothing copied
    QStringList out = lines.mid(0, i);
    out.reserve(lines.size());
    for (; i < lines.size(); ++i) {
        if (!leftOpen(lines.at(i))) {
            out.append(lines.at(i));
            continue;
        }
        QString line = lines.at(i);
        for (;;) {
            if (++i >= lines.size())
                throw CatalogueParseError(QStringLiteral("셀이 닫히지 않음: ") + line.left(60));
            line += QLatin1Char(' ') + lines.at(i);
            if (closes.indexIn(lines.at(i)) >= 0)
                break;
        }
        out.append(line);
    }
    return out;
}

bool looksLikeTag(const QString &text)
{
    return text.size() >= 3 && isTagChar(text.at(0)) && isTagChar(text.at(1)) && isTagChar(text.at(2));
}

const QString &checkedCell(const QString &cell)
{
    if (cell.contains(QLatin1Char('<')))
        throw CatalogueParseError(QStringLiteral("모르는 표시가 남음: ") + cell.left(60));
    return cell;
}

const QString &checkedTag(const QString &tag)
{
    if (!looksLikeTag(tag))
        throw CatalogueParseError(QStringLiteral("태그가 잘못됨: ") + tag.left(20));
    return checkedCell(tag);
}

const QString &checkedTagCell(const QString &tag)
{
    if (tag.size() != 3)
        throw CatalogueParseError(QStringLiteral("태그가 잘못됨: ") + tag.left(20));
    return checkedTag(tag);
}

bool hasCellMarkup(const QString &line)
{
    if (!line.contains(QLatin1Char('<')))
        return false;
    static const QRegularExpression frame(QStringLiteral("</?(table|tbody|thead|tr)\\b[^<>]*>"),
                                          QRegularExpression::CaseInsensitiveOption);
    return QString(line).remove(frame).contains(QLatin1Char('<'));
}

void requireRows(const QStringList &lines, const QStringList &rows)
{
    if (!rows.isEmpty())
        return;
    for (const QString &line : lines)
        if (hasCellMarkup(line))
            throw CatalogueParseError(QStringLiteral("행 표시 없음"));
}

QString guardMarks(QString text)
{
    text.replace(QLatin1Char('$'), kFullDollar);
    text.replace(QLatin1Char('%'), kFullPercent);
    return text;
}

QString nationalContent(QString content)
{
    content = guardMarks(DecodeHtmlEntities(content));
    content.replace(QLatin1Char('&'), kFullAmp);
    content.replace(kMark, QLatin1Char('$'));
    return content;
}

QString tidySubfieldBlanks(QString content, const QString &tag)
{
    // One blank after the mark of these codes and one before the mark of the others goes (before
    // "▼b" too, except in 950, where it parts a price from its note); the ends are trimmed. Each
    // blank goes once, however many rules name it. One pass, where a replace per code read each
    // cell thirty times.
    const auto dropsBlankAfter = [](char16_t c) {
        switch (c) {
        case u'a': case u'b': case u'c': case u'd': case u'e': case u'2': case u'f': case u'g':
        case u'h': case u'j': case u'n': case u'p': case u't': case u'x': case u'z':
            return true;
        default:
            return false;
        }
    };
    const bool blankBeforeB = tag != QLatin1String("950");
    const auto dropsBlankBefore = [&](char16_t c) {
        return c == u'b' ? blankBeforeB : c != u'a' && dropsBlankAfter(c);
    };
    const qsizetype n = content.size();
    const QChar *s = content.constData();
    qsizetype firstDrop = -1;
    std::vector<bool> drop;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (s[i] != kMark)
            continue;
        const char16_t code = s[i + 1].unicode();
        const bool after = i + 2 < n && s[i + 2] == QLatin1Char(' ') && dropsBlankAfter(code);
        const bool before = i > 0 && s[i - 1] == QLatin1Char(' ') && dropsBlankBefore(code);
        if (!after && !before)
            continue;
        if (drop.empty())
            drop.assign(size_t(n), false);
        if (after)
            drop[size_t(i + 2)] = true;
        if (before)
            drop[size_t(i - 1)] = true;
        const qsizetype at = before ? i - 1 : i + 2;
        firstDrop = firstDrop < 0 ? at : std::min(firstDrop, at);
    }
    if (firstDrop < 0)
        return StrTrim(content);
    QString out;
    out.reserve(n);
    out.append(s, firstDrop);
    for (qsizetype i = firstDrop; i < n; ++i)
        if (!drop[size_t(i)])
            out.append(s[i]);
    return StrTrim(out);
}

QString checkedKey(const QString &key)
{
    if (key.isEmpty() || key.contains(QLatin1Char(' ')) || key.contains(QLatin1Char('"')) ||
        key.contains(QLatin1Char('<')))
        throw CatalogueKeyError{QStringLiteral("레코드 키가 잘못됨: ") + key.left(40)};
    return key;
}

QString cutKey(const QString &page, const QString &start, const QString &end)
{
    QString key;
    if (!textBetween(page, start, end, key))
        throw CatalogueKeyError{QStringLiteral("레코드 키 표시 없음: ") + start};
    return checkedKey(key);
}

} // namespace mossbank::catalogue_pages
