// The shipping window offscreen on the test server: its searches and messages, shipping and its
// cancel with lines another user changed meanwhile, and the workbook export.
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_find_bar.h"
#include "platform/widgets/grid_printer.h"
#include "platform/widgets/window_opener.h"
#include "supply/payment_window.h"
#include "supply/shipping_window.h"
#include "supply/supply_windows.h"
#include "tests/support/openpyxl_reader.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"
#include "tests/supply/order_line_seed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QProcess>
#include <QRadioButton>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

using namespace mossbank;
using namespace mossbank::test;

namespace {

using C = TfrmReleaseMng;
const QString kKey = QStringLiteral("od26-1201-100000001");

// Every test starts with four lines of company A01 in one order list, three unshipped and one
// shipped, and one line of B02 under another key. Tests find a line's row through its idx, so they
// don't depend on where the grid puts it.
class ShippingWindowTest : public WindowFixture<TfrmReleaseMng, SessionFixture> {
protected:
    // The rows must be stored and the user logged in before a search runs. The dialogs are reset
    // last, so each test's message list starts empty whatever the login showed.
    void beforeWindow() override
    {
        clearTables({"OrderDetailMng", "BALJUCOM"});
        exec("insert into BALJUCOM (no, baljucom, checkcachebuy, officecode) values (1, '인터파크', '', 'A01'),"
             " (2, '알라딘', '', 'B02')");
        // Of the three unshipped lines this is the one with a receipt date and count, so ticking
        // all of them ships just this one. The count 2 is what ends up as its shipped count.
        pending1 = seedLine(db, {{"odipgoamount", 2}, {"odipgo", at(3, 9)}});
        // The ISBN-10 of the same book as 9788983972187, so a search by the 13-digit form has to
        // find this line as well.
        shipped = seedLine(db, {{"odchulgo", at(5, 9)}, {"odchulgoamount", 1}, {"odisbn", "8983972181"}});
        pending2 = seedLine(db, {{"odisbn", "9791162540640"}});
        // Another library than the other lines, so a library search for 서울 leaves this one out.
        pending3 = seedLine(db, {{"odjumuncom", "부산도서관"}, {"odisbn", "9791162540640"}});
        other = seedLine(db, {{"odkey", "od26-1203-100000003"}, {"odofficecode", "B02"}});
        login(QStringLiteral("A01"), QStringLiteral("5"), QStringLiteral("kim"));
        dialogs().reset();
    }
    Grid &lines() const { return *window->lineGrid(); }
    // The grid row showing a line, by its "idx" cell.
    int rowOf(qint64 idx) const
    {
        // Row 0 is the header, so lines start at row 1 and rowCount() is one more than the number
        // of rows below it. cell() takes the column first, then the row.
        for (int r = 1; r < lines().rowCount(); ++r)
            if (lines().cell(C::Idx, r) == QString::number(idx))
                return r;
        // Tests also use -1 as a result of its own: the line is not in the grid.
        return -1;
    }
    // The box is set before the search because both the count in the list grid and the lines
    // loaded by the click depend on it. The ASSERT leaves only this helper when it fails; the
    // calling test goes on.
    void loadList(bool withShipped)
    {
        child<QCheckBox>("cbKichulgo")->setChecked(withShipped);
        child<QLineEdit>("Edit1")->setText(QStringLiteral("12월"));
        window->orderSearch();
        ASSERT_EQ(window->listGrid()->rowCount(), 2);
        window->listClicked(1);
    }
    QString stored(qint64 idx, const char *column)
    {
        // ifnull turns an SQL NULL into the text NULL, so a date that was never set can't be
        // confused with an empty or zero value.
        return scalar(QStringLiteral("select ifnull(%1, 'NULL') from OrderDetailMng where idx = %2").arg(QLatin1String(column)).arg(idx))
            .toString();
    }

    qint64 pending1 = 0, shipped = 0, pending2 = 0, pending3 = 0, other = 0;
    QTemporaryDir dir;
};

} // namespace

TEST_F(ShippingWindowTest, SearchesSayWhatIsMissingAndCountWhatTheyFind)
{
    // The first three searches run with empty boxes and the fourth with a name no list has. Each
    // adds one message, and the comparison below checks all four texts and their order.
    window->orderSearch();
    window->librarySearch();
    window->searchClicked();
    child<QLineEdit>("Edit1")->setText(QStringLiteral("없는 목록"));
    window->orderSearch();
    EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("검색할 주문목록 이름을 입력하세요."),
                                                 QStringLiteral("주문처 입력해주세요!"),
                                                 QStringLiteral("주문처 또는 ISBN중에 한곳에 입력하세요"),
                                                 QStringLiteral("검색결과가 없습니다. ")}));

    // Unticked, the list counts its unshipped lines and shows only them; ticked, all.
    loadList(false);
    // Three of the list's four lines are unshipped. With the box ticked the same cell reads 4.
    EXPECT_EQ(window->listGrid()->cell(2, 1), QStringLiteral("3"));
    EXPECT_EQ(lines().rowCount() - 1, 3);
    EXPECT_EQ(child<QLabel>("Label1")->text(), QStringLiteral("3"));
    loadList(true);
    EXPECT_EQ(window->listGrid()->cell(2, 1), QStringLiteral("4"));
    EXPECT_EQ(lines().rowCount() - 1, scalar("select count(*) from OrderDetailMng where odkey = 'od26-1201-100000001'").toInt());
    EXPECT_EQ(child<QLabel>("Label1")->text(), QString::number(lines().rowCount() - 1));
    EXPECT_EQ(lines().cell(C::Chulgo, rowOf(shipped)), QStringLiteral("2026-12-05 09:00:00"));
    EXPECT_EQ(lines().cell(C::Ipgo, rowOf(pending1)), QStringLiteral("2026-12-03 09:00:00"));
    EXPECT_EQ(lines().cell(C::No, 4), QStringLiteral("4"));

    // The library search never shows shipped lines, ticked or not.
    child<QLineEdit>("Edit3")->setText(QStringLiteral("서울"));
    window->librarySearch();
    // pending1 and pending2. pending3 belongs to 부산도서관, and the shipped line stays out although
    // the box is still ticked from loadList(true).
    EXPECT_EQ(lines().rowCount() - 1, 2);
    EXPECT_EQ(rowOf(shipped), -1);

    // The ISBN list honours the box and says nothing when it finds nothing.
    dialogs().reset();
    // Emptied so that the ISBN list alone selects the lines; pending3, of another library, is
    // expected below.
    child<QLineEdit>("Edit3")->clear();
    // An ISBN no line has, an empty line and blanks around a number: none of them may add a line
    // or hide one. The first real ISBN finds pending1 and, through its ISBN-10, the shipped line;
    // the second finds pending2 and pending3.
    child<QPlainTextEdit>("Memo2")->setPlainText(QStringLiteral("0000000000\n\n 9788983972187 \n9791162540640\n"));
    window->searchClicked();
    QList<int> order;
    for (int r = 1; r < lines().rowCount(); ++r)
        order.append(lines().cell(C::Idx, r).toInt());
    EXPECT_EQ(order, (QList<int>{int(pending1), int(shipped), int(pending2), int(pending3)}));
    child<QPlainTextEdit>("Memo2")->setPlainText(QStringLiteral("0000000000"));
    window->searchClicked();
    // An empty result still leaves one row under the header, so here rowCount() - 1 is 1 although
    // no line was found.
    EXPECT_EQ(lines().rowCount(), 2);
    EXPECT_TRUE(dialogs().messages().isEmpty());

    // The find bar moves to the next cell holding the text.
    child<QPlainTextEdit>("Memo2")->setPlainText(QStringLiteral("9788983972187"));
    window->searchClicked();
    // Only the shipped line's cell holds this text: pending1's 9788983972187 has the same nine
    // middle digits but ends in 7, not 1.
    window->findBar()->edit()->setText(QStringLiteral("8983972181"));
    EXPECT_TRUE(window->findBar()->findNext());
    // The model's rows don't count the header, so model row 1 is grid row 2; hence the + 1.
    EXPECT_EQ(lines().currentIndex().row() + 1, rowOf(shipped));
    EXPECT_EQ(lines().currentIndex().column(), int(C::Isbn));
    // Next wraps round to the same single cell; previous from the top wraps to the bottom.
    EXPECT_TRUE(window->findBar()->findNext());
    EXPECT_EQ(lines().currentIndex().row() + 1, rowOf(shipped));
    window->findBar()->edit()->setText(QStringLiteral("서울도서관"));
    // Starts on the first line, in a column before the library's, so the previous hit can only be
    // reached by wrapping to the last row.
    lines().setCurrentIndex(lines().model()->index(0, C::No));
    EXPECT_TRUE(window->findBar()->findPrevious());
    EXPECT_EQ(lines().currentIndex().row() + 1, lines().rowCount() - 1);
    EXPECT_EQ(lines().currentIndex().column(), int(C::Jumuncom));
    window->findBar()->edit()->setText(QStringLiteral("없는 글"));
    // A search without a hit returns false and leaves the current cell where it was.
    EXPECT_FALSE(window->findBar()->findNext());
    EXPECT_EQ(lines().currentIndex().row() + 1, lines().rowCount() - 1);
}

TEST_F(ShippingWindowTest, ShipsPendingLinesAndNamesTheOthers)
{
    // Nothing is loaded or ticked yet: the run reports zero lines instead of failing.
    window->ship();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("0 건 출고."));

    loadList(true);
    lines().checkAll(true);
    lines().setCell(C::IpgoAmount, rowOf(pending2), QStringLiteral("5")); // an edited count is shipped
    // Meanwhile another user ships one line and deletes another.
    {
        // A connection of its own, so the change reaches the server without passing through the
        // window, whose row still shows the line as unshipped.
        SecondConnection second;
        SqlStatement::run(second.db(), QStringLiteral("update OrderDetailMng set odchulgo = '2026-12-11 08:00:00', "
                                                      "odchulgoamount = 9 where idx = %1").arg(pending3));
    }
    // The row stays in the grid with its tick, so the run meets an idx that is no longer stored
    // and has to report it as not found.
    exec(QStringLiteral("delete from OrderDetailMng where idx = %1").arg(pending2));
    // The stored moment has whole seconds: a run at 10:00:05.678 is stored as 10:00:05, which is
    // earlier than the moment taken here. This second and the one taken off below keep the
    // comparison from failing on that.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    window->ship();
    const QString noShipped = lines().cell(C::No, rowOf(shipped));
    const QString noTaken = lines().cell(C::No, rowOf(pending3));
    const QString noGone = lines().cell(C::No, rowOf(pending2));
    // Lines already shipped are grouped whether the window knew it at loading (shipped) or not
    // (pending3). With the rows in seeding order the text names no 2 and 4 as shipped and no 3 as
    // not found.
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("1 건 출고.\n\n이미 출고된 건: 2 (no: %1, %2)\n"
                                                   "해당 주문도서를 찾을 수 없는 건: 1 (no: %3)")
                                        .arg(noShipped, noTaken, noGone));
    // ticked = done + skipped + missing
    EXPECT_EQ(lines().checkedCount(), 1 + 2 + 1);
    const QDateTime written = QDateTime::fromString(stored(pending1, "odchulgo"), Qt::ISODate);
    EXPECT_GE(written, before.addSecs(-1));
    EXPECT_EQ(stored(pending1, "odchulgoamount"), QStringLiteral("2"));
    EXPECT_EQ(lines().cell(C::Chulgo, rowOf(pending1)), written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    EXPECT_EQ(lines().cell(C::ChulgoAmount, rowOf(pending1)), QStringLiteral("2"));
    // Skipped rows show what is stored; the shipped line kept its date.
    EXPECT_EQ(stored(shipped, "odchulgo"), QStringLiteral("2026-12-05 09:00:00"));
    // The refreshed cells matter for the cancel below: a cancel matches only while the stored
    // shipment is the one shown, so the row must have taken over the other user's date and count.
    EXPECT_EQ(lines().cell(C::Chulgo, rowOf(pending3)), QStringLiteral("2026-12-11 08:00:00"));
    EXPECT_EQ(lines().cell(C::ChulgoAmount, rowOf(pending3)), QStringLiteral("9"));

    // Cancel: the shipped ones come back, the gone one is named.
    window->cancelShipping();
    // Works on the ticks the shipping run left: pending1, shipped and pending3 are cancelled,
    // which makes 3, and the deleted pending2 is the 1 not found.
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("3 건 출고 취소.\n\n해당 주문도서를 찾을 수 없는 건: 1 (no: %1)").arg(noGone));
    EXPECT_EQ(scalar("select count(*) from OrderDetailMng where odofficecode = 'A01' and (odchulgo is not null or odchulgoamount <> 0)").toInt(), 0);
    EXPECT_EQ(lines().cell(C::Chulgo, rowOf(shipped)), QString());
    EXPECT_EQ(lines().cell(C::ChulgoAmount, rowOf(shipped)), QStringLiteral("0"));
    window->cancelShipping();
    // All three remaining lines are now unshipped, so a second cancel changes nothing and names
    // them. Only the start of the text is compared, up to the row numbers.
    EXPECT_TRUE(dialogs().lastText().startsWith(QStringLiteral("0 건 출고 취소.\n\n출고되지 않은 건: 3 (no: ")));
}

// The list grid's order key is the one the row was filled with: a cell overwritten (a paste, an
// edit) never points the lines at another list.
TEST_F(ShippingWindowTest, AListRowLoadsTheListItWasFilledWith)
{
    child<QLineEdit>("Edit1")->setText(QStringLiteral("12월"));
    window->orderSearch();
    ASSERT_EQ(window->listGrid()->rowCount(), 2);
    // Column 3 holds the order key. It is overwritten with the key of B02's list, which the store
    // would load for anyone who has the key, so a click that read the cell would show that line.
    window->listGrid()->setCell(3, 1, QStringLiteral("od26-1203-100000003"));
    window->listClicked(1);
    // The three unshipped lines of the row's own list; the box is not ticked.
    EXPECT_EQ(lines().rowCount() - 1, 3);
    EXPECT_GT(rowOf(pending1), 0);
    EXPECT_LT(rowOf(other), 0);
}

// A line never received has the count 0, not an empty one: shipping skips it and names it.
TEST_F(ShippingWindowTest, LinesNeverReceivedAreNotShipped)
{
    loadList(false);
    lines().checkAll(true);
    const QString no2 = lines().cell(C::No, rowOf(pending2));
    const QString no3 = lines().cell(C::No, rowOf(pending3));
    // 0 passes as a count, since the count check accepts whole numbers from 0 up. It is the absent
    // receipt that keeps the line from being shipped.
    EXPECT_EQ(lines().cell(C::IpgoAmount, rowOf(pending2)), QStringLiteral("0"));
    window->ship();
    // The shipped line isn't loaded here, so the grid has three rows: one is shipped and the two
    // without a receipt are named.
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("1 건 출고.\n\n입고되지 않은 건: 2 (no: %1, %2)").arg(no2, no3));
    EXPECT_NE(stored(pending1, "odchulgo"), QStringLiteral("NULL"));
    for (qint64 idx : {pending2, pending3}) {
        EXPECT_EQ(stored(idx, "odchulgo"), QStringLiteral("NULL"));
        EXPECT_EQ(lines().cell(C::Chulgo, rowOf(idx)), QString());
        EXPECT_EQ(lines().cell(C::ChulgoAmount, rowOf(idx)), QStringLiteral("0"));
    }
    // They stay in the list of lines to ship.
    loadList(false);
    EXPECT_GE(rowOf(pending2), 1);
    EXPECT_GE(rowOf(pending3), 1);
}

TEST_F(ShippingWindowTest, ABadReceivedCountStopsTheRunAtItsRow)
{
    loadList(false);
    lines().checkAll(true);
    const int bad = rowOf(pending2);
    // pending2 was never received either, yet the message is about its count: an unreadable count
    // ends the run, while an absent receipt would only skip the line.
    lines().setCell(C::IpgoAmount, bad, QStringLiteral("abc"));
    window->ship();
    EXPECT_EQ(dialogs().lastText(),
              QStringLiteral("출고처리실패.\n\nno %1: 입고수량 'abc'은(는) 0 이상의 정수가 아닙니다.").arg(lines().cell(C::No, bad)));
    // The rows above stay shipped, the failing one and those below are not.
    EXPECT_NE(stored(pending1, "odchulgo"), QStringLiteral("NULL"));
    EXPECT_EQ(stored(pending2, "odchulgo"), QStringLiteral("NULL"));
    EXPECT_EQ(stored(pending3, "odchulgo"), QStringLiteral("NULL"));
    EXPECT_EQ(lines().cell(C::Chulgo, bad), QString());
    EXPECT_EQ(lines().cell(C::ChulgoAmount, bad), QStringLiteral("0"));
}

// A count past the count column's largest is refused naming the box and its limit before the line
// is written (the server would answer in English); the largest itself is shipped.
TEST_F(ShippingWindowTest, ACountPastItsColumnIsNamedWithItsLimit)
{
    // 2147483647 is the largest signed 32-bit value and 2147483648 the first one past it. The
    // 20-digit number doesn't fit 64 bits either, yet must get the limit message and not the one
    // for text that is no number.
    const struct {
        const char *typed;
        bool shipped;
    } cases[] = {{"99999999999", false}, {"2147483648", false}, {"99999999999999999999", false}, {"2147483647", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Makes the line unshipped again before each case, so that loadList(false) shows it
        // whatever the case before did.
        exec(QStringLiteral("update OrderDetailMng set odchulgo = null, odchulgoamount = 0 where idx = %1").arg(pending1));
        loadList(false);
        const int row = rowOf(pending1);
        lines().setChecked(row, true);
        lines().setCell(C::IpgoAmount, row, QString::fromLatin1(c.typed));
        dialogs().reset();
        window->ship();
        if (c.shipped) {
            EXPECT_EQ(dialogs().lastText(), QStringLiteral("1 건 출고."));
            // The typed count is stored although the line's received count is still 2: editing the
            // cell does not make the receipt look changed by another user.
            EXPECT_EQ(stored(pending1, "odchulgoamount"), QStringLiteral("2147483647"));
        } else {
            EXPECT_EQ(dialogs().lastText(), QStringLiteral("출고처리실패.\n\nno %1: 입고수량 '%2'은(는) 2147483647까지 입력할 수 있습니다.")
                                                .arg(lines().cell(C::No, row), QString::fromLatin1(c.typed)));
            EXPECT_EQ(stored(pending1, "odchulgo"), QStringLiteral("NULL"));
        }
    }
}

// The book the row showed (ISBN, title, price) is part of what shipping expects stored: another
// user's correction of any of them meanwhile leaves the line unshipped and named.
TEST_F(ShippingWindowTest, ALineWhoseBookAnotherUserCorrectedIsNotShipped)
{
    const char *corrections[] = {"odisbn = '9791162540640'", "odtitle = '고친 책'", "odprice = 15000"};
    for (const char *correction : corrections) {
        SCOPED_TRACE(correction);
        // Puts all three columns back before each case, so exactly one of them differs from what
        // the row shows when shipping runs.
        exec(QStringLiteral("update OrderDetailMng set odisbn = '9788983972187', odtitle = '책', odprice = 0 where idx = %1")
                 .arg(pending1));
        loadList(false);
        const int row = rowOf(pending1);
        lines().setChecked(row, true);
        {
            // Must come after loadList: changed earlier, the correction would be in the row
            // already and the line would be shipped.
            SecondConnection second;
            SqlStatement::run(second.db(), QStringLiteral("update OrderDetailMng set %1 where idx = %2")
                                               .arg(QLatin1String(correction))
                                               .arg(pending1));
        }
        dialogs().reset();
        window->ship();
        EXPECT_EQ(dialogs().lastText(),
                  QStringLiteral("0 건 출고.\n\n다른 사용자가 먼저 변경하여 처리하지 않은 건: 1 (no: %1)").arg(lines().cell(C::No, row)));
        EXPECT_EQ(stored(pending1, "odchulgo"), QStringLiteral("NULL"));
    }
}

TEST_F(ShippingWindowTest, ExportAddsTheGridToTheWorkbook)
{
    loadList(true);
    const QString path = dir.filePath(QStringLiteral("출고"));
    // The answer is set before the export, which asks for the file while it runs. The name has no
    // extension here; the file is read back with .xlsx added.
    dialogs().answerSaveFile(path);
    window->exportExcel();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("엑셀다운로드 완료"));
    EXPECT_EQ(dialogs().shown().first().filter, QStringLiteral("XLS (*.xlsx)"));
    const QJsonObject book = readWithOpenpyxl(path + QStringLiteral(".xlsx"));
    const QJsonObject cells = book.value("cells").toObject();
    EXPECT_EQ(book.value("sheets").toArray().first().toString(), QStringLiteral("ResultSheet"));
    // Each cell is read as a pair: its type letter at 0 and its value at 1. Row 1 holds the column
    // titles, so the first line is in row 2.
    EXPECT_EQ(cells.value("B1").toArray().at(1).toString(), QStringLiteral("ISBN"));
    // The ISBN a string (never a number in exponent form), the count a number.
    EXPECT_EQ(cells.value("B2").toArray().at(0).toString(), QStringLiteral("s"));
    EXPECT_EQ(cells.value("B2").toArray().at(1).toString(), QStringLiteral("9788983972187"));
    EXPECT_EQ(cells.value("I2").toArray().at(0).toString(), QStringLiteral("n"));
    // Again: the grid goes on top of what is there, nothing asked.
    dialogs().answerSaveFile(path + QStringLiteral(".xlsx"));
    window->exportExcel();
    const QJsonObject twice = readWithOpenpyxl(path + QStringLiteral(".xlsx")).value("cells").toObject();
    // The first export filled rows 1 to 5, titles and four lines, and rowCount() is 5. The second
    // one's titles are therefore in row 6, directly below.
    EXPECT_EQ(twice.value(QStringLiteral("B%1").arg(lines().rowCount() + 1)).toArray().at(1).toString(), QStringLiteral("ISBN"));
}

TEST_F(ShippingWindowTest, PrintsTheLinesWithoutTitleDateOrPageNumbers)
{
    loadList(true);
    const QString pdf = dir.filePath(QStringLiteral("lines.pdf"));
    // Only registers the handler; it runs when the button click below opens the print dialog.
    dialogs().answerModal([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Print overview"));
        EXPECT_TRUE(d.findChild<QRadioButton *>("rbLandscape")->isChecked());
        auto *printers = d.findChild<QComboBox *>("cmbPrinter");
        // Chosen by its text, because its position depends on the printers installed on the
        // machine.
        printers->setCurrentIndex(printers->findText(GridPrinter::pdfChoice()));
        // Has to be set before the click on btnPrint, which asks for the PDF's name.
        dialogs().answerSaveFile(pdf);
        d.findChild<QPushButton *>("btnPrint")->click();
        return d.result();
    });
    button("AdvGlassButton6")->click();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also false when pdftotext can't be started, so the test stops here instead of comparing an
    // empty text.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("입고수량"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("9788983972187")));
    EXPECT_TRUE(text.contains(QStringLiteral("2026-12-05 09:00:00")));
    // No page numbers ("1/1") and no date line.
    EXPECT_FALSE(text.contains(QStringLiteral("1/1")));
    // Looks for the date with slashes; the lines' own dates are written with hyphens and can't
    // match by accident.
    EXPECT_FALSE(text.contains(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
}

namespace {
// Has a session but no window of its own, so a window found open was opened by the menu item.
class SupplyOpenersTest : public SessionFixture {};
} // namespace

TEST_F(SupplyOpenersTest, MenuItemsOpenTheShippingAndPaymentWindows)
{
    clearTables({"BALJUCOM"});
    exec("insert into BALJUCOM (no, baljucom, checkcachebuy, officecode) values (1, '인터파크', '', 'A01')");
    login(QStringLiteral("A01"), QStringLiteral("5"));
    // After the login, so the check for no messages at the end covers just the opening of the
    // windows.
    scriptedDialogs().reset();
    WindowOpeners openers;
    registerSupplyWindows(openers);
    for (const auto &[item, caption] : {std::pair{"N58", "출고관리"}, std::pair{"N3", "입금관리"}}) {
        ASSERT_TRUE(openers.contains(QString::fromLatin1(item))) << item;
        openers.find(QString::fromLatin1(item))();
    }
    EXPECT_NE(findOpenWindow<TfrmReleaseMng>(), nullptr);
    // An ASSERT, because the next line dereferences the result.
    ASSERT_NE(findOpenWindow<TfrmPayment>(), nullptr);
    EXPECT_EQ(findOpenWindow<TfrmPayment>()->windowTitle(), QStringLiteral("입금관리"));
    EXPECT_EQ(findOpenWindow<TfrmReleaseMng>()->windowTitle(), QStringLiteral("출고관리"));
    EXPECT_TRUE(scriptedDialogs().messages().isEmpty());
    closeAllWindows();
}
