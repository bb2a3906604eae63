/*
 * Fetches book covers for a list of lines into a folder. startDownload checks the list and the
 * folder, asks the virtual makeWorker for a worker and wires its signals; the worker takes the
 * lines in order and reports written paths, failures and progress, which fill the window's log,
 * failure view and gauge. m_worker marks a run: it is set in startDownload, cleared once the
 * thread has finished, and blocks a second start in between. The subclasses at the end pass a
 * CoverWindowKind to the frame and, except for Kyobo, name their own worker type.
 */
#include "harvest/cover_download_window.h"

#include "harvest/model/bookstore_lists.h"
#include "platform/http_client.h"
#include "platform/safe_file.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/window_busy.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <unistd.h>

namespace mossbank {

CoverDownloadWorker::CoverDownloadWorker(CoverSource source, QStringList lines, QString folder, QObject *parent)
    : TFormWorkerThread(parent), m_source(source), m_lines(std::move(lines)), m_folder(std::move(folder))
{
}

// Stop requests are honoured at three points: before each line, inside fetchItem through the
// callback, and right after it. A result that comes back after a stop is dropped, so an
// interrupted line is not listed as a failure.
void CoverDownloadWorker::Execute()
{
    const CoverSourceRun run(m_source);
    const int total = m_lines.size();
    for (int i = 0; i < total && !stopAsked(); ++i) {
        HttpClient client; // a fresh client per line: no cookie of one book reaches the next
        const CoverItemOutcome o = run.fetchItem(client, m_lines.at(i), m_folder, [this] { return stopAsked(); });
        if (o.kind == CoverItemOutcome::Skipped)
            continue;
        if (stopAsked())
            return;
        if (o.kind == CoverItemOutcome::Written)
            emit written(o.file);
        else
            reportFailure(m_lines.at(i).trimmed(), o.reason);
        reportProgress(i + 1, total);
    }
}

namespace {

QPushButton *button(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    return b;
}

// Why a folder cannot take the covers; "" when it can.
QString folderProblem(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("폴더가 없습니다: %1").arg(folder);
    if (!info.isDir())
        return QStringLiteral("폴더가 아닙니다: %1").arg(folder);
    // Creating a file in a directory takes both write and search permission, hence the two flags.
    // encodeName turns the path into the bytes that the POSIX call expects.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("쓸 수 없는 폴더입니다: %1 (%2)").arg(folder, FileErrorReason(errno));
    return QString();
}

} // namespace

CoverDownloadWindow::CoverDownloadWindow(const CoverWindowKind &kind, QWidget *parent)
    : QWidget(parent), m_kind(kind)
{
    // Closing the window deletes it, so it has to be created with new, and a pointer to it must
    // not be used after the close unless it is guarded.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kind.caption);
    const bool kyobo = kind.source == CoverSource::Kyobo;

    auto *listBox = new QGroupBox(kind.listTitle);
    m_list = new QPlainTextEdit;
    m_list->setObjectName(QStringLiteral("Memo1"));
    (new QVBoxLayout(listBox))->addWidget(m_list);

    auto *folderBox = new QGroupBox(QStringLiteral("이미지 다운로드"));
    m_folder = new QLineEdit;
    m_folder->setObjectName(QStringLiteral("Edit2"));
    // setRunning leaves this field alone for the same source; otherwise the end of a run would
    // make it editable.
    if (kind.source == CoverSource::BestWebBuys)
        m_folder->setReadOnly(true); // set by the folder button only
    m_folderButton = button(QStringLiteral("Button3"), kind.folderCaption);
    auto *folderRow = new QHBoxLayout(folderBox);
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_folderButton);

    auto *failureLabel = new QLabel(QStringLiteral("미검색 isbn"));
    QWidget *failureWidget = nullptr;
    // Exactly one of m_failureMemo and m_failureList is created, and the other stays null.
    // failures, addFailure and clearFailures choose their branch by that pointer, so both must not
    // be set.
    if (kind.failuresInMemo) {
        m_failureMemo = new QPlainTextEdit;
        m_failureMemo->setObjectName(QStringLiteral("Memo2"));
        m_failureMemo->setReadOnly(true);
        failureWidget = m_failureMemo;
    } else {
        m_failureList = new QListWidget;
        m_failureList->setObjectName(QStringLiteral("ListBox1"));
        failureWidget = m_failureList;
    }

    // The object name Button2 belongs to the download button in the Kyobo window and to the purge
    // button in the others, so a lookup by name gives a different action depending on the source.
    m_download = button(kyobo ? QStringLiteral("Button2") : QStringLiteral("BtnImgDown"), QStringLiteral("다운로드"));
    m_saveList = button(QStringLiteral("Button4"), QStringLiteral("목록저장"));
    m_clear = button(QStringLiteral("Button5"), QStringLiteral("Clear"));
    if (!kyobo)
        m_purge = button(QStringLiteral("Button2"), QStringLiteral("삭제 0 byte File"));

    m_gauge = new QProgressBar;
    m_gauge->setObjectName(QStringLiteral("Gauge2"));
    m_gauge->setOrientation(Qt::Vertical);
    m_gauge->setValue(0);
    m_progress = new QLabel;
    m_progress->setObjectName(QStringLiteral("Label7"));

    // The notice memo may be called Memo2 only where the failures go to the list box, since the
    // failure memo has that name too. The kinds below keep to this: Best Web Buy pairs the list
    // box with Memo2, Barnes & Noble pairs the failure memo with Memo3.
    if (!kind.noticeMemo.isEmpty()) {
        m_notices = new QPlainTextEdit;
        m_notices->setObjectName(kind.noticeMemo);
        m_notices->setReadOnly(true);
        m_notices->setMaximumHeight(70);
    }

    auto *right = new QVBoxLayout;
    right->addWidget(folderBox);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_download);
    if (m_purge)
        buttons->addWidget(m_purge);
    buttons->addStretch();
    right->addLayout(buttons);
    right->addWidget(failureLabel);
    right->addWidget(failureWidget, 1);
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(m_saveList);
    listButtons->addWidget(m_clear);
    listButtons->addStretch();
    listButtons->addWidget(m_progress);
    right->addLayout(listButtons);
    if (m_notices)
        right->addWidget(m_notices);

    // The widgets were made without a parent. Installing this layout on the window makes them its
    // children, so Qt deletes them together with it.
    auto *top = new QHBoxLayout(this);
    top->addWidget(listBox, 1);
    top->addWidget(m_gauge);
    top->addLayout(right, 1);
    resize(640, 420);

    m_busy = new WindowBusy(this);
    // These are the buttons handed to WindowBusy as the ones that start work. The purge button
    // joins them only where it exists, as m_purge is null for Kyobo.
    QList<QAbstractButton *> starts{m_download, m_folderButton, m_saveList, m_clear};
    if (m_purge)
        starts << m_purge;
    m_busy->setStartButtons(starts);

    connect(m_download, &QPushButton::clicked, this, &CoverDownloadWindow::startDownload);
    connect(m_folderButton, &QPushButton::clicked, this, &CoverDownloadWindow::chooseFolder);
    connect(m_saveList, &QPushButton::clicked, this, &CoverDownloadWindow::saveFailureList);
    connect(m_clear, &QPushButton::clicked, this, &CoverDownloadWindow::clearFailures);
    if (m_purge)
        connect(m_purge, &QPushButton::clicked, this, &CoverDownloadWindow::purgeEmptyFiles);
}

// The worker is a child of this window, and destroying a QThread that still runs aborts the
// program. The wait therefore has to come before the base destructor deletes the children.
CoverDownloadWindow::~CoverDownloadWindow()
{
    if (m_worker)
        m_worker->stopAndWait();
}

QStringList CoverDownloadWindow::failures() const
{
    // Splitting an empty text would give one empty entry rather than none, so the empty memo is
    // handled apart.
    if (m_failureMemo)
        return m_failureMemo->toPlainText().isEmpty() ? QStringList() : m_failureMemo->toPlainText().split(u'\n');
    QStringList out;
    for (int i = 0; i < m_failureList->count(); ++i)
        out << m_failureList->item(i)->text();
    return out;
}

// The memo has room for the line only and drops the reason; the list box keeps the reason as the
// item's tooltip.
void CoverDownloadWindow::addFailure(const QString &isbn, const QString &reason)
{
    if (m_failureMemo) {
        m_failureMemo->appendPlainText(isbn);
        return;
    }
    auto *item = new QListWidgetItem(isbn);
    item->setToolTip(reason);
    m_failureList->addItem(item);
}

// Without a notice memo the text appears in a message box.
void CoverDownloadWindow::notice(const QString &text)
{
    if (m_notices)
        m_notices->appendPlainText(text);
    else
        showMessage(text, this);
}

CoverDownloadWorker *CoverDownloadWindow::makeWorker(QStringList lines, QString folder)
{
    return new CoverDownloadWorker(m_kind.source, std::move(lines), std::move(folder));
}

// Locks the inputs for the length of a run so that they keep showing what the worker was given.
// The worker has its own copies, so edits would not reach it anyway.
void CoverDownloadWindow::setRunning(bool on)
{
    m_list->setReadOnly(on);
    if (m_kind.source != CoverSource::BestWebBuys)
        m_folder->setReadOnly(on);
}

// Both checks come before anything is reset: a refused start leaves the failures and written paths
// of the previous run in place.
void CoverDownloadWindow::startDownload()
{
    if (m_worker)
        return;
    const QString text = m_list->toPlainText();
    const QStringList lines = text.isEmpty() ? QStringList() : splitListLines(text);
    if (lines.isEmpty()) {
        showMessage(QStringLiteral("검색할 isbn이 없슴"), this);
        return;
    }
    const QString folder = m_folder->text().trimmed();
    const QString problem = folder.isEmpty() ? QString() : folderProblem(folder);
    if (folder.isEmpty() || !problem.isEmpty()) {
        QString msg = QStringLiteral("저장할 폴더를 지정해야합니다.");
        if (!problem.isEmpty())
            msg += QStringLiteral("\n\n") + problem;
        showMessage(msg, this);
        return;
    }
    // The range equals the total that the worker counts to, since both are the size of the same
    // list. The value can thus be set straight from the progress signal.
    m_gauge->setRange(0, lines.size());
    m_gauge->setValue(0);
    clearFailures();
    m_progress->clear();
    m_written.clear();

    // makeWorker is virtual and is called here rather than in the constructor, where a subclass's
    // override would not yet be reached. It passes no parent, so ownership is given to the window
    // on the next line.
    m_worker = makeWorker(lines, folder);
    m_worker->setParent(this);
    // The window is the context object of these connections, so the handlers run in its thread and
    // may touch widgets, and they are disconnected when it is destroyed.
    connect(m_worker, &CoverDownloadWorker::written, this, [this](const QString &path) { m_written << path; });
    connect(m_worker, &TFormWorkerThread::failed, this, &CoverDownloadWindow::addFailure);
    connect(m_worker, &TFormWorkerThread::progress, this, [this](int done, int total) {
        m_gauge->setValue(done);
        m_progress->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
    });
    // The fields are unlocked before the notice, because the notice may be a message box that
    // waits for the user. running() can still be true at this point; only the finished handler
    // clears m_worker.
    connect(m_worker, &TFormWorkerThread::ended, this, [this] {
        setRunning(false);
        notice(m_kind.endText);
    });
    // The thread object may go only after the thread has finished. m_worker is cleared before
    // runEnded is emitted, so a listener can start the next run straight from that signal.
    connect(m_worker, &QThread::finished, this, [this] {
        if (m_worker)
            m_worker->deleteLater();
        m_worker = nullptr;
        setRunning(false);
        emit runEnded();
    });
    setRunning(true);
    m_busy->track(m_worker);
    m_worker->start();
}

void CoverDownloadWindow::chooseFolder()
{
    const QString chosen = dialogs().folder(this, QStringLiteral("폴더 지정"), m_folder->text());
    if (chosen.isEmpty())
        return;
    // Gives the chosen path exactly one added slash when it lacks one: /data/covers becomes
    // /data/covers/, while / stays as it is. A cancelled dialog returns an empty path and leaves
    // the field unchanged.
    m_folder->setText(chosen.endsWith(u'/') ? chosen : chosen + u'/');
}

// Writes whatever failures() returns, even an empty list. A declined overwrite ends without
// writing, and a FileError is shown in place of the saved notice.
void CoverDownloadWindow::saveFailureList()
{
    const QString path = dialogs().saveFile(this, QString(), m_kind.savedListName,
                                            QStringLiteral("Text File[*.txt] (*.txt);;All File[*.*] (*)"));
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) && !askYesNo(QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?"), this))
        return;
    try {
        writeIsbnList(path, failures());
    } catch (const FileError &e) {
        dialogs().message(this, e.message(), Dialogs::Critical);
        return;
    }
    if (!m_kind.savedNotice.isEmpty())
        notice(m_kind.savedNotice);
}

void CoverDownloadWindow::clearFailures()
{
    if (m_failureMemo)
        m_failureMemo->clear();
    else
        m_failureList->clear();
}

void CoverDownloadWindow::purgeEmptyFiles()
{
    const QString folder = m_folder->text().trimmed();
    if (folder.isEmpty()) {
        showMessage(QStringLiteral("삭제할 폴더를 지정해야합니다!"), this);
        return;
    }
    // Runs directly in the window's thread. The result can be partial, so the message gives the
    // number deleted first and then adds the error and the names that remain, if there are any.
    const EmptyFilePurge p = PurgeEmptyFiles(folder);
    QString text = QStringLiteral("0 size %1개 파일삭제!").arg(p.deleted);
    if (!p.error.isEmpty())
        text += QStringLiteral("\n\n") + p.error;
    if (!p.undeleted.isEmpty())
        text += QStringLiteral("\n\n삭제하지 못한 파일:\n") + p.undeleted.join(u'\n');
    showMessage(text, this);
}

namespace {

// These strings are set up during static initialisation, so the windows below must not be built by
// static objects of other source files.
const QString kSearched = QStringLiteral("검색대상 isbn");
const QString kNoImage = QStringLiteral("이미지없는 isbn 추출");
const QString kSave = QStringLiteral("저장");
const QString kPlace = QStringLiteral("저장위치");
const QString kDone = QStringLiteral("다운로드 완료");

} // namespace

// The values in each of these braces are matched to CoverWindowKind by position, so a field added
// or moved there has to be followed in every window here. Kyobo keeps the frame's own worker, and
// its empty last field means that a successful save gives no notice.
TfrmKbImgDown::TfrmKbImgDown(QWidget *parent)
    : CoverDownloadWindow({CoverSource::Kyobo, QStringLiteral("교보문고이미지다운"), kSearched, kSave, false, {}, kDone, {}, {}},
                          parent)
{
}

// The true sends failures to the memo, so their reasons are not shown in this window; the empty
// field after it sends the end notice to a message box.
TfrmAladdinImgDown::TfrmAladdinImgDown(QWidget *parent)
    : CoverDownloadWindow({CoverSource::Aladin, QStringLiteral("알라딘이미지다운"), kNoImage, kPlace, true, {},
                           QStringLiteral("이미지 다운로드 완료"), QStringLiteral("ALaddin_미검색isbn.txt"),
                           QStringLiteral("미검색된 이미지isbn 저장완료")},
                          parent)
{
}
CoverDownloadWorker *TfrmAladdinImgDown::makeWorker(QStringList lines, QString folder)
{
    // The derived worker inherits constructor and Execute unchanged, so the source passed here,
    // not the class, decides what is fetched.
    return new TAladdin_img_Thread(kind().source, std::move(lines), std::move(folder));
}

TfrmBestWebBuy::TfrmBestWebBuy(QWidget *parent)
    : CoverDownloadWindow({CoverSource::BestWebBuys, QStringLiteral("Best Web Buy 이미지 다운"), kSearched, kSave, false,
                           QStringLiteral("Memo2"), QStringLiteral("다운로드 완료!"), {}, {}},
                          parent)
{
}
CoverDownloadWorker *TfrmBestWebBuy::makeWorker(QStringList lines, QString folder)
{
    return new TBestWebBuy_image_Thread(kind().source, std::move(lines), std::move(folder));
}

TfrmBNimageDown::TfrmBNimageDown(QWidget *parent)
    : CoverDownloadWindow({CoverSource::BarnesNoble, QStringLiteral("반스엔노블 이미지 다운"), kSearched, kPlace, true,
                           QStringLiteral("Memo3"), QStringLiteral("다운로드 완료!"),
                           QStringLiteral("Barnes&Nobles_미검색isbn.txt"), QStringLiteral("미검색된 이미지isbn 저장완료!")},
                          parent)
{
}
CoverDownloadWorker *TfrmBNimageDown::makeWorker(QStringList lines, QString folder)
{
    return new TBn_img_Thread(kind().source, std::move(lines), std::move(folder));
}

TfrmEngImageAmazon::TfrmEngImageAmazon(QWidget *parent)
    : CoverDownloadWindow({CoverSource::AmazonUs, QStringLiteral("아마존 US  이미지 다운"), kSearched, kSave, false, {},
                           kDone, {}, {}},
                          parent)
{
}
CoverDownloadWorker *TfrmEngImageAmazon::makeWorker(QStringList lines, QString folder)
{
    return new TAmazon_Eng_img_Thread(kind().source, std::move(lines), std::move(folder));
}

TfrmDeutchBookImage::TfrmDeutchBookImage(QWidget *parent)
    : CoverDownloadWindow({CoverSource::Booklooker, QStringLiteral("Booklooker(독일도서) 이미지 다운"), kNoImage, kSave, false,
                           {}, kDone, {}, {}},
                          parent)
{
}
CoverDownloadWorker *TfrmDeutchBookImage::makeWorker(QStringList lines, QString folder)
{
    return new TBooklooker_image_Thread(kind().source, std::move(lines), std::move(folder));
}

TfrmDeutchAmazonImg::TfrmDeutchAmazonImg(QWidget *parent)
    : CoverDownloadWindow({CoverSource::AmazonDe, QStringLiteral("아마존 De 이미지 다운"), kNoImage, kSave, false, {}, kDone,
                           {}, {}},
                          parent)
{
}
CoverDownloadWorker *TfrmDeutchAmazonImg::makeWorker(QStringList lines, QString folder)
{
    return new TAmazon_de_img_Thread(kind().source, std::move(lines), std::move(folder));
}

} // namespace mossbank
