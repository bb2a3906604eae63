#pragma once
// The MARC file store's maintenance, the right half of the individual creation window: searches of
// the index ten rows at a time, a stored record loaded for correction and saved back, records marked
// complete, records deleted by number. It reads the host's kind box and ISBN box.
//
// A save writes the record that was loaded, whatever row is current by then, and only while the
// store still holds the text that was read: a correction saved meanwhile by another user is not
// overwritten without a question.
#include "conversion/model/marc_file_store.h"

#include <QHash>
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

class MarcFileStorePanel : public QWidget {
    Q_OBJECT
public:
    // `kindBox` gives the kind code as its current item's data; `isbnBox` the ISBN to match.
    MarcFileStorePanel(QComboBox *kindBox, QLineEdit *isbnBox, QWidget *parent = nullptr);

    void btnStoreMatchClick();
    void btnStoreKeywordClick();
    void btnStoreIsbnClick();
    void btnStoreDateClick();
    void btnStoreEditDateClick();
    void btnStoreNext10Click();
    void DBGrid2CellClick(int row);
    void DBGrid2DoubleClick(int row);
    void Memo7DoubleClick();
    void btnStoreEditSaveClick();
    void btnStoreCompleteClick();
    void btnStoreDeleteClick();

    // The record loaded into Memo2, if any.
    std::optional<qint64> loadedNo() const { return m_loadedNo; }

    QTabWidget *tabStore = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *Edit7 = nullptr;
    QPushButton *btnStoreKeyword = nullptr;
    QPlainTextEdit *Memo9 = nullptr;
    QPlainTextEdit *Memo5 = nullptr;
    QPushButton *btnStoreIsbn = nullptr;
    QPushButton *btnStoreIsbnClear = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QDateEdit *DateTimePicker2 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QPushButton *btnStoreDate = nullptr;
    QPlainTextEdit *Memo7 = nullptr;
    QPushButton *btnStoreDelete = nullptr;
    QPushButton *btnStoreDeleteClear = nullptr;
    QDateEdit *DateTimePicker3 = nullptr;
    QDateEdit *DateTimePicker4 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *btnStoreEditDate = nullptr;
    Grid *DBGrid2 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label15 = nullptr;
    QPushButton *btnStoreNext10 = nullptr;
    QPushButton *btnStoreMatch = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QPushButton *btnStoreComplete = nullptr;
    QPushButton *btnStoreEditSave = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs a search from its first page; `countFirst` fills Label9 from the count statement
    // (`showCount` shows that statement in a box first).
    void runSearch(const MarcIndexQuery &query, bool countFirst, bool showCount = false);
    void appendPage();
    void clearLoaded();
    QString kindCode() const;
    // Saves Memo2 over the loaded record; false when nothing was written.
    bool saveLoaded(bool markChecked);

    QComboBox *m_kindBox = nullptr;
    QLineEdit *m_isbnBox = nullptr;
    std::optional<MarcIndexQuery> m_query;
    qint64 m_lastNo = 0;
    std::optional<qint64> m_loadedNo;
    MarcFileStore::Stored m_loaded; // the stored record and its ISBN column as read
    QHash<quint64, MarcFileStore::Listed> m_shown;  // each grid row's pair as its search read it, by row id
    QHash<qint64, MarcFileStore::Listed> m_listed;  // pairs put into the delete list from the grid, as shown
};

} // namespace mossbank
