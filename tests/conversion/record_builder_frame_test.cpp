// The builders' shared frame on its own: list splitting, values made safe for a line, the closing
// pass, the 008 line per kind with its place codes and date 1, and reading a row by column name.
#include "conversion/model/bookdata_columns.h"
#include "conversion/model/record_builder_frame.h"
#include "tests/conversion/bookdata_test_rows.h"

#include <QSqlField>
#include <gtest/gtest.h>

namespace {

using namespace mossbank;

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

QStringList qs(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *i : items)
        out << q(i);
    return out;
}

struct SplitCase {
    const char *name;
    const char *text;
    char separator;
    std::initializer_list<const char *> parts;
};

TEST(RecordBuilderFrame, SplitListValue)
{
    // A quote shields a separator when it opens a part and a partner ends that part, with blanks
    // after the partner allowed. In 'it's|b'|c the second quote is followed by s, so it closes
    // nothing. The third stands before a bar and does, which gives 'it's|b' and c. In
    // O'Brien|D'Arcy|x no quote opens a part, so both bars split. The quotes and outer blanks stay
    // in the parts.
    const SplitCase cases[] = {
        {"EmptyPartsDropped", "a||b", '|', {"a", "b"}},
        {"QuotedPartStaysWhole", "'a|b'|c", '|', {"'a|b'", "c"}},
        {"DoubleQuotesToo", "\"a|b\" |c", '|', {"\"a|b\" ", "c"}},
        {"UnclosedQuoteIsPlain", "'a|b", '|', {"'a", "b"}},
        {"ApostropheInsideAPart", "O'Brien, Pat|Smith, John", '|', {"O'Brien, Pat", "Smith, John"}},
        {"ApostrophesOnBothSides", "O'Brien|D'Arcy|x", '|', {"O'Brien", "D'Arcy", "x"}},
        {"QuoteClosingOnlyAtAPartsEnd", "'it's|b'|c", '|', {"'it's|b'", "c"}},
        {"LineBreaksSplit", "a\r\nb|c\rd\ne", '|', {"a", "b", "c", "d", "e"}},
        {"BlankPartsDropped", "a| |\r\n|b", '|', {"a", "b"}},
        {"PartsKeepTheirBlanks", "소설 | 성장", '|', {"소설 ", " 성장"}},
        {"CommaSeparator", "8912345678,03810", ',', {"8912345678", "03810"}},
        {"CommaSeparatorKeepsBars", "a|b,c", ',', {"a|b", "c"}},
        {"NoSeparator", "홍길동", '|', {"홍길동"}},
        {"Empty", "", '|', {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitListValue(q(c.text), QLatin1Char(c.separator)), qs(c.parts)) << c.name;
}

TEST(RecordBuilderFrame, ListValuesSplitOnlyWithABar)
{
    // With a bar the value is cut and its parts trimmed, and the nothing after the last bar of "
    // 홍길동 | 김철수|" adds no third entry. Without a bar the value is a single entry trimmed at its
    // ends, so a\r\nb stays whole here although splitListValue cuts at line breaks.
    const SplitCase cases[] = {
        {"OneValueTrimmed", " 홍길동 ", '|', {"홍길동"}},
        {"CommaIsNoListSeparator", "Smith, John", '|', {"Smith, John"}},
        {"PartsTrimmed", " 홍길동 | 김철수|", '|', {"홍길동", "김철수"}},
        {"LineBreakWithoutBarStaysOneValue", "a\r\nb", '|', {"a\r\nb"}},
        {"Blanks", "   ", '|', {}},
        {"Empty", "", '|', {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(listValues(q(c.text)), qs(c.parts)) << c.name;
}

TEST(RecordBuilderFrame, ValuesAreTrimmedOfBlanksAndControlsOnly)
{
    EXPECT_EQ(trimmedValue(q("\t 서울 \r\n")), q("서울"));
    EXPECT_EQ(trimmedValue(q("\u3000서울\u00A0")), q("\u3000서울\u00A0")); // not blanks of this rule
    EXPECT_TRUE(isEmptyValue(QString()));
    EXPECT_TRUE(isEmptyValue(q(" \t\r\n")));
    EXPECT_FALSE(isEmptyValue(q(" x ")));
}

TEST(RecordBuilderFrame, EscapeValueKeepsMarksOutOfTheLine)
{
    // In the field lines $ opens a subfield and % ends the field, so either one inside a value
    // would be read as structure; U+FF04 and U+FF05 take their place. Control characters other
    // than line breaks become one blank each, so the length in units stays the same. The literals
    // are split after \x01 and \x07 because the letter behind them would be read as another hex
    // digit.
    const struct {
        QString in, out;
    } cases[] = {
        {q("$10 Bill"), q("\uFF0410 Bill")},
        {q("50% off"), q("50\uFF05 off")},
        {q("a") + QChar(0x1D) + q("b") + QChar(0x1E) + q("c") + QChar(0x1F) + q("d"), q("a b c d")},
        {q("a\x01" "b\x07" "c\td\x7f"), q("a b c d ")},
        {q("a\r\nb\rc\nd"), q("a\r\nb\rc\nd")}, // line breaks are the closing pass's
        {q("R&D 똠 漢字 📚"), q("R&D 똠 漢字 📚")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(escapeValue(c.in), c.out);
}

TEST(RecordBuilderFrame, CloseLinesTurnsEveryLineBreakIntoABar)
{
    // \r\n is one break and gives one bar, while \n\r counts as two breaks, like \r\n\r\n, and
    // gives two. A bar already in the text is kept.
    const struct {
        const char *in, *out;
    } cases[] = {
        {"500  $aa\r\nb%", "500  $aa|b%"},
        {"500  $aa\rb%", "500  $aa|b%"},
        {"500  $aa\nb%", "500  $aa|b%"},
        {"500  $aa\r\n\r\nb%", "500  $aa||b%"},
        {"500  $aa\n\rb%", "500  $aa||b%"},
        {"500  $aa|b%", "500  $aa|b%"},
    };
    for (const auto &c : cases) {
        // The first line carries a break of its own and must come back unchanged: the second
        // argument of closeLines is the index where it starts, and lines before that are left
        // alone.
        QStringList lines{q("keep\r\n"), q(c.in)};
        closeLines(lines, 1);
        EXPECT_EQ(lines, QStringList({q("keep\r\n"), q(c.out)})) << c.in;
    }
}

TEST(RecordBuilderFrame, Date1TakesFourAsciiDigitsOrAFourDigitRun)
{
    // Only ASCII digits keep 008 at 40 positions in every code page: four other characters are
    // four units but not four CP949 bytes (or, with an emoji, not four units either).
    const struct {
        // The first unbroken run of four ASCII digits is taken: c2015 gives 2015 and 20155 gives
        // its first four. In "19９9 1999" the full-width nine breaks the run after two digits, so
        // 1999 is the answer. Without such a run the result is four blanks, which keeps the width.
        const char *in, *out;
    } cases[] = {
        {"2015", "2015"}, {"c2015", "2015"}, {"2015-2016", "2015"}, {"20155", "2015"}, {"c201", "    "},
        {"[19--]", "    "}, {"99", "    "},    {"", "    "},          {"2015년 3월", "2015"},
        {"발행미상", "    "}, {"二〇一五", "    "}, {"😀😀", "    "}, {"２０１５", "    "}, {"2$1\x1d", "    "},
        {"    ", "    "},  {"19９9 1999", "1999"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(date1For008(q(c.in)), q(c.out)) << c.in;
}

TEST(RecordBuilderFrame, IsoRecordExcessCountsBytesAndUnits)
{
    const auto field = [](const char *tag, const QString &data, bool closed = true) {
        return q(tag) + data + (closed ? q("%") : QString());
    };
    const QString hangul5000(5000, QChar(0xAC00)); // 5,000 units, 10,000 CP949 bytes
    QString emoji;                                 // 10,000 units, 5,000 "?" bytes
    for (int i = 0; i < 5000; ++i)
        emoji += q("😀");
    // A field's length leaves out the tag but counts indicators, data and terminator: 2 + 9996 + 1
    // = 9999, the most that four digits hold. The terminator counts even when absent. Bytes or
    // units alone can push a field over: 2 + 2 + 10000 + 1 = 10005 for the Hangul in bytes and the
    // emoji in units. A record adds a 24-character leader, 12 per field for the directory and two
    // terminators: 12 * (8997 + 12) + 26 = 108134, above the five-digit limit of 99999, while
    // eleven such fields give 99125.
    const struct {
        const char *name;
        QStringList lines;
        const char *startsWith; // "" when the record fits
    } cases[] = {
        {"Small", {q("000nam k"), q("001123%"), field("24500", q("$a바다"))}, ""},
        {"FieldOfExactly9999", {q("000nam k"), field("500  ", QString(9996, u'a'))}, ""},
        {"FieldOf10000Units", {q("000nam k"), field("500  ", QString(9997, u'a'))}, "500 필드 길이 10000"},
        {"MissingTerminatorCounts", {field("500  ", QString(9997, u'a'), false)}, "500 필드 길이 10000"},
        {"HangulOverInBytesOnly", {field("520  ", q("$a") + hangul5000)}, "520 필드 길이 10005"},
        {"EmojiOverInUnitsOnly", {field("520  ", q("$a") + emoji)}, "520 필드 길이 10005"},
        {"ElevenLargeFieldsFit", QStringList(11, field("500  ", QString(8994, u'a'))), ""},
        {"TwelveDoNot", QStringList(12, field("500  ", QString(8994, u'a'))), "레코드 길이 108134"},
        {"LeaderAndBlankLinesAreNoFields", {q("000") + QString(20000, u' '), QString(20000, u' ')}, ""},
    };
    for (const auto &c : cases) {
        const QString got = isoRecordExcess(c.lines);
        // Every string starts with an empty prefix, so a record that fits needs its own check that
        // nothing came back.
        if (*c.startsWith == 0)
            EXPECT_TRUE(got.isEmpty()) << c.name << " " << got.toStdString();
        else
            EXPECT_TRUE(got.startsWith(q(c.startsWith))) << c.name << " " << got.toStdString();
    }
}

TEST(RecordBuilderFrame, PlaceCodes)
{
    const char *names[] = {"서울", "부산", "대구", "인천", "광주", "대전", "경기도", "파주", "부천", "고양", "경기 파주",
                           "경기 부천", "경기 고양", "강원도", "충청북도", "충청남도", "전라북도", "전라남도",
                           "경상북도", "경상남도", "제주도"};
    const char *codes[] = {"ulk", "bnk", "tgk", "ick", "kjk", "tjk", "ggk", "ggk", "ggk", "ggk", "ggk",
                           "ggk", "ggk", "gak", "hbk", "hck", "jbk", "jnk", "gbk", "gnk", "jjk"};
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(kormarcPlaceCode(q(names[i])), q(codes[i])) << names[i];
    // The match is on the exact text: a longer form of a known name, a second blank between the
    // words, a foreign city and an empty name all fall back to ulk.
    for (const char *other : {"부산광역시", "경기도 파주", "경기  파주", "London", ""})
        EXPECT_EQ(kormarcPlaceCode(q(other)), q("ulk")) << other;

    // uk and UK give enk but Uk falls back to usa, so the spellings are matched as they stand and
    // not without regard to case.
    const struct {
        const char *in, *out;
    } us[] = {{"usa", "usa"}, {"USA", "usa"}, {"uk", "enk"}, {"UK", "enk"},
              {"Uk", "usa"},  {"England", "usa"}, {"", "usa"}};
    for (const auto &c : us)
        EXPECT_EQ(placeCode(MarcFormat::Usmarc, q(c.in)), q(c.out)) << c.in;
    EXPECT_EQ(placeCode(MarcFormat::Kormarc, q("UK")), q("ulk"));
}

TEST(RecordBuilderFrame, Make008LinePerKind)
{
    const QDateTime now = test::pinnedClock();
    // The given place bnk is written for kinds 1, empty and 2. Kinds 3, 4 and 6 to 12 bring a
    // country code of their own, and 5 and 99 leave both place and language blank. The index flag
    // 1 shows for kinds 1, empty, 5 and 99, while the others write 0 in that position. The
    // illustration code a is kept in every row.
    const struct {
        const char *kind;
        const char *line;
    } cases[] = {
        {"1", "008150317s2015    bnka          001   kor  %"},
        {"", "008150317s2015    bnka          001   kor  %"},
        {"2", "008150317s2015    bnka          000 0 eng  %"},
        {"3", "008150317s2015    cc a          000 0 chi  %"},
        {"4", "008150317s2015    ja a          000 0 jpn  %"},
        {"6", "008150317s2015    ge a          000 0 ger  %"},
        {"7", "008150317s2015    ph a          000 0 eng  %"},
        {"8", "008150317s2015    mnga          000 0 mon  %"},
        {"9", "008150317s2015    io a          000 0 ind  %"},
        {"10", "008150317s2015    cb a          000 0 cam  %"},
        {"11", "008150317s2015    thaa          000 0 tha  %"},
        {"12", "008150317s2015    vm a          000 0 vie  %"},
        {"5", "008150317s2015       a          001        %"},
        {"99", "008150317s2015       a          001        %"},
    };
    for (const auto &c : cases) {
        Fixed008 f;
        f.kind = q(c.kind);
        f.date1 = q("2015");
        f.place = q("bnk");
        f.illustration = QLatin1Char('a');
        f.indexFlag = QLatin1Char('1');
        const QString line = make008Line(f, now);
        EXPECT_EQ(line, q(c.line)) << "kind " << c.kind;
        // Three characters of tag, 40 positions of data and the closing % make 44. The positions
        // are fixed, so one character too many or too few would shift everything behind it.
        EXPECT_EQ(line.size(), 44) << "kind " << c.kind;
    }
    // A place code of another length, or holding a mark, keeps the line whole.
    for (const char *place : {"us", "ulkk", "u%k"}) {
        Fixed008 f;
        f.kind = q("2");
        f.place = q(place);
        const QString line = make008Line(f, now);
        EXPECT_EQ(line.size(), 44) << place;
        // A % carried over from u%k would end the field early, so the closing one must be the only
        // one in the line.
        EXPECT_EQ(line.count(QLatin1Char('%')), 1) << place;
    }
    // Date 1 of other lengths never shifts the later positions.
    for (const char *date : {"", "c2015", "2015-2016", "19"}) {
        Fixed008 f;
        f.kind = q("1");
        f.date1 = q(date);
        EXPECT_EQ(make008Line(f, now).size(), 44) << date;
        // The place code sits at data position 15, which is index 18 once the three-character tag
        // is counted. No place is set here, and kind 1 then shows ulk.
        EXPECT_EQ(make008Line(f, now).mid(18, 3), q("ulk")) << date;
    }
}

TEST(RecordBuilderFrame, AMarkTravelsWithItsSubfield)
{
    QString text;
    // An empty value drops its mark together with its subfield, so the " :" of $b comes first. The
    // line therefore has three blanks after 260: two indicators and one from the mark. The last
    // argument, " cm", goes behind the value.
    appendSubfield(text, u"", u'a', QString());
    appendSubfield(text, u" :", u'b', q("가나출판"));
    appendSubfield(text, u",", u'c', QString());
    appendSubfield(text, u" ;", u'c', q("23"), u" cm");
    QStringList lines{q("first")};
    appendLine(lines, u"260  ", text);
    EXPECT_EQ(lines, QStringList({q("first"), q("260   :$b가나출판 ;$c23 cm%")}));
}

TEST(RecordBuilderFrame, LeaderAnd005)
{
    EXPECT_EQ(leaderLine(MarcFormat::Kormarc), q("000nam k"));
    EXPECT_EQ(leaderLine(MarcFormat::Usmarc), q("000nam a"));
    EXPECT_EQ(line005(QDateTime(QDate(2015, 3, 17), QTime(21, 5, 9))), q("00520150317210509%"));
    BuilderOptions o;
    o.agency = q(" ABC ");
    EXPECT_EQ(o.agencyCode(), QString()); // not ticked
    o.add040 = true;
    EXPECT_EQ(o.agencyCode(), q("ABC"));
}

// The stamps are written digit by digit; they must read as Qt's own formatter writes them, padding
// and the year's ends included.
TEST(RecordBuilderFrame, StampsReadAsQtFormatsThem)
{
    // Years 987 and 5 need leading zeros, 10000 and -44 do not fit four plain digits, and 999
    // milliseconds must not round the second up. The default QDateTime is invalid: toString gives
    // an empty text for it, so line005 must give just 005%.
    const QDateTime cases[] = {
        QDateTime(QDate(2015, 3, 17), QTime(21, 5, 9)),   QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0)),
        QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(2000, 10, 5), QTime(9, 30, 0, 999)),
        QDateTime(QDate(987, 6, 7), QTime(1, 2, 3)),        QDateTime(QDate(5, 2, 28), QTime(12, 0, 0)),
        QDateTime(QDate(10000, 1, 1), QTime(0, 0, 0)),      QDateTime(QDate(-44, 3, 15), QTime(10, 0, 0)),
        QDateTime(),
    };
    Fixed008 f;
    f.date1 = q("2015");
    f.place = q("ulk");
    for (const QDateTime &now : cases) {
        const QString shown = now.toString(Qt::ISODate);
        EXPECT_EQ(dayStamp(now), now.toString(QStringLiteral("yyyyMMdd"))) << shown.toStdString();
        EXPECT_EQ(line005(now), q("005") + now.toString(QStringLiteral("yyyyMMddHHmmss")) + q("%")) << shown.toStdString();
        const QString entered = q("008") + now.toString(QStringLiteral("yyMMdd")) + q("s");
        // The length to compare comes from the expected text because it varies: ten characters for
        // an ordinary date, but four, 008s, for the invalid one.
        EXPECT_EQ(make008Line(f, now).left(entered.size()), entered) << shown.toStdString();
    }
}

TEST(BookDataColumnsTest, ResolvesByNameInAnyCaseAndNamesWhatIsMissing)
{
    QSqlRecord record;
    for (int c = 0; c < bookdata::kColumnCount; ++c)
        if (c != bookdata::T_245_A_ITITL && c != bookdata::T_007_TYPE)
            record.append(QSqlField(bookDataColumnName(bookdata::Column(c)).toLower(), QMetaType(QMetaType::QString)));
    record.setValue(QStringLiteral("t_245_a_title"), q("바다"));
    record.setValue(QStringLiteral("bno"), 7);
    // The byte 0xFF cannot occur in UTF-8. Reading puts U+FFFD in its place and reports the damage
    // through the counter, which ends at 1.
    record.setValue(QStringLiteral("t_245_b_title"), QByteArray("ok \xff"));

    const BookDataColumns columns(record);
    EXPECT_FALSE(columns.isComplete());
    EXPECT_EQ(columns.missing(), QStringList({q("T_007_TYPE"), q("T_245_A_ITITL")}));
    EXPECT_EQ(columns.missingMessage(), q("BOOKDATA에 없는 열: T_007_TYPE, T_245_A_ITITL"));

    qsizetype bad = 0;
    const BookDataRow row = columns.read(record, &bad);
    EXPECT_EQ(row[bookdata::T_245_A_TITLE], q("바다"));
    EXPECT_EQ(row[bookdata::BNO], q("7"));
    EXPECT_EQ(row[bookdata::T_245_B_TITLE], q("ok \uFFFD"));
    EXPECT_EQ(bad, 1);
    EXPECT_TRUE(row[bookdata::T_020_A_ISBN].isEmpty()); // NULL
    // A missing column reads as empty, just as a NULL does, so the row alone does not tell the two
    // apart; isComplete() and missing() do.
    EXPECT_TRUE(row[bookdata::T_245_A_ITITL].isEmpty()); // missing
}

TEST(BookDataColumnsTest, EveryColumnIsNamedOnce)
{
    QStringList names;
    for (int c = 0; c < bookdata::kColumnCount; ++c)
        names << bookDataColumnName(bookdata::Column(c));
    EXPECT_EQ(names.size(), 126); // 124 the builder reads, 2 the converted row adds
    // removeDuplicates returns how many entries it took out, so 0 means that no two columns share
    // a name. It can shorten the list, which is why the size is checked first.
    EXPECT_EQ(names.removeDuplicates(), 0);
}

} // namespace
