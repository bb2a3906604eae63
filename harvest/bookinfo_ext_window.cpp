/*
 * Loads a workbook into a grid and, on a worker thread, requests one bookstore search page per
 * data row, appending the addresses and page texts to a log. Loading comes first, because the
 * search takes its row count from the label that the loader filled. The needed cells are copied
 * into plain rows before the thread starts, so the worker touches no widget and reports back
 * through signals. Destroying the window stops a running worker and waits for it.
 */
#include "harvest/bookinfo_ext_window.h"

#include "harvest/model/bookstore_lists.h"
#include "platform/decode_page.h"
#include "platform/http_client.h"
#include "platform/web_sources.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/load_excel_to_grid.h"
#include "platform/widgets/window_busy.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace mossbank {

TInternetshopText_Thread::TInternetshopText_Thread(QList<BookSearchRow> rows, QString base, QObject *parent)
    : TFormWorkerThread(parent), m_rows(std::move(rows)), m_base(std::move(base))
{
}

// Handles the rows in order, one request at a time. The stop flag is asked before each row and
// again after the request, so a page that arrives after a stop is dropped without a log line or a
// progress step.
void TInternetshopText_Thread::Execute()
{
    HttpClient client;
    const int total = m_rows.size();
    for (int i = 0; i < total && !stopAsked(); ++i) {
        const BookSearchRow &r = m_rows.at(i);
        emit logged(r.title);
        emit logged(r.author);
        emit logged(r.publisher);
        // The log gets the address built with false as the last argument, while the request uses
        // that argument's default, so the two strings can differ.
        emit logged(kyoboBookSearchAddress(m_base, r.title, r.author, r.publisher, false));
        const QString address = kyoboBookSearchAddress(m_base, r.title, r.author, r.publisher);
        const HttpReply reply = client.get(HttpRequest{address, false});
        if (stopAsked())
            return;
        if (reply.ok()) {
            emit logged(DecodePage(reply.body, reply.contentType).text);
        } else {
            // One row's failure is noted and the run goes on with the next.
            const QString reason = reply.reason.isEmpty() ? httpFailureName(reply.failure) : reply.reason;
            // Address and reason are filled in by one arg call. With separate calls, a percent
            // sequence inside the address, such as %20, could be taken for a placeholder by the
            // next call.
            emit logged(QStringLiteral("[%1행 실패] %2 - %3").arg(r.row).arg(address, reason));
            reportFailure(QString::number(r.row), reason);
        }
        // A failed row counts as done too, so progress follows the rows handled and not the pages
        // read.
        reportProgress(i + 1, total);
    }
}

namespace {

QPushButton *button(QWidget *parent, const QString &name, const QString &caption, const QRect &at)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(at);
    return b;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &at)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(at);
    return l;
}

} // namespace

TfrmBookinfoExt::TfrmBookinfoExt(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("서지정보추출"));
    resize(777, 384);

    label(this, {}, QStringLiteral("엑셀파일선택"), QRect(8, 12, 76, 20));
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("Excel_file"));
    m_file->setGeometry(88, 10, 300, 24);
    m_load = button(this, QStringLiteral("Btn_ExcelLoad"), QStringLiteral("파일불러오기"), QRect(394, 8, 96, 28));
    label(this, {}, QStringLiteral("total"), QRect(500, 12, 34, 20));
    m_total = label(this, QStringLiteral("Lb_ExcelTotalcount"), {}, QRect(536, 12, 50, 20));
    label(this, {}, QStringLiteral("process"), QRect(590, 12, 50, 20));
    m_loaded = label(this, QStringLiteral("Lb_ExcelLoadcount"), {}, QRect(642, 12, 50, 20));
    m_start = button(this, QStringLiteral("Button2"), QStringLiteral("검색시작"), QRect(8, 40, 96, 28));
    button(this, QStringLiteral("Button1"), QStringLiteral("엑셀다운로드"), QRect(110, 40, 96, 28)); // no action yet

    m_grid = new Grid(kColumns, this);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_grid->setCheckColumn(false);
    m_grid->setEditable(false);
    m_grid->setRowHeight(20);
    // The column order matters beyond the display: startSearch reads title, author and publisher
    // from columns 2, 4 and 5.
    m_grid->setHeaderTexts({QStringLiteral("번호"), QStringLiteral("isbn"), QStringLiteral("서명"), QStringLiteral("부서명"),
                            QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("페이지"), QStringLiteral("크기"),
                            QStringLiteral("가격"), QStringLiteral("최저가격"), QStringLiteral("최저업체")});
    m_grid->setGeometry(8, 74, 761, 276);

    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(QStringLiteral("Memo1"));
    m_log->setReadOnly(true);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_log->setGeometry(128, 96, 497, 209);
    // The log's rectangle lies inside the grid's, so it has to stay on top to be seen.
    m_log->raise();

    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("Gauge1"));
    m_gauge->setGeometry(8, 356, 761, 20);
    m_gauge->setValue(0);

    m_busy = new WindowBusy(this);
    m_busy->setStartButtons({m_load, m_start});
    connect(m_load, &QPushButton::clicked, this, &TfrmBookinfoExt::loadWorkbook);
    connect(m_start, &QPushButton::clicked, this, &TfrmBookinfoExt::startSearch);
}

TfrmBookinfoExt::~TfrmBookinfoExt()
{
    // The worker is a child of this window, and Qt does not allow a QThread to be destroyed while
    // it runs, so it must have ended before the children are deleted.
    if (m_worker)
        m_worker->stopAndWait();
}

void TfrmBookinfoExt::loadWorkbook()
{
    const QString path = dialogs().openFile(this, QString(), QString(), QString());
    if (!path.isEmpty())
        loadWorkbookFile(path);
}

void TfrmBookinfoExt::loadWorkbookFile(const QString &path)
{
    m_file->setText(path);
    ExcelLoadSettings s;
    s.parent = this;
    s.fixedColumns = kColumns;
    s.errorText = QStringLiteral("작업이 취소되었습니다.\nData확인요망-");
    s.onCount = [this](int rows) {
        m_total->setText(QString::number(rows));
        m_loaded->clear();
        m_gauge->setRange(0, std::max(rows, 0));
        m_gauge->setValue(0);
    };
    // The count includes the sheet's header row: done 1 shows 0 and done 11 shows 10.
    s.onProgress = [this](int done, int) {
        const int rows = std::max(done - 1, 0); // sheet row r is data row r - 1
        m_gauge->setValue(std::min(rows, m_gauge->maximum()));
        m_loaded->setText(QString::number(rows));
    };
    // A new list replaces the old one whole, also the cells beyond the sheet's columns.
    m_grid->setRowCount(1);
    LoadExcelFileToGrid(*m_grid, path, s);
}

void TfrmBookinfoExt::startSearch()
{
    if (m_worker)
        return;
    const QString totalText = m_total->text();
    showMessage(totalText, this);
    bool ok = false;
    const int total = totalText.trimmed().toInt(&ok);
    // Before a load the label is empty, the conversion fails and the search ends here. A total of
    // 0 passes and starts a run without rows.
    if (!ok || total < 0) {
        dialogs().message(this, QStringLiteral("'%1'은(는) 올바른 정수 값이 아닙니다.").arg(totalText), Dialogs::Critical);
        return;
    }
    m_gauge->setRange(0, total);
    m_gauge->setValue(0);
    showMessage(totalText, this);

    QList<BookSearchRow> rows;
    // Row 0 holds the headers. Both limits apply: a total of 50 with a grid of 31 rows gives rows
    // 1 to 30.
    for (int r = 1; r <= total && r < m_grid->rowCount(); ++r)
        rows << BookSearchRow{r, m_grid->cell(2, r), m_grid->cell(4, r), m_grid->cell(5, r)};
    m_worker = new TInternetshopText_Thread(rows, webSourceBase(QStringLiteral("KYOBO")), this);
    // The signal is emitted on the worker's thread while the log lives in the UI thread, so Qt
    // queues each line and the widget is changed only there.
    connect(m_worker, &TInternetshopText_Thread::logged, m_log, &QPlainTextEdit::appendPlainText);
    connect(m_worker, &TFormWorkerThread::progress, this, [this](int done, int) { m_gauge->setValue(done); });
    connect(m_worker, &TFormWorkerThread::ended, this, [this] { showMessage(QStringLiteral("다운로드 완료"), this); });
    // The pointer is cleared only once the thread has finished, and until then startSearch refuses
    // a second run. It is cleared before runEnded, so receivers of that signal already see
    // running() as false.
    connect(m_worker, &QThread::finished, this, [this] {
        if (m_worker)
            m_worker->deleteLater();
        m_worker = nullptr;
        emit runEnded();
    });
    // Tracking comes before the start, so the thread cannot end before it is registered.
    m_busy->track(m_worker);
    m_worker->start();
}

} // namespace mossbank
