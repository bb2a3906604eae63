#pragma once
// "마크파일 파싱/업로드": loads MARC exchange files into the upload grid, lets the user check and
// correct them, and uploads the ticked rows into MARCTEXT for the user's company. The upload, the
// duplicate marking and the scratch copy run in a worker thread on copies of the rows; rows are
// named by their grid ids, so sorts and edits meanwhile change nothing the job decides.
#include "marclist/model/marc_store_uploader.h"
#include "marclist/model/upload_logs.h"

#include <QSet>
#include <memory>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeView;
class QFileSystemModel;
class QStringListModel;

namespace mossbank {
class Grid;
class MarcRadioGroup;
class WindowBusy;
} // namespace mossbank

class TfrmMarcUpload : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMarcUpload(QWidget *parent = nullptr);
    ~TfrmMarcUpload() override;

    // The folder the logs go to (beside the program unless set).
    void setLogFolder(const QString &folder);
    void setFolder(const QString &folder);
    QString folder() const { return m_folder; }

    void Adv_marcfileOpenClick();
    void Adv_marcUpdateClick();
    void AdvAutoMARCUpdateClick();
    void AdvGlassButton1Click();
    void AdvTmpsaveClick();
    void AdvTmpopenClick();
    void AdvDupCheckClick();
    void AdvDelrowClick();
    void AdvGlassButton36Click();
    void Button4Click();
    void Button29Click();
    void advbtn_mrc_downClick();
    void advbtn_kyoYulgi_downClick();
    void advbtn_error_checkClick();

    // Uploads the ticked rows in the worker; `uploadFinished` tells the end.
    void MarcUpdating(int count);
    bool isRowFlagged(int row) const;
    bool isRowDuplicate(int row) const;
    bool isBusy() const;

signals:
    // An upload ended: finished (no error, no stop), rows written, rows left out.
    void uploadFinished(bool finished, int written, int leftOut);
    // The duplicate marking, the scratch copy or a batch over files ended.
    void jobFinished();

private:
    // The folder last shown in the tree during this run (empty before the first).
    static QString &lastUploadFolder();
    QList<mossbank::UploadRow> tickedRows() const;
    // Loads the file into the grid; returns what went wrong with its records ("" when nothing).
    QString fillFromLoaded(const QString &path);
    // Row colours: red for a flagged row, yellow for a duplicate, none otherwise.
    void paintRow(quint64 id);
    struct BatchState;
    void batchNext();
    void batchEnd(bool complete);
    void showLog();
    void showStartTime();
    void uploadEnded(const mossbank::UploadResult &result, const QString &fileName);

    mossbank::Grid *AdvColumnGrid1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QCheckBox *CB_UTF8 = nullptr;
    QCheckBox *CB_RegnumAdd = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QTreeView *FolderTree = nullptr;
    QListView *FileList = nullptr;
    QFileSystemModel *m_folders = nullptr;
    bool m_keepFolderInView = true; // until the user scrolls or clicks in the tree
    QStringListModel *m_files = nullptr;
    QPlainTextEdit *MarcViewMemo = nullptr;
    QPlainTextEdit *LogMemo = nullptr;
    mossbank::MarcRadioGroup *DownTypeGroup = nullptr;
    QLabel *StatusLabel = nullptr;
    QLabel *ProgressPanel = nullptr;
    QLabel *CountLabel = nullptr;
    QLabel *RowCounterLabel = nullptr;
    QLabel *FileCountLabel = nullptr;
    QLabel *StartTimeLabel = nullptr;
    QProgressBar *ProgressGauge = nullptr;
    QPushButton *Adv_marcfileOpen = nullptr, *Adv_marcUpdate = nullptr, *AdvAutoMARCUpdate = nullptr,
                *AdvGlassButton1 = nullptr, *AdvTmpsave = nullptr, *AdvTmpopen = nullptr, *AdvDupCheck = nullptr,
                *AdvDelrow = nullptr, *AdvGlassButton36 = nullptr, *Button4 = nullptr, *Button29 = nullptr,
                *advbtn_mrc_down = nullptr, *advbtn_kyoYulgi_down = nullptr, *advbtn_error_check = nullptr;

    QString m_folder;
    mossbank::UploadLogs m_logs;
    QSet<quint64> m_flagged;    // grid ids of damaged or replaced-character rows
    QSet<quint64> m_duplicates; // grid ids marked by the duplicate check
    quint64 m_memoRow = 0;      // the grid id whose MARC text the memo shows
    mossbank::WindowBusy *m_busy = nullptr;
    std::unique_ptr<BatchState> m_batch; // set while a batch over files runs
};
