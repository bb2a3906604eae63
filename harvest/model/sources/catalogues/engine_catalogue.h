#pragma once
// The university catalogues that run one search engine (Myongji, Kookmin, Kyung Hee): the same
// search and record addresses and one record table, told apart by the text each site fills in.
#include "harvest/model/sources/catalogues/catalogue_source.h"

namespace mossbank {

struct EngineSite {
    QString afterFirstIsbn; // after the first ISBN of the search address ("%3A1" or "")
    QString searchTail;     // the parts after the last ISBN
    QString noneMarker;     // the result page's "no result" text
    QString cidEnd;         // the text after the record's cid in the result page
    bool controlBlanksOut;  // a 007 row loses its blanks
};

class EngineCatalogue : public CatalogueSource {
public:
    EngineCatalogue(CatalogueInfo info, EngineSite site) : CatalogueSource(std::move(info)), m_site(std::move(site)) {}

    QString searchAddress(const QString &base, const QString &isbn) const override;
    bool isNotFound(const QString &page) const override;
    QString recordAddress(const QString &page, const QString &base, const QString &isbn) const override;
    QStringList fieldLines(const QString &page, PageSteps &steps) const override;

private:
    EngineSite m_site;
};

} // namespace mossbank
