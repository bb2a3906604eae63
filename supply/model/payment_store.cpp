/*
 * Lists one office's order lines as payment groups, totals them, and writes a payment's amount and
 * date back line by line. search() builds groups that carry both their grouped values and the idx
 * numbers of their lines, and the other reads take such a group back to find its lines again. For
 * a save, rowTargets() rereads those lines and turns the ones still as shown into targets, which
 * pay() writes under a condition on the values read. Lines that changed in between are reported in
 * lists rather than thrown, so the caller has to check the lists before committing.
 */
#include "supply/model/payment_store.h"

#include "platform/sql_error.h"
#include "platform/sql_statement.h"
#include "supply/model/line_writes.h"
#include "supply/model/order_book.h"

#include <QHash>

namespace mossbank {

namespace {

// Flattens the five grouped values into one hash key. The \x01 or \x02 in front keeps a NULL apart
// from an empty text, and the closing 0x1f stops neighbours from running together: "ab","c" and
// "a","bc" give different keys. The filling and the lookup of the hash must pass the values in the
// same order.
QString groupKey(const QVariant &l, const QVariant &r, const QVariant &j, const QVariant &p, const QVariant &d)
{
    QString key;
    for (const QVariant *v : {&l, &r, &j, &p, &d}) {
        key += v->isNull() ? QStringLiteral("\x01") : QStringLiteral("\x02") + lineCellText(*v);
        key += QChar(0x1f);
    }
    return key;
}

const char kUnnumbered[] = " and (odbaljunum is null or odbaljunum = '') ";
// <=> is the null-safe equality of MySQL. With a plain = a comparison against NULL is never true,
// so a group without a payment date would find none of its lines.
const char kSameGroup[] = " and odlistname <=> :GL and odregdate <=> :GR and odjumuncom <=> :GJ"
                          " and odpayment <=> :GP and odpaymentdate <=> :GD ";

// Binds the five names that kSameGroup contains, so it belongs to statements built with that text.
// A null QVariant goes in as it is, for <=> to compare.
void bindGroup(SqlStatement &s, const PaymentGroup &g)
{
    s.bind(QStringLiteral(":GL"), g.listName)
        .bind(QStringLiteral(":GR"), g.regDate)
        .bind(QStringLiteral(":GJ"), g.jumuncom)
        .bind(QStringLiteral(":GP"), g.payment)
        .bind(QStringLiteral(":GD"), g.paymentDate);
}

// The lines grid's columns and what the saves compare.
const LineColumns &readColumns()
{
    // rowTargets() compares payment and paid, so both are appended to the search columns here. The
    // select and readLines() must use this same list, since it tells which columns the result
    // holds.
    static const LineColumns columns = LineColumns(searchLineColumns()) << LineColumn::Payment << LineColumn::Paid;
    return columns;
}

} // namespace

const LineColumns &PaymentStore::lineColumns()
{
    using enum LineGroup;
    static const LineColumns columns = orderLineColumns({Head, Offices, Book, Steps, Received, Shipped})
                                        << LineColumn::Idx << LineColumn::Odkey;
    return columns;
}

QList<PaymentGroup> PaymentStore::search(const QString &officeCode, const PaymentFilter &filter)
{
    // Each row keeps the lines it stands for (a save with no line ticked pays those, as listed).
    QString sql = QStringLiteral("select  odlistname, odregdate,  odjumuncom,  "
                                 " odpayment, odpaymentdate, odofficecode, ifnull(odbaljunum, '') odbaljunum, "
                                 " count(*) line_count, group_concat(idx order by idx) idxs "
                                 "from OrderDetailMng where odofficecode = :ODOFFICECODE ");
    if (filter.listName)
        sql += QStringLiteral(" and odlistname like :ODLISTNAME ");
    if (filter.cashPurchase)
        sql += QStringLiteral(" and (odbaljucom like '현매_%' or  odbaljucom2 like '현매_%' or  odbaljucom3 like '현매_%')");
    if (filter.supplier)
        sql += QStringLiteral(" and (odbaljucom like :ODBALJUCOM or odbaljucom2 like :ODBALJUCOM or odbaljucom3 like :ODBALJUCOM) ");
    if (filter.unpaid)
        sql += QStringLiteral(" and ") + OrderBook::pendingDate(QStringLiteral("odpaymentdate"));
    if (filter.ordered)
        sql += QStringLiteral(" and odbalju is not null ");
    if (filter.orderedDays)
        sql += QStringLiteral(" and odbalju >= :BFROM and odbalju <= :BTO ");
    if (filter.registeredDays)
        sql += QStringLiteral(" and odregdate >= :RFROM and odregdate <= :RTO ");
    // Column 7 is the purchase-order number with NULL turned into ''. Sorting on it descending
    // puts equal numbers next to each other, which the duplicate check below depends on, and
    // leaves the unnumbered rows last.
    sql += QStringLiteral(" group by odlistname, odregdate,  odjumuncom, odpayment, odpaymentdate, odofficecode ,"
                          "ifnull(odbaljunum, '') order by 7 desc");
    // The numbers of a row in one text: room for any group the server can send.
    SqlStatement::run(m_db, QStringLiteral("set session group_concat_max_len = 1073741824"));
    SqlStatement find(m_db, sql);
    find.bind(QStringLiteral(":ODOFFICECODE"), officeCode);
    // The typed text is trimmed and escaped first and only then wrapped in % signs, so that these
    // two remain the wildcards of the pattern.
    const auto contains = [](const QString &t) { return QLatin1Char('%') + likeEscape(t.trimmed()) + QLatin1Char('%'); };
    if (filter.listName)
        find.bind(QStringLiteral(":ODLISTNAME"), contains(*filter.listName));
    if (filter.supplier)
        find.bind(QStringLiteral(":ODBALJUCOM"), contains(*filter.supplier));
    if (filter.orderedDays)
        find.bind(QStringLiteral(":BFROM"), OrderBook::dayRangeFrom(filter.orderedDays->first))
            .bind(QStringLiteral(":BTO"), OrderBook::dayRangeTo(filter.orderedDays->second));
    if (filter.registeredDays)
        find.bind(QStringLiteral(":RFROM"), OrderBook::dayRangeFrom(filter.registeredDays->first))
            .bind(QStringLiteral(":RTO"), OrderBook::dayRangeTo(filter.registeredDays->second));
    find.exec();
    QList<PaymentGroup> groups;
    QStringList numbers;
    bool unnumbered = false;
    while (find.next()) {
        PaymentGroup g;
        g.listName = find.value(0);
        g.regDate = find.value(1);
        g.jumuncom = find.value(2);
        g.payment = find.value(3);
        g.paymentDate = find.value(4);
        g.number = find.value(6).toString();
        const QStringList idxs = find.value(8).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        g.lines.reserve(idxs.size());
        for (const QString &idx : idxs)
            g.lines.append(idx.toLongLong());
        // count(*) and the idx list describe the same lines, so fewer numbers than lines means the
        // list did not arrive whole. Going on would let a later payment of the row leave lines out
        // without notice, hence the whole search fails.
        if (g.lines.size() != find.value(7).toLongLong())
            throw SqlError(QStringLiteral("입금 목록의 도서 번호를 모두 읽지 못했습니다 (%1건 중 %2건).")
                               .arg(find.value(7).toLongLong())
                               .arg(g.lines.size()),
                           0);
        if (g.numbered()) {
            // Looking at the last entry is enough because the rows arrive sorted by number: rows
            // B, B, A give the list B, A. Without the sort a number could be listed twice.
            if (numbers.isEmpty() || numbers.last() != g.number)
                numbers.append(g.number);
        } else {
            unnumbered = true;
        }
        groups.append(g);
    }
    if (groups.isEmpty())
        return groups;

    // Totals by purchase-order number. The search filter is not repeated in this sum: if a
    // supplier filter leaves two of an order's five lines in the row, the total still covers all
    // five.
    QHash<QString, qint64> totals;
    if (!numbers.isEmpty()) {
        QStringList marks;
        // One placeholder per number (:N0, :N1, ...), so the numbers are bound as values and not
        // written into the statement. The second loop binds them by the same index.
        for (int i = 0; i < numbers.size(); ++i)
            marks.append(QStringLiteral(":N%1").arg(i));
        SqlStatement sum(m_db, QStringLiteral("select odbaljunum, ") + OrderBook::sumOf(QStringLiteral("odprice * odamount"))
                                   + QStringLiteral(" from OrderDetailMng where odofficecode = :ODOFFICECODE and odbaljunum in (")
                                   + marks.join(QStringLiteral(", ")) + QStringLiteral(") group by odbaljunum"));
        sum.bind(QStringLiteral(":ODOFFICECODE"), officeCode);
        for (int i = 0; i < numbers.size(); ++i)
            sum.bind(marks[i], numbers[i]);
        sum.exec();
        while (sum.next())
            totals.insert(sum.value(0).toString(), sum.value(1).toLongLong());
    }
    QHash<QString, qint64> groupTotals;
    if (unnumbered) {
        // Groups by the five columns of groupKey(), in its order, so that each result row maps to
        // one key. The filter is left out here as well, so a total can include lines of the group
        // that the search did not list.
        SqlStatement sum(m_db, QStringLiteral("select odlistname, odregdate, odjumuncom, odpayment, odpaymentdate, ")
                                   + OrderBook::sumOf(QStringLiteral("odprice * odamount"))
                                   + QStringLiteral(" from OrderDetailMng where odofficecode = :ODOFFICECODE")
                                   + QString::fromLatin1(kUnnumbered)
                                   + QStringLiteral(" group by odlistname, odregdate, odjumuncom, odpayment, odpaymentdate"));
        sum.bind(QStringLiteral(":ODOFFICECODE"), officeCode).exec();
        while (sum.next())
            groupTotals.insert(groupKey(sum.value(0), sum.value(1), sum.value(2), sum.value(3), sum.value(4)),
                               sum.value(5).toLongLong());
    }
    // value() gives 0 when the hash has no entry, for instance when a group's lines were changed
    // between the two statements.
    for (PaymentGroup &g : groups) {
        g.total = g.numbered() ? totals.value(g.number)
                               : groupTotals.value(groupKey(g.listName, g.regDate, g.jumuncom, g.payment, g.paymentDate));
    }
    return groups;
}

// For a numbered group only the number is compared. Two rows of the same purchase order that
// differ in payment date therefore return the same lines here, while linesStoodFor() keeps them
// apart.
QList<OrderLine> PaymentStore::linesOf(const QString &officeCode, const PaymentGroup &group)
{
    if (!group.numbered())
        return linesStoodFor(officeCode, group);
    SqlStatement find(m_db, lineSelectOf(readColumns()) + QStringLiteral(" where odofficecode = :ODOFFICECODE and odbaljunum = :ODBALJUNUM"));
    find.bind(QStringLiteral(":ODOFFICECODE"), officeCode).bind(QStringLiteral(":ODBALJUNUM"), group.number).exec();
    return readLines(find, readColumns());
}

QList<OrderLine> PaymentStore::linesStoodFor(const QString &officeCode, const PaymentGroup &group)
{
    QString rest = QStringLiteral(" where odofficecode = :ODOFFICECODE ");
    rest += group.numbered() ? QStringLiteral(" and odbaljunum = :ODBALJUNUM ") : QString::fromLatin1(kUnnumbered);
    rest += QString::fromLatin1(kSameGroup) + QStringLiteral(" order by idx");
    SqlStatement find(m_db, lineSelectOf(readColumns()) + rest);
    find.bind(QStringLiteral(":ODOFFICECODE"), officeCode);
    // The :ODBALJUNUM placeholder is in the text only for a numbered group, so the bind has to
    // follow the same condition as the text above.
    if (group.numbered())
        find.bind(QStringLiteral(":ODBALJUNUM"), group.number);
    bindGroup(find, group);
    find.exec();
    return readLines(find, readColumns());
}

QList<OrderLine> PaymentStore::readNow(const QString &officeCode, const QList<qint64> &idxs)
{
    // An empty list would produce "in ()", which MySQL rejects as a syntax error.
    if (idxs.isEmpty())
        return {};
    QStringList numbers;
    for (qint64 i : idxs)
        numbers.append(QString::number(i));
    // Whole numbers only: written into the text, as a list of integers.
    SqlStatement find(m_db, lineSelectOf(readColumns()) + (QStringLiteral(" where odofficecode = :ODOFFICECODE and idx in (")
                                                          + numbers.join(QLatin1Char(',')) + QStringLiteral(") order by idx")));
    find.bind(QStringLiteral(":ODOFFICECODE"), officeCode).exec();
    return readLines(find, readColumns());
}

// Compares the group as listed with the lines as stored now, and sorts each idx into the returned
// targets or into overtaken. Nothing is written here.
QList<PaymentTarget> PaymentStore::rowTargets(const QString &officeCode, const PaymentGroup &group,
                                              QList<qint64> &overtaken)
{
    // Lines that were deleted or are no longer in this office do not come back from readNow(), so
    // they are absent from the hash and end up in overtaken.
    QHash<qint64, OrderLine> now;
    for (OrderLine &l : readNow(officeCode, group.lines))
        now.insert(l.idx, std::move(l));
    const QString shownPaid = lineCellText(group.paymentDate);
    QList<PaymentTarget> targets;
    for (qint64 idx : group.lines) {
        const auto it = now.constFind(idx);
        // NULL matches only NULL. The isNull() tests are needed because Qt treats a null QString
        // and an empty one as equal, so a bare == would let a stored '' pass for an unpaid NULL.
        // The date is compared in its text form, as the group holds a QVariant and the line its
        // own date type.
        const bool samePayment = it != now.cend()
            && (group.payment.isNull() ? it->payment.isNull()
                                       : !it->payment.isNull() && it->payment == group.payment.toString())
            && it->paid.text() == shownPaid;
        if (!samePayment) {
            overtaken.append(idx);
            continue;
        }
        // The target takes the values just read, and these become the condition in pay(). That
        // covers the time between this read and the write.
        targets.append({it->idx, it->odkey, it->paid, it->payment});
    }
    return targets;
}

QList<qint64> PaymentStore::pay(const QString &officeCode, const QList<PaymentTarget> &targets,
                                const QString &amountText, const QDateTime &paidAt)
{
    QList<qint64> missed;
    // A miss does not end the loop, so the caller learns of all missed lines at once. Targets
    // written before or after a miss stay written until the caller rolls back.
    for (const PaymentTarget &t : targets) {
        // The seen date and amount are part of the condition. If a target was read as unpaid and
        // someone else pays the line first, the stored date no longer equals the seen one, nothing
        // matches and its idx goes to missed.
        const int matched = updateOrderLine(
            m_db, ownLineKey(t.idx, t.odkey, officeCode),
            {{QStringLiteral("odpayment"), amountText}, {QStringLiteral("odpaymentdate"), momentValue(paidAt)}},
            {{QStringLiteral("odpaymentdate"), momentValue(t.seenPaid)}, {QStringLiteral("odpayment"), textValue(t.seenPayment)}});
        if (matched == 0)
            missed.append(t.idx);
    }
    return missed;
}

} // namespace mossbank
