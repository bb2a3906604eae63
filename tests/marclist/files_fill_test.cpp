// Filling the record grid from big exchange files: every row, its number and the read report must
// be what a record-by-record read gives, however the fill splits its work and whether or not it
// gives the file's memory back as it goes.
#include "files_test_support.h"
#include "marclist/files/marc_file_reader.h"
#include "marclist/marc_file_actions.h"
#include "marclist/marc_grid_row.h"
#include "marclist/model/marc_grid_columns.h"
#include "platform/widgets/grid.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace mossbank {
namespace {

using test::FileForm;

// Records of differing lengths (a long note every few), Hangul in every one, 020 $a or $z.
QStringList manyRecords(int count)
{
    QStringList out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString t = QStringLiteral("000nam k\r\n001KMO%1%\r\n").arg(i, 9, 10, QChar(u'0'));
        t += i % 7 == 3 ? QStringLiteral("020  $z89%1%\r\n").arg(10000000 + i)
                        : QStringLiteral("020  $a978%1 :$c%2%\r\n").arg(1000000000 + i).arg(1000 * (i % 30));
        t += QStringLiteral("049  $lEM%1%\r\n").arg(i, 6, 10, QChar(u'0'));
        t += QStringLiteral("24510$a서명 %1 /$d지은이%2 지음%\r\n").arg(i).arg(i % 13);
        t += QStringLiteral("260  $a서울 :$b출판사%1,$c%2.%\r\n").arg(i % 17).arg(1990 + i % 30);
        t += QStringLiteral("300  $a%1 p. :$b삽화 ;$c23 cm%\r\n").arg(100 + i % 400);
        if (i % 5 == 0)
            t += QStringLiteral("520  $a") + QString(i % 300 + 50, QChar(u'가' + i % 50)) + QStringLiteral("%\r\n");
        t += QStringLiteral("950 0$b\\%1%\r\n").arg(1000 * (i % 40));
        out.append(t);
    }
    return out;
}

// The grid as the record-by-record read fills it, cell by cell, with its report.
struct Expected {
    std::vector<MarcGridCells> rows;
    QString report;
};

Expected readOneByOne(const QByteArray &data, bool utf8Box)
{
    Expected e;
    MarcReadReport report;
    ParseMarcFile(LoadMarcData(data, utf8Box), report, [&](const MarcFileRecord &record, int row) {
        MarcGridSource source;
        source.no = QString::number(row);
        source.isbnOrCancelled = true;
        e.rows.push_back(std::visit([&](const auto &r) { return MarcGridRowCells(r, source); }, record));
    });
    e.report = report.message();
    return e;
}

void expectRows(const Grid &grid, const Expected &e, const char *what)
{
    ASSERT_EQ(grid.rowCount() - 1, int(e.rows.size())) << what;
    int wrong = 0;
    for (int row = 1; row <= int(e.rows.size()) && wrong < 5; ++row) {
        for (int col = 1; col < kMarcGridColCount; ++col) {
            const QString want = e.rows[std::size_t(row - 1)][std::size_t(col)].value_or(QString());
            if (grid.cell(col, row) != want) {
                ++wrong;
                ADD_FAILURE() << what << ": row " << row << " column " << col << " is \""
                              << grid.cell(col, row).toStdString() << "\", not \"" << want.toStdString() << "\"";
            }
        }
    }
}

TEST(FileFill, BigFilesFillEveryRowAsOneByOne)
{
    struct Case {
        const char *name;
        int records;
        FileForm form;
        bool utf8Box;
        int damageAt;      // record whose length is spoilt (-1: none)
        QByteArray between; // after every record
    } cases[] = {
        {"a few blocks of UTF-8", 2100, FileForm::Utf8, true, -1, {}},
        {"tens of megabytes of CP949, one record damaged", 20000, FileForm::Cp949, false, 13333, {}},
        {"UTF-8 with line breaks between records", 4000, FileForm::Utf8, true, 1500, QByteArrayLiteral("\r\n")},
        {"UTF-16, one record damaged", 3000, FileForm::Utf16Le, false, 2999, {}},
        {"too few records for helpers", 40, FileForm::Utf8, true, 7, {}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList texts = manyRecords(c.records);
        QByteArray data = test::fileBytes(texts, c.form, c.between);
        if (c.damageAt >= 0) {
            // The last digit of one record's length made wrong: the walk recovers the cut after
            // it, and its row is reported.
            const int unit = c.form == FileForm::Utf16Le ? 2 : 1;
            const QByteArray head = test::fileBytes(texts.mid(0, c.damageAt), c.form, c.between);
            const qsizetype digit = head.size() + (c.damageAt > 0 ? c.between.size() * unit : 0) + 4 * unit;
            data[digit] = char('0' + (data[digit] - '0' + 1) % 10);
        }
        const Expected e = readOneByOne(data, c.utf8Box);
        ASSERT_GT(e.rows.size(), std::size_t(c.records / 2));
        if (c.damageAt >= 0)
            EXPECT_FALSE(e.report.isEmpty());

        // Data in memory, left whole.
        Grid grid(kMarcGridColCount);
        MarcReadReport report;
        const LoadedMarcFile loaded = LoadMarcData(data, c.utf8Box);
        EXPECT_EQ(FillMarcGridFromFile(grid, loaded, report), int(e.rows.size()));
        expectRows(grid, e, "from memory");
        EXPECT_EQ(report.message(), e.report);

        // A file from disk, read once: its memory goes back while the rows are made.
        const QString path = dir.filePath(QStringLiteral("%1.mrc").arg(c.records));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(data), data.size());
        out.close();
        Grid spentGrid(kMarcGridColCount);
        MarcReadReport spentReport;
        EXPECT_EQ(FillMarcGridFromFile(spentGrid, LoadMarcFile(path, c.utf8Box), spentReport), int(e.rows.size()));
        expectRows(spentGrid, e, "from disk, read once");
        EXPECT_EQ(spentReport.message(), e.report);

        // Rows after the ones already there, numbered on.
        MarcReadReport moreReport;
        EXPECT_EQ(FillMarcGridFromFile(grid, LoadMarcFile(path, c.utf8Box), moreReport, nullptr, 1 + int(e.rows.size())),
                  int(e.rows.size()));
        EXPECT_EQ(grid.rowCount() - 1, 2 * int(e.rows.size()));
        EXPECT_EQ(grid.cell(mgcNo, int(e.rows.size()) + 1), QString::number(e.rows.size() + 1));
        EXPECT_EQ(grid.cell(mgcMarc, int(e.rows.size()) + 5), grid.cell(mgcMarc, 5));
    }
}

} // namespace
} // namespace mossbank
