#include "supply/model/order_line_store.h"

#include "platform/bulk_insert.h"
#include "platform/sql_statement.h"
#include "supply/model/line_writes.h"
#include "supply/model/order_book.h"

#include <QSet>

namespace mossbank {

qint64 OrderLineStore::insertOrderList(const QString &odkey, const QString &listName, const QDateTime &regDate,
                                       const QList<OrderLine> &lines, const QString &userId,
                                       const QString &officeCode, const std::function<void(int)> &progress)
{
    BulkInsert insert(m_db, QStringLiteral("OrderDetailMng"),
                      {QStringLiteral("odkey"), QStringLiteral("odlistname"), QStringLiteral("odregdate"),
                       QStringLiteral("odisbn"), QStringLiteral("odjumuncom"), QStringLiteral("odbaljucom"),
                       QStringLiteral("odsuseonum"), QStringLiteral("odtitle"), QStringLiteral("odauthor"),
                       QStringLiteral("odpub"), QStringLiteral("odpubdate"), QStringLiteral("odprice"),
                       QStringLiteral("odamount"), QStringLiteral("odemergency"), QStringLiteral("odbaljuamount"),
                       QStringLiteral("odipgoamount"), QStringLiteral("odchulgoamount"), QStringLiteral("odid"),
                       QStringLiteral("odofficecode")});
    // Texts are stored as typed, an empty cell as the empty text (never NULL).
    const auto t = [](const QString &s) { return s.isNull() ? QStringLiteral("") : s; };
    int done = 0;
    for (const OrderLine &l : lines) {
        insert.add({t(odkey), t(listName), regDate, t(l.isbn), t(l.jumuncom), t(l.supplier[0]), t(l.suseonum), t(l.title),
                    t(l.author), t(l.pub), t(l.pubdate), l.price, l.amount, t(l.emergency), 0, 0, 0, t(userId),
                    t(officeCode)});
        if (progress)
            progress(++done);
    }
    insert.flush();
    return insert.rowsSent();
}

QList<OrderLine> OrderLineStore::findByListPrefix(const QString &prefix, bool masterOffice, const QString &officeCode)
{
    SqlStatement find(m_db, lineSelectAll() + OrderBook::scopeCondition(masterOffice)
                                + QStringLiteral(" and odlistname like :ODLISTNAME escape '!'"));
    // "!" escapes only itself: a backslash is no escape here, % and _ keep their meaning.
    QString pattern = prefix.trimmed();
    pattern.replace(QLatin1Char('!'), QStringLiteral("!!"));
    OrderBook::bindScope(find, masterOffice, officeCode);
    find.bind(QStringLiteral(":ODLISTNAME"), pattern + QLatin1Char('%')).exec();
    return readLines(find);
}

ListDeleteResult OrderLineStore::deleteByListName(const QString &officeCode, const QString &listName,
                                                  const QList<OrderLine> &shown)
{
    ListDeleteResult result;
    for (const OrderLine &line : shown) {
        // QString equality is exact: letter case and trailing blanks count.
        if (line.officeCode != officeCode || line.listName != listName)
            continue;
        ++result.shown;
        const RowKey key = ownLineKey(line.idx, line.odkey, officeCode);
        if (deleteOrderLine(m_db, key, seenOf(line, wholeLineColumns())) == 1) {
            ++result.deleted;
            continue;
        }
        (lineExists(m_db, key) ? result.changed : result.gone).append(line.idx);
    }
    if (result.shown == 0)
        return result;
    // The plain equality uses the index; BINARY makes the match exact (case, trailing blanks).
    // Lines of that name the window did not show (a line shown and changed meanwhile is not one,
    // whatever its name now).
    SqlStatement left(m_db, QStringLiteral("select idx from OrderDetailMng where odofficecode = :ODOFFICECODE"
                                           " and odlistname = :ODLISTNAME and BINARY odlistname = BINARY :ODLISTNAME"));
    left.bind(QStringLiteral(":ODOFFICECODE"), officeCode).bind(QStringLiteral(":ODLISTNAME"), listName).exec();
    QSet<qint64> shownIdx;
    for (const OrderLine &line : shown)
        shownIdx.insert(line.idx);
    while (left.next())
        result.notShown += shownIdx.contains(left.value(0).toLongLong()) ? 0 : 1;
    return result;
}

} // namespace mossbank
