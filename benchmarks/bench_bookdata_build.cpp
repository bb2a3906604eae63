// 100,000 seeded book-data rows (Hangul, about 30 filled columns, lists, CR LF notes, prices,
// other ISBNs) each made into the values of one MARC store row (the record built, its text joined,
// the cuts made), once per format. No database: the rows are made in memory before timing.
// Prints rows and seconds per format.
#include "conversion/model/bookdata_converted_row.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

using namespace mossbank;
using namespace mossbank::bookdata;

namespace {

constexpr int kRows = 100000;

QString pick(std::mt19937 &rng, const std::vector<QString> &from)
{
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
}

std::vector<BookDataRow> makeRows()
{
    std::mt19937 rng(20150317);
    const std::vector<QString> words{QStringLiteral("바다"), QStringLiteral("이야기"), QStringLiteral("조선"),
                                     QStringLiteral("장터"), QStringLiteral("경제사"), QStringLiteral("동화"),
                                     QStringLiteral("성장"), QStringLiteral("소설"), QStringLiteral("역사"),
                                     QStringLiteral("漢字"), QStringLiteral("똠방각하")};
    const std::vector<QString> names{QStringLiteral("홍길동"), QStringLiteral("김철수"), QStringLiteral("이영희"),
                                     QStringLiteral("박민수"), QStringLiteral("O'Brien, Pat")};
    const std::vector<QString> places{QStringLiteral("서울"), QStringLiteral("부산"), QStringLiteral("파주"),
                                      QStringLiteral("경기 고양"), QStringLiteral("대전광역시")};
    const auto words3 = [&] { return pick(rng, words) + QLatin1Char(' ') + pick(rng, words) + QLatin1Char(' ') + pick(rng, words); };
    std::vector<BookDataRow> rows(kRows);
    for (int i = 0; i < kRows; ++i) {
        BookDataRow &r = rows[size_t(i)];
        const QString isbn = QStringLiteral("97889%1").arg(i, 8, 10, QLatin1Char('0'));
        r.set(BNO, QString::number(i + 1));
        r.set(T_000_A_TYPE2, QString::number(1 + i % 12));
        r.set(T_007_TYPE, QStringLiteral("ta"));
        r.set(T_020_A_ISBN, isbn);
        r.set(T_020_G_ISBN, QStringLiteral("03810"));
        r.set(T_020_A_ISBN_ETC, QStringLiteral("89%1,03810|89%2").arg(i, 8, 10, QLatin1Char('0')).arg(i + 1, 8, 10, QLatin1Char('0')));
        r.set(T_040_A_REG_DEPART, QStringLiteral("MOSS"));
        r.set(T_056_A_CALL, QStringLiteral("813.7"));
        r.set(T_082_A_CALL, QStringLiteral("895.734"));
        r.set(T_090_A_LIBCODE, QStringLiteral("813.7"));
        r.set(T_090_B_AUTHOR_CODE, QStringLiteral("홍16바"));
        r.set(T_245_A_TITLE, words3());
        r.set(T_245_A_ITITL, words3().remove(QLatin1Char(' ')));
        r.set(T_245_B_TITLE, pick(rng, words));
        r.set(T_245_D_AUTH, pick(rng, names) + QStringLiteral(" 지음"));
        r.set(T_245_E_CAUTH, pick(rng, names) + QStringLiteral(" 옮김|") + pick(rng, names) + QStringLiteral(" 그림"));
        r.set(T_245_N_VOLNUM, QStringLiteral("제%1권").arg(1 + i % 5));
        r.set(T_260_A_PUB_LOCATION, pick(rng, places));
        r.set(T_260_B_PUBLICATION, pick(rng, words) + QStringLiteral("출판"));
        r.set(T_260_C_PUBYEAR, QString::number(1990 + i % 35));
        r.set(T_300_A_PAGE, QString::number(100 + i % 400));
        r.set(T_300_B_INSET, i % 3 ? QStringLiteral("삽화") : QStringLiteral("천연색"));
        r.set(T_300_C_SZ_HIGH, QStringLiteral("23"));
        r.set(T_490_A_TITLE, pick(rng, words) + QStringLiteral(" 총서"));
        r.set(T_500_A_GENERAL_NOTE_1, QStringLiteral("색인 수록\r\n") + words3());
        r.set(T_505_A_CONTENTS_NOTE, QStringLiteral("1. ") + words3() + QStringLiteral("\r\n2. ") + words3());
        r.set(T_650_B0_A_SUBJECT_TITLE, pick(rng, words));
        r.set(T_653_A_TOPICWORD, pick(rng, words) + QLatin1Char('|') + pick(rng, words) + QLatin1Char('|') + pick(rng, words));
        r.set(T_700_A_AUTHNAME, pick(rng, names) + QLatin1Char('|') + pick(rng, names));
        r.set(T_950_0B_B_PRICE, QString::number(10000 + 500 * (i % 40)));
        r.set(T_950_0B_B_PRICE_BK, QStringLiteral("KRW"));
        r.set(T_966_A_PUBDATE, QString::number(20150101 + i % 28));
    }
    return rows;
}

const std::vector<BookDataRow> &rows()
{
    static const std::vector<BookDataRow> made = makeRows();
    return made;
}

void convertAll(benchmark::State &state, MarcFormat format, const char *label)
{
    BuilderOptions options;
    options.format = format;
    options.add040 = true;
    options.agency = QStringLiteral("MOSS");
    const BookDataMarcBuilder builder(options);
    const auto &input = rows();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        qint64 bytes = 0;
        for (const BookDataRow &row : input) {
            const BookDataConvertedRow converted = BookDataConvertedRow::convert(row, builder);
            bytes += converted.values.marc.size();
        }
        benchmark::DoNotOptimize(bytes);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        std::printf("%s: %d rows converted in %.2f s (%.0f rows/s)\n", label, int(input.size()), seconds,
                    double(input.size()) / seconds);
        state.counters["rows"] = double(input.size());
    }
}

void BM_KormarcRows(benchmark::State &state)
{
    convertAll(state, MarcFormat::Kormarc, "KORMARC");
}
void BM_UsmarcRows(benchmark::State &state)
{
    convertAll(state, MarcFormat::Usmarc, "USMARC");
}

} // namespace

BENCHMARK(BM_KormarcRows)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_UsmarcRows)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
