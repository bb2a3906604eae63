#pragma once
// Book texts from bookstore pages, without widgets: the table of contents, the introduction and the
// publisher's review cut out of a page between fixed markers and cleaned to plain text; the
// addresses asked for one book; the text file's bytes in the chosen encoding. The markers are the
// sites' own and are matched byte for byte.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mossbank {

enum class BookTextKind { Cover, Contents, Introduction, Review };

// Encodings of the written text files (the windows' radio items, in order).
enum class BookTextEncoding { Ansi, Unicode, Utf8 };

// One typed entry of a list.
struct BookTextEntry {
    QString written; // trimmed, "-" removed: names the files
    QString isbn13;  // asked for in every request
    bool blank = false;
    bool fetchable = false; // 10 characters (nine digits, digit or X) or 13 digits
};

class BookTextExtractor {
public:
    static BookTextEntry entry(const QString &typed);

    // From `start` (first occurrence) to the next `end` behind it; "" when either is missing.
    static QString cutBlock(const QString &text, const QString &start, const QString &end);

    // Domestic product page, each kind cleaned; "" when the page has nothing for it.
    static QString kyoboText(const QString &page, BookTextKind kind);

    // Foreign bookshop search page: true when it carries the kind's heading.
    static bool bookshopHas(const QString &page, BookTextKind kind);
    // The kind's text from the bookshop page (call only when bookshopHas()).
    static QString bookshopText(const QString &page, BookTextKind kind);
    // The kind's text from the WorldCat record page.
    static QString worldcatText(const QString &page, BookTextKind kind);
    // The path of the first result on a WorldCat search page, as found; "" when there is none.
    static QString worldcatRecordPath(const QString &searchPage);
    // The first address on the Amazon product page that starts with `imageBase` + "/images/I/", up
    // to and including the next ".jpg"; "" when there is none.
    static QString amazonImageAddress(const QString &page, const QString &imageBase);

    // The addresses, each on its site's base.
    static QString kyoboProductAddress(const QString &base, const QString &isbn13);
    static QString kyoboCoverAddress(const QString &imageBase, const QString &isbn13);
    static QString bookshopSearchAddress(const QString &base, const QString &isbn13);
    static QString bookshopJacketAddress(const QString &base, const QString &isbn13);
    static QString worldcatSearchAddress(const QString &base, const QString &isbn13);
    static QString amazonProductAddress(const QString &base, const QString &isbn10);

    // Lines joined by CR LF (no break after the last); ANSI is CP949 without a mark, UNICODE
    // UTF-16LE behind FF FE, UTF-8 behind EF BB BF. `substitutions` counts the "?" CP949 wrote.
    static QByteArray encodeText(const QString &text, BookTextEncoding encoding, qsizetype *substitutions = nullptr);

    // Trims each line from the last to the first and drops it when empty or one of `fixed`; with
    // `movieIntro` a line "#Movie_intro#" goes together with the kept line behind it.
    static QString lineFilter(const QString &text, const QStringList &fixed, bool movieIntro = false);
};

} // namespace mossbank
