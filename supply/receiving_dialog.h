#pragma once
// "입고처리": lists the loaded lines of the active page that a scanned ISBN names, stamps the one
// ticked as received (only while the server still holds it unreceived) and prints its interleaf
// sheet; with "Only 간지 재출력" it only prints the sheet again. Every listed row keeps its line's
// page and row id, so a sort, a reload or a page switch under the dialog never stamps another line.
#include "supply/model/print_choice.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QListWidget;
class QPushButton;

namespace mossbank {

class Grid;
class ReceivingGrids;
struct OrderLine;

class TfrmIpGo : public QDialog {
    Q_OBJECT
public:
    TfrmIpGo(ReceivingGrids *grids, int page, const QString &scan, QWidget *parent = nullptr);

    // Dialog grid columns.
    enum Col { Tick, No, Library, Isbn, Title, Price, Amount, Received, Urgent, Idx, OdKey, ListName, ColCount };

    // False when the last listing found nothing (the dialog then closes instead of showing).
    bool hasListing() const { return m_listedRows > 0; }
    PrintChoice::Ticks printChoice() const;
    void setPrintChoiceFile(const QString &iniPath) { m_choice = PrintChoice(iniPath); }

    Grid *AdvColumnGrid4 = nullptr;
    QListWidget *CheckListBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnSetting = nullptr;

public slots:
    // A new Enter in a scan box while the dialog is open: list again from the page and scan given.
    void listAgain(int page, const QString &scan);
    // "확    인" (Enter in the grid).
    void confirm();
    // "설정".
    void saveChoice();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The window brings the open dialog to the front for a new scan: list again.
    void setVisible(bool visible) override;

private:
    void list();
    void finish();
    Grid *lineGrid() const;
    void receive(int dialogRow, quint64 lineRowId, const OrderLine &line);
    void printSheet(const OrderLine &line, const QString &receivedAt);

    ReceivingGrids *m_grids;
    int m_page = 0;
    QString m_scan;
    int m_listedRows = 0;
    QHash<quint64, quint64> m_lineRowOf; // dialog row id -> line grid row id
    PrintChoice m_choice;
};

// Sets the receiving window's makers of "입고처리", "도서정보 수정" and "주문도서추가" (a program built
// without the receiving window has nothing to set).
void registerReceivingDialogs();

} // namespace mossbank
