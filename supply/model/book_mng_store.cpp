/*
 * Keeps books in the BookMng table and reads them back. A single searched book is inserted, or has
 * its missing categories filled in, under a named lock and a transaction, and its category triple
 * is registered in BookMng_category, from which the category lists are read. Publisher books go in
 * as a bulk insert. The two searches build their SQL from whichever filters are set and then bind
 * values under the same tests, so a condition and its binding have to be changed together. Stock
 * results come back as a list, while catalogue rows are handed to a callback one by one.
 */
#include "supply/model/book_mng_store.h"

#include "core/isbn.h"
#include "platform/sql_named_lock.h"
#include "platform/sql_statement.h"
#include "platform/sql_transaction.h"
#include "platform/bulk_insert.h"
#include "supply/model/pubdate_key.h"

#include <QDateTime>
#include <limits>

namespace mossbank {

// Accepts plain ASCII digits with optional blanks around them, so " 12000 " gives 12000, while
// "12,000", "-5" and an empty text throw BookMngRowError.
int BookMngStore::priceOf(const QString &text)
{
    const QString t = text.trimmed();
    bool allDigits = !t.isEmpty();
    for (QChar c : t)
        allDigits = allDigits && c >= u'0' && c <= u'9';
    bool ok = false;
    // Twelve digits always fit a qlonglong, so the conversion can't overflow; the int limit is
    // checked afterwards, where 2147483648 is the first value refused. Text that fails the digit
    // test leaves ok false and ends in the same throw.
    const qlonglong v = allDigits && t.size() <= 12 ? t.toLongLong(&ok) : 0;
    if (!ok || v > std::numeric_limits<int>::max())
        throw BookMngRowError(QStringLiteral("정가 '%1'은(는) 정수가 아닙니다").arg(t));
    return int(v);
}

namespace {
// The category tree's columns take no NULL; an absent level is "".
QString level(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}
} // namespace

// Looks the book up by its ISBN forms, then either fills the categories of stored rows or inserts
// a new one. The category triple is registered in both cases, and the result tells which path was
// taken.
BookMngStore::Saved BookMngStore::saveSearchedBook(const BookMngRow &row)
{
    const QStringList forms = isbnForms(row.isbn);
    const QString isbn = forms.value(0);
    // With a single form, the second placeholder repeats the first, so the two-value IN list
    // always has both its values.
    const QString other = forms.value(1, isbn);
    // Taken before the transaction starts and held until after it ends, because the local outlives
    // the inTransaction call. Two savers using this lock therefore can't both count zero and
    // insert the same book; releasing it inside the transaction would let the second one count
    // before the first had committed.
    SqlNamedLock lock(m_db, QLatin1String(kLockName));
    return inTransaction(m_db, [&] {
        SqlStatement count(m_db, QStringLiteral("select count(isbn) cnt from BookMng where isbn in (:ISBN1, :ISBN2)"));
        count.bind(QStringLiteral("ISBN1"), isbn).bind(QStringLiteral("ISBN2"), other).exec();
        const int found = count.next() ? count.value(0).toInt() : 0;
        Saved saved = Saved::AlreadyThere;
        if (found > 0) {
            // A row without a first category has nothing to offer, so stored books are left alone
            // and the result stays AlreadyThere.
            if (!row.category1.isEmpty()) {
                // The WHERE clause repeats the test for a missing category1, so a category already
                // stored is never overwritten. All three levels are set together, which keeps
                // levels from different sources from mixing in one row.
                SqlStatement fill(m_db, QStringLiteral(
                    "update BookMng set category1 = :CATEGORY1, category2 = :CATEGORY2 , category3 = :CATEGORY3 "
                    " WHERE isbn in (:ISBN1, :ISBN2) and (category1 is null or category1= :n) "));
                fill.bind(QStringLiteral("CATEGORY1"), level(row.category1))
                    .bind(QStringLiteral("CATEGORY2"), level(row.category2))
                    .bind(QStringLiteral("CATEGORY3"), level(row.category3))
                    .bind(QStringLiteral("ISBN1"), isbn)
                    .bind(QStringLiteral("ISBN2"), other)
                    .bind(QStringLiteral("n"), QString(""))
                    .exec();
                // No affected row means the stored books had a category already.
                if (fill.rowsAffected() > 0)
                    saved = Saved::CategoriesFilled;
            }
        } else {
            // Parsed before the insert statement is built, so a bad price throws without adding
            // the book. Books already stored never get here, and their price text isn't checked.
            const int price = priceOf(row.priceText);
            SqlStatement(m_db, QStringLiteral(
                "insert into BookMng ( category1, category2, category3, isbn, title, subtitle, originaltitle, author, pub,"
                "pubdate, price, amount, page, bookintro, bookindex, bookauthorintro, id, officecode, regdate, status) "
                " select :CATEGORY1, :CATEGORY2, :CATEGORY3, :ISBN, :TITLE, :SUBTITLE, :ORIGINALTITLE, :AUTHOR, :PUB, :PUBDATE,"
                ":PRICE, :AMOUNT, :PAGE, :BOOKINTRO, :BOOKINDEX, :BOOKAUTHORINTRO, :ID, :OFFICECODE, :REGDATE, :STATUS from DUAL"))
                .bind(QStringLiteral("CATEGORY1"), level(row.category1))
                .bind(QStringLiteral("CATEGORY2"), level(row.category2))
                .bind(QStringLiteral("CATEGORY3"), level(row.category3))
                .bind(QStringLiteral("ISBN"), row.isbn.trimmed())
                .bind(QStringLiteral("TITLE"), row.title)
                .bind(QStringLiteral("SUBTITLE"), row.subtitle)
                .bind(QStringLiteral("ORIGINALTITLE"), row.originaltitle)
                .bind(QStringLiteral("AUTHOR"), row.author)
                .bind(QStringLiteral("PUB"), row.pub)
                .bind(QStringLiteral("PUBDATE"), row.pubdate)
                .bind(QStringLiteral("PRICE"), price)
                .bind(QStringLiteral("AMOUNT"), 1)
                .bind(QStringLiteral("PAGE"), row.page)
                .bind(QStringLiteral("BOOKINTRO"), row.bookintro)
                .bind(QStringLiteral("BOOKINDEX"), row.bookindex)
                .bind(QStringLiteral("BOOKAUTHORINTRO"), QString(""))
                .bind(QStringLiteral("ID"), row.id)
                .bind(QStringLiteral("OFFICECODE"), row.officecode)
                .bind(QStringLiteral("REGDATE"), QDateTime::currentDateTime())
                .bind(QStringLiteral("STATUS"), QString(""))
                .exec();
            saved = Saved::Inserted;
        }
        // Adds the triple only if it isn't registered yet. Absent levels have to be "" here as
        // well: in SQL a comparison with NULL is never true, so NOT EXISTS would hold every time
        // and the same triple would be added again.
        SqlStatement(m_db, QStringLiteral(
            "insert into BookMng_category ( category1, category2, category3 ) "
            " select :CATEGORY1, :CATEGORY2, :CATEGORY3 from DUAL "
            " WHERE NOT EXISTS (SELECT * FROM BookMng_category m2 WHERE m2.category1 = :CATEGORY1 "
            " and m2.category2 = :CATEGORY2 and m2.category3 = :CATEGORY3 )"))
            .bind(QStringLiteral("CATEGORY1"), level(row.category1))
            .bind(QStringLiteral("CATEGORY2"), level(row.category2))
            .bind(QStringLiteral("CATEGORY3"), level(row.category3))
            .exec();
        return saved;
    });
}

// ---- Publisher registration and stock ----

void BookMngStore::insertPublisherBooks(const QList<PublisherBook> &books, const QString &userId,
                                        const QString &officeCode, const QDateTime &regdate)
{
    // Values are matched to columns by position, so the order of this list and of the add() call
    // below must change together. User, office and registration time are the same for the whole
    // batch; the rest comes from each book.
    BulkInsert insert(m_db, QStringLiteral("BookMng"),
                      {QStringLiteral("isbn"), QStringLiteral("title"), QStringLiteral("author"), QStringLiteral("pub"),
                       QStringLiteral("pubdate"), QStringLiteral("price"), QStringLiteral("amount"),
                       QStringLiteral("bookintro"), QStringLiteral("bookindex"), QStringLiteral("bookauthorintro"),
                       QStringLiteral("id"), QStringLiteral("officecode"), QStringLiteral("regdate"),
                       QStringLiteral("status")});
    for (const PublisherBook &b : books)
        insert.add({b.isbn, b.title, b.author, b.pub, b.pubdate, b.price, b.amount, b.bookintro, b.bookindex,
                    b.bookauthorintro, userId, officeCode, regdate, b.status});
    insert.flush();
}

// Lists one office's books in idx order. An unset filter adds no condition. The SQL text is
// completed first, and the second run through the filters binds what the first one named.
QList<BookMngStore::StockRow> BookMngStore::searchStock(const QString &officeCode, const StockFilter &f)
{
    QString sql = QStringLiteral("select idx, isbn, title, author, pub, pubdate, price, amount, bookintro, bookindex, "
                                 "bookauthorintro, id, officecode, regdate, status   from BookMng"
                                 " where officecode = :OFFICECODE");
    QStringList forms;
    if (f.isbn) {
        forms = isbnForms(*f.isbn);
        // An ISBN filter that yields no form still keeps its condition, with a null string in both
        // places. Dropping it would list the office's whole stock instead.
        if (forms.isEmpty())
            forms << QString();
        if (forms.size() < 2)
            forms << forms.first();
        sql += QStringLiteral(" and isbn in (:ISBN1, :ISBN2)");
    }
    if (f.title)
        sql += QStringLiteral(" and title like :TITLE escape '!'");
    if (f.author)
        sql += QStringLiteral(" and author like :AUTHOR escape '!'");
    if (f.pubdate)
        sql += QStringLiteral(" and ") + PubDateKey::rangeCondition(QStringLiteral("pubdate_key"), QStringLiteral("PUB"));
    // An empty status is a filter of its own: it finds rows with '' as well as NULL. That variant
    // has no placeholder, which is why the binding below skips an empty status.
    if (f.status)
        sql += f.status->isEmpty() ? QStringLiteral(" and (status = '' or status is null)")
                                   : QStringLiteral(" and status = :STATUS");
    // Unset means no condition, true asks for a positive amount, and false for exactly 0.
    if (f.inStock)
        sql += *f.inStock ? QStringLiteral(" and amount > 0") : QStringLiteral(" and amount = 0");
    if (f.minAmount)
        sql += QStringLiteral(" and amount >= :MINAMOUNT");
    if (f.maxAmount)
        sql += QStringLiteral(" and amount <= :MAXAMOUNT");
    if (f.regdate)
        sql += QStringLiteral(" and regdate >= :REGFROM and regdate < :REGTO");
    sql += QStringLiteral(" order by idx");

    SqlStatement find(m_db, sql);
    find.bind(QStringLiteral("OFFICECODE"), officeCode);
    if (f.isbn)
        find.bind(QStringLiteral("ISBN1"), forms.at(0)).bind(QStringLiteral("ISBN2"), forms.at(1));
    // Matches the text anywhere in the column. The escape character has to be the one named in the
    // SQL's escape clause, so that a % or _ typed by the user counts as an ordinary character.
    const auto contained = [](const QString &text) {
        return QStringLiteral("%") + likeEscape(text, QLatin1Char('!')) + QStringLiteral("%");
    };
    if (f.title)
        find.bind(QStringLiteral("TITLE"), contained(*f.title));
    if (f.author)
        find.bind(QStringLiteral("AUTHOR"), contained(*f.author));
    if (f.pubdate) {
        // The "PUB" prefix must equal the one given to rangeCondition, since the placeholder names
        // come from it.
        for (const auto &[name, value] : PubDateKey::rangeValues(QStringLiteral("PUB"), f.pubdate->first, f.pubdate->second))
            find.bind(name, value);
    }
    if (f.status && !f.status->isEmpty())
        find.bind(QStringLiteral("STATUS"), *f.status);
    if (f.minAmount)
        find.bind(QStringLiteral("MINAMOUNT"), *f.minAmount);
    if (f.maxAmount)
        find.bind(QStringLiteral("MAXAMOUNT"), *f.maxAmount);
    // The range is half open, so the last day counts in full: for the 3rd to the 5th, REGTO is
    // midnight starting the 6th, and a book registered at 23:59 on the 5th is still found.
    if (f.regdate)
        find.bind(QStringLiteral("REGFROM"), QDateTime(f.regdate->first, QTime(0, 0)))
            .bind(QStringLiteral("REGTO"), QDateTime(f.regdate->second.addDays(1), QTime(0, 0)));
    find.exec();
    QList<StockRow> rows;
    // Columns are read by their position in the select list, so adding one in the middle shifts
    // the numbers after it; status is 14 because it comes last of fifteen.
    while (find.next()) {
        StockRow r;
        r.idx = find.value(0).toLongLong();
        r.isbn = find.value(1).toString();
        r.title = find.value(2).toString();
        r.author = find.value(3).toString();
        r.pub = find.value(4).toString();
        r.pubdate = find.value(5).toString();
        r.price = find.value(6).toLongLong();
        r.amount = find.value(7).toLongLong();
        r.status = find.value(14).toString();
        rows.append(r);
    }
    return rows;
}

// --- The new-book catalogue search ---

namespace {
// Expects a statement that has already been executed and reads it to its end. A NULL comes out as
// an empty string.
QStringList firstColumn(SqlStatement &q)
{
    QStringList out;
    while (q.next())
        out.append(q.value(0).toString());
    return out;
}
} // namespace

QStringList BookMngStore::categories1() const
{
    SqlStatement q(m_db, QStringLiteral("select category1  from BookMng_category group by category1 order by category1"));
    q.exec();
    return firstColumn(q);
}

QStringList BookMngStore::categories2(const QString &category1) const
{
    SqlStatement q(m_db, QStringLiteral("select category2 from BookMng_category where category1 = :CATEGORY1"
                                        " group by category2 order by category2"));
    q.bind(QStringLiteral(":CATEGORY1"), category1).exec();
    return firstColumn(q);
}

QStringList BookMngStore::categories3(const QString &category2) const
{
    SqlStatement q(m_db, QStringLiteral("select category3 from BookMng_category where category2 = :CATEGORY2"
                                        " group by category3 order by category3"));
    q.bind(QStringLiteral(":CATEGORY2"), category2).exec();
    return firstColumn(q);
}

// Passes matching books to `each`, newest publication key first and the higher idx first among
// equal keys. Empty filters add no condition, but the publication date range is part of every
// search.
void BookMngStore::searchCatalogue(const CatalogueFilter &f, const std::function<bool(const CatalogueRow &)> &each) const
{
    // The texts arrive as bytes so that a bad sequence becomes U+FFFD, not a failed row.
    QString sql = QStringLiteral(
        "select idx, category1, category2, category3, isbn, title, author, pub, pubdate, price,"
        " cast(bookintro as binary) bookintro, cast(bookindex as binary) bookindex"
        " from BookMng where 1=1 ");
    const auto contains = [](const QString &t) { return QLatin1Char('%') + likeEscape(t) + QLatin1Char('%'); };
    // Each ISBN gets its own placeholder: three of them give ":ISBN0, :ISBN1, :ISBN2". The same
    // names are used again for binding, so the list index ties name and value together.
    QStringList isbnNames;
    for (int i = 0; i < f.isbns.size(); ++i)
        isbnNames.append(QStringLiteral(":ISBN%1").arg(i));
    // An empty list has to skip the condition, because "in ()" is not valid SQL in MySQL.
    if (!f.isbns.isEmpty())
        sql += QStringLiteral(" and isbn in (") + isbnNames.join(QStringLiteral(", ")) + QStringLiteral(") ");
    if (!f.title.isEmpty())
        sql += QStringLiteral(" and title like :TITLE ");
    if (!f.author.isEmpty())
        sql += QStringLiteral(" and author like :AUTHOR ");
    if (!f.pub.isEmpty())
        sql += QStringLiteral(" and pub like :PUB ");
    if (!f.category1.isEmpty())
        sql += QStringLiteral(" and category1 = :CATEGORY1 ");
    if (!f.category2.isEmpty())
        sql += QStringLiteral(" and category2 = :CATEGORY2 ");
    if (!f.category3.isEmpty())
        sql += QStringLiteral(" and category3 = :CATEGORY3 ");
    // Both writers' date forms meet in pubdate_key.
    sql += QStringLiteral(" and ") + PubDateKey::rangeCondition(QStringLiteral("pubdate_key"), QStringLiteral("PUB"))
        + QStringLiteral(" order by pubdate_key desc, idx desc");
    SqlStatement q(m_db, sql);
    for (int i = 0; i < f.isbns.size(); ++i)
        q.bind(isbnNames.at(i), f.isbns.at(i));
    if (!f.title.isEmpty())
        q.bind(QStringLiteral(":TITLE"), contains(f.title));
    if (!f.author.isEmpty())
        q.bind(QStringLiteral(":AUTHOR"), contains(f.author));
    if (!f.pub.isEmpty())
        q.bind(QStringLiteral(":PUB"), contains(f.pub));
    if (!f.category1.isEmpty())
        q.bind(QStringLiteral(":CATEGORY1"), f.category1);
    if (!f.category2.isEmpty())
        q.bind(QStringLiteral(":CATEGORY2"), f.category2);
    if (!f.category3.isEmpty())
        q.bind(QStringLiteral(":CATEGORY3"), f.category3);
    // The range limits arrive as yyyyMMdd text; text in another form becomes an invalid QDate.
    for (const auto &[name, value] :
         PubDateKey::rangeValues(QStringLiteral("PUB"), QDate::fromString(f.pubdateFrom, QStringLiteral("yyyyMMdd")),
                                 QDate::fromString(f.pubdateTo, QStringLiteral("yyyyMMdd"))))
        q.bind(name, value);
    // Has to be set before exec() to take effect. It lets the driver avoid keeping rows already
    // passed, which suits a single pass over long texts.
    q.query().setForwardOnly(true);
    q.exec();
    // One row object serves the whole loop and each field is overwritten per record, so a callback
    // that keeps a row must copy it rather than hold the reference.
    CatalogueRow r;
    while (q.next()) {
        r.idx = q.value(0).toLongLong();
        r.category1 = q.value(1).toString();
        r.category2 = q.value(2).toString();
        r.category3 = q.value(3).toString();
        r.isbn = q.value(4).toString();
        r.title = q.value(5).toString();
        r.author = q.value(6).toString();
        r.pub = q.value(7).toString();
        r.pubdate = q.value(8).toString();
        r.price = q.value(9).toLongLong();
        r.bookintro = QString::fromUtf8(q.value(10).toByteArray());
        r.bookindex = QString::fromUtf8(q.value(11).toByteArray());
        // A false from the callback ends the search early, and the remaining rows aren't fetched
        // by this loop.
        if (!each(r))
            break;
    }
}

} // namespace mossbank
