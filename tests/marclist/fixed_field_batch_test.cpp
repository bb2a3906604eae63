// The batch fixed-field rule without a window: positions of "000" and "008", short and odd lines,
// the index note added, kept and removed, the input checks and the completion message.
#include "core/marc_text_lines.h"
#include "marclist/model/fixed_field_batch.h"

#include <gtest/gtest.h>

namespace {

using namespace mossbank;
using namespace Qt::StringLiterals;

// 008 data of 40 characters: 06 "s", 15-17 "ulk", 31 "0".
const QString k008 = u"200101s2020    ulk"_s + QString(13, u' ') + u"0 f kor  "_s.left(9);
// The three-character tag shifts the data, so 008/15 is character 18 of the line. That is why one
// case below replaces at 18 to set the country, while with008 takes the position 15.
QString line008(const QString &data = k008)
{
    return u"008"_s + data + u"%"_s;
}
// Takes a position within the 008 data, not within the line, and overwrites as many characters as
// the text has. The data therefore stays at 40 characters as long as the text ends inside it.
QString with008(int at, const QString &text)
{
    QString d = k008;
    d.replace(at, text.size(), text);
    return line008(d);
}

// Ticks the given boxes and leaves the rest unticked. A ticked box with an empty value differs
// from an unticked one, and the input checks depend on that difference.
FixedFieldSettings ticks(std::initializer_list<std::pair<int, QString>> values)
{
    FixedFieldSettings s;
    for (const auto &[col, value] : values) {
        s.ticked[std::size_t(col)] = true;
        s.values[std::size_t(col)] = value;
    }
    return s;
}

TEST(FixedFieldBatch, RecordsAsTheRunLeavesThem)
{
    // The expected lines are cut from k008 by position, so a wrong length would make the cases
    // below fail for misleading reasons.
    ASSERT_EQ(k008.size(), 40);
    const QString note = u"500  $a색인수록%"_s;
    // Boxes 0 to 3 and 5 write characters 3 to 7 of the 000 line. Box 4 writes 008/06, box 6 the
    // three characters from 008/15 and box 7 008/31. The word 공백 stands for a blank. A 000 line
    // that is too short is padded first: box 3 turns "000na%" into "000na u%", with the field end
    // kept last. An 008 that isn't 40 characters long is left as it is.
    const struct {
        const char *name;
        FixedFieldSettings settings;
        QStringList in, out;
        // Box numbers, not positions, in rising order. A ticked box is listed when its line is
        // absent, has the wrong length or lies behind the first tag above 504, where the walk
        // ends. The other boxes are still written, as when box 0 finds no 000 line but box 4
        // changes the 008.
        QList<int> notWritten;
    } cases[] = {
        {"status c changes only character 4", ticks({{0, u"c"_s}}), {u"000nam k"_s}, {u"000cam k"_s}, {}},
        {"all leader positions in one line", ticks({{0, u"c"_s}, {1, u"a"_s}, {2, u"m"_s}, {3, u"공백"_s}, {5, u" k "_s}}),
         {u"000ncc1a"_s}, {u"000cam k"_s}, {}},
        {"000nam padded up to leader/18", ticks({{5, u"k"_s}}), {u"000nam"_s}, {u"000nam k"_s}, {}},
        {"the pad goes before the field end", ticks({{3, u"u"_s}}), {u"000na%"_s}, {u"000na u%"_s}, {}},
        {"a bare 000 tag", ticks({{0, u"c"_s}}), {u"000"_s}, {u"000c"_s}, {}},
        {"no 000 line keeps the leader", ticks({{0, u"c"_s}, {4, u"m"_s}}), {u"001 x%"_s, line008()},
         {u"001 x%"_s, with008(6, u"m"_s)}, {0}},
        {"008/06 and country ko", ticks({{4, u"q"_s}, {6, u"ko"_s}}), {u"000nam k"_s, line008()},
         {u"000nam k"_s, with008(6, u"q"_s).replace(18, 3, u"ko "_s)}, {}},
        {"country 공백 is three blanks", ticks({{6, u"공백"_s}}), {line008()}, {with008(15, u"   "_s)}, {}},
        {"country of three letters", ticks({{6, u"usa"_s}}), {line008()}, {with008(15, u"usa"_s)}, {}},
        {"008 without field end", ticks({{6, u"us"_s}}), {u"008"_s + k008}, {u"008"_s + k008.left(15) + u"us "_s + k008.mid(18)}, {}},
        {"008 of 39 characters stays", ticks({{4, u"m"_s}, {7, u"1"_s}}), {line008(k008.left(39)), u"245  $a제목%"_s},
         {line008(k008.left(39)), u"245  $a제목%"_s}, {4, 7}},
        {"008 of 41 characters stays", ticks({{7, u"1"_s}}), {line008(k008 + u"x"_s), u"300  $a1책%"_s},
         {line008(k008 + u"x"_s), u"300  $a1책%"_s}, {7}},
        {"008 beyond a tag above 504 is not reached", ticks({{4, u"m"_s}}), {u"000nam k"_s, u"650  $a주제%"_s, line008()},
         {u"000nam k"_s, u"650  $a주제%"_s, line008()}, {4}},
        {"index 1 goes ahead of the line before the stop line", ticks({{7, u"1"_s}}),
         {u"000nam k"_s, u"001 a%"_s, u"005 b%"_s, line008(), u"020  $a1%"_s, u"245  $a제%"_s, u"260  $a서울%"_s,
          u"300  $a1책%"_s, u"650  $a주제%"_s},
         {u"000nam k"_s, u"001 a%"_s, u"005 b%"_s, with008(31, u"1"_s), u"020  $a1%"_s, u"245  $a제%"_s,
          u"260  $a서울%"_s, note, u"300  $a1책%"_s, u"650  $a주제%"_s},
         {}},
        {"index 1 ahead of a last 300 line", ticks({{7, u"1"_s}}), {line008(), u"300  $a1책%"_s},
         {with008(31, u"1"_s), note, u"300  $a1책%"_s}, {}},
        {"index 1 keeps an index note there is", ticks({{7, u"1"_s}}), {line008(), note, u"700  $a김%"_s},
         {with008(31, u"1"_s), note, u"700  $a김%"_s}, {}},
        {"index 0 takes the words out of a 504 line", ticks({{7, u"0"_s}}),
         {with008(31, u"1"_s), u"504  $a참고문헌: p. 200, 색인수록%"_s},
         {line008(), u"504  $a참고문헌: p. 200, %"_s}, {}},
        {"index 0 deletes only the last of two 500 notes", ticks({{7, u"0"_s}}),
         {with008(31, u"1"_s), note, u"500  $a 색인수록 .%"_s, u"700  $a김%"_s},
         {line008(), note, u"700  $a김%"_s}, {}},
        {"index 0 keeps the rest of a 500 note", ticks({{7, u"0"_s}}),
         {with008(31, u"1"_s), u"500  $a부록: 연표. 색인수록%"_s}, {line008(), u"500  $a부록: 연표. %"_s}, {}},
        {"index 0 keeps a record end on the note's line", ticks({{7, u"0"_s}}),
         {with008(31, u"1"_s), u"500  $a색인수록%&"_s}, {line008(), u"500  $a%&"_s}, {}},
        {"index 공백 writes a blank and leaves the notes", ticks({{7, u"공백"_s}}), {line008(), note},
         {with008(31, u" "_s), note}, {}},
        {"no 008 line: no note whatever the value", ticks({{7, u"1"_s}}), {u"000nam k"_s, u"300  $a1책%"_s},
         {u"000nam k"_s, u"300  $a1책%"_s}, {7}},
        {"LDR and empty lines neither stop the walk nor fail", ticks({{0, u"c"_s}, {7, u"1"_s}}),
         {u"LDR 00000nam"_s, u""_s, u"000nam k"_s, line008(), u""_s, u"900  $a끝%"_s},
         {u"LDR 00000nam"_s, u""_s, u"000cam k"_s, with008(31, u"1"_s), note, u""_s, u"900  $a끝%"_s}, {}},
    };
    // Index value 1 adds the note ahead of the line before the stop line: with 300 followed by
    // 650, the note lands ahead of 300. Without a stop line it goes ahead of the last line. A note
    // already there isn't doubled. Value 0 works on the last matching note, dropping a 500 line
    // that holds nothing else and otherwise cutting out just the words.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FixedFieldBatch batch(c.settings);
        // The settings must pass the input check before they are applied, so a case with a bad
        // value stops here and isn't mistaken for a fault in the walk.
        ASSERT_EQ(batch.check(), QString());
        const auto r = batch.apply(joinMarcLines(c.in));
        EXPECT_EQ(splitMarcLines(r.text), c.out);
        // The flag has to follow the text. A case where nothing could be written expects false
        // even though boxes were ticked.
        EXPECT_EQ(r.changed, c.in != c.out);
        EXPECT_EQ(r.notWritten, c.notWritten);
    }
}

TEST(FixedFieldBatch, TextLeftAloneKeepsItsBytesAndOddLineEndsBecomeCrLf)
{
    // The status is already "n", so writing it again changes nothing. The text must then come back
    // as it was, lone line feeds included, instead of being split and joined anew.
    const FixedFieldBatch batch(ticks({{0, u"n"_s}}));
    const QString loneLf = u"000nam k\n008x%\n"_s;
    const auto same = batch.apply(loneLf);
    EXPECT_FALSE(same.changed);
    EXPECT_EQ(same.text, loneLf);

    // Once one character changes, the whole record is joined again, so the lone CR and the lone LF
    // both become CR LF.
    const auto changed = FixedFieldBatch(ticks({{0, u"c"_s}})).apply(u"000nam k\r008x%\n245  $a%\r\n"_s);
    EXPECT_EQ(changed.text, u"000cam k\r\n008x%\r\n245  $a%\r\n"_s) << "no empty line from the final CR LF";
}

TEST(FixedFieldBatch, InputChecksInBoxOrder)
{
    // The tail shared by the character errors. The box names put before it are not always those of
    // the empty-value messages: box 5 is 목록기술형식 there and 기술목록형식 here.
    const QString onlyLetters = u"에 영문자, 숫자만 넣을 수 있습니다. 확인바랍니다."_s;
    // Empty values are looked for in all the ticked boxes before any characters are checked. With
    // "가" in box 0 and nothing in box 7, the message is therefore about box 7. Within one kind of
    // error the lowest box is named first. Blanks alone count as empty, and blanks around a value
    // are ignored, so " ko " passes as two letters. A country needs two or three characters, which
    // lets "-ac" through and stops "-air".
    const struct {
        const char *name;
        FixedFieldSettings settings;
        QString message;
    } cases[] = {
        {"no box", ticks({}), kFixedFieldNoBox},
        {"empty status", ticks({{0, u""_s}, {5, u""_s}}), u"레코드 상태에 선택한 값이 없습니다. 확인바랍니다."_s},
        {"box 5 is 008/06", ticks({{4, u" "_s}, {5, u""_s}}), u"발행년유형에 선택한 값이 없습니다. 확인바랍니다."_s},
        {"box 6 says 목록기술형식", ticks({{5, u"   "_s}}), u"목록기술형식에 선택한 값이 없습니다. 확인바랍니다."_s},
        {"empty country", ticks({{6, u""_s}}), u"발행국명에 선택한 값이 없습니다. 확인바랍니다."_s},
        {"empty index", ticks({{7, u""_s}}), u"색인수록에 선택한 값이 없습니다. 확인바랍니다."_s},
        {"an empty value before a bad one", ticks({{0, u"가"_s}, {7, u""_s}}), u"색인수록에 선택한 값이 없습니다. 확인바랍니다."_s},
        {"Hangul in the leader", ticks({{0, u"가"_s}}), u"레코드상태"_s + onlyLetters},
        {"공백 where no blank is taken", ticks({{1, u"공백"_s}}), u"레코드형태"_s + onlyLetters},
        {"dollar", ticks({{3, u"$"_s}}), u"입력수준"_s + onlyLetters},
        {"ampersand", ticks({{4, u"&"_s}}), u"발행년유형"_s + onlyLetters},
        {"percent in the header's own words", ticks({{5, u"%"_s}}), u"기술목록형식"_s + onlyLetters},
        {"percent in a country", ticks({{6, u"k%"_s}}), u"발행국명"_s + onlyLetters},
        {"country of one letter", ticks({{6, u"k"_s}}), kFixedFieldCountryWidth},
        {"discontinued four-letter country", ticks({{6, u"-air"_s}}), kFixedFieldCountryWidth},
        {"typed long country", ticks({{6, u"korea"_s}}), kFixedFieldCountryWidth},
        {"good ones", ticks({{0, u"c"_s}, {3, u"공백"_s}, {5, u"공백"_s}, {6, u"-ac"_s}, {7, u"|"_s}}), QString()},
        {"two-letter country and blanks around", ticks({{6, u" ko "_s}, {2, u" m"_s}}), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FixedFieldBatch(c.settings).check(), c.message);
    }
}

// With no rows the message is the plain completion text. Otherwise a second line lists the row
// numbers, so the user can find the records that kept an old position.
TEST(FixedFieldBatch, DoneMessageNamesRowsThatKeptAPosition)
{
    EXPECT_EQ(FixedFieldBatch::doneMessage({}), u"일괄변환완료"_s);
    EXPECT_EQ(FixedFieldBatch::doneMessage({2, 15}), u"일괄변환완료\n변경하지 못한 위치가 있는 행: 2, 15"_s);
}

} // namespace
