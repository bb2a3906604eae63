// The catalogue and cover sources as their registries give them: each key finds the object made for
// it, and each catalogue reads its own search pages (the "none" page, the record key of a hit).
#include "harvest/model/catalogue_search.h"
#include "harvest/model/sources/catalogues/catalogue_source.h"
#include "harvest/model/sources/covers/cover_site.h"
#include "tests/support/print_to.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using namespace mossbank;

namespace {

// A list out of key order would hand one catalogue's parser another's pages (the lookup is by
// position); a web source or check box named twice would point two catalogues at one address.
TEST(SourceRegistry, EveryKeyFindsItsOwnObject)
{
    ASSERT_EQ(catalogueSources().size(), kCatalogueCount);
    QSet<QByteArray> webSources, checkBoxes;
    for (int i = 0; i < kCatalogueCount; ++i) {
        const CatalogueSource &source = catalogueSource(Catalogue(i));
        SCOPED_TRACE(source.info().source);
        EXPECT_EQ(int(source.id()), i);
        EXPECT_EQ(&catalogueInfo(Catalogue(i)), &source.info());
        EXPECT_EQ(catalogues().at(i).checkBox, source.info().checkBox);
        EXPECT_FALSE(webSources.contains(source.info().source));
        EXPECT_FALSE(checkBoxes.contains(source.info().checkBox));
        webSources.insert(source.info().source);
        checkBoxes.insert(source.info().checkBox);
    }

    const CoverSource covers[] = {CoverSource::Kyobo,      CoverSource::Aladin,   CoverSource::BestWebBuys,
                                  CoverSource::BarnesNoble, CoverSource::AmazonUs, CoverSource::Booklooker,
                                  CoverSource::AmazonDe};
    ASSERT_EQ(coverSites().size(), qsizetype(std::size(covers)));
    QSet<QByteArray> coverNames;
    for (CoverSource key : covers) {
        const CoverSite &site = coverSite(key);
        SCOPED_TRACE(site.webSource());
        EXPECT_EQ(site.id(), key);
        EXPECT_FALSE(coverNames.contains(site.webSource()));
        coverNames.insert(site.webSource());
    }
}

QString fixture(const QString &name)
{
    QFile f(QStringLiteral(MOSSBANK_HARVEST_FIXTURES "/catalogues/") + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Each catalogue's own search pages, as the fixture server serves them to the window test: the
// page without hits is "not found", the page with a hit is not, and the record address cut from
// it is the one the site's record route answers.
TEST(CatalogueSources, EachReadsItsOwnSearchPages)
{
    const struct {
        Catalogue id;
        const char *prefix; // file prefix of its fixtures
        const char *isbn;
        const char *record; // the record address after the base
    } cases[] = {
        {Catalogue::Nlk, "nlk", "9788900000011",
         "/nl/search/SearchKolis.nl?searchmode=MarcViewAction&vdkvgwkey=CNTS-00012345678&vdkvgwkeys=CNTS-00012345678"
         "&colltype=dan-hold&colltype_ori=DAN_HOLD&marc_mode=&mat_class=1&contents_yn=Y&abstracts_yn=N"
         "&originals_yn=N&service=KOLIS"},
        {Catalogue::Nlcy, "nlcy", "9788900000022", "/search/pop/marcPop.do?recKey=KMO000000002&offerDbcode1s=DAN"},
        {Catalogue::Lc, "lc", "0123456789", "/vwebv/exportRecord.do?bibId=123&format=marcxml"},
        {Catalogue::Knou, "knou", "9788900000044",
         "/material/marc?format=&pageSize=10&method=PREFIX&fields=ALL&keywords=9788900000044&x=26&y=4"
         "&uid=CAT-00000000000000123"},
        {Catalogue::Myongji, "mju", "9788900000055", "/search/DisplayMetaData.axa?cid=5551234"},
        {Catalogue::Kookmin, "kookmin", "9788900000066", "/search/DisplayMetaData.axa?cid=5551234"},
        {Catalogue::KyungHee, "khu", "9788900000077", "/search/DisplayMetaData.axa?cid=5551234"},
        {Catalogue::KoreaUniv, "korea", "9788900000088", "/search/media/marc/CAT000000777"},
        {Catalogue::Hanyang, "hanyang", "9788900000033", "/search/media/marc/CAT000000888"},
    };
    const QString base = QStringLiteral("http://127.0.0.1:9/site");
    for (const CatalogueSource *source : catalogueSources()) {
        SCOPED_TRACE(source->info().source);
        const auto *c = std::find_if(std::begin(cases), std::end(cases), [&](const auto &k) { return k.id == source->id(); });
        ASSERT_NE(c, std::end(cases)) << "a catalogue without search pages to try";
        const QString prefix = QString::fromLatin1(c->prefix);
        const QString none = fixture(prefix + QStringLiteral("_none.html"));
        const QString hit = fixture(prefix + QStringLiteral("_hit.html"));
        ASSERT_FALSE(none.isEmpty());
        ASSERT_FALSE(hit.isEmpty());
        EXPECT_TRUE(source->isNotFound(none));
        EXPECT_FALSE(source->isNotFound(hit));
        EXPECT_TRUE(source->searchAddress(base, QString::fromLatin1(c->isbn)).startsWith(base + QLatin1Char('/')));
        try {
            EXPECT_EQ(source->recordAddress(hit, base, QString::fromLatin1(c->isbn)),
                      base + QString::fromLatin1(c->record));
        } catch (const CatalogueKeyError &e) {
            ADD_FAILURE() << e.reason.toStdString();
        }
        // A search page of another shape yields no key rather than a wrong one.
        EXPECT_THROW(source->recordAddress(none, base, QString::fromLatin1(c->isbn)), CatalogueKeyError);
    }
}

} // namespace
