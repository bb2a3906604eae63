// Grid exports written with libxlsxwriter, read back with openpyxl (as a user's tool reads them)
// and with our own reader.
#include "platform/safe_file.h"
#include "platform/workbook_reader.h"
#include "platform/workbook_writer.h"
#include "tests/support/openpyxl_reader.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mossbank;
using mossbank::test::readWithOpenpyxl;

namespace {

TEST(WorkbookWriter, ExportReadsBackAsWritten)
{
    // The folder and what is in it are removed when this object is destroyed, so the reads below
    // have to happen while it is in scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.xlsx"));
    WorkbookSheet sheet;
    sheet.rows = {
        {QString(), QStringLiteral("NO"), QStringLiteral("ISBN"), QStringLiteral("DDC"), QStringLiteral("값")},
        {QString(), QStringLiteral("1"), QStringLiteral("9788983972187"), QStringLiteral("005.1"), QStringLiteral("000123")},
        {QString(), QStringLiteral("2"), QStringLiteral("8983972181"), QStringLiteral("005.10"), QStringLiteral("15000.5")},
        {QString(), QStringLiteral("3"), QString(), QStringLiteral("813.7"), QStringLiteral("123456789012")},
    };
    // Zero-based, so these are columns C and D. Without them 8983972181 (ten digits) and 813.7
    // would pass the number rule and come back as "n".
    sheet.textColumns = {2, 3};
    const WorkbookWriteResult r = WriteWorkbook(path, sheet);
    EXPECT_EQ(r.cutCells, 0);

    const QJsonObject book = readWithOpenpyxl(path);
    EXPECT_EQ(book.value("sheets").toArray(), QJsonArray({QStringLiteral("ResultSheet")}));
    const QJsonObject cells = book.value("cells").toObject();
    auto cell = [&](const char *ref) { return cells.value(QLatin1String(ref)).toArray(); };
    EXPECT_FALSE(cells.contains("A1")); // column 0 stays an empty column A
    EXPECT_EQ(cell("C2"), QJsonArray({"s", "9788983972187"}));
    EXPECT_EQ(cell("C3"), QJsonArray({"s", "8983972181"}));
    EXPECT_EQ(cell("D2"), QJsonArray({"s", "005.1"}));
    EXPECT_EQ(cell("D4"), QJsonArray({"s", "813.7"}));
    EXPECT_EQ(cell("B2"), QJsonArray({"n", "1"}));
    // Column E is not a text column, so its cells show the rule at work: the leading zeros of
    // 000123 would be lost in a number.
    EXPECT_EQ(cell("E2"), QJsonArray({"s", "000123"}));
    EXPECT_EQ(cell("E3"), QJsonArray({"n", "15000.5"}));
    EXPECT_EQ(cell("E4"), QJsonArray({"s", "123456789012"})); // 12 digits: kept as text
    EXPECT_EQ(cell("E1"), QJsonArray({"s", "값"}));

    // Our reader gives back every text as it was written.
    const WorkbookTable table = ReadFirstWorksheet(path);
    // The reader counts rows and columns from 1, the sheet's lists from 0. The unwritten column A
    // has to compare equal to the empty strings that were put in.
    for (int r = 0; r < sheet.rows.size(); ++r)
        for (int c = 0; c < sheet.rows[r].size(); ++c)
            EXPECT_EQ(table.cell(r + 1, c + 1), sheet.rows[r][c]) << r << "," << c;
    // Hidden files are listed too, so a leftover with a dot name would raise the count above the
    // export itself.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() == 1); // no temporary left
}

TEST(WorkbookWriter, LongCellsAreCutAndCounted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.xlsx"));
    WorkbookSheet sheet;
    const QString tail = QStringLiteral("𠀀"); // a surrogate pair across the limit
    // One character short of the limit plus a pair of two UTF-16 units makes limit + 1, so the
    // limit falls between the halves of the pair.
    QString text = QString(kWorkbookCellLimit - 1, u'가') + tail;
    sheet.rows = {{text, QStringLiteral("짧은")}};
    EXPECT_EQ(WriteWorkbook(path, sheet).cutCells, 1);
    const QString back = ReadFirstWorksheet(path).cell(1, 1);
    // Cutting at the limit itself would keep half a pair. The whole pair goes, which leaves limit
    // - 1.
    EXPECT_EQ(back.size(), kWorkbookCellLimit - 1);
    EXPECT_FALSE(WorkbookCutNote(1).isEmpty());
    EXPECT_TRUE(WorkbookCutNote(0).isEmpty());
}

TEST(WorkbookWriter, FailedWriteLeavesTheOldFileAndNoTemporary)
{
    QTemporaryDir dir;
    WorkbookSheet sheet;
    sheet.rows = {{QStringLiteral("a")}};
    EXPECT_THROW(WriteWorkbook(dir.filePath(QStringLiteral("missing/x.xlsx")), sheet), FileError);

    // A target that cannot be replaced (a folder of that name): the staged copy is removed.
    const QString blocked = dir.filePath(QStringLiteral("blocked.xlsx"));
    // The inner folder keeps the target from being an empty folder.
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
    EXPECT_THROW(WriteWorkbook(blocked, sheet), FileError);
    // Only files are listed, so the blocking folder does not count. Zero covers both failed writes
    // above.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    EXPECT_TRUE(QFileInfo(blocked).isDir());
}

TEST(WorkbookWriter, NumberRuleAndFileName)
{
    // Text counts as a number only where a number would give it back unchanged: 5.10 would lose
    // its zero. Eleven digits pass and twelve do not, counted across the point as well, as in
    // 1.23456789012.
    const struct {
        const char *text;
        bool number;
    } numbers[] = {{"0", true},       {"15000", true},       {"-12.25", true},        {"0.5", true},
                   {"000123", false}, {"005.1", false},      {"5.10", false},         {"12345678901", true},
                   {"123456789012", false}, {"1.23456789012", false}, {"1e5", false}, {"", false},
                   {"-0", false},     {" 1", false},         {"1.", false},           {"9788983972187", false}};
    for (const auto &c : numbers)
        EXPECT_EQ(WorkbookNumber(QString::fromUtf8(c.text)), c.number) << c.text;

    // An xls ending gains one small x and keeps its own case, hence XLSx. A name without an ending
    // gets the whole one, and another ending such as .txt is left alone.
    const struct {
        const char *chosen, *written;
    } names[] = {{"/t/list", "/t/list.xlsx"}, {"/t/list.xls", "/t/list.xlsx"}, {"/t/list.XLS", "/t/list.XLSx"},
                 {"/t/list.xlsx", "/t/list.xlsx"}, {"/t/list.txt", "/t/list.txt"}};
    for (const auto &c : names)
        EXPECT_EQ(WorkbookFileName(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.written));
}

} // namespace
