// Writing exchange files and proof sheets: byte-counted CP949 records that read back, UTF-16 from
// FF FE, what cannot be written named by row, and the order of the boxes and questions.
#include "core/marc_record.h"
#include "marclist/files/marc_file_reader.h"
#include "marclist/files/marc_file_writer.h"
#include "platform/safe_file.h"
#include "tests/marclist/files_test_support.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// Numbers the texts one after another from firstRow. These numbers are what the writer reports for
// substitutions and left-out records, so with the default start a problem in texts[1] must be
// reported as row 2.
QList<MarcOutRow> rowsOf(const QStringList &texts, int firstRow = 1)
{
    QList<MarcOutRow> rows;
    for (const QString &t : texts)
        rows.append({firstRow++, t});
    return rows;
}

// Sends written bytes back through the file reader, so a round trip compares cell text with cell
// text. The damage check sits here and doesn't stop the caller: a damaged record fails the test
// while the returned list can still be compared.
QStringList readBack(const QByteArray &data)
{
    QStringList out;
    MarcReadReport report;
    ParseMarcFile(LoadMarcData(data, false), report, [&](const MarcFileRecord &r, int) { out.append(RawMarcOf(r)); });
    EXPECT_EQ(report.damaged(), 0);
    return out;
}

TEST(MarcFileWriter, AnsiRecordsCountTheirBytesAndReadBack)
{
    const MarcOutput out = BuildMarcExchangeFile(rowsOf(threeRecords()), MarcFileAnsi);
    EXPECT_EQ(out.written, 3);
    EXPECT_FALSE(out.data.startsWith("\xFF\xFE"));
    // 0x1D ends an ISO record and can't be half of a CP949 double-byte character, so the first one
    // found closes record one. Adding 1 counts the terminator itself, which the five-digit length
    // at the start of the leader includes.
    const qsizetype firstEnd = out.data.indexOf('\x1D') + 1;
    EXPECT_EQ(out.data.left(5).toInt(), firstEnd);
    EXPECT_EQ(out.data.left(firstEnd), fileBytes({threeRecords()[0]}, FileForm::Cp949));
    EXPECT_EQ(readBack(out.data), threeRecords());
    EXPECT_EQ(out.notes(), QString());
}

TEST(MarcFileWriter, BothUnicodeItemsWriteTheSameUtf16)
{
    // The two item values must not lead to different files, so the outputs are compared with each
    // other first and then with bytes the test support builds on its own.
    const MarcOutput one = BuildMarcExchangeFile(rowsOf(threeRecords()), MarcFileUnicode);
    const MarcOutput two = BuildMarcExchangeFile(rowsOf(threeRecords()), MarcFileUtf16);
    EXPECT_EQ(one.data, two.data);
    EXPECT_TRUE(one.data.startsWith("\xFF\xFE"));
    EXPECT_EQ(one.data, fileBytes(threeRecords(), FileForm::Utf16Le));
    EXPECT_EQ(readBack(one.data), threeRecords());
}

TEST(MarcFileWriter, CharactersCp949LacksAreCountedAndLengthsStayTrue)
{
    QStringList texts = threeRecords();
    // é, the dash and 𠀀 have no CP949 form. 𠀀 is a surrogate pair, two UTF-16 units, yet it must
    // count as one character and become one '?', which gives three substitutions and not four.
    texts[1] = QStringLiteral("000nam k\r\n24510$aCafé — 𠀀%\r\n");
    const MarcOutput out = BuildMarcExchangeFile(rowsOf(texts), MarcFileAnsi);
    EXPECT_EQ(out.substitutions, 3);
    EXPECT_EQ(out.substitutionRows, QList<int>{2});
    const QStringList back = readBack(out.data);
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[1], QStringLiteral("000nam k\r\n24510$aCaf? ? ?%\r\n"));
    // The record after the changed one must come back whole. Had the lengths of record two been
    // counted before the substitution, the reader would look for record three at the wrong byte.
    EXPECT_EQ(back[2], texts[2]);
    EXPECT_EQ(out.notes(), QStringLiteral("CP949로 저장할 수 없는 문자 3개를 '?'로 저장했습니다 (행: 2)"));
    // UTF-16 keeps them.
    EXPECT_EQ(BuildMarcExchangeFile(rowsOf(texts), MarcFileUnicode).substitutions, 0);
}

TEST(MarcFileWriter, RecordsOverTheLimitsAndEmptyRowsAreLeftOutByRow)
{
    QStringList texts = threeRecords();
    // The field is 10,000 characters plus two indicators, $a and the terminator, so 10,005, while
    // the directory has four digits for a field length. In the pattern, "%1" is the placeholder
    // and the "%" after it stays as the field end mark.
    const QString longField = QStringLiteral("000nam k\r\n520  $a%1%\r\n").arg(QString(10000, u'x'));
    QString manyFields = QStringLiteral("000nam k\r\n");
    // Each field is 9,005 bytes and fits its directory entry, but twelve of them make 108,060,
    // more than the five-digit record length can hold. This reaches the record limit without
    // touching the field limit.
    for (int i = 0; i < 12; ++i)
        manyFields += QStringLiteral("500  $a%1%\r\n").arg(QString(9000, u'y'));
    // The row numbers have gaps on purpose: the reports must repeat the row given with the text,
    // not its place in the list. Row 5 holds nothing but white space and counts as no record, not
    // as a failure of length.
    const QList<MarcOutRow> rows = {{1, texts[0]}, {4, longField}, {5, QStringLiteral("  \r\n")},
                                    {7, manyFields}, {9, texts[2]}};
    for (int item : {MarcFileAnsi, MarcFileUtf16}) {
        const MarcOutput out = BuildMarcExchangeFile(rows, item);
        EXPECT_EQ(out.written, 2);
        EXPECT_EQ(out.tooLongRows, (QList<int>{4, 7}));
        EXPECT_EQ(out.noRecordRows, QList<int>{5});
        EXPECT_EQ(readBack(out.data), (QStringList{texts[0], texts[2]}));
        EXPECT_TRUE(out.notes().contains(QStringLiteral("길이 제한을 넘는 레코드 2건은 저장하지 않았습니다 (행: 4, 7)")));
    }
    // Korean text of 5,000 syllables is 10,000 CP949 bytes: too long as ANSI, fine as UTF-16.
    const QList<MarcOutRow> hangul = {{3, QStringLiteral("000nam k\r\n520  $a%1%\r\n").arg(QString(5000, u'가'))}};
    EXPECT_EQ(BuildMarcExchangeFile(hangul, MarcFileAnsi).tooLongRows, QList<int>{3});
    EXPECT_EQ(BuildMarcExchangeFile(hangul, MarcFileUnicode).written, 1);
}

// The file as the record classes build it, record by record: ATMARC or TMARC from the text, then
// the record encoded whole. The writer builds records its own way and must match this byte for byte.
MarcOutput recordClassFile(const QList<MarcOutRow> &rows, int item)
{
    // Both Unicode items take the same path here, so the comparison also holds the writer to
    // treating them alike.
    const bool wide = item != MarcFileAnsi;
    MarcOutput out;
    if (wide)
        out.data = QByteArrayLiteral("\xFF\xFE");
    for (const MarcOutRow &r : rows) {
        // Blank text is sorted out before a record is built, so it is reported as no record
        // whatever the record classes would make of it.
        if (r.marcText.trimmed().isEmpty()) {
            out.noRecordRows.append(r.row);
            continue;
        }
        // Both branches end up as a TMARC, so the status and the text below are read in one way
        // for either encoding.
        const TMARC record = wide ? TMARC(r.marcText) : ATMARC(r.marcText);
        // This has to come before the general status test. TooLong is also not Ok, so in the other
        // order these rows would be listed under noRecordRows and the notes would give the wrong
        // reason.
        if (record.status() == MarcStatus::TooLong) {
            out.tooLongRows.append(r.row);
            continue;
        }
        if (record.MarcStr().isEmpty() || record.status() != MarcStatus::Ok || !LooksLikeIsoRecord(record.MarcStr())) {
            out.noRecordRows.append(r.row);
            continue;
        }
        if (wide) {
            // The units are copied as they lie in memory, two bytes each. That agrees with the FF
            // FE mark at the start of the file on a little-endian machine.
            out.data += QByteArray(reinterpret_cast<const char *>(record.MarcStr().utf16()), 2 * record.MarcStr().size());
        } else {
            qsizetype subs = 0;
            out.data += cp949Encode(record.MarcStr(), &subs);
            // A row is listed once however many of its characters were replaced; the count goes
            // into substitutions. A record with three such characters adds 3 there and one entry
            // here.
            if (subs) {
                out.substitutions += subs;
                out.substitutionRows.append(r.row);
            }
        }
        // Reached just by records whose bytes were appended, since the left-out ones have already
        // gone on to the next row.
        ++out.written;
    }
    return out;
}

// Runs each text alone in both encodings, then the whole list in one call, and compares with
// recordClassFile. The single runs show which text differs; the joint run catches state carried
// from one record to the next.
TEST(MarcFileWriter, RecordsMatchTheRecordClassesByteForByte)
{
    // One repeat is 17 characters, 12 of them Hangul, so 29 CP949 bytes. 22 repeats give 374
    // UTF-16 units but 638 bytes, which makes a length counted in the wrong unit show up clearly.
    const QString hangulNote = QStringLiteral("요약 내용을 적은 주기입니다. ").repeated(22);
    // The ISO 2709 separators for subfield, field and record. Some cases put them straight into
    // the cell text, where the writer must treat them just as the record classes do.
    const QString us(QChar(0x1F)), rs(QChar(0x1E)), gs(QChar(0x1D));
    // The length cases stand on both sides of the field limit. Indicators, $a and terminator take
    // 5 bytes, so 9,994 letters give 9,999 and 9,995 give 10,000. Hangul moves in steps of two:
    // 4,997 syllables give 9,999 bytes and 4,998 give 10,001. As UTF-16 the same Hangul fields are
    // about half as long and fit, so one text can be kept in one encoding and left out in the
    // other.
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"plain", threeRecords()[0]},
        {"hangul note", QStringLiteral("000nam k\r\n001KMO1%\r\n24510$a바다 /$d저자%\r\n520  $a%1%\r\n").arg(hangulNote)},
        {"characters cp949 lacks", QString::fromUtf8("000nam k\r\n24510$aCaf\xC3\xA9 \xE2\x80\x94 \xF0\xA0\x80\x80 x%\r\n"
                                                     "500  $a\xF0\x9F\x98\x80\xE2\x80\x94%\r\n")},
        {"lone surrogates", QStringLiteral("000nam k\r\n500  $a") + QChar(0xD800) + QStringLiteral("a") + QChar(0xDC00) +
                                QStringLiteral("%\r\n500  $b") + QChar(0xD801) + QStringLiteral("\r\n")},
        {"hanja and symbols", QStringLiteral("000nam k\r\n24510$a漢字 ※ ① ㄱ%\r\n")},
        {"iso marks in the text", QStringLiteral("000nam k\r\n24510") + us + QStringLiteral("a제목") + us +
                                      QStringLiteral("d저자") + rs + QStringLiteral("\r\n650 8$a주제") + gs},
        {"record end on the last field", QStringLiteral("000nam k\r\n245  $a제목%&\r\n")},
        {"record end without terminator", QStringLiteral("000nam k\r\n245  $a제목&")},
        {"two terminators", QStringLiteral("000nam k\r\n245  $a제목%%\r\n")},
        {"no terminators, lone line ends", QStringLiteral("000nam k\r245  $a제목\n260  $a서울\r\n\r\n")},
        {"short, blank and empty lines", QStringLiteral("000nam k\r\n24\r\n   \r\n\t \r\n\r\n245 \r\n500  $a주기%\r\n")},
        {"two leader lines", QStringLiteral("000nam k\r\n245  $a제목%\r\n000cem a\r\n")},
        {"short leader", QStringLiteral("000n\r\n245  $a제목%\r\n")},
        {"leader of marks", QStringLiteral("000") + us + rs + gs + QStringLiteral("가나\r\n245  $a제목%\r\n")},
        {"hangul leader", QStringLiteral("000가am k\r\n245  $a제목%\r\n")},
        {"upper-case leader", QStringLiteral("000Nam k\r\n245  $a제목%\r\n")},
        {"no leader", QStringLiteral("245  $a제목%\r\n260  $b출판사%\r\n")},
        {"hangul and marks in tags", QStringLiteral("000nam k\r\n가나다$a제목%\r\n2") + us + QStringLiteral("5  $a값%\r\n")},
        {"dollar and percent only", QStringLiteral("000nam k\r\n500  $$%%$\r\n")},
        {"field of 9999 bytes", QStringLiteral("000nam k\r\n520  $a%1%\r\n").arg(QString(9994, u'x'))},
        {"field of 10000 bytes", QStringLiteral("000nam k\r\n520  $a%1%\r\n").arg(QString(9995, u'x'))},
        {"hangul field of 9999 bytes", QStringLiteral("000nam k\r\n520  $a%1%\r\n").arg(QString(4997, u'가'))},
        {"hangul field of 10001 bytes", QStringLiteral("000nam k\r\n520  $a%1%\r\n").arg(QString(4998, u'가'))},
        {"record over 99999 bytes", QStringLiteral("000nam k\r\n") + QStringLiteral("500  $a%1%\r\n").arg(QString(4500, u'가')).repeated(12)},
        {"iso record in the cell", isoRecord(threeRecords()[1], [](const QString &s) { return s.size(); })},
        {"damaged iso record", QStringLiteral("00099nam  2200025   4500")},
        {"spaces only", QStringLiteral(" \r\n\t\u3000")},
        {"empty", QString()},
    };
    QList<MarcOutRow> all;
    for (const auto &c : cases) {
        // Row 7 is unlike the list position 0, so a writer that reported the position would be
        // found out.
        const QList<MarcOutRow> one = {{7, c.text}};
        // The size is read before the append, so the joint list is numbered from 1 in the order of
        // the table.
        all.append({int(all.size()) + 1, c.text});
        for (int item : {MarcFileAnsi, MarcFileUnicode}) {
            const MarcOutput expected = recordClassFile(one, item);
            const MarcOutput got = BuildMarcExchangeFile(one, item);
            EXPECT_EQ(got.data, expected.data) << c.name << " item " << item;
            EXPECT_EQ(got.written, expected.written) << c.name;
            EXPECT_EQ(got.substitutions, expected.substitutions) << c.name;
            EXPECT_EQ(got.tooLongRows, expected.tooLongRows) << c.name;
            EXPECT_EQ(got.noRecordRows, expected.noRecordRows) << c.name;
        }
    }
    // All at once: what a left-out record leaves behind must not reach the next one.
    for (int item : {MarcFileAnsi, MarcFileUtf16}) {
        const MarcOutput expected = recordClassFile(all, item);
        const MarcOutput got = BuildMarcExchangeFile(all, item);
        EXPECT_EQ(got.data, expected.data) << item;
        // The notes bring the left-out rows into the joint comparison, so the single row lists for
        // those aren't compared again here.
        EXPECT_EQ(got.notes(), expected.notes()) << item;
        EXPECT_EQ(got.substitutionRows, expected.substitutionRows) << item;
    }
}

TEST(MarcFileWriter, YazReadsOurAnsiFile)
{
    // An outside program gives a second opinion on the format, one that shares no code with the
    // reader used by readBack. Where it isn't found on the path, the test is skipped and not
    // failed.
    const QString yaz = QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump"));
    if (yaz.isEmpty())
        GTEST_SKIP() << "yaz-marcdump is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.mrc"));
    writeFileAtomically(path, BuildMarcExchangeFile(rowsOf(threeRecords()), MarcFileAnsi).data);
    QProcess p;
    p.start(yaz, {QStringLiteral("-i"), QStringLiteral("marc"), QStringLiteral("-o"), QStringLiteral("line"), path});
    // A program that can't start or runs past 30 seconds ends the test here, because the exit code
    // and output below would mean nothing.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    int records = 0, fields = 0;
    for (const QByteArray &l : lines) {
        if (l.isEmpty())
            continue;
        // A leader line begins with the five-digit record length followed by the status letter, as
        // in "00245nam". A field line begins with a three-digit tag and a space, so it falls to
        // the other count.
        if (l.size() >= 5 && l.left(5).toInt() > 0 && l.at(5) >= 'a' && l.at(5) <= 'z')
            ++records;
        else
            ++fields;
    }
    EXPECT_EQ(records, 3);
    EXPECT_EQ(fields, 4 + 3 + 3); // the field lines of the three records
    // Complaints about the structure would go to the error stream, so the record and field counts
    // alone aren't enough.
    EXPECT_TRUE(p.readAllStandardError().isEmpty());
}

TEST(MarcFileWriter, ProofSheetEndings)
{
    // An entry is the trimmed text without its end mark and one field end, followed by the chosen
    // mark. So "제목%&" becomes "제목&", while "제목%%" loses a single "%" and becomes "제목%&". Blanks
    // before the leader go too, and an empty text still yields the mark.
    const struct {
        const char *text, *mark, *entry;
    } cases[] = {
        {"000nam k\r\n245  $a제목%\r\n", "&", "000nam k\r\n245  $a제목&"},
        {"000nam k\r\n245  $a제목%&\r\n", "&", "000nam k\r\n245  $a제목&"},
        {"000nam k\r\n245  $a제목%↔", "↔", "000nam k\r\n245  $a제목↔"},
        {"000nam k\r\n245  $a제목", "&", "000nam k\r\n245  $a제목&"}, // no mark: no data character lost
        {"  000nam k\r\n245  $a제목%%\r\n\r\n", "&", "000nam k\r\n245  $a제목%&"},
        {"", "&", "&"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProofSheetEntry(QString::fromUtf8(c.text), QString::fromUtf8(c.mark)), QString::fromUtf8(c.entry))
            << c.text;
    const MarcOutput ansi = BuildProofSheet(rowsOf(threeRecords().mid(0, 2)), MarcFileAnsi, QStringLiteral("&"));
    // The blank line stands ahead of each entry, the first one included, and nothing follows the
    // last mark.
    const QString expected = QStringLiteral("\r\n\r\n") + ProofSheetEntry(threeRecords()[0], "&") +
                             QStringLiteral("\r\n\r\n") + ProofSheetEntry(threeRecords()[1], "&");
    EXPECT_EQ(ansi.data, cp949Encode(expected));
    const MarcOutput wide = BuildProofSheet(rowsOf(threeRecords().mid(0, 2)), MarcFileUtf16, QStringLiteral("&"));
    // The first two bytes are the byte order mark, so the text is compared from the third on; the
    // mark is checked separately.
    EXPECT_EQ(wide.data.mid(2), QByteArray(reinterpret_cast<const char *>(expected.utf16()), expected.size() * 2));
    EXPECT_TRUE(wide.data.startsWith("\xFF\xFE"));
}

// Records what the writers show and answers as scripted.
class Prompts : public MarcSavePrompts {
public:
    // Messages, questions and the file dialog share one list, so a test can check their order as
    // well as their wording.
    QStringList shown;
    // Stays empty unless a test sets it, and an empty name is how the dialog reports that the user
    // cancelled.
    QString chosen;
    // Answers are used from the front. When none are left the reply is no, so a question a test
    // didn't expect refuses the overwrite.
    QList<bool> answers;
    void message(const QString &text) override { shown.append(QStringLiteral("msg:") + text); }
    bool askYesNo(const QString &text) override
    {
        shown.append(QStringLiteral("ask:") + text);
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    QString saveFileName(const QString &, const QString &) override
    {
        shown.append(QStringLiteral("dialog"));
        return chosen;
    }
};

// A file that can't be opened gives empty bytes, the same as an empty file, so a missing output
// shows up as a failed comparison in the caller.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The steps depend on each other: the third save creates out.mrc, and the two after it need that
// file to be asked about overwriting.
TEST(MarcFileWriter, ExchangeFileStepsAndQuestions)
{
    QTemporaryDir dir;
    const MarcSaveNaming list{QStringLiteral("mrc"), false, {}, {}};
    Prompts none;
    // With no rows the save stops at the message; neither the type message nor the dialog may
    // appear.
    EXPECT_FALSE(SaveMarcFile({}, MarcFileAnsi, list, none));
    EXPECT_EQ(none.shown, QStringList{QStringLiteral("msg:다운로드 할 마크를 선택하지 않았습니다.")});

    Prompts cancel;
    EXPECT_FALSE(SaveMarcFile(rowsOf(threeRecords()), MarcFileUtf16, list, cancel));
    EXPECT_EQ(cancel.shown, (QStringList{QStringLiteral("msg:저장 파일 타입은 UTF16 입니다."), QStringLiteral("dialog")}));

    Prompts first;
    first.chosen = dir.filePath(QStringLiteral("out")); // the default extension is added
    EXPECT_TRUE(SaveMarcFile(rowsOf(threeRecords()), MarcFileAnsi, list, first));
    EXPECT_EQ(first.shown, (QStringList{QStringLiteral("msg:저장 파일 타입은 Ansi 입니다."), QStringLiteral("dialog"),
                                        QStringLiteral("msg:다운로드 완료")}));
    const QByteArray written = contents(dir.filePath(QStringLiteral("out.mrc")));
    EXPECT_EQ(readBack(written), threeRecords());

    Prompts no;
    no.chosen = dir.filePath(QStringLiteral("out.mrc"));
    no.answers = {false};
    // One record in UTF-16 would give quite different bytes from the three in CP949 on disk, so
    // equal contents below prove that a no leaves the file untouched.
    EXPECT_FALSE(SaveMarcFile(rowsOf(threeRecords().mid(0, 1)), MarcFileUnicode, list, no));
    EXPECT_EQ(no.shown.last(), QStringLiteral("ask:파일이 이미 존재합니다. 덮어쓰시겠습니까?"));
    EXPECT_EQ(contents(no.chosen), written);

    Prompts yes;
    yes.chosen = no.chosen;
    yes.answers = {true};
    QStringList texts = threeRecords();
    // é has no CP949 form, so this save has something to report. The note must follow the
    // completion text in the same message, after a line break, and not come as a second box.
    texts[0] += QStringLiteral("500  $aé%\r\n");
    EXPECT_TRUE(SaveMarcFile(rowsOf(texts), MarcFileAnsi, list, yes));
    EXPECT_EQ(yes.shown.last(), QStringLiteral("msg:다운로드 완료\nCP949로 저장할 수 없는 문자 1개를 '?'로 저장했습니다 (행: 1)"));
    EXPECT_NE(contents(no.chosen), written);
}

TEST(MarcFileWriter, ProofSheetQuestionAndNaming)
{
    QTemporaryDir dir;
    // The second member set to true makes the extension go on even where the chosen name already
    // has it.
    const MarcSaveNaming upload{QStringLiteral("txt"), true, {}, {}};
    Prompts p;
    p.chosen = dir.filePath(QStringLiteral("sheet.txt"));
    EXPECT_TRUE(SaveProofSheet(rowsOf(threeRecords()), MarcFileAnsi, upload, QStringLiteral("&"), p));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("sheet.txt.txt")))); // always appended
    // Unlike SaveMarcFile, the proof sheet shows no message about the file type before the dialog.
    EXPECT_EQ(p.shown, (QStringList{QStringLiteral("dialog"), QStringLiteral("msg:다운로드 완료")}));
    Prompts again;
    // The chosen name sheet.txt doesn't exist itself; the first save made sheet.txt.txt. The
    // question therefore appears just when the check is made on the finished name.
    again.chosen = p.chosen;
    again.answers = {false};
    EXPECT_FALSE(SaveProofSheet(rowsOf(threeRecords()), MarcFileAnsi, upload, QStringLiteral("&"), again));
    EXPECT_EQ(again.shown.last(), QStringLiteral("ask:동일한 파일이 존재합니다. 덮어쓰시겠습니까?"));

    // Without the flag the extension is added where the name has none, so "a.dat" stays as chosen.
    // With it, "a.mrc" becomes "a.mrc.mrc".
    const struct {
        const char *chosen, *ext;
        bool always;
        const char *name;
    } names[] = {{"/t/a", "mrc", false, "/t/a.mrc"}, {"/t/a.dat", "mrc", false, "/t/a.dat"},
                 {"/t/a.mrc", "mrc", true, "/t/a.mrc.mrc"}, {"/t/a", "txt", true, "/t/a.txt"}};
    for (const auto &n : names)
        EXPECT_EQ(MarcOutputFileName(QString::fromUtf8(n.chosen), {QString::fromUtf8(n.ext), n.always, {}, {}}),
                  QString::fromUtf8(n.name));
}

TEST(MarcFileWriter, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    Prompts p;
    // The folder "missing" is never created, so the write can't succeed. The error must reach the
    // caller as FileError, and the completion message must not have been shown before it.
    p.chosen = dir.filePath(QStringLiteral("missing/out.mrc"));
    EXPECT_THROW(SaveMarcFile(rowsOf(threeRecords()), MarcFileAnsi, {QStringLiteral("mrc"), false, {}, {}}, p), FileError);
    EXPECT_FALSE(p.shown.contains(QStringLiteral("msg:다운로드 완료")));
}

} // namespace
