#pragma once
// The updater's one window: it makes one update pass on its own after it is first shown, then
// starts the main program with a launch token and closes.
#include "updater/ftp_client.h"
#include "updater/ftp_listing.h"
#include "updater/update_settings.h"
#include "updater/version_info.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QLockFile;

namespace mossbank::updater {

inline const QString kLaunchToken = QStringLiteral(MOSSBANK_LAUNCH_TOKEN);
inline const QString kUpdatedLaunchToken = QStringLiteral(MOSSBANK_UPDATED_LAUNCH_TOKEN);

class TBasicFrm : public QWidget {
    Q_OBJECT
public:
    // programFolder: where the programs live (ends in "/"); empty means the updater's own folder.
    explicit TBasicFrm(const QString &programFolder = {}, QWidget *parent = nullptr);
    ~TBasicFrm() override;

    // The run, once per process; normally started by a zero timer after the first show.
    void FormActivate();

    bool isRunning() const { return m_running; }
    // What the closing step did (for the caller and the tests).
    QString startedToken() const { return m_startedToken; }

signals:
    // The pass and its closing step are over; the window has closed.
    void finished();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormClose();
    bool ConnectServer();
    bool ReadFTP(const QString &path, int depth);
    bool ChangeDir(const QString &path, FtpListing &listing);
    // Empty when the staged main program's stamp is not older than the server's version; else the reason.
    QString olderThanServer(const QString &staged) const;
    bool version_chk();
    void ScanFile_withDB();
    void DownFile();
    void FTPConnected();
    void FTPWork(qint64 AWorkCount);
    void FTPWorkEnd();

    void setStatus(const QString &text);
    void showMessage(const QString &message);
    void refreshScreen();
    void acquireFolderLock();

    // Run state.
    QString DEFAULT_PATH;
    bool bWork = false;
    QString sPath;
    QString sExe;
    QStringList NameList;
    QStringList SizeList;
    QList<bool> ExecList;
    QStringList DownFileU;
    QStringList DownFileN;
    QStringList DownFileS;
    QList<bool> DownFileX;
    qint64 DownTSize = 0;
    QString FileSize = QStringLiteral("0");
    qint64 TotalDSize = 0;
    qint64 TotalFSize = 0;
    TVersionInfo P_ver;

    UpdateSettings m_settings;
    QString m_connectionName;
    std::unique_ptr<FtpClient> FTP;
    std::unique_ptr<QLockFile> m_lock;
    bool m_runQueued = false;
    bool m_running = false;
    bool m_downloadFailed = false;
    // The server's version as this pass read it (empty when it could not): a staged main program
    // older than it is never swapped in, or every start would fetch it again.
    QString m_serverVersion;
    QString m_startedToken;
    QElapsedTimer m_lastRefresh;

    QLineEdit *edWorkLB = nullptr;
    QLabel *TotalSize = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *NowWork = nullptr;
    QProgressBar *ProgressBar2 = nullptr;
    QLabel *DownSize = nullptr;
};

// Sets a bar to value of maximum, scaled so that the maximum fits an int and is never 0.
void setBarProgress(QProgressBar *bar, qint64 value, qint64 maximum);

} // namespace mossbank::updater
