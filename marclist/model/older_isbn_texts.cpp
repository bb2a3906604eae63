#include "marclist/model/older_isbn_texts.h"

#include "core/isbn.h"
#include "platform/sql_statement.h"

namespace mossbank {

OlderIsbnTexts OlderIsbnTexts::read(QSqlDatabase db, const QString &table, const QString &column)
{
    OlderIsbnTexts out;
    // The column's index answers this: no row is read. A valid ISBN-10 is met by its key's other
    // form, and a site may hold many of them: the server leaves them out by their check digit.
    QStringList weighted;
    for (int i = 1; i <= 9; ++i)
        weighted << QStringLiteral("%1 * SUBSTRING(%3, %2, 1)").arg(11 - i).arg(i).arg(column);
    const QString validIsbn10 =
        QStringLiteral("(%1 regexp '^[0-9]{9}[0-9Xx]$' and mod(%2 + if(upper(SUBSTRING(%1, 10, 1)) = 'X', 10, SUBSTRING(%1, 10, 1)), 11) = 0)")
            .arg(column, weighted.join(QStringLiteral(" + ")));
    SqlStatement q = SqlStatement::run(
        db, QStringLiteral("select distinct %2 from %1 where %2 <> '' and %2 not regexp '^97[89][0-9]{10}$' and not %3")
                .arg(table, column, validIsbn10));
    while (q.next()) {
        const QString text = q.value(0).toString();
        const QString key = IsbnMatchKey(text);
        // A clean ISBN-10 is met by its key's other form already.
        if (!key.isEmpty() && text.compare(key, Qt::CaseInsensitive) != 0 && text != Isbn13To10(key))
            out.m_texts[key] << text;
        // A text that is its own key today may still be the key an earlier version gave a book.
        if (const QString older = IsbnOfOlderKey(text); !older.isEmpty() && older != key)
            out.m_texts[older] << text;
    }
    return out;
}

QStringList OlderIsbnTexts::lookupForms(const QString &isbn) const
{
    return with(isbnForms(isbn), IsbnMatchKey(isbn));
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
