// The batch frame and both batch windows on an offscreen MARC list window: the eight buttons and
// one instance each, the active page only, what is written back (changed rows only, unsaved),
// the memo and the current row, a closed and reopened list window, a rule that throws, the
// input checks with nothing changed.
#include "core/marc_text_lines.h"
#include "marclist/batch_iccd_window.h"
#include "marclist/batch_row_run.h"
#include "marclist/batch_spacing_window.h"
#include "marclist/marc_grid_row.h"
#include "marclist/marc_list_window.h"
#include "platform/widgets/application.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_busy.h"
#include "platform/widgets/window_opener.h"
#include "tests/marclist/marclist_test_support.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace mossbank;
using mossbank::test::scriptedDialogs;

// Decodes as UTF-8, since the Korean literals in this test reach it as raw bytes.
QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// Lone LFs: a record as another program may have left it.
const QString kLoneLf = q("000nam k\n500  $a그대로%\n700 1$a김%\n");

// One record that differs from test to test just in its 245 line. The title replaces %1 and the
// closing % stays, so withTag245("가.") holds the line "24510$a가.%". The 056 and 700 lines give a
// rule on 245 something it must leave alone.
QString withTag245(const char *title)
{
    return joinMarcLines({q("000nam k"), q("056  $a813.6$24%"), q("24510$a%1%").arg(q(title)), q("700 1$a김%")});
}

// The text a memo gives back for a record.
QString memoForm(const QString &text)
{
    // A text edit splits its text into blocks at the line ends and toPlainText() joins them with a
    // plain LF. A record with other line ends would therefore not compare equal to the memo, so
    // the expected text takes the same way through an edit.
    QPlainTextEdit memo;
    memo.setPlainText(text);
    return memo.toPlainText();
}

// Counts instead of stopping at the first hit, so a second instance opened beside the first shows
// up as 2. The class is matched by dynamic_cast and the window must also pass isLiveWindow().
template <class W>
int openCount()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (dynamic_cast<W *>(w) && isLiveWindow(w))
            ++n;
    return n;
}

// Works on the list window that the base fixture keeps in "window". Pages are numbered from 0 to
// 3, while record rows in a grid start at 1 because row 0 is the header.
class BatchEditWindows : public mossbank::test::WindowFixture<TfrmMarcDown> {
protected:
    // The batch windows outlive the list window, so they are deleted here; otherwise the next test
    // could find an instance with the radio buttons and input of this one. The error reporter is
    // cleared because a test may have set a lambda that refers to its own local variables.
    void TearDown() override
    {
        // topLevelWidgets() returns its list by value, so deleting a window inside the loop does
        // not disturb the iteration.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (dynamic_cast<TfrmBatchICCD *>(w) || dynamic_cast<TfrmBatchSpaceCommaInsertDel *>(w))
                delete w;
        setErrorReporter({});
        WindowFixture::TearDown();
    }
    Grid *grid(int page) const { return window->page(page).grid; }
    // The batch run works on the page whose tab is current, so a test has to call this before it
    // clicks the convert button.
    void setPage(int page) { child<QTabWidget>("PageControl1")->setCurrentIndex(page); }
    // Rows of these records (an empty text leaves the row without one), all ticked.
    void fill(int page, const QStringList &records)
    {
        Grid *g = grid(page);
        // Filling starts from an empty grid, and record i goes to grid row i + 1 with the same
        // number as its No. Every row is marked clean, so that hasUnsavedChanges() later tells
        // about the run and not about the filling.
        g->clearRows();
        for (int i = 0; i < records.size(); ++i) {
            MarcGridSource s;
            s.no = QString::number(i + 1);
            if (records[i].isEmpty()) {
                g->insertRow(i + 1);
            } else {
                FillMarcGridRow(*g, i + 1, records[i], s);
                g->setCell(mgcMarc, i + 1, records[i]); // byte for byte, line ends included
            }
            window->markRowClean(*g, i + 1);
        }
        // Ticking comes last because it needs the rows to exist. A test that wants a row left out
        // unticks it afterwards.
        g->checkAll(true);
    }
    // The result is counted from 0 and the grid from 1: marcs(1)[0] is the record of row 1 on page
    // 1. A row without a record gives an empty string, so the positions stay in step.
    QStringList marcs(int page) const
    {
        QStringList out;
        for (int r = 1; r < grid(page)->rowCount(); ++r)
            out << grid(page)->cell(mgcMarc, r);
        return out;
    }
    // The button is the one on page 1. When the window is already open the click leads to the same
    // instance, so its earlier input is still there.
    TfrmBatchICCD *openIccd()
    {
        button("AdvGlassButton2")->click();
        return findOpenWindow<TfrmBatchICCD>();
    }
    // Also a button of page 1, with the same single instance behind it.
    TfrmBatchSpaceCommaInsertDel *openSpacing()
    {
        button("AdvGlassButton3")->click();
        return findOpenWindow<TfrmBatchSpaceCommaInsertDel>();
    }
    // Full stop after 245 by the spacing window's second group.
    void runFullStop(TfrmBatchSpaceCommaInsertDel *w)
    {
        w->findChild<QLineEdit *>("Edit1")->setText(QStringLiteral("245"));
        w->findChild<QPushButton *>("Button2")->click();
    }
    static void setInput(TfrmBatchICCD *w, const char *gridName, const QStringList &cells)
    {
        // All four cells of row 1 are written. cells.value(c) gives an empty string past the end
        // of the list, so {"500"} sets the tag and clears the other three, and nothing is left
        // over from an earlier case.
        Grid *g = w->findChild<Grid *>(QString::fromLatin1(gridName));
        for (int c = 0; c < 4; ++c)
            g->setCell(c, 1, cells.value(c));
    }
};

TEST_F(BatchEditWindows, EightButtonsOpenOneInstanceEach)
{
    // The four field edit buttons come before the four spacing buttons. The count of field edit
    // windows can so be checked on every pass, and the later passes show that opening the other
    // window does not add to it.
    const struct {
        int page;
        const char *name;
        bool spacing;
    } buttons[] = {
        {0, "AdvGlassButton10", false}, {1, "AdvGlassButton2", false}, {2, "AdvGlassButton15", false},
        {3, "AdvGlassButton20", false}, {0, "AdvGlassButton7", true},  {1, "AdvGlassButton3", true},
        {2, "AdvGlassButton12", true},  {3, "AdvGlassButton17", true},
    };
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.name);
        setPage(b.page);
        QPushButton *pb = button(b.name);
        ASSERT_NE(pb, nullptr);
        EXPECT_TRUE(pb->isEnabled());
        pb->click();
        EXPECT_EQ(openCount<TfrmBatchICCD>(), 1);
        if (b.spacing) {
            EXPECT_EQ(openCount<TfrmBatchSpaceCommaInsertDel>(), 1);
            EXPECT_EQ(findOpenWindow<TfrmBatchSpaceCommaInsertDel>()->size(), QSize(697, 567));
        }
    }
    auto *spacing = findOpenWindow<TfrmBatchSpaceCommaInsertDel>();
    // At creation only "추가" and the 300 "띄어쓰기" are chosen; no mark.
    for (const char *name : {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6"})
        EXPECT_EQ(spacing->findChild<QRadioButton *>(name)->isChecked(),
                  QByteArray(name) == "RadioButton1" || QByteArray(name) == "RadioButton3")
            << name;
    // Index -1 means that the combo box has no choice at all, which the input check at the end of
    // this file depends on for its "no mark" message.
    EXPECT_EQ(spacing->findChild<QComboBox *>("ComboBox1")->currentIndex(), -1);
    auto *iccd = findOpenWindow<TfrmBatchICCD>();
    EXPECT_EQ(iccd->windowTitle(), q("일괄변환 추가/수정/복사/삭제"));
    EXPECT_FALSE(iccd->findChild<QPlainTextEdit *>("Memo1")->isVisible());
    // Choosing this mode puts the DLS help into the memo. It is compared line by line, so that a
    // lost blank line is noticed as well as a changed text.
    iccd->findChild<QRadioButton *>("RadioButton5")->click();
    const QStringList help = iccd->findChild<QPlainTextEdit *>("Memo1")->toPlainText().split(u'\n');
    ASSERT_EQ(help.size(), 7);
    EXPECT_EQ(help[4], QString()); // the blank line of the DLS help
    EXPECT_EQ(help[6], q("5.작업이 완료된 후 반드시 저자기호 자동 입력하여 저자기호를 생성해야 한다 "));
    iccd->findChild<QRadioButton *>("RadioButton2")->click();
    EXPECT_TRUE(iccd->findChild<QCheckBox *>("CheckBox1")->isChecked());
}

TEST_F(BatchEditWindows, OnlyChangedRowsOfTheActivePageAreWrittenAndUnsaved)
{
    fill(0, {withTag245("영")});
    // Row 1 is to change, row 2 has no 245 line, row 3 has no record and row 4 gets unticked
    // below. Page 0 holds a ticked row that would change too if the run did not keep to the active
    // page.
    fill(1, {withTag245("가"), kLoneLf, QString(), withTag245("나.")});
    grid(1)->setChecked(4, false); // not ticked: stays as it is
    setPage(1);
    const QStringList before1 = marcs(1);
    const QStringList before0 = marcs(0);
    auto *w = openSpacing();
    int updates = 0;
    // Connected after the filling, which changes cells as well. The connection is cut right after
    // the run so that the later runs do not add to the count.
    const auto counting = QObject::connect(grid(1)->gridModel(), &QAbstractItemModel::dataChanged, [&] { ++updates; });
    runFullStop(w);
    QObject::disconnect(counting);
    EXPECT_EQ(updates, 1); // the changed rows in one grid update
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{kBatchSpacingDone});
    const QStringList after = marcs(1);
    EXPECT_EQ(after[0], withTag245("가."));
    // A rewrite of this row would be seen here even if the fields stayed the same, because joining
    // the lines again could give other line ends.
    EXPECT_EQ(after[1], kLoneLf); // unchanged: its lone LFs too
    EXPECT_EQ(after[2], QString());
    EXPECT_EQ(after[3], before1[3]);
    EXPECT_EQ(marcs(0), before0);
    // Of the four rows, row 4 is not ticked and row 3 has no record, which leaves 2. Row 2 counts
    // although the rule finds nothing to change in it.
    EXPECT_EQ(child<QLabel>("StatusBar1Panel2")->text(), QStringLiteral("2 / 2"));

    // Only the changed row makes the close ask.
    window->markRowClean(*grid(1), 1);
    // Marking row 1 clean must be enough to clear the state. If the run had marked rows 2, 3 or 4
    // as well, the window would still report unsaved changes.
    EXPECT_FALSE(window->hasUnsavedChanges());
    runFullStop(w); // nothing more to change
    EXPECT_FALSE(window->hasUnsavedChanges());
    w->findChild<QRadioButton *>("RadioButton2")->click();
    runFullStop(w);
    EXPECT_EQ(marcs(1)[0], withTag245("가"));
    EXPECT_TRUE(window->hasUnsavedChanges());
    // The answer is set before close(), because the question is asked inside that call. "No" makes
    // close() return false and the list window stays open.
    scriptedDialogs().answerNo();
    EXPECT_FALSE(window->close());
    EXPECT_EQ(scriptedDialogs().shown().last().kind, DialogKind::Question);
}

TEST_F(BatchEditWindows, MemoFollowsTheFrameRule)
{
    fill(1, {withTag245("가"), withTag245("나"), withTag245("다")});
    setPage(1);
    // With row 3 unticked the last row that changes is row 2, which differs both from the current
    // row and from the last row of the grid.
    grid(1)->setChecked(3, false);
    grid(1)->setCurrentRow(1);
    window->showRowInMemo(1, 1);
    QPlainTextEdit *memo = window->page(1).memo;

    // The spacing window: the memo showing a changed row gets its new record.
    auto *spacing = openSpacing();
    runFullStop(spacing);
    EXPECT_EQ(memo->toPlainText(), memoForm(withTag245("가.")));
    // The spacing run renews the memo but leaves the current row where it was, unlike the field
    // edit further down.
    EXPECT_EQ(grid(1)->currentRow(), 1);

    // Typing not yet applied stays in the memo.
    memo->setPlainText(QStringLiteral("typed"));
    memo->document()->setModified(true); // as typing leaves it
    spacing->findChild<QRadioButton *>("RadioButton2")->click();
    runFullStop(spacing);
    // The grid cell gets the new record even though the memo keeps the typed text, so the two
    // differ until the row is shown again.
    EXPECT_EQ(grid(1)->cell(mgcMarc, 1), withTag245("가"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("typed"));
    // Showing the row again drops the typed text. Without this the modified memo would still be
    // protected when the field edit tries to show its row.
    window->showRowInMemo(1, 1);

    // The field edit: the last changed row becomes current and the memo shows it.
    auto *iccd = openIccd();
    iccd->findChild<QRadioButton *>("RadioButton1")->click();
    setInput(iccd, "AdvColumnGrid1", {QStringLiteral("500")});
    // The content is still in its cell editor when "변환" is clicked.
    Grid *source = iccd->findChild<Grid *>("AdvColumnGrid1");
    // The model has no header row, so its row 0 is grid row 1. Column 3 is the content cell.
    const QModelIndex content = source->gridModel()->index(0, 3);
    source->setCurrentIndex(content);
    // Opens the editor as a child of the viewport, which is why it is looked up there.
    source->edit(content);
    auto *editor = source->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(q("▼a주기"));
    // setText() clears the modified flag, while typing sets it, so it is set by hand.
    editor->setModified(true);
    // click() does not move the focus, so the editor is not closed by losing it. The run gets the
    // content only if the window takes it from the open editor first.
    iccd->findChild<QPushButton *>("Button1")->click();
    EXPECT_EQ(scriptedDialogs().lastText(), q("일괄-태그 추가 완료"));
    EXPECT_EQ(grid(1)->currentRow(), 2);
    EXPECT_EQ(memo->toPlainText(), memoForm(grid(1)->cell(mgcMarc, 2)));
    // The input "▼a주기" arrives as "$a주기", with two blanks for the empty indicator cells and the
    // closing % added.
    EXPECT_TRUE(grid(1)->cell(mgcMarc, 1).contains(q("500  $a주기%")));
    EXPECT_FALSE(grid(1)->cell(mgcMarc, 3).contains(q("500  $a주기%")));
    // The "적용" of the current row now writes its own record.
    EXPECT_EQ(window->memoRow(1), 2);
}

TEST_F(BatchEditWindows, ClosedListWindowIsNeverTouchedAndAReopenedOneIsUsed)
{
    fill(1, {withTag245("가")});
    setPage(1);
    auto *spacing = openSpacing();
    auto *iccd = openIccd();
    window->markRowClean(*grid(1), 1);
    ASSERT_TRUE(window->close());
    // Deferred deletion is carried out here at once, so that the list window is really gone and
    // not just hidden when the batch windows run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(marcListAccess(), nullptr);
    runFullStop(spacing);
    EXPECT_EQ(scriptedDialogs().lastText(), kMarcListNotOpen);
    iccd->findChild<QRadioButton *>("RadioButton5")->click();
    iccd->findChild<QPushButton *>("Button1")->click();
    EXPECT_EQ(scriptedDialogs().lastText(), kMarcListNotOpen);

    // The new window goes into the fixture's own pointer, because grid(), fill() and marcs() read
    // it. Both batch windows were opened before it existed, so the run must look up the list
    // window anew. There is no setPage() here, so page 1 has to be the active one in a new window.
    window = new TfrmMarcDown;
    window->show();
    fill(1, {withTag245("가")});
    runFullStop(spacing);
    EXPECT_EQ(scriptedDialogs().lastText(), kBatchSpacingDone);
    EXPECT_EQ(marcs(1)[0], withTag245("가."));
}

TEST_F(BatchEditWindows, ARuleThatThrowsWritesNothing)
{
    fill(1, {withTag245("가"), withTag245("나")});
    setPage(1);
    const QStringList before = marcs(1);
    int reported = 0;
    setErrorReporter([&](std::exception_ptr) { ++reported; });
    QWidget owner;
    // The run is driven directly with a rule of the test, without a batch window around it.
    BatchRowRun run(&owner);
    BatchRunRule rule;
    int seen = 0;
    rule.perRow = [&](BatchItem &item) {
        // The first row has already been changed when the second one throws. Its added "x" must be
        // dropped too, so nothing may be written before the rule has gone through all rows.
        if (++seen == 2)
            throw std::runtime_error("broken");
        item.text += QStringLiteral("x");
        item.changed = true;
    };
    EXPECT_EQ(run.run(rule).outcome, BatchRowRun::Outcome::Failed);
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(marcs(1), before);
    EXPECT_FALSE(window->hasUnsavedChanges());
    EXPECT_TRUE(scriptedDialogs().messages().isEmpty());
    EXPECT_FALSE(window->isBusy());
}

TEST_F(BatchEditWindows, AnAllRowsRuleSeesEveryRowWithARecordAtOnce)
{
    fill(1, {withTag245("가"), QString(), withTag245("나"), withTag245("다")});
    // fill() ticks the rows; taking the ticks away shows that everyRow does not depend on them.
    grid(1)->checkAll(false);
    setPage(1);
    QWidget owner;
    BatchRunRule rule;
    rule.everyRow = true;
    // The columns asked for here come back in item.cells in the same order, so cells.value(0) is
    // the No of the row.
    rule.columns = {mgcNo};
    QStringList seen;
    rule.allRows = [&](std::vector<BatchItem> &items) {
        for (const BatchItem &item : items)
            seen << item.cells.value(0);
        // The last row takes what a merge would give it; the others stay as they are.
        items.back().text = withTag245("다!");
        // A write to another column goes along with the record and is carried out for the changed
        // row.
        items.back().cellWrites.append({mgcTitle, QStringLiteral("다!")});
        items.back().changed = true;
    };
    const BatchRowRun::Result result = BatchRowRun(&owner).run(rule);
    EXPECT_EQ(result.outcome, BatchRowRun::Outcome::Done);
    // Row 2 has no record and is left out, but the others keep their own numbers, so the third
    // item belongs to row 4.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_EQ(result.changed, 1);
    EXPECT_EQ(marcs(1), (QStringList{withTag245("가"), QString(), withTag245("나"), withTag245("다!")}));
    EXPECT_EQ(grid(1)->cell(mgcTitle, 4), QStringLiteral("다!"));
}

TEST_F(BatchEditWindows, DuringARunButtonsAreOffAndACloseWaitsThenStopsIt)
{
    fill(1, {withTag245("가"), withTag245("나")});
    setPage(1);
    const QStringList before = marcs(1);
    QWidget owner;
    auto *busy = new WindowBusy(&owner);
    auto *start = new QPushButton(&owner);
    // Ties the button to the busy state, so it goes off with the run and comes back afterwards.
    busy->addStartButton(start);
    owner.show();
    BatchRunRule rule;
    bool checked = false;
    rule.perRow = [&](BatchItem &item) {
        item.text += QStringLiteral("x");
        item.changed = true;
        // The checks and the close are done at the first row alone; a further row would just be
        // changed.
        if (checked)
            return;
        checked = true;
        EXPECT_FALSE(start->isEnabled());
        EXPECT_TRUE(window->isBusy());
        EXPECT_FALSE(button("AdvGlassButton3")->isEnabled());
        owner.close();
        EXPECT_TRUE(owner.isVisible()); // the close waits for the run
    };
    EXPECT_EQ(BatchRowRun(&owner, nullptr, busy).run(rule).outcome, BatchRowRun::Outcome::Stopped);
    // The first row had its "x" when the close came in, so a stopped run drops finished rows in
    // the same way as a failed one.
    EXPECT_EQ(marcs(1), before);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(window->isBusy());
    // The close that was held back arrives through the event loop. The owner stands on the stack
    // and is just hidden by it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(owner.isVisible()); // and comes when it has ended
    EXPECT_TRUE(scriptedDialogs().messages().isEmpty());
}

TEST_F(BatchEditWindows, RowsWithoutRecordsAreSkipped)
{
    // Row 2 is not empty but holds nothing except blanks and a line end, and that counts as no
    // record too. No row is left to work on, so the run ends with the message.
    fill(1, {QString(), QStringLiteral("  \r\n")});
    setPage(1);
    auto *iccd = openIccd();
    iccd->findChild<QRadioButton *>("RadioButton5")->click(); // DLS would refuse the empty KDC cells
    iccd->findChild<QPushButton *>("Button1")->click();
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{kBatchNoRows});
}

TEST_F(BatchEditWindows, InputChecksStopBeforeAnythingChanges)
{
    fill(1, {withTag245("가"), withTag245("나")});
    setPage(1);
    // The KDC cells are set after the filling, so that exactly one of the two rows lacks a value.
    // That single row must stop the whole run, including row 1.
    grid(1)->setCell(mgcKdc, 1, QStringLiteral("813.6"));
    grid(1)->setCell(mgcKdc, 2, QString());
    const QStringList before = marcs(1);
    auto *iccd = openIccd();
    // The case without a mode has to come first, since a radio button once chosen is not taken
    // back. The others fail on one input: "24" and "92" are too short for a tag, "0200" is too
    // long, "12" puts two characters into one indicator cell, and target "090" comes without
    // content.
    const struct {
        const char *radio; // nullptr: no mode
        QStringList source, target;
        QString message;
    } cases[] = {
        {nullptr, {}, {}, kBatchNoMode},
        {"RadioButton1", {QStringLiteral("24")}, {}, kBatchTagAddBad},
        {"RadioButton1", {QStringLiteral("500"), QStringLiteral("12"), QString(), QStringLiteral("$a주기")}, {}, kBatchIndicatorBad},
        {"RadioButton2", {QStringLiteral("056"), {}, {}, QStringLiteral("$a")}, {QStringLiteral("090")}, kBatchTargetBad},
        {"RadioButton3", {QStringLiteral("653")}, {QStringLiteral("92")}, kBatchTargetTagBad},
        {"RadioButton4", {QStringLiteral("0200")}, {}, kBatchSourceTagBad},
        {"RadioButton5", {}, {}, kBatchNoKdc}, // row 2 has no KDC, row 1 has
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Clears the messages of the previous case, so the comparison below also proves that a
        // case shows one message and not several.
        scriptedDialogs().reset();
        if (c.radio)
            iccd->findChild<QRadioButton *>(c.radio)->click();
        // Done after the radio click, because choosing RadioButton2 leaves this box ticked.
        iccd->findChild<QCheckBox *>("CheckBox1")->setChecked(false);
        setInput(iccd, "AdvColumnGrid1", c.source);
        setInput(iccd, "AdvColumnGrid2", c.target);
        iccd->findChild<QPushButton *>("Button1")->click();
        EXPECT_EQ(scriptedDialogs().messages(), QStringList{c.message});
        EXPECT_EQ(marcs(1), before);
    }
    EXPECT_FALSE(window->hasUnsavedChanges());

    auto *spacing = openSpacing();
    scriptedDialogs().reset();
    // Each group checks its own input: the first button complains about the missing mark, the
    // second about the four-digit tag "2450". The messages are compared in the order of the
    // clicks.
    spacing->findChild<QPushButton *>("Button1")->click();
    spacing->findChild<QLineEdit *>("Edit1")->setText(QStringLiteral("2450"));
    spacing->findChild<QPushButton *>("Button2")->click();
    EXPECT_EQ(scriptedDialogs().messages(), (QStringList{kBatchNoMark, kBatchBadTag}));
    EXPECT_EQ(marcs(1), before);
}

} // namespace
