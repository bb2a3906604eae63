/*
 * Turns the fields of an order line into typed values and runs updates and deletes that depend on
 * them. A caller picks a column group, seenOf pairs each column name with its value from
 * lineValue, and updateOrderLine or deleteOrderLine hands key and seen values to the shared
 * conditional write. lineExists uses the same condition builder with no seen values, so it tests
 * the key alone. The column groups are built on first use and then shared as constant references.
 */
#include "supply/model/line_writes.h"

#include "platform/sql_statement.h"

namespace mossbank {

namespace {

const QString &table()
{
    static const QString name = QStringLiteral("OrderDetailMng");
    return name;
}

} // namespace

// With the office code in the key, a line of another company does not match even when its idx and
// odkey are known.
RowKey ownLineKey(qint64 idx, const QString &odkey, const QString &officeCode)
{
    return {{QStringLiteral("odkey"), odkey}, {QStringLiteral("odofficecode"), officeCode}, {QStringLiteral("idx"), idx}};
}

RowKey anyOfficeLineKey(qint64 idx, const QString &odkey)
{
    return {{QStringLiteral("odkey"), odkey}, {QStringLiteral("idx"), idx}};
}

QVariant momentValue(const QDateTime &at)
{
    // A time of 10:15:30.250 is bound as 10:15:30, so a fraction cannot spoil a comparison with a
    // value read in whole seconds. An invalid moment becomes a null that still carries the
    // date-time type.
    return at.isValid() ? QVariant(wholeSeconds(at)) : QVariant(QMetaType(QMetaType::QDateTime));
}

QVariant textValue(const QString &text)
{
    // In Qt 6 a QVariant holding a null QString does not count as null itself, so the null is
    // built from the type. An empty, non-null text is passed on as ''.
    return text.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

QVariant lineValue(const OrderLine &l, LineColumn column)
{
    using enum LineColumn;
    // Each LineColumn needs a case here: one without a case falls through to the invalid QVariant
    // at the end, which counts as NULL in comparisons.
    switch (column) {
    case Idx: return l.idx;
    case Odkey: return textValue(l.odkey);
    case ListName: return textValue(l.listName);
    // Moments are kept as text in the line and parsed by at() here, only when a value is needed.
    case RegDate: return momentValue(l.regDate.at());
    case Isbn: return textValue(l.isbn);
    case Jumuncom: return textValue(l.jumuncom);
    case Supplier1: return textValue(l.supplier[0]);
    case Supplier2: return textValue(l.supplier[1]);
    case Supplier3: return textValue(l.supplier[2]);
    case Suseonum: return textValue(l.suseonum);
    case Title: return textValue(l.title);
    case Author: return textValue(l.author);
    case Pub: return textValue(l.pub);
    case PubDate: return textValue(l.pubdate);
    case Price: return l.price;
    case Amount: return l.amount;
    case Emergency: return textValue(l.emergency);
    case Placed1: return momentValue(l.placed[0].at());
    case Placed2: return momentValue(l.placed[1].at());
    case Placed3: return momentValue(l.placed[2].at());
    case OrderNumber: return textValue(l.orderNumber);
    case BaljuAmount: return l.baljuAmount;
    case Received: return momentValue(l.received.at());
    case ReceivedAmount: return l.receivedAmount;
    case Shipped: return momentValue(l.shipped.at());
    case ShippedAmount: return l.shippedAmount;
    case Payment: return textValue(l.payment);
    case Paid: return momentValue(l.paid.at());
    case Dc: return textValue(l.dc);
    case SlipNo: return textValue(l.slipNo);
    case UserId: return textValue(l.userId);
    case OfficeCode: return textValue(l.officeCode);
    case Cause1: return textValue(l.cause[0]);
    case Cause2: return textValue(l.cause[1]);
    case Cause3: return textValue(l.cause[2]);
    case CauseMemo1: return textValue(l.causeMemo[0]);
    case CauseMemo2: return textValue(l.causeMemo[1]);
    case CauseMemo3: return textValue(l.causeMemo[2]);
    }
    return {};
}

SeenValues seenOf(const OrderLine &line, const LineColumns &columns)
{
    SeenValues seen;
    seen.reserve(columns.size());
    // The name and the value come from the same LineColumn, so they cannot drift apart. An empty
    // column list gives no seen values, which leaves the key as the only condition.
    for (LineColumn c : columns)
        seen.append({columnName(c), lineValue(line, c)});
    return seen;
}

bool sameColumns(const OrderLine &a, const OrderLine &b, const LineColumns &columns)
{
    for (LineColumn c : columns) {
        const QVariant x = lineValue(a, c), y = lineValue(b, c);
        // Nullness is compared before the values, because Qt treats a null and an empty QString as
        // equal: a supplier that went from NULL to '' counts as a change. Two NULLs match without
        // comparing values.
        if (x.isNull() != y.isNull() || (!x.isNull() && x != y))
            return false;
    }
    return true;
}

const LineColumns &receiptColumns()
{
    static const LineColumns columns{LineColumn::Received, LineColumn::ReceivedAmount};
    return columns;
}

const LineColumns &shipmentColumns()
{
    static const LineColumns columns{LineColumn::Shipped, LineColumn::ShippedAmount};
    return columns;
}

const LineColumns &paymentColumns()
{
    static const LineColumns columns{LineColumn::Payment, LineColumn::Paid};
    return columns;
}

const LineColumns &attemptColumns()
{
    using enum LineColumn;
    // The order number is compared along with the attempts, since it belongs to the first of them,
    // as in OrderLine::seen.
    static const LineColumns columns{Supplier1, Placed1, OrderNumber, Supplier2, Placed2, Supplier3, Placed3};
    return columns;
}

const LineColumns &bookColumns()
{
    using enum LineColumn;
    static const LineColumns columns{Isbn, Title, Author, Pub, PubDate, Price};
    return columns;
}

const LineColumns &shownBookColumns()
{
    using enum LineColumn;
    // Author, publisher and publication date are left out, so correcting only those does not block
    // a step that compares this group.
    static const LineColumns columns{Isbn, Title, Price};
    return columns;
}

const LineColumns &wholeLineColumns()
{
    // Derived from the full list, so a new LineColumn joins the comparison without an edit here.
    // The three keys are dropped because the RowKey addresses or scopes the line: 38 columns leave
    // 35.
    static const LineColumns columns = [] {
        LineColumns all;
        for (LineColumn c : allLineColumns()) {
            if (c != LineColumn::Idx && c != LineColumn::Odkey && c != LineColumn::OfficeCode)
                all.append(c);
        }
        return all;
    }();
    return columns;
}

int updateOrderLine(const QSqlDatabase &db, const RowKey &key, const WriteValues &values, const SeenValues &seen)
{
    return updateWhileExactlySeen(db, table(), key, values, seen);
}

int deleteOrderLine(const QSqlDatabase &db, const RowKey &key, const SeenValues &seen)
{
    return deleteWhileExactlySeen(db, table(), key, seen);
}

bool lineExists(const QSqlDatabase &db, const RowKey &key)
{
    // The condition text and the binding below take the same key and the same empty seen list; if
    // they differed, placeholders and values would no longer match.
    SqlStatement find(db, QStringLiteral("select idx from OrderDetailMng where ") + exactlySeenCondition(key, {}));
    bindExactlySeen(find, key, {});
    find.exec();
    return find.next();
}

} // namespace mossbank
