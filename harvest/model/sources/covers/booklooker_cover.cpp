// Booklooker (German books): the image by the ISBN-13 cut into folders; the file named after it too.
#include "harvest/model/sources/covers/cover_site.h"
#include "harvest/model/sources/covers/sources.h"

namespace mossbank {

namespace {

class BooklookerCover final : public CoverSite {
public:
    BooklookerCover() : CoverSite(CoverSource::Booklooker, "BOOKLOOKER") {}

    QString fileName(const CoverLine &line) const override { return line.isbn13 + QStringLiteral(".jpg"); }

    QString imageAddress(const CoverLine &line, const CoverBases &bases, const CoverPageGet &, QString &) const override
    {
        const QString &t = line.isbn13;
        return bases.base + QStringLiteral("/images/cover/isbn/") + t.mid(0, 5) + u'/' + t.mid(5, 2) + u'/' +
               t.mid(7, 2) + u'/' + t.mid(9, 4) + QStringLiteral(".jpg");
    }
};

} // namespace

const CoverSite &booklookerCover()
{
    static const BooklookerCover site;
    return site;
}

} // namespace mossbank
