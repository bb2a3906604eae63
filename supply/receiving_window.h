#pragma once
// "입고관리-검수": order lines loaded into one of two pages (by order list, by supplier), scanned
// books received through the receiving dialog, receipts cancelled, suppliers changed in the grid,
// lines deleted, the grid printed or saved as a workbook. Every row keeps its line's keys as row
// data under the grid's row id, so a write never reads a key from a cell the user may have edited.
#include "supply/model/receiving_store.h"
#include "supply/order_line_table.h"
#include "supply/receiving_grids.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <unordered_map>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace mossbank {

class Grid;
class GridFilter;
class WindowBusy;

class TfrmkumsuList : public QWidget, public ReceivingGrids {
    Q_OBJECT
public:
    enum Page { ByListPage = 0, SupplierPage = 1 };
    // Grid columns.
    enum Col {
        Tick, No, Isbn, Jumuncom, Baljucom, Baljucom2, Baljucom3, Suseonum, Ipgo, IpgoAmount, Title, Author, Pub,
        PubDate, Price, Amount, Emergency, RegDate, Balju, Balju2, Balju3, Chulgo, ChulgoAmount, Idx, OdKey,
        ListName, ColCount
    };

    // The dialogs the window opens, made by their own files (a window built without them opens nothing).
    using ReceivingDialogMaker = std::function<QDialog *(TfrmkumsuList *window, int page, const QString &scan)>;
    using LineDialogMaker = std::function<QDialog *(TfrmkumsuList *window)>;
    static ReceivingDialogMaker &receivingDialogMaker();
    static LineDialogMaker &editBookInfoMaker();
    static LineDialogMaker &orderAddMaker();

    explicit TfrmkumsuList(QWidget *parent = nullptr);
    ~TfrmkumsuList() override;

    static QStringList columnTitles();

    // What the dialogs read and ask.
    Grid *byListGrid() override { return AdvColumnGrid2; }
    Grid *supplierGrid() override { return AdvColumnGrid3; }
    int activePage() override;
    // The line of a row by page and row id; null when the row is gone.
    const OrderLine *lineOf(int page, quint64 rowId) const override;
    // Reads the row's line again from the server into its cells and row data (after a write).
    void refreshRow(int page, quint64 rowId) override;
    Grid *lineGrid(int page) const;
    QLineEdit *scanBox(int page) const override;
    // After a scan is done: the box emptied and focused for the next book.
    void scanDone(int page) override;
    bool reprintOnly() const override;
    // RadioGroup2: 0 "가로방향", 1 "세로방향".
    int sheetOrientation() const override;
    // The page's "긴급 우선 입고" box: pre-tick an urgent line first.
    bool urgentFirst(int page) const override;
    QStringList supplierChoices(int page, int col) const;

    // The handlers (tests call them as a click or Enter would).
    void searchLists();
    void loadNotReceived();
    void loadChosenLists();
    void loadReceivedBetween();
    void searchTitle();
    void searchSuppliers();
    void setSearchMode(int mode); // 0 "목록선택", 1 "직접입력"
    void openReceiving(int page);
    void openEditBookInfo();
    void openOrderAdd();
    void cancelReceipts(int page);
    void deleteTicked();
    void printSupplierGrid();
    void exportGrid(int page);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    struct PageState {
        Grid *grid = nullptr;
        GridFilter *filter = nullptr;
        QLabel *count = nullptr;
        OrderLineTable rows; // by grid row id
    };
    QHash<quint64, QString> m_listKeys; // the list grid's order keys by row id

    ReceivingScope scope() const;
    void buildByListPage(QWidget *page);
    void buildSupplierPage(QWidget *page);
    Grid *makeLineGrid(QWidget *parent, const char *name, int page);
    // The fill every line search shares. `supplierColumns`: the columns whose choice list the
    // search rebuilds (also after a failure).
    void fill(int page, const std::function<int(ReceivingStore &, const ReceivingStore::RowSink &)> &query,
              const QList<int> &supplierColumns);
    void putRow(int page, int row, const OrderLine &line);
    void applyChoices(int page, const QList<int> &cols, const QStringList &names);
    void supplierEdited(int page, int col, int row);
    QDialog *showDialog(QPointer<QDialog> &slot, const std::function<QDialog *()> &make);
    // Rows ticked (and shown) with a line behind them, in grid order.
    QList<int> tickedLines(int page) const;
    OrderLine *loaded(int page, int row);

    QTabWidget *ReceivingPager = nullptr;
    // By-list page.
    QComboBox *cbSearchItem = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *btnOrderSearch = nullptr;
    Grid *AdvColumnGrid1 = nullptr;
    QPushButton *AdvGlassButton3 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *AdvGlassButton5 = nullptr;
    QLabel *Label29 = nullptr;
    QDateEdit *AdvDateTimePicker1 = nullptr;
    QDateEdit *AdvDateTimePicker2 = nullptr;
    QPushButton *AdvGlassButton4 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QCheckBox *CB_Reprint = nullptr;
    QGroupBox *RadioGroup2 = nullptr;
    QRadioButton *rbLandscape = nullptr;
    QRadioButton *rbPortrait = nullptr;
    QCheckBox *cbEmergency1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *AdvGlassButton7 = nullptr;
    QPushButton *AdvGlassButton2 = nullptr;
    QLabel *Label6 = nullptr;
    Grid *AdvColumnGrid2 = nullptr;
    // Supplier page.
    QGroupBox *RadioGroup1 = nullptr;
    QRadioButton *rbFromList = nullptr;
    QRadioButton *rbTyped = nullptr;
    QListWidget *CheckListBox1 = nullptr;
    QLabel *lblTyped = nullptr;
    QLineEdit *Edit3 = nullptr;
    QPushButton *Button1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QCheckBox *cbEmergency2 = nullptr;
    QPushButton *AdvGlassButton14 = nullptr;
    QPushButton *AdvGlassButton15 = nullptr;
    QPushButton *AdvGlassButton16 = nullptr;
    QLabel *Label9 = nullptr;
    Grid *AdvColumnGrid3 = nullptr;

    PageState m_pages[2];
    WindowBusy *m_busy = nullptr;
    QPointer<QDialog> m_receiving, m_editBookInfo, m_orderAdd;
};

} // namespace mossbank
