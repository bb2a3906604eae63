// The small widget helpers the windows share: fitting designed sizes to the screen, the MARC memo
// font, and panels that show a row in boxes and read it back.
#include "platform/widgets/form_fields.h"
#include "platform/widgets/memo_helpers.h"
#include "platform/widgets/screen_fit.h"
#include "platform/widgets/window_opener.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace mossbank;

namespace {

// One row of the fitting table. The wanted and expected rectangles leave out the window frame,
// whose thickness comes separately in the margins, and the label is printed when a row fails.
struct FitCase {
    const char *what;
    QRect wanted;
    QRect available;
    QMargins frame;
    // False means only the size is fitted: the expected rectangle keeps the wanted position, with
    // no shift to make room for the frame.
    bool placed;
    QRect expected;
};

TEST(ScreenFit, DesignedSizesAndPlacesComeInsideTheScreen)
{
    const QRect hd(0, 0, 1920, 1040);   // 1920x1080 less a panel
    const QRect small(0, 0, 1366, 738); // 1366x768 less a panel
    // QMargins takes left, top, right, bottom, so the 30 is the title bar side. On the small
    // screen this leaves 1366 - 4 - 4 = 1358 by 738 - 30 - 4 = 704 for the window itself, and a
    // placed window starts no nearer the corner than (4, 30).
    const QMargins frame(4, 30, 4, 4);
    // A window that is small enough is moved, not shrunk: 334 + 1590 = 1924 overshoots 1920 by 4,
    // so the left edge goes to 330. Only one larger than the room loses size, as 1590 does on a
    // width of 1366.
    const FitCase cases[] = {
        {"fits as designed", QRect(100, 50, 800, 600), hd, frame, true, QRect(100, 50, 800, 600)},
        {"main window pulled left on a full-HD screen", QRect(334, 18, 1590, 130), hd, {}, true,
         QRect(330, 18, 1590, 130)},
        {"main window narrowed on a small screen", QRect(334, 18, 1590, 130), small, {}, true,
         QRect(0, 18, 1366, 130)},
        {"frame counted: the title bar stays on the screen", QRect(334, 0, 1590, 130), small, frame, true,
         QRect(4, 30, 1358, 130)},
        {"too tall and too wide, not placed: size only", QRect(0, 0, 1723, 1083), small, frame, false,
         QRect(0, 0, 1358, 704)},
        {"a screen that does not start at 0", QRect(0, 0, 500, 400), QRect(1920, 100, 1366, 738), {}, true,
         QRect(1920, 100, 500, 400)},
        {"past the bottom right", QRect(1800, 1000, 400, 300), hd, {}, true, QRect(1520, 740, 400, 300)},
    };
    for (const FitCase &c : cases)
        EXPECT_EQ(fitToScreen(c.wanted, c.available, c.frame, c.placed), c.expected) << c.what;
}

TEST(ScreenFit, OpenedWindowsKeepInsideTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Wide : QWidget {
        Wide() { resize(5000, 3000); }
    };
    // The callback moves the window far to the bottom right, so the check below needs its final
    // place, after that move, to be inside, as well as its size.
    Wide *w = openWindow<Wide>({}, [](Wide &x) { x.move(4000, 2000); });
    // frameGeometry() counts the title bar and borders, which geometry() would leave out.
    EXPECT_TRUE(screen.contains(w->frameGeometry())) << w->frameGeometry().x() << "," << w->frameGeometry().y() << " " << w->width() << "x" << w->height() << " in "
                                                   << screen.width() << "x" << screen.height();
    delete w;

    // A window left to its layout's size keeps it.
    struct Small : QWidget {
        Small() { setMinimumSize(120, 80); }
    };
    Small *s = openWindow<Small>();
    EXPECT_LE(s->width(), screen.width());
    EXPECT_GE(s->width(), 120);
    delete s;
}

TEST(MarcTextFont, CountsEveryLetterTheSame)
{
    QPlainTextEdit memo;
    UseMarcTextFont(&memo);
    const QFontMetrics fm(memo.font());
    const int ten = fm.horizontalAdvance(QStringLiteral("0123456789"));
    // Each sample has ten characters, like the digits measured above. In a proportional font the
    // row of i would come out narrower than the row of M.
    for (const char *text : {"iiiiiiiiii", "MMMMMMMMMM", "$a$b$c$d$e", "=008  9612"})
        EXPECT_EQ(fm.horizontalAdvance(QString::fromLatin1(text)), ten) << text;
}

// The boxes are children of the panel, which deletes them, so the raw pointers here own nothing.
// The panel is declared before the fields and therefore outlives them on destruction.
class FormFieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        no = new QLabel(&panel);
        name = lineEdit(&panel, "edName");
        date = lineEdit(&panel, "edDate", {.readOnly = true});
        grade = new QComboBox(&panel);
        grade->addItems({"G", "A"});
        memo = new QPlainTextEdit(&panel);
        // The order of these calls is the order columns() reports.
        fields.add("NO", no).add("NAME", name).add("REGDATE", date).add("GRADE", grade).add("MEMO", memo);
    }
    QWidget panel;
    QLabel *no = nullptr;
    QLineEdit *name = nullptr, *date = nullptr;
    QComboBox *grade = nullptr;
    QPlainTextEdit *memo = nullptr;
    FormFields fields;
};

TEST_F(FormFieldsTest, ShowsARowAndReadsItBack)
{
    fields.show({{"NO", "7"}, {"NAME", "  한빛도서 "}, {"REGDATE", "20261212"}, {"GRADE", "A"}, {"MEMO", "메모\n둘째 줄 "}});
    // The boxes show the row untouched, outer blanks included; trimming happens only when text()
    // reads them.
    EXPECT_EQ(no->text(), "7");
    EXPECT_EQ(name->text(), "  한빛도서 ");
    EXPECT_EQ(grade->currentText(), "A");
    EXPECT_EQ(memo->toPlainText(), "메모\n둘째 줄 ");
    // Read back as the stores take it: trimmed texts, the choice as it is.
    EXPECT_EQ(fields.text("NAME"), "한빛도서");
    EXPECT_EQ(fields.text("MEMO"), "메모\n둘째 줄");
    EXPECT_EQ(fields.text("GRADE"), "A");
    // Asking for a column that was never added gives an empty text, not an error.
    EXPECT_EQ(fields.text("NOT_TIED"), "");

    // A row without some columns, and a choice no item has, empty those boxes.
    fields.show({{"NAME", "다른 업체"}, {"GRADE", "Z"}});
    EXPECT_EQ(no->text(), "");
    EXPECT_EQ(date->text(), "");
    // The unknown choice is not added to the list; the selection is dropped, which is why the text
    // read next is empty.
    EXPECT_EQ(grade->currentIndex(), -1);
    EXPECT_EQ(fields.text("GRADE"), "");
    // The name box still holds the second row's text here, so it has something to lose.
    fields.clear();
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(memo->toPlainText(), "");
}

TEST_F(FormFieldsTest, MadeBoxesAndUnfillableBoxes)
{
    EXPECT_EQ(name->objectName(), "edName");
    EXPECT_FALSE(name->isReadOnly());
    EXPECT_TRUE(date->isReadOnly());
    QLineEdit *code = lineEdit(&panel, "edCode", {.maxLength = 4});
    code->setText("123456");
    // QLineEdit cuts text set by code to its maximum length too, not just typed text.
    EXPECT_EQ(code->text(), "1234");
    EXPECT_EQ(fields.columns(), QStringList({"NO", "NAME", "REGDATE", "GRADE", "MEMO"}));
    EXPECT_EQ(fields.box("GRADE"), grade);
    // A plain QWidget is none of the box kinds tied above, so add() throws. The panel is already
    // its parent and still deletes it.
    EXPECT_THROW(fields.add("X", new QWidget(&panel)), std::invalid_argument);
}

} // namespace
