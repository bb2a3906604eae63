// "저자기호삽입" in both editors on the test server: the mark of the chosen table written into
// 090 $b and the record shown again, and every way the press can end short of that (no table,
// a box of the wrong width, a line without a numeric tag, no mark, a failing table read).
#include "editor/record_editor_window.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using namespace mossbank;
using mossbank::test::scriptedDialogs;

QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Emptied before and after each test, so the rows inserted in SetUp are the only ones a press can
// find and nothing is left for the next test. A table the button reads must be listed here, or old
// rows could change the marks.
const QStringList kTables = {
    QStringLiteral("LEEJAESHUL2_AUTHORCODE"), QStringLiteral("LEEJAESHUL5_AUTHORCODE"),
    QStringLiteral("LEEJAESHUL6_AUTHORCODE"), QStringLiteral("JANGILSE_AUTHORCODE"),
    QStringLiteral("CARTER_AUTHORCODE"),      QStringLiteral("ORIENT_AUTHORCODE"),
    QStringLiteral("FIRST_CHAR_AUTHORCODE"),
};

const QString kDone = QStringLiteral("저자기호 추가완료");

class AuthorMarkButtonTest : public test::SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the inserts and windows below would still run on a session that was never set up.
        if (HasFatalFailure())
            return;
        clearTables(kTables);
        // The first-character table is empty: work marks come from the initial consonant.
        exec(QStringLiteral("INSERT INTO LEEJAESHUL5_AUTHORCODE (gubun, code) VALUES ('길', '64')"));
        // 홍길동 is looked up by its second syllable: 홍 + 648 for 길 + ㄱ, the initial of 가나다, gives
        // 홍648ㄱ. Table 5 holds 64 for the same syllable, so a mark also shows which table was
        // read.
        exec(QStringLiteral("INSERT INTO LEEJAESHUL6_AUTHORCODE (gubun, code) VALUES ('길', '648')"));
        // Two entries fit Smith, John. The expected S655 shows that the longer one, Smith J, must
        // win over Smi with 642, and that the comma in the name does not prevent the match.
        exec(QStringLiteral("INSERT INTO CARTER_AUTHORCODE (gubun, code) VALUES ('Smi', '642'), ('Smith J', '655')"));
        newEditor = new TfrmNewMarc;
        newEditor->show();
        editEditor = new TfrmMakeMarc;
        editEditor->show();
    }
    void TearDown() override
    {
        // The editors go first, while the tables and the session they may use still exist.
        test::closeAllWindows();
        clearTables(kTables);
        SessionFixture::TearDown();
    }
    // Presses the button with the combo showing `table` (an item's text or typed text).
    static void press(TMarcEditor *editor, const QString &memo, const char16_t *tableText)
    {
        const QString table = QString::fromUtf16(tableText);
        editor->recordMemo()->setPlainText(memo);
        auto *combo = editor->findChild<QComboBox *>(QStringLiteral("Author_code_combo"));
        EXPECT_TRUE(combo->isEnabled());
        // A text that is not an item gives -1 and leaves the index of the previous press in place.
        // The edit text is set in both cases, so it names the table even when the index is stale.
        const int item = combo->findText(table);
        if (item >= 0)
            combo->setCurrentIndex(item);
        combo->setEditText(table);
        auto *button = editor->findChild<QPushButton *>(QStringLiteral("Button14"));
        // click() does nothing on a disabled button, so a press that was never delivered would
        // otherwise look like one that changed nothing.
        EXPECT_TRUE(button->isEnabled());
        button->click();
    }
    static QString errorLog(TMarcEditor *editor)
    {
        return editor->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText();
    }

    // Set to null by Qt once the window is freed, so a closed editor leaves no dangling pointer
    // here.
    QPointer<TfrmNewMarc> newEditor;
    QPointer<TfrmMakeMarc> editEditor;
};

// ▼ opens a subfield and ▲ ends a field. The field that ends the record is shown with ↔ instead.
const char16_t kIsbn[] = u"020  ▼a9788936433611▲";
const char16_t kMain[] = u"1001 ▼a홍길동▲";
const char16_t kTitle[] = u"24500▼a가나다 /▼d홍길동 지음▲";

// Two overloads let memo() take literals and QStrings side by side, as the cases mix the constants
// with lastTitle.
QString str(const char16_t *s)
{
    return QString::fromUtf16(s);
}
QString str(const QString &s)
{
    return s;
}
// Memo lines joined as the memo shows them.
template <class... T>
QString memo(const T &...lines)
{
    return QStringList{str(lines)...}.join(u'\n');
}

TEST_F(AuthorMarkButtonTest, TheMarkGoesInto090AndTheRecordIsShownAgain)
{
    // Each case gives the memo before the press, the table text, and the memo and messages
    // expected after it.
    struct Case {
        const char *name;
        QString memo;
        const char16_t *table;
        QString expected; // the memo afterwards
        QStringList messages;
    };
    // The title is typed with ▲ but comes back as the last field of the record, so its end mark
    // turns into ↔.
    const QString lastTitle = str(u"24500▼a가나다 /▼d홍길동 지음↔");
    // The memo tells how far a press got. With no table chosen even the blank line stays; with a
    // bad tag or no mark the blank lines are gone but the title keeps ▲; a completed press sorts
    // the fields and ends the last one with ↔. In the case with old mark 1, a plain text
    // replacement would also hit the 1 in 813.6.
    const Case cases[] = {
        {"no 090: a new one in its sorted place", memo(kTitle, kIsbn, kMain), u"이재철 6표",
         memo(kIsbn, u"090  ▼b홍648ㄱ▲", kMain, lastTitle), {kDone}},
        {"$a with an old $b that also occurs inside the class number", memo(kIsbn, u"090  ▼a813.6▼b1▲", kMain, kTitle),
         u"이재철 6표", memo(kIsbn, u"090  ▼a813.6▼b홍648ㄱ▲", kMain, lastTitle), {kDone}},
        {"an old punctuated mark goes whole", memo(kIsbn, u"090  ▼a813.6▼b김18ㅎ.▼c2▲", kMain, kTitle), u"이재철 6표",
         memo(kIsbn, u"090  ▼a813.6▼b홍648ㄱ▼c2▲", kMain, lastTitle), {kDone}},
        {"no $b, with $c", memo(kIsbn, u"090  ▼a813.6▼c2▲", kMain, kTitle), u"이재철 6표",
         memo(kIsbn, u"090  ▼a813.6▼b홍648ㄱ▼c2▲", kMain, lastTitle), {kDone}},
        {"no $b, no $c", memo(kIsbn, u"090  ▼a813.6▲", kMain, kTitle), u"이재철 6표",
         memo(kIsbn, u"090  ▼a813.6▼b홍648ㄱ▲", kMain, lastTitle), {kDone}},
        {"a new 090 that ends the record takes the record end; no 245, no main entry",
         memo(u"", kIsbn, u"  010  ▼a가▲"), u"이재철 6표", memo(kIsbn, u"090  ▼b1↔"), {kDone}},
        {"이재철 without a main entry: 1 and the title mark", memo(kIsbn, kTitle), u"이재철 6표",
         memo(kIsbn, u"090  ▼b1ㄱ▲", lastTitle), {kDone}},
        {"an empty memo", QString(), u"이재철 6표", memo(u"090  ▼b1↔"), {kDone}},
        {"Cutter-Sanborn with a Latin name", memo(kIsbn, u"1001 ▼aSmith, John▲", kTitle), u"CURTER_SANBORN",
         memo(kIsbn, u"090  ▼bS655가▲", u"1001 ▼aSmith, John▲", lastTitle), {kDone}},
        {"Cutter-Sanborn without a Latin name: blank lines go, nothing else, no message",
         memo(kIsbn, u"", kMain, u"   ", kTitle), u"CURTER_SANBORN", memo(kIsbn, kMain, kTitle), {}},
        {"no table chosen: nothing touched", memo(kIsbn, u"", kMain), u"이재철 7표", memo(kIsbn, u"", kMain),
         {u(u"삽입할 저자기호를 선택하세요!")}},
        {"a line without a numeric tag", memo(kIsbn, u"", u"abc  ▼a x▲", kMain), u"이재철 6표",
         memo(kIsbn, u"abc  ▼a x▲", kMain), {u(u"태그가 숫자가 아닌 줄이 있습니다: abc  ▼a x▲")}},
    };
    for (TMarcEditor *editor : {static_cast<TMarcEditor *>(newEditor.data()), static_cast<TMarcEditor *>(editEditor.data())}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(editor->objectName().toStdString() + ": " + c.name);
            // Messages add up over presses, so each case starts from an empty list.
            scriptedDialogs().reset();
            press(editor, c.memo, c.table);
            EXPECT_EQ(editor->recordMemo()->toPlainText(), c.expected);
            EXPECT_EQ(scriptedDialogs().messages(), c.messages);
        }
    }

    // The same press twice gives the same record.
    scriptedDialogs().reset();
    press(newEditor, memo(kIsbn, kMain, kTitle), u"이재철 6표");
    const QString once = newEditor->recordMemo()->toPlainText();
    // The second press starts from a record that already has 090 and ↔. It must replace $b with
    // the same mark and not add another 090 or end mark.
    press(newEditor, once, u"이재철 6표");
    EXPECT_EQ(newEditor->recordMemo()->toPlainText(), once);
    // No reset lies between the two presses, so both messages are in the list.
    EXPECT_EQ(scriptedDialogs().messages(), QStringList({kDone, kDone}));
}

TEST_F(AuthorMarkButtonTest, ABoxOfTheWrongWidthStopsWithItsMessageOnly)
{
    // Two characters where four are required make the press stop. The two blanks put into Edit1
    // below are a separate probe: they shrink to one, which shows that the boxes are normalised
    // before the widths are checked.
    newEditor->box(QStringLiteral("Edit22"))->setText(QStringLiteral("20"));
    newEditor->box(QStringLiteral("Edit1"))->setText(QStringLiteral("  "));
    press(newEditor, memo(kIsbn, u"", u"090  ▼a813.6▼b1▲", kMain), u"이재철 6표");
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{u(u"발행년은 반드시 4자리. 확인바람")});
    // The normalising done before the stop stays; 090 is untouched.
    EXPECT_EQ(newEditor->box(QStringLiteral("Edit1"))->text(), QStringLiteral(" "));
    EXPECT_EQ(newEditor->recordMemo()->toPlainText(), memo(kIsbn, u"090  ▼a813.6▼b1▲", kMain));
}

TEST_F(AuthorMarkButtonTest, TheTraceGoesToTheEditModeErrorLogOnly)
{
    const QString record = memo(kIsbn, kMain, kTitle);
    const QString expected = memo(kIsbn, u"090  ▼b홍64ㄱ▲", kMain, u"24500▼a가나다 /▼d홍길동 지음↔");
    editEditor->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->setPlainText(QStringLiteral("earlier"));
    press(editEditor, record, u"이재철 5표");
    EXPECT_EQ(editEditor->recordMemo()->toPlainText(), expected);
    // Three lines are added below the old text: the author query, the code it found, and the title
    // query. FIRST_CHAR_AUTHORCODE is empty, so no result line follows the last one.
    EXPECT_EQ(errorLog(editEditor), QStringLiteral("earlier\n") +
                                        memo(u"select * from LEEJAESHUL5_AUTHORCODE where gubun = '길'", u"64",
                                              u"select gubun, code from FIRST_CHAR_AUTHORCODE where gubun = '가'"));
    // Other tables leave the log alone.
    press(editEditor, record, u"이재철 6표");
    // Three line breaks mean four lines, the same as before the press with table 6.
    EXPECT_EQ(errorLog(editEditor).count(u'\n'), 3);

    // New mode's Memo1 is its record memo: it shows the record and nothing else.
    press(newEditor, record, u"이재철 5표");
    EXPECT_EQ(newEditor->recordMemo(), newEditor->findChild<QPlainTextEdit *>(QStringLiteral("Memo1")));
    EXPECT_EQ(newEditor->recordMemo()->toPlainText(), expected);
    // One message for each of the three presses in this test, as nothing resets the list in
    // between.
    EXPECT_EQ(scriptedDialogs().messages(), QStringList({kDone, kDone, kDone}));
}

TEST_F(AuthorMarkButtonTest, FieldsTypedBelow020RideOnIntoTheNextSave)
{
    // The insertion shows the record from 020 on: a typed 010 leaves the memo but not the record.
    for (TMarcEditor *editor : {static_cast<TMarcEditor *>(newEditor.data()), static_cast<TMarcEditor *>(editEditor.data())}) {
        SCOPED_TRACE(editor->objectName().toStdString());
        press(editor, memo(u"010  ▼a2024001234▲", kIsbn, kMain, kTitle), u"이재철 6표");
        EXPECT_FALSE(editor->recordMemo()->toPlainText().contains(QStringLiteral("010")));
        const std::optional<QString> saved = editor->assemble();
        // Stops here when nothing was assembled, since the lines below dereference the optional.
        ASSERT_TRUE(saved);
        // The assembled record writes $ for ▼ and % for ▲. The line break in front ties the match
        // to a tag at the start of a line, so 010 inside other data does not count.
        EXPECT_TRUE(saved->contains(QStringLiteral("\r\n010  $a2024001234%\r\n"))) << saved->toStdString();
        EXPECT_TRUE(saved->contains(QStringLiteral("090  $b홍648ㄱ%"))) << saved->toStdString();
        // The 010 held back from the memo must be joined in once, not once per source.
        EXPECT_EQ(saved->count(QStringLiteral("\r\n010")), 1);
    }
}

TEST_F(AuthorMarkButtonTest, AFailingTableReadShowsTheDriversMessageOnly)
{
    // Renaming makes the read itself fail, which differs from an empty table that merely has no
    // mark.
    exec(QStringLiteral("rename table LEEJAESHUL6_AUTHORCODE to LEEJAESHUL6_AUTHORCODE_away"));
    press(editEditor, memo(kIsbn, u"", u"090  ▼a813.6▼b1▲", kMain, kTitle), u"이재철 6표");
    // Renamed back before the first assertion: a fatal failure below would leave the test early,
    // and TearDown and later tests need the table under its own name.
    exec(QStringLiteral("rename table LEEJAESHUL6_AUTHORCODE_away to LEEJAESHUL6_AUTHORCODE"));
    const QStringList shown = scriptedDialogs().messages();
    // Exactly one message also rules out the completion message, and it must hold before at(0) is
    // read.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.at(0).contains(QStringLiteral("LEEJAESHUL6_AUTHORCODE"), Qt::CaseInsensitive)) << shown.at(0).toStdString();
    // The blank line is gone, but the old mark 1 and the ▲ after the title remain: the press
    // stopped before writing 090 and showing the record again.
    EXPECT_EQ(editEditor->recordMemo()->toPlainText(), memo(kIsbn, u"090  ▼a813.6▼b1▲", kMain, kTitle));
}

} // namespace
