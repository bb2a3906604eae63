/*
 * Builds a select over OrderDetailMng as text plus named values, then runs it and copies the rows
 * into plain structs. lineSelect must come first, because it writes the where clause to which
 * addDayRange, addContains and addIsbnForms append their " and ..." conditions with the matching
 * values. fetchLines prepares and executes the result and reads cells by position, which ties it
 * to the column order of kColumns. Date-times stay text until seen() parses the one a write needs.
 */
#include "supply/model/line_query.h"

#include "platform/sql_statement.h"
#include "supply/model/order_book.h"

#include <QElapsedTimer>

namespace mossbank {

namespace {

// Date-times come as the server's text: thousands of rows are not parsed only to be shown.
const QString kColumns = QStringLiteral(
    "select idx, odkey, odlistname, CAST(odregdate AS CHAR) AS odregdate, odisbn, odjumuncom, odbaljucom, "
    "odbaljucom2, odbaljucom3, odsuseonum, odtitle, odauthor, odpub, odpubdate, odprice, odamount, odemergency, "
    "CAST(odbalju AS CHAR) AS odbalju, CAST(odbalju2 AS CHAR) AS odbalju2, CAST(odbalju3 AS CHAR) AS odbalju3, "
    "odbaljunum, CAST(odipgo AS CHAR) AS odipgo, odipgoamount, CAST(odchulgo AS CHAR) AS odchulgo, odchulgoamount "
    "from OrderDetailMng");

// NULL stays null; a stored '' stays an empty, non-null text (the attempt writes tell them apart).
QString nullableText(const QVariant &v)
{
    if (v.isNull())
        return {};
    QString text = v.toString();
    // A non-null value can still convert to a null QString; replacing it with "" keeps a stored ''
    // from looking like NULL.
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}

QString plainText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// `n` counts from 1 while the arrays count from 0, so attempt 2 reads supplier[1]; `n` must be 1
// to 3. The order number goes along with attempt 1 only.
AttemptSeen OrderLineView::seen(int n) const
{
    AttemptSeen s;
    s.supplier = supplier[n - 1];
    s.placed = dateTimeOfCell(placed[n - 1]);
    if (n == 1)
        s.orderNumber = orderNumber;
    return s;
}

SqlStatement LineQuery::statement(const QSqlDatabase &db, const QString &prefix) const
{
    SqlStatement s(db, prefix + sql);
    for (const auto &[name, value] : values)
        s.bind(name, value);
    return s;
}

LineQuery lineSelect(bool masterOffice, const QString &officeCode)
{
    LineQuery q;
    q.sql = kColumns + OrderBook::scopeCondition(masterOffice);
    // The placeholder is in the text only when the scope is one office, so the value is bound
    // under the same test.
    if (!masterOffice)
        q.bind(QStringLiteral(":ODOFFICECODE"), officeCode);
    return q;
}

void addDayRange(LineQuery &query, const QString &column, const QString &name, const QDate &from, const QDate &to)
{
    // For column odipgo and name IN this appends " and odipgo between :INFROM and :INTO". Two
    // ranges in one query need different names, or their placeholders collide.
    query.sql += QStringLiteral(" and %1 between :%2FROM and :%2TO").arg(column, name);
    query.bind(QLatin1Char(':') + name + QStringLiteral("FROM"), OrderBook::dayRangeFrom(from));
    query.bind(QLatin1Char(':') + name + QStringLiteral("TO"), OrderBook::dayRangeTo(to));
}

void addContains(LineQuery &query, const QString &column, const QString &name, const QString &text)
{
    query.sql += QStringLiteral(" and %1 like :%2").arg(column, name);
    query.bind(QLatin1Char(':') + name, QLatin1Char('%') + likeEscape(text) + QLatin1Char('%'));
}

void addIsbnForms(LineQuery &query, const QStringList &forms)
{
    // Two forms give "odisbn in (:ISBN0, :ISBN1)". An empty list would leave "in ()", which MySQL
    // rejects, and a second call on the same query would reuse the names from :ISBN0.
    QStringList names;
    for (int i = 0; i < forms.size(); ++i) {
        names.append(QStringLiteral(":ISBN%1").arg(i));
        query.bind(names.last(), forms.at(i));
    }
    query.sql += QStringLiteral(" and odisbn in (%1)").arg(names.join(QStringLiteral(", ")));
}

QList<OrderLineView> fetchLines(const QSqlDatabase &db, const LineQuery &query, LineFetchTimes *times)
{
    QElapsedTimer clock;
    clock.start();
    SqlStatement s = query.statement(db);
    // Forward-only mode has to be chosen before the statement runs; Qt does not support switching
    // it on an executed query.
    s.query().setForwardOnly(true);
    s.exec();
    if (times)
        times->query = clock.nsecsElapsed() / 1e9;
    clock.restart();
    QList<OrderLineView> lines;
    QSqlQuery &q = s.query();
    // size() is -1 when the driver cannot tell the row count, so space is reserved only for a
    // positive one.
    if (q.size() > 0)
        lines.reserve(q.size());
    while (q.next()) {
        OrderLineView l;
        // The indexes are positions in kColumns: 6 to 8 are the suppliers, 17 to 19 their dates. A
        // column inserted there shifts every later index here.
        l.idx = q.value(0).toLongLong();
        l.odkey = plainText(q.value(1));
        l.listName = plainText(q.value(2));
        l.regDate = plainText(q.value(3));
        l.isbn = plainText(q.value(4));
        l.jumuncom = plainText(q.value(5));
        for (int n = 0; n < 3; ++n)
            l.supplier[n] = nullableText(q.value(6 + n));
        l.suseonum = plainText(q.value(9));
        l.title = plainText(q.value(10));
        l.author = plainText(q.value(11));
        l.pub = plainText(q.value(12));
        l.pubdate = plainText(q.value(13));
        // A NULL number converts to 0, so NULL and 0 look alike in the numeric fields.
        l.price = q.value(14).toLongLong();
        l.amount = q.value(15).toLongLong();
        l.emergency = plainText(q.value(16));
        for (int n = 0; n < 3; ++n)
            l.placed[n] = plainText(q.value(17 + n));
        l.orderNumber = nullableText(q.value(20));
        l.received = plainText(q.value(21));
        l.receivedAmount = q.value(22).toLongLong();
        l.shipped = plainText(q.value(23));
        l.shippedAmount = q.value(24).toLongLong();
        lines.append(std::move(l));
    }
    if (times) {
        times->fetch = clock.nsecsElapsed() / 1e9;
        times->rows = int(lines.size());
    }
    return lines;
}

QString dateTimeCell(const QDateTime &at)
{
    return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QDateTime dateTimeOfCell(const QString &text)
{
    return text.isEmpty() ? QDateTime() : sqlDateTime(text);
}

} // namespace mossbank
