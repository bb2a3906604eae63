#include "supply/model/purchase_order_store.h"

#include "core/isbn.h"
#include "platform/sql_statement.h"
#include "supply/model/order_book.h"

namespace mossbank {

namespace {

QString contains(const QString &typed)
{
    return QLatin1Char('%') + likeEscape(typed.trimmed()) + QLatin1Char('%');
}

void addDayRange(BoundQuery &q, const char *column, const QPair<QDate, QDate> &days, const QString &name)
{
    q.sql += QStringLiteral(" and %1 >= :%2FROM and %1 <= :%2TO").arg(QLatin1String(column), name);
    q.values.append({QLatin1Char(':') + name + QStringLiteral("FROM"), OrderBook::dayRangeFrom(days.first)});
    q.values.append({QLatin1Char(':') + name + QStringLiteral("TO"), OrderBook::dayRangeTo(days.second)});
}

} // namespace

BoundQuery purchaseOrderSearch(const PurchaseOrderFilter &filter, bool master, const QString &officeCode)
{
    BoundQuery q;
    q.sql = QStringLiteral("select ") + PurchaseOrderStore::lineColumns() + QStringLiteral(" from OrderDetailMng")
        + OrderBook::scopeCondition(master);
    if (!master)
        q.values.append({QStringLiteral(":ODOFFICECODE"), officeCode});
    if (filter.bySupplier) {
        // One disjunction; its closing false term keeps an item set that adds nothing from matching.
        q.sql += QStringLiteral(" and ( ");
        int item = 0;
        for (const QString &name : filter.supplierItems) {
            const QString p = QStringLiteral(":SUP%1").arg(++item);
            if (name == QString::fromUtf8(OrderBook::kCashPurchase)) {
                q.sql += QStringLiteral("odbaljucom like %1 or odbaljucom2 like %1 or odbaljucom3 like %1 or ").arg(p);
                // As written: "_" stands for any one character after the prefix.
                q.values.append({p, QString::fromUtf8(OrderBook::kCashPurchasePrefix) + QLatin1Char('%')});
            } else {
                q.sql += QStringLiteral("odbaljucom = %1 or odbaljucom2 = %1 or odbaljucom3 = %1 or ").arg(p);
                q.values.append({p, name});
            }
        }
        if (!filter.supplierName.trimmed().isEmpty()) {
            q.sql += QStringLiteral("odbaljucom like :SUPNAME or ");
            q.values.append({QStringLiteral(":SUPNAME"), contains(filter.supplierName)});
        }
        q.sql += QStringLiteral(" 1=2 ) ");
    }
    if (filter.jumun) {
        q.sql += QStringLiteral(" and odjumuncom like :JUMUN");
        q.values.append({QStringLiteral(":JUMUN"), contains(*filter.jumun)});
    }
    if (filter.placedDays)
        addDayRange(q, "odbalju", *filter.placedDays, QStringLiteral("BALJU"));
    if (filter.orderDays)
        addDayRange(q, "odregdate", *filter.orderDays, QStringLiteral("REG"));
    if (filter.listName) {
        q.sql += QStringLiteral(" and odlistname like :LISTNAME");
        q.values.append({QStringLiteral(":LISTNAME"), contains(*filter.listName)});
    }
    if (filter.isbn) {
        // A prefix; a whole ISBN-10 or -13 also finds lines stored under its other form. Lines keep
        // their ISBNs without hyphens or blanks, so a typed "978-89-..." drops them first.
        QString typed = *filter.isbn;
        typed.remove(QLatin1Char('-'));
        typed.removeIf([](QChar c) { return c.isSpace(); });
        const QStringList forms = typed.isEmpty() ? QStringList() : isbnForms(typed);
        q.sql += QStringLiteral(" and (");
        for (int i = 0; i < forms.size(); ++i) {
            const QString p = QStringLiteral(":ISBN%1").arg(i + 1);
            q.sql += (i ? QStringLiteral(" or ") : QString()) + QStringLiteral("odisbn like ") + p;
            q.values.append({p, likeEscape(forms[i]) + QLatin1Char('%')});
        }
        if (forms.isEmpty())
            q.sql += QStringLiteral("1=2");
        q.sql += QLatin1Char(')');
    }
    if (filter.title) {
        q.sql += QStringLiteral(" and odtitle like :TITLE");
        q.values.append({QStringLiteral(":TITLE"), contains(*filter.title)});
    }
    q.sql += QStringLiteral(" order by idx");
    return q;
}

QString PurchaseOrderStore::lineColumns()
{
    return QStringLiteral("idx, odkey, odofficecode, odisbn, odjumuncom, odbaljucom, odbaljucom2, odbaljucom3, "
                          "odsuseonum, odtitle, odauthor, odpub, odpubdate, odprice, odamount, odemergency, odregdate, "
                          "odbalju, odbalju2, odbalju3, odbaljunum, odipgo, odipgoamount, odchulgo, odchulgoamount, "
                          "odcause1, odcausememo1, odcause2, odcausememo2, odcause3, odcausememo3");
}

QList<PurchaseOrderLine> PurchaseOrderStore::readLines(const BoundQuery &query)
{
    SqlStatement s(m_db, query.sql);
    for (const auto &[name, value] : query.values)
        s.bind(name, value);
    s.exec();
    // Columns by position, in the order of lineColumns(): a lookup by name per value costs a
    // record copy each time.
    enum {
        cIdx, cKey, cOffice, cIsbn, cJumun, cSup1, cSup2, cSup3, cSuseo, cTitle, cAuthor, cPub, cPubDate, cPrice,
        cAmount, cEmergency, cReg, cBalju1, cBalju2, cBalju3, cNumber, cIpgo, cIpgoAmount, cChulgo, cChulgoAmount,
        cCause1, cMemo1
    };
    auto text = [&s](int c) { return s.value(c).toString(); };
    auto nullable = [&s](int c) {
        const QVariant v = s.value(c);
        return v.isNull() ? QString() : v.toString();
    };
    auto when = [&s](int c) { return sqlDateTime(s.value(c)); };
    QList<PurchaseOrderLine> lines;
    while (s.next()) {
        PurchaseOrderLine l;
        AttemptLineState &st = l.state;
        st.idx = s.value(cIdx).toLongLong();
        st.odkey = text(cKey);
        st.officeCode = text(cOffice);
        for (int n = 1; n <= 3; ++n) {
            st.attempt[n - 1].supplier = nullable(cSup1 + n - 1);
            st.attempt[n - 1].placed = when(cBalju1 + n - 1);
            st.cause[n - 1] = text(cCause1 + 2 * (n - 1));
            st.causeMemo[n - 1] = text(cMemo1 + 2 * (n - 1));
        }
        st.attempt[0].orderNumber = nullable(cNumber);
        l.isbn = text(cIsbn);
        l.jumuncom = text(cJumun);
        l.suseonum = text(cSuseo);
        l.title = text(cTitle);
        l.author = text(cAuthor);
        l.pub = text(cPub);
        l.pubdate = text(cPubDate);
        l.emergency = text(cEmergency);
        l.price = s.value(cPrice).toLongLong();
        l.amount = s.value(cAmount).toLongLong();
        l.ipgoAmount = s.value(cIpgoAmount).toLongLong();
        l.chulgoAmount = s.value(cChulgoAmount).toLongLong();
        l.regdate = when(cReg);
        l.ipgo = when(cIpgo);
        l.chulgo = when(cChulgo);
        lines.append(std::move(l));
    }
    return lines;
}

BoundQuery PurchaseOrderStore::notOrderedQuery(bool master, const QString &officeCode)
{
    BoundQuery q;
    q.sql = QStringLiteral("select odkey, odbaljucom, count(*) cnt, max(odregdate) lastreg from OrderDetailMng")
        + OrderBook::scopeCondition(master) + QStringLiteral(" and ") + OrderBook::pendingText(QStringLiteral("odbaljunum"))
        + QStringLiteral(" group by odkey, odbaljucom order by lastreg desc, odkey desc, odbaljucom");
    if (!master)
        q.values.append({QStringLiteral(":ODOFFICECODE"), officeCode});
    return q;
}

BoundQuery PurchaseOrderStore::notOrderedLinesQuery(const QString &odkey, bool master, const QString &officeCode)
{
    BoundQuery q;
    q.sql = QStringLiteral("select ") + lineColumns() + QStringLiteral(" from OrderDetailMng")
        + OrderBook::scopeCondition(master) + QStringLiteral(" and odkey = :ODKEY and ")
        + OrderBook::pendingText(QStringLiteral("odbaljunum")) + QStringLiteral(" order by idx");
    if (!master)
        q.values.append({QStringLiteral(":ODOFFICECODE"), officeCode});
    q.values.append({QStringLiteral(":ODKEY"), odkey});
    return q;
}

QList<NotOrderedGroup> PurchaseOrderStore::notOrdered(bool master, const QString &officeCode)
{
    const BoundQuery q = notOrderedQuery(master, officeCode);
    SqlStatement s(m_db, q.sql);
    for (const auto &[name, value] : q.values)
        s.bind(name, value);
    s.exec();
    QList<NotOrderedGroup> groups;
    while (s.next())
        groups.append({s.text(QStringLiteral("odkey")), s.text(QStringLiteral("odbaljucom")),
                       s.value(QStringLiteral("cnt")).toInt()});
    return groups;
}

QList<PurchaseOrderLine> PurchaseOrderStore::notOrderedLines(const QString &odkey, bool master, const QString &officeCode)
{
    return readLines(notOrderedLinesQuery(odkey, master, officeCode));
}

QList<PurchaseOrderLine> PurchaseOrderStore::search(const PurchaseOrderFilter &filter, bool master,
                                                    const QString &officeCode)
{
    return readLines(purchaseOrderSearch(filter, master, officeCode));
}

QStringList PurchaseOrderStore::supplierNames(bool master, const QString &officeCode)
{
    SqlStatement s(m_db, QStringLiteral("select odbaljucom from OrderDetailMng") + OrderBook::scopeCondition(master)
                             + QStringLiteral(" group by odbaljucom order by odbaljucom"));
    OrderBook::bindScope(s, master, officeCode);
    s.exec();
    QStringList names;
    while (s.next()) {
        const QString name = s.value(0).toString(); // NULL and '' are both the empty item
        if (names.isEmpty() || names.last() != name)
            names.append(name);
    }
    names.removeDuplicates();
    return names;
}

} // namespace mossbank
