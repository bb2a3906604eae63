#include "conversion/model/marc_file_store.h"

#include "core/isbn.h"
#include "platform/sql_named_lock.h"
#include "platform/sql_numbering.h"
#include "platform/sql_statement.h"
#include "platform/sql_transaction.h"

#include <QList>

namespace mossbank {

namespace {

// "ISBN in (:F0, :F1)" over the forms of a non-empty ISBN.
QString formCondition(const QStringList &forms)
{
    QStringList names;
    for (qsizetype i = 0; i < forms.size(); ++i)
        names << QStringLiteral(":F%1").arg(i);
    return QStringLiteral("ISBN in (%1)").arg(names.join(QStringLiteral(", ")));
}

void bindForms(SqlStatement &q, const QStringList &forms)
{
    for (qsizetype i = 0; i < forms.size(); ++i)
        q.bind(QStringLiteral("F%1").arg(i), forms[i]);
}

qint64 countStored(const QSqlDatabase &db, const QStringList &forms)
{
    SqlStatement q(db, QStringLiteral("select count(*) from MARCFILE where ") + formCondition(forms));
    bindForms(q, forms);
    q.exec();
    return q.next() ? q.value(0).toLongLong() : 0;
}

} // namespace

qint64 MarcFileStore::countByIsbn(const QString &isbn) const
{
    const QStringList forms = isbnForms(isbn);
    if (forms.isEmpty() || forms.first().isEmpty())
        return 0;
    return countStored(m_db, forms);
}

MarcFileStore::Created MarcFileStore::createIfAbsent(const MarcFileEntry &entry)
{
    const QStringList forms = isbnForms(entry.isbn);
    const bool keyed = !forms.isEmpty() && !forms.first().isEmpty();
    SqlNamedLock lock(m_db, lockName());
    Created result;
    if (keyed && countStored(m_db, forms) > 0)
        return result;
    result.no = inTransaction(m_db, [&] {
        // Numbered past both tables: a MARCSCH row left without its record must not be paired anew.
        return insertNumbered(
            m_db, QStringLiteral("(select NO from MARCFILE union all select NO from MARCSCH) n"), QStringLiteral("NO"),
            [&](qint64 no) {
                SqlStatement(m_db, QStringLiteral("insert into MARCFILE (NO, ISBN, GUBUN, REGDATE, MARCFILE) "
                                                  "values (:NO, :ISBN, :GUBUN, :REGDATE, :MARCFILE)"))
                    .bind(QStringLiteral("NO"), no)
                    .bind(QStringLiteral("ISBN"), entry.isbn)
                    .bind(QStringLiteral("GUBUN"), entry.gubun)
                    .bind(QStringLiteral("REGDATE"), entry.regDate)
                    .bind(QStringLiteral("MARCFILE"), entry.record)
                    .exec();
                SqlStatement(m_db, QStringLiteral("insert into MARCSCH (NO, ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, "
                                                  "REGDATE, GUBUN) values (:NO, :ISBN, :TITLE, :ITITLE, :AUTHOR, "
                                                  ":PUBLISHER, :PUBYEAR, :REGDATE, :GUBUN)"))
                    .bind(QStringLiteral("NO"), no)
                    .bind(QStringLiteral("ISBN"), entry.isbn)
                    .bind(QStringLiteral("TITLE"), entry.title)
                    .bind(QStringLiteral("ITITLE"), entry.ititle)
                    .bind(QStringLiteral("AUTHOR"), entry.author)
                    .bind(QStringLiteral("PUBLISHER"), entry.publisher)
                    .bind(QStringLiteral("PUBYEAR"), entry.pubYear)
                    .bind(QStringLiteral("REGDATE"), entry.regDate)
                    .bind(QStringLiteral("GUBUN"), entry.gubun)
                    .exec();
            });
    });
    result.inserted = true;
    return result;
}

int MarcFileStore::updateByIsbn(const QString &isbn, const QString &record, const QString &editDate)
{
    const QStringList forms = isbnForms(isbn);
    if (forms.isEmpty() || forms.first().isEmpty())
        return 0;
    return inTransaction(m_db, [&] {
        // The rows as they are now, held until the commit: a pair deleted meanwhile is not counted.
        SqlStatement found(m_db, QStringLiteral("select NO from MARCFILE where ") + formCondition(forms)
                                     + QStringLiteral(" for update"));
        bindForms(found, forms);
        found.exec();
        QList<qint64> numbers;
        while (found.next())
            numbers << found.value(0).toLongLong();
        for (qint64 no : numbers) {
            SqlStatement(m_db, QStringLiteral("update MARCFILE set MARCFILE = :MARCFILE where NO = :NO"))
                .bind(QStringLiteral("MARCFILE"), record)
                .bind(QStringLiteral("NO"), no)
                .exec();
            SqlStatement(m_db, QStringLiteral("update MARCSCH set EDITDATE = :EDITDATE where NO = :NO"))
                .bind(QStringLiteral("EDITDATE"), editDate)
                .bind(QStringLiteral("NO"), no)
                .exec();
        }
        return int(numbers.size());
    });
}

} // namespace mossbank
