#include "harvest/model/catalogue_parsers.h"

#include "core/isbn.h"
#include "core/marc_line_sort.h"
#include "core/marc_record.h"
#include "core/string_helpers.h"
#include "core/text_helpers.h"

#include <QXmlStreamReader>

namespace mossbank {

namespace {

const QString kStub = QStringLiteral("000nam a");
const QChar kMark = QChar(0x25BC);            // "▼": the pages' subfield mark
const QString kFullDollar = QStringLiteral("＄");
const QString kFullPercent = QStringLiteral("％");
const QString kFullAmp = QStringLiteral("＆");

QString removeAll(QString text, const QString &what)
{
    return text.remove(what);
}

// The cut of a page, trimmed line by line, without empty lines and the given noise lines.
QStringList tidyLines(const QString &cut, const QStringList &noise, bool dropEmpty = true)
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

QString cutOrFail(const QString &page, const QString &start, const QString &end, bool keepStart)
{
    const qsizetype from = page.indexOf(start);
    if (from < 0)
        throw CatalogueParseError(QStringLiteral("시작 표시 없음: ") + start);
    const qsizetype bodyFrom = from + start.size();
    const qsizetype to = page.indexOf(end, bodyFrom);
    if (to < 0)
        throw CatalogueParseError(QStringLiteral("끝 표시 없음: ") + end);
    return page.mid(keepStart ? from : bodyFrom, to - (keepStart ? from : bodyFrom));
}

bool isTagChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool looksLikeTag(const QString &text)
{
    return text.size() >= 3 && isTagChar(text.at(0)) && isTagChar(text.at(1)) && isTagChar(text.at(2));
}

// What is left of a cell once its known tags are removed, before character references are decoded:
// a "<" there is markup the page did not have when the parser was written (a "<" of the data comes
// as "&lt;"), and it must not end up in the record.
const QString &checkedCell(const QString &cell)
{
    if (cell.contains(QLatin1Char('<')))
        throw CatalogueParseError(QStringLiteral("모르는 표시가 남음: ") + cell.left(60));
    return cell;
}

// A tag cell (or a row that starts with its tag) that is no tag fails as such.
const QString &checkedTag(const QString &tag)
{
    if (!looksLikeTag(tag))
        throw CatalogueParseError(QStringLiteral("태그가 잘못됨: ") + tag.left(20));
    return checkedCell(tag);
}

// The record table had cells, but none of its rows carried the marker the parser knows: the page
// changed, which is a failure, not a book the catalogue lacks.
void requireRows(const QStringList &lines, const QStringList &rows)
{
    if (!rows.isEmpty())
        return;
    for (const QString &line : lines)
        if (line.contains(QLatin1String("<td"), Qt::CaseInsensitive) ||
            line.contains(QLatin1String("<th"), Qt::CaseInsensitive))
            throw CatalogueParseError(QStringLiteral("행 표시 없음"));
}

// Data "$" and "%" would open a subfield or end the field.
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

QStringList nlkLines(const QString &page)
{
    const QString tdLeft = QStringLiteral("<td style=\"text-align: left;\"><p>");
    const QString cut = cutOrFail(page, QStringLiteral("<th scope=\"col\">TAG</th>"), QStringLiteral("</tbody>"), true);
    QStringList lines = tidyLines(cut, {QStringLiteral("</tr>"), QStringLiteral("</p></td>"), QStringLiteral("<tr>"),
                                        QStringLiteral("<tbody>"), QStringLiteral("</thead>"),
                                        QStringLiteral("<th scope=\"col\" class=\"al_l\">내용</th>"),
                                        QStringLiteral("<th scope=\"col\">IND</th>"),
                                        QStringLiteral("<th scope=\"col\">TAG</th>"), tdLeft});
    for (QString &line : lines)
        line = removeAll(removeAll(line, tdLeft), QStringLiteral("</p></td>"));
    QStringList out;
    for (int i = 0; i + 2 < lines.size(); i += 3) {
        const QString tag = DecodeHtmlEntities(checkedTag(
            StrTrim(removeAll(StrTrim(removeAll(lines.at(i), QStringLiteral("<td>"))), QStringLiteral("</td>")))));
        QString ind = lines.at(i + 1);
        ind.remove(QLatin1Char(' '));
        ind = DecodeHtmlEntities(checkedCell(StrTrim(removeAll(removeAll(ind, QStringLiteral("<td>")), QStringLiteral("</td>")))));
        QString content = removeAll(lines.at(i + 2), QStringLiteral(
            "<td style=\"word-break:break-all;word-wrap:break-word;text-align: left; \"><p>"));
        content = nationalContent(checkedCell(content));
        const qsizetype end = content.indexOf(QChar(0x1D));
        if (end >= 0)
            content.remove(end, 1);
        out.append(tag + ind + content + QLatin1Char('%'));
    }
    return out;
}

QStringList nlcyLines(const QString &page)
{
    const QString cut = cutOrFail(page, QStringLiteral("<th class=\"bd01th\" scope=\"col\">내용</th>"),
                                  QStringLiteral("</tbody>"), false);
    const QStringList lines = tidyLines(cut, {QStringLiteral("</tr>"), QStringLiteral("<tr>")});
    const QString contentCell = QStringLiteral("<td class=\"ta_l\">");
    QStringList out;
    for (int i = int(lines.size()) - 1; i >= 0; --i) {
        if (!lines.at(i).contains(contentCell))
            continue;
        if (i < 2)
            throw CatalogueParseError(QStringLiteral("행이 불완전함"));
        const QString tag = DecodeHtmlEntities(checkedTag(
            StrTrim(removeAll(removeAll(lines.at(i - 2), QStringLiteral("<td>")), QStringLiteral("</td>")))));
        const QString indLine = lines.at(i - 1);
        const QString ind = indLine == QLatin1String("<td></td>")
                                ? QString()
                                : DecodeHtmlEntities(checkedCell(removeAll(removeAll(indLine, QStringLiteral("<td>")),
                                                                           QStringLiteral("</td>"))));
        QString content = nationalContent(
            checkedCell(StrTrim(removeAll(removeAll(lines.at(i), contentCell), QStringLiteral("</td>")))));
        content.remove(QChar(0x25B2)).remove(QChar(0x25A0)); // "▲", "■"
        out.append(tag + ind + content + QLatin1Char('%'));
    }
    requireRows(lines, out);
    return out;
}

QStringList lcLines(const QString &page)
{
    QXmlStreamReader xml(page);
    QStringList controls;
    QStringList data;
    int depth = 0;
    int recordDepth = -1;
    bool done = false;
    while (!xml.atEnd() && !done) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = xml.name();
            if (recordDepth < 0) {
                if (name == QLatin1String("record"))
                    recordDepth = depth;
                continue;
            }
            if (depth != recordDepth + 1)
                continue;
            const QXmlStreamAttributes attrs = xml.attributes();
            const QString tag = attrs.value(QLatin1String("tag")).toString();
            if (name == QLatin1String("controlfield")) {
                QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
                if (tag == QLatin1String("008") && value.size() < 40)
                    value = value.leftJustified(40, QLatin1Char(' '));
                controls.append(tag + guardMarks(value) + QLatin1Char('%'));
            } else if (name == QLatin1String("datafield")) {
                auto indicator = [&](const char *attr) {
                    const QString v = attrs.value(QLatin1String(attr)).toString();
                    return v.trimmed().isEmpty() ? QStringLiteral(" ") : v;
                };
                QString line = tag + indicator("ind1") + indicator("ind2");
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("subfield")) {
                        const QString code = xml.attributes().value(QLatin1String("code")).toString();
                        line += QLatin1Char('$') + code +
                                guardMarks(xml.readElementText(QXmlStreamReader::IncludeChildElements));
                    } else {
                        xml.skipCurrentElement();
                    }
                }
                --depth;
                data.append(line + QLatin1Char('%'));
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == recordDepth)
                done = true;
            --depth;
        }
    }
    if (xml.hasError())
        throw CatalogueParseError(QStringLiteral("XML Load error:") + xml.errorString());
    if (recordDepth < 0)
        throw CatalogueParseError(QStringLiteral("XML Load error:record 요소 없음"));
    return controls + data;
}

QStringList knouLines(const QString &page)
{
    const QString pre = QStringLiteral("<pre style=\"width:380px\">");
    const QString cut = cutOrFail(page, pre, QStringLiteral("</pre>"), true);
    QStringList lines;
    for (const QString &raw : cut.split(QLatin1Char('\n'))) {
        const QString line = StrTrim(raw);
        if (!line.contains(pre))
            lines.append(line);
    }
    // The line break before "</pre>" ends the block; an empty line inside it is a fault.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QStringList out;
    for (int i = int(lines.size()) - 1; i >= 0; --i) {
        const QString line = DecodeHtmlEntities(checkedCell(lines.at(i)));
        const QString head = line.left(3);
        bool ok = head.size() == 3;
        for (QChar c : head)
            ok = ok && c.isDigit() && c.unicode() < 128;
        if (!ok)
            throw CatalogueParseError(QStringLiteral("태그가 숫자가 아님: ") + line.left(20));
        const int tag = head.toInt();
        QString field;
        if (tag > 19) {
            field = StrTrim(StrTrim(line.left(4)) + line.mid(4));
        } else if (tag == 8) {
            field = head + line.mid(4);
            if (field.size() == 41)
                field += QStringLiteral("  ");
            else if (field.size() == 42)
                field += QLatin1Char(' ');
        } else {
            field = line;
            field.remove(QLatin1Char(' '));
        }
        out.append(guardMarks(field) + QLatin1Char('%'));
    }
    return out;
}

QStringList engineLines(const QString &page, bool kyungHee)
{
    const QString dataRow = QStringLiteral("<td VALIGN=\"TOP\" ALIGN=\"center\" NOWRAP=\"center\"><font color=\"red\">");
    const QString controlRow =
        QStringLiteral("<td VALIGN=\"TOP\" ALIGN=\"CENTER\" NOWRAP=\"TRUE\" width=\"40px\"><font color=\"red\">");
    const QString cut = cutOrFail(page, QStringLiteral("LDR"), QStringLiteral("</table>"), true);
    const QStringList lines = tidyLines(cut, {QStringLiteral("<tr>"), QStringLiteral("</tr>")});
    QStringList out;
    for (int i = int(lines.size()) - 1; i >= 0; --i) {
        QString line = lines.at(i);
        if (line.contains(dataRow)) {
            for (const QString &noise : {dataRow, QStringLiteral("</font>"),
                                         QStringLiteral("</td><td valign=\"top\" nowrap><font color=\"blue\">"),
                                         QStringLiteral("</td><td><font color=\"#008080\">"),
                                         QStringLiteral("<span style=\"font-size:1%\"> </span><font color=\"#008080\">")})
                line.remove(noise);
            checkedTag(QString(line).remove(QStringLiteral("▲</td>")));
            line = DecodeHtmlEntities(line);
            if (line.startsWith(QLatin1String("020"))) {
                line.replace(QStringLiteral(" ▼g"), QStringLiteral("▼g"));
                line.replace(QStringLiteral(" :▼c"), QStringLiteral(":▼c"));
            }
            line.remove(QStringLiteral("▲</td>"));
            out.append(guardMarks(line) + QLatin1Char('%'));
        } else if (line.contains(controlRow)) {
            for (const QString &noise :
                 {controlRow, QStringLiteral("</font></td><td width=\"20px\">&nbsp;</td><td><span>"),
                  QStringLiteral("<font color=\"#008080\">▲</font></span></td>")})
                line.remove(noise);
            line = DecodeHtmlEntities(checkedTag(line));
            if (kyungHee && line.startsWith(QLatin1String("007")))
                line.remove(QLatin1Char(' '));
            out.append(guardMarks(line) + QLatin1Char('%'));
        } else if (i > 0 && line.contains(QLatin1String("<td"), Qt::CaseInsensitive)) {
            // One row a line: a cell line of neither kind is a row whose marker changed (the first
            // line is the leader row cut after its marker).
            throw CatalogueParseError(QStringLiteral("행 표시 없음: ") + line.left(60));
        }
    }
    return out;
}

// Blanks around the subfield marks of the Korea and Hanyang pages.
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

QStringList koreaLines(const QString &page)
{
    const QString cut = cutOrFail(page, QStringLiteral("LDR"), QStringLiteral("</tbody>"), true);
    const QStringList lines = tidyLines(cut, {QStringLiteral("<tr>"), QStringLiteral("</tr>")});
    const QString tabs = QStringLiteral("\t\t");
    QStringList out;
    for (int i = int(lines.size()) - 1; i >= 0; --i) {
        if (!lines.at(i).contains(QLatin1String("<th>")))
            continue;
        if (i + 2 >= lines.size())
            throw CatalogueParseError(QStringLiteral("행이 불완전함"));
        QString tag = StrTrim(removeAll(lines.at(i), tabs));
        tag = StrTrim(removeAll(tag, QStringLiteral("<th>")));
        tag = DecodeHtmlEntities(checkedTag(StrTrim(removeAll(tag, QStringLiteral("</th>")))));
        const QString ind = DecodeHtmlEntities(checkedCell(
            removeAll(removeAll(removeAll(lines.at(i + 1), tabs), QStringLiteral("<td>")), QStringLiteral("</td>"))));
        QString content = StrTrim(removeAll(lines.at(i + 2), tabs));
        content = StrTrim(removeAll(content, QStringLiteral("<td>")));
        content = StrTrim(removeAll(content, QStringLiteral("</td>")));
        content = tidySubfieldBlanks(DecodeHtmlEntities(checkedCell(content)), tag);
        out.append(tag + ind + guardMarks(content) + QLatin1Char('%'));
    }
    requireRows(lines, out);
    return out;
}

QStringList hanyangLines(const QString &page)
{
    const QString cut = cutOrFail(page, QStringLiteral("<TBODY>"), QStringLiteral("</TBODY>"), false);
    const QStringList lines = tidyLines(cut, {QStringLiteral("<TR>")});
    QStringList out;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).contains(QLatin1String("<TH>")))
            continue;
        if (i + 2 >= lines.size())
            throw CatalogueParseError(QStringLiteral("행이 불완전함"));
        QString tag = StrTrim(removeAll(lines.at(i), QStringLiteral("<TH>")));
        tag = DecodeHtmlEntities(checkedTag(StrTrim(removeAll(tag, QStringLiteral("</TH>")))));
        QString ind = lines.at(i + 1);
        if (!tag.startsWith(QLatin1String("00"))) {
            ind.replace(QStringLiteral("<TD></TD>"), QStringLiteral("  "));
            ind = removeAll(removeAll(ind, QStringLiteral("<TD>")), QStringLiteral("</TD>"));
        } else {
            ind.remove(QStringLiteral("<TD></TD>"));
        }
        ind = DecodeHtmlEntities(checkedCell(ind));
        QString content = StrTrim(removeAll(lines.at(i + 2), QStringLiteral("<TD>")));
        content = StrTrim(removeAll(content, QStringLiteral("</TD></TR>")));
        content = tidySubfieldBlanks(DecodeHtmlEntities(checkedCell(content)), tag);
        out.append(tag + ind + guardMarks(content) + QLatin1Char('%'));
    }
    requireRows(lines, out);
    return out;
}

bool marksAfterSort(Catalogue c)
{
    return c != Catalogue::Nlk && c != Catalogue::Nlcy && c != Catalogue::Lc;
}

} // namespace

bool textBetween(const QString &text, const QString &start, const QString &end, QString &out)
{
    const qsizetype from = text.indexOf(start);
    if (from < 0)
        return false;
    const qsizetype bodyFrom = from + start.size();
    const qsizetype to = text.indexOf(end, bodyFrom);
    if (to < 0)
        return false;
    out = text.mid(bodyFrom, to - bodyFrom);
    return true;
}

QStringList catalogueFieldLines(Catalogue catalogue, const QString &page)
{
    switch (catalogue) {
    case Catalogue::Nlk: return nlkLines(page);
    case Catalogue::Nlcy: return nlcyLines(page);
    case Catalogue::Lc: return lcLines(page);
    case Catalogue::Knou: return knouLines(page);
    case Catalogue::Myongji:
    case Catalogue::Kookmin: return engineLines(page, false);
    case Catalogue::KyungHee: return engineLines(page, true);
    case Catalogue::KoreaUniv: return koreaLines(page);
    case Catalogue::Hanyang: return hanyangLines(page);
    }
    return {};
}

bool buildCatalogueRecord(Catalogue catalogue, const QStringList &fieldLines, CatalogueRecord &out)
{
    const QStringList sorted = sortMarcLines(QStringList{kStub} + fieldLines);
    if (sorted.size() < 2)
        return false;
    bool onlyLeader = true;
    for (const QString &line : sorted) {
        if (line == kStub)
            continue;
        if (!looksLikeTag(line))
            throw CatalogueParseError(QStringLiteral("태그가 잘못됨: ") + line.left(20));
        if (!line.startsWith(QLatin1String("LDR")))
            onlyLeader = false;
        if (line.contains(QChar(0xFFFD)))
            throw CatalogueParseError(QStringLiteral("깨진 문자가 있음: ") + line.left(20));
    }
    if (onlyLeader)
        throw CatalogueParseError(QStringLiteral("리더만 있고 필드가 없음"));
    QString text;
    for (const QString &line : sorted)
        text += line + QStringLiteral("\r\n");
    if (marksAfterSort(catalogue))
        text.replace(kMark, QLatin1Char('$'));

    const TMARC marc(text);
    auto item = [&marc](const char *tag, const char *sub) {
        return StrTrim(marc.GetTagItem(QString::fromLatin1(tag), QString::fromLatin1(sub), false));
    };
    const bool lc = catalogue == Catalogue::Lc;
    out.isbn = item("020", "a");
    out.title = item("245", "a");
    out.author = item("245", lc ? "c" : "d");
    out.publisher = item(lc ? "264" : "260", "b");
    out.year = item(lc ? "264" : "260", "c");
    out.kdc = lc ? QString() : item("056", "a");
    out.ddc = item("082", "a");
    out.marc = text;
    if (lc) {
        const qsizetype paren = out.isbn.indexOf(QLatin1Char('('));
        if (paren >= 0)
            out.isbn = StrTrim(out.isbn.left(paren));
        if (out.isbn.size() == 10)
            out.isbn = Isbn10To13(out.isbn);
    }
    return true;
}

bool parseCataloguePage(Catalogue catalogue, const QString &page, CatalogueSink &sink)
{
    CatalogueRecord record;
    if (!buildCatalogueRecord(catalogue, catalogueFieldLines(catalogue, page), record))
        return false;
    sink.list(record);
    return true;
}

} // namespace mossbank
