#pragma once
// The widget-free parts of the store searches: the ISBN forms looked for, the detail query and
// its summary label, the lines of a batch list.
#include "marclist/model/marc_text_store.h"

#include <QString>
#include <QStringList>

namespace mossbank {

// The typed ISBN and its other form. The other form comes only from a text of 10 or 13
// characters, and never a failed conversion ("0"), so a typo finds nothing rather than every
// record stored under "0" or another book.
QStringList isbnForms(const QString &typed);

// The detail search's seven fields as typed.
struct DetailSearchFields {
    QString isbn, title, author, publisher, year, fromDate, toDate;
};

// The fields trimmed into a query.
MarcTextQuery detailQuery(const DetailSearchFields &fields);
// The summary beside "검색결과:" (without the count): each later field replaces it, the to-date adds to it.
QString detailSummary(const DetailSearchFields &fields);
// "<summary>  1,234건".
QString detailResultText(const DetailSearchFields &fields, qint64 count);

// The ISBNs of a batch list: every line trimmed, blank lines left out, repeats kept.
QStringList batchIsbns(const QStringList &lines);

} // namespace mossbank
