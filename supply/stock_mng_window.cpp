/*
 * Searches order lines by any mix of ticked text and date conditions and shows them in a grid that
 * can be exported or printed. A search first checks the inputs, then gathers the ticked ones into
 * a StockConditions, empties the grid, asks the store for the lines together with the login's
 * office details, and fills the grid in one go. The column titles, the column list used for
 * filling and the Column enum in the header describe the same layout, so they have to change
 * together. Each search also records its timings in m_times.
 */
#include "supply/stock_mng_window.h"

#include "core/isbn.h"
#include "platform/sql_error.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_printer.h"
#include "platform/widgets/form_fields.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "supply/line_grid_actions.h"
#include "supply/order_line_table.h"
#include "supply/model/order_line.h"
#include "supply/model/stock_search_store.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mossbank {

namespace {

// Starts with a blank because it follows the number directly, as in "0 건". The label's first text,
// the clearing and the filling share it, so the count keeps one form.
const QString kCountSuffix = QStringLiteral(" 건");

} // namespace

// The position of a title is its grid column, so the list has to follow the Column enum up to
// Count. The two titles added at the end belong to Idx and Key, which the window hides.
QStringList TfrmStockMng::columnTitles()
{
    using enum LineGroup;
    return orderLineTitles({Head, Received, Shipped, Offices, Book, Steps})
           << QStringLiteral("idx") << QStringLiteral("주문키");
}

namespace {

// The line columns from "ISBN" on, in the order of columnTitles().
const LineColumns &gridColumns()
{
    using enum LineGroup;
    // Built on the first call and then reused, since the fill asks for it for each row. It takes
    // the same groups in the same order as columnTitles(), then Idx and Odkey. A group added to
    // only one of the two lists would put values under the wrong titles.
    static const LineColumns columns =
        orderLineColumns({Head, Received, Shipped, Offices, Book, Steps}) << LineColumn::Idx << LineColumn::Odkey;
    return columns;
}

} // namespace

TfrmStockMng::TfrmStockMng(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStockMng"));
    setWindowTitle(QStringLiteral("재고관리"));
    // Closing the window deletes it, so it must be created with new, and a pointer kept elsewhere
    // dangles after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1350, 809);

    CheckBox1 = named(new QCheckBox(QStringLiteral("ISBN"), this), "CheckBox1");
    CheckBox2 = named(new QCheckBox(QStringLiteral("서명"), this), "CheckBox2");
    CheckBox3 = named(new QCheckBox(QStringLiteral("출판사"), this), "CheckBox3");
    CheckBox4 = named(new QCheckBox(QStringLiteral("출판일"), this), "CheckBox4");
    CheckBox5 = named(new QCheckBox(QStringLiteral("발주일"), this), "CheckBox5");
    CheckBox7 = named(new QCheckBox(QStringLiteral("출고일"), this), "CheckBox7");
    CheckBox8 = named(new QCheckBox(QStringLiteral("입고일"), this), "CheckBox8");
    CheckBox9 = named(new QCheckBox(QStringLiteral("주문처"), this), "CheckBox9");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit2 = named(new QLineEdit(this), "Edit2");
    Edit3 = named(new QLineEdit(this), "Edit3");
    Edit4 = named(new QLineEdit(this), "Edit4");
    AdvDateTimePicker1 = datePicker(this, "AdvDateTimePicker1");
    AdvDateTimePicker2 = datePicker(this, "AdvDateTimePicker2");
    AdvDateTimePicker3 = datePicker(this, "AdvDateTimePicker3");
    AdvDateTimePicker4 = datePicker(this, "AdvDateTimePicker4");
    AdvDateTimePicker5 = datePicker(this, "AdvDateTimePicker5");
    AdvDateTimePicker6 = datePicker(this, "AdvDateTimePicker6");
    AdvDateTimePicker7 = datePicker(this, "AdvDateTimePicker7");
    AdvDateTimePicker8 = datePicker(this, "AdvDateTimePicker8");
    Button1 = named(new QPushButton(QStringLiteral("검  색"), this), "Button1");
    AdvGlassButton1 = named(new QPushButton(QStringLiteral("프린트"), this), "AdvGlassButton1");
    AdvGlassButton2 = named(new QPushButton(QStringLiteral("엑셀다운로드"), this), "AdvGlassButton2");
    Label5 = named(new QLabel(QStringLiteral("0") + kCountSuffix, this), "Label5");

    AdvColumnGrid2 = named(new Grid(Count, this), "AdvColumnGrid2");
    AdvColumnGrid2->setHeaderTexts(columnTitles());
    AdvColumnGrid2->setRowCount(2);
    AdvColumnGrid2->setEditable(true); // edits stay in the grid: nothing is written back
    AdvColumnGrid2->setColumnsMovable(true);
    // Hidden columns still count, so the enum values stay valid as cell indexes.
    AdvColumnGrid2->setColumnHidden(Idx, true);
    AdvColumnGrid2->setColumnHidden(Key, true);

    auto *conditions = new QGridLayout;
    // Builds one "from ~ to" pair. The returned layout has no parent yet; addLayout() below takes
    // ownership of it.
    auto range = [this](QDateEdit *from, QDateEdit *to) {
        auto *row = new QHBoxLayout;
        row->addWidget(from);
        row->addWidget(new QLabel(QStringLiteral("~"), this));
        row->addWidget(to);
        row->addStretch();
        return row;
    };
    conditions->addWidget(CheckBox1, 0, 0);
    conditions->addWidget(Edit1, 0, 1);
    conditions->addWidget(CheckBox2, 0, 2);
    conditions->addWidget(Edit2, 0, 3);
    conditions->addWidget(CheckBox3, 0, 4);
    conditions->addWidget(Edit3, 0, 5);
    conditions->addWidget(CheckBox9, 0, 6);
    conditions->addWidget(Edit4, 0, 7);
    conditions->addWidget(CheckBox4, 1, 0);
    conditions->addLayout(range(AdvDateTimePicker1, AdvDateTimePicker2), 1, 1);
    conditions->addWidget(CheckBox5, 1, 2);
    conditions->addLayout(range(AdvDateTimePicker3, AdvDateTimePicker4), 1, 3);
    conditions->addWidget(CheckBox7, 1, 4);
    conditions->addLayout(range(AdvDateTimePicker5, AdvDateTimePicker6), 1, 5);
    conditions->addWidget(CheckBox8, 1, 6);
    conditions->addLayout(range(AdvDateTimePicker7, AdvDateTimePicker8), 1, 7);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Label5);
    buttons->addStretch();
    buttons->addWidget(new QLabel(QStringLiteral("정렬 : 컬럼의 타이틀바를 클릭"), this));
    buttons->addWidget(new QLabel(QStringLiteral("컬럼이동 : 컬럼 타이틀바 잡고 이동"), this));
    buttons->addWidget(AdvGlassButton1);
    buttons->addWidget(AdvGlassButton2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(conditions);
    layout->addLayout(buttons);
    // The stretch of 1 gives the grid the spare height when the window grows.
    layout->addWidget(AdvColumnGrid2, 1);

    connect(Button1, &QPushButton::clicked, this, &TfrmStockMng::search);
    connect(AdvGlassButton1, &QPushButton::clicked, this, &TfrmStockMng::print);
    connect(AdvGlassButton2, &QPushButton::clicked, this, &TfrmStockMng::exportExcel);
}

TfrmStockMng::~TfrmStockMng() = default;

// Checks come before the grid is touched, so a refused search leaves the earlier result on screen.
// Once the grid is cleared, a failed or empty search leaves it empty.
void TfrmStockMng::search()
{
    const QList<QCheckBox *> boxes{CheckBox1, CheckBox2, CheckBox3, CheckBox4,
                                   CheckBox5, CheckBox7, CheckBox8, CheckBox9};
    if (std::none_of(boxes.cbegin(), boxes.cend(), [](QCheckBox *b) { return b->isChecked(); })) {
        dialogs().message(this, QStringLiteral("최소 1개의 조건을 체크해주세요"));
        return;
    }
    // Pairs each text condition with its field. The numbers don't run in parallel: Edit4 belongs
    // to CheckBox9, while CheckBox4 governs a date range.
    const struct {
        QCheckBox *box;
        QLineEdit *edit;
        const char *message;
    } texts[] = {{CheckBox1, Edit1, "ISBN을 입력해주세요!"},
                 {CheckBox2, Edit2, "도서명 입력해주세요!"},
                 {CheckBox3, Edit3, "출판사를 입력해주세요!"},
                 {CheckBox9, Edit4, "주문처를 입력해주세요!"}};
    // Stops at the first ticked condition without text and puts the cursor there, so the user sees
    // one message at a time.
    for (const auto &t : texts) {
        // A text of blanks would find every line: it counts as empty.
        if (t.box->isChecked() && t.edit->text().trimmed().isEmpty()) {
            dialogs().message(this, QString::fromUtf8(t.message));
            t.edit->setFocus();
            return;
        }
    }

    // Only ticked conditions are set; text left in an unticked field has no effect. Trimming was
    // just for the check above: title, publisher and library go on as typed.
    StockConditions c;
    if (CheckBox1->isChecked())
        c.isbnForms = isbnForms(Edit1->text());
    if (CheckBox2->isChecked())
        c.title = Edit2->text();
    if (CheckBox3->isChecked())
        c.publisher = Edit3->text();
    // An unticked box gives nullopt rather than a range, because the pickers hold a date even when
    // unused. With only CheckBox5 ticked and 1 to 31 March picked, placed holds those two days and
    // the other three ranges stay empty.
    auto range = [](QCheckBox *box, QDateEdit *from, QDateEdit *to) -> std::optional<DayRange> {
        if (!box->isChecked())
            return std::nullopt;
        return DayRange{from->date(), to->date()};
    };
    c.published = range(CheckBox4, AdvDateTimePicker1, AdvDateTimePicker2);
    c.placed = range(CheckBox5, AdvDateTimePicker3, AdvDateTimePicker4);
    c.shipped = range(CheckBox7, AdvDateTimePicker5, AdvDateTimePicker6);
    c.received = range(CheckBox8, AdvDateTimePicker7, AdvDateTimePicker8);
    if (CheckBox9->isChecked())
        c.library = Edit4->text();

    // Ends an open cell edit while its row still exists; the next call removes the rows.
    AdvColumnGrid2->commitEdit();
    ClearLineGrid(*AdvColumnGrid2, Label5, kCountSuffix);
    QList<OrderLine> lines;
    // Reset before the query, so a search that fails or finds nothing doesn't keep the fill time
    // of the one before.
    m_times = {};
    try {
        const LoginState &login = loginState();
        lines = StockSearchStore(mainConnection()).search(c, login.isMasterOffice(), login.OfficeCode, &m_times);
    } catch (const SqlError &e) {
        // SqlError is handled apart to show its own message(); the text of other exceptions is
        // read as UTF-8.
        dialogs().message(this, QStringLiteral("검색실패.\n\n") + e.message(), Dialogs::Critical);
        return;
    } catch (const std::exception &e) {
        dialogs().message(this, QStringLiteral("검색실패.\n\n") + QString::fromUtf8(e.what()), Dialogs::Critical);
        return;
    }
    if (lines.isEmpty()) {
        dialogs().message(this, QStringLiteral("검색결과가 없습니다. "));
        return;
    }
    LineGridFill fill;
    fill.count = Label5;
    fill.countSuffix = kCountSuffix;
    // Writes from column Isbn (2) onward in gridColumns() order, so the first entry lands in
    // column 2 and the last, Odkey, in Key. Columns 0 and 1 are not written here.
    fill.cells = [](GridChunk &g, int r, const OrderLine &l) { setLineCells(g, r, Isbn, l, gridColumns()); };
    QElapsedTimer filling;
    filling.start();
    FillLineGrid(*AdvColumnGrid2, lines, fill);
    // Nanoseconds to seconds: 250,000,000 becomes 0.25. The division by a double keeps the
    // fraction.
    m_times.fill = filling.nsecsElapsed() / 1e9;
}

void TfrmStockMng::exportExcel()
{
    ExportLineGrid(this, *AdvColumnGrid2, {Isbn, Suseonum, PubDate});
}

void TfrmStockMng::print()
{
    // A value still being typed has to reach its cell first, or the printout would show the old
    // one.
    AdvColumnGrid2->commitEdit();
    // The rows as shown, without a title, a date or page numbers.
    GridPrintOptions options;
    options.dateAndPages = false;
    GridPrinter::print(this, *AdvColumnGrid2, options);
}

} // namespace mossbank
