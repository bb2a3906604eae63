// The grid's cell colours, per-column editors and column filters, offscreen.
#include "platform/grid_filter_rules.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_delegate.h"
#include "platform/widgets/grid_filter.h"
#include "tests/support/scripted_dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

using namespace mossbank;

namespace {

// The caller owns the grid. Column 0 is the check column and row 0 the header, so five rows hold
// the four records, and the array indices are shifted by one in both directions.
Grid *filledGrid()
{
    auto *g = new Grid(4);
    g->setHeaderTexts({QString(), QStringLiteral("발주처"), QStringLiteral("가격"), QStringLiteral("수량")});
    const char *rows[][3] = {{"인터파크", "12000", "1"}, {"교보문고", "9000", "2"}, {"인터파크*", "500", "3"},
                             {"예스24", "", "4"}};
    g->setRowCount(5);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            g->setCell(c + 1, r + 1, QString::fromUtf8(rows[r][c]));
    return g;
}

} // namespace

TEST(GridExtensions, CellTextColourStaysWithItsRow)
{
    std::unique_ptr<Grid> g(filledGrid());
    // The colour calls take the row first, unlike cell and setCell, which take the column first.
    // This colours row 2, column 1 (교보문고), and the sort then carries the colour up to row 1.
    g->setCellTextColor(2, 1, Qt::red);
    EXPECT_EQ(g->cellTextColor(2, 1), QColor(Qt::red));
    EXPECT_FALSE(g->cellTextColor(2, 2).isValid());
    g->sortBy({{1, Qt::AscendingOrder}}); // 교보문고 first
    EXPECT_EQ(g->cell(1, 1), QStringLiteral("교보문고"));
    EXPECT_EQ(g->cellTextColor(1, 1), QColor(Qt::red));
    EXPECT_FALSE(g->cellTextColor(2, 1).isValid());
    // Painted in that colour.
    QStyleOptionViewItem option;
    option.initFrom(g.get());
    // initStyleOption is protected in the delegate; the using-declaration makes it callable, so
    // the colour can be checked without painting.
    struct Probe : GridDelegate {
        using GridDelegate::GridDelegate;
        using GridDelegate::initStyleOption;
    } probe(g.get());
    // Model rows do not count the header, so model index (0, 1) is grid row 1, column 1.
    probe.initStyleOption(&option, g->gridModel()->index(0, 1));
    EXPECT_EQ(option.palette.color(QPalette::Text), QColor(Qt::red));
    // An invalid QColor removes the cell's colour instead of setting one.
    g->setCellTextColor(1, 1, QColor());
    EXPECT_FALSE(g->cellTextColor(1, 1).isValid());
}

TEST(GridExtensions, ColumnEditors)
{
    std::unique_ptr<Grid> g(filledGrid());
    // The delegate is driven by hand through the three steps a view would take: createEditor,
    // setEditorData, setModelData.
    GridDelegate *d = g->gridDelegate();
    d->setColumnEditor(1, GridEditorKind::DropDownList);
    d->setColumnItems(1, {QStringLiteral("교보문고"), QStringLiteral("인터파크")});
    d->setColumnEditor(2, GridEditorKind::WholeNumber);
    d->setColumnEditor(3, GridEditorKind::Spin);
    GridModel *m = g->gridModel();
    QStyleOptionViewItem option;

    // The list offers the items set at run time; left as opened it writes nothing.
    std::unique_ptr<QWidget> editor(d->createEditor(g->viewport(), option, m->index(0, 1)));
    auto *box = qobject_cast<QComboBox *>(editor.get());
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isEditable());
    EXPECT_EQ(box->count(), 2);
    d->setEditorData(box, m->index(0, 1));
    EXPECT_EQ(box->currentText(), QStringLiteral("인터파크"));
    d->setModelData(box, m, m->index(0, 1));
    EXPECT_EQ(g->cell(1, 1), QStringLiteral("인터파크"));
    // Index 0 is 교보문고, which differs from the text the editor was opened with, so this time the
    // write reaches the cell.
    box->setCurrentIndex(0);
    d->setModelData(box, m, m->index(0, 1));
    EXPECT_EQ(g->cell(1, 1), QStringLiteral("교보문고"));
    // A name the list does not hold is not replaced by merely opening the cell.
    g->setCell(1, 4, QStringLiteral("모르는 곳"));
    // reset destroys the previous editor, so `box` must not be used from here on; the same holds
    // for `line` after the next reset.
    editor.reset(d->createEditor(g->viewport(), option, m->index(3, 1)));
    d->setEditorData(editor.get(), m->index(3, 1));
    d->setModelData(editor.get(), m, m->index(3, 1));
    EXPECT_EQ(g->cell(1, 4), QStringLiteral("모르는 곳"));

    // Whole numbers only.
    editor.reset(d->createEditor(g->viewport(), option, m->index(0, 2)));
    auto *line = qobject_cast<QLineEdit *>(editor.get());
    ASSERT_TRUE(line && line->validator());
    // Invalid, not Intermediate, is what makes a line edit refuse the input outright, so the
    // comma, the point and the letters cannot be typed at all.
    for (const char *bad : {"12,000", "1.5", "abc"}) {
        QString t = QString::fromLatin1(bad);
        int pos = 0;
        EXPECT_EQ(line->validator()->validate(t, pos), QValidator::Invalid) << bad;
    }
    QString ok = QStringLiteral("12000");
    int pos = 0;
    EXPECT_EQ(line->validator()->validate(ok, pos), QValidator::Acceptable);

    // A spin box from 0.
    editor.reset(d->createEditor(g->viewport(), option, m->index(1, 3)));
    // Model row 1 is grid row 2, whose quantity is 2. The cell access below takes column 3 first,
    // then row 2.
    auto *spin = qobject_cast<QSpinBox *>(editor.get());
    ASSERT_TRUE(spin);
    EXPECT_EQ(spin->minimum(), 0);
    d->setEditorData(spin, m->index(1, 3));
    EXPECT_EQ(spin->value(), 2);
    spin->setValue(7);
    d->setModelData(spin, m, m->index(1, 3));
    EXPECT_EQ(g->cell(3, 2), QStringLiteral("7"));
    // The default editor elsewhere.
    d->setColumnEditor(3, GridEditorKind::Default);
    editor.reset(d->createEditor(g->viewport(), option, m->index(1, 3)));
    EXPECT_TRUE(qobject_cast<QLineEdit *>(editor.get()));
}

TEST(GridExtensions, FilterConditions)
{
    // Without an operator the whole text must match, ignoring case; * stands for any run of
    // characters and ? for exactly one, so 인터?크 rejects 인터크. "=" alone finds empty cells and "<>"
    // alone rejects them. Compared as text, "9000" would come after "10000" and pass ">10000"; as
    // numbers it does not.
    struct { const char *condition, *text; bool match; } cases[] = {
        {"", "아무거나", true},
        {"인터파크", "인터파크", true}, {"인터파크", "인터파크2", false}, {"abc", "ABC", true},
        {"인터*", "인터파크", true}, {"*파크", "인터파크", true}, {"인터?크", "인터파크", true}, {"인터?크", "인터크", false},
        {"=", "", true}, {"=", "x", false}, {"=교보*", "교보문고", true},
        {"<>교보문고", "교보문고", false}, {"<>교보문고", "예스24", true}, {"<>", "", false},
        {">10000", "12000", true}, {">10000", "9000", false},   // numbers as numbers, not as text
        {"<10000", "9000", true}, {"< 600", "500", true},
        {">나", "다", true}, {"<나", "가", true},
        {"a.b", "axb", false},                                   // no other pattern characters
    };
    for (const auto &c : cases)
        EXPECT_EQ(GridFilterMatch(QString::fromUtf8(c.condition), QString::fromUtf8(c.text)), c.match)
            << c.condition << " / " << c.text;
}

TEST(GridExtensions, HeaderFilterHidesRowsThatAreThenLeftAlone)
{
    std::unique_ptr<Grid> g(filledGrid());
    GridFilter filter(g.get());
    filter.setFilterList(1, {QStringLiteral("인터파크"), QStringLiteral("인터파크*")});
    EXPECT_EQ(filter.menuEntries(1), (QStringList{GridFilter::kAll, QStringLiteral("인터파크"), QStringLiteral("인터파크*"),
                                                  GridFilter::kCustom}));
    // With every row checked, visibleCheckedRows lists exactly the rows the filters leave visible.
    g->checkAll(true);
    // A list text is itself, not a pattern.
    filter.choose(1, QStringLiteral("인터파크*"));
    EXPECT_EQ(filter.visibleCheckedRows(), QList<int>{3});
    filter.choose(1, QStringLiteral("인터파크"));
    EXPECT_EQ(filter.visibleCheckedRows(), QList<int>{1});

    auto &dialogs = test::scriptedDialogs();
    dialogs.reset();
    // The answer has to be in place first, because choose asks for the condition itself before it
    // returns.
    dialogs.answerInput(QStringLiteral(">1000"));
    filter.choose(2, GridFilter::kCustom);
    ASSERT_FALSE(dialogs.shown().isEmpty());
    EXPECT_EQ(dialogs.shown().last().caption, QStringLiteral("Set filter"));
    // Prices above 1000 are in rows 1 and 2, while the first column still admits only row 1.
    EXPECT_EQ(filter.visibleCheckedRows(), QList<int>{1}); // both filters hold
    // kAll lifts the filter of this column alone; the price condition stays and now decides by
    // itself.
    filter.choose(1, GridFilter::kAll);
    EXPECT_EQ(filter.visibleCheckedRows(), (QList<int>{1, 2}));
    // Cancel leaves the condition as it was.
    dialogs.answerInput(std::nullopt);
    filter.choose(2, GridFilter::kCustom);
    EXPECT_EQ(filter.condition(2), QStringLiteral(">1000"));
    // Rows added later meet the filter too.
    g->setRowCount(6);
    g->setCell(2, 5, QStringLiteral("50"));
    filter.apply();
    EXPECT_TRUE(filter.isHidden(5));
    filter.clearAll();
    EXPECT_EQ(filter.visibleRows(), 5);
    // The scripted dialogs are shared, so the messages recorded here are not left for a later
    // test.
    dialogs.reset();
}
