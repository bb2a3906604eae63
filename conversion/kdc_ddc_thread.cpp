/*
 * Asks the catalogue for one title at a time and writes the class number it finds into two cells
 * of the row. RealProcess remembers row ids at the start and turns them back into row numbers
 * before the request and again after the answer, because the grid can change or vanish in between.
 * A search page gives nothing, a number, or a link to a second page that has to be fetched as
 * well. Failures are gathered on the way and EndProcess reports them together.
 */
#include "conversion/kdc_ddc_thread.h"

#include "conversion/excel_to_marc_window.h"
#include "conversion/model/kdc_page_reader.h"
#include "platform/decode_page.h"
#include "platform/web_sources.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_busy.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <optional>

using namespace mossbank;

namespace {
// Rows named in the closing box; the count covers them all.
constexpr int kRowsNamed = 20;
} // namespace

// The window is held by reference and must outlive the run. The grid is held by a QPointer, so its
// loss can be noticed.
TGet_KdcDdc_Thread::TGet_KdcDdc_Thread(TfrmExceltoMarc &window, WindowBusy &busy)
    : TSyncBatchThread(busy), m_window(window)
{
}

// Zero-based columns in the order title, KDC, call number; they must follow the sheet layouts. For
// EBook, 11 means the title is in the twelfth column.
TGet_KdcDdc_Thread::Columns TGet_KdcDdc_Thread::columnsOf(SheetLayout layout)
{
    switch (layout) {
    case SheetLayout::UsmarcBook:
        return {23, 14, 20};
    case SheetLayout::EBook:
        return {11, 7, 9};
    case SheetLayout::KormarcBook:
        break;
    }
    return {21, 14, 18};
}

// With 25 failed rows the text says 25, names the first 20 and ends the list with an ellipsis.
QString TGet_KdcDdc_Thread::failureText(const QList<int> &rows, const QString &firstReason)
{
    QStringList named;
    for (int i = 0; i < rows.size() && i < kRowsNamed; ++i)
        named << QString::number(rows.at(i));
    if (rows.size() > kRowsNamed)
        named << QStringLiteral("…");
    return QStringLiteral("분류번호를 가져오지 못한 행 %1건 (행: %2)\n%3")
        .arg(rows.size())
        .arg(named.join(QStringLiteral(", ")), firstReason);
}

// Only the first reason is kept, tagged with its row; later failures add just their row number.
void TGet_KdcDdc_Thread::noteFailure(int row, const QString &reason)
{
    if (m_failedRows.isEmpty())
        m_firstReason = QStringLiteral("%1행: %2").arg(row).arg(reason);
    m_failedRows.append(row);
}

void TGet_KdcDdc_Thread::appendSearchText(const QString &text)
{
    m_window.Memo2->appendPlainText(text);
}

void TGet_KdcDdc_Thread::RealProcess()
{
    newUPCNT = 0;
    u = 0;
    m_failedRows.clear();
    m_firstReason.clear();
    // Taken now: a switch of material or flavour meanwhile does not move the run to another grid.
    m_grid = m_window.activeGrid();
    const Columns cols = columnsOf(m_window.activeLayout());
    const QString searchBase = webSourceBase(QStringLiteral("NLK"));
    const QString prepublicationBase = webSourceBase(QStringLiteral("NLK_ECIP"));

    // The list is fixed here: rows added later are not visited, and row 0, the header, is left
    // out.
    QList<quint64> ids;
    for (int r = 1; r < m_grid->rowCount(); ++r)
        ids.append(m_grid->rowId(r));
    const int total = int(ids.size());

    HttpClient client;
    // The page of an address, or the reason it could not be had.
    const auto fetch = [this, &client](const QString &address, QString &reason) -> std::optional<QString> {
        const HttpReply reply = request(client, HttpRequest{address, false});
        if (!reply.ok()) {
            reason = reply.reason;
            return std::nullopt;
        }
        return DecodePage(reply.body, reply.contentType).text;
    };

    for (int i = 0; i < total; ++i) {
        downchk = QStringLiteral("0");
        if (!m_grid)
            break;
        const int r = m_grid->rowOfId(ids.at(i));
        // A row that can no longer be found is passed over but still counts towards progress.
        if (r >= 1) {
            const QString title = m_grid->cell(cols.title, r).trimmed();
            appendSearchText(title);
            // No title, no question: the catalogue would answer with some other book.
            if (!title.isEmpty()) {
                // Fresh for each row; still empty after the lookup means there is no failure to
                // note.
                QString reason;
                std::optional<QString> classNumber;
                const std::optional<QString> page = fetch(KdcPageReader::searchAddress(searchBase, title), reason);
                if (busy().stopRequested())
                    break;
                if (page) {
                    const KdcSearchPage read = KdcPageReader::readSearchPage(*page);
                    switch (read.kind) {
                    case KdcSearchPage::NoHit:
                        break;
                    case KdcSearchPage::ClassNumber:
                        downchk = QStringLiteral("1");
                        classNumber = read.classNumber;
                        break;
                    case KdcSearchPage::Prepublication: {
                        downchk = QStringLiteral("1");
                        const std::optional<QString> view =
                            fetch(KdcPageReader::prepublicationAddress(prepublicationBase, read.link), reason);
                        // This break leaves only the switch; the same test after it is what ends
                        // the row loop.
                        if (busy().stopRequested())
                            break;
                        if (!view) {
                            downchk = QStringLiteral("0");
                            break;
                        }
                        const QString kdc = KdcPageReader::readPrepublicationPage(*view);
                        // Null means the page gave no number, so the mark goes back to "0".
                        if (kdc.isNull())
                            downchk = QStringLiteral("0");
                        else
                            classNumber = kdc;
                        break;
                    }
                    case KdcSearchPage::Unreadable:
                        reason = QStringLiteral("검색 결과를 읽을 수 없음");
                        break;
                    }
                }
                if (busy().stopRequested() || !m_grid)
                    break;
                // The answer belongs to the row it was asked for, and only while its title is the one asked.
                const int now = m_grid->rowOfId(ids.at(i));
                // An answer page without a class number leaves the cells as the user filled them.
                if (classNumber && classNumber->isEmpty())
                    classNumber.reset();
                // The title is compared again after the wait. If it was edited, the number found
                // is dropped and, with no reason set, no failure is noted.
                if (classNumber && now >= 1 && m_grid->cell(cols.title, now).trimmed() == title) {
                    m_grid->setCell(cols.kdc, now, *classNumber);
                    m_grid->setCell(cols.callNumber, now, *classNumber);
                    ++newUPCNT;
                } else if (!reason.isEmpty()) {
                    // If the row has gone meanwhile, the number it had when asked is reported.
                    noteFailure(now >= 1 ? now : r, reason);
                }
            }
        }
        ++u;
        m_window.Gauge1->setValue(i + 1);
        if (step(i + 1, total))
            break;
    }
}

// Nothing on the window is touched while closing. Label3 keeps this text until a flavour change
// rewrites it.
void TGet_KdcDdc_Thread::EndProcess()
{
    if (closing())
        return;
    m_window.Label3->setText(QStringLiteral("작업완료!!"));
    if (!m_failedRows.isEmpty())
        dialogs().message(&m_window, failureText(m_failedRows, m_firstReason), Dialogs::Warning);
}
