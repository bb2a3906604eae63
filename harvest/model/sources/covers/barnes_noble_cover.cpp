// Barnes and Noble: the ISBN inquiry page names the image on the image server.
#include "harvest/model/sources/covers/cover_site.h"
#include "harvest/model/sources/covers/sources.h"

#include "core/text_helpers.h"
#include "platform/web_sources.h"

#include <QUrl>

namespace mossbank {

namespace {

class BarnesNobleCover final : public CoverSite {
public:
    BarnesNobleCover() : CoverSite(CoverSource::BarnesNoble, "BN") {}

    CoverBases readBases() const override
    {
        // The shared bases are read first, then the image host is added to them.
        CoverBases bases = CoverSite::readBases();
        // authority() drops the scheme and path but keeps a port, so a base on host:8080 gives
        // "host:8080".
        bases.imageHost = QUrl(webSourceBase(QStringLiteral("BN_IMAGE"))).authority();
        return bases;
    }

    QString imageAddress(const CoverLine &line, const CoverBases &bases, const CoverPageGet &get,
                         QString &reason) const override
    {
        QString page;
        if (!get(bases.base + QStringLiteral("/booksearch/isbninquiry.asp?ean=") + line.isbn13, &page))
            return QString();
        // The image host is passed along because the inquiry page and the image come from
        // separately configured bases.
        const QString path = ExtractBnImagePath(page, bases.imageHost);
        if (path.isEmpty()) {
            reason = QStringLiteral("이미지 주소가 없습니다");
            return QString();
        }
        // Only the scheme is put in front, so the extracted path has to begin with the host.
        return QStringLiteral("http://") + path;
    }
};

} // namespace

const CoverSite &barnesNobleCover()
{
    static const BarnesNobleCover site;
    return site;
}

} // namespace mossbank
