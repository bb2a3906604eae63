// The Excel-to-MARC window offscreen, its boxes answered by the scripted dialogs: the layouts and
// their switches, loading openpyxl workbooks of each layout, the conversion read back from the
// file in every file type, a cancelled save, and the grid written to a workbook and loaded back.
#include "conversion/excel_to_marc_window.h"
#include "conversion/model/sheet_record_builders.h"
#include "core/marc_text_lines.h"
#include "marclist/files/marc_file_reader.h"
#include "marclist/marc_list_access.h"
#include "platform/widgets/grid.h"
#include "tests/support/make_workbook.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using namespace mossbank;
using mossbank::test::makeWorkbook;

// Reads the literal's bytes as UTF-8, so the Korean expectations hold only while the compiler
// writes narrow literals in UTF-8.
QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// A sheet of a layout: a header row of its own, then rows whose cells are given by column.
QList<QStringList> sheet(SheetLayout layout, const QList<std::map<int, const char *>> &rows, int extraColumns = 0)
{
    // `extraColumns` widens header and rows alike. A cell may sit past the layout's own columns
    // only if it is asked for here, because `row[c]` below has no room beyond `width`: a layout of
    // 101 columns with 3 extra takes indexes 0 to 103.
    const int width = sheetColumnCount(layout) + extraColumns;
    QList<QStringList> out;
    QStringList header;
    for (int c = 0; c < width; ++c)
        header << QStringLiteral("H%1").arg(c);
    out << header;
    for (const auto &cells : rows) {
        // Starts as `width` empty cells, so columns missing from the map stay empty and an empty
        // map `{}` still gives a full-width blank row.
        QStringList row(width);
        for (const auto &[c, text] : cells)
            row[c] = q(text);
        out << row;
    }
    return out;
}

// The tests drive the window as a user would: an answer is queued in the scripted dialogs, a
// button handler is called, then the grid, the labels or the written file is read. An answer has
// to be queued before the handler that asks for it.
class ExcelToMarcWindow : public test::WindowFixture<TfrmExceltoMarc> {
protected:
    // The script is emptied before the base fixture does its own set-up, so nothing queued or
    // recorded earlier is still there when a test begins.
    void SetUp() override
    {
        dialogs().reset();
        WindowFixture::SetUp();
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Writes the rows to a real workbook, then loads it through the upload handler. The
    // `ASSERT_TRUE` leaves only this helper when the workbook can't be made; the calling test runs
    // on and fails at its own checks.
    void load(const QList<QStringList> &rows, const QString &name = QStringLiteral("in.xlsx"))
    {
        ASSERT_TRUE(makeWorkbook(path(name), rows));
        dialogs().answerOpenFile(path(name));
        window->Btn_UploadExcelClick();
    }
    // Clicks the button instead of setting an index, so the window's reaction to the click is
    // tested as well. `item` is the button's id in the group. A click on a disabled button does
    // nothing in Qt, which is why callers pick from `RadioGroup1` only when the book type is
    // chosen: the e-book type disables that group.
    void pick(MarcRadioGroup *group, int item)
    {
        group->buttons()->button(item)->click();
    }
    // The reference for the file tests: each data row is built directly by `getRawMarc`, without a
    // file in between. Row 0 is the header, so text 0 belongs to grid row 1.
    QStringList builtTexts(Grid *grid)
    {
        QStringList texts;
        for (int r = 1; r < grid->rowCount(); ++r) {
            QStringList lines;
            window->getRawMarc(lines, r);
            texts << joinMarcLines(lines);
        }
        return texts;
    }

    // gtest makes a new fixture object for each test, so each test has an empty folder of its own.
    // The folder is deleted with the fixture.
    QTemporaryDir m_dir;
};

// Both grids carry their headers from the start, the hidden e-book grid too, so a switch of type
// has only to show the other grid. The combo index of -1 means no entry is chosen yet.
TEST_F(ExcelToMarcWindow, OpensOnTheKormarcBookLayout)
{
    EXPECT_EQ(window->windowTitle(), q("엑셀데이타 To MARC 변환"));
    EXPECT_EQ(window->RadioGroup1->itemIndex(), 0);
    EXPECT_TRUE(window->AdvColumnGrid1->isVisible());
    EXPECT_FALSE(window->AdvColumnGrid2->isVisible());
    EXPECT_FALSE(window->AdvColumnGrid1->hasCheckColumn());
    EXPECT_EQ(window->AdvColumnGrid1->colCount(), 101);
    EXPECT_EQ(window->AdvColumnGrid1->headerTexts(), sheetHeaders(SheetLayout::KormarcBook));
    EXPECT_EQ(window->AdvColumnGrid2->headerTexts(), sheetHeaders(SheetLayout::EBook));
    EXPECT_EQ(window->Label3->text(), q("KORMARC 서지입력"));
    EXPECT_TRUE(window->Button1->isVisible());
    EXPECT_TRUE(window->Button1->isEnabled());
    EXPECT_EQ(window->Author_code_combo1->currentIndex(), -1);
    // The global pointer has to name the very window the fixture opened.
    EXPECT_EQ(frmExceltoMarc.data(), window.data());
}

// Walks one grid through the widths 101, 118 and 101 again. The title in column 21 lies inside
// both layouts, so it has to survive each change along with the row count.
TEST_F(ExcelToMarcWindow, SwitchesKeepRowsCutToTheNewWidth)
{
    Grid *book = window->AdvColumnGrid1;
    book->setRowCount(2);
    book->setCell(100, 1, q("끝"));
    book->setCell(21, 1, q("제목"));
    pick(window->RadioGroup1, 1);
    EXPECT_EQ(book->colCount(), 118);
    EXPECT_EQ(book->headerTexts(), sheetHeaders(SheetLayout::UsmarcBook));
    EXPECT_EQ(window->Label3->text(), q("USMARC 서지입력"));
    EXPECT_EQ(book->cell(21, 1), q("제목"));
    EXPECT_EQ(window->activeLayout(), SheetLayout::UsmarcBook);

    // Choosing the e-book type also sets the flavour back to item 0 and locks it. The book grid is
    // hidden but still follows that reset: it shrinks from 118 to 101 columns and keeps its two
    // rows.
    pick(window->rg_MARC_TYPE, 1);
    EXPECT_EQ(window->RadioGroup1->itemIndex(), 0);
    EXPECT_FALSE(window->RadioGroup1->isEnabled());
    EXPECT_EQ(book->colCount(), 101);
    EXPECT_EQ(window->Label3->text(), q("KORMARC 서지입력"));
    EXPECT_FALSE(book->isVisible());
    EXPECT_TRUE(window->AdvColumnGrid2->isVisible());
    EXPECT_TRUE(window->Button1->isVisible());
    EXPECT_EQ(window->activeLayout(), SheetLayout::EBook);
    EXPECT_EQ(book->rowCount(), 2);
    EXPECT_EQ(book->cell(21, 1), q("제목"));

    // Going back to the book type lands on KORMARC, not on the USMARC flavour chosen before the
    // detour. `Button1` is hidden now, although it was shown when the window opened on this same
    // layout.
    pick(window->rg_MARC_TYPE, 0);
    EXPECT_TRUE(window->RadioGroup1->isEnabled());
    EXPECT_FALSE(window->Button1->isVisible());
    EXPECT_TRUE(book->isVisible());
    EXPECT_EQ(window->activeLayout(), SheetLayout::KormarcBook);
}

// Each sheet is three columns wider than its layout, to show that surplus columns are dropped on
// loading and neither widen the grid nor replace its headers.
TEST_F(ExcelToMarcWindow, EachLayoutLoadsAWiderSheetIntoItsColumns)
{
    // `title` is the column of the title, which differs by layout, so a cell put there also shows
    // that the values are not shifted.
    const struct {
        int book;   // rg_MARC_TYPE
        int flavour; // RadioGroup1
        SheetLayout layout;
        int title;
    } cases[] = {{0, 0, SheetLayout::KormarcBook, 21}, {0, 1, SheetLayout::UsmarcBook, 23}, {1, 0, SheetLayout::EBook, 11}};
    for (const auto &c : cases) {
        pick(window->rg_MARC_TYPE, c.book);
        if (c.book == 0)
            pick(window->RadioGroup1, c.flavour);
        const int width = sheetColumnCount(c.layout);
        // The cells at both sides of the cut: `width - 1` is the last column that is kept and
        // `width` the first that is dropped. For the KORMARC book these are columns 100 and 101.
        std::map<int, const char *> cells{{0, "1"}, {c.title, "바다"}, {width - 1, "last"}, {width, "beyond"}};
        load(sheet(c.layout, {cells, {{c.title, "  둘  "}}}, 3));
        Grid *grid = window->activeGrid();
        // The sheet's header row and two data rows. The grid counts its own header as row 0, while
        // the two labels below count data rows only.
        ASSERT_EQ(grid->rowCount(), 3) << width;
        EXPECT_EQ(grid->colCount(), width);
        EXPECT_EQ(grid->headerTexts(), sheetHeaders(c.layout));
        EXPECT_EQ(grid->cell(c.title, 1), q("바다"));
        EXPECT_EQ(grid->cell(width - 1, 1), q("last"));
        EXPECT_EQ(grid->cell(c.title, 2), q("  둘  ")) << "cells stay as the reader gives them";
        EXPECT_EQ(window->Lb_ExcelTotalcount->text(), q("2"));
        EXPECT_EQ(window->Lb_ExcelLoadcount->text(), q("2"));
        EXPECT_EQ(window->Ed_Exclefile->text(), path(QStringLiteral("in.xlsx")));
    }
}

// Each load replaces the one before it. The grid goes from 4 rows to 2 and then to the header
// alone, so rows of a longer sheet can't linger below those of a shorter one. A sheet with only a
// header is a valid load that counts 0.
TEST_F(ExcelToMarcWindow, HeaderOnlySheetAndAShorterSecondLoad)
{
    load(sheet(SheetLayout::KormarcBook, {{{21, "a"}}, {{21, "b"}}, {{21, "c"}}}));
    ASSERT_EQ(window->AdvColumnGrid1->rowCount(), 4);
    load(sheet(SheetLayout::KormarcBook, {{{21, "x"}}}), QStringLiteral("short.xlsx"));
    ASSERT_EQ(window->AdvColumnGrid1->rowCount(), 2);
    EXPECT_EQ(window->AdvColumnGrid1->cell(21, 1), q("x"));
    load(sheet(SheetLayout::KormarcBook, {}), QStringLiteral("empty.xlsx"));
    EXPECT_EQ(window->AdvColumnGrid1->rowCount(), 1);
    EXPECT_EQ(window->Lb_ExcelTotalcount->text(), q("0"));
}

// For each layout the same two rows are saved in all three file types, and each file is read back
// and compared with the texts built straight from the grid. The "$" in the first title checks that
// a data mark comes through unharmed.
TEST_F(ExcelToMarcWindow, ConversionReadsBackAsTheBuiltTextsInEveryFileType)
{
    const struct {
        int book;
        int flavour;
        SheetLayout layout;
    } layouts[] = {{0, 0, SheetLayout::KormarcBook}, {0, 1, SheetLayout::UsmarcBook}, {1, 0, SheetLayout::EBook}};
    for (const auto &l : layouts) {
        pick(window->rg_MARC_TYPE, l.book);
        if (l.book == 0)
            pick(window->RadioGroup1, l.flavour);
        const int title = l.layout == SheetLayout::KormarcBook ? 21 : l.layout == SheetLayout::UsmarcBook ? 28 : 11;
        load(sheet(l.layout, {{{0, "1"}, {title, "바다 $ 이야기"}, {2, "9788912345678"}}, {{0, "2"}, {title, "Sea"}}}));
        // Taken once before the saves. The three conversions below are all measured against these
        // two texts.
        const QStringList texts = builtTexts(window->activeGrid());
        ASSERT_EQ(texts.size(), 2);
        // Declared inside the layout loop, so the size kept from file type 1 is compared only with
        // type 2 of the same layout.
        QByteArray unicodeBytes;
        for (int item : {0, 1, 2}) {
            pick(window->RadioGroup3, item);
            // The name is given without an extension; the file is then expected under the same
            // name with ".mrc" added.
            const QString out = path(QStringLiteral("out%1").arg(item));
            dialogs().reset();
            dialogs().answerSaveFile(out);
            window->Btn_DBinsertClick();
            EXPECT_EQ(window->Label1->text(), q("2"));
            EXPECT_EQ(window->Label2->text(), q("2"));
            EXPECT_EQ(dialogs().lastText(), q("다운로드 완료"));
            const LoadedMarcFile file = LoadMarcFile(out + QStringLiteral(".mrc"), false);
            ASSERT_EQ(file.count, 2) << item;
            QStringList back;
            for (const MarcRecordSpan &span : file.spans)
                back << RawMarcOf(ReadMarcRecord(file, span));
            // The records carry the 005 of their own run; everything after it is the builder's text.
            const int after005 = l.layout == SheetLayout::EBook ? 2 : 3;
            for (int i = 0; i < 2; ++i) {
                // `section` drops the lines up to and including the 005: two for an e-book, three
                // for the others. The assertion after it guards that number. If the order of the
                // lines changed, the tail could be empty, and `contains` is true for an empty
                // text.
                const QString tail = texts.at(i).section(QStringLiteral("\r\n"), after005);
                ASSERT_TRUE(tail.startsWith(QLatin1String("007")) || tail.startsWith(QLatin1String("008")));
                EXPECT_TRUE(back.at(i).contains(tail)) << item << back.at(i).toStdString();
            }
            QFile f(out + QStringLiteral(".mrc"));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            if (item == 1)
                unicodeBytes = bytes;
            // Relies on the item order 0, 1, 2, since `unicodeBytes` is filled by item 1. Types 1
            // and 2 are held to the same byte count here; their contents are compared through the
            // read-back above.
            if (item == 2)
                EXPECT_EQ(bytes.size(), unicodeBytes.size());
        }
    }
}

// The record text as yaz-marcdump's line form shows it: control fields "TTT data", data fields
// "TTT ii $a value $b value"; the leader and 005 (the run's own clock) left out. A "$" or "%" of
// the data keeps the full-width form it has in the text, so it can never end a subfield.
QStringList yazLinesOf(const QString &marcText)
{
    // Worked through: "24510$aThe sea%" loses its end mark, gives tag "245" and indicators "10",
    // and comes out as "245 10 $a The sea".
    QStringList out;
    for (QString line : splitMarcLines(marcText)) {
        // Only one closing mark is taken off. A "%" typed in a cell is already full-width in this
        // text, so it can't be mistaken for the mark.
        if (line.endsWith(u'%') || line.endsWith(u'&'))
            line.chop(1);
        const QString tag = line.left(3);
        if (tag == QLatin1String("000") || tag == QLatin1String("005"))
            continue;
        // Tags are three digits, so comparing them as text gives the same order as comparing
        // numbers. Tags below "010" have neither indicators nor subfields, and their data begins
        // right after the tag.
        if (tag < QLatin1String("010")) {
            out << tag + u' ' + line.mid(3);
            continue;
        }
        QString shown = tag + u' ' + line.mid(3, 2);
        // The data begins with "$", which makes the first part of the split empty; without
        // `SkipEmptyParts` each field would show a subfield that isn't there.
        const QStringList subfields = line.mid(5).split(u'$', Qt::SkipEmptyParts);
        for (const QString &sub : subfields)
            shown += QStringLiteral(" $") + sub.left(1) + u' ' + sub.mid(1);
        out << shown;
    }
    return out;
}

// yaz-marcdump's reading of an exchange file, records apart, each without its leader and 005.
QList<QStringList> yazRecords(const QString &path, const QString &charset)
{
    const QString yaz = QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump"));
    QProcess p;
    // `-f` names the character set of the file and `-t` that of the output. With UTF-8 output the
    // lines can be compared with `yazLinesOf` whatever the file was written in.
    p.start(yaz, {QStringLiteral("-f"), charset, QStringLiteral("-t"), QStringLiteral("UTF-8"), QStringLiteral("-i"),
                  QStringLiteral("marc"), QStringLiteral("-o"), QStringLiteral("line"), path});
    // A program that doesn't finish within 60 seconds or ends with an error gives an empty list,
    // which the caller's check on the number of records turns into a failure.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    // An `EXPECT`, because gtest's `ASSERT` macros can't be used in a function that returns a
    // value. Any complaint on the error stream fails the test, even when the records could still
    // be read.
    EXPECT_TRUE(p.readAllStandardError().isEmpty());
    QList<QStringList> records;
    QStringList current;
    // In the line form a blank line ends a record. Several blank lines in a row add nothing,
    // because `current` is empty by then.
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        if (line.isEmpty()) {
            if (!current.isEmpty())
                records << current;
            current.clear();
        } else {
            current << line;
        }
    }
    // Keeps the last record when the output ends without a blank line.
    if (!current.isEmpty())
        records << current;
    for (QStringList &r : records) {
        // The leader is the first line of a record and has no tag, so it is removed by position,
        // while the 005 is found by its tag.
        r.removeFirst(); // the leader
        r.removeIf([](const QString &l) { return l.startsWith(QLatin1String("005 ")); });
    }
    return records;
}

// An ANSI file as another MARC reader sees it: field for field the builder's text, data marks
// ("$" and "%" in a title) inside their subfield, Korean in CP949.
TEST_F(ExcelToMarcWindow, YazReadsTheAnsiFileAsTheBuiltTexts)
{
    if (QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump")).isEmpty())
        GTEST_SKIP() << "yaz-marcdump is not installed";
    const struct {
        int book;
        int flavour;
        SheetLayout layout;
        int title, author;
    } layouts[] = {{0, 0, SheetLayout::KormarcBook, 21, 25},
                   {0, 1, SheetLayout::UsmarcBook, 23, 34},
                   {1, 0, SheetLayout::EBook, 11, 13}};
    for (const auto &l : layouts) {
        SCOPED_TRACE(int(l.layout));
        pick(window->rg_MARC_TYPE, l.book);
        if (l.book == 0)
            pick(window->RadioGroup1, l.flavour);
        // The first row mixes Korean with both data marks and has a number with a leading zero,
        // which has to arrive as text. The second row is plain ASCII with a comma in the name.
        load(sheet(l.layout, {{{0, "1"}, {2, "9788912345678"}, {3, "03810"}, {l.title, "바다 $ 이야기 100%"},
                               {l.author, "홍길동"}},
                              {{0, "2"}, {l.title, "The sea"}, {l.author, "Smith, John"}}}));
        const QStringList texts = builtTexts(window->activeGrid());
        ASSERT_EQ(texts.size(), 2);
        // Item 0 is the ANSI type, which is why the file is read as CP949 below.
        pick(window->RadioGroup3, 0);
        const QString out = path(QStringLiteral("yaz"));
        dialogs().reset();
        dialogs().answerSaveFile(out);
        window->Btn_DBinsertClick();
        const QList<QStringList> records = yazRecords(out + QStringLiteral(".mrc"), QStringLiteral("CP949"));
        ASSERT_EQ(records.size(), 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(records.at(i), yazLinesOf(texts.at(i))) << i;
    }
}

// An empty file name stands for a cancelled dialog. No pending answer left shows that the dialog
// did come up, so the empty folder is due to the cancel and not to an early return on the empty
// grid.
TEST_F(ExcelToMarcWindow, CancelledSaveWritesNothingAndAnEmptyGridStillAsks)
{
    dialogs().answerSaveFile(QString());
    window->Btn_DBinsertClick();
    EXPECT_EQ(dialogs().pendingAnswers(), 0) << "the save dialog is offered for an empty grid too";
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(window->Label2->text(), q("0"));
}

// "|" separates the ISBNs of one cell and "," the number from its addition. "111,1|222" gives the
// boxes "111,1" and "222", and the first part becomes `$a111$g1` in the record.
TEST_F(ExcelToMarcWindow, UsmarcShowsEachFurtherIsbnInABox)
{
    pick(window->RadioGroup1, 1);
    window->AdvColumnGrid1->setRowCount(2);
    window->AdvColumnGrid1->setCell(4, 1, q("111,1|222"));
    QStringList lines;
    window->getRawMarc(lines, 1);
    EXPECT_EQ(dialogs().messages(), QStringList({q("111,1"), q("222")}));
    EXPECT_TRUE(lines.contains(q("020  $a111$g1%")));
}

// The code typed in `Edit6` goes to the 040 only; the 001 keeps its own prefix, followed by the
// year and a six-digit number. This window runs on the real clock, so the year is computed here
// and not written out.
TEST_F(ExcelToMarcWindow, AgencyBoxesReachTheRecord)
{
    window->AdvColumnGrid1->setRowCount(2);
    window->ck_040tag->setChecked(true);
    window->Edit6->setText(q("ABC"));
    QStringList lines;
    window->getRawMarc(lines, 1);
    EXPECT_TRUE(lines.contains(q("040  $aABC%")));
    EXPECT_TRUE(lines.contains(q("001KMO") + QString::number(QDate::currentDate().year()) + q("000001%")));
}

// The values are ones a spreadsheet tends to alter: "0012" would become 12 if stored as a number,
// and " 10% " could lose its blanks or turn into a percentage.
TEST_F(ExcelToMarcWindow, ExportThenLoadGivesTheSameGrid)
{
    pick(window->rg_MARC_TYPE, 1);
    load(sheet(SheetLayout::EBook, {{{0, "1"}, {11, "제목"}, {45, "소"}}, {{0, "12"}, {2, "0012"}, {32, " 10% "}}}));
    Grid *grid = window->AdvColumnGrid2;
    QList<QStringList> before;
    for (int r = 1; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid->colCount(); ++c)
            row << grid->cell(c, r);
        before << row;
    }
    dialogs().reset();
    dialogs().answerSaveFile(path(QStringLiteral("out.xlsx")));
    window->Btn_ListdownClick();
    // Drops the data rows before the second load. Otherwise the comparison could pass on the old
    // cells even if nothing had been loaded.
    grid->setRowCount(1);
    dialogs().answerOpenFile(path(QStringLiteral("out.xlsx")));
    window->Btn_UploadExcelClick();
    ASSERT_EQ(grid->rowCount(), 3);
    for (int r = 1; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->colCount(); ++c)
            EXPECT_EQ(grid->cell(c, r), before.at(r - 1).at(c)) << r << "," << c;
}

// The fields of each record of an exchange file as its directory gives them: tag -> length, in the
// units the file counts (CP949 bytes read one to a Latin-1 character, or UTF-16 units).
QList<QMap<QString, int>> directoryLengths(const QString &file, int item)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    // Latin-1 turns each byte into one character, so positions in the text equal byte positions in
    // the file; decoding as CP949 would merge two bytes into one Korean character and shift every
    // later offset. The other branch skips the two-byte order mark and halves the rest, as each
    // unit takes two bytes.
    const QString text = item == 0 ? QString::fromLatin1(bytes)
                                   : QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                                        (bytes.size() - 2) / 2);
    QList<QMap<QString, int>> records;
    qsizetype at = 0;
    // A record starts with a leader of 24 units: its total length is in positions 0 to 4 and the
    // start of its data in 12 to 16.
    while (at + 24 <= text.size()) {
        const int length = text.mid(at, 5).toInt();
        const int base = text.mid(at + 12, 5).toInt();
        // `toInt` gives 0 for text that isn't a number. Stopping there also keeps the loop from
        // standing still on a length of 0.
        if (length <= 0 || base <= 24)
            break;
        QMap<QString, int> fields;
        // Each directory entry is 12 units: tag 3, length 4, start 5. The `- 1` leaves out the
        // terminator that closes the directory, so a base of 61 gives (61 - 25) / 12 = 3 entries.
        // For a repeated tag the last entry stays in the map.
        for (qsizetype e = at + 24; e + 12 <= at + base - 1; e += 12)
            fields.insert(text.mid(e, 3), text.mid(e + 3, 4).toInt());
        records << fields;
        at += length;
    }
    return records;
}

// A year text copied unchecked into the 008 would move all positions after it. In CP949 "발행미상"
// takes 8 bytes instead of 4, which would make the field 45 long instead of 41.
TEST_F(ExcelToMarcWindow, The008KeepsItsFortyPositionsInEveryFileType)
{
    // Date 1 of a year text that is not four ASCII digits: blanks, or the four digits it holds.
    const char *years[] = {"발행미상", "二〇一五", "😀😀", "２０１５", "c2015", "2015"};
    QList<std::map<int, const char *>> rows;
    // The hard cases look like four digits to a simple test: two emoji are four UTF-16 units, and
    // full-width digits count as digits in Unicode. Column 45 holds the year in this layout.
    for (const char *year : years)
        rows.append({{0, "1"}, {21, "바다"}, {45, year}});
    load(sheet(SheetLayout::KormarcBook, rows));
    for (int item : {0, 1}) {
        SCOPED_TRACE(item);
        pick(window->RadioGroup3, item);
        const QString out = path(QStringLiteral("year%1").arg(item));
        dialogs().reset();
        dialogs().answerSaveFile(out);
        window->Btn_DBinsertClick();
        const QList<QMap<QString, int>> records = directoryLengths(out + QStringLiteral(".mrc"), item);
        ASSERT_EQ(records.size(), 6);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(records.at(i).value(QStringLiteral("008")), 41) << years[i]; // 40 and the terminator
        const LoadedMarcFile file = LoadMarcFile(out + QStringLiteral(".mrc"), false);
        ASSERT_EQ(file.count, 6);
        const QStringList dates = {q("    "), q("    "), q("    "), q("    "), q("2015"), q("2015")};
        for (int i = 0; i < 6; ++i) {
            QString f008;
            for (const QString &line : splitMarcLines(RawMarcOf(ReadMarcRecord(file, file.spans.at(i)))))
                if (line.startsWith(QLatin1String("008")))
                    f008 = line;
            // Three characters of tag, then Date 1 at positions 7 to 10 of the field. "c2015"
            // gives "2015", while the full-width year gives four blanks.
            EXPECT_EQ(f008.mid(3 + 7, 4), dates.at(i)) << years[i] << " " << f008.toStdString();
        }
    }
}

// The second row has no cells filled and the third only a blank and a tab. Both are passed over
// without leaving a gap, so record 1 of the file is the fourth sheet row.
TEST_F(ExcelToMarcWindow, EmptySheetRowsAreLeftOutAndCounted)
{
    load(sheet(SheetLayout::KormarcBook, {{{0, "1"}, {21, "첫째"}}, {}, {{21, " \t"}}, {{0, "1"}, {21, "둘째"}}}));
    const QString out = path(QStringLiteral("rows"));
    dialogs().reset();
    dialogs().answerSaveFile(out);
    window->Btn_DBinsertClick();
    const LoadedMarcFile file = LoadMarcFile(out + QStringLiteral(".mrc"), false);
    ASSERT_EQ(file.count, 2);
    EXPECT_TRUE(RawMarcOf(ReadMarcRecord(file, file.spans.at(1))).contains(q("둘째")));
    EXPECT_EQ(window->Label2->text(), q("4"));
    // Only the start is compared, because the note on blank rows comes in the same message.
    EXPECT_TRUE(dialogs().lastText().startsWith(q("다운로드 완료"))) << dialogs().lastText().toStdString();
    EXPECT_TRUE(dialogs().lastText().contains(q("빈 행 2개"))) << dialogs().lastText().toStdString();
}

// Rows whose cells hold only white space of any kind (no-break, ideographic, zero-width, the
// byte-order mark) make no record either, and "Grid to MARC 변환"'s count is the records made.
TEST_F(ExcelToMarcWindow, WhiteSpaceRowsOfAnyKindAreLeftOutAndTheCountIsTheRecordsMade)
{
    load(sheet(SheetLayout::KormarcBook, {{{0, "1"}, {21, "첫째"}},
                                          {{0, "\u00a0"}},
                                          {{3, "\u3000"}, {21, "\u00a0\u200b"}},
                                          {{5, "\ufeff"}, {21, " \u2003"}},
                                          {{0, "1"}, {21, "둘째"}}}));
    const QString out = path(QStringLiteral("rows"));
    dialogs().reset();
    dialogs().answerSaveFile(out);
    window->Btn_DBinsertClick();
    const LoadedMarcFile file = LoadMarcFile(out + QStringLiteral(".mrc"), false);
    ASSERT_EQ(file.count, 2);
    EXPECT_TRUE(RawMarcOf(ReadMarcRecord(file, file.spans.at(0))).contains(q("첫째")));
    EXPECT_TRUE(RawMarcOf(ReadMarcRecord(file, file.spans.at(1))).contains(q("둘째")));
    // `Label2` counts the sheet rows gone through and `Label1` the records made: 5 rows less 3
    // blank ones leave 2.
    EXPECT_EQ(window->Label2->text(), q("5"));
    EXPECT_EQ(window->Label1->text(), q("2"));
    EXPECT_TRUE(dialogs().lastText().contains(q("빈 행 3개"))) << dialogs().lastText().toStdString();
}

// A record the file leaves out as too long is not counted among those made.
TEST_F(ExcelToMarcWindow, TheCountLeavesOutARecordTooLongForTheFile)
{
    // A directory entry has four digits for the length of a field, so 9999 is the most it can
    // state; 10,000 characters exceed that in bytes and in UTF-16 units alike. The bytes are held
    // in a named variable because the map in `sheet` keeps only a pointer to them.
    const QByteArray longTitle = QString(10000, QChar(u'가')).toUtf8();
    load(sheet(SheetLayout::KormarcBook, {{{0, "1"}, {21, "첫째"}}, {{0, "1"}, {21, longTitle.constData()}}}));
    const QString out = path(QStringLiteral("long"));
    dialogs().reset();
    dialogs().answerSaveFile(out);
    window->Btn_DBinsertClick();
    const LoadedMarcFile file = LoadMarcFile(out + QStringLiteral(".mrc"), false);
    ASSERT_EQ(file.count, 1);
    EXPECT_EQ(window->Label2->text(), q("2"));
    EXPECT_EQ(window->Label1->text(), q("1"));
}

// `isVisible` is also false for a child of a hidden window, so the window is checked first.
// `isHidden` then shows that the memo itself is hidden.
TEST_F(ExcelToMarcWindow, TheSearchTextMemoStaysHidden)
{
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->Memo2->isVisible());
    EXPECT_TRUE(window->Memo2->isHidden());
}

} // namespace
