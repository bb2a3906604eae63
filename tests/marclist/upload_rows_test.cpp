// The upload grid's rows from exchange files: the four encodings give one set of rows, cuts count
// the file's units without splitting a Hangul syllable, damaged or replaced-character records are
// flagged, and a corrected MARC text refills the row's other columns.
#include "marclist/model/upload_grid_rows.h"
#include "tests/marclist/files_test_support.h"

#include <gtest/gtest.h>

using namespace mossbank;
using namespace mossbank::test;

namespace {

QList<UploadGridRow> rowsOf(const QByteArray &bytes, bool utf8Box, bool regnum = false)
{
    const LoadedMarcFile file = LoadMarcData(bytes, utf8Box);
    MarcReadReport report;
    QList<UploadGridRow> rows;
    ParseMarcFile(file, report, [&](const MarcFileRecord &r, int row) { rows << UploadRowOf(file, r, row, regnum); });
    return rows;
}

TEST(UploadRows, FourEncodingsGiveOneSetOfRows)
{
    const QStringList texts = threeRecords();
    const QList<UploadGridRow> utf8 = rowsOf(fileBytes(texts, FileForm::Utf8), true);
    ASSERT_EQ(utf8.size(), 3);
    EXPECT_EQ(utf8[0].cells.mid(ucNo, 8),
              (QStringList{"1", "9788983972187", "1", "광장 ", "최인훈 지음", "문학과지성사", "2010", texts[0]}));
    EXPECT_EQ(utf8[2].cells[ucAuthor], QStringLiteral("지은이"));
    struct Case {
        const char *name;
        FileForm form;
        bool box;
    };
    const Case cases[] = {{"cp949", FileForm::Cp949, false}, {"utf-16le", FileForm::Utf16Le, false}, {"utf-16be", FileForm::Utf16Be, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<UploadGridRow> rows = rowsOf(fileBytes(texts, c.form), c.box);
        ASSERT_EQ(rows.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(rows[i].cells, utf8[i].cells);
            EXPECT_FALSE(rows[i].flagged);
        }
    }
}

TEST(UploadRows, CutsCountTheFilesUnitsAndKeepSyllablesWhole)
{
    // 245 $a of 100 syllables: 300 UTF-8 bytes, 200 CP949 bytes, 100 UTF-16 units; the cut is 250.
    const QString title(100, QChar(0xAC00));
    const QStringList texts{QStringLiteral("000nam k\r\n001X%\r\n24510$a%1%\r\n").arg(title)};
    struct Case {
        const char *name;
        FileForm form;
        bool box;
        int syllables;
    };
    const Case cases[] = {{"utf-8", FileForm::Utf8, true, 83}, {"cp949", FileForm::Cp949, false, 100}, {"utf-16", FileForm::Utf16Le, false, 100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<UploadGridRow> rows = rowsOf(fileBytes(texts, c.form), c.box);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].cells[ucTitle], title.left(c.syllables));
    }
}

TEST(UploadRows, DamagedAndReplacedRecordsAreFlaggedAndNeverUploaded)
{
    QByteArray bytes = fileBytes(threeRecords(), FileForm::Utf8);
    // Read as UTF-8 without the box: CP949 decoding of UTF-8 Hangul replaces characters.
    const QList<UploadGridRow> wrongBox = rowsOf(bytes, false);
    ASSERT_EQ(wrongBox.size(), 3);
    EXPECT_TRUE(wrongBox[0].flagged);
    EXPECT_TRUE(UploadRowFromCells(1, wrongBox[0].cells, wrongBox[0].flagged).flagged);
    // A directory entry pointing past the record.
    bytes = fileBytes({threeRecords()[1]}, FileForm::Utf8);
    bytes[24 + 3] = '9';
    const QList<UploadGridRow> damaged = rowsOf(bytes, true);
    ASSERT_EQ(damaged.size(), 1);
    EXPECT_TRUE(damaged[0].flagged);
}

TEST(UploadRows, ACorrectedTextRefillsTheOtherColumns)
{
    QStringList cells = rowsOf(fileBytes(threeRecords(), FileForm::Utf8), true)[0].cells;
    cells[ucRegnum] = QStringLiteral("kept");
    const QString fixed = QStringLiteral("000nam k\r\n020  $a8983972181%\r\n24510$a새 서명 /$c새 저자%\r\n041  $akorlongcode%\r\n");
    RefillUploadRow(cells, fixed, false);
    // The ISBN is the record's key: an ISBN-10 as its ISBN-13.
    EXPECT_EQ(cells.mid(ucNo, 8), (QStringList{"1", "9788983972187", "1", "새 서명 ", "새 저자", "", "", fixed}));
    EXPECT_EQ(cells[ucLang], QStringLiteral("kor"));
    EXPECT_EQ(cells[ucRegnum], QStringLiteral("kept"));
}

// 020 $a typed with hyphens, spaces, full-width digits or dashes gives the whole ISBN, never the
// part before the first hyphen; $z stands in when $a holds none; other text is kept whole.
TEST(UploadRows, TheIsbnColumnIsTheWholeIsbnHoweverTyped)
{
    const struct {
        const char *lines; // the 020 line(s)
        const char *isbn, *gubun;
    } cases[] = {
        {"020  $a978-89-12345-67-9 :$c\\15000%", "9788912345679", "1"},
        {"020  $a89-12345-67-2%", "9788912345679", "1"},
        {"020  $a978-0-306-40615-7 (pbk.)%", "9780306406157", "2"},
        {"020  $a９７８－８９－１２３４５－６７－９%", "9788912345679", "1"},
        {"020  $a978\u00a089\u00a012345\u00a067\u00a09\u3000%", "9788912345679", "1"},
        {"020  $a979–11–5500–000–7%", "9791155000007", "1"},
        {"020  $z89-12345-67-2%", "9788912345679", "1"},
        {"020  $aISBN 없음 :%", "ISBN없음", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        QStringList cells(ucColumnCount);
        RefillUploadRow(cells, QStringLiteral("000nam k\r\n") + QString::fromUtf8(c.lines) + QStringLiteral("\r\n24510$a서명%\r\n"), false);
        EXPECT_EQ(cells[ucIsbn], QString::fromUtf8(c.isbn));
        EXPECT_EQ(cells[ucGubun], QString::fromUtf8(c.gubun));
    }
}

} // namespace
