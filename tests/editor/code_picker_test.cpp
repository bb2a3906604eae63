// The code pickers offscreen: every box of both editors opens its picker (window, grid, caller),
// a double-click writes the current row's code into the caller's box, and the cases around one
// open picker: raised from the other editor, closed without a choice, a caller closed meanwhile.
#include "core/kormarc_code_tables.h"
#include "editor/code_picker_window.h"
#include "editor/record_editor_window.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_opener.h"
#include "tests/support/on_screen.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace mossbank;
using mossbank::test::scriptedDialogs;

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Each test has one editor of each mode open, so it can check that a choice lands in the calling
// editor and leaves the other alone.
class CodePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        newEditor = new TfrmNewMarc;
        newEditor->show();
        editEditor = new TfrmMakeMarc;
        editEditor->show();
    }
    void TearDown() override { test::closeAllWindows(); }

    // The picker of a box, opened by a double-click on the box.
    static TCodePicker *open(TMarcEditor *editor, const QString &box)
    {
        QTest::mouseDClick(editor->box(box), Qt::LeftButton);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *picker = qobject_cast<TCodePicker *>(w); picker && isLiveWindow(w) && picker->targetBox() == box)
                return picker;
        return nullptr;
    }
    // A double-click on the picker's grid (where on it does not matter to the choice).
    static void doubleClickGrid(TCodePicker *picker)
    {
        QWidget *viewport = picker->grid()->viewport();
        // Two pixels above the bottom edge of the viewport, which is usually not on the current
        // row.
        const QPoint at(5, viewport->height() - 2);
        // Only the double-click event is sent, without the press that comes before it in real use.
        // A press could move the current row, and the tests set that row themselves beforehand.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &dbl);
    }
    // Windows with WA_DeleteOnClose are freed by a deferred delete, and no event loop runs between
    // the steps of a test. Until this is called, a closed picker or editor still exists and its
    // QPointer is not null.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // The grid row holding a code.
    static int rowOf(TCodePicker *picker, const QString &code)
    {
        Grid *g = picker->grid();
        for (int r = 1; r < g->rowCount(); ++r)
            if (g->cell(0, r) == code)
                return r;
        return 0;
    }
    // Opens the picker of `box` from `editor`, chooses `code` and lets the picker go.
    static void pick(TMarcEditor *editor, const QString &box, const QString &code)
    {
        TCodePicker *picker = open(editor, box);
        ASSERT_NE(picker, nullptr) << box.toStdString();
        const int row = rowOf(picker, code);
        ASSERT_GT(row, 0) << code.toStdString();
        picker->grid()->setCurrentRow(row);
        doubleClickGrid(picker);
        settle();
    }

    // Tests that close an editor read these as null after settle(), and may then put a new editor
    // in the same member.
    QPointer<TfrmNewMarc> newEditor;
    QPointer<TfrmMakeMarc> editEditor;
};

TEST_F(CodePickerTest, EveryBoxOpensItsPickerFromBothEditorsAndWritesTheChosenCode)
{
    // rows counts the codes without the header, and oneCell marks the pickers that select a single
    // cell instead of the whole row.
    struct Case {
        const char *box, *className, *caption;
        int rows, codeWidth, meaningWidth;
        bool oneCell;
    };
    const Case cases[] = {
        {"Edit1", "TForm36", "레코드상태", 6, 57, 310, true},     {"Edit12", "TForm35", "레코드형태", 1, 51, 405, true},
        {"Edit24", "TForm37", "서지수준", 3, 57, 310, false},     {"Edit21", "TForm38", "입력 수준", 5, 57, 310, false},
        {"Edit2", "TForm39", "기술 형식", 5, 57, 310, false},     {"Edit25", "TForm40", "연관레코드", 2, 57, 310, false},
        {"Edit20", "TForm41", "발행년유형", 6, 57, 310, false},   {"Edit10", "TForm42", "발행국명", 593, 57, 310, false},
        {"Edit19", "TForm43", "삽도표시", 16, 57, 310, false},    {"Edit23", "TForm44", "대상자수준", 2, 57, 310, false},
        {"Edit4", "TForm45", "자료식별", 7, 57, 310, false},      {"Edit9", "TForm46", "내용형식", 21, 57, 310, false},
        {"Edit18", "TForm47", "대학부호", 315, 57, 396, false},   {"Edit13", "TForm48", "수정레코드", 6, 57, 310, false},
        {"Edit5", "TForm49", "회의간행물", 2, 57, 310, false},    {"Edit8", "TForm50", "기념논문집", 2, 57, 310, false},
        {"Edit17", "TForm52", "색인", 2, 57, 310, false},         {"Edit14", "TForm53", "목록전거", 4, 57, 310, false},
        {"Edit6", "TForm54", "문학형식", 16, 57, 310, false},     {"Edit7", "TForm55", "전기", 5, 57, 310, false},
        {"Edit16", "TForm56", "언어부호", 374, 57, 310, false},   {"Edit15", "TForm57", "기관부호", 284, 57, 310, false},
    };
    // Ties the list above to the program's own list of boxes: a box added there fails here until
    // it gets a row.
    EXPECT_EQ(codePickerBoxes().size(), std::size(cases));
    for (TMarcEditor *editor : {static_cast<TMarcEditor *>(newEditor.data()), static_cast<TMarcEditor *>(editEditor.data())}) {
        // The editor that did not open the picker, whose box must stay as it is.
        TMarcEditor *other = editor == newEditor.data() ? static_cast<TMarcEditor *>(editEditor.data()) : newEditor.data();
        for (const Case &c : cases) {
            const QString box = QString::fromLatin1(c.box);
            SCOPED_TRACE(editor->objectName().toStdString() + " " + c.box);
            TCodePicker *picker = open(editor, box);
            ASSERT_NE(picker, nullptr);
            // The meta-object name includes the namespace and comes from the concrete class, so it
            // tells the kinds apart although open() returns the base type.
            EXPECT_EQ(QString::fromLatin1(picker->metaObject()->className()), u("mossbank::") + QString::fromLatin1(c.className));
            // mid(1) drops the leading T: TForm36 has the object name Form36.
            EXPECT_EQ(picker->objectName(), QString::fromLatin1(c.className).mid(1));
            EXPECT_EQ(picker->windowTitle(), u(c.caption));
            // The width depends on the caller for this one box: 350 from the new-mode editor, 334
            // from the other.
            const bool universityFromNew = box == u("Edit18") && editor == newEditor.data();
            EXPECT_EQ(picker->size(), test::onScreen(picker, QSize(universityFromNew ? 350 : 334, 227)));
            EXPECT_EQ(picker->testAttribute(Qt::WA_DeleteOnClose), true);
            // Only the record-status picker is an ordinary window; the others open below their box.
            const bool onTop = box != u("Edit1");
            EXPECT_EQ(picker->windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
            if (onTop) {
                // Just below the box, moved left only as far as the screen needs.
                const QPoint below = editor->box(box)->mapToGlobal(QPoint(0, editor->box(box)->height()));
                // QRect::right() is one less than the true edge, hence the + 1. On a screen from 0
                // to 799 with a frame 334 wide, the result is 466: a box at 600 gets its picker at
                // 466, a box at 100 keeps 100.
                const int rightmost = picker->screen()->availableGeometry().right() + 1 - picker->frameGeometry().width();
                EXPECT_EQ(picker->pos(), QPoint(std::min(below.x(), rightmost), below.y()));
            }
            auto *label = picker->findChild<QLabel *>(u("Label1"));
            ASSERT_NE(label, nullptr);
            // The picker carries its caller's object name in a label that is never shown to the
            // user.
            EXPECT_EQ(label->text(), editor->objectName());
            EXPECT_TRUE(label->isHidden());

            Grid *grid = picker->grid();
            EXPECT_EQ(grid->objectName(), u("StringGrid1"));
            EXPECT_FALSE(grid->hasCheckColumn());
            EXPECT_FALSE(grid->isEditable());
            EXPECT_EQ(grid->headerTexts(), QStringList({u("value"), u("내용")}));
            // One more than the codes, for the header row.
            EXPECT_EQ(grid->rowCount(), c.rows + 1);
            EXPECT_EQ(grid->rowHeight(), 20);
            EXPECT_EQ(grid->columnWidth(0), c.codeWidth);
            EXPECT_EQ(grid->columnWidth(1), c.meaningWidth);
            EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
            EXPECT_TRUE(grid->showGrid());
            EXPECT_EQ(grid->selectionBehavior(), c.oneCell ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);

            // The table's last row: its code replaces the whole box of the calling editor only.
            const QList<KormarcCode> table = KormarcCodeTables::instance().pickerRows(picker->position());
            // Fatal on purpose: last() and at(r - 1) below need a table that is not empty and has
            // as many rows as the grid.
            ASSERT_EQ(table.size(), c.rows);
            EXPECT_EQ(grid->cell(1, c.rows), table.last().meaning.isEmpty() ? table.last().code : table.last().meaning);
            // A code no list gave a meaning shows itself there: the column is never blank.
            for (int r = 1; r <= c.rows; ++r) {
                // Grid rows start at 1 below the header while the list starts at 0, so row r shows
                // entry r - 1.
                const KormarcCode &code = table.at(r - 1);
                EXPECT_EQ(grid->cell(1, r), code.meaning.isEmpty() ? code.code : code.meaning) << r;
                EXPECT_FALSE(grid->cell(1, r).trimmed().isEmpty()) << r;
            }
            // Read just before the choice, because in the second round the new-mode boxes already
            // hold the codes written in the first.
            const QString otherText = other->box(box)->text();
            QPointer<TCodePicker> guard = picker;
            grid->setCurrentRow(c.rows);
            doubleClickGrid(picker);
            settle();
            // Choosing also closes the picker. If it stayed open, the next editor's round would
            // find this window again, with the wrong caller.
            EXPECT_TRUE(guard.isNull());
            EXPECT_EQ(editor->box(box)->text(), table.last().code);
            EXPECT_EQ(other->box(box)->text(), otherText);
        }
    }
}

// The picker does not cut a code to the width of the box's field. Codes such as -air, four
// characters for a field of three, arrive as they are, and it is the save that stops on them.
TEST_F(CodePickerTest, CodesArriveWholeAndTheSaveRefusesTheWrongWidths)
{
    struct Case {
        const char *box, *code, *widthMessage;
    };
    const Case cases[] = {
        {"Edit10", "-air", "발행국코드는 반드시 3자리. 확인바람"},
        {"Edit16", "-cel", "언어부호는 반드시 3자리. 확인바람"},
        {"Edit18", "S", "대학부호는 반드시 2자리. 확인바람"},
        {"Edit15", "B2E", "기관부호는 반드시 2자리. 확인바람"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        const QString box = QString::fromLatin1(c.box);
        QLineEdit *edit = newEditor->box(box);
        // Kept so that it can be put back at the end of the round. With the wrong width left in, a
        // later save could stop at this box and show its message instead of the one for the next
        // case.
        const QString before = edit->text();
        pick(newEditor, box, QString::fromLatin1(c.code));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.code));
        scriptedDialogs().reset();
        newEditor->findChild<QPushButton *>(u("SaveButton"))->click();
        // The list holds the width message alone, so the save ended there and said nothing more.
        EXPECT_EQ(scriptedDialogs().messages(), QStringList{u(c.widthMessage)});
        edit->setText(before);
    }

    // The blank row writes one blank; an illustration code replaces all four positions.
    newEditor->box(u("Edit21"))->setText(u("1"));
    pick(newEditor, u("Edit21"), u(" "));
    EXPECT_EQ(newEditor->box(u("Edit21"))->text(), u(" "));
    // With four characters in the box, a picker that wrote only the first position would leave
    // abcd, and the check for a alone would fail.
    newEditor->box(u("Edit19"))->setText(u("abcd"));
    pick(newEditor, u("Edit19"), u("a"));
    EXPECT_EQ(newEditor->box(u("Edit19"))->text(), u("a"));
    // The leader/19 picker writes its box, which no record carries.
    pick(editEditor, u("Edit25"), u("r"));
    EXPECT_EQ(editEditor->box(u("Edit25"))->text(), u("r"));

    TCodePicker *country = open(newEditor, u("Edit10"));
    ASSERT_NE(country, nullptr);
    Grid *grid = country->grid();
    EXPECT_EQ(grid->rowCount(), 594);
    // The blank code is a real entry in row 1, so the 593 codes fill rows 1 to 593 and zwe is the
    // last.
    EXPECT_EQ(grid->cell(0, 1), u(" "));
    EXPECT_EQ(grid->cell(0, 593), u("zwe"));
}

TEST_F(CodePickerTest, AnOpenPickerIsRaisedFromTheOtherEditorAndKeepsItsFirstCaller)
{
    TCodePicker *picker = open(newEditor, u("Edit10"));
    ASSERT_NE(picker, nullptr);
    // The same pointer comes back: the double-click in the other editor raised the open window and
    // made no second one.
    EXPECT_EQ(open(editEditor, u("Edit10")), picker);
    EXPECT_EQ(findOpenWindow<TForm42>(), picker);
    // The caller is set when the picker is first opened and is not replaced by the editor that
    // raised it, so the choice below goes to new mode.
    EXPECT_EQ(picker->caller(), u("frmNewMarc"));
    EXPECT_EQ(picker->width(), test::onScreen(picker, QSize(334, 227)).width());
    // Kept to show that the editor which raised the picker last gets nothing from the choice.
    const QString editText = editEditor->box(u("Edit10"))->text();
    picker->grid()->setCurrentRow(rowOf(picker, u("ulk")));
    doubleClickGrid(picker);
    settle();
    EXPECT_EQ(newEditor->box(u("Edit10"))->text(), u("ulk"));
    EXPECT_EQ(editEditor->box(u("Edit10"))->text(), editText);

    // Another kind is a window of its own.
    TCodePicker *language = open(editEditor, u("Edit16"));
    TCodePicker *university = open(newEditor, u("Edit18"));
    ASSERT_NE(language, nullptr);
    ASSERT_NE(university, nullptr);
    EXPECT_NE(static_cast<QWidget *>(language), static_cast<QWidget *>(university));
    EXPECT_EQ(findOpenWindow<TForm56>(), language);
    EXPECT_EQ(findOpenWindow<TForm47>(), university);
}

TEST_F(CodePickerTest, TheCloseButtonWritesNothing)
{
    TCodePicker *picker = open(editEditor, u("Edit20"));
    ASSERT_NE(picker, nullptr);
    QPointer<TCodePicker> guard = picker;
    const QString before = editEditor->box(u("Edit20"))->text();
    // A row is made current first, so that there is a code the close could have written by
    // mistake.
    picker->grid()->setCurrentRow(rowOf(picker, u("m")));
    picker->close();
    settle();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(editEditor->box(u("Edit20"))->text(), before);
    // The next double-click makes a new one; a caller that is neither editor gets nothing either.
    picker = open(editEditor, u("Edit20"));
    ASSERT_NE(picker, nullptr);
    guard = picker;
    // The caller is known by name. This one matches neither editor, so the choice has no box to go
    // to, yet the picker must still close.
    picker->setCaller(u("frmMain"));
    picker->grid()->setCurrentRow(rowOf(picker, u("m")));
    doubleClickGrid(picker);
    settle();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(editEditor->box(u("Edit20"))->text(), before);
    EXPECT_EQ(newEditor->box(u("Edit20"))->text(), before);
}

TEST_F(CodePickerTest, AClosedEditorGetsNothingAndAReopenedOneOfThatModeDoes)
{
    // Closed but not yet freed: the choice must not reach it.
    TCodePicker *picker = open(newEditor, u("Edit4"));
    ASSERT_NE(picker, nullptr);
    EXPECT_NE(rowOf(picker, u("r")), 0);
    // Held directly because it is read after close(). The editor is only marked for deletion until
    // settle() runs, so the pointer is valid up to that call and must not be used after it.
    QLineEdit *closingBox = newEditor->box(u("Edit4"));
    const QString before = closingBox->text();
    newEditor->close();
    picker->grid()->setCurrentRow(rowOf(picker, u("r")));
    // No settle() before this choice: the closed editor still exists here and could be found by
    // name, which is the case under test.
    doubleClickGrid(picker);
    EXPECT_EQ(closingBox->text(), before);
    settle();
    EXPECT_TRUE(newEditor.isNull());
    EXPECT_EQ(findOpenWindow<TCodePicker>(), nullptr);

    // Gone for good: nothing is written anywhere, and the picker still closes.
    picker = open(editEditor, u("Edit4"));
    ASSERT_NE(picker, nullptr);
    editEditor->close();
    // Unlike the first part, the editor is really freed before the choice is made.
    settle();
    ASSERT_TRUE(editEditor.isNull());
    QPointer<TCodePicker> guard = picker;
    // No row is set, since with no editor left of the calling mode it does not matter which code
    // is current.
    doubleClickGrid(picker);
    settle();
    EXPECT_TRUE(guard.isNull());

    // A picker opened by an editor of new mode that was closed writes into the new mode's next
    // editor.
    newEditor = new TfrmNewMarc;
    newEditor->show();
    picker = open(newEditor, u("Edit4"));
    ASSERT_NE(picker, nullptr);
    newEditor->close();
    settle();
    // A different object of the same mode. The picker holds the name of its caller, not a pointer,
    // and looks for the editor when the code is chosen, so this window receives it.
    newEditor = new TfrmNewMarc;
    newEditor->show();
    picker->grid()->setCurrentRow(rowOf(picker, u("r")));
    doubleClickGrid(picker);
    settle();
    EXPECT_EQ(newEditor->box(u("Edit4"))->text(), u("r"));
}

// Uses real mouse input instead of doubleClickGrid(), so the presses that belong to a double-click
// are delivered as well and must not clear the current row.
TEST_F(CodePickerTest, ADoubleClickBelowTheLastRowChoosesTheCurrentRow)
{
    TCodePicker *picker = open(editEditor, u("Edit23"));
    ASSERT_NE(picker, nullptr);
    Grid *grid = picker->grid();
    ASSERT_EQ(grid->rowCount(), 3);
    const int lastRow = grid->rowCount() - 1;
    // Model rows do not count the header: grid row 2 is model row 1.
    const QRect last = grid->visualRect(grid->model()->index(lastRow - 1, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, last.center());
    ASSERT_EQ(grid->currentRow(), lastRow);
    // Rows are 20 high, so 30 below the last one is clearly in the empty area.
    const QPoint below(last.center().x(), last.bottom() + 30);
    // A point outside the viewport would not test the empty area, so the grid must be tall enough
    // for it.
    ASSERT_LT(below.y(), grid->viewport()->height());
    const QString expected = grid->cell(0, lastRow);
    // The box must differ beforehand, or the final comparison would pass without anything being
    // written.
    ASSERT_NE(editEditor->box(u("Edit23"))->text(), expected);
    QPointer<TCodePicker> guard = picker;
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, below);
    settle();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(editEditor->box(u("Edit23"))->text(), expected);
}

} // namespace
