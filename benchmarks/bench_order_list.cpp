// The order registration window at 10,000 order lines (Hangul, both ISBN forms, known and unknown
// suppliers, from make_order_list.py): the sheet read into a shown offscreen window with the
// supplier match, then the upload of every line to its commit, on a database of its own on the test
// server ("mossbank_bench_order", MOSSBANK_BENCH_ORDER_DB). Prints the seconds of each, twice.
// Connection settings: MOSSBANK_DB_* (the test server).
//
//   bench_order_list [--count N] [--benchmark_...]
#include "benchmarks/bench_session.h"
#include "benchmarks/bench_support.h"
#include "platform/sql_statement.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "supply/order_mng_window.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace mossbank;

namespace {

int g_count = 10000;

class AnsweringDialogs : public Dialogs {
public:
    void message(QWidget *, const QString &text, Icon, const QString &) override
    {
        if (text != QStringLiteral("저장완료!"))
            std::fprintf(stderr, "box: %s\n", qPrintable(text));
    }
    Button question(QWidget *, const QString &, Buttons, Button, const QString &, Icon) override { return Dialogs::Yes; }
    QString openFile(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QStringList openFiles(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString folder(QWidget *, const QString &, const QString &) override { return {}; }
    std::optional<QString> input(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    void beep() override {}
};

// The supply tables made afresh, with a few suppliers.
void createTables(const QSqlDatabase &db)
{
    recreateSchemaTables(db, QStringLiteral(MOSSBANK_SOURCE_DIR "/db/schema.sql"),
                         {QStringLiteral("OrderDetailMng"), QStringLiteral("BALJUCOM"), QStringLiteral("CLOCK_KEYS")});
    SqlStatement::run(db, QStringLiteral("INSERT INTO BALJUCOM (baljucom, checkcachebuy, officecode) VALUES"
                                         " ('인터파크', '', 'A'), ('교보문고', '', 'A'), ('예스24', '', 'A'),"
                                         " ('알라딘', '', 'A'), ('현매_동네서점', 'y', 'A')"));
}

} // namespace

int main(int argc, char **argv)
{
    if (!bench::readBenchArgs(argc, argv, "bench_order_list", g_count))
        return 2;
    bench::DatabaseBench session(argv, "MOSSBANK_BENCH_ORDER_DB", QStringLiteral("mossbank_bench_order"));

    QTemporaryDir dir;
    const QString sheet = dir.filePath(QStringLiteral("orders.xlsx"));
    if (!bench::makeOrderSheet("make_order_list.py", sheet, g_count))
        return 1;

    createTables(mainConnection());
    bench::signInBench();

    AnsweringDialogs answers;
    setDialogs(&answers);
    {
        TfrmOrderMng window;
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.show();
        QCoreApplication::processEvents();
        window.activate();
        window.findChild<QLineEdit *>(QStringLiteral("edOrderName"))->setText(QStringLiteral("벤치 주문목록"));
        for (int round = 1; round <= 2; ++round) {
            window.grid()->clearRows();
            const double read = bench::seconds([&] { window.readExcelFile(sheet); });
            window.grid()->checkAll(true);
            const double upload = bench::seconds([&] { window.upload(); });
            std::printf("round %d: %d lines read into the window %.3f s, uploaded to commit %.3f s\n", round,
                        window.grid()->rowCount() - 1, read, upload);
        }
        std::fflush(stdout);
    }
    benchmark::Shutdown();
    setDialogs(nullptr);
    return 0;
}
