#pragma once
// The store actions of the MARC list window: the detail and ISBN batch searches, the apply of a
// record (grid row and store), the cell edits written into the record, the delete from the store,
// the tag sort and the DDC/LC panel. The window creates one; it adds the page controls these
// actions own and wires the window's buttons to them.
#include "marclist/model/marc_text_store.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TfrmMarcDown;

namespace mossbank {

class DdcLcPanel;
class MarcRadioGroup;

class MarcListStoreActions : public QObject {
    Q_OBJECT
public:
    // `database` gives the connection for each action (default: the data module's).
    explicit MarcListStoreActions(TfrmMarcDown *window, std::function<QSqlDatabase()> database = {});

    void AdvSearch2EXEClick();       // detail search
    void AdvSearchEXEClick();        // ISBN batch search
    void AdvNsaveClick();            // save the not-found list
    void Btn_marcModUpdateClick();   // apply the memo to the row it shows
    void AdvGlassButton49Click();    // delete ticked records from the store
    void AdvGlassButton38Click();    // tag sort
    void AdvStringGrid1EditCellDone(int page, int col, int row);
    // Writes one subfield into the record of a row of a page and applies that row.
    void MarcEdit(int page, const QString &tag, const QString &sub, int row, const QString &value);
    // Adds a subject as a 650 line to the active page's memo.
    void StringGrid5DblClick(const QString &subject);
    // F3: the panel with the memo's selection as search; Esc hides it.
    void openDdcLcPanel(QPlainTextEdit *memo);

    // Applies a record text to a row: sorted, the row rebuilt and ticked, the store written when
    // the page's store box is ticked. Returns the sorted text.
    QString applyRow(int page, int row, const QString &marcText);

    DdcLcPanel *ddcLcPanel() const { return m_panel; }
    // The stored text a row was read with (empty when unknown).
    QString seenText(int page, int row) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildDetailFields();
    void buildBatchControls();
    void wireButtons();
    // A cell edit's record written into the row (and the memo showing it) and applied.
    void writeRecord(int page, int row, const QString &marcText);
    // True when the store took the record.
    // `seenIsbn`: the row's ISBN cell as it was before this apply (the stored column as read).
    bool storeRow(int page, int row, const QString &sortedText, const QString &seenIsbn);
    QSqlDatabase db() const;
    QHash<quint64, QString> &seen(int page);

    TfrmMarcDown *m_window;
    std::function<QSqlDatabase()> m_database;
    // Page 0.
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr,
              *Edit7 = nullptr, *Edit8 = nullptr;
    QLabel *m_totalLabel = nullptr, *m_resultLabel = nullptr;
    // Page 1.
    QPlainTextEdit *Memo1 = nullptr, *Memo3 = nullptr;
    MarcRadioGroup *m_target = nullptr;
    QLabel *m_listCount = nullptr, *m_notFoundCount = nullptr, *m_foundCount = nullptr, *m_totalResult = nullptr;
    DdcLcPanel *m_panel = nullptr;
};

} // namespace mossbank
