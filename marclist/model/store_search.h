#pragma once
// The widget-free parts of the store searches: the detail query and its summary label, the lines
// of a batch list. The ISBN forms looked for are core's `isbnForms`.
#include "marclist/model/marc_text_store.h"

#include <QString>
#include <QStringList>

namespace mossbank {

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
