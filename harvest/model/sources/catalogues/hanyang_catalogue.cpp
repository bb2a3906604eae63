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
        QString link;
        if (!textBetween(page, QStringLiteral("<a href=\"/search/detail/"), QStringLiteral("mainLink"), link))
            throw CatalogueKeyError{QStringLiteral("레코드 키 표시 없음: /search/detail/")};
        const QString digits = DigitsOnly(link);
        if (digits.isEmpty())
            throw CatalogueKeyError{QStringLiteral("레코드 키가 잘못됨: ") + link.left(40)};
        return webAddress(base, {QStringLiteral("/search/media/marc/CAT"), digits});
    }

    // Rows of a header cell (the tag) and two data cells; control fields have no indicators.
    QStringList fieldLines(const QString &page) const override
    {
        qsizetype end = 0;
        const QString cut = cutOrFail(page, QStringLiteral("<TBODY>"), QStringLiteral("</TBODY>"), false, &end);
        requireNoTagCellsAfter(page, end, QLatin1StringView("<TH>"), QLatin1StringView("</TH>"));
        // A value running onto lines without a row marker belongs to its field.
        const QStringList lines =
            joinContinuedCells(tidyLines(cut, {QStringLiteral("<TR>")}), QStringLiteral("<TD>"), QStringLiteral("</TD>"));
        QStringList out;
        for (int i = 0; i < lines.size(); ++i) {
            if (!lines.at(i).contains(QLatin1String("<TH>")))
                continue;
            if (i + 2 >= lines.size())
                throw CatalogueParseError(QStringLiteral("행이 불완전함"));
            QString tag = StrTrim(removeAll(lines.at(i), QStringLiteral("<TH>")));
            tag = DecodeHtmlEntities(checkedTagCell(StrTrim(removeAll(tag, QStringLiteral("</TH>")))));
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
};

} // namespace

const CatalogueSource &hanyangCatalogue()
{
    static const HanyangCatalogue source;
    return source;
}

} // namespace mossbank
