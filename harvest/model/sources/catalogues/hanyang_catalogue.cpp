// Hanyang University library: the result page's first detail link and its MARC table in capitals.
#include "harvest/model/sources/catalogues/catalogue_source.h"
#include "harvest/model/sources/catalogues/page_tools.h"
#include "harvest/model/sources/catalogues/sources.h"

#include "core/string_helpers.h"
#include "core/text_helpers.h"
#include "platform/web_sources.h"

namespace mossbank {

namespace {

using namespace catalogue_pages;

// Builds the search address from the ISBN, spots an empty result page, takes the record number
// from the first detail link and turns the MARC page of that number into field lines. Each step
// works on what the one before it led to: the search page yields the record address, and the page
// at that address goes to fieldLines. The object keeps no state of its own between calls, so the
// single shared instance can serve them all.
class HanyangCatalogue final : public CatalogueSource {
public:
    HanyangCatalogue()
        : CatalogueSource({Catalogue::Hanyang, "HANYANG", "CB_Target_Hanyang", QStringLiteral("한양대학교"), true})
    {
    }

    // The site's trailing "#" is a fragment: it is never sent.
    QString searchAddress(const QString &base, const QString &isbn) const override
    {
        return webAddress(base, {QStringLiteral("/search/tot/result?st=FRNT&si=6&q="), isbn});
    }
    CataloguePageRead searchRead() const override { return {true, false}; }

    bool isNotFound(const QString &page) const override
    {
        return page.contains(QStringLiteral("<span>검색결과가 없습니다.</span>"));
    }

    QString recordAddress(const QString &page, const QString &base, const QString &) const override
    {
        // Filled by textBetween with what stands between the detail path and "mainLink", so it can
        // hold markup besides the number; a page without both texts is refused here.
        QString link;
        if (!textBetween(page, QStringLiteral("<a href=\"/search/detail/"), QStringLiteral("mainLink"), link))
            throw CatalogueKeyError{QStringLiteral("레코드 키 표시 없음: /search/detail/")};
        const QString digits = DigitsOnly(link);
        // An empty number would leave the bare "/search/media/marc/CAT" address, which names no
        // record.
        if (digits.isEmpty())
            throw CatalogueKeyError{QStringLiteral("레코드 키가 잘못됨: ") + link.left(40)};
        return webAddress(base, {QStringLiteral("/search/media/marc/CAT"), digits});
    }

    // Rows of a header cell (the tag) and two data cells; control fields have no indicators.
    QStringList fieldLines(const QString &page, PageSteps &steps) const override
    {
        // Set by the cut and passed on, so that the check for further tag cells starts behind this
        // table and not at its own rows.
        qsizetype end = 0;
        const QString cut = cutOrFail(page, QStringLiteral("<TBODY>"), QStringLiteral("</TBODY>"), false, &end);
        requireNoTagCellsAfter(page, end, QLatin1StringView("<TH>"), QLatin1StringView("</TH>"));
        return fieldLinesOf(cut, steps, [&](const QString &tag, QString &indCell, QString &content) {
            const QString ind = fieldIndicators(tag, DecodeHtmlEntities(checkedCell(indCell)));
            // The cell is decoded before its blanks are tidied, so blanks written as entities are
            // tidied too. The closing "%" is added after guardMarks, which keeps it apart from
            // marks in the text.
            content = tidySubfieldBlanks(DecodeHtmlEntities(checkedCell(StrTrim(content))), tag);
            return tag + ind + guardMarks(content) + QLatin1Char('%');
        });
    }
};

} // namespace

const CatalogueSource &hanyangCatalogue()
{
    static const HanyangCatalogue source;
    return source;
}

} // namespace mossbank
