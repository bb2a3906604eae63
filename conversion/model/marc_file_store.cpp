/*
 * Keeps two tables in step: MARCFILE holds the record text, MARCSCH the searchable index row, and
 * the two rows of a pair share one NO. ISBN calls first turn their text into the list of stored
 * texts to look for; an empty list means no stored book can match. The count and the pages of a
 * search share one condition builder, so both select alike. Pages carry each pair as read, and
 * saveEdited and the listed part of deleteListed write only where the tables still agree with such
 * values. Changes to both tables run in one transaction.
 */
#include "conversion/model/marc_file_store.h"

#include "core/isbn.h"
#include "marclist/model/marc_text_store.h"
#include "marclist/model/older_isbn_texts.h"
#include "platform/db_settings.h"
#include "platform/sql_named_lock.h"
#include "platform/sql_numbering.h"
#include "platform/sql_statement.h"
#include "platform/write_while_seen.h"
#include "platform/sql_transaction.h"

#include <QList>

#include <algorithm>

namespace mossbank {

namespace {

// "ISBN in (:F0, :F1)" over the forms of a non-empty ISBN.
QString formCondition(const QStringList &forms)
{
    QStringList names;
    // Placeholders are numbered by position, so bindForms must be given the same list. Callers
    // turn an empty list away first: it would give "ISBN in ()", which MySQL rejects.
    for (qsizetype i = 0; i < forms.size(); ++i)
        names << QStringLiteral(":F%1").arg(i);
    return QStringLiteral("ISBN in (%1)").arg(names.join(QStringLiteral(", ")));
}

void bindForms(SqlStatement &q, const QStringList &forms)
{
    for (qsizetype i = 0; i < forms.size(); ++i)
        q.bind(QStringLiteral("F%1").arg(i), forms[i]);
}

// Both forms of `isbn` and the texts older writers stored for its book ("978-89-…", typed as the
// creation window once stored them); none for a text without a key: "ISBN미상" typed for two books
// names neither, so neither is counted against or written over the other.
QStringList storedForms(const QSqlDatabase &db, const QString &isbn)
{
    const QString key = IsbnMatchKey(isbn);
    if (key.isEmpty())
        return {};
    const QStringList forms = isbnForms(isbn);
    // The older texts are read with the server's own pattern match: a store on another driver
    // is looked up by the forms alone.
    if (!isMysqlFamily(db))
        return forms;
    return OlderIsbnTexts::read(db, QStringLiteral("MARCFILE")).with(forms, key);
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
    const QStringList forms = storedForms(m_db, isbn);
    if (forms.isEmpty())
        return 0;
    return countStored(m_db, forms);
}

QStringList MarcFileStore::lookupForms(const QString &isbn) const
{
    return storedForms(m_db, isbn);
}

QStringList MarcFileStore::withOlderTexts(QStringList forms) const
{
    if (forms.isEmpty() || !isMysqlFamily(m_db))
        return forms;
    // One read before the loop serves every form; going through storedForms instead would read the
    // older texts again for each one.
    const OlderIsbnTexts older = OlderIsbnTexts::read(m_db, QStringLiteral("MARCFILE"));
    // The loop walks a copy because its body replaces `forms`, which would leave a walk over the
    // list itself with stale iterators. Texts added on the way are not looked up in turn.
    for (const QString &form : QStringList(forms))
        forms = older.with(forms, IsbnMatchKey(form));
    return forms;
}

MarcFileStore::Created MarcFileStore::createIfAbsent(const MarcFileEntry &entry)
{
    // Declared before the transaction, so the lock object outlives it: the pair is committed
    // before the lock goes, and the next creator's count can see it.
    SqlNamedLock lock(m_db, lockName());
    const QStringList forms = storedForms(m_db, entry.isbn);
    const bool keyed = !forms.isEmpty();
    Created result;
    // A stored record ends the call with inserted false and no 0. An entry without a key skips the
    // count and goes straight to the insert, so two books typed as "ISBN미상" get a pair each.
    if (keyed && countStored(m_db, forms) > 0)
        return result;
    // Past the highest number ever given too, where the database keeps it (one not yet brought up
    // numbers as its older programs do).
    const QString given = numberMarkKept(m_db) ? QStringLiteral(" union all select HIGHEST from NUMBER_GIVEN where TABLE_NAME = 'MARCFILE'")
                                               : QString();
    // With 40 as the highest NO in MARCFILE, 42 in MARCSCH and 45 in NUMBER_GIVEN, the new number
    // has to lie above 45; without the kept mark it has to lie above 42.
    result.no = inTransaction(m_db, [&] {
        // Numbered past both tables: a MARCSCH row left without its record must not be paired anew;
        // and past the highest number ever given, so a deleted newest record's number never comes back.
        return insertNumbered(m_db, QStringLiteral("(select NO from MARCFILE union all select NO from MARCSCH%1) n").arg(given),
            QStringLiteral("NO"), [&](qint64 no) {
                // Raised in the same transaction as the two inserts, so the mark and the pair are
                // kept or rolled back together.
                keepHighestGiven(m_db, QStringLiteral("MARCFILE"), no);
                SqlStatement(m_db, QStringLiteral("insert into MARCFILE (NO, ISBN, GUBUN, REGDATE, MARCFILE) "
                                                  "values (:NO, :ISBN, :GUBUN, :REGDATE, :MARCFILE)"))
                    .bind(QStringLiteral("NO"), no)
                    .bind(QStringLiteral("ISBN"), entry.isbn)
                    .bind(QStringLiteral("GUBUN"), entry.gubun)
                    .bind(QStringLiteral("REGDATE"), entry.regDate)
                    .bind(QStringLiteral("MARCFILE"), entry.record)
                    .exec();
                // The index row takes the same NO as the record. Nothing else ties the two:
                // searches join on it, and updates and deletes reach both rows through it.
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
    const QStringList forms = storedForms(m_db, isbn);
    if (forms.isEmpty())
        return 0;
    return inTransaction(m_db, [&] {
        // The rows as they are now, held until the commit: a pair deleted meanwhile is not counted.
        SqlStatement found(m_db, QStringLiteral("select NO from MARCFILE where ") + formCondition(forms)
                                     + QStringLiteral(" for update"));
        bindForms(found, forms);
        found.exec();
        // The numbers are collected first and each pair is then changed by NO, because an index
        // row may carry another ISBN text than its record and a condition on ISBN could miss it.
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
        // Counts the MARCFILE rows found. A record without an index row is counted too; its
        // EDITDATE update just matches nothing.
        return int(numbers.size());
    });
}

} // namespace mossbank

namespace mossbank {

namespace {

// The conditions after "where" and their bound values, the same for the count and the rows.
struct IndexCondition {
    QString sql;
    QList<std::pair<QString, QVariant>> values;
};

IndexCondition indexCondition(const MarcIndexQuery &q)
{
    IndexCondition c;
    // Eight digits with leading zeros sort as text in calendar order ("20240131" < "20240201"), so
    // plain text comparison gives the right range.
    const auto day = [](const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); };
    switch (q.kind) {
    case MarcIndexQuery::RegOrEditDate:
        // The outer brackets hold the two ranges together. "and" binds tighter than "or" in SQL,
        // so without them a row edited in the range would match whatever its GUBUN, and the
        // CHECKED test added below would apply to the second range alone.
        c.sql = QStringLiteral("GUBUN = :GUBUN and ((REGDATE >= :D1 and REGDATE <= :D2) or (EDITDATE >= :D1 and EDITDATE <= :D2))");
        break;
    case MarcIndexQuery::EditDate:
        c.sql = QStringLiteral("GUBUN = :GUBUN and (EDITDATE >= :D1 and EDITDATE <= :D2)");
        break;
    case MarcIndexQuery::Keyword: {
        // Indexed by MarcIndexQuery::Field, so the order must follow that enum. All is 0 and is
        // handled before the lookup, which keeps the null entry from being used. A title search
        // runs on ITITLE, not TITLE.
        static const char *const columns[] = {nullptr, "ITITLE", "AUTHOR", "PUBLISHER"};
        if (q.field == MarcIndexQuery::All)
            c.sql = QStringLiteral("GUBUN = :GUBUN and (ITITLE like :K or AUTHOR like :K or PUBLISHER like :K)");
        else
            c.sql = QStringLiteral("GUBUN = :GUBUN and %1 like :K").arg(QLatin1String(columns[q.field]));
        // One bound value serves each :K in the condition. The "%" is added after escaping, so it
        // stays a wildcard while those typed in the keyword do not.
        c.values.append({QStringLiteral(":K"), likeEscape(q.keyword) + QLatin1Char('%')});
        break;
    }
    case MarcIndexQuery::IsbnList:
    case MarcIndexQuery::Matching: {
        QStringList names;
        for (qsizetype i = 0; i < q.isbns.size(); ++i) {
            names << QStringLiteral(":I%1").arg(i);
            c.values.append({names.last(), q.isbns[i]});
        }
        // An empty list matches nothing rather than every record without an ISBN. An index row is met
        // by its record's ISBN too, as the creation window counts records.
        const QString list = names.join(QStringLiteral(", "));
        c.sql = names.isEmpty() ? QStringLiteral("1 = 0")
                                : QStringLiteral("(ISBN in (%1) or NO in (select NO from MARCFILE where ISBN in (%1)))").arg(list);
        // Returns before the common values are added: this condition has no :GUBUN, :D1 or :D2 to
        // bind them to, and checkedOnly plays no part in it.
        return c;
    }
    }
    c.values.append({QStringLiteral(":GUBUN"), q.gubun});
    // The two date searches take the range and checkedOnly; a keyword search has no date
    // placeholders and ignores both.
    if (q.kind != MarcIndexQuery::Keyword) {
        c.values.append({QStringLiteral(":D1"), day(q.from)});
        c.values.append({QStringLiteral(":D2"), day(q.to)});
        if (q.checkedOnly)
            c.sql += QStringLiteral(" and CHECKED = 'y'");
    }
    return c;
}

void bindCondition(SqlStatement &s, const IndexCondition &c)
{
    for (const auto &[name, value] : c.values)
        s.bind(name, value);
}

} // namespace

MarcFileStore::Count MarcFileStore::countIndex(const MarcIndexQuery &query) const
{
    const IndexCondition c = indexCondition(query);
    SqlStatement count(m_db, QStringLiteral("select count(*) as CNT from MARCSCH where ") + c.sql);
    bindCondition(count, c);
    count.exec();
    Count result;
    result.count = count.next() ? count.value(0).toLongLong() : 0;
    result.statement = count.executedSql();
    return result;
}

// The order is a contract: indexPage reads the columns by position, MarcFilePair::index stores
// them that way, and deleteListed matches names to values by the same position. A column added or
// moved here also shifts the fixed indexes in indexPage.
const char *const kIndexColumns[] = {"ISBN", "CHECKED", "TITLE", "ITITLE", "AUTHOR", "PUBLISHER", "PUBYEAR",
                                     "REGDATE", "EDITDATE", "GUBUN"};
constexpr int kIndexColumnCount = int(std::size(kIndexColumns));

// Pages continue from a number, not from an offset: the caller passes the last `no` it received.
// With 3, 5 and 9 matching and a limit of 2, afterNo 0 gives 3 and 5, then afterNo 5 gives 9. Rows
// deleted between two calls therefore do not make a later page skip any.
QList<MarcIndexRow> MarcFileStore::indexPage(const MarcIndexQuery &query, qint64 afterNo, int limit) const
{
    const IndexCondition c = indexCondition(query);
    // Plain names serve the inner select and "S." names the outer one. The condition has to stay
    // in the inner select, where MARCSCH stands alone: it uses names such as ISBN and GUBUN
    // unqualified, and MARCFILE has those columns too.
    QStringList columns, shown;
    for (const char *column : kIndexColumns) {
        columns << QString::fromLatin1(column);
        shown << QStringLiteral("S.") + QString::fromLatin1(column);
    }
    // One statement reads the rows shown and the pair a delete compares, so both are of one moment.
    SqlStatement page(m_db, QStringLiteral("select S.NO, %1, F.NO, F.MARCFILE from (select NO, %2 from MARCSCH where (")
                                    .arg(shown.join(QStringLiteral(", ")), columns.join(QStringLiteral(", ")))
                                + c.sql
                                + QStringLiteral(") and NO > :AFTER order by NO limit :LIMIT) S"
                                                 " left join MARCFILE F on F.NO = S.NO order by S.NO"));
    bindCondition(page, c);
    page.bind(QStringLiteral(":AFTER"), afterNo).bind(QStringLiteral(":LIMIT"), limit);
    page.exec();
    QList<MarcIndexRow> rows;
    while (page.next()) {
        MarcIndexRow r;
        r.no = page.value(0).toLongLong();
        QList<QVariant> index;
        for (int i = 0; i < kIndexColumnCount; ++i)
            index << QVariant(marcFileText(page.value(1 + i))); // NULL as a null text, '' as ''
        r.isbn = index[0].toString();
        r.checked = index[1].toString();
        r.title = index[2].toString();
        // Index 3, ITITLE, has no field in the grid row but stays in `index`, since a delete
        // compares it as well.
        r.author = index[4].toString();
        r.publisher = index[5].toString();
        r.pubYear = index[6].toString();
        r.regDate = index[7].toString();
        r.editDate = index[8].toString();
        r.seen.no = r.no;
        r.seen.index = index;
        // The result holds S.NO at 0, the ten index columns at 1 to 10, F.NO at 11 and the record
        // at 12. F.NO is tested because a missing record row and a NULL record both read as NULL
        // at 12; only the missing row leaves seen.record without a value.
        if (!page.value(1 + kIndexColumnCount).isNull())
            r.seen.record = marcFileText(page.value(2 + kIndexColumnCount));
        rows.append(r);
    }
    return rows;
}

std::optional<MarcFileStore::Stored> MarcFileStore::recordOf(qint64 no) const
{
    SqlStatement find(m_db, QStringLiteral("select MARCFILE, ISBN from MARCFILE where NO = :NO"));
    find.bind(QStringLiteral(":NO"), no).exec();
    if (!find.next())
        return std::nullopt;
    // NULL stays apart from '': an edit of a record read as NULL was read with NULL.
    return Stored{marcFileText(find.value(0)), find.value(1).toString()};
}

MarcFileStore::SaveResult MarcFileStore::saveEdited(qint64 no, const QString &seen, const QString &record,
                                                    const QString &editDate, bool markChecked)
{
    return inTransaction(m_db, [&] {
        const SeenValues seenRecord{{QStringLiteral("MARCFILE"), QVariant(seen)}};
        // The comparison with `seen` is part of the update's own condition, so no other writer can
        // slip in between a check and the write.
        SqlStatement update(m_db, QStringLiteral("update MARCFILE set MARCFILE = :MARC where NO = :NO and ")
                                      + exactlySeenCondition(m_db, {}, seenRecord));
        update.bind(QStringLiteral(":MARC"), record).bind(QStringLiteral(":NO"), no);
        bindExactlySeen(update, m_db, {}, seenRecord);
        update.exec();
        // When no row was updated, a second look at the number picks the answer: still there gives
        // ChangedMeanwhile, gone gives Missing. Both return before the index row is touched.
        if (update.rowsAffected() == 0)
            return recordOf(no) ? SaveResult::ChangedMeanwhile : SaveResult::Missing;
        SqlStatement index(m_db, QStringLiteral("update MARCSCH set EDITDATE = :EDITDATE")
                                     + (markChecked ? QStringLiteral(", CHECKED = 'y'") : QString())
                                     + QStringLiteral(" where NO = :NO"));
        index.bind(QStringLiteral(":EDITDATE"), editDate).bind(QStringLiteral(":NO"), no).exec();
        return SaveResult::Saved;
    });
}

QList<qint64> MarcFileStore::deleteNumbers(const QList<qint64> &numbers)
{
    return deleteListed(numbers, {}, nullptr);
}

namespace {

// The typed numbers' pairs deleted, inside the caller's transaction; returns the numbers that had
// a record or an index row.
QList<qint64> deleteTyped(const QSqlDatabase &db, const QList<qint64> &numbers)
{
    // deleteListed comes here with no typed numbers when only pairs were listed, and "NO in ()"
    // would not be valid SQL.
    if (numbers.isEmpty())
        return {};
    QStringList names;
    for (qsizetype i = 0; i < numbers.size(); ++i)
        names << QStringLiteral(":N%1").arg(i);
    const QString list = names.join(QStringLiteral(", "));
    const auto bindAll = [&](SqlStatement &s) {
        for (qsizetype i = 0; i < numbers.size(); ++i)
            s.bind(names[i], numbers[i]);
    };
    // Gathered before the deletes, as afterwards nothing would show which numbers existed. A
    // number is taken once even when both tables have it: for 5 and 7 typed, with 5 in MARCSCH
    // alone and 7 nowhere, the result is 5.
    QList<qint64> present;
    for (const char *table : {"MARCFILE", "MARCSCH"}) {
        SqlStatement found(db, QStringLiteral("select NO from %1 where NO in (%2) for update").arg(QLatin1String(table), list));
        bindAll(found);
        found.exec();
        while (found.next())
            if (!present.contains(found.value(0).toLongLong()))
                present << found.value(0).toLongLong();
    }
    for (const char *table : {"MARCSCH", "MARCFILE"}) {
        SqlStatement del(db, QStringLiteral("delete from %1 where NO in (%2)").arg(QLatin1String(table), list));
        bindAll(del);
        del.exec();
    }
    std::sort(present.begin(), present.end());
    return present;
}

} // namespace

QList<qint64> MarcFileStore::deleteListed(const QList<qint64> &typed, const QList<Listed> &pairs, QList<qint64> *changed)
{
    // With nothing to delete no transaction is opened, and `changed` keeps what it held.
    if (typed.isEmpty() && pairs.isEmpty())
        return {};
    return inTransaction(m_db, [&] {
        QList<qint64> deleted = deleteTyped(m_db, typed), left;
        for (const Listed &p : pairs) {
            const RowKey key{{QStringLiteral("NO"), p.no}};
            SeenValues index;
            if (p.index)
                for (int i = 0; i < kIndexColumnCount; ++i)
                    index.append({QString::fromLatin1(kIndexColumns[i]), p.index->value(i)});
            // For a pair listed without a record the empty text is only a filler: asListed then
            // looks for the bare number and the delete below is skipped.
            const SeenValues record{{QStringLiteral("MARCFILE"), QVariant(p.record.value_or(QString()))}};
            // Both rows as listed (a row not there then is not there now), locked until the commit.
            const auto asListed = [&](const QString &table, bool present, const SeenValues &seen) {
                SqlStatement q(m_db, present ? QStringLiteral("select count(*) from %1 where %2 for update")
                                                   .arg(table, exactlySeenCondition(m_db, key, seen))
                                             : QStringLiteral("select count(*) from %1 where NO = :kNO for update").arg(table));
                if (present)
                    bindExactlySeen(q, m_db, key, seen);
                else
                    q.bind(QStringLiteral(":kNO"), p.no);
                q.exec();
                // A row that was listed must be found once with its listed values, and a row that
                // was not there must still be absent. If an index row has since appeared for a
                // pair listed without one, the count is 1 instead of 0 and the pair fails the
                // test.
                return (q.next() ? q.value(0).toLongLong() : 0) == (present ? 1 : 0);
            };
            if (!asListed(QStringLiteral("MARCSCH"), p.index.has_value(), index)
                || !asListed(QStringLiteral("MARCFILE"), p.record.has_value(), record)) {
                // One differing row keeps the whole pair: neither half is deleted, and the loop
                // goes on with the other pairs in the same transaction.
                left << p.no;
                continue;
            }
            if (p.index)
                deleteWhileExactlySeen(m_db, QStringLiteral("MARCSCH"), key, index);
            if (p.record)
                deleteWhileExactlySeen(m_db, QStringLiteral("MARCFILE"), key, record);
            deleted << p.no;
        }
        if (changed)
            *changed = left;
        // Typed and listed numbers were appended in two runs; sorting merges them for the caller
        // and puts the highest last, which the mark below relies on. Deleting 12 and 7 thus passes
        // on 12.
        std::sort(deleted.begin(), deleted.end());
        // Raised in the delete's transaction: a deleted newest pair's number is never given again.
        if (!deleted.isEmpty())
            keepHighestGiven(m_db, QStringLiteral("MARCFILE"), deleted.last());
        return deleted;
    });
}

} // namespace mossbank
