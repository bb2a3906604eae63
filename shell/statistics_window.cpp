/*
 * Builds a window that shows fixed MARC counts as three grids above a line chart. The constructor
 * lays out empty grids, fills the chart straight from the count tables, then calls FormCreate to
 * write the same tables into the grids. Grid heights are set last, from the finished rows. Nothing
 * here reads a cell back, so typing into a grid changes neither the chart nor the tables.
 */
#include "shell/statistics_window.h"

#include "platform/widgets/grid.h"
#include "shell/statistics_data.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QValueAxis>

namespace {
QLabel *boxTitle(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Raised);
    label->setMinimumHeight(28);
    return label;
}

// Row 0 of a grid is its header, so dataRows counts the data alone and one row is added. The 13
// years give a grid of 14 rows, with data in rows 1 to 13.
mossbank::Grid *makeGrid(const char *name, const QStringList &headers, int dataRows, QWidget *parent)
{
    auto *grid = new mossbank::Grid(int(headers.size()), parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setCheckColumn(false);
    grid->setEditable(true);
    grid->setRowCount(dataRows + 1);
    grid->setHeaderTexts(headers);
    return grid;
}
} // namespace

// Qt::Window keeps this a top-level window even when it is given a parent; without the flag it
// would be drawn inside that parent.
TfrmStatistics::TfrmStatistics(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmStatistics"));
    setWindowTitle(QStringLiteral("MARC 데이타 통걔"));
    resize(1228, 1023);

    auto *layout = new QGridLayout(this);

    auto *totalRow = new QHBoxLayout();
    auto *totalLabel = new QLabel(QStringLiteral("MARC Total : "), this);
    totalLabel->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaximumWidth(200);
    totalRow->addWidget(totalLabel);
    totalRow->addWidget(Edit1);
    totalRow->addStretch();
    layout->addLayout(totalRow, 0, 0, 1, 3);

    layout->addWidget(boxTitle(QStringLiteral("MARC 데이타 통계"), "Panel1", this), 1, 0);
    layout->addWidget(boxTitle(QStringLiteral("2016년 월별 국내MARC"), "Panel2", this), 1, 1);
    layout->addWidget(boxTitle(QStringLiteral("2016년 월별 해외MARC"), "Panel3", this), 1, 2);

    // The row counts come from the same tables FormCreate walks, so every row it writes exists. A
    // table that grows needs no change here.
    AdvStringGrid1 = makeGrid("AdvStringGrid1", {QStringLiteral("년도"), QStringLiteral("국내MARC"), QStringLiteral("해외MARC")},
                              int(mossbank::marcYearCounts().size()), this);
    const QStringList monthHeaders = {QStringLiteral("월"), QStringLiteral("수량")};
    AdvStringGrid2 = makeGrid("AdvStringGrid2", monthHeaders, int(mossbank::marcMonthCounts2016().size()), this);
    AdvStringGrid3 = makeGrid("AdvStringGrid3", monthHeaders, int(mossbank::marcMonthCounts2016().size()), this);
    layout->addWidget(AdvStringGrid1, 2, 0);
    layout->addWidget(AdvStringGrid2, 2, 1);
    layout->addWidget(AdvStringGrid3, 2, 2);

    // The chart: years 2010-2017 of the yearly table.
    auto *chart = new QChart();
    chart->setTitle(QStringLiteral("MARC 연간 데이타 통계"));
    Series1 = new QLineSeries(chart);
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setName(QStringLiteral("국내MARC"));
    Series2 = new QLineSeries(chart);
    Series2->setObjectName(QStringLiteral("Series2"));
    Series2->setName(QStringLiteral("해외MARC"));
    QStringList years;
    // The table runs from the newest year down while the chart reads left to right, so each year
    // is looked up in ascending order. The years 2005 to 2009 are outside the range and show in
    // the grid alone.
    for (int year = mossbank::kChartFirstYear; year <= mossbank::kChartLastYear; ++year) {
        for (const mossbank::YearCount &c : mossbank::marcYearCounts()) {
            if (c.year != year)
                continue;
            // A category axis places its labels at 0, 1, 2 and so on, so x is the index this
            // year's label is about to get, not the year. 2010 lands at 0 with 67065 domestic, and
            // 2017 at 7 with 24098. The label must therefore be appended after the points.
            const qreal x = years.size();
            Series1->append(x, c.domestic);
            Series2->append(x, c.foreign);
        }
        years << QString::number(year); // plain, without a thousands separator
    }
    for (QLineSeries *series : {Series1, Series2}) {
        series->setPointsVisible(true);
        series->setPointLabelsVisible(true);
        // Labels each point with its count alone; the x value would be just the category index.
        series->setPointLabelsFormat(QStringLiteral("@yPoint"));
        chart->addSeries(series);
    }
    auto *axisX = new QBarCategoryAxis(chart);
    axisX->setObjectName(QStringLiteral("BottomAxis"));
    axisX->setTitleText(QStringLiteral("년도"));
    // These labels must stand in the order in which the points were numbered above.
    axisX->append(years);
    auto *axisY = new QValueAxis(chart);
    axisY->setObjectName(QStringLiteral("LeftAxis"));
    axisY->setTitleText(QStringLiteral("건수"));
    // The range is fixed and does not follow the data. The largest charted count is 97876, foreign
    // in 2016; a count above 150000 would run off the top.
    axisY->setRange(0, 150000);
    axisY->setTickType(QValueAxis::TicksFixed);
    axisY->setTickCount(4); // 0, 50000, 100000, 150000
    axisY->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    // An axis can be attached only once both it and the series belong to the chart, so this
    // follows addSeries and addAxis. Both lines share the two axes and so can be compared on one
    // scale.
    for (QLineSeries *series : {Series1, Series2}) {
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    }
    // The view takes ownership of the chart, which had no parent until now.
    Chart1 = new QChartView(chart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    // The grids get every row first (no scroll bars on a 768-high screen); the chart the height left.
    Chart1->setMinimumHeight(200);
    layout->addWidget(Chart1, 3, 0, 1, 3);
    layout->setRowStretch(2, 0);
    layout->setRowStretch(3, 1);

    // Must run after the three grids are created and before their heights are taken below.
    FormCreate();
    for (mossbank::Grid *grid : {AdvStringGrid1, AdvStringGrid2, AdvStringGrid3}) {
        // Frame, header and data rows added up; row 0 is left out of the product because the
        // header's height is already counted. The yearly grid gets 13 row heights, the monthly
        // ones 12.
        grid->setFixedHeight(2 * grid->frameWidth() + grid->horizontalHeader()->sizeHint().height() +
                             (grid->rowCount() - 1) * grid->rowHeight());
    }
}

void TfrmStatistics::FormCreate()
{
    // Data starts below the header row.
    int row = 1;
    for (const mossbank::YearCount &c : mossbank::marcYearCounts()) {
        AdvStringGrid1->setCell(0, row, QString::number(c.year));
        AdvStringGrid1->setCell(1, row, QString::number(c.domestic));
        AdvStringGrid1->setCell(2, row, QString::number(c.foreign));
        ++row;
    }
    row = 1;
    // One pass fills both monthly grids: the same month name goes into each, with the domestic
    // count in the second grid and the foreign one in the third.
    for (const mossbank::MonthCount &c : mossbank::marcMonthCounts2016()) {
        AdvStringGrid2->setCell(0, row, c.month);
        AdvStringGrid2->setCell(1, row, QString::number(c.domestic));
        AdvStringGrid3->setCell(0, row, c.month);
        AdvStringGrid3->setCell(1, row, QString::number(c.foreign));
        ++row;
    }
    // Done after the cells are filled, so that the widths can follow their text.
    for (mossbank::Grid *grid : {AdvStringGrid1, AdvStringGrid2, AdvStringGrid3})
        grid->fitColumns();
}
