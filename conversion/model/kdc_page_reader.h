#pragma once
// What the class-number worker reads from the national catalogue: the search address of a title,
// the search page (no hit, a call number, or a pre-publication record to follow) and the
// pre-publication page, and the class number cut from a call number. No network, no widgets.
#include <QString>

namespace mossbank {

struct KdcSearchPage {
    enum Kind {
        NoHit,       // the page shows the zero total: the row stays as it is
        ClassNumber, // `classNumber` goes into the row (it may be empty)
        Prepublication, // `link` (a path and query) is to be asked at the pre-publication service
        Unreadable,  // a hit without a call number, or a pre-publication hit without its link
    };
    Kind kind = Unreadable;
    QString classNumber;
    QString link;
};

class KdcPageReader {
public:
    // base + the search path with the title as the keyword, percent-encoded on its own, so "&", "="
    // or "+" in a title stay part of it.
    static QString searchAddress(const QString &base, const QString &title);
    // base + the link taken from a search page; characters outside printable ASCII, blanks and the
    // few an address may not carry are percent-encoded (UTF-8), the link's own escapes are kept.
    static QString prepublicationAddress(const QString &base, const QString &link);

    static KdcSearchPage readSearchPage(const QString &page);
    // The class number of a pre-publication page; a null string when the page shows no KDC.
    static QString readPrepublicationPage(const QString &page);

    // The tags removed, then the first run of digits and "." from the first digit on:
    // "813.6-ㄱ123ㅎ" and "813.6 ㄱ123ㅎ" give "813.6"; a text without a digit gives "".
    static QString classFilter(const QString &text);
};

} // namespace mossbank
