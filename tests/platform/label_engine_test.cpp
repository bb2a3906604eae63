// The label engine: templates read back as written and refused whole when broken; labels drawn into
// a 1200 dpi PDF and read back with poppler (text, word boxes per template cell, page breaks) and
// the barcode read back with zbar from a 300 dpi rendering.
#include "platform/labels/label_renderer.h"
#include "platform/labels/label_table.h"
#include "platform/labels/label_template.h"
#include "tests/support/pdf_words.h"
#include "tests/support/temp_file.h"

#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mossbank;

namespace {

// The folder is set by the build through a macro that must expand to a string literal. The tests
// read the real templates there, so editing a template can change what they expect.
const QString kTemplates = QStringLiteral(MOSSBANK_LABEL_TEMPLATES);

LabelTemplate shipped(const QString &name)
{
    return LabelTemplate::load(kTemplates + QLatin1Char('/') + name);
}

// Records of fld1 .. fld6; fld7 the institution.
LabelTable tableOf(const QList<QStringList> &records, const QString &institution = QStringLiteral("한빛도서관"))
{
    LabelTable t;
    t.open();
    for (const QStringList &r : records) {
        // Each record is opened by append and completed by post; the fields are set in between.
        // Field indexes count from 0, so index 0 is fld1 and index 6 is fld7. A shorter record
        // leaves its remaining fields unset, and a seventh value would be overwritten by the
        // institution.
        t.append();
        for (int i = 0; i < r.size(); ++i)
            t.setField(i, r.at(i));
        t.setField(6, institution);
        t.post();
    }
    return t;
}

// Every value carries the record number, so a value found on a page belongs to exactly one label.
// Record 3, for example, gets 813.3, v.3, c.3 and EM0000000003, the number padded to ten digits.
// The values have no spaces, so each can come back from the PDF as one word.
QList<QStringList> hangulRecords(int n)
{
    QList<QStringList> out;
    for (int i = 1; i <= n; ++i)
        out << QStringList{QStringLiteral("아%1").arg(i), QStringLiteral("813.%1").arg(i), QStringLiteral("김%1ㄱ").arg(i),
                           QStringLiteral("v.%1").arg(i), QStringLiteral("c.%1").arg(i),
                           QStringLiteral("EM%1").arg(i, 10, 10, QLatin1Char('0'))};
    return out;
}

QString pdfOf(const QTemporaryDir &dir, const LabelTemplate &t, const LabelTable &table, LabelRenderReport *report)
{
    // The name is fixed, so a second call with the same folder replaces the first PDF. The writer
    // is gone when the function returns, so callers read a closed file.
    const QString path = dir.filePath(QStringLiteral("labels.pdf"));
    QPdfWriter writer(path);
    writer.setResolution(1200);
    *report = RenderLabels(writer, t, table);
    return path;
}

using test::run;
using test::Word;
using test::wordsOf;

TEST(LabelTemplateFile, ReadsBackAsWritten)
{
    QTemporaryDir dir;
    LabelTemplate custom;
    custom.sheet = {100, 150, 5.5, 6.25, 40, 20, 2, 7, 45.5, 21};
    // The first text contains an equals sign, a backslash and a line break, all of which could be
    // mistaken for syntax in a file made of "key = value" lines. They come back unchanged only if
    // saving escapes them and loading undoes it.
    custom.elements = {
        {LabelElement::Kind::Text, QString(), QStringLiteral("고정 = 글\\자\n둘째 줄"), QRectF(1, 2, 30, 5), 9, 5,
         LabelElement::Align::Right, QStringLiteral("code128")},
        {LabelElement::Kind::Question, QString(), QStringLiteral("분관?"), QRectF(0, 0, 10, 4), 8, 8,
         LabelElement::Align::Center, QStringLiteral("code128")},
        {LabelElement::Kind::Barcode, QStringLiteral("fld6"), QString(), QRectF(0.5, 7, 39, 10), 10, 6,
         LabelElement::Align::Left, QStringLiteral("code128")},
    };
    for (const LabelTemplate &t : {custom, shipped(kFrontLabelFile), shipped(kBackLabelFile)}) {
        const QString path = dir.filePath(QStringLiteral("t.eti"));
        t.save(path);
        const LabelTemplate back = LabelTemplate::load(path);
        EXPECT_TRUE(back == t);
        // Comparing the text as well shows that loading a file and saving it again does not alter
        // it.
        EXPECT_EQ(back.toText(), t.toText());
    }
    // The shipped files are written in the saved form already.
    for (const QString &name : {kFrontLabelFile, kBackLabelFile})
        EXPECT_EQ(shipped(name).toText(), test::readTempFile(kTemplates + QLatin1Char('/') + name)) << name.toStdString();
}

TEST(LabelTemplateFile, BrokenFilesAreRefusedWholeWithFileAndLine)
{
    const QByteArray good = shipped(kBackLabelFile).toText();
    QByteArray badMeasure = good;
    badMeasure.replace("labelWidth = 38.1", "labelWidth = 38,1");
    const struct {
        const char *what;
        QByteArray text;
        // Lines count from 1. A missing section is reported one past the last line, hence 2 for a
        // file of one line. Text that is not UTF-8 gets 0, although the bad bytes stand in the
        // third line, because the file is refused as a whole before any line is singled out.
        int line;
    } cases[] = {
        {"foreign", "<?xml version=\"1.0\"?>\n<label/>\n", 1},
        {"empty", "", 1},
        {"bad line", "MOSSBANK-LABEL 1\n[sheet]\ncolumns 3\n", 3},
        {"key before a section", "MOSSBANK-LABEL 1\ncolumns = 3\n", 2},
        {"bad measure", badMeasure, 8},
        {"zero columns", "MOSSBANK-LABEL 1\n[sheet]\ncolumns = 0\n", 3},
        {"unknown field", "MOSSBANK-LABEL 1\n[sheet]\n[element]\nfield = fld8\n", 4},
        {"no sheet", "MOSSBANK-LABEL 1\n", 2},
        {"not UTF-8", "MOSSBANK-LABEL 1\n[sheet]\n# \xff\xfe\n", 0},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const QString path = test::writeTempFile(dir, QStringLiteral("bad.eti"), c.text);
        try {
            LabelTemplate::load(path);
            // Reached only when load did not throw. ADD_FAILURE does not leave the test, so the
            // remaining cases still run.
            ADD_FAILURE() << c.what << ": taken";
        } catch (const LabelTemplateError &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QLatin1String("ERROR READING FILE"))) << c.what;
            EXPECT_EQ(e.line(), c.line) << c.what << e.what();
            EXPECT_EQ(e.file(), path) << c.what;
        }
    }
    // A file that cannot be opened raises the same error type as a broken one, so callers need a
    // single handler.
    EXPECT_THROW(LabelTemplate::load(dir.filePath(QStringLiteral("missing.eti"))), LabelTemplateError);
}

TEST(LabelTemplateFile, FailedSaveLeavesNoFile)
{
    QTemporaryDir dir;
    // The folders do not exist and save does not create them, so the write has to fail with an
    // error and not pass silently.
    const QString path = dir.filePath(QStringLiteral("no/such/folder/t.eti"));
    try {
        shipped(kFrontLabelFile).save(path);
        ADD_FAILURE() << "saved";
    } catch (const LabelTemplateError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QLatin1String("ERROR WRITING FILE"))) << e.what();
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST(LabelRenderer, BackLabelsShowEveryValueInTheirCellAndBreakPagesPerSheet)
{
    const LabelTemplate t = shipped(kBackLabelFile);
    // The number must exceed one sheet and fit on two, or the page count below no longer holds.
    const QList<QStringList> records = hangulRecords(66);
    QTemporaryDir dir;
    LabelRenderReport report;
    const QString pdf = pdfOf(dir, t, tableOf(records), &report);
    EXPECT_EQ(report.pages, 2);
    EXPECT_TRUE(report.problems.isEmpty()) << report.summary().toStdString();

    const QList<Word> words = wordsOf(pdf);
    // The template measures in millimetres and the word boxes come in points, 72 to the inch: a
    // label 38.1 mm wide is 108 pt. The slack of half a point on each side allows for rounding.
    const double ptPerMm = 72.0 / 25.4, slack = 0.5;
    for (int k = 0; k < records.size(); ++k) {
        // Cells are numbered from 0 and start again on each sheet. With n labels to a sheet,
        // record n lands in cell 0 of page 2.
        const QRectF mm = t.sheet.cell(k % t.sheet.labelsPerSheet());
        const QRectF cell(mm.x() * ptPerMm - slack, mm.y() * ptPerMm - slack, mm.width() * ptPerMm + 2 * slack,
                          mm.height() * ptPerMm + 2 * slack);
        const int page = k / t.sheet.labelsPerSheet() + 1;
        // Only the first five values are looked up; the sixth, the registration number, is not
        // checked here.
        for (int f = 0; f < 5; ++f) {
            const QString value = records.at(k).at(f);
            // Text, page and position must match in the same word, so a value drawn in a
            // neighbour's cell does not count.
            const bool found = std::any_of(words.begin(), words.end(), [&](const Word &w) {
                return w.text == value && w.page == page && cell.contains(w.box);
            });
            EXPECT_TRUE(found) << "label " << k + 1 << " value " << value.toStdString();
        }
    }
    const auto institution = std::count_if(words.begin(), words.end(),
                                           [](const Word &w) { return w.text == QStringLiteral("한빛도서관"); });
    EXPECT_EQ(institution, 66);
}

TEST(LabelRenderer, OverlongValueStaysInItsBoxAndIsListed)
{
    const LabelTemplate t = shipped(kBackLabelFile);
    QList<QStringList> records = hangulRecords(3);
    // Sixty digits in the second field of the second record, far too wide for its box. The other
    // two records stay normal, so exactly one problem is expected.
    records[1][1] = QString(60, QLatin1Char('8'));
    QTemporaryDir dir;
    LabelRenderReport report;
    const QString pdf = pdfOf(dir, t, tableOf(records), &report);
    ASSERT_EQ(report.problems.size(), 1);
    // The report counts labels from 1, so the record at index 1 is label 2.
    EXPECT_EQ(report.labels(), QList<int>{2});
    EXPECT_EQ(report.summary(), QStringLiteral("라벨에 표시하지 못한 값 1건 (행: 2)"));
    const QRectF cell = t.sheet.cell(1);
    // Element boxes are measured from the corner of their label, so the box is moved to the cell
    // of the second label. Index 2 has to be the element that draws the overlong value; reordering
    // the elements in the template means changing it here.
    const QRectF box = t.elements.at(2).box.translated(cell.topLeft());
    const double ptPerMm = 72.0 / 25.4;
    const QRectF limit(box.x() * ptPerMm - 0.5, box.y() * ptPerMm - 0.5, box.width() * ptPerMm + 1, box.height() * ptPerMm + 1);
    for (const Word &w : wordsOf(pdf)) {
        // The normal values of this field begin with 813, so the prefix picks out only what was
        // drawn of the long one.
        if (w.text.startsWith(QLatin1String("888")))
            EXPECT_TRUE(limit.contains(w.box)) << w.text.size();
    }
}

TEST(LabelRenderer, FrontBarcodeReadsBackAndRefusedDataDrawsNoBars)
{
    // A missing tool fails the test instead of skipping it, so a machine without zbarimg cannot
    // pass for one where the barcode was read.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_FAIL() << "zbarimg is missing (zbar-tools)";
    const LabelTemplate t = shipped(kFrontLabelFile);
    const struct {
        QString regNo;
        bool bars;
    } cases[] = {{QStringLiteral("EM0000012345"), true}, {QStringLiteral("등록12345"), false}};
    for (const auto &c : cases) {
        // A new folder for each case keeps the second from reading the page image left by the
        // first, which does hold a barcode.
        QTemporaryDir dir;
        LabelRenderReport report;
        // Only the sixth value is filled. The five empty ones must not be listed as problems,
        // since the first case expects none.
        const QString pdf = pdfOf(dir, t, tableOf({{"", "", "", "", "", c.regNo}}), &report);
        EXPECT_EQ(report.problems.size(), c.bars ? 0 : 1) << report.summary().toStdString();
        if (!c.bars)
            EXPECT_TRUE(QString(report.problems.value(0).reason).contains(QLatin1String("204")))
                << report.problems.value(0).reason.toStdString();
        // pdftoppm appends the page number to the given prefix, so a PDF of one page gives
        // page-1.png, the name read below.
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), pdf,
                                          dir.filePath(QStringLiteral("page"))});
        QProcess zbar;
        // The raw option prints the data without the name of the code type, and trimmed removes
        // the line end. Only the output is judged, not the exit status, because zbarimg reports
        // finding no code as a failure and the second case expects just that.
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), dir.filePath(QStringLiteral("page-1.png"))});
        ASSERT_TRUE(zbar.waitForFinished(120000));
        const QString read = QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
        EXPECT_EQ(read, c.bars ? c.regNo : QString()) << c.regNo.toStdString();
        // The number shows as text either way.
        EXPECT_TRUE(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(c.regNo)) << c.regNo.toStdString();
    }
}

} // namespace
