/*
 * Runs one update pass in a small progress window and then starts the main program. Showing the
 * window queues FormActivate, which takes the folder lock, reads the FTP tree into parallel lists,
 * compares the database's version with the installed program's and downloads when the server's is
 * newer. FormClose then decides whether a staged copy of the main program replaces the installed
 * one, and launches the result. Failures are shown as messages and the pass still goes on to
 * FormClose, with m_downloadFailed holding back the swap. The work runs on the UI thread, so long
 * steps call refreshScreen to keep the window painted.
 */
#include "updater/basic_form.h"

#include "updater/staged_program_check.h"

#include "updater/part_file.h"
#include "updater/update_dialogs.h"
#include "updater/update_paths.h"
#include "updater/version_check.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QProgressBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <climits>
#include <exception>

namespace mossbank::updater {

namespace {
const QString kFailed = QStringLiteral("처리 실패!!!\r\n");
const QString kUpdaterKept = QStringLiteral("지금의 업데이트 프로그램을 그대로 씁니다.");

// Numbers the database connections, so that two windows in one process do not share a connection
// or remove each other's.
int connectionSerial = 0;

QLabel *addLabel(QWidget *parent, const QString &text, const QRect &geometry,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    return label;
}

QProgressBar *addBar(QWidget *parent, const QString &name, const QString &colour, const QRect &geometry)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setGeometry(geometry);
    bar->setTextVisible(false);
    // An empty bar needs the range 0 to 1; with 0 to 0 Qt would draw its moving busy indicator.
    bar->setRange(0, 1);
    bar->setValue(0);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: white; border: 1px solid #8a7a4a; }"
                                      "QProgressBar::chunk { background: %1; }")
                           .arg(colour));
    return bar;
}

QString pair(qint64 done, qint64 all)
{
    return QStringLiteral("%1 / %2").arg(done).arg(all);
}
} // namespace

void setBarProgress(QProgressBar *bar, qint64 value, qint64 maximum)
{
    // A maximum of 0 draws a busy bar: nothing to do shows as done. A total beyond int is scaled down.
    if (maximum <= 0) {
        bar->setRange(0, 1);
        bar->setValue(1);
        return;
    }
    // QProgressBar counts in int, so both numbers are halved together until the maximum fits. A
    // maximum of 3000000000 with a value of 1500000000 takes one shift and becomes 1500000000 and
    // 750000000, still half full.
    int shift = 0;
    while ((maximum >> shift) > INT_MAX)
        ++shift;
    const int max = int(maximum >> shift);
    // The bar ignores a value outside its range, so without the clamp a file longer than its
    // listed size would leave it standing still.
    const int pos = int(std::clamp<qint64>(value >> shift, 0, max));
    if (bar->maximum() != max || bar->minimum() != 0)
        bar->setRange(0, max);
    bar->setValue(pos);
}

TBasicFrm::TBasicFrm(const QString &programFolder, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BasicFrm"));
    setWindowTitle(QStringLiteral("Mossbank 자동업데이트..."));
    setFixedSize(490, 229);

    DEFAULT_PATH = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    // Local paths are built by plain concatenation, so the folder must end in a slash: /opt/app
    // becomes /opt/app/.
    if (!DEFAULT_PATH.endsWith(QLatin1Char('/')))
        DEFAULT_PATH += QLatin1Char('/');

    addLabel(this, QStringLiteral("작업 : "), QRect(16, 16, 60, 22));
    edWorkLB = new QLineEdit(this);
    edWorkLB->setObjectName(QStringLiteral("edWorkLB"));
    edWorkLB->setReadOnly(true);
    edWorkLB->setFrame(false);
    edWorkLB->setFocusPolicy(Qt::NoFocus);
    edWorkLB->setGeometry(76, 16, 398, 22);

    addLabel(this, QStringLiteral("전체"), QRect(16, 52, 60, 20));
    TotalSize = addLabel(this, QStringLiteral("0 / 0"), QRect(190, 52, 284, 20), Qt::AlignRight | Qt::AlignVCenter);
    TotalSize->setObjectName(QStringLiteral("TotalSize"));
    ProgressBar1 = addBar(this, QStringLiteral("ProgressBar1"), QStringLiteral("#1f4fd8"), QRect(16, 76, 458, 20));

    addLabel(this, QStringLiteral("현재 : "), QRect(16, 116, 60, 20));
    NowWork = addLabel(this, QString(), QRect(76, 116, 398, 20));
    NowWork->setObjectName(QStringLiteral("NowWork"));
    ProgressBar2 = addBar(this, QStringLiteral("ProgressBar2"), QStringLiteral("#d82020"), QRect(16, 142, 458, 20));
    DownSize = addLabel(this, QStringLiteral("0 / 0"), QRect(190, 168, 284, 20), Qt::AlignRight | Qt::AlignVCenter);
    DownSize->setObjectName(QStringLiteral("DownSize"));

    m_settings = UpdateSettings::fromEnvironment();
    m_connectionName = QStringLiteral("SQLConn-%1").arg(++connectionSerial);
    FormCreate();
}

TBasicFrm::~TBasicFrm()
{
    FTP.reset();
    {
        // The handle lives in its own block because removeDatabase needs the QSqlDatabase copies
        // of the connection gone; otherwise Qt warns that it is still in use.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

void TBasicFrm::showMessage(const QString &message)
{
    updateDialogs().message(this, message);
}

void TBasicFrm::setStatus(const QString &text)
{
    edWorkLB->setText(text);
    refreshScreen();
}

void TBasicFrm::refreshScreen()
{
    // The pass runs on the UI thread: let the window paint, but take no input meanwhile.
    m_lastRefresh.restart();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TBasicFrm::FormCreate()
{
    // The constructor calls this, so a failure message appears before the window itself. The
    // failure is not final: the settings stay with the named connection and version_chk tries to
    // open it again.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_connectionName);
    db.setHostName(m_settings.dbHost);
    db.setPort(m_settings.dbPort);
    db.setDatabaseName(m_settings.dbName);
    db.setUserName(m_settings.dbUser);
    db.setPassword(m_settings.dbPassword);
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(m_settings.dbConnectTimeoutSeconds));
    if (!db.open()) {
        const QString reason = db.lastError().text();
        db.close();
        showMessage(QStringLiteral("DB연결 실패!!!\r\n") + reason);
    }
}

void TBasicFrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // bWork covers a pass that has already begun, m_runQueued one that still waits on the timer;
    // together they keep a repeated show from starting a second pass. The zero timer lets the show
    // event finish before the long work begins.
    if (!bWork && !m_runQueued) {
        m_runQueued = true;
        QTimer::singleShot(0, this, &TBasicFrm::FormActivate);
    }
}

void TBasicFrm::closeEvent(QCloseEvent *event)
{
    // Closing half-way would leave the folder mid-update; the pass closes the window itself.
    if (m_running)
        event->ignore();
    else
        event->accept();
}

void TBasicFrm::acquireFolderLock()
{
    m_lock = std::make_unique<QLockFile>(DEFAULT_PATH + kLockFileName);
    // Only a dead holder makes the lock stale, however long a pass takes.
    m_lock->setStaleLockTime(0);
    // Waits without a time limit while another process holds the folder, in slices of 100 ms so
    // that the window still paints. Two updaters on one folder thus take turns.
    while (!m_lock->tryLock(100)) {
        if (m_lock->error() != QLockFile::LockFailedError)
            break; // a folder we cannot write to: the pass will say so file by file
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void TBasicFrm::FormActivate()
{
    // One pass per window: bWork stays set after the pass, while m_running covers only the pass
    // itself and makes closeEvent refuse.
    if (bWork)
        return;
    bWork = true;
    m_running = true;
    sExe = kMainProgram;

    acquireFolderLock();

    NameList.clear();
    SizeList.clear();
    ExecList.clear();
    DownFileU.clear();
    DownFileN.clear();
    DownFileS.clear();
    DownFileX.clear();
    DownTSize = 0;
    FileSize = QStringLiteral("0");
    m_downloadFailed = false;
    m_serverVersion.clear();

    // Every way out of the pass ends in the closing step, which starts the main program.
    try {
        setStatus(QStringLiteral("서버에 접속중입니다."));
        // A failed connection only brings a message; control falls through to FormClose, so an
        // installed program still starts.
        if (!ConnectServer()) {
            showMessage(QStringLiteral("Update서버에 연결할수 없습니다.\r\r인터넷이 연결이 되어 있지 않거나\r\r"
                                       "서버에 접속할수 없는 계정입니다.\r"));
        } else {
            setStatus(QStringLiteral("UPDATE를 위해 정보를 수집중에 있습니다."));
            sPath = QStringLiteral("/");
            // A tree read only in part is not used: false from ReadFTP skips the version check and
            // the downloads, as does an empty list.
            if (ReadFTP(sPath, 0) && !NameList.isEmpty()) {
                setStatus(QStringLiteral("UPDATE할 파일의 목록을 작성중입니다."));
                ScanFile_withDB();
            }
        }
    } catch (const std::exception &e) {
        m_downloadFailed = true; // swap nothing: the next start tries again
        showMessage(kFailed + QString::fromLocal8Bit(e.what()));
    }

    if (FTP)
        FTP->quit();
    FTP.reset();
    NameList.clear();
    SizeList.clear();
    ExecList.clear();
    DownFileU.clear();
    DownFileN.clear();
    DownFileS.clear();
    DownFileX.clear();

    // FormClose runs before the lock is given up, so an updater waiting for it cannot write to the
    // folder while the staged copy is checked and renamed. m_running must be false before close(),
    // or closeEvent would ignore the request.
    FormClose();
    m_lock.reset(); // unlocks
    m_running = false;
    close();
    emit finished();
}

bool TBasicFrm::ConnectServer()
{
    FTP = std::make_unique<FtpClient>(m_settings);
    const FtpClient::Result r = FTP->connectServer();
    if (!r.ok)
        return false;
    FTPConnected();
    return true;
}

void TBasicFrm::FTPConnected()
{
    setStatus(QStringLiteral("서버에 접속되었습니다.."));
}

// Fetches and parses the listing of path. False means the listing itself failed; lines that cannot
// be parsed are reported, five at most, and the readable entries are still used.
bool TBasicFrm::ChangeDir(const QString &path, FtpListing &listing)
{
    QByteArray reply;
    const FtpClient::Result r = FTP->list(path, reply);
    if (!r.ok) {
        showMessage(kFailed + path + QStringLiteral(": ") + r.error);
        return false;
    }
    listing = parseListing(reply);
    if (!listing.unreadableLines.isEmpty()) {
        showMessage(kFailed + path + QStringLiteral(": ") + QStringLiteral("읽을 수 없는 목록 줄\r\n")
             + listing.unreadableLines.mid(0, 5).join(QStringLiteral("\r\n")));
    }
    refreshScreen();
    return true;
}

// Walks the tree depth first, from the last entry of each listing to the first, and fills
// NameList, SizeList and ExecList in step, so one index means the same file in all three. path
// must end in a slash: from / a file a.txt is stored as /a.txt and a folder sub is read as /sub/.
// An unacceptable name is reported and skipped, but a failed listing or an unusable local folder
// returns false through all levels and ends the walk.
bool TBasicFrm::ReadFTP(const QString &path, int depth)
{
    FtpListing listing;
    if (!ChangeDir(path, listing))
        return false;
    for (qsizetype i = listing.items.size() - 1; i >= 0; --i) {
        const FtpItem &item = listing.items.at(i);
        if (item.type != FtpItem::Type::File && item.type != FtpItem::Type::Folder)
            continue;
        // A listed name becomes a local file or folder: it must stay one name inside the folder.
        if (!isSafeRemoteName(item.name)) {
            showMessage(kFailed + path + item.name);
            continue;
        }
        if (item.type == FtpItem::Type::File) {
            NowWork->setText(item.name);
            NameList << path + item.name;
            SizeList << QString::number(item.size);
            ExecList << item.executable;
            continue;
        }
        const QString remote = path + item.name;
        // The root has depth 0, so a limit of 3 would read depths 0, 1 and 2 and skip folders
        // found at depth 2. This also ends the recursion on a tree that loops back into itself.
        if (depth + 1 >= kMaxTreeDepth) {
            showMessage(kFailed + remote + QStringLiteral(": 폴더 단계가 너무 깊습니다"));
            continue;
        }
        // Cutting off the length of sPath, a single slash, turns /sub/x into sub/x, which fits
        // behind the slash that ends DEFAULT_PATH.
        const QString local = DEFAULT_PATH + remote.mid(sPath.size());
        if (!staysInside(DEFAULT_PATH, local)) {
            showMessage(kFailed + remote);
            continue;
        }
        const QFileInfo info(local);
        // exists() follows links, so a dangling link looks absent; the isSymLink test sends it to
        // the refusal below instead of to mkdir. A link to a real folder is refused as well, since
        // writing through it would leave the program folder's own tree.
        if (!info.exists() && !info.isSymLink()) {
            // mkdir makes a single level, which is enough because a parent is handled before its
            // children. This happens before the version check, so new folders can appear even when
            // no file is downloaded.
            if (!QDir().mkdir(local)) {
                showMessage(kFailed + local + QStringLiteral(": 폴더를 만들 수 없습니다"));
                return false;
            }
        } else if (!info.isDir() || info.isSymLink()) {
            showMessage(kFailed + local + QStringLiteral(": 폴더가 아닙니다"));
            return false;
        }
        if (!ReadFTP(remote + QLatin1Char('/'), depth + 1))
            return false;
    }
    return true;
}

// Takes the server's version from the database and the local one from the installed main program,
// and returns whether the server's is newer. A database failure or a missing row leaves the server
// version empty, and the comparison still runs with it. The value stays in m_serverVersion, where
// olderThanServer needs it after the downloads.
bool TBasicFrm::version_chk()
{
    QString server_version;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QString failure;
    if (!db.isOpen() && !db.open()) {
        failure = db.lastError().text();
    } else {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("select * from version where TARGET ='marc'"))) {
            failure = query.lastError().text();
        } else {
            if (query.next())
                server_version = query.value(QStringLiteral("version")).toString();
            if (server_version.isEmpty())
                showMessage(QStringLiteral("서버테이블에 버전정보가 없습니다."));
        }
    }
    if (!failure.isEmpty()) {
        showMessage(kFailed + failure);
        db.close();
        server_version.clear();
    }

    m_serverVersion = server_version;
    ExeGetFileVersionInfo(DEFAULT_PATH + kMainProgram, P_ver);
    const QString local_version = versionWithoutDots(P_ver.FileVersion);
    const bool newer = isServerVersionNewer(server_version, local_version);
    if (newer)
        showMessage(QStringLiteral("신규 업데이트 사항이 있습니다. 업데이트를 진행합니다."));
    return newer;
}

void TBasicFrm::ScanFile_withDB()
{
    if (!version_chk()) {
        showMessage(QStringLiteral("새롭게 업데이트 할 내용이 없습니다."));
        return;
    }
    // The main program comes last: it is swapped in only when everything else has arrived.
    qsizetype mainIndex = -1;
    // Adds one listed file to the four download lists, which must stay in step because DownFile
    // reads them by one index. A file without a local path is reported and left out of both the
    // lists and DownTSize, so the overall bar does not count bytes that will not come. Staged
    // programs are marked executable even when the listing does not say so.
    auto plan = [this](qsizetype i) {
        const QString &remote = NameList.at(i);
        const QString local = localPathFor(DEFAULT_PATH, remote);
        if (local.isEmpty()) {
            showMessage(kFailed + remote);
            return;
        }
        NowWork->setText(remote.mid(sPath.size()));
        DownFileU << remote;
        DownFileN << local;
        DownFileS << SizeList.at(i);
        DownFileX << (ExecList.at(i) || isStagedProgram(remote));
        DownTSize += SizeList.at(i).toLongLong();
    };
    for (qsizetype i = 0; i < NameList.size(); ++i) {
        // Only the copy in the root folder is held back; a file of the same name in a subfolder is
        // planned in its normal place.
        if (NameList.at(i) == QLatin1Char('/') + kMainProgram)
            mainIndex = i;
        else
            plan(i);
    }
    if (mainIndex >= 0)
        plan(mainIndex);
    setStatus(QStringLiteral("UPDATE FILE을 다운로드 받고 있습니다."));
    DownFile();
}

// Fetches the planned files one by one, each through a PartFile that is committed only after its
// transfer succeeded. A failure sets m_downloadFailed and the loop goes on with the next file,
// unless result.repeats ends it. Because the main program is planned last, any earlier failure is
// known when its turn comes, and it is then not fetched.
void TBasicFrm::DownFile()
{
    if (DownFileU.isEmpty())
        return;
    TotalDSize = 0;
    TotalFSize = 0;
    setBarProgress(ProgressBar1, 0, DownTSize);
    TotalSize->setText(pair(TotalDSize, DownTSize));

    for (qsizetype i = 0; i < DownFileU.size(); ++i) {
        const QString &remote = DownFileU.at(i);
        if (m_downloadFailed && remote == QLatin1Char('/') + kMainProgram)
            break; // retried whole by the next start
        FileSize = DownFileS.at(i);
        const qint64 size = FileSize.toLongLong();
        NowWork->setText(remote);
        DownSize->setText(QStringLiteral("0 / ") + FileSize);
        setBarProgress(ProgressBar2, 0, size);
        TotalFSize = 0;
        refreshScreen();

        const QString target = downloadTarget(remote, DownFileN.at(i));
        QString error;
        FtpClient::Result result;
        // The check is made on the path that will be written, which need not be the planned local
        // name.
        if (!staysInside(DEFAULT_PATH, target)) {
            result.ok = false;
            result.error = target;
        } else {
            PartFile part(target);
            if (!part.open(&error)) {
                result.ok = false;
                result.error = error;
                // Ends the loop after this one message, instead of showing one for each remaining
                // file.
                result.repeats = true;
            } else {
                const FtpClient::Progress progress = [this](qint64 bytes) { FTPWork(bytes); };
                result = FTP->download(remote, part.fd(), progress);
                if (result.ok) {
                    const unsigned mode = DownFileX.at(i) ? 0755 : 0644;
                    if (!part.commit(size, mode, &error)) {
                        result.ok = false;
                        result.error = error;
                    }
                }
            }
        }
        if (result.ok) {
            // Only finished files count here, and FTPWork adds the bytes of the current one. With
            // 1000 bytes planned, 300 finished and 200 of a 500 byte file received, it shows 500 /
            // 1000 overall and 200 / 500 for the file. A failed file adds nothing, so the total
            // then ends short.
            TotalDSize += size;
            setBarProgress(ProgressBar1, TotalDSize, DownTSize);
            TotalSize->setText(pair(TotalDSize, DownTSize));
            FTPWorkEnd();
            continue;
        }
        m_downloadFailed = true;
        showMessage(kFailed + result.error);
        if (result.repeats)
            break;
    }
}

void TBasicFrm::FTPWork(qint64 AWorkCount)
{
    // Stored even when the repaint below is skipped, so the count is current whenever one happens.
    // refreshScreen restarts the clock, so a status change also puts off the next repaint.
    TotalFSize = AWorkCount;
    // Repaint at most every 100 ms: the transfer calls in far more often.
    if (m_lastRefresh.isValid() && m_lastRefresh.elapsed() < 100)
        return;
    setBarProgress(ProgressBar1, TotalFSize + TotalDSize, DownTSize);
    setBarProgress(ProgressBar2, TotalFSize, FileSize.toLongLong());
    TotalSize->setText(pair(TotalFSize + TotalDSize, DownTSize));
    DownSize->setText(pair(TotalFSize, FileSize.toLongLong()));
    refreshScreen();
}

// Draws the full count itself, since the last FTPWork call may have come within the 100 ms and
// drawn nothing.
void TBasicFrm::FTPWorkEnd()
{
    DownSize->setText(FileSize + QStringLiteral(" / ") + FileSize);
    setBarProgress(ProgressBar2, FileSize.toLongLong(), FileSize.toLongLong());
    refreshScreen();
}

// Returns an empty string when the staged copy may go in, otherwise the message to show.
// m_serverVersion comes from this pass and is empty when no version check ran or its query failed.
QString TBasicFrm::olderThanServer(const QString &staged) const
{
    // Compared as the next start's version check compares: then it finds nothing new.
    const QString stamp = readFileVersionStamp(staged);
    if (!isServerVersionNewer(m_serverVersion, versionWithoutDots(stamp)))
        return {};
    return QStringLiteral("받은 프로그램 파일의 버전(%1)이 서버의 버전(%2)보다 낮아 바꾸지 않았습니다.")
        .arg(stamp, m_serverVersion);
}

// Settles what is staged in the folder, then starts the main program as a detached process. The
// order matters: the staged updater is checked first because the main program acts on it once it
// runs, and the swap precedes the launch so that the new program is the one started. This step
// also runs after a failed pass.
void TBasicFrm::FormClose()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    sExe = DEFAULT_PATH + kMainProgram;
    const QString staged = sExe + kStagedSuffix;
    const bool mainExists = QFileInfo(sExe).isFile();
    const bool stagedExists = QFileInfo(staged).isFile();
    QString token = kLaunchToken;

    // The main program swaps the staged updater in at its next start. One that cannot run here
    // would leave every later start without an updater, and so without a way to fetch the mend:
    // it is dropped now and the working one stays.
    const QString stagedUpdater = DEFAULT_PATH + kUpdaterProgram + kStagedSuffix;
    if (QFileInfo(stagedUpdater).isFile()) {
        if (const QString fault = stagedUpdaterFault(stagedUpdater); !fault.isEmpty()) {
            QFile::remove(stagedUpdater);
            showMessage(kFailed + kUpdaterProgram + QStringLiteral(": ") + fault + QStringLiteral("\r\n") +
                        kUpdaterKept);
        }
    }

    // A staged copy only ever appears complete (renamed from its part file). It is not swapped in
    // after a failed download, so the next start fetches the whole tree again; but a folder
    // without a main program takes it in any case.
    if (stagedExists && (!m_downloadFailed || !mainExists)) {
        QString error;
        // A broken download is never swapped over a working program, nor one older than the
        // server's version (the next start would fetch it again, for ever): it is dropped and the
        // old program starts as it is.
        QString fault = stagedProgramFault(staged);
        // Without an installed program there is nothing to compare with or fall back on, so an
        // older staged copy is accepted once stagedProgramFault finds nothing.
        if (fault.isEmpty() && mainExists)
            fault = olderThanServer(staged);
        if (!fault.isEmpty()) {
            QFile::remove(staged);
            showMessage(kFailed + fault);
        } else if (renameOver(staged, sExe, &error)) {
            showMessage(QStringLiteral("업데이트 완료-업데이트 내역을 확인하세요.!!!"));
            // Only a completed swap changes the token. After a dropped copy or a failed rename the
            // old program starts with kLaunchToken, and after a failed rename the staged file is
            // not removed here.
            token = kUpdatedLaunchToken;
        } else {
            showMessage(kFailed + error);
        }
    }
    // Looked up again rather than taken from mainExists, because the rename may just have put the
    // program there.
    if (!QFileInfo(sExe).isFile()) {
        showMessage(sExe + QStringLiteral("응용 프로그램을 찾을수가 없습니다."));
        return;
    }
    QProcess process;
    process.setProgram(sExe);
    process.setArguments({token});
    // The main program resolves its staged files by bare names: its folder is its working folder.
    process.setWorkingDirectory(DEFAULT_PATH);
    if (!process.startDetached()) {
        showMessage(kFailed + sExe + QStringLiteral(": ") + process.errorString());
        return;
    }
    // Set only once the start has succeeded; both early returns above leave it as it was.
    m_startedToken = token;
}

} // namespace mossbank::updater
