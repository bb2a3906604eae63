#pragma once
// What a searched book becomes in the new-book catalogue: its three categories from the category
// path, its introduction and contents without markup, and the login's names.
#include "harvest/model/open_api_books.h"
#include "supply/model/book_mng_store.h"

#include <array>

namespace mossbank {

class AladinCatalogueSaver {
public:
    // Parts two to four of the path split at ">" (empty parts dropped), each stripped of every blank.
    static std::array<QString, 3> categoriesOf(const QString &path);
    // Tags, "&gt;", "&lt;", ">" and "<" removed; `contents` also drops every "*".
    static QString cleaned(const QString &text, bool contents);
    static BookMngRow rowOf(const TBookInfo &book, const QString &userId, const QString &officeCode);
};

} // namespace mossbank
