#pragma once
// The missing-ISBN lookup on the web book search: what is searched for a line, the two addresses,
// and what the pages say. Widget-free; the worker in the window library sends the requests.
#include <QString>

namespace mossbank {

namespace IsbnLookup {

inline constexpr char kSource[] = "NAVER_BOOK";
inline constexpr char kNoResult[] = "<p>검색결과가 없습니다.</p>";
inline constexpr char kDetailPath[] = "/bookdb/book_detail.nhn?bid=";
inline constexpr char kIsbnMarker[] = "<em>ISBN <a id=\"isbnBtn\"";

// The title without brackets and edition marks, the author without blanks, brackets and
// co-author words; both trimmed.
QString searchTitle(const QString &cell);
QString searchAuthor(const QString &cell);

// The search page's address: each value percent-encoded on its own.
QString searchAddress(const QString &base, const QString &title, const QString &author, const QString &publisher);
QString detailAddress(const QString &base, const QString &bookId);

enum class Outcome { Found, NoResult, Failed };
struct PageResult {
    Outcome outcome = Outcome::Failed;
    QString value;  // the book id (search page) or the ISBN (detail page)
    QString reason; // why it failed
};

// The search page: no result, the first hit's book id (letters and digits only), or a failure.
PageResult readSearchPage(const QString &page, const QString &base);
// The detail page: the ISBN as shown, or a failure.
PageResult readDetailPage(const QString &page);

} // namespace IsbnLookup
} // namespace mossbank
