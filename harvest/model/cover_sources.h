#pragma once
// The seven cover sources: for one typed line, which addresses are asked, which file is written,
// and what counts as a failure. What differs by source is in each source's CoverSite
// (harvest/model/sources/covers/); the run here is common to all. Widget-free; the windows'
// workers call fetchItem() per line.
#include <QString>
#include <QStringList>

#include <functional>

namespace mossbank {

class HttpClient;
class CoverSite;

// The keys of the cover sources (the windows use them); each has one CoverSite.
enum class CoverSource { Kyobo, Aladin, BestWebBuys, BarnesNoble, AmazonUs, Booklooker, AmazonDe };

// The addresses a source reads once per run.
struct CoverBases {
    QString base;      // the page or image server of the source
    QString imageHost; // a second server whose host the pages name (Barnes and Noble)
};

struct CoverItemOutcome {
    enum Kind { Written, Failed, Skipped };
    Kind kind = Failed;
    QString reason;        // of a failure
    QString file;          // the file written
    QStringList requested; // every address asked, in order
};

// A line worth asking for: 10 characters (nine digits, then a digit or "X") or 13 digits. Anything
// else (a path, a half-typed number) would enter an address and a file name.
bool isFetchableIsbn(const QString &typed);

// The last match of the Amazon Germany pattern, its image address; "" when the page has none.
QString ExtractAmazonDeImageUrl(const QString &page);

// The zero-length purge of a cover folder: its regular files of length 0 (not its subfolders'
// contents, symlinks neither followed nor deleted).
struct EmptyFilePurge {
    int deleted = 0;
    QStringList undeleted; // "name: reason" of each file that could not go
    QString error;         // the folder itself could not be read
};
EmptyFilePurge PurgeEmptyFiles(const QString &folder);

class CoverSourceRun {
public:
    // Reads the source's base addresses once, for the whole run.
    explicit CoverSourceRun(CoverSource source);

    CoverSource source() const;
    // Amazon US only: redirects followed, HTTPS.
    bool followsRedirects() const;

    // One line of the list: the addresses asked and the file written into `folder`. `stopAsked`
    // (optional) is asked before any file is written.
    CoverItemOutcome fetchItem(HttpClient &client, const QString &line, const QString &folder,
                               const std::function<bool()> &stopAsked = {}) const;

    // The Amazon US product address in a search page and the image address in a product page; ""
    // when a marker, the "https://" or the closing quote is missing.
    static QString amazonUsProductAddress(const QString &searchPage);
    static QString amazonUsImageAddress(const QString &productPage);

private:
    const CoverSite *m_site;
    CoverBases m_bases;
};

} // namespace mossbank
