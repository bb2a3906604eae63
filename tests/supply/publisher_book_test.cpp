// The publisher's book registration and stock windows on the test server, offscreen: lists read
// from workbooks and saved, bad cells refused before anything is written, the stock search's
// filters and scope, the print, the export and the quotation partner window's ticked count.
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_printer.h"
#include "supply/publisher_book_windows.h"
#include "supply/supplier_register_window.h"
#include "supply/supply_windows.h"
#include "tests/support/make_workbook.h"
#include "tests/support/openpyxl_reader.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// The texts of the message boxes shown, questions and choosers left out.
QStringList boxes()
{
    // Tests compare the whole list, so an extra box fails them just as a missing one does.
    QStringList texts;
    for (const ShownDialog &d : scriptedDialogs().shown())
        if (d.kind == DialogKind::Message)
            texts << d.text;
    return texts;
}

// Grid columns count from 1 and these lists from 0: the title is cell(3, r) in the grid but index
// 2 here. Rows handed to load() follow this order.
const QStringList kSheetHeader{"no", "ISBN", "서명", "저자", "출판사", "출판일", "가격", "수량", "상태", "책소개", "목차", "저자소개"};

// The tests work on an empty BookMng as user pub1 of office P01, the id and officecode that the
// first test reads back from the stored row.
class RegBookTest : public WindowFixture<TfrmRegBook, SessionFixture> {
protected:
    void beforeWindow() override
    {
        // Emptying the table first lets the tests expect absolute row counts, such as 4 after two
        // saves or 0 after a refusal.
        clearTables({"BookMng"});
        login(QStringLiteral("P01"), QStringLiteral("5"), QStringLiteral("pub1"));
        dialogs().reset();
    }
    Grid *grid() const { return window->grid(); }
    // Puts the header row above the given rows, writes them as a workbook and has the window read
    // it. A failed ASSERT_TRUE leaves only this function: the calling test goes on, with the grid
    // as it was.
    void load(const QList<QStringList> &rows)
    {
        // The counter gives each call a file of its own, list1.xlsx, list2.xlsx and so on, so a
        // test that loads repeatedly does not overwrite a workbook it has already used.
        const QString path = dir.filePath(QStringLiteral("list%1.xlsx").arg(++sheets));
        QList<QStringList> all{kSheetHeader};
        all += rows;
        ASSERT_TRUE(makeWorkbook(path, all));
        window->loadList(path);
    }
    // The queries join several columns into one text, so a single comparison covers a whole row.
    QString stored(const QString &sql) { return scalar(sql).toString(); }
    QTemporaryDir dir;
    int sheets = 0;
};

} // namespace

TEST_F(RegBookTest, TickedRowsAreStoredAsTheCatalogueKeepsThem)
{
    // The emoji takes two UTF-16 units, so the length is 199 + 2 + 49 = 250 and the pair fills
    // units 200 and 201. A plain cut after 200 units would leave half a pair; the expected stored
    // length is 199 characters.
    const QString title250 = QString(199, QChar(u'가')) + QStringLiteral("😀") + QString(49, QChar(u'나'));
    load({
        {"1", " 978-89-8397-218-7 ", "  한글 서명  ", " 홍길동 ", "출판사", " 2024-03-05 ", "12000", "3", " 품절", "소개", "목차", "저자"},
        {"2", "8983972181", title250, "", "", "", "", "", "", "", "", ""},
        {"3", "9791111111111", "안 고른 책", "", "", "", "100", "1", "", "", "", ""},
    });
    // Row 0 is the header, so three books make four rows and the first book is row 1.
    ASSERT_EQ(grid()->rowCount(), 4);
    EXPECT_FALSE(grid()->isChecked(1));
    // The third book stays unticked. The row counts further down would show it if it were stored.
    grid()->setChecked(1, true);
    grid()->setChecked(2, true);
    window->save();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("저장완료!")});
    // The lowest idx is the first ticked book. Blanks around the ISBN, title, author and date are
    // gone, while the status keeps its leading blank. concat_ws skips NULL values, which would
    // hide an unset category1, so ifnull spells it out.
    EXPECT_EQ(stored("select group_concat(concat_ws('|', isbn, title, author, pub, pubdate, price, amount, status, bookintro,"
                     " bookindex, bookauthorintro, id, officecode, ifnull(category1, 'NULL')) order by idx separator '/')"
                     " from BookMng where idx = (select min(idx) from BookMng)"),
              QStringLiteral("9788983972187|한글 서명|홍길동|출판사|2024-03-05|12000|3| 품절|소개|목차|저자|pub1|P01|NULL"));
    // Empty price and amount cells are stored as 0, and an empty date as an empty text. The last
    // two fields tell that from NULL: a NULL date would be skipped by concat_ws and the text would
    // end in "|0|0|1" instead of "|0|0||0".
    EXPECT_EQ(stored("select concat_ws('|', isbn, char_length(title), price, amount, pubdate, pubdate is null) from BookMng"
                     " where idx = (select max(idx) from BookMng)"),
              QStringLiteral("8983972181|199|0|0||0"))
        << "the cut does not split the pair";
    // The two rows of one save share a single registration time. This is checked before the second
    // save, which may bring a time of its own.
    EXPECT_EQ(scalar("select count(distinct regdate) from BookMng").toInt(), 1);

    // Saved again: every book twice, nothing looked up.
    window->save();
    // Two ticked books saved twice make 4. The ticks therefore outlast a save, and an ISBN that is
    // already stored is no obstacle.
    EXPECT_EQ(scalar("select count(*) from BookMng").toInt(), 4);
}

TEST_F(RegBookTest, ABadCellRefusesTheWholeSaveNamingRowAndColumn)
{
    // A null reason marks the overlong status, whose cell text and expected message are built in
    // the loop.
    struct Case {
        int col; // grid column, 1-12
        const char *text;
        const char *reason;
    };
    // Whole numbers are wanted: a fraction, a thousands comma, a trailing letter and a minus sign
    // are refused. 3000000000 is all digits but above 2147483647, the largest signed 32-bit value.
    // The message quotes the cell untrimmed, so " -1000" appears after two blanks.
    const Case cases[] = {
        {7, "12.5", "2번째 줄 가격: 12.5"},
        {7, "12,000", "2번째 줄 가격: 12,000"},
        {8, "12a", "2번째 줄 수량: 12a"},
        {7, "3000000000", "2번째 줄 가격: 3000000000"},
        // A negative stock would be found by neither "유" nor "무".
        {8, "-5", "2번째 줄 수량: -5"},
        {7, " -1000", "2번째 줄 가격:  -1000"},
        {9, "", nullptr},
    };
    for (const Case &c : cases) {
        // Apart from the replaced cell the row is acceptable, so a refusal can come only from that
        // cell.
        QStringList bad{"2", "9788983972187", "책", "", "", "", "1000", "1", "", "", "", ""};
        // col is a grid column, counted from 1: 7 changes bad[6], the price.
        bad[c.col - 1] = QString::fromUtf8(c.text);
        if (!c.reason)
            bad[8] = QString(51, QLatin1Char('x')); // over the status column
        // The good book comes first, so the expected count of 0 also shows that a row ahead of the
        // bad one is not written.
        load({{"1", "9791111111111", "좋은 책", "", "", "", "100", "1", "", "", "", ""}, bad});
        // Loading leaves the new rows unticked, so they are ticked again in each round.
        grid()->checkAll(true);
        dialogs().reset();
        window->save();
        // The overlong status is named by its column title and quoted in full, all 51 characters.
        const QString reason = c.reason ? QString::fromUtf8(c.reason) : QStringLiteral("2번째 줄 상태(품절..): ") + bad[8];
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("입력실패.\n\n") + reason}) << c.text;
        EXPECT_EQ(scalar("select count(*) from BookMng").toInt(), 0) << c.text;
    }
}

TEST_F(RegBookTest, ARowTheServerRefusesStoresNoneOfTheList)
{
    // A run that stopped before its own clean-up would leave the trigger on the table, and the
    // CREATE below would then fail.
    exec("DROP TRIGGER IF EXISTS t_bookmng_refuse");
    // Only the title of the third book is refused. The two before it are acceptable to the server,
    // so a final count of 0 means their inserts were undone or did not happen.
    exec("CREATE TRIGGER t_bookmng_refuse BEFORE INSERT ON BookMng FOR EACH ROW BEGIN IF NEW.title = '거부'"
         " THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'row refused'; END IF; END");
    load({{"1", "9791111111111", "첫 책", "", "", "", "", "", "", "", "", ""},
          {"2", "9791111111112", "둘째 책", "", "", "", "", "", "", "", "", ""},
          {"3", "9791111111113", "거부", "", "", "", "", "", "", "", "", ""}});
    grid()->checkAll(true);
    window->save();
    // Dropped ahead of the checks: a failing ASSERT_EQ leaves the test at once, and the trigger
    // would stay on the table for later runs.
    exec("DROP TRIGGER IF EXISTS t_bookmng_refuse");
    // An assertion that ends the test, because first() below must not be called on an empty list.
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().startsWith(QStringLiteral("입력실패.\n\n"))) << boxes().first().toStdString();
    // The server's own message text has to reach the user.
    EXPECT_TRUE(boxes().first().contains(QStringLiteral("row refused"))) << boxes().first().toStdString();
    EXPECT_EQ(scalar("select count(*) from BookMng").toInt(), 0);
}

TEST_F(RegBookTest, ANewListStartsFromAnEmptyGrid)
{
    load({{"1", "9791111111111", "첫 책", "", "", "", "", "", "", "", "", ""},
          {"2", "9791111111112", "둘째 책", "", "", "", "", "", "", "", "", ""}});
    // Ticks set on the first list must not carry over to the rows of the next one, which the
    // checkedCount below tests.
    grid()->checkAll(true);
    load({{"1", "9791111111113", "새 책", "", "", "", "", "", "", "", "", ""}});
    // The header and one book: the second row of the longer first list is gone.
    ASSERT_EQ(grid()->rowCount(), 2);
    EXPECT_EQ(grid()->cell(3, 1), QStringLiteral("새 책"));
    EXPECT_EQ(grid()->checkedCount(), 0);
    window->save();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("업로드 할 데이타를 체크해주세요!"));

    // An unreadable file leaves nothing of the list before.
    const QString broken = dir.filePath(QStringLiteral("broken.xlsx"));
    // The name ends in .xlsx but the content is plain text, so reading fails on the content and
    // not on a missing file.
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    // Closing writes the buffered bytes out before the window opens the file.
    f.close();
    // Ticked again so that the zero count after the failed load shows a cleared grid, not one that
    // had no ticks to begin with.
    grid()->checkAll(true);
    window->loadList(broken);
    EXPECT_TRUE(dialogs().lastText().startsWith(QStringLiteral("작업이 취소되었습니다. Data확인요망-")));
    EXPECT_EQ(grid()->checkedCount(), 0);
    EXPECT_EQ(grid()->cell(3, 1), QString());
}

namespace {

// Runs the stock window against five fixed books. The expected results name them by idx, which the
// insert sets explicitly.
class StockTest : public WindowFixture<TfrmStockPubMng, SessionFixture> {
protected:
    void beforeWindow() override
    {
        clearTables({"BookMng", "BALJUCOM"});
        // The date key both writers' forms are compared by.
        exec("ALTER TABLE BookMng ADD COLUMN IF NOT EXISTS pubdate_key VARCHAR(8) AS "
             "(LEFT(REGEXP_REPLACE(IFNULL(pubdate, ''), '[^0-9]', ''), 8)) STORED");
        // Books 1 and 2 are one title under its ISBN-13 and ISBN-10, with the date written in two
        // ways and the status empty in one and NULL in the other. Book 4 repeats the ISBN, author
        // and date of book 1 for office Q02, so a search that ignored the company would return it.
        // The registration times of books 2 and 3 lie one second apart across midnight, which
        // tests both ends of a day range.
        exec("insert into BookMng (idx, isbn, title, author, pub, pubdate, price, amount, status, officecode, regdate) values"
             " (1, '9788983972187', '바람의 책', '김작가', '가출판', '2024-03-05', 1000, 0, '', 'P01', '2026-01-10 09:00:00'),"
             " (2, '8983972181', '50%_할인 책', '이작가', '가출판', '20240320', 2000, 3, NULL, 'P01', '2026-01-11 23:59:59'),"
             " (3, '9791111111111', '바다의 책', '김작가', '가출판', '2024-04-01', 3000, 10, '품절', 'P01', '2026-01-12 00:00:00'),"
             " (4, '9788983972187', '남의 책', '김작가', '나출판', '2024-03-05', 1000, 5, '', 'Q02', '2026-01-10 09:00:00'),"
             " (5, '9792222222222', '본사 책', '박작가', '본사', '2024-03-05', 1000, 5, '', 'pelmar', '2026-01-10 09:00:00')");
        // The office comes from a member so that a derived fixture can log in under another one.
        login(office, QStringLiteral("5"), QStringLiteral("pub1"));
        dialogs().reset();
    }
    Grid *grid() const { return window->grid(); }
    QCheckBox *check(const char *name) const { return child<QCheckBox>(name); }
    QLineEdit *edit(const char *name) const { return child<QLineEdit>(name); }
    QDateEdit *date(const char *name) const { return child<QDateEdit>(name); }
    // The idx column of the result, "" when the grid holds its one empty row.
    QString found() const
    {
        // Starts below the header and skips the blank row of an empty result. The idx values keep
        // the grid's order, so a wrong order fails the comparison too.
        QStringList idx;
        for (int r = 1; r < grid()->rowCount(); ++r)
            if (!grid()->cell(TfrmStockPubMng::Idx, r).isEmpty())
                idx << grid()->cell(TfrmStockPubMng::Idx, r);
        return idx.join(QLatin1Char(','));
    }
    // The cases of one test share a window, so a tick left from one case would narrow the next.
    // Dates and lists keep their values, and a case that ticks them sets them anew.
    void untickAll()
    {
        for (const char *c : {"chkIsbn", "chkTitle", "chkAuthor", "chkPubDate", "chkStatus", "chkStock", "chkStockCount",
                              "chkRegDate"})
            check(c)->setChecked(false);
    }
    QString office = QStringLiteral("P01");
};

class MasterStockTest : public StockTest {
protected:
    // The constructor runs before the test is set up, so the login already uses this office.
    MasterStockTest() { office = QString::fromLatin1(MasterOfficeCode); }
};

} // namespace

TEST_F(StockTest, EachFilterFindsTheCompanysOwnRows)
{
    // An empty idx stands for no result. It also decides which message box and which row count the
    // loop expects.
    struct Case {
        const char *what;
        std::function<void()> set;
        const char *idx;
    };
    // The lambdas run inside the loop, after the window has been cleared. The stock cases include
    // the limit itself: book 2 holds exactly 3 and is found both by "at most 3" and by "at least
    // 3".
    const Case cases[] = {
        {"nothing ticked: the company's rows", [] {}, "1,2,3"},
        {"ISBN-10 finds its ISBN-13 too", [&] { check("chkIsbn")->setChecked(true); edit("edIsbn")->setText(QStringLiteral(" 9788983972187 ")); }, "1,2"},
        {"an odd ISBN finds nothing", [&] { check("chkIsbn")->setChecked(true); edit("edIsbn")->setText(QStringLiteral("97889")); }, ""},
        {"title contained, wildcards literal", [&] { check("chkTitle")->setChecked(true); edit("edTitle")->setText(QStringLiteral("50%_")); }, "2"},
        {"title contained", [&] { check("chkTitle")->setChecked(true); edit("edTitle")->setText(QStringLiteral("의 책")); }, "1,3"},
        {"author", [&] { check("chkAuthor")->setChecked(true); edit("edAuthor")->setText(QStringLiteral("김")); }, "1,3"},
        {"publication dates in both forms",
         [&] {
             check("chkPubDate")->setChecked(true);
             // Both ends count: book 1 is dated 2024-03-05 and book 2 20240320, while book 3 of
             // 2024-04-01 stays out. A comparison of the raw texts would trip over the hyphens;
             // the date key holds digits only.
             date("dtpPubDateFrom")->setDate(QDate(2024, 3, 5));
             date("dtpPubDateTo")->setDate(QDate(2024, 3, 20));
         },
         "1,2"},
        {"a reversed range finds nothing",
         [&] {
             check("chkPubDate")->setChecked(true);
             date("dtpPubDateFrom")->setDate(QDate(2024, 3, 20));
             date("dtpPubDateTo")->setDate(QDate(2024, 3, 5));
         },
         ""},
        {"the empty status finds empty and NULL", [&] { check("chkStatus")->setChecked(true); child<QComboBox>("cbStatus")->setCurrentIndex(0); }, "1,2"},
        {"a status", [&] { check("chkStatus")->setChecked(true); child<QComboBox>("cbStatus")->setCurrentText(QStringLiteral("품절")); }, "3"},
        {"in stock", [&] { check("chkStock")->setChecked(true); child<QComboBox>("cbStock")->setCurrentIndex(0); }, "2,3"},
        {"out of stock", [&] { check("chkStock")->setChecked(true); child<QComboBox>("cbStock")->setCurrentIndex(1); }, "1"},
        {"at most 3, zero included", [&] { check("chkStockCount")->setChecked(true); edit("edStockMax")->setText(QStringLiteral("3")); }, "1,2"},
        {"at least 3", [&] { check("chkStockCount")->setChecked(true); edit("edStockMin")->setText(QStringLiteral("3")); }, "2,3"},
        {"registered on a day range, both days whole",
         [&] {
             check("chkRegDate")->setChecked(true);
             // Book 2 was registered at 23:59:59 on the 11th and book 3 at 00:00:00 on the 12th,
             // so the first day has to be taken to its end. Book 1, of the 10th, falls outside.
             date("dtpRegDateFrom")->setDate(QDate(2026, 1, 11));
             date("dtpRegDateTo")->setDate(QDate(2026, 1, 12));
         },
         "2,3"},
    };
    for (const Case &c : cases) {
        // Ticks and texts are cleared before the case sets its own, so each filter is tested
        // alone.
        untickAll();
        for (const char *e : {"edIsbn", "edTitle", "edAuthor", "edStockMin", "edStockMax"})
            edit(e)->clear();
        dialogs().reset();
        c.set();
        button("btnSearch")->click();
        EXPECT_EQ(found(), QString::fromUtf8(c.idx)) << c.what;
        EXPECT_EQ(boxes(), *c.idx ? QStringList() : QStringList{QStringLiteral("검색결과가 없습니다. ")}) << c.what;
        // Results are numbered from 1. Without any, the grid keeps its header and one blank row,
        // hence a rowCount of 2.
        if (*c.idx)
            EXPECT_EQ(grid()->cell(TfrmStockPubMng::No, 1), QStringLiteral("1")) << c.what;
        else
            EXPECT_EQ(grid()->rowCount(), 2) << c.what;
    }
}

TEST_F(StockTest, ChecksComeInOrderOnTheBoxesAsTyped)
{
    // With four boxes ticked and their fields empty, several checks would fail at once. Each round
    // expects just the first failing one, then fills that field so that the next round reaches the
    // following check.
    for (const char *c : {"chkIsbn", "chkTitle", "chkAuthor", "chkStockCount"})
        check(c)->setChecked(true);
    const char *expected[] = {"ISBN을 입력해주세요!", "서명을 입력해주세요!", "저자명을 입력해주세요!",
                              "재고 수량입력부에 적어도 1곳에 입력해주세요!"};
    const char *fields[] = {"edIsbn", "edTitle", "edAuthor", "edStockMin"};
    for (int i = 0; i < 4; ++i) {
        dialogs().reset();
        button("btnSearch")->click();
        EXPECT_EQ(boxes(), QStringList{QString::fromUtf8(expected[i])});
        if (i < 3)
            edit(fields[i])->setText(QStringLiteral(" ")); // blanks pass the check, then find nothing
    }
    // One of the two stock fields is enough, and 0 counts as an entry. With the four checks passed
    // the search runs, and the blank texts find nothing.
    edit("edStockMin")->setText(QStringLiteral("0"));
    dialogs().reset();
    button("btnSearch")->click();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("검색결과가 없습니다. ")});
}

TEST_F(MasterStockTest, AMasterUserSeesOnlyItsOwnRows)
{
    button("btnSearch")->click();
    // Only the book stored under the master office is found. Books of P01 and Q02 stay out, so in
    // this window the master login widens nothing.
    EXPECT_EQ(found(), QStringLiteral("5"));
}

TEST_F(StockTest, PrintExportAndTheQuotationReadTheResult)
{
    button("btnSearch")->click();
    // The rest of the test depends on this order: it reads sheet cells by position and ticks the
    // second row.
    ASSERT_EQ(found(), QStringLiteral("1,2,3"));
    QTemporaryDir dir;

    const QString pdf = dir.filePath(QStringLiteral("stock.pdf"));
    // The answer has to be in place before btnPrint is clicked below, since a modal dialog holds
    // that click until it closes. The file name is scripted inside, just before the dialog's own
    // print button asks for it.
    dialogs().answerModal([&](QDialog &d) {
        auto *printers = d.findChild<QComboBox *>("cmbPrinter");
        printers->setCurrentIndex(printers->findText(GridPrinter::pdfChoice()));
        dialogs().answerSaveFile(pdf);
        d.findChild<QPushButton *>("btnPrint")->click();
        return d.result();
    });
    button("btnPrint")->click();
    QProcess text;
    // The "-" sends the extracted text to standard output. pdftotext must be installed; if it
    // cannot start or runs past 60 seconds, the assertion below ends the test.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    // A U+0001 left between letters would keep the searches below from matching.
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).remove(QChar(0x01));
    EXPECT_TRUE(printed.contains(QStringLiteral("바다의")) && printed.contains(QStringLiteral("9791111111111")))
        << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("1/1")));

    // Given without an extension, and read back with .xlsx added: the export has to supply it.
    const QString xlsx = dir.filePath(QStringLiteral("stock"));
    dialogs().reset();
    dialogs().answerSaveFile(xlsx);
    button("btnExcel")->click();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("엑셀다운로드 완료")});
    // A cell comes back as a pair of type and value, so at(1) is the value, and "s" shows that an
    // ISBN was written as text and not as a number.
    const QJsonObject book = readWithOpenpyxl(xlsx + QStringLiteral(".xlsx"));
    EXPECT_EQ(book.value("sheets").toArray().first().toString(), QStringLiteral("ResultSheet"));
    const QJsonObject cells = book.value("cells").toObject();
    EXPECT_EQ(cells.value("B1").toArray().at(1).toString(), QStringLiteral("ISBN"));
    EXPECT_EQ(cells.value("B2").toArray(), QJsonArray({"s", "9788983972187"})) << "ISBN a string";
    EXPECT_EQ(cells.value("B3").toArray(), QJsonArray({"s", "8983972181"}));
    // Sheet row 1 holds the titles, so the third result is in row 4 and row 5 must be absent.
    EXPECT_EQ(cells.value("C4").toArray().at(1).toString(), QStringLiteral("바다의 책"));
    EXPECT_FALSE(cells.contains("A5"));

    // The quotation partner window counts this window's ticks.
    dialogs().reset();
    button("btnQuote")->click();
    TfrmkyunjukSet *quote = findOpenWindow<TfrmkyunjukSet>();
    ASSERT_NE(quote, nullptr);
    EXPECT_EQ(quote->size(), QSize(528, 556));
    quote->findChild<QPushButton *>("btnQuote")->click();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("선택한 데이타가 없습니다.")});
    // One tick in the stock grid is enough to silence the message, so the open partner window
    // reads the ticks at each click, not once when it opens.
    grid()->setChecked(2, true);
    dialogs().reset();
    quote->findChild<QPushButton *>("btnQuote")->click();
    EXPECT_TRUE(boxes().isEmpty());
    button("btnQuote")->click();
    EXPECT_EQ(findOpenWindow<TfrmkyunjukSet>(), quote) << "the one window comes to the front";
    closeWindow();
    dialogs().reset();
    // The partner window outlives the stock window. With no grid left to count it must report that
    // nothing is ticked, although a row was ticked before the close.
    quote->findChild<QPushButton *>("btnQuote")->click();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("선택한 데이타가 없습니다.")});
    // The fixture closes just the stock window, so the test removes this one itself.
    delete quote;
}

TEST_F(StockTest, ThePublisherMenuItemsOpenTheTwoWindows)
{
    WindowOpeners openers;
    registerSupplyWindows(openers);
    // find() returns the function that opens the window, and the second pair of parentheses calls
    // it.
    openers.find(QStringLiteral("mnuStockPub"))();
    // The fixture has already opened a stock window, and the menu item is expected to lead to that
    // one.
    EXPECT_EQ(findOpenWindow<TfrmStockPubMng>(), window.data());
    openers.find(QStringLiteral("mnuRegBook"))();
    TfrmRegBook *reg = findOpenWindow<TfrmRegBook>();
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->windowTitle(), QStringLiteral("신규(출간)도서등록"));
    delete reg;
}
