#pragma once
// "출고관리": order lines found by order list, ordering library or scanned ISBNs, shipped to the
// library that ordered them or their shipping taken back; the lines grid exported and printed.
#include "supply/order_line_table.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace mossbank {

class Grid;
class GridFilter;
class GridFindBar;
class ShippingStore;

class TfrmReleaseMng : public QWidget {
    Q_OBJECT
public:
    // The lines grid's columns.
    enum Col {
        Check, No, Isbn, Jumuncom, Baljucom, Baljucom2, Baljucom3, Suseonum, Ipgo, IpgoAmount, Chulgo,
        ChulgoAmount, Title, Author, Pub, PubDate, Price, Amount, Emergency, RegDate, Balju, Balju2, Balju3, Idx,
        OdKey, ListName, ColCount
    };
    explicit TfrmReleaseMng(QWidget *parent = nullptr);
    ~TfrmReleaseMng() override;

    static QStringList lineTitles();

    Grid *listGrid() const { return AdvColumnGrid1; }
    Grid *lineGrid() const { return AdvColumnGrid2; }
    GridFindBar *findBar() const { return m_findBar; }

    // The handlers (tests call them as the clicks would).
    void orderSearch();
    void listClicked(int row);
    void librarySearch();
    void searchClicked();
    void ship();
    void cancelShipping();
    void exportExcel();
    void print();


private:
    void loadSuppliers();
    void fillLines(const QList<OrderLine> &lines, bool sayNothingFound);
    void clearLines();
    // The row's cells of the shipping step as stored now (or emptied when the line is gone).
    void showStoredShipping(int row);
    const OrderLine *keyOf(int row) const;
    // Runs `step` on each ticked row the filter shows that has its keys (a row without them goes to
    // `missing`); a step returns false to stop the run. False when a step stopped it.
    bool eachTickedLine(QStringList &missing,
                        const std::function<bool(int row, OrderLine &key, const QString &no)> &step);
    // A row the statement left alone: already as wanted (`skipped`), never received (when shipping:
    // `notReceived` given), changed by another user since it was shown, or gone; it shows what is
    // stored.
    void sortUnchanged(ShippingStore &store, int row, const OrderLine &key, const QString &no, QStringList &skipped,
                       QStringList &changed, QStringList &missing, QStringList *notReceived = nullptr);

    QLineEdit *Edit1 = nullptr;
    QPushButton *btnOrderSearch = nullptr;
    QCheckBox *cbKichulgo = nullptr;
    Grid *AdvColumnGrid1 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QPushButton *Button1 = nullptr;
    Grid *AdvColumnGrid2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *AdvGlassButton1 = nullptr;
    QPushButton *AdvGlassButton3 = nullptr;
    QPushButton *AdvGlassButton2 = nullptr;
    QPushButton *AdvGlassButton6 = nullptr;
    GridFilter *m_filter = nullptr;
    GridFindBar *m_findBar = nullptr;
    OrderLineTable m_keys; // the lines grid's lines by row id
    QHash<quint64, QString> m_listKeys; // the list grid's order keys by row id
};

} // namespace mossbank
