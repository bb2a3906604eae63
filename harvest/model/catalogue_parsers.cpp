#include "harvest/model/catalogue_parsers.h"

#include "core/marc_line_sort.h"
#include "core/marc_record.h"
#include "harvest/model/sources/catalogues/catalogue_source.h"
#include "harvest/model/sources/catalogues/page_tools.h"

#include <algorithm>

namespace mossbank {

namespace {

const QString kStub = QStringLiteral("000nam a");

// What one pass over a record line finds: whether it holds a subfield mark ("$" or the pages' "▼";
// a "$" of the data was made full-width before).
//
// A line break in a field would leave a line without a tag in the record text, and the MARC
// separators (subfield 0x1F, field 0x1E, record 0x1D) or any other control character, raw or
// from a character reference, would give the record subfields and ends it does not have. A tab
// is the one control character a cell keeps. A U+FFFD is a character the page's encoding lost.
// U+2028 and U+2029 separate lines as a line break does.
bool checkCharacters(const QString &line)
{
    bool marks = false;
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        // Most characters of a page are printable text above the control codes: one compare.
        if (u >= 0xA0) {
            if (u == 0xFFFD)
                throw CatalogueParseError(QStringLiteral("깨진 문자가 있음: ") + line.left(20));
            // The line and paragraph separators break a field as a line break does.
            if (u == 0x2028 || u == 0x2029)
                throw CatalogueParseError(QStringLiteral("제어 문자가 있음 (U+%1): ").arg(uint(u), 4, 16, QLatin1Char('0')) +
                                          line.left(20));
            marks = marks || u == catalogue_pages::kMark.unicode();
            continue;
        }
        if (u == u'$') {
            marks = true;
            continue;
        }
        if (u == u'\r' || u == u'\n')
            throw CatalogueParseError(QStringLiteral("태그 없는 줄이 있음: ") + line.left(20));
        // The control characters (C0, DEL and C1), told by their codes.
        if (u != u'\t' && (u < 0x20 || u >= 0x7F))
            throw CatalogueParseError(QStringLiteral("제어 문자가 있음 (U+%1): ")
                                          .arg(uint(u), 4, 16, QLatin1Char('0'))
                                          .toUpper() +
                                      line.left(20));
    }
    return marks;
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

bool buildCatalogueRecord(const CatalogueSource &source, const QStringList &fieldLines, CatalogueRecord &out)
{
    PageSteps never;
    return buildCatalogueRecord(source, fieldLines, out, never);
}

bool buildCatalogueRecord(const CatalogueSource &source, const QStringList &fieldLines, CatalogueRecord &out,
                          PageSteps &steps)
{
    steps.ask();
    const QStringList sorted = sortMarcLines(QStringList{kStub} + fieldLines);
    steps.ask();
    if (sorted.size() < 2)
        return false;
    bool onlyLeader = true;
    bool dataFields = false, subfields = false, title = false;
    qsizetype size = 0;
    for (const QString &line : sorted) {
        steps.advance(line.size());
        size += line.size() + 2;
        if (line == kStub)
            continue;
        if (!catalogue_pages::looksLikeTag(line))
            throw CatalogueParseError(QStringLiteral("태그가 잘못됨: ") + line.left(20));
        if (!line.startsWith(QLatin1String("LDR")))
            onlyLeader = false;
        const bool marks = checkCharacters(line);
        // Data fields (010 and up) carry subfields.
        const int tag = QStringView(line).left(3).toInt();
        if (tag >= 10) {
            dataFields = true;
            subfields = subfields || marks;
        }
        title = title || tag == 245;
    }
    if (onlyLeader)
        throw CatalogueParseError(QStringLiteral("리더만 있고 필드가 없음"));
    if (dataFields && !subfields)
        throw CatalogueParseError(QStringLiteral("데이터 필드에 식별기호가 없음"));
    // Every record the catalogues hold has its title: a record without one is a part of it.
    if (!title)
        throw CatalogueParseError(QStringLiteral("245 필드가 없음 (레코드의 일부만 읽힘)"));
    QString text;
    text.reserve(size);
    for (const QString &line : sorted) {
        steps.advance(line.size());
        text += line;
        text += QLatin1String("\r\n");
    }
    if (source.marksAfterSort())
        text.replace(catalogue_pages::kMark, QLatin1Char('$'));
    steps.ask();

    out.marc = text;
    source.readColumns(TMARC(text), out);
    steps.ask();
    return true;
}

bool parseCataloguePage(const CatalogueSource &source, const QString &page, CatalogueSink &sink)
{
    PageSteps never;
    CatalogueRecord record;
    if (!buildCatalogueRecord(source, source.fieldLines(page, never), record, never))
        return false;
    sink.list(record);
    return true;
}

bool parseCataloguePage(Catalogue catalogue, const QString &page, CatalogueSink &sink)
{
    return parseCataloguePage(catalogueSource(catalogue), page, sink);
}

} // namespace mossbank
