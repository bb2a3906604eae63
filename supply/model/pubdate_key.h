#pragma once
// Publication dates are free text ("2024-03-05", "2024.3.5", "2024.03", "Mar 2024", "2024"); the
// server keeps a key of each as "yyyymmdd" (BookMng.pubdate_key, OrderDetailMng.odpubdate_key; see
// db/schema.sql), a date without a day as "yyyymm00", a year alone as "yyyy0000", and no key (NULL)
// for what names no date of a known century ("24.03.05"). A day range over such a key finds the
// dates of its days and the day-less dates of every month and year it touches.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace mossbank::PubDateKey {

// The condition on `column` for a range bound by rangeValues(); `name` makes the parameter names
// (":<name>FROM", ":<name>TO", ":<name>MONTHFROM", ":<name>MONTHTO", ":<name>YEARFROM", ":<name>YEARTO").
QString rangeCondition(const QString &column, const QString &name);
// The six values to bind, by parameter name, for the days `from` to `to` (both inclusive).
QList<QPair<QString, QVariant>> rangeValues(const QString &name, const QDate &from, const QDate &to);

} // namespace mossbank::PubDateKey
