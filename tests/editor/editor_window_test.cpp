// The record editor offscreen on the test server: edit mode loading the list window's current row
// and saving back into that row and its stored record (company scope, another user's change, rows
// that are not stored, a row that is gone), new-mode saves by ISBN, the DDC/LC panel in both modes,
// and the openers.
#include "editor/editor_windows.h"
#include "editor/record_editor_window.h"
#include "marclist/ddc_lc_panel.h"
#include "marclist/marc_list_pages.h"
#include "marclist/marc_list_window.h"
#include "marclist/model/apply_record.h"
#include "marclist/model/project_store.h"
#include "marclist/project_actions.h"
#include "platform/widgets/grid.h"
#include "session/login_state.h"
#include "tests/support/on_screen.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace mossbank;
using mossbank::test::scriptedDialogs;

// The literals here hold Korean text and the memo's marks, so they are decoded as UTF-8; reading
// them as Latin-1 would break each comparison with a window or column text.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// The last line gets a line break too, so a record built here ends in CRLF. The project tests
// depend on that: the project's copy is trimmed and differs from the store's text by exactly this
// ending.
QString crlf(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// One field per line: $ opens a subfield, % closes a field and & closes the record, while the 000
// line carries no closing mark. The fixed values are what the tests read back: 240301 in 008 shows
// as 24.03.01, 20240315 in 005 as 2024.03.15, and ulk is the place code in 008. An ISBN or title
// passed in must hold none of these marks.
QString record(const QString &isbn, const QString &title)
{
    return crlf({u("000nam  "), u("001KMO201600123%"), u("00520240315101010%"),
                 u("008240301s2024    ulka          000 f kor  %"), u("007ta%"), u("020  $a") + isbn + u("%"),
                 u("24510$a") + title + u(" /$d홍길동 지음$cJohn Smith%"), u("260  $a서울 :$b예제출판사,$c2016&")});
}

// A valid ISBN-13. Its ten-character form is 8912345672, which the tests type or store to check
// that both forms lead to the same book.
const QString kIsbn = QStringLiteral("9788912345679");

// Here the fixture's window is the list window, and the editor under test is opened from it
// through the registered openers. Page 3 is the project-list page that most helpers act on.
class EditorTest : public test::WindowFixture<TfrmMarcDown, test::SessionFixture> {
protected:
    // Emptying MARCTEXT lets each test store its record under number 7 again. The login decides
    // which company's records a save may write, and without the registration openEditor would have
    // no opener to call.
    void beforeWindow() override
    {
        clearTables({QStringLiteral("MARCTEXT"), QStringLiteral("CONVERT_DDC_LC")});
        login(QStringLiteral("A"), QStringLiteral("5"));
        registerEditorWindows(windowOpeners());
    }
    // The openers are held outside the fixture, so they are cleared here or they would carry over
    // into the next test. The editors are closed last, after the base class has dealt with the
    // list window.
    void TearDown() override
    {
        windowOpeners().clear();
        WindowFixture::TearDown();
        test::closeAllWindows(); // the editors it opened
    }
    // Only the columns listed here are set, and no title is among them. The question about another
    // user's change therefore names 제목 for such a row, although its record says 광장, until an
    // editor save has written the TITLE column.
    void store(int no, const QString &company, const QString &marc, const QString &gubun = u("1"))
    {
        test::MarcTextInsert row;
        row.no = no;
        row.isbn = kIsbn;
        row.company = company;
        row.gubun = gubun;
        row.marc = marc;
        test::insertMarcText(db, row);
    }
    // Rows on the project-list page: (sno, marc, origin) each; the first one current. Each row is
    // read with its record, as the page's fill keeps it, unless `read` is off.
    quint64 showRows(const QList<std::tuple<QString, QString, QString>> &rows, int current = 1, bool read = true)
    {
        // The editor loads the current row of the active page, so the tab has to be switched
        // before an opener is called.
        window->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(3);
        Grid *g = window->page(3).grid;
        g->setRowCount(int(rows.size()) + 1);
        // Texts remembered for an earlier fill are dropped, so what a save compares with comes
        // from this call alone. With read off nothing is remembered for the new rows at all.
        window->pages().at(3).seen.clear();
        for (int i = 0; i < rows.size(); ++i) {
            g->setCell(mgcSno, i + 1, std::get<0>(rows.at(i)));
            g->setCell(mgcMarc, i + 1, std::get<1>(rows.at(i)));
            g->setCell(mgcOrigin, i + 1, std::get<2>(rows.at(i)));
            if (read)
                window->setStoredText(3, g->rowId(i + 1), std::get<1>(rows.at(i)));
        }
        // Grid row 0 is the header, so data rows count from 1. The id returned belongs to the row
        // and not to its position, and it is the key into dirtyRows and seen.
        g->setCurrentRow(current);
        return g->rowId(current);
    }
    // The ISBN page filled by its batch search, the first row current.
    void batchSearch(const QString &isbns)
    {
        // The page is filled through its own controls instead of by setting cells, so the text
        // each row was read with is recorded by the window's own code, which is what the
        // comparison tests need.
        window->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        window->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->setPlainText(isbns);
        window->findChild<QPushButton *>(QStringLiteral("AdvSearchEXE"))->click();
        window->page(1).grid->setCurrentRow(1);
    }
    // A project holding the stored record 7 (or the line given), opened on the project-list page,
    // its row current.
    void openProject(const QString &sno = u("7"), const QString &title = u("광장"), const QString &marc = record(kIsbn, u("광장")))
    {
        // The project is registered under the same code hs_A on each call, so what an earlier call
        // in a loop left behind has to go first.
        clearTables({QStringLiteral("projectMng"), QStringLiteral("project_excel"), QStringLiteral("project_tmpMarc")});
        // The project gets its own copy of the record in marc, separate from MARCTEXT. A test can
        // thus give the two different texts, and sno "0" makes an order line that has no stored
        // record.
        ProjectStore(db).registerProject(QStringLiteral("hs_A"), QStringLiteral("국립 사업"), QStringLiteral("lee"), QStringLiteral("A"),
                                         QDateTime::currentDateTime(), {}, {{u("1"), sno, kIsbn, title, {}, {}, {}, marc}});
        // The order matters: the search fills the list of projects, the click on its row 1 loads
        // that project's lines into page 3, and only then is there a row to make current.
        window->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(3);
        window->findChild<QLineEdit *>(QStringLiteral("ProjectSearchEdit"))->setText(u("국립"));
        window->findChild<QPushButton *>(QStringLiteral("Button13"))->click();
        window->findChild<ProjectActions *>(QStringLiteral("ProjectActions"))->AdvStringGrid6Click(1);
        window->page(3).grid->setCurrentRow(1);
    }
    // Replaces each 광장 in the memo, including one inside a title edited before: with "광장 개정판" in
    // the memo, a call with "광장 3판" leaves "광장 3판 개정판". A memo without 광장 stays as it is.
    void editTitle(TfrmMakeMarc *editor, const QString &to)
    {
        editor->recordMemo()->setPlainText(editor->recordMemo()->toPlainText().replace(u("광장"), to));
    }
    // Goes through the opener by name, as a menu or button would, and then looks the window up.
    // The result is null when the opener made no editor, so callers check it before use.
    TfrmMakeMarc *openEditor()
    {
        windowOpeners().find(QStringLiteral("TfrmMakeMarc"))();
        return findOpenWindow<TfrmMakeMarc>();
    }
    // The column name goes into the SQL as it stands, so pass only literals. A NULL column and a
    // number with no row both come back as an empty string.
    QString stored(int no, const char *column = "MARCFILE")
    {
        return scalar(QStringLiteral("select %1 from MARCTEXT where NO = %2").arg(QString::fromLatin1(column)).arg(no)).toString();
    }
    // A row counts as dirty while the grid holds a text that the store has not taken. The set is
    // kept by row id on the project-list page, so this says nothing about rows of other pages.
    bool dirty(quint64 id) const { return window->pages().at(3).dirtyRows.contains(id); }
    // The question about record 7 changed by another user, naming the book it holds.
    QString question(const QString &title = QString::fromUtf8("제목")) { return applyChangedByOther(kIsbn, title); }
    // The click runs the whole save before it returns, dialogs included, because the scripted
    // dialogs answer at once. Messages, grid and store can be checked on the next line. A wrong
    // button name gives a null pointer and a crash, not a failed check.
    static void click(QWidget *editor, const char *name)
    {
        editor->findChild<QPushButton *>(QString::fromLatin1(name))->click();
    }
};

TEST_F(EditorTest, LoadsTheCurrentRowOfTheActivePageOnce)
{
    // GUBUN is stored as 2 while the row's origin below says 1. The two disagree on purpose, so
    // the format box shows which of them was used.
    store(7, u("A"), record(kIsbn, u("광장")), u("2"));
    showRows({{u("7"), record(kIsbn, u("광장")), u("1")}, {u("0"), record(kIsbn, u("토지")), u("1")}});
    TfrmMakeMarc *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->objectName(), u("frmMakeMarc"));
    EXPECT_EQ(editor->size(), test::onScreen(editor, QSize(899, 780)));
    EXPECT_EQ(frmMakeMarc.data(), editor);
    // Each value comes from a fixed place in record(): the control number from 001 without its
    // closing %, the entry date from the first six characters of 008, the change date from 005,
    // the place code from 008, and the n from the leader line.
    EXPECT_EQ(editor->box(u("Edit26"))->text(), u("KMO201600123"));
    EXPECT_EQ(editor->box(u("Edit27"))->text(), u("24.03.01"));
    EXPECT_EQ(editor->box(u("Edit28"))->text(), u("2024.03.15"));
    EXPECT_EQ(editor->box(u("Edit10"))->text(), u("ulk"));
    EXPECT_EQ(editor->box(u("Edit1"))->text(), u("n"));
    EXPECT_EQ(editor->findChild<QComboBox *>(u("ComboBox1"))->currentIndex(), 1); // the stored GUBUN wins over the origin
    EXPECT_EQ(editor->findChild<QComboBox *>(u("Author_code_combo"))->currentIndex(), 2);
    EXPECT_TRUE(editor->findChild<QComboBox *>(u("Author_code_combo"))->isEnabled());
    // The memo starts at 020 because the control fields 001 to 008 are not shown in it. $ is
    // displayed as ▼ and % as ▲, and saving turns them back.
    EXPECT_TRUE(editor->recordMemo()->toPlainText().startsWith(u("020  ▼a") + kIsbn + u("▲\n24510▼a광장")));
    EXPECT_TRUE(editor->box(u("Edit27"))->isReadOnly());

    // A second opening raises the same editor with the record it loaded.
    window->page(3).grid->setCurrentRow(2);
    EXPECT_EQ(openEditor(), editor);
    EXPECT_TRUE(editor->recordMemo()->toPlainText().contains(u("광장")));
}

TEST_F(EditorTest, FormatFollowsOriginThenIsbnAndAnEmptyRowGetsTheTemplate)
{
    // The rows have sno 0, so no stored GUBUN takes part. Origin 2 gives index 1 and origin 1
    // gives index 0, even for an ISBN starting with 0. With no origin the ISBN decides: 0123456789
    // gives 1 and 9788912345679 gives 0. For 978-0-12-345678-6 a cut at the first hyphen would
    // leave 978 and lose the 0 that makes it index 1.
    const struct {
        const char *origin;
        QString isbn;
        int format;
    } cases[] = {{"2", kIsbn, 1}, {"1", u("0123456789"), 0}, {"", u("0123456789"), 1}, {"", kIsbn, 0},
                 // The whole ISBN decides, not the record model's cut at the first hyphen ("0", "978").
                 {"", u("0-12-345678-9"), 1}, {"", u("978-0-12-345678-6"), 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.origin);
        showRows({{u("0"), record(c.isbn, u("제목")), u(c.origin)}});
        TfrmMakeMarc *editor = openEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->findChild<QComboBox *>(u("ComboBox1"))->currentIndex(), c.format);
        // An open editor is only raised and keeps the record it loaded, so without this delete the
        // next case would check the previous case's row.
        delete editor;
    }
    // White space alone counts as an empty record and brings up the template. Its date box is
    // empty, unlike that of a record with fields but no 008, which shows two dots.
    showRows({{u("0"), u("  "), QString()}});
    TfrmMakeMarc *editor = openEditor();
    EXPECT_EQ(editor->recordMemo()->toPlainText().split(u'\n').last(), u("700  ▼a,▼d.▲"));
    EXPECT_EQ(editor->box(u("Edit27"))->text(), QString());
}

// The save is bound to the row the editor was opened on, not to the grid's current row. Without
// that binding, moving the selection would put this book's record over another one's.
TEST_F(EditorTest, SaveWritesTheLoadedRowAndItsStoredRecordAfterTheSelectionMoved)
{
    store(7, u("A"), record(kIsbn, u("광장")));
    // Row 2 holds a different book with sno 0, so a save that went to the wrong row would show up
    // both in its cell and in the message.
    const quint64 id = showRows({{u("7"), record(kIsbn, u("광장")), u("1")}, {u("0"), record(kIsbn, u("토지")), u("1")}});
    TfrmMakeMarc *editor = openEditor();
    window->page(3).grid->setCurrentRow(2);
    editor->recordMemo()->setPlainText(editor->recordMemo()->toPlainText().replace(u("광장"), u("광장 개정판")));
    click(editor, "SaveButton");
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{kEditSaved});
    const QString text = window->page(3).grid->cell(mgcMarc, 1);
    EXPECT_TRUE(text.contains(u("24510$a광장 개정판 /")));
    EXPECT_TRUE(text.contains(u("\r\n007ta%\r\n008240301s2024"))); // carried field, entry date kept
    EXPECT_EQ(stored(7), text);
    // The title column takes 245 $a without the closing " /", and the author column takes $d for
    // this format. In USMARC format the author comes from $c, as the new-mode test checks.
    EXPECT_EQ(stored(7, "TITLE"), u("광장 개정판"));
    EXPECT_EQ(stored(7, "AUTHOR"), u("홍길동 지음"));
    EXPECT_EQ(stored(7, "GUBUN"), u("1"));
    EXPECT_EQ(window->page(3).grid->cell(mgcMarc, 2), record(kIsbn, u("토지"))); // the row now selected is untouched
    EXPECT_FALSE(dirty(id));
    EXPECT_EQ(window->pages().at(3).seen.value(id), text); // the list window's next apply expects this text
}

// Three saves from one editor: declined, confirmed, and repeated. Each save that reaches the store
// has to replace the remembered text with the one just written, otherwise the third would ask
// about the user's own change.
TEST_F(EditorTest, AnotherUsersChangeIsAskedAboutAndEachSaveRenewsWhatWasSeen)
{
    store(7, u("A"), record(kIsbn, u("광장")));
    const quint64 id = showRows({{u("7"), record(kIsbn, u("광장")), u("1")}});
    TfrmMakeMarc *editor = openEditor();
    exec(QStringLiteral("update MARCTEXT set MARCFILE = 'other' where NO = 7")); // a second connection

    scriptedDialogs().answerNo();
    click(editor, "SaveButton");
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{question()});
    // After No the store keeps the other user's text, but the grid row already has the edited one.
    // That difference is what the dirty mark records.
    EXPECT_EQ(stored(7), u("other"));
    EXPECT_TRUE(dirty(id)); // the row holds a text the store has not

    scriptedDialogs().reset();
    scriptedDialogs().answerYes();
    click(editor, "SaveButton");
    EXPECT_EQ(scriptedDialogs().messages(), QStringList({question(), kEditSaved}));
    EXPECT_TRUE(stored(7).contains(u("광장")));
    EXPECT_FALSE(dirty(id));

    scriptedDialogs().reset();
    click(editor, "SaveButton"); // its own save is no other user's change
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{kEditSaved});
}

TEST_F(EditorTest, CompanyScopeAndRowsThatAreNotStored)
{
    // A save reaches the store for a record of the logged-in company or of the master company.
    // Logging in as the master company does not open other companies' rows. Where no stored row
    // matches, the text stays in the grid and the row is dirty. With sno 0 there is nothing to
    // match, so the row is not dirty, and 7a is refused before grid or store is touched.
    const struct {
        const char *name, *rowCompany, *office, *sno;
        QString message;
        bool written, gridWritten, dirtyAfter;
    } cases[] = {
        {"own company", "A", "A", "7", kEditSaved, true, true, false},
        {"master company's row", "pelmar", "A", "7", kEditSaved, true, true, false},
        {"another company's row", "B", "A", "7", kApplyNoMatch, false, true, true},
        {"a row stored without company", nullptr, "A", "7", kApplyNoMatch, false, true, true},
        {"master user, another company's row", "B", "pelmar", "7", kApplyNoMatch, false, true, true},
        {"master user, master row", "pelmar", "pelmar", "7", kEditSaved, true, true, false},
        {"a number of no row", "A", "A", "99", kApplyNoMatch, false, true, true},
        {"not stored", "A", "A", "0", kApplyGridOnly, false, true, false},
        {"not a number", "A", "A", "7a", kBadStoreNumber, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearTables({QStringLiteral("MARCTEXT")});
        scriptedDialogs().reset();
        login(QString::fromLatin1(c.office), QStringLiteral("5"));
        store(7, c.rowCompany ? QString::fromLatin1(c.rowCompany) : QString(), record(kIsbn, u("광장")));
        // NULL is set explicitly, so the case does not depend on how the insert helper writes a
        // null QString.
        if (!c.rowCompany)
            exec(QStringLiteral("update MARCTEXT set COMPANY = NULL"));
        const quint64 id = showRows({{QString::fromLatin1(c.sno), record(kIsbn, u("광장")), u("1")}});
        TfrmMakeMarc *editor = openEditor();
        ASSERT_NE(editor, nullptr);
        editor->recordMemo()->setPlainText(u("24510▼a새 제목▲"));
        click(editor, "SaveButton");
        EXPECT_EQ(scriptedDialogs().messages(), QStringList{c.message});
        // Record 7 is checked in each case, also where the row's sno is 99, 0 or 7a, so a save
        // that wrongly fell back on the ISBN or on a number cut from 7a would be caught.
        EXPECT_EQ(stored(7).contains(u("새 제목")), c.written);
        EXPECT_EQ(window->page(3).grid->cell(mgcMarc, 1).contains(u("새 제목")), c.gridWritten);
        EXPECT_EQ(dirty(id), c.dirtyAfter);
        delete editor;
    }
}

TEST_F(EditorTest, NothingIsWrittenWhenTheRowOrTheListWindowIsGone)
{
    store(7, u("A"), record(kIsbn, u("광장")));
    showRows({{u("7"), record(kIsbn, u("광장")), u("1")}});
    TfrmMakeMarc *editor = openEditor();
    // Leaves only the header, so the row id the editor remembers no longer belongs to any row. The
    // save has to notice this before it writes, and the stored record stays as it was.
    window->page(3).grid->setRowCount(1);
    click(editor, "SaveButton");
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{kEditedRowGone});
    EXPECT_EQ(stored(7), record(kIsbn, u("광장")));

    delete editor;
    // With the list window gone the edit-mode opener has no row to load. It has to say so and
    // create no editor, rather than open an empty one.
    closeWindow();
    scriptedDialogs().reset();
    windowOpeners().find(QStringLiteral("TfrmMakeMarc"))();
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{kMarcListNotOpen});
    EXPECT_EQ(findOpenWindow<TfrmMakeMarc>(), nullptr);
}

// The record comes straight from record(), and the check finds at least one thing to report in it.
// The test fixes only that lines begin with one of the two severity prefixes, not which rules
// fire.
TEST_F(EditorTest, RecordCheckFillsTheErrorLog)
{
    showRows({{u("0"), record(kIsbn, u("광장")), u("1")}});
    TfrmMakeMarc *editor = openEditor();
    click(editor, "CheckButton");
    const QString log = editor->findChild<QPlainTextEdit *>(u("Memo1"))->toPlainText();
    EXPECT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.startsWith(u("[Error] ")) || log.startsWith(u("[Warning] ")));
}

TEST_F(EditorTest, EditModePanelTakesItsKeysInTheMemoOnly)
{
    exec(QStringLiteral("insert into CONVERT_DDC_LC (NO, DDC, LC, SUBJECT) values (1, '004', 'QA76', 'Computers')"));
    showRows({{u("0"), record(kIsbn, u("광장")), u("1")}});
    TfrmMakeMarc *editor = openEditor();
    DdcLcPanel *panel = editor->ddcLcPanel();
    EXPECT_TRUE(panel->findChild<QLabel *>()->text() == u("DDC/LC Subject Heading"));
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // In edit mode the panel's keys belong to the memo, so the same F3 sent to the window must do
    // nothing. New mode is different: there the window takes them too.
    QCoreApplication::sendEvent(editor, &f3);
    EXPECT_FALSE(panel->isVisible());
    QCoreApplication::sendEvent(editor->recordMemo(), &f3);
    EXPECT_TRUE(panel->isVisible());
    panel->searchBox()->setText(u("00"));
    // Counts the header, so the search for 00 leaves two rows besides it.
    ASSERT_EQ(panel->resultList()->rowCount(), 3);
    panel->resultList()->setCurrentRow(1);
    // The signal carries a model index, and model rows count from 0 while grid rows count from 1,
    // so index row 1 is grid row 2, not the current row 1 set above.
    emit panel->resultList()->doubleClicked(panel->resultList()->model()->index(1, 3));
    // The heading is added after 260 as a new last line. The ↔ at the end of 260 is how the memo
    // shows the record's closing &, and it stays where it was.
    EXPECT_TRUE(editor->recordMemo()->toPlainText().endsWith(u("2016↔\n650 1▼aComputers▲")));
    QCoreApplication::sendEvent(editor, &esc);
    EXPECT_TRUE(panel->isVisible()); // Esc on the window is no panel key in edit mode, nor does it close
    EXPECT_TRUE(editor->isVisible());
    QCoreApplication::sendEvent(editor->recordMemo(), &esc);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(EditorTest, ARecordWithoutControlFieldsShowsDotsAndSavesANew005)
{
    // The record has neither leader nor 001, 005 or 008. The date boxes then show their separators
    // with nothing between them, and the control number box is empty.
    store(7, u("A"), crlf({u("24510$a광장%"), u("260  $a서울&")}));
    showRows({{u("7"), crlf({u("24510$a광장%"), u("260  $a서울&")}), u("1")}});
    TfrmMakeMarc *editor = openEditor();
    EXPECT_EQ(editor->box(u("Edit27"))->text(), u(".."));
    EXPECT_EQ(editor->box(u("Edit28"))->text(), u(".."));
    EXPECT_EQ(editor->box(u("Edit26"))->text(), QString());
    click(editor, "SaveButton");
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{kEditSaved});
    const QString text = stored(7);
    // Saving adds an empty 001 and a 005 of the current time; only its date part is compared, as
    // the time of day differs from run to run. With no entry date to carry over, 008 starts with
    // today's date too, whereas a record that has one keeps it.
    EXPECT_TRUE(text.contains(u("\r\n001%\r\n005") + QDate::currentDate().toString(u"yyyyMMdd"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("\r\n008") + QDate::currentDate().toString(u"yyMMdd") + u("     ")));
}

TEST_F(EditorTest, AStoreErrorIsReportedAndLeavesTheRowUnsaved)
{
    store(7, u("A"), record(kIsbn, u("광장")));
    const quint64 id = showRows({{u("7"), record(kIsbn, u("광장")), u("1")}});
    TfrmMakeMarc *editor = openEditor();
    // Renaming the table makes the next statement on it fail. It is renamed back right after the
    // click, before any ASSERT can leave the test, so a failure here cannot take the table away
    // from later tests.
    exec(QStringLiteral("rename table MARCTEXT to MARCTEXT_away"));
    click(editor, "SaveButton");
    exec(QStringLiteral("rename table MARCTEXT_away to MARCTEXT"));
    ASSERT_EQ(scriptedDialogs().messages().size(), 1);
    EXPECT_NE(scriptedDialogs().messages().first(), kEditSaved);
    EXPECT_TRUE(scriptedDialogs().messages().first().contains(u("MARCTEXT"), Qt::CaseInsensitive)) << scriptedDialogs().messages().first().toStdString();
    // The failed save has the same effect on the row as a declined one: the grid's text is not in
    // the store, so the row stays dirty, and the memo keeps the record for another try.
    EXPECT_TRUE(dirty(id));
    EXPECT_TRUE(editor->recordMemo()->toPlainText().contains(u("24510▼a광장")));
    EXPECT_EQ(stored(7), record(kIsbn, u("광장")));
}

// The text to compare with is the one the page was filled with, not one read when the editor
// opens. Comparing with the later read would treat the other user's 토지 as already seen and
// overwrite it without asking.
TEST_F(EditorTest, ASaveComparesWithTheTextTheRowWasReadWith)
{
    // Another user saves record 7 after the page was filled and before the editor opens.
    const struct {
        const char *name;
        int page;
        bool failedReadAtOpening;
    } cases[] = {
        {"the ISBN page's search", 1, false},
        {"a project page", 3, false},
        {"a store read that failed at opening", 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearTables({QStringLiteral("MARCTEXT")});
        store(7, u("A"), record(kIsbn, u("광장")));
        if (c.page == 1)
            batchSearch(kIsbn);
        else
            openProject();
        ASSERT_EQ(window->page(c.page).grid->cell(mgcSno, 1), u("7"));
        // This is the other user's save, placed between the page's fill and the editor's opening.
        // The row still shows 광장 while the store already has 토지.
        exec(QStringLiteral("update MARCTEXT set MARCFILE = '%1' where NO = 7").arg(record(kIsbn, u("토지"))));
        // Here the editor opens while the store cannot be read. It must still open with the row's
        // own text, and its save must still compare with what the search had read, so the expected
        // question is the same as in the other cases.
        if (c.failedReadAtOpening)
            exec(QStringLiteral("rename table MARCTEXT to MARCTEXT_away"));
        TfrmMakeMarc *editor = openEditor();
        if (c.failedReadAtOpening)
            exec(QStringLiteral("rename table MARCTEXT_away to MARCTEXT"));
        ASSERT_NE(editor, nullptr);
        editTitle(editor, u("광장 개정판"));

        // Dropping the messages shown so far keeps anything reported while opening out of the
        // comparison below.
        scriptedDialogs().reset();
        scriptedDialogs().answerNo();
        click(editor, "SaveButton");
        EXPECT_EQ(scriptedDialogs().messages(), QStringList{question()});
        EXPECT_TRUE(stored(7).contains(u("토지")));

        scriptedDialogs().reset();
        scriptedDialogs().answerYes();
        click(editor, "SaveButton");
        EXPECT_EQ(scriptedDialogs().messages(), QStringList({question(), kEditSaved}));
        EXPECT_TRUE(stored(7).contains(u("광장 개정판")));
        delete editor;
    }
}

// A project keeps its records trimmed at the ends while the store's text ends in a line break:
// the editor opened by the project page's double-click saves without a question until another
// user changes the stored record.
TEST_F(EditorTest, AProjectRecordIsSavedUnaskedUntilAnotherUserChangesIt)
{
    store(7, u("A"), record(kIsbn, u("광장")));
    openProject();
    // Confirms the starting point: the project's copy has lost the closing line break that the
    // store's text has. Without this difference the unasked saves below would prove nothing.
    ASSERT_EQ(scalar(QStringLiteral("select marctext from project_tmpMarc where sno = 7")).toString(), record(kIsbn, u("광장")).trimmed());
    Grid *g = window->page(3).grid;
    g->setCurrentIndex(g->model()->index(0, mgcTitle)); // row 1's title cell
    window->findChild<ProjectActions *>(QStringLiteral("ProjectActions"))->AdvStringGrid4DblClick();
    TfrmMakeMarc *editor = findOpenWindow<TfrmMakeMarc>();
    ASSERT_NE(editor, nullptr);

    // The first save compares the project's trimmed text with the store's untrimmed one and must
    // not take the line break for another user's change. The second then compares with what the
    // first one wrote.
    click(editor, "SaveButton"); // nothing edited
    editTitle(editor, u("광장 개정판"));
    click(editor, "SaveButton");
    EXPECT_EQ(scriptedDialogs().messages(), QStringList({kEditSaved, kEditSaved}));
    EXPECT_TRUE(stored(7).contains(u("광장 개정판")));

    scriptedDialogs().reset();
    exec(QStringLiteral("update MARCTEXT set MARCFILE = '%1' where NO = 7").arg(record(kIsbn, u("토지"))));
    scriptedDialogs().answerNo();
    editTitle(editor, u("광장 3판"));
    click(editor, "SaveButton");
    // The question now names 광장 개정판 and no longer 제목, because the second save wrote the TITLE
    // column. The other user's update changed MARCFILE only.
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{question(u("광장 개정판"))});
    EXPECT_TRUE(stored(7).contains(u("토지")));
}

// What the project page's row was read with decides whether the editor's save asks: the project's
// own copy, unless the store's text is that record but for white space at its ends. A store record
// another user changed before the project was opened, or one differing only by white space inside
// a field, is not the project's record: the save asks.
TEST_F(EditorTest, AProjectRowWasReadWithTheProjectsRecordNotTheStoresWhereTheyDiffer)
{
    // Each store text differs from the project's 광장 record by more than white space at its ends.
    // The last two guard the tolerance itself: two blanks or a tab within $d must count as a
    // change, so a comparison that collapsed all white space would fail here.
    const struct {
        const char *name;
        QString storeText; // the store's record 7 when the project is opened
    } cases[] = {
        {"changed by another user before the project opened", record(kIsbn, u("토지"))},
        {"white space inside a field", QString(record(kIsbn, u("광장"))).replace(u("홍길동 지음"), u("홍길동  지음"))},
        {"a tab inside a field", QString(record(kIsbn, u("광장"))).replace(u("홍길동 지음"), u("홍길동\t지음"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearTables({QStringLiteral("MARCTEXT")});
        store(7, u("A"), c.storeText);
        openProject();
        Grid *g = window->page(3).grid;
        g->setCurrentIndex(g->model()->index(0, mgcTitle));
        // Opens the editor by the page's own double-click on the current cell, so the row's
        // remembered text comes from loading the project and not from a test helper.
        window->findChild<ProjectActions *>(QStringLiteral("ProjectActions"))->AdvStringGrid4DblClick();
        TfrmMakeMarc *editor = findOpenWindow<TfrmMakeMarc>();
        ASSERT_NE(editor, nullptr);
        editTitle(editor, u("광장 개정판"));
        scriptedDialogs().reset();
        scriptedDialogs().answerNo();
        click(editor, "SaveButton");
        EXPECT_EQ(scriptedDialogs().messages(), QStringList{applyChangedByOther(kIsbn, u("제목"))});
        EXPECT_EQ(stored(7), c.storeText);
        delete editor;
        // The row keeps the declined text: the next opening asks before dropping it.
        scriptedDialogs().reset();
        // Yes lets the reload go ahead and drop the declined text, so the next case starts without
        // an unsaved edit on the page.
        scriptedDialogs().answerYes();
        window->findChild<QPushButton *>(QStringLiteral("Button4"))->click();
        EXPECT_EQ(scriptedDialogs().messages(), QStringList{u("저장하지 않은 변경 내용이 있습니다. 계속하시겠습니까?")});
    }
}

// An editor save from a project row stores the record and leaves the row the project's unsaved
// edit: a reload and the window's close ask, the project's save stores it, and after that save a
// reload and a further editor save take it as this user's own, not another user's.
TEST_F(EditorTest, AnEditorSaveFromAProjectRowStaysAnEditUntilTheProjectIsSaved)
{
    store(7, u("A"), record(kIsbn, u("광장")));
    openProject();
    auto *projects = window->findChild<ProjectActions *>(QStringLiteral("ProjectActions"));
    Grid *g = window->page(3).grid;
    // Gives the editor for row 1 as the double-click opens it. It is used twice, and the first
    // editor must be deleted in between, or the second call would only raise it with its old text.
    const auto openOnRow = [&] {
        g->setCurrentIndex(g->model()->index(0, mgcTitle));
        projects->AdvStringGrid4DblClick();
        return findOpenWindow<TfrmMakeMarc>();
    };
    TfrmMakeMarc *editor = openOnRow();
    ASSERT_NE(editor, nullptr);
    editTitle(editor, u("광장 개정판"));
    click(editor, "SaveButton");
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{kEditSaved});
    EXPECT_TRUE(stored(7).contains(u("광장 개정판")));
    // The store has the record now, but the project keeps its own copy, which is still the old
    // one. The edit is finished only when the project is saved as well, so both the project and
    // the window report it as unsaved.
    EXPECT_TRUE(projects->hasUnsavedProjectEdits());
    EXPECT_TRUE(window->hasUnsavedChanges());

    // The reload asks; No keeps the edit.
    scriptedDialogs().reset();
    scriptedDialogs().answerNo();
    window->findChild<QPushButton *>(QStringLiteral("Button4"))->click();
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{u("저장하지 않은 변경 내용이 있습니다. 계속하시겠습니까?")});
    EXPECT_TRUE(g->cell(mgcMarc, 1).contains(u("광장 개정판")));

    // The project's save stores it, asking nothing about another user.
    scriptedDialogs().reset();
    // The project's save asks one question, answered with Ok. The check for exactly one message
    // shows that no second question about another user came up, although the stored record differs
    // from the one the project was opened with.
    scriptedDialogs().answerQuestion(Dialogs::Ok);
    window->findChild<QPushButton *>(QStringLiteral("Button23"))->click();
    EXPECT_EQ(scriptedDialogs().messages().size(), 1);
    EXPECT_TRUE(scalar(QStringLiteral("select marctext from project_tmpMarc where sno = 7")).toString().contains(u("광장 개정판")));
    EXPECT_FALSE(projects->hasUnsavedProjectEdits());

    // Reloaded, the row and the store agree: the next editor save asks nothing.
    scriptedDialogs().reset();
    window->findChild<QPushButton *>(QStringLiteral("Button4"))->click();
    EXPECT_TRUE(scriptedDialogs().messages().isEmpty());
    delete editor;
    editor = openOnRow();
    ASSERT_NE(editor, nullptr);
    // The whole edited title is replaced here, since editTitle would match just the 광장 in it and
    // leave 개정판 behind.
    editor->recordMemo()->setPlainText(editor->recordMemo()->toPlainText().replace(u("광장 개정판"), u("광장 3판")));
    click(editor, "SaveButton");
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{kEditSaved});
    EXPECT_TRUE(stored(7).contains(u("광장 3판")));
    delete editor;
}

// An editor save that lands only in a project row (an order line without a stored record; a store
// save declined over another user's change) is the project's unsaved edit: the window's close and
// "작업목록 다시불러오기" ask before dropping it, and the project's save stores it.
TEST_F(EditorTest, AnEditorSaveLeftInAProjectRowIsAskedAboutUntilTheProjectSavesIt)
{
    const struct {
        const char *name;
        bool stored;       // the line has the stored record 7
        bool otherChanges; // another user changes record 7 before the save
    } cases[] = {
        {"an order line without a stored record", false, false},
        {"a store save declined over another user's change", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearTables({QStringLiteral("MARCTEXT")});
        scriptedDialogs().reset();
        // Record 7 is stored in both cases, with the same ISBN as the order line. The line's sno
        // is 0, so the save must leave record 7 alone even though the ISBN would match.
        store(7, u("A"), record(kIsbn, u("광장")));
        if (c.stored)
            openProject();
        else
            openProject(u("0"), QString(), QString());
        auto *projects = window->findChild<ProjectActions *>(QStringLiteral("ProjectActions"));
        Grid *g = window->page(3).grid;
        g->setCurrentIndex(g->model()->index(0, mgcIsbn));
        projects->AdvStringGrid4DblClick();
        TfrmMakeMarc *editor = findOpenWindow<TfrmMakeMarc>();
        ASSERT_NE(editor, nullptr);
        // The other user's change comes after the editor has opened, so the save finds a store
        // text that neither the project nor the editor has seen.
        if (c.otherChanges)
            exec(QStringLiteral("update MARCTEXT set MARCFILE = '%1' where NO = 7").arg(record(kIsbn, u("토지"))));
        editor->recordMemo()->setPlainText(u("24510▼a새 제목▲"));
        // Used by the declined save only. The order line brings up a message without a question,
        // and the reset further down clears the unused answer before the close is tried.
        scriptedDialogs().answerNo();
        click(editor, "SaveButton");
        EXPECT_EQ(scriptedDialogs().messages(), QStringList{c.otherChanges ? question() : kApplyGridOnly});
        EXPECT_TRUE(g->cell(mgcMarc, 1).contains(u("새 제목")));
        EXPECT_FALSE(stored(7).contains(u("새 제목")));

        // The close asks; No keeps the window.
        scriptedDialogs().reset();
        scriptedDialogs().answerNo();
        // A refused close returns false and the window stays. The rest of the case needs it open,
        // with the edited row still in the grid.
        EXPECT_FALSE(window->close());
        EXPECT_EQ(scriptedDialogs().messages(), QStringList{u("저장하지 않은 변경 내용이 있습니다. 창을 닫으시겠습니까?")});
        // The reload asks; No keeps the record.
        scriptedDialogs().reset();
        scriptedDialogs().answerNo();
        window->findChild<QPushButton *>(QStringLiteral("Button4"))->click();
        EXPECT_EQ(scriptedDialogs().messages(), QStringList{u("저장하지 않은 변경 내용이 있습니다. 계속하시겠습니까?")});
        EXPECT_TRUE(g->cell(mgcMarc, 1).contains(u("새 제목")));

        // The project's save stores it; then nothing is left to ask about.
        scriptedDialogs().reset();
        scriptedDialogs().answerQuestion(Dialogs::Ok);
        window->findChild<QPushButton *>(QStringLiteral("Button23"))->click();
        // Selected by project code and not by sno, because the order line's sno is 0 while the
        // other case has 7. Each project here has a single line, so the code is enough.
        EXPECT_TRUE(scalar(QStringLiteral("select marctext from project_tmpMarc where projectcode = 'hs_A'")).toString().contains(u("새 제목")));
        EXPECT_FALSE(window->hasUnsavedChanges());
        scriptedDialogs().reset();
        window->findChild<QPushButton *>(QStringLiteral("Button4"))->click();
        EXPECT_TRUE(scriptedDialogs().messages().isEmpty());
        EXPECT_TRUE(g->cell(mgcMarc, 1).contains(u("새 제목")));
        delete editor;
    }
}

// On the registration page a line without a stored record keeps the editor's record only in the
// grid until the project is registered: a close, a new look-up or a new sheet asks first.
TEST_F(EditorTest, AnEditorSaveOnARegistrationLineIsAskedAboutUntilTheProjectIsRegistered)
{
    clearTables({QStringLiteral("projectMng"), QStringLiteral("project_excel"), QStringLiteral("project_tmpMarc")});
    window->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(2);
    Grid *sheet = window->findChild<Grid *>(QStringLiteral("AdvStringGrid5"));
    // The order sheet is filled by hand: the header, then one line with its number in column 0 and
    // its ISBN in column 1. The count label and the project name are set directly as well, before
    // the look-up is run.
    sheet->setRowCount(2);
    sheet->setCell(0, 1, u("1"));
    sheet->setCell(1, 1, u("9788900000011")); // stored nowhere
    window->findChild<QLabel *>(QStringLiteral("OrderCountLabel"))->setText(u("1"));
    window->findChild<QLineEdit *>(QStringLiteral("ProjectNameEdit"))->setText(u("시립도서관"));
    const QString code = window->findChild<QLineEdit *>(QStringLiteral("ProjectCodeEdit"))->text();
    const auto button = [&](const char *name) { window->findChild<QPushButton *>(QString::fromLatin1(name))->click(); };
    button("Button9");
    Grid *g = window->page(2).grid;
    ASSERT_EQ(g->rowCount(), 2);
    // The look-up found no stored record for the ISBN, so the line has an empty sno. An editor
    // save treats it like sno 0: the grid takes the text and the store is left alone.
    EXPECT_TRUE(g->cell(mgcSno, 1).isEmpty());
    g->setCurrentRow(1);
    TfrmMakeMarc *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->recordMemo()->setPlainText(u("24510▼a새 제목▲"));
    click(editor, "SaveButton");
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{kApplyGridOnly});
    EXPECT_TRUE(g->cell(mgcMarc, 1).contains(u("새 제목")));

    const QString askClose = u("저장하지 않은 변경 내용이 있습니다. 창을 닫으시겠습니까?");
    const QString askDrop = u("저장하지 않은 변경 내용이 있습니다. 계속하시겠습니까?");
    // Three ways to lose the line, each answered with No. Since the record has to survive each of
    // them, the next entry in the table still finds something unsaved to ask about.
    const struct {
        const char *what;
        std::function<void()> act;
        QString asked;
    } drops[] = {
        {"close", [&] { EXPECT_FALSE(window->close()); }, askClose},
        {"a new look-up", [&] { button("Button9"); }, askDrop},
        {"a new sheet", [&] { button("Button8"); }, askDrop},
    };
    for (const auto &d : drops) {
        SCOPED_TRACE(d.what);
        scriptedDialogs().reset();
        scriptedDialogs().answerNo();
        d.act();
        EXPECT_EQ(scriptedDialogs().messages(), QStringList{d.asked});
        EXPECT_TRUE(g->cell(mgcMarc, 1).contains(u("새 제목")));
    }

    // Registered, the record is the project's and nothing is left to ask about.
    scriptedDialogs().reset();
    // Registering writes the grid's record into the project's table under the code read earlier.
    // No dialog may appear: nothing was scripted after the reset, and the empty message list is
    // checked below.
    button("Button12");
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("ProjectStatusLabel"))->text(), u("업로드완료"));
    EXPECT_TRUE(scalar(QStringLiteral("select marctext from project_tmpMarc where projectcode = '%1'").arg(code)).toString().contains(u("새 제목")));
    EXPECT_FALSE(window->hasUnsavedChanges());
    EXPECT_TRUE(scriptedDialogs().messages().isEmpty());
    delete editor;
}

// A Yes covers only the text that was in the store when the question was put. If the store changes
// again while it is open, the save has to ask anew instead of writing over a text nobody was asked
// about.
TEST_F(EditorTest, ASaveMeetsAThirdUsersChangeWhileItAsks)
{
    store(7, u("A"), record(kIsbn, u("광장")));
    batchSearch(kIsbn);
    exec(QStringLiteral("update MARCTEXT set MARCFILE = '%1' where NO = 7").arg(record(kIsbn, u("토지"))));
    TfrmMakeMarc *editor = openEditor();
    editTitle(editor, u("광장 개정판"));
    // While the first question is open a third user saves on the other connection.
    int asked = 0;
    scriptedDialogs().onQuestion([&](const QString &) {
        if (++asked == 1)
            exec(QStringLiteral("update MARCTEXT set MARCFILE = '%1' where NO = 7").arg(record(kIsbn, u("태백산맥"))));
    });
    scriptedDialogs().answerYes();
    scriptedDialogs().answerNo();
    click(editor, "SaveButton");
    EXPECT_EQ(scriptedDialogs().messages(), QStringList({question(), question()}));
    EXPECT_TRUE(stored(7).contains(u("태백산맥")));
}

// The store's text equals the row's here, yet the row has no remembered text. Without one the save
// cannot tell whether another user changed the record, so it leaves the store alone, keeps the
// edit in the grid and marks the row dirty.
TEST_F(EditorTest, ARowNeverReadFromTheStoreIsNotWrittenUnchecked)
{
    store(7, u("A"), record(kIsbn, u("광장")));
    const quint64 id = showRows({{u("7"), record(kIsbn, u("광장")), u("1")}}, 1, false);
    TfrmMakeMarc *editor = openEditor();
    editTitle(editor, u("광장 개정판"));
    click(editor, "SaveButton");
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{kEditUnseen});
    EXPECT_EQ(stored(7), record(kIsbn, u("광장")));
    EXPECT_TRUE(window->page(3).grid->cell(mgcMarc, 1).contains(u("광장 개정판")));
    EXPECT_TRUE(dirty(id));
}

TEST_F(EditorTest, AHyphenatedIsbnKeepsTheStoredKey)
{
    // The key is built from the whole value without hyphens, and a ten-character ISBN becomes its
    // 13-digit form: 89-00000-08-X gives 978890000008, whose weighted sum of 95 calls for check
    // digit 5. 978-89 is no ISBN, so the stored key stays, while 979-11-5555-123-3 is a different
    // valid one and replaces it.
    const struct {
        const char *typed; // 020 $a in the memo
        QString isbn;      // the stored ISBN afterwards
    } cases[] = {
        {"978-89-12345-67-9", kIsbn},
        {"89-12345-67-2", kIsbn},
        {"978-89", kIsbn},
        {"979-11-5555-123-3", u("9791155551233")},
        {"89-00000-08-X", u("9788900000085")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        clearTables({QStringLiteral("MARCTEXT")});
        scriptedDialogs().reset();
        store(7, u("A"), record(kIsbn, u("광장")));
        showRows({{u("7"), record(kIsbn, u("광장")), u("1")}});
        TfrmMakeMarc *editor = openEditor();
        editor->recordMemo()->setPlainText(editor->recordMemo()->toPlainText().replace(kIsbn, u(c.typed)));
        click(editor, "SaveButton");
        EXPECT_EQ(scriptedDialogs().messages(), QStringList{kEditSaved});
        EXPECT_EQ(stored(7, "ISBN"), c.isbn);
        EXPECT_TRUE(stored(7).contains(u("020  $a") + u(c.typed))); // the record keeps what was typed
        delete editor;
    }
}

TEST_F(EditorTest, ALongRecordKeepsItsLeaderAndIsSaidToBeTooLongForAnExchangeFile)
{
    // The 520 field holds 10000 characters. The directory of a MARC exchange file has four digits
    // for a field's length, at most 9999, so this field cannot fit whatever the encoding. The
    // leader line has all five values set, unlike record(), which leaves the last two blank.
    const QString longRecord = crlf({u("000cas7i"), u("001KMO1%"), u("008240301s2024    ulka          000 f kor  %"),
                                     u("020  $a") + kIsbn + u("%"), u("24510$a광장%"), u("520  $a") + QString(10000, u'가') + u("&")});
    store(7, u("A"), longRecord);
    showRows({{u("7"), longRecord, u("1")}});
    TfrmMakeMarc *editor = openEditor();
    const QStringList leader = {u("c"), u("a"), u("s"), u("7"), u("i")};
    for (int i = 0; i < kLeaderBoxes.size(); ++i)
        EXPECT_EQ(editor->box(kLeaderBoxes.at(i))->text(), leader.at(i));
    click(editor, "SaveButton");
    // The length note follows the saved message and does not stop the save: the store takes the
    // full record, and only an exchange file could not hold it.
    EXPECT_EQ(scriptedDialogs().messages(), QStringList({kEditSaved, kTooLongForExchange}));
    EXPECT_TRUE(stored(7).startsWith(u("000cas7i\r\n")));
}

TEST_F(EditorTest, TheDateBoxesLookReadOnly)
{
    showRows({{u("0"), record(kIsbn, u("광장")), u("1")}});
    TfrmMakeMarc *editor = openEditor();
    const auto background = [](QLineEdit *box) {
        const QImage shot = box->grab().toImage();
        // A point close to the right edge at half height lies clear of the text, which starts at
        // the left, and inside the frame, so the colour read is the box's background.
        return shot.pixelColor(shot.width() - 4, shot.height() / 2);
    };
    // The control number box can be typed in and serves as the reference. Comparing boxes of one
    // window avoids fixing a colour that depends on the style in use.
    const QColor typed = background(editor->box(u("Edit26")));
    for (const char *name : {"Edit27", "Edit28"}) {
        SCOPED_TRACE(name);
        QLineEdit *box = editor->box(u(name));
        EXPECT_TRUE(box->isReadOnly());
        EXPECT_NE(background(box), typed);
    }
}

// Here the fixture's window is the new-mode editor itself, with no list window behind it. No
// opener is registered at the start; the one test that needs them does so itself.
class NewEditorTest : public test::WindowFixture<TfrmNewMarc, test::SessionFixture> {
protected:
    void beforeWindow() override
    {
        clearTables({QStringLiteral("MARCTEXT"), QStringLiteral("CONVERT_DDC_LC")});
        login(QStringLiteral("A"), QStringLiteral("5"));
    }
    // Format 0 is the default and 1 is USMARC, which changes the subfield the author is taken from
    // and the GUBUN that is stored.
    void save(const QString &memo, int format = 0)
    {
        window->findChild<QComboBox *>(u("ComboBox1"))->setCurrentIndex(format);
        window->recordMemo()->setPlainText(memo);
        window->findChild<QPushButton *>(u("SaveButton"))->click();
    }
    // The first box of each save, compared character for character, so the wording must match the
    // window's exactly, spelling included. Empty brackets mean that no usable ISBN was found, and
    // the save ends there.
    QString isbnBox(const QString &isbn) const
    {
        return u("저장할 isbn [ ") + isbn + u(" ] \n[ ]에 isbn이 안보이면 \n 저장/업데이트가 않되므로 마크를 확인해보세요");
    }
    void TearDown() override
    {
        windowOpeners().clear();
        WindowFixture::TearDown();
        test::closeAllWindows();
    }
    // Looks for the key exactly as given. A row stored under the ten-character form is not found
    // by its 13-digit form, so tests read such a row by its number.
    QVariant column(const char *column, const QString &isbn)
    {
        return scalar(QStringLiteral("select %1 from MARCTEXT where ISBN = '%2'").arg(QString::fromLatin1(column), isbn));
    }
};

TEST_F(NewEditorTest, InsertsByIsbnThenAsksToUpdateEveryRowOfEitherForm)
{
    EXPECT_EQ(window->objectName(), u("frmNewMarc"));
    EXPECT_EQ(window->recordMemo()->objectName(), u("Memo1"));
    // Longer than the 400 characters the TITLE column keeps, so the check below shows that the
    // title is cut and not refused.
    const QString title = QString(450, QChar(u'가'));
    save(u("020  ▼a8912345672▲\n24510▼a") + title + u(" /▼d홍길동▼cJohn Smith▲\n260  ▼a서울 :▼b출판사,▼c2016"), 1);
    // The boxes come in a fixed order: the key, the number of rows already stored for it, and the
    // result. The typed 8912345672 already appears in its 13-digit form.
    EXPECT_EQ(scriptedDialogs().messages(), QStringList({isbnBox(kIsbn), u("0"), u("저장완료")}));
    EXPECT_EQ(column("TITLE", kIsbn).toString(), QString(400, QChar(u'가')));
    EXPECT_EQ(column("AUTHOR", kIsbn).toString(), u("John Smith")); // USMARC: 245 $c
    EXPECT_EQ(column("GUBUN", kIsbn).toString(), u("2"));
    EXPECT_EQ(column("PUBLISHER", kIsbn).toString(), u("출판사"));
    EXPECT_EQ(column("PUBYEAR", kIsbn).toString(), u("2016"));
    EXPECT_TRUE(column("COMPANY", kIsbn).isNull());
    EXPECT_EQ(column("REGDATE", kIsbn).toString().size(), 14);
    EXPECT_TRUE(column("MARCFILE", kIsbn).toString().startsWith(u("000nam  \r\n001%\r\n005")));

    // Another company's row under the ten-character form counts too.
    exec(QStringLiteral("insert into MARCTEXT (NO, ISBN, COMPANY, MARCFILE) values (50, '8912345672', 'B', 'old')"));
    scriptedDialogs().reset();
    scriptedDialogs().answerNo();
    save(u("020  ▼a8912345672▲\n24510▼a둘째\\\\판 \\제목▲"));
    // Counts the row just inserted under the 13-digit form and row 50 under the ten-character
    // form. After No, neither is changed.
    EXPECT_EQ(scriptedDialogs().messages(), QStringList({isbnBox(kIsbn), u("2"), u("중복 마크가 존재합니다. 업데이트하시겠습니까?")}));
    EXPECT_EQ(scalar(QStringLiteral("select MARCFILE from MARCTEXT where NO = 50")).toString(), u("old"));

    scriptedDialogs().reset();
    scriptedDialogs().answerYes();
    // In the memo this is a doubled backslash before 판 and a single one before 제목. The title key
    // drops all three and the blank as well, giving 둘째판제목 in both rows.
    save(u("020  ▼a8912345672▲\n24510▼a둘째\\\\판 \\제목▲"));
    EXPECT_EQ(scriptedDialogs().messages().last(), u("업데이트완료"));
    // One title key for the whole store, as the list window writes it: backslashes go, paired or not.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCTEXT where ITITLE = '둘째판제목'")).toInt(), 2);
    // The update replaces the record and what is derived from it but leaves each row's company
    // alone. GUBUN does change, to 1, because this save used the default format.
    EXPECT_EQ(scalar(QStringLiteral("select COMPANY from MARCTEXT where NO = 50")).toString(), u("B"));
    EXPECT_EQ(scalar(QStringLiteral("select GUBUN from MARCTEXT where NO = 50")).toString(), u("1"));
}

// Another user's save of the same book while the count box is open: counted again under the
// numbering lock, the book is asked about as a count above 0 is, never stored a second time.
TEST_F(NewEditorTest, ABookStoredWhileTheCountIsShownIsAskedAboutNotStoredTwice)
{
    const struct {
        const char *name;
        bool yes;
        const char *done; // the last box
    } cases[] = {
        {"No keeps the other save", false, nullptr},
        {"Yes updates it", true, "업데이트완료"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearTables({QStringLiteral("MARCTEXT")});
        scriptedDialogs().reset();
        // The hook runs when the box with the count 0 appears, that is, between the first count
        // and the insert. The row is stored under the ten-character form, so the second count must
        // look for both forms to find it.
        scriptedDialogs().onMessage([&](const QString &text) {
            if (text == u("0"))
                exec(QStringLiteral("insert into MARCTEXT (NO, ISBN, MARCFILE) values (9, '8912345672', 'other')"));
        });
        if (c.yes)
            scriptedDialogs().answerYes();
        else
            scriptedDialogs().answerNo();
        save(u("020  ▼a8912345672▲\n24510▼a광장▲"));
        // The hook is removed at the end of each round, so it cannot insert its row again during a
        // later save.
        scriptedDialogs().onMessage({});
        QStringList shown{isbnBox(kIsbn), u("0"), u("중복 마크가 존재합니다. 업데이트하시겠습니까?")};
        if (c.done)
            shown << u(c.done);
        EXPECT_EQ(scriptedDialogs().messages(), shown);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCTEXT")).toInt(), 1);
        EXPECT_EQ(scalar(QStringLiteral("select NO from MARCTEXT")).toInt(), 9);
        // The comparison is done in SQL and gives 1 while the other user's text is still there.
        // After Yes, row 9 itself was rewritten and no second row was added, as the count and the
        // number above show.
        EXPECT_EQ(scalar(QStringLiteral("select MARCFILE = 'other' from MARCTEXT where NO = 9")).toInt(), c.yes ? 0 : 1);
    }
}

TEST_F(NewEditorTest, IsbnsThatMustNotMatchOthers)
{
    save(u("24510▼a제목"));
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{isbnBox(QString())});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCTEXT")).toInt(), 0);

    // Neither a short value nor one of ISBN length that is no ISBN is a key.
    exec(QStringLiteral("insert into MARCTEXT (NO, ISBN, MARCFILE) values (3, '0', 'zero'), (4, '978', 'short')"));
    // The first value has the length of an ISBN but an X in the middle and a Z at the end, so
    // length alone must not be enough.
    for (const char *typed : {"89123X567Z", "978-89", "0"}) {
        SCOPED_TRACE(typed);
        scriptedDialogs().reset(); // a question would be unscripted: it fails the test
        save(u("020  ▼a") + u(typed) + u("▲\n24510▼a제목"));
        EXPECT_EQ(scriptedDialogs().messages(), QStringList{isbnBox(QString())});
    }
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(MARCFILE order by NO) from MARCTEXT")).toString(), u("zero,short"));
}

TEST_F(NewEditorTest, HyphenatedIsbnsAreKeyedWithoutTheirHyphens)
{
    // The first two share their opening digits up to 978-89, so a key cut short at a hyphen would
    // make them one book. Each save must therefore report a count of 0 and leave a row of its own.
    const struct {
        const char *typed, *key;
    } cases[] = {
        {"978-89-12345-67-9", "9788912345679"},
        {"978-89-55555-55-4", "9788955555554"},
        {"979-11-5555-123-3", "9791155551233"},
        {"89-00000-08-X", "9788900000085"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        scriptedDialogs().reset();
        scriptedDialogs().answerYes(); // a wrongly shared key would replace an earlier book
        // The price follows the ISBN in the same field, so the key must come from $a alone. The
        // typed ISBN is repeated in the title so that each row can be matched to its save
        // afterwards.
        save(u("020  ▼a") + u(c.typed) + u(" :▼c\\15000▲\n24510▼a") + u(c.typed) + u("의 책"));
        EXPECT_EQ(scriptedDialogs().messages(), QStringList({isbnBox(u(c.key)), u("0"), u("저장완료")}));
    }
    for (const auto &c : cases)
        EXPECT_EQ(column("TITLE", u(c.key)).toString(), u(c.typed) + u("의 책"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCTEXT")).toInt(), 4);

    // The same book typed with hyphens finds its row.
    scriptedDialogs().reset();
    scriptedDialogs().answerYes();
    // The ten-character form with hyphens belongs to the first book in the table. The count of 1
    // shows that it is found through its 13-digit key.
    save(u("020  ▼a89-12345-67-2▲\n24510▼a같은 책"));
    EXPECT_EQ(scriptedDialogs().messages(),
              QStringList({isbnBox(kIsbn), u("1"), u("중복 마크가 존재합니다. 업데이트하시겠습니까?"), u("업데이트완료")}));
    EXPECT_EQ(column("TITLE", kIsbn).toString(), u("같은 책"));
}

TEST_F(NewEditorTest, TypedMarksAreDataAndALongRecordIsStoredWithANote)
{
    save(u("020  ▼a8912345672▲\n24510▼a할인 50% 특가 $5▲\n520  ▼a") + QString(10000, u'가'));
    EXPECT_EQ(scriptedDialogs().messages(), QStringList({isbnBox(kIsbn), u("0"), u("저장완료"), kTooLongForExchange}));
    // A typed % or $ would read as a field or subfield mark in the stored record and split the
    // title. They are therefore stored as the full-width characters ％ and ＄.
    EXPECT_EQ(column("TITLE", kIsbn).toString(), u("할인 50％ 특가 ＄5"));
}

TEST_F(NewEditorTest, AStoreErrorIsReportedAndTheMemoKeepsTheRecord)
{
    exec(QStringLiteral("rename table MARCTEXT to MARCTEXT_away"));
    save(u("020  ▼a8912345672▲\n24510▼a제목"));
    exec(QStringLiteral("rename table MARCTEXT_away to MARCTEXT"));
    const QStringList shown = scriptedDialogs().messages();
    // The key box comes before the store is used, so it still appears. The error takes the place
    // of the count, and nothing after it is shown.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0), isbnBox(kIsbn));
    EXPECT_TRUE(shown.at(1).contains(u("MARCTEXT"), Qt::CaseInsensitive)) << shown.at(1).toStdString();
    // The typed text survives the failure, but it has been tidied: the last field had no closing
    // mark and now ends with ↔, the mark for the end of the record.
    EXPECT_EQ(window->recordMemo()->toPlainText(), u("020  ▼a8912345672▲\n24510▼a제목↔"));
}

TEST_F(NewEditorTest, PanelOpensOnF3AddsSubjectsAndHidesOnEsc)
{
    exec(QStringLiteral("insert into CONVERT_DDC_LC (NO, DDC, LC, SUBJECT) values (1, '004', 'QA76', 'Computers')"));
    DdcLcPanel *panel = window->ddcLcPanel();
    EXPECT_EQ(panel->objectName(), u("Panel2"));
    EXPECT_EQ(panel->findChild<QLabel *>()->text(), u("DDC / LC  매칭 변환"));
    EXPECT_FALSE(panel->isVisible());
    QPlainTextEdit *memo = window->recordMemo();
    memo->setPlainText(u("004\n245  ▼a제목▲"));
    // Selects the 004 in the first line. F3 takes the selected text as the search term, so the
    // panel opens with its results already listed.
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QCoreApplication::sendEvent(memo, &f3);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->searchBox()->text(), u("004"));
    Grid *results = panel->resultList();
    ASSERT_EQ(results->rowCount(), 3);
    // The memo is replaced while the panel stays open. The blank line and the final ↔ are there to
    // show how adding a heading treats them.
    memo->setPlainText(u("245  ▼a제목▲\n\n700  ▼a저자↔"));
    for (int row : {1, 2}) {
        results->setCurrentRow(row);
        emit results->doubleClicked(results->model()->index(row, 3));
    }
    // Both headings land between 245 and 700, and the blank line moves to the top. The first
    // double-click added Computers; the second row has no subject and gives an empty $a, which
    // ends up above the first heading. The ↔ stays on the last field.
    EXPECT_EQ(memo->toPlainText(), u("\n245  ▼a제목▲\n650 1▼a▲\n650 1▼aComputers▲\n700  ▼a저자↔"));

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &esc); // new mode: on the window too
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(window->isVisible());
    QCoreApplication::sendEvent(window, &f3);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(NewEditorTest, OpenersGiveOneEditorPerMode)
{
    registerEditorWindows(windowOpeners());
    // With an editor already open, the opener has to raise that one. Both the window search and
    // the shared pointer must still give the fixture's window.
    windowOpeners().find(QStringLiteral("NewCreateMARC1"))();
    EXPECT_EQ(findOpenWindow<TfrmNewMarc>(), window.data());
    EXPECT_EQ(frmNewMarc.data(), window.data());

    // The list window's "신규마크" makes a new one of its size once the first is gone.
    closeWindow();
    // The shared pointer turns null by itself when the editor is destroyed, and this is what lets
    // the next click create a new one instead of using a dead window.
    EXPECT_TRUE(frmNewMarc.isNull());
    auto *list = new TfrmMarcDown;
    list->show();
    QPushButton *newMarc = list->findChild<QPushButton *>(QStringLiteral("Btn_NewMarc1"));
    ASSERT_TRUE(newMarc->isEnabled());
    // Two clicks in a row: the first creates the editor and the second meets one that is already
    // open.
    newMarc->click();
    newMarc->click();
    TfrmNewMarc *editor = findOpenWindow<TfrmNewMarc>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->size(), test::onScreen(editor, QSize(912, 688))); // within the screen
    // The list window made in this test does not belong to the fixture, so it is closed here
    // together with the editor. TearDown repeats both calls, which then find nothing left to do.
    windowOpeners().clear();
    test::closeAllWindows();
}

} // namespace
