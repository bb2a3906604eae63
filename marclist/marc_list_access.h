#pragma once
// What other windows may use of the MARC list window, without linking it: the pages' record
// controls, the current row and its id, the status bar, the busy scope. marcListAccess() is null
// whenever no list window is open (also while a closed one waits to be freed), so no caller ever
// touches a freed window. Rows are addressed by id across a wait (the user may sort or delete
// meanwhile): take the id when starting, find the row again with rowOfId() when writing back.
#include "marclist/model/marc_grid_columns.h"
#include "platform/widgets/grid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>
#include <utility>
#include <vector>

namespace mossbank {

class MarcListPages;

// One row's results of a batch edit: its new record (none: the text stays) and changed cells.
struct MarcRowWrite {
    quint64 rowId = 0;
    std::optional<QString> marcText;
    QList<std::pair<int, QString>> cells; // (TMarcGridCol, text)
};

// A titled group of radio buttons read by item number, as the file-type choice is read.
class MarcRadioGroup : public QGroupBox {
public:
    MarcRadioGroup(const QString &title, const QStringList &items, QWidget *parent = nullptr)
        : QGroupBox(title, parent), m_buttons(new QButtonGroup(this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(4, 2, 4, 2);
        layout->setSpacing(0);
        for (int i = 0; i < items.size(); ++i) {
            auto *b = new QRadioButton(items.at(i), this);
            m_buttons->addButton(b, i);
            layout->addWidget(b);
        }
    }
    // The chosen item, -1 when none.
    int itemIndex() const { return m_buttons->checkedId(); }
    void setItemIndex(int index)
    {
        if (QAbstractButton *b = m_buttons->button(index))
            b->setChecked(true);
    }
    QButtonGroup *buttons() const { return m_buttons; }

private:
    QButtonGroup *m_buttons;
};

// The record controls of one page of the list window.
struct TMarcListPage {
    int index = -1;
    Grid *grid = nullptr;
    QPlainTextEdit *memo = nullptr;
    QCheckBox *storeBox = nullptr;      // "DB저장"
    MarcRadioGroup *fileType = nullptr; // "Down파일 형태"
    QComboBox *authorCombo = nullptr;   // author-mark table
};

// One row's record as the record editor loads and saves it, found by row id.
struct MarcListRowRecord {
    QString marcText; // mgcMarc
    QString sno;      // mgcSno
    QString origin;   // mgcOrigin
    QString isbn;     // mgcIsbn: the stored ISBN column as read, or as last written
    // The stored text the row was read with (or last saved): a save meets another user's change
    // by it. None when the row was never read from the store.
    std::optional<QString> seenText;
};

class MarcListAccess {
public:
    virtual ~MarcListAccess() = default;

    virtual QWidget *listWindow() = 0;
    virtual int pageIndex() const = 0;
    virtual TMarcListPage page(int index) const = 0;
    TMarcListPage activePage() const { return page(pageIndex()); }
    // The page state and laid-out buttons (marc_list_pages.h): the pieces that hang handlers on
    // the window's buttons get them there.
    virtual MarcListPages &pages() = 0;

    // The current data row of the active page's grid (0 when none) and its id (0 when none).
    int currentRow() const { return activePage().grid->currentRow(); }
    quint64 currentRowId() const
    {
        const int row = currentRow();
        return row > 0 ? activePage().grid->rowId(row) : 0;
    }

    // Status bar panels 0..2.
    virtual void setStatusText(int panel, const QString &text) = 0;

    // Rows whose content is now saved or freshly filled: a close no longer asks about them.
    virtual void markRowClean(const Grid &grid, int row) = 0;
    // A row whose record another window (the record editor) has just stored: clean, but a project
    // row stays edited until the project itself is saved.
    virtual void markRowStored(int pageNo, int row) { markRowClean(*page(pageNo).grid, row); }

    // Writes a record back into the row with this id on that page: its mgcMarc cell, and the page's
    // memo when the memo shows that row. A row with a store number is then unsaved until the store
    // has the record too (markRowClean after storing it). False when the row is gone (the text is
    // then written nowhere).
    virtual bool writeRecordById(int page, quint64 rowId, const QString &marcText) = 0;

    // A row's record as the store now holds it, written there by another window: the row's next
    // apply compares the store with this text instead of the one it read.
    void setStoredText(int page, quint64 rowId, const QString &marcText);
    // The row with this id on that page, none when it is gone.
    std::optional<MarcListRowRecord> rowRecord(int page, quint64 rowId);
    // Writes a batch edit's rows (found by id; gone ones are passed over) in one grid update and
    // marks them unsaved, so a close asks about them. A memo showing one of them gets its new
    // record unless it holds typing not yet applied. Returns the rows written.
    virtual int writeRowsById(int page, std::vector<MarcRowWrite> writes) = 0;
    // Makes the row current on that page and shows its record in the memo, unless the memo holds
    // typing of another row not yet applied (nothing moves then). False when nothing moved.
    virtual bool showRowById(int page, quint64 rowId) = 0;

    // The MARC texts of the ticked rows of a page, top to bottom.
    QStringList tickedMarcTexts(int pageIndex) const
    {
        QStringList out;
        const Grid *g = page(pageIndex).grid;
        for (int row : g->checkedRows())
            out << g->cell(mgcMarc, row);
        return out;
    }

    // Long actions: see MarcListBusy.
    virtual void beginBusy() = 0;
    virtual void endBusy() = 0;
};

namespace marclist_detail {
inline QPointer<QWidget> window;
inline MarcListAccess *access = nullptr;
} // namespace marclist_detail

// The open list window, or null.
inline MarcListAccess *marcListAccess()
{
    return marclist_detail::window ? marclist_detail::access : nullptr;
}
inline const QString kMarcListNotOpen = QStringLiteral("마크다운로드 창이 열려 있지 않습니다.");

// Set by the list window itself (null when it closes).
inline void setMarcListAccess(QWidget *window, MarcListAccess *access)
{
    marclist_detail::window = window;
    marclist_detail::access = window ? access : nullptr;
}

// The busy panel "처리중입니다....." for the length of a scope: the start buttons are disabled, a
// close waits until the scope ends, the hourglass shows; all of it is undone however the scope
// ends (an exception included). Without an open list window it does nothing.
class MarcListBusy {
public:
    MarcListBusy() : MarcListBusy(marcListAccess()) {}
    explicit MarcListBusy(MarcListAccess *list) : m_list(list), m_window(list ? list->listWindow() : nullptr)
    {
        if (m_list)
            m_list->beginBusy();
    }
    ~MarcListBusy()
    {
        if (m_list && m_window)
            m_list->endBusy();
    }
    MarcListBusy(const MarcListBusy &) = delete;
    MarcListBusy &operator=(const MarcListBusy &) = delete;

private:
    MarcListAccess *m_list;
    QPointer<QWidget> m_window;
};

} // namespace mossbank
