#pragma once
// The line lists of the stock search and order status windows: one set of order-line columns, a
// statement built from conditions (kept apart from running it, so a benchmark can EXPLAIN exactly
// what a window runs), and the rows read into plain values. Date-times are shown the one way the
// windows show them.
#include "supply/model/purchase_attempt_store.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace mossbank {

class SqlStatement;

// One order line as the search windows list it.
struct OrderLineView {
    qint64 idx = 0;
    QString odkey, listName, isbn, jumuncom;
    QString supplier[3]; // a NULL column stays a null QString, '' an empty one
    QString suseonum, title, author, pub, pubdate;
    qint64 price = 0, amount = 0;
    QString emergency;
    // Date-times as the server writes them ("yyyy-MM-dd HH:mm:ss", a null text for NULL): shown as
    // they come, parsed only for a write's condition.
    QString regDate;
    QString placed[3];
    QString orderNumber; // odbaljunum, null for NULL
    QString received;
    qint64 receivedAmount = 0;
    QString shipped;
    qint64 shippedAmount = 0;

    AttemptLine line() const { return {idx, odkey}; }
    // Attempt `n` (1-3) as read, for a write conditional on it.
    AttemptSeen seen(int n) const;
};

// A statement and its values, not yet run.
struct LineQuery {
    QString sql;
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

// The select of the line columns from OrderDetailMng, then the scope (every company for a master
// user, else the own office); conditions follow with " and ".
LineQuery lineSelect(bool masterOffice, const QString &officeCode);

// Appends "and <column> between :FROM and :TO" for a day range, both ends inclusive.
void addDayRange(LineQuery &query, const QString &column, const QString &name, const QDate &from, const QDate &to);
// Appends "and <column> like '%text%'" with the text LIKE-escaped.
void addContains(LineQuery &query, const QString &column, const QString &name, const QString &text);
// Appends "and odisbn in (...)" over the given forms (at least one).
void addIsbnForms(LineQuery &query, const QStringList &forms);

QList<OrderLineView> fetchLines(const QSqlDatabase &db, const LineQuery &query, LineFetchTimes *times = nullptr);

// "yyyy-MM-dd HH:mm:ss"; empty for NULL (an invalid moment).
QString dateTimeCell(const QDateTime &at);
// The moment of such a text; invalid for an empty one.
QDateTime dateTimeOfCell(const QString &text);

} // namespace mossbank
