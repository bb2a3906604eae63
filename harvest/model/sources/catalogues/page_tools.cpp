#include "harvest/model/sources/catalogues/page_tools.h"

#include <QStringMatcher>

#include "core/string_helpers.h"
#include "core/text_helpers.h"
#include "harvest/model/catalogue_parsers.h"
#include "harvest/model/sources/catalogues/catalogue_source.h"

#include <QRegularExpression>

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

void requireNoRowsAfter(const QString &page, qsizetype from, const QStringList &rowMarkers)
{
    for (const QString &marker : rowMarkers)
        if (page.indexOf(marker, from) >= 0)
            failRowsAfter();
}

void requireNoRowsAfter(const QString &page, qsizetype from, const QRegularExpression &rowMarker)
{
    if (rowMarker.match(page, from).hasMatch())
        failRowsAfter();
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
    for (QChar code : QStringLiteral("abcde2fghjnptxz")) {
        content.replace(QString(kMark) + code + QLatin1Char(' '), QString(kMark) + code);
        content = StrTrim(content);
    }
    for (QChar code : QStringLiteral("cde2fghjnptxz")) {
        content.replace(QLatin1Char(' ') + QString(kMark) + code, QString(kMark) + code);
        content = StrTrim(content);
    }
    if (tag != QLatin1String("950")) {
        content.replace(QStringLiteral(" ▼b"), QStringLiteral("▼b"));
        content = StrTrim(content);
    }
    return content;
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
