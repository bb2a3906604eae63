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

class KoreaCatalogue final : public CatalogueSource {
public:
    KoreaCatalogue()
        : CatalogueSource({Catalogue::KoreaUniv, "KOREAUNIV", "CB_Target_korea", QStringLiteral("고려대학교"), true})
    {
    }

    QString searchAddress(const QString &base, const QString &isbn) const override
    {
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

    // Rows of a header cell (the tag) and two data cells, one a line, walked from the end.
    QStringList fieldLines(const QString &page) const override
    {
        qsizetype end = 0;
        const QString cut = cutOrFail(page, QStringLiteral("LDR"), QStringLiteral("</tbody>"), true, &end);
        requireNoTagCellsAfter(page, end, QLatin1StringView("<th>"), QLatin1StringView("</th>"));
        // A value running onto lines without a row marker belongs to its field.
        const QStringList lines = joinContinuedCells(tidyLines(cut, {QStringLiteral("<tr>"), QStringLiteral("</tr>")}),
                                                     QStringLiteral("<td>"), QStringLiteral("</td>"));
        const QString tabs = QStringLiteral("\t\t");
        QStringList out;
        for (int i = int(lines.size()) - 1; i >= 0; --i) {
            if (!lines.at(i).contains(QLatin1String("<th>")))
                continue;
            if (i + 2 >= lines.size())
                throw CatalogueParseError(QStringLiteral("행이 불완전함"));
            QString tag = StrTrim(removeAll(lines.at(i), tabs));
            tag = StrTrim(removeAll(tag, QStringLiteral("<th>")));
            tag = DecodeHtmlEntities(checkedTagCell(StrTrim(removeAll(tag, QStringLiteral("</th>")))));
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
};

} // namespace

const CatalogueSource &koreaCatalogue()
{
    static const KoreaCatalogue source;
    return source;
}

} // namespace mossbank
