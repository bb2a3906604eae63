#include "supply/model/order_line.h"

#include "platform/sql_statement.h"
#include "supply/model/order_book.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>

namespace mossbank {

namespace {

// In the order of LineColumn.
const char *const kColumnNames[] = {
    "idx", "odkey", "odlistname", "odregdate", "odisbn", "odjumuncom", "odbaljucom", "odbaljucom2", "odbaljucom3",
    "odsuseonum", "odtitle", "odauthor", "odpub", "odpubdate", "odprice", "odamount", "odemergency", "odbalju",
    "odbalju2", "odbalju3", "odbaljunum", "odbaljuamount", "odipgo", "odipgoamount", "odchulgo", "odchulgoamount",
    "odpayment", "odpaymentdate", "oddc", "odslip_no", "odid", "odofficecode", "odcause1", "odcause2", "odcause3",
    "odcausememo1", "odcausememo2", "odcausememo3",
};
constexpr int kColumnCount = int(sizeof kColumnNames / sizeof kColumnNames[0]);
static_assert(kColumnCount == int(LineColumn::CauseMemo3) + 1);

// NULL stays null; a stored '' stays an empty, non-null text (the conditional writes tell them apart).
QString nullableText(const QVariant &v)
{
    if (v.isNull())
        return {};
    QString text = v.toString();
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}

QString plainText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

int at(LineColumn c)
{
    return static_cast<int>(c);
}

} // namespace

AttemptSeen OrderLine::seen(int n) const
{
    AttemptSeen s;
    s.supplier = supplier[n - 1];
    s.placed = placed[n - 1];
    if (n == 1)
        s.orderNumber = orderNumber;
    return s;
}

void OrderLine::setSeen(int n, const AttemptSeen &seen)
{
    supplier[n - 1] = seen.supplier;
    placed[n - 1] = seen.placed;
    if (n == 1)
        orderNumber = seen.orderNumber;
}

bool OrderLine::isUrgent() const
{
    return emergency == QStringLiteral("긴급");
}

QString columnName(LineColumn column)
{
    return QString::fromLatin1(kColumnNames[at(column)]);
}

QString dateTimeCell(const QDateTime &at)
{
    if (!at.isValid())
        return QString();
    // Written by hand: a load formats several hundred thousand of these.
    const QDate d = at.date();
    const QTime t = at.time();
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                                t.minute(), t.second());
    return QString::fromLatin1(buf, n);
}

QDateTime wholeSeconds(const QDateTime &at)
{
    QDateTime cut = at;
    cut.setTime(QTime(at.time().hour(), at.time().minute(), at.time().second()));
    return cut;
}

QString lineCellText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDateTime)
        return dateTimeCell(sqlDateTime(value));
    return value.toString();
}

QString cellText(const OrderLine &l, LineColumn column)
{
    using enum LineColumn;
    switch (column) {
    case Idx: return QString::number(l.idx);
    case Odkey: return l.odkey;
    case ListName: return l.listName;
    case RegDate: return dateTimeCell(l.regDate);
    case Isbn: return l.isbn;
    case Jumuncom: return l.jumuncom;
    case Supplier1: return l.supplier[0];
    case Supplier2: return l.supplier[1];
    case Supplier3: return l.supplier[2];
    case Suseonum: return l.suseonum;
    case Title: return l.title;
    case Author: return l.author;
    case Pub: return l.pub;
    case PubDate: return l.pubdate;
    case Price: return QString::number(l.price);
    case Amount: return QString::number(l.amount);
    case Emergency: return l.emergency;
    case Placed1: return dateTimeCell(l.placed[0]);
    case Placed2: return dateTimeCell(l.placed[1]);
    case Placed3: return dateTimeCell(l.placed[2]);
    case OrderNumber: return l.orderNumber;
    case BaljuAmount: return QString::number(l.baljuAmount);
    case Received: return dateTimeCell(l.received);
    case ReceivedAmount: return QString::number(l.receivedAmount);
    case Shipped: return dateTimeCell(l.shipped);
    case ShippedAmount: return QString::number(l.shippedAmount);
    case Payment: return l.payment;
    case Paid: return dateTimeCell(l.paid);
    case Dc: return l.dc;
    case SlipNo: return l.slipNo;
    case UserId: return l.userId;
    case OfficeCode: return l.officeCode;
    case Cause1: return l.cause[0];
    case Cause2: return l.cause[1];
    case Cause3: return l.cause[2];
    case CauseMemo1: return l.causeMemo[0];
    case CauseMemo2: return l.causeMemo[1];
    case CauseMemo3: return l.causeMemo[2];
    }
    return QString();
}

QStringList cellTexts(const OrderLine &line, const LineColumns &columns)
{
    QStringList texts;
    texts.reserve(columns.size());
    for (LineColumn c : columns)
        texts.append(cellText(line, c));
    return texts;
}

namespace {

struct GroupParts {
    QStringList titles;
    LineColumns columns;
};

const GroupParts &partsOf(LineGroup group)
{
    using enum LineColumn;
    // In the order of LineGroup.
    static const GroupParts parts[]{
        {{QString(), QStringLiteral("no"), QStringLiteral("ISBN")}, {Isbn}},
        {{QStringLiteral("주문처"), QStringLiteral("발주처"), QStringLiteral("발주처2"), QStringLiteral("발주처3"),
          QStringLiteral("수서번호")},
         {Jumuncom, Supplier1, Supplier2, Supplier3, Suseonum}},
        {{QStringLiteral("서명"), QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("출판일"),
          QStringLiteral("가격"), QStringLiteral("수량"), QStringLiteral("긴급")},
         {Title, Author, Pub, PubDate, Price, Amount, Emergency}},
        {{QStringLiteral("주문"), QStringLiteral("발주"), QStringLiteral("발주2차"), QStringLiteral("발주3차")},
         {RegDate, Placed1, Placed2, Placed3}},
        {{QStringLiteral("입고"), QStringLiteral("입고수량")}, {Received, ReceivedAmount}},
        {{QStringLiteral("출고"), QStringLiteral("출고수량")}, {Shipped, ShippedAmount}},
    };
    return parts[static_cast<int>(group)];
}

} // namespace

QStringList orderLineTitles(std::initializer_list<LineGroup> groups)
{
    QStringList all;
    for (LineGroup group : groups)
        all += partsOf(group).titles;
    return all;
}

LineColumns orderLineColumns(std::initializer_list<LineGroup> groups)
{
    LineColumns all;
    for (LineGroup group : groups)
        all += partsOf(group).columns;
    return all;
}

QString lineSelectAll()
{
    static const QString sql = [] {
        QStringList names;
        for (const char *name : kColumnNames)
            names.append(QString::fromLatin1(name));
        return QStringLiteral("select ") + names.join(QStringLiteral(", ")) + QStringLiteral(" from OrderDetailMng");
    }();
    return sql;
}

OrderLine readLine(const QSqlQuery &q)
{
    using enum LineColumn;
    OrderLine l;
    l.idx = q.value(at(Idx)).toLongLong();
    l.odkey = plainText(q.value(at(Odkey)));
    l.listName = plainText(q.value(at(ListName)));
    l.regDate = sqlDateTime(q.value(at(RegDate)));
    l.isbn = plainText(q.value(at(Isbn)));
    l.jumuncom = plainText(q.value(at(Jumuncom)));
    l.suseonum = plainText(q.value(at(Suseonum)));
    l.title = plainText(q.value(at(Title)));
    l.author = plainText(q.value(at(Author)));
    l.pub = plainText(q.value(at(Pub)));
    l.pubdate = plainText(q.value(at(PubDate)));
    l.price = q.value(at(Price)).toLongLong();
    l.amount = q.value(at(Amount)).toLongLong();
    l.emergency = plainText(q.value(at(Emergency)));
    for (int n = 0; n < 3; ++n) {
        l.supplier[n] = nullableText(q.value(at(Supplier1) + n));
        l.placed[n] = sqlDateTime(q.value(at(Placed1) + n));
        l.cause[n] = plainText(q.value(at(Cause1) + n));
        l.causeMemo[n] = plainText(q.value(at(CauseMemo1) + n));
    }
    l.orderNumber = nullableText(q.value(at(OrderNumber)));
    l.baljuAmount = q.value(at(BaljuAmount)).toLongLong();
    l.received = sqlDateTime(q.value(at(Received)));
    l.receivedAmount = q.value(at(ReceivedAmount)).toLongLong();
    l.shipped = sqlDateTime(q.value(at(Shipped)));
    l.shippedAmount = q.value(at(ShippedAmount)).toLongLong();
    l.payment = nullableText(q.value(at(Payment)));
    l.paid = sqlDateTime(q.value(at(Paid)));
    l.dc = plainText(q.value(at(Dc)));
    l.slipNo = plainText(q.value(at(SlipNo)));
    l.userId = plainText(q.value(at(UserId)));
    l.officeCode = plainText(q.value(at(OfficeCode)));
    return l;
}

QList<OrderLine> readLines(SqlStatement &statement)
{
    QList<OrderLine> lines;
    QSqlQuery &q = statement.query();
    if (q.size() > 0)
        lines.reserve(q.size());
    while (q.next())
        lines.append(readLine(q));
    return lines;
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
    q.sql = lineSelectAll() + OrderBook::scopeCondition(masterOffice);
    if (!masterOffice)
        q.bind(QStringLiteral(":ODOFFICECODE"), officeCode);
    return q;
}

void addDayRange(LineQuery &query, const QString &column, const QString &name, const QDate &from, const QDate &to)
{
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
    QStringList names;
    for (int i = 0; i < forms.size(); ++i) {
        names.append(QStringLiteral(":ISBN%1").arg(i));
        query.bind(names.last(), forms.at(i));
    }
    query.sql += QStringLiteral(" and odisbn in (%1)").arg(names.join(QStringLiteral(", ")));
}

QList<OrderLine> fetchLines(const QSqlDatabase &db, const LineQuery &query, LineFetchTimes *times)
{
    QElapsedTimer clock;
    clock.start();
    SqlStatement s = query.statement(db);
    s.query().setForwardOnly(true);
    s.exec();
    if (times)
        times->query = clock.nsecsElapsed() / 1e9;
    clock.restart();
    QList<OrderLine> lines = readLines(s);
    if (times) {
        times->fetch = clock.nsecsElapsed() / 1e9;
        times->rows = int(lines.size());
    }
    return lines;
}

} // namespace mossbank
