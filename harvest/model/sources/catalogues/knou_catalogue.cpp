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

    // One field a line; tags below 020 lose their blanks, the 008 is padded back to its length.
    QStringList fieldLines(const QString &page) const override
    {
        const QString pre = QStringLiteral("<pre style=\"width:380px\">");
        qsizetype end = 0;
        const QString cut = cutOrFail(page, pre, QStringLiteral("</pre>"), true, &end);
        requireNoRowsAfter(page, end, {pre});
        QStringList lines;
        for (const QString &raw : cut.split(QLatin1Char('\n'))) {
            const QString line = StrTrim(raw);
            if (!line.contains(pre))
                lines.append(line);
        }
        // The line break before "</pre>" ends the block; an empty line inside it is a fault.
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        QStringList out;
        for (int i = int(lines.size()) - 1; i >= 0; --i) {
            const QString line = DecodeHtmlEntities(checkedCell(lines.at(i)));
            const QString head = line.left(3);
            bool ok = head.size() == 3;
            for (QChar c : head)
                ok = ok && c.isDigit() && c.unicode() < 128;
            if (!ok)
                throw CatalogueParseError(QStringLiteral("태그가 숫자가 아님: ") + line.left(20));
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
            out.append(guardMarks(field) + QLatin1Char('%'));
        }
        return out;
    }
};

} // namespace

const CatalogueSource &knouCatalogue()
{
    static const KnouCatalogue source;
    return source;
}

} // namespace mossbank
