// Author marks on the test server: the nearest-key lookups, the composer with every table and
// form, the 090 writer, and failures of the server.
#include "core/author_mark.h"
#include "core/marc_text_lines.h"
#include "platform/author_code_tables.h"
#include "platform/db_settings.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

using namespace mossbank;

namespace {

// The fixture clears these tables before and after each test. A test that puts rows into a further
// table must add it here, or its rows stay behind for later tests.
const QStringList kTables = {
    QStringLiteral("LEEJAESHUL2_AUTHORCODE"), QStringLiteral("LEEJAESHUL5_AUTHORCODE"),
    QStringLiteral("LEEJAESHUL6_AUTHORCODE"), QStringLiteral("JANGILSE_AUTHORCODE"),
    QStringLiteral("CARTER_AUTHORCODE"),      QStringLiteral("ORIENT_AUTHORCODE"),
    QStringLiteral("FIRST_CHAR_AUTHORCODE"),
};

// Builds a record from one literal per field, joined by joinMarcLines so that splitMarcLines can
// take it apart again. The literals spell out their own % at the field end and & at the record
// end.
QString lines(std::initializer_list<const char16_t *> l)
{
    QStringList out;
    for (const char16_t *s : l)
        out << QString::fromUtf16(s);
    return joinMarcLines(out);
}

// Hangul main entry, a 090 with $a, old $b and $c.
const QString kHangul = lines({u"000nam k", u"020  $a9788936433611$g03810 :$c15000%", u"090  $a813.6$b홍18ㄱ$c2%",
                               u"1001 $a홍길동%", u"24500$a가나다 /$d홍길동 지음%", u"7001 $a김철수%&"});
// Latin main entry, Hangul first added entry, bracketed title starting with a digit, no 090.
const QString kLatin = lines({u"000nam k", u"020  $a9788936433611%", u"1001 $aSmith, John Paul%",
                              u"24500$a(총서) 3월의 노래 /$d스미스%", u"7001 $a김철수$e옮김%", u"90010$a스미%&"});
// The first added entry is Latin, so only a 900 can give a Korean name.
const QString kFirstAddedLatin = lines({u"000nam k", u"1001 $aSmith, John%", u"24500$a까치 /$d스미스%",
                                        u"7001 $aJohn Doe%", u"7001 $a김철수%", u"90010$a스미스%&"});

// Gives each database test the same small set of rows. The expected marks below are worked out
// from these rows, so changing a key or a code here changes results in several tests.
class AuthorMarkTest : public test::DatabaseTest {
protected:
    // The base goes first, then the tables are emptied, then filled. Clearing before the inserts
    // also removes rows left by a run that was cut short.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        clearTables(kTables);
        // 홍 is given H, not its own consonant ㅎ, so a result shows whether the table or the
        // fallback answered. The last two keys are a single quote, doubled for SQL, and a single
        // backslash, escaped once for C++ and once for MySQL.
        exec(QStringLiteral("INSERT INTO FIRST_CHAR_AUTHORCODE (gubun, code) VALUES ('가', 'ㄱ'), ('나', NULL), "
                            "('홍', 'H'), ('''', 'quote'), ('\\\\', 'backslash')"));
        // The three numbered tables are searched by the second syllable of the name, hence 길 for
        // 홍길동. Codes of one, two and three digits show in the mark which table was read.
        exec(QStringLiteral("INSERT INTO LEEJAESHUL2_AUTHORCODE (gubun, code) VALUES ('길', '6'), ('동', '')"));
        exec(QStringLiteral("INSERT INTO LEEJAESHUL5_AUTHORCODE (gubun, code) VALUES ('길', '64')"));
        exec(QStringLiteral("INSERT INTO LEEJAESHUL6_AUTHORCODE (gubun, code) VALUES ('길', '648')"));
        // In key order the rows are 김, 박, 이, 홍, 홍길동. The NULL at 홍 lies just before the last row,
        // so an exact hit without a code differs from running past the end, which gives 92.
        exec(QStringLiteral("INSERT INTO JANGILSE_AUTHORCODE (gubun, code) VALUES ('김', '21'), ('박', '44'), "
                            "('이', '67'), ('홍길동', '92'), ('홍', NULL)"));
        // 스미 is a prefix of 스미스 and has another code, so a lookup that stops at the shorter key
        // shows up as 70 in place of 77. 홍길동 sorts after 이, the last key, and so gets 56.
        exec(QStringLiteral("INSERT INTO ORIENT_AUTHORCODE (gubun, code) VALUES ('김', '12'), ('스미', '70'), "
                            "('스미스', '77'), ('이', '56')"));
        // Key order is O'B, Smi, Smith, Smith J, Sn. Sn has to stay last: without it "SMITH Z"
        // would get 655 merely for being past the end, not for lying between two rows.
        exec(QStringLiteral("INSERT INTO CARTER_AUTHORCODE (gubun, code) VALUES ('O''B', '13'), ('Smi', '642'), "
                            "('Smith', ' 643 '), ('Smith J', '655'), ('Sn', '67')"));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the tables are emptied before the base class tears down its
        // part.
        clearTables(kTables);
        DatabaseTest::TearDown();
    }

    // gtest constructs the fixture before it calls SetUp, so this object exists before the rows
    // do. It can't keep rows in memory: NearestKeyLookups empties a table between two lookups and
    // expects the second one to notice.
    AuthorCodeTables tables{kConnection};
};

} // namespace

// The rule under test is the greatest key not above the name, or the first key when the name sorts
// before them all. 김철수 lies between 김 and 박 and takes 21 from 김.
TEST_F(AuthorMarkTest, NearestKeyLookups)
{
    struct Case {
        // A function pointer lets the three lookups share one loop, with the reader passed in as
        // an AuthorCodeSource.
        AuthorCodeLookup (*lookup)(AuthorCodeSource &, const QString &);
        const char16_t *name;
        const char16_t *expected;
    };
    const Case cases[] = {
        {JangAuthorCode, u"김", u"21"},       // exact
        {JangAuthorCode, u"김철수", u"21"},   // between: the row below
        {JangAuthorCode, u"장", u"67"},       // Hangul order is code-point order: 이 < 장 < 홍
        {JangAuthorCode, u"가", u"21"},       // before the first: the first
        {JangAuthorCode, u"힣", u"92"},       // after the last: the last
        {JangAuthorCode, u"홍", u""},         // a NULL code is empty
        {JangAuthorCode, u"", u""},           // no name, no code
        {OrientAuthorCode, u"스미스", u"77"},
        {OrientAuthorCode, u"스미", u"70"},
        {CutterAuthorCode, u"Smith", u"643"}, // trimmed
        {CutterAuthorCode, u"smith j", u"655"}, // letter case does not matter to Cutter-Sanborn
        {CutterAuthorCode, u"SMITH Z", u"655"},
        {CutterAuthorCode, u"O'Brien", u"13"},
        {CutterAuthorCode, u"Aa", u"13"},
    };
    for (const Case &c : cases) {
        const AuthorCodeLookup r = c.lookup(tables, QString::fromUtf16(c.name));
        // ok stays true for an empty name and for a NULL code. Only a failed query clears it, so
        // callers must test ok and not the emptiness of the code.
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.code, QString::fromUtf16(c.expected)) << QString::fromUtf16(c.name).toStdString();
    }

    // Keys are bound: quotes and backslashes are plain characters.
    EXPECT_EQ(tables.codeOf(AuthorCodeTable::FirstChar, QStringLiteral("'")).code, QStringLiteral("quote"));
    // The C++ literal holds one backslash, the same key that SetUp stored through two levels of
    // escaping.
    EXPECT_EQ(tables.codeOf(AuthorCodeTable::FirstChar, QStringLiteral("\\")).code, QStringLiteral("backslash"));
    // The whole string is one key that no row has. Pasted into the SQL text it would match every
    // row instead. The empty result also shows that codeOf wants the exact key, since a
    // nearest-key search would have returned a neighbour.
    EXPECT_EQ(tables.codeOf(AuthorCodeTable::FirstChar, QStringLiteral("' OR '1'='1")).code, QString());

    // With no rows there is neither a key below the name nor a first key to fall back on. That
    // counts as an empty code, not as a failure.
    clearTables({QStringLiteral("ORIENT_AUTHORCODE")});
    const AuthorCodeLookup empty = OrientAuthorCode(tables, QStringLiteral("김"));
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.code, QString());
}

// A code in the table comes first. Otherwise a syllable gives its initial consonant and a digit
// the initial of its Korean reading, as 3 (삼) gives ㅅ and 7 (칠) gives ㅊ. Other characters stand
// for themselves, and a blank gives nothing.
TEST_F(AuthorMarkTest, FirstCharacterMapping)
{
    struct Case {
        const char16_t *c;
        const char16_t *expected;
    };
    // Unicode places 588 syllables under each initial consonant, counted from U+AC00. 까 is U+AE4C,
    // 588 places on, so it is the first syllable under the second initial, ㄲ.
    const Case cases[] = {
        {u"가", u"ㄱ"},  {u"홍", u"H"},  // the table wins where it has a row
        {u"나", u"ㄴ"},                  // a NULL code falls back
        {u"까", u"ㄲ"},  {u"힣", u"ㅎ"}, // a syllable without a row: its initial consonant
        {u"3", u"ㅅ"},   {u"0", u"ㅇ"}, {u"7", u"ㅊ"}, {u"8", u"ㅍ"}, {u"9", u"ㄱ"},
        {u"A", u"A"},    {u"(", u"("},  {u" ", u""},   {u"", u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(firstCharAuthorCode(tables, QString::fromUtf16(c.c)).code, QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.c).toStdString();
}

// A mark is the first character of the name, the table's number and a character for the title.
// Jang Il-se also maps the name's first character through FIRST_CHAR_AUTHORCODE, which is why 홍
// turns into H there and stays 홍 elsewhere.
TEST_F(AuthorMarkTest, ComposesWithEveryTableAndSyllableChoice)
{
    struct Case {
        const char *name;
        // A reference is enough, since the three records used here are constants that outlive the
        // test. The case tables further down build their records in place and hold them by value.
        const QString &record;
        // Position in the table list: 0 to 2 are the Lee Jae-shul tables 2, 5 and 6, then 3 is
        // Jang Il-se, 4 Cutter-Sanborn and 5 the oriental table.
        int table;
        // 0 ends the mark with the mapped consonant of the title's first character, 1 with that
        // character as it stands.
        int syllable;
        const char16_t *mark;
        const char16_t *line090; // the 090 line afterwards
    };
    // S6553 is S, then 655 from the row "Smith J", then the title's digit 3 once "(총서)" has been
    // dropped. In 김1ㅅ the second syllable 철 has no row, so the number is 1, and the same 3 becomes
    // ㅅ.
    const Case cases[] = {
        {"numbered 2, phoneme", kHangul, 0, 0, u"홍6ㄱ", u"090  $a813.6$b홍6ㄱ$c2%"},
        {"numbered 5, syllable", kHangul, 1, 1, u"홍64가", u"090  $a813.6$b홍64가$c2%"},
        {"numbered 6", kHangul, 2, 0, u"홍648ㄱ", u"090  $a813.6$b홍648ㄱ$c2%"},
        {"Jang Il-se: mapped initial", kHangul, 3, 0, u"H92ㄱ", u"090  $a813.6$bH92ㄱ$c2%"},
        {"oriental", kHangul, 5, 1, u"홍56가", u"090  $a813.6$b홍56가$c2%"},
        {"Latin 100 passed over for the Hangul 700; bracket and digit", kLatin, 0, 0, u"김1ㅅ", u"090  $b김1ㅅ%"},
        {"Cutter-Sanborn: surname and first initial", kLatin, 4, 1, u"S6553", u"090  $bS6553%"},
        {"first added entry Latin: the 900 speaks", kFirstAddedLatin, 5, 0, u"스77ㄲ", u"090  $b스77ㄲ%"},
        {"numbered table without a row gives 1", kFirstAddedLatin, 1, 1, u"스1까", u"090  $b스1까%"},
    };
    for (const Case &c : cases) {
        const AuthorMarkResult r = MakeAuthorMark(tables, c.record, c.table, {AuthorMarkForm::List, c.syllable});
        EXPECT_EQ(r.status, AuthorMarkStatus::Made) << c.name << " " << r.message.toStdString();
        EXPECT_EQ(r.mark.toStdString(), QString::fromUtf16(c.mark).toStdString()) << c.name;
        // The result is split again, so the 090 is checked as a field of its own and not as a
        // piece of the text. If no 090 were written, the line would stay empty and the comparison
        // would fail.
        const QStringList out = splitMarcLines(r.marcText);
        QString line;
        for (const QString &l : out)
            if (l.startsWith(QStringLiteral("090")))
                line = l;
        EXPECT_EQ(line.toStdString(), QString::fromUtf16(c.line090).toStdString()) << c.name;
        // Nothing but the 090 line differs.
        QStringList before = splitMarcLines(c.record);
        // Both sides lose their 090 because kLatin and kFirstAddedLatin start without one, and the
        // inserted line would make the lists differ in length. What remains must match in content
        // and in order.
        QStringList after = out;
        before.removeIf([](const QString &l) { return l.startsWith(QStringLiteral("090")); });
        after.removeIf([](const QString &l) { return l.startsWith(QStringLiteral("090")); });
        EXPECT_EQ(after, before) << c.name;

        // A second run finds its own mark and gives the same text.
        EXPECT_EQ(MakeAuthorMark(tables, r.marcText, c.table, {AuthorMarkForm::List, c.syllable}).marcText, r.marcText)
            << c.name;
    }
}

// Numbered tables always have a number to give, so a missing name or title only shortens the mark,
// down to a bare 1 for empty text. Cutter-Sanborn can't work without a Latin name and reports
// NoMark.
TEST_F(AuthorMarkTest, NamesAndTitlesAtTheirEdges)
{
    struct Case {
        const char *name;
        QString record;
        int table;
        AuthorMarkStatus status;
        const char16_t *mark;
    };
    // In the digit case, 3 sorts before 김 and takes the first code, 21, while its own character
    // maps to ㅅ, giving ㅅ21ㄱ. In the punctuation case the comma is cleaned away to nothing, so the
    // search moves on to the 700, whose hyphen survives as the name.
    const Case cases[] = {
        {"one-syllable name: no second character", lines({u"1001 $a김%", u"24500$a가%"}), 0, AuthorMarkStatus::Made,
         u"김1ㄱ"},
        {"no name with a numbered table", lines({u"24500$a가%"}), 0, AuthorMarkStatus::Made, u"1ㄱ"},
        {"empty text", QString(), 2, AuthorMarkStatus::Made, u"1"},
        {"no 245", lines({u"1001 $a홍길동%"}), 0, AuthorMarkStatus::Made, u"홍6"},
        {"title only a bracket", lines({u"1001 $a홍길동%", u"24500$a(%"}), 0, AuthorMarkStatus::Made, u"홍6("},
        {"title only a qualifier", lines({u"1001 $a홍길동%", u"24500$a(총서)%"}), 0, AuthorMarkStatus::Made, u"홍6"},
        {"digit name", lines({u"1001 $a3%", u"24500$a가%"}), 3, AuthorMarkStatus::Made, u"ㅅ21ㄱ"},
        {"Cutter-Sanborn without a Latin name", kHangul, 4, AuthorMarkStatus::NoMark, u""},
        {"Latin name with a Korean table passes over it", lines({u"1001 $aSmith%", u"24500$a가%"}), 0,
         AuthorMarkStatus::Made, u"1ㄱ"},
        {"one-letter Latin name", lines({u"1001 $aS%", u"24500$aA%"}), 4, AuthorMarkStatus::Made, u"S13A"},
        {"typed 900 without a field mark keeps its last letter", lines({u"90010$a스미스"}), 5,
         AuthorMarkStatus::Made, u"스77"},
        {"700 without $a gives no name but ends the added entries",
         lines({u"7001 $e지음%", u"7001 $a김철수%", u"90010$a스미%"}), 5, AuthorMarkStatus::Made, u"스70"},
        {"700 with nothing after $a", lines({u"7001 $a%", u"90010$a스미%"}), 5, AuthorMarkStatus::Made, u"스70"},
        {"punctuation name", lines({u"1001 $a,%", u"7001 $a-%", u"24500$a가%"}), 0, AuthorMarkStatus::Made, u"-1ㄱ"},
        {"no table", kHangul, -1, AuthorMarkStatus::NoMark, u""},
        {"index beyond the combo", kHangul, 6, AuthorMarkStatus::NoMark, u""},
    };
    for (const Case &c : cases) {
        // No options are passed, so this also fixes the defaults: 가 comes out as ㄱ, the phoneme
        // choice.
        const AuthorMarkResult r = MakeAuthorMark(tables, c.record, c.table);
        EXPECT_EQ(r.status, c.status) << c.name << " " << r.message.toStdString();
        EXPECT_EQ(r.mark.toStdString(), QString::fromUtf16(c.mark).toStdString()) << c.name;
        // Without a mark the caller must get its text back unchanged, so that it can store the
        // result whatever the status.
        if (c.status != AuthorMarkStatus::Made)
            EXPECT_EQ(r.marcText, c.record) << c.name;
    }
}

// These functions work on strings alone, so the test needs neither the fixture nor a server.
TEST(AuthorMarkParts, NameChoiceAndCleaning)
{
    // The choice of name drops the comma but keeps every forename. Cutting down to surname and
    // first initial is the work of cleanAuthorName, checked below with the same name.
    EXPECT_EQ(authorMarkName(kLatin, AuthorCodeTable::Cutter, AuthorMarkForm::List), QStringLiteral("Smith John Paul"));
    EXPECT_EQ(authorMarkName(kLatin, AuthorCodeTable::JangIlSe, AuthorMarkForm::List), QStringLiteral("김철수"));
    // Only the first 700 is looked at. It is Latin here, so the Korean name in the second 700 is
    // passed over and the 900 supplies 스미스.
    EXPECT_EQ(authorMarkName(kFirstAddedLatin, AuthorCodeTable::Orient, AuthorMarkForm::Editor), QStringLiteral("스미스"));
    EXPECT_EQ(cleanAuthorName(QStringLiteral("  Smith, John Paul%"), AuthorCodeTable::Cutter, AuthorMarkForm::List),
              QStringLiteral("Smith J"));
    // The blank inside the name decides what the second character is. The list form removes it and
    // finds 철, while the editor form keeps it and looks up a blank.
    EXPECT_EQ(cleanAuthorName(QStringLiteral(" 김 철수,%"), AuthorCodeTable::LeeJaeShul2, AuthorMarkForm::List),
              QStringLiteral("김철수"));
    EXPECT_EQ(cleanAuthorName(QStringLiteral(" 김 철수,%"), AuthorCodeTable::LeeJaeShul2, AuthorMarkForm::Editor),
              QStringLiteral("김 철수"));
    // The leading bracketed part goes together with its brackets, the comma is removed and the
    // ends are trimmed. The blank between the words stays.
    EXPECT_EQ(authorMarkTitle(QStringLiteral(" (총서) 3월의, 노래 ")), QStringLiteral("3월의 노래"));
}

// Form D splits 홍 into three separate letters. Without composing first, the name's second
// character would be a vowel of 홍 and not 길, and the number would fall back to 1.
TEST_F(AuthorMarkTest, DecomposedHangulCountsAsWholeSyllables)
{
    const QString record =
        lines({u"1001 $a홍길동%", u"24500$a까치%"}).normalized(QString::NormalizationForm_D);
    // Guards the test itself: if the record were not really decomposed, the two checks below would
    // pass without proving anything, so the test stops here.
    ASSERT_NE(record, record.normalized(QString::NormalizationForm_C));
    EXPECT_EQ(MakeAuthorMark(tables, record, 0, {AuthorMarkForm::List, 1}).mark, QStringLiteral("홍6까"));
    EXPECT_EQ(MakeAuthorMark(tables, record, 0, {AuthorMarkForm::List, 0}).mark, QStringLiteral("홍6ㄲ"));
}

// The editor form sets the title part by table. Table 1 gives the consonant ㄱ even when the
// syllable is asked for, while the Cutter-Sanborn case at the end, which passes no syllable
// choice, expects the whole 가.
TEST_F(AuthorMarkTest, EditorFormAndTrace)
{
    // The 710 stands before the 700 on purpose. The list form takes the first added entry of
    // either tag, so in the other order both forms would pick 김 철수.
    const QString record = lines({u"1001 $aSmith%", u"7101 $a한국도서관협회%", u"7001 $a김 철수%", u"24500$a가나%&"});

    // The list form takes the 710 and drops blanks; the editor form reads only 700 and keeps them.
    EXPECT_EQ(MakeAuthorMark(tables, record, 1, {AuthorMarkForm::List, 1}).mark, QStringLiteral("한1가"));
    // The caller owns the trace list, and MakeAuthorMark fills it through the pointer. It is
    // cleared between runs so that each expectation sees the entries of one run.
    QStringList trace;
    const AuthorMarkResult r = MakeAuthorMark(tables, record, 1, {AuthorMarkForm::Editor, 1, &trace});
    EXPECT_EQ(r.status, AuthorMarkStatus::Made);
    EXPECT_EQ(r.mark, QStringLiteral("김1ㄱ")); // phoneme work mark whatever the syllable choice
    // The entries are the number query, the code it found and the title query. The key is a blank,
    // the second character of "김 철수", so the code is empty and the mark gets 1. The code found for
    // the title is not traced.
    EXPECT_EQ(trace, (QStringList{QStringLiteral("select * from LEEJAESHUL5_AUTHORCODE where gubun = ' '"), QString(),
                                  QStringLiteral("select gubun, code from FIRST_CHAR_AUTHORCODE where gubun = '가'")}));

    trace.clear();
    MakeAuthorMark(tables, kHangul, 1, {AuthorMarkForm::Editor, 0, &trace});
    EXPECT_EQ(trace, (QStringList{QStringLiteral("select * from LEEJAESHUL5_AUTHORCODE where gubun = '길'"),
                                  QStringLiteral("64"),
                                  QStringLiteral("select gubun, code from FIRST_CHAR_AUTHORCODE where gubun = '가'")}));
    trace.clear();
    MakeAuthorMark(tables, kHangul, 0, {AuthorMarkForm::Editor, 0, &trace});
    // Table 0 leaves no trace at all, not even for the title lookup, although the same record with
    // table 1 gives three entries.
    EXPECT_TRUE(trace.isEmpty());

    // Cutter-Sanborn in the editor: surname, blank, first initial.
    EXPECT_EQ(MakeAuthorMark(tables, lines({u"1001 $aSmith, John%", u"24500$a가%"}), 4, {AuthorMarkForm::Editor}).mark,
              QStringLiteral("S655가"));
}

// writeAuthorMarkLine changes the list in place and needs no database. An existing 090 gets a new
// $b and keeps its other subfields. A missing 090 is inserted before the first higher tag.
TEST(AuthorMarkWriter, Writes090Only)
{
    struct Case {
        const char *name;
        QStringList before;
        QStringList after;
    };
    // In the first case the old mark "1" also occurs in 813.1, so replacing by text would damage
    // the class number: the value has to be found by its $b. The two 020 fields run $a2 then $a1
    // to show that inserting a 090 doesn't sort the record.
    const Case cases[] = {
        // The old value goes, whatever it shares with $a or however it was punctuated.
        {"old mark also inside $a", {u"090  $a813.1$b1$c2%"_qs}, {u"090  $a813.1$b김1ㄱ$c2%"_qs}},
        {"old mark with punctuation", {u"090  $a813.6$b홍18ㄱ.%"_qs}, {u"090  $a813.6$b김1ㄱ%"_qs}},
        {"no $b, before $c", {u"090  $a813.6$c2%"_qs}, {u"090  $a813.6$b김1ㄱ$c2%"_qs}},
        {"no $b, last line", {u"000nam k"_qs, u"090  $a813.6%&"_qs}, {u"000nam k"_qs, u"090  $a813.6$b김1ㄱ%&"_qs}},
        {"no $b, no field mark", {u"090  $a813.6"_qs}, {u"090  $a813.6$b김1ㄱ"_qs}},
        {"only the first 090", {u"090  $b1%"_qs, u"090  $b2%"_qs}, {u"090  $b김1ㄱ%"_qs, u"090  $b2%"_qs}},
        {"new 090 by tag; repeated fields keep their order",
         {u"000nam k"_qs, u"020  $a2%"_qs, u"020  $a1%"_qs, u"1001 $a홍%"_qs, u"7001 $b나%"_qs, u"7001 $a가%&"_qs},
         {u"000nam k"_qs, u"020  $a2%"_qs, u"020  $a1%"_qs, u"090  $b김1ㄱ%"_qs, u"1001 $a홍%"_qs, u"7001 $b나%"_qs,
          u"7001 $a가%&"_qs}},
        {"new last field takes the record end", {u"000nam k"_qs, u"020  $a1%&"_qs},
         {u"000nam k"_qs, u"020  $a1%"_qs, u"090  $b김1ㄱ%&"_qs}},
    };
    for (const Case &c : cases) {
        // Works on a copy, since the cases are const and the writer edits its argument.
        QStringList l = c.before;
        writeAuthorMarkLine(l, QStringLiteral("김1ㄱ"));
        EXPECT_EQ(l, c.after) << c.name;
    }
}

// The status depends on which lookup fails. A failure in the Jang Il-se or oriental table gives
// LookupFailed, while one in the first-character table or in Cutter-Sanborn gives Error. In each
// case the text comes back as it went in.
TEST_F(AuthorMarkTest, FailuresLeaveTheRecordAlone)
{
    // A missing table: the driver's message, nothing written.
    exec(QStringLiteral("RENAME TABLE JANGILSE_AUTHORCODE TO JANGILSE_AUTHORCODE_AWAY"));
    const AuthorMarkResult jang = MakeAuthorMark(tables, kHangul, 3);
    // The table gets its name back before anything is checked, because TearDown clears it by that
    // name.
    exec(QStringLiteral("RENAME TABLE JANGILSE_AUTHORCODE_AWAY TO JANGILSE_AUTHORCODE"));
    EXPECT_EQ(jang.status, AuthorMarkStatus::LookupFailed);
    EXPECT_TRUE(jang.message.contains(QStringLiteral("exist"), Qt::CaseInsensitive)) << jang.message.toStdString();
    EXPECT_EQ(jang.marcText, kHangul);
    EXPECT_TRUE(jang.mark.isEmpty());

    exec(QStringLiteral("RENAME TABLE FIRST_CHAR_AUTHORCODE TO FIRST_CHAR_AUTHORCODE_AWAY"));
    // The number lookup for 길 succeeds here and only the title lookup fails. A half-built mark
    // must not reach the record.
    const AuthorMarkResult first = MakeAuthorMark(tables, kHangul, 0);
    exec(QStringLiteral("RENAME TABLE FIRST_CHAR_AUTHORCODE_AWAY TO FIRST_CHAR_AUTHORCODE"));
    EXPECT_EQ(first.status, AuthorMarkStatus::Error);
    EXPECT_FALSE(first.message.isEmpty());
    EXPECT_EQ(first.marcText, kHangul);

    // No server at all.
    DbSettings nowhere = DbSettings::fromEnvironment();
    // Only the port and the timeout differ from the normal settings. Nothing is expected to listen
    // on port 1, and the short timeout keeps the test from hanging where the attempt is not
    // refused at once.
    nowhere.port = 1;
    nowhere.connectTimeoutSeconds = 2;
    addMysqlConnection(QStringLiteral("author-mark-nowhere"), nowhere);
    {
        // The inner block ends this object's life before removeDatabase below. Qt requires that
        // nothing still uses a connection when it is removed.
        AuthorCodeTables lost(QStringLiteral("author-mark-nowhere"));
        const AuthorMarkResult r = MakeAuthorMark(lost, kHangul, 5);
        EXPECT_EQ(r.status, AuthorMarkStatus::LookupFailed);
        EXPECT_FALSE(r.message.isEmpty());
        EXPECT_EQ(r.marcText, kHangul);
        // Needs kLatin: with kHangul there is no Latin name, and the result would be NoMark
        // instead of a failed lookup.
        const AuthorMarkResult cutter = MakeAuthorMark(lost, kLatin, 4);
        EXPECT_EQ(cutter.status, AuthorMarkStatus::Error);
        EXPECT_EQ(cutter.marcText, kLatin);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("author-mark-nowhere"));
}

// These two tables need a name to search by. The numbered tables turn the same title-only record
// into a mark beginning with 1, but here the result is NoAuthorName with a message, and the old
// 090 stays.
TEST_F(AuthorMarkTest, JangIlSeAndOrientWithoutANameFailAndKeep090)
{
    struct Case {
        const char *name;
        QString record;
    };
    const Case cases[] = {
        {"title only", lines({u"000nam k", u"090  $a813.6$b홍18ㄱ$c2%", u"24500$a가나다%&"})},
        {"no name and no 245", lines({u"000nam k", u"090  $a813.6$b홍18ㄱ%", u"300  $a100 p.%&"})},
        {"only a Latin name", lines({u"090  $b홍18ㄱ%", u"1001 $aSmith%", u"24500$a가%&"})},
        {"a name of commas and marks only", lines({u"090  $b홍18ㄱ%", u"7001 $a,&,%", u"24500$a가%&"})},
    };
    for (const Case &c : cases) {
        for (int table : {3, 5}) {
            // Both forms are run because they choose and clean names differently, yet neither may
            // find a usable name in these records.
            for (const AuthorMarkForm form : {AuthorMarkForm::List, AuthorMarkForm::Editor}) {
                const AuthorMarkResult r = MakeAuthorMark(tables, c.record, table, {form, 0});
                EXPECT_EQ(r.status, AuthorMarkStatus::NoAuthorName) << c.name << " table " << table;
                EXPECT_FALSE(r.message.isEmpty()) << c.name;
                EXPECT_TRUE(r.mark.isEmpty()) << c.name;
                EXPECT_EQ(r.marcText, c.record) << c.name << " table " << table;
            }
        }
    }
}

// In a record $ opens a subfield, % ends a field and & ends the record. One of them inside a mark
// would split the 090 wrongly on the next read, so they must be dropped from names, titles and
// table codes alike.
TEST_F(AuthorMarkTest, MarcMarksNeverEnterTheMark)
{
    // This row is for this test alone, and the fixture's clearing removes it afterwards. Of its
    // code only ㅌ may reach the mark.
    exec(QStringLiteral("INSERT INTO FIRST_CHAR_AUTHORCODE (gubun, code) VALUES ('타', '$ㅌ%&')"));
    struct Case {
        const char *name;
        QString record;
        int table;
        int syllable;
        const char16_t *mark;
        const char16_t *line090;
    };
    // "&기타" counts as starting with 기, which has no row and so gives ㄱ. A title of & alone leaves
    // nothing, and the mark ends after the number as 홍56. In "$b홍6&&$c2" the old value runs up to
    // $c, so both & go with it.
    const Case cases[] = {
        {"title starting with &, phoneme", lines({u"090  $a813.6$b홍18ㄱ$c2%", u"1001 $a홍길동%", u"24500$a&기타 /$d홍길동%&"}),
         0, 0, u"홍6ㄱ", u"090  $a813.6$b홍6ㄱ$c2%"},
        {"title starting with &, syllable", lines({u"1001 $a홍길동%", u"24500$a& 기타%", u"7001 $a김철수%&"}), 3, 1,
         u"H92기", u"090  $bH92기%"},
        {"title only &", lines({u"090  $b1%", u"1001 $a홍길동%", u"24500$a&%&"}), 5, 0, u"홍56", u"090  $b홍56%"},
        {"name with marks", lines({u"090  $b1%", u"7001 $a&김$%", u"24500$a가%&"}), 5, 1, u"김12가", u"090  $b김12가%"},
        {"a table code holding marks", lines({u"090  $b1%", u"1001 $a홍길동%", u"24500$a타자%&"}), 0, 0, u"홍6ㅌ",
         u"090  $b홍6ㅌ%"},
        {"an older mark's & goes with it", lines({u"090  $a813.6$b홍6&&$c2%", u"1001 $a홍길동%", u"24500$a가%&"}), 0, 0,
         u"홍6ㄱ", u"090  $a813.6$b홍6ㄱ$c2%"},
        {"and so does one before the field end", lines({u"1001 $a홍길동%", u"090  $b홍6&%&"}), 0, 0, u"홍6",
         u"090  $b홍6%&"},
    };
    for (const Case &c : cases) {
        const AuthorMarkResult r = MakeAuthorMark(tables, c.record, c.table, {AuthorMarkForm::List, c.syllable});
        EXPECT_EQ(r.status, AuthorMarkStatus::Made) << c.name << " " << r.message.toStdString();
        EXPECT_EQ(r.mark.toStdString(), QString::fromUtf16(c.mark).toStdString()) << c.name;
        QString line;
        for (const QString &l : splitMarcLines(r.marcText))
            if (l.startsWith(QStringLiteral("090")))
                line = l;
        EXPECT_EQ(line.toStdString(), QString::fromUtf16(c.line090).toStdString()) << c.name;
        // Reruns give the same record: no mark grows.
        EXPECT_EQ(MakeAuthorMark(tables, r.marcText, c.table, {AuthorMarkForm::List, c.syllable}).marcText, r.marcText)
            << c.name;
    }
}
