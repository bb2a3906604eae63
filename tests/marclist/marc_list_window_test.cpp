// The MARC list window offscreen: names and start state, row tools and their header-only edges,
// selection rules, sorting, the record check panel, the single instance, closing with unsaved
// edits or during a long action.
#include "core/record_check.h"
#include "marclist/marc_grid_row.h"
#include "marclist/marc_list_window.h"
#include "marclist/marclist_windows.h"
#include "marclist/record_editor_link.h"
#include "platform/widgets/grid_header.h"
#include "platform/widgets/application.h"
#include "session/login_state.h"
#include "shell/main_window.h"
#include "tests/marclist/marclist_test_support.h"
#include "tests/support/on_screen.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace mossbank;
using mossbank::test::sampleMarc;
using mossbank::test::scriptedDialogs;

// Text as a memo gives it back: one LF between lines.
QString lines(QString text)
{
    // sampleMarc joins its lines with CRLF and the grid cell keeps that, so a cell has to pass
    // through here before it can equal a memo's text.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Opens a fresh window for each test and reads its pages by index, 0 to 3 from left to right. Grid
// rows count from 1 in these helpers, with the header as row 0.
class MarcListWindow : public mossbank::test::WindowFixture<TfrmMarcDown> {
protected:
    Grid *grid(int page) const { return window->page(page).grid; }
    // Rows with these ISBN / searched ISBN cells, numbered 1 upward.
    void fill(int page, const QList<std::pair<QString, QString>> &rows)
    {
        // Clearing leaves the header row, so the first record goes to row 1 and each fill adds the
        // next row. An empty ISBN gives a record without 020 and an empty ISBN cell, which is how
        // a test makes a "not found" row.
        Grid *g = grid(page);
        window->page(page).grid->clearRows();
        for (int i = 0; i < rows.size(); ++i) {
            MarcGridSource s;
            s.no = QString::number(i + 1);
            s.isbn = rows[i].first;
            s.searchIsbn = rows[i].second;
            FillMarcGridRow(*g, i + 1, sampleMarc(rows[i].first, QStringLiteral("서명%1").arg(i + 1)), s);
        }
    }
    QStringList column(int page, int col) const
    {
        // Starts below the header, so entry 0 of the list is grid row 1.
        QStringList out;
        for (int r = 1; r < grid(page)->rowCount(); ++r)
            out << grid(page)->cell(col, r);
        return out;
    }
    QList<int> ticked(int page) const { return grid(page)->checkedRows(); }
};

TEST_F(MarcListWindow, NamesAndStartState)
{
    auto *tabs = child<QTabWidget>("PageControl1");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(window->pageIndex(), 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("마크다운로드"));
    EXPECT_EQ(frmMarcDown.data(), window.data());
    EXPECT_EQ(marcListAccess(), window.data());

    // The object names that belong together on each page, in tab order. Only the last page has 30
    // columns; its extra ones include the modify date, whose heading is checked on that page
    // alone.
    const struct {
        const char *grid, *memo, *box, *group, *combo, *tab;
        int cols;
    } pages[] = {
        {"AdvStringGrid2", "Memo2", "Chk_DBUP", "RadioGroup1", "Author_code_combo", "상세검색", 26},
        {"AdvStringGrid1", "Memo7", "Chk_DBUP2", "RadioGroup3", "Author_code_combo1", "ISBN일괄검색", 26},
        {"AdvStringGrid3", "Memo8", "Chk_DBUP3", "RadioGroup4", "Author_code_combo2", "공동작업등록", 26},
        {"AdvStringGrid4", "Memo6", "Chk_DBUP4", "RadioGroup5", "Author_code_combo3", "공동작업목록조회", 30},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Each pointer the page hands out is compared with the widget found by name. A page that
        // held a neighbour's memo or box would otherwise pass unnoticed and act on the wrong
        // record.
        const TMarcListPage p = window->page(i);
        EXPECT_EQ(tabs->tabText(i), QString::fromUtf8(pages[i].tab));
        EXPECT_EQ(p.grid, child<Grid>(pages[i].grid));
        EXPECT_EQ(p.memo, child<QPlainTextEdit>(pages[i].memo));
        EXPECT_EQ(p.storeBox, child<QCheckBox>(pages[i].box));
        EXPECT_EQ(static_cast<QWidget *>(p.fileType), child<QGroupBox>(pages[i].group));
        EXPECT_EQ(p.authorCombo, child<QComboBox>(pages[i].combo));
        EXPECT_EQ(p.grid->colCount(), pages[i].cols);
        // One row means header only: the grid starts without records.
        EXPECT_EQ(p.grid->rowCount(), 1);
        EXPECT_EQ(p.grid->sortStyle(mgcSno), GridSortStyle::Text);
        EXPECT_FALSE(p.storeBox->isChecked());
        EXPECT_EQ(p.fileType->itemIndex(), 1);
        // Only the first page starts with an author table chosen, entry 2, whose text is checked
        // after the loop. The other three start with no choice, which Qt reports as -1.
        EXPECT_EQ(p.authorCombo->currentIndex(), i == 0 ? 2 : -1);
        EXPECT_EQ(p.memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    }
    EXPECT_EQ(window->page(0).authorCombo->currentText(), QStringLiteral("이재철 6표"));
    // The same column has a different heading on the ISBN page than on the first page, so the
    // headings cannot be shared between pages.
    EXPECT_EQ(grid(1)->headerTexts().at(mgcSeriesTitle), QStringLiteral("440 a(총서명)"));
    EXPECT_EQ(grid(0)->headerTexts().at(mgcSeriesTitle), QStringLiteral("총서명"));
    EXPECT_EQ(grid(3)->headerTexts().at(mgcModifyDate), QStringLiteral("수정등록일"));
    for (const char *name : {"AdvGlassButton23", "advbtn_error_check", "AdvGlassButton27", "AdvGlassButton31"}) {
        ASSERT_NE(button(name), nullptr) << name;
        EXPECT_EQ(button(name)->text(), QStringLiteral("오류체크"));
    }
    EXPECT_FALSE(child<QFrame>("Panel6")->isVisible());
    EXPECT_EQ(child<QLabel>("StatusBar1Panel0")->text(), QStringLiteral("마크다운로드"));
    EXPECT_EQ(child<QLabel>("StatusBar1Panel2")->text(), QString());
    // The store actions are wired; no editor means no "신규마크".
    EXPECT_TRUE(button("AdvSearchEXE")->isEnabled());
    // The button depends on an opener for the editor being registered. The last test of the file
    // registers one before it builds the window and finds the button enabled.
    EXPECT_FALSE(button("Btn_NewMarc1")->isEnabled());
    EXPECT_TRUE(button("AdvDelrow1")->isEnabled());
}

// The window's parts wire their buttons through the page state at start-up: every button on the
// pages is known there, every live one has a handler, the ones whose handler is not built yet
// stay off (also after a long action), and a handler for a button the window lacks fails at once.
TEST_F(MarcListWindow, EveryLiveButtonHasAHandlerAndTheRestAreOff)
{
    // The check runs both ways: a button that is enabled must be wired, and a button that is not
    // wired must be disabled.
    MarcListPages &pages = window->pages();
    QStringList unwired;
    for (int i = 1; i <= 4; ++i) {
        // The sheets are named from 1 while pages count from 0, so TabSheet2 is page 1. The
        // temporary byte array lives until the end of the whole expression, which keeps the name
        // pointer valid during the call.
        const auto *sheet = child<QWidget>(QStringLiteral("TabSheet%1").arg(i).toLatin1().constData());
        ASSERT_NE(sheet, nullptr) << i;
        for (QPushButton *b : sheet->findChildren<QPushButton *>()) {
            SCOPED_TRACE(b->objectName().toStdString());
            EXPECT_EQ(pages.button(b->objectName()), b);
            if (b->isEnabled())
                EXPECT_TRUE(pages.isWired(b->objectName()));
            // Names are collected on the second sheet only. The list is expected to be empty, so
            // on that page no button may be left without a handler.
            if (!pages.isWired(b->objectName())) {
                EXPECT_FALSE(b->isEnabled());
                if (i == 2)
                    unwired << b->objectName();
            }
        }
    }
    unwired.sort();
    EXPECT_EQ(unwired, QStringList{});
    for (const char *name : {"AdvSearchEXE", "AdvNsave", "Adv_marcUpdate1", "advbtn_kyoYulgi_down1", "advbtn_mrc_down1",
                             "advbtn_error_check", "AdvDelrow1", "AdvAddrow1", "AdvRemoverow1", "AdvAutoSize1",
                             "AdvTagSort1", "AdvGlassButton42", "AdvGlassButton49", "Adv_marcfileOpen", "Btn_NewMarc1",
                             "AdvGlassButton46", "AdvGlassButton47", "AdvGlassButton2", "AdvGlassButton3",
                             "AdvBatchNonFlexable1", "AdvGlassButton4_1", "advbtn_batchauthorcodeinsert"})
        EXPECT_TRUE(pages.isWired(QString::fromLatin1(name))) << name;

    // A busy period switches buttons off and on again. The pair has to be balanced, and a wired
    // button must come back enabled.
    window->beginBusy();
    window->endBusy();
    EXPECT_TRUE(button("AdvSearchEXE")->isEnabled());

    // A misspelt name has to throw when it is wired; otherwise the real button would stay dead
    // without any sign.
    EXPECT_THROW(pages.wire(QStringLiteral("AdvNoSuchButton"), window, [] {}), std::logic_error);
}

TEST_F(MarcListWindow, RowToolsOnAHeaderOnlyGrid)
{
    child<QTabWidget>("PageControl1")->setCurrentIndex(1);
    auto &d = scriptedDialogs();

    // The answer is queued before the click, because the click runs the whole handler, question
    // included, before it returns.
    d.answerYes();
    button("AdvDelrow1")->click();
    // The question comes first and the test for ticked rows after it, so even an empty grid
    // produces two messages in this order.
    EXPECT_EQ(d.messages(), (QStringList{QStringLiteral("선택한 행을 삭제할까요?."), QStringLiteral("삭제할 행을 선택하지 않았습니다.")}));

    // Drops the messages recorded so far, so that the next check sees only what the next button
    // says.
    d.reset();
    d.answerYes();
    button("AdvRemoverow1")->click();
    EXPECT_EQ(d.lastText(), QStringLiteral("삭제할 행을 선택하지 않았습니다."));
    EXPECT_EQ(grid(1)->rowCount(), 1);

    // Inserting "above" the header puts the first row under it, never a row at 0.
    d.reset();
    // Yes means "above the current row". With only a header, that would be position 0, so the new
    // row has to land at 1 instead.
    d.answerYes();
    button("AdvAddrow1")->click();
    ASSERT_EQ(grid(1)->rowCount(), 2);
    EXPECT_EQ(grid(1)->cell(mgcNo, 1), QStringLiteral("1"));
    EXPECT_FALSE(grid(1)->isChecked(1));
    EXPECT_EQ(d.beeps(), 1);
    EXPECT_EQ(d.shown().first().caption, QStringLiteral("알림"));
    EXPECT_EQ(d.shown().first().text, QStringLiteral("선택한 행 위에 추가 [예],   아래에 추가 [아니오],   추가 취소 [취소]   "));
}

TEST_F(MarcListWindow, RowToolsInsertAboveAndBelowAndRemove)
{
    child<QTabWidget>("PageControl1")->setCurrentIndex(1);
    // The searched ISBNs A and B serve as labels: they show where each record went, while the
    // number column is rewritten after every change.
    fill(1, {{QStringLiteral("9788900000001"), QStringLiteral("A")}, {QStringLiteral("9788900000002"), QStringLiteral("B")}});
    auto &d = scriptedDialogs();

    // The new row takes place 1 and pushes A to 2 and B to 3. The numbers run 1 to 3 again, so
    // they follow the position and not the record.
    grid(1)->setCurrentRow(1);
    d.answerYes(); // above row 1
    button("AdvAddrow1")->click();
    EXPECT_EQ(column(1, mgcSearchIsbn), (QStringList{"", "A", "B"}));
    EXPECT_EQ(column(1, mgcNo), (QStringList{"1", "2", "3"}));

    // Row 2 now holds A. No means "below", so the blank row goes to 3 and B moves to 4.
    grid(1)->setCurrentRow(2);
    d.answerNo(); // below row 2
    button("AdvAddrow1")->click();
    EXPECT_EQ(column(1, mgcSearchIsbn), (QStringList{"", "A", "", "B"}));
    EXPECT_EQ(column(1, mgcNo), (QStringList{"1", "2", "3", "4"}));

    d.reset();
    // Cancel must add nothing: the count stays at 5, the header and four rows. Two dialogs are
    // expected, the question and then the notice that it was cancelled.
    d.answerQuestion(mossbank::Dialogs::Cancel);
    button("AdvAddrow1")->click();
    EXPECT_EQ(grid(1)->rowCount(), 5);
    ASSERT_EQ(d.shown().size(), 2);
    EXPECT_EQ(d.shown().at(1).text, QStringLiteral("취소되었습니다.          "));
    EXPECT_EQ(d.shown().at(1).icon, mossbank::Dialogs::Warning);
    EXPECT_EQ(d.shown().at(1).caption, QStringLiteral("알림"));
    EXPECT_EQ(d.shown().at(1).beepsBefore, 1);

    // The current row is set again because this tool works on the current row, not on the ticks.
    // No leaves all rows in place; Yes then takes out row 2, which holds A, and the rest is
    // renumbered.
    grid(1)->setCurrentRow(2);
    d.answerNo();
    button("AdvRemoverow1")->click();
    EXPECT_EQ(grid(1)->rowCount(), 5);
    d.answerYes();
    button("AdvRemoverow1")->click();
    EXPECT_EQ(column(1, mgcSearchIsbn), (QStringList{"", "", "B"}));
    EXPECT_EQ(column(1, mgcNo), (QStringList{"1", "2", "3"}));

    // Ticked rows go in one pass; the rest are renumbered.
    grid(1)->setChecked(1, true);
    grid(1)->setChecked(2, true);
    // The ticks on rows 1 and 2 have to survive the refused question, since the second click
    // deletes by them. After No the count is still 4, the header and three rows; after Yes only B
    // is left, numbered 1.
    d.reset();
    d.answerNo();
    button("AdvDelrow1")->click();
    EXPECT_EQ(grid(1)->rowCount(), 4);
    d.answerYes();
    button("AdvDelrow1")->click();
    EXPECT_EQ(column(1, mgcSearchIsbn), (QStringList{"B"}));
    EXPECT_EQ(column(1, mgcNo), (QStringList{"1"}));
    EXPECT_EQ(d.lastText(), QStringLiteral("삭제완료"));
}

TEST_F(MarcListWindow, SelectionRules)
{
    const QString found1 = QStringLiteral("9788900000001"), found2 = QStringLiteral("9788900000002");
    // 978A, (not found), 978A, 978B: the not-found row does not break the run of 978A.
    fill(1, {{found1, QStringLiteral("978A")}, {QString(), QStringLiteral("978A")}, {found1, QStringLiteral(" 978A")},
             {found2, QStringLiteral("978B")}});
    auto *combo = child<QComboBox>("cbSelect");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 0);
    // For the four rows above, item 1 ticks those with an ISBN, item 2 those without, item 3 the
    // first row of each searched ISBN and item 4 the repeats. Row 3 counts as a repeat of row 1
    // although its text is " 978A", so the blank in front is ignored. Row 2 is neither a first nor
    // a repeat because it has no ISBN.
    const struct {
        int item;
        QList<int> rows;
    } cases[] = {{0, {1, 2, 3, 4}}, {1, {1, 3, 4}}, {2, {2}}, {3, {1, 4}}, {4, {3}}};
    int tickSignals = 0;
    QObject::connect(grid(1), &Grid::checksChanged, [&] { ++tickSignals; });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        // Every row starts ticked, so a rule has to remove ticks as well as set them. The counter
        // is set to zero after this call, so that only the rule's own change is counted.
        grid(1)->checkAll(true);
        tickSignals = 0;
        // The signal is sent by hand because Qt emits activated only for a user's choice, not when
        // code sets the index.
        emit combo->activated(c.item);
        EXPECT_EQ(ticked(1), c.rows);
        EXPECT_EQ(tickSignals, 1); // one bulk change, not one per row
    }
    // Choosing the shown item again runs it again.
    combo->setCurrentIndex(3);
    emit combo->activated(3);
    // With the ticks gone, rows 1 and 4 can only come back if the second activation really runs
    // the rule again.
    grid(1)->checkAll(false);
    emit combo->activated(3);
    EXPECT_EQ(ticked(1), (QList<int>{1, 4}));

    // A grid of only the header row: nothing to tick, nothing fails.
    grid(1)->clearRows();
    // Every item is tried, since the rules that compare a row with earlier ones must also cope
    // with having no row at all.
    for (int item = 0; item < 5; ++item) {
        emit combo->activated(item);
        EXPECT_EQ(grid(1)->checkedCount(), 0);
    }
}

TEST_F(MarcListWindow, SortingSnoAsTextAndShiftAddsAKey)
{
    fill(0, {{QStringLiteral("9788900000003"), {}}, {QStringLiteral("9788900000001"), {}}, {QStringLiteral("9788900000002"), {}}});
    // These values sort differently as text and as numbers: text order is 10, 100, 9, number order
    // would be 9, 10, 100.
    const QStringList snos = {"9", "10", "100"};
    for (int r = 1; r <= 3; ++r)
        grid(0)->setCell(mgcSno, r, snos[r - 1]);
    grid(0)->setCell(mgcPubYear, 1, QStringLiteral("2001"));
    grid(0)->setCell(mgcPubYear, 2, QStringLiteral("2000"));
    grid(0)->setCell(mgcPubYear, 3, QStringLiteral("2001"));
    // The ticked row is the one with sno "9". It comes last after the sort, so the tick has to be
    // found at row 3.
    grid(0)->setChecked(1, true);

    // The second argument says whether the column joins the keys already there. False starts a new
    // sort on this column alone.
    emit grid(0)->gridHeader()->sortClicked(mgcSno, false);
    EXPECT_EQ(column(0, mgcSno), (QStringList{"10", "100", "9"}));
    EXPECT_EQ(ticked(0), (QList<int>{3})); // the tick follows its row

    // The rows pair year and ISBN ending as 2001 with 3, 2000 with 1 and 2001 with 2. The year
    // puts 2000 first, and the ISBN added as second key puts 2 before 3 within 2001.
    emit grid(0)->gridHeader()->sortClicked(mgcPubYear, false);
    emit grid(0)->gridHeader()->sortClicked(mgcIsbn, true);
    EXPECT_EQ(column(0, mgcIsbn), (QStringList{"9788900000001", "9788900000002", "9788900000003"}));
    EXPECT_EQ(column(0, mgcPubYear), (QStringList{"2000", "2001", "2001"}));
}

TEST_F(MarcListWindow, RowClickShowsTheRecordAndTheCheckRunsOnTheMemo)
{
    child<QTabWidget>("PageControl1")->setCurrentIndex(0);
    fill(0, {{QStringLiteral("9788900000001"), {}}, {QStringLiteral("9788900000002"), {}}});
    // Model rows do not count the header: model row 1 is grid row 2, the row whose record is
    // expected in the memo.
    emit grid(0)->clicked(grid(0)->gridModel()->index(1, mgcTitle));
    EXPECT_EQ(window->page(0).memo->toPlainText(), lines(grid(0)->cell(mgcMarc, 2)));
    // Loading a record into the memo changes the memo's text but must not count as an edit;
    // otherwise each click would make the window ask on closing.
    EXPECT_FALSE(window->hasUnsavedChanges());

    // The check reads the memo as it stands, not the grid.
    window->page(0).memo->setPlainText(QStringLiteral("24510$a제목%"));
    button("AdvGlassButton23")->click();
    auto *panel = child<QFrame>("Panel6");
    EXPECT_TRUE(panel->isVisible());
    // The expected text comes from calling the check directly on the same string, so this compares
    // which text was checked and how it is shown. The line after it pins one real message: the
    // memo has no 020.
    EXPECT_EQ(child<QPlainTextEdit>("Memo5")->toPlainText(), lines(CheckMarcErrors(QStringLiteral("24510$a제목%"))));
    EXPECT_TRUE(child<QPlainTextEdit>("Memo5")->toPlainText().contains(QStringLiteral("필수 020 Tag 가 누락되었습니다.!")));

    // A left-button drag moves the panel; the right button does nothing.
    const QPoint start = panel->pos();
    // Sends a mouse event straight to the panel. The point is relative to the panel, and its
    // screen position is worked out at the moment of sending, so it takes in any move made before.
    const auto send = [&](QEvent::Type type, Qt::MouseButton button, QPoint at) {
        QMouseEvent e(type, QPointF(at), QPointF(panel->mapToGlobal(at)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        QApplication::sendEvent(panel, &e);
    };
    // The right button goes through the same press and move as the left one below, so only the
    // button can explain why the panel stays.
    send(QEvent::MouseButtonPress, Qt::RightButton, {5, 5});
    send(QEvent::MouseMove, Qt::RightButton, {45, 25});
    EXPECT_EQ(panel->pos(), start);
    send(QEvent::MouseButtonRelease, Qt::RightButton, {45, 25});
    // Pressed at (5, 5) and dragged to (45, 25), the panel has to shift by the difference, (40,
    // 20). The release afterwards must not shift it further.
    send(QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    send(QEvent::MouseMove, Qt::LeftButton, {45, 25});
    send(QEvent::MouseButtonRelease, Qt::LeftButton, {45, 25});
    EXPECT_EQ(panel->pos(), start + QPoint(40, 20));

    // Every page's button checks the memo of the active page.
    child<QTabWidget>("PageControl1")->setCurrentIndex(3);
    // An empty memo gives a different result from the text still standing in the first page's
    // memo, so the outcome shows which page was read.
    window->page(3).memo->clear();
    button("AdvGlassButton31")->click();
    EXPECT_EQ(child<QPlainTextEdit>("Memo5")->toPlainText(), lines(CheckMarcErrors(QString())));

    child<QPushButton>("Button63")->click();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(MarcListWindow, TheMemoFollowsItsRowAndLeavesWithIt)
{
    child<QTabWidget>("PageControl1")->setCurrentIndex(0);
    fill(0, {{QStringLiteral("9788900000001"), {}}, {QStringLiteral("9788900000002"), {}}});
    Grid *g = grid(0);
    QPlainTextEdit *memo = window->page(0).memo;
    // Moves the current row without a click, which must be enough to load the memo. Model row 0 is
    // grid row 1.
    g->setCurrentIndex(g->model()->index(0, mgcTitle));
    EXPECT_EQ(memo->toPlainText(), lines(g->cell(mgcMarc, 1)));
    // Keys move it.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The key goes directly to the grid and is handled before the call returns, so the test does
    // not depend on keyboard focus.
    QApplication::sendEvent(g, &down);
    ASSERT_EQ(g->currentRow(), 2);
    EXPECT_EQ(memo->toPlainText(), lines(g->cell(mgcMarc, 2)));
    // A sort moves the row, not the memo's record; a memo edit stays.
    memo->appendPlainText(QStringLiteral("500  $a주기%"));
    // Taken after the edit. A memo reloaded from its row by the sort would lose the added 500 line
    // and no longer match this text.
    const QString edited = memo->toPlainText();
    // The first click sorts ascending, which leaves the two rows as they are; the second turns the
    // order round and moves the memo's row from 2 to 1.
    g->clickSort(mgcIsbn, false);
    g->clickSort(mgcIsbn, false); // descending: the memo's row is now row 1
    EXPECT_EQ(memo->toPlainText(), edited);
    EXPECT_EQ(window->memoRow(0), 1);
    EXPECT_EQ(g->cell(mgcIsbn, 1), QStringLiteral("9788900000002"));
    // Its row gone (all rows, so no row becomes current): the memo empties.
    g->clearRows();
    EXPECT_EQ(memo->toPlainText(), QString());
    // Row 0 is the header, so 0 serves as "the memo belongs to no row".
    EXPECT_EQ(window->memoRow(0), 0);
    // The unsaved 500 line went away together with its row, so nothing is left to ask about.
    EXPECT_FALSE(window->hasUnsavedChanges());
}

TEST_F(MarcListWindow, ClosingAsksAboutUnsavedEdits)
{
    child<QTabWidget>("PageControl1")->setCurrentIndex(0);
    fill(0, {{QStringLiteral("9788900000001"), {}}, {QStringLiteral("9788900000002"), {}}});
    auto &d = scriptedDialogs();
    const QString ask = QStringLiteral("저장하지 않은 변경 내용이 있습니다. 창을 닫으시겠습니까?");

    // A user's cell edit makes the row dirty (a column the record does not take: edits of the
    // record's columns are applied at once); No keeps the window.
    GridModel *model = grid(0)->gridModel();
    // Writing through the model counts as a user's edit and marks the row, unlike the cells that a
    // fill writes. Model row 0 is grid row 1.
    model->setData(model->index(0, mgcTitle), QStringLiteral("300"));
    d.answerNo();
    // close() returns false when the window refuses. The window must then stay visible and still
    // be the one other code reaches through frmMarcDown.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(d.lastText(), ask);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(frmMarcDown.data(), window.data());

    // A fill (as an apply does) clears the row; so does deleting it.
    FillMarcGridRow(*grid(0), 1, grid(0)->cell(mgcMarc, 1));
    EXPECT_FALSE(window->hasUnsavedChanges());

    // A memo edit that differs from its row.
    emit grid(0)->clicked(model->index(1, mgcTitle));
    // The memo now has one line more than the record in row 2, and that difference alone makes the
    // window unsaved.
    window->page(0).memo->appendPlainText(QStringLiteral("500  $a주기%"));
    EXPECT_TRUE(window->hasUnsavedChanges());
    // Writing it back into its row by id (the editor's save) makes it clean, wherever the row went.
    const quint64 id = grid(0)->rowId(2);
    // Moves the row between taking its id and writing. A write by the old row number 2 would now
    // hit the other record.
    grid(0)->clickSort(mgcIsbn, false);
    grid(0)->clickSort(mgcIsbn, false); // descending: the row moved to row 1
    ASSERT_EQ(grid(0)->rowOfId(id), 1);
    // The write puts the memo's text into the row's cell, so the two are equal again and the edit
    // no longer counts as unsaved.
    EXPECT_TRUE(window->writeRecordById(0, id, window->page(0).memo->toPlainText()));
    EXPECT_EQ(grid(0)->cell(mgcMarc, 1), window->page(0).memo->toPlainText());
    EXPECT_FALSE(window->hasUnsavedChanges());
    // An id that no row has is reported as false and nothing is written, which covers a row
    // deleted while the editor was open.
    EXPECT_FALSE(window->writeRecordById(0, 999999, QStringLiteral("x")));

    // Makes a row unsaved again, so that the close below has to ask and the Yes is really used.
    model->setData(model->index(1, mgcAuthor), QStringLiteral("9000"));
    d.reset();
    d.answerYes();
    EXPECT_TRUE(window->close());
    // Cleared at once: no other window reaches a window on its way out.
    EXPECT_EQ(frmMarcDown.data(), nullptr);
    EXPECT_EQ(marcListAccess(), nullptr);
    // Qt deletes the window through a posted event. Sending events of that type by hand makes the
    // deletion happen here, so the guarded pointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(MarcListWindow, ACloseDuringALongActionWaitsForIt)
{
    QPushButton *del = button("AdvDelrow1");
    auto *busyPanel = child<QLabel>("PanelBusy");
    {
        // Marks the window as busy for as long as the object lives. The inner braces decide when
        // the action ends, and everything checked inside them happens during it.
        MarcListBusy busy;
        EXPECT_TRUE(busyPanel->isVisible());
        EXPECT_EQ(busyPanel->text(), QStringLiteral("처리중입니다....."));
        EXPECT_FALSE(del->isEnabled());
        // The close is refused for now but remembered. Running the event loop and the pending
        // deletions right after it shows that the window survives while the action still needs it.
        EXPECT_FALSE(window->close());
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(window.isNull());
        EXPECT_EQ(marcListAccess(), window.data());
    }
    // The end of the block has already switched the panel off and the buttons on, before the
    // remembered close is carried out.
    EXPECT_FALSE(busyPanel->isVisible());
    EXPECT_TRUE(del->isEnabled());
    // The remembered close runs from the event loop and not from the end of the busy block, so the
    // code that held the block can still finish with the window in place.
    QCoreApplication::processEvents(); // the deferred close
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(frmMarcDown.data(), nullptr);
}

TEST_F(MarcListWindow, AHandlerStopsAtTheThrowAndTheWindowRecovers)
{
    QPushButton *del = button("AdvDelrow1");
    bool after = false;
    // guarded catches what the handler throws and shows its text as a message. The busy object is
    // destroyed while the exception passes through, so the panel and the buttons are already
    // restored when the message appears.
    guarded([&] {
        MarcListBusy busy;
        throw std::runtime_error("디스크가 가득 찼습니다");
        after = true; // never reached: no "완료" after a failure
    });
    EXPECT_FALSE(after);
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("디스크가 가득 찼습니다"));
    EXPECT_FALSE(child<QLabel>("PanelBusy")->isVisible());
    EXPECT_TRUE(del->isEnabled());
    // Qt keeps override cursors on a stack. A null pointer means that none is left, so no wait
    // cursor stays on after the failure.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A window that still believed it was busy would refuse this close.
    EXPECT_TRUE(window->close());
}

TEST(MarcListMenu, TheMenuItemOpensOneWindowAndReopensAFreshOne)
{
    WindowOpeners openers;
    registerMarcListWindows(openers);
    // The item under test is expected to be enabled for this login. The login is shared state, so
    // it is set before the main window is built.
    loginState().LoginOK = true;
    loginState().AdminLevel = QStringLiteral("9");
    auto main = std::make_unique<TfrmMain>(openers);
    QAction *item = main->item(QStringLiteral("ExportMARC1"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("MARC 반출"));
    EXPECT_TRUE(item->isEnabled());

    item->trigger();
    // A guarded pointer of its own, since frmMarcDown is cleared on closing and later points to
    // another window. This one shows whether the first window was really deleted.
    QPointer<TfrmMarcDown> first = frmMarcDown;
    ASSERT_FALSE(first.isNull());
    // Leaves traces in the first window, an added row and another tab. They make a reused window
    // distinguishable from a fresh one further down.
    first->page(1).grid->insertRow(1);
    first->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(2);
    // Choosing the item again must bring back the open window, not build a second one beside it.
    item->trigger();
    EXPECT_EQ(frmMarcDown.data(), first.data());

    EXPECT_TRUE(first->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(frmMarcDown.data(), nullptr);

    item->trigger();
    ASSERT_FALSE(frmMarcDown.isNull());
    // Page 1 and a header-only grid are the start state. The tab and the row left in the first
    // window must not carry over.
    EXPECT_EQ(frmMarcDown->pageIndex(), 1);
    EXPECT_EQ(frmMarcDown->page(1).grid->rowCount(), 1);
    frmMarcDown->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

namespace {

// Stands in for the new-record editor, registered as the real one registers itself.
class TfrmNewMarc : public QWidget {
    Q_OBJECT
public:
    TfrmNewMarc()
    {
        // Closing the editor then also deletes it, through the posted event that the test sends at
        // its end.
        setAttribute(Qt::WA_DeleteOnClose);
        setRecordEditorWindow(RecordEditorMode::New, this);
    }
};

TEST(MarcListNewMarc, TwoPressesShowOneEditorOfTheGivenSize)
{
    int created = 0;
    // Registered before the window is built, so that the new-record button starts enabled. The
    // function counts in a local variable of this test, which is why the openers are cleared
    // before the test returns.
    windowOpeners().add(QStringLiteral("NewCreateMARC1"), [&] {
        ++created;
        openWindow<TfrmNewMarc>();
    });
    auto *window = new TfrmMarcDown;
    window->show();
    QPushButton *newMarc = window->findChild<QPushButton *>(QStringLiteral("Btn_NewMarc1"));
    ASSERT_TRUE(newMarc->isEnabled());
    // The first press creates the editor. The second has to find it open and must not call the
    // opener again, so the count stays at 1.
    newMarc->click();
    newMarc->click();
    EXPECT_EQ(created, 1);
    TfrmNewMarc *editor = findOpenWindow<TfrmNewMarc>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->size(), mossbank::test::onScreen(editor, QSize(912, 688))); // within the screen
    editor->close();
    window->close();
    // The list of openers is shared by the whole program. Left in place, the entry would refer to
    // a local variable that no longer exists and would give later windows an editor.
    windowOpeners().clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

#include "marc_list_window_test.moc"
