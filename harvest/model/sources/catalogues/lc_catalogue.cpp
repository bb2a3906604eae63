// The Library of Congress: a keyword search whose result links the record's MARCXML document.
#include "harvest/model/sources/catalogues/catalogue_source.h"
#include "harvest/model/sources/catalogues/page_tools.h"
#include "harvest/model/sources/catalogues/sources.h"

#include "core/isbn.h"
#include "core/marc_record.h"
#include "core/string_helpers.h"
#include "core/text_helpers.h"
#include "platform/web_sources.h"

#include <QXmlStreamReader>

namespace mossbank {

namespace {

using namespace catalogue_pages;

// A line break inside a value is a blank of the text it wraps: the record keeps one line a field.
// The break and the blanks around it are one blank, as the other pages' wrapped values are joined.
QString oneLine(QString value)
{
    const auto isBreak = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    qsizetype at = 0;
    while (at < value.size() && !isBreak(value.at(at)))
        ++at;
    // A break at the very end still counts: the loop then stops before size() and the value is
    // rebuilt below.
    if (at == value.size())
        return value; // the usual value: no break, no copy
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    QString out;
    out.reserve(value.size());
    // For "Title :", a blank, CR, LF, two blanks and "rest", the text is copied up to the CR, the
    // blank before it is chopped, the break and its blanks are skipped, and one blank is written:
    // "Title : rest".
    for (qsizetype i = 0; i < value.size();) {
        if (!isBreak(value.at(i))) {
            out += value.at(i++);
            continue;
        }
        // Blanks before the break have already been copied, so they are taken back from the
        // output.
        while (!out.isEmpty() && isBlank(out.back()))
            out.chop(1);
        // CR LF, or several empty lines in a row, pass here as one run and give a single blank,
        // not one for each character.
        while (i < value.size() && (isBreak(value.at(i)) || isBlank(value.at(i))))
            ++i;
        out += QLatin1Char(' ');
    }
    return out;
}

// Follows the link in the search result to an XML document and streams through it, where the other
// catalogues cut tables out of page text. fieldLines gives the same kind of line, tag, indicators,
// content and "%", and readColumns later picks the columns from the finished record.
class LcCatalogue final : public CatalogueSource {
public:
    LcCatalogue() : CatalogueSource({Catalogue::Lc, "LC", "CB_Target_LC", QStringLiteral("LC"), false}) {}

    QString searchAddress(const QString &base, const QString &isbn) const override
    {
        return webAddress(base, {QStringLiteral("/vwebv/search?searchArg1="), isbn, QStringLiteral(
            "&argType1=all&searchCode1=KNUM&searchType=2&combine2=and"
            "&searchArg2=&argType2=all&searchCode2=GKEY&combine3=and&searchArg3=&argType3=all&searchCode3=GKEY"
            "&year=1516-2016&fromYear=&toYear=&location=all&place=all&type=all&language=all&recCount=25")});
    }
    CataloguePageRead searchRead() const override { return {false, true}; }

    // Not in the request order of the page itself: a search without hits is no error.
    bool isNotFound(const QString &page) const override
    {
        return page.contains(QStringLiteral("Your search found no results"));
    }

    QString recordAddress(const QString &page, const QString &base, const QString &) const override
    {
        // The link is an attribute value of an HTML page, so an "&amp;" in it has to become "&"
        // before it can be requested.
        QString href = DecodeHtmlEntities(cutKey(page, QStringLiteral("MARCXML version of this record\" href=\""),
                                                 QStringLiteral("\">MARCXML Record</a>")));
        // A link without a scheme is put behind the base with one slash between them: "/a" and "a"
        // both give base + "/a".
        if (!href.startsWith(QLatin1String("http://")) && !href.startsWith(QLatin1String("https://")))
            href = base + (href.startsWith(QLatin1Char('/')) ? href : QLatin1Char('/') + href);
        return href;
    }
    CataloguePageRead recordRead() const override { return {true, true}; }

    // The first record element of the document: control fields, then data fields, as they come.
    QStringList fieldLines(const QString &page, PageSteps &steps) const override
    {
        QXmlStreamReader xml(page);
        QStringList controls;
        QStringList data;
        // Number of elements open at the current token. Reader calls that swallow an end tag
        // themselves must be matched by a "--depth" here. With a record inside a collection,
        // recordDepth is 2 and its fields stand at 3.
        int depth = 0;
        int recordDepth = -1;
        bool done = false;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            steps.advance();
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                const QStringView name = xml.name();
                if (recordDepth < 0) {
                    if (name == QLatin1String("record"))
                        recordDepth = depth;
                    // Wrappers around the record only count towards the depth.
                    continue;
                }
                if (done) {
                    // One record a document: a second is a record split in two or another book's.
                    if (name == QLatin1String("record"))
                        throw CatalogueParseError(
                            QStringLiteral("레코드 표 뒤에 행이 더 있음 (표가 나뉘었거나 레코드가 둘 이상임)"));
                    continue;
                }
                // Only direct children of the record are fields; anything nested deeper is passed
                // over.
                if (depth != recordDepth + 1)
                    continue;
                // Taken before the element is read further, since the reader's attributes belong
                // to the current start tag only.
                const QXmlStreamAttributes attrs = xml.attributes();
                const QString tag = attrs.value(QLatin1String("tag")).toString();
                // Other children, such as the leader, match neither name: they give no line, and
                // their end tag is counted down by the EndElement branch.
                if (name == QLatin1String("controlfield")) {
                    QString value = oneLine(xml.readElementText(QXmlStreamReader::IncludeChildElements));
                    // readElementText has consumed the end tag, so the branch below will not see
                    // it. Without this the next field would seem one level too deep and be
                    // skipped.
                    --depth;
                    // The 008 is a fixed-length field of 40 characters; a value of 38 gets two
                    // blanks at its end, and a longer one is left as it is.
                    if (tag == QLatin1String("008") && value.size() < 40)
                        value = value.leftJustified(40, QLatin1Char(' '));
                    controls.append(tag + guardMarks(value) + QLatin1Char('%'));
                } else if (name == QLatin1String("datafield")) {
                    // An indicator attribute left empty is a blank; one missing is markup renamed.
                    QString line = tag;
                    for (const QLatin1String attr : {QLatin1String("ind1"), QLatin1String("ind2")}) {
                        if (!attrs.hasAttribute(attr))
                            throw CatalogueParseError(
                                QStringLiteral("XML Load error:datafield %1에 %2 속성 없음").arg(tag.left(10), attr));
                        const QStringView v = attrs.value(attr);
                        // Keeps the column of the second indicator: tag 245 with ind1="1" and
                        // ind2="" gives "2451" and a blank, so the subfields still start at the
                        // sixth character.
                        if (v.trimmed().isEmpty())
                            line += QLatin1Char(' ');
                        else
                            line += v;
                    }
                    // Tells a field without subfields from one whose reading broke off. An XML
                    // error also ends the loop below, and then the reader's own message is
                    // reported after the main loop.
                    bool subfields = false;
                    while (xml.readNextStartElement()) {
                        steps.advance();
                        if (xml.name() == QLatin1String("subfield")) {
                            subfields = true;
                            const QXmlStreamAttributes subfieldAttrs = xml.attributes();
                            const QStringView code = subfieldAttrs.value(QLatin1String("code"));
                            // The code must be exactly one character that is no blank, because the
                            // line gives it one place after the mark.
                            if (code.size() != 1 || code.at(0).isSpace())
                                throw CatalogueParseError(
                                    QStringLiteral("XML Load error:datafield %1의 subfield에 code 없음").arg(tag.left(10)));
                            line += QLatin1Char('$');
                            line += code;
                            // Only the text is guarded, so the "$" and code just added remain real
                            // marks. Indicators 1 and 0 with subfield a "Title" make
                            // "24510$aTitle%".
                            line += guardMarks(oneLine(xml.readElementText(QXmlStreamReader::IncludeChildElements)));
                        } else {
                            // Steps over the unknown element with all its children, so the loop
                            // goes on with the next child of the data field.
                            xml.skipCurrentElement();
                        }
                    }
                    // The loop ended on the data field's own end tag, which the main loop
                    // therefore never gets.
                    --depth;
                    // Every data field of a MARCXML record has its subfields: none is a renamed element.
                    if (!subfields && !xml.hasError())
                        throw CatalogueParseError(QStringLiteral("XML Load error:datafield %1에 subfield 요소 없음")
                                                      .arg(tag.left(10)));
                    line += QLatin1Char('%');
                    data.append(std::move(line));
                }
            } else if (token == QXmlStreamReader::EndElement) {
                // Compared before counting down: at its end tag the record is still counted as
                // open.
                if (depth == recordDepth)
                    done = true;
                --depth;
            }
        }
        // Checked first, because atEnd() is also true after an error: a document broken off
        // halfway would otherwise pass as a shorter record.
        if (xml.hasError())
            throw CatalogueParseError(QStringLiteral("XML Load error:") + xml.errorString());
        if (recordDepth < 0)
            throw CatalogueParseError(QStringLiteral("XML Load error:record 요소 없음"));
        // A record element was found, but nothing in it gave a line.
        if (controls.isEmpty() && data.isEmpty())
            throw CatalogueParseError(QStringLiteral("XML Load error:controlfield, datafield 요소 없음"));
        // Control fields come first even where the document mixes them with data fields; within
        // each group the document's order is kept.
        return controls + data;
    }

    bool marksAfterSort() const override { return false; }

    // Statement of responsibility and the 264 imprint; no KDC; ISBN-10s as ISBN-13s (the key is one).
    void readColumns(const TMARC &marc, CatalogueRecord &out) const override
    {
        // Read from the record text in out, not from the parsed marc like the columns below, so
        // out.marc has to be filled before this call.
        out.isbn = isbnColumn(out.marc);
        out.title = columnItem(marc, QStringLiteral("245"), QStringLiteral("a"));
        out.author = columnItem(marc, QStringLiteral("245"), QStringLiteral("c"));
        out.publisher = columnItem(marc, QStringLiteral("264"), QStringLiteral("b"));
        out.year = columnItem(marc, QStringLiteral("264"), QStringLiteral("c"));
        out.kdc = QString();
        out.ddc = columnItem(marc, QStringLiteral("082"), QStringLiteral("a"));
    }
};

} // namespace

const CatalogueSource &lcCatalogue()
{
    // One instance for all callers; C++ makes its first construction safe across threads.
    static const LcCatalogue source;
    return source;
}

} // namespace mossbank
