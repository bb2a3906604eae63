// The receiving window at 100,000 order lines (200 lists, Hangul titles, ISBN-13 and ISBN-10 forms,
// ISBNs shared between lists): every line not yet received loaded by "미입고도서ALL" into a shown
// offscreen window, on a database of its own on the test server ("mossbank_bench_receiving",
// MOSSBANK_BENCH_RECEIVING_DB). Prints the seconds of each of two loads (goal: under 3 s).
// Connection settings: MOSSBANK_DB_* (the test server).
//
//   bench_receiving_load [--count N] [--benchmark_...]
#include "benchmarks/bench_session.h"
#include "benchmarks/bench_support.h"
#include "platform/widgets/application.h"
#include "platform/widgets/grid.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "supply/receiving_window.h"

#include <QElapsedTimer>

#include <cstdio>
#include <memory>

using namespace mossbank;

int main(int argc, char **argv)
{
    int count = 100000;
    if (!bench::readBenchArgs(argc, argv, "bench_receiving_load", count))
        return 2;
    bench::DatabaseBench session(argv, "MOSSBANK_BENCH_RECEIVING_DB", QStringLiteral("mossbank_bench_receiving"));
    QSqlDatabase db = mainConnection();
    recreateSchemaTables(db, QStringLiteral(MOSSBANK_SOURCE_DIR "/db/schema.sql"), {QStringLiteral("OrderDetailMng"), QStringLiteral("BALJUCOM")});
    SqlStatement::run(db, QStringLiteral("INSERT INTO BALJUCOM (no, baljucom, checkcachebuy, officecode) VALUES"
                                         " (1, '인터파크', '', 'A'), (2, '교보문고', '', 'A')"));
    // Line i: list i % 200, book i % (count / 2) (each ISBN on two lines of different lists), every
    // other book stored as ISBN-10; a tenth of the lines received already.
    SqlStatement::run(db, QStringLiteral("SET SESSION max_recursive_iterations = %1").arg(count + 10));
    SqlStatement fill(db, QStringLiteral(
        "INSERT INTO OrderDetailMng (odkey, odlistname, odregdate, odisbn, odjumuncom, odbaljucom, odtitle, odauthor,"
        " odpub, odprice, odamount, odipgo, odipgoamount, odofficecode)"
        " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :COUNT)"
        " SELECT concat('K', lpad(i % 200, 4, '0')), concat('도서관 주문목록 ', i % 200), '2026-12-01 10:00:00',"
        " IF((i % (:COUNT div 2)) % 2 = 0, concat('979110', lpad(i % (:COUNT div 2), 7, '0')),"
        "    concat('89', lpad(i % (:COUNT div 2), 8, '0'))), '시립도서관', IF(i % 2 = 0, '인터파크', '교보문고'),"
        " concat('한글 도서 제목 ', i), '홍길동', '한빛출판', 15000, 1,"
        " IF(i % 10 = 0, '2026-12-10 09:00:00', NULL), IF(i % 10 = 0, 1, 0), 'A' FROM n"));
    fill.bind(QStringLiteral(":COUNT"), count).exec();

    bench::signInBench();
    bench::SilentDialogs answers;
    setDialogs(&answers);
    {
        TfrmkumsuList window;
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.show();
        QCoreApplication::processEvents();
        for (int round = 1; round <= 2; ++round) {
            QElapsedTimer t;
            t.start();
            window.loadNotReceived();
            const double seconds = t.nsecsElapsed() / 1e9;
            std::printf("round %d: %d of %d lines loaded into the window %.3f s\n", round,
                        window.byListGrid()->rowCount() - 1, count, seconds);
        }
    }
    setDialogs(nullptr);
    return 0;
}
