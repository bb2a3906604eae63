// Receiving by scan: order lines (200 lists, Hangul titles, ISBN-10 and ISBN-13 forms, every book
// on five lines) loaded into a line grid (the receiving window's columns and row data), then scans of each book's other ISBN
// form through the receiving dialog to the stamp and the sheet PDF, while a second user on its own
// connection and thread receives each scanned book's first line. Prints the load time, the scan rate and the lines
// stamped by both users (must be 0).
//   bench_receiving_scan [--count LINES]   (1,000 scans; own database on the test server)
#include "bench_session.h"
#include "bench_support.h"

#include "core/isbn.h"
#include "platform/bulk_insert.h"
#include "platform/widgets/application.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "supply/model/receipt_store.h"
#include "supply/receiving_dialog.h"
#include "tests/supply/pdf_jobs.h"
#include "tests/supply/receiving_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QThread>

#include <atomic>

using namespace mossbank;

namespace {

int g_count = 100000;
constexpr int kScans = 1000;
constexpr int kLinesPerBook = 5;

// Book b's ISBN-10 (an "89" Korean-group number).
QString isbn10Of(int book)
{
    const QString body = QStringLiteral("89%1").arg(book, 7, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (10 - i) * body.at(i).digitValue();
    const int check = (11 - sum % 11) % 11;
    return body + (check == 10 ? QStringLiteral("X") : QString::number(check));
}

// Line i holds book i / 5: even books stored as ISBN-10, odd ones as ISBN-13.
void fillLines(const QSqlDatabase &db, int lines)
{
    BulkInsert insert(db, QStringLiteral("OrderDetailMng"),
                      {QStringLiteral("odkey"), QStringLiteral("odlistname"), QStringLiteral("odisbn"),
                       QStringLiteral("odjumuncom"), QStringLiteral("odsuseonum"), QStringLiteral("odtitle"),
                       QStringLiteral("odprice"), QStringLiteral("odamount"), QStringLiteral("odofficecode")});
    for (int i = 0; i < lines; ++i) {
        const int book = i / kLinesPerBook;
        const int list = i % 200;
        const QString isbn = book % 2 == 0 ? isbn10Of(book) : Isbn10To13(isbn10Of(book));
        insert.add({QStringLiteral("od26-1212-%1").arg(list, 9, 10, QLatin1Char('0')),
                    QStringLiteral("%1번 희망도서 목록").arg(list), isbn, QStringLiteral("%1번 작은도서관").arg(list),
                    QStringLiteral("EM%1").arg(i, 8, 10, QLatin1Char('0')),
                    QStringLiteral("한강의 장편소설 제%1권 채식주의자").arg(book), 15000, 1, QStringLiteral("A")});
    }
    insert.flush();
}

} // namespace

int main(int argc, char **argv)
{
    if (!bench::readBenchArgs(argc, argv, "bench_receiving_scan", g_count))
        return 2;
    bench::DatabaseBench session(argv, "MOSSBANK_BENCH_RECEIVING_DB", QStringLiteral("mossbank_bench_receiving"));
    const DbSettings &settings = session.settings;
    recreateSchemaTables(mainConnection(), QStringLiteral(MOSSBANK_SOURCE_DIR "/db/schema.sql"),
                         {QStringLiteral("OrderDetailMng")});
    fillLines(mainConnection(), g_count);
    LoginState &login = bench::signInBench();

    bench::SilentDialogs silent;
    setDialogs(&silent);
    test::PdfJobs jobs;
    {
        test::FakeReceivingWindow window;
        window.show();
        QElapsedTimer t;
        t.start();
        window.load(0);
        std::printf("%d lines loaded into the line grid: %.3f s\n", window.grids[0]->rowCount() - 1, t.nsecsElapsed() / 1e9);

        // The books scanned, and the lines the second user goes for: each book's first line, the one
        // the dialog pre-ticks, taken from the last book backwards.
        const int books = std::min(kScans, g_count / kLinesPerBook);
        QList<qint64> theirLines;
        for (int b = 0; b < books; ++b)
            theirLines.append(qint64(b) * kLinesPerBook + 1);

        QSet<qint64> theirs;
        QMutex theirsLock;
        std::atomic<bool> stop{false};
        QThread *other = QThread::create([&] {
            QSqlDatabase db = addMysqlConnection(QStringLiteral("bench-second-user"), settings);
            ensureOpen(db);
            ReceiptStore store(db);
            for (int i = int(theirLines.size()) - 1; i >= 0 && !stop; --i) {
                const qint64 idx = theirLines.at(i);
                // The line as that user's grid shows it: the receipt names the book seen.
                OrderLine seen;
                seen.idx = idx;
                seen.odkey = QStringLiteral("od26-1212-%1").arg(int((idx - 1) % 200), 9, 10, QLatin1Char('0'));
                const int book = int(idx - 1) / kLinesPerBook;
                seen.isbn = book % 2 == 0 ? isbn10Of(book) : Isbn10To13(isbn10Of(book));
                seen.title = QStringLiteral("한강의 장편소설 제%1권 채식주의자").arg(book);
                seen.price = 15000;
                if (store.receive(seen, QStringLiteral("A"), QDateTime::currentDateTime(), 1) == 1) {
                    QMutexLocker lock(&theirsLock);
                    theirs.insert(idx);
                }
            }
            db.close();
        });
        other->start();

        QSet<qint64> ours;
        int stamped = 0, empty = 0;
        t.restart();
        for (int b = 0; b < books; ++b) {
            const QString stored = b % 2 == 0 ? isbn10Of(b) : Isbn10To13(isbn10Of(b));
            const QString scan = b % 2 == 0 ? Isbn10To13(stored) : isbn10Of(b);
            QPointer<TfrmIpGo> dialog = new TfrmIpGo(&window, 0, scan, nullptr);
            if (!dialog->hasListing()) {
                ++empty;
                delete dialog;
                continue;
            }
            dialog->show();
            // A line the other user took first is refused and the dialog lists again: OK on what is left.
            const int before = int(jobs.files.size());
            for (int tries = 0; dialog && dialog->hasListing() && tries < kLinesPerBook; ++tries) {
                const qint64 idx = dialog->AdvColumnGrid4->cell(TfrmIpGo::Idx, dialog->AdvColumnGrid4->checkedRows().value(0, 1)).toLongLong();
                dialog->confirm();
                if (int(jobs.files.size()) > before) {
                    ++stamped;
                    ours.insert(idx);
                    break;
                }
            }
            delete dialog.data();
            // The user's event loop runs between two scans.
            QCoreApplication::processEvents();
        }
        const double scanning = t.nsecsElapsed() / 1e9;
        stop = true;
        other->wait();
        delete other;
        QSqlDatabase::removeDatabase(QStringLiteral("bench-second-user"));
        std::printf("%d scans: %d stamped with a sheet, %d found nothing left: %.3f s, %.1f scans a second\n", books,
                    stamped, empty, scanning, books / scanning);
        std::printf("second user stamped %lld lines; lines stamped by both: %lld\n", qlonglong(theirs.size()),
                    qlonglong(QSet<qint64>(ours).intersect(theirs).size()));
        std::fflush(stdout);
    }
    benchmark::Shutdown();
    setDialogs(nullptr);
    return 0;
}
