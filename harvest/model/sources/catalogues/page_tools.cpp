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

bool isBlankText(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

// After `<name` of an element, where its name ends: ">", "/" or a blank (so "<tr" is not "<track").
bool nameEndsAt(QStringView s, qsizetype at)
{
    return at >= s.size() || s[at] == u'>' || s[at] == u'/' || s[at].unicode() <= 0x20;
}

// An ASCII letter in either case against its lower case (no other character folds to the letters
// the row and cell tags use).
bool isLetter(QChar c, char16_t lower)
{
    return (c.unicode() | 0x20) == lower;
}

bool isCellLetter(QChar c)
{
    return isLetter(c, u'd') || isLetter(c, u'h');
}

// The tag scans below look for "<" alone (a plain character search, fast) and compare the name
// after it by hand: a case-blind search of the page for each name was the parsers' largest cost.

// The next `<tr` element from `from`, any case; -1 when none.
qsizetype findRowOpen(QStringView s, qsizetype from)
{
    for (qsizetype at = nextOf(s, from, u'<'); at >= 0; at = nextOf(s, at + 1, u'<'))
        if (at + 2 < s.size() && isLetter(s[at + 1], u't') && isLetter(s[at + 2], u'r') && nameEndsAt(s, at + 3))
            return at;
    return -1;
}

// The next `</tr` from `from`, any case; -1 when none.
qsizetype findRowClose(QStringView s, qsizetype from)
{
    for (qsizetype at = nextOf(s, from, u'<'); at >= 0; at = nextOf(s, at + 1, u'<'))
        if (at + 3 < s.size() && s[at + 1] == u'/' && isLetter(s[at + 2], u't') && isLetter(s[at + 3], u'r'))
            return at;
    return -1;
}

// The next `<td` or `<th` from `from`, any case; -1 when none.
qsizetype findCellOpen(QStringView s, qsizetype from)
{
    for (qsizetype at = nextOf(s, from, u'<'); at >= 0; at = nextOf(s, at + 1, u'<'))
        if (at + 2 < s.size() && isLetter(s[at + 1], u't') && isCellLetter(s[at + 2]) && nameEndsAt(s, at + 3))
            return at;
    return -1;
}

// The next `</td` or `</th` from `from`, any case; -1 when none.
qsizetype findCellClose(QStringView s, qsizetype from)
{
    for (qsizetype at = nextOf(s, from, u'<'); at >= 0; at = nextOf(s, at + 1, u'<'))
        if (at + 3 < s.size() && s[at + 1] == u'/' && isLetter(s[at + 2], u't') && isCellLetter(s[at + 3]))
            return at;
    return -1;
}

// The next `<td` from `from`, any case (name end not asked, as a plain search for it); -1 when none.
qsizetype findDataCellText(QStringView s, qsizetype from)
{
    for (qsizetype at = nextOf(s, from, u'<'); at >= 0; at = nextOf(s, at + 1, u'<'))
        if (at + 2 < s.size() && isLetter(s[at + 1], u't') && isLetter(s[at + 2], u'd'))
            return at;
    return -1;
}

// A cell's text over several lines as the lines of the page trimmed and joined by one blank; the
// first line keeps what follows its cell's opening, the last what precedes its end.
QString cellText(QStringView raw)
{
    if (!raw.contains(u'\n'))
        return raw.toString();
    const QList<QStringView> parts = raw.split(u'\n');
    QString out;
    out.reserve(raw.size());
    const qsizetype last = parts.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        QStringView p = parts.at(i);
        qsizetype b = 0, e = p.size();
        if (i > 0)
            while (b < e && p[b].unicode() <= 0x20)
                ++b;
        if (i < last)
            while (e > b && p[e - 1].unicode() <= 0x20)
                --e;
        p = p.mid(b, e - b);
        if (i > 0 && i < last && p.isEmpty())
            continue; // an empty line of the page
        if (i > 0)
            out += QLatin1Char(' ');
        out += p;
    }
    return out;
}

TableRow rowCells(QStringView body)
{
    TableRow cells;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = findCellOpen(body, pos);
        const QStringView gap = body.mid(pos, (open < 0 ? body.size() : open) - pos);
        if (!isBlankText(gap))
            throw CatalogueParseError(QStringLiteral("행 표시 없음: ") + StrTrim(gap).left(60));
        if (open < 0)
            return cells;
        const qsizetype openEnd = nextOf(body, open, u'>');
        const qsizetype close = openEnd < 0 ? -1 : findCellClose(body, openEnd + 1);
        const qsizetype closeEnd = close < 0 ? -1 : nextOf(body, close, u'>');
        if (closeEnd < 0)
            throw CatalogueParseError(QStringLiteral("셀이 닫히지 않음: ") + StrTrim(body.mid(open, 60)));
        cells.append(cellText(body.mid(openEnd + 1, close - openEnd - 1)));
        pos = closeEnd + 1;
    }
}

} // namespace

QList<TableRow> tableRows(const QString &cut, PageSteps &steps)
{
    const QStringView s(cut);
    QList<TableRow> rows;
    qsizetype at = findRowOpen(s, 0);
    if (at < 0) {
        // Header cells alone are a table without rows; data cells without rows are markup changed.
        if (findDataCellText(s, 0) >= 0)
            throw CatalogueParseError(QStringLiteral("행 표시 없음"));
        return rows;
    }
    while (at >= 0) {
        const qsizetype openEnd = nextOf(s, at, u'>');
        if (openEnd < 0)
            throw CatalogueParseError(QStringLiteral("행 표시 없음: ") + StrTrim(s.mid(at, 60)));
        const qsizetype next = findRowOpen(s, openEnd + 1);
        const qsizetype limit = next < 0 ? s.size() : next;
        // The row's end is searched for only up to the next row: a page without row ends stays linear.
        const QStringView rest = s.mid(openEnd + 1, limit - openEnd - 1);
        const qsizetype close = findRowClose(rest, 0);
        rows.append(rowCells(close < 0 ? rest : rest.left(close)));
        steps.advance(limit - at);
        at = next;
    }
    return rows;
}

bool fieldCells(const TableRow &row, QString &tag, QString &ind, QString &content)
{
    if (row.isEmpty())
        return false;
    if (row.size() < 3)
        throw CatalogueParseError(QStringLiteral("행이 불완전함 (내용 셀 없음): ") +
                                  StrTrim(StripTags(row.join(QLatin1Char(' ')))).left(40));
    if (row.size() > 3)
        throw CatalogueParseError(QStringLiteral("행 표시 없음 (셀 %1개): ").arg(row.size()) +
                                  StrTrim(StripTags(row.join(QLatin1Char(' ')))).left(40));
    tag = row.at(0);
    ind = row.at(1);
    content = row.at(2);
    return true;
}

QStringList fieldLinesOf(const QString &cut, PageSteps &steps,
                         const std::function<QString(const QString &tag, QString &ind, QString &content)> &line)
{
    QStringList out;
    for (const TableRow &row : tableRows(cut, steps)) {
        QString tagCell, indCell, content;
        if (!fieldCells(row, tagCell, indCell, content))
            continue;
        steps.advance(content.size());
        const QString tag = DecodeHtmlEntities(checkedTagCell(StrTrim(tagCell)));
        out.append(line(tag, indCell, content));
    }
    return out;
}

QString fieldIndicators(const QString &tag, const QString &ind)
{
    if (!ind.isEmpty() || tag.startsWith(QLatin1String("00")) || tag.compare(QLatin1String("LDR"), Qt::CaseInsensitive) == 0)
        return ind;
    return QStringLiteral("  ");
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
