/*
 * Holds the MARC counts as constant tables, each built on the first call and handed out by
 * reference, so callers may keep the reference until the program ends.
 */
#include "shell/statistics_data.h"

namespace mossbank {

const QList<YearCount> &marcYearCounts()
{
    // Each row is year, domestic, foreign.
    static const QList<YearCount> counts = {
        {2017, 24098, 34097}, {2016, 55906, 97876}, {2015, 58557, 87987}, {2014, 70563, 87944},
        {2013, 64098, 78675}, {2012, 58097, 90654}, {2011, 60564, 89703}, {2010, 67065, 88763},
        {2009, 57889, 78653}, {2008, 60879, 89739}, {2007, 50125, 67876}, {2006, 59733, 78394},
        {2005, 61983, 83908},
    };
    return counts;
}

const QList<MonthCount> &marcMonthCounts2016()
{
    // The months add up to the 2016 row of the yearly table, 55906 domestic and 97876 foreign, so
    // a change to one table needs the other changed too.
    static const QList<MonthCount> counts = {
        {QStringLiteral("1월"), 4920, 8983},  {QStringLiteral("2월"), 4890, 7983},
        {QStringLiteral("3월"), 4609, 7839},  {QStringLiteral("4월"), 4138, 7762},
        {QStringLiteral("5월"), 4098, 7948},  {QStringLiteral("6월"), 4509, 9893},
        {QStringLiteral("7월"), 5212, 7920},  {QStringLiteral("8월"), 4002, 7354},
        {QStringLiteral("9월"), 4920, 7634},  {QStringLiteral("10월"), 3916, 9273},
        {QStringLiteral("11월"), 5790, 8394}, {QStringLiteral("12월"), 4902, 6893},
    };
    return counts;
}

} // namespace mossbank
