#pragma once
// Every UPDATE and DELETE of an order line (OrderDetailMng) goes through here, onto the shared exact
// as-seen condition (platform/write_while_seen.h): the line is addressed by its keys and written only
// while each compared column is exactly as the caller last read it (NULL apart from '', text in
// binary collation, dates and numbers typed). The stores choose which columns to compare; a write
// returns the rows it matched and a 0 is for the caller to sort into "changed" or "gone".
#include "platform/write_while_seen.h"
#include "supply/model/order_line.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace mossbank {

// The own company's line: odkey, odofficecode and idx.
RowKey ownLineKey(qint64 idx, const QString &odkey, const QString &officeCode);
// A line of any company (a master user's purchase-attempt cancel): odkey and idx.
RowKey anyOfficeLineKey(qint64 idx, const QString &odkey);

// A column of `line` as the server holds it: a text keeps a null (NULL) apart from '', a moment is
// a typed date-time (invalid: NULL), a number a number.
QVariant lineValue(const OrderLine &line, LineColumn column);
// The seen values of `columns` of `line`, for the condition.
SeenValues seenOf(const OrderLine &line, const LineColumns &columns);
// A moment to write or compare: cut to seconds, NULL for an invalid one.
QVariant momentValue(const QDateTime &at);
// A text to compare: a null text stays NULL.
QVariant textValue(const QString &text);

// The column groups the writes compare.
const LineColumns &receiptColumns();  // odipgo, odipgoamount
const LineColumns &shipmentColumns(); // odchulgo, odchulgoamount
const LineColumns &paymentColumns();  // odpayment, odpaymentdate
const LineColumns &attemptColumns();  // the three suppliers and dates, odbaljunum
const LineColumns &bookColumns();     // odisbn, odtitle, odauthor, odpub, odpubdate, odprice
// The book as a scan, a shipment or a purchase order names it: odisbn, odtitle, odprice. A step
// written on a line compares them so that a line corrected to another book meanwhile is left.
const LineColumns &shownBookColumns();
// Every column but the keys (idx, odkey, odofficecode): a line exactly as read.
const LineColumns &wholeLineColumns();

// Whether two readings of a line hold the same values in `columns` (NULL apart from '').
bool sameColumns(const OrderLine &a, const OrderLine &b, const LineColumns &columns);

// Rows matched by "update OrderDetailMng set ... where <key> and <seen exactly>".
int updateOrderLine(const QSqlDatabase &db, const RowKey &key, const WriteValues &values, const SeenValues &seen);
// Rows matched by "delete from OrderDetailMng where <key> and <seen exactly>".
int deleteOrderLine(const QSqlDatabase &db, const RowKey &key, const SeenValues &seen);
// Whether the line of `key` is still stored: after a write matched nothing, changed or gone.
bool lineExists(const QSqlDatabase &db, const RowKey &key);

} // namespace mossbank
