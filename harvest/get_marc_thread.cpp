/*
 * Looks up each line of Memo1 in the ticked catalogues and lists the first record found for it in
 * the window's grid. RealProcess takes a snapshot of the input and walks the lines, calling
 * listRecord for a hit and noteNotFound for a miss, while m_failures gathers the trouble per
 * catalogue; EndProcess then tidies the grid and reports those failures. The code works on widgets
 * directly, so it has to run in the thread that owns them.
 */
#include "harvest/get_marc_thread.h"

#include "core/string_helpers.h"
#include "harvest/get_marc_window.h"
#include "platform/web_sources.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_busy.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

using namespace mossbank;

namespace {
// An empty cell in this column marks a row as free. listRecord shifts the record's cells by one,
// so this is cell 7 of the record.
constexpr int kMarcCol = 8;
}

TGet_MARCHtml_Thread::TGet_MARCHtml_Thread(TfrmGetMarc &window, WindowBusy &busy)
    : TSyncBatchThread(busy), m_window(window)
{
}

void TGet_MARCHtml_Thread::RealProcess()
{
    // Taken now: what the user types or ticks meanwhile belongs to the next run.
    m_lines = TfrmGetMarc::memoLines(m_window.Memo1);
    m_targets.clear();
    m_bases.clear();
    m_failures.clear();
    for (int i = 0; i < catalogues().size(); ++i) {
        // The boxes and catalogues() are matched by index and must keep the same order.
        if (!m_window.targetBoxes.at(i)->isChecked())
            continue;
        const CatalogueInfo &info = catalogues().at(i);
        m_targets.append(info.id);
        m_bases.insert(int(info.id), webSourceBase(QString::fromLatin1(info.source)));
    }
    m_total = int(m_lines.size());
    m_window.Label10->setText(QString::number(m_total));
    newUPCNT = 0;
    m_window.Label14->setText(QStringLiteral("0"));

    // A second run goes on below the rows of the first, with the empty row kept for the next record.
    Grid &grid = *m_window.AdvColumnGrid1;
    if (grid.rowCount() < 2 || !grid.cell(kMarcCol, grid.rowCount() - 1).isEmpty())
        grid.setRowCount(grid.rowCount() + 1);
    // u is the last filled row, and listRecord raises it before writing. With a header and one
    // empty row the count is 2 and u is 0, so the first record goes into row 1.
    u = grid.rowCount() - 2;

    HttpClient client;
    client.setBodyCap(kCataloguePageCap);
    const CatalogueFetch fetch = [this, &client](const HttpRequest &r) { return request(client, r); };
    // Asked after each fetch and inside every pass over a page: the window takes its events every
    // 100 ms meanwhile, so a close ends the attempt where it stands, the rest of the page unread.
    int i = 0;
    // Holds i by reference, so the pacer is given the line being worked on; i is therefore
    // declared before it.
    const CatalogueStop stopped = [this, &i] {
        if (m_window.attemptStepHook)
            m_window.attemptStepHook();
        return pacer().step(i, m_total) || busy().stopRequested();
    };
    for (; i < m_total; ++i) {
        downchk = QStringLiteral("0");
        const QString isbn = StrTrim(m_lines.at(i));
        // A blank line is no book: asking for it would list whatever a catalogue shows for nothing.
        if (!isbn.isEmpty()) {
            for (Catalogue target : m_targets) {
                if (downchk == QLatin1String("1") || busy().stopRequested())
                    break;
                // value() does not insert an entry, unlike operator[]; EndProcess relies on the
                // map staying empty when nothing failed.
                if (m_failures.value(int(target)).skippedFromLine > 0)
                    continue;
                const AttemptOutcome outcome = searchCatalogue(target, m_bases.value(int(target)), isbn, fetch, stopped);
                // Checked before the outcome is used, so an attempt cut short counts neither as a
                // record nor as a failure.
                if (busy().stopRequested())
                    break;
                if (outcome.kind == AttemptOutcome::Delivered)
                    listRecord(outcome.record);
                if (outcome.kind == AttemptOutcome::Failed) {
                    Failures &f = m_failures[int(target)];
                    if (f.count++ == 0)
                        f.firstReason = outcome.reason;
                    f.timeoutsInARow = outcome.timedOut ? f.timeoutsInARow + 1 : 0;
                    if (f.timeoutsInARow >= kTimeoutsBeforeSkip)
                        f.skippedFromLine = i + 2;
                } else if (m_failures.contains(int(target))) {
                    m_failures[int(target)].timeoutsInARow = 0;
                }
            }
        }
        if (busy().stopRequested())
            break;
        if (downchk == QLatin1String("0"))
            noteNotFound(isbn);
        m_window.Label8->setText(QString::number(i + 1));
        m_window.Gauge1->setValue(i + 1);
        if (step(i + 1, m_total))
            break;
    }
}

void TGet_MARCHtml_Thread::EndProcess()
{
    Grid &grid = *m_window.AdvColumnGrid1;
    // More than two rows are required so that an empty grid keeps its header and one free row.
    if (grid.rowCount() > 2 && grid.cell(kMarcCol, grid.rowCount() - 1).isEmpty())
        grid.removeRow(grid.rowCount() - 1);
    grid.fitColumns();
    m_window.Label6->setText(QStringLiteral("작업완료!!"));
    if (m_failures.isEmpty() || closing())
        return;
    QStringList lines{failureTitle()};
    for (auto it = m_failures.cbegin(); it != m_failures.cend(); ++it) {
        lines << QStringLiteral("%1 %2건: %3")
                     .arg(catalogueInfo(Catalogue(it.key())).caption)
                     .arg(it->count)
                     .arg(it->firstReason);
        // A limit reached on the last line skipped nothing: with 5 lines the field is 6, and no
        // note is added.
        if (it->skippedFromLine > 0 && it->skippedFromLine <= m_total)
            lines << QStringLiteral("    %1번 연속 시간 초과: %2번째 줄부터는 이 사이트에 묻지 않았습니다")
                         .arg(kTimeoutsBeforeSkip)
                         .arg(it->skippedFromLine);
    }
    dialogs().message(&m_window, lines.join(QLatin1Char('\n')), Dialogs::Warning);
}

void TGet_MARCHtml_Thread::listRecord(const CatalogueRecord &record)
{
    Grid &grid = *m_window.AdvColumnGrid1;
    ++u;
    if (grid.rowCount() <= u)
        grid.setRowCount(u + 1);
    grid.setChecked(u, false);
    grid.setCell(0, u, QString::number(u));
    const QStringList cells = record.cells();
    for (int c = 0; c < cells.size(); ++c)
        grid.setCell(c + 1, u, cells.at(c));
    // Restores the free row below the record, which puts u at the row count minus 2 again.
    grid.setRowCount(grid.rowCount() + 1);
    downchk = QStringLiteral("1");
    ++newUPCNT;
    m_window.Label14->setText(QString::number(newUPCNT));
}

void TGet_MARCHtml_Thread::noteNotFound(const QString &isbn)
{
    QPlainTextEdit *memo = m_window.Memo2;
    const QString text = memo->toPlainText();
    QString add = isbn + QLatin1Char('\n');
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        add.prepend(QLatin1Char('\n'));
    // A separate cursor appends at the end without replacing what the user has selected in the
    // memo.
    QTextCursor cursor(memo->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(add);
}
