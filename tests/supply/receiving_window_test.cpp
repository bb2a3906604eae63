// The receiving inspection window on the test server, offscreen: the searches and their scopes,
// the supplier choice lists, supplier cells, receipt cancels, deletes, the export and the dialogs
// it opens. Rows are kept by their row data, so edits of key cells or sorts never redirect a write.
#include "platform/sql_statement.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_delegate.h"
#include "platform/widgets/grid_printer.h"
#include "supply/receiving_window.h"
#include "tests/support/on_screen.h"
#include "tests/support/openpyxl_reader.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"
#include "tests/supply/order_line_seed.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>

using namespace mossbank;
using namespace mossbank::test;

namespace {

using W = TfrmkumsuList;

// Drives the receiving window's public methods against real rows and judges the outcome in three
// places: the grid cells, the texts the dialogs showed and the rows left in the database. A test
// seeds OrderDetailMng, loads a page, may change rows behind the window's back, then acts on the
// grid. The window works on the copy of a line it loaded, so the order of seed, load, outside
// change and action decides what is tested. Ticks, input fields and check boxes stay set between
// the steps of one test, and several later steps count on that.
class ReceivingWindowTest : public WindowFixture<TfrmkumsuList, SessionFixture> {
protected:
    // The register and the login have to be in place before the window is made, since it reads the
    // own company's suppliers at creation. Rows added to BALJUCOM later would be missing from the
    // first choice lists.
    void beforeWindow() override
    {
        clearTables({"OrderDetailMng", "BALJUCOM"});
        // Two names belong to A01 and one to B02, so a list limited to the own company (two names)
        // can be told from one over all companies, where Alpha북 turns up as well.
        exec("insert into BALJUCOM (no, baljucom, checkcachebuy, officecode) values"
             " (1, 'zeta서점', '', 'A01'), (2, '교보문고', '', 'A01'), (3, 'Alpha북', '', 'B02')");
        login(QStringLiteral("A01"), QStringLiteral("5"), QStringLiteral("kim"));
        dialogs().reset();
    }
    // One line; `ipgo` empty: not received.
    void line(const QString &office, const QString &key, const QString &list, const QString &isbn,
              const QString &title, const QString &supplier = QString(), const QString &ipgo = QString(),
              const QString &supplier2 = QString(), const QString &chulgo = QString())
    {
        // A null QString becomes SQL NULL, while "" becomes an empty string, so a caller chooses
        // between the two by passing QString() or "". Quotes are not escaped: a value given to
        // line() must not contain a single quote.
        auto lit = [](const QString &v) { return v.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + v + QLatin1Char('\''); };
        // All ten values go into one arg() call, which replaces the markers in a single pass.
        // Chained calls would scan text already inserted, and a percent sign followed by a digit
        // in a title would be taken for a marker. Every line gets the same order date, so a test
        // that depends on date order must change it afterwards.
        exec(QStringLiteral("insert into OrderDetailMng (odkey, odlistname, odregdate, odisbn, odjumuncom, odbaljucom,"
                            " odbaljucom2, odtitle, odipgo, odipgoamount, odchulgo, odofficecode) values"
                            " (%1, %2, '2026-12-01 10:00:00', %3, '시립도서관', %4, %5, %6, %7, %8, %9, %10)")
                 .arg(lit(key), lit(list), lit(isbn), lit(supplier), lit(supplier2), lit(title), lit(ipgo),
                      ipgo.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"), lit(chulgo), lit(office)));
    }
    Grid *grid(int page) const { return window->lineGrid(page); }
    // Row 0 is the header, so data starts at row 1. A line search without a hit leaves one empty
    // row, which comes back here as one empty string rather than an empty list.
    QStringList column(int page, int col) const
    {
        QStringList texts;
        for (int row = 1; row < grid(page)->rowCount(); ++row)
            texts.append(grid(page)->cell(col, row));
        return texts;
    }
    // A user's edit of a cell, as the cell editor commits it.
    void edit(int page, int col, int row, const QString &text)
    {
        // The model does not count the header, so grid row 1 is model row 0. True is expected even
        // when the window then refuses the write, so callers judge an edit by the message, the
        // stored row and the cell. A failed assertion leaves this helper but not the calling test.
        GridModel *m = grid(page)->gridModel();
        ASSERT_TRUE(m->setData(m->index(row - 1, col), text, Qt::EditRole));
    }
    QString stored(const QString &sql) { return scalar(sql).toString(); }
    // An expression over one line, its idx bound.
    QString ofLine(const QString &expression, const QString &idx)
    {
        // The expression is pasted into the statement and the idx alone is bound. A missing line
        // and a NULL value both come back as an empty string, which is why callers that must tell
        // them apart wrap the column in ifnull or "is not null".
        SqlStatement q(db, QStringLiteral("select %1 from OrderDetailMng where idx = :IDX").arg(expression));
        q.bind(QStringLiteral(":IDX"), idx.toLongLong()).exec();
        return q.next() ? q.value(0).toString() : QString();
    }
    // Changes a line without the window knowing, as another user would. The row in the grid keeps
    // its old copy until refreshRow or a new search reads it again.
    void setOnLine(const QString &assignments, const QString &idx)
    {
        SqlStatement q(db, QStringLiteral("update OrderDetailMng set %1 where idx = :IDX").arg(assignments));
        q.bind(QStringLiteral(":IDX"), idx.toLongLong()).exec();
    }
    QString supplierOf(const QString &idx) { return ofLine(QStringLiteral("odbaljucom"), idx); }
    // Adds a tick and takes none away, so names ticked earlier in the same test still take part in
    // the next search. A name missing from the list ticks nothing and reports nothing.
    void tickSupplier(const QString &name)
    {
        auto *list = child<QListWidget>("CheckListBox1");
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == name)
                list->item(i)->setCheckState(Qt::Checked);
    }
};

} // namespace

// All searches run over the same six lines. The master login stands at the end because it widens
// the scope of every search after it.
TEST_F(ReceivingWindowTest, LineSearchesKeepToTheCompanyUnlessMaster)
{
    line("A01", "K1", "1월 목록", "9788983972187", "한글 제목");
    line("A01", "K1", "1월 목록", "8983972181", "받은 책", "", "2026-12-10 09:30:00");
    line("A01", "K2", "2월 목록", "9791100000001", "50% 할인");
    line("A01", "K2", "2월 목록", "9791100000002", "50 할인");
    line("A01", "K2", "2월 목록", "9791100000003", "나간 책", "", QString(), QString(), "2026-12-11 00:00:00");
    line("B02", "K3", "남의 목록", "9791100000004", "남의 책");

    // Three of the six lines drop out: "받은 책" has a receipt time, "나간 책" a shipping time though no
    // receipt, and "남의 책" belongs to B02. The remaining three are numbered from 1 and counted in
    // the label.
    window->loadNotReceived();
    EXPECT_EQ(column(W::ByListPage, W::Isbn), (QStringList{"9788983972187", "9791100000001", "9791100000002"}));
    EXPECT_EQ(column(W::ByListPage, W::No), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(child<QLabel>("Label6")->text(), QStringLiteral("3"));

    // "%" is a character of the title, not a wildcard.
    child<QLineEdit>("Edit4")->setText(QStringLiteral(" 50% "));
    // The blanks around the typed text must be dropped, as no title has one before "50%". Were the
    // percent sign a wildcard, "50 할인" would be found too.
    window->searchTitle();
    EXPECT_EQ(column(W::ByListPage, W::Title), QStringList{"50% 할인"});

    // One day, received lines only, whole-day bounds.
    child<QDateEdit>("AdvDateTimePicker1")->setDate(QDate(2026, 12, 10));
    // Both ends are the same day, and the receipt is at 09:30. An upper bound of 2026-12-10
    // 00:00:00 would miss it, so the range has to run to the end of the last day.
    child<QDateEdit>("AdvDateTimePicker2")->setDate(QDate(2026, 12, 10));
    window->loadReceivedBetween();
    EXPECT_EQ(column(W::ByListPage, W::Ipgo), QStringList{"2026-12-10 09:30:00"});

    // Nothing found: one empty row, the message with its blank.
    child<QLineEdit>("Edit4")->setText(QStringLiteral("없는 제목"));
    window->searchTitle();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("검색결과가 없습니다. "));
    // Two rows are the header and the empty row. The empty row has no line behind it, so lineOf
    // gives null and callers have to check for that before using the result.
    EXPECT_EQ(grid(W::ByListPage)->rowCount(), 2);
    EXPECT_EQ(window->lineOf(W::ByListPage, grid(W::ByListPage)->rowId(1)), nullptr);

    // The list search: by list name, newest first, not-shipped counts; none: header alone.
    child<QLineEdit>("Edit1")->setText(QStringLiteral(" 목록 "));
    window->searchLists();
    Grid *lists = child<Grid>("AdvColumnGrid1");
    ASSERT_EQ(lists->rowCount(), 3);
    // Both lists were seeded with the same order date, so their order says nothing until K2 is
    // moved to 5 December and becomes the newer one.
    exec("update OrderDetailMng set odregdate = '2026-12-05 00:00:00' where odkey = 'K2'");
    window->searchLists();
    // Name and count are joined to compare them at once. K2 has three lines, one of them shipped,
    // which leaves 2.
    EXPECT_EQ(lists->cell(2, 1) + lists->cell(3, 1), QStringLiteral("2월 목록2"));
    // K1 also counts 2, although one of its lines is received: a receipt does not take a line out
    // of this count, a shipment does.
    EXPECT_EQ(lists->cell(2, 2) + lists->cell(3, 2), QStringLiteral("1월 목록2"));
    EXPECT_EQ(lists->cell(1, 2), QStringLiteral("2"));
    child<QLineEdit>("Edit1")->setText(QStringLiteral("없음"));
    window->searchLists();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("검색결과가 없습니다."));
    EXPECT_EQ(lists->rowCount(), 1);

    // Chosen lists: the count first, received lines only when asked.
    child<QLineEdit>("Edit1")->setText(QStringLiteral("1월"));
    window->searchLists();
    window->loadChosenLists();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("가져올 목록을 선택하세요-여러개 선택가능"));
    // Only "1월 목록" is listed, so ticking all chooses K1 alone. Its received line is left out at
    // first, giving 1; with CheckBox1 ticked the same choice gives 2.
    lists->checkAll(true);
    window->loadChosenLists();
    EXPECT_EQ(child<QLabel>("Label29")->text(), QStringLiteral("1"));
    child<QCheckBox>("CheckBox1")->setChecked(true);
    window->loadChosenLists();
    EXPECT_EQ(child<QLabel>("Label29")->text(), QStringLiteral("2"));
    EXPECT_EQ(column(W::ByListPage, W::Title), (QStringList{"한글 제목", "받은 책"}));

    // A master user sees every company's lines.
    login(QString::fromLatin1(MasterOfficeCode), QStringLiteral("9"), QStringLiteral("boss"));
    // The window was made under A01 and is still the same one, so the scope is taken from the
    // session when the search runs. The three open lines of A01 and the one of B02 make four.
    window->loadNotReceived();
    EXPECT_EQ(column(W::ByListPage, W::Isbn).size(), 4);
}

TEST_F(ReceivingWindowTest, SupplierSearchAndChoiceLists)
{
    // At creation: the own company's register, in register order.
    EXPECT_EQ(window->supplierChoices(W::ByListPage, W::Baljucom), (QStringList{"zeta서점", "교보문고"}));
    EXPECT_EQ(window->supplierChoices(W::SupplierPage, W::Baljucom2).size(), 11);

    // The lines come in near pairs, each meant to expose a wrong match: "현매_교보" against the bare
    // "현매", a supplier in attempt 1 against the same one in attempt 2, and "a_b상점" against
    // "axb상점", which differ just where "_" would act as a wildcard.
    line("A01", "K1", "목록", "9791100000001", "현매 교보", "현매_교보");
    line("A01", "K1", "목록", "9791100000002", "현매 그대로", "현매");
    line("A01", "K1", "목록", "9791100000003", "둘째 시도", "인터파크", QString(), "교보문고");
    line("A01", "K1", "목록", "9791100000004", "첫 시도", "교보문고");
    line("A01", "K1", "목록", "9791100000005", "받은", "교보문고", "2026-12-10 09:30:00");
    line("A01", "K1", "목록", "9791100000006", "밑줄", "a_b상점");
    line("A01", "K1", "목록", "9791100000007", "밑줄 아님", "axb상점");

    window->searchSuppliers();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("목록에서 검색할 발주처를 최소 1개 선택하세요!"));

    // "현매" finds cash-purchase suppliers, not the bare name.
    tickSupplier(QStringLiteral("현매"));
    window->searchSuppliers();
    EXPECT_EQ(column(W::SupplierPage, W::Title), QStringList{"현매 교보"});
    // A ticked name is looked for in all three attempts; received lines only when asked.
    window->setSearchMode(0);
    // "현매" is still ticked from the step before, and that tick is what keeps "현매 교보" in the
    // result. "교보문고" adds the other three: "둘째 시도" through its second attempt, "첫 시도" through its
    // first, and "받은" because CheckBox2 lets received lines in.
    tickSupplier(QStringLiteral("교보문고"));
    child<QCheckBox>("CheckBox2")->setChecked(true);
    window->searchSuppliers();
    EXPECT_EQ(column(W::SupplierPage, W::Title), (QStringList{"현매 교보", "둘째 시도", "첫 시도", "받은"}));
    // After a search: every company's register plus the lines' suppliers, case ignored, once each.
    EXPECT_EQ(window->supplierChoices(W::SupplierPage, W::Baljucom2),
              (QStringList{"Alpha북", "zeta서점", "교보문고", "인터파크", "현매_교보"}));

    // Typed text: attempt 1 only, "_" taken literally, blanks alone find nothing.
    struct { const char *typed; QStringList titles; } cases[] = {
        {"교보", {"현매 교보", "첫 시도", "받은"}},
        {"a_b", {"밑줄"}},
        {"  ", {}},
    };
    // Mode 1 swaps the tick list for the text field. CheckBox2 stays ticked, so "받은" is still
    // found. "교보" matches inside a name and thus finds "현매_교보", but not "둘째 시도", whose 교보문고 stands
    // in attempt 2.
    window->setSearchMode(1);
    // isHidden tells whether the widget itself was hidden. isVisible would also depend on its
    // parents being shown.
    EXPECT_TRUE(child<QListWidget>("CheckListBox1")->isHidden());
    EXPECT_FALSE(child<QLineEdit>("Edit3")->isHidden());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        child<QLineEdit>("Edit3")->setText(QString::fromUtf8(c.typed));
        window->searchSuppliers();
        if (c.titles.isEmpty()) {
            EXPECT_EQ(dialogs().lastText(), QStringLiteral("검색결과가 없습니다. "));
            EXPECT_EQ(grid(W::SupplierPage)->rowCount(), 2);
        } else {
            EXPECT_EQ(column(W::SupplierPage, W::Title), c.titles);
        }
    }
    // An empty field is answered with a request for input and no search, whereas blanks alone did
    // run a search and reported no result.
    child<QLineEdit>("Edit3")->clear();
    window->searchSuppliers();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("검색어를 입력해주세요"));
}

TEST_F(ReceivingWindowTest, SupplierCellsWriteTheRowsOwnLine)
{
    line("A01", "K1", "목록", "9791100000001", "첫째", "인터파크", QString(), "교보문고");
    line("A01", "K1", "목록", "9791100000002", "둘째", "인터파크");
    window->loadNotReceived();
    // The line inserted first has the smallest idx. Both keys are kept here so that later checks
    // do not depend on the grid's order or on its key cells.
    const QString first = stored("select min(idx) from OrderDetailMng");
    const QString second = stored("select max(idx) from OrderDetailMng");

    // A sort and an edited key cell do not move the write to another line.
    grid(W::ByListPage)->sortBy({{W::Title, Qt::AscendingOrder}}); // 둘째 first
    ASSERT_EQ(grid(W::ByListPage)->cell(W::Title, 1), QStringLiteral("둘째"));
    // Row 1 shows "둘째" but its key cell now holds the idx of "첫째". A write that took its key from
    // the cell, or from the row's place before the sort, would change the wrong line.
    edit(W::ByListPage, W::Idx, 1, first);
    edit(W::ByListPage, W::Baljucom, 1, QStringLiteral("교보문고"));
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("발주처 변경됨"));
    EXPECT_EQ(supplierOf(second), QStringLiteral("교보문고"));
    EXPECT_EQ(supplierOf(first), QStringLiteral("인터파크"));
    const QString stamp = grid(W::ByListPage)->cell(W::Balju, 1);
    EXPECT_EQ(ofLine(QStringLiteral("date_format(odbalju, '%Y-%m-%d %H:%i:%s')"), second), stamp);

    // Free text in attempt 2: an unchanged text writes nothing; emptied clears supplier and time.
    setOnLine(QStringLiteral("odbalju2 = '2026-12-01 08:00:00'"), first);
    // After the sort "첫째" is in row 2. Its time was set behind the window, so the row is read
    // again to make the loaded copy agree with the stored line before it is edited.
    window->refreshRow(W::ByListPage, grid(W::ByListPage)->rowId(2));
    dialogs().reset();
    // Without its outer blanks the text equals the stored supplier, so there is no message and the
    // time of 1 December survives. Writing anyway would have replaced it with the current time.
    edit(W::ByListPage, W::Baljucom2, 2, QStringLiteral(" 교보문고 "));
    EXPECT_TRUE(dialogs().messages().isEmpty());
    EXPECT_EQ(ofLine(QStringLiteral("odbalju2"), first).left(10), QStringLiteral("2026-12-01"));
    edit(W::ByListPage, W::Baljucom2, 2, QString());
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("발주처 변경됨"));
    // concat gives NULL as soon as one part is NULL. Getting "[]NULL" therefore proves that the
    // emptied supplier is stored as an empty string and its time as NULL.
    EXPECT_EQ(ofLine(QStringLiteral("concat('[', odbaljucom2, ']', ifnull(odbalju2, 'NULL'))"), first),
              QStringLiteral("[]NULL"));
    EXPECT_EQ(grid(W::ByListPage)->cell(W::Balju2, 2), QString());

    // Somebody else changed the line meanwhile: nothing written, the cell goes back.
    setOnLine(QStringLiteral("odbaljucom = '알라딘'"), first);
    edit(W::ByListPage, W::Baljucom, 2, QStringLiteral("예스24"));
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("업데이트 실패.\n\n다른 사용자가 이미 변경했습니다 (발주처: 알라딘)."));
    EXPECT_EQ(supplierOf(first), QStringLiteral("알라딘"));
    // The cell returns to 인터파크, the value that was loaded, not to 알라딘, which is stored and named
    // in the message. The row is still out of date afterwards and has to be read again to show the
    // other user's choice.
    EXPECT_EQ(grid(W::ByListPage)->cell(W::Baljucom, 2), QStringLiteral("인터파크"));

    // The supplier page: the server's time is set, the grid's date column stays.
    tickSupplier(QStringLiteral("교보문고"));
    // Only "둘째" is left for 교보문고: "첫째" now has 알라딘 in attempt 1 and had its attempt 2 emptied
    // above.
    window->searchSuppliers();
    ASSERT_EQ(column(W::SupplierPage, W::Title), QStringList{"둘째"});
    edit(W::SupplierPage, W::Baljucom3, 1, QStringLiteral("반디"));
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("발주처 변경됨"));
    // The exact time comes from the server's clock and cannot be predicted, so the check asks
    // merely whether one was stored. "is not null" turns into 1 in the joined text.
    EXPECT_EQ(ofLine(QStringLiteral("concat(odbaljucom3, '/', odbalju3 is not null)"), second),
              QStringLiteral("반디/1"));
    EXPECT_EQ(grid(W::SupplierPage)->cell(W::Balju3, 1), QString());
}

TEST_F(ReceivingWindowTest, CancelAndDeleteOnlyMatchedRows)
{
    // A master user sees every company's lines but writes only the own company's.
    const QString own = QString::fromLatin1(MasterOfficeCode);
    login(own, QStringLiteral("9"), QStringLiteral("boss"));
    line(own, "K1", "목록", "9791100000001", "받은", "", "2026-12-10 09:30:00");
    line(own, "K1", "목록", "9791100000002", "안 받은");
    line("B02", "K2", "남의", "9791100000003", "남의 받은", "", "2026-12-10 09:30:00");
    line(own, "K1", "목록", "9791100000004", "넷째");
    line(own, "K1", "목록", "9791100000005", "다섯째");
    child<QLineEdit>("Edit4")->setText(QStringLiteral("받은"));
    window->searchTitle();
    // "받은" also occurs inside "안 받은" and "남의 받은", so one search loads an own received line, an own
    // open line and another company's line. The last two seeded lines do not match and wait for
    // the delete further down.
    ASSERT_EQ(column(W::ByListPage, W::Title), (QStringList{"받은", "안 받은", "남의 받은"}));
    // Another company's supplier: nothing written, the cell as it was.
    edit(W::ByListPage, W::Baljucom, 3, QStringLiteral("예스24"));
    EXPECT_EQ(dialogs().lastText(),
              QStringLiteral("업데이트 실패.\n\n해당 주문도서를 찾을 수 없습니다 (다른 회사 도서 또는 삭제됨)."));
    EXPECT_EQ(grid(W::ByListPage)->cell(W::Baljucom, 3), QString());
    EXPECT_EQ(stored("select odbaljucom from OrderDetailMng where odofficecode = 'B02'"), QString());
    grid(W::ByListPage)->checkAll(true);
    // The count is of lines matched, not of receipts removed: "안 받은" had no receipt and is still
    // one of the 2. The B02 line is visible to a master user but is not matched, and is named by
    // its number in the grid.
    window->cancelReceipts(W::ByListPage);
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("2 건 입고 취소.\n\n해당 주문도서를 찾을 수 없는 건: 1 (no: 3)"));
    EXPECT_EQ(column(W::ByListPage, W::Ipgo), (QStringList{"", "", "2026-12-10 09:30:00"}));
    EXPECT_EQ(column(W::ByListPage, W::IpgoAmount), (QStringList{"0", "0", "1"}));
    EXPECT_EQ(scalar("select count(*) from OrderDetailMng where odipgo is not null").toInt(), 1);
    // A line that was not handled keeps its tick, so the user can see which one is meant.
    EXPECT_TRUE(grid(W::ByListPage)->isChecked(3));

    // Delete: No keeps all; Yes deletes adjacent ticked rows and only the matched ones go.
    window->loadNotReceived();
    // The cancelled line has become an open one and is listed again. The B02 line still has its
    // receipt and falls out, so from here on the grid holds own lines only.
    ASSERT_EQ(column(W::ByListPage, W::Title), (QStringList{"받은", "안 받은", "넷째", "다섯째"}));
    // The ticked rows lie next to each other on purpose: removing one moves those below it up, and
    // a loop that went on counting upwards would skip a neighbour.
    for (int row : {1, 2, 3})
        grid(W::ByListPage)->setChecked(row, true);
    dialogs().answerNo();
    window->deleteTicked();
    EXPECT_EQ(scalar("select count(*) from OrderDetailMng").toInt(), 5);
    // One of the three ticked lines disappears after the load. The delete must therefore report 2
    // done and 1 not found instead of trusting the number of ticks.
    exec("delete from OrderDetailMng where odtitle = '안 받은'");
    dialogs().answerYes();
    window->deleteTicked();
    EXPECT_EQ(dialogs().messages().at(dialogs().messages().size() - 2), QStringLiteral("삭제할까요?  "));
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("2 건의 주문목록 삭제처리 완료\n\n해당 주문도서를 찾을 수 없는 건: 1 (no: 2)"));
    // The row that was not found stays in the grid although its line is gone from the table, so
    // grid and table differ here until the next search.
    EXPECT_EQ(column(W::ByListPage, W::Title), (QStringList{"안 받은", "다섯째"}));
    EXPECT_EQ(stored("select group_concat(odtitle order by idx) from OrderDetailMng"), QStringLiteral("남의 받은,다섯째"));
}

// Two users: a cancel or delete on lines loaded before another user received, re-ordered or
// deleted them leaves those lines as the other user left them and names them.
TEST_F(ReceivingWindowTest, StaleCancelOrDeleteLeavesAnotherUsersWork)
{
    line("A01", "K1", "목록", "9791100000001", "책가", "교보문고");
    line("A01", "K1", "목록", "9791100000002", "책나", "교보문고", "2026-12-10 09:30:00");
    line("A01", "K1", "목록", "9791100000003", "책다", "교보문고");
    line("A01", "K1", "목록", "9791100000004", "책라", "교보문고");
    child<QLineEdit>("Edit4")->setText(QStringLiteral("책"));
    const auto searchAll = [&] { window->searchTitle(); };
    searchAll();
    ASSERT_EQ(column(W::ByListPage, W::Title), (QStringList{"책가", "책나", "책다", "책라"}));
    {
        // The block ends the second connection before the window writes, so its changes are
        // complete by then. Row 4, "책라", is left alone as the one line that still matches its
        // loaded copy.
        SecondConnection other;
        // Another user receives "가" and prints its sheet, takes "나"'s receipt back and re-orders "다".
        SqlStatement::run(other.db(), QStringLiteral("update OrderDetailMng set odipgo = '2026-12-12 11:00:00', "
                                                     "odipgoamount = 1 where odtitle = '책가'"));
        SqlStatement::run(other.db(), QStringLiteral("update OrderDetailMng set odipgo = NULL, odipgoamount = 0 "
                                                     "where odtitle = '책나'"));
        SqlStatement::run(other.db(), QStringLiteral("update OrderDetailMng set odbaljucom2 = '알라딘', "
                                                     "odbalju2 = '2026-12-12 11:05:00' where odtitle = '책다'"));
    }
    grid(W::ByListPage)->checkAll(true);
    window->cancelReceipts(W::ByListPage);
    EXPECT_EQ(dialogs().lastText(),
              QStringLiteral("1 건 입고 취소.\n\n다른 사용자가 먼저 변경하여 처리하지 않은 건: 3 (no: 1, 2, 3)"));
    EXPECT_EQ(stored("select concat(odipgo, '/', odipgoamount) from OrderDetailMng where odtitle = '책가'"),
              QStringLiteral("2026-12-12 11:00:00/1"));
    // A cancel does not read the refused rows again: "책가" still shows no receipt and "책나" still
    // shows the one already taken back. A new search is needed before acting on them.
    EXPECT_EQ(column(W::ByListPage, W::Ipgo), (QStringList{"", "2026-12-10 09:30:00", "", ""}));

    // Delete: the line received meanwhile stays, the one deleted meanwhile is named as not found.
    searchAll();
    {
        SecondConnection other;
        SqlStatement::run(other.db(), QStringLiteral("update OrderDetailMng set odipgo = '2026-12-12 12:00:00', "
                                                     "odipgoamount = 2 where odtitle = '책라'"));
        SqlStatement::run(other.db(), QStringLiteral("delete from OrderDetailMng where odtitle = '책다'"));
    }
    // The search just before picked up the earlier changes, so only what happened after it counts
    // as stale. Row 3 was deleted since then and row 4 received, which gives the two separate
    // reasons in one message.
    for (int row : {3, 4})
        grid(W::ByListPage)->setChecked(row, true);
    dialogs().answerYes();
    window->deleteTicked();
    EXPECT_EQ(dialogs().lastText(),
              QStringLiteral("0 건의 주문목록 삭제처리 완료\n\n다른 사용자가 먼저 변경하여 처리하지 않은 건: 1 (no: 4)"
                             "\n\n해당 주문도서를 찾을 수 없는 건: 1 (no: 3)"));
    EXPECT_EQ(stored("select group_concat(odtitle order by idx) from OrderDetailMng"), QStringLiteral("책가,책나,책라"));
}

// A delete compares the whole line as loaded: a line another user paid, gave a reason or corrected
// after the load stays, is named and shows what is stored; a second delete then takes it.
TEST_F(ReceivingWindowTest, DeleteLeavesALinePaidGivenAReasonOrCorrectedMeanwhile)
{
    // Each change touches a different kind of column, and none of them touches receipt, shipment
    // or supplier. A delete that compared only those would wrongly take all four lines. The ISBN
    // is the same throughout, so the title tells the lines apart.
    const struct {
        const char *title, *change;
    } cases[] = {
        {"책가", "odpayment = '12,000', odpaymentdate = '2026-12-12 00:00:00'"},
        {"책나", "odcause1 = '품절', odcausememo1 = '재입고 미정'"},
        {"책다", "odtitle = '책다 개정판'"},
        {"책라", nullptr}, // left as loaded
    };
    for (const auto &c : cases)
        line("A01", "K1", "목록", "9791100000001", QString::fromUtf8(c.title), "교보문고");
    child<QLineEdit>("Edit4")->setText(QStringLiteral("책"));
    window->searchTitle();
    ASSERT_EQ(column(W::ByListPage, W::Title), (QStringList{"책가", "책나", "책다", "책라"}));
    {
        SecondConnection other;
        for (const auto &c : cases) {
            if (c.change)
                SqlStatement::run(other.db(), QStringLiteral("update OrderDetailMng set %1 where odtitle = '%2'")
                                                  .arg(QString::fromUtf8(c.change), QString::fromUtf8(c.title)));
        }
    }
    grid(W::ByListPage)->checkAll(true);
    dialogs().answerYes();
    window->deleteTicked();
    EXPECT_EQ(dialogs().lastText(),
              QStringLiteral("1 건의 주문목록 삭제처리 완료\n\n다른 사용자가 먼저 변경하여 처리하지 않은 건: 3 (no: 1, 2, 3)"));
    EXPECT_EQ(stored("select group_concat(concat(odtitle, ':', ifnull(odpayment, '-'), ':', ifnull(odcause1, '-'))"
                     " order by idx) from OrderDetailMng"),
              QStringLiteral("책가:12,000:-,책나:-:품절,책다 개정판:-:-"));
    // Unlike a cancel, a refused delete reads the row again, as the new title of "책다" shows. The
    // fresh copy then equals the stored line, and that is what lets the second delete succeed.
    EXPECT_EQ(column(W::ByListPage, W::Title), (QStringList{"책가", "책나", "책다 개정판"}));
    grid(W::ByListPage)->checkAll(true);
    dialogs().answerYes();
    window->deleteTicked();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("3 건의 주문목록 삭제처리 완료"));
    EXPECT_EQ(scalar("select count(*) from OrderDetailMng").toInt(), 0);
}

// A line shipped by another user after the load (never received here: odipgo NULL, odchulgo set)
// keeps its shipment through a receipt cancel and a delete; a line shown as shipped is never
// cancelled and is named.
TEST_F(ReceivingWindowTest, CancelAndDeleteLeaveALineShippedMeanwhile)
{
    line("A01", "K1", "목록", "9791100000001", "책가", "교보문고");
    line("A01", "K1", "목록", "9791100000002", "책나", "교보문고", "2026-12-10 09:30:00");
    line("A01", "K1", "목록", "9791100000003", "책다", "교보문고", "2026-12-10 09:30:00");
    // Shipped before the search, so the window knows about it, unlike the two shipments made
    // below. line() can set odchulgo but not its amount, hence the separate update.
    exec("update OrderDetailMng set odchulgo = '2026-12-11 10:00:00', odchulgoamount = 1 where odtitle = '책다'");
    child<QLineEdit>("Edit4")->setText(QStringLiteral("책"));
    window->searchTitle();
    ASSERT_EQ(column(W::ByListPage, W::Title), (QStringList{"책가", "책나", "책다"}));
    {
        SecondConnection other;
        SqlStatement::run(other.db(), QStringLiteral("update OrderDetailMng set odchulgo = '2026-12-12 11:00:00', "
                                                     "odchulgoamount = 1 where odtitle in ('책가', '책나')"));
    }
    grid(W::ByListPage)->checkAll(true);
    // Row 3 is refused for what the grid itself shows, rows 1 and 2 for what changed since the
    // load. "책가" matters most: its receipt is NULL both before and after, so comparing receipts
    // alone would not notice the shipment.
    window->cancelReceipts(W::ByListPage);
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("0 건 입고 취소.\n\n출고된 도서라 입고 취소하지 않은 건: 1 (no: 3)"
                                                   "\n\n다른 사용자가 먼저 변경하여 처리하지 않은 건: 2 (no: 1, 2)"));
    EXPECT_EQ(stored("select group_concat(concat(odtitle, ':', ifnull(odipgo, '-'), '/', ifnull(odchulgo, '-')) order by idx)"
                     " from OrderDetailMng"),
              QStringLiteral("책가:-/2026-12-12 11:00:00,책나:2026-12-10 09:30:00/2026-12-12 11:00:00,"
                             "책다:2026-12-10 09:30:00/2026-12-11 10:00:00"));
    dialogs().answerYes();
    // The ticks from before the cancel are still set. "책다" goes, because being shipped does not
    // prevent a delete when the line is as it was loaded. The other two still differ from their
    // loaded copies and stay.
    window->deleteTicked();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("1 건의 주문목록 삭제처리 완료\n\n다른 사용자가 먼저 변경하여 처리하지 않은 건: 2 (no: 1, 2)"));
    EXPECT_EQ(stored("select group_concat(odtitle order by idx) from OrderDetailMng"), QStringLiteral("책가,책나"));
}

TEST_F(ReceivingWindowTest, ExportKeepsIsbnDigits)
{
    // The leading zeros are the point: stored as a number, the ISBN would turn into 1100000001.
    line("A01", "K1", "목록", "0001100000001", "한글 제목");
    window->loadNotReceived();
    QTemporaryDir dir;
    for (int page : {int(W::ByListPage), int(W::SupplierPage)}) {
        if (page == W::SupplierPage) {
            tickSupplier(QStringLiteral("교보문고"));
            exec("update OrderDetailMng set odbaljucom = '교보문고'");
            window->searchSuppliers();
        }
        // Messages are cleared on each pass, since the check at the end looks through all of them.
        // Without that, the first page's completion text would still be found on the second pass,
        // where none is expected.
        dialogs().reset();
        const QString path = dir.filePath(QStringLiteral("out%1").arg(page));
        dialogs().answerSaveFile(path);
        window->exportGrid(page);
        // The chosen path has no extension and the file is looked for with ".xlsx", so the export
        // has to add it. Row 1 of the sheet holds the headings and C2 is the ISBN of the first
        // line, which must be of type "s", a string.
        const QJsonObject cells = readWithOpenpyxl(path + QStringLiteral(".xlsx"))["cells"].toObject();
        EXPECT_EQ(cells["C2"].toArray().at(0).toString(), QStringLiteral("s"));
        EXPECT_EQ(cells["C2"].toArray().at(1).toString(), QStringLiteral("0001100000001"));
        EXPECT_EQ(cells["K1"].toArray().at(1).toString(), QStringLiteral("서명"));
        EXPECT_EQ(dialogs().messages().contains(QStringLiteral("엑셀다운로드 완료")), page == W::ByListPage);
    }
}

TEST_F(ReceivingWindowTest, DialogsOpenOnceAndCloseWithTheWindow)
{
    line("A01", "K1", "목록", "9791100000001", "첫째");
    window->loadNotReceived();
    int made = 0;
    int pageSeen = -1;
    QString scanSeen;
    // The maker is replaced by one that returns a plain dialog and notes its arguments, so the
    // window's own handling can be tested apart from the real receiving dialog.
    W::receivingDialogMaker() = [&](W *, int page, const QString &scan) {
        ++made;
        pageSeen = page;
        scanSeen = scan;
        return new QDialog;
    };
    child<QLineEdit>("Edit2")->setText(QStringLiteral("9791100000001"));
    // Return is pressed twice with the same scan. The second press must find the dialog already
    // open and make no other, so the count stays at 1.
    emit child<QLineEdit>("Edit2")->returnPressed();
    emit child<QLineEdit>("Edit2")->returnPressed();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(pageSeen, int(W::ByListPage));
    EXPECT_EQ(scanSeen, QStringLiteral("9791100000001"));
    // A QPointer becomes null when its object is deleted, so it can still be asked after the
    // window has closed.
    QPointer<QDialog> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
            open = d;
    ASSERT_TRUE(open);
    EXPECT_EQ(open->size(), onScreen(open, QSize(1450, 637)));
    EXPECT_TRUE(open->screen()->availableGeometry().contains(open->frameGeometry()));

    // A receipt stored by the dialog shows after the row is read again.
    exec("update OrderDetailMng set odipgo = '2026-12-12 10:00:00', odipgoamount = 1");
    // The row id is the handle a dialog keeps. It survives refreshRow, which updates the same row,
    // but not a reload, as the steps below show.
    const quint64 id = grid(W::ByListPage)->rowId(1);
    window->refreshRow(W::ByListPage, id);
    EXPECT_EQ(grid(W::ByListPage)->cell(W::Ipgo, 1), QStringLiteral("2026-12-12 10:00:00"));
    ASSERT_TRUE(window->lineOf(W::ByListPage, id));
    EXPECT_TRUE(window->lineOf(W::ByListPage, id)->isReceived());
    // A reload makes new rows: the old row id finds nothing, so a dialog holding it writes nothing.
    child<QCheckBox>("CheckBox1")->setChecked(true);
    child<QLineEdit>("Edit1")->setText(QStringLiteral("목록"));
    window->searchLists();
    child<Grid>("AdvColumnGrid1")->checkAll(true);
    window->loadChosenLists();
    // The line is received by now, so CheckBox1 had to be ticked for the reload to bring it back.
    // Two rows could also mean the header and an empty row; the non-null line checked below rules
    // that out.
    ASSERT_EQ(grid(W::ByListPage)->rowCount(), 2);
    EXPECT_EQ(window->lineOf(W::ByListPage, id), nullptr);
    EXPECT_NE(window->lineOf(W::ByListPage, grid(W::ByListPage)->rowId(1)), nullptr);
    // Another page's rows are not this page's.
    EXPECT_EQ(window->lineOf(W::SupplierPage, grid(W::ByListPage)->rowId(1)), nullptr);

    window->close();
    // deleteLater takes effect only when deferred deletes are delivered, and no event loop runs
    // here, so they are sent by hand. Afterwards the dialog may be deleted or merely hidden, and
    // either is accepted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!open || !open->isVisible());
    // The maker outlives the test while its lambda refers to local variables, so it is emptied
    // before they go.
    W::receivingDialogMaker() = {};
}

TEST_F(ReceivingWindowTest, SupplierGridPrintsToPdf)
{
    line("A01", "K1", "목록", "9791100000001", "한글 서명 인쇄", "교보문고");
    tickSupplier(QStringLiteral("교보문고"));
    window->searchSuppliers();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("grid.pdf"));
    // The answer is set up before printing starts, because the handler runs while the modal print
    // dialog is open and printSupplierGrid does not return until then. The file name is prepared
    // inside it, ahead of the click that asks for one.
    dialogs().answerModal([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Print overview"));
        auto *printers = d.findChild<QComboBox *>("cmbPrinter");
        printers->setCurrentIndex(printers->findText(GridPrinter::pdfChoice()));
        dialogs().answerSaveFile(pdf);
        d.findChild<QPushButton *>("btnPrint")->click();
        return d.result();
    });
    window->printSupplierGrid();
    QProcess p;
    // The last "-" sends the text to standard output, and -layout keeps the columns in place. If
    // pdftotext cannot be started, waitForFinished returns false and the test stops there.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("9791100000001"))) << qPrintable(text);
    // Small print loses the blanks between Hangul words.
    // poppler marks the gaps of spaced-out letters with U+0001.
    const QString words = QString(text).remove(QChar(0x01)).remove(QLatin1Char(' '));
    EXPECT_TRUE(words.contains(QStringLiteral("한글서명인쇄"))) << qPrintable(text);
    // The only supplier in the data is 교보문고, so this word can come from nothing but the printed
    // column headings.
    EXPECT_TRUE(text.contains(QStringLiteral("발주처"))) << qPrintable(text);
}
