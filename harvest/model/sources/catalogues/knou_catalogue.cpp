// The Korea National Open University library: a result list naming the record's uid, and the MARC
// block of that record as preformatted text.
#include "harvest/model/sources/catalogues/catalogue_source.h"
#include "harvest/model/sources/catalogues/page_tools.h"
#include "harvest/model/sources/catalogues/sources.h"

#include "core/string_helpers.h"
#include "core/text_helpers.h"
#include "platform/web_sources.h"

#include <QRegularExpression>

namespace mossbank {

namespace {

using namespace catalogue_pages;

class KnouCatalogue final : public CatalogueSource {
public:
    KnouCatalogue()
        : CatalogueSource({Catalogue::Knou, "KNOU", "CB_Target_snu", QStringLiteral("방송통신대"), true})
    {
    }

    QString searchAddress(const QString &base, const QString &isbn) const override
    {
        return webAddress(base, {QStringLiteral("/material/list?format=&pageSize=10&method=PREFIX&fields=ALL&keywords="),
                                 isbn, QStringLiteral("&x=26&y=4")});
    }

    bool isNotFound(const QString &page) const override
    {
        return page.contains(QStringLiteral("검색 결과가 없습니다"));
    }

    QString recordAddress(const QString &page, const QString &base, const QString &isbn) const override
    {
        static const QRegularExpression re(QStringLiteral("(<dl id=\"bibliography_CAT_)([0-9]{17})(\">)"));
        const QString uid = re.match(page).captured(2);
        if (uid.isEmpty())
            throw CatalogueKeyError{QStringLiteral("레코드 키 표시 없음: bibliography_CAT_")};
        return webAddress(base, {QStringLiteral("/material/marc?format=&pageSize=10&method=PREFIX&fields=ALL&keywords="),
                                 isbn, QStringLiteral("&x=26&y=4&uid=CAT-"), uid});
    }

    // One field a line in the field line's form; any other line continues the value before it (a
    // wrapped value, joined with one blank). Tags below 020 lose their blanks, the 008 is padded
    // back to its length.
    QStringList fieldLines(const QString &page, PageSteps &steps) const override
    {
        const QString pre = QStringLiteral("<pre style=\"width:380px\">");
        qsizetype end = 0;
        const QString cut = cutOrFail(page, pre, QStringLiteral("</pre>"), true, &end);
        requireNoRowsAfter(page, end, {pre});
        QStringList lines;
        for (const QString &raw : cut.split(QLatin1Char('\n'))) {
            steps.advance(raw.size());
            const QString line = StrTrim(raw);
            if (!line.contains(pre))
                lines.append(line);
        }
        // The line break before "</pre>" ends the block; an empty line inside it is a fault.
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        QStringList fields;
        fields.reserve(lines.size());
        for (const QString &raw : std::as_const(lines)) {
            steps.advance(raw.size());
            const QString line = DecodeHtmlEntities(checkedCell(raw));
            if (isFieldLine(line)) {
                fields.append(line);
                continue;
            }
            // Only a line after a field can continue one.
            if (fields.isEmpty() || line.isEmpty())
                throw CatalogueParseError(QStringLiteral("태그가 숫자가 아님: ") + line.left(20));
            fields.last() += QLatin1Char(' ') + line;
        }
        QStringList out;
        out.reserve(fields.size());
        for (const QString &line : std::as_const(fields)) {
            steps.advance(line.size());
            const QString head = line.left(3);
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
            // Room for the closing "%" first: the guard keeps the text where it has no mark to guard.
            field.reserve(field.size() + 1);
            field = guardMarks(std::move(field));
            field += QLatin1Char('%');
            out.append(std::move(field));
        }
        return out;
    }

private:
    // A field line whole: three ASCII digits, then a control field's blank and value (tags 001 to
    // 009), or a data field's blank, two indicators (digits or blanks) and a subfield mark.
    static bool isFieldLine(const QString &line)
    {
        if (line.size() < 4)
            return false;
        for (int i = 0; i < 3; ++i)
            if (line.at(i).unicode() < u'0' || line.at(i).unicode() > u'9')
                return false;
        if (line.at(3) != QLatin1Char(' '))
            return false;
        if (line.startsWith(QLatin1String("00")))
            return true;
        const auto indicator = [](QChar c) { return c == QLatin1Char(' ') || (c.unicode() >= u'0' && c.unicode() <= u'9'); };
        return line.size() >= 7 && indicator(line.at(4)) && indicator(line.at(5)) && line.at(6) == kMark;
    }
};

} // namespace

const CatalogueSource &knouCatalogue()
{
    static const KnouCatalogue source;
    return source;
}

} // namespace mossbank
