// Korea University library: the result page's first record key and its MARC table.
#include "harvest/model/sources/catalogues/catalogue_source.h"
#include "harvest/model/sources/catalogues/page_tools.h"
#include "harvest/model/sources/catalogues/sources.h"

#include "core/string_helpers.h"
#include "core/text_helpers.h"
#include "platform/web_sources.h"

namespace mossbank {

namespace {

using namespace catalogue_pages;

// Searches by ISBN, reads the key of the first hit from a hidden form input and opens the MARC
// page of that key, whose table becomes one line a field. The search page is used twice, for the
// "no result" text and for the key, while fieldLines expects the record page. Everything is
// computed from the arguments, so calls do not depend on one another.
class KoreaCatalogue final : public CatalogueSource {
public:
    KoreaCatalogue()
        : CatalogueSource({Catalogue::KoreaUniv, "KOREAUNIV", "CB_Target_korea", QStringLiteral("고려대학교"), true})
    {
    }

    QString searchAddress(const QString &base, const QString &isbn) const override
    {
        // The ISBN fills only the first "q"; the second and third search terms stay empty.
        return webAddress(base, {QStringLiteral("/search/lat/result?st=FRNT&si=6&q="), isbn, QStringLiteral(
            "&b0=and&weight0=50&si=2&q=&b1=and&weight1=50&si=3&q=&weight2=50&lmt0=TOTAL&_lmt0=on&lmtsn=000000000001"
            "&lmtst=OR&_lmt0=on&_lmt0=on&_lmt0=on&_lmt0=on&_lmt0=on&_inc=on&lmt1=TOTAL")});
    }

    bool isNotFound(const QString &page) const override
    {
        return page.contains(QStringLiteral("검색 결과가 없습니다."));
    }

    QString recordAddress(const QString &page, const QString &base, const QString &) const override
    {
        const QString key = cutKey(page, QStringLiteral("<input type=\"hidden\" name=\"firstData\" value=\""),
                                   QStringLiteral("\"/>"));
        return webAddress(base, {QStringLiteral("/search/media/marc/"), key});
    }

    // Rows of a header cell (the tag) and two data cells; the leader row is cut at its tag.
    QStringList fieldLines(const QString &page, PageSteps &steps) const override
    {
        qsizetype end = 0;
        // The cut begins at the text "LDR" itself, so the header cell's opening tag in front of it
        // is not part of the first row.
        const QString cut = cutOrFail(page, QStringLiteral("LDR"), QStringLiteral("</tbody>"), true, &end);
        requireNoTagCellsAfter(page, end, QLatin1StringView("<th>"), QLatin1StringView("</th>"));
        const QString tabs = QStringLiteral("\t\t");
        return fieldLinesOf(cut, steps, [&](const QString &tag, QString &indCell, QString &content) {
            // Pairs of tabs are taken out of the indicator cell before it is checked and decoded.
            // They are layout of the page, and left in they would reach fieldIndicators as if they
            // were indicators.
            const QString ind = fieldIndicators(tag, DecodeHtmlEntities(checkedCell(removeAll(indCell, tabs))));
            // The content is replaced in place, through the reference that fieldLinesOf passes in,
            // and then guarded before the closing "%" is joined on.
            content = tidySubfieldBlanks(DecodeHtmlEntities(checkedCell(StrTrim(content))), tag);
            return tag + ind + guardMarks(content) + QLatin1Char('%');
        });
    }
};

} // namespace

const CatalogueSource &koreaCatalogue()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference
    // but do not own it.
    static const KoreaCatalogue source;
    return source;
}

} // namespace mossbank
