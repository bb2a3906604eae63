/*
 * Checks one record line by line against the table from checkRules(). CheckMarcErrors brings the
 * text to MARC form, splits it, finds the rows for each line's tag through rulesByTag and lets
 * conditionHolds and fires judge each row; appendFinding writes the result. Findings follow line
 * order, then table order, and required fields that no line supplied come last. The index by tag
 * is the only state kept between calls, and it doesn't change once built.
 */
#include "core/record_check.h"

#include "core/isbn.h"
#include "core/marc_record.h"
#include "core/marc_text_lines.h"
#include "core/record_check_rules.h"
#include "core/string_helpers.h"

#include <array>

namespace mossbank {

namespace {

// Half-open range of rows in the rule table; begin == end means the tag has no rule.
struct RuleRange {
    qsizetype begin = 0;
    qsizetype end = 0;
};

// A three-digit tag as a number, -1 for any other text (no rule has such a tag).
int tagNumber(QStringView tag)
{
    if (tag.size() != 3)
        return -1;
    int n = 0;
    for (QChar c : tag) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

// Rows of each tag by tag number; the table is grouped by tag.
const std::array<RuleRange, 1000> &rulesByTag()
{
    // Built on the first call; C++ runs this initialisation once even when several threads arrive
    // together.
    static const std::array<RuleRange, 1000> index = [] {
        std::array<RuleRange, 1000> out{};
        const auto rules = checkRules();
        for (qsizetype i = 0; i < qsizetype(rules.size()); ++i) {
            // Rule tags must be three digits, as -1 is no index here. Rows 4 to 6 of one tag give
            // begin 4 and end 7; if a tag's rows were scattered, its range would take in other
            // tags' rows too.
            RuleRange &r = out[tagNumber(QStringView(rules[i].tag))];
            if (r.begin == r.end)
                r.begin = i;
            r.end = i + 1;
        }
        return out;
    }();
    return index;
}

bool pairAccepted(QStringView pair, const char16_t *pairs)
{
    const QStringView all(pairs);
    // Steps by two so that a match can't straddle two pairs: "0110" accepts "01" and "10" but not
    // "11".
    for (qsizetype i = 0; i + 1 < all.size(); i += 2) {
        if (pair == all.mid(i, 2))
            return true;
    }
    return false;
}

bool conditionHolds(const CheckRule &rule, QStringView pair)
{
    switch (rule.condition) {
    case PairCondition::Always:
        return true;
    case PairCondition::PairIs:
        return pair == QStringView(rule.conditionPair);
    case PairCondition::PairIsNot:
        return pair != QStringView(rule.conditionPair);
    }
    return true;
}

qsizetype subfieldMark(QStringView line, char16_t code)
{
    const char16_t needle[2] = {u'$', code};
    return line.indexOf(QStringView(needle, 2));
}

// The value of a subfield of the line itself, read by the record model's rules (punctuation
// dropped, 245 $a running on through $b and $x, 260 $c digits only), trimmed.
bool valueEmpty(QStringView line, QStringView tag, char16_t code)
{
    const QString value = marc_detail::subfieldValue(line, tag, QStringView(&code, 1), false);
    return StrTrim(value).isEmpty();
}

bool fires(const CheckRule &rule, QStringView line, QStringView work, QStringView tag, QStringView pair)
{
    switch (rule.kind) {
    case RuleKind::Indicators:
        return !pairAccepted(pair, rule.pairs);
    case RuleKind::RequiredAbsent:
        return subfieldMark(work, rule.code) < 0;
    case RuleKind::RequiredEmpty:
    case RuleKind::OptionalEmpty:
        // Presence is looked up in work, the value in the untouched line.
        return subfieldMark(work, rule.code) >= 0 && valueEmpty(line, tag, rule.code);
    case RuleKind::MarkBefore: {
        const qsizetype at = subfieldMark(work, rule.code);
        return at >= 0 && (at < 1 || work[at - 1] != QChar(rule.mark));
    }
    case RuleKind::BlankBefore: {
        const qsizetype at = subfieldMark(work, rule.code);
        // In "A :$b" the "$" is at 3, so the mark is at 2 and the blank at 1.
        return at >= 0 && (at < 2 || work[at - 2] != u' ');
    }
    case RuleKind::RepeatedFieldMark:
        return CountOccurrences(work, u"%", 1) > 1;
    case RuleKind::RepeatedRecordMark:
        return CountOccurrences(work, u"&", 1) > 1;
    }
    return false;
}

void appendFinding(QString &out, Severity severity, const QString &key, const char16_t *message)
{
    out.append(severity == Severity::Error ? u"[Error] " : u"[Warning] ");
    out.append(key);
    out.append(QStringView(message));
    out.append(u"\r\n");
}

} // namespace

int CountOccurrences(QStringView text, QStringView sub, qsizetype start)
{
    if (sub.isEmpty())
        return 0;
    const qsizetype from = start < 1 ? 0 : start - 1;
    if (from >= text.size())
        return 0;
    int count = 0;
    for (qsizetype at = text.indexOf(sub, from); at >= 0; at = text.indexOf(sub, at + 1))
        ++count;
    return count;
}

QString CheckMarcErrors(const QString &text)
{
    const QString normal = DisplayToMarcText(text);
    const QStringList lines = splitMarcLines(normal);
    // The book each finding names: 020 $a whole as typed ("978-89-…" is not "978"); MARC text needs
    // no ISO record built for that.
    const QString key = Marc020Shown(LooksLikeIsoRecord(normal) ? TMARC(normal).RawMarc() : MarcDelimToVisible(normal), u'a');

    const auto required = requiredFields();
    // Has room for 16 required fields; a longer table needs a larger array, since the loop below
    // writes one entry per field.
    std::array<bool, 16> pending{};
    for (size_t i = 0; i < required.size(); ++i)
        pending[i] = true;

    const auto rules = checkRules();
    const auto &index = rulesByTag();
    QString out;
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        const QStringView tag = QStringView(line).left(3);
        for (size_t i = 0; i < required.size(); ++i) {
            if (tag == QStringView(required[i].tag))
                pending[i] = false;
        }
        const int number = tagNumber(tag);
        // The negative test has to come first, because number is used as an index after it.
        if (number < 0 || index[number].begin == index[number].end)
            continue;
        const RuleRange *found = &index[number];
        // "24510$a" gives "10". A line under five characters gives a shorter pair, which equals no
        // accepted pair.
        const QStringView pair = QStringView(line).mid(3, 2);
        // A copy that the 300 trimming may change; tag and pair are views into line and stay
        // valid.
        QString work = line;
        for (qsizetype r = found->begin; r < found->end; ++r) {
            const CheckRule &rule = rules[r];
            if (conditionHolds(rule, pair) && fires(rule, line, work, tag, pair))
                appendFinding(out, rule.severity, key, rule.message);
            // Page and size units would read as missing punctuation in the extent field.
            if (rule.kind == RuleKind::Indicators && tag == u"300") {
                // Runs after the Indicators row whether or not that row fired, and only later rows
                // see the result: "$a90p. :$b" reads as "$a90 :$b" to them. The order of the 300
                // rows in the table therefore matters.
                work.remove(QStringLiteral("p."));
                work.remove(QStringLiteral("cm"));
            }
        }
    }
    for (size_t i = 0; i < required.size(); ++i) {
        if (pending[i])
            appendFinding(out, Severity::Error, key, required[i].message);
    }
    return out;
}

} // namespace mossbank
