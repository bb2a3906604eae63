// The record grid, driven offscreen as a user drives it: header clicks, Shift-clicks, the header
// check box, a moved column, edits through the view's editor.
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_header.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <stdexcept>

using mossbank::Grid;
using mossbank::GridChunk;
using mossbank::GridModel;
using mossbank::GridSortKey;
using mossbank::GridSortStyle;

namespace {

// Counts the emissions of one signal.
struct Counter {
    int count = 0;
    template <typename Sender, typename Signal>
    Counter(Sender *sender, Signal signal)
    {
        QObject::connect(sender, signal, sender, [this] { ++count; });
    }
};

void click(QWidget *widget, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF global = widget->mapToGlobal(QPointF(pos));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), global, Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), global, Qt::LeftButton, Qt::NoButton,
                        modifiers);
    QApplication::sendEvent(widget, &release);
}

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.setColCount(5);
        grid.setHeaderTexts({"", "No", "Sno", "서명", "가격"});
        grid.resize(900, 400);
        grid.show();
        QApplication::processEvents();
    }

    // Appends rows of (Sno, title, price) in one chunk; No is the running number.
    void fill(const QList<QStringList> &rows)
    {
        GridChunk chunk = grid.newChunk();
        for (const QStringList &values : rows) {
            const int r = chunk.addRow();
            chunk.setCell(1, r, QString::number(grid.rowCount() - 1 + r));
            for (int i = 0; i < values.size(); ++i)
                chunk.setCell(2 + i, r, values[i]);
        }
        grid.appendRows(std::move(chunk));
    }

    QStringList column(int col) const
    {
        QStringList texts;
        for (int r = 1; r < grid.rowCount(); ++r)
            texts << grid.cell(col, r);
        return texts;
    }

    void clickTitle(int col, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        auto *header = grid.gridHeader();
        const QPoint pos(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
        click(header->viewport(), pos, modifiers);
    }

    // The editor the view opened (closed ones are hidden until deleted).
    QWidget *openEditor() const
    {
        for (QWidget *w : grid.viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if ((qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)) && !w->isHidden())
                return w;
        return nullptr;
    }

    void clickHeaderBox() { click(grid.gridHeader()->viewport(), grid.gridHeader()->checkBoxRect().center()); }

    Grid grid;
};

// A record's MARC text as the list window holds it: lines of ASCII codes and numbers, Hangul
// values, the visible subfield and field marks.
QString marcLikeText()
{
    return QString::fromUtf8("000nam  k\r\n001KMO000000001▲\r\n020  ▼a9788935623012 :▼c37000▲\r\n"
                             "24510▼a역론 누소다부 철김이보 파법자 :▼b하각아국 교 Korea Library 종 /▼d모조 지음▲\r\n"
                             "260  ▼a서울 :▼b원람전과주,▼c1995.▲\r\n300  ▼a670 p. :▼b삽화 ;▼c23 cm▲\r\n"
                             "950 0▼b\\46000▲\r\n");
}

TEST_F(GridTest, RowZeroIsTheHeaderAndDataRowsCountFromOne)
{
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.cell(3, 0), "서명");
    EXPECT_EQ(grid.gridModel()->headerData(3, Qt::Horizontal).toString(), "서명");

    grid.setCell(3, 0, "제목");
    EXPECT_EQ(grid.gridModel()->headerData(3, Qt::Horizontal).toString(), "제목");

    // Inserting into a header-only grid makes row 1; the header is never a data row.
    grid.insertRow(1);
    grid.setCell(3, 1, "하나");
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.cell(3, 0), "제목");
    EXPECT_EQ(grid.cell(3, 1), "하나");

    // Above row 1, then below the last.
    grid.insertRow(1);
    grid.setCell(3, 1, "영");
    grid.insertRow(grid.rowCount());
    grid.setCell(3, 3, "둘");
    EXPECT_EQ(column(3), QStringList({"영", "하나", "둘"}));

    grid.removeRow(2);
    EXPECT_EQ(column(3), QStringList({"영", "둘"}));

    // Outside the grid: reading gives nothing, writing is refused.
    EXPECT_EQ(grid.cell(3, 3), "");
    EXPECT_EQ(grid.cell(9, 1), "");
    EXPECT_THROW(grid.setCell(3, 3, "x"), std::out_of_range);
    EXPECT_THROW(grid.setCell(5, 1, "x"), std::out_of_range);
    EXPECT_THROW(grid.removeRow(0), std::out_of_range);
    EXPECT_THROW(grid.insertRow(0), std::out_of_range);

    // Columns added or dropped keep the other cells (and the header).
    grid.setColCount(7);
    EXPECT_EQ(grid.cell(3, 2), "둘");
    EXPECT_EQ(grid.cell(6, 2), "");
    grid.setCell(6, 2, "끝");
    grid.setColCount(5);
    EXPECT_EQ(grid.colCount(), 5);
    EXPECT_EQ(grid.cell(3, 0), "제목");
    EXPECT_EQ(column(3), QStringList({"영", "둘"}));
    EXPECT_EQ(grid.columnWidth(0), 28);

    grid.setRowCount(4);
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.cell(3, 3), "");
    grid.clearRows();
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.cell(3, 0), "제목");
}

// Rows keep their cells packed (one byte a character where it fits, else UTF-16): every text
// must come back exactly, whichever way it went in and whatever its neighbours did.
TEST_F(GridTest, CellsComeBackExactlyAsStored)
{
    const QString hangulRun = QString::fromUtf8("한국 현대 문학의 이해 ").repeated(40);
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"empty", QString()},
        {"one letter", "a"},
        {"seven, eight, nine and seventeen digits", "1234567 12345678 123456789 12345678901234567"},
        {"Latin-1 letters", QString::fromUtf8("Café, naïve ÿ ß ¼")},
        {"Hangul after eight ASCII characters", QString::fromUtf8("=245  10$a한국")},
        {"Hangul only", QString::fromUtf8("서울")},
        {"a long record text", "=LDR  00000nam\n=245  10$a" + hangulRun + "\n=260  \\\\$a서울"},
        {"a lone surrogate", QString(QChar(0xd800)) + "x" + QString(QChar(0xdc00))},
        {"a surrogate pair", QString::fromUtf8("책 \xF0\x9F\x93\x9A")},
        {"a NUL and line breaks", QString("a") + QChar(0) + "b\r\nc"},
        // Long texts of mostly ASCII with other characters: kept as UTF-8 when that is shorter.
        {"a record text of mostly ASCII", marcLikeText()},
        {"a record text with a surrogate pair and two-byte letters",
         marcLikeText() + QString::fromUtf8("\xF0\x9F\x93\x9A Ωμέγα Жж ") + marcLikeText()},
        {"a record text with a lone surrogate", marcLikeText() + QChar(0xdc00) + marcLikeText()},
        {"a record text ending in a high surrogate", marcLikeText() + QChar(0xd83d)},
        {"just under the long-text size", QString(63, QLatin1Char('a')) + QChar(0x25bc)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        grid.clearRows();
        // In a chunk, moved in and copied in, between neighbours of either kind.
        GridChunk chunk = grid.newChunk();
        const int r = chunk.addRow();
        chunk.setCell(2, r, "앞");
        chunk.setCell(3, r, c.text);
        chunk.setCell(4, r, "12000");
        grid.appendRows(chunk);
        grid.appendRows(std::move(chunk));
        for (int row : {1, 2}) {
            EXPECT_EQ(grid.cell(3, row), c.text);
            EXPECT_EQ(grid.cell(2, row), "앞");
            EXPECT_EQ(grid.cell(4, row), "12000");
            // As UTF-8, whatever form the row keeps it in: the bytes toUtf8 gives, null for empty.
            EXPECT_EQ(grid.cellUtf8(3, row), c.text.toUtf8());
            EXPECT_EQ(grid.cellUtf8(3, row).isNull(), c.text.isEmpty());
            EXPECT_EQ(grid.cellUtf8(2, row), QString::fromUtf8("앞").toUtf8());
        }
        // Set on a row holding other texts: a longer, a same-sized and a shorter one around it.
        for (const QString &before : {QString("x"), QString(c.text.size(), QLatin1Char('z')),
                                      QString::fromUtf8("가나다라마바사아자차카타파하").repeated(30)}) {
            grid.setCell(3, 1, before);
            grid.setCell(3, 1, c.text);
            EXPECT_EQ(grid.cell(3, 1), c.text);
            EXPECT_EQ(grid.cellUtf8(3, 1), c.text.toUtf8());
            EXPECT_EQ(grid.cell(2, 1), "앞");
            EXPECT_EQ(grid.cell(4, 1), "12000");
        }
        // Through the view's edit role, and with columns added and dropped.
        const QModelIndex index = grid.gridModel()->index(1, 2);
        ASSERT_TRUE(grid.gridModel()->setData(index, c.text, Qt::EditRole));
        EXPECT_EQ(grid.gridModel()->data(index, Qt::EditRole).toString(), c.text);
        grid.setColCount(7);
        grid.setCell(6, 2, c.text);
        EXPECT_EQ(grid.cell(3, 2), c.text);
        EXPECT_EQ(grid.cell(6, 2), c.text);
        EXPECT_EQ(grid.cellUtf8(6, 2), c.text.toUtf8());
        grid.setColCount(4);
        EXPECT_EQ(grid.cell(3, 2), c.text);
        EXPECT_EQ(grid.cellUtf8(3, 2), c.text.toUtf8());
        EXPECT_EQ(grid.cell(4, 2), "");
        EXPECT_TRUE(grid.cellUtf8(4, 2).isNull());
        grid.setColCount(5);
        EXPECT_EQ(grid.cell(4, 2), "");
        EXPECT_EQ(grid.cell(3, 1), c.text);
    }

    // The header row and cells outside the grid, as cell() gives them.
    grid.setHeaderTexts({"", "번호", QString::fromUtf8("제목 Ω"), "", ""});
    EXPECT_EQ(grid.cellUtf8(2, 0), QString::fromUtf8("제목 Ω").toUtf8());
    EXPECT_TRUE(grid.cellUtf8(9, 1).isNull());
    EXPECT_TRUE(grid.cellUtf8(3, 99).isNull());
    EXPECT_TRUE(grid.cellUtf8(-1, 1).isNull());

    // A long text is shown cut, on one line.
    grid.clearRows();
    fill({{"1", hangulRun}});
    const QString shown = grid.gridModel()->data(grid.gridModel()->index(0, 3)).toString();
    EXPECT_EQ(shown, hangulRun.left(300));
}

// A long text of every kind of character cut at every length gives what QString::left gives,
// whatever form the row keeps it in (a cut through a surrogate pair keeps its first half, as a
// cut of the UTF-16 does).
TEST(GridModelCells, EveryCutOfALongTextIsItsStart)
{
    const QString texts[] = {
        marcLikeText(),
        QString::fromUtf8("\xF0\x9F\x93\x9A") + QString(7, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x93\x9A") +
            marcLikeText() + QString::fromUtf8("é\xF0\x9F\x98\x80"),
        QString::fromUtf8("가나다라마바사아자차카타파하").repeated(10),
        QString(200, QLatin1Char('q')) + QChar(0xd800),
    };
    GridModel model(3);
    model.setGridRowCount(2);
    for (const QString &text : texts) {
        model.setCell(0, 1, QStringLiteral("앞"));
        model.setCell(1, 1, text);
        model.setCell(2, 1, QStringLiteral("12000"));
        ASSERT_EQ(model.cell(1, 1), text);
        for (qsizetype max = 0; max <= text.size() + 2; ++max)
            ASSERT_EQ(model.cell(1, 1, max), text.left(max)) << "cut at " << max;
        EXPECT_EQ(model.cell(0, 1), QStringLiteral("앞"));
        EXPECT_EQ(model.cell(2, 1), QStringLiteral("12000"));
    }
}

// A chunk packed where it was built (a helper thread) arrives as the same cells as one packed on
// append, into a grid of as many, more or fewer columns, moved in or copied in.
TEST(GridModelCells, APackedChunkArrivesAsItsCells)
{
    const QStringList texts = {QStringLiteral("9788983972187"), marcLikeText(), QString(), QStringLiteral("광장")};
    for (int gridCols : {4, 6, 3}) {
        SCOPED_TRACE(gridCols);
        GridChunk chunk(4);
        for (int r = 1; r <= 3; ++r) {
            chunk.addRow();
            for (int c = 0; c < 4; ++c)
                chunk.setCell(c, r, texts[(c + r) % 4]);
        }
        chunk.setChecked(2, true);
        chunk.pack();
        EXPECT_EQ(chunk.cell(1, 1), texts[2]);
        EXPECT_EQ(chunk.cell(3, 2), texts[1]);
        EXPECT_THROW(chunk.setCell(0, 1, QStringLiteral("x")), std::logic_error);
        EXPECT_THROW(chunk.addRow(), std::logic_error);
        GridModel model(gridCols);
        model.appendRows(chunk);            // copied
        model.appendRows(std::move(chunk)); // given up
        ASSERT_EQ(model.dataRows(), 6);
        EXPECT_EQ(model.checkedCount(), 2);
        for (int r = 1; r <= 6; ++r)
            for (int c = 0; c < gridCols; ++c)
                EXPECT_EQ(model.cell(c, r), c < 4 ? texts[(c + (r - 1) % 3 + 1) % 4] : QString()) << r << "," << c;
    }
}

// A bounded read gives the cell's start without decoding the rest, in both packed forms.
TEST(GridModelCells, ABoundedReadGivesTheStartOfTheCell)
{
    GridModel model(2);
    model.setHeaderTexts({QStringLiteral("ISBN"), QStringLiteral("MARC")});
    model.setGridRowCount(2); // the header and one data row
    model.setCell(0, 1, QStringLiteral("9788983972187"));
    model.setCell(1, 1, QStringLiteral("=245  10$a광장 /$d최인훈 지음"));
    const struct {
        int col, row;
        qsizetype max;
        const char *expected;
    } cases[] = {
        {0, 1, 4, "9788"}, {0, 1, 100, "9788983972187"}, {0, 1, 0, ""},
        {1, 1, 12, "=245  10$a광장"}, {1, 1, -1, "=245  10$a광장 /$d최인훈 지음"}, {1, 0, 2, "MA"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(model.cell(c.col, c.row, c.max), QString::fromUtf8(c.expected)) << c.col << "," << c.row << " max " << c.max;
}

TEST_F(GridTest, ChunksArriveWithOneInsertEachAndKeepTheirTicks)
{
    int inserts = 0;
    QList<std::pair<int, int>> ranges;
    QObject::connect(grid.gridModel(), &QAbstractItemModel::rowsInserted, &grid,
                     [&](const QModelIndex &, int first, int last) {
                         ++inserts;
                         ranges.append({first, last});
                     });

    GridChunk first = grid.newChunk(3);
    for (int i = 0; i < 3; ++i)
        first.setCell(2, first.addRow(), QString("a%1").arg(i));
    first.setChecked(2, true);
    grid.appendRows(std::move(first));

    // A narrower chunk is padded to the grid's width.
    GridChunk narrow(3);
    narrow.setCell(2, narrow.addRow(), "b0");
    narrow.setCell(2, narrow.addRow(), "b1");
    grid.appendRows(narrow);

    EXPECT_EQ(inserts, 2);
    EXPECT_EQ(ranges, (QList<std::pair<int, int>>{{0, 2}, {3, 4}}));
    EXPECT_EQ(grid.rowCount(), 6);
    EXPECT_EQ(column(2), QStringList({"a0", "a1", "a2", "b0", "b1"}));
    EXPECT_EQ(grid.cell(4, 5), "");
    EXPECT_EQ(grid.checkedRows(), QList<int>({2}));
    EXPECT_EQ(grid.checkedCount(), 1);

    // Every row has its own id.
    QSet<quint64> ids;
    for (int r = 1; r < grid.rowCount(); ++r)
        ids.insert(grid.rowId(r));
    EXPECT_EQ(ids.size(), 5);

    EXPECT_THROW(narrow.setCell(3, 1, "x"), std::out_of_range);

    // Rows appended below the screen still reach the scroll bar.
    GridChunk many = grid.newChunk();
    for (int i = 0; i < 500; ++i)
        many.setCell(2, many.addRow(), QString::number(i));
    grid.appendRows(std::move(many));
    QApplication::processEvents();
    EXPECT_GT(grid.verticalScrollBar()->maximum(), 0);
    grid.scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(grid.rowAt(grid.viewport()->height() - 2), grid.rowCount() - 2); // the last data row
}

TEST_F(GridTest, HeaderCheckBoxTicksAndUnticksEveryRowWithOneSignal)
{
    fill({{"1", "가"}, {"2", "나"}, {"3", "다"}});
    Counter checks(&grid, &Grid::checksChanged);
    Counter cellChanges(grid.gridModel(), &QAbstractItemModel::dataChanged);
    bool lastClicked = false;
    QObject::connect(&grid, &Grid::headerCheckClicked, &grid, [&](bool on) { lastClicked = on; });

    clickHeaderBox();
    EXPECT_TRUE(lastClicked);
    EXPECT_EQ(grid.checkedCount(), 3);
    EXPECT_EQ(grid.gridHeader()->checkState(), Qt::Checked);
    EXPECT_EQ(checks.count, 1);
    EXPECT_EQ(cellChanges.count, 1);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(grid.gridModel()->index(r - 1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    // A click on a row's box unticks it; the header box shows a mix.
    const QRect second = grid.visualRect(grid.gridModel()->index(1, 0));
    click(grid.viewport(), QPoint(second.center().x(), second.center().y()));
    EXPECT_EQ(grid.checkedRows(), QList<int>({1, 3}));
    EXPECT_EQ(checks.count, 2);
    EXPECT_EQ(grid.gridHeader()->checkState(), Qt::PartiallyChecked);

    // From a mix the box ticks everything; clicked again it unticks everything.
    clickHeaderBox();
    EXPECT_EQ(grid.checkedCount(), 3);
    clickHeaderBox();
    EXPECT_FALSE(lastClicked);
    EXPECT_EQ(grid.checkedCount(), 0);
    EXPECT_EQ(grid.gridHeader()->checkState(), Qt::Unchecked);

    // Clicking the box does not sort.
    EXPECT_TRUE(grid.sortKeys().isEmpty());
}

struct SortCase {
    const char *name;
    GridSortStyle style;
    QStringList cells;
    QStringList ascending;
};

TEST_F(GridTest, SortStylesOrderTheCells)
{
    const SortCase cases[] = {
        {"numbers as numbers", GridSortStyle::Auto, {"10", "9", "100", "2.5"}, {"2.5", "9", "10", "100"}},
        {"numbers as text", GridSortStyle::Text, {"10", "9", "100", "2.5"}, {"10", "100", "2.5", "9"}},
        {"empty, numbers, then text", GridSortStyle::Auto, {"나", "", "12", "가", "3"}, {"", "3", "12", "가", "나"}},
        {"Hangul in syllable order", GridSortStyle::Text, {"하늘", "가을", "나무", "가방"}, {"가방", "가을", "나무", "하늘"}},
        {"negative and blanks around", GridSortStyle::Auto, {" 5 ", "-1", "0"}, {"-1", "0", " 5 "}},
        {"texts too long for a key", GridSortStyle::Text,
         {QString(600, u'가') + "b", "나", QString(600, u'가') + "a", "가"},
         {"가", QString(600, u'가') + "a", QString(600, u'가') + "b", "나"}},
    };
    for (const SortCase &c : cases) {
        SCOPED_TRACE(c.name);
        grid.clearRows();
        QList<QStringList> rows;
        for (const QString &cell : c.cells)
            rows.append({cell});
        fill(rows);
        grid.setSortStyle(2, c.style);
        grid.sortBy({{2, Qt::AscendingOrder}});
        EXPECT_EQ(column(2), c.ascending);
        grid.sortBy({{2, Qt::DescendingOrder}});
        QStringList descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(column(2), descending);
    }
}

TEST_F(GridTest, ClickSortsMoveRowsWithTheirTicksAndShiftAddsAKey)
{
    grid.setSortStyle(2, GridSortStyle::Text);
    // Sno, title, price
    fill({{"10", "나", "300"}, {"9", "가", "100"}, {"10", "가", "200"}, {"2", "나", "100"}, {"9", "가", "50"}});
    grid.setChecked(2, true); // Sno 9, 가, 100
    grid.setChecked(4, true); // Sno 2, 나, 100
    const quint64 idOfSecond = grid.rowId(2);
    grid.setCurrentIndex(grid.gridModel()->index(2, 3)); // row 3: 10, 가, 200
    Counter checks(&grid, &Grid::checksChanged);

    clickTitle(2); // Sno as text
    EXPECT_EQ(column(2), QStringList({"10", "10", "2", "9", "9"}));
    EXPECT_EQ(column(1), QStringList({"1", "3", "4", "2", "5"})); // stable: equal keys keep their order
    EXPECT_EQ(grid.checkedRows(), QList<int>({3, 4}));
    EXPECT_EQ(grid.cell(1, grid.rowOfId(idOfSecond)), "2");
    EXPECT_TRUE(grid.isChecked(grid.rowOfId(idOfSecond)));
    EXPECT_EQ(grid.currentRow(), 2); // the current row followed its record
    EXPECT_EQ(grid.cell(3, grid.currentRow()), "가");
    EXPECT_EQ(checks.count, 0);

    clickTitle(4, Qt::ShiftModifier); // then price, as numbers
    EXPECT_EQ(column(1), QStringList({"3", "1", "4", "5", "2"}));
    EXPECT_EQ(grid.sortKeys(), (QList<GridSortKey>{{2, Qt::AscendingOrder}, {4, Qt::AscendingOrder}}));
    EXPECT_EQ(grid.checkedRows(), QList<int>({3, 5}));

    clickTitle(4, Qt::ShiftModifier); // the same key again turns round
    EXPECT_EQ(column(1), QStringList({"1", "3", "4", "2", "5"}));

    clickTitle(3); // a plain click starts over with one key
    EXPECT_EQ(grid.sortKeys(), (QList<GridSortKey>{{3, Qt::AscendingOrder}}));
    EXPECT_EQ(column(3), QStringList({"가", "가", "가", "나", "나"}));
    clickTitle(3);
    EXPECT_EQ(grid.sortKeys(), (QList<GridSortKey>{{3, Qt::DescendingOrder}}));
    EXPECT_EQ(column(3), QStringList({"나", "나", "가", "가", "가"}));

    // Whatever the order, each tick stayed with its record.
    for (int r = 1; r < grid.rowCount(); ++r)
        EXPECT_EQ(grid.isChecked(r), grid.cell(1, r) == "2" || grid.cell(1, r) == "4") << r;
}

TEST_F(GridTest, AMovedColumnMovesOnScreenOnly)
{
    fill({{"7", "나", "300"}, {"8", "가", "100"}});
    auto *header = grid.gridHeader();
    header->moveSection(header->visualIndex(3), 1); // the title shown second
    QApplication::processEvents();
    ASSERT_EQ(header->logicalIndex(1), 3);

    // Calls still take the column's own number.
    EXPECT_EQ(grid.cell(3, 1), "나");
    EXPECT_EQ(grid.cell(2, 1), "7");
    EXPECT_EQ(grid.cell(3, 0), "서명");

    // A click on the moved title sorts by that column.
    clickTitle(3);
    EXPECT_EQ(column(3), QStringList({"가", "나"}));
    EXPECT_EQ(column(2), QStringList({"8", "7"}));

    // An edit in the moved column reports the column's own number.
    QList<std::pair<int, int>> edits;
    QObject::connect(&grid, &Grid::cellEdited, &grid, [&](int col, int row) { edits.append({col, row}); });
    const QModelIndex target = grid.gridModel()->index(1, 3);
    grid.setCurrentIndex(target);
    grid.edit(target);
    QWidget *editor = openEditor();
    ASSERT_NE(qobject_cast<QLineEdit *>(editor), nullptr);
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(editor, &selectAll);
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "다");
    QApplication::sendEvent(editor, &typed);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents();
    EXPECT_EQ(grid.cell(3, 2), "다");
    EXPECT_EQ(edits, (QList<std::pair<int, int>>{{3, 2}}));

    // Writing from code is no user edit.
    grid.setCell(3, 1, "라");
    EXPECT_EQ(edits.size(), 1);
}

TEST_F(GridTest, DeleteTickedRemovesThemInOnePass)
{
    fill({{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}});
    for (int r : {2, 3, 5})
        grid.setChecked(r, true);
    const quint64 idOfSix = grid.rowId(6);
    grid.setCurrentIndex(grid.gridModel()->index(2, 2)); // row 3, ticked: the current moves to row 4's record
    const quint64 idOfFour = grid.rowId(4);

    grid.setColumnWidth(3, 222);
    grid.gridHeader()->moveSection(3, 1);

    Counter resets(grid.gridModel(), &QAbstractItemModel::modelReset);
    Counter checks(&grid, &Grid::checksChanged);
    int removedSignal = -1;
    QObject::connect(&grid, &Grid::rowsCompacted, &grid, [&](int n) { removedSignal = n; });

    EXPECT_EQ(grid.removeChecked(), 3);
    EXPECT_EQ(removedSignal, 3);
    EXPECT_EQ(resets.count, 1);
    EXPECT_EQ(checks.count, 1);
    EXPECT_EQ(column(2), QStringList({"1", "4", "6"}));
    EXPECT_EQ(grid.checkedCount(), 0);
    EXPECT_EQ(grid.rowOfId(idOfSix), 3);
    EXPECT_EQ(grid.currentRow(), grid.rowOfId(idOfFour));
    EXPECT_EQ(grid.gridHeader()->checkState(), Qt::Unchecked);
    EXPECT_EQ(grid.columnWidth(3), 222); // the user's layout stays
    EXPECT_EQ(grid.gridHeader()->visualIndex(3), 1);

    grid.renumber(1);
    EXPECT_EQ(column(1), QStringList({"1", "2", "3"}));

    // Nothing ticked: nothing happens.
    EXPECT_EQ(grid.removeChecked(), 0);
    EXPECT_EQ(resets.count, 1);

    // Everything ticked: a header-only grid is left.
    grid.checkAll(true);
    EXPECT_EQ(grid.removeChecked(), 3);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.currentRow(), 0);
}

struct EditCase {
    const char *name;
    QString before;
    bool change; // the user types into the editor
    bool multiLine;
};

TEST_F(GridTest, EditorsNeverAlterACellTheUserLeftUnchanged)
{
    const QString marc = QString("=LDR  00000nam  2200000 c 4500\r\n=245  10$a긴 서명$d지은이\r\n").repeated(400);
    const EditCase cases[] = {
        {"MARC text left as it was", marc, false, true},
        {"MARC text changed", marc, true, true},
        {"a line past the line box's limit", QString("가").repeated(40000), false, false},
        {"a short text changed", "짧은", true, false},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        grid.clearRows();
        fill({{"1", c.before}});
        int edits = 0;
        const auto connection = QObject::connect(&grid, &Grid::cellEdited, &grid, [&] { ++edits; });
        const QModelIndex target = grid.gridModel()->index(0, 3);
        grid.setCurrentIndex(target);
        grid.edit(target);
        QWidget *editor = openEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(qobject_cast<QPlainTextEdit *>(editor) != nullptr, c.multiLine);
        if (c.change) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_End, c.multiLine ? Qt::ControlModifier : Qt::NoModifier);
            QApplication::sendEvent(editor, &key);
            QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
            QApplication::sendEvent(editor, &x);
        }
        // What the delegate does when the user leaves the cell.
        emit grid.itemDelegate()->commitData(editor);
        emit grid.itemDelegate()->closeEditor(editor);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (c.change) {
            EXPECT_EQ(edits, 1);
            EXPECT_TRUE(grid.cell(3, 1).endsWith("x"));
        } else {
            EXPECT_EQ(edits, 0);
            EXPECT_EQ(grid.cell(3, 1), c.before);
        }
        QObject::disconnect(connection);
    }

    // Several lines are shown on the row's one line, cut short.
    grid.setCell(3, 1, marc);
    const QString shown = grid.gridModel()->index(0, 3).data(Qt::DisplayRole).toString();
    EXPECT_FALSE(shown.contains('\n'));
    EXPECT_FALSE(shown.contains('\r'));
    EXPECT_LE(shown.size(), 300);
    EXPECT_EQ(grid.gridModel()->index(0, 3).data(Qt::EditRole).toString(), marc);
}

TEST_F(GridTest, RowIdsSurviveInsertsAndRemovals)
{
    fill({{"a"}, {"b"}, {"c"}});
    const quint64 b = grid.rowId(2);
    const quint64 c = grid.rowId(3);
    grid.insertRow(1);
    EXPECT_EQ(grid.rowOfId(b), 3);
    grid.removeRow(3);
    EXPECT_EQ(grid.rowOfId(b), 0);
    EXPECT_EQ(grid.rowOfId(c), 3);
    EXPECT_NE(grid.rowId(1), b); // a new row never reuses an id
    EXPECT_THROW(grid.rowId(4), std::out_of_range);

    // Runs of lookups between changes (answered from an index after the first few).
    fill({{"d"}, {"e"}, {"f"}, {"g"}});
    const auto everyRowFindsItself = [&] {
        for (int r = 1; r < grid.rowCount(); ++r)
            if (grid.rowOfId(grid.rowId(r)) != r)
                return false;
        return grid.rowOfId(b) == 0;
    };
    EXPECT_TRUE(everyRowFindsItself());
    grid.sortBy({{2, Qt::DescendingOrder}});
    EXPECT_TRUE(everyRowFindsItself());
    grid.insertRow(2);
    EXPECT_TRUE(everyRowFindsItself());
    grid.setChecked(1, true);
    grid.removeChecked();
    EXPECT_TRUE(everyRowFindsItself());
    EXPECT_EQ(grid.rowOfId(c), 5); // g f e d c a "", a row inserted at 2, g removed
}

TEST_F(GridTest, TickVectorAndFixedRowHeight)
{
    fill({{"a"}, {"b"}, {"c"}});
    Counter checks(&grid, &Grid::checksChanged);
    grid.setChecks({1, 0, 1});
    EXPECT_EQ(checks.count, 1);
    EXPECT_EQ(grid.checkedRows(), QList<int>({1, 3}));
    EXPECT_THROW(grid.setChecks({1}), std::invalid_argument);

    grid.setCell(3, 2, "여러\n줄의\n글");
    QApplication::processEvents();
    EXPECT_EQ(grid.rowViewportPosition(1) - grid.rowViewportPosition(0), grid.rowHeight());
    EXPECT_EQ(grid.rowViewportPosition(2) - grid.rowViewportPosition(1), grid.rowHeight());
}

TEST_F(GridTest, FitColumnsSizesToTextWithinALimit)
{
    const QString marc = QString("=245  10$a가나다라마바사").repeated(60) + "\n=LDR  00000nam  2200000 c 4500";
    fill({{"1", "짧은 서명", marc}, {"2", "조금 더 긴 서명입니다", "1"}});
    grid.fitColumns(1000, 300);
    const QFontMetrics fm(grid.font());
    EXPECT_GE(grid.columnWidth(3), fm.horizontalAdvance("조금 더 긴 서명입니다"));
    EXPECT_LT(grid.columnWidth(3), fm.horizontalAdvance("조금 더 긴 서명입니다") + 60);
    EXPECT_EQ(grid.columnWidth(4), 300);
    EXPECT_EQ(grid.columnWidth(0), 28); // the check column keeps its width
    // The header text counts too.
    EXPECT_GE(grid.columnWidth(2), QFontMetrics(grid.gridHeader()->font()).horizontalAdvance("Sno"));
}

} // namespace

TEST_F(GridTest, ColumnsFitTheFirstRowsOfEveryLoadByDefault)
{
    const QString isbn = "9788912345678";
    const QString title = "한국십진분류법에 따른 도서관 자료 정리의 실제";
    const QFontMetrics fm(grid.font());
    auto fits = [&](int col, const QString &text) { return grid.columnWidth(col) >= fm.horizontalAdvance(text); };
    ASSERT_LT(grid.columnWidth(2), fm.horizontalAdvance(isbn)) << "the fixture must start with columns too narrow";

    fill({{isbn, title, "15000"}});
    EXPECT_TRUE(fits(2, isbn));
    EXPECT_TRUE(fits(3, title));
    EXPECT_LT(grid.columnWidth(4), 100); // a short column narrows too

    // Rows arriving one by one into a short list fit again.
    fill({{isbn + "-1", "", ""}});
    EXPECT_TRUE(fits(2, isbn + "-1"));

    // Deep into a long load the widths are left as the user set them...
    QList<QStringList> many(100, QStringList{isbn, "서명"});
    fill(many);
    grid.setColumnWidth(3, 40);
    fill({{isbn, title + title}});
    EXPECT_EQ(grid.columnWidth(3), 40);
    // ...until the grid is emptied and loaded again.
    grid.clearRows();
    fill({{isbn, title + " 개정판"}});
    EXPECT_TRUE(fits(3, title + " 개정판"));

    // Switched off, the widths are the window's own.
    Grid plain(3);
    plain.setAutoFitColumns(false);
    plain.setHeaderTexts({"", "ISBN", "서명"});
    const int before = plain.columnWidth(1);
    GridChunk chunk = plain.newChunk();
    chunk.setCell(1, chunk.addRow(), isbn + isbn);
    plain.appendRows(std::move(chunk));
    EXPECT_EQ(plain.columnWidth(1), before);
}

namespace {

TEST_F(GridTest, BulkCellWritesNotifyOnceAndWriteNothingOnABadAddress)
{
    fill({{"1", "가"}, {"2", "나"}, {"3", "다"}});
    Counter changes(grid.gridModel(), &QAbstractItemModel::dataChanged);
    grid.gridModel()->setCells({{3, 1, "가2"}, {4, 3, "300"}});
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(column(3), (QStringList{"가2", "나", "다"}));
    EXPECT_EQ(column(4), (QStringList{"", "", "300"}));
    for (const mossbank::GridModel::CellWrite bad : {mossbank::GridModel::CellWrite{3, 4, "x"}, {5, 1, "x"}, {3, 0, "x"}}) {
        EXPECT_THROW(grid.gridModel()->setCells({{3, 2, "written?"}, bad}), std::out_of_range);
        EXPECT_EQ(grid.cell(3, 2), "나");
    }
    EXPECT_EQ(changes.count, 1);
}

TEST_F(GridTest, CommitEditWritesWhatAnOpenEditorHolds)
{
    fill({{"1", "가"}});
    const QModelIndex target = grid.gridModel()->index(0, 3);
    grid.setCurrentIndex(target);
    grid.edit(target);
    QWidget *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    qobject_cast<QLineEdit *>(editor)->setText("typed");
    qobject_cast<QLineEdit *>(editor)->setModified(true); // as typing leaves it
    EXPECT_EQ(grid.cell(3, 1), "가");
    grid.commitEdit();
    EXPECT_EQ(grid.cell(3, 1), "typed");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openEditor(), nullptr);
    grid.commitEdit(); // nothing open: nothing happens
    EXPECT_EQ(grid.cell(3, 1), "typed");
}

} // namespace
