#include "marclist/model/older_isbn_texts.h"

#include "core/isbn.h"
#include "platform/sql_statement.h"

namespace mossbank {

OlderIsbnTexts OlderIsbnTexts::read(QSqlDatabase db, const QString &table, const QString &column)
{
    OlderIsbnTexts out;
    // The column's index answers this: no row is read. Ten-character texts are left to `with`,
    // which names each ISBN-10 of a key: a site may hold many of them, and reading them all at
    // every save would grow with the store.
    SqlStatement q = SqlStatement::run(
        db, QStringLiteral("select distinct %2 from %1 where %2 <> '' and %2 not regexp '^97[89][0-9]{10}$'"
                           " and %2 not regexp '^[0-9]{9}[0-9Xx]$'").arg(table, column));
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
    // An ISBN-10 is keyed by its nine digits, so every check character of them is this book.
    if (key.size() == 13 && key.startsWith(QLatin1String("978"))) {
        const QString nine = key.mid(3, 9);
        for (const QChar check : QStringLiteral("0123456789X")) {
            const QString t = nine + check;
            if (IsbnMatchKey(t) == key && !forms.contains(t, Qt::CaseInsensitive))
                forms << t;
        }
    }
    for (const QString &t : m_texts.value(key))
        if (!forms.contains(t, Qt::CaseInsensitive))
            forms << t;
    return forms;
}

} // namespace mossbank
