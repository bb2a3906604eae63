#pragma once
// Fixed counts of MARC records per year and per month, in grids and a line chart. It only hides
// when closed, so what was typed into its grids is still there when it is shown again.
#include <QWidget>

class QLineEdit;
class QChart;
class QChartView;
class QLineSeries;

namespace mossbank {
class Grid;
}

class TfrmStatistics : public QWidget {
    Q_OBJECT
public:
    explicit TfrmStatistics(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;                  // beside "MARC Total : "
    mossbank::Grid *AdvStringGrid1 = nullptr;    // years
    mossbank::Grid *AdvStringGrid2 = nullptr;    // months of 2016, domestic
    mossbank::Grid *AdvStringGrid3 = nullptr;    // months of 2016, foreign
    QChartView *Chart1 = nullptr;
    QLineSeries *Series1 = nullptr;              // 국내MARC
    QLineSeries *Series2 = nullptr;              // 해외MARC

    void FormCreate();
};
