// The record editor's widget-free rules: the record text built from boxes and memo (the worked
// example byte for byte, the width checks and their order, the marks, the carried fields), the
// display conversions and the loading of a stored record.
#include "core/marc_display_text.h"
#include "core/string_helpers.h"
#include "editor/model/record_text.h"

#include <gtest/gtest.h>

namespace {

using namespace mossbank;

// Pins down how boxes and memo become a record text and how a stored text is taken apart again.
// The helpers feed one another: boxes() gives a panel that passes the width checks, assemble()
// sends it with a memo through AssembleRecordText, and u() and crlf() spell the expected text. In
// memos ▼, ▲ and ↔ stand where the stored text has $, % and &. The clock is fixed so that the 005
// and 008 lines come out the same on each run: 20161019143005 and 161019.
const QDateTime kClock(QDate(2016, 10, 19), QTime(14, 30, 5));

// The panel as a new editor opens it, with the given boxes changed.
EditorBoxes boxes(std::initializer_list<std::pair<const char *, const char *>> changes = {})
{
    EditorBoxes b = {
        {"Edit1", "n"},  {"Edit12", "a"}, {"Edit24", "m"},  {"Edit21", " "},  {"Edit2", " "},    {"Edit25", " "},
        {"Edit26", ""},  {"Edit20", "s"}, {"Edit22", "    "}, {"Edit3", "    "}, {"Edit10", "   "}, {"Edit19", "    "},
        {"Edit23", " "}, {"Edit4", " "},  {"Edit9", "  "},  {"Edit18", "  "}, {"Edit13", " "},   {"Edit5", " "},
        {"Edit8", " "},  {"Edit17", " "}, {"Edit14", " "},  {"Edit6", " "},   {"Edit7", " "},    {"Edit16", "   "},
        {"Edit15", "  "},
    };
    for (const auto &[name, text] : changes)
        b[QString::fromLatin1(name)] = QString::fromUtf8(text);
    return b;
}

// Without an entered date the 008 line takes its date from kClock; with one, that date is used
// instead, while 005 is built from the clock.
AssemblyResult assemble(const EditorBoxes &b, const QString &memo, QStringList carried = {},
                        std::optional<QString> entered = {})
{
    AssemblyInput in;
    in.boxes = b;
    in.memo = memo;
    in.clock = kClock;
    in.carried = carried;
    in.dateEntered = entered;
    return AssembleRecordText(in);
}

// The last line is terminated too, so the expected texts end in a line break just as the assembled
// ones do.
QString crlf(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The literals hold Hangul and the ▼▲↔ marks as UTF-8, which a Latin-1 conversion would break into
// several wrong characters.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

TEST(RecordAssembly, WorkedExampleByteForByte)
{
    // Emptied boxes must come back as blanks of full width, otherwise later positions of the 000
    // and 008 lines would shift left. Edit19 shows the padding: "a" becomes "a" plus three blanks
    // before its width of four is checked.
    const EditorBoxes b = boxes({{"Edit21", ""}, {"Edit2", ""}, {"Edit26", "KMO201600123"}, {"Edit22", "2016"},
                                 {"Edit3", ""}, {"Edit10", "ulk"}, {"Edit19", "a"}, {"Edit16", "kor"}});
    // The memo holds a blank line, a 260 line with no closing mark and a 7011 line, so dropping,
    // marking and retagging are all exercised in one pass.
    const QString memo = u("020  ▼a9788912345678 :▼c\\15000▲\n24500▼a예제 서명 /▼d홍길동 지음▲\n\n"
                           "260  ▼a서울 :▼b예제출판사,▼c2016\n7011 ▼a김철수↔");
    const AssemblyResult r = assemble(b, memo);
    // The text is an optional, so it has to be asserted before the dereferences below; the message
    // tells which check stopped it.
    ASSERT_TRUE(r.recordText) << r.message.toStdString();
    EXPECT_EQ(*r.recordText, crlf({u("000nam  "), u("001KMO201600123%"), u("00520161019143005%"),
                                   u("008161019s2016    ulka                kor  %"),
                                   u("020  $a9788912345678 :$c\\15000%"), u("24500$a예제 서명 /$d홍길동 지음%"),
                                   u("260  $a서울 :$b예제출판사,$c2016%"), u("7001 $a김철수&")}));
    // The memo is handed back tidied in the same way as the stored text, but with the display
    // marks: 260 has gained its ▲ and 7011 reads 7001.
    EXPECT_EQ(r.memo, crlf({u("020  ▼a9788912345678 :▼c\\15000▲"), u("24500▼a예제 서명 /▼d홍길동 지음▲"),
                            u("260  ▼a서울 :▼b예제출판사,▼c2016▲"), u("7001 ▼a김철수↔")}));
    EXPECT_EQ(r.boxes.value("Edit19"), u("a   "));
    EXPECT_EQ(r.boxes.value("Edit3"), u("    "));
    EXPECT_EQ(r.boxes.value("Edit21"), u(" "));
}

TEST(RecordAssembly, WidthChecksStopInTheirOrderWithTheBoxesNormalisedSoFar)
{
    const struct {
        const char *box, *text, *message;
    } cases[] = {
        {"Edit22", "16", "발행년은 반드시 4자리. 확인바람"},
        {"Edit3", "20161", "발행년2는 반드시 4자리. 확인바람"},
        {"Edit10", "us", "발행국코드는 반드시 3자리. 확인바람"},
        {"Edit19", "abcde", "삽도표시는 반드시 4자리. 확인바람"}, // a picker's longer code is kept, not cut
        {"Edit9", "abc", "내용형식은 반드시 2자리. 확인바람"},
        {"Edit18", "a", "대학부호는 반드시 2자리. 확인바람"},
        {"Edit16", "ko", "언어부호는 반드시 3자리. 확인바람"},
        {"Edit15", "a", "기관부호는 반드시 2자리. 확인바람"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        // Edit15 is given a bad one-character value in each case. As it is the last width checked,
        // the expected message shows that the named box was checked before it.
        const AssemblyResult r = assemble(boxes({{c.box, c.text}, {"Edit1", " x "}, {"Edit15", c.box == std::string("Edit15") ? c.text : "1"}}),
                                          u("245  ▼a제목\n\n   \n"));
        EXPECT_FALSE(r.recordText);
        EXPECT_EQ(r.message, u(c.message));
        EXPECT_EQ(r.boxes.value("Edit1"), u("x")); // the leader went first
        EXPECT_EQ(r.memo, crlf({u("245  ▼a제목")})); // blank lines gone on a stop too
    }
    // Two bad boxes: the earlier check speaks; the later box is left as typed.
    const AssemblyResult two = assemble(boxes({{"Edit16", "k"}, {"Edit22", " 16 "}}), u("245  ▼a제목"));
    EXPECT_EQ(two.message, u("발행년은 반드시 4자리. 확인바람"));
    EXPECT_EQ(two.boxes.value("Edit22"), u("16"));
    EXPECT_EQ(two.boxes.value("Edit16"), u("k"));
}

// The lines of a record text from 020 on.
QStringList fieldsOf(const QString &recordText)
{
    QStringList out;
    for (const QString &l : recordText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        if (l.left(3) >= QLatin1String("020") || !l.left(3).at(0).isDigit())
            out << l;
    return out;
}

TEST(RecordAssembly, MemoLinesAndMarks)
{
    // The expected fields also fix the order: lines are sorted by tag, and only then does the last
    // one get the record mark. In the 701/709 case 갑 precedes 을 although it was typed after it, so
    // the typed order does not survive the retagging.
    const struct {
        const char *name, *memo;
        QStringList fields;
    } cases[] = {
        {"a missing field mark is added, one inside a line stays inside", "245  ▼a가▲▼b나\n260  ▼a서울",
         {u("245  $a가%$b나%"), u("260  $a서울&")}},
        {"701 and 709 become 700 with their indicators", "7091 ▼a을\n7011 ▼a갑▲\n245  ▼a제목▲",
         {u("245  $a제목%"), u("7001 $a갑%"), u("7001 $a을&")}},
        {"a record mark sorted up goes; the new last line gets it", "245  ▼a제목↔\n653  ▼a낱말\n500  ▼a주기▲",
         {u("245  $a제목%"), u("500  $a주기%"), u("653  $a낱말&")}},
        {"leading blanks of a line are not stored", "   245  ▼a제목\n\t260  ▼a서울 ",
         {u("245  $a제목%"), u("260  $a서울&")}},
        {"an ampersand inside data stays", "245  ▼aA & B▲\n260  ▼a서울",
         {u("245  $aA & B%"), u("260  $a서울&")}},
        {"a typed $ or % is data, in its full-width form", "245  ▼a할인 50% 특가 $5▲\n260  ▼a서울",
         {u("245  $a할인 50％ 특가 ＄5%"), u("260  $a서울&")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const AssemblyResult r = assemble(boxes(), u(c.memo));
        ASSERT_TRUE(r.recordText) << r.message.toStdString();
        EXPECT_EQ(fieldsOf(*r.recordText), c.fields);
    }
}

TEST(RecordAssembly, TypedControlLinesGiveWayOncePerTag)
{
    // Its date differs from the clock's 161019, so finding 008991231 in the result would mean the
    // typed line had won over the panel's.
    const QString typed008 = u("008991231s1999    ulk           000 0 kor  ▲");
    const AssemblyResult once = assemble(boxes(), typed008 + u("\n245  ▼a제목"));
    ASSERT_TRUE(once.recordText);
    // The leading line break ties the count to line starts, so "008" inside data is not counted.
    // No 008 line is missed, since the 000 line comes first.
    EXPECT_EQ(once.recordText->count(QStringLiteral("\r\n008")), 1);
    EXPECT_FALSE(once.recordText->contains(QStringLiteral("008991231")));

    const AssemblyResult twice = assemble(boxes(), typed008 + u("\n") + typed008 + u("\n245  ▼a제목"));
    ASSERT_TRUE(twice.recordText);
    EXPECT_EQ(twice.recordText->count(QStringLiteral("\r\n008")), 2); // one typed copy stays beside the panel's
}

TEST(RecordAssembly, LoadedRecordKeepsItsEntryDateAndCarriedFieldsAndRefusesUnreadableTags)
{
    // Carried lines are merged in by tag: 000, 001 and 005 come first, then 007 at index 3, 008 at
    // 4 and 012 at 5. The entered date 991231 replaces the clock's 161019.
    const AssemblyResult r = assemble(boxes(), u("245  ▼a제목"), {u("007ta%"), u("012  $a1%")}, u("991231"));
    ASSERT_TRUE(r.recordText);
    const QStringList lines = r.recordText->split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.at(3), u("007ta%"));
    EXPECT_TRUE(lines.at(4).startsWith(u("008991231s")));
    EXPECT_EQ(lines.at(5), u("012  $a1%"));
    // Reading the carried lines back from the result gives the same list, so another load and save
    // would not lose them.
    EXPECT_EQ(carriedLines(*r.recordText), QStringList({u("007ta%"), u("012  $a1%")}));
    EXPECT_FALSE(r.memo.contains(u("007"))); // never shown, carried instead

    // One unreadable tag refuses the whole record, and the message quotes the line as typed,
    // without an added mark.
    const AssemblyResult bad = assemble(boxes(), u("245  ▼a제목\nabc  ▼a없음"));
    EXPECT_FALSE(bad.recordText);
    EXPECT_EQ(bad.message, u("태그가 숫자가 아닌 줄이 있습니다: abc  ▼a없음"));
}

TEST(RecordDisplay, StoredRecordsRoundTrip)
{
    // Both "&" and the emoji are placed to catch careless mark handling: only the final "&" is the
    // record mark, and the emoji before it takes two UTF-16 units that must not be split.
    const QStringList fields = {u("020  $a9788912345678 :$c\\15000%"), u("24510$a한글 & 영어 😀 제목 /$d저자%"),
                                u("260  $a서울 :$b출판사,$c2016%"), u("653  $a&앰퍼샌드$a😀&")};
    const QString stored = crlf(QStringList({u("000nam  "), u("001KMO1%"), u("00520240101000000%")}) + fields);
    const QString display = MarcTextToDisplay(stored);
    EXPECT_TRUE(display.startsWith(u("020  ▼a")));
    EXPECT_TRUE(display.endsWith(u("▼a😀↔\r\n")));
    EXPECT_EQ(DisplayToMarcText(display), crlf(fields));
}

TEST(RecordLoad, BoxesFromTheStoredFields)
{
    // The 008 line is cut by position after its tag: 240301 is the date, then s, 2024, four
    // blanks, ulk and "a   ". The x45 line is loaded although assembly would refuse its tag.
    const QString stored = crlf({u("000nam  "), u("001KMO201600123"), u("00520240315101010%"),
                                 u("008240301s2024    ulka          000 f kor  %"), u("007ta%"),
                                 u("24510$a제목%"), u("x45  $a이상한 줄%"), u("260  $a서울&")});
    const LoadedRecord r = loadRecordText(stored);
    EXPECT_EQ(r.boxes.value("Edit26"), u("KMO201600123")); // no field mark: nothing cut
    EXPECT_EQ(r.boxes.value("Edit27"), u("24.03.01"));
    EXPECT_EQ(r.boxes.value("Edit28"), u("2024.03.15"));
    EXPECT_EQ(r.boxes.value("Edit22"), u("2024"));
    EXPECT_EQ(r.boxes.value("Edit10"), u("ulk"));
    EXPECT_EQ(r.boxes.value("Edit19"), u("a   "));
    EXPECT_EQ(r.boxes.value("Edit16"), u("kor"));
    EXPECT_EQ(r.boxes.value("Edit15"), u("  "));
    EXPECT_EQ(r.dateEntered, u("240301"));
    EXPECT_EQ(r.carried, QStringList{u("007ta%")});
    EXPECT_EQ(r.memo, crlf({u("24510▼a제목▲"), u("x45  ▼a이상한 줄▲"), u("260  ▼a서울↔")})); // every line shown

    // With no 005 or 008 to cut from, the date boxes show just their two dots, and the entry date
    // stays unset rather than empty.
    const LoadedRecord bare = loadRecordText(crlf({u("245  $a제목%")}));
    EXPECT_EQ(bare.boxes.value("Edit27"), u(".."));
    EXPECT_EQ(bare.boxes.value("Edit28"), u(".."));
    EXPECT_EQ(bare.boxes.value("Edit26"), QString());
    EXPECT_EQ(bare.boxes.value("Edit22"), QString());
    EXPECT_FALSE(bare.dateEntered);

    // After the date and the s only "20" is left, so Edit22 gets the part that exists and Edit3
    // gets nothing.
    const LoadedRecord shortFixed = loadRecordText(crlf({u("008240301s20"), u("245  $a제목&")}));
    EXPECT_EQ(shortFixed.boxes.value("Edit22"), u("20"));
    EXPECT_EQ(shortFixed.boxes.value("Edit3"), QString());
}

TEST(RecordLoad, ARecordWithoutAnExchangeFormKeepsItsLeader)
{
    const QString fixed = u("008240301s2024    ulka          000 f kor  %");
    // The last case turns on bytes: a Hangul syllable takes two in CP949, so 6,000 of them make
    // 12,000 bytes though the character count is under 9,999.
    const struct {
        const char *name;
        QStringList fields; // between the 008 line and the last line
        bool tooLong;
    } cases[] = {
        {"an ordinary record", {u("520  $a") + QString(50, u'가') + u("%")}, false},
        {"a field over 9,999", {u("520  $a") + QString(10000, u'가') + u("%")}, true},
        {"over 99,999 in all", QStringList(12, u("520  $a") + QString(9000, u'가') + u("%")), true},
        {"a field over 9,999 bytes only in CP949", {u("520  $a") + QString(6000, u'가') + u("%")}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString stored = crlf(QStringList({u("000cas7i"), u("001KMO1%"), fixed}) + c.fields + QStringList{u("24510$a제목&")});
        const LoadedRecord r = loadRecordText(stored);
        const QStringList leader = {u("c"), u("a"), u("s"), u("7"), u("i")};
        for (int i = 0; i < kLeaderBoxes.size(); ++i)
            EXPECT_EQ(r.boxes.value(kLeaderBoxes.at(i)), leader.at(i)) << kLeaderBoxes.at(i).toStdString();
        EXPECT_EQ(tooLongForExchange(stored), c.tooLong);

        // Saved again as loaded, it keeps every leader position.
        EditorBoxes b = boxes();
        for (auto it = r.boxes.cbegin(); it != r.boxes.cend(); ++it)
            b[it.key()] = it.value();
        const AssemblyResult saved = assemble(b, r.memo, r.carried, r.dateEntered);
        ASSERT_TRUE(saved.recordText) << saved.message.toStdString();
        EXPECT_TRUE(saved.recordText->startsWith(u("000cas7i\r\n")));
    }
}

TEST(RecordStoreValues, TheIsbnKeyIsTheHyphenFreeIsbnOrNothing)
{
    // A ten-digit number becomes 978, its first nine digits and a new check digit. For
    // 89-00000-08-X the weighted sum of 978890000008 is 95, so the check digit is 5 and the X
    // goes. Wrong lengths, such as the 14 digits of 979-11-5555-123-3-1, give an empty key.
    const struct {
        const char *typed; // 020 $a as typed
        const char *key;
    } cases[] = {
        {"978-89-12345-67-9 :", "9788912345679"},
        {"9788912345679", "9788912345679"},
        {"979-11-5555-123-3", "9791155551233"},
        {"89-00000-08-X", "9788900000085"},
        {"89-00000-08-x (세트)", "9788900000085"},
        {"９７８－８９－１２３４５－６７－９", "9788912345679"},    // full-width digits and hyphen-minus
        {"978–89–12345–67–9", "9788912345679"},                  // en dashes
        {"\u00a0978 89 12345 67 9\u3000", "9788912345679"},     // no-break, plain and ideographic spaces
        {"8912345672", "9788912345679"},
        {"978", ""},
        {"978-89", ""},
        {"89123X567Z", ""},
        {"979-11-5555-123-3-1", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // A $c follows the typed text, so the key must stop at the end of $a and not take in the
        // digits of 15000.
        const QString text = crlf({u("000nam  "), u("020  $a") + u(c.typed) + u("$c\\15000%"), u("24510$a제목&")});
        EXPECT_EQ(editorIsbn(text), u(c.key));
        EXPECT_EQ(editorStoreValues(text, false).isbn, u(c.key));
    }
    EXPECT_EQ(editorIsbn(crlf({u("000nam  "), u("24510$a제목&")})), QString());
}

TEST(RecordTemplates, ExactLines)
{
    const QStringList a = editorTemplateLines(EditorTemplate::NewOpened);
    // Asserted rather than expected, because first() and last() need a list that is not empty.
    ASSERT_EQ(a.size(), 18);
    EXPECT_EQ(a.first(), u("020  ▼a ▼g :▼c▲"));
    EXPECT_EQ(a.last(), u("7001 ▼a,▼d &"));
    EXPECT_EQ(editorTemplateLines(EditorTemplate::EditEmpty).last(), u("700  ▼a,▼d.▲"));
    // The two templates share their first 17 lines, so a change to one of those must be made in
    // both.
    EXPECT_EQ(editorTemplateLines(EditorTemplate::EditEmpty).mid(0, 17), editorTemplateLines(EditorTemplate::NewKormarc).mid(0, 17));
    EXPECT_EQ(editorTemplateLines(EditorTemplate::NewUsmarc).size(), 14);
    EXPECT_TRUE(editorTemplateLines(EditorTemplate::EditKormarc).contains(u("300  ▼a p.:▼b ;▼c cm. +▼e.▲")));
    EXPECT_EQ(editorTemplateLines(EditorTemplate::EditUsmarc).last(), u("653  ▼a. &"));
}

TEST(RecordSubject, AddedLineSortsAmongTheLinesKeepingBlanks)
{
    // The blank line sorts to the front and is kept, unlike in assembly, which drops blank lines.
    // The new 650 line ends in ▲ and the ↔ stays on 700.
    EXPECT_EQ(memoWithSubject(u("245  ▼a제목▲\n\n700  ▼a저자↔"), u("History")),
              crlf({QString(), u("245  ▼a제목▲"), u("650 1▼aHistory▲"), u("700  ▼a저자↔")}));
    // An empty subject still adds a line, with nothing after ▼a, and no record mark is put on the
    // last line.
    EXPECT_EQ(memoWithSubject(u("245  ▼a제목▲"), QString()), crlf({u("245  ▼a제목▲"), u("650 1▼a▲")}));
}

} // namespace
