// Author marks of the Excel-to-MARC window over the test server's author-mark tables: every table
// and syllable choice in each layout, the rows a run leaves alone, and the runs that stop early.
#include "conversion/excel_to_marc_window.h"
#include "conversion/model/sheet_author_marks.h"
#include "marclist/model/batch_author_marks.h"
#include "platform/widgets/grid.h"
#include "marclist/marc_list_access.h"
#include "session/data_module.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

using namespace mossbank;
using mossbank::test::scriptedDialogs;

// The first six stand in the order of the table numbers in kExpected, which are also the indexes
// run() sets in the combo box. The last one turns a first syllable into its consonant and is read
// beside a chosen table.
const QStringList kTables = {
    QStringLiteral("LEEJAESHUL2_AUTHORCODE"), QStringLiteral("LEEJAESHUL5_AUTHORCODE"),
    QStringLiteral("LEEJAESHUL6_AUTHORCODE"), QStringLiteral("JANGILSE_AUTHORCODE"),
    QStringLiteral("CARTER_AUTHORCODE"),      QStringLiteral("ORIENT_AUTHORCODE"),
    QStringLiteral("FIRST_CHAR_AUTHORCODE"),
};

const QString kOld = QStringLiteral("old");

// Four rows, every one with an old mark: a list in the first author cell; a padded Latin name with a
// comma in the second author cell and a title with a bracketed qualifier; a title alone (it stands
// for the author, and no work mark follows); nothing at all.
struct SheetRow {
    QString firstAuthor, secondAuthor, title;
};
const SheetRow kRows[] = {
    {QStringLiteral("홍길동|김철수"), QStringLiteral("이몽룡"), QStringLiteral("가나다")},
    {QString(), QStringLiteral(" Smith, John "), QStringLiteral("(개정판) 나무")},
    {QString(), QString(), QStringLiteral("가을")},
    {QString(), QString(), QString()},
};

// The marks of rows 1-4 per table and syllable choice; "old" where the row keeps its cell. With
// Cutter-Sanborn the empty fourth row ends the run.
struct Expected {
    int table;
    int syllable;
    QStringList marks;
};
QStringList q(std::initializer_list<const char16_t *> l)
{
    QStringList out;
    for (const char16_t *s : l)
        out << QString::fromUtf16(s);
    return out;
}
// Row 1 with table 0: the list's first author 홍길동 gives 홍, its second syllable 길 has code 2, and
// the title 가나다 adds ㄱ for syllable choice 0 or 가 for choice 1, so 홍2ㄱ or 홍2가. Row 2 skips the
// bracketed qualifier and takes its work mark from 나무. Where tables 0 to 2 have no code the number
// is 1, as in S1ㄴ, and the empty row gets a bare 1. With table 4 both choices give the same marks.
const QList<Expected> kExpected = {
    {0, 0, q({u"홍2ㄱ", u"S1ㄴ", u"가1", u"1"})},
    {0, 1, q({u"홍2가", u"S1나", u"가1", u"1"})},
    {1, 0, q({u"홍5ㄱ", u"S1ㄴ", u"가1", u"1"})},
    {2, 1, q({u"홍66가", u"S1나", u"가1", u"1"})},
    {3, 0, q({u"ㅎ92ㄱ", u"S21ㄴ", u"ㄱ21", u"old"})},
    {3, 1, q({u"ㅎ92가", u"S21나", u"ㄱ21", u"old"})},
    {4, 0, q({u"홍655가", u"S655나", u"가655", u"old"})},
    {4, 1, q({u"홍655가", u"S655나", u"가655", u"old"})},
    {5, 0, q({u"홍45ㄱ", u"S12ㄴ", u"가12", u"old"})},
    {5, 1, q({u"홍45가", u"S12나", u"가12", u"old"})},
};

const QString kNoName = QStringLiteral("저자명이 없어 저자기호를 만들 수 없습니다.");

// The helpers build on each other: chooseLayout() picks the active grid, fill() writes the rows
// into it, run() sets table and syllable and clicks, and marks() reads the column back. fill() and
// marks() work on the active grid, so the layout they are given must be the one chosen last.
class SheetAuthorMarksDb : public test::WindowFixture<TfrmExceltoMarc, test::SessionFixture> {
protected:
    void beforeWindow() override
    {
        clearTables(kTables);
        exec(QStringLiteral("INSERT INTO FIRST_CHAR_AUTHORCODE (gubun, code) VALUES ('가', 'ㄱ'), ('나', 'ㄴ')"));
        exec(QStringLiteral("INSERT INTO LEEJAESHUL2_AUTHORCODE (gubun, code) VALUES ('길', '2'), ('몽', '3')"));
        exec(QStringLiteral("INSERT INTO LEEJAESHUL5_AUTHORCODE (gubun, code) VALUES ('길', '5')"));
        exec(QStringLiteral("INSERT INTO LEEJAESHUL6_AUTHORCODE (gubun, code) VALUES ('길', '66')"));
        exec(QStringLiteral("INSERT INTO JANGILSE_AUTHORCODE (gubun, code) VALUES ('김', '21'), ('홍', '92')"));
        exec(QStringLiteral("INSERT INTO ORIENT_AUTHORCODE (gubun, code) VALUES ('김', '12'), ('홍', '45')"));
        exec(QStringLiteral("INSERT INTO CARTER_AUTHORCODE (gubun, code) VALUES ('Smi', '642'), ('smith j', '655')"));
    }
    void TearDown() override
    {
        // Renamed tables get their names back before clearTables, which addresses them by those
        // names. Doing it here and not in the tests means that a test ended early by a failed
        // ASSERT still leaves the tables in place for the next one.
        for (const auto &[from, to] : m_renamed)
            exec(QStringLiteral("RENAME TABLE %1 TO %2").arg(to, from));
        closeWindow();
        clearTables(kTables);
        SessionFixture::TearDown();
    }
    void rename(const QString &table)
    {
        const QString gone = table + QStringLiteral("_GONE");
        exec(QStringLiteral("RENAME TABLE %1 TO %2").arg(table, gone));
        m_renamed.push_back({table, gone});
    }
    void chooseLayout(SheetLayout layout)
    {
        // The click handler is called by hand after the index is set, so the switch does not
        // depend on setItemIndex raising it. The second radio group tells the two book layouts
        // apart and is left alone for e-books.
        window->rg_MARC_TYPE->setItemIndex(layout == SheetLayout::EBook ? 1 : 0);
        window->rg_MARC_TYPEClick();
        if (layout != SheetLayout::EBook) {
            window->RadioGroup1->setItemIndex(layout == SheetLayout::UsmarcBook ? 1 : 0);
            window->RadioGroup1Click();
        }
        // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
        // with whichever layout is active.
        ASSERT_EQ(window->activeLayout(), layout);
    }
    // The rows in the layout's cells, each with the old mark.
    void fill(SheetLayout layout)
    {
        Grid *g = window->activeGrid();
        g->setRowCount(1 + int(std::size(kRows)));
        const QList<int> authors = sheetAuthorColumns(layout);
        for (int r = 1; r < g->rowCount(); ++r) {
            // Every cell is emptied first, since the grid still holds the values and marks of the
            // run before. Row 0 is the header, hence the r - 1 into kRows.
            for (int c = 0; c < g->colCount(); ++c)
                g->setCell(c, r, QString());
            const SheetRow &row = kRows[r - 1];
            g->setCell(authors[0], r, row.firstAuthor);
            g->setCell(authors[1], r, row.secondAuthor);
            g->setCell(sheetTitleColumn(layout), r, row.title);
            g->setCell(sheetAuthorMarkColumn(layout), r, kOld);
        }
    }
    QStringList marks(SheetLayout layout) const
    {
        QStringList out;
        const Grid *g = window->activeGrid();
        for (int r = 1; r < g->rowCount(); ++r)
            out << g->cell(sheetAuthorMarkColumn(layout), r);
        return out;
    }
    void run(int table, int syllable)
    {
        window->Author_code_combo1->setCurrentIndex(table);
        window->AuthorCodeSelect->setItemIndex(syllable);
        // The recorded messages are dropped right before the click, so what a test reads
        // afterwards belongs to this run alone.
        scriptedDialogs().reset();
        window->Button2->click();
    }
    std::vector<std::pair<QString, QString>> m_renamed;
};

TEST_F(SheetAuthorMarksDb, RefusesWithoutATable)
{
    EXPECT_TRUE(window->Button2->isEnabled());
    EXPECT_EQ(window->Author_code_combo1->currentIndex(), -1);
    fill(SheetLayout::KormarcBook);
    scriptedDialogs().reset();
    // The button is clicked directly because run() would choose a table, and this test needs the
    // index to stay at -1.
    window->Button2->click();
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{kAuthorMarkNoTable});
    EXPECT_EQ(marks(SheetLayout::KormarcBook), QStringList(4, kOld));
}

TEST_F(SheetAuthorMarksDb, EveryTableAndSyllableInEachLayout)
{
    for (SheetLayout layout : {SheetLayout::KormarcBook, SheetLayout::UsmarcBook, SheetLayout::EBook}) {
        chooseLayout(layout);
        for (const Expected &e : kExpected) {
            SCOPED_TRACE(testing::Message() << "layout " << int(layout) << " table " << e.table << " syllable "
                                            << e.syllable);
            fill(layout);
            run(e.table, e.syllable);
            EXPECT_EQ(marks(layout), e.marks);
            const QStringList shown = scriptedDialogs().messages();
            if (e.table == 4) {
                // The rows before keep what they got; no closing "done" after a cut-short run.
                EXPECT_EQ(shown, QStringList{sheetAuthorMarkStopped(4, kNoName)});
                // The expected message above comes from the same helper the program can use, so
                // the wording is pinned here as a literal too. value(0) gives an empty string when
                // no message was shown, where an index would be out of range.
                EXPECT_TRUE(shown.value(0).startsWith(QStringLiteral("저자기호 입력이 중단되었습니다 (행 4): ")));
            } else if (e.table == 3 || e.table == 5) {
                // Tables 3 and 5 give the empty row no mark but go on: the reason comes with the
                // row number in brackets below it, and the closing message follows. Tables 0 to 2
                // mark that row with 1 and have nothing to report.
                EXPECT_EQ(shown, QStringList({kNoName + QStringLiteral("\n(4)"), kAuthorMarkDone}));
            } else {
                EXPECT_EQ(shown, QStringList{kAuthorMarkDone});
            }
        }
    }
}

TEST_F(SheetAuthorMarksDb, FailedJangOrOrientLookupsKeepTheCellsAndRunOn)
{
    chooseLayout(SheetLayout::KormarcBook);
    rename(QStringLiteral("JANGILSE_AUTHORCODE"));
    rename(QStringLiteral("ORIENT_AUTHORCODE"));
    for (int table3Or5 : {3, 5}) {
        SCOPED_TRACE(table3Or5);
        fill(SheetLayout::KormarcBook);
        run(table3Or5, 0);
        EXPECT_EQ(marks(SheetLayout::KormarcBook), QStringList(4, kOld));
        const QStringList shown = scriptedDialogs().messages();
        ASSERT_EQ(shown.size(), 2);
        // The driver's message once, for rows 1 to 3; the empty row for its own reason.
        const QString table = table3Or5 == 3 ? QStringLiteral("JANGILSE_AUTHORCODE") : QStringLiteral("ORIENT_AUTHORCODE");
        // The comparison ignores case because a MySQL server may store and report table names in
        // lower case, depending on its settings.
        EXPECT_TRUE(shown[0].contains(table, Qt::CaseInsensitive)) // the driver's message
            << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(QStringLiteral("\n(1, 2, 3)"))) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].endsWith(kNoName + QStringLiteral("\n(4)"))) << shown[0].toStdString();
        EXPECT_EQ(shown[1], kAuthorMarkDone);
    }
}

TEST_F(SheetAuthorMarksDb, ATableThatCannotBeReadStopsTheRunAndSaysWhere)
{
    chooseLayout(SheetLayout::UsmarcBook);
    // The chosen table is gone: the first row already stops the run, and no row loses its mark.
    fill(SheetLayout::UsmarcBook);
    // The table is renamed after the window has opened and the rows are filled, so the failure
    // first shows when the run reads it.
    rename(QStringLiteral("LEEJAESHUL2_AUTHORCODE"));
    run(0, 0);
    EXPECT_EQ(marks(SheetLayout::UsmarcBook), QStringList(4, kOld));
    ASSERT_EQ(scriptedDialogs().messages().size(), 1);
    const QString stop = scriptedDialogs().messages().first();
    EXPECT_TRUE(stop.startsWith(QStringLiteral("저자기호 입력이 중단되었습니다 (행 1): "))) << stop.toStdString();
    EXPECT_GT(stop.size(), QStringLiteral("저자기호 입력이 중단되었습니다 (행 1): ").size());
}

TEST_F(SheetAuthorMarksDb, ARunReadsEachTableOnceAndLeavesTheConnectionUtf8mb4)
{
    const auto server = [](const QString &sql) {
        QSqlQuery query(mainConnection());
        EXPECT_TRUE(query.exec(sql));
        EXPECT_TRUE(query.next());
        // SHOW STATUS answers with name and value, SELECT @@ with one column; taking the last
        // column serves both.
        return query.value(query.record().count() - 1);
    };
    chooseLayout(SheetLayout::EBook);
    fill(SheetLayout::EBook);
    Grid *g = window->activeGrid();
    for (int copy = 0; copy < 30; ++copy) { // many rows, the same names
        // The old row count is the index of the row being added. Copies are taken from rows 1 to 3
        // in turn and leave out the empty row 4.
        const int r = g->rowCount();
        g->setRowCount(r + 1);
        for (int c = 0; c < g->colCount(); ++c)
            g->setCell(c, r, g->cell(c, 1 + copy % 3));
    }
    const qint64 before = server(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'")).toLongLong();
    run(0, 0);
    // Questions counts the statements of this session, the SHOW that reads it included. The second
    // SHOW therefore adds one to the difference, and the 1 taken off leaves the statements of the
    // run. Counting works because the run and this query share the main connection; on another one
    // the difference would be 0 and fail the lower bound.
    const qint64 asked = server(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'")).toLongLong() - before - 1;
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{kAuthorMarkDone});
    EXPECT_EQ(g->cell(10, g->rowCount() - 1), g->cell(10, 1 + 29 % 3));
    EXPECT_GE(asked, 1);
    EXPECT_LE(asked, 2); // the chosen table and the first-character table
    for (const char *v : {"character_set_client", "character_set_connection", "character_set_results"})
        EXPECT_EQ(server(QStringLiteral("SELECT @@") + QLatin1String(v)).toString(), QStringLiteral("utf8mb4")) << v;
}

} // namespace
