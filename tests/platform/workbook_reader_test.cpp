// The workbook reader on files written by openpyxl and xlwt (and a few parts written by hand for
// what those tools never write), and LoadExcelToGrid with its callers' settings.
#include "platform/widgets/grid.h"
#include "platform/widgets/load_excel_to_grid.h"
#include "platform/workbook_reader.h"
#include "tests/support/make_workbook.h"
#include "tests/support/make_zip.h"
#include "tests/support/peak_memory.h"
#include "tests/support/scripted_dialogs.h"

#include <QTemporaryDir>
#include <cctype>
#include <cmath>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <gtest/gtest.h>

using namespace mossbank;

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(MOSSBANK_SOURCE_DIR "/tests/fixtures/workbooks/") + QString::fromUtf8(name);
}

struct CellCase {
    const char *file;
    int row, col;
    const char *text;
};

class WorkbookCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(WorkbookCells, GiveTheTextTheSheetShows)
{
    const CellCase &c = GetParam();
    const WorkbookTable table = ReadFirstWorksheet(fixture(c.file));
    ASSERT_EQ(table.error.toStdString(), "");
    EXPECT_EQ(table.cell(c.row, c.col).toStdString(), c.text) << c.file << " R" << c.row << "C" << c.col;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WorkbookCells,
    ::testing::Values(
        // openpyxl: numbers, text that looks like numbers, dates, booleans, errors, merged cells
        CellCase{"book_list.xlsx", 1, 2, "ISBN"}, CellCase{"book_list.xlsx", 2, 2, "9788983972187"},
        CellCase{"book_list.xlsx", 3, 2, "9788983972194"}, CellCase{"book_list.xlsx", 2, 4, "000123"},
        CellCase{"book_list.xlsx", 3, 4, "123"}, CellCase{"book_list.xlsx", 3, 5, "15000.5"},
        CellCase{"book_list.xlsx", 2, 5, "₩15,000"}, CellCase{"book_list.xlsx", 2, 8, "2024-03-05"},
        CellCase{"book_list.xlsx", 3, 8, "2024-03-05 13:45:30"}, CellCase{"book_list.xlsx", 2, 9, "TRUE"},
        CellCase{"book_list.xlsx", 3, 9, "#N/A"}, CellCase{"book_list.xlsx", 2, 10, "0.3"},
        CellCase{"book_list.xlsx", 3, 10, "123456789012346000"}, CellCase{"book_list.xlsx", 4, 1, ""},
        CellCase{"book_list.xlsx", 5, 2, "8983972181"}, CellCase{"book_list.xlsx", 7, 1, "병합"},
        CellCase{"book_list.xlsx", 7, 2, ""}, CellCase{"book_list.xlsx", 8, 1, ""},
        // written by hand: rich runs without phonetic runs, escapes, inline strings, cached formula
        // values, date formats built in and custom, a chart sheet listed first
        CellCase{"handmade.xlsx", 1, 1, "평문"}, CellCase{"handmade.xlsx", 1, 2, "굵은 글씨"},
        CellCase{"handmade.xlsx", 1, 3, "줄\r바꿈_x0041_"}, CellCase{"handmade.xlsx", 2, 1, "인라인문자"},
        CellCase{"handmade.xlsx", 2, 2, "인라인문자!"}, CellCase{"handmade.xlsx", 2, 3, "2"},
        CellCase{"handmade.xlsx", 2, 4, "2024-03-05"}, CellCase{"handmade.xlsx", 2, 5, "2024-03-05 12:00:00"},
        CellCase{"handmade.xlsx", 2, 6, "1234.5"}, CellCase{"handmade.xlsx", 2, 7, "#DIV/0!"},
        CellCase{"handmade.xlsx", 2, 8, "FALSE"}, CellCase{"handmade.xlsx", 3, 1, "1000"},
        CellCase{"handmade.xlsx", 3, 2, "0.3"}, CellCase{"handmade_1904.xlsx", 2, 4, "2028-03-06"},
        // the first sheet even when hidden; data from C3 read from A1
        CellCase{"hidden_first.xlsx", 1, 1, "숨긴 시트"}, CellCase{"from_c3.xlsx", 3, 3, "머리"},
        CellCase{"from_c3.xlsx", 6, 5, "끝"},
        // xlwt's .xls
        CellCase{"old_format.xls", 1, 4, "날짜"}, CellCase{"old_format.xls", 2, 1, "1"},
        CellCase{"old_format.xls", 2, 2, "9788983972187"}, CellCase{"old_format.xls", 2, 3, "첫째 책"},
        CellCase{"old_format.xls", 2, 4, "2024-03-05"}, CellCase{"old_format.xls", 3, 2, "000123"},
        CellCase{"old_format.xls", 3, 4, "15000.5"},
        // LibreOffice's .xls: formula results (number, text, TRUE/FALSE, error, date), constants
        CellCase{"formulas.xls", 1, 5, "두배"}, CellCase{"formulas.xls", 2, 2, "9788983972187"},
        CellCase{"formulas.xls", 2, 5, "30000"}, CellCase{"formulas.xls", 2, 6, "TRUE"},
        CellCase{"formulas.xls", 2, 7, "#DIV/0!"}, CellCase{"formulas.xls", 2, 8, "2024-03-05"},
        CellCase{"formulas.xls", 3, 5, "15000.75"}, CellCase{"formulas.xls", 3, 7, "#N/A"},
        CellCase{"formulas.xls", 3, 8, ""}, CellCase{"formulas.xls", 4, 5, "0.1"},
        // ... rewritten as Excel stores them: text results in STRING records, BOOLERR constants
        CellCase{"excel_cells.xls", 3, 2, "9788983972194"}, CellCase{"excel_cells.xls", 3, 3, "첫째 책 다음"},
        CellCase{"excel_cells.xls", 3, 6, "FALSE"}, CellCase{"excel_cells.xls", 4, 6, "TRUE"},
        CellCase{"excel_cells.xls", 4, 7, "#REF!"}, CellCase{"excel_cells.xls", 2, 5, "30000"},
        CellCase{"excel_cells.xls", 4, 3, "셋째 책"},
        // every cell kind of an .xls read by the record reader: shared strings, LABEL, RK (whole
        // and hundredths), MULRK, NUMBER, BOOLERR, dates and date-times
        CellCase{"cell_kinds.xls", 1, 1, "no"}, CellCase{"cell_kinds.xls", 2, 1, "1"},
        CellCase{"cell_kinds.xls", 2, 3, "첫째 책"}, CellCase{"cell_kinds.xls", 2, 4, "12.34"},
        CellCase{"cell_kinds.xls", 2, 5, "2024-03-05"}, CellCase{"cell_kinds.xls", 2, 6, "TRUE"},
        CellCase{"cell_kinds.xls", 3, 3, "둘째 책 (LABEL)"}, CellCase{"cell_kinds.xls", 3, 4, "15000.5"},
        CellCase{"cell_kinds.xls", 3, 5, "2024-03-05 13:45:30"}, CellCase{"cell_kinds.xls", 3, 6, "FALSE"},
        CellCase{"cell_kinds.xls", 4, 2, "0306406152"}, CellCase{"cell_kinds.xls", 4, 4, "0.3"},
        CellCase{"cell_kinds.xls", 5, 1, "10"}, CellCase{"cell_kinds.xls", 5, 4, "40.25"},
        // numbers under a format of zeros read zero-padded, as the sheet shows them; a fraction, a
        // number longer than the format and other formats keep the number's own digits
        CellCase{"cell_kinds.xls", 2, 2, "0306406152"}, CellCase{"cell_kinds.xls", 3, 2, "9788983972187"},
        CellCase{"cell_kinds.xls", 4, 3, "-00042"}, CellCase{"cell_kinds.xls", 4, 5, "12.5"},
        CellCase{"cell_kinds.xls", 5, 3, "00030"}, CellCase{"padded.xlsx", 1, 1, "0306406152"},
        CellCase{"padded.xlsx", 2, 1, "-00042"}, CellCase{"padded.xlsx", 3, 1, "12.5"},
        CellCase{"padded.xlsx", 4, 1, "1234567890123"}, CellCase{"padded.xlsx", 5, 1, "7"},
        CellCase{"padded.xlsx", 6, 1, "306406152"}, CellCase{"padded.xlsx", 7, 1, "0089"},
        CellCase{"padded.xlsx", 8, 1, "5"},
        // the last cell a sheet has
        CellCase{"last_cell.xlsx", 1048576, 16384, "끝"}),
    [](const auto &info) {
        std::string name = info.param.file;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name + "_R" + std::to_string(info.param.row) + "C" + std::to_string(info.param.col);
    });

TEST(WorkbookReader, UsedRangeRunsFromA1ToTheLastValue)
{
    const struct {
        const char *file;
        int rows, cols;
    } cases[] = {{"book_list.xlsx", 7, 10}, {"from_c3.xlsx", 6, 5}, {"header_only.xlsx", 1, 2},
                 {"empty_sheet.xlsx", 0, 0}, {"old_format.xls", 3, 4}, {"handmade.xlsx", 3, 8}};
    for (const auto &c : cases) {
        const WorkbookTable table = ReadFirstWorksheet(fixture(c.file));
        EXPECT_EQ(table.error.toStdString(), "") << c.file;
        EXPECT_EQ(table.rowCount, c.rows) << c.file;
        EXPECT_EQ(table.colCount, c.cols) << c.file;
    }
}

TEST(WorkbookReader, NonWorkbooksGiveAReasonAndNoCrash)
{
    for (const char *name : {"text_renamed.xlsx", "broken_zip.xlsx", "broken_ole.xls", "empty.xlsx", "missing.xlsx"}) {
        const WorkbookTable table = ReadFirstWorksheet(fixture(name));
        EXPECT_FALSE(table.error.isEmpty()) << name;
        EXPECT_EQ(table.rowCount, 0) << name;
    }
    // Broken XML in the sheet: the rows read before the fault stay.
    const WorkbookTable broken = ReadFirstWorksheet(fixture("broken_xml.xlsx"));
    EXPECT_TRUE(broken.error.contains(QStringLiteral("XML"))) << broken.error.toStdString();
    EXPECT_EQ(broken.cell(1, 1), QStringLiteral("평문"));
}

TEST(WorkbookReader, LongFormulaTextOfAnXlsIsWhole)
{
    // 300 characters: the STRING record carries 100, a CONTINUE record the rest.
    const WorkbookTable table = ReadFirstWorksheet(fixture("excel_cells.xls"));
    ASSERT_EQ(table.error, QString());
    EXPECT_EQ(table.cell(4, 2), QStringLiteral("가나").repeated(150));
    EXPECT_EQ(table.rowCount, 4);
    EXPECT_EQ(table.colCount, 8);
}

TEST(WorkbookReader, SharedStringsOfAnXlsRunOnInContinueRecords)
{
    // 300 strings of 35 characters: the SST record and two CONTINUE records, a string split
    // across a seam.
    const WorkbookTable table = ReadFirstWorksheet(fixture("cell_kinds.xls"));
    ASSERT_EQ(table.error, QString());
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(table.cell(11 + i, 3),
                  QStringLiteral("%1 ").arg(i, 3, 10, QChar(u'0')) + QStringLiteral("가나다라마바사아자차").repeated(3))
            << "row " << 11 + i;
    EXPECT_EQ(table.rowCount, 310);
    EXPECT_EQ(table.colCount, 6);
}

TEST(WorkbookReader, XlsFixturesReadAsBefore)
{
    // Every cell of the older .xls fixtures, with the used range and the reason, as the reader
    // gave them before it read the records itself (golden files beside the fixtures).
    for (const char *name : {"old_format.xls", "formulas.xls", "excel_cells.xls", "broken_ole.xls", "encrypted.xls"}) {
        QFile golden(fixture(name) + QStringLiteral(".cells.txt"));
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << name;
        const QStringList lines = QString::fromUtf8(golden.readAll()).split(u'\n', Qt::SkipEmptyParts);
        const WorkbookTable t = ReadFirstWorksheet(fixture(name));
        ASSERT_FALSE(lines.isEmpty());
        const QStringList head = lines[0].split(u' ');
        EXPECT_EQ(t.rowCount, head.value(1).toInt()) << name;
        EXPECT_EQ(t.colCount, head.value(3).toInt()) << name;
        EXPECT_EQ(t.error.isEmpty(), lines[0].endsWith(QLatin1String("error "))) << name << ": " << t.error.toStdString();
        QStringList read;
        for (int r = 1; r <= t.rowCount; ++r)
            for (int c = 1; c <= t.colCount; ++c)
                if (!t.cell(r, c).isEmpty()) {
                    QString v = t.cell(r, c);
                    v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"))
                        .replace(u'\r', QStringLiteral("\\r")).replace(u'\t', QStringLiteral("\\t"));
                    read.append(WorkbookCellRef(r, c) + u'\t' + v);
                }
        EXPECT_EQ(read, lines.mid(1)) << name;
    }
}

TEST(WorkbookReader, DamagedXlsRecordsGiveAReason)
{
    // The workbook stream of cell_kinds.xls with one record's length or one index made wrong: the
    // rows before stay, the reason names the damage; nothing is read outside the records.
    QFile f(fixture("cell_kinds.xls"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.xls"));
    const auto readWith = [&](qsizetype at, const QByteArray &bytes) {
        QByteArray bad = good;
        bad.replace(at, bytes.size(), bytes);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bad);
        out.close();
        return ReadFirstWorksheet(path);
    };
    // The LABELSST of row 2's title: its index into the shared strings made far too large.
    const qsizetype labelSst = good.indexOf(QByteArray::fromHex("fd000a00010002"));
    ASSERT_GT(labelSst, 0);
    WorkbookTable t = readWith(labelSst + 4 + 6, QByteArray::fromHex("ffffff7f"));
    // An index past the strings leaves the cell empty and says which cell it is.
    EXPECT_EQ(t.error, QStringLiteral("공유 문자열 표에 없는 문자열을 가리키는 셀이 있습니다: C2"));
    EXPECT_EQ(t.cell(2, 3), QString());
    EXPECT_EQ(t.cell(3, 2), QStringLiteral("9788983972187"));
    // The LABEL record of row 3 made longer than the stream: the rows before stay, with a reason.
    qsizetype at = good.indexOf(QByteArray::fromHex("0402"));
    while (at >= 0 && good.mid(at + 4, 4) != QByteArray::fromHex("02000200"))
        at = good.indexOf(QByteArray::fromHex("0402"), at + 1);
    ASSERT_GT(at, 0);
    t = readWith(at + 2, QByteArray::fromHex("ffff"));
    EXPECT_EQ(t.error, QStringLiteral("엑셀 파일 구조가 손상되었습니다"));
    EXPECT_EQ(t.cell(2, 3), QStringLiteral("첫째 책"));
}

TEST(WorkbookReader, ReferencesPastTheLastCellStopTheReading)
{
    const struct {
        const char *file;
        const char *named; // in the reason
    } cases[] = {{"far_row.xlsx", "60000000"},
                 {"far_int.xlsx", "A99999999999"},
                 {"far_column.xlsx", "XFE2"},
                 {"far_row_number.xlsx", "3000000000"}};
    for (const auto &c : cases) {
        const WorkbookTable table = ReadFirstWorksheet(fixture(c.file));
        EXPECT_TRUE(table.error.contains(QString::fromLatin1(c.named))) << c.file << ": " << table.error.toStdString();
        EXPECT_EQ(table.rowCount, 1) << c.file; // the header read before stays
        EXPECT_EQ(table.cell(1, 1), QStringLiteral("ISBN")) << c.file;
    }
    // The last cell itself is read, and a far cell costs no more than a near one.
    const WorkbookTable last = ReadFirstWorksheet(fixture("last_cell.xlsx"));
    EXPECT_EQ(last.error, QString());
    EXPECT_EQ(last.rowCount, 1048576);
    EXPECT_EQ(last.colCount, 16384);
    EXPECT_EQ(last.cellCount, 3);
    EXPECT_EQ(WorkbookCellRef(1048576, 16384), QStringLiteral("XFD1048576"));
    EXPECT_EQ(WorkbookCellRef(3, 27), QStringLiteral("AA3"));
}

TEST(WorkbookReader, PasswordProtectedFilesSaySo)
{
    for (const char *name : {"encrypted.xls", "encrypted.xlsx"}) {
        const WorkbookTable table = ReadFirstWorksheet(fixture(name));
        EXPECT_EQ(table.error, QStringLiteral("암호로 보호된 파일입니다")) << name;
        EXPECT_EQ(table.rowCount, 0) << name;
    }
}

TEST(WorkbookReader, DamagedXlsNeverCrashes)
{
    // Cut and scribbled copies of an .xls: the compound-file and record readers meet every kind of
    // wrong sector number and length; each read ends with rows or a reason.
    QFile f(fixture("formulas.xls"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.xls"));
    auto read = [&](const QByteArray &bytes) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        const WorkbookTable t = ReadFirstWorksheet(path);
        EXPECT_TRUE(t.rowCount > 0 || !t.error.isEmpty());
    };
    for (qsizetype n = 8; n < good.size(); n += 509)
        read(good.left(n));
    for (qsizetype at = 0x2C; at < good.size(); at += 131) {
        for (char value : {'\xFF', '\x00', '\x7F'}) {
            QByteArray bad = good;
            bad[at] = value;
            read(bad);
        }
    }
}

TEST(WorkbookReader, KindIsToldByContentNotByName)
{
    QTemporaryDir dir;
    const QString xlsxAsXls = dir.filePath(QStringLiteral("really_xlsx.xls"));
    const QString xlsAsXlsx = dir.filePath(QStringLiteral("really_xls.xlsx"));
    ASSERT_TRUE(QFile::copy(fixture("book_list.xlsx"), xlsxAsXls));
    ASSERT_TRUE(QFile::copy(fixture("old_format.xls"), xlsAsXlsx));
    EXPECT_EQ(ReadFirstWorksheet(xlsxAsXls).cell(2, 2), QStringLiteral("9788983972187"));
    EXPECT_EQ(ReadFirstWorksheet(xlsAsXlsx).cell(2, 3), QStringLiteral("첫째 책"));
}

// An .xlsx of the parts a reader needs, each given as Python expression text for its bytes; the
// workbook lists `sheets` sheets, all of them on the one sheet part.
bool writeXlsx(const QString &path, const QString &sheet, const QString &styles = QString(),
               const QString &strings = QString(), int sheets = 1, const QString &workbookTail = QString())
{
    QString list;
    for (int i = 1; i <= sheets; ++i)
        list += QStringLiteral("<sheet name=\"S%1\" sheetId=\"%1\" r:id=\"rId1\"/>").arg(i);
    QList<QPair<QString, QString>> parts = {
        {"'xl/workbook.xml'",
         "b'<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"http://schemas."
         "openxmlformats.org/officeDocument/2006/relationships\"><sheets>" + list + "</sheets>" + workbookTail +
             "</workbook>'"},
        {"'xl/_rels/workbook.xml.rels'",
         "b'<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
         "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/></Relationships>'"},
        {"'xl/worksheets/sheet1.xml'", "b'<worksheet><sheetData>' + " + sheet + " + b'</sheetData></worksheet>'"}};
    if (!styles.isEmpty())
        parts.append({"'xl/styles.xml'", styles});
    if (!strings.isEmpty())
        parts.append({"'xl/sharedStrings.xml'", strings});
    return test::makeZip(path, parts);
}

// Numbers kept under an ISBN's number formats read as the sheet shows them: padded, hyphenated,
// more digits than places set before the first, a negative number padded too.
TEST(WorkbookReader, IsbnNumberFormatsReadAsShown)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("isbn.xlsx"));
    const QString styles = QStringLiteral(
        "b'<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"0000000000_ \"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"0-000-00000-0\"/>"
        "<numFmt numFmtId=\"166\" formatCode=\"0-000-00000-0;\\\\(0\\\\)\"/></numFmts>"
        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"166\"/></cellXfs>"
        "</styleSheet>'");
    const QString sheet = QStringLiteral(
        "b'<row r=\"1\"><c r=\"A1\" s=\"1\"><v>306406152</v></c><c r=\"B1\" s=\"2\"><v>306406152</v></c>"
        "<c r=\"C1\" s=\"3\"><v>306406152</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>-42</v></c><c r=\"B2\" s=\"2\"><v>9788983972187</v></c>"
        "<c r=\"C2\" s=\"3\"><v>-5</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" s=\"1\"><v>12.5</v></c><c r=\"B3\" s=\"2\"><v>7</v></c></row>'");
    ASSERT_TRUE(writeXlsx(path, sheet, styles));
    const WorkbookTable t = ReadFirstWorksheet(path);
    ASSERT_EQ(t.error, QString());
    const struct {
        int row, col;
        const char *text;
    } cells[] = {{1, 1, "0306406152"},       {1, 2, "0-306-40615-2"}, {1, 3, "0-306-40615-2"},
                 {2, 1, "-0000000042"},      {2, 2, "9788-983-97218-7"}, {2, 3, "-5"},
                 {3, 1, "12.5"},             {3, 2, "0-000-00000-7"}};
    for (const auto &c : cells)
        EXPECT_EQ(t.cell(c.row, c.col), QString::fromUtf8(c.text)) << WorkbookCellRef(c.row, c.col).toStdString();
}

// Small workbooks built to exhaust memory: each stops with a reason that says the bound is far
// above real workbooks, or reads in little memory; none takes more than its bound.
TEST(WorkbookReader, HostileWorkbooksStopWithAReasonInBoundedMemory)
{
    const QString zeros = QStringLiteral("b'<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"' + b'0' * 200000 + "
                                         "b'\"/></numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs>"
                                         "</styleSheet>'");
    const struct {
        const char *name;
        QString sheet, styles, strings;
        int sheets;
        bool allSheets; // read as the appending reader reads
        const char *reason; // start of the reason; "" for none
        qint64 maxMb;
    } cases[] = {
        {"a 200,000-zero number format on 2,000 cells",
         "b'<row r=\"1\">' + b'<c s=\"1\"><v>5</v></c>' * 2000 + b'</row>'", zeros, QString(), 1, false, "", 64},
        {"a sheet inflating past the part bound", "b' ' * (130 << 20)", QString(), QString(), 1, false,
         "통합 문서의 xl/worksheets/sheet1.xml 부분이 압축을 풀면 128 MB를 넘습니다 (실제 통합 문서보다 훨씬 큽니다)",
         400},
        {"a small sheet of 2.1 million cells", "(b'<row>' + b'<c><v>1</v></c>' * 100 + b'</row>') * 21000", QString(),
         QString(), 1, false,
         "값이 있는 셀이 2000000개를 넘습니다 (실제 통합 문서보다 훨씬 많습니다): A20001에서 멈춤", 400},
        {"2.1 million empty shared strings", "b''", QString(), "b'<sst>' + b'<si/>' * 2100000 + b'</sst>'", 1, false,
         "공유 문자열이 2000000개를 넘습니다", 200},
        {"one sheet part named by 494 sheets", "(b'<row>' + b'<c><v>1</v></c>' * 100 + b'</row>') * 100", QString(),
         QString(), 494, true, "통합 문서의 시트 S2이(가) 다른 시트와 같은 부분(xl/worksheets/sheet1.xml)을 가리킵니다",
         100},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("hostile.xlsx"));
        ASSERT_TRUE(writeXlsx(path, c.sheet, c.styles, c.strings, c.sheets));
        // The reason, and the first cell's length and start, from the measured run.
        const test::PeakMemory peak = test::peakMemoryOf([&] {
            if (c.allSheets)
                return ReadWorkbookValues(path).error;
            const WorkbookTable t = ReadFirstWorksheet(path);
            return t.error + QStringLiteral("|%1|").arg(t.cell(1, 1).size()) + t.cell(1, 1).left(20);
        });
        std::cout << c.name << ": peak " << peak.kb / 1024 << " MB" << std::endl;
        EXPECT_TRUE(peak.finished);
        EXPECT_LT(peak.kb, c.maxMb * 1024);
        EXPECT_TRUE(peak.result.startsWith(QString::fromUtf8(c.reason))) << peak.result.left(300).toStdString();
        if (!*c.reason && !c.allSheets)
            EXPECT_EQ(peak.result, QStringLiteral("|1|5"));
    }
}

// A shared-string index past the table leaves its cell empty and names it; the other cells stay.
TEST(WorkbookReader, SharedStringPastTheTableIsNamed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("strings.xlsx"));
    ASSERT_TRUE(writeXlsx(path,
                          "b'<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row><row r=\"2\"><c r=\"B2\" t=\"s\"><v>7</v>"
                          "</c><c r=\"C2\" t=\"s\"><v>-1</v></c></row>'",
                          QString(), "b'<sst><si><t>ISBN</t></si></sst>'"));
    const WorkbookTable t = ReadFirstWorksheet(path);
    EXPECT_EQ(t.error, QStringLiteral("공유 문자열 표에 없는 문자열을 가리키는 셀이 있습니다: B2, C2"));
    EXPECT_EQ(t.cell(1, 1), QStringLiteral("ISBN"));
    EXPECT_EQ(t.cell(2, 2), QString());
}

// An ISBN column computed by formulas and saved by a writer that does not calculate: the cells
// without a cached result read as empty and are named as the .xls reader names them; cells with a
// result (an empty text result too) read as that result.
TEST(WorkbookReader, XlsxFormulasWithoutResultsAreNamed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formulas.xlsx"));
    ASSERT_TRUE(writeXlsx(path,
                          "b'<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>ISBN</t></is></c></row>"
                          "<row r=\"2\"><c r=\"A2\" t=\"str\"><f>B2&amp;\"\"</f><v>9788983972187</v></c></row>"
                          "<row r=\"3\"><c r=\"A3\"><f>B3*1</f></c></row>"
                          "<row r=\"4\"><c r=\"A4\" t=\"str\"><f t=\"shared\" ref=\"A4:A5\" si=\"0\">B4</f><v></v></c></row>"
                          "<row r=\"5\"><c r=\"A5\" t=\"str\"><f t=\"shared\" si=\"0\"/></c></row>'"));
    const WorkbookTable t = ReadFirstWorksheet(path);
    EXPECT_EQ(t.error, QStringLiteral("수식 결과를 읽을 수 없는 셀이 있습니다: A3, A5"));
    EXPECT_EQ(t.cell(2, 1), QStringLiteral("9788983972187"));
    EXPECT_EQ(t.cell(3, 1), QString());
    EXPECT_EQ(t.cell(4, 1), QString());
}

// Formula results a writer that does not calculate saved: openpyxl's empty <v> on a number cell, and
// XlsxWriter's 0 under a recalculation on opening. Each cell reads as empty and is named; the
// values beside them stay.
TEST(WorkbookReader, FormulaResultsNoWriterCalculatedAreNamed)
{
    QTemporaryDir dir;
    const QString openpyxl = dir.filePath(QStringLiteral("openpyxl.xlsx"));
    ASSERT_TRUE(test::makeWorkbook(openpyxl, {{QStringLiteral("ISBN"), QStringLiteral("ISBN10")},
                                              {QStringLiteral("=\"978\"&B2"), QStringLiteral("8983972181")}}));
    const QString recalculated = dir.filePath(QStringLiteral("xlsxwriter.xlsx"));
    ASSERT_TRUE(writeXlsx(recalculated,
                          "b'<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>ISBN</t></is></c></row>"
                          "<row r=\"2\"><c r=\"A2\"><f>B2*1</f><v>0</v></c><c r=\"B2\"><v>7</v></c></row>"
                          "<row r=\"3\"><c r=\"A3\" t=\"str\"><f>B3&amp;\"\"</f><v>978</v></c></row>'",
                          QString(), QString(), 1, QStringLiteral("<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/>")));
    const struct {
        const char *what;
        QString path;
        QString error;
        int row, col;
        QString kept; // a value cell beside them
    } cases[] = {
        {"openpyxl", openpyxl, QStringLiteral("수식 결과를 읽을 수 없는 셀이 있습니다: A2"), 2, 2, QStringLiteral("8983972181")},
        {"XlsxWriter", recalculated, QStringLiteral("수식 결과를 읽을 수 없는 셀이 있습니다: A2, A3"), 2, 2,
         QStringLiteral("7")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const WorkbookTable t = ReadFirstWorksheet(c.path);
        EXPECT_EQ(t.error, c.error);
        EXPECT_EQ(t.cell(1, 1), QStringLiteral("ISBN"));
        EXPECT_EQ(t.cell(2, 1), QString());
        EXPECT_EQ(t.cell(3, 1), QString());
        EXPECT_EQ(t.cell(c.row, c.col), c.kept);
    }
    // The appending reader takes no workbook of formulas, whatever their results.
    EXPECT_EQ(ReadWorkbookValues(recalculated).beyondValues, QStringLiteral("수식"));
}

// Escapes that spell the MARC separators or NUL ("_x001F_", "_x001E_", "_x0000_") in shared, inline
// and formula texts: such a cell reads as empty and is named with its character; a tab and line
// breaks spelled the same way stay.
TEST(WorkbookReader, ControlCharactersSpelledByEscapesAreNamed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("escapes.xlsx"));
    ASSERT_TRUE(writeXlsx(path,
                          "b'<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
                          "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>$aTitle_x001F_b</t></is></c>"
                          "<c r=\"B2\" t=\"str\"><f>C2</f><v>978_x0000_</v></c>"
                          "<c r=\"C2\" t=\"inlineStr\"><is><t>a_x0009_b_x000D__x000A_c</t></is></c></row>'",
                          QString(), "b'<sst><si><t>ISBN_x001E_</t></si><si><t>_x007F_</t></si></sst>'"));
    const WorkbookTable t = ReadFirstWorksheet(path);
    EXPECT_EQ(t.error,
              QStringLiteral("제어 문자가 있어 읽지 않은 셀이 있습니다: A1 (U+001E), B1 (U+007F), A2 (U+001F), B2 (U+0000)"));
    const std::pair<int, int> refused[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
    for (const auto &[row, col] : refused)
        EXPECT_EQ(t.cell(row, col), QString()) << WorkbookCellRef(row, col).toStdString();
    EXPECT_EQ(t.cell(2, 3), QStringLiteral("a\tb\r\nc"));
}

// Texts longer than a cell holds (32,767 characters) are refused by name while they are read, a
// hundred megabytes as quickly and in as little memory as forty thousand characters; one at the
// limit reads whole, an escape counting as the one character it spells.
TEST(WorkbookReader, TextsPastTheCellLimitAreRefusedWhileRead)
{
    const QString oneString = QStringLiteral("b'<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>'");
    const struct {
        const char *what;
        QString sheet, strings;
        QString result; // the reason, then the first cell's length
    } cases[] = {
        {"a shared string at the limit", oneString, "b'<sst><si><t>' + b'a' * 32767 + b'</t></si></sst>'",
         QStringLiteral("|32767")},
        {"escapes up to the limit", oneString, "b'<sst><si><t>' + b'_x0041_' * 32767 + b'</t></si></sst>'",
         QStringLiteral("|32767")},
        {"a shared string one past", oneString,
         "b'<sst><si><t>a</t></si><si><r><t>' + b'a' * 30000 + b'</t></r><r><t>' + b'a' * 2768 + b'</t></r></si></sst>'",
         QStringLiteral("공유 문자열 2번째 항목이(가) 셀 한 칸의 한도(32767자)를 넘습니다|0")},
        {"an inline text of 40,000", "b'<row r=\"1\"><c r=\"C1\" t=\"inlineStr\"><is><t>' + b'a' * 40000 + b'</t></is></c></row>'",
         QString(), QStringLiteral("셀 C1의 텍스트이(가) 셀 한 칸의 한도(32767자)를 넘습니다|0")},
        {"a formula text of 40,000", "b'<row r=\"1\"><c r=\"A1\" t=\"str\"><f>X</f><v>' + b'a' * 40000 + b'</v></c></row>'",
         QString(), QStringLiteral("셀 A1의 텍스트이(가) 셀 한 칸의 한도(32767자)를 넘습니다|0")},
        {"a shared string of 100 MB", oneString, "b'<sst><si><t>' + b'a' * (100 << 20) + b'</t></si></sst>'",
         QStringLiteral("통합 문서의 xl/sharedStrings.xml 부분의 텍스트이(가) 셀 한 칸의 한도(32767자)를 넘습니다|0")},
        {"100 MB of blanks in a shared string", oneString,
         "b'<sst><si><t xml:space=\"preserve\">' + b' ' * (100 << 20) + b'</t></si></sst>'",
         QStringLiteral("통합 문서의 xl/sharedStrings.xml 부분의 텍스트이(가) 셀 한 칸의 한도(32767자)를 넘습니다|0")},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("long.xlsx"));
        ASSERT_TRUE(writeXlsx(path, c.sheet, QString(), c.strings));
        const test::PeakMemory peak = test::peakMemoryOf([&] {
            const WorkbookTable t = ReadFirstWorksheet(path);
            return t.error + QStringLiteral("|%1").arg(t.cell(1, 1).size());
        });
        EXPECT_TRUE(peak.finished);
        EXPECT_LT(peak.kb, 32 * 1024);
        EXPECT_EQ(peak.result, c.result);
    }
}

TEST(WorkbookReader, NumberAndDateTexts)
{
    EXPECT_EQ(WorkbookNumberText(15000), QStringLiteral("15000"));
    EXPECT_EQ(WorkbookNumberText(-0.0), QStringLiteral("0"));
    EXPECT_EQ(WorkbookNumberText(1e20), QStringLiteral("100000000000000000000"));
    EXPECT_EQ(WorkbookNumberText(0.1 + 0.7), QStringLiteral("0.8"));
    EXPECT_EQ(WorkbookNumberText(-12.25), QStringLiteral("-12.25"));
    EXPECT_EQ(WorkbookDateText(1, false), QStringLiteral("1900-01-01"));
    EXPECT_EQ(WorkbookDateText(61, false), QStringLiteral("1900-03-01"));
    EXPECT_EQ(WorkbookDateText(0, true), QStringLiteral("1904-01-01"));
    EXPECT_EQ(WorkbookDateText(45356.999999999, false), QStringLiteral("2024-03-06"));
    EXPECT_EQ(WorkbookDateText(2958465, false), QStringLiteral("9999-12-31"));
    // A damaged date cell holds any double: past the calendar it reads as its number, never as a day count.
    EXPECT_EQ(WorkbookDateText(-5.48612e+303, false), WorkbookNumberText(-5.48612e+303));
    EXPECT_EQ(WorkbookDateText(1e300, true), WorkbookNumberText(1e300));
    EXPECT_EQ(WorkbookDateText(-1, false), QStringLiteral("-1"));
    EXPECT_EQ(WorkbookDateText(2958466, false), QStringLiteral("2958466"));
    EXPECT_EQ(WorkbookDateText(std::nan(""), false), QStringLiteral("#NUM!"));
}

// ---- LoadExcelToGrid ----

class LoadExcel : public ::testing::Test {
protected:
    test::ScriptedDialogs &dialogs = test::scriptedDialogs();
    QStringList boxes() const
    {
        QStringList out;
        for (const test::ShownDialog &d : dialogs.shown())
            if (d.kind == DialogKind::Message)
                out.append(d.text);
        return out;
    }
};

TEST_F(LoadExcel, ProjectSheetSetsColumnsToTheUsedRange)
{
    Grid grid(3);
    grid.setRowCount(5);
    grid.setCell(1, 4, QStringLiteral("old"));
    int count = -1;
    ExcelLoadSettings s;
    s.onCount = [&](int n) { count = n; };
    dialogs.answerOpenFile(fixture("book_list.xlsx"));
    const ExcelLoadResult r = LoadExcelToGrid(grid, s);
    EXPECT_TRUE(r.chosen);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(grid.colCount(), 10);
    EXPECT_EQ(grid.rowCount(), 7);
    EXPECT_EQ(grid.cell(1, 1), QStringLiteral("9788983972187"));
    EXPECT_EQ(grid.cell(3, 1), QStringLiteral("000123"));
    EXPECT_EQ(grid.cell(1, 3), QString()); // the empty middle row
    EXPECT_EQ(grid.cell(1, 4), QStringLiteral("8983972181"));
    EXPECT_EQ(grid.cell(0, 6), QStringLiteral("병합"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(LoadExcel, RegistrationSheetKeepsSevenColumnsAndMarksRows)
{
    Grid grid(8);
    grid.setHeaderTexts({"no", "ISBN", "도서명", "수서번호", "가격", "등록번호", "별치기호", "처리여부"});
    ExcelLoadSettings s;
    s.fixedColumns = 7;
    s.constantColumn = 7;
    s.constantText = QStringLiteral("X");
    QList<int> hooked;
    s.onRow = [&](int row) { hooked.append(row); };
    dialogs.answerOpenFile(fixture("book_list.xlsx"));
    LoadExcelToGrid(grid, s);
    EXPECT_EQ(grid.colCount(), 8);
    EXPECT_EQ(grid.cell(7, 0), QStringLiteral("처리여부")); // the header row keeps its captions
    EXPECT_EQ(grid.cell(5, 1), QStringLiteral("EM0001"));
    EXPECT_EQ(grid.cell(7, 1), QStringLiteral("X"));
    EXPECT_EQ(grid.cell(7, 3), QStringLiteral("X"));
    EXPECT_EQ(hooked, (QList<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(LoadExcel, BehindACheckColumnAndFromRowOne)
{
    Grid grid(2);
    ExcelLoadSettings s;
    s.behindCheckColumn = true;
    s.firstSheetRow = 1;
    dialogs.answerOpenFile(fixture("from_c3.xlsx"));
    LoadExcelToGrid(grid, s);
    EXPECT_EQ(grid.colCount(), 6);
    EXPECT_EQ(grid.rowCount(), 6);
    EXPECT_EQ(grid.cell(3, 2), QStringLiteral("머리"));
    EXPECT_EQ(grid.cell(5, 5), QStringLiteral("끝"));
    EXPECT_FALSE(grid.isChecked(5));
}

TEST_F(LoadExcel, KeepsCellsOutsideTheRangeAndStopsOnARowHook)
{
    Grid grid(10);
    grid.setRowCount(3);
    grid.setCell(9, 1, QStringLiteral("earlier search"));
    ExcelLoadSettings s;
    s.fixedColumns = 3;
    s.onRow = [](int row) {
        if (row == 2)
            throw std::runtime_error("not a whole number");
    };
    dialogs.answerOpenFile(fixture("book_list.xlsx"));
    const ExcelLoadResult r = LoadExcelToGrid(grid, s);
    EXPECT_EQ(grid.cell(9, 1), QStringLiteral("earlier search"));
    EXPECT_EQ(grid.cell(2, 2), QStringLiteral("둘째 책"));
    EXPECT_EQ(grid.cell(2, 4), QString()); // not copied after the stop
    EXPECT_EQ(r.rowsCopied, 2);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("작업이 취소되었습니다. Data확인요망-not a whole number")});
}

TEST_F(LoadExcel, RangesFarLargerThanTheirValuesAreRefusedByName)
{
    Grid grid(3);
    grid.setRowCount(2);
    grid.setCell(1, 1, QStringLiteral("kept"));
    // One stray value in XFD: no grid of 16,384 columns; the cell is named.
    dialogs.answerOpenFile(fixture("stray_column.xlsx"));
    ExcelLoadResult r = LoadExcelToGrid(grid, {});
    EXPECT_TRUE(r.error.contains(QStringLiteral("XFD3"))) << r.error.toStdString();
    EXPECT_EQ(boxes(), QStringList{ExcelLoadErrorText(r.error)});
    EXPECT_EQ(grid.colCount(), 3);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.cell(1, 1), QStringLiteral("kept"));

    // A grid of fixed columns takes the same sheet: the far column is not copied.
    dialogs.reset();
    dialogs.answerOpenFile(fixture("stray_column.xlsx"));
    r = LoadExcelToGrid(grid, {.fixedColumns = 2});
    EXPECT_EQ(r.error, QString());
    EXPECT_EQ(grid.colCount(), 3);
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(grid.cell(0, 2), QStringLiteral("9788983972103"));

    // ... but not a stray value in the last row, which would make a million rows.
    dialogs.reset();
    dialogs.answerOpenFile(fixture("stray_last_row.xlsx"));
    r = LoadExcelToGrid(grid, {.fixedColumns = 2});
    EXPECT_TRUE(r.error.contains(QStringLiteral("A1048576"))) << r.error.toStdString();
    EXPECT_EQ(grid.rowCount(), 5);

    // The bound by itself: small sheets always pass; larger ones while their values fill them.
    WorkbookTable t;
    t.rowCount = 100;
    t.colCount = 100;
    t.cellCount = 1;
    EXPECT_EQ(ExcelRangeTooWide(t, 0), QString());
    t.rowCount = 100000;
    t.colCount = 17;
    t.cellCount = 100000 * 17 / kExcelGridCellsPerValue;
    EXPECT_EQ(ExcelRangeTooWide(t, 0), QString());
    t.cellCount -= 1;
    EXPECT_FALSE(ExcelRangeTooWide(t, 0).isEmpty());
    EXPECT_EQ(ExcelRangeTooWide(t, 1), QString()); // one fixed column: 100,000 cells for 53,124 values
}

TEST_F(LoadExcel, CancelAndFailures)
{
    Grid grid(3);
    grid.setRowCount(2);
    grid.setCell(1, 1, QStringLiteral("kept"));
    dialogs.answerOpenFile(QString());
    EXPECT_FALSE(LoadExcelToGrid(grid, {}).chosen);
    EXPECT_TRUE(boxes().isEmpty());

    dialogs.answerOpenFile(fixture("text_renamed.xlsx"));
    const ExcelLoadResult r = LoadExcelToGrid(grid, {});
    EXPECT_FALSE(r.error.isEmpty());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().startsWith(QStringLiteral("작업이 취소되었습니다. Data확인요망-")));
    EXPECT_EQ(grid.cell(1, 1), QStringLiteral("kept"));

    dialogs.reset();
    dialogs.answerOpenFile(fixture("broken_xml.xlsx"));
    LoadExcelToGrid(grid, {.firstSheetRow = 1});
    EXPECT_EQ(grid.cell(0, 0), QStringLiteral("평문")); // copied before the fault
    EXPECT_EQ(boxes().size(), 1);
}

} // namespace
