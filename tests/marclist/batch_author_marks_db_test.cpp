// Batch author marks on an offscreen list window over the test server's author-mark tables: the
// refusals, every table and syllable choice against MakeAuthorMark record by record, the rows left
// alone (blank rows, the header, records without a usable name), and tables gone from the server.
// With "DB저장" ticked, neither the author marks nor the registration-number merge touch MARCTEXT.
#include "core/author_mark.h"
#include "core/marc_text_lines.h"
#include "marclist/marc_grid_row.h"
#include "marclist/marc_list_window.h"
#include "marclist/model/batch_author_marks.h"
#include "marclist/model/batch_edit_rules.h"
#include "platform/author_code_cache.h"
#include "platform/author_code_tables.h"
#include "session/data_module.h"
#include "platform/widgets/application.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_opener.h"
#include "marclist/reg_num_window.h"
#include "tests/marclist/marclist_test_support.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using namespace mossbank;
using namespace Qt::StringLiterals;
using mossbank::test::scriptedDialogs;

// The fixture empties these seven tables before the window opens and again in TearDown. A test
// that inserts into another table has to clear it itself, as MARCTEXT is cleared in beforeWindow.
const QStringList kTables = {
    QStringLiteral("LEEJAESHUL2_AUTHORCODE"), QStringLiteral("LEEJAESHUL5_AUTHORCODE"),
    QStringLiteral("LEEJAESHUL6_AUTHORCODE"), QStringLiteral("JANGILSE_AUTHORCODE"),
    QStringLiteral("CARTER_AUTHORCODE"),      QStringLiteral("ORIENT_AUTHORCODE"),
    QStringLiteral("FIRST_CHAR_AUTHORCODE"),
};

// Takes UTF-16 literals, so the Korean text does not depend on the compiler's narrow character
// set, and joins them with the same joinMarcLines the batch code's records go through.
QString rec(std::initializer_list<const char16_t *> l)
{
    QStringList out;
    for (const char16_t *s : l)
        out << QString::fromUtf16(s);
    return joinMarcLines(out);
}

// Korean author with an old mark; Latin author; Korean added entry only; no name at all.
const QStringList kRecords = {
    rec({u"000nam k", u"090  $a813.6$b홍18ㄱ$c2%", u"1001 $a홍길동%", u"24500$a가나다 /$d홍길동%"}),
    rec({u"000nam k", u"1001 $aSmith, John%", u"24500$a나무 /$d스미스%", u"7001 $a김철수%"}),
    QString(),
    rec({u"000nam k", u"24500$a가을%", u"7001 $a이길동%"}),
    rec({u"000nam k", u"24500$a무명%"}),
};

// Fixture that signs in, seeds small author-mark tables and opens the list window on top of them.
// The tests work on page 1: fill() loads and ticks the rows, run() picks a table and syllable and
// clicks the button, and the checks then read the grid and the scripted dialogs. A test may move a
// table aside with rename(); TearDown puts it back.
class BatchAuthorMarksDb : public mossbank::test::WindowFixture<TfrmMarcDown, mossbank::test::SessionFixture> {
protected:
    void beforeWindow() override
    {
        // The first argument is the same company value that the stored MARCTEXT row gets in the
        // store box test; change them together.
        login(QStringLiteral("A"), QStringLiteral("5"), QStringLiteral("kim"));
        clearTables(kTables);
        clearTables({QStringLiteral("MARCTEXT")});
        // The titles of the records that carry a name begin with 가 (가나다, 가을) or 나 (나무), the two
        // syllables seeded here.
        exec(QStringLiteral("INSERT INTO FIRST_CHAR_AUTHORCODE (gubun, code) VALUES ('가', 'ㄱ'), ('나', 'ㄴ')"));
        // The three tables get equal rows. 길 is the second syllable of 홍길동 and 이길동, and 철 that of
        // 김철수.
        for (const char *t : {"LEEJAESHUL2", "LEEJAESHUL5", "LEEJAESHUL6"})
            exec(QStringLiteral("INSERT INTO %1_AUTHORCODE (gubun, code) VALUES ('길', '6'), ('철', '7')")
                     .arg(QString::fromLatin1(t)));
        // Keyed by the surnames that occur in kRecords.
        exec(QStringLiteral("INSERT INTO JANGILSE_AUTHORCODE (gubun, code) VALUES ('김', '21'), ('이', '67'), "
                            "('홍', '92')"));
        // There is no row for 홍 here, so 홍길동 has no exact match in this table, unlike in the one
        // above.
        exec(QStringLiteral("INSERT INTO ORIENT_AUTHORCODE (gubun, code) VALUES ('김', '12'), ('이', '56')"));
        // Two keys of different length and case that both fit the start of "Smith, John".
        exec(QStringLiteral("INSERT INTO CARTER_AUTHORCODE (gubun, code) VALUES ('Smi', '642'), ('smith j', '655')"));
    }
    void TearDown() override
    {
        // The old names must be back before clearTables runs below, since it works on the names in
        // kTables. A table left under its _GONE name would also be missing for the next test.
        for (const auto &[from, to] : m_renamed)
            exec(QStringLiteral("RENAME TABLE %1 TO %2").arg(to, from));
        // A test's reporter may hold a reference to a local list that no longer exists by now, so
        // it is dropped before any window is destroyed.
        setErrorReporter({});
        // topLevelWidgets() returns a list of its own, so deleting a window inside the loop does
        // not disturb the iteration. The registration-number windows go before the list window
        // that opened them.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (dynamic_cast<TfrmRegNumIns *>(w))
                delete w;
        closeWindow();
        clearTables(kTables);
        SessionFixture::TearDown();
    }
    // Moves a table out of reach, for example ORIENT_AUTHORCODE to ORIENT_AUTHORCODE_GONE, and
    // notes the pair for TearDown to undo.
    void rename(const QString &table)
    {
        const QString gone = table + QStringLiteral("_GONE");
        exec(QStringLiteral("RENAME TABLE %1 TO %2").arg(table, gone));
        m_renamed.push_back({table, gone});
    }
    Grid *grid() const { return window->page(1).grid; }
    // Rebuilds page 1 from kRecords and ticks the rows, so each run starts from the same unmarked
    // records. It can be called repeatedly within a test.
    void fill()
    {
        child<QTabWidget>("PageControl1")->setCurrentIndex(1);
        Grid *g = grid();
        g->clearRows();
        // Row 0 is the header, so record i stands in row i + 1; the tests read back with
        // kRecords[r - 1].
        for (int i = 0; i < kRecords.size(); ++i) {
            MarcGridSource s;
            // This number is what the gathered error box later shows for the row, such as "(1, 2,
            // 4)".
            s.no = QString::number(i + 1);
            if (kRecords[i].isEmpty()) {
                // The empty record becomes an inserted row with no cells written, which is the
                // blank row a run has to pass over.
                g->insertRow(i + 1);
            } else {
                FillMarcGridRow(*g, i + 1, kRecords[i], s);
                // Writes the record text exactly as it is in kRecords, so the tests can compare
                // the cell with it directly.
                g->setCell(mgcMarc, i + 1, kRecords[i]);
            }
            window->markRowClean(*g, i + 1);
        }
        // The blank row is ticked too. Tests that need an unticked row clear it afterwards.
        g->checkAll(true);
    }
    // Chooses the table by its index in the combo and the syllable by its index in the radio
    // group, then clicks. The click is handled before run returns, so callers check the grid and
    // dialogs straight away.
    void run(int table, int syllable)
    {
        window->page(1).authorCombo->setCurrentIndex(table);
        dynamic_cast<MarcRadioGroup *>(child<QGroupBox>("AuthorCodeSelect"))->setItemIndex(syllable);
        button("advbtn_batchauthorcodeinsert")->click();
    }
    // Original name first, moved name second, in the order the renames were made.
    std::vector<std::pair<QString, QString>> m_renamed;
};

TEST_F(BatchAuthorMarksDb, RefusesWithoutATableOrTickedRows)
{
    fill();
    auto *select = dynamic_cast<MarcRadioGroup *>(child<QGroupBox>("AuthorCodeSelect"));
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->itemIndex(), 0);
    EXPECT_EQ(select->title(), QStringLiteral("저자기호 음절선택"));
    // Clicked directly and not through run(), which would choose a table and so skip this refusal.
    button("advbtn_batchauthorcodeinsert")->click();
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{kAuthorMarkNoTable});
    // Without the reset the second comparison would still see the first refusal, as messages() is
    // compared as a whole list.
    scriptedDialogs().reset();
    // With a table now chosen, the missing ticks are the only reason left to refuse.
    grid()->checkAll(false);
    run(0, 0);
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{kBatchNoRows});
    for (int r = 1; r <= kRecords.size(); ++r)
        EXPECT_EQ(grid()->cell(mgcMarc, r), kRecords[r - 1]);
}

TEST_F(BatchAuthorMarksDb, EqualsMakeAuthorMarkForEveryTableAndSyllable)
{
    // Looks codes up on the server directly, so the expected marks do not depend on the cache
    // tested below.
    AuthorCodeTables tables(kConnection);
    // Twelve runs: six combo entries by two syllable choices. Index 2 is the entry that needs
    // LEEJAESHUL6_AUTHORCODE and index 3 the one that needs JANGILSE_AUTHORCODE, as the tests that
    // rename those tables rely on.
    for (int table = 0; table < 6; ++table) {
        for (int syllable : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "table " << table << " syllable " << syllable);
            // The previous pass left marked records in the grid, so they are put back before the
            // next choice is tried.
            fill();
            grid()->setChecked(5, false); // not ticked: stays
            scriptedDialogs().reset();
            run(table, syllable);
            EXPECT_EQ(scriptedDialogs().messages().last(), kAuthorMarkDone);
            // Ends up as the result for the lowest marked row, which is the record the page's memo
            // has to show after the run.
            QString lastMarked;
            for (int r = 1; r <= 4; ++r) {
                const QString &before = kRecords[r - 1];
                if (before.isEmpty()) {
                    EXPECT_EQ(grid()->cell(mgcMarc, r), QString()) << r; // a row without a record stays empty
                    continue;
                }
                AuthorMarkOptions o;
                o.syllableChoice = syllable;
                const AuthorMarkResult expected = MakeAuthorMark(tables, before, table, o);
                // A record for which no mark could be made must come through with its text
                // unchanged, so the expected text falls back to the original.
                const bool made = expected.status == AuthorMarkStatus::Made;
                EXPECT_EQ(grid()->cell(mgcMarc, r), made ? expected.marcText : before) << r;
                if (made) {
                    EXPECT_EQ(grid()->cell(mgcAuthorMark, r), expected.mark) << r;
                    lastMarked = expected.marcText;
                }
            }
            EXPECT_EQ(grid()->cell(mgcMarc, 5), kRecords[4]);
            ASSERT_FALSE(lastMarked.isEmpty()); // the fixture tables give every table a mark
                // toPlainText() gives plain line feeds, while the record text has CR LF. Passing
                // the expected text through a QPlainTextEdit as well gives both sides the same
                // line ends.
                EXPECT_EQ(window->page(1).memo->toPlainText(), QPlainTextEdit(lastMarked).toPlainText());

            // Twice: the same marks.
            const QString first = grid()->cell(mgcMarc, 1);
            // The record now holds the mark from the first run. The second run has to replace it
            // with the same one and not add another.
            run(table, syllable);
            EXPECT_EQ(grid()->cell(mgcMarc, 1), first);
        }
    }
}

// The run's cache answers every lookup as the server does, case, accents and trailing blanks of
// the Cutter table's collation included.
TEST_F(BatchAuthorMarksDb, CacheAnswersEqualTheServer)
{
    // Keys with accents, ß against ss and the ligature Æ, where a plain string comparison and the
    // server's collation can disagree.
    exec(QStringLiteral("INSERT INTO CARTER_AUTHORCODE (gubun, code) VALUES ('Cárt', '322'), ('Müller', '945'), "
                        "('Strasse', '912'), ('zeta', '999'), ('Æsop', '25')"));
    // Two keys that differ only in case but have different codes, so picking the wrong row shows
    // up as a wrong code.
    exec(QStringLiteral("INSERT INTO JANGILSE_AUTHORCODE (gubun, code) VALUES ('Kim', '3'), ('kim', '4')"));
    struct Case {
        AuthorCodeTable table;
        QStringList keys;
    };
    // Besides seeded syllables these hold a trailing blank, 가 and 힣 as the first and last Hangul
    // syllables, a character outside the basic plane, a lone blank and the empty string.
    const QStringList korean = {u"김"_s, u"김 "_s, u"긺"_s, u"가"_s, u"힣"_s, u"이"_s, u"홍길동"_s, u"Kim"_s,
                                u"KIM"_s, u"kim"_s, u"a"_s, u"😀"_s, u"\uFFFD"_s, u" "_s, QString()};
    const QList<Case> cases = {
        {AuthorCodeTable::Cutter,
         {u"Smi"_s, u"smi"_s, u"SMI"_s, u"Smi  "_s, u"Smí"_s, u"smith j"_s, u"SMITH J"_s, u"smith"_s,
          u"Smith, John"_s, u"cart"_s, u"CART"_s, u"cárt"_s, u"Carta"_s, u"muller"_s, u"MÜLLER"_s, u"Straße"_s,
          u"strasse"_s, u"æsop"_s, u"Aesop"_s, u"a"_s, u"zzz"_s, u"ZETA"_s, u"😀"_s, u"smi\t"_s, QString()}},
        {AuthorCodeTable::JangIlSe, korean},
        {AuthorCodeTable::Orient, korean},
        {AuthorCodeTable::LeeJaeShul6, korean},
        {AuthorCodeTable::FirstChar, korean},
    };
    AuthorCodeTables server(kConnection);
    AuthorCodeCache cache(kConnection);
    for (const Case &c : cases) {
        for (const QString &key : c.keys) {
            SCOPED_TRACE(testing::Message() << authorCodeTableName(c.table).toStdString() << " '"
                                            << key.toStdString() << "'");
            // Only agreement is checked: no codes are written out here, and a key without a row
            // passes when both sides give the same answer for it.
            const AuthorCodeLookup want = server.codeOf(c.table, key), got = cache.codeOf(c.table, key);
            EXPECT_TRUE(want.ok && got.ok);
            EXPECT_EQ(got.code, want.code);
            const AuthorCodeLookup wantNear = server.nearestCode(c.table, key);
            const AuthorCodeLookup gotNear = cache.nearestCode(c.table, key);
            EXPECT_TRUE(wantNear.ok && gotNear.ok);
            EXPECT_EQ(gotNear.code, wantNear.code);
        }
    }
    // A table that cannot be read answers with the driver's message, as the server does.
    rename(QStringLiteral("ORIENT_AUTHORCODE"));
    // A new cache is needed, because the one above has already answered from this table and could
    // go on doing so after the rename.
    AuthorCodeCache late(kConnection);
    const AuthorCodeLookup gone = late.nearestCode(AuthorCodeTable::Orient, u"김"_s);
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.error, server.nearestCode(AuthorCodeTable::Orient, u"김"_s).error);
}

// A run reads each table it needs once: its statements do not grow with the rows.
TEST_F(BatchAuthorMarksDb, ARunAsksTheServerABoundedNumberOfStatements)
{
    // Questions counts the statements sent in this session, so it has to be read on the connection
    // the run itself uses.
    const auto questions = [] {
        QSqlQuery q(mainConnection());
        EXPECT_TRUE(q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'")));
        EXPECT_TRUE(q.next());
        return q.value(1).toLongLong();
    };
    for (int table = 0; table < 6; ++table) {
        SCOPED_TRACE(testing::Message() << "table " << table);
        fill();
        Grid *g = grid();
        // Adds 4 x 5 = 20 rows to the 5 from fill(). Statements sent per row would then go far
        // past the limit of three.
        for (int copy = 0; copy < 4; ++copy) // many rows, the same names
            for (int i = 0; i < kRecords.size(); ++i) {
                // Counting the header, rowCount() is also the index just after the last row, so
                // the new row is appended.
                const int r = g->rowCount();
                g->insertRow(r);
                if (!kRecords[i].isEmpty())
                    g->setCell(mgcMarc, r, kRecords[i]);
            }
        // fill() ticked only the rows that existed then; the copies need ticking as well.
        g->checkAll(true);
        const qint64 before = questions();
        scriptedDialogs().reset();
        run(table, 1);
        // If the first reading is 100 and the run sends 2 statements, the second reading is 103,
        // and 103 - 100 - 1 gives 2.
        const qint64 asked = questions() - before - 1; // less the status statement itself
        EXPECT_EQ(scriptedDialogs().messages().last(), kAuthorMarkDone);
        // Guards against a run that did nothing and would pass the upper limit trivially.
        EXPECT_GE(asked, 1);
        EXPECT_LE(asked, 3); // the chosen table, the first-character table, at most one more
    }
}

TEST_F(BatchAuthorMarksDb, ATableGoneWritesNothingAndShowsNoDone)
{
    fill();
    QStringList reported;
    // The failure is expected here as an exception handed to the reporter, and not as a dialog.
    // Capturing by reference is fine while the test runs; TearDown removes the reporter.
    setErrorReporter([&](std::exception_ptr e) { reported << exceptionMessage(e); });
    rename(QStringLiteral("LEEJAESHUL6_AUTHORCODE"));
    // Index 2 is the choice that reads the table just renamed.
    run(2, 0);
    EXPECT_EQ(reported.size(), 1);
    EXPECT_FALSE(scriptedDialogs().messages().contains(kAuthorMarkDone));
    for (int r = 1; r <= kRecords.size(); ++r)
        EXPECT_EQ(grid()->cell(mgcMarc, r), kRecords[r - 1]) << r;
}

TEST_F(BatchAuthorMarksDb, JangLookupFailuresAreGatheredIntoOneBox)
{
    fill();
    rename(QStringLiteral("JANGILSE_AUTHORCODE"));
    run(3, 0);
    const QStringList shown = scriptedDialogs().messages();
    // Unlike the run on the LEEJAESHUL6 table, this one goes on to the end after failed lookups,
    // so the gathered box is followed by the done message.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], kAuthorMarkDone);
    // One box: the driver's message once with the grid's "no" of the three rows it stopped, then
    // the record without a name.
    const QStringList box = shown[0].split(u'\n');
    // Two pairs of lines, a message and then its row numbers. The count relies on a driver message
    // without a line break in it.
    ASSERT_EQ(box.size(), 4) << shown[0].toStdString();
    EXPECT_FALSE(box[0].isEmpty());
    // Row 3 is ticked but blank, so it is not counted among the failures.
    EXPECT_EQ(box[1], QStringLiteral("(1, 2, 4)"));
    EXPECT_EQ(box[3], QStringLiteral("(5)"));
    for (int r = 1; r <= kRecords.size(); ++r)
        EXPECT_EQ(grid()->cell(mgcMarc, r), kRecords[r - 1]) << r;
}

TEST_F(BatchAuthorMarksDb, StoreBoxTickedLeavesMarcTextAlone)
{
    const QString isbn = QStringLiteral("9788912345679");
    // Splitting and joining first gives the sample the line ends that joinMarcLines writes, so a
    // later difference is a real change to the record.
    const QString stored = joinMarcLines(splitMarcLines(mossbank::test::sampleMarc(isbn, QStringLiteral("광장"))));
    mossbank::test::MarcTextInsert row;
    row.no = 1;
    row.isbn = isbn;
    row.company = QStringLiteral("A");
    row.marc = stored;
    mossbank::test::insertMarcText(db, row);
    // The server answers with the table name in column 0 and the checksum in column 1. It covers
    // the whole table, where the select at the end sees one field of one row.
    const QString checksum = QStringLiteral("CHECKSUM TABLE MARCTEXT");
    const auto sum = [&] {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(checksum));
        EXPECT_TRUE(q.next());
        return q.value(1).toString();
    };
    const QString sumBefore = sum();

    child<QTabWidget>("PageControl1")->setCurrentIndex(1);
    // Ticked before the search and left so through both edits, since this setting is the one that
    // must not lead to a write.
    window->page(1).storeBox->setChecked(true);
    child<QPlainTextEdit>("Memo1")->setPlainText(isbn);
    child<QPushButton>("AdvSearchEXE")->click();
    Grid *g = grid();
    ASSERT_EQ(g->rowCount(), 2);
    g->checkAll(true);

    run(2, 1);
    EXPECT_EQ(scriptedDialogs().lastText(), kAuthorMarkDone);
    // The grid has to have changed, or an untouched store would prove nothing.
    EXPECT_NE(g->cell(mgcMarc, 1), stored);

    button("AdvGlassButton4_1")->click();
    auto *regNum = findOpenWindow<TfrmRegNumIns>();
    ASSERT_NE(regNum, nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("regno.xlsx"));
    // A heading row and one data row. The row carries the same ISBN as the stored record and
    // brings the number 000777 and the price for the merge.
    ASSERT_TRUE(mossbank::test::makeWorkbook(
        path, {{QStringLiteral("no"), QStringLiteral("ISBN"), QStringLiteral("도서명"), QStringLiteral("수서번호"),
                QStringLiteral("가격"), QStringLiteral("등록번호"), QStringLiteral("별치기호")},
               {QStringLiteral("1"), isbn, QStringLiteral("광장"), QString(), QStringLiteral("\\9000"),
                QStringLiteral("000777"), QString()}}));
    // The answer has to be waiting before the click, because Button1 asks for the file while it
    // handles it. The same holds for the question before Button2.
    scriptedDialogs().answerOpenFile(path);
    regNum->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    regNum->findChild<QLineEdit *>(QStringLiteral("edtRegTag"))->setText(QStringLiteral("049"));
    scriptedDialogs().answerQuestion(mossbank::Dialogs::Ok);
    regNum->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
    EXPECT_EQ(scriptedDialogs().lastText(), kRegNoDone);
    EXPECT_EQ(g->cell(mgcRegNo, 1), QStringLiteral("000777"));
    EXPECT_EQ(g->cell(mgcPrice, 1), QStringLiteral("\\9000"));

    // Both edits have reached the grid by now, so this comparison and the checksum cover the
    // author marks and the merge together.
    EXPECT_EQ(scalar(QStringLiteral("select MARCFILE from MARCTEXT where NO = 1")).toString(), stored);
    EXPECT_EQ(sum(), sumBefore);
    EXPECT_TRUE(window->hasUnsavedChanges());
}

} // namespace
