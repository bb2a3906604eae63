// The registration-number window on an offscreen list window: the four opening buttons and the
// window's first state, a sheet read from an openpyxl workbook and merged on pages 1 and 3 (text
// cells kept as text, counts, "처리여부", the current row and memo), and the refusals, which change
// nothing.
#include "core/marc_text_lines.h"
#include "marclist/marc_grid_row.h"
#include "marclist/marc_list_window.h"
#include "marclist/reg_num_window.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_opener.h"
#include "tests/marclist/marclist_test_support.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace mossbank;
using mossbank::test::makeWorkbook;
using mossbank::test::sampleMarc;
using mossbank::test::scriptedDialogs;

// Literals are decoded as UTF-8, so Korean captions and record text compare equal to what the
// window shows.
QString q(const char *text)
{
    return QString::fromUtf8(text);
}

const QString kAsked = q("적용하시겠습니까?\n셀이 빈칸일경우 공백은 업데이트되지 않습니다.");

class RegNumWindow : public mossbank::test::WindowFixture<TfrmMarcDown> {
protected:
    // The registration window is a top-level widget that outlives the list window, so it is
    // deleted here, before the base class tears down. topLevelWidgets() returns a list by value,
    // so deleting a window does not disturb the loop.
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (dynamic_cast<TfrmRegNumIns *>(w))
                delete w;
        WindowFixture::TearDown();
    }
    Grid *grid(int page) const { return window->page(page).grid; }
    void setPage(int page) { child<QTabWidget>("PageControl1")->setCurrentIndex(page); }
    // Grid rows count from 1, so records[0] lands in row 1. An empty string makes a row with no
    // record. Each row is marked clean only after its last write.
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
    // The page is made current before its button is clicked, because the merge goes to the active
    // page. The buttons differ only in the page number that ends their name.
    TfrmRegNumIns *open(int page)
    {
        setPage(page);
        button(QStringLiteral("AdvGlassButton4_%1").arg(page))->click();
        return findOpenWindow<TfrmRegNumIns>();
    }
    // Searches the whole child tree by object name and type, and returns null when nothing
    // matches.
    template <class C>
    static C *in(QWidget *w, const char *name)
    {
        return w->findChild<C *>(QString::fromLatin1(name));
    }
    // The sheet: header, then (no, ISBN, title, acquisition, price, registration, shelving).
    QString sheet(const QList<QStringList> &rows)
    {
        // The counter gives each workbook a path of its own, so a second sheet in the same test
        // never overwrites the first.
        const QString path = m_dir.filePath(QStringLiteral("regno%1.xlsx").arg(++m_files));
        QList<QStringList> all{{q("no"), q("ISBN"), q("도서명"), q("수서번호"), q("가격"), q("등록번호"), q("별치기호")}};
        all << rows;
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // returning QString cannot do.
        EXPECT_TRUE(makeWorkbook(path, all));
        return path;
    }
    void load(TfrmRegNumIns *w, const QString &path)
    {
        // The answer is queued before the click, since click() runs the handler at once and the
        // file dialog is asked for inside it.
        scriptedDialogs().answerOpenFile(path);
        in<QPushButton>(w, "Button1")->click();
    }
    QTemporaryDir m_dir;
    int m_files = 0;
};

TEST_F(RegNumWindow, FourButtonsOpenOneWindowInItsFirstState)
{
    for (int page = 0; page < 4; ++page) {
        TfrmRegNumIns *w = open(page);
        ASSERT_NE(w, nullptr) << page;
        int count = 0;
        // The && yields 0 or 1, so the sum is the number of live registration windows. It must
        // stay 1 after each of the four buttons.
        for (QWidget *top : QApplication::topLevelWidgets())
            count += dynamic_cast<TfrmRegNumIns *>(top) && isLiveWindow(top);
        EXPECT_EQ(count, 1) << page;
    }
    TfrmRegNumIns *w = findOpenWindow<TfrmRegNumIns>();
    EXPECT_EQ(w->windowTitle(), q("등록번호, 수서번호, 가격정보, 별치기호 자동 삽입"));
    const struct {
        const char *tag, *code, *ind1, *ind2, *codeText;
    } rows[] = {{"edtRegTag", "edtRegCode", "cbRegInd1", "cbRegInd2", "l"},
                {"edtAcqTag", "edtAcqCode", "cbAcqInd1", "cbAcqInd2", ""},
                {"edtShelfTag", "edtShelfCode", "cbShelfInd1", "cbShelfInd2", "f"}};
    for (const auto &r : rows) {
        EXPECT_EQ(in<QLineEdit>(w, r.tag)->text(), QString()) << r.tag;
        EXPECT_EQ(in<QLineEdit>(w, r.code)->text(), q(r.codeText)) << r.code;
        EXPECT_EQ(in<QComboBox>(w, r.ind1)->currentText(), q("b"));
        EXPECT_EQ(in<QComboBox>(w, r.ind2)->currentText(), q("b"));
        // one lower-case character
        QLineEdit *code = in<QLineEdit>(w, r.code);
        code->clear();
        // insert() validates its result as typing does: "A" is refused and leaves the box empty,
        // "q" is taken, and "r" is then refused because the box is full.
        code->insert(q("A"));
        EXPECT_EQ(code->text(), QString());
        code->insert(q("q"));
        code->insert(q("r"));
        EXPECT_EQ(code->text(), q("q"));
    }
    Grid *sheetGrid = in<Grid>(w, "SheetGrid");
    ASSERT_NE(sheetGrid, nullptr);
    EXPECT_EQ(sheetGrid->headerTexts().value(7), q("처리여부"));
}

TEST_F(RegNumWindow, MergesASheetIntoTheActivePage)
{
    for (int page : {1, 3}) {
        SCOPED_TRACE(page);
        scriptedDialogs().reset();
        // This ISBN is not in the sheet, so row 1 shows that a record without a match is left
        // alone.
        const QString other = sampleMarc(q("9788976543219"), q("다른 책"));
        // Row 2 holds the 10-digit form 8983972181 while the sheet gives 9788983972187. Both share
        // the digits 898397218 and differ in prefix and check digit, so the match has to work
        // across the two lengths.
        fill(page, {other, sampleMarc(q("8983972181"), q("광장")), QString()});
        grid(page)->checkAll(false); // the merge takes every row, ticked or not
        // Starts on a row that is not merged, so finding row 2 current afterwards proves that the
        // merge moved there.
        grid(page)->setCurrentRow(1);
        TfrmRegNumIns *w = open(page);
        // Only the first sheet row can be used. The second has no ISBN, and the third repeats the
        // first one's ISBN, so its EM8 must not replace 000123.
        load(w, sheet({{q("1"), q("9788983972187"), q("광장"), q("A1"), q("\\2000"), q("000123"), q("JR")},
                       {q("2"), QString(), q("빈"), QString(), QString(), q("EM9"), QString()},
                       {q("3"), q("9788983972187"), q("둘째"), QString(), QString(), q("EM8"), QString()}}));
        Grid *sheetGrid = in<Grid>(w, "SheetGrid");
        EXPECT_EQ(in<QLabel>(w, "lblTotal")->text(), q("3"));
        EXPECT_EQ(sheetGrid->cell(5, 1), q("000123")); // text stays text
        EXPECT_EQ(sheetGrid->cell(7, 1), q("X"));

        // Registration and shelving share tag 049, so both values must end up in one field, in the
        // order $l then $f.
        in<QLineEdit>(w, "edtRegTag")->setText(q("049"));
        in<QLineEdit>(w, "edtShelfTag")->setText(q("049"));
        // Drops the messages left by loading, so the list compared below holds only those of the
        // merge.
        scriptedDialogs().reset();
        scriptedDialogs().answerQuestion(mossbank::Dialogs::Ok);
        in<QPushButton>(w, "Button2")->click();
        ASSERT_EQ(scriptedDialogs().messages(), (QStringList{kAsked, kRegNoDone}));
        EXPECT_EQ(scriptedDialogs().shown().value(0).icon, Dialogs::Information);

        const Grid *g = grid(page);
        EXPECT_EQ(g->cell(mgcMarc, 1), other);
        EXPECT_EQ(g->cell(mgcDone, 1), QString());
        const QString merged = g->cell(mgcMarc, 2);
        const QStringList lines = splitMarcLines(merged);
        // The indicator boxes still show "b", which comes out as a blank in the record: hence two
        // spaces after 049.
        EXPECT_TRUE(lines.contains(q("049  $l000123$fJR%"))) << merged.toStdString();
        // The price has no tag box in this test and still goes to field 950. The doubled backslash
        // is one character in the text.
        EXPECT_TRUE(lines.contains(q("950 0$b\\2000%"))) << merged.toStdString();
        EXPECT_EQ(g->cell(mgcRegNo, 2), q("000123"));
        EXPECT_EQ(g->cell(mgcPrice, 2), q("\\2000"));
        EXPECT_EQ(g->cell(mgcDone, 2), q("O"));
        EXPECT_EQ(g->cell(mgcMarc, 3), QString());
        // the merged record is the current row's, in the memo
        EXPECT_EQ(g->currentRow(), 2);
        // The expected text passes through a QPlainTextEdit as well, so both sides have had the
        // same line-end conversion.
        EXPECT_EQ(window->page(page).memo->toPlainText(), QPlainTextEdit(merged).toPlainText());
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(sheetGrid->cell(7, r), r == 1 ? q("O") : q("X")) << r;
        EXPECT_EQ(in<QLabel>(w, "lblMissing")->text(), q("2"));

        // Again: the same record, the sheet's marks set anew.
        scriptedDialogs().answerQuestion(mossbank::Dialogs::Ok);
        // Merging twice must give the identical record: a second 049 or 950 field would make it
        // differ from the first result.
        in<QPushButton>(w, "Button2")->click();
        EXPECT_EQ(g->cell(mgcMarc, 2), merged);
        EXPECT_EQ(sheetGrid->cell(7, 1), q("O"));
        w->close();
        // Deferred deletions wait for an event loop, which the test does not run. Sending them
        // here lets the next page start without the closed window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(RegNumWindow, RefusalsChangeNothing)
{
    // The record matches the sheet, so a merge that went ahead would change it and could not pass
    // unnoticed.
    fill(1, {sampleMarc(q("9788983972187"), q("광장"))});
    TfrmRegNumIns *w = open(1);
    load(w, sheet({{q("1"), q("9788983972187"), q("광장"), QString(), q("\\2000"), q("EM1"), QString()}}));
    const QString before = grid(1)->cell(mgcMarc, 1);
    // The bad tags are too short ("49"), all zeros ("000"), or hold a letter or a space. The last
    // two rows use a good tag: one lacks the subfield code, the other gets as far as the question.
    const struct {
        const char *box;
        const char *text;
        QString message;
        bool asks;
    } cases[] = {
        {"edtRegTag", "49", kRegNoRegTagBad, false},   {"edtRegTag", "000", kRegNoRegTagBad, false},
        {"edtAcqTag", "04a", kRegNoAcqTagBad, false},  {"edtShelfTag", "4 9", kRegNoShelfTagBad, false},
        {"edtRegTag", "049", kRegNoRegCodeMissing, false},
        {"edtRegTag", "049", QString(), true}, // Cancel on the question
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        scriptedDialogs().reset();
        // All three tags are cleared first, so each case is decided by its own box and not by one
        // left from the case before.
        for (const char *tag : {"edtRegTag", "edtAcqTag", "edtShelfTag"})
            in<QLineEdit>(w, tag)->clear();
        in<QLineEdit>(w, "edtRegCode")->setText(c.message == kRegNoRegCodeMissing ? QString() : q("l"));
        in<QLineEdit>(w, c.box)->setText(q(c.text));
        if (c.asks)
            scriptedDialogs().answerQuestion(mossbank::Dialogs::Cancel);
        in<QPushButton>(w, "Button2")->click();
        // Exactly one message is expected: a refusal comes before the question, and Cancel is not
        // followed by a closing message.
        EXPECT_EQ(scriptedDialogs().messages(), QStringList{c.asks ? kAsked : c.message});
        EXPECT_EQ(grid(1)->cell(mgcMarc, 1), before);
        EXPECT_EQ(in<Grid>(w, "SheetGrid")->cell(7, 1), q("X"));
    }

    // No list window: the shared message, the sheet stays.
    closeWindow();
    scriptedDialogs().reset();
    // The registration window is still usable after the list window has closed, and has to notice
    // that its target is gone.
    in<QPushButton>(w, "Button2")->click();
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{kMarcListNotOpen});
    EXPECT_EQ(in<Grid>(w, "SheetGrid")->cell(5, 1), q("EM1"));
}

TEST_F(RegNumWindow, ABrokenWorkbookKeepsTheRowsRead)
{
    TfrmRegNumIns *w = open(0);
    const QString path = m_dir.filePath(QStringLiteral("broken.xlsx"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first four bytes are a ZIP entry's signature, which an .xlsx file also starts with, but
    // no archive follows. The failure therefore comes from reading the content, not from a missing
    // file.
    f.write("PK\x03\x04 not a workbook");
    f.close();
    load(w, path);
    ASSERT_EQ(scriptedDialogs().messages().size(), 2); // the file dialog, then the box
    // Only the beginning is compared, because the message may go on after the dash.
    EXPECT_TRUE(scriptedDialogs().messages().value(1).startsWith(q("작업이 취소되었습니다. Data확인요망-")));
}

} // namespace
