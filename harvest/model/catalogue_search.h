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

// The most a catalogue page may hold once unpacked: record and result pages are tens of
// kilobytes; a page past this is no page of theirs, and reading it would hold the run.
inline constexpr qint64 kCataloguePageCap = 4LL * 1024 * 1024;

// The reason of an attempt ended by `stopped`.
QString catalogueStoppedReason();

// The ISBN keys of a record's 020 $a and $z (each read as a record's ISBN is, its leading ISBN
// run), in order, repeats left out. Linear in the text: a record page may name many thousands.
QStringList recordIsbnKeys(const QString &marcText);
QStringList recordIsbnKeys(const QString &marcText, PageSteps &steps);

// One attempt. `stopped` is asked after each fetch and inside every pass over a page (PageSteps):
// a stop ends the attempt Failed with catalogueStoppedReason(), no record, the rest unread.
// Never throws: network failures, pages that changed and parse errors are Failed.
// A record page whose record names ISBNs in its 020, none of them the asked one, is another
// book's: Failed, naming the ISBNs found (an asked line that holds no ISBN, or a record without
// an ISBN in 020, is delivered unchecked). A page with two record tables, or one split in two, is
// Failed by its parser: the first table is never taken for the book's whole record.
// A search page where the record key is found is a hit, whatever "none" words stand elsewhere on it.
AttemptOutcome searchCatalogue(Catalogue id, const QString &base, const QString &isbn, const CatalogueFetch &fetch,
                               const CatalogueStop &stopped = {});

} // namespace mossbank
