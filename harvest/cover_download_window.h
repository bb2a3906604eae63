#pragma once
// The cover downloads: one window frame for the seven sources (list, folder, failure list, purge)
// and one worker that fetches a line at a time through the source's CoverSourceRun. The seven
// windows and their workers below are thin: captions and the end of a run differ.
#include "harvest/model/cover_sources.h"
#include "platform/form_worker_thread.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace mossbank {

class WindowBusy;

class CoverDownloadWorker : public TFormWorkerThread {
    Q_OBJECT
public:
    CoverDownloadWorker(CoverSource source, QStringList lines, QString folder, QObject *parent = nullptr);
signals:
    // A file written (its path), for the run's log.
    void written(const QString &path);
protected:
    void Execute() override;
private:
    CoverSource m_source;
    QStringList m_lines;
    QString m_folder;
};

// What differs between the seven windows.
struct CoverWindowKind {
    CoverSource source;
    QString caption;
    QString listTitle;        // the group of Memo1
    QString folderCaption;    // Button3
    bool failuresInMemo;      // Memo2 (else ListBox1)
    QString noticeMemo;       // "Memo2", "Memo3" or "" (end notices in a box)
    QString endText;          // the end notice
    QString savedListName;    // proposed by "목록저장" ("" for none)
    QString savedNotice;      // after "목록저장" ("" for none)
};

class CoverDownloadWindow : public QWidget {
    Q_OBJECT
public:
    explicit CoverDownloadWindow(const CoverWindowKind &kind, QWidget *parent = nullptr);
    ~CoverDownloadWindow() override;

    const CoverWindowKind &kind() const { return m_kind; }
    // The failure list's lines, in order.
    QStringList failures() const;
    bool running() const { return m_worker != nullptr; }
    // The files written by the last run.
    const QStringList &writtenFiles() const { return m_written; }

    void startDownload();
    void chooseFolder();
    void saveFailureList();
    void clearFailures();
    void purgeEmptyFiles();

signals:
    void runEnded();

protected:
    // The worker of this window's class; the frame starts and watches it.
    virtual CoverDownloadWorker *makeWorker(QStringList lines, QString folder);

private:
    void addFailure(const QString &isbn, const QString &reason);
    void setRunning(bool on);
    void notice(const QString &text);

    CoverWindowKind m_kind;
    QPlainTextEdit *m_list = nullptr;
    QLineEdit *m_folder = nullptr;
    QListWidget *m_failureList = nullptr;
    QPlainTextEdit *m_failureMemo = nullptr;
    QPlainTextEdit *m_notices = nullptr;
    QPushButton *m_download = nullptr;
    QPushButton *m_folderButton = nullptr;
    QPushButton *m_saveList = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_purge = nullptr;
    QProgressBar *m_gauge = nullptr;
    QLabel *m_progress = nullptr;
    WindowBusy *m_busy = nullptr;
    QPointer<CoverDownloadWorker> m_worker;
    QStringList m_written;
};

// The seven windows and their workers.
class TAladdin_img_Thread : public CoverDownloadWorker {
    Q_OBJECT
public:
    using CoverDownloadWorker::CoverDownloadWorker;
};
class TBestWebBuy_image_Thread : public CoverDownloadWorker {
    Q_OBJECT
public:
    using CoverDownloadWorker::CoverDownloadWorker;
};
class TBn_img_Thread : public CoverDownloadWorker {
    Q_OBJECT
public:
    using CoverDownloadWorker::CoverDownloadWorker;
};
class TAmazon_Eng_img_Thread : public CoverDownloadWorker {
    Q_OBJECT
public:
    using CoverDownloadWorker::CoverDownloadWorker;
};
class TBooklooker_image_Thread : public CoverDownloadWorker {
    Q_OBJECT
public:
    using CoverDownloadWorker::CoverDownloadWorker;
};
class TAmazon_de_img_Thread : public CoverDownloadWorker {
    Q_OBJECT
public:
    using CoverDownloadWorker::CoverDownloadWorker;
};

class TfrmKbImgDown : public CoverDownloadWindow {
    Q_OBJECT
public:
    explicit TfrmKbImgDown(QWidget *parent = nullptr);
};
class TfrmAladdinImgDown : public CoverDownloadWindow {
    Q_OBJECT
public:
    explicit TfrmAladdinImgDown(QWidget *parent = nullptr);
protected:
    CoverDownloadWorker *makeWorker(QStringList lines, QString folder) override;
};
class TfrmBestWebBuy : public CoverDownloadWindow {
    Q_OBJECT
public:
    explicit TfrmBestWebBuy(QWidget *parent = nullptr);
protected:
    CoverDownloadWorker *makeWorker(QStringList lines, QString folder) override;
};
class TfrmBNimageDown : public CoverDownloadWindow {
    Q_OBJECT
public:
    explicit TfrmBNimageDown(QWidget *parent = nullptr);
protected:
    CoverDownloadWorker *makeWorker(QStringList lines, QString folder) override;
};
class TfrmEngImageAmazon : public CoverDownloadWindow {
    Q_OBJECT
public:
    explicit TfrmEngImageAmazon(QWidget *parent = nullptr);
protected:
    CoverDownloadWorker *makeWorker(QStringList lines, QString folder) override;
};
class TfrmDeutchBookImage : public CoverDownloadWindow {
    Q_OBJECT
public:
    explicit TfrmDeutchBookImage(QWidget *parent = nullptr);
protected:
    CoverDownloadWorker *makeWorker(QStringList lines, QString folder) override;
};
class TfrmDeutchAmazonImg : public CoverDownloadWindow {
    Q_OBJECT
public:
    explicit TfrmDeutchAmazonImg(QWidget *parent = nullptr);
protected:
    CoverDownloadWorker *makeWorker(QStringList lines, QString folder) override;
};

} // namespace mossbank
