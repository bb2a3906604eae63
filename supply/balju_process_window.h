#pragma once
// "발주관리": order lists with lines outside any purchase order, a line search, and for one chosen
// purchase attempt the supplier pick per line, placing (attempt 1 with a purchase-order number),
// cancelling and a batch supplier. Every write matches only a line that still holds what this
// window read; the rest are named in the closing summary.
#include "platform/widgets/dialogs.h"
#include "supply/model/clock_keys.h"
#include "supply/model/purchase_order_store.h"
#include "supply/order_line_table.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;

namespace mossbank {

class Grid;
class TfrmPumjulMng;

namespace BaljuCol {
enum : int {
    Check = 0, No, Isbn, Jumuncom, Baljucom, Baljucom2, Baljucom3, Suseonum, Title, Author, Pub, PubDate, Price,
    Amount, Emergency, RegDate, Balju, Balju2, Balju3, Ipgo, IpgoAmount, Chulgo, ChulgoAmount, Idx, Key, Cause1,
    Memo1, Cause2, Memo2, Cause3, Memo3, Count
};
inline int supplier(int n) { return 3 + n; }
inline int date(int n) { return 15 + n; }
inline int cause(int n) { return 23 + 2 * n; }
inline int memo(int n) { return 24 + 2 * n; }
} // namespace BaljuCol

class TfrmBaljuProcessMng : public QWidget {
    Q_OBJECT
public:
    explicit TfrmBaljuProcessMng(QWidget *parent = nullptr);
    ~TfrmBaljuProcessMng() override;

    static QStringList lineTitles();
    // The line grid's columns from its ISBN on, in the order of lineTitles(): every cell is filled
    // through the one column table.
    static const LineColumns &lineColumns();
    // Date cells and stamps.
    static QString dateText(const QDateTime &at);

    Grid *listGrid() const { return AdvColumnGrid1; }
    Grid *lineGrid() const { return AdvColumnGrid2; }
    // The clock the stamps and purchase-order numbers read (tests pin it).
    void setClock(ClockSource clock) { m_clock = std::move(clock); }

    // The handlers (tests call them as a click would).
    void activate();
    void listClicked(int row);
    void search();
    void pick(int col, int row);
    void place();
    void cancel();
    void batchSupplier();
    void orderSheet();
    void saveExcel();
    void print();
    void openReasons();
    void applySearchMode();

    // The line a grid row shows, as read or last written (nullopt for an empty row).
    std::optional<OrderLine> rowLine(int row) const;
    // The row now showing line `idx`, or 0.
    int rowOfLine(qint64 idx) const;
    // The "no" cell of the row showing line `idx`, as the window's own notes name lines ("" when
    // no row shows it).
    QString lineNo(qint64 idx) const;
    // A reasons save of attempt `n` on line `idx`: the row showing it takes the stored values.
    void reasonSaved(qint64 idx, int n, const QString &reason, const QString &memo, const QString &supplier);
    // A line read again after a write found it changed: the row showing it takes it whole.
    void showStored(const OrderLine &line);
    TfrmPumjulMng *reasonsDialog() const;
    QMenu *popup() const { return m_popup; }

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    int attempt() const;
    void fillLines(const QList<OrderLine> &lines);
    // Reads lines with the signed-in office's view, then shows them or says why not.
    void loadLines(const std::function<QList<OrderLine>(PurchaseOrderStore &, bool, const QString &)> &read);
    void resetLines();
    void setSupplierNames(const QStringList &names);
    QDateTime now() const;
    // The closing lines naming rows a write did not match: changed by another user, or gone.
    QString unmatchedNote(const QStringList &changed, const QStringList &missing) const;
    void activationBox(const QString &text, Dialogs::Icon icon);
    bool lineChanged(const AttemptLine &line, bool anyOffice);
    // This window wrote a line's attempts: an open reasons dialog on that line takes them as seen,
    // so the user's own pick is never refused there as another user's change.
    void wroteLine(const OrderLine &written);

    Grid *AdvColumnGrid1 = nullptr;
    Grid *AdvColumnGrid2 = nullptr;
    QCheckBox *chkBalju = nullptr;
    QRadioButton *rbList = nullptr, *rbTyped = nullptr;
    QWidget *rgBaljuMode = nullptr;
    QListWidget *clbSearchBalju = nullptr;
    QLabel *lblSearchBalju = nullptr;
    QLineEdit *edSearchBalju = nullptr;
    QCheckBox *chkJumun = nullptr, *chkBaljuDate = nullptr, *chkOrderDate = nullptr, *chkListName = nullptr,
              *chkIsbn = nullptr, *chkTitle = nullptr;
    QLineEdit *edJumun = nullptr, *edListName = nullptr, *edIsbn = nullptr, *edTitle = nullptr;
    QDateEdit *dtpBaljuFrom = nullptr, *dtpBaljuTo = nullptr, *dtpOrderFrom = nullptr, *dtpOrderTo = nullptr;
    QPushButton *btnSearch = nullptr;
    QLabel *lblCount = nullptr;
    QWidget *rgAttempt = nullptr;
    QButtonGroup *m_attempts = nullptr;
    QPushButton *btnPlace = nullptr, *btnBatchBalju = nullptr, *btnCancel = nullptr;
    QLineEdit *edBatchBalju = nullptr;
    QPushButton *btnPrint = nullptr, *btnExcel = nullptr, *btnOrderSheet = nullptr;
    QMenu *m_popup = nullptr;
    QPointer<TfrmPumjulMng> m_reasons;

    OrderLineTable m_lines; // by grid row id
    QHash<quint64, QString> m_listKeys; // the not-ordered list's order keys by grid row id
    ClockSource m_clock;
    bool m_inOwnBox = false;     // the activation's box is open
    bool m_ownBoxClosed = false; // that box took the activation: its return is no new activation
    bool m_filling = false;
};

} // namespace mossbank
