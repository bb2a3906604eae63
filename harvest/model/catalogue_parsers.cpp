#include "harvest/model/catalogue_parsers.h"

#include "core/marc_line_sort.h"
#include "core/marc_record.h"
#include "harvest/model/sources/catalogues/catalogue_source.h"
#include "harvest/model/sources/catalogues/page_tools.h"

#include <algorithm>

namespace mossbank {

namespace {

const QString kStub = QStringLiteral("000nam a");

// A line break in a field would leave a line without a tag in the record text, and the MARC
// separators (subfield 0x1F, field 0x1E, record 0x1D) or any other control character, raw or
// from a character reference, would give the record subfields and ends it does not have. A tab
// is the one control character a cell keeps.
void checkCharacters(const QString &line)
{
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n')
            throw CatalogueParseError(QStringLiteral("태그 없는 줄이 있음: ") + line.left(20));
        // The control characters (C0, DEL and C1), told by their codes: a page has thousands of
        // characters and no other kind needs the character tables.
        if (u != u'\t' && (u < 0x20 || (u >= 0x7F && u <= 0x9F)))
            throw CatalogueParseError(QStringLiteral("제어 문자가 있음 (U+%1): ")
                                          .arg(uint(u), 4, 16, QLatin1Char('0'))
                                          .toUpper() +
                                      line.left(20));
    }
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
    const QStringList sorted = sortMarcLines(QStringList{kStub} + fieldLines);
    if (sorted.size() < 2)
        return false;
    bool onlyLeader = true;
    bool dataFields = false, subfields = false;
    for (const QString &line : sorted) {
        if (line == kStub)
            continue;
        if (!catalogue_pages::looksLikeTag(line))
            throw CatalogueParseError(QStringLiteral("태그가 잘못됨: ") + line.left(20));
        if (!line.startsWith(QLatin1String("LDR")))
            onlyLeader = false;
        if (line.contains(QChar(0xFFFD)))
            throw CatalogueParseError(QStringLiteral("깨진 문자가 있음: ") + line.left(20));
        checkCharacters(line);
        // Data fields (010 and up) carry subfields; the pages' marks are "$" or "▼" (a "$" of the
        // data was made full-width before).
        const int tag = line.left(3).toInt();
        if (tag >= 10) {
            dataFields = true;
            subfields = subfields || line.contains(QLatin1Char('$')) || line.contains(catalogue_pages::kMark);
        }
    }
    if (onlyLeader)
        throw CatalogueParseError(QStringLiteral("리더만 있고 필드가 없음"));
    if (dataFields && !subfields)
        throw CatalogueParseError(QStringLiteral("데이터 필드에 식별기호가 없음"));
    // Every record the catalogues hold has its title: a record without one is a part of it.
    if (!std::any_of(sorted.cbegin(), sorted.cend(), [](const QString &l) { return l.startsWith(QLatin1String("245")); }))
        throw CatalogueParseError(QStringLiteral("245 필드가 없음 (레코드의 일부만 읽힘)"));
    QString text;
    for (const QString &line : sorted)
        text += line + QStringLiteral("\r\n");
    if (source.marksAfterSort())
        text.replace(catalogue_pages::kMark, QLatin1Char('$'));

    source.readColumns(TMARC(text), out);
    out.marc = text;
    return true;
}

bool parseCataloguePage(const CatalogueSource &source, const QString &page, CatalogueSink &sink)
{
    CatalogueRecord record;
    if (!buildCatalogueRecord(source, source.fieldLines(page), record))
        return false;
    sink.list(record);
    return true;
}

bool parseCataloguePage(Catalogue catalogue, const QString &page, CatalogueSink &sink)
{
    return parseCataloguePage(catalogueSource(catalogue), page, sink);
}

} // namespace mossbank
