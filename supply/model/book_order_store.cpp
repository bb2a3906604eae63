/*
 * Builds and runs the SQL for BookOrder rows: order lines go out through one BulkInsert, and the
 * two line queries share a column list and a row reader. The scope argument decides which office
 * column, if any, must equal the caller's office code. Each query is put together as text first
 * and its values are bound afterwards, so the same conditions that add a placeholder must later
 * bind it. No method here opens a transaction.
 */
#include "supply/model/book_order_store.h"

#include "core/isbn.h"
#include "platform/bulk_insert.h"
#include "platform/sql_statement.h"
#include "supply/model/order_book.h"
#include "supply/model/order_upload_rules.h"

namespace mossbank {

namespace {

// The column order is a contract with readRows, which reads the first twelve by position. The
// closing blank matters, because callers append their where clause directly.
const QString kSelect = QStringLiteral(
    "select idx, orderno, isbn, title, author, pub, pubdate, price, orderamount, orderofficecode, nappumofficecode,"
    " status, regdate from BookOrder ");

// Takes a statement that has already been executed and walks it to its end. No matching rows give
// an empty list.
QList<BookOrderRow> readRows(SqlStatement &q)
{
    QList<BookOrderRow> rows;
    while (q.next()) {
        BookOrderRow r;
        r.idx = q.value(0).toLongLong();
        r.orderno = q.value(1).toString();
        r.isbn = q.value(2).toString();
        r.title = q.value(3).toString();
        r.author = q.value(4).toString();
        r.pub = q.value(5).toString();
        r.pubdate = q.value(6).toString();
        r.price = q.value(7).toLongLong();
        r.orderamount = q.value(8).toLongLong();
        r.orderofficecode = q.value(9).toString();
        r.nappumofficecode = q.value(10).toString();
        r.status = q.value(11).toString();
        // This one is read by name, so the column must keep the name regdate in kSelect.
        r.regdate = q.dateTime(QStringLiteral("regdate"));
        rows.append(r);
    }
    return rows;
}

// The level's own condition, always followed by " and ..." conditions.
QString scopeCondition(NewBookRules::OrderScope scope)
{
    switch (scope) {
    case NewBookRules::OrderScope::OwnOrders:
        return QStringLiteral(" where orderofficecode = :OFFICE ");
    case NewBookRules::OrderScope::ToDeliver:
        return QStringLiteral(" where nappumofficecode = :OFFICE ");
    // Leaves the switch for the "1=1" clause below, which gives the later " and ..." pieces a
    // where to follow although nothing is restricted.
    case NewBookRules::OrderScope::All:
        break;
    }
    return QStringLiteral(" where 1=1 ");
}

// Binds :OFFICE for exactly the scopes where scopeCondition writes it; a new scope has to be
// handled in both functions.
void bindScope(SqlStatement &q, NewBookRules::OrderScope scope, const QString &officeCode)
{
    if (scope != NewBookRules::OrderScope::All)
        q.bind(QStringLiteral(":OFFICE"), officeCode);
}

// The typed text is trimmed and escaped before the outer percent signs are added, so those two
// stay wildcards and the match is "contains".
QString likeContains(const QString &typed)
{
    return QLatin1Char('%') + likeEscape(typed.trimmed()) + QLatin1Char('%');
}

} // namespace

// The values given to add() follow the order of the column names given to BulkInsert, so a change
// to one list needs the same change in the other. An empty list of lines adds no row and still
// reports progress(0).
void BookOrderStore::insertOrder(const QString &orderno, const QDateTime &regdate, const QString &ordererOffice,
                                 const QString &nappumOffice, const QList<NewBookRules::NewBookOrderLine> &lines,
                                 const std::function<void(int)> &progress)
{
    BulkInsert insert(m_db, QStringLiteral("BookOrder"),
                      {QStringLiteral("orderno"), QStringLiteral("isbn"), QStringLiteral("title"), QStringLiteral("author"),
                       QStringLiteral("pub"), QStringLiteral("pubdate"), QStringLiteral("price"),
                       QStringLiteral("orderamount"), QStringLiteral("orderofficecode"),
                       QStringLiteral("nappumofficecode"), QStringLiteral("status"), QStringLiteral("regdate")});
    int done = 0;
    for (const NewBookRules::NewBookOrderLine &l : lines) {
        insert.add({orderno, l.isbn, l.title, l.author, l.pub, l.pubdate, l.price, l.amount, ordererOffice,
                    nappumOffice, kStatusOrdered, regdate});
        // The counter only moves when a progress callback was given. With N rows per statement, 2N
        // + 5 lines report N, then 2N, and the call after the loop reports 2N + 5. A total that is
        // an exact multiple of N is reported twice.
        if (progress && ++done % BulkInsert::kDefaultRowsPerStatement == 0)
            progress(done);
    }
    // Sends what is still waiting after the last full statement, before the final total is
    // reported.
    insert.flush();
    if (progress)
        progress(int(lines.size()));
}

QList<BookOrderRow> BookOrderStore::search(NewBookRules::OrderScope scope, const QString &officeCode,
                                           const BookOrderFilter &filter) const
{
    // First pass: only the SQL text grows here. The filters are tested again in a second pass
    // below for binding, since the statement object needs the finished text.
    QString sql = kSelect + scopeCondition(scope);
    QStringList forms;
    if (filter.isbn) {
        forms = isbnForms(orderIsbnText(*filter.isbn));
        // A typed text that yields no ISBN form is still searched, as the exact trimmed text,
        // instead of dropping the condition and listing everything.
        if (forms.isEmpty())
            forms = {filter.isbn->trimmed()};
        // One form gives "in (:ISBN0)", two give "in (:ISBN0, :ISBN1)". The binding loop stops at
        // two for the same reason: there is never a third placeholder.
        sql += QStringLiteral(" and isbn in (:ISBN0%1) ").arg(forms.size() > 1 ? QStringLiteral(", :ISBN1") : QString());
    }
    if (filter.title)
        sql += QStringLiteral(" and title like :TITLE ");
    if (filter.author)
        sql += QStringLiteral(" and author like :AUTHOR ");
    if (filter.pub)
        sql += QStringLiteral(" and pub like :PUB ");
    if (filter.from)
        sql += QStringLiteral(" and regdate >= :FROMDATE ");
    if (filter.to)
        sql += QStringLiteral(" and regdate <= :TODATE ");
    // Under the ToDeliver scope this comes on top of the equality on the same column, so it can
    // only narrow the own office's rows.
    if (filter.nappum)
        sql += QStringLiteral(" and nappumofficecode like :NAPPUM ");
    sql += QStringLiteral(" order by idx");
    SqlStatement q(m_db, sql);
    bindScope(q, scope, officeCode);
    for (int i = 0; i < forms.size() && i < 2; ++i)
        q.bind(QStringLiteral(":ISBN%1").arg(i), forms.at(i));
    if (filter.title)
        q.bind(QStringLiteral(":TITLE"), likeContains(*filter.title));
    if (filter.author)
        q.bind(QStringLiteral(":AUTHOR"), likeContains(*filter.author));
    if (filter.pub)
        q.bind(QStringLiteral(":PUB"), likeContains(*filter.pub));
    if (filter.from)
        q.bind(QStringLiteral(":FROMDATE"), OrderBook::dayRangeFrom(*filter.from));
    if (filter.to)
        q.bind(QStringLiteral(":TODATE"), OrderBook::dayRangeTo(*filter.to));
    if (filter.nappum)
        q.bind(QStringLiteral(":NAPPUM"), likeContains(*filter.nappum));
    q.exec();
    return readRows(q);
}

QStringList BookOrderStore::orderingOffices(NewBookRules::OrderScope scope, const QString &officeCode) const
{
    // Any scope other than All is limited by the delivering office, so OwnOrders gives the same
    // list as ToDeliver here, unlike in search.
    const bool all = scope == NewBookRules::OrderScope::All;
    SqlStatement q(m_db, QStringLiteral("select orderofficecode from BookOrder") +
                             (all ? QString() : QStringLiteral(" where nappumofficecode = :OFFICE")) +
                             QStringLiteral(" group by orderofficecode order by orderofficecode"));
    if (!all)
        q.bind(QStringLiteral(":OFFICE"), officeCode);
    q.exec();
    QStringList out;
    while (q.next())
        out.append(q.value(0).toString());
    return out;
}

QList<BookOrderRow> BookOrderStore::byOrderingOffices(const QStringList &offices, NewBookRules::OrderScope scope,
                                                      const QString &officeCode) const
{
    // An empty pick would produce "in ()", which is not valid SQL, so it is answered without a
    // query.
    if (offices.isEmpty())
        return {};
    const bool all = scope == NewBookRules::OrderScope::All;
    QStringList names;
    // One placeholder per office: three offices give ":OO0, :OO1, :OO2". The codes themselves are
    // bound below by the same index and do not enter the SQL text.
    for (int i = 0; i < offices.size(); ++i)
        names.append(QStringLiteral(":OO%1").arg(i));
    SqlStatement q(m_db, kSelect + QStringLiteral(" where orderofficecode in (") + names.join(QStringLiteral(", ")) +
                             QStringLiteral(")") +
                             (all ? QString() : QStringLiteral(" and nappumofficecode = :OFFICE")) +
                             QStringLiteral(" order by idx"));
    for (int i = 0; i < offices.size(); ++i)
        q.bind(names.at(i), offices.at(i));
    if (!all)
        q.bind(QStringLiteral(":OFFICE"), officeCode);
    q.exec();
    return readRows(q);
}

} // namespace mossbank
