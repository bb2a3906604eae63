// The new-book windows on the test server, offscreen: the catalogue search and its export, the
// order window reading that export back and ordering it, and the order view by level.
#include "platform/widgets/grid.h"
#include "supply/new_arrival_book_order_window.h"
#include "supply/new_arrival_book_window.h"
#include "supply/supply_windows.h"
#include "tests/support/make_workbook.h"
#include "tests/support/openpyxl_reader.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// A fixed now: it decides which books fall into the date windows and makes the order number known
// beforehand, HD26-0310-140305123.
const QDateTime kNow(QDate(2026, 3, 10), QTime(14, 3, 5, 123));

// The catalogue window over four books, three of them dated up to kNow and one a day later. Each
// test gets its own folder for the workbooks it writes.
class CatalogueTest : public WindowFixture<TfrmNewArrivalbook, SessionFixture> {
protected:
    // Runs before the window is made, so the categories and the login are there when it opens.
    void beforeWindow() override
    {
        clearTables({"BookMng", "BookMng_category", "BookOrder", "CLOCK_KEYS"});
        exec("insert into BookMng_category (category1, category2, category3) values ('소설', '한국소설', '장편'),"
             " ('인문', '한국소설', '단편')");
        // Newest first: 10,000, 20,000, then a cheap one after the cap.
        exec("insert into BookMng (isbn, title, author, pub, pubdate, price, category1, category2, category3, bookintro)"
             " values ('9788983972200', '첫째 책', '홍길동', '가출판', '20260310', 10000, '소설', '한국소설', '장편', '소개'),"
             " ('8983972181', '둘째 책', '김작가', '나출판', '2026-03-05', 20000, '인문', '한국소설', '단편', ''),"
             " ('9788983972202', '셋째 책', '이작가', '다출판', '2026-03-01', 5000, NULL, NULL, NULL, ''),"
             " ('9788983972201', '미래 책', '박작가', '라출판', '20260311', 1, NULL, NULL, NULL, '')");
        // The office code A01 comes back as the ordering office on the orders stored further down.
        login(QStringLiteral("A01"), QStringLiteral("5"), QStringLiteral("kim"));
        // Clears the messages so far, since a test counts them from here.
        dialogs().reset();
    }
    void SetUp() override
    {
        // The window exists only after the base has set up, and not at all if that failed, so the
        // clock is set last and only on a window that is there.
        WindowFixture::SetUp();
        if (window)
            window->setClock([] { return kNow; });
    }
    // The titles from row 1 on, as row 0 is the header. An empty result still has one blank row
    // and therefore gives one empty text, not an empty list.
    QStringList listed() const
    {
        QStringList out;
        for (int r = 1; r < window->grid()->rowCount(); ++r)
            out.append(window->grid()->cell(TfrmNewArrivalbook::Title, r));
        return out;
    }
    QString label(const char *name) const { return child<QLabel>(name)->text(); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(CatalogueTest, ChecksInOrderWithFocus)
{
    const char *const boxes[] = {"Isbn", "Title", "Author", "Pub", "Price", "Category"};
    const char *const messages[] = {"ISBN을 입력해주세요!", "서명을 입력해주세요!", "저자명을 입력해주세요!",
                                    "출판사명을 입력해주세요!", "설정금액을 입력해주세요!", "최소한 분류1은 선택하세요."};
    // With every condition ticked and every box empty, each search stops at the first box that
    // fails, so the messages show the order of the checks.
    for (const char *b : boxes)
        child<QCheckBox>(QStringLiteral("chk") + QLatin1String(b))->setChecked(true);
    window->activateWindow();
    // Each round fails twice on the same box, once empty and once with blanks, and then fills it
    // so that the next round reaches the next check. The category has no text box and fails once:
    // 5 × 2 + 1 = 11 messages.
    for (int i = 0; i < 6; ++i) {
        window->search();
        EXPECT_EQ(dialogs().lastText(), QString::fromUtf8(messages[i]));
        if (i < 5) {
            QLineEdit *box = child<QLineEdit>(QStringLiteral("ed") + QLatin1String(boxes[i]));
            EXPECT_EQ(window->focusWidget(), box) << boxes[i];
            box->setText(QStringLiteral("   ")); // blanks alone count as empty
            window->search();
            EXPECT_EQ(dialogs().lastText(), QString::fromUtf8(messages[i]));
            // The price box gets a number, the others any text.
            box->setText(i == 4 ? QStringLiteral("1") : QStringLiteral("x"));
        }
    }
    EXPECT_EQ(dialogs().messages().size(), 11);
}

TEST_F(CatalogueTest, CapFootersCategoriesAndDates)
{
    window->search();
    EXPECT_EQ(listed(), QStringList({"첫째 책", "둘째 책", "셋째 책"})); // the future one is left out
    EXPECT_EQ(window->grid()->cell(TfrmNewArrivalbook::No, 3), QStringLiteral("3"));
    // Prices are shown with separators, while the date is shown as it is stored.
    EXPECT_EQ(window->grid()->cell(TfrmNewArrivalbook::Price, 2), QStringLiteral("20,000"));
    EXPECT_EQ(window->grid()->cell(TfrmNewArrivalbook::PubDate, 2), QStringLiteral("2026-03-05"));
    // 10,000 + 20,000 + 5,000; the future book's price of 1 is not in the sum.
    EXPECT_EQ(label("lblTotalSum"), QStringLiteral("35,000"));
    EXPECT_EQ(label("lblResultCount"), QStringLiteral("3"));
    // The footers for ticked rows follow each tick without a new search: 10,000 + 20,000.
    window->grid()->setChecked(1, true);
    window->grid()->setChecked(2, true);
    EXPECT_EQ(label("lblCheckedCount"), QStringLiteral("2"));
    EXPECT_EQ(label("lblCheckedSum"), QStringLiteral("30,000"));

    // With 29,999 the second book would bring the total to 30,000, so the list ends after the
    // first. The third book would fit, at 15,000, but nothing after the first refusal is taken.
    // With 9,999 even the first book is refused.
    struct {
        const char *cap;
        QStringList titles;
        const char *total;
    } caps[] = {
        {"30000", {"첫째 책", "둘째 책"}, "30,000"}, // equal: allowed, and the cheap one after is not looked at
        {"29999", {"첫째 책"}, "10,000"},
        {"9999", {}, "0"},
    };
    child<QCheckBox>("chkPrice")->setChecked(true);
    for (const auto &c : caps) {
        // Reset for each cap, so the message checked after the loop can only come from the last
        // one, which finds nothing.
        dialogs().reset();
        child<QLineEdit>("edPrice")->setText(QLatin1String(c.cap));
        window->search();
        // Nothing listed leaves one empty row.
        EXPECT_EQ(listed(), c.titles.isEmpty() ? QStringList({QString()}) : c.titles) << c.cap;
        EXPECT_EQ(label("lblTotalSum"), QLatin1String(c.total));
        // A new search also takes away the ticks set before it.
        EXPECT_EQ(label("lblCheckedCount"), QStringLiteral("0"));
    }
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("검색결과가 없습니다. "));
    // The header and the one blank row.
    EXPECT_EQ(window->grid()->rowCount(), 2);
    child<QCheckBox>("chkPrice")->setChecked(false);

    // The category cascade: level 3 by level 2 alone.
    QComboBox *c1 = child<QComboBox>("cbCategory1");
    QComboBox *c2 = child<QComboBox>("cbCategory2");
    QComboBox *c3 = child<QComboBox>("cbCategory3");
    ASSERT_EQ(c1->count(), 2);
    c1->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it to have the next list filled.
    emit c1->activated(0);
    ASSERT_EQ(c2->count(), 1);
    c2->setCurrentIndex(0);
    emit c2->activated(0);
    // Two entries although only one of them lies under 소설: 단편 is offered because it stands under
    // 한국소설 elsewhere.
    EXPECT_EQ(c3->count(), 2);
    child<QCheckBox>("chkCategory")->setChecked(true);
    // The second book has the same level 2 but lies under 인문, so level 1 keeps it out of the
    // search.
    window->search();
    EXPECT_EQ(listed(), QStringList({"첫째 책"}));
    child<QCheckBox>("chkCategory")->setChecked(false);

    // "임의설정" enables the pickers and reaches the future.
    auto *custom = window->findChild<QAbstractButton *>(QStringLiteral("rbPubDate3"));
    // The pickers are off as long as a fixed window is chosen.
    EXPECT_FALSE(child<QDateEdit>("dtpPubDateFrom")->isEnabled());
    custom->setChecked(true);
    EXPECT_TRUE(child<QDateEdit>("dtpPubDateFrom")->isEnabled());
    child<QDateEdit>("dtpPubDateFrom")->setDate(QDate(2026, 3, 11));
    child<QDateEdit>("dtpPubDateTo")->setDate(QDate(2026, 3, 31));
    window->search();
    EXPECT_EQ(listed(), QStringList({"미래 책"}));
    // Back to a fixed window, which also turns the pickers off again. The ISBN search below needs
    // it, as its book is dated 5 March and the pickers start at the 11th.
    window->findChild<QAbstractButton *>(QStringLiteral("rbPubDate0"))->setChecked(true);
    EXPECT_FALSE(child<QDateEdit>("dtpPubDateTo")->isEnabled());

    // ISBN in either form.
    child<QCheckBox>("chkIsbn")->setChecked(true);
    // The book is stored under its ten-digit form; the thirteen digits typed, with blanks around
    // them, must still find it.
    child<QLineEdit>("edIsbn")->setText(QStringLiteral(" 9788983972187 "));
    window->search();
    EXPECT_EQ(listed(), QStringList({"둘째 책"}));
}

TEST_F(CatalogueTest, ExportReadBackAndOrdered)
{
    window->search();
    // Rows 1 and 3 are ticked and row 2 is skipped, so the sheet shows whether ticked rows are
    // written without a gap.
    window->grid()->setChecked(1, true);
    window->grid()->setChecked(3, true);
    const QString path = dir.filePath(QStringLiteral("catalogue.xlsx"));
    // The name is given without an ending, and the export must add .xlsx for the file to be found
    // under path.
    dialogs().answerSaveFile(dir.filePath(QStringLiteral("catalogue")));
    window->exportChecked();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("엑셀다운로드 완료"));
    const QJsonObject cells = readWithOpenpyxl(path)[QStringLiteral("cells")].toObject();
    EXPECT_EQ(cells[QStringLiteral("B1")].toArray().at(1).toString(), QStringLiteral("ISBN"));
    // Each cell is read as a type and a value; "s" is text, which keeps a spreadsheet from
    // treating the ISBN as a number.
    EXPECT_EQ(cells[QStringLiteral("B2")].toArray(), QJsonArray({"s", "9788983972200"}));
    EXPECT_EQ(cells[QStringLiteral("C3")].toArray().at(1).toString(), QStringLiteral("셋째 책"));
    // Without the separator the grid shows, since the order window refuses a price such as 10,000
    // when it reads the sheet back.
    EXPECT_EQ(cells[QStringLiteral("G2")].toArray().at(1).toString(), QStringLiteral("10000"));
    EXPECT_EQ(cells[QStringLiteral("H2")].toArray().at(1).toString(), QStringLiteral("소설"));
    // The header and two books fill rows 1 to 3.
    EXPECT_FALSE(cells.contains(QStringLiteral("A4")));

    // Again onto the same name: asked first; "no" leaves the file.
    dialogs().answerSaveFile(path);
    dialogs().answerNo();
    // With nothing ticked, an export that went ahead in spite of the "no" would leave only the
    // header. Row 3 still being there proves that the file was not touched.
    window->grid()->checkAll(false);
    window->exportChecked();
    EXPECT_TRUE(readWithOpenpyxl(path)[QStringLiteral("cells")].toObject().contains(QStringLiteral("B3")));
    dialogs().answerSaveFile(path);
    dialogs().answerYes();
    window->exportChecked();
    const QJsonObject header = readWithOpenpyxl(path)[QStringLiteral("cells")].toObject();
    EXPECT_TRUE(header.contains(QStringLiteral("B1")));
    EXPECT_FALSE(header.contains(QStringLiteral("B2"))); // nothing ticked: the header alone

    // The first export with quantities in H goes to the order window.
    window->grid()->setChecked(1, true);
    window->grid()->setChecked(3, true);
    dialogs().answerSaveFile(path);
    dialogs().answerYes();
    window->exportChecked();
    QProcess py;
    // In the catalogue column H is the first category, in an order list it is the quantity. The
    // script writes 3 and 2 over it, as a user would before ordering.
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QStringLiteral("import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1]); ws = wb.active\n"
                                                   "ws['H2'] = 3; ws['H3'] = 2\nwb.save(sys.argv[1])\n"),
              path});
    // If the script did not run to its end, H would still hold category text and the order could
    // not be checked, so the test stops here.
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0);
    // The delivering offices are read while the window is being made. The variable is therefore
    // set just around that line and does not reach other tests.
    qputenv("MOSSBANK_NEWBOOK_NAPPUM", "nappum1, B02");
    auto *order = new TfrmNewArrivalbookOrder;
    qunsetenv("MOSSBANK_NEWBOOK_NAPPUM");
    order->setClock([] { return kNow; });
    order->show();
    order->loadListFile(path);
    EXPECT_EQ(order->findChild<QLabel *>(QStringLiteral("lblOrderCount"))->text(), QStringLiteral("2"));
    // 10,000 × 3 + 5,000 × 2.
    EXPECT_EQ(order->findChild<QLabel *>(QStringLiteral("lblOrderSum"))->text(), QStringLiteral("40,000"));
    EXPECT_EQ(order->findChild<QComboBox *>(QStringLiteral("cbNappum"))->currentText(), QStringLiteral("nappum1"));
    order->order();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("주문완료!"));
    // One number for both lines, taken from kNow. The date written as 2026-03-01 is stored as
    // 20260301, the ordering office is that of the login and the delivering office is the first in
    // the setting.
    EXPECT_EQ(scalar("select group_concat(concat_ws('/', orderno, isbn, title, pubdate, price, orderamount,"
                     " orderofficecode, nappumofficecode, status) order by idx separator '|') from BookOrder")
                  .toString(),
              QStringLiteral("HD26-0310-140305123/9788983972200/첫째 책/20260310/10000/3/A01/nappum1/주문|"
                             "HD26-0310-140305123/9788983972202/셋째 책/20260301/5000/2/A01/nappum1/주문"));
    // Ordered again: a new number.
    order->order();
    EXPECT_EQ(scalar("select count(distinct orderno) from BookOrder").toInt(), 2);
    // The test made this window itself; the fixture knows only the catalogue window.
    delete order;
}

namespace {

// The order window with no delivering offices set, which the last part of the test relies on.
class OrderWindowTest : public WindowFixture<TfrmNewArrivalbookOrder, SessionFixture> {
protected:
    void beforeWindow() override
    {
        clearTables({"BookOrder", "CLOCK_KEYS"});
        login(QStringLiteral("A01"), QStringLiteral("5"), QStringLiteral("kim"));
        dialogs().reset();
    }
    // Writes the rows below the header of an order list and returns the path. Each call makes a
    // new file, so a later list does not overwrite an earlier one.
    QString sheet(const QList<QStringList> &rows)
    {
        const QString path = dir.filePath(QStringLiteral("order%1.xlsx").arg(++sheets));
        QList<QStringList> all{{"연번", "ISBN", "서명", "저자", "출판사", "출판일", "가격", "수량"}};
        all += rows;
        // An EXPECT, because GoogleTest's ASSERT macros return without a value and cannot be used
        // in a function that returns a path.
        EXPECT_TRUE(makeWorkbook(path, all));
        return path;
    }
    QTemporaryDir dir;
    int sheets = 0;
};

} // namespace

TEST_F(OrderWindowTest, BadLoadKeepsOrderingOffAndNoOfficeStoresNothing)
{
    QPushButton *orderButton = button("btnOrder");
    // Ordering is off until a list has been loaded.
    EXPECT_FALSE(orderButton->isEnabled());
    window->loadListFile(sheet({{"1", "9788983972187", "가", "", "", "2016-10-19", "n:100", "n:2"},
                                {"2", "", "나", "", "", "", "", ""},
                                {"3", "", "다", "", "", "", "n:5", "n:1"}}));
    EXPECT_TRUE(orderButton->isEnabled());
    // 100 × 2 + 0 + 5 × 1: the second row has neither price nor quantity and counts as nothing,
    // but it is accepted.
    EXPECT_EQ(child<QLabel>("lblOrderSum")->text(), QStringLiteral("205"));
    // A shorter list that fails at its second row: the old rows are gone, ordering is off.
    window->loadListFile(sheet({{"1", "", "라", "", "", "", "n:100", "n:1"}, {"2", "", "마", "", "", "", "12.5", "n:1"}}));
    EXPECT_TRUE(dialogs().lastText().startsWith(QStringLiteral("작업이 취소되었습니다. Data확인요망-")))
        << dialogs().lastText().toStdString();
    EXPECT_TRUE(dialogs().lastText().contains(QStringLiteral("2번째 줄 가격: 12.5")));
    EXPECT_FALSE(orderButton->isEnabled());
    // The first row of the failed list was good, worth 100, yet the sum is 0: a list is taken
    // whole or not at all.
    EXPECT_EQ(child<QLabel>("lblOrderSum")->text(), QStringLiteral("0"));
    // Column 2 holds the title. 다 was in the third row of the earlier list, beyond the two rows of
    // the new one, so it would still show if the old rows were only written over.
    for (int r = 1; r < window->grid()->rowCount(); ++r)
        EXPECT_NE(window->grid()->cell(2, r), QStringLiteral("다"));

    // No delivering office set: said, nothing stored.
    window->loadListFile(sheet({{"1", "", "바", "", "", "", "", ""}}));
    // A good load after a failed one turns ordering on again; without that, order() below would
    // not be a fair test of the missing office.
    ASSERT_TRUE(orderButton->isEnabled());
    EXPECT_EQ(child<QComboBox>("cbNappum")->count(), 0);
    window->order();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("납품처가 설정되지 않았습니다."));
    EXPECT_EQ(scalar("select count(*) from BookOrder").toInt(), 0);
    // The office is checked before an order number is reserved, so a refused order uses up no
    // number.
    EXPECT_EQ(scalar("select count(*) from CLOCK_KEYS").toInt(), 0);
}

namespace {

// The order view over three orders between the offices A, B and C, opened by office B.
class OrderViewTest : public WindowFixture<TfrmNewArrivalbookOrderView, SessionFixture> {
protected:
    void beforeWindow() override
    {
        clearTables({"BookOrder"});
        // A orders from B, C orders from B, B orders from A.
        exec("insert into BookOrder (orderno, isbn, title, author, pub, price, orderamount, orderofficecode,"
             " nappumofficecode, status, regdate) values"
             " ('HD1', '9788983972187', 'A→B', '저자', '가출판', 100, 1, 'A', 'B', '주문', '2026-03-10 23:30:00'),"
             " ('HD2', '8983972181', 'C→B', '저자', '%출판', 200, 2, 'C', 'B', '주문', '2026-03-11 09:00:00'),"
             " ('HD3', '9788983972200', 'B→A', '저자', '나출판', 300, 3, 'B', 'A', '주문', '2026-03-12 09:00:00')");
        // Login and setting come before the window is made, as it fills its list of offices when
        // it opens. The level is a member with a default of 5.
        login(QStringLiteral("B"), level, QStringLiteral("kim"));
        qputenv("MOSSBANK_NEWBOOK_NAPPUM", "B");
        dialogs().reset();
    }
    void TearDown() override
    {
        // The environment belongs to the whole test process, so the setting is taken back for the
        // tests that expect none.
        qunsetenv("MOSSBANK_NEWBOOK_NAPPUM");
        WindowFixture::TearDown();
    }
    QStringList listed() const
    {
        QStringList out;
        for (int r = 1; r < window->grid()->rowCount(); ++r)
            out.append(window->grid()->cell(TfrmNewArrivalbookOrderView::Title, r));
        return out;
    }
    // The names in the list of ordering offices, in the order shown; tests tick an office by its
    // place there.
    QStringList offices() const
    {
        QStringList out;
        for (int i = 0; i < window->offices()->count(); ++i)
            out.append(window->offices()->item(i)->text());
        return out;
    }
    QString level = QStringLiteral("5");
};

} // namespace

TEST_F(OrderViewTest, LevelsChecksTicksAndHiding)
{
    // The list is filled without a search: A and C are the offices that order from B.
    EXPECT_EQ(offices(), QStringList({"A", "C"}));
    window->search();
    EXPECT_EQ(listed(), QStringList({"A→B", "C→B"}));
    EXPECT_EQ(child<QLabel>("lblResultCount")->text(), QStringLiteral("2"));

    // Checks on the boxes as typed, in order.
    const char *const boxes[] = {"Isbn", "Title", "Author", "Pub"};
    const char *const messages[] = {"ISBN을 입력해주세요!", "서명을 입력해주세요!", "저자명을 입력해주세요!",
                                    "출판사명명을 입력해주세요!"};
    for (const char *b : boxes)
        child<QCheckBox>(QStringLiteral("chk") + QLatin1String(b))->setChecked(true);
    // Unlike in the catalogue window, a single blank is enough to pass a check here, so each round
    // makes just one message and the next round reaches the next box.
    for (int i = 0; i < 4; ++i) {
        window->search();
        EXPECT_EQ(dialogs().lastText(), QString::fromUtf8(messages[i]));
        child<QLineEdit>(QStringLiteral("ed") + QLatin1String(boxes[i]))->setText(QStringLiteral(" "));
    }
    // Blanks pass the check and are trimmed away in the search: every row "contains" "".
    child<QCheckBox>("chkIsbn")->setChecked(false);
    window->search();
    EXPECT_EQ(listed(), QStringList({"A→B", "C→B"}));
    // The sign is searched for as it stands. As a wildcard it would list both orders, but only one
    // publisher has it in its name.
    child<QLineEdit>("edPub")->setText(QStringLiteral("%"));
    window->search();
    EXPECT_EQ(listed(), QStringList({"C→B"}));
    EXPECT_EQ(child<QLabel>("lblResultCount")->text(), QStringLiteral("1"));
    child<QCheckBox>("chkPub")->setChecked(false);
    child<QCheckBox>("chkOrderDate")->setChecked(true);
    // The range ends on 10 March. The order placed that day at 23:30 is in, the one from the next
    // morning is out.
    child<QDateEdit>("dtpOrderDateFrom")->setDate(QDate(2026, 3, 1));
    child<QDateEdit>("dtpOrderDateTo")->setDate(QDate(2026, 3, 10));
    window->search();
    EXPECT_EQ(listed(), QStringList({"A→B"})); // placed late on the last day

    // Ticks ignore the filters and leave the count.
    window->offices()->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(listed(), QStringList({"C→B"}));
    window->offices()->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(listed(), QStringList({"A→B", "C→B"}));
    // The label keeps the 1 of the last search while the grid shows two rows.
    EXPECT_EQ(child<QLabel>("lblResultCount")->text(), QStringLiteral("1"));

    // "엑셀 출력" into an existing workbook: appended above its rows.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orders.xlsx"));
    ASSERT_TRUE(makeWorkbook(path, {{"old"}}));
    dialogs().answerSaveFile(path);
    window->exportExcel();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("엑셀다운로드 완료"));
    const QJsonObject book = readWithOpenpyxl(path);
    // The workbook that was there is kept and now has two sheets; the orders are read from the one
    // with index 1.
    EXPECT_EQ(book[QStringLiteral("sheets")].toArray().size(), 2);
    const QJsonObject cells = readWithOpenpyxl(path, 1)[QStringLiteral("cells")].toObject();
    // The ISBN is text here as well.
    EXPECT_EQ(cells[QStringLiteral("C2")].toArray(), QJsonArray({"s", "9788983972187"}));

    // With the last tick gone the grid is emptied down to its one blank row; it does not go back
    // to the result of the last search.
    window->offices()->item(0)->setCheckState(Qt::Unchecked);
    window->offices()->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(window->grid()->rowCount(), 2);
    EXPECT_TRUE(listed() == QStringList({QString()}));

    // Closing hides: the opener shows the same window with its rows.
    window->offices()->item(1)->setCheckState(Qt::Checked);
    window->close();
    // The window pointer turns null when the window is deleted, so this shows that closing only
    // hid it.
    EXPECT_FALSE(window.isNull());
    WindowOpeners openers;
    registerSupplyWindows(openers);
    ASSERT_TRUE(openers.contains(QStringLiteral("N12")));
    // Had the opener made a second window, the one held here would have stayed hidden.
    openers.find(QStringLiteral("N12"))();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(listed(), QStringList({"C→B"}));
}

// The same orders and expectations as in the store test, now through the login, the list of
// offices and the grid.
TEST_F(OrderViewTest, EveryLevel)
{
    struct {
        const char *level, *office;
        QStringList search, offices;
    } cases[] = {
        {"3", "A", {"A→B"}, {"B"}},
        {"5", "B", {"A→B", "C→B"}, {"A", "C"}},
        {"9", "A", {"A→B", "C→B", "B→A"}, {"A", "B", "C"}},
        {"8", "B", {"A→B", "C→B"}, {"A", "C"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        // The level and office count from the moment the window is made, so each case closes the
        // old window, logs in and then makes a new one. It is put into the fixture's pointer
        // because listed() and offices() read from there.
        closeWindow();
        login(QLatin1String(c.office), QLatin1String(c.level), QStringLiteral("kim"));
        window = new TfrmNewArrivalbookOrderView;
        // The setting stays B in every case. The level 3 row still goes by A, so there the office
        // of the login decides.
        EXPECT_EQ(offices(), c.offices);
        window->search();
        EXPECT_EQ(listed(), c.search);
    }
}

// Needs neither a server nor a login: the openers are only registered and looked up by name, and
// no window is made.
TEST(NewBookOpeners, EveryItemHasItsWindow)
{
    WindowOpeners openers;
    registerSupplyWindows(openers);
    for (const char *name : {"N64", "N4", "N12"})
        EXPECT_TRUE(openers.contains(QLatin1String(name))) << name;
}
