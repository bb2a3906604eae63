#include "marclist/model/older_isbn_texts.h"

#include "core/isbn.h"
#include "platform/sql_statement.h"

namespace mossbank {

OlderIsbnTexts OlderIsbnTexts::read(QSqlDatabase db, const QString &table, const QString &column)
{
    OlderIsbnTexts out;
    // The column's index answers this: no row is read.
    SqlStatement q = SqlStatement::run(
        db, QStringLiteral("select distinct %2 from %1 where %2 <> '' and %2 not regexp '^97[89][0-9]{10}$'").arg(table, column));
    while (q.next()) {
        const QString text = q.value(0).toString();
        const QString key = IsbnMatchKey(text);
        // A clean ISBN-10 is met by its key's other form already.
        if (key.isEmpty() || text.compare(key, Qt::CaseInsensitive) == 0 || text == Isbn13To10(key))
            continue;
        out.m_texts[key] << text;
    }
    return out;
}

QStringList OlderIsbnTexts::with(QStringList forms, const QString &key) const
{
    if (key.isEmpty())
        return forms;
    for (const QString &t : m_texts.value(key))
        if (!forms.contains(t, Qt::CaseInsensitive))
            forms << t;
    return forms;
}

} // namespace mossbank
