/*
 * Turns the memo text into one flat list of search texts, line by line through batchIsbns and then
 * isbnForms.
 */
#include "conversion/model/isbn_search_list.h"

#include "core/isbn.h"
#include "marclist/model/store_search.h"

namespace mossbank {

QStringList IsbnSearchList::forms(const QString &memoText)
{
    QString text = memoText;
    // CRLF is replaced first; otherwise its CR would become a second line break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList result;
    for (const QString &isbn : batchIsbns(text.split(QLatin1Char('\n'))))
        result << isbnForms(isbn);
    result.removeDuplicates();
    return result;
}

} // namespace mossbank
