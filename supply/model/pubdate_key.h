#pragma once
// Publication dates are free text ("2024-03-05", "2024.3.5", "2024.03"); the server keeps a key of
// each as "yyyymmdd" (BookMng.pubdate_key, OrderDetailMng.odpubdate_key; see db/schema.sql), a date
// without a day as "yyyymm00". A day range over such a key finds the dates of its days and the
// day-less dates of every month it touches.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace mossbank::PubDateKey {

// The condition on `column` for a range bound by rangeValues(); `name` makes the parameter names
// (":<name>FROM", ":<name>TO", ":<name>MONTHFROM", ":<name>MONTHTO").
QString rangeCondition(const QString &column, const QString &name);
// The four values to bind, by parameter name, for the days `from` to `to` (both inclusive).
QList<QPair<QString, QVariant>> rangeValues(const QString &name, const QDate &from, const QDate &to);

} // namespace mossbank::PubDateKey
