// A grid saved into new and existing workbooks, read back by openpyxl.
#include "platform/append_workbook.h"
#include "platform/grid_model.h"
#include "tests/support/openpyxl_reader.h"
#include "tests/support/print_to.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mossbank;

namespace {

// A workbook made by openpyxl from a few statements on `wb` (a fresh Workbook).
void pythonWorkbook(const QString &path, const char *statements)
{
    // The statements stand at the top level of the script between creating `wb` and saving it, so
    // they may span several lines but each must start without indentation. The target path is
    // passed as an argument rather than pasted into the script, so it needs no quoting; with -c it
    // arrives as sys.argv[1].
    const QString script = QStringLiteral("import sys, openpyxl\nwb = openpyxl.Workbook()\n") +
                           QString::fromUtf8(statements) + QStringLiteral("\nwb.save(sys.argv[1])\n");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    // ASSERT_* returns from the enclosing function, so it compiles only in a function returning
    // void; this is why the helper takes the path to write instead of returning one.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// The reader's JSON keeps each cell as a [type, text] array under its reference such as "B3". A
// reference that is absent falls through the chained lookups to an empty string, so expecting
// QString() accepts a missing cell as well as an empty one.
QString cellOf(const QJsonObject &book, const char *ref)
{
    return book.value(QStringLiteral("cells")).toObject().value(QLatin1String(ref)).toArray().at(1).toString();
}
// First element of the same pair: "s" for a string cell, "n" for a number. It tells 12000 stored
// as a number from the text "12000", which cellOf alone cannot.
QString typeOf(const QJsonObject &book, const char *ref)
{
    return book.value(QStringLiteral("cells")).toObject().value(QLatin1String(ref)).toArray().at(0).toString();
}

// A hash over the raw bytes, so even a rewrite that leaves the cell values equal shows up if it
// changes the file's packaging.
QByteArray digest(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Grid shared by the tests. setCell takes the column first, then the row, and row 0 is the header,
// so setGridRowCount(3) means the header and two data rows. With the check column kept, grid cell
// (3, 1) becomes D2 in the sheet: column 3 is D, and row 1 lands one below the header.
class AppendWorkbook : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.setColCount(4);
        grid.setHeaderTexts({QString(), QStringLiteral("ISBN"), QStringLiteral("서명"), QStringLiteral("가격")});
        grid.setGridRowCount(3);
        grid.setCell(1, 1, QStringLiteral("0012345678"));
        grid.setCell(2, 1, QStringLiteral("한글 서명"));
        grid.setCell(3, 1, QStringLiteral("12000"));
        grid.setCell(1, 2, QStringLiteral("9788983972187"));
        grid.setCell(2, 2, QStringLiteral("둘째"));
        // One row is checked so that the empty A2 expected later says something: a check mark does
        // not leak into the file.
        grid.setChecked(1, true);
    }
    QTemporaryDir dir;
    GridModel grid;
};

} // namespace

TEST_F(AppendWorkbook, NewFileHeaderFirstWithCheckColumnOrWithout)
{
    const QString kept = dir.filePath(QStringLiteral("kept.xlsx"));
    GridWorkbookOptions options;
    // The number is the grid's column, not the sheet's. ISBN is column 1 and lands in B here, but
    // in A once the check column is dropped, and it is still text there with the option unchanged.
    options.textColumns = {1};
    ASSERT_TRUE(AppendGridToWorkbook(kept, grid, options).saved);
    QJsonObject book = test::readWithOpenpyxl(kept);
    EXPECT_EQ(book.value("sheets").toArray().at(0).toString(), QStringLiteral("ResultSheet"));
    EXPECT_EQ(cellOf(book, "A1"), QString());  // the check column stays empty
    EXPECT_EQ(cellOf(book, "A2"), QString());
    EXPECT_EQ(cellOf(book, "B1"), QStringLiteral("ISBN"));
    EXPECT_EQ(cellOf(book, "B3"), QStringLiteral("9788983972187"));
    EXPECT_EQ(typeOf(book, "B3"), QStringLiteral("s")); // a named column is a string even when all digits
    EXPECT_EQ(typeOf(book, "D2"), QStringLiteral("n"));

    const QString dropped = dir.filePath(QStringLiteral("dropped.xlsx"));
    options.dropCheckColumn = true;
    ASSERT_TRUE(AppendGridToWorkbook(dropped, grid, options).saved);
    book = test::readWithOpenpyxl(dropped);
    EXPECT_EQ(cellOf(book, "A1"), QStringLiteral("ISBN"));
    // The leading zeros survive only because the ISBN column is written as text; as a number this
    // would read back as 12345678.
    EXPECT_EQ(cellOf(book, "A2"), QStringLiteral("0012345678"));
    EXPECT_EQ(typeOf(book, "A3"), QStringLiteral("s"));
    EXPECT_EQ(cellOf(book, "B2"), QStringLiteral("한글 서명"));
    EXPECT_EQ(cellOf(book, "C2"), QStringLiteral("12000"));
}

TEST_F(AppendWorkbook, ExistingWorkbookKeepsItsSheets)
{
    GridWorkbookOptions options;
    options.dropCheckColumn = true;
    // Without a "ResultSheet": the grid becomes the last sheet, the others keep their values.
    const QString other = dir.filePath(QStringLiteral("other.xlsx"));
    // The number 1 and the text '007' sit in the same column, so a save that pushed old cells
    // through one type would change one of them.
    pythonWorkbook(other, "ws = wb.active; ws.title = '목록'; ws.append(['가', 1]); ws.append(['나', '007'])\n"
                          "ws2 = wb.create_sheet('메모'); ws2['C3'] = '끝'");
    ASSERT_TRUE(AppendGridToWorkbook(other, grid, options).saved);
    // The second argument picks the sheet by position; "sheets" lists the names of the whole book
    // whichever sheet is read.
    QJsonObject book = test::readWithOpenpyxl(other, 0);
    EXPECT_EQ(book.value("sheets").toArray().toVariantList(),
              (QVariantList{QStringLiteral("목록"), QStringLiteral("메모"), QStringLiteral("ResultSheet")}));
    EXPECT_EQ(cellOf(book, "A2"), QStringLiteral("나"));
    EXPECT_EQ(cellOf(book, "B1"), QStringLiteral("1"));
    EXPECT_EQ(cellOf(book, "B2"), QStringLiteral("007"));
    EXPECT_EQ(cellOf(test::readWithOpenpyxl(other, 1), "C3"), QStringLiteral("끝"));
    EXPECT_EQ(cellOf(test::readWithOpenpyxl(other, 2), "B2"), QStringLiteral("한글 서명"));

    // With one: the grid above its rows.
    const QString result = dir.filePath(QStringLiteral("result.xlsx"));
    // One old row at row 1. The header and two data rows go in above it, so it must move down by
    // three, to A4.
    pythonWorkbook(result, "ws = wb.active; ws.title = 'ResultSheet'; ws.append(['옛 행', 'x'])");
    ASSERT_TRUE(AppendGridToWorkbook(result, grid, options).saved);
    book = test::readWithOpenpyxl(result);
    EXPECT_EQ(book.value("sheets").toArray().size(), 1);
    EXPECT_EQ(cellOf(book, "A1"), QStringLiteral("ISBN"));
    EXPECT_EQ(cellOf(book, "B3"), QStringLiteral("둘째"));
    EXPECT_EQ(cellOf(book, "A4"), QStringLiteral("옛 행"));
}

TEST_F(AppendWorkbook, WhatCannotBeCarriedLeavesTheFileAlone)
{
    // Each case gives a file name, the statements that build the workbook, and a fragment that the
    // refusal's reason has to contain. Only the fragment is compared, so the rest of the message
    // can be reworded freely.
    struct { const char *name, *statements, *reason; } cases[] = {
        {"formula", "ws = wb.active; ws['A1'] = 1; ws['A2'] = '=A1*2'", "수식"},
        {"merged", "ws = wb.active; ws['A1'] = '제목'; ws.merge_cells('A1:C1')", "병합된 셀"},
        {"styled", "from openpyxl.styles import Font\nws = wb.active; ws['A1'] = '굵게'; ws['A1'].font = Font(bold=True)", "서식"},
        {"chart", "from openpyxl.chart import BarChart, Reference\nws = wb.active\nfor i in range(3): ws.append([i])\n"
                  "c = BarChart(); c.add_data(Reference(ws, min_col=1, min_row=1, max_row=3)); ws.add_chart(c, 'C1')", "차트"},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".xlsx"));
        pythonWorkbook(path, c.statements);
        // Taken after openpyxl wrote the file and before the append, so that the comparison below
        // covers just what the append did.
        const QByteArray before = digest(path);
        const GridWorkbookResult r = AppendGridToWorkbook(path, grid);
        EXPECT_FALSE(r.saved) << c.name;
        EXPECT_TRUE(r.reason.contains(QString::fromUtf8(c.reason))) << c.name << ": " << r.reason.toStdString();
        EXPECT_EQ(digest(path), before) << c.name;
    }
    // Not a workbook at all.
    const QString text = dir.filePath(QStringLiteral("note.xlsx"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just text");
    f.close();
    EXPECT_FALSE(AppendGridToWorkbook(text, grid).saved);
    // The failure text has three lines in a fixed order: the headline, the path, then the reason.
    EXPECT_EQ(AppendGridFailureText(QStringLiteral("/tmp/a.xlsx"), QStringLiteral("이유")),
              QStringLiteral("엑셀다운로드 실패.\n/tmp/a.xlsx\n이유"));
}
