#pragma once
// The MARC list window ("마크다운로드"): four pages, each with a record grid, a memo showing the
// current row's record and the buttons that act on the grid. Other windows reach it only through
// MarcListAccess (marc_list_access.h).
#include "marclist/files/marc_file_reader.h"
#include "marclist/marc_list_access.h"
#include "marclist/marc_list_pages.h"
#include "platform/widgets/window_busy.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QWidget>
#include <array>

class TfrmMarcDown : public QWidget, public mossbank::MarcListAccess {
    Q_OBJECT
public:
    explicit TfrmMarcDown(QWidget *parent = nullptr);
    ~TfrmMarcDown() override;

    static constexpr int kPageCount = mossbank::MarcListPages::kCount;

    // The page state and the laid-out buttons; the window's parts wire their buttons here.
    mossbank::MarcListPages &pages() override { return m_state; }
    const mossbank::MarcListPages &pages() const { return m_state; }

    // --- MarcListAccess ---
    QWidget *listWindow() override { return this; }
    int pageIndex() const override;
    mossbank::TMarcListPage page(int index) const override;
    void setStatusText(int panel, const QString &text) override;
    void markRowClean(const mossbank::Grid &grid, int row) override;
    void markRowStored(int pageNo, int row) override;
    bool writeRecordById(int page, quint64 rowId, const QString &marcText) override;
    int writeRowsById(int page, std::vector<mossbank::MarcRowWrite> writes) override;
    bool showRowById(int page, quint64 rowId) override;
    void beginBusy() override;
    void endBusy() override;

    bool isBusy() const { return m_windowBusy->isBusy(); }
    // True when a row was edited and not saved since, or a memo differs from the row it shows.
    bool hasUnsavedChanges() const;
    // The same for one page, leaving out what an open project holds apart.
    bool hasUnsavedRows(int page) const;

    // Handlers (public so the other parts of this window can run them too).
    void AdvDelrowClick();       // remove the ticked rows
    void AddRowClick();          // "행 추가"
    void RemoveCurrentRowClick(); // "선택한 행 제거(1개)"
    void AutoSizeClick();        // "auto sizing"
    void cbSelectChange(int item);
    void advbtn_error_checkClick();
    void Button63Click();
    void Btn_NewMarcClick();
    // MARC exchange files (marc_list_files.cpp): page 1's file button and the downloads of every page.
    void Adv_marcfileOpenClick();
    void LoadMarcFileIntoPage(const QString &path);
    void MarcParcing();

    // Shows the record of a row of a page in its memo; the memo then belongs to that row.
    void showRowInMemo(int page, int row);
    // The row whose record a page's memo shows, 0 when none (never shown, or its row is gone).
    int memoRow(int page) const;
    // After a row was applied: `saved` when the row is where it belongs (the store took it, or it
    // has no store number and the grid holds it); otherwise a close asks about it.
    void setRowSaved(int page, quint64 rowId, bool saved);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildPage(int index);
    QWidget *buildButtons(int index);
    QPushButton *addButton(QWidget *parent, const QString &caption, const QString &objectName, bool enabled);
    void buildCheckPanel();
    void buildBusyPanel();
    void buildFileActions();
    void setMemoText(int page, const QString &text, quint64 rowId);
    void followCurrentRow(int page);
    void dropMemoOfGoneRow(int page);
    bool memoHasTyping(int page) const;
    int pageOf(const mossbank::Grid &grid) const;

    QTabWidget *PageControl1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    std::array<QLabel *, 3> m_statusPanels{};
    mossbank::MarcListPages m_state;
    QComboBox *cbSelect = nullptr;
    QFrame *Panel6 = nullptr;
    QPlainTextEdit *Memo5 = nullptr;
    QPushButton *Button63 = nullptr;
    QLabel *m_busyPanel = nullptr;
    mossbank::WindowBusy *m_windowBusy = nullptr; // start buttons off and closes held back during long actions
    QList<QPushButton *> m_newMarcButtons;
    mossbank::LoadedMarcFile m_loadedMarc; // from the file load to the end of its parse
    QPoint m_dragFrom;
    bool m_dragging = false;
};

// The one open MARC list window, or null (cleared when the window closes).
extern QPointer<TfrmMarcDown> frmMarcDown;
