// The National Library of Korea: a KOLIS search, the MARC view of the record key it lists.
#include "harvest/model/sources/catalogues/catalogue_source.h"
#include "harvest/model/sources/catalogues/page_tools.h"
#include "harvest/model/sources/catalogues/sources.h"

#include "core/string_helpers.h"
#include "core/text_helpers.h"
#include "platform/web_sources.h"

namespace mossbank {

namespace {

using namespace catalogue_pages;

// Searches by ISBN, takes the record key from the first matching link and requests the MARC view
// of that key. The result page is tested for a total of zero and searched for the key; the MARC
// view goes to fieldLines, which makes a line of each table row. Rows behind the first table are
// refused, so two records cannot run into one. Calls share no state.
class NlkCatalogue final : public CatalogueSource {
public:
    NlkCatalogue()
        : CatalogueSource({Catalogue::Nlk, "NLK", "CB_Target_dibrary", QStringLiteral("국립중앙도서관"), true})
    {
    }

    QString searchAddress(const QString &base, const QString &isbn) const override
    {
        // The other search terms go out empty; the ISBN has a parameter of its own, "isbnCode".
        return webAddress(base, {QStringLiteral(
            "/nl/search/search.jsp?detailSearch=true&all=on&f1=title&v1=&and1=and&f2=author&v2=&and2=and&f3=publisher"
            "&v3=&and3=and&f4=keyword&v4=&and4=and&f5=toc_keyword&v5=&and5=and&isbnOp=isbn&isbnCode="),
            isbn, QStringLiteral(
            "&and6=and&gu2=kdc&guCode2=&and7=and"
            "&guCode3=&guCode4=&guCode5=&guCode6=&and8=and&guCode7=&gu7=&and9=and&guCode8=&gu8=&and10=and&gu9=&gu10="
            "&and11=and&guCode11=&gu12=&gu13=&pageSize=30&gu14=&gu16=&sYear=&eYear=&lib=&context_type=&edit=&ct=")});
    }

    bool isNotFound(const QString &page) const override
    {
        // Matches only a total of exactly 0: in "30" another digit stands between the tag and the
        // "0".
        return page.contains(QStringLiteral("(총 <span id=\"searchResultTotalView\">0</span>건)"));
    }

    QString recordAddress(const QString &page, const QString &base, const QString &) const override
    {
        const QString key = cutKey(page, QStringLiteral("vdkvgwkey="), QStringLiteral("&colltype="));
        // The view's address takes the same key twice, as "vdkvgwkey" and as "vdkvgwkeys", so a
        // change to one has to be made to both.
        return webAddress(base, {
            QStringLiteral("/nl/search/SearchKolis.nl?searchmode=MarcViewAction&vdkvgwkey="), key,
            QStringLiteral("&vdkvgwkeys="), key, QStringLiteral(
            "&colltype=dan-hold&colltype_ori=DAN_HOLD&marc_mode=&mat_class=1&contents_yn=Y&abstracts_yn=N"
            "&originals_yn=N&service=KOLIS")});
    }

    // Rows of three cells: tag, indicators, content (in a paragraph).
    QStringList fieldLines(const QString &page, PageSteps &steps) const override
    {
        const QString header = QStringLiteral("<th scope=\"col\">TAG</th>");
        // Includes the opening paragraph tag, so it names the record's content cells and not just
        // any left-aligned cell.
        const QString contentCell =
            QStringLiteral("<td style=\"word-break:break-all;word-wrap:break-word;text-align: left; \"><p>");
        qsizetype end = 0;
        const QString cut = cutOrFail(page, header, QStringLiteral("</tbody>"), true, &end);
        requireNoRowsAfter(page, end, {header, contentCell});
        return fieldLinesOf(cut, steps, [&](const QString &tag, QString &indCell, QString &content) {
            // Plain blanks are removed before decoding, so a blank written as a character
            // reference is not touched here.
            indCell.remove(QLatin1Char(' '));
            const QString ind = fieldIndicators(tag, DecodeHtmlEntities(checkedCell(StrTrim(indCell))));
            // The value stands in a paragraph of the cell.
            if (content.startsWith(QLatin1String("<p>"), Qt::CaseInsensitive))
                content.remove(0, 3);
            // The two tags are handled apart, so a cell with only one of them still loses it:
            // "<p>a</p>" and "a</p>" both give "a".
            if (content.endsWith(QLatin1String("</p>"), Qt::CaseInsensitive))
                content.chop(4);
            // Called for its check alone; the content goes on unchanged. It runs once the
            // paragraph tags are off, as they are expected markup.
            checkedCell(content);
            // The record end the page shows as it stands; one from a character reference is data
            // the record cannot hold, and the record check refuses it.
            const qsizetype recordEnd = content.indexOf(QChar(0x1D));
            // Takes out one mark, the first. A second one stays in the text.
            if (recordEnd >= 0)
                content.remove(recordEnd, 1);
            // Has to follow the removal above, which must see the content as the page wrote it.
            content = nationalContent(content);
            return tag + ind + content + QLatin1Char('%');
        });
    }

    bool marksAfterSort() const override { return false; }
};

} // namespace

const CatalogueSource &nlkCatalogue()
{
    // Built on the first call and kept for the life of the program; callers get a reference and
    // must not delete it.
    static const NlkCatalogue source;
    return source;
}

} // namespace mossbank
