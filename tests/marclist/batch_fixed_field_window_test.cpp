// The batch fixed-field window on an offscreen MARC list window with four filled pages: the four
// buttons and one instance, the code lists per target column, a key click, the messages in box
// order, a run that touches only ticked rows of the active page and marks them unsaved, and a list
// window closed meanwhile.
#include "core/marc_text_lines.h"
#include "marclist/batch_fixed_field_window.h"
#include "marclist/batch_row_run.h"
#include "marclist/marc_grid_row.h"
#include "marclist/marc_list_window.h"
#include "marclist/model/fixed_field_batch.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_opener.h"
#include "tests/marclist/marclist_test_support.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

using namespace mossbank;
using namespace Qt::StringLiterals;
using mossbank::test::scriptedDialogs;

// A left click as the user gives it: press and release at one point.
void leftClick(QWidget *w, QPoint at)
{
    // The release reports no button as held, as Qt does when the button that went up was the last
    // one. sendEvent() delivers directly, so the effect is there when the function returns.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

// The field data starts at index 3, after the tag. The country code "ulk" stands at index 18 to
// 20, which is the part the last run of this file replaces.
const QString k008 = u"008200101s2020    ulk             0 f kor  %"_s;

// The status is the character right after the tag: record("n") begins with "000nam k". Two records
// built with different statuses are otherwise equal, so a comparison shows that a run changed this
// one character.
QString record(const QString &status, const QString &extra = {})
{
    QStringList lines{u"000"_s + status + u"am k"_s, k008, u"245  $a제목%"_s};
    if (!extra.isEmpty())
        lines << extra;
    return joinMarcLines(lines);
}

// Adds to the base fixture what the batch window needs: filled pages, access to its parts by
// object name, and real mouse clicks into its grids.
class BatchFixedFieldWindow : public mossbank::test::WindowFixture<TfrmMarcDown> {
protected:
    void TearDown() override
    {
        // One lookup is enough because the window exists once. It has to be removed here, as
        // closing the list window does not take it along.
        if (TfrmBatchNonFlexable *w = findOpenWindow<TfrmBatchNonFlexable>())
            delete w;
        WindowFixture::TearDown();
    }
    Grid *grid(int page) const { return window->page(page).grid; }
    void setPage(int page) { child<QTabWidget>("PageControl1")->setCurrentIndex(page); }
    // No row is ticked here; a test ticks what it needs. The record cell is set again after the
    // row is filled so that it holds the given text exactly, and the row is marked clean so that
    // later unsaved changes come from the run.
    void fill(int page, const QStringList &records)
    {
        Grid *g = grid(page);
        g->clearRows();
        for (int i = 0; i < records.size(); ++i) {
            MarcGridSource s;
            s.no = QString::number(i + 1);
            if (records[i].isEmpty()) {
                g->insertRow(i + 1);
            } else {
                FillMarcGridRow(*g, i + 1, records[i], s);
                g->setCell(mgcMarc, i + 1, records[i]);
            }
            window->markRowClean(*g, i + 1);
        }
    }
    // Every cell of a page but the records, row by row.
    QStringList otherCells(int page) const
    {
        QStringList out;
        for (int r = 1; r < grid(page)->rowCount(); ++r)
            for (int c = 0; c < grid(page)->colCount(); ++c)
                if (c != mgcMarc)
                    out << grid(page)->cell(c, r);
        return out;
    }
    // Index 0 is grid row 1; rows without a record stay in the list as empty strings.
    QStringList marcs(int page) const
    {
        QStringList out;
        for (int r = 1; r < grid(page)->rowCount(); ++r)
            out << grid(page)->cell(mgcMarc, r);
        return out;
    }
    // The number at the end of the button name is the page, so open(1) clicks
    // "AdvBatchNonFlexable1". Changing the tab first also makes that page the one a following run
    // works on.
    TfrmBatchNonFlexable *open(int page = 1)
    {
        setPage(page);
        button(u"AdvBatchNonFlexable"_s + QString::number(page))->click();
        return findOpenWindow<TfrmBatchNonFlexable>();
    }
    template <class C>
    static C *part(QWidget *w, const char *name)
    {
        return w->findChild<C *>(QString::fromLatin1(name));
    }
    // Boxes count from 1 and columns from 0: box 7 belongs to column 6. An empty value leaves the
    // box ticked without a choice. Boxes ticked by earlier calls stay ticked, so calls add up
    // within a test.
    static void tick(QWidget *w, int box, const QString &value)
    {
        part<QCheckBox>(w, QStringLiteral("CheckBox%1").arg(box).toLatin1())->setChecked(true);
        part<Grid>(w, "gridTarget")->setCell(box - 1, 1, value);
    }
    static void clickCell(Grid *g, int col, int row)
    {
        // The grid counts its header as row 0 and the model does not, hence row - 1. The rectangle
        // is in viewport coordinates, so the click has to go to the viewport as well.
        const QRect r = g->visualRect(g->model()->index(row - 1, col));
        leftClick(g->viewport(), r.center());
    }
};

TEST_F(BatchFixedFieldWindow, FourButtonsOpenOneInstanceWithItsParts)
{
    TfrmBatchNonFlexable *first = nullptr;
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        TfrmBatchNonFlexable *w = open(p);
        ASSERT_NE(w, nullptr);
        if (!first)
            first = w;
        // Comparing pointers shows that the other pages lead to the very same window, not to a new
        // one that replaced it.
        EXPECT_EQ(w, first) << "one instance";
    }
    EXPECT_EQ(first->windowTitle(), u"일괄변환 고정장"_s);
    EXPECT_EQ(part<QGroupBox>(first, "groupKeys")->title(), u"고정장  키 선택"_s);
    EXPECT_EQ(part<Grid>(first, "gridTarget")->headerTexts(),
              (QStringList{u"레코드상태"_s, u"레코드형태"_s, u"서지수준"_s, u"입력수준"_s, u"발행년유형"_s,
                           u"기술목록형식"_s, u"발행국명"_s, u"색인수록"_s}));
    EXPECT_EQ(part<Grid>(first, "gridCodes")->headerTexts(), (QStringList{u"key"_s, u"value"_s}));
    for (const auto &[name, caption] : {std::pair{"btnConvert", u"변환"_s}, std::pair{"btnHelp", u"도움말"_s},
                                        std::pair{"btnCancel", u"취소"_s}, std::pair{"btnHelpClose", u"닫기"_s}})
        EXPECT_EQ(part<QPushButton>(first, name)->text(), caption) << name;
    EXPECT_EQ(part<QLabel>(first, "pnlBusy")->text(), u"처리중입니다....."_s);
    EXPECT_FALSE(part<QLabel>(first, "pnlBusy")->isVisible());

    // Help: hidden at start, shown by its button, hidden by a click on it or by "닫기".
    QWidget *help = part<QWidget>(first, "pnlHelp");
    EXPECT_FALSE(help->isVisible());
    const QStringList helpLines = part<QPlainTextEdit>(help, "memoHelp")->toPlainText().split(u'\n');
    ASSERT_EQ(helpLines.size(), 8);
    EXPECT_EQ(helpLines[1], QString());
    EXPECT_EQ(helpLines[7], u"기존에 입력된 값을 지우고 다시 지정한 값으로 변환이 됨"_s);
    part<QPushButton>(first, "btnHelp")->click();
    EXPECT_TRUE(help->isVisible());
    // The click goes to the text inside the panel, since the memo covers that spot and gets the
    // mouse event in place of the panel.
    leftClick(part<QPlainTextEdit>(help, "memoHelp")->viewport(), {5, 5});
    EXPECT_FALSE(help->isVisible());
    part<QPushButton>(first, "btnHelp")->click();
    part<QPushButton>(first, "btnHelpClose")->click();
    EXPECT_FALSE(help->isVisible());

    // Set up before the click, because the plain pointer is of no use once the window has gone.
    // The deletion is deferred, so it has to be carried out before the check.
    QPointer<TfrmBatchNonFlexable> gone(first);
    part<QPushButton>(first, "btnCancel")->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull()) << "frees itself on close";
}

TEST_F(BatchFixedFieldWindow, CodeListFollowsTheClickedColumnAndAKeyFillsTheTarget)
{
    TfrmBatchNonFlexable *w = open();
    Grid *target = part<Grid>(w, "gridTarget");
    Grid *codes = part<Grid>(w, "gridCodes");

    clickCell(target, 6, 1);
    // The header counts as a row, so 594 rows are 593 codes and the last one stands in row 593.
    ASSERT_EQ(codes->rowCount(), 594);
    EXPECT_EQ(codes->cell(0, 1), u"공백"_s);
    EXPECT_EQ(codes->cell(1, 1), u"발행국 미상"_s);
    EXPECT_EQ(codes->cell(0, 593), u"zwe"_s);

    // A click on a header is a click in the grid too: the list is replaced, not added to.
    target->horizontalHeader()->sectionClicked(1);
    // One code and the header. The long country list from before has to be cleared, or this count
    // would be far higher.
    ASSERT_EQ(codes->rowCount(), 2);
    EXPECT_EQ(codes->cell(0, 1), u"a"_s);

    clickCell(target, 3, 1);
    ASSERT_EQ(codes->rowCount(), 6);
    // The code goes to the target column clicked last, here column 3. A click in the second column
    // of the list, as done next, fills the target as well.
    clickCell(codes, 0, 1);
    EXPECT_EQ(target->cell(3, 1), u"공백"_s);
    clickCell(codes, 1, 5);
    EXPECT_EQ(target->cell(3, 1), u"u"_s);
}

TEST_F(BatchFixedFieldWindow, MessagesComeInBoxOrderAndChangeNothing)
{
    // Both records could be changed by box 1, but that box is not ticked in this test; they are
    // here to show that none of the refused runs touches a row.
    const QStringList page1{record(u"n"_s), record(u"n"_s)};
    fill(1, page1);
    TfrmBatchNonFlexable *w = open();
    QPushButton *run = part<QPushButton>(w, "btnConvert");
    auto &d = scriptedDialogs();

    run->click(); // nothing ticked in the grid yet
    EXPECT_EQ(d.lastText(), kBatchNoRows);
    // The ticked rows are checked before the boxes, so the message about a missing box appears
    // only now.
    grid(1)->checkAll(true);
    run->click();
    EXPECT_EQ(d.lastText(), kFixedFieldNoBox);
    // The boxes are ticked from the highest to the lowest, so box 5 can be named first only if the
    // check goes by box number. A single blank in box 6 counts as no value, as the message after
    // the next run shows.
    tick(w, 8, {});
    tick(w, 6, u" "_s);
    tick(w, 5, {});
    run->click();
    EXPECT_EQ(d.lastText(), u"발행년유형에 선택한 값이 없습니다. 확인바랍니다."_s);
    tick(w, 5, u"s"_s);
    run->click();
    EXPECT_EQ(d.lastText(), u"목록기술형식에 선택한 값이 없습니다. 확인바랍니다."_s);
    tick(w, 6, u"k"_s);
    tick(w, 8, u"1"_s);
    // Four characters are too many for the country and "-" is not allowed either; the message
    // about the width comes first. "한국" is short enough and so gets as far as the check for
    // letters and digits.
    tick(w, 7, u"-air"_s);
    run->click();
    EXPECT_EQ(d.lastText(), kFixedFieldCountryWidth);
    tick(w, 7, u"한국"_s);
    run->click();
    EXPECT_EQ(d.lastText(), u"발행국명에 영문자, 숫자만 넣을 수 있습니다. 확인바랍니다."_s);
    EXPECT_EQ(marcs(1), page1);
    EXPECT_FALSE(window->hasUnsavedChanges());
}

TEST_F(BatchFixedFieldWindow, RunChangesTickedRowsOfTheActivePageOnly)
{
    const QStringList others{record(u"n"_s), record(u"p"_s)};
    for (int p : {0, 2, 3})
        fill(p, others);
    // The rows on the other pages are ticked too, so nothing but the choice of the page keeps them
    // as they are.
    for (int p : {0, 2, 3})
        grid(p)->checkAll(true);
    // Row 2 is already "c", row 3 unticked, row 4 empty, row 5 without a "000" line.
    fill(1, {record(u"n"_s), record(u"c"_s), record(u"n"_s), QString(),
             joinMarcLines({k008, u"245  $a제목%"_s})});
    for (int r : {1, 2, 4, 5})
        grid(1)->setChecked(r, true);
    const QStringList before = marcs(1);
    const QStringList cellsBefore = otherCells(1);
    // Unsaved rows are kept by row id, not by row number, so the ids are noted before the run.
    const quint64 changedId = grid(1)->rowId(1), keptId = grid(1)->rowId(2);

    TfrmBatchNonFlexable *w = open(1);
    tick(w, 1, u"c"_s);
    scriptedDialogs().reset();
    part<QPushButton>(w, "btnConvert")->click();

    // Row 5 is ticked and has a record, but no "000" line to put the status in, so it is reported.
    // Row 2 already has the wanted value and row 4 has no record, and neither counts as a failure.
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{u"일괄변환완료\n변경하지 못한 위치가 있는 행: 5"_s});
    EXPECT_EQ(marcs(1), (QStringList{record(u"c"_s), before[1], before[2], before[3], before[4]}));
    EXPECT_EQ(otherCells(1), cellsBefore) << "only the record cell changes";
    for (int p : {0, 2, 3})
        EXPECT_EQ(marcs(p), others) << p;
    EXPECT_TRUE(window->pages().at(1).dirtyRows.contains(changedId));
    // Row 2 was ticked and gone through, but its record came out equal, so it must not be marked
    // as unsaved.
    EXPECT_FALSE(window->pages().at(1).dirtyRows.contains(keptId));
    EXPECT_TRUE(window->hasUnsavedChanges());
    EXPECT_FALSE(part<QLabel>(w, "pnlBusy")->isVisible());

    // The page is taken when the run starts: page 3 now, row 1 only changes.
    setPage(3);
    tick(w, 7, u"ko"_s);
    part<QPushButton>(w, "btnConvert")->click();
    // Two letters are filled up with a blank to the three places of the code, so "ulk" becomes "ko
    // " and the text from index 21 on does not shift. The 008 line is the second one of the
    // record.
    EXPECT_EQ(splitMarcLines(grid(3)->cell(mgcMarc, 1))[1], k008.left(18) + u"ko "_s + k008.mid(21));
    EXPECT_EQ(marcs(1)[0], record(u"c"_s)) << "page 1 is not the active page now";
}

TEST_F(BatchFixedFieldWindow, ListWindowClosedMeanwhile)
{
    TfrmBatchNonFlexable *w = open();
    // The input is complete, so the closed list window is what stops the run. No page was filled,
    // which lets the list window close without a question.
    tick(w, 1, u"c"_s);
    ASSERT_TRUE(window->close());
    // Carries out the deferred deletion, after which marcListAccess() gives null and the batch
    // window has to answer with a message.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(marcListAccess(), nullptr);
    scriptedDialogs().reset();
    part<QPushButton>(w, "btnConvert")->click();
    EXPECT_EQ(scriptedDialogs().lastText(), kMarcListNotOpen);
}

} // namespace
