#pragma once
// One order line (an OrderDetailMng row) as every supply window, store and workbook knows it: its
// keys, its columns as read, and the values a conditional write compares with (attempts, receipt,
// shipment and payment as last seen). Grid cells are made from a line through one column table and
// never read back: a window keeps its loaded lines by grid row id.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>

class QSqlQuery;

namespace mossbank {

class SqlStatement;

// A line's address as loaded (row data, never an editable cell).
struct AttemptLine {
    qint64 idx = 0;
    QString odkey;
};

// One purchase attempt's columns as stored. A NULL column is a null QString / an invalid QDateTime,
// which is what SqlStatement reads for NULL; the empty text stays an empty, non-null QString.
struct AttemptSeen {
    QString supplier;    // odbaljucom / odbaljucom2 / odbaljucom3
    QDateTime placed;    // odbalju / odbalju2 / odbalju3
    QString orderNumber; // odbaljunum; looked at for attempt 1 only
    QString reason, memo; // odcauseN / odcausememoN; looked at by the reason save alone
};

// A date-time column as the server writes it ("yyyy-MM-dd HH:mm:ss"; empty for NULL): shown as
// read, made a QDateTime only where a write binds it or a rule compares it (a long list is not
// parsed and formatted again only to be shown).
class LineMoment {
public:
    LineMoment() = default;
    LineMoment(const QDateTime &at); // NOLINT: a moment is assigned where a QDateTime is
    static LineMoment fromText(const QString &text);

    bool isValid() const { return !m_text.isEmpty(); }
    bool isNull() const { return m_text.isEmpty(); }
    const QString &text() const { return m_text; }
    QDateTime at() const;
    operator QDateTime() const { return at(); } // NOLINT

    friend bool operator==(const LineMoment &a, const LineMoment &b) { return a.m_text == b.m_text; }
    friend bool operator==(const LineMoment &a, const QDateTime &b) { return a.at() == b; }

private:
    QString m_text;
};

struct OrderLine {
    qint64 idx = 0;
    QString odkey, listName;
    LineMoment regDate;
    QString isbn, jumuncom, suseonum, title, author, pub, pubdate;
    qint64 price = 0, amount = 0;
    QString emergency;
    // The three purchase attempts: supplier (NULL kept apart from ''), date, reason and its memo.
    QString supplier[3];
    LineMoment placed[3];
    QString cause[3], causeMemo[3];
    QString orderNumber; // odbaljunum (null: NULL)
    qint64 baljuAmount = 0;
    LineMoment received; // odipgo (invalid: NULL)
    qint64 receivedAmount = 0;
    LineMoment shipped; // odchulgo
    qint64 shippedAmount = 0;
    LineMoment paid;  // odpaymentdate
    QString payment; // odpayment (null: NULL; '' stays a non-null empty text)
    QString dc, slipNo, userId, officeCode;
    QString scanKey; // IsbnMatchKey(isbn), made by the receiving window when read or corrected

    AttemptLine line() const { return {idx, odkey}; }
    // Attempt `n` (1-3) as read, for a write conditional on it.
    AttemptSeen seen(int n) const;
    void setSeen(int n, const AttemptSeen &seen);
    bool isReceived() const { return received.isValid(); }
    bool isUrgent() const;
};

// Every column a line is read with and a grid or workbook shows.
enum class LineColumn {
    Idx, Odkey, ListName, RegDate, Isbn, Jumuncom, Supplier1, Supplier2, Supplier3, Suseonum, Title, Author, Pub,
    PubDate, Price, Amount, Emergency, Placed1, Placed2, Placed3, OrderNumber, BaljuAmount, Received, ReceivedAmount,
    Shipped, ShippedAmount, Payment, Paid, Dc, SlipNo, UserId, OfficeCode, Cause1, Cause2, Cause3, CauseMemo1,
    CauseMemo2, CauseMemo3,
};
using LineColumns = QList<LineColumn>;

// The OrderDetailMng column name.
QString columnName(LineColumn column);
// The text a cell shows: a date-time "yyyy-MM-dd HH:mm:ss", NULL empty.
QString cellText(const OrderLine &line, LineColumn column);
QStringList cellTexts(const OrderLine &line, const LineColumns &columns);

// Groups of columns the order-line grids share, with their titles; each grid lays out the groups
// it shows in its own order, so a column and its title read the same everywhere.
enum class LineGroup {
    Head,     // titles: check column, "no", "ISBN"; columns: odisbn
    Offices,  // "주문처" .. "수서번호": odjumuncom .. odsuseonum
    Book,     // "서명" .. "긴급": odtitle .. odemergency
    Steps,    // "주문" .. "발주3차": odregdate .. odbalju3
    Received, // "입고", "입고수량"
    Shipped,  // "출고", "출고수량"
};
QStringList orderLineTitles(std::initializer_list<LineGroup> groups);
LineColumns orderLineColumns(std::initializer_list<LineGroup> groups);

// Every column, in the order of LineColumn.
const LineColumns &allLineColumns();
// The columns the search windows list and their writes compare (no reasons, payment or owner).
const LineColumns &searchLineColumns();
// "select <columns> from OrderDetailMng" (every column by default); conditions follow.
QString lineSelectAll();
QString lineSelectOf(const LineColumns &columns);
// The line of the current row of a statement made by lineSelectAll() / lineSelectOf(`columns`);
// the fields of columns not read keep their defaults.
OrderLine readLine(const QSqlQuery &query);
OrderLine readLine(const QSqlQuery &query, const LineColumns &columns);
QList<OrderLine> readLines(SqlStatement &statement, const LineColumns &columns = allLineColumns());

// A statement and its values, not yet run.
struct LineQuery {
    QString sql;
    LineColumns columns = allLineColumns(); // what the select reads
    QList<QPair<QString, QVariant>> values;

    LineQuery &bind(const QString &name, const QVariant &value)
    {
        values.append({name, value});
        return *this;
    }
    // Prepared with every value bound; `prefix` goes before the statement ("EXPLAIN ").
    SqlStatement statement(const QSqlDatabase &db, const QString &prefix = {}) const;
};

// Seconds spent running the statement, reading its rows and (windows) filling the grid.
struct LineFetchTimes {
    double query = 0;
    double fetch = 0;
    double fill = 0;
    int rows = 0;
};

// The search columns' select, then the scope (every company for a master user, else the own office);
// conditions follow with " and ".
LineQuery lineSelect(bool masterOffice, const QString &officeCode);

// Appends "and <column> between :FROM and :TO" for a day range, both ends inclusive.
void addDayRange(LineQuery &query, const QString &column, const QString &name, const QDate &from, const QDate &to);
// Appends "and <column> like '%text%'" with the text LIKE-escaped.
void addContains(LineQuery &query, const QString &column, const QString &name, const QString &text);
// Appends "and odisbn in (...)" over the given forms (at least one).
void addIsbnForms(LineQuery &query, const QStringList &forms);

QList<OrderLine> fetchLines(const QSqlDatabase &db, const LineQuery &query, LineFetchTimes *times = nullptr);

// "yyyy-MM-dd HH:mm:ss"; empty for NULL (an invalid moment).
QString dateTimeCell(const QDateTime &at);
inline const QString &dateTimeCell(const LineMoment &at) { return at.text(); }
// A moment as cells show and statements bind it: cut to seconds.
QDateTime wholeSeconds(const QDateTime &at);
// The text of a value read from the server in a cell (date-times as dateTimeCell, NULL empty).
QString lineCellText(const QVariant &value);

} // namespace mossbank
