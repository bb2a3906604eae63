/*
 * Fills missing ISBNs in the order grid by asking a web source line by line. RealProcess first
 * notes the row ids, then for a line that qualifies reads a search page and, on a hit, the detail
 * page that holds the ISBN. The grid can change while a request is waiting, so the row is looked
 * up again by id before a cell is written. Errors are counted rather than stopping the run, and
 * EndProcess reports them once at the end.
 */
#include "supply/isbn_lookup_worker.h"

#include "platform/decode_page.h"
#include "platform/web_sources.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_filter.h"
#include "supply/model/isbn_lookup_rules.h"
#include "supply/model/order_upload_rules.h"
#include "supply/order_mng_window.h"

#include <QLabel>
#include <QProgressBar>

namespace mossbank {

using namespace OrderGridCol;

TGet_ISBN::TGet_ISBN(TfrmOrderMng &window) : TSyncBatchThread(window.busy()), m_window(window)
{
    // Only the done count reaches the bar. With the window as context object, Qt drops the
    // connection when the window is destroyed.
    connect(this, &TSyncBatchThread::progress, &window, [&window](int done, int) { window.progressBar()->setValue(done); });
}

// The old count is tested, so only the first failure keeps its text: with failures at rows 4, 7
// and 9 the summary gives 3 and names row 4.
void TGet_ISBN::fail(int row, const QString &reason)
{
    if (m_failures++ == 0)
        m_firstFailure = QStringLiteral("행 %1, %2").arg(row).arg(reason);
}

void TGet_ISBN::RealProcess()
{
    Grid &grid = *m_window.grid();
    const QString base = webSourceBase(QString::fromLatin1(IsbnLookup::kSource));
    HttpClient client;
    // The lines as they stand at the start, by id: a sort or an edit meanwhile moves no ISBN to
    // another book.
    QList<quint64> ids;
    // Row 0 is the header, so the lines start at 1.
    for (int row = 1; row < grid.rowCount(); ++row)
        ids.append(grid.rowId(row));
    const int total = int(ids.size());
    int done = 0;
    for (quint64 id : ids) {
        ++done;
        int row = grid.rowOfId(id);
        // A line is judged when its turn comes, not at the start: one deleted, unticked, filtered
        // out or given an ISBN meanwhile is passed over. It still counts as a step, so the bar
        // reaches the total.
        if (row <= 0 || !grid.isChecked(row) || m_window.filter()->isHidden(row) || !grid.cell(Isbn, row).trimmed().isEmpty()) {
            if (step(done, total))
                return;
            continue;
        }
        // Kept exactly as the cells hold them, because sameLine() compares against these and not
        // against the cleaned-up search terms.
        const QString title = grid.cell(Title, row), author = grid.cell(Author, row), pub = grid.cell(Pub, row);
        const auto get = [&](const QString &url, QString *text) {
            const HttpReply reply = request(client, HttpRequest{url, true});
            if (!reply.ok())
                return reply.reason.isEmpty() ? httpFailureName(reply.failure) : reply.reason;
            if (reply.status >= 400)
                return QStringLiteral("HTTP %1").arg(reply.status);
            *text = DecodePage(reply.body, reply.contentType).text;
            // An empty string means success; other returns are the reason to report.
            return QString();
        };
        // Still the line that was sent, still without an ISBN.
        const auto sameLine = [&] {
            // Also moves the outer `row` to where the line is now, so the writes after a true
            // result hit the right row.
            row = grid.rowOfId(id);
            return row > 0 && grid.cell(Isbn, row).trimmed().isEmpty() && grid.cell(Title, row) == title &&
                   grid.cell(Author, row) == author && grid.cell(Pub, row) == pub;
        };
        QString page;
        QString error = get(IsbnLookup::searchAddress(base, IsbnLookup::searchTitle(title), IsbnLookup::searchAuthor(author),
                                                      pub.trimmed()),
                            &page);
        if (closing())
            return;
        IsbnLookup::PageResult result;
        if (error.isEmpty()) {
            result = IsbnLookup::readSearchPage(page, base);
            if (result.outcome == IsbnLookup::Outcome::NoResult) {
                // A search without a hit is no failure: the cell stays empty, is coloured red and
                // adds nothing to either count.
                if (sameLine()) {
                    grid.setCell(Isbn, row, QString());
                    grid.setCellTextColor(row, Isbn, Qt::red);
                }
            } else if (result.outcome == IsbnLookup::Outcome::Found) {
                error = get(IsbnLookup::detailAddress(base, result.value), &page);
                if (closing())
                    return;
                if (error.isEmpty()) {
                    result = IsbnLookup::readDetailPage(page);
                    if (result.outcome == IsbnLookup::Outcome::Found) {
                        if (sameLine()) {
                            grid.setCell(Isbn, row, result.value);
                            grid.setCellTextColor(row, Isbn, Qt::red);
                            ++m_found;
                        }
                    } else {
                        error = result.reason;
                    }
                }
            } else {
                error = result.reason;
            }
        }
        if (!error.isEmpty())
            fail(grid.rowOfId(id) > 0 ? grid.rowOfId(id) : row, error);
        if (step(done, total))
            return;
    }
}

void TGet_ISBN::EndProcess()
{
    if (closing())
        return;
    m_window.progressBar()->setVisible(true);
    m_window.statusLabel()->setText(QStringLiteral("ISBN추출완료!"));
    if (m_failures > 0)
        dialogs().message(&m_window,
                          QStringLiteral("ISBN 추출 중 오류가 있었습니다: %1건 (첫 오류: %2)").arg(m_failures).arg(m_firstFailure),
                          Dialogs::Warning);
}

} // namespace mossbank
