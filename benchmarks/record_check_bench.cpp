// The record check over 100,000 generated records (fixed seed): Hangul text, every ruled tag
// somewhere, about one record in five with faults, one in ten in display form. Prints records
// per second.
#include "core/record_check.h"
#include "core/record_check_rules.h"

#include <QStringList>
#include <benchmark/benchmark.h>

#include <random>

namespace {

// At 100,000 records and three iterations, one run of the benchmark checks 300,000 records.
constexpr int kRecords = 100'000;

// The lambda runs once at program start and fills the list with 20 one-syllable strings, which
// words() draws from by index.
const QStringList kSyllables = [] {
    QStringList s;
    for (const char16_t *t : {u"가", u"나", u"다", u"라", u"마", u"바", u"사", u"아", u"자", u"차", u"한",
                              u"국", u"문", u"학", u"의", u"이", u"해", u"와", u"감", u"상"})
        s << QString::fromUtf16(t);
    return s;
}();

// Joins n random syllables with no space between them. Each syllable takes one draw from rng, so a
// changed n shifts all the records generated after it.
QString words(std::mt19937 &rng, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += kSyllables[rng() % kSyllables.size()];
    return out;
}

// A clean field line of a ruled tag; faulty ones lose a mark, a value or get odd indicators.
QString fieldLine(const QString &tag, std::mt19937 &rng, bool faulty)
{
    QString line;
    if (tag == u"020")
        line = QStringLiteral("020  $a97889%1$g03810 :$c15000%").arg(10000000 + rng() % 89999999);
    else if (tag == u"056")
        line = QStringLiteral("056  $a813.%1$26%").arg(rng() % 10);
    else if (tag == u"082")
        line = QStringLiteral("08204$a895.73%1$223%").arg(rng() % 10);
    else if (tag == u"090")
        line = QStringLiteral("090  $a813.6$b%1%2ㄱ%").arg(words(rng, 1)).arg(rng() % 100);
    else if (tag == u"245")
        line = QStringLiteral("24500$a%1 :$b%2 /$d%3 지음%").arg(words(rng, 4), words(rng, 6), words(rng, 3));
    else if (tag == u"260")
        line = QStringLiteral("260  $a서울 :$b%1,$c20%2%").arg(words(rng, 3)).arg(10 + rng() % 15);
    else if (tag == u"300")
        line = QStringLiteral("300  $a%1 p. :$b삽화 ;$c23 cm%").arg(100 + rng() % 500);
    else if (tag == u"440")
        line = QStringLiteral("44000$a%1 ;$v%2%").arg(words(rng, 4)).arg(rng() % 30);
    else if (tag == u"950")
        line = QStringLiteral("9500 $b\\15000$c%1%").arg(words(rng, 2));
    else
        line = tag + QStringLiteral("  $a") + words(rng, 5 + rng() % 10) + u'%';
    // One draw picks the fault. A 245 line beginning 24500$a turns into 24599$a in case 0, and the
    // default case makes it 24500$a, with a comma before the text. Case 1 finds nothing to remove
    // in a line without " :", so such a line comes out unchanged.
    if (faulty) {
        switch (rng() % 4) {
        case 0: line.replace(3, 2, QStringLiteral("99")); break;
        case 1: line.remove(QStringLiteral(" :")); break;
        case 2: line.append(u'%'); break;
        default: line.replace(QStringLiteral("$a"), QStringLiteral("$a,")); break;
        }
    }
    return line;
}

QStringList makeRecords()
{
    // Neighbouring rules for the same tag collapse into one entry, so a tag with several rules in
    // a row is not drawn more often for it.
    QStringList tags;
    for (const auto &r : mossbank::checkRules())
        if (tags.isEmpty() || tags.last() != QStringView(r.tag))
            tags << QString::fromUtf16(r.tag);
    const QStringList required = {u"020"_qs, u"056"_qs, u"082"_qs, u"090"_qs, u"245"_qs, u"260"_qs, u"300"_qs};

    std::mt19937 rng(20261212);
    QStringList records;
    records.reserve(kRecords);
    for (int n = 0; n < kRecords; ++n) {
        const bool faulty = rng() % 5 == 0;
        QStringList chosen = required;
        // A handful of the other ruled tags; over the whole set every tag appears many times.
        for (int k = 0; k < 6; ++k)
            chosen << tags[rng() % tags.size()];
        // Must come before the sort: the seven required tags still hold places 0 to 6 here, so the
        // index hits one of them. Index 4, for example, drops 245.
        if (faulty && rng() % 3 == 0)
            chosen.removeAt(rng() % 7);
        // Puts the six random tags among the required ones in tag order. The same tag can be drawn
        // twice and then gives two fields.
        chosen.sort();
        QStringList lines{QStringLiteral("000nam  22      c 4500"), QStringLiteral("001KMO%1").arg(n),
                          QStringLiteral("00520261212120000")};
        for (const QString &t : chosen)
            lines << fieldLine(t, rng, faulty && rng() % 3 == 0);
        // The record mark follows the field mark of whichever line sorted last, so it can be added
        // only once all the fields are in place.
        lines.last().append(u'&');
        QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        // Swaps the three marks over the finished text, so a record is wholly in one form or the
        // other.
        if (rng() % 10 == 0)
            text.replace(u'$', u'▼').replace(u'%', u'▲').replace(u'&', u'↔');
        records << text;
    }
    return records;
}

void BM_CheckMarcErrors(benchmark::State &state)
{
    // Static and ahead of the timed loop: the records are built once, and building them does not
    // count towards the measured time.
    static const QStringList records = makeRecords();
    qint64 findings = 0;
    for (auto _ : state) {
        for (const QString &r : records) {
            const QString out = mossbank::CheckMarcErrors(r);
            // Sums the length of the findings text over all iterations. The counter below divides
            // by the same number of records, which gives an average per record.
            findings += out.size();
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * records.size());
    state.counters["records/s"] = benchmark::Counter(double(state.iterations() * records.size()), benchmark::Counter::kIsRate);
    state.counters["finding chars/record"] = double(findings) / double(state.iterations() * records.size());
}
BENCHMARK(BM_CheckMarcErrors)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
