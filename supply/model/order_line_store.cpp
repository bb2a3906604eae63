#include "supply/model/order_line_store.h"

#include "platform/bulk_insert.h"
#include "platform/sql_statement.h"
#include "supply/model/order_book.h"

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
        insert.add({t(odkey), t(listName), regDate, t(l.isbn), t(l.jumuncom), t(l.baljucom), t(l.suseonum), t(l.title),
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
    SqlStatement find(m_db, QStringLiteral(
        "select idx, odkey, odlistname, odregdate, odisbn, odjumuncom, odbaljucom, odsuseonum, odtitle, odauthor, "
        " odpub, odpubdate, odprice, odamount, odemergency, odbaljuamount, odipgoamount, odchulgoamount, odid, odofficecode "
        " from OrderDetailMng") + OrderBook::scopeCondition(masterOffice)
        + QStringLiteral(" and odlistname like :ODLISTNAME escape '!'"));
    // "!" escapes only itself: a backslash is no escape here, % and _ keep their meaning.
    QString pattern = prefix.trimmed();
    pattern.replace(QLatin1Char('!'), QStringLiteral("!!"));
    OrderBook::bindScope(find, masterOffice, officeCode);
    find.bind(QStringLiteral(":ODLISTNAME"), pattern + QLatin1Char('%')).exec();
    QList<OrderLine> lines;
    while (find.next()) {
        OrderLine l;
        l.idx = find.value(0).toLongLong();
        l.odkey = find.value(1).toString();
        l.listName = find.value(2).toString();
        l.regDate = sqlDateTime(find.value(3));
        l.isbn = find.value(4).toString();
        l.jumuncom = find.value(5).toString();
        l.baljucom = find.value(6).toString();
        l.suseonum = find.value(7).toString();
        l.title = find.value(8).toString();
        l.author = find.value(9).toString();
        l.pub = find.value(10).toString();
        l.pubdate = find.value(11).toString();
        l.price = find.value(12).toLongLong();
        l.amount = find.value(13).toLongLong();
        l.emergency = find.value(14).toString();
        l.baljuAmount = find.value(15).toLongLong();
        l.ipgoAmount = find.value(16).toLongLong();
        l.chulgoAmount = find.value(17).toLongLong();
        l.userId = find.value(18).toString();
        l.officeCode = find.value(19).toString();
        lines.append(std::move(l));
    }
    return lines;
}

int OrderLineStore::deleteByListName(const QString &officeCode, const QString &listName)
{
    // The plain equality uses the index; BINARY makes the match exact (case, trailing blanks).
    SqlStatement del(m_db, QStringLiteral(
        "delete from OrderDetailMng where odofficecode = :ODOFFICECODE and odlistname = :ODLISTNAME"
        " and BINARY odlistname = BINARY :ODLISTNAME"));
    del.bind(QStringLiteral(":ODOFFICECODE"), officeCode).bind(QStringLiteral(":ODLISTNAME"), listName).exec();
    return del.rowsAffected();
}

} // namespace mossbank
