/*
 * Reads OrderDetailMng lines into cell texts plus the typed values kept beside them. lineSelect
 * puts seven fixed columns after the caller's own, and readLines finds them by position, so both
 * must be given the same column list. A separate table pairs grid titles with column names by
 * group, and the two public list functions join its parts in the order the caller asks for.
 */
#include "supply/model/line_cells.h"

#include "platform/sql_statement.h"

namespace mossbank {

QString lineCellText(const QVariant &value)
{
    // NULL is settled before the type is looked at, so a NULL date-time also shows as an empty
    // cell.
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDateTime)
        return dateTimeCellText(sqlDateTime(value));
    return value.toString();
}

// Drops the milliseconds, so 10:20:30.457 becomes 10:20:30 and equals what dateTimeCellText shows.
QDateTime wholeSeconds(const QDateTime &at)
{
    QDateTime cut = at;
    cut.setTime(QTime(at.time().hour(), at.time().minute(), at.time().second()));
    return cut;
}

QString dateTimeCellText(const QDateTime &at)
{
    return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

// The aliases keep the added columns distinct when the caller also selects one of them, such as
// odisbn. Their order is what readLines counts on, and rest continues the statement after the
// table name.
QString lineSelect(const QStringList &columns, const QString &rest)
{
    return QStringLiteral("select ") + columns.join(QStringLiteral(", "))
        + QStringLiteral(", idx as k_idx, odkey as k_odkey, odisbn as k_isbn, odchulgo as k_chulgo, "
                         "odpaymentdate as k_paid, odpayment as k_payment, odipgo as k_ipgo from OrderDetailMng ")
        + rest;
}

QList<ShownLine> readLines(SqlStatement &statement, const QStringList &columns)
{
    QList<ShownLine> lines;
    // The fixed columns start at this index: with five selected columns, idx is value 5 and odipgo
    // is value 11. A list of another length would shift every key.
    const int n = int(columns.size());
    while (statement.next()) {
        ShownLine line;
        line.cells.reserve(n);
        for (int i = 0; i < n; ++i)
            line.cells.append(lineCellText(statement.value(i)));
        line.idx = statement.value(n).toLongLong();
        line.odkey = statement.value(n + 1).toString();
        line.isbn = statement.value(n + 2).toString();
        line.shipped = sqlDateTime(statement.value(n + 3));
        line.paid = sqlDateTime(statement.value(n + 4));
        const QVariant payment = statement.value(n + 5);
        line.payment = payment.isNull() ? QString() : payment.toString();
        // A stored empty text may convert to a null QString, which would look like NULL. Replacing
        // it with a non-null empty text keeps the two apart for later comparison.
        if (line.payment.isNull() && !payment.isNull())
            line.payment = QStringLiteral("");
        line.received = sqlDateTime(statement.value(n + 6));
        lines.append(std::move(line));
    }
    return lines;
}

namespace {

struct GroupParts {
    QStringList titles;
    QStringList columns;
};

// The table is built once, on the first call, and lives until the program ends, so the returned
// reference stays valid.
const GroupParts &partsOf(LineGroup group)
{
    // In the order of LineGroup: titles, then columns.
    static const GroupParts parts[]{
        {{QString(), QStringLiteral("no"), QStringLiteral("ISBN")}, {QStringLiteral("odisbn")}},
        {{QStringLiteral("주문처"), QStringLiteral("발주처"), QStringLiteral("발주처2"), QStringLiteral("발주처3"),
          QStringLiteral("수서번호")},
         {QStringLiteral("odjumuncom"), QStringLiteral("odbaljucom"), QStringLiteral("odbaljucom2"),
          QStringLiteral("odbaljucom3"), QStringLiteral("odsuseonum")}},
        {{QStringLiteral("서명"), QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("출판일"),
          QStringLiteral("가격"), QStringLiteral("수량"), QStringLiteral("긴급")},
         {QStringLiteral("odtitle"), QStringLiteral("odauthor"), QStringLiteral("odpub"), QStringLiteral("odpubdate"),
          QStringLiteral("odprice"), QStringLiteral("odamount"), QStringLiteral("odemergency")}},
        {{QStringLiteral("주문"), QStringLiteral("발주"), QStringLiteral("발주2차"), QStringLiteral("발주3차")},
         {QStringLiteral("odregdate"), QStringLiteral("odbalju"), QStringLiteral("odbalju2"), QStringLiteral("odbalju3")}},
        {{QStringLiteral("입고"), QStringLiteral("입고수량")}, {QStringLiteral("odipgo"), QStringLiteral("odipgoamount")}},
        {{QStringLiteral("출고"), QStringLiteral("출고수량")}, {QStringLiteral("odchulgo"), QStringLiteral("odchulgoamount")}},
    };
    // The enum value is the index, so a new or moved LineGroup entry needs its table row in the
    // same place. Head has three titles for one column; in the other groups the counts match. With
    // Head first, column i therefore stands under title i + 2.
    return parts[static_cast<int>(group)];
}

// The member pointer picks titles or columns, so both lists come from the same walk over the
// groups. A group named twice appears twice.
QStringList joined(std::initializer_list<LineGroup> groups, QStringList GroupParts::*part)
{
    QStringList all;
    for (LineGroup group : groups)
        all += partsOf(group).*part;
    return all;
}

} // namespace

QStringList orderLineTitles(std::initializer_list<LineGroup> groups)
{
    return joined(groups, &GroupParts::titles);
}

QStringList orderLineColumns(std::initializer_list<LineGroup> groups)
{
    return joined(groups, &GroupParts::columns);
}

} // namespace mossbank
