#pragma once
// "마크다운로드_kv": searches the second MARC store by detail fields or an ISBN list, lists the
// records in one grid, deletes ticked records from the store and downloads them as one CP949
// exchange file with the 040, 049 and 020 options. Works on a connection of its own, opened on
// first use and removed with the window. Its SQL is in KvMarcStore, its download in
// BuildKvDownload.
#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace mossbank {
class Grid;
class KvMarcStore;
class MarcRadioGroup;
class WindowBusy;
} // namespace mossbank

class TfrmMarcDown_kv : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMarcDown_kv(QWidget *parent = nullptr);
    ~TfrmMarcDown_kv() override;

    // Grid columns (logical numbers; "chk" is column 0, shown after "No").
    enum Column { ColChk = 0, ColNo = 1, ColSno = 2, ColIsbn = 3, ColSrhIsbn = 4, ColMarcStr = 5,
                  ColAuthor = 6, ColPublisher = 7, ColPubYear = 8, ColMarc = 9, ColCount = 10 };

    // "검색" of "상세검색".
    void DetailSearch();
    // "검색" of "isbn일괄검색": a job on the UI thread, the counts shown as it goes.
    void IsbnSearch();
    // "선택삭제".
    void DeleteSelected();
    // "다운로드".
    void Download();
    // A double-click on a grid cell (logical column, grid row).
    void GridDoubleClick(int col, int row);

    // The stored record of a grid row: in "marcStr" after a detail search, in the hidden last
    // column after an ISBN search.
    QString recordOfRow(int row) const;
    bool isSearching() const;

private:
    mossbank::KvMarcStore &store();
    void showRecord(int row);
    void setAllTicks(bool ticked);
    void update040Box();
    void updateCounts();

    QTabWidget *PageControl1 = nullptr;
    QLineEdit *edtIsbn = nullptr;
    QLineEdit *edtTitle = nullptr;
    QLineEdit *edtAuthor = nullptr;
    QLineEdit *edtPublisher = nullptr;
    QLineEdit *edtPubYear = nullptr;
    QLineEdit *edtWorkDate = nullptr;
    QLineEdit *edtWorkDateTo = nullptr;
    mossbank::MarcRadioGroup *rgGubun = nullptr;
    QPushButton *btnDetailSearch = nullptr;
    QPlainTextEdit *memQueryLog = nullptr;
    QPlainTextEdit *memIsbnList = nullptr;
    QLabel *lblIsbnCount = nullptr;
    QPushButton *btnIsbnSearch = nullptr;
    QLabel *lblMarcCount = nullptr;
    QPlainTextEdit *memNotFound = nullptr;
    QLabel *lblNotFoundCount = nullptr;
    mossbank::Grid *StringGrid1 = nullptr;
    QPlainTextEdit *memRecord = nullptr;
    QPushButton *btnSelectAll = nullptr;
    QPushButton *btnUnselectAll = nullptr;
    QPushButton *btnDeleteSelected = nullptr;
    QCheckBox *chk040 = nullptr;
    QLineEdit *edt040 = nullptr;
    QCheckBox *chk049 = nullptr;
    QPlainTextEdit *memRegList = nullptr;
    QCheckBox *chk020 = nullptr;
    QPushButton *btnDownload = nullptr;

    int m_recordColumn = ColMarcStr;
    std::unique_ptr<mossbank::KvMarcStore> m_store;
    mossbank::WindowBusy *m_busy = nullptr;
};
