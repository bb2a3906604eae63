/*
 * Maps rows of OrderDetailMng to OrderLine values and those to cell texts, with LineColumn as the
 * common index. lineSelectOf writes the select from a column list and readLine reads cells by
 * position in a list, so both must get the same list in the same order; a LineQuery carries it
 * from lineSelect to fetchLines. Date-times stay the server's text inside LineMoment until at()
 * parses them. Texts keep NULL apart from '' on reading, because conditional writes compare the
 * two as different.
 */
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
// Catches a missing or extra name, but not two swapped ones: those would compile and put each
// column's data into the other's field.
static_assert(kColumnCount == int(LineColumn::CauseMemo3) + 1);

// NULL stays null; a stored '' stays an empty, non-null text (the conditional writes tell them apart).
QString nullableText(const QVariant &v)
{
    if (v.isNull())
        return {};
    QString text = v.toString();
    // toString() may return a null QString for a stored ''; without this step it would pass for
    // NULL in a later comparison.
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}

// The enum value serves as the array index, so LineColumn has to run from 0 without gaps.
int at(LineColumn c)
{
    return static_cast<int>(c);
}

// Decides which columns lineSelectOf casts to text. It has to list the same columns that
// readColumn passes to momentOf; a moment left out would arrive in the driver's own type and not
// as the server's text.
bool isMoment(LineColumn c)
{
    using enum LineColumn;
    switch (c) {
    case RegDate: case Placed1: case Placed2: case Placed3: case Received: case Shipped: case Paid:
        return true;
    default:
        return false;
    }
}

LineMoment momentOf(const QVariant &v)
{
    return v.isNull() ? LineMoment() : LineMoment::fromText(v.toString());
}

} // namespace

// Goes through dateTimeCell, so a moment set by the program has the same text form as one read
// from the server. Fractions of a second are dropped, and an invalid moment becomes a null text.
LineMoment::LineMoment(const QDateTime &at) : m_text(dateTimeCell(at)) {}

// Stores the text without checking or parsing it, which keeps loading many rows cheap; at() deals
// with malformed text when it is asked.
LineMoment LineMoment::fromText(const QString &text)
{
    LineMoment m;
    m.m_text = text;
    return m;
}

QDateTime LineMoment::at() const
{
    // An empty text stands for NULL and gives an invalid QDateTime.
    if (m_text.isEmpty())
        return {};
    // "yyyy-MM-dd HH:mm:ss" read by hand; anything else through the general reader.
    if (m_text.size() == 19) {
        const QChar *c = m_text.constData();
        int v[6] = {};
        // Start and length of year, month, day, hour, minute and second in the 19 characters. The
        // separators between them are not looked at, so a "T" in place of the blank reads the
        // same.
        const int starts[6] = {0, 5, 8, 11, 14, 17};
        const int lengths[6] = {4, 2, 2, 2, 2, 2};
        bool digits = true;
        for (int i = 0; i < 6 && digits; ++i) {
            for (int k = 0; k < lengths[i]; ++k) {
                const QChar d = c[starts[i] + k];
                if (d < QLatin1Char('0') || d > QLatin1Char('9')) {
                    // The flag also ends the outer loop; `break` alone leaves only the inner one.
                    digits = false;
                    break;
                }
                // Builds the number digit by digit: "45" gives 4, then 4 * 10 + 5 = 45.
                v[i] = v[i] * 10 + (d.unicode() - '0');
            }
        }
        if (digits) {
            const QDate date(v[0], v[1], v[2]);
            const QTime time(v[3], v[4], v[5]);
            // Nineteen digits and separators can still name no real moment. Month 0 or hour 25
            // fails here and is left to the general reader below.
            if (date.isValid() && time.isValid())
                return QDateTime(date, time);
        }
    }
    return sqlDateTime(m_text);
}

// `n` is 1 to 3 and picks index n - 1. The reason and memo of that attempt are included, and the
// order number only for attempt 1, since a line has just one.
AttemptSeen OrderLine::seen(int n) const
{
    AttemptSeen s;
    s.supplier = supplier[n - 1];
    s.placed = placed[n - 1];
    if (n == 1)
        s.orderNumber = orderNumber;
    s.reason = cause[n - 1];
    s.memo = causeMemo[n - 1];
    return s;
}

// Takes over supplier and date, plus the order number for attempt 1. The line's reason and memo
// stay as they were, so a caller that changes them has to set them itself.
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
    // The index is not checked, so `column` must be a declared LineColumn. The names are plain
    // ASCII, which Latin-1 decoding leaves unchanged.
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
    // A four-digit year gives 19 characters, the length that LineMoment::at() reads by its quick
    // path. `n` is the written length, so the text is built without searching for its end.
    const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                                t.minute(), t.second());
    return QString::fromLatin1(buf, n);
}

QDateTime wholeSeconds(const QDateTime &at)
{
    // Works on a copy and replaces only the time of day, so date and time zone stay. The fraction
    // is cut, not rounded: 10:15:30.750 becomes 10:15:30.
    QDateTime cut = at;
    cut.setTime(QTime(at.time().hour(), at.time().minute(), at.time().second()));
    return cut;
}

QString lineCellText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    // Typed date-times are taken out before the general conversion, because QVariant would write
    // them in a different form from the one the windows show.
    if (value.typeId() == QMetaType::QDateTime)
        return dateTimeCell(sqlDateTime(value));
    return value.toString();
}

QString cellText(const OrderLine &l, LineColumn column)
{
    using enum LineColumn;
    // Each LineColumn needs a case here, in readColumn and in lineValue; a column forgotten here
    // shows as an empty cell. Numbers are printed even when 0, and a NULL number also shows as "0"
    // because it was read as 0.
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
    // Text i belongs to columns[i], so a caller can pair the two lists by index.
    for (LineColumn c : columns)
        texts.append(cellText(line, c));
    return texts;
}

namespace {

// The two lists may differ in length, because a title can stand for a grid column that no
// LineColumn fills.
struct GroupParts {
    QStringList titles;
    LineColumns columns;
};

// The table is built once and handed out by reference. Its first entry has three titles but one
// column: the untitled one and "no" have no database column behind them.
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

// Joins the titles in the order the groups are given. The first two groups of the table give 3 + 5
// = 8 titles here but 1 + 5 = 6 columns in orderLineColumns, so a grid using them has to shift its
// column index by two.
QStringList orderLineTitles(std::initializer_list<LineGroup> groups)
{
    QStringList all;
    for (LineGroup group : groups)
        all += partsOf(group).titles;
    return all;
}

// Expects the same groups in the same order as orderLineTitles, or the headings no longer stand
// over their data.
LineColumns orderLineColumns(std::initializer_list<LineGroup> groups)
{
    LineColumns all;
    for (LineGroup group : groups)
        all += partsOf(group).columns;
    return all;
}

const LineColumns &allLineColumns()
{
    // Counts through the enum values, so position and value agree: entry 0 is Idx and entry 37 is
    // CauseMemo3.
    static const LineColumns columns = [] {
        LineColumns all;
        for (int c = 0; c < kColumnCount; ++c)
            all.append(LineColumn(c));
        return all;
    }();
    return columns;
}

const LineColumns &searchLineColumns()
{
    using enum LineColumn;
    // These 25 of the 38 columns are what the search windows load. The other 13, such as payment,
    // causes and office code, keep their defaults in a line read this way, so such a line must not
    // be used to compare them in a conditional write.
    static const LineColumns columns{Idx,      Odkey,     ListName,  RegDate,  Isbn,      Jumuncom,   Supplier1,
                                     Supplier2, Supplier3, Suseonum,  Title,    Author,    Pub,        PubDate,
                                     Price,    Amount,    Emergency, Placed1,  Placed2,   Placed3,    OrderNumber,
                                     Received, ReceivedAmount, Shipped, ShippedAmount};
    return columns;
}

QString lineSelectOf(const LineColumns &columns)
{
    QStringList names;
    names.reserve(columns.size());
    for (LineColumn c : columns) {
        const QString name = columnName(c);
        // Date-times come as the server's text: thousands of rows are not parsed only to be shown.
        names.append(isMoment(c) ? QStringLiteral("CAST(%1 AS CHAR) AS %1").arg(name) : name);
    }
    // The text ends after the table name without a where clause; the caller adds one that begins
    // with a blank, as scopeCondition does.
    return QStringLiteral("select ") + names.join(QStringLiteral(", ")) + QStringLiteral(" from OrderDetailMng");
}

QString lineSelectAll()
{
    static const QString sql = lineSelectOf(allLineColumns());
    return sql;
}

namespace {

// Stores one cell in the field of its column. Texts go through nullableText and moments through
// momentOf, so NULL survives in both, while a NULL number becomes 0. A column without a case is
// skipped and its field keeps the default.
void readColumn(OrderLine &l, LineColumn column, const QVariant &v)
{
    using enum LineColumn;
    switch (column) {
    case Idx: l.idx = v.toLongLong(); break;
    case Odkey: l.odkey = nullableText(v); break;
    case ListName: l.listName = nullableText(v); break;
    case RegDate: l.regDate = momentOf(v); break;
    case Isbn: l.isbn = nullableText(v); break;
    case Jumuncom: l.jumuncom = nullableText(v); break;
    case Supplier1: l.supplier[0] = nullableText(v); break;
    case Supplier2: l.supplier[1] = nullableText(v); break;
    case Supplier3: l.supplier[2] = nullableText(v); break;
    case Suseonum: l.suseonum = nullableText(v); break;
    case Title: l.title = nullableText(v); break;
    case Author: l.author = nullableText(v); break;
    case Pub: l.pub = nullableText(v); break;
    case PubDate: l.pubdate = nullableText(v); break;
    case Price: l.price = v.toLongLong(); break;
    case Amount: l.amount = v.toLongLong(); break;
    case Emergency: l.emergency = nullableText(v); break;
    case Placed1: l.placed[0] = momentOf(v); break;
    case Placed2: l.placed[1] = momentOf(v); break;
    case Placed3: l.placed[2] = momentOf(v); break;
    case OrderNumber: l.orderNumber = nullableText(v); break;
    case BaljuAmount: l.baljuAmount = v.toLongLong(); break;
    case Received: l.received = momentOf(v); break;
    case ReceivedAmount: l.receivedAmount = v.toLongLong(); break;
    case Shipped: l.shipped = momentOf(v); break;
    case ShippedAmount: l.shippedAmount = v.toLongLong(); break;
    case Payment: l.payment = nullableText(v); break;
    case Paid: l.paid = momentOf(v); break;
    case Dc: l.dc = nullableText(v); break;
    case SlipNo: l.slipNo = nullableText(v); break;
    case UserId: l.userId = nullableText(v); break;
    case OfficeCode: l.officeCode = nullableText(v); break;
    case Cause1: l.cause[0] = nullableText(v); break;
    case Cause2: l.cause[1] = nullableText(v); break;
    case Cause3: l.cause[2] = nullableText(v); break;
    case CauseMemo1: l.causeMemo[0] = nullableText(v); break;
    case CauseMemo2: l.causeMemo[1] = nullableText(v); break;
    case CauseMemo3: l.causeMemo[2] = nullableText(v); break;
    }
}

} // namespace

// Cell i is read as columns[i], with no check against the names in the result. The list must be
// the one the select was written from, or values land in the wrong fields. The query must already
// stand on a row.
OrderLine readLine(const QSqlQuery &q, const LineColumns &columns)
{
    OrderLine l;
    for (int i = 0; i < columns.size(); ++i)
        readColumn(l, columns[i], q.value(i));
    return l;
}

// Fits only a row of lineSelectAll(), which uses the same full column list.
OrderLine readLine(const QSqlQuery &q)
{
    return readLine(q, allLineColumns());
}

// The statement must have been executed and not yet stepped: reading starts with the first next()
// and runs to the end of the result. No rows gives an empty list.
QList<OrderLine> readLines(SqlStatement &statement, const LineColumns &columns)
{
    QList<OrderLine> lines;
    QSqlQuery &q = statement.query();
    // Drivers that cannot count rows report -1, and the list then simply grows as it is filled.
    if (q.size() > 0)
        lines.reserve(q.size());
    while (q.next())
        lines.append(readLine(q, columns));
    return lines;
}

SqlStatement LineQuery::statement(const QSqlDatabase &db, const QString &prefix) const
{
    SqlStatement s(db, prefix + sql);
    // Values are bound by name, so they may be added in a different order from their placeholders
    // in the text. The statement is returned prepared but not executed.
    for (const auto &[name, value] : values)
        s.bind(name, value);
    return s;
}

LineQuery lineSelect(bool masterOffice, const QString &officeCode)
{
    LineQuery q;
    // The list travels with the query so that fetchLines decodes the cells in the order selected
    // here. Changing it later without rewriting the select would misplace the values.
    q.columns = searchLineColumns();
    q.sql = lineSelectOf(q.columns) + OrderBook::scopeCondition(masterOffice);
    // Same test as in scopeCondition: only the office scope has the placeholder that this value
    // fills.
    if (!masterOffice)
        q.bind(QStringLiteral(":ODOFFICECODE"), officeCode);
    return q;
}

void addDayRange(LineQuery &query, const QString &column, const QString &name, const QDate &from, const QDate &to)
{
    // Both %2 marks are replaced by the name, so REG gives :REGFROM and :REGTO, the names bound
    // below. A second range in the same query needs another name.
    query.sql += QStringLiteral(" and %1 between :%2FROM and :%2TO").arg(column, name);
    query.bind(QLatin1Char(':') + name + QStringLiteral("FROM"), OrderBook::dayRangeFrom(from));
    query.bind(QLatin1Char(':') + name + QStringLiteral("TO"), OrderBook::dayRangeTo(to));
}

void addContains(LineQuery &query, const QString &column, const QString &name, const QString &text)
{
    query.sql += QStringLiteral(" and %1 like :%2").arg(column, name);
    // The text is escaped before the outer % signs are added; the other way round, those would be
    // escaped too and no longer match any surrounding text.
    query.bind(QLatin1Char(':') + name, QLatin1Char('%') + likeEscape(text) + QLatin1Char('%'));
}

void addIsbnForms(LineQuery &query, const QStringList &forms)
{
    // Each form gets its own numbered placeholder, so no ISBN text enters the SQL. At least one
    // form is needed, since "in ()" is not valid in MySQL, and one call per query, since the
    // numbering restarts at 0.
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
    // Set before exec(), as Qt requires. Rows can then only be read once from front to back, which
    // is all readLines does.
    s.query().setForwardOnly(true);
    s.exec();
    // Preparing and binding are counted in the query time, since the clock starts before them.
    // 250,000,000 ns are reported as 0.25 seconds.
    if (times)
        times->query = clock.nsecsElapsed() / 1e9;
    clock.restart();
    QList<OrderLine> lines = readLines(s, query.columns);
    // `times` may be null when nobody measures. The fill time is left alone here, because the grid
    // is filled by the caller.
    if (times) {
        times->fetch = clock.nsecsElapsed() / 1e9;
        times->rows = int(lines.size());
    }
    return lines;
}

} // namespace mossbank
