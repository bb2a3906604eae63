/*
 * Sends a list of titles, ISBNs or other terms to the Naver or Aladin book API line by line and
 * shows the books found in a grid. runSearch checks the key and the list, then starts a worker
 * thread that signals one result per line. onLine collects the results, and a short timer has
 * flushLines pass them to applyLine, which writes to the window. finishRun writes what is left,
 * lets go of the worker and reports failures. m_worker is set only while a run is on, which keeps
 * a second one from starting. The Aladin window can also save its grid rows to the database.
 */
#include "harvest/open_api_search_window.h"

#include "harvest/model/aladin_catalogue_saver.h"
#include "harvest/model/isbn_list_tools.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "platform/widgets/sync_batch_thread.h"
#include "platform/http_client.h"
#include "platform/web_sources.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_delegate.h"
#include "platform/widgets/window_busy.h"

#include <QButtonGroup>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mossbank {

namespace {
const char *const kNaverSource = "NAVER_API";
const char *const kAladinSource = "ALADIN_API";

// An empty memo gives no lines instead of one blank line. Blank lines within the text are kept, so
// a line's place in the list is also its place in the memo.
QStringList memoLines(const QPlainTextEdit *memo)
{
    const QString text = memo->toPlainText();
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    return lines;
}
} // namespace

OpenApiSearchWorker::OpenApiSearchWorker(OpenApiSearcher::Service service, OpenApiSearcher::Mode mode,
                                         QStringList lines, QString base, QString key, QObject *parent)
    : TFormWorkerThread(parent), m_service(service), m_mode(mode), m_lines(std::move(lines)),
      m_base(std::move(base)), m_key(std::move(key)), m_client(std::make_unique<HttpClient>())
{
}

// The client belongs to the worker object and not to Execute, so the window's thread can reach it
// here and break off a request in flight.
void OpenApiSearchWorker::abortRequests()
{
    m_client->abort();
}

// Runs in the worker's thread and touches no widget: whatever the window should show goes out as a
// signal. Lines are numbered from 1, as the user counts them in the memo.
void OpenApiSearchWorker::Execute()
{
    OpenApiSearcher searcher(*m_client, m_service, m_base, m_key);
    // The searcher calls this in the worker's thread. The search stands still until
    // countAnswerSeen lets it go on; waiting in steps of 50 ms lets a stop request be noticed even
    // when that call never comes.
    searcher.setCountAnswerShown([this](const QString &text) {
        emit countAnswer(text);
        // The box stays until the user closes it; a close of the window ends the wait.
        while (!m_seen.tryAcquire(1, 50))
            if (stopAsked())
                return;
    });
    const int total = int(m_lines.size());
    for (int n = 1; n <= total && !stopAsked(); ++n) {
        const QString line = m_lines[n - 1];
        // A fresh result for each line: a blank line sends it out empty, so the progress still
        // moves on by one.
        OpenApiLineResult result;
        // Blank lines are skipped but keep their number.
        if (!line.trimmed().isEmpty())
            result = searcher.search(m_mode, line);
        // A stop may have come during the search, so the result of a line that was perhaps broken
        // off isn't shown.
        if (stopAsked())
            break;
        emit lineSearched(n, result);
        reportProgress(n, total);
    }
}

// Builds the window for both services. The number of headers sets the number of grid columns, and
// the names in modes become the radio buttons. The key choice, the duplicate check, the ISBN
// conversion and the log memo are made for Naver only, so code that uses them must check the
// service or the pointer.
OpenApiSearchFrame::OpenApiSearchFrame(OpenApiSearcher::Service service, const QString &caption,
                                       const QStringList &modes, const QStringList &headers,
                                       const QString &searchCaption, QWidget *parent)
    : QWidget(parent), m_service(service), m_modeNames(modes)
{
    // The results cross from the worker's thread to this one through queued signals, for which Qt
    // must know the type.
    qRegisterMetaType<OpenApiLineResult>();
    setWindowTitle(caption);
    {
        // An empty log file is made when there is none yet; an existing one is left untouched, and
        // a failure to create it is passed over here.
        QFile log(workLogPath());
        if (!log.exists() && log.open(QIODevice::WriteOnly))
            log.close();
    }
    // Results that arrive close together are written in one go, at most once per 100 ms, so a fast
    // run doesn't flood the window with updates.
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(100);
    connect(&m_flushTimer, &QTimer::timeout, this, &OpenApiSearchFrame::flushLines);
    // Closing the window also deletes it, so the destructor has to cope with a run that is still
    // going.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *outer = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *modeBox = new QGroupBox(QStringLiteral("검색구분"), this);
    modeBox->setObjectName(QStringLiteral("SearchModeGroup"));
    auto *modeLayout = new QHBoxLayout(modeBox);
    m_modeGroup = new QButtonGroup(this);
    for (int i = 0; i < modes.size(); ++i) {
        auto *radio = new QRadioButton(modes[i], modeBox);
        radio->setObjectName(QStringLiteral("SearchMode%1").arg(i));
        // The button's id is its index in modes; mode() uses it to find the name again.
        m_modeGroup->addButton(radio, i);
        modeLayout->addWidget(radio);
    }
    // Setting the button in code doesn't emit idClicked, so the constructor calls
    // updateModeControls itself at the end. The list of modes must not be empty.
    m_modeGroup->button(0)->setChecked(true);
    top->addWidget(modeBox);

    const auto addButton = [this](QLayout *layout, const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        layout->addWidget(b);
        return b;
    };
    m_searchButton = addButton(top, "SearchButton", searchCaption);
    QPushButton *count = addButton(top, "CountButton", QStringLiteral("자료수세기"));
    QPushButton *clear = addButton(top, "AllClearButton", QStringLiteral("All Clear"));
    // Both stay null for Aladin, hence the tests before they are used further down.
    QPushButton *dup = nullptr;
    QPushButton *convert = nullptr;
    if (service == OpenApiSearcher::Service::Naver) {
        dup = addButton(top, "DupCheckButton", QStringLiteral("중복체크"));
        convert = addButton(top, "IsbnConvertButton", QStringLiteral("isbn변환"));
        m_isbnOnly << dup << convert;
        auto *keyLabel = new QLabel(QStringLiteral("네이버 검색key 선택"), this);
        top->addWidget(keyLabel);
        m_keyCombo = new QComboBox(this);
        m_keyCombo->setObjectName(QStringLiteral("KeyCombo"));
        m_keyCombo->setEditable(false);
        // Entry 0 is a divider and not a key. It makes the entry "key1" sit at index 1, and
        // runSearch subtracts one again when it looks up the key.
        m_keyCombo->addItem(QStringLiteral("==========="));
        for (int k = 1; k <= 11; ++k)
            m_keyCombo->addItem(QStringLiteral("key%1").arg(k));
        m_keyCombo->setCurrentIndex(1);
        top->addWidget(m_keyCombo);
        top->addWidget(new QLabel(
            QStringLiteral("<----- 네이버검색이 안될경우 다른 키를 선택해서 검색하면 됨(하루검색량5,000건 제한)"), this));
    }
    // The stretch has to stay the last item of this row: the Aladin window inserts its own buttons
    // just before it.
    top->addStretch();
    outer->addLayout(top);
    m_topRow = top;

    auto *counts = new QHBoxLayout;
    // Gives back the label that holds the number. Its text is the only store of some counts, and
    // is read back from there, as applyLine does for the not-found count.
    const auto addCount = [this, counts](const char *name, const QString &label) {
        counts->addWidget(new QLabel(label, this));
        auto *value = new QLabel(QStringLiteral("0"), this);
        value->setObjectName(QLatin1String(name));
        counts->addWidget(value);
        counts->addWidget(new QLabel(QStringLiteral("건"), this));
        return value;
    };
    m_listCount = addCount("ListCountLabel", QStringLiteral("자료수"));
    m_resultCount = addCount("ResultCountLabel", service == OpenApiSearcher::Service::Naver
                                                     ? QStringLiteral("네이버 검색결과") : QStringLiteral("검색결과"));
    m_notFoundCount = addCount("NotFoundCountLabel", QStringLiteral("미검색"));
    m_progressCount = addCount("ProgressCountLabel", QStringLiteral("/ 누적 검색진행갯수"));
    counts->addStretch();
    outer->addLayout(counts);

    auto *lists = new QHBoxLayout;
    m_keywordMemo = new QPlainTextEdit(this);
    m_keywordMemo->setObjectName(QStringLiteral("KeywordMemo"));
    m_isbnMemo = new QPlainTextEdit(this);
    m_isbnMemo->setObjectName(QStringLiteral("IsbnMemo"));
    auto *arrow = new QLabel(QStringLiteral("=======>"), this);
    auto *notFoundTitle = new QLabel(service == OpenApiSearcher::Service::Naver ? QStringLiteral("네이버미검색")
                                                                               : QStringLiteral("알라딘 미검색"), this);
    m_notFoundMemo = new QPlainTextEdit(this);
    m_notFoundMemo->setObjectName(QStringLiteral("NotFoundMemo"));
    lists->addWidget(m_keywordMemo);
    lists->addWidget(m_isbnMemo);
    lists->addWidget(arrow);
    auto *nf = new QVBoxLayout;
    nf->addWidget(notFoundTitle);
    nf->addWidget(m_notFoundMemo);
    lists->addLayout(nf);
    m_isbnOnly << m_isbnMemo << arrow << notFoundTitle << m_notFoundMemo << m_notFoundCount;
    outer->addLayout(lists, 1);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    auto *panelLayout = new QHBoxLayout(m_panel);
    m_panelText = new QLabel(m_panel);
    m_panelText->setObjectName(QStringLiteral("StatusLabel"));
    panelLayout->addWidget(m_panelText);
    outer->addWidget(m_panel);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    outer->addWidget(m_bar);

    m_grid = new Grid(int(headers.size()), this);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_grid->setCheckColumn(false);
    m_grid->setHeaderTexts(headers);
    // Row 0 is for the titles and row 1 is a blank first row; resetGrid returns to this same
    // state.
    m_grid->setRowCount(2);
    outer->addWidget(m_grid, 3);

    if (service == OpenApiSearcher::Service::Naver) {
        outer->addWidget(new QLabel(QStringLiteral("완료파일"), this));
        m_logMemo = new QPlainTextEdit(this);
        m_logMemo->setObjectName(QStringLiteral("LogMemo"));
        m_logMemo->setReadOnly(true);
        m_logMemo->setMaximumHeight(90);
        outer->addWidget(m_logMemo);
    }

    m_busy = new WindowBusy(this);
    m_busy->setStartButtons({m_searchButton, count, clear});
    for (QPushButton *b : {dup, convert})
        if (b)
            m_busy->addStartButton(b);

    // Installed after the busy guard's filter, so it sees a close first: the request in flight
    // ends before the guard waits for the worker.
    installEventFilter(this);

    connect(m_modeGroup, &QButtonGroup::idClicked, this, [this] { updateModeControls(); });
    connect(m_searchButton, &QPushButton::clicked, this, &OpenApiSearchFrame::runSearch);
    connect(count, &QPushButton::clicked, this, &OpenApiSearchFrame::showListCount);
    connect(clear, &QPushButton::clicked, this, &OpenApiSearchFrame::allClear);
    if (dup)
        connect(dup, &QPushButton::clicked, this, &OpenApiSearchFrame::dupCheck);
    if (convert)
        connect(convert, &QPushButton::clicked, this, &OpenApiSearchFrame::convertIsbns);
    // The keyword count follows the typing in both windows, the ISBN count only in the Aladin one.
    // In the Naver window the code that changes the ISBN list sets the count itself.
    connect(m_keywordMemo, &QPlainTextEdit::textChanged, this, &OpenApiSearchFrame::showListCount);
    if (service == OpenApiSearcher::Service::Aladin)
        connect(m_isbnMemo, &QPlainTextEdit::textChanged, this, &OpenApiSearchFrame::showListCount);
    updateModeControls();
    resize(1200, 700);
}

// The request is broken off first, so the wait for the thread doesn't last until the server
// answers. The wait is needed because the worker is a child of this window and must not be
// destroyed while it runs.
OpenApiSearchFrame::~OpenApiSearchFrame()
{
    if (m_worker) {
        m_worker->abortRequests();
        m_worker->stopAndWait();
    }
}

// Only the request is ended here. The event is passed on, so the close itself takes its usual
// course.
bool OpenApiSearchFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::Close && m_worker)
        m_worker->abortRequests();
    return QWidget::eventFilter(watched, event);
}

// The mode is found by the text of the chosen radio button, so changing a label in a window's list
// of modes also changes what is searched. In the Aladin window id 2 is "출판사" and gives Publisher.
// A name not listed here gives Title.
OpenApiSearcher::Mode OpenApiSearchFrame::mode() const
{
    const QString name = m_modeNames.value(m_modeGroup->checkedId());
    if (name == QLatin1String("isbn"))
        return OpenApiSearcher::Mode::Isbn;
    if (name == QStringLiteral("출판사"))
        return OpenApiSearcher::Mode::Publisher;
    if (name == QStringLiteral("저자"))
        return OpenApiSearcher::Mode::Author;
    return OpenApiSearcher::Mode::Title;
}

// Every mode but ISBN counts as a keyword mode, so publisher and author searches use the keyword
// memo too.
void OpenApiSearchFrame::updateModeControls()
{
    const bool isbn = isbnMode();
    m_keywordMemo->setVisible(!isbn);
    for (QWidget *w : m_keywordOnly)
        w->setVisible(!isbn);
    for (QWidget *w : m_isbnOnly)
        w->setVisible(isbn);
}

// Counts the memo of the current mode, blank lines included.
void OpenApiSearchFrame::showListCount()
{
    const QPlainTextEdit *memo = isbnMode() ? m_isbnMemo : m_keywordMemo;
    m_listCount->setText(QString::number(memoLines(memo).size()));
}

// Going down to one row throws away every book row; going back to two adds a blank one.
void OpenApiSearchFrame::resetGrid()
{
    m_grid->setRowCount(1);
    m_grid->setRowCount(2);
}

void OpenApiSearchFrame::allClear()
{
    m_isbnMemo->clear();
    m_listCount->setText(QStringLiteral("0"));
    m_resultCount->setText(QStringLiteral("0"));
    m_bar->setValue(0);
    resetGrid();
}

// Works on the ISBN memo in either mode, and sets the count by hand since the Naver window doesn't
// follow that memo's changes. Full Auto calls this as well.
void OpenApiSearchFrame::dupCheck()
{
    const QStringList kept = IsbnListTools::withoutDuplicates(memoLines(m_isbnMemo), true);
    m_isbnMemo->setPlainText(kept.join(QLatin1Char('\n')));
    m_listCount->setText(QString::number(kept.size()));
}

// The other forms are put after the existing lines, which stay as they are: three lines with two
// other forms make five. With nothing to add, the memo isn't rewritten.
void OpenApiSearchFrame::convertIsbns()
{
    const QStringList lines = memoLines(m_isbnMemo);
    const QStringList added = IsbnListTools::otherForms(lines);
    if (!added.isEmpty())
        m_isbnMemo->setPlainText((lines + added).join(QLatin1Char('\n')));
    m_listCount->setText(QString::number(lines.size() + added.size()));
}

// Every return before the worker is made means that no run has started, so neither finishRun nor
// runEnded follows.
void OpenApiSearchFrame::runSearch()
{
    if (m_worker)
        return;
    const bool naver = m_service == OpenApiSearcher::Service::Naver;
    if (naver)
        dialogs().message(this, QStringLiteral("Naver 검색 key 인증에 문제가 있어서 검색이 않됩니다.\n"
                                               "빠른 시간안에 조치하겠습니다."));
    // The last result is cleared before the key and the list are checked, so it is gone even when
    // one of the checks ends the call.
    m_bar->setValue(0);
    resetGrid();
    m_resultCount->setText(QStringLiteral("0"));
    QString key;
    if (naver) {
        const int index = m_keyCombo->currentIndex();
        // Entry 1 reads the first key, at index 0. value() gives an empty text when the list has
        // fewer keys, so a missing key and the divider end in the same message.
        key = index >= 1 ? naverKeys().value(index - 1).trimmed() : QString();
        if (key.isEmpty()) {
            dialogs().message(this, QStringLiteral("검색 key 선택 "));
            return;
        }
    } else {
        key = aladinTtbKey();
        if (key.isEmpty()) {
            dialogs().message(this, QStringLiteral("알라딘 검색 key가 설정되지 않았습니다"));
            return;
        }
    }
    const QStringList lines = memoLines(isbnMode() ? m_isbnMemo : m_keywordMemo);
    if (lines.isEmpty()) {
        dialogs().message(this, isbnMode() ? QStringLiteral("검색할 isbn이 없슴")
                                : naver    ? QStringLiteral("검색할 검색어가 없슴")
                                           : QStringLiteral("검색할 검색어가 없습니다."));
        return;
    }
    // The total is kept for the progress texts, since the memo can be edited while the run is on.
    m_lineTotal = int(lines.size());
    m_bar->setRange(0, m_lineTotal);
    m_bar->setValue(0);
    m_panel->show();
    m_panelText->setText(QStringLiteral("1 번째 검색중......"));
    // The first book goes into row 1, below the titles.
    m_runRow = 1;
    // The failure notes start anew with each run. The not-found memo isn't cleared: it gathers
    // over several runs until it is saved or deleted.
    m_failedLines.clear();
    m_firstFailure.clear();
    m_failedItems = 0;
    m_cutLines.clear();
    const QString base = webSourceBase(QLatin1String(naver ? kNaverSource : kAladinSource));
    // The worker gets its own copy of the lines, the mode and the key, so changes in the window
    // don't alter what this run asks for.
    m_worker = new OpenApiSearchWorker(m_service, mode(), lines, base, key, this);
    connect(m_worker, &OpenApiSearchWorker::lineSearched, this, &OpenApiSearchFrame::onLine);
    connect(m_worker, &OpenApiSearchWorker::countAnswer, this, &OpenApiSearchFrame::showCountAnswer);
    // All three signals are connected before start(), so not even the first result can be missed.
    connect(m_worker, &TFormWorkerThread::ended, this, &OpenApiSearchFrame::finishRun);
    m_busy->track(m_worker);
    m_worker->start();
}

// A cell's place in the list is its column: 10 for Naver, 17 for Aladin. The Aladin order must
// stay the same as in columnTitles and bookOfRow, or saved books would get their values in the
// wrong fields.
void OpenApiSearchFrame::writeBook(int row, const TBookInfo &b)
{
    const bool naver = m_service == OpenApiSearcher::Service::Naver;
    const QStringList cells = naver
        ? QStringList{QString::number(row), b.isbn10, b.isbn13, b.title, b.author, b.publisher, b.pubDate,
                      b.priceStandard, QString(), QString()}
        : QStringList{QString::number(row), b.isbn10, b.isbn13, b.title, b.subtitle, b.originalTitle, b.author,
                      b.publisher, b.pubDate, b.priceSales, b.priceStandard, b.pages, b.description, b.toc,
                      b.cover, b.categoryId, b.categoryName};
    for (int c = 0; c < cells.size(); ++c)
        m_grid->setCell(c, row, cells[c]);
}

void OpenApiSearchFrame::onLine(int lineNo, const OpenApiLineResult &result)
{
    // Signals still in the queue can arrive after the run is over or was given up; these are
    // dropped.
    if (!m_worker || m_worker->abandoned())
        return;
    m_pendingLines.append({lineNo, result});
    // A running timer isn't started again, so a steady flow of results can't keep putting off the
    // update.
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

// Called by the timer, but also directly by showCountAnswer and finishRun, which can't wait for
// it; the timer is stopped so that it doesn't fire for nothing.
void OpenApiSearchFrame::flushLines()
{
    m_flushTimer.stop();
    // The waiting list is emptied before the results are applied, so a result added meanwhile
    // waits for the next round and none is written twice.
    const auto pending = std::exchange(m_pendingLines, {});
    for (const auto &[lineNo, result] : pending)
        applyLine(lineNo, result);
}

void OpenApiSearchFrame::showCountAnswer(const QString &text)
{
    if (!m_worker || m_worker->abandoned())
        return;
    // What came before the answer is shown with it.
    flushLines();
    // The run can end and its worker be deleted while the message is open; the QPointer is then
    // null and the call below is left out.
    QPointer<OpenApiSearchWorker> worker = m_worker;
    dialogs().message(this, text);
    // Lets the worker go on, which has been waiting in its loop in Execute since it sent the
    // answer.
    if (worker)
        worker->countAnswerSeen();
}

void OpenApiSearchFrame::applyLine(int lineNo, const OpenApiLineResult &result)
{
    // Shows the line being searched now, one after the line just finished: of 5 lines, result 2
    // shows 3, while result 5 stays at 5.
    m_panelText->setText(QStringLiteral("%1 번째 검색중......").arg(lineNo + 1 <= m_lineTotal ? lineNo + 1 : lineNo));
    // A line whose search failed isn't put on the not-found list, since nothing is known about
    // whether the book exists.
    if (!result.failure.isEmpty()) {
        m_failedLines.append(QString::number(lineNo));
        if (m_firstFailure.isEmpty())
            m_firstFailure = result.failure;
    } else if (result.notFound) {
        m_notFoundMemo->appendPlainText(m_isbnMemo->toPlainText().split(QLatin1Char('\n')).value(lineNo - 1).trimmed());
        m_notFoundCount->setText(QString::number(m_notFoundCount->text().toInt() + 1));
    }
    // Single books that couldn't be read are counted apart from failed lines, because the rest of
    // such a line's books are still shown.
    m_failedItems += result.failedItems;
    if (result.pagesCut)
        m_cutLines.append(QStringLiteral("%1 (%2건)").arg(lineNo).arg(result.hitCount));
    // Only one reason is kept for the whole run: the first one, where a line's own failure goes
    // before that of a book in it.
    if (m_firstFailure.isEmpty())
        m_firstFailure = result.firstItemFailure;
    // Outside ISBN mode the Naver window also lists the line's first request address. It goes into
    // the memo only, not into the log file, so the next showWorkLog replaces it.
    if (m_logMemo && mode() != OpenApiSearcher::Mode::Isbn && !result.requestUrls.isEmpty())
        m_logMemo->appendPlainText(result.requestUrls.first());
    for (const TBookInfo &b : result.books) {
        // The grid grows before the row is written, so one blank row is always left at the end.
        // From two rows, the first book makes three and goes into row 1; the second makes four and
        // goes into row 2.
        m_grid->setRowCount(m_grid->rowCount() + 1);
        writeBook(m_runRow, b);
        ++m_runRow;
    }
    // m_runRow is the next free row, so after two books it is 3 and the count shows 2.
    m_resultCount->setText(QString::number(m_runRow - 1));
    // For Naver this is the line number within the run; for Aladin it adds up over all runs since
    // the window was opened.
    if (m_service == OpenApiSearcher::Service::Naver)
        m_progressCount->setText(QString::number(lineNo));
    else
        m_progressCount->setText(QString::number(++m_searchedSinceOpen));
    m_bar->setValue(lineNo);
}

// Runs on the worker's ended signal, after a full run as well as after a stopped one. Results
// still waiting for the timer are written first, because the row removal and the totals below need
// them.
void OpenApiSearchFrame::finishRun()
{
    flushLines();
    // Takes away the blank row left by applyLine: three books leave five rows, of which the titles
    // and the books remain. With no book found there are two rows, and the blank one stays.
    if (m_grid->rowCount() > 2)
        m_grid->removeRow(m_grid->rowCount() - 1);
    m_panelText->setText(QStringLiteral("%1 건 검색 완료!").arg(m_lineTotal));
    m_panel->hide();
    // The list gathers over several runs, so an ISBN searched again could stand in it twice.
    const QStringList notFound = IsbnListTools::withoutDuplicates(memoLines(m_notFoundMemo), false);
    // The memo is rewritten only when something was dropped, since setPlainText loses the user's
    // cursor and scroll position.
    if (notFound != memoLines(m_notFoundMemo))
        m_notFoundMemo->setPlainText(notFound.join(QLatin1Char('\n')));
    m_notFoundCount->setText(QString::number(notFound.size()));
    // The worker is still sending its signal here, so it is deleted later and not at once. The
    // pointer is cleared before the message and runFinished, so both find the run already over.
    m_worker->deleteLater();
    m_worker = nullptr;
    // Cut lists, failed lines and failed books are gathered into one message, with the first
    // reason as its last line; a run without any of them ends silently.
    if (!m_failedLines.isEmpty() || m_failedItems > 0 || !m_cutLines.isEmpty()) {
        QStringList text;
        if (!m_cutLines.isEmpty())
            text << QStringLiteral("검색 결과가 많아 목록이 잘린 검색어 %1건: 검색어마다 %2건까지만 읽었습니다 (줄: %3)")
                        .arg(m_cutLines.size())
                        .arg(kMaxPagesPerTerm * 100)
                        .arg(m_cutLines.join(QStringLiteral(", ")));
        if (!m_failedLines.isEmpty())
            text << QStringLiteral("검색하지 못한 검색어 %1건 (줄: %2)").arg(m_failedLines.size()).arg(m_failedLines.join(QStringLiteral(", ")));
        if (m_failedItems > 0)
            text << QStringLiteral("조회하지 못한 책 %1건").arg(m_failedItems);
        if (!m_firstFailure.isEmpty())
            text << m_firstFailure;
        dialogs().message(this, text.join(QLatin1Char('\n')), Dialogs::Warning);
    }
    // The Naver window writes its Full Auto log entry in this call. runEnded comes last, so
    // whoever listens to it finds all of this done.
    runFinished();
    emit runEnded();
}

namespace {
// The folder is shared by all search windows of the process. It is held in a function so that it
// exists whenever it is first asked for, and returned by reference so that the setter can change
// it.
QString &workLogFolder()
{
    static QString folder;
    return folder;
}
} // namespace

// Has to be called before a window is made, since the window's constructor creates the log file in
// this folder.
void OpenApiSearchFrame::setWorkLogFolder(const QString &folder)
{
    workLogFolder() = folder;
}

// Without a folder set, the log lies beside the program itself.
QString OpenApiSearchFrame::workLogPath()
{
    const QString folder = workLogFolder().isEmpty() ? QCoreApplication::applicationDirPath() : workLogFolder();
    return folder + QStringLiteral("/result_process.log");
}

// These 17 titles also fix the number of grid columns; their order is the one writeBook fills and
// bookOfRow reads.
QStringList TfrmAladinSearch::columnTitles()
{
    return {QStringLiteral("번 호"), QStringLiteral("ISBN"), QStringLiteral("ISBN13"), QStringLiteral("서  명"),
            QStringLiteral("부서명"), QStringLiteral("원서명"), QStringLiteral("저  자"), QStringLiteral("출판사"),
            QStringLiteral("출판일"), QStringLiteral("판매가"), QStringLiteral("정   가"), QStringLiteral("페이지"),
            QStringLiteral("책소개"), QStringLiteral("목  차"), QStringLiteral("이미지경로"),
            QStringLiteral("카테고리코드"), QStringLiteral("카테고리")};
}

TfrmAladinSearch::TfrmAladinSearch(QWidget *parent)
    : OpenApiSearchFrame(OpenApiSearcher::Service::Aladin, QStringLiteral("가격, 목차, ISBN 추출"),
                         {QStringLiteral("서명"), QStringLiteral("isbn"), QStringLiteral("출판사"), QStringLiteral("저자")},
                         columnTitles(), QStringLiteral("가격,목차,isbn 추출실행"), parent)
{
    setObjectName(QStringLiteral("TfrmAladinSearch"));
    auto *save = new QPushButton(QStringLiteral("데이타 저장"), this);
    save->setObjectName(QStringLiteral("SaveButton"));
    // For other levels the button is still made but stays hidden, so the rest of the setup is the
    // same for everyone.
    save->setVisible(loginState().adminLevelNumber() == 9);
    m_saveStatus = new QLabel(this);
    m_saveStatus->setObjectName(QStringLiteral("SaveStatusLabel"));
    // The last place in the row belongs to the stretch, so count() - 1 puts each new widget to the
    // right of the one before it and left of the stretch.
    m_topRow->insertWidget(m_topRow->count() - 1, save);
    m_topRow->insertWidget(m_topRow->count() - 1, m_saveStatus);
    m_busy->addStartButton(save);
    connect(save, &QPushButton::clicked, this, &TfrmAladinSearch::saveRows);
    auto *load = new QPushButton(QStringLiteral("엑셀자료 Load"), this);
    load->setObjectName(QStringLiteral("ExcelLoadButton"));
    load->setVisible(loginState().adminLevelNumber() == 9);
    m_topRow->insertWidget(m_topRow->count() - 1, load);
    m_busy->addStartButton(load);
    connect(load, &QPushButton::clicked, this, &TfrmAladinSearch::excelLoad);
    auto *down = new QPushButton(QStringLiteral("엑셀다운"), this);
    down->setObjectName(QStringLiteral("ExcelDownButton"));
    m_topRow->insertWidget(m_topRow->count() - 1, down);
    m_busy->addStartButton(down);
    connect(down, &QPushButton::clicked, this, &TfrmAladinSearch::excelDown);
    // Title, introduction and contents are long texts: they edit in the multi-line box.
    if (auto *delegate = qobject_cast<GridDelegate *>(m_grid->itemDelegate()))
        for (int col : {3, 12, 13})
            delegate->setMultiLineColumn(col);
    connect(m_grid, &Grid::cellClicked, this, &TfrmAladinSearch::showCover);
}

// The reverse of writeBook for an Aladin row, without column 0, the running number. It reads the
// cells themselves, so changes the user made in the grid are saved too.
TBookInfo TfrmAladinSearch::bookOfRow(int r) const
{
    const auto c = [this, r](int col) { return m_grid->cell(col, r); };
    TBookInfo b;
    b.isbn10 = c(1);
    b.isbn13 = c(2);
    b.title = c(3);
    b.subtitle = c(4);
    b.originalTitle = c(5);
    b.author = c(6);
    b.publisher = c(7);
    b.pubDate = c(8);
    b.priceSales = c(9);
    b.priceStandard = c(10);
    b.pages = c(11);
    b.description = c(12);
    b.toc = c(13);
    b.cover = c(14);
    b.categoryId = c(15);
    b.categoryName = c(16);
    return b;
}

namespace {
// The row being saved shows green; an invalid colour gives the row its own background back.
void paintRow(Grid &grid, int row, const QColor &colour)
{
    grid.setRowColor(row, colour);
}

// The save as a job on the UI thread: each row is its own transaction, and the window repaints
// and takes clicks only between rows.
class AladinSaveJob : public TSyncBatchThread {
public:
    AladinSaveJob(WindowBusy &busy, TfrmAladinSearch &window, Grid &grid, QLabel &panelText)
        : TSyncBatchThread(busy), m_window(window), m_grid(grid), m_panelText(panelText)
    {
    }
protected:
    // Goes through the rows from 1 to the last and saves them one by one. The current row moves
    // along, so the user can follow the save in the grid.
    void RealProcess() override
    {
        BookMngStore store(mainConnection());
        const LoginState &login = loginState();
        const int last = m_grid.rowCount() - 1;
        for (int r = 1; r <= last; ++r) {
            m_grid.setCurrentRow(r);
            paintRow(m_grid, r, QColor(0x00, 0xFF, 0x00));
            // Column 2 is the ISBN-13. A row without one isn't saved, which also passes over blank
            // rows, but it still counts as a step.
            const QString isbn = m_grid.cell(2, r).trimmed();
            m_panelText.setText(QStringLiteral("%1 번째 저장..ISBN : %2").arg(r).arg(m_grid.cell(2, r)));
            if (!isbn.isEmpty()) {
                // A failed row is reported and the loop goes on with the next; rows saved before
                // it stay saved.
                try {
                    store.saveSearchedBook(AladinCatalogueSaver::rowOf(m_window.bookOfRow(r), login.UserID, login.OfficeCode));
                } catch (const std::exception &e) {
                    dialogs().message(&m_window, QStringLiteral("처리실패.\n\n") + QString::fromUtf8(e.what()),
                                      Dialogs::Warning);
                }
            }
            // The colour is taken off only after step(), so the row is seen green when the window
            // repaints, and before the break, so a stopped save leaves no green row behind.
            const bool stop = step(r, last);
            paintRow(m_grid, r, QColor());
            if (stop)
                break;
        }
    }
private:
    TfrmAladinSearch &m_window;
    Grid &m_grid;
    QLabel &m_panelText;
};
} // namespace

void TfrmAladinSearch::saveRows()
{
    if (m_busy->isBusy())
        return;
    if (dialogs().question(this, QStringLiteral("저장?")) != Dialogs::Yes) {
        dialogs().message(this, QStringLiteral("사용자 취소를 했습니다."));
        return;
    }
    // Text still in an open cell editor goes into the grid first; without this the save would read
    // the old value.
    m_grid->commitEdit();
    m_panel->show();
    auto *job = new AladinSaveJob(*m_busy, *this, *m_grid, *m_panelText);
    connect(job, &TSyncBatchThread::ended, this, [this, job] {
        m_panel->hide();
        m_saveStatus->setText(QStringLiteral("업데이트 완료"));
        // This runs from the job's own signal, so the job may only be deleted once control is back
        // in the event loop.
        job->deleteLater();
        emit saveEnded();
    });
    job->start();
}

} // namespace mossbank
