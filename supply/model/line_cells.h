#pragma once
// Order lines read for a grid: each selected column as the text a cell shows (a date-time as
// "yyyy-MM-dd HH:mm:ss", NULL as empty), with the line's keys and the step values a later
// conditional write compares with kept beside the cells, never taken back from editable cells.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>

namespace mossbank {

class SqlStatement;

struct ShownLine {
    qint64 idx = 0;
    QString odkey;
    QString isbn;          // odisbn as stored
    QDateTime shipped;     // odchulgo (invalid: NULL)
    QDateTime paid;        // odpaymentdate (invalid: NULL)
    QString payment;       // odpayment as stored (null: NULL; '' stays a non-null empty text)
    QDateTime received;    // odipgo (invalid: NULL)
    QStringList cells;     // the selected columns in their order, as texts
};

// The text of one value in a cell.
QString lineCellText(const QVariant &value);
// A moment as cells show and statements bind it: cut to seconds.
QDateTime wholeSeconds(const QDateTime &at);
QString dateTimeCellText(const QDateTime &at);

// "select <columns>, idx, odkey, odisbn, odchulgo, odpaymentdate, odpayment, odipgo from OrderDetailMng "
// + `rest`.
QString lineSelect(const QStringList &columns, const QString &rest);
// Reads every row of a statement made by lineSelect.
QList<ShownLine> readLines(SqlStatement &statement, const QStringList &columns);

// Groups of OrderDetailMng columns the order-line grids share, with their titles; each grid lays
// out the groups it shows in its own order, so a column and its title read the same everywhere.
enum class LineGroup {
    Head,     // titles: check column, "no", "ISBN"; columns: odisbn
    Offices,  // "주문처" .. "수서번호": odjumuncom .. odsuseonum
    Book,     // "서명" .. "긴급": odtitle .. odemergency
    Steps,    // "주문" .. "발주3차": odregdate .. odbalju3
    Received, // "입고", "입고수량"
    Shipped,  // "출고", "출고수량"
};
QStringList orderLineTitles(std::initializer_list<LineGroup> groups);
QStringList orderLineColumns(std::initializer_list<LineGroup> groups);

} // namespace mossbank
