// The National Library for Children and Young Adults: a search list whose detail link names the
// record key and its database, and the MARC pop-up of that pair.
#include "harvest/model/sources/catalogues/catalogue_source.h"
#include "harvest/model/sources/catalogues/page_tools.h"
#include "harvest/model/sources/catalogues/sources.h"

#include "core/string_helpers.h"
#include "core/text_helpers.h"
#include "platform/web_sources.h"

namespace mossbank {

namespace {

using namespace catalogue_pages;

// Searches by ISBN, reads a key and a database code from the script call behind a hit, and asks
// for the MARC pop-up with both. The pop-up's table is then turned into field lines, one row at a
// time. Both values are needed, so a page that gives only one is refused before an address is
// built. No state is kept between calls.
class NlcyCatalogue final : public CatalogueSource {
public:
    NlcyCatalogue()
        : CatalogueSource({Catalogue::Nlcy, "NLCY", "CB_Target_nlcy", QStringLiteral("국립어린이청소년도서관"), true})
    {
    }

    QString searchAddress(const QString &base, const QString &isbn) const override
    {
        // All fields of the detailed search are sent, but only the fifth, "isbn", carries a value.
        return webAddress(base, {QStringLiteral(
            "/menu/12120/program/50010/searchResultList.do?all=on&f1=title&v1="
            "&op1=AND&f2=author&v2=&op2=AND&f3=publisher&v3=&op3=AND&f4=keyword&v4=&op4=AND&f5=isbn&v5="),
            isbn, QStringLiteral(
            "&op5=AND&classCodeType=kdc&classCode=&op6=AND&seShlefCode=&classNo="
            "&bookCode=&volCode=&langCode=&pubYearStart=&pubYearEnd=&sortField=score&sortOrder=DESC")});
    }
    CataloguePageRead searchRead() const override { return {true, false}; }

    bool isNotFound(const QString &page) const override
    {
        // The markup right around the number is part of the text, so a total of 10 does not match
        // the "0".
        return page.contains(QStringLiteral("에 대한 검색 결과입니다. (총 <span class=\"searchKwd\">0</span> 건)"));
    }

    QString recordAddress(const QString &page, const QString &base, const QString &) const override
    {
        QString call;
        if (!textBetween(page, QStringLiteral("javascript:fnDetail("), QStringLiteral(");\">"), call))
            throw CatalogueKeyError{QStringLiteral("레코드 키 표시 없음: javascript:fnDetail(")};
        // The call's arguments without their quotes: "'123','AB'" gives "123" and "AB". The quotes
        // are removed from call itself, so the message below shows the text without them.
        // Arguments after the second are ignored.
        const QStringList parts = call.remove(QLatin1Char('\'')).split(QLatin1Char(','));
        if (parts.size() < 2)
            throw CatalogueKeyError{QStringLiteral("레코드 키가 잘못됨: ") + call.left(40)};
        // Blanks around the comma are trimmed before the check, so they neither fail it nor end up
        // in the address.
        const QString key = checkedKey(parts.at(0).trimmed());
        const QString db = checkedKey(parts.at(1).trimmed());
        return webAddress(base, {QStringLiteral("/search/pop/marcPop.do?recKey="), key,
                                 QStringLiteral("&offerDbcode1s="), db});
    }

    // Rows of three cells: tag, indicators, content.
    QStringList fieldLines(const QString &page, PageSteps &steps) const override
    {
        // The heading of the content column. The cut starts from it, and together with the content
        // cell's tag it is also what must not appear again behind the table.
        const QString header = QStringLiteral("<th class=\"bd01th\" scope=\"col\">내용</th>");
        const QString contentCell = QStringLiteral("<td class=\"ta_l\">");
        qsizetype end = 0;
        const QString cut = cutOrFail(page, header, QStringLiteral("</tbody>"), false, &end);
        requireNoRowsAfter(page, end, {header, contentCell});
        return fieldLinesOf(cut, steps, [&](const QString &tag, QString &indCell, QString &content) {
            const QString ind = fieldIndicators(tag, DecodeHtmlEntities(checkedCell(indCell)));
            // Changed in place and checked before nationalContent works on it.
            content = nationalContent(checkedCell(StrTrim(content)));
            // Removed after that step, so the two signs go whichever way they came into the text.
            content.remove(QChar(0x25B2)).remove(QChar(0x25A0)); // "▲", "■"
            return tag + ind + content + QLatin1Char('%');
        });
    }

    bool marksAfterSort() const override { return false; }
};

} // namespace

const CatalogueSource &nlcyCatalogue()
{
    // Built on the first call and shared by all callers, which do not own it.
    static const NlcyCatalogue source;
    return source;
}

} // namespace mossbank
