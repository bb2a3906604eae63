#pragma once
// Publication dates are free text ("2024-03-05", "2024.3.5", "2024.03", "Mar 2024", "2024"); the
// server keeps a key of each as "yyyymmdd" (BookMng.pubdate_key, OrderDetailMng.odpubdate_key; see
// db/schema.sql), a date without a day as "yyyymm00", a year alone as "yyyy0000", and no key (NULL)
// for what names no date of a known century ("24.03.05", "19.03.05", "20.12"). A day range over such a key finds the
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

// The key the server makes of a publication date as typed (the generated columns in db/schema.sql):
// "yyyymmdd", "yyyymm00" or "yyyy0000"; "" when the text names no date of the years 1500-2099.
QString keyOf(const QString &pubdate);

// A publication date a writer is about to store, with the grid row it came from (-1: none).
struct TypedDate {
    int row = -1;
    QString text;
};

// What a writer tells the user after storing dates that have text but no key (a two-digit year
// such as "24.03.05"): no date-range search will find those books. "" when there are none.
QString unkeyedNote(const QList<TypedDate> &dates);

// A writer's closing message `done`, followed by unkeyedNote(dates) when there is one.
QString doneWithNote(const QString &done, const QList<TypedDate> &dates);

} // namespace mossbank::PubDateKey
