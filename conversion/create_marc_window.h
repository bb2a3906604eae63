#pragma once
// "개별 MARC생성/업데이트": finds INFO_BOOK rows by registration date or by an ISBN list, builds the
// clicked row's record into Memo1 and files it in the MARC file store (MARCFILE/MARCSCH), or over
// the stored record of the same book after a question. The right half is the store's maintenance
// panel, `rightPanel`.
//
// Every value a create writes comes from the row last clicked, never from the grid's current
// row: moving the selection with the keyboard after a click must not file one book under
// another's ISBN.
#include "conversion/model/info_book_record_builder.h"
#include "platform/grid_model.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace mossbank {
class Grid;
class MarcFileStorePanel;
}

class TfrmCreateMarc : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCreateMarc(QWidget *parent = nullptr);

    void btnInfoDateSearchClick();
    void btnInfoIsbnSearchClick();
    void btnInfoNext10Click();
    void DBGrid1CellClick(int row);
    void btnCreateMarcClick();

    // The builder's run on the open row: the window's 040 box and agency, the author-mark tables
    // of the shared connection.
    mossbank::InfoBookBuild getRawMarc(const mossbank::InfoBookRow &row, int nSrchno) const;

    QComboBox *ComboBox1 = nullptr;
    QTabWidget *tabInfoSearch = nullptr;
    QDateEdit *DateTimePicker5 = nullptr;
    QDateEdit *DateTimePicker6 = nullptr;
    QPushButton *btnInfoDateSearch = nullptr;
    QPlainTextEdit *Memo3 = nullptr;
    QPushButton *btnInfoIsbnSearch = nullptr;
    QPushButton *btnInfoClear = nullptr;
    mossbank::Grid *DBGrid1 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label13 = nullptr;
    QPushButton *btnInfoNext10 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QComboBox *Author_code_combo = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QPushButton *btnCreateMarc = nullptr;
    mossbank::MarcFileStorePanel *rightPanel = nullptr;

private:
    void showSearch(qint64 count, mossbank::GridChunk &&rows, int recordOffset);
    void setAgencyBoxEnabled(bool on);
    // Asks, then replaces the stored record (nothing when the user cancels).
    void askAndUpdate(const QString &isbn, const QString &record, const QString &today);

    // The row last clicked and built since the last search.
    std::optional<mossbank::InfoBookRow> m_clicked;
};

// The open window, if any.
extern QPointer<TfrmCreateMarc> frmCreateMarc;
