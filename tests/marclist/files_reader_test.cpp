// Reading exchange files: the same rows from every encoding, damaged files read to their end
// with the damage reported, bad bytes confined to their record.
#include "marclist/files/marc_file_reader.h"
#include "tests/marclist/files_test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// What one read produced: the rows in the order the callback got them, and the report filled
// during the same pass.
struct Parsed {
    QStringList rows; // MARC text per row
    MarcReadReport report;
};

// Runs load and parse on bytes in memory. The two expectations inside hold for each test that
// calls this: rows are numbered from 1 without gaps, and the count known after loading equals the
// number of rows delivered, damaged ones included.
Parsed parse(const QByteArray &data, bool utf8Box)
{
    Parsed out;
    const LoadedMarcFile file = LoadMarcData(data, utf8Box);
    ParseMarcFile(file, out.report, [&](const MarcFileRecord &r, int row) {
        // Checked before the append, so the first call sees an empty list and must carry row 1.
        EXPECT_EQ(row, out.rows.size() + 1);
        out.rows.append(RawMarcOf(r));
    });
    EXPECT_EQ(file.count, out.rows.size());
    return out;
}

struct ReadCase {
    const char *name;
    FileForm form;
    bool utf8Box;
    // Plain ASCII bytes; they are widened to two bytes each when the form is UTF-16.
    QByteArray between;
};

class ReadForms : public ::testing::TestWithParam<ReadCase> {};

// Encodes a separator the way fileBytes does between records, since that helper adds none after
// the last one. For UTF-16 little-endian, "\r\n" becomes 0D 00 0A 00; unwidened bytes would be
// read as one wrong code unit.
QByteArray tail(const QByteArray &between, FileForm form)
{
    QByteArray out;
    for (char c : between) {
        if (form == FileForm::Utf16Le)
            out += QByteArray(1, c) + '\0';
        else if (form == FileForm::Utf16Be)
            out += QByteArray(1, '\0') + c;
        else
            out += c;
    }
    return out;
}

TEST_P(ReadForms, GiveTheSameRows)
{
    const ReadCase &c = GetParam();
    // The same separator after the last record too: a blank line or an end-of-file mark at the end.
    const Parsed p = parse(fileBytes(threeRecords(), c.form, c.between) + tail(c.between, c.form), c.utf8Box);
    EXPECT_EQ(p.rows, threeRecords());
    // An empty message means neither damage nor replaced characters, so separators must not be
    // reported as broken records.
    EXPECT_EQ(p.report.message(), QString());
}

// The Utf16Be case ticks the UTF-8 box on purpose: the byte-order mark has to win over it. The
// other UTF-16 cases leave the box off.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadForms,
    ::testing::Values(ReadCase{"Ansi", FileForm::Cp949, false, {}}, ReadCase{"Utf8", FileForm::Utf8, true, {}},
                      ReadCase{"Utf16Le", FileForm::Utf16Le, false, {}}, ReadCase{"Utf16Be", FileForm::Utf16Be, true, {}},
                      ReadCase{"AnsiCrLfBetween", FileForm::Cp949, false, "\r\n"},
                      ReadCase{"Utf8EofMarkBetween", FileForm::Utf8, true, "\x1A\r\n"},
                      ReadCase{"Utf16CrLfBetween", FileForm::Utf16Le, false, "\r\n"},
                      ReadCase{"AnsiBlanksBetween", FileForm::Cp949, false, "  \n"}),
    [](const auto &info) { return std::string(info.param.name); });

// The length digits of the second record replaced.
QByteArray withSecondLength(const QByteArray &file, const QByteArray &first, const char *digits)
{
    QByteArray out = file;
    // The CP949 form has no byte-order mark, so the second record starts exactly at first.size().
    // The digits must be five characters, or everything after them would shift and the test would
    // damage more than the length.
    out.replace(first.size(), 5, digits);
    return out;
}

// A wrong length must cost one row at most. The reader has to find the third record again from the
// data itself, because the second record's stated length points to the wrong place.
TEST(MarcFileReader, DamagedLengthsLoseNoLaterRecord)
{
    const QStringList recs = threeRecords();
    const QByteArray first = fileBytes({recs[0]}, FileForm::Cp949);
    const QByteArray file = fileBytes(recs, FileForm::Cp949);
    // The true length is 106 bytes: 24 of leader, 36 for three directory entries, 1 terminator, 44
    // of field data and 1 record terminator. The cases below therefore write 00099 and 00146.
    const qsizetype secondLength = fileBytes({recs[1]}, FileForm::Cp949).size();
    const struct {
        const char *name;
        QByteArray digits;
    } cases[] = {{"too short", QByteArray::number(secondLength - 7).rightJustified(5, '0')},
                 {"too long", QByteArray::number(secondLength + 40).rightJustified(5, '0')},
                 {"zero", "00000"},
                 {"past the end", "99999"}};
    for (const auto &c : cases) {
        const Parsed p = parse(withSecondLength(file, first, c.digits.constData()), false);
        // An assertion rather than an expectation, because the next lines index the rows. The text
        // of row 2 is left unchecked; only its place and its damage are fixed.
        ASSERT_EQ(p.rows.size(), 3) << c.name;
        EXPECT_EQ(p.rows[0], recs[0]) << c.name;
        EXPECT_EQ(p.rows[2], recs[2]) << c.name;
        EXPECT_EQ(p.report.damaged(), 1) << c.name;
        EXPECT_EQ(p.report.damagedRows(), QList<int>{2}) << c.name;
        EXPECT_EQ(p.report.message(), QStringLiteral("손상된 레코드 1건 (행: 2)")) << c.name;
    }
    // A record swallowing the next one by its length is cut at its own terminator.
    const qsizetype both = secondLength + fileBytes({recs[2]}, FileForm::Cp949).size();
    // The lengths are 106 and 101, so the second record claims 00207 and ends exactly on the third
    // record's terminator. A reader that only checks for a terminator at the stated end would
    // accept it and lose a row.
    const Parsed p = parse(withSecondLength(file, first, QByteArray::number(both).rightJustified(5, '0')), false);
    ASSERT_EQ(p.rows.size(), 3);
    EXPECT_EQ(p.rows[2], recs[2]);
}

TEST(MarcFileReader, SpansThatAreNoIsoRecordAreCountedDamaged)
{
    // The second record keeps a sound length, but where the status letter belongs stands something
    // else: the span is no ISO record, yet it still takes its row.
    const QStringList recs = threeRecords();
    for (FileForm form : {FileForm::Cp949, FileForm::Utf8, FileForm::Utf16Le}) {
        // Bytes per code unit: record offsets are counted in units, while the file is patched in
        // bytes.
        const qsizetype unit = form == FileForm::Utf16Le ? 2 : 1;
        const qsizetype second = fileBytes({recs[0]}, form).size(); // byte-order mark included
        // The sound letter here is a lowercase 'n', so 'N' also shows that case matters.
        for (char mark : {'N', ' ', '5'}) {
            QByteArray file = fileBytes(recs, form);
            // The status letter follows the five length digits. In CP949 the first record takes
            // 164 bytes, so this is byte 169.
            file[second + 5 * unit] = mark; // little-endian: the low byte comes first
            const Parsed p = parse(file, form == FileForm::Utf8);
            ASSERT_EQ(p.rows.size(), 3) << int(form) << mark;
            EXPECT_EQ(p.rows[0], recs[0]);
            EXPECT_EQ(p.rows[2], recs[2]);
            EXPECT_EQ(p.report.damagedRows(), QList<int>{2}) << int(form) << mark;
            EXPECT_EQ(p.report.message(), QStringLiteral("손상된 레코드 1건 (행: 2)"));
        }
    }
}

TEST(MarcFileReader, AFieldLengthThatMissesItsTerminatorMarksTheRecordDamaged)
{
    // Record 2's first directory entry (001: "KMO002" and its terminator, 7 units) given another
    // length. The field still lies inside the record but no longer ends on its terminator.
    const QStringList recs = threeRecords();
    const struct {
        const char *name;
        const char *length;
    } cases[] = {{"3 too long", "0010"}, {"2 too short", "0005"}, {"1 too long", "0008"}, {"zero", "0000"}};
    for (FileForm form : {FileForm::Cp949, FileForm::Utf8, FileForm::Utf16Le}) {
        const qsizetype unit = form == FileForm::Utf16Le ? 2 : 1;
        // Skips the 24-unit leader and the 3-unit tag to reach the four length digits of the first
        // entry. In CP949 that is byte 164 + 27 = 191.
        const qsizetype entryLength = fileBytes({recs[0]}, form).size() + 27 * unit; // byte-order mark included
        for (const auto &c : cases) {
            QByteArray file = fileBytes(recs, form);
            for (int k = 0; k < 4; ++k)
                file[entryLength + k * unit] = c.length[k]; // little-endian: the low byte comes first
            const Parsed p = parse(file, form == FileForm::Utf8);
            ASSERT_EQ(p.rows.size(), 3) << c.name << int(form);
            EXPECT_EQ(p.rows[0], recs[0]) << c.name;
            EXPECT_EQ(p.rows[2], recs[2]) << c.name;
            EXPECT_EQ(p.report.damagedRows(), QList<int>{2}) << c.name << int(form);
            EXPECT_EQ(p.report.message(), QStringLiteral("손상된 레코드 1건 (행: 2)")) << c.name;
        }
    }
}

// Cuts the file at each possible size, as a broken copy would. Records that fit completely must
// come back unchanged, and a cut inside a record must be reported.
TEST(MarcFileReader, EveryPrefixOfAFileReadsWhatItHolds)
{
    const QStringList recs = threeRecords();
    for (FileForm form : {FileForm::Cp949, FileForm::Utf16Le}) {
        const QByteArray file = fileBytes(recs, form);
        QList<qsizetype> ends; // where each record ends in the file
        for (int i = 1; i <= 3; ++i)
            ends.append(fileBytes(recs.mid(0, i), form).size());
        for (qsizetype k = 0; k <= file.size(); ++k) {
            if (form == FileForm::Utf16Le && k == 1)
                continue; // half a byte-order mark is no mark: read as bytes
            const Parsed p = parse(file.left(k), false);
            // In CP949 the records end at 164, 270 and 371. A cut at 200 holds one whole record, a
            // cut at 270 holds two.
            const int whole = int(std::count_if(ends.begin(), ends.end(), [k](qsizetype e) { return e <= k; }));
            ASSERT_GE(p.rows.size(), whole) << k;
            // The unfinished rest may give one more row or none, so only the bounds are checked.
            ASSERT_LE(p.rows.size(), whole + 1) << k;
            for (int i = 0; i < whole; ++i)
                EXPECT_EQ(p.rows[i], recs[i]) << k;
            // Where the unfinished rest begins: after the last whole record, or after the two-byte
            // mark when no record is whole.
            const qsizetype start = whole == 0 ? (form == FileForm::Utf16Le ? 2 : 0) : ends[whole - 1];
            // A cut exactly at a record's end, or right after the mark, leaves no rest and must be
            // silent.
            const bool remainder = whole < 3 && k > start;
            // Either counter will do: a single stray byte after a whole UTF-16 record is half a
            // code unit and counts as a replaced character, not as a damaged record.
            EXPECT_EQ(p.report.damaged() > 0 || p.report.replaced() > 0, remainder) << k;
        }
    }
}

TEST(MarcFileReader, ABadByteStaysInItsRecord)
{
    const QStringList recs = threeRecords();
    QByteArray file = fileBytes(recs, FileForm::Cp949);
    const QByteArray title = cp949Encode(QStringLiteral("광장"));
    const qsizetype at = file.indexOf(title);
    // indexOf gives -1 when the title is missing, and the writes below would then fall outside the
    // array.
    ASSERT_GT(at, 0);
    file[at] = char(0x81); // a lead byte without its trail, in place: no length changes
    file[at + 1] = ' ';
    const Parsed p = parse(file, false);
    ASSERT_EQ(p.rows.size(), 3);
    // Only the lead byte turns into the replacement character. The space after it survives as a
    // space, and the second syllable still decodes.
    EXPECT_TRUE(p.rows[0].contains(QStringLiteral("$a\uFFFD 장 /")));
    EXPECT_EQ(p.rows[1], recs[1]);
    EXPECT_EQ(p.rows[2], recs[2]);
    EXPECT_EQ(p.report.message(), QStringLiteral("변환할 수 없는 문자 1개를 대체 문자로 읽었습니다."));
}

TEST(MarcFileReader, Utf8RecordsKeepEveryCharacter)
{
    // Includes characters of two, three and four UTF-8 bytes. The 245 field is 26 bytes but only
    // 17 UTF-16 units, so lengths applied to the decoded string would cut it wrongly.
    const QString text = QStringLiteral("000nam a\r\n24510$aCafé 𠀀 髙 광장%\r\n");
    const Parsed p = parse(fileBytes({text}, FileForm::Utf8), true);
    ASSERT_EQ(p.rows.size(), 1);
    EXPECT_EQ(p.rows[0], text);
    // A UTF-8 byte-order mark means UTF-8 whatever the box says.
    const Parsed bom = parse(QByteArray("\xEF\xBB\xBF") + fileBytes({text}, FileForm::Utf8), false);
    ASSERT_EQ(bom.rows.size(), 1);
    EXPECT_EQ(bom.rows[0], text);
}

TEST(MarcFileReader, OddUtf16AndEmptyFiles)
{
    // The extra byte is half a code unit: it costs one replacement and adds no row.
    const Parsed odd = parse(fileBytes(threeRecords(), FileForm::Utf16Le) + 'x', false);
    EXPECT_EQ(odd.rows, threeRecords());
    EXPECT_EQ(odd.report.message(), QStringLiteral("변환할 수 없는 문자 1개를 대체 문자로 읽었습니다."));
    // No bytes, blanks alone or a mark alone count as an empty file, not as damage.
    for (const QByteArray &data : {QByteArray(), QByteArray("   \r\n"), QByteArray("\xFF\xFE")}) {
        const Parsed p = parse(data, false);
        EXPECT_TRUE(p.rows.isEmpty());
        EXPECT_EQ(p.report.message(), QString());
    }
    // Text with no record in it is counted as damage but gets no row, so the message has no row
    // list.
    const Parsed text = parse("hello, not a record", false);
    EXPECT_TRUE(text.rows.isEmpty());
    EXPECT_EQ(text.report.message(), QStringLiteral("손상된 레코드 1건"));
}

TEST(MarcFileReader, ByteOrderMarkAndUnreadableFiles)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray data;
        bool bom;
    } cases[] = {{"le", "\xFF\xFE" "0", true}, {"be", "\xFE\xFF", true}, {"one", "\xFF", false},
                 {"utf8", "\xEF\xBB\xBF", false}, {"plain", "00026", false}};
    for (const auto &c : cases) {
        QFile f(dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.data);
        f.close();
        EXPECT_EQ(HasUtf16Bom(f.fileName()), c.bom) << c.name;
    }
    // A missing file is simply "no mark" here, while loading the same path throws.
    EXPECT_FALSE(HasUtf16Bom(dir.filePath(QStringLiteral("missing"))));
    EXPECT_THROW(LoadMarcFile(dir.filePath(QStringLiteral("missing")), false), std::exception);
}

TEST(MarcFileReader, ReportListsRows)
{
    EXPECT_EQ(RowList({1, 2, 3}), QStringLiteral("1, 2, 3"));
    QList<int> many;
    for (int i = 1; i <= 25; ++i)
        many.append(i);
    // The list stops after twenty rows and ends in an ellipsis, which keeps the message short for
    // badly damaged files.
    EXPECT_TRUE(RowList(many).endsWith(QStringLiteral("20, …")));
}

} // namespace

// Large files read from disk give the same rows as the same bytes in memory, in every form, a
// UTF-8 mark included, and the rows outlive the loaded file.
TEST(MarcFileReader, LargeFilesReadAsTheirBytes)
{
    QStringList records;
    // Adds three records a round, 12000 rounds. In CP949 that is 371 × 12000 = 4452000 bytes, just
    // above the 4194304 checked below; a much smaller count would fail that assertion.
    while (records.size() < 36000)
        records += threeRecords();
    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray data;
        bool utf8Box;
    } cases[] = {{"cp949", fileBytes(records, FileForm::Cp949), false},
                 {"utf8", fileBytes(records, FileForm::Utf8), true},
                 {"utf8-mark", "\xEF\xBB\xBF" + fileBytes(records, FileForm::Utf8), false},
                 {"utf16", fileBytes(records, FileForm::Utf16Be), false}};
    for (const auto &c : cases) {
        ASSERT_GT(c.data.size(), 4 << 20) << c.name; // a large file
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(c.data), c.data.size());
        f.close();
        QStringList rows;
        MarcReadReport report;
        {
            // The loaded file is destroyed at the end of this block, before the rows are compared,
            // so a row still pointing into its bytes could show up as a mismatch.
            const LoadedMarcFile file = LoadMarcFile(path, c.utf8Box);
            EXPECT_EQ(file.count, records.size()) << c.name;
            ParseMarcFile(file, report, [&](const MarcFileRecord &r, int) { rows.append(RawMarcOf(r)); });
        }
        EXPECT_EQ(report.message(), QString()) << c.name;
        // Compared with the in-memory read first and with the source text next, which tells a
        // fault of disk loading from one of parsing.
        EXPECT_EQ(rows, parse(c.data, c.utf8Box).rows) << c.name;
        EXPECT_EQ(rows, records) << c.name;
    }
}

// The note after a read with replaced characters says when the file looks like UTF-8 read without
// "UTF8 MARC".
TEST(MarcFileReader, TheReplacementNoteSuggestsUtf8OnlyForUtf8Bytes)
{
    const QString hint = QStringLiteral("UTF-8 파일일 수 있습니다. \"UTF8 MARC\"를 체크하고 다시 읽어 보세요.");
    const QString text = QStringLiteral("000nam k\r\n24510$a광장 — 최인훈 소설 /$d최인훈 지음%\r\n");
    // Puts an ASCII hyphen in place of the long dash, so the byte pair broken below is the one
    // thing wrong in this file.
    QByteArray badCp949 = fileBytes({text.left(text.indexOf(u'—')) + QStringLiteral("-") + text.mid(text.indexOf(u'—') + 1)},
                                    FileForm::Cp949);
    const qsizetype at = badCp949.indexOf(cp949Encode(QStringLiteral("광장")));
    badCp949[at] = char(0x81); // a lead byte without its trail
    badCp949[at + 1] = ' ';
    // The first and third cases both replace characters, but only the first holds UTF-8 bytes, so
    // the hint must depend on the bytes and not on the replacement count alone.
    const struct {
        const char *what;
        QByteArray data;
        bool utf8Box;
        bool replaced, hinted;
    } cases[] = {
        {"UTF-8 read without the box", fileBytes({text}, FileForm::Utf8), false, true, true},
        {"UTF-8 read with the box", fileBytes({text}, FileForm::Utf8), true, false, false},
        {"CP949 with a bad byte", badCp949, false, true, false},
    };
    for (const auto &c : cases) {
        // Names the case in failures raised inside parse() as well, which has no message of its
        // own.
        SCOPED_TRACE(c.what);
        const Parsed p = parse(c.data, c.utf8Box);
        EXPECT_EQ(p.report.replaced() > 0, c.replaced);
        EXPECT_EQ(p.report.message().contains(hint), c.hinted) << p.report.message().toStdString();
    }
}
