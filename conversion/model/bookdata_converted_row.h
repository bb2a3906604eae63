#pragma once
// What one BOOKDATA row becomes in the shared MARC store: whether it is converted at all, the ISBN
// forms the run looks up, and the values an insert or an update writes. Pure: the run does the
// statements (an update writes title, index title, author, publisher, year, date and record; an
// insert all of them, with ISBN_ETC and GUBUN).
#include "conversion/model/bookdata_marc_builder.h"
#include "marclist/model/marc_text_store.h"

#include <QString>
#include <QStringList>

namespace mossbank {

struct BookDataConvertedRow {
    // A row is converted when T_020_A_ISBN has an ISBN match key (not blank, not "0"); otherwise
    // nothing else is set.
    bool convertible = false;
    // The ISBN's forms as isbnForms gives them: as written (trimmed), cleaned, and their other forms.
    QStringList lookupForms;
    // ISBN the match key (IsbnMatchKey); TITLE/ITITLE cut to 400 and AUTHOR/PUBLISHER to 100 characters (never half a
    // character); PUBYEAR from T_966_A_PUBDATE unless that is empty as stored; GUBUN trimmed;
    // MARCFILE the record's lines, CR LF after each.
    MarcTextValues values;
    QString isbnEtc;  // T_020_A_ISBN_ETC, trimmed
    QString regDate;  // "yyyyMMdd" of the build's clock reading
    QStringList lines; // the record's lines as built
    QString isoExcess; // why no exchange file can hold the record ("" when one can)

    static BookDataConvertedRow convert(const BookDataRow &row, const BookDataMarcBuilder &builder);

    // The forms a book-data ISBN (trimmedValue of the column) is looked up by: isbnForms, and the
    // text itself where isbnForms trims it further (a no-break space at its end), as earlier runs
    // stored it.
    static QStringList lookupFormsOf(const QString &isbn);
};

} // namespace mossbank
