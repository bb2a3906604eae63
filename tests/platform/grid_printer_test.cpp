// Printing a grid through its preview dialog into a PDF, read back with poppler's tools.
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_printer.h"
#include "tests/support/scripted_dialogs.h"

#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace mossbank;
using mossbank::test::scriptedDialogs;

namespace {

// Runs a command-line tool to its end and returns its standard output. The checks are EXPECT and
// not ASSERT because ASSERT needs a void function, so after a failed start or exit code the caller
// still gets whatever text came out.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(120000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString();
    // poppler marks the gaps of spaced-out letters with U+0001
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QChar(0x01));
}

// The page's lines as laid out, blank ones dropped.
QStringList pageLines(const QString &pdf, int page)
{
    // The same number as first and last page limits the output to that page, and the closing "-"
    // sends it to standard output instead of a file.
    const QString n = QString::number(page);
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), n,
                                                          QStringLiteral("-l"), n, pdf, QStringLiteral("-")});
    QStringList lines;
    // Lines are kept untrimmed, so the column spacing of -layout survives and callers trim before
    // they check how a line ends.
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty() && line.trimmed() != QStringLiteral("\f"))
            lines << line;
    return lines;
}

// Where words sit on page 1, as fractions of the page's width and height.
struct Placed {
    QString text;
    // 0 is the left or top edge and 1 the right or bottom one, so a top above 0.9 lies in the
    // bottom tenth.
    double left, right, top;
};
QList<Placed> placedWords(const QString &pdf)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                                          QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    const QRegularExpressionMatch page =
        QRegularExpression(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\"")).match(html);
    // Without a page size no fraction can be computed. The empty list then fails the caller's
    // check that the title was found.
    if (!page.hasMatch())
        return {};
    const double w = page.captured(1).toDouble(), h = page.captured(2).toDouble();
    QList<Placed> words;
    // The captures are xMin, yMin, xMax and the text; yMax is matched but not kept. Placed takes
    // text, left, right, top, hence the order 4, 1, 3, 2 below. An xMin of 421 on a page 842 wide
    // becomes 0.5.
    static const QRegularExpression word(
        QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)<"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.append({m.captured(4), m.captured(1).toDouble() / w, m.captured(3).toDouble() / w, m.captured(2).toDouble() / h});
    }
    return words;
}

// 5 columns: the tick column, 도서명, 가격, a hidden memo, 발주처; `rows` data rows.
std::unique_ptr<Grid> orderGrid(int rows)
{
    auto g = std::make_unique<Grid>(5);
    g->setHeaderTexts({QStringLiteral("체크"), QStringLiteral("도서명"), QStringLiteral("가격"), QStringLiteral("메모"),
                       QStringLiteral("발주처")});
    // Row 0 is the header, so 40 data rows need a row count of 41.
    g->setRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        // TICK and SECRET are texts found in no other column, so one of them in the PDF proves
        // that a column was printed which should have been left out.
        g->setCell(0, r, QStringLiteral("TICK%1").arg(r));
        // Padding to three digits keeps one title from being part of another: unpadded, a search
        // for row 1 would also match row 10.
        g->setCell(1, r, QStringLiteral("도서%1").arg(r, 3, 10, QLatin1Char('0')));
        g->setCell(2, r, QString::number(1000 * r));
        g->setCell(3, r, QStringLiteral("SECRET%1").arg(r));
        g->setCell(4, r, QStringLiteral("교보문고"));
    }
    g->setColumnHidden(3, true);
    g->resize(900, 500);
    return g;
}

class GridPrint : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Prints through the dialog onto a PDF file; what print() said.
    bool printToPdf(const Grid &grid, const GridPrintOptions &options, const QString &pdf, bool portrait = false)
    {
        // The answer is registered before print() opens the dialog. It captures locals by
        // reference, so it must run before this function returns.
        scriptedDialogs().answerModal([&](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Print overview"));
            EXPECT_TRUE(d.findChild<QRadioButton *>("rbLandscape")->isChecked());
            if (portrait)
                d.findChild<QRadioButton *>("rbPortrait")->setChecked(true);
            auto *printers = d.findChild<QComboBox *>("cmbPrinter");
            printers->setCurrentIndex(printers->findText(GridPrinter::pdfChoice()));
            // The file name has to be ready before the click, which is what leads to the save
            // dialog.
            scriptedDialogs().answerSaveFile(pdf);
            d.findChild<QPushButton *>("btnPrint")->click();
            return d.result();
        });
        return GridPrinter::print(nullptr, grid, options);
    }

    // Each test gets its own fixture and so its own folder, which is deleted with its contents
    // when the fixture goes.
    QTemporaryDir m_dir;
};

TEST_F(GridPrint, TitleDateAndPageNumbersOnLandscapePagesOfTheShownColumns)
{
    auto grid = orderGrid(40);
    grid->horizontalHeader()->moveSection(4, 1); // 발주처 shown first
    // The view counts data rows from 0 and has no header row among them, so grid row 10 is view
    // row 9.
    grid->setRowHidden(10 - 1, true);            // row 10 filtered out
    const QString pdf = m_dir.filePath(QStringLiteral("order.pdf"));
    // The date is taken before and after printing, and either is accepted, so a run across
    // midnight does not fail.
    const QString before = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    ASSERT_TRUE(printToPdf(*grid, {QStringLiteral("도 서 주 문 서")}, pdf));
    const QString after = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));

    const QString size = run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(size.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << size.toStdString();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(size);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble()) << "landscape";

    const QStringList first = pageLines(pdf, 1);
    const QStringList second = pageLines(pdf, 2);
    ASSERT_GE(first.size(), 3);
    ASSERT_GE(second.size(), 3);
    // The title centred on top, the date at the top right, "1/2" at the bottom right.
    const QString top = first.mid(0, 2).join(QLatin1Char('\n'));
    EXPECT_TRUE(top.contains(QStringLiteral("도서주문서"))) << top.toStdString(); // poppler joins the spaced letters
    EXPECT_TRUE(top.contains(before) || top.contains(after)) << top.toStdString();
    // The span starts inside out, so the first match sets both ends, and a title that is never
    // found leaves 1 and 0, which the check after the loop rejects.
    double titleLeft = 1, titleRight = 0;
    bool dated = false, numbered = false;
    for (const Placed &w : placedWords(pdf)) {
        // The test asks whether the title contains the word, not the reverse, so it works whether
        // the spaced title comes back as one word or as single letters; the pieces are merged into
        // one span.
        if (QStringLiteral("도서주문서").contains(w.text) && w.top < 0.1) {
            titleLeft = qMin(titleLeft, w.left);
            titleRight = qMax(titleRight, w.right);
        }
        if ((w.text == before || w.text == after) && w.top < 0.1 && w.right > 0.9)
            dated = true;
        if (w.text == QStringLiteral("1/2") && w.top > 0.9 && w.right > 0.9)
            numbered = true;
    }
    ASSERT_LT(titleLeft, titleRight) << "title found";
    EXPECT_NEAR((titleLeft + titleRight) / 2, 0.5, 0.03);
    EXPECT_TRUE(dated);
    EXPECT_TRUE(numbered);
    // "n/count" on the last line, at the right.
    EXPECT_TRUE(first.last().trimmed().endsWith(QStringLiteral("1/2"))) << first.last().toStdString();
    EXPECT_TRUE(second.last().trimmed().endsWith(QStringLiteral("2/2"))) << second.last().toStdString();

    // The header row on both pages, in screen order; no tick column, no hidden column.
    const QString all = first.join(QLatin1Char('\n')) + QLatin1Char('\n') + second.join(QLatin1Char('\n'));
    for (const QStringList &lines : {first, second}) {
        const QStringList heads = lines.filter(QStringLiteral("도서명"));
        // Data cells read 도서001 and so on, so only a header line can contain 도서명.
        ASSERT_EQ(heads.size(), 1);
        const QString head = heads.first();
        // Both names must be present before their positions are compared: indexOf gives -1 for a
        // missing one, which would pass as "further left".
        ASSERT_TRUE(head.contains(QStringLiteral("발주처")) && head.contains(QStringLiteral("도서명"))) << head.toStdString();
        EXPECT_LT(head.indexOf(QStringLiteral("발주처")), head.indexOf(QStringLiteral("도서명"))) << head.toStdString();
        EXPECT_FALSE(head.contains(QStringLiteral("메모")) || head.contains(QStringLiteral("체크"))) << head.toStdString();
    }
    EXPECT_FALSE(all.contains(QStringLiteral("TICK")));
    EXPECT_FALSE(all.contains(QStringLiteral("SECRET")));
    EXPECT_FALSE(all.contains(QStringLiteral("도서010")));
    // The first and last rows and both neighbours of the hidden row 10 must be there, so hiding a
    // row drops that row alone.
    for (int r : {1, 9, 11, 40})
        EXPECT_TRUE(all.contains(QStringLiteral("도서%1").arg(r, 3, 10, QLatin1Char('0')))) << r;
    EXPECT_TRUE(first.join(QString()).contains(QStringLiteral("도서001")));
    EXPECT_TRUE(second.join(QString()).contains(QStringLiteral("도서040")));
}

TEST_F(GridPrint, WithoutTitleOrDateThePagesHoldOnlyTheTable)
{
    auto grid = orderGrid(3);
    const QString pdf = m_dir.filePath(QStringLiteral("plain.pdf"));
    ASSERT_TRUE(printToPdf(*grid, {QString(), false}, pdf, true));
    const QStringList lines = pageLines(pdf, 1);
    // One header line and three data rows; a title, date or page number on a line of its own would
    // make it more.
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral("도서명")));
    EXPECT_FALSE(lines.join(QString()).contains(QStringLiteral("1/1")));
    const QString size = run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(size);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_LT(m.captured(1).toDouble(), m.captured(2).toDouble()) << "portrait as chosen";
}

TEST_F(GridPrint, AFailedPrintIsSaidAndNothingCountsAsPrinted)
{
    auto grid = orderGrid(2);
    const QString pdf = m_dir.filePath(QStringLiteral("no/such/folder/x.pdf"));
    // Starting from a clean script means the single message counted below comes from this print.
    scriptedDialogs().reset();
    EXPECT_FALSE(printToPdf(*grid, {QStringLiteral("제목")}, pdf));
    const QStringList said = scriptedDialogs().messages().filter(QStringLiteral("인쇄하지 못했습니다."));
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().startsWith(QStringLiteral("인쇄하지 못했습니다.\n") + pdf)) << said.first().toStdString();

    // Closing the preview prints nothing and says nothing.
    scriptedDialogs().reset();
    scriptedDialogs().answerModal([](QDialog &d) {
        d.findChild<QPushButton *>("btnClose")->click();
        return d.result();
    });
    EXPECT_FALSE(GridPrinter::print(nullptr, *grid));
    // The filter is the shorter word 인쇄, so it catches other messages about printing as well as
    // the failure text.
    EXPECT_TRUE(scriptedDialogs().messages().filter(QStringLiteral("인쇄")).isEmpty());
}

} // namespace
