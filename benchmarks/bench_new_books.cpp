// The new-book windows at size, on a database of their own on the test server
// ("mossbank_bench_newbook", MOSSBANK_BENCH_NEWBOOK_DB): a catalogue of 100,000 books (both date
// forms, 2 KB Hangul introductions) searched for "최근 3개월" into a shown offscreen window, and a
// 10,000-row order list (make_new_book_list.py) loaded into the order window and ordered, and a
// 10,000-row publisher's list loaded into the registration window and saved. Prints the seconds of
// each phase, twice. Connection settings: MOSSBANK_DB_* (the test server).
//
//   bench_new_books [--count N] [--benchmark_...]     (N: catalogue books, default 100,000)
#include "benchmarks/bench_session.h"
#include "benchmarks/bench_support.h"
#include "platform/bulk_insert.h"
#include "platform/sql_statement.h"
#include "platform/sql_transaction.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "supply/new_arrival_book_order_window.h"
#include "supply/new_arrival_book_window.h"
#include "supply/publisher_book_windows.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace mossbank;

namespace {

// Only the catalogue follows --count. The two sheets stay at 10,000 rows each, so their load,
// order and save times can be compared between runs with catalogues of different size.
int g_count = 100000;

// Takes its other answers from SilentDialogs and overrides only the message box. The text of a
// finished order is expected in each round and is dropped. Other text goes to stderr, so a refusal
// or an error shows beside the timings without stopping the run.
class AnsweringDialogs : public bench::SilentDialogs {
public:
    void message(QWidget *, const QString &text, Icon, const QString &) override
    {
        if (text != QStringLiteral("주문완료!"))
            std::fprintf(stderr, "box: %s\n", qPrintable(text));
    }
};

// The schema's statements for the new-book tables, made afresh.
void createTables(const QSqlDatabase &db)
{
    QFile f(QStringLiteral(MOSSBANK_SOURCE_DIR "/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("db/schema.sql not readable");
    const QString sql = QString::fromUtf8(f.readAll());
    // Cuts one statement out of the schema text, from its head up to the next semicolon, which is
    // left out. A semicolon inside a comment or a quoted text of that statement would end the cut
    // early. A head that is not found throws, so a renamed table stops the setup instead of
    // running an empty statement.
    const auto statement = [&](const QString &head) {
        const qsizetype from = sql.indexOf(head);
        if (from < 0)
            throw std::runtime_error(head.toStdString() + " not in db/schema.sql");
        return sql.mid(from, sql.indexOf(u';', from) - from);
    };
    // The drop comes first because the schema's IF NOT EXISTS would otherwise keep an old table
    // with its rows. The opening bracket in the searched head keeps "BookMng (" from matching
    // "BookMng_category (".
    for (const char *table : {"BookMng", "BookMng_category", "BookOrder", "CLOCK_KEYS"}) {
        SqlStatement::run(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(table)));
        SqlStatement::run(db, statement(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (").arg(QLatin1String(table))));
    }
    // Both searches take the first place in the schema where the text stands. A statement added
    // above it that begins the same way would be run in its place, and the second head also
    // depends on the schema's line break and two-space indent.
    SqlStatement::run(db, statement(QStringLiteral("ALTER TABLE BookMng")));
    SqlStatement::run(db, statement(QStringLiteral("ALTER TABLE BookMng\n  MODIFY COLUMN pubdate_key")));
}

// Books spread over the last 900 days (one in nine within 90 days), every other one dated
// "yyyy-mm-dd" as a publisher writes it; a few in the future.
void fillCatalogue(const QSqlDatabase &db, int count)
{
    // The fixed seed gives the same draws in every run, so the number of books in the searched
    // period stays comparable. Each book takes two draws, date and then price. Another draw in
    // between would change all the books after it.
    QRandomGenerator rnd(37);
    const QString syll = QStringLiteral("가나다라마바사아자차카타파하한글도서출판문학역사과학의이는을를");
    QString intro;
    for (int i = 0; i < 680; ++i) // about 2 KB of UTF-8
        intro += syll.at(int(rnd.bounded(syll.size())));
    const QDate today = QDate::currentDate();
    inTransaction(db, [&] {
        BulkInsert insert(db, QStringLiteral("BookMng"),
                          {QStringLiteral("category1"), QStringLiteral("category2"), QStringLiteral("category3"),
                           QStringLiteral("isbn"), QStringLiteral("title"), QStringLiteral("author"),
                           QStringLiteral("pub"), QStringLiteral("pubdate"), QStringLiteral("price"),
                           QStringLiteral("amount"), QStringLiteral("bookintro"), QStringLiteral("bookindex"),
                           QStringLiteral("officecode"), QStringLiteral("status")},
                          100);
        for (int i = 0; i < count; ++i) {
            // The draw gives 0 to 899 days back, and every 97th book is moved 30 days forward.
            // With a draw of 10, book 97 is dated 20 days from today, and book 98 ten days ago.
            const QDate d = today.addDays(-int(rnd.bounded(900)) + (i % 97 == 0 ? 30 : 0));
            // Odd rows stand for publishers' books, with NULL in the three categories and a dashed
            // date. Even rows have all three categories and eight plain digits, so the search
            // meets both forms in equal number.
            const bool publisher = i % 2;
            insert.add({publisher ? QVariant() : QVariant(QStringLiteral("소설")),
                        publisher ? QVariant() : QVariant(QStringLiteral("한국소설")),
                        publisher ? QVariant() : QVariant(QStringLiteral("장편")),
                        QStringLiteral("979%1").arg(1100000000 + i, 10, 10, QLatin1Char('0')),
                        intro.mid(i % 600, 20), QStringLiteral("저자%1").arg(i % 500),
                        QStringLiteral("출판사%1").arg(i % 80),
                        d.toString(publisher ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyyMMdd")),
                        int(rnd.bounded(5, 40)) * 1000, 1, intro, intro.left(100), QStringLiteral("A"), QString()});
        }
        // Sends the rows still held back. It has to stay inside the transaction, so that the last
        // books are committed together with the others.
        insert.flush();
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (!bench::readBenchArgs(argc, argv, "bench_new_books", g_count))
        return 2;
    // Declared before everything that uses the database, so it is destroyed after the windows,
    // whose block ends earlier. mainConnection() below is used only while it lives.
    bench::DatabaseBench session(argv, "MOSSBANK_BENCH_NEWBOOK_DB", QStringLiteral("mossbank_bench_newbook"));

    QTemporaryDir dir;
    const QString sheet = dir.filePath(QStringLiteral("orders.xlsx"));
    const QString publisherSheet = dir.filePath(QStringLiteral("publisher.xlsx"));
    if (!bench::makeOrderSheet("make_new_book_list.py", sheet, 10000)
        || !bench::makeOrderSheet("make_new_book_list.py", publisherSheet, 10000, {QStringLiteral("--publisher")}))
        return 1;

    createTables(mainConnection());
    const double filled = bench::seconds([&] { fillCatalogue(mainConnection(), g_count); });
    std::printf("catalogue of %d books written in %.1f s (setup, not timed as a phase)\n", g_count, filled);
    bench::signInBench();
    qputenv("MOSSBANK_NEWBOOK_NAPPUM", "B");

    AnsweringDialogs answers;
    // The pointer refers to a local of main, so it is set before the first window exists and taken
    // back at the end, after the windows' block has closed.
    setDialogs(&answers);
    {
        TfrmNewArrivalbook catalogue;
        // The window is a local variable. With this attribute left on, closing it would make Qt
        // delete an object that was not made with new. The same holds for the two windows below.
        catalogue.setAttribute(Qt::WA_DeleteOnClose, false);
        catalogue.show();
        QCoreApplication::processEvents();
        catalogue.findChild<QAbstractButton *>(QStringLiteral("rbPubDate2"))->setChecked(true);
        TfrmNewArrivalbookOrder order;
        order.setAttribute(Qt::WA_DeleteOnClose, false);
        order.show();
        TfrmRegBook publisher;
        publisher.setAttribute(Qt::WA_DeleteOnClose, false);
        publisher.show();
        QCoreApplication::processEvents();
        // Nothing is emptied between the rounds. Round 2 therefore works on tables that already
        // hold what round 1 ordered and saved, and its times can differ for that reason too.
        for (int round = 1; round <= 2; ++round) {
            const double search = bench::seconds([&] { catalogue.search(); });
            const double load = bench::seconds([&] { order.loadListFile(sheet); });
            const double ordered = bench::seconds([&] { order.order(); });
            std::printf("round %d: \"최근 3개월\" %d books listed %.3f s; order list of %d rows loaded %.3f s, "
                        "ordered to commit %.3f s (load + order %.3f s)\n",
                        round, catalogue.grid()->rowCount() - 1, search, order.grid()->rowCount() - 1, load, ordered,
                        load + ordered);
            const double listed = bench::seconds([&] { publisher.loadList(publisherSheet); });
            // Ticking all the rows is counted in the save time, as nothing is saved before the
            // rows are ticked.
            const double saved = bench::seconds([&] {
                publisher.grid()->checkAll(true);
                publisher.save();
            });
            std::printf("round %d: publisher list of %d rows loaded %.3f s, saved %.3f s (load + save %.3f s)\n", round,
                        publisher.grid()->rowCount() - 1, listed, saved, listed + saved);
        }
        std::fflush(stdout);
    }
    benchmark::Shutdown();
    setDialogs(nullptr);
    return 0;
}
