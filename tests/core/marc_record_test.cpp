/*
 * Checks the record classes TMARC, ATMARC and RTMARC against shared inputs, mostly through tables
 * of cases. Building tests turn line-based MARC text into an exchange record and read it back.
 * Parsing tests damage a sample record made by `iso`, which does not use the classes under test,
 * and compare the status and the text read. Later tests cover lookups with `GetTagItem`, calls
 * that must not compile, zero padding and use from several threads. The classes differ in the unit
 * their numbers count: UTF-16 code units for TMARC, CP949 bytes for records built by ATMARC and
 * RTMARC.
 */
#include "core/cp949.h"
#include "core/marc_record.h"
#include "tests/support/print_to.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <type_traits>
#include <vector>

using namespace mossbank;

namespace {

const QString CRLF = QStringLiteral("\r\n");
// The ISO 2709 control characters: subfield delimiter, field terminator and record terminator. In
// MARC text they appear as "$", "%" and "&".
const QChar US(0x1F), FT(0x1E), RT(0x1D);

// Ends every line with CRLF, the last one included, because that is how `RawMarc` and `parseIso`
// return text. An expected value written without the final CRLF would not match.
QString lines(std::initializer_list<const char16_t *> ls)
{
    QString out;
    for (const char16_t *l : ls)
        out += QString::fromUtf16(l) + CRLF;
    return out;
}

// ---- building, all three classes ---------------------------------------------------------------

// Builds with one class and reads back with a parser of the same unit; `units` is the size of the
// record in the unit its numbers count.
struct Flavor {
    const char *name;
    std::function<void(const QString &text, QString &back, qsizetype &units, qint64 &leaderLength,
                       MarcStatus &status)>
        run;
    bool cp949;
};

// The tests pick an entry by index, using the numbers from `Range(0, 3)` in the instantiation
// below. A fourth entry would not run until that range is widened.
const Flavor kFlavors[] = {
    {"TMARC",
     [](const QString &text, QString &back, qsizetype &units, qint64 &leaderLength, MarcStatus &status) {
         TMARC r(text);
         status = r.status();
         units = r.MarcStr().size();
         // `toLongLong` gives 0 for text that is not a number, so an empty record yields 0 here
         // and 0 units as well. The length check alone would pass; the status check is what
         // catches a failed build.
         leaderLength = r.MarcStr().left(5).toLongLong();
         back = marc_detail::parseIso(r.MarcStr()).text;
     },
     false},
    {"ATMARC",
     [](const QString &text, QString &back, qsizetype &units, qint64 &leaderLength, MarcStatus &status) {
         ATMARC r(text);
         status = r.status();
         // `MarcStr` is a QString, but the numbers inside it count CP949 bytes. It has to be
         // encoded before its size can be compared and before its directory can be followed.
         const QByteArray bytes = cp949Encode(r.MarcStr());
         units = bytes.size();
         leaderLength = bytes.left(5).toLongLong();
         back = marc_detail::parseIso(bytes, MarcEncoding::Cp949).text;
     },
     true},
    {"RTMARC",
     [](const QString &text, QString &back, qsizetype &units, qint64 &leaderLength, MarcStatus &status) {
         // The encoding argument describes the input text. The record built from it is CP949
         // whatever the input was, which is why it is parsed back as Cp949 below.
         RTMARC r(text.toUtf8(), MarcEncoding::Utf8);
         status = r.status();
         units = r.MarcStr().size();
         leaderLength = r.MarcStr().left(5).toLongLong();
         back = marc_detail::parseIso(r.MarcStr(), MarcEncoding::Cp949).text;
     },
     true},
};

struct BuildCase {
    const char *name;
    QString text;
    QString back;      // parse(build(text)) in code units
    QString backCp949; // the same through CP949 (null: as `back`)
};

class MarcBuild : public ::testing::TestWithParam<std::tuple<BuildCase, int>> {};

TEST_P(MarcBuild, LengthsEqualUnitsWrittenAndParseGivesTheRepairedText)
{
    const auto &[c, flavorIndex] = GetParam();
    const Flavor &f = kFlavors[flavorIndex];
    QString back;
    qsizetype units = 0;
    qint64 leaderLength = 0;
    MarcStatus status{};
    f.run(c.text, back, units, leaderLength, status);
    EXPECT_EQ(status, MarcStatus::Ok);
    EXPECT_EQ(leaderLength, units);
    // The separate CP949 expectation applies only when it is not null. A case that leaves it as
    // `{}` gets a null QString and expects the same text from all three classes.
    EXPECT_EQ(back, f.cp949 && !c.backCp949.isNull() ? c.backCp949 : c.back);
}

// The normal form that many cases must come back to, however their input was broken into lines or
// terminated. It is initialised from `lines`, which reads `CRLF`, so it has to stay below that
// constant.
const QString k61 = lines({u"000nam k", u"001KMO%", u"245  $a제목%"});

// Sixteen texts times three classes. The leader line carries five characters, so a missing one
// reads back as five blanks and "na" is padded to "na   ". The line "24" is skipped because it is
// shorter than a tag. A "&" is dropped or replaced by "%" at the very end of the text but stays as
// data on an earlier line. In the emoji case the dash and the surrogate pair each become a single
// "?" in CP949, giving "A?B?".
INSTANTIATE_TEST_SUITE_P(
    Table, MarcBuild,
    ::testing::Combine(
        ::testing::Values(
            BuildCase{"Example", k61, k61, {}},
            BuildCase{"LoneCrAndLfEndLines", QStringLiteral("000nam k\n001KMO%\r245  $a제목%"), k61, {}},
            BuildCase{"BlankAndShortLinesSkipped",
                      QStringLiteral("000nam k\r\n\r\n    \r\n24\r\n001KMO%\r\n\r\n245  $a제목%\r\n"), k61, {}},
            BuildCase{"MissingLeaderLineGivesBlanks", QStringLiteral("001KMO%"), lines({u"000     ", u"001KMO%"}), {}},
            BuildCase{"ShortLeaderLine", QStringLiteral("000na\r\n001KMO%"), lines({u"000na   ", u"001KMO%"}), {}},
            BuildCase{"LaterLeaderLineWins", QStringLiteral("000cam a\r\n001KMO%\r\n000nam k"),
                      lines({u"000nam k", u"001KMO%"}), {}},
            BuildCase{"FinalTerminatorAdded", QStringLiteral("000nam k\r\n001KMO\r\n245  $a제목"), k61, {}},
            BuildCase{"RecordEndAfterTerminatorDropped", QStringLiteral("000nam k\r\n001KMO%\r\n245  $a제목%&"), k61, {}},
            BuildCase{"RecordEndInPlaceOfTerminator", QStringLiteral("000nam k\r\n001KMO%\r\n245  $a제목&"), k61, {}},
            BuildCase{"RecordEndOnEarlierLineStays", QStringLiteral("000nam k\r\n245  $a가&\r\n500  $a나%"),
                      lines({u"000nam k", u"245  $a가&%", u"500  $a나%"}), {}},
            BuildCase{"ControlCharactersMadeVisible",
                      QStringLiteral("000nam k\r\n001KMO") + FT + CRLF + QStringLiteral("245  ") + US +
                          QStringLiteral("a제목") + FT,
                      k61, {}},
            BuildCase{"NoTrimming", QStringLiteral("000nam k\r\n500  $a a %"), lines({u"000nam k", u"500  $a a %"}), {}},
            BuildCase{"EmDashAndEmoji", QString::fromUtf8("000nam k\r\n245  $aA\u2014B\xF0\x9F\x98\x80%"),
                      QString::fromUtf8("000nam k\r\n245  $aA\u2014B\xF0\x9F\x98\x80%\r\n"),
                      lines({u"000nam k", u"245  $aA?B?%"})},
            BuildCase{"HangulHanjaAndExtendedHangul", QStringLiteral("000nam k\r\n245  $a똠漢字$b한글%"),
                      lines({u"000nam k", u"245  $a똠漢字$b한글%"}), {}},
            BuildCase{"NoFields", QStringLiteral("000nam k"), lines({u"000nam k"}), {}},
            BuildCase{"MarksOutsideTheDataAreaStay", QStringLiteral("000n$m%k\r\n24$  $a가%"),
                      lines({u"000n$m%k", u"24$  $a가%"}), {}}),
        ::testing::Range(0, 3)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + "_" + kFlavors[std::get<1>(info.param)].name;
    });

TEST(MarcRecord, BuildsTheExampleByteForByte)
{
    const TMARC r(QStringLiteral("000nam k\r\n001KMO%\r\n245  $a제목%"));
    // Worked out by hand: the leader has 24 units and two directory entries 12 each, so with the
    // directory's terminator the data begins at 49. "KMO" and its terminator take 4, the title
    // field takes 7 (two blanks, delimiter, code, two syllables, terminator) and starts at 4. One
    // record terminator brings the total to 49 + 11 + 1 = 61. The five leader characters go to
    // positions 5 to 7 and 17 to 18.
    const QString expected = QStringLiteral("00061nam  2200049 k 4500") + QStringLiteral("001000400000") +
                             QStringLiteral("245000700004") + FT + QStringLiteral("KMO") + FT +
                             QStringLiteral("  ") + US + QStringLiteral("a제목") + FT + RT;
    EXPECT_EQ(r.MarcStr(), expected);
    EXPECT_EQ(r.MarcStr().size(), 61);
    EXPECT_EQ(r.status(), MarcStatus::Ok);
}

TEST(MarcRecord, ByteCountedBuildersCountCp949Bytes)
{
    const QString text = QStringLiteral("000nam k\r\n001KMO%\r\n245  $a제목%");
    const ATMARC a(text);
    // The second directory entry begins at 24 + 12 = 36 and its length follows the three-character
    // tag, at 39. Everything before the data is ASCII here, so the index is the same in code units
    // and in bytes.
    EXPECT_EQ(a.MarcStr().mid(39, 4), QStringLiteral("0009")); // two syllables: +2 over TMARC's 0007
    EXPECT_EQ(a.MarcStr().left(5), QStringLiteral("00063"));
    const RTMARC r(text.toUtf8(), MarcEncoding::Utf8);
    EXPECT_EQ(r.MarcStr(), cp949Encode(a.MarcStr()));
    // Unencodable characters are written (and counted) as one "?" each.
    const ATMARC dash(QStringLiteral("000nam k\r\n245  $a\u2014%"));
    EXPECT_EQ(dash.substitutions(), 1);
    EXPECT_EQ(dash.MarcStr().mid(27, 4), QStringLiteral("0006"));
    // Leader and tag positions hold one byte each: a wider character there becomes "?".
    const ATMARC wide(QStringLiteral("000n가m k\r\n24가  $a제목%"));
    const QByteArray bytes = cp949Encode(wide.MarcStr());
    // One entry puts the data at 37. The field has 9 bytes, because 제목 takes four, and the record
    // terminator makes 47.
    EXPECT_EQ(bytes.left(24), QByteArray("00047n?m  2200037 k 4500"));
    EXPECT_EQ(bytes.mid(24, 3), QByteArray("24?"));
    EXPECT_EQ(bytes.size(), 47);
}

TEST(MarcRecord, CreateTellsIsoFromText)
{
    EXPECT_TRUE(TMARC(QString()).MarcStr().isEmpty());
    EXPECT_TRUE(TMARC(QString()).RawMarc().isEmpty());
    // Full-width digits and an upper-case sixth character make MARC text, which is built.
    const TMARC fullWidth(QStringLiteral("０００６１nam"));
    EXPECT_EQ(fullWidth.RawMarc(), QStringLiteral("０００６１nam"));
    // The first three characters are full-width, so this is an ordinary field with that tag and
    // not a leader line. Its content "６１nam" plus terminator is 6 units: 24 + 12 + 1 + 6 + 1 = 44.
    EXPECT_TRUE(fullWidth.MarcStr().startsWith(QStringLiteral("00044")));
    const RTMARC upper(QByteArray("00061Nam  2200049 k 4500"), MarcEncoding::Utf8);
    EXPECT_EQ(upper.RawMarc(), QStringLiteral("00061Nam  2200049 k 4500"));
    // "000" is taken as the tag and the next five characters, "61Nam", as the leader. "61N" lands
    // in positions 5 to 7, and the record is 24 + 1 + 1 = 26 long.
    EXPECT_TRUE(upper.MarcStr().startsWith("0002661N")); // a "000" line: leader only
}

TEST(MarcRecord, TooLongBuildsNothingButStillAnswers)
{
    // The last field holds two blanks, a delimiter, the code, 9994 letters and a terminator: 9999,
    // the largest length that four directory digits can express.
    const QString longField = QStringLiteral("000nam k\r\n001KMO%\r\n520  $a") + QString(9994, u'x') + u'%';
    EXPECT_EQ(TMARC(longField).status(), MarcStatus::Ok); // 9999 units fit
    // The 520 line starts at index 19, so the new letter falls inside its tag. The tag becomes
    // "5x2", the old last digit moves into the content, and the field grows to 10000.
    const TMARC over(QString(longField).insert(20, u'x'));
    EXPECT_EQ(over.status(), MarcStatus::TooLong);
    EXPECT_TRUE(over.MarcStr().isEmpty());
    EXPECT_EQ(over.GetTagItem(QStringLiteral("001"), false), QStringLiteral("001KMO%"));
    // Two Hangul characters fit in code units but not in CP949 bytes.
    const QString hangul = QStringLiteral("000nam k\r\n520  $a") + QString(9992, u'x') + QStringLiteral("가나%");
    // The content is 9999 code units. In CP949 the two syllables take two bytes each, which makes
    // 10001.
    EXPECT_EQ(TMARC(hangul).status(), MarcStatus::Ok);
    EXPECT_EQ(ATMARC(hangul).status(), MarcStatus::TooLong);
    EXPECT_EQ(RTMARC(hangul.toUtf8(), MarcEncoding::Utf8).status(), MarcStatus::TooLong);
    EXPECT_TRUE(RTMARC(hangul.toUtf8(), MarcEncoding::Utf8).MarcStr().isEmpty());
    // Eleven fields of 9105: every field fits, the record does not.
    QString many = QStringLiteral("000nam k");
    for (int i = 0; i < 11; ++i)
        many += QStringLiteral("\r\n520  $a") + QString(9100, u'y') + u'%';
    // The data alone is 11 × 9105 = 100155, more than the five digits of the record length can
    // hold.
    EXPECT_EQ(TMARC(many).status(), MarcStatus::TooLong);
}

// ---- parsing -------------------------------------------------------------------------------------

// An ISO record assembled here, independently of the engine; S is QString (units) or QByteArray (bytes).
template <typename S>
S iso(const S &leader5, const std::vector<std::pair<S, S>> &fields)
{
    S directory, data;
    for (const auto &[tag, content] : fields) {
        // A directory entry is the tag, four digits of length and five digits of start, 12 in all
        // when the tag has three characters. The start is the size of the data so far, so the
        // entry must be written before the content is appended. The content has to bring its own
        // field terminator, as none is added here.
        directory += tag + S(QString::number(content.size()).rightJustified(4, u'0').toLatin1()) +
                     S(QString::number(data.size()).rightJustified(5, u'0').toLatin1());
        data += content;
    }
    const qsizetype base = 24 + directory.size() + 1;
    const qsizetype total = base + data.size() + 1;
    auto num = [](qsizetype v) { return S(QString::number(v).rightJustified(5, u'0').toLatin1()); };
    // Layout of the leader: length, three given characters, two blanks, "22", start of the data,
    // two given characters, then a blank and "4500". The third and fourth groups of digits in a
    // test's offsets rely on these positions.
    S out = num(total) + leader5.left(3) + S("  22") + num(base) + leader5.mid(3, 2) + S(" 4500") + directory;
    out += typename S::value_type(0x1E);
    out += data;
    out += typename S::value_type(0x1D);
    return out;
}

// The same ASCII record in all three units.
struct Sample {
    QString units;
    QByteArray bytes;
};
Sample sample()
{
    const char *leader = "nam k";
    // The literals are split after \x1F because a, b and c are hexadecimal digits and would
    // otherwise be read as part of the escape. The fields are 4, 17 and 10 long and start at 0, 4
    // and 21; the data begins at 61 and the whole record has 93 bytes.
    const std::vector<std::pair<const char *, const char *>> f = {
        {"001", "KMO\x1E"}, {"245", "10\x1F" "aTitle :\x1F" "bsub\x1E"}, {"260", "  \x1F" "c2015.\x1E"}};
    std::vector<std::pair<QString, QString>> fu;
    std::vector<std::pair<QByteArray, QByteArray>> fb;
    for (auto [t, c] : f) {
        fu.emplace_back(QString::fromLatin1(t), QString::fromLatin1(c));
        fb.emplace_back(QByteArray(t), QByteArray(c));
    }
    return {iso(QString::fromLatin1(leader), fu), iso(QByteArray(leader), fb)};
}

struct MalformedCase {
    const char *name;
    std::function<QByteArray(QByteArray)> damage; // on the ASCII record; units get the same change
    MarcStatus status;
    QString text; // MARC text read
};

QString readAll(const QString &last = QStringLiteral("260  $c2015.%"))
{
    return lines({u"000nam k", u"001KMO%", u"24510$aTitle :$bsub%"}) + (last.isEmpty() ? QString() : last + CRLF);
}

class MarcMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MarcMalformed, ReadsOnlyInsideAndReportsStatusInEveryClass)
{
    const MalformedCase &c = GetParam();
    const QByteArray bytes = c.damage(sample().bytes);
    // Latin-1 maps one byte to one code unit, so the damage sits at the same offset for the
    // classes that read a QString.
    const QString units = QString::fromLatin1(bytes);
    const TMARC t(units);
    const ATMARC a(units);
    const RTMARC r8(bytes, MarcEncoding::Utf8);
    const RTMARC r9(bytes, MarcEncoding::Cp949);
    for (auto [name, status, raw] : {std::tuple{"TMARC", t.status(), t.RawMarc()},
                                     std::tuple{"ATMARC", a.status(), a.RawMarc()},
                                     std::tuple{"RTMARC utf8", r8.status(), r8.RawMarc()},
                                     std::tuple{"RTMARC cp949", r9.status(), r9.RawMarc()}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(raw, c.text);
    }
    // A record that was given in exchange form is kept unchanged even when it cannot be read,
    // unlike text that is too long to build, which leaves `MarcStr` empty.
    EXPECT_EQ(t.MarcStr(), units); // the record as given
    EXPECT_EQ(r8.MarcStr(), bytes);
}

// The offsets follow the layout of `iso`: the data start is at 12 to 16, and the directory entries
// begin at 24, 36 and 48 with the length at +3 and the start at +7. Non-digits in these numbers
// make the record Unreadable with no text; numbers that are digits but point outside give Damaged
// and whatever can be read. With length 9999 the last field runs to the record's end and so shows
// the record terminator as "&". "$5%0." is as long as "2015.", so that case stays Ok.
INSTANTIATE_TEST_SUITE_P(
    Table, MarcMalformed,
    ::testing::Values(
        MalformedCase{"Intact", [](QByteArray b) { return b; }, MarcStatus::Ok, readAll()},
        MalformedCase{"UnderLeaderSize", [](QByteArray b) { return b.left(20); }, MarcStatus::Unreadable, {}},
        MalformedCase{"BaseNotDigits", [](QByteArray b) { return b.replace(13, 1, "x"); }, MarcStatus::Unreadable, {}},
        MalformedCase{"BaseWithBlank", [](QByteArray b) { return b.replace(12, 1, " "); }, MarcStatus::Unreadable, {}},
        MalformedCase{"EntryLengthNotDigits", [](QByteArray b) { return b.replace(27 + 12, 1, "-"); },
                      MarcStatus::Unreadable, {}},
        MalformedCase{"EntryStartNotDigits", [](QByteArray b) { return b.replace(31 + 24, 1, "+"); },
                      MarcStatus::Unreadable, {}},
        MalformedCase{"LyingRecordLength", [](QByteArray b) { return b.replace(0, 5, "99999"); },
                      MarcStatus::Damaged, readAll()},
        MalformedCase{"PartialLastEntryDropped",
                      [](QByteArray b) {
                          // base says the directory holds two entries and 5 more characters;
                          // the data then begins inside the old directory
                          return b.replace(12, 5, "00054");
                      },
                      MarcStatus::Damaged, lines({u"000nam k", u"0010000", u"24521%KMO%10$aTitle "})},
        MalformedCase{"BasePastTheEnd", [](QByteArray b) { return b.replace(12, 5, "99999"); }, MarcStatus::Damaged,
                      lines({u"000nam k", u"001", u"245", u"260"})},
        MalformedCase{"FieldPastTheEnd", [](QByteArray b) { return b.replace(24 + 24 + 3, 4, "9999"); },
                      MarcStatus::Damaged, readAll(QStringLiteral("260  $c2015.%&"))},
        MalformedCase{"StartPastTheEnd", [](QByteArray b) { return b.replace(24 + 24 + 7, 5, "99999"); },
                      MarcStatus::Damaged, readAll(QStringLiteral("260"))},
        MalformedCase{"Truncated", [](QByteArray b) { return b.left(b.size() - 5); }, MarcStatus::Damaged,
                      readAll(QStringLiteral("260  $c20"))},
        MalformedCase{"BaseBelowLeader", [](QByteArray b) { return b.replace(12, 5, "00010"); }, MarcStatus::Damaged,
                      lines({u"000nam k"})},
        MalformedCase{"DollarAndPercentInData",
                      [](QByteArray b) { return b.replace("2015.", "$5%0."); }, MarcStatus::Ok,
                      readAll(QStringLiteral("260  $c＄5％0.%"))}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MarcRecord, ParsesBackWhatItBuilt)
{
    const QString text = lines({u"000nam k", u"020  $a9788983972187 :$c15000%", u"24510$a한국사 /$d홍길동%"});
    EXPECT_EQ(TMARC(TMARC(text).MarcStr()).RawMarc(), text);
    const RTMARC built(text.toUtf8(), MarcEncoding::Utf8);
    EXPECT_EQ(RTMARC(built.MarcStr(), MarcEncoding::Cp949).RawMarc(), text);
    // A UTF-8 exchange record keeps what CP949 lacks: the record's own encoding decodes it.
    const QString wide = lines({u"000nam k", u"245  $aCafé \u2014 𠀀%"});
    std::vector<std::pair<QByteArray, QByteArray>> f = {
        {"245", QStringLiteral("  \x1F" "aCafé \u2014 𠀀\x1E").toUtf8()}};
    const RTMARC utf8(iso(QByteArray("nam k"), f), MarcEncoding::Utf8);
    EXPECT_EQ(utf8.status(), MarcStatus::Ok);
    EXPECT_EQ(utf8.RawMarc(), wide);
    EXPECT_EQ(utf8.GetTagItem(QStringLiteral("245"), QStringLiteral("a"), false), QStringLiteral("Café \u2014 𠀀"));
    // Leader positions 08, 09 and 19 are not kept; 10-11 and 20-23 come out fixed.
    QString leader = TMARC(text).MarcStr();
    // Both replacements keep their length, so the record's numbers still hold and only leader
    // positions 8 to 11 and 19 to 23 change.
    leader.replace(8, 4, QStringLiteral("ab33")).replace(19, 5, QStringLiteral("x1234"));
    EXPECT_EQ(TMARC(TMARC(leader).RawMarc()).MarcStr(), TMARC(text).MarcStr());
    // A "$" read from data stays text when built again.
    const TMARC price(iso(QStringLiteral("nam k"), {{QStringLiteral("020"), QStringLiteral("  \x1F" "c$25.00\x1E")}}));
    EXPECT_EQ(price.GetTagItem(QStringLiteral("020"), QStringLiteral("c"), false), QStringLiteral("＄25.00"));
    // The full-width sign is what gets written the second time, so the text is stable from the
    // first reading on. A plain "$" would have started a new subfield.
    EXPECT_EQ(TMARC(TMARC(price.RawMarc()).MarcStr()).RawMarc(), price.RawMarc());
}

// Long ASCII runs are widened in blocks: whatever breaks a run (a mark, "$", "%", a wide character,
// a bad byte) must come out the same at every place in and around a block.
TEST(MarcRecord, Utf8DataBreaksInAsciiRunsAtAnyOffset)
{
    const std::pair<QByteArray, QString> breaks[] = {
        {"\x1F" "b", QStringLiteral("$b")}, {"$", QStringLiteral("＄")}, {"%", QStringLiteral("％")},
        {QStringLiteral("가").toUtf8(), QStringLiteral("가")}, {"\xFF", QStringLiteral("\uFFFD")}};
    for (const auto &[raw, shown] : breaks) {
        // Shifts the first break through 35 neighbouring offsets. The second break always follows
        // 20 characters after the first, so the restart after a break is tested at shifting
        // offsets as well.
        for (int k = 0; k <= 34; ++k) {
            const QByteArray run(k, 'x');
            // The characters differ from one another, so a lost, repeated or swapped one shows in
            // the comparison.
            const QByteArray tail("0123456789abcdefghij");
            const QByteArray data = "  \x1F" "a" + run + raw + tail + raw + "\x1E";
            const RTMARC r(iso(QByteArray("nam k"), {{"245", data}}), MarcEncoding::Utf8);
            const QString expected = QStringLiteral("000nam k\r\n245  $a") + QString::fromLatin1(run) + shown
                                     + QString::fromLatin1(tail) + shown + QStringLiteral("%\r\n");
            EXPECT_EQ(r.RawMarc(), expected) << k << " " << raw.toHex().constData();
        }
    }
}

TEST(MarcRecord, ByteRecordsCutInsideACharacterKeepTheNextField)
{
    const QByteArray ga = QStringLiteral("가").toUtf8(); // three bytes
    std::vector<std::pair<QByteArray, QByteArray>> f = {{"245", "  \x1F" "a" + ga + ga + "\x1E"},
                                                        {"500", "  \x1F" "a" + ga + "\x1E"}};
    QByteArray record = iso(QByteArray("nam k"), f);
    // The first field's length loses two bytes: its last "가" is cut after its first byte.
    record.replace(24 + 3, 4, "0008");
    // The true length is 11: four bytes up to the code, three for each syllable and the
    // terminator. Eight bytes hold the first syllable and one byte of the second, which reads as a
    // single U+FFFD. The next field is found through its own directory entry, so it stays whole.
    const RTMARC r(record, MarcEncoding::Utf8);
    EXPECT_EQ(r.RawMarc(), lines({u"000nam k", u"245  $a가\uFFFD", u"500  $a가%"}));
    EXPECT_EQ(r.substitutions(), 1);
    // Nothing is read outside the record, but the cut field no longer ends on its terminator.
    EXPECT_EQ(r.status(), MarcStatus::Damaged);

    const QByteArray gaCp = cp949Encode(QStringLiteral("가"));
    std::vector<std::pair<QByteArray, QByteArray>> g = {{"245", "  \x1F" "a" + gaCp + "\x1E"},
                                                        {"500", "  \x1F" "a" + gaCp + "\x1E"}};
    QByteArray cp = iso(QByteArray("nam k"), g);
    // In CP949 the syllable has two bytes, so five bytes end after its first one.
    cp.replace(24 + 3, 4, "0005");
    const RTMARC c(cp, MarcEncoding::Cp949);
    EXPECT_EQ(c.RawMarc(), lines({u"000nam k", u"245  $a\uFFFD", u"500  $a가%"}));
    // A UTF-16 record with lone surrogates keeps them as they are.
    const QString lone = iso(QStringLiteral("nam k"),
                             {{QStringLiteral("245"), QStringLiteral("  \x1F" "a") + QChar(0xD800) + u'\x1E'}});
    EXPECT_EQ(TMARC(lone).RawMarc(), lines({u"000nam k"}) + QStringLiteral("245  $a") + QChar(0xD800) + u'%' + CRLF);
}

// ---- GetTagItem ----------------------------------------------------------------------------------

struct TagItemCase {
    const char *name;
    const char16_t *line;
    const char16_t *tag;
    const char16_t *code;
    const char16_t *value;
};

class MarcSubfield : public ::testing::TestWithParam<TagItemCase> {};

TEST_P(MarcSubfield, CleansTheValue)
{
    const TagItemCase &c = GetParam();
    const QString text = QStringLiteral("000nam k\r\n") + QString::fromUtf16(c.line) + CRLF;
    const QString tag = QString::fromUtf16(c.tag), code = QString::fromUtf16(c.code);
    EXPECT_EQ(TMARC(text).GetTagItem(tag, code, false), QString::fromUtf16(c.value));
    EXPECT_EQ(RTMARC(text.toUtf8(), MarcEncoding::Utf8).GetTagItem(tag, code, false), QString::fromUtf16(c.value));
    // With `true` the lookup does not accept the visible "$", so the same call finds nothing.
    EXPECT_EQ(TMARC(text).GetTagItem(tag, code, true), QString()); // the text holds visible marks only
}

// Cleaning depends on the tag and the code. In 245 $a the value runs on through $b, and ":" and
// "/" are dropped but the blanks before them stay, giving "제목 부제 ". Repeats of 653 $a are joined
// by a bar, those of 500 $a directly. 020 stops at the first blank or hyphen, so "89-839-7218-1"
// gives "89". 260 $c keeps digits and hyphens, and 300 $a keeps its comma where 260 $b loses it.
INSTANTIATE_TEST_SUITE_P(
    Table, MarcSubfield,
    ::testing::Values(
        TagItemCase{"TitleRunsOnThroughB", u"24510$a제목 :$b부제 /$d저자%", u"245", u"a", u"제목 부제 "},
        TagItemCase{"RepeatsJoinedByBar", u"653  $a사랑$a우정&", u"653", u"a", u"사랑|우정"},
        TagItemCase{"DateKeepsDigitsAndHyphen", u"260  $a서울 :$b출판사,$c2015.%", u"260", u"c", u"2015"},
        TagItemCase{"PublisherDropsComma", u"260  $a서울 :$b출판사,$c2015.%", u"260", u"b", u"출판사"},
        TagItemCase{"IsbnStopsAtBlank", u"020  $a9788983972187 :$c15000%", u"020", u"a", u"9788983972187"},
        TagItemCase{"IsbnStopsAtHyphen", u"020  $a89-839-7218-1%", u"020", u"a", u"89"},
        TagItemCase{"IsbnKeepsX", u"020  $z899999999X (set)%", u"020", u"z", u"899999999X"},
        TagItemCase{"ExtentKeepsComma", u"300  $axii, 345 p. :$b삽화 ;$c23 cm%", u"300", u"a", u"xii, 345 p. "},
        TagItemCase{"ExtentC", u"300  $axii, 345 p. :$b삽화 ;$c23 cm%", u"300", u"c", u"23 cm"},
        TagItemCase{"SubjectStopsAtX", u"650  $a한국사$x역사%", u"650", u"a", u"한국사"},
        TagItemCase{"RepeatWithoutBarElsewhere", u"500  $a하나$a둘%", u"500", u"a", u"하나둘"},
        TagItemCase{"MissingTag", u"500  $a하나%", u"245", u"a", u""},
        TagItemCase{"MissingSubfield", u"500  $a하나%", u"500", u"b", u""},
        TagItemCase{"CaseSensitiveCode", u"500  $A하나%", u"500", u"a", u""},
        TagItemCase{"NoTrimmingAndAboveLatin1Kept", u"500  $a 값，; %", u"500", u"a", u" 값， "},
        TagItemCase{"DelimiterAtLineEnd", u"500  $a값$", u"500", u"a", u"값"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MarcRecord, WholeField)
{
    const TMARC r(lines({u"000nam k", u"008161019s2016    ulka          000 0 kor%", u"24510$a제목 :$b부제%",
                         u"245  $a둘째%"}));
    EXPECT_EQ(r.GetTagItem(QStringLiteral("000"), false), QStringLiteral("000nam k"));
    EXPECT_EQ(r.GetTagItem(QStringLiteral("245"), false), QStringLiteral("24510$a제목 :$b부제%"));
    // With `true` the tag, the indicators and the final "%" go, and each "$" with its code turns
    // into one blank, hence the leading blank. The first of two 245 fields is the one returned.
    EXPECT_EQ(r.GetTagItem(QStringLiteral("245"), true), QStringLiteral(" 제목 : 부제"));
    EXPECT_EQ(r.GetTagItem(QStringLiteral("700"), false), QString());
    // Read from the text alone, so a record that could not be built still answers.
    const TMARC damaged(QStringLiteral("00061nam  22000x9 k 4500"));
    // Five digits and a lower-case letter make this an exchange record, but the data start reads
    // "000x9", so there is no text to search.
    EXPECT_EQ(damaged.status(), MarcStatus::Unreadable);
    EXPECT_EQ(damaged.GetTagItem(QStringLiteral("245"), false), QString());
}

// A subfield code given as a literal without the third argument would convert to `lOffSub` and
// read the whole field: such calls must not compile, with either record class.
template <typename Record, typename Code>
concept TakesTwoArgumentCode = requires(const Record &r, Code code) { r.GetTagItem(QString(), code); };
// A pointer converts to bool by a built-in conversion, which C++ prefers over the user-defined one
// to QString, so such a call would compile silently if it were not ruled out.
static_assert(!TakesTwoArgumentCode<TMARC, const char *>);
static_assert(!TakesTwoArgumentCode<TMARC, const char16_t *>);
static_assert(!TakesTwoArgumentCode<ATMARC, const char16_t *>);
static_assert(!TakesTwoArgumentCode<RTMARC, const char *>);
static_assert(!TakesTwoArgumentCode<RTMARC, const char16_t *>);
// The counterpart to the lines above: it shows that the concept can be satisfied, so their
// failures are not caused by a mistake in the expression.
static_assert(TakesTwoArgumentCode<TMARC, bool> && TakesTwoArgumentCode<RTMARC, bool>);

TEST(MarcRecord, ZeroPadNum)
{
    EXPECT_EQ(ZeroPadNum(4, 4), QStringLiteral("0004"));
    EXPECT_EQ(ZeroPadNum(0, 5), QStringLiteral("00000"));
    // A number wider than asked for is returned whole, so padding alone does not keep a
    // fixed-width column at its width.
    EXPECT_EQ(ZeroPadNum(123456, 5), QStringLiteral("123456"));
}

TEST(MarcRecord, WorkerThreadsBuildRecordsAtOnce)
{
    const QString text = lines({u"000nam k", u"24510$a한국사 /$d홍길동%", u"260  $a서울 :$b출판사,$c2015.%"});
    const QString expected = TMARC(text).MarcStr();
    const QByteArray expectedBytes = RTMARC(text.toUtf8(), MarcEncoding::Utf8).MarcStr();
    // The workers only count mismatches, and the main thread checks the total after joining them.
    // The expected values are built before the threads start.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 500; ++k) {
                if (TMARC(text).MarcStr() != expected
                    || RTMARC(text.toUtf8(), MarcEncoding::Utf8).MarcStr() != expectedBytes
                    || RTMARC(expectedBytes, MarcEncoding::Cp949).RawMarc() != text)
                    ++wrong;
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
