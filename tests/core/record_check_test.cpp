// The record check: whole outputs for the cataloguing edge lines, a golden file that breaks every
// rule of every tag, and inputs that are not records at all.
#include "core/record_check.h"
#include "core/marc_text_lines.h"
#include "core/record_check_rules.h"

#include <QFile>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

using namespace mossbank;

namespace {

// Equals the $a of the 020 line in cleanRecord(), since findings name the record by that value. A
// change to one needs the same change to the other.
const QString kKey = QStringLiteral("9788936433611");

// A record that passes every rule; cases replace or add lines.
QStringList cleanRecord()
{
    // The tags demanded by missing() are all present, and the last line carries the record end
    // mark &. recordWith() depends on that last line when it adds a new tag.
    return {
        QStringLiteral("000nam  22      c 4500"),
        QStringLiteral("001KMO200000001"),
        QStringLiteral("020  $a9788936433611$g03810 :$c15000%"),
        QStringLiteral("056  $a813.6$24%"),
        QStringLiteral("08204$a895.735$223%"),
        QStringLiteral("090  $a813.6$b김17ㅅ%"),
        QStringLiteral("24500$a제목 :$b부제 /$d저자%"),
        QStringLiteral("260  $a서울 :$b출판사,$c2020%"),
        QStringLiteral("300  $a250 p. :$b삽도 ;$c25 cm%"),
        QStringLiteral("500  $a주기%&"),
    };
}

QString joined(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The record with the line of `tag` replaced by `line` (added before the last line when absent).
QString recordWith(const QString &line)
{
    QStringList lines = cleanRecord();
    // The first three characters decide between replacing and adding: "0201 $a..." replaces the
    // 020 line, while "504  $a..." matches nothing and goes in before the 500 line, so the & stays
    // at the end. A line argument may itself contain CR LF and then brings in several fields at
    // once.
    const QString tag = line.left(3);
    for (QString &l : lines) {
        if (l.startsWith(tag)) {
            l = line;
            return joined(lines);
        }
    }
    lines.insert(lines.size() - 1, line);
    return joined(lines);
}

// No separator is put between key and message, because the messages start with their own blank. An
// empty key is what a record without a 020 $a gives.
QString E(const char16_t *message, const QString &key = kKey)
{
    return QStringLiteral("[Error] ") + key + QString::fromUtf16(message) + QStringLiteral("\r\n");
}

QString W(const char16_t *message, const QString &key = kKey)
{
    return QStringLiteral("[Warning] ") + key + QString::fromUtf16(message) + QStringLiteral("\r\n");
}

// The findings for an input without any of the required fields, in the order the check reports
// them. They follow the findings about lines that are present, so cases append this text last.
QString missing(const QString &key = QString())
{
    QString out;
    for (const char16_t *m : {u" 필수 020 Tag 가 누락되었습니다.!", u" 필수 056 Tag 가 누락되었습니다.!",
                              u" 필수 082 Tag 가 누락되었습니다.!", u" 필수 090 Tag 가 누락되었습니다.!",
                              u" 필수 245 Tag 가 누락되었습니다.!", u" 필수 260 Tag 가 누락되었습니다.!",
                              u" 필수 300 Tag 가 누락되었습니다.!"})
        out += E(m, key);
    return out;
}

struct Case {
    const char *name;
    QString input;
    QString expected;
};

} // namespace

// Inputs built with recordWith() start from a record that has no findings, so whatever comes out
// belongs to the altered line. The outputs are compared whole, which makes the number and order of
// the findings part of the expectation.
TEST(RecordCheck, WholeOutputOfEdgeLines)
{
    // These cases replace the 020 line, so their findings carry the number of the new $a and not
    // kKey.
    const QString setIsbnKey = QStringLiteral("8936433610");
    // The two 300 cases show an order of steps. Taking "p." out of "$a250p.:$b" leaves "$a250:$b",
    // so the blank before the colon is reported, whereas "250 p. :" keeps one. In "300p.$a250" the
    // same letters stand in the indicator places, so the indicators have to be read before the
    // units are removed.
    const Case cases[] = {
        {"clean record", joined(cleanRecord()), QString()},
        {"020 set ISBN needs no $g or $c", recordWith(QStringLiteral("0201 $a8936433610%")), QString()},
        {"020 other pair: indicator warning, then the $g and $c rules",
         recordWith(QStringLiteral("0202 $a8936433610%")),
         W(u" Tag 020bb => 지시기호 확인!", setIsbnKey) + E(u" 필수Tag 020bb => 서브필드 $g 누락!", setIsbnKey)
             + E(u" 필수Tag 020bb => 서브필드 $c 누락!", setIsbnKey)},
        {"findings name the record by its 020 $a whole, not cut at the first hyphen",
         recordWith(QStringLiteral("020  $a978-89-364-3361-1$g03810 :$c15000%")).replace(QStringLiteral("056  $a813.6$24%\r\n"), QString()),
         E(u" 필수 056 Tag 가 누락되었습니다.!", QStringLiteral("978-89-364-3361-1"))},
        {"020 price without colon and blank", recordWith(QStringLiteral("020  $a9788936433611$g03810$c15000%")),
         E(u" 필수Tag 020bb => $c 앞에 기호(:)누락!") + E(u" 필수Tag 020bb => :$c 앞에 공백(space)누락!")},
        {"260 year unknown keeps no digit", recordWith(QStringLiteral("260  $a서울 :$b출판사,$c발행년불명%")),
         E(u" 필수Tag 260bb => $c 값 누락!")},
        {"260 marks: colon is a warning, comma an error", recordWith(QStringLiteral("260  $a서울 $b출판사 $c2020%")),
         W(u" 필수Tag 260bb => $b 앞에 기호(:)누락!") + W(u" 필수Tag 260bb => :$b 앞에 공백(space)누락!")
             + E(u" 필수Tag 260bb => $c 앞에 기호(,)누락!")},
        {"300 units are taken out before the marks are read",
         recordWith(QStringLiteral("300  $a250p.:$b삽도;$c25cm%")),
         W(u" 필수Tag 300bb => :$b 앞에 공백(space)누락!") + W(u" 필수Tag 300bb => ;$c 앞에 공백(space)누락!")},
        {"300 indicators are read on the whole line", recordWith(QStringLiteral("300p.$a250 :$b삽도 ;$c25%")),
         W(u" 필수Tag 300bb => 지시기호 확인!")},
        {"245 without blanks before the marks", recordWith(QStringLiteral("24500$a제목:$b부제/$d저자%")),
         W(u" 필수Tag 24500 => :$b 앞에 공백(space)누락!") + W(u" 필수Tag 24500 => /$d 앞에 공백(space)누락!")},
        {"245 other indicators are an error", recordWith(QStringLiteral("24510$a제목 /$d저자%")),
         E(u" 필수Tag 24500 => 지시기호 확인!")},
        {"245 $a counts as filled through $b", recordWith(QStringLiteral("24500$a :$b부제 /$d저자%")), QString()},
        {"090 other indicators are an error", recordWith(QStringLiteral("0901 $a813.6$b김17ㅅ%")),
         E(u" 필수Tag 090bb => 지시기호 확인!")},
        {"440 with blank and semicolon", recordWith(QStringLiteral("44000$a총서 ;$v제1권%")), QString()},
        {"440 without the blank", recordWith(QStringLiteral("44000$a총서;$v제1권%")),
         W(u" Tag 44000 => ;$v 앞에 공백(space)누락!")},
        {"two fields run together", recordWith(QStringLiteral("500  $a주기%500  $a주기%&")),
         W(u" Tag 500bb => % 가 1개 이상 발견됨!!")},
        {"504 and 534 messages keep their double blank", recordWith(QStringLiteral("504  $a참고문헌%%")),
         W(u" Tag 504bb  => % 가 1개 이상 발견됨!!")},
        {"246 1 blank tests $i only", recordWith(QStringLiteral("2461 $i$a%")), W(u" Tag 2461b => $i 값 누락!")},
        {"246 11 tests $a only", recordWith(QStringLiteral("24611$i$a%")), W(u" Tag 2461b => $a 값 누락!")},
        {"246 19 is the last pair taken", recordWith(QStringLiteral("24619$i$a%")), W(u" Tag 2461b => $a 값 누락!")},
        {"246 other pair: indicator error, then $a", recordWith(QStringLiteral("24620$a%")),
         W(u" Tag 2461x => 지시기호 에러!") + W(u" Tag 2461b => $a 값 누락!")},
        {"041 $a names 0410b whatever the pair", recordWith(QStringLiteral("0411 $a$hkor%")),
         W(u" Tag 0410b => $a 값 누락!")},
        {"950 0 blank tests $b and $c", recordWith(QStringLiteral("9500 $a$b$c%")),
         W(u" Tag 950 => $b 값 누락!") + W(u" Tag 950 => $c 값 누락!")},
        {"950 other pair tests neither $a nor $b", recordWith(QStringLiteral("9502 $a$b$c%")),
         W(u" Tag 950 => 지시기호 확인!") + W(u" Tag 950 => $c 값 누락!")},
        {"740 names 740bx only in its mark messages", recordWith(QStringLiteral("74011$a%%")),
         W(u" Tag 740 => 지시기호 확인!") + W(u" Tag 740 => $a 값 누락!") + W(u" Tag 740bx => % 가 1개 이상 발견됨!!")},
        {"tags without rules say nothing", recordWith(QStringLiteral("650XX$a%%&&")), QString()},
        {"a line starting with a blank is no field",
         joined(QStringList(cleanRecord()).replaceInStrings(QStringLiteral("24500"), QStringLiteral(" 24500"))),
         E(u" 필수 245 Tag 가 누락되었습니다.!")},
        {"empty text", QString(), missing()},
        {"display marks only", QStringLiteral("▼▲↔"), missing()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckMarcErrors(c.input).toStdString(), c.expected.toStdString()) << c.name;
}

TEST(RecordCheck, DisplayFormAndLineEndsGiveTheSameFindings)
{
    // The missing blanks before :$b and /$d give this record two warnings, so the variants below
    // have something to agree on.
    const QString marc = recordWith(QStringLiteral("24500$a제목:$b부제/$d저자%"));
    const QString expected = CheckMarcErrors(marc);
    // Without this, two empty outputs would compare equal and the test would prove nothing.
    ASSERT_FALSE(expected.isEmpty());

    // QString::replace edits in place, so each variant starts from its own copy of marc.
    QString display = marc;
    display.replace(u'$', u'▼').replace(u'%', u'▲').replace(u'&', u'↔');
    EXPECT_EQ(CheckMarcErrors(display), expected);
    QString lf = marc;
    EXPECT_EQ(CheckMarcErrors(lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))), expected);
    QString cr = marc;
    EXPECT_EQ(CheckMarcErrors(cr.replace(QStringLiteral("\r\n"), QStringLiteral("\r"))), expected);
    // Turning each CR LF into several line ends puts blank lines between the fields; they must
    // neither add findings nor hide any.
    QString blanks = marc;
    EXPECT_EQ(CheckMarcErrors(blanks.replace(QStringLiteral("\r\n"), QStringLiteral("\r\n\r\n\n"))), expected);
}

// Each line is judged by its own subfield values, not by those of the first field of its tag.
TEST(RecordCheck, EmptyValueIsReadFromTheLineExamined)
{
    // Each input holds two lines of one tag. If the value were looked up by tag, the first case
    // would report twice and the second not at all, as both lines would be judged by the first
    // 700. In the third case "$a ,%" counts as empty although it holds a blank and a comma.
    const Case cases[] = {
        {"first 700 empty", recordWith(QStringLiteral("7001 $a%\r\n7001 $a홍길동%")), W(u" Tag 7001b => $a 값 누락!")},
        {"later 700 empty", recordWith(QStringLiteral("7001 $a홍길동%\r\n7001 $a%")), W(u" Tag 7001b => $a 값 누락!")},
        {"both empty", recordWith(QStringLiteral("7001 $a%\r\n7001 $a ,%")),
         W(u" Tag 7001b => $a 값 누락!") + W(u" Tag 7001b => $a 값 누락!")},
        {"later 260 $c without digits", recordWith(QStringLiteral("260  $a서울 :$b출판사,$c2020%\r\n260  $a서울 :$b출판사,$c미상%")),
         E(u" 필수Tag 260bb => $c 값 누락!")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckMarcErrors(c.input).toStdString(), c.expected.toStdString()) << c.name;
}

TEST(RecordCheck, GoldenFileBreakingEveryRule)
{
    // The lambda returns a value, and the ASSERT macros only work in functions returning void,
    // hence EXPECT_TRUE for the open.
    auto read = [](const char *name) {
        QFile f(QStringLiteral(MOSSBANK_SOURCE_DIR "/tests/fixtures/record_check/") + QLatin1String(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return QString::fromUtf8(f.readAll());
    };
    const QString input = read("every_rule.txt");
    QString expected = read("every_rule.expected.txt");
    // The check ends its findings with CR LF, so the expected file has to be stored with bare LF.
    // A CR LF in it would become CR CR LF here and no line would match.
    expected.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const QString actual = CheckMarcErrors(input);
    // Line by line first, so that a slip names its rule.
    const QStringList a = actual.split(QStringLiteral("\r\n"));
    const QStringList e = expected.split(QStringLiteral("\r\n"));
    // The loop stops at the shorter list. Surplus or absent findings at the end only show up in
    // the size comparison after it.
    for (qsizetype i = 0; i < std::min(a.size(), e.size()); ++i)
        ASSERT_EQ(a[i].toStdString(), e[i].toStdString()) << "finding " << i + 1;
    EXPECT_EQ(a.size(), e.size());

    // Every message of the table fires somewhere in the file.
    QSet<QString> messages;
    // Rules may share a message, so a set avoids testing one text repeatedly. A rule added with a
    // new message needs a line in every_rule.txt that sets it off, and its finding in the expected
    // file.
    for (const CheckRule &r : checkRules())
        messages.insert(QString::fromUtf16(r.message));
    for (const QString &m : std::as_const(messages))
        EXPECT_TRUE(actual.contains(m)) << m.toStdString();
}

TEST(RecordCheck, RuleTableShape)
{
    QStringList tags;
    for (const CheckRule &r : checkRules()) {
        const QString tag = QString::fromUtf16(r.tag);
        // A new run of rows starts when the tag differs from the last one noted. For rows 245,
        // 260, 245 the third starts a run whose tag is already in the list, and that is the
        // failure.
        if (tags.isEmpty() || tags.last() != tag) {
            EXPECT_FALSE(tags.contains(tag)) << "rows of " << tag.toStdString() << " are not together";
            tags << tag;
        }
        EXPECT_TRUE(QStringView(r.message).startsWith(u' ')) << QString::fromUtf16(r.message).toStdString();
        // Indicator pairs are written one after the other, two characters each, so an odd length
        // means that one is incomplete.
        EXPECT_EQ(QStringView(r.pairs).size() % 2, 0);
    }
    // Fixed totals, so a rule that gets lost or doubled is noticed. Adding a rule means raising
    // this number, and the next one too if its tag is new.
    EXPECT_EQ(checkRules().size(), 213u);
    EXPECT_EQ(tags.size(), 35);
}

TEST(RecordCheck, InputsThatAreNotRecords)
{
    QString longLine = QStringLiteral("500  $a") + QString(200000, u'가') + QStringLiteral("%%");
    // In the first case "0" and "02" are too short for a tag and say nothing, while "020" and
    // "0201" each give four findings. As 020 then counts as present, its message is cut off the
    // front of missing(). The NUL case passes an explicit length because fromUtf16 would otherwise
    // stop at the first NUL; 11 also takes in the NUL that closes the literal.
    const Case cases[] = {
        {"short lines", QStringLiteral("0\r\n02\r\n020\r\n0201\r\n"),
         W(u" Tag 020bb => 지시기호 확인!", {}) + E(u" 필수Tag 020bb => 서브필드 $a 누락!", {})
             + E(u" 필수Tag 020bb => 서브필드 $g 누락!", {}) + E(u" 필수Tag 020bb => 서브필드 $c 누락!", {})
             + W(u" Tag 020bb => 지시기호 확인!", {}) + E(u" 필수Tag 020bb => 서브필드 $a 누락!", {})
             + E(u" 필수Tag 020bb => 서브필드 $g 누락!", {}) + E(u" 필수Tag 020bb => 서브필드 $c 누락!", {})
             + missing().remove(0, E(u" 필수 020 Tag 가 누락되었습니다.!", {}).size())},
        {"NULs", QString::fromUtf16(u"500  $a\0\0%", 11), W(u" Tag 500bb => $a 값 누락!", {}) + missing()},
        {"long line", longLine, W(u" Tag 500bb => % 가 1개 이상 발견됨!!", {}) + missing()},
        {"mark before at the line start", QStringLiteral("245$d"),
         E(u" 필수Tag 24500 => 지시기호 확인!", {}) + E(u" 필수Tag 24500 => 서브필드 $a 누락!", {})
             + E(u" 필수Tag 24500 => $d 값 누락!", {}) + W(u" 필수Tag 24500 => $d 앞에 기호(/)누락!", {})
             + W(u" 필수Tag 24500 => /$d 앞에 공백(space)누락!", {})
             + [] {
                   // The 245 message lies in the middle of the list, so it is removed by its text,
                   // not by its length from the front as with 020.
                   QString out = missing();
                   return out.remove(E(u" 필수 245 Tag 가 누락되었습니다.!", {}));
               }()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckMarcErrors(c.input).toStdString(), c.expected.toStdString()) << c.name;
}

TEST(RecordCheck, CountOccurrences)
{
    struct Count {
        const char16_t *text;
        const char16_t *sub;
        qsizetype start;
        int expected;
    };
    // Positions count from 1, and 0 behaves like 1. Matches may overlap: "aa" is found in "aaaa"
    // at 1, 2 and 3. In "%a%b%" the marks stand at 1, 3 and 5, so starting at 2 leaves two, at 5
    // one and at 6 none. An empty search text counts as 0.
    const Count cases[] = {
        {u"aaaa", u"aa", 1, 3},   {u"%a%b%", u"%", 1, 3}, {u"%a%b%", u"%", 2, 2}, {u"%a%b%", u"%", 5, 1},
        {u"%a%b%", u"%", 6, 0},   {u"abc", u"", 1, 0},    {u"", u"%", 1, 0},      {u"%%", u"%", 0, 2},
        {u"abab", u"abc", 1, 0},
    };
    for (const Count &c : cases)
        EXPECT_EQ(CountOccurrences(c.text, c.sub, c.start), c.expected)
            << QString::fromUtf16(c.text).toStdString() << " / " << QString::fromUtf16(c.sub).toStdString() << " @" << c.start;
}

TEST(MarcTextLines, SplitJoinInsertAndSpans)
{
    // CR LF is one line end, and a lone CR or LF is one as well. A blank line in the middle is
    // kept as an empty string, but the line end closing the text does not open another line.
    EXPECT_EQ(splitMarcLines(u"a\r\nb\rc\nd"), (QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs}));
    EXPECT_EQ(splitMarcLines(u"a\r\n\r\nb\r\n"), (QStringList{u"a"_qs, QString(), u"b"_qs}));
    EXPECT_TRUE(splitMarcLines(u"").isEmpty());
    EXPECT_EQ(joinMarcLines({u"a"_qs, u"b"_qs}), u"a\r\nb\r\n"_qs);

    QStringList lines{u"000x"_qs, u"020  $a1%"_qs, u"100  $a2%"_qs, u"100  $a1%"_qs};
    // The return value is the index of the new line, and the list grows between the calls: 090
    // goes in before the first 100 at index 2, after which the next 100 line lands at 5. Subfield
    // content plays no part, as $a0 goes behind $a2 and $a1.
    EXPECT_EQ(insertLineByTag(lines, u"090  $bx%"_qs), 2);
    EXPECT_EQ(insertLineByTag(lines, u"100  $a0%"_qs), 5); // after the lines of its own tag
    EXPECT_EQ(lines, (QStringList{u"000x"_qs, u"020  $a1%"_qs, u"090  $bx%"_qs, u"100  $a2%"_qs, u"100  $a1%"_qs,
                                  u"100  $a0%"_qs}));

    struct Span {
        const char16_t *line;
        char16_t code;
        qsizetype begin, end;
    };
    // begin is the index after the subfield code and end is exclusive. In "090  $a813$b김1$c2%" the
    // $b stands at 10 and 11, its value at 12 and 13, and the next $ at 14. An empty subfield
    // gives equal positions, an absent one gives -1 for both.
    const Span spans[] = {
        {u"090  $a813$b김1$c2%", u'b', 12, 14}, {u"090  $a813$b김1%&", u'b', 12, 14},
        {u"090  $a813$b", u'b', 12, 12},        {u"090  $a813%", u'b', -1, -1},
    };
    for (const Span &s : spans) {
        const SubfieldSpan got = findSubfieldSpan(s.line, QChar(s.code));
        EXPECT_EQ(got.begin, s.begin) << QString::fromUtf16(s.line).toStdString();
        EXPECT_EQ(got.end, s.end) << QString::fromUtf16(s.line).toStdString();
    }
    EXPECT_EQ(fieldContentEnd(u"abc%&"), 3);
    EXPECT_EQ(fieldContentEnd(u"abc"), 3);
}

TEST(MarcTextLines, BatchLineOrderPassesOverDamagedLinesAndKeepsTheRecordEndLast)
{
    // In this order an empty line or "ab" is stepped over, so 500 still finds its place before
    // 700. A tag lower than that of the first line is appended, not put in front. When the new
    // line becomes the last field, an & at the end of the old last line moves over to it, but an &
    // on a line of its own stays where it is.
    const struct {
        const char *name;
        QStringList before;
        QString line;
        QStringList after;
    } cases[] = {
        {"damaged lines passed over", {u"000x"_qs, QString(), u"ab"_qs, u"700  $a1%"_qs}, u"500  $a2%"_qs,
         {u"000x"_qs, QString(), u"ab"_qs, u"500  $a2%"_qs, u"700  $a1%"_qs}},
        {"a greater first line appends", {u"245  $a1%"_qs, u"700  $a1%"_qs}, u"100  $a2%"_qs,
         {u"245  $a1%"_qs, u"700  $a1%"_qs, u"100  $a2%"_qs}},
        {"the record end moves", {u"000x"_qs, u"950  $b1%&"_qs}, u"999  $a2%"_qs,
         {u"000x"_qs, u"950  $b1%"_qs, u"999  $a2%&"_qs}},
        {"a record end of its own stays last", {u"000x"_qs, u"950  $b1%"_qs, u"&"_qs}, u"999  $a2%"_qs,
         {u"000x"_qs, u"950  $b1%"_qs, u"999  $a2%"_qs, u"&"_qs}},
    };
    for (const auto &c : cases) {
        QStringList lines = c.before;
        insertLineByTag(lines, c.line, kBatchLineOrder);
        EXPECT_EQ(lines, c.after) << c.name;
    }
    // The default order is unchanged: a damaged tag sorts as text.
    QStringList plain{u"000x"_qs, u"ab"_qs};
    // As text "ab" sorts after "500", so the new line goes in front of it at index 1.
    EXPECT_EQ(insertLineByTag(plain, u"500  $a2%"_qs), 1);
}
