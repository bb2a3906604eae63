/*
 * Fills a grid with catalogue records, either requested one by one from the web or parsed from
 * text pasted into the memo. A web search looks up the total if the end field is empty, then asks
 * for the views by number and hands each to putRow. The start field moves on after every stored
 * record, so another press continues where the last run ended. Both ways append rows under one
 * counter, which nothing here sets back. The search object lives from search() until the busy
 * state ends.
 */
#include "harvest/child_library_window.h"

#include "harvest/model/child_library.h"
#include "marclist/marc_file_actions.h"
#include "platform/http_client.h"
#include "platform/safe_file.h"
#include "platform/web_sources.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_busy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <optional>

namespace mossbank {

namespace {

// EndProcess compares against this text: it is shown as information, other failures as critical.
const QString kNoTotal = QStringLiteral("전체검색건수가 없습니다. 재검색해주세요");

} // namespace

ChildLibrarySearch::ChildLibrarySearch(TfrmChildLibraryBook &window, WindowBusy &busy)
    : TSyncBatchThread(busy), m_window(window)
{
}

// Reads and writes the window's widgets directly, which Qt allows only on the UI thread. Errors
// return early with m_failure set for EndProcess to show; a stop or a completed run leaves it
// empty.
void ChildLibrarySearch::RealProcess()
{
    TfrmChildLibraryBook &w = m_window;
    m_failure.clear();
    // Taken now: what is typed meanwhile belongs to the next search.
    const QString keyword = w.edkeyword->text().trimmed();
    const QString firstYear = w.edyear1->text().trimmed();
    const QString lastYear = w.edyear2->text().trimmed();
    const QString base = webSourceBase(QStringLiteral("CHILDLIB"));

    int start = 1;
    // An empty start field means record 1. Text that is no number, or a number below 1, ends the
    // search before any request.
    if (!w.Edit2->text().trimmed().isEmpty()) {
        bool ok = false;
        start = w.Edit2->text().trimmed().toInt(&ok);
        if (!ok || start < 1) {
            m_failure = QStringLiteral("시작번호가 올바른 숫자가 아닙니다: %1").arg(w.Edit2->text());
            return;
        }
    }

    HttpClient client;
    QString reason;
    // Gives the decoded page, or nullopt with the cause left in reason. Both callers ask for a
    // stop before they report a failure, so a search the user stopped does not end in an error
    // message.
    const auto fetch = [&](const QString &url) -> std::optional<QString> {
        const HttpReply reply = request(client, HttpRequest{url, true, {}});
        if (!reply.ok()) {
            reason = reply.reason.isEmpty() ? httpFailureName(reply.failure) : reply.reason;
            return std::nullopt;
        }
        return ChildLibrary::pageText(reply.body, reply.contentType);
    };

    // Only an empty end field is looked up. A number already there, typed or left by an earlier
    // search, is taken as the last record; emptying the field makes the next search ask for the
    // total again.
    if (w.Edit3->text().trimmed().isEmpty()) {
        const auto list = fetch(ChildLibrary::listAddress(base, keyword, firstYear, lastYear));
        if (!list) {
            if (!busy().stopRequested())
                m_failure = QStringLiteral("전체검색건수를 읽지 못했습니다: %1").arg(reason);
            return;
        }
        // A page without a total leaves the field empty, which the check below turns into
        // kNoTotal.
        const std::optional<int> n = ChildLibrary::total(*list);
        if (n)
            w.Edit3->setText(QString::number(*n));
    }
    bool ok = false;
    const int total = w.Edit3->text().trimmed().toInt(&ok);
    if (!ok || total < 1) {
        // Cleared so that the next press looks the total up instead of failing on the same text.
        w.Edit3->clear();
        m_failure = kNoTotal;
        return;
    }
    // Past the end there is no record to fetch: nothing is asked, no row is added.
    for (int n = start; n <= total; ++n) {
        const QString address = ChildLibrary::viewAddress(base, keyword, firstYear, lastYear, n);
        w.Memo1->appendPlainText(address);
        w.Label6->setText(QStringLiteral("전체  %1 건 중   %2  번째 진행중...").arg(total).arg(n));
        // Draws the label at once, as an ordinary update would wait for the event loop.
        w.Label6->repaint();
        const auto page = fetch(address);
        // Comes before the failure check. No row has been added for record n yet, and the start
        // field has not moved past it, so the next search takes it again.
        if (busy().stopRequested())
            return;
        if (!page) {
            // The start number stays on the record that failed, for the next press.
            w.Edit2->setText(QString::number(n));
            m_failure = QStringLiteral("%1번째 자료를 읽지 못했습니다: %2").arg(n).arg(reason);
            return;
        }
        w.putRow(ChildLibrary::viewCells(*page), QString::number(n));
        // Moved on only after the row is stored: with record 7 in the grid the field reads 8, so a
        // resumed search neither repeats nor skips a record.
        w.Edit2->setText(QString::number(n + 1));
        // Asked after the row and the start field are written, so ticking the box loses nothing.
        // While it stays ticked, a search ends after one record. Progress counts from the start
        // number: with start 11 and total 20, record 11 is step 1 of 10.
        if (w.CheckBox3->isChecked() || step(n - start + 1, total - start + 1))
            return;
    }
}

void ChildLibrarySearch::EndProcess()
{
    // No message is opened over a window that is closing.
    if (closing() || m_failure.isEmpty())
        return;
    dialogs().message(&m_window, m_failure, m_failure == kNoTotal ? Dialogs::Information : Dialogs::Critical);
}

namespace {

QLabel *label(QWidget *parent, const QString &text, const QRect &at)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(at);
    return l;
}

QLineEdit *edit(QWidget *parent, const QString &name, const QString &text, const QRect &at)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setGeometry(at);
    return e;
}

} // namespace

TfrmChildLibraryBook::TfrmChildLibraryBook(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("어린이도서관 도서목록 추출"));
    resize(1000, 640);

    label(this, QStringLiteral("검색대상도서관"), QRect(8, 10, 90, 24));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Item 0 reads the web catalogue, item 1 a pasted record text; the other three are not in use.
    ComboBox1->addItems({QStringLiteral("그림책 어린이도서관 (웹 목록)"), QStringLiteral("다른 도서관 (붙여넣은 상세정보)"),
                         QStringLiteral("어린이도서관 3 (미지원)"), QStringLiteral("어린이도서관 4 (미지원)"),
                         QStringLiteral("어린이도서관 5 (미지원)")});
    ComboBox1->setGeometry(100, 8, 260, 26);
    label(this, QStringLiteral("검색키워드"), QRect(372, 10, 70, 24));
    edkeyword = edit(this, QStringLiteral("edkeyword"), QStringLiteral("그림책"), QRect(444, 8, 140, 26));
    label(this, QStringLiteral("검색년도"), QRect(596, 10, 60, 24));
    edyear1 = edit(this, QStringLiteral("edyear1"), QStringLiteral("2005"), QRect(658, 8, 60, 26));
    label(this, QStringLiteral("~"), QRect(722, 10, 14, 24));
    edyear2 = edit(this, QStringLiteral("edyear2"), QStringLiteral("2015"), QRect(738, 8, 60, 26));

    label(this, QStringLiteral("시작번호"), QRect(8, 44, 60, 24));
    Edit2 = edit(this, QStringLiteral("Edit2"), QStringLiteral("1"), QRect(70, 42, 70, 26));
    label(this, QStringLiteral("끝번호"), QRect(150, 44, 50, 24));
    // Left empty so that the first search asks the catalogue for its total.
    Edit3 = edit(this, QStringLiteral("Edit3"), QString(), QRect(202, 42, 70, 26));
    CheckBox3 = new QCheckBox(QStringLiteral("진행중지"), this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox3->setGeometry(284, 44, 90, 22);
    searchButton = new QPushButton(QStringLiteral("검색"), this);
    searchButton->setObjectName(QStringLiteral("Button1"));
    searchButton->setGeometry(380, 40, 90, 30);
    downloadButton = new QPushButton(QStringLiteral("자료다운로드"), this);
    downloadButton->setObjectName(QStringLiteral("Button2"));
    downloadButton->setGeometry(476, 40, 110, 30);
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setGeometry(596, 44, 396, 24);

    // Serves two ways: a web search appends the addresses it requests, and the second library item
    // reads the pasted records from here.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 78, 984, 120);

    AdvColumnGrid1 = new Grid(ChildLibrary::kColumns, this);
    AdvColumnGrid1->setObjectName(QStringLiteral("AdvColumnGrid1"));
    AdvColumnGrid1->setCheckColumn(false);
    AdvColumnGrid1->setEditable(false);
    AdvColumnGrid1->setHeaderTexts({QStringLiteral("번호"), QStringLiteral("서명"), QStringLiteral("원표제"), QStringLiteral("저자"),
                                    QStringLiteral("원저자명"), QStringLiteral("출판사"), QStringLiteral("출판년"), QStringLiteral("ISBN"),
                                    QStringLiteral("청구기호"), QStringLiteral("주제어"), QStringLiteral("페이지"), QStringLiteral("삽화"),
                                    QStringLiteral("크기"), QStringLiteral("총서사항"), QStringLiteral("가격"),
                                    QStringLiteral("한국십진분류"), QStringLiteral("판사항")});
    // The header row and one empty row, matching the row counter's first value of 1.
    AdvColumnGrid1->setRowCount(2);
    AdvColumnGrid1->setGeometry(8, 206, 984, 426);

    m_busy = new WindowBusy(this);
    m_busy->setStartButtons({searchButton, downloadButton});
    // The stop box stays live; what the search reads is locked while it runs.
    connect(m_busy, &WindowBusy::busyChanged, this, [this](bool busy) {
        for (QLineEdit *e : {edkeyword, edyear1, edyear2, Edit2, Edit3})
            e->setReadOnly(busy);
        ComboBox1->setEnabled(!busy);
        Memo1->setReadOnly(busy);
        AdvColumnGrid1->setEnabled(!busy);
        // The pointer is cleared before searchEnded, so receivers see running() as false. Deletion
        // is deferred because the search object may still be on the call stack here.
        if (!busy && m_search) {
            m_search->deleteLater();
            m_search = nullptr;
            emit searchEnded();
        }
    });
    connect(searchButton, &QPushButton::clicked, this, &TfrmChildLibraryBook::search);
    connect(Edit2, &QLineEdit::returnPressed, this, &TfrmChildLibraryBook::search);
    connect(downloadButton, &QPushButton::clicked, this, &TfrmChildLibraryBook::download);
}

void TfrmChildLibraryBook::putRow(const QStringList &cells, const QString &number)
{
    Grid &g = *AdvColumnGrid1;
    const int row = m_rowCounter;
    if (g.rowCount() <= row)
        g.setRowCount(row + 1);
    g.setCell(0, row, number);
    // Column 0 already has the number, so the first cell is skipped. A short list leaves the
    // remaining columns as they are.
    for (int c = 1; c < ChildLibrary::kColumns && c < cells.size(); ++c)
        g.setCell(c, row, cells.at(c));
    g.setCurrentRow(row);
    ++m_rowCounter;
    // Keeps an empty row at the end: starting from 2 rows and counter 1, the first record fills
    // row 1 and leaves 3 rows and counter 2.
    g.setRowCount(g.rowCount() + 1);
}

void TfrmChildLibraryBook::search()
{
    // Enter in the start field comes here without passing the buttons, so a search already running
    // must be turned away at this point.
    if (m_search || m_busy->isBusy())
        return;
    if (ComboBox1->currentIndex() == 1) {
        pasteParse();
        return;
    }
    if (ComboBox1->currentIndex() != 0)
        return; // the other libraries are not read
    m_search = new ChildLibrarySearch(*this, *m_busy);
    m_search->start();
}

void TfrmChildLibraryBook::pasteParse()
{
    for (const QStringList &cells : ChildLibrary::pastedRecords(Memo1->toPlainText()))
        putRow(cells, QString());
    // Numbers the whole grid again, not just the new rows, so rows from an earlier web search
    // exchange their catalogue number for their grid row.
    for (int r = 1; r < m_rowCounter && r < AdvColumnGrid1->rowCount(); ++r)
        AdvColumnGrid1->setCell(0, r, QString::number(r));
}

void TfrmChildLibraryBook::download()
{
    WorkbookExportOptions options;
    options.filter = QStringLiteral("xls (*.xls)");
    options.firstColumnAsData = true;
    options.askOverwrite = false;
    // An exception must not leave a slot through Qt's signal delivery, so a file failure ends here
    // as a message.
    try {
        ExportGridToWorkbook(*AdvColumnGrid1, {7, 8}, this, options);
    } catch (const FileError &e) {
        dialogs().message(this, e.message(), Dialogs::Critical);
    }
}

} // namespace mossbank
