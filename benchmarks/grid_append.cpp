// Filling the record grid as a file load does: 100,000 rows of 30 columns (Hangul text, one
// column of about 1.5 KB of MARC text per row) appended in chunks to a grid shown offscreen.
// Also the bulk actions on a full grid: tick all, sort by title, delete every other row.
#include "platform/widgets/grid.h"

#include <QApplication>
#include <QStringBuilder>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>

namespace {

constexpr int Rows = 100'000;
constexpr int Cols = 30;
constexpr int MarcCol = 21;

const QStringList &headers()
{
    static const QStringList h = {"",          "No",          "Sno",          "ISBN",         "검색ISBN",
                                  "등록번호",  "서명",        "저자",         "출판사",       "출판년도",
                                  "분류(KDC)", "분류(DDC)",   "090 a(분류)",  "090 b(저자기호)", "090 c(권차)",
                                  "페이지",    "삽도/삽화",   "크기",         "가격",         "총서명",
                                  "총서번호",  "마크",        "국내/해외구분", "245 n(권차)", "245 p(권차서명)",
                                  "처리여부",  "최초등록자",  "최초등록일",   "수정등록자",   "수정등록일"};
    return h;
}

// About 1.5 KB of MARC text in the line form the grid keeps, with Hangul; `n` makes it unique.
QString marcText(int n)
{
    static const QString head = QStringLiteral(
        "=LDR  00000nam  2200000 c 4500\n=001  KMO2024");
    static const QString tail = QStringLiteral(
        "\n=005  20240101120000\n=008  240101s2024    ulk           000 f kor  \n"
        "=020  \\\\$a9788937460449$g03810$c\\15000\n=040  \\\\$a011001$c011001\n"
        "=049  0\\$lEM0000123$f문학\n=056  \\\\$a813.7$26\n=082  04$a895.735$223\n=090  \\\\$a813.7$b김74ㅎ\n"
        "=245  10$a한국 현대 문학의 이해와 감상 :$b소설과 시를 중심으로 /$d김철수 지음 ;$e이영희 옮김\n"
        "=250  \\\\$a개정판\n=260  \\\\$a서울 :$b민음사,$c2024\n=300  \\\\$a452 p. :$b삽화 ;$c23 cm\n"
        "=440  00$a민음사 현대문학 총서 ;$v12\n=500  \\\\$a이 책은 대학 강의 교재로 쓰인 원고를 고쳐 엮은 것임\n"
        "=504  \\\\$a참고문헌: p. 440-448\n=520  \\\\$a한국 현대 문학의 흐름을 시대별로 살피고 대표 작품을 "
        "골라 그 의미와 표현을 자세히 읽는다. 각 장의 끝에는 토론 거리와 더 읽을 책을 붙였다.\n"
        "=650  \\8$a한국 문학$x현대 문학$x문학 비평\n=650  \\8$a한국 소설$x작품 해설\n"
        "=700  1\\$a이영희,$e옮김\n=740  \\2$a소설과 시를 중심으로\n=830  \\0$a민음사 현대문학 총서 ;$v12\n"
        "=950  0\\$b\\15000\n=653  \\\\$a한국문학$a현대문학$a비평$a소설$a시$a감상$a이해\n"
        "=505  00$t1장 근대의 문턱 --$t2장 식민지 시대의 소설 --$t3장 해방과 전쟁 --$t4장 산업화 시대의 "
        "시 --$t5장 민주화와 문학 --$t6장 새로운 세대의 목소리 --$t7장 오늘의 한국 문학\n"
        "=586  \\\\$a올해의 좋은 책 선정\n=900  10$a김철수\n=910  10$a이영희\n");
    return head % QString::number(n) % tail; // one allocation, as a reader makes it
}

// One row's cells, each a string of its own made in one allocation (as a file reader makes them).
void fillRow(mossbank::GridChunk &chunk, int r, int n)
{
    const QString num = QString::number(n);
    chunk.setCell(1, r, num);
    chunk.setCell(2, r, QString::number(500000 + n));
    chunk.setCell(3, r, QStringLiteral("97889") % QString::number(10000000 + n));
    chunk.setCell(4, r, QStringLiteral("97889") % QString::number(10000000 + n));
    chunk.setCell(5, r, QStringLiteral("EM") % QString::number(1000000 + n));
    chunk.setCell(6, r, QStringLiteral("한국 현대 문학의 이해와 감상 제") % num % QStringLiteral("권"));
    chunk.setCell(7, r, QStringLiteral("김철수 지음 ; 이영희 옮김 ") % num);
    chunk.setCell(8, r, QStringLiteral("민음사") % num.right(1));
    chunk.setCell(9, r, QString::number(1990 + n % 35));
    chunk.setCell(10, r, QStringLiteral("813.") % QString::number(n % 10));
    chunk.setCell(11, r, QStringLiteral("895.73") % QString::number(n % 10));
    chunk.setCell(12, r, QStringLiteral("813.7"));
    chunk.setCell(13, r, QStringLiteral("김74ㅎ") % num.right(2));
    chunk.setCell(14, r, QString::number(n % 12 + 1));
    chunk.setCell(15, r, QString::number(200 + n % 400));
    chunk.setCell(16, r, QStringLiteral("삽화"));
    chunk.setCell(17, r, QString::number(18 + n % 10));
    chunk.setCell(18, r, QString::number(10000 + (n % 50) * 500));
    chunk.setCell(19, r, QStringLiteral("민음사 현대문학 총서 ") % num.right(3));
    chunk.setCell(20, r, QString::number(n % 40));
    chunk.setCell(MarcCol, r, marcText(n));
    chunk.setCell(22, r, QString::number(n % 4 + 1));
    chunk.setCell(23, r, QString::number(n % 5));
    chunk.setCell(24, r, QStringLiteral("소설과 시를 중심으로 ") % num.right(2));
    chunk.setCell(25, r, QString());
    chunk.setCell(26, r, QStringLiteral("작업자") % num.right(1));
    chunk.setCell(27, r, QStringLiteral("2024-01-") % QString::number(10 + n % 20));
    chunk.setCell(28, r, QStringLiteral("수정자") % num.right(1));
    chunk.setCell(29, r, QStringLiteral("2024-02-") % QString::number(10 + n % 18));
}

std::unique_ptr<mossbank::Grid> shownGrid()
{
    auto grid = std::make_unique<mossbank::Grid>(Cols);
    grid->setHeaderTexts(headers());
    grid->resize(1200, 800);
    grid->show();
    QApplication::processEvents();
    return grid;
}

void appendAll(mossbank::Grid &grid, int chunkRows)
{
    for (int first = 0; first < Rows; first += chunkRows) {
        const int count = std::min(chunkRows, Rows - first);
        mossbank::GridChunk chunk = grid.newChunk(count);
        for (int i = 0; i < count; ++i)
            fillRow(chunk, chunk.addRow(), first + i + 1);
        grid.appendRows(std::move(chunk));
        QApplication::processEvents(); // the view takes each chunk in, as between reads of a file
    }
}

// Building each row's strings and appending them: what a file load costs in the grid.
void BM_GridAppend(benchmark::State &state)
{
    const int chunkRows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = shownGrid();
        state.ResumeTiming();
        appendAll(*grid, chunkRows);
        benchmark::DoNotOptimize(grid->rowCount());
        state.PauseTiming();
        if (grid->rowCount() != Rows + 1)
            state.SkipWithError("wrong row count");
        grid.reset();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(Rows), benchmark::Counter::kIsIterationInvariantRate);
}
// The first fill of a fresh process also pays for the fresh memory it touches (half a gigabyte
// of cells); on a virtual machine whose page faults are slow that is most of its time. Later
// fills reuse the memory the process keeps (see main) and show the grid's own cost.
BENCHMARK(BM_GridAppend)->Name("BM_GridAppend_FirstInProcess")->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_GridAppend)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The grid's own share: the rows are built beforehand, only the appends are timed.
void BM_GridAppendPrebuilt(benchmark::State &state)
{
    const int chunkRows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = shownGrid();
        std::vector<mossbank::GridChunk> chunks;
        for (int first = 0; first < Rows; first += chunkRows) {
            const int count = std::min(chunkRows, Rows - first);
            chunks.emplace_back(Cols, count);
            for (int i = 0; i < count; ++i)
                fillRow(chunks.back(), chunks.back().addRow(), first + i + 1);
        }
        state.ResumeTiming();
        for (mossbank::GridChunk &chunk : chunks) {
            grid->appendRows(std::move(chunk));
            QApplication::processEvents();
        }
        state.PauseTiming();
        if (grid->rowCount() != Rows + 1)
            state.SkipWithError("wrong row count");
        grid.reset();
        chunks.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridAppendPrebuilt)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// A full grid shared by the bulk-action benchmarks; dropped in main() before the application.
std::unique_ptr<mossbank::Grid> sharedGrid;

mossbank::Grid &fullGrid()
{
    if (!sharedGrid) {
        sharedGrid = shownGrid();
        appendAll(*sharedGrid, 5000);
    }
    return *sharedGrid;
}

void BM_GridTickAll(benchmark::State &state)
{
    mossbank::Grid &grid = fullGrid();
    bool on = true;
    for (auto _ : state) {
        grid.checkAll(on);
        QApplication::processEvents();
        on = !on;
    }
    grid.checkAll(false);
}
BENCHMARK(BM_GridTickAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GridSortByTitle(benchmark::State &state)
{
    mossbank::Grid &grid = fullGrid();
    Qt::SortOrder order = Qt::DescendingOrder;
    for (auto _ : state) {
        grid.sortBy({{6, order}});
        QApplication::processEvents();
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
}
BENCHMARK(BM_GridSortByTitle)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_GridFitColumns(benchmark::State &state)
{
    mossbank::Grid &grid = fullGrid();
    for (auto _ : state) {
        grid.fitColumns();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_GridFitColumns)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GridDeleteEveryOther(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = shownGrid();
        appendAll(*grid, 5000);
        std::vector<quint8> ticks(Rows);
        for (int i = 0; i < Rows; i += 2)
            ticks[i] = 1;
        grid->setChecks(ticks);
        QApplication::processEvents();
        state.ResumeTiming();
        grid->removeChecked();
        grid->renumber(1);
        QApplication::processEvents();
        state.PauseTiming();
        if (grid->rowCount() != Rows / 2 + 1)
            state.SkipWithError("wrong row count");
        grid.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridDeleteEveryOther)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keep freed memory in the process between fills rather than handing it back at once.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    sharedGrid.reset();
    benchmark::Shutdown();
    return 0;
}
