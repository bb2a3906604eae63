#pragma once
// The fixed MARC record counts the statistics window shows.
#include <QList>
#include <QString>

namespace mossbank {

struct YearCount {
    int year;
    int domestic;
    int foreign;
};

struct MonthCount {
    QString month; // "1월" .. "12월"
    int domestic;
    int foreign;
};

// 2017 down to 2005.
const QList<YearCount> &marcYearCounts();
// The months of 2016 in order.
const QList<MonthCount> &marcMonthCounts2016();

inline constexpr int kChartFirstYear = 2010;
inline constexpr int kChartLastYear = 2017;

} // namespace mossbank
