#pragma once
// Dated sales notes about customer companies. Whenever it becomes the active window it lists the
// notes of the company chosen in the company administration window, or every note.
#include "shell/admin_actions.h"
#include "shell/admin_rows.h"

#include <QHash>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mossbank {
class Grid;
}

class TfrmYoungUpMng : public QWidget {
    Q_OBJECT
public:
    explicit TfrmYoungUpMng(QWidget *parent = nullptr);

    static const QStringList &noteColumns();

    QComboBox *cbSearchItem = nullptr, *cbSort = nullptr;
    QLineEdit *edKeyword = nullptr;
    QPushButton *btnSearch = nullptr, *btnAdd = nullptr, *btnChange = nullptr, *btnDelete = nullptr;
    QLabel *lblCompanyName = nullptr, *lblCompanyCode = nullptr;
    mossbank::Grid *grdNotes = nullptr;
    QPlainTextEdit *mmHistory = nullptr;

    // What becoming the active window does.
    void FormActivate();
    void searchClick();
    void rowClick(int row);
    void addClick();
    void changeClick();
    void deleteClick();

    static inline const QString kEmpty = QStringLiteral("검색결과가 없습니다. ");
    static inline const QString kAll = QStringLiteral("전체");

protected:
    bool event(QEvent *event) override;

private:
    // The rows in the list, or "no results" when there are none (the list stays blank).
    void showNotes(const mossbank::AdminRows &rows);
    // A message box of this window's own: its closing hands the activation back, which must not
    // count as a new activation.
    void message(const QString &text);
    std::optional<qint64> selectedNo() const;
    // The list row as stored now, in its cells and as last seen; the memo too when `toMemo`.
    void showStoredRow(int row, const mossbank::AdminRow &stored, bool toMemo);
    // A failure told through message() as the failure report.
    mossbank::ActionReport reporter();

    // The notes as read, by grid row id: what a change or delete expects to find stored.
    QHash<quint64, mossbank::AdminRow> m_seen;
    // The note the memo was filled from (a click, or the stored note shown after a miss), as read or
    // as last written here: "수정" writes that note, whichever list row is current meanwhile.
    std::optional<mossbank::AdminRow> m_memoNote;
    // The note as stored or written now: in every list row of its NO and as last seen there.
    void showNoteInRows(const mossbank::AdminRow &note);
    bool m_inMessage = false;
    bool m_deactivatedByOwnBox = false;
};
