// The duplicate search of an Excel list on the test server: a table of ISBN cells (both forms,
// eleven characters, empty, a failing conversion, a quote, "%" and "_") against INFO_BOOK rows of
// ten, thirteen and more characters; a second search over the first; both grids written to
// workbooks and read back; the not-found text file's bytes and both answers to the overwrite
// question; a server lost during the search.
#include "conversion/conversion_windows.h"
#include "conversion/excel_search_window.h"
#include "core/cp949.h"
#include "platform/sql_statement.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_opener.h"
#include "session/data_module.h"
#include "tests/support/make_workbook.h"
#include "tests/support/openpyxl_reader.h"
#include "tests/support/session_fixture.h"
#include "tests/support/temp_file.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace mossbank;

// Runs the duplicate search window against a small known INFO_BOOK table and checks where each
// sheet row ends up. One table of ISBN cells drives both sides: the fixture's load() turns it into
// a workbook and opens it through the window, and the tests walk the same table to work out the
// expected grids and text file. StringGrid1 holds the sheet, and a search copies its rows into
// StringGrid2 when found or StringGrid3 when not. Scripted dialog answers are set before the click
// that uses them, and load() must come before any search that is to have results.
QString q(const char *text) { return QString::fromUtf8(text); }

// One data row of the sheet: the text put in column B and whether the search must find it among
// the books stored by beforeWindow(). The position in kCells gives the sheet row, counted from 1
// below the header.
struct Cell {
    const char *isbn;
    bool found;
};
// Column B of the sheet, in sheet order.
const Cell kCells[] = {
    {"9788936433673", true},  // stored as it is
    {"8936433679", true},     // its ten-character form
    {"9788901234564", true},  // stored in the ten-character form
    {"97911555511", true},    // eleven characters: the beginning of a longer stored text
    {"", false},              // would match every book
    {"0X12345678", false},    // fails conversion: no "0" form matching every ISBN beginning with 0
    {"12'4", true},           // a quote is a character like any other
    {"97%", false},           // "%" matches only itself
    {"97_", true},
    {"9_8", false},           // "_" matches only itself
    {"9780000000002", false},
};
// Counted by hand from kCells, so these two must change with it; the tests use them for grid
// sizes, labels and the closing message.
constexpr int kFound = 6;
constexpr int kNotFound = 5;

class ExcelSearchOnServer : public test::WindowFixture<TfrmExcelSearch, test::SessionFixture> {
protected:
    // The six books are chosen to fit kCells. "0306406152" is there so that a search shortened to
    // "0" would hit something, and "12'45" and "97_5X" are longer than their cells, so those match
    // as beginnings. "97%" and "9_8" would hit the 978 book if their signs acted as wildcards.
    void beforeWindow() override
    {
        dialogs().reset();
        clearTables({QStringLiteral("INFO_BOOK")});
        int ibno = 0;
        for (const char *isbn : {"9788936433673", "8901234564", "9791155551110 (세트)", "12'45", "97_5X", "0306406152"})
            SqlStatement(db, QStringLiteral("insert into INFO_BOOK (IBNO, T_020_A_ISBN) values (:N, :ISBN)"))
                .bind(QStringLiteral("N"), ++ibno)
                .bind(QStringLiteral("ISBN"), q(isbn))
                .exec();
    }
    QString workbook() const { return dir.filePath(QStringLiteral("목록.xlsx")); }
    // Builds the sheet as a header plus eleven numbered rows, then opens it as a user would. The
    // titles carry the row number, so a row landing in the wrong place shows up even where its
    // ISBN cell is empty.
    void load()
    {
        QList<QStringList> rows{{q("번호"), q("ISBN"), q("서명")}};
        int n = 0;
        for (const Cell &c : kCells) {
            ++n;
            rows << QStringList{QString::number(n), q(c.isbn), q("책 %1").arg(n)};
        }
        ASSERT_TRUE(test::makeWorkbook(workbook(), rows));
        dialogs().answerOpenFile(workbook());
        window->BtnOpen->click();
        ASSERT_EQ(window->StringGrid1->rowCount(), 12);
        ASSERT_EQ(window->StringGrid1->colCount(), 3);
    }
    // Reads a whole grid row for comparison. Grid::cell takes the column first and the row second.
    static QStringList row(const Grid &g, int r)
    {
        QStringList cells;
        for (int c = 0; c < g.colCount(); ++c)
            cells << g.cell(c, r);
        return cells;
    }
    // Holds the source workbook and what the tests save; it is removed with the fixture object.
    QTemporaryDir dir;
};

TEST_F(ExcelSearchOnServer, PlacesEachRowByItsIsbnInEitherForm)
{
    EXPECT_EQ(window->windowTitle(), q("엑셀을 이용한 DB복본검색"));
    EXPECT_TRUE(window->Panel1->isVisible());
    EXPECT_TRUE(window->Panel1->text().isEmpty());
    // Pressed before any workbook is loaded: the window must answer with a message.
    window->BtnSearch->click();
    EXPECT_EQ(dialogs().lastText(), q("선택한 엑셀 자료가 없습니다."));

    load();
    EXPECT_EQ(window->Edit1->text(), workbook());
    EXPECT_EQ(row(*window->StringGrid1, 0), QStringList({q("번호"), q("ISBN"), q("서명")}));
    EXPECT_FALSE(window->Panel1->isVisible());
    dialogs().reset();
    window->BtnSearch->click();
    ASSERT_EQ(dialogs().messages(), QStringList{TfrmExcelSearch::doneText(kFound, kNotFound)});
    // The literal text pins the wording, which the comparison with doneText() alone would let
    // change unnoticed.
    EXPECT_EQ(dialogs().lastText(), q("검색이 완료되었습니다.\r\r검색도서 : 6건\r미검색도서 : 5건"));

    const Grid &found = *window->StringGrid2;
    const Grid &missing = *window->StringGrid3;
    ASSERT_EQ(found.rowCount(), 1 + kFound + 1) << "header, results, one empty row";
    ASSERT_EQ(missing.rowCount(), 1 + kNotFound + 1);
    EXPECT_EQ(row(found, 0), row(*window->StringGrid1, 0));
    EXPECT_EQ(row(missing, 0), row(*window->StringGrid1, 0));
    // Each result grid has its own counter because rows keep sheet order within their grid. Sheet
    // row 6 (0X12345678) is therefore row 2 of the missing grid, and sheet row 7 (12'4) is row 5
    // of the found grid.
    int f = 0, n = 0, sheetRow = 0;
    for (const Cell &c : kCells) {
        ++sheetRow;
        SCOPED_TRACE(c.isbn);
        const Grid &g = c.found ? found : missing;
        const int at = c.found ? ++f : ++n;
        EXPECT_EQ(row(g, at), row(*window->StringGrid1, sheetRow));
    }
    EXPECT_EQ(row(found, kFound + 1), QStringList({QString(), QString(), QString()}));
    EXPECT_EQ(window->Label2->text(), QStringLiteral("6"));
    EXPECT_EQ(window->Label3->text(), QStringLiteral("5"));
    EXPECT_FALSE(window->Panel1->isVisible());
    EXPECT_TRUE(window->BtnSearch->isEnabled());

    // A second search over fewer rows: nothing of the first stays behind, on screen or in a file.
    window->StringGrid1->setRowCount(3);
    dialogs().reset();
    window->BtnSearch->click();
    EXPECT_EQ(dialogs().lastText(), TfrmExcelSearch::doneText(2, 0));
    // Three rows left means the header and two books, both found: 1 + 2 + 1 empty row gives 4, and
    // the missing grid shrinks to its header and one empty row.
    EXPECT_EQ(found.rowCount(), 4);
    EXPECT_EQ(missing.rowCount(), 2);
    EXPECT_EQ(window->Label3->text(), QStringLiteral("0"));

    const QString foundBook = dir.filePath(QStringLiteral("found.xlsx"));
    const QString missingBook = dir.filePath(QStringLiteral("missing.xlsx"));
    dialogs().answerSaveFile(foundBook);
    window->BtnFoundExcel->click();
    dialogs().answerSaveFile(missingBook);
    window->BtnNotFoundExcel->click();
    const QJsonObject cells = test::readWithOpenpyxl(foundBook).value(QStringLiteral("cells")).toObject();
    EXPECT_EQ(cells.value(QStringLiteral("A1")).toArray().at(1).toString(), q("번호"));
    // Each cell reads back as a type and a value; "s" shows the ISBN was stored as text, not as a
    // number.
    EXPECT_EQ(cells.value(QStringLiteral("B2")).toArray(), QJsonArray({QStringLiteral("s"), QStringLiteral("9788936433673")}));
    EXPECT_EQ(cells.value(QStringLiteral("B3")).toArray(), QJsonArray({QStringLiteral("s"), QStringLiteral("8936433679")}));
    EXPECT_EQ(cells.value(QStringLiteral("C3")).toArray().at(1).toString(), q("책 2"));
    // Three columns by three rows; the grid's empty last row must add no cells.
    EXPECT_EQ(cells.size(), 9) << "header and two rows only";
    const QJsonObject none = test::readWithOpenpyxl(missingBook).value(QStringLiteral("cells")).toObject();
    EXPECT_EQ(none.keys(), QStringList({QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("C1")}));
}

// Blanks, tabs and hyphens are ignored for matching only, so the counts stay as in the plain
// search while the found grid keeps the text as typed.
TEST_F(ExcelSearchOnServer, CellsWithBlanksOrHyphensFindTheirBooks)
{
    load();
    // The first three rows are books held; written with blanks and hyphens they are still found.
    const char *written[] = {" 9788936433673", "89-3643-367-9\t", "978-89-01234-56-4 "};
    for (int r = 1; r <= 3; ++r)
        window->StringGrid1->setCell(1, r, q(written[r - 1]));
    window->BtnSearch->click();
    EXPECT_EQ(dialogs().lastText(), TfrmExcelSearch::doneText(kFound, kNotFound));
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(window->StringGrid2->cell(1, r), q(written[r - 1])) << "carried as written";
}

TEST_F(ExcelSearchOnServer, NotFoundRowsAsCp949TextBesideTheWorkbook)
{
    load();
    // Row 5 has the empty ISBN, so it is sure to be among the missing rows. Its title gets a line
    // break, which would split the text line, and a character CP949 cannot hold.
    window->StringGrid1->setCell(2, 5, q("줄\n바꿈 😀"));
    window->BtnSearch->click();
    ASSERT_EQ(window->StringGrid3->rowCount(), 1 + kNotFound + 1);

    // Every name the next minute can give is taken: the question comes whenever the click falls.
    const QString folder = dir.filePath(q("미복본"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDateTime now = QDateTime::currentDateTime();
    // File names carry the time to the second, so 120 names from now on cover both clicks as long
    // as they come within two minutes. The content "old" marks a file as untouched.
    for (int s = 0; s < 120; ++s)
        test::writeTempFile(folder + q("/미복본_") + now.addSecs(s).toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss")) + q(".txt"), "old");
    // Compares contents, not names, so it reports an overwritten file and also a new one under
    // another name.
    const auto changed = [&] {
        QStringList out;
        for (const QFileInfo &fi : QDir(folder).entryInfoList(QDir::Files))
            if (test::readTempFile(fi.filePath()) != "old")
                out << fi.filePath();
        return out;
    };
    dialogs().reset();
    dialogs().answerNo();
    window->BtnSaveText->click();
    EXPECT_EQ(dialogs().lastText(), q("파일이 이미 존재합니다. 덮어쓰시겠습니까?"));
    EXPECT_TRUE(changed().isEmpty());
    // Still 120 files: answering No neither overwrote one nor saved under a different name.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 120);
    EXPECT_FALSE(window->Panel1->isVisible());

    dialogs().reset();
    dialogs().answerYes();
    window->BtnSaveText->click();
    const QStringList written = changed();
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(QFileInfo(written.first()).fileName().contains(QRegularExpression(
        q("^미복본_\\d{4}_\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2}\\.txt$"))));
    // Every cell is followed by a tab and the line by one more, header included. Row 5 becomes its
    // number, an empty ISBN, then the title with the line break dropped and the emoji turned into
    // "?".
    QString text = q("번호\tISBN\t서명\t\t\r\n");
    int n = 0;
    for (const Cell &c : kCells) {
        ++n;
        if (!c.found)
            text += QString::number(n) + u'\t' + q(c.isbn) + u'\t' + (n == 5 ? q("줄바꿈 ?") : q("책 %1").arg(n)) + q("\t\t\r\n");
    }
    const QByteArray bytes = test::readTempFile(written.first());
    EXPECT_EQ(bytes, cp949Encode(text));
    // Fixed bytes check the encoding apart from cp949Encode(), which the comparison above relies
    // on.
    EXPECT_TRUE(bytes.startsWith("\xB9\xF8\xC8\xA3\t")) << "CP949, not UTF-8";
    ASSERT_EQ(dialogs().messages().size(), 2) << "the question, then the substitution told";
    EXPECT_TRUE(dialogs().lastText().contains(QStringLiteral("1"))) << dialogs().lastText().toStdString();
}

TEST_F(ExcelSearchOnServer, ALostServerIsReportedAndThePlacedRowsStay)
{
    load();
    // The window's connection ends as soon as the first row is placed.
    bool dropped = false;
    // The slot runs inside the search, in the grid's own change signal, so the connection is cut
    // between one placed row and the next lookup.
    QObject::connect(window->StringGrid2->model(), &QAbstractItemModel::dataChanged, window, [&] {
        if (dropped)
            return;
        // Set before the kill, so later changes to the grid do not repeat it.
        dropped = true;
        // connection_id() names the connection that asks, so it has to be asked on
        // mainConnection() to get the one to kill.
        SqlStatement id(mainConnection(), QStringLiteral("select connection_id()"));
        id.exec();
        ASSERT_TRUE(id.next());
        exec(QStringLiteral("kill connection %1").arg(id.value(0).toLongLong()));
    });
    dialogs().reset();
    window->BtnSearch->click();
    ASSERT_TRUE(dropped);
    ASSERT_EQ(dialogs().messages().size(), 1) << dialogs().messages().join(q(" / ")).toStdString();
    EXPECT_TRUE(dialogs().lastText().contains(QRegularExpression(QStringLiteral("lost connection|gone away"),
                                                                 QRegularExpression::CaseInsensitiveOption)))
        << dialogs().lastText().toStdString();
    // The first row was placed before the loss and must survive it, with the counter agreeing; the
    // panel and button must also return to their idle state after the failure.
    EXPECT_EQ(row(*window->StringGrid2, 1), row(*window->StringGrid1, 1));
    EXPECT_EQ(window->Label2->text(), QStringLiteral("1"));
    EXPECT_FALSE(window->Panel1->isVisible());
    EXPECT_TRUE(window->BtnSearch->isEnabled());
}

// Calls the same opener twice and counts the live windows of the type, since a second call must
// reuse the open one.
TEST(ConversionOpeners, N53OpensTheDuplicateSearchOnce)
{
    WindowOpeners openers;
    registerConversionWindows(openers);
    const WindowOpeners::Opener open53 = openers.find(QStringLiteral("N53"));
    ASSERT_TRUE(open53);
    open53();
    open53();
    int open = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmExcelSearch *>(w))
            ++open;
    EXPECT_EQ(open, 1);
    // This test has no window fixture, so it closes what it opened itself.
    test::closeAllWindows();
}

} // namespace
