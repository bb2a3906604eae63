// Batch author marks and the registration-number merge over 100,000 records (about 20,000 author
// names, a fifth of them Latin) on page 1 of an offscreen MARC list window, all ticked, with the
// author-mark tables on a database of its own on the test server ("mossbank_bench_authormarks",
// MOSSBANK_BENCH_AUTHORMARKS_DB). Runs "이재철 6표", "장일세" and "CURTER_SANBORN" through the
// page's button, then merges a 100,000-line registration sheet through "MARC 삽입"; each prints its
// seconds and the statements the server received (its Questions). Connection: MOSSBANK_DB_*.
//
//   bench_batch_authormarks [--count N] [--benchmark_...]
#include "benchmarks/bench_session.h"
#include "benchmarks/bench_support.h"
#include "marclist/marc_grid_row.h"
#include "marclist/marc_list_window.h"
#include "marclist/reg_num_window.h"
#include "marclist/model/batch_author_marks.h"
#include "marclist/model/reg_no_merge.h"
#include "platform/bulk_insert.h"
#include "platform/db_settings.h"
#include "platform/sql_statement.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_opener.h"
#include "session/data_module.h"
#include "session/login_state.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

using namespace mossbank;

namespace {

const QString kBenchDb = QStringLiteral("mossbank_bench_authormarks");
int g_count = 100000;

// Every question answered yes / OK; boxes other than the end notices go to stderr.
class AnsweringDialogs : public Dialogs {
public:
    void message(QWidget *, const QString &text, Icon, const QString &) override
    {
        if (text != kAuthorMarkDone && text != kRegNoDone)
            std::fprintf(stderr, "box: %s\n", qPrintable(text.left(300)));
    }
    Button question(QWidget *, const QString &, Buttons buttons, Button, const QString &, Icon) override
    {
        return buttons.testFlag(Dialogs::Ok) ? Dialogs::Ok : Dialogs::Yes;
    }
    QString openFile(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QStringList openFiles(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString folder(QWidget *, const QString &, const QString &) override { return {}; }
    std::optional<QString> input(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    void beep() override {}
};

const QStringList kTables = {
    QStringLiteral("LEEJAESHUL2_AUTHORCODE"), QStringLiteral("LEEJAESHUL5_AUTHORCODE"),
    QStringLiteral("LEEJAESHUL6_AUTHORCODE"), QStringLiteral("JANGILSE_AUTHORCODE"),
    QStringLiteral("CARTER_AUTHORCODE"),      QStringLiteral("ORIENT_AUTHORCODE"),
    QStringLiteral("FIRST_CHAR_AUTHORCODE"),
};

void createTables(const QSqlDatabase &db)
{
    QFile f(QStringLiteral(MOSSBANK_SOURCE_DIR "/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("db/schema.sql not readable");
    const QString sql = QString::fromUtf8(f.readAll());
    for (const QString &table : kTables) {
        const qsizetype from = sql.indexOf(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (").arg(table));
        if (from < 0)
            throw std::runtime_error("schema lacks " + table.toStdString());
        SqlStatement::run(db, sql.mid(from, sql.indexOf(u';', from) - from));
        SqlStatement::run(db, QStringLiteral("DELETE FROM %1").arg(table));
    }
}

// Tables about as large as the printed ones: every Hangul syllable (11,172) for the Korean
// tables, two- to four-letter Latin keys for Cutter-Sanborn.
void seedTables(const QSqlDatabase &db)
{
    static const char16_t initials[] = u"ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ";
    for (const QString &table : kTables) {
        BulkInsert bulk(db, table, {QStringLiteral("gubun"), QStringLiteral("code")});
        if (table == QStringLiteral("CARTER_AUTHORCODE")) {
            int n = 0;
            for (char a = 'A'; a <= 'Z'; ++a)
                for (char b = 'a'; b <= 'z'; ++b) {
                    bulk.add({QStringLiteral("%1%2").arg(QChar(a)).arg(QChar(b)), QString::number(100 + n++ % 900)});
                    for (char c = 'a'; c <= 'z'; c += 2)
                        bulk.add({QStringLiteral("%1%2%3").arg(QChar(a)).arg(QChar(b)).arg(QChar(c)),
                                  QString::number(100 + n++ % 900)});
                }
        } else {
            for (int s = 0xAC00; s <= 0xD7A3; ++s) {
                const QString key = QString(QChar(char16_t(s)));
                QString code;
                if (table == QStringLiteral("FIRST_CHAR_AUTHORCODE"))
                    code = QString(QChar(initials[(s - 0xAC00) / 588]));
                else
                    code = QString::number(1 + (s - 0xAC00) % 99);
                bulk.add({key, code});
            }
        }
        bulk.flush();
    }
}

QString authorName(int n)
{
    static const QStringList family = QStringLiteral("김 이 박 최 정 강 조 윤 장 임 한 오 서 신 권 황 안 송 전 홍").split(u' ');
    static const QStringList latin = QStringLiteral("Smith Johnson Brown Taylor Miller Wilson Moore Clark Lewis Walker").split(u' ');
    const int person = n % 20000;
    if (person % 5 == 4)
        return QStringLiteral("%1, %2").arg(latin[person % 10]).arg(QChar(u'A' + person / 10 % 26)) + QStringLiteral("ohn");
    const QChar a(char16_t(0xAC00 + (person * 37) % 11172)), b(char16_t(0xAC00 + (person * 101) % 11172));
    return family[person % 20] + a + b;
}

QString isbnOf(int n)
{
    return QStringLiteral("97889%1").arg(n, 8, 10, QLatin1Char('0'));
}

QString record(int n)
{
    return QStringLiteral("000nam k\r\n001KMO%1%\r\n020  $a%2 :$c15000%\r\n056  $a813.6$24%\r\n090  $a813.6%\r\n"
                          "1001 $a%3%\r\n24510$a바다와 하늘의 책 %1 /$d%3 지음%\r\n260  $a서울 :$b출판사,$c2020%\r\n"
                          "300  $a250 p. ;$c23 cm%\r\n950 0$b\\15000%\r\n")
        .arg(n)
        .arg(isbnOf(n))
        .arg(authorName(n));
}

void fillPage(TfrmMarcDown &window, int count)
{
    Grid *grid = window.page(1).grid;
    grid->clearRows();
    for (int first = 1; first <= count; first += 1000) {
        GridChunk chunk = grid->newChunk(1000);
        for (int n = first; n < first + 1000 && n <= count; ++n) {
            MarcGridSource s;
            s.no = QString::number(n);
            FillMarcGridRow(chunk, chunk.addRow(), record(n), s);
        }
        grid->appendRows(std::move(chunk));
    }
    grid->checkAll(true);
}

// The server's count of statements received; the asking statement itself is taken off.
qint64 questions(const QSqlDatabase &status)
{
    SqlStatement q = SqlStatement::run(status, QStringLiteral("SHOW GLOBAL STATUS LIKE 'Questions'"));
    return q.next() ? q.value(1).toLongLong() : 0;
}

struct Figures {
    double seconds, cpuSeconds;
    qint64 statements;
};

template <class Run>
Figures measure(const QSqlDatabase &status, Run &&run)
{
    const qint64 before = questions(status);
    QElapsedTimer t;
    t.start();
    const std::clock_t cpu = std::clock();
    run();
    const double seconds = t.nsecsElapsed() / 1e9;
    const double cpuSeconds = double(std::clock() - cpu) / CLOCKS_PER_SEC;
    return {seconds, cpuSeconds, questions(status) - before - 1};
}

int markedRows(TfrmMarcDown &window)
{
    Grid *grid = window.page(1).grid;
    int marked = 0;
    for (int r = 1; r < grid->rowCount(); ++r)
        marked += grid->cell(mgcAuthorMark, r).isEmpty() ? 0 : 1;
    return marked;
}

} // namespace

int main(int argc, char **argv)
{
    if (!bench::readBenchArgs(argc, argv, "bench_batch_authormarks", g_count))
        return 2;
    int qtArgc = 1;
    Application app(qtArgc, argv);

    DbSettings settings = benchDatabaseSettings("MOSSBANK_BENCH_AUTHORMARKS_DB", kBenchDb);
    auto module = std::make_unique<TDataModule2>(nullptr, settings);
    QSqlDatabase status = addMysqlConnection(QStringLiteral("bench-status"), settings);
    try {
        ensureOpen(status);
        createTables(mainConnection());
        seedTables(mainConnection());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_batch_authormarks: %s\n", e.what());
        return 1;
    }
    bench::signInBench();

    AnsweringDialogs answers;
    setDialogs(&answers);
    {
        TfrmMarcDown window;
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.show();
        QCoreApplication::processEvents();
        window.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        fillPage(window, g_count);
        std::printf("%d records on page 1, all ticked\n", g_count);

        for (const QString &table : {QStringLiteral("이재철 6표"), QStringLiteral("장일세"), QStringLiteral("CURTER_SANBORN")}) {
            benchmark::RegisterBenchmark(("author_marks/" + table).toStdString().c_str(), [&window, &status, table](benchmark::State &state) {
                for (auto _ : state) {
                    Grid *grid = window.page(1).grid;
                    for (int r = 1; r < grid->rowCount(); ++r)
                        grid->setCell(mgcAuthorMark, r, QString());
                    QComboBox *combo = window.page(1).authorCombo;
                    combo->setCurrentIndex(combo->findText(table));
                    const Figures f = measure(status, [&] {
                        window.findChild<QPushButton *>(QStringLiteral("advbtn_batchauthorcodeinsert"))->click();
                    });
                    std::printf("author marks %s: %.3f s (%.3f s CPU), %lld statements, %d rows with a mark\n", qPrintable(table),
                                f.seconds, f.cpuSeconds, qlonglong(f.statements), markedRows(window));
                    std::fflush(stdout);
                }
            })->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
        }
        benchmark::RegisterBenchmark("registration_merge", [&window, &status](benchmark::State &state) {
            for (auto _ : state) {
                state.PauseTiming();
                // One sheet line per record, registration numbers into 049 (filled untimed).
                window.findChild<QPushButton *>(QStringLiteral("AdvGlassButton4_1"))->click();
                TfrmRegNumIns *merge = findOpenWindow<TfrmRegNumIns>();
                if (!merge) {
                    state.SkipWithError("the registration-number window did not open");
                    return;
                }
                Grid *sheet = merge->findChild<Grid *>(QStringLiteral("SheetGrid"));
                sheet->clearRows();
                GridChunk chunk = sheet->newChunk(g_count);
                for (int n = 1; n <= g_count; ++n) {
                    const int r = chunk.addRow();
                    const QStringList cells = {QString::number(n), isbnOf(n), QStringLiteral("책 %1").arg(n), QString(),
                                               QString::number(10000 + n % 50 * 500),
                                               QStringLiteral("EM%1").arg(n, 7, 10, QLatin1Char('0')), QString(), kRegNoMarkOpen};
                    for (int c = 0; c < cells.size(); ++c)
                        chunk.setCell(c, r, cells[c]);
                }
                sheet->appendRows(std::move(chunk));
                merge->findChild<QLineEdit *>(QStringLiteral("edtRegTag"))->setText(QStringLiteral("049"));
                state.ResumeTiming();
                const Figures f = measure(status, [&] { merge->findChild<QPushButton *>(QStringLiteral("Button2"))->click(); });
                int merged = 0;
                for (int r = 1; r < sheet->rowCount(); ++r)
                    merged += sheet->cell(7, r) == kRegNoMarkDone ? 1 : 0;
                std::printf("registration merge %d lines: %.3f s (%.3f s CPU), %lld statements, %d lines merged\n", g_count,
                            f.seconds, f.cpuSeconds, qlonglong(f.statements), merged);
                std::fflush(stdout);
                delete merge;
            }
        })->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    setDialogs(nullptr);
    return 0;
}
