// The second store's download: stored records read in whatever unit their lengths count, the 040,
// 049 and 020 options, the stops before any file, and CP949 records that read back.
#include "core/cp949.h"
#include "core/marc_text_lines.h"
#include "marclist/files/marc_file_reader.h"
#include "marclist/model/kv_marc_download.h"
#include "tests/marclist/files_test_support.h"

#include <gtest/gtest.h>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// The unit in which a stored record's lengths are counted. For 토지 that is 2 in UTF-16, 4 in CP949
// and 6 in UTF-8, so a record with Hangul can be cut correctly with just one of them.
enum class Stored { Utf16, Cp949, Utf8, Broken };

// A record as the store holds it: ISO text whose lengths count `unit`.
QString stored(const QString &marcText, Stored unit)
{
    switch (unit) {
    case Stored::Utf16:
        return isoRecord(marcText, [](const QString &s) { return s.size(); });
    case Stored::Cp949:
        // The whole record goes through CP949 and back, so a character that encoding lacks is
        // already a '?' in the stored text and agrees with the byte lengths counted for it.
        return cp949Decode(cp949Encode(isoRecord(marcText, [](const QString &s) { return cp949Encode(s).size(); })));
    case Stored::Utf8:
        return isoRecord(marcText, [](const QString &s) { return s.toUtf8().size(); });
    case Stored::Broken:
        // Every length three units too long: no unit fits.
        return isoRecord(marcText, [](const QString &s) { return s.size() + 3; });
    }
    return {};
}

// The records of a CP949 output, each without its leader line; fails on a damaged record.
QList<QStringList> readBack(const QByteArray &data)
{
    QList<QStringList> out;
    MarcReadReport report;
    QByteArray body = data;
    // The output closes with a CR LF that belongs to no record. It is checked and then taken off,
    // so that the reader gets the records without a tail.
    EXPECT_TRUE(body.endsWith("\r\n"));
    body.chop(2);
    ParseMarcFile(LoadMarcData(body, false), report,
                  [&](const MarcFileRecord &r, int) { out.append(splitMarcLines(RawMarcOf(r)).mid(1)); });
    // Doesn't stop the caller, so the fields that were read can still be compared after a damaged
    // record is found.
    EXPECT_EQ(report.damaged(), 0);
    return out;
}

const QString kLeader = QStringLiteral("000nam k");

// Puts the common leader in front, so the cases list fields alone. readBack drops the leader line
// again, which lets the same lists serve as input and as expectation.
QString text(const QStringList &fields)
{
    return joinMarcLines(QStringList{kLeader} + fields);
}

// Has a field for each option to work on: two 020 lines to tell the first from the second, and old
// 040 and 049 lines whose values must be seen to change.
const QStringList kFull = {QStringLiteral("001KMO000001%"), QStringLiteral("020  $a8937460882$c15000%"),
                           QStringLiteral("020  $a9788937460883%"), QStringLiteral("040  $aOLDAG%"),
                           QStringLiteral("049  $aXX$lOLD001%"), QStringLiteral("245  $a토지 /$d박경리%")};
// Has neither 040 nor 049 but goes on to 245, so an added field has a place to go in front of.
const QStringList kNo040 = {QStringLiteral("001KMO000002%"), QStringLiteral("020  $a8937460882%"),
                            QStringLiteral("245  $a토지%")};
// Ends at 020, so no line marks the place where a 040 would be inserted.
const QStringList kLow = {QStringLiteral("001KMO000003%"), QStringLiteral("020  $a8937460882%")};

} // namespace

TEST(KvDownload, RecordsOfEveryUnitAndTheOptions)
{
    // The same number stands in the first 020 of the records and in the third part of the
    // registration lines, which is how a row finds its line.
    const QString isbn = QStringLiteral("8937460882");
    // A registration line has three parts divided by bars. "07 | EM0001 | 8937460882" gives "049
    // $a07$lEM0001%". A dash or an empty part leaves out its subfield, so "-" first gives
    // "$lEM0001" alone. With dashes in both, the old 049 is kept. The agency is trimmed before it
    // goes into the 040. The last option drops the first 020 and keeps the second.
    const struct Case {
        const char *name;
        QStringList fields;
        Stored unit;
        QString srhIsbn;
        KvDownloadOptions options;
        QStringList expected; // the record's fields as written; empty: the row is left out
    } cases[] = {
        {"Utf16LengthsHangul", kFull, Stored::Utf16, isbn, {}, kFull},
        {"Cp949Lengths", kFull, Stored::Cp949, isbn, {}, kFull},
        {"Utf8Lengths", kFull, Stored::Utf8, isbn, {}, kFull},
        {"BrokenIsLeftOut", kFull, Stored::Broken, isbn, {}, {}},
        {"Replace040", kFull, Stored::Utf16, isbn, {true, QStringLiteral(" NEWAG "), false, {}, false},
         {kFull[0], kFull[1], kFull[2], QStringLiteral("040  $aNEWAG%"), kFull[4], kFull[5]}},
        {"Insert040BeforeTheFirstTagAbove40", kNo040, Stored::Cp949, isbn, {true, QStringLiteral("AG"), false, {}, false},
         {kNo040[0], kNo040[1], QStringLiteral("040  $aAG%"), kNo040[2]}},
        {"No040WhenNoTagAbove40", kLow, Stored::Utf16, isbn, {true, QStringLiteral("AG"), false, {}, false}, kLow},
        {"Registration0749", kFull, Stored::Utf16, isbn,
         {false, {}, true, {QStringLiteral("11 | A1 | 9791100000000"), QStringLiteral("07 | EM0001 | 8937460882")}, false},
         {kFull[0], kFull[1], kFull[2], kFull[3], QStringLiteral("049  $a07$lEM0001%"), kFull[5]}},
        {"RegistrationWithoutAgency", kFull, Stored::Utf16, isbn,
         {false, {}, true, {QStringLiteral("- | EM0001 | 8937460882")}, false},
         {kFull[0], kFull[1], kFull[2], kFull[3], QStringLiteral("049  $lEM0001%"), kFull[5]}},
        {"RegistrationEmptyNumberCountsAsDash", kFull, Stored::Utf16, isbn,
         {false, {}, true, {QStringLiteral("07 |  | 8937460882")}, false},
         {kFull[0], kFull[1], kFull[2], kFull[3], QStringLiteral("049  $a07%"), kFull[5]}},
        {"RegistrationBothDashKeeps049", kFull, Stored::Utf16, isbn,
         {false, {}, true, {QStringLiteral("- | - | 8937460882")}, false}, kFull},
        {"RegistrationAddedWithout049", kNo040, Stored::Utf16, isbn,
         {false, {}, true, {QStringLiteral("07 | EM0001 | 8937460882")}, false},
         {kNo040[0], kNo040[1], QStringLiteral("049  $a07$lEM0001%"), kNo040[2]}},
        {"EmptySrhIsbnMatchesNoLine", kFull, Stored::Utf16, QString(),
         {false, {}, true, {QStringLiteral("07 | EM0001 | 8937460882")}, false}, kFull},
        {"Second020Stays", kFull, Stored::Utf16, isbn, {false, {}, false, {}, true},
         {kFull[0], kFull[2], kFull[3], kFull[4], kFull[5]}},
        {"AllThree", kFull, Stored::Cp949, isbn,
         {true, QStringLiteral("AG"), true, {QStringLiteral("07 | EM0001 | 8937460882")}, true},
         {kFull[0], kFull[2], QStringLiteral("040  $aAG%"), QStringLiteral("049  $a07$lEM0001%"), kFull[5]}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Row 4 is the sole row in the list, so the reports below must carry the number given and
        // not a position.
        const KvDownload d = BuildKvDownload({{4, c.srhIsbn, stored(text(c.fields), c.unit)}}, c.options);
        // A record that can't be read must not stop the download; it is left out and told in the
        // notes.
        EXPECT_EQ(d.stopMessage, QString());
        if (c.expected.isEmpty()) {
            EXPECT_EQ(d.output.written, 0);
            EXPECT_EQ(d.output.noRecordRows, QList<int>{4});
            EXPECT_TRUE(d.output.notes().contains(QStringLiteral("(행: 4)")));
            // Nothing was written for this row, so there are no bytes to read back.
            continue;
        }
        EXPECT_EQ(d.output.written, 1);
        EXPECT_EQ(readBack(d.output.data), QList<QStringList>{c.expected});
        // CP949 lengths: the first five bytes are the record's byte count, then one CR LF.
        EXPECT_EQ(d.output.data.left(5).toInt(), d.output.data.size() - 2);
    }
}

TEST(KvDownload, StopsBeforeAnyFile)
{
    // The record itself is sound, so the stops below come from the registration lines alone.
    const QString good = stored(text(kFull), Stored::Utf16);
    // Blank lines count as no list at all. In the last case the first line carries another ISBN
    // and is passed over. The second holds the wanted one but has no bar, so it can't be divided,
    // and the message gives its number counted from 1 along with its text.
    const struct {
        const char *name;
        QStringList regLines;
        QString message;
    } cases[] = {
        {"EmptyList", {}, kv_download_text::needRegistration()},
        {"BlankLinesOnly", {QString(), QStringLiteral("  ")}, kv_download_text::needRegistration()},
        {"MatchedLineOfOnePart", {QStringLiteral("07|A|9791100000000"), QStringLiteral("07 8937460882")},
         kv_download_text::needRegistration() + QStringLiteral("\n(등록번호 2번째 줄: 07 8937460882)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KvDownloadOptions o;
        o.set049 = true;
        o.regLines = c.regLines;
        const KvDownload d = BuildKvDownload({{1, QStringLiteral("8937460882"), good}}, o);
        EXPECT_EQ(d.stopMessage, c.message);
        // The output must be empty as well as the message set, so that a caller has nothing to
        // save after a stop.
        EXPECT_TRUE(d.output.data.isEmpty());
    }
    // A line the 040 walk reaches whose tag is no number ends the download.
    KvDownloadOptions o;
    o.set040 = true;
    o.agency = QStringLiteral("AG");
    // The 001 line is passed, then "ABC" can't be compared with 40. Here the download ends with an
    // exception and not with a stop message.
    const QString odd = stored(text({QStringLiteral("001KMO%"), QStringLiteral("ABC  $ax%")}), Stored::Utf16);
    EXPECT_THROW(BuildKvDownload({{1, {}, odd}}, o), ConversionError);
}

TEST(KvDownload, LackingCharactersAreToldAndEveryRowKeepsItsOrder)
{
    // The dash has no CP949 form although the store can hold it in UTF-16, so reading the record
    // succeeds and the loss occurs on writing.
    const QStringList dash = {QStringLiteral("001KMO000009%"), QStringLiteral("245  $a앞—뒤%")};
    // The unreadable record stands between two good ones, so row 3 shows that leaving one out
    // neither ends the run nor shifts the later row numbers.
    const KvDownload d = BuildKvDownload({{1, {}, stored(text(kLow), Stored::Utf8)},
                                          {2, {}, stored(text(kFull), Stored::Broken)},
                                          {3, {}, stored(text(dash), Stored::Utf16)}},
                                         {});
    EXPECT_EQ(d.output.written, 2);
    EXPECT_EQ(readBack(d.output.data),
              (QList<QStringList>{kLow, {dash[0], QStringLiteral("245  $a앞?뒤%")}}));
    EXPECT_EQ(d.output.substitutions, 1);
    // Both kinds of trouble must appear in one text, each with its own row: 3 for the replaced
    // character and 2 for the record left out.
    const QString notes = d.output.notes();
    EXPECT_TRUE(notes.contains(QStringLiteral("'?'로 저장했습니다 (행: 3)"))) << notes.toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("저장하지 않았습니다 (행: 2)"))) << notes.toStdString();
}
