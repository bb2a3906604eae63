#pragma once
// One attempt at one catalogue for one ISBN: the search request, the no-result test, the record
// key cut from the result page, the record request and the parser, each asked of the catalogue's
// CatalogueSource. Widget-free: the requests go through a fetch function the caller gives (the
// window runs them off the UI thread).
#include "harvest/model/catalogue_parsers.h"
#include "harvest/model/sources/catalogues/catalogue_source.h"
#include "platform/http_client.h"

#include <QString>

#include <functional>

namespace mossbank {

// The nine catalogues in the order they are tried.
const QList<CatalogueInfo> &catalogues();
const CatalogueInfo &catalogueInfo(Catalogue id);

using CatalogueFetch = std::function<HttpReply(const HttpRequest &)>;

struct AttemptOutcome {
    enum Kind { Delivered, NotFound, Failed } kind = NotFound;
    QString reason; // for Failed
    CatalogueRecord record;
    bool timedOut = false; // Failed because a request ran out of time
};

// A catalogue that timed out this many times in a row is asked no more for the rest of a run: a
// dead site would otherwise cost its full time-out for every ISBN of the list.
inline constexpr int kTimeoutsBeforeSkip = 5;

// The search address of a catalogue for an ISBN (as typed, encoded alone).
QString catalogueSearchAddress(Catalogue id, const QString &base, const QString &isbn);

// One attempt. Never throws: network failures, pages that changed and parse errors are Failed.
AttemptOutcome searchCatalogue(Catalogue id, const QString &base, const QString &isbn, const CatalogueFetch &fetch);

} // namespace mossbank
