// The purchase orders window on 100,000 order lines in 2,000 order lists (half of them already in
// purchase orders), on a database of its own on the test server ("mossbank_bench_purchase",
// MOSSBANK_BENCH_PURCHASE_DB): the activation list, a click on it, a search returning 10,000 lines
// into a shown offscreen window, and placing attempt 1 for 1,000 ticked lines (a transaction
// each). Prints the seconds of each, twice, and the index EXPLAIN names for each read.
// Connection settings: MOSSBANK_DB_* (the test server).
//
//   bench_purchase_orders [--count N] [--benchmark_...]
#include "benchmarks/bench_database.h"
#include "benchmarks/bench_support.h"
#include "platform/bulk_insert.h"
#include "platform/sql_statement.h"
#include "platform/widgets/application.h"
#include "platform/widgets/grid.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "supply/balju_process_window.h"
#include "supply/model/purchase_order_store.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace mossbank;

namespace {

int g_count = 100000;
// The default 100,000 lines make 2,000 lists. With a count that is no multiple of 50 the last list
// is shorter, and the printed number of lists leaves it out: 130 lines print as 2 lists, though a
// third holds 30 lines.
constexpr int kListLines = 50;
const QString kOffice = QStringLiteral("A");

// Ten libraries, none a part of another's name: each orders a tenth of the lines.
QString library(int i)
{
    // Callers pass the number of the list, not of the line, so the 50 lines of a list belong to
    // one library. List 0 gives 도서관A, and list 10 gives it again.
    return QStringLiteral("도서관") + QChar(u'A' + i % 10);
}

void seed(const QSqlDatabase &db)
{
    recreateSchemaTables(db, QStringLiteral(MOSSBANK_SOURCE_DIR "/db/schema.sql"),
                         {QStringLiteral("OrderDetailMng"), QStringLiteral("CLOCK_KEYS")});
    const QStringList suppliers{QStringLiteral("인터파크"), QStringLiteral("교보문고"), QStringLiteral("예스24"),
                                QStringLiteral("알라딘"), QStringLiteral("현매_동네서점")};
    BulkInsert insert(db, QStringLiteral("OrderDetailMng"),
                      {QStringLiteral("odkey"), QStringLiteral("odlistname"), QStringLiteral("odregdate"),
                       QStringLiteral("odisbn"), QStringLiteral("odjumuncom"), QStringLiteral("odbaljucom"),
                       QStringLiteral("odtitle"), QStringLiteral("odauthor"), QStringLiteral("odpub"),
                       QStringLiteral("odprice"), QStringLiteral("odamount"), QStringLiteral("odbalju"),
                       QStringLiteral("odbaljunum"), QStringLiteral("odid"), QStringLiteral("odofficecode")});
    // A fixed start, not today's date, gives the same data in every run. The lists follow one hour
    // apart, and the product is taken in 64 bits so that a very large count does not overflow.
    const QDateTime start(QDate(2026, 1, 1), QTime(9, 0));
    for (int i = 0; i < g_count; ++i) {
        const int list = i / kListLines;
        const QDateTime reg = start.addSecs(qint64(list) * 3600);
        // Odd lists are placed. The library comes from the same list number modulo ten, so a
        // library's lists are all of one kind: library(1) has only placed lines, library(2) only
        // open ones.
        const bool placed = list % 2 == 1;
        insert.add({QStringLiteral("od%1").arg(list, 17, 10, QLatin1Char('0')), QStringLiteral("%1월 주문 %2").arg(list % 12 + 1).arg(list),
                    reg, QStringLiteral("97889%1").arg(i, 8, 10, QLatin1Char('0')), library(list),
                    suppliers[i % suppliers.size()], QStringLiteral("한글 서명 %1권").arg(i), QStringLiteral("홍길동"),
                    QStringLiteral("출판사"), 12000 + i % 50 * 100, 1 + i % 3,
                    placed ? QVariant(reg.addDays(1)) : QVariant(QMetaType(QMetaType::QDateTime)),
                    placed ? QVariant(QStringLiteral("bj%1").arg(list, 15, 10, QLatin1Char('0')))
                           : QVariant(QMetaType(QMetaType::QString)),
                    QStringLiteral("bench"), kOffice});
    }
    // The rows still held must be in the table before it is analysed. The analysis then gives the
    // server fresh index statistics, on which the timed reads and the EXPLAIN at the end depend.
    insert.flush();
    SqlStatement::run(db, QStringLiteral("ANALYZE TABLE OrderDetailMng"));
}

double seconds(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e9;
}

// The index the server picks for a read ("-" for none).
QString explainKey(const QSqlDatabase &db, const BoundQuery &q)
{
    // Puts EXPLAIN before the store's own SQL and binds the same values, so the answer belongs to
    // that very query and follows it when the store changes.
    SqlStatement s(db, QStringLiteral("EXPLAIN ") + q.sql);
    for (const auto &[name, value] : q.values)
        s.bind(name, value);
    s.exec();
    QStringList keys;
    // The plan has one row for each table read. A join that uses an index on the first table only
    // would come back as that index's name, a comma and "-".
    while (s.next()) {
        const QVariant key = s.value(QStringLiteral("key"));
        keys << (key.isNull() ? QStringLiteral("-") : key.toString());
    }
    return keys.join(QLatin1Char(','));
}

} // namespace

int main(int argc, char **argv)
{
    if (!bench::readBenchArgs(argc, argv, "bench_purchase_orders", g_count))
        return 2;
    // Qt is shown the program name alone, so it does not read the benchmark's options as its own.
    // Qt's application classes keep a reference to the count, so it must live as long as the
    // application.
    int qtArgc = 1;
    Application app(qtArgc, argv);

    DbSettings settings = benchDatabaseSettings("MOSSBANK_BENCH_PURCHASE_DB", QStringLiteral("mossbank_bench_purchase"));
    // Built before mainConnection() is asked for and held to the end of main, though its name is
    // not used again. It is declared before the window's block and so outlives the window.
    auto module = std::make_unique<TDataModule2>(nullptr, settings);
    QSqlDatabase db = mainConnection();
    const double seeding = seconds([&] { seed(db); });
    std::printf("seeded %d lines in %d order lists: %.1f s\n", g_count, g_count / kListLines, seeding);
    // Signs in by hand, without the login window. The office has to be the one written into the
    // seeded lines, as the reads are limited to an office.
    LoginState &login = loginState();
    login.LoginOK = true;
    login.UserID = QStringLiteral("bench");
    login.OfficeCode = kOffice;
    login.AdminLevel = QStringLiteral("5");

    bench::SilentDialogs answers;
    setDialogs(&answers);
    {
        TfrmBaljuProcessMng window;
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.show();
        QCoreApplication::processEvents();
        window.findChild<QCheckBox *>(QStringLiteral("chkJumun"))->setChecked(true);
        Grid *lines = window.lineGrid();
        for (int round = 1; round <= 2; ++round) {
            const double activation = seconds([&] { window.activate(); });
            // Round 1 clicks row 1 and round 2 row 2, so the second click does not repeat the
            // first. The count is read at once because the search below fills the same grid again.
            const double click = seconds([&] { window.listClicked(round); });
            const int clicked = lines->rowCount() - 1;
            // Round 1 looks for 도서관B and round 2 for 도서관C. Each has 200 of the 2,000 lists, which
            // is 10,000 lines.
            window.findChild<QLineEdit *>(QStringLiteral("edJumun"))->setText(library(round));
            const double search = seconds([&] {
                window.search();
                QCoreApplication::processEvents(); // painted
            });
            const int found = lines->rowCount() - 1;
            // All ticks are cleared first, so that the rows ticked next are the only ones placed.
            // A smaller run may find fewer than 1,000: with --count 5000 a library has 500 lines,
            // and all 500 are ticked.
            lines->checkAll(false);
            // Lines not yet placed in this run: rows of the round's own thousand.
            for (int row = 1; row <= std::min(1000, found); ++row)
                lines->setChecked(row, true);
            const double place = seconds([&] { window.place(); });
            // The number of placed lines is the count of ticks read after the placing, so it
            // relies on place() leaving the ticks as they were.
            std::printf("round %d: activation %d lists %.3f s; list click %d lines %.3f s; search %d lines %.3f s; "
                        "placing attempt 1 for %d lines %.3f s\n",
                        round, window.listGrid()->rowCount() - 1, activation, clicked, click, found, search,
                        lines->checkedCount(), place);
        }
        // Asked after both rounds, so the plans are those for the table with the placed lines in
        // it. The list key must be written exactly as seed() writes it. List 0 is even, so its
        // lines were seeded as not yet ordered.
        PurchaseOrderFilter filter;
        filter.jumun = library(1);
        std::printf("EXPLAIN key: activation %s; list click %s; search %s\n",
                    qPrintable(explainKey(db, PurchaseOrderStore::notOrderedQuery(false, kOffice))),
                    qPrintable(explainKey(db, PurchaseOrderStore::notOrderedLinesQuery(
                                                  QStringLiteral("od%1").arg(0, 17, 10, QLatin1Char('0')), false, kOffice))),
                    qPrintable(explainKey(db, purchaseOrderSearch(filter, false, kOffice))));
        std::fflush(stdout);
    }
    benchmark::Shutdown();
    setDialogs(nullptr);
    return 0;
}
