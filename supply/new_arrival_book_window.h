#pragma once
// "신간 목록 조회": the new-book catalogue of every company searched by ISBN, title, author,
// publisher, category and publication date, optionally stopped at a price cap; ticked books are
// written into a new workbook whose first seven columns the order window reads back.
#include "supply/model/clock_keys.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mossbank {

class Grid;
class WindowBusy;

class TfrmNewArrivalbook : public QWidget {
    Q_OBJECT
public:
    // Grid columns.
    enum Col : int { Check = 0, No, Isbn, Title, Author, Pub, PubDate, Price, Intro, Index, Cat1, Cat2, Cat3, Count };

    explicit TfrmNewArrivalbook(QWidget *parent = nullptr);
    ~TfrmNewArrivalbook() override;

    // The clock "today" comes from (tests pin it).
    void setClock(ClockSource clock) { m_clock = std::move(clock); }

    Grid *grid() const { return BookGrid; }
    void search();
    void exportChecked();
    void exportCheckedTo(const QString &path);

private:
    void fillCategory2();
    void fillCategory3();
    void showTicked();
    QDate today() const;

    QCheckBox *chkIsbn, *chkTitle, *chkAuthor, *chkPub, *chkPrice, *chkCategory;
    QLineEdit *edIsbn, *edTitle, *edAuthor, *edPub, *edPrice;
    QComboBox *cbCategory1, *cbCategory2, *cbCategory3;
    QButtonGroup *rgPubDate;
    QDateEdit *dtpPubDateFrom, *dtpPubDateTo;
    QPushButton *btnSearch, *btnExport;
    Grid *BookGrid;
    QLabel *pnlBusy, *lblCheckedCount, *lblCheckedSum, *lblTotalSum, *lblResultCount;
    WindowBusy *m_busy;
    ClockSource m_clock;
};

} // namespace mossbank
