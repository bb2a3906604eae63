// The receiving dialog on the test server, against a stand-in receiving window: what a scan lists,
// the receipt (only of a line still unreceived, of the own company, found again by its row id),
// the sheet printed to PDF, reprints and the print choice.
#include "supply/model/receipt_store.h"
#include "supply/receiving_dialog.h"
#include "tests/supply/order_line_seed.h"
#include "tests/supply/pdf_jobs.h"
#include "tests/supply/receiving_fixture.h"
#include "tests/support/on_screen.h"
#include "tests/support/pdf_words.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

using namespace mossbank;
using namespace mossbank::test;

namespace {

using W = FakeReceivingWindow;

// Tests build a line with designated initializers and name only the fields that matter to them.
// C++ wants those names in the order declared here, so moving a field breaks callers such as the
// one that sets isbn, library, list and odkey. The default office is the one the fixture logs in
// with, so a line with no office given belongs to the user's own company.
struct LineSpec {
    QString isbn;
    QString library = QStringLiteral("한빛도서관");
    QString office = QStringLiteral("A01");
    QString list = QStringLiteral("2026 상반기");
    QString odkey = QStringLiteral("od26-1212-000000001");
    QString received;  // odipgo as text, "" none
    QString urgent;
    QString title = QStringLiteral("채식주의자");
    int amount = 2;
};

class ReceivingDialogTest : public WindowFixture<W, SessionFixture> {
protected:
    // The table is emptied before the test adds its lines, so a listing holds only those. Tests
    // about several companies log in again later, before they load the grid.
    void beforeWindow() override
    {
        clearTables({"OrderDetailMng"});
        login(QStringLiteral("A01"), QStringLiteral("5"), QStringLiteral("kim"));
    }

    // Inserts one line and returns its generated idx, the key by which the tests find the line in
    // the table, the grid and the dialog.
    qint64 add(const LineSpec &l)
    {
        SqlStatement s(db, QStringLiteral("insert into OrderDetailMng (odkey, odlistname, odisbn, odjumuncom, odsuseonum, "
                                          "odtitle, odprice, odamount, odemergency, odipgo, odofficecode) values "
                                          "(:K, :L, :I, :J, :S, :T, 12000, :A, :E, :R, :O)"));
        // The counter is raised before use, so the first line of a test gets EM1, the second EM2.
        // An empty received text is bound as a typed null, because the code under test tells
        // unreceived lines by an absent date.
        s.bind(":K", l.odkey).bind(":L", l.list).bind(":I", l.isbn).bind(":J", l.library)
            .bind(":S", QStringLiteral("EM%1").arg(++m_lines)).bind(":T", l.title).bind(":A", l.amount)
            .bind(":E", l.urgent).bind(":R", l.received.isEmpty() ? QVariant(QMetaType(QMetaType::QDateTime)) : QVariant(l.received))
            .bind(":O", l.office)
            .exec();
        return s.lastInsertId().toLongLong();
    }
    // Reads one column straight from the table, past the grid and the dialog. The column name is
    // spliced in because SQL cannot bind an identifier. A null comes back as an empty string, so
    // isEmpty() on odipgo means not received, and a stored time reads as ISO text with
    // milliseconds.
    QString stored(qint64 idx, const char *column)
    {
        return scalar(QStringLiteral("select %1 from OrderDetailMng where idx = %2").arg(QLatin1String(column)).arg(idx)).toString();
    }
    // Opens the dialog as the window does for a scan on the active page.
    QPointer<TfrmIpGo> open(const QString &scan)
    {
        // The scan goes into the box as well as to the constructor, because showing the dialog
        // again lists from whatever the box holds then.
        window->scans[window->page]->setText(scan);
        QPointer<TfrmIpGo> d = new TfrmIpGo(window, window->page, scan, nullptr);
        // Set before show(), since the listing made there reads the stored print choice. The file
        // lies in the test's own directory, so a choice saved on the machine cannot change the
        // expected ticks.
        d->setPrintChoiceFile(jobs.dir.filePath(QStringLiteral("Mossbank_MARC.ini")));
        d->show();
        // A dialog with nothing to list closes itself and is deleted through a posted event. No
        // event loop runs here, so the event is delivered by hand; otherwise the returned pointer
        // would still look alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return d;
    }
    // Call it after a confirm() that should close the dialog and before checking that the QPointer
    // is null.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static QStringList listedIdx(TfrmIpGo *d)
    {
        QStringList out;
        for (int r = 1; r < d->AdvColumnGrid4->rowCount(); ++r)
            out << d->AdvColumnGrid4->cell(TfrmIpGo::Idx, r) + (d->AdvColumnGrid4->isChecked(r) ? QStringLiteral("*") : QString());
        return out;
    }
    // The "-" makes pdftotext write to standard output instead of a file. at() needs the job to
    // exist, so a wrong job count should be caught by an assertion first.
    QString sheetText(int job) { return run(QStringLiteral("pdftotext"), {jobs.files.at(job), QStringLiteral("-")}); }

    // Gathers the printed sheets in order, so files.at(1) is the second sheet of a test. Setting
    // missing makes printing fail as if there were no default printer.
    PdfJobs jobs;
    int m_lines = 0;
};

QString n(qint64 idx) { return QString::number(idx); }

} // namespace

// The same book is stored as ten digits, as thirteen digits and with hyphens, and one scan has to
// match all three spellings. Of the four lines, one drops out as already received and one as
// another book, which leaves a and b.
TEST_F(ReceivingDialogTest, TwoListsSharingAnIsbnReceiveOneAtATime)
{
    const qint64 a = add({.isbn = "8936433598", .library = "한빛도서관"});
    const qint64 received = add({.isbn = "9788936433598", .received = "2026-12-01 09:00:00"});
    const qint64 b = add({.isbn = "978-89-364-3359-8", .library = "별빛도서관", .list = "2026 하반기",
                          .odkey = "od26-1212-000000002"});
    add({.isbn = "9791155810000"});
    window->load(0);

    QPointer<TfrmIpGo> d = open(QStringLiteral("9788936433598"));
    ASSERT_TRUE(d && d->isVisible());
    // Fitted to the screen as opened windows are: nothing past its edges.
    EXPECT_EQ(d->size(), onScreen(d, QSize(1450, 637)));
    EXPECT_TRUE(d->screen()->availableGeometry().contains(d->frameGeometry()));
    EXPECT_EQ(listedIdx(d), (QStringList{n(a) + "*", n(b)}));
    EXPECT_EQ(d->AdvColumnGrid4->cell(TfrmIpGo::Price, 1), QStringLiteral("12,000"));
    // The received quantity starts out as the ordered one, so OK without typing stores 2.
    EXPECT_EQ(d->AdvColumnGrid4->cell(TfrmIpGo::Received, 1), QStringLiteral("2"));

    d->confirm();
    settle();
    EXPECT_TRUE(d.isNull());
    EXPECT_FALSE(stored(a, "odipgo").isEmpty());
    EXPECT_EQ(stored(a, "odipgoamount"), QStringLiteral("2"));
    EXPECT_TRUE(stored(b, "odipgo").isEmpty());
    // The line received earlier shares the ISBN but keeps its old time, which shows that the
    // update goes by line and not by book.
    EXPECT_EQ(stored(received, "odipgo"), QStringLiteral("2026-12-01T09:00:00.000"));
    const int rowA = window->rowOfIdx(0, a);
    // The table gives ISO text with milliseconds and the grid shows seconds with a space, so the
    // stored time is parsed and formatted again before the two are compared.
    EXPECT_EQ(window->grids[0]->cell(W::Ipgo, rowA), QDateTime::fromString(stored(a, "odipgo"), Qt::ISODateWithMs).toString("yyyy-MM-dd HH:mm:ss"));
    // The dialog reports the scan as finished exactly once, and the window empties its box for the
    // next one.
    EXPECT_EQ(window->scansDone[0], 1);
    EXPECT_TRUE(window->scans[0]->text().isEmpty());
    ASSERT_EQ(jobs.files.size(), 1);
    EXPECT_TRUE(sheetText(0).contains(QStringLiteral("[한빛도서관]")));

    // The next copy of the same book lists the other library's line only.
    d = open(QStringLiteral("8936433598"));
    ASSERT_TRUE(d);
    // The receipt refreshed line a's row data in the window, so a now counts as received without a
    // reload. Line b is the only one left and gets the tick.
    EXPECT_EQ(listedIdx(d), (QStringList{n(b) + "*"}));
    d->confirm();
    settle();
    ASSERT_EQ(jobs.files.size(), 2);
    EXPECT_TRUE(sheetText(1).contains(QStringLiteral("[별빛도서관]")));
    EXPECT_FALSE(stored(b, "odipgo").isEmpty());
}

TEST_F(ReceivingDialogTest, NothingListedClosesAtOnce)
{
    add({.isbn = "9788936433598"});
    window->load(0);
    // An empty scan, a lone zero, blanks, and an ISBN that differs from the stored one only in its
    // last digit: each must end in the same message.
    for (const QString &scan : {QString(), QStringLiteral("0"), QStringLiteral("  "), QStringLiteral("9788936433590")}) {
        // Clears the messages of the round before, so that the comparison below sees just the one
        // box of this scan.
        scriptedDialogs().reset();
        QPointer<TfrmIpGo> d = open(scan);
        EXPECT_TRUE(d.isNull()) << scan.toStdString();
        EXPECT_EQ(scriptedDialogs().messages(), QStringList{QStringLiteral("검색된 결과가 없습니다.")});
    }
    // A scan that finds nothing is reported as finished too, once for each of the four; otherwise
    // its text would stay in the box.
    EXPECT_EQ(window->scansDone[0], 4);
    EXPECT_TRUE(jobs.files.isEmpty());
}

TEST_F(ReceivingDialogTest, QuantityAndTicks)
{
    const qint64 a = add({.isbn = "9788936433598", .amount = 3});
    const qint64 b = add({.isbn = "9788936433598", .urgent = "긴급"});
    window->load(0);

    // The urgent-first box pre-ticks the urgent line.
    window->urgent[0] = true;
    QPointer<TfrmIpGo> d = open(QStringLiteral("9788936433598"));
    // Without the urgent option the first row would be ticked. With it the tick moves to b,
    // although b was added later.
    EXPECT_EQ(listedIdx(d), (QStringList{n(a), n(b) + "*"}));
    // Makes two ticked rows, a and b. OK then refuses and leaves the dialog open.
    d->AdvColumnGrid4->setChecked(1, true);
    d->confirm();
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("1개만 선택하세요."));
    // Leaves line a as the single ticked row, which the quantity checks below need to get past the
    // test on the number of ticks.
    d->AdvColumnGrid4->setChecked(2, false);

    // A received quantity that is not a whole number from 0 writes nothing.
    for (const char *bad : {"-1", "1.5", "x", ""}) {
        d->AdvColumnGrid4->setCell(TfrmIpGo::Received, 1, QString::fromUtf8(bad));
        d->confirm();
        EXPECT_TRUE(scriptedDialogs().lastText().startsWith(QStringLiteral("입고처리실패.\n\n"))) << bad;
        EXPECT_TRUE(stored(a, "odipgo").isEmpty());
    }
    ASSERT_TRUE(d);
    // 0 still stamps the receiving time.
    d->AdvColumnGrid4->setCell(TfrmIpGo::Received, 1, QStringLiteral("0"));
    d->confirm();
    settle();
    EXPECT_TRUE(d.isNull());
    EXPECT_FALSE(stored(a, "odipgo").isEmpty());
    EXPECT_EQ(stored(a, "odipgoamount"), QStringLiteral("0"));
    // The sheet shows the ordered quantity, not the received one.
    ASSERT_EQ(jobs.files.size(), 1);
    // Spaces are removed because the text extraction may put some between the printed pieces. The
    // 3 is the ordered amount, while 0 was just received.
    EXPECT_TRUE(sheetText(0).remove(QLatin1Char(' ')).contains(QStringLiteral("3부--")));

    // None ticked: the dialog closes, nothing written or printed.
    d = open(QStringLiteral("9788936433598"));
    // Line b is now the only one listed and comes up ticked, so the tick has to be taken away to
    // reach the case of no choice.
    d->AdvColumnGrid4->checkAll(false);
    d->confirm();
    settle();
    EXPECT_TRUE(d.isNull());
    EXPECT_TRUE(stored(b, "odipgo").isEmpty());
    EXPECT_EQ(jobs.files.size(), 1);
}

TEST_F(ReceivingDialogTest, EnterInTheGridConfirmsAndDigitsNeverLandInTheQuantity)
{
    const qint64 a = add({.isbn = "9788936433598"});
    window->load(0);
    QPointer<TfrmIpGo> d = open(QStringLiteral("9788936433598"));
    // Puts the cursor on the quantity cell, where typed digits would do harm. The model counts
    // data rows from 0, so its row 0 is grid row 1.
    d->AdvColumnGrid4->setCurrentIndex(d->AdvColumnGrid4->model()->index(0, TfrmIpGo::Received));
    for (QChar c : QStringLiteral("9788")) {
        // Both the key code and the text are filled in, as for a real key press, because an item
        // view passes the text on when typing opens an editor. For '9' the code is Key_0 + 9,
        // which is Key_9.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(d->AdvColumnGrid4, &press);
    }
    // The ordered 2 must still stand here, not 9788 or a part of it, since the Return below stores
    // whatever the cell holds.
    EXPECT_EQ(d->AdvColumnGrid4->cell(TfrmIpGo::Received, 1), QStringLiteral("2"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(d->AdvColumnGrid4, &enter);
    settle();
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(stored(a, "odipgoamount"), QStringLiteral("2"));
}

TEST_F(ReceivingDialogTest, AnotherScannerReceivedTheLineFirst)
{
    const qint64 a = add({.isbn = "9788936433598"});
    window->load(0);
    QPointer<TfrmIpGo> d = open(QStringLiteral("9788936433598"));
    // Another user, on a connection of its own, receives the same line first.
    const QDateTime other(QDate(2026, 12, 12), QTime(8, 30, 15));
    // The competing receipt takes 1 copy while the line orders 2, so the stored quantity tells
    // below whose receipt stands. It is made after the dialog has listed, when the window's row
    // still looks unreceived.
    ASSERT_EQ(ReceiptStore(db).receive(ReceiptStore(db).read(a).value(), QStringLiteral("A01"), other, 1), 1);
    scriptedDialogs().reset();
    d->confirm();
    settle();
    // The order matters: first the refusal with the earlier time and quantity, then the new
    // listing. By then the row has been read again and counts as received, so nothing is left to
    // list and the dialog closes.
    EXPECT_EQ(scriptedDialogs().messages(),
              (QStringList{QStringLiteral("입고처리실패.\n\n이미 입고된 도서입니다 (입고 2026-12-12 08:30:15, 수량 1)."),
                           QStringLiteral("검색된 결과가 없습니다.")}));
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(stored(a, "odipgoamount"), QStringLiteral("1"));
    EXPECT_EQ(stored(a, "odipgo"), QStringLiteral("2026-12-12T08:30:15.000"));
    // The refused receipt still refreshes the window's row, so the user sees the other receipt
    // without a reload.
    EXPECT_EQ(window->grids[0]->cell(W::Ipgo, window->rowOfIdx(0, a)), QStringLiteral("2026-12-12 08:30:15"));
    EXPECT_TRUE(jobs.files.isEmpty());
}

// Another user corrects the listed line to another book while the dialog is open: OK stamps nothing,
// names the book the line now holds, and the scan lists again (the line no longer answers it).
TEST_F(ReceivingDialogTest, AScanOfTheOldBookLeavesALineCorrectedToAnother)
{
    const qint64 a = add({.isbn = "9788936433598"});
    window->load(0);
    QPointer<TfrmIpGo> d = open(QStringLiteral("9788936433598"));
    ASSERT_EQ(listedIdx(d), (QStringList{n(a) + "*"}));
    {
        // The change is made through a connection of its own, which ends with this block before OK
        // is pressed. The window's loaded row still holds the old book at that point.
        SecondConnection other;
        SqlStatement::run(other.db(), QStringLiteral("update OrderDetailMng set odisbn = '9791155810000', odtitle = '다른 책'"
                                                     " where idx = %1").arg(a));
    }
    scriptedDialogs().reset();
    d->confirm();
    settle();
    EXPECT_EQ(scriptedDialogs().messages(),
              (QStringList{QStringLiteral("입고처리실패.\n\n다른 사용자가 도서정보를 수정한 주문도서입니다 "
                                          "(ISBN 9791155810000, 서명 다른 책, 가격 12000)."),
                           QStringLiteral("검색된 결과가 없습니다.")}));
    EXPECT_TRUE(d.isNull());
    EXPECT_TRUE(stored(a, "odipgo").isEmpty());
    // The row was read again after the refusal, so the grid shows the corrected ISBN and the old
    // scan no longer matches it.
    EXPECT_EQ(window->grids[0]->cell(W::Isbn, window->rowOfIdx(0, a)), QStringLiteral("9791155810000"));
    EXPECT_TRUE(jobs.files.isEmpty());
}

TEST_F(ReceivingDialogTest, AnotherCompanysOrDeletedLineIsNeverStamped)
{
    const qint64 theirs = add({.isbn = "9788936433598", .office = "B02"});
    const qint64 gone = add({.isbn = "9788936433598", .list = "삭제될 목록"});
    // The master login belongs to neither line's company, yet the listing shows them both. Being
    // listed therefore does not mean that a line may be received.
    login(QStringLiteral("pelmar"), QStringLiteral("9"), QStringLiteral("master"));
    window->load(0);
    QPointer<TfrmIpGo> d = open(QStringLiteral("9788936433598"));
    ASSERT_EQ(listedIdx(d), (QStringList{n(theirs) + "*", n(gone)}));
    // Deleted only after the listing, so the dialog still offers a row whose record no longer
    // exists.
    exec(QStringLiteral("delete from OrderDetailMng where idx = %1").arg(gone));
    const QString notFound = QStringLiteral("입고처리실패.\n\n해당 주문도서를 찾을 수 없습니다 (다른 회사 도서 또는 삭제됨).");
    d->confirm();
    EXPECT_EQ(scriptedDialogs().lastText(), notFound);
    ASSERT_TRUE(d);
    EXPECT_TRUE(stored(theirs, "odipgo").isEmpty());
    // The dialog listed again: both lines stay listed (neither was stamped).
    d->AdvColumnGrid4->setChecked(1, false);
    d->AdvColumnGrid4->setChecked(2, true);
    d->confirm();
    EXPECT_EQ(scriptedDialogs().lastText(), notFound);
    EXPECT_TRUE(window->grids[0]->cell(W::Ipgo, window->rowOfIdx(0, theirs)).isEmpty());
    EXPECT_TRUE(jobs.files.isEmpty());
    d->close();
}

// A master user lists every company's lines of a scan: the own company's line is ticked first
// (urgent ones before it when asked), so OK stamps a line it may stamp.
TEST_F(ReceivingDialogTest, MasterScanTicksTheOwnCompanysLineFirst)
{
    const QString master = QStringLiteral("pelmar");
    // The other company's lines are added first and so come first in the list. A rule that simply
    // ticked the first row, or the first urgent one, would pick a line that OK cannot stamp.
    const qint64 theirs = add({.isbn = "9788936433598", .office = "B02"});
    const qint64 theirsUrgent = add({.isbn = "9788936433598", .office = "B02", .urgent = "긴급"});
    const qint64 own = add({.isbn = "9788936433598", .office = master});
    const qint64 ownUrgent = add({.isbn = "9788936433598", .office = master, .urgent = "긴급"});
    login(master, QStringLiteral("9"), QStringLiteral("master"));
    window->load(0);
    QPointer<TfrmIpGo> d = open(QStringLiteral("9788936433598"));
    // The urgent option is off, so of the two own lines the earlier one is ticked, in row 3.
    ASSERT_EQ(listedIdx(d), (QStringList{n(theirs), n(theirsUrgent), n(own) + "*", n(ownUrgent)}));
    d->confirm();
    settle();
    EXPECT_TRUE(d.isNull()) << scriptedDialogs().lastText().toStdString();
    EXPECT_FALSE(stored(own, "odipgo").isEmpty());
    EXPECT_TRUE(stored(theirs, "odipgo").isEmpty());

    window->urgent[0] = true;
    d = open(QStringLiteral("9788936433598"));
    // The own normal line has been received and is gone. The tick goes to the own urgent line
    // although the other company's urgent one stands before it: company counts before urgency.
    ASSERT_EQ(listedIdx(d), (QStringList{n(theirs), n(theirsUrgent), n(ownUrgent) + "*"}));
    d->close();
}

TEST_F(ReceivingDialogTest, PageSwitchSortAndReloadUnderTheDialog)
{
    const qint64 a = add({.isbn = "9788936433598", .library = "가도서관"});
    const qint64 b = add({.isbn = "9791155810000", .library = "나도서관"});
    window->load(0);
    window->load(1, QStringLiteral(" where idx = %1").arg(b)); // the supplier page's row 1 ("no" 1) is line B
    QPointer<TfrmIpGo> d = open(QStringLiteral("9788936433598"));
    // The user re-sorts the by-list grid and switches to the supplier page before OK.
    window->grids[0]->sortBy({{W::Library, Qt::DescendingOrder}});
    // The dialog has to keep to the page it was opened for. Asking for the active page at OK would
    // lead it to line b on the supplier page.
    window->page = 1;
    d->confirm();
    settle();
    EXPECT_TRUE(d.isNull());
    EXPECT_FALSE(stored(a, "odipgo").isEmpty());
    EXPECT_TRUE(stored(b, "odipgo").isEmpty());
    EXPECT_FALSE(window->grids[0]->cell(W::Ipgo, window->rowOfIdx(0, a)).isEmpty());
    EXPECT_TRUE(window->grids[1]->cell(W::Ipgo, 1).isEmpty());
    EXPECT_TRUE(sheetText(0).contains(QStringLiteral("[가도서관]")));

    // A reload under the dialog: the listed row is gone, the dialog lists what the grid holds now.
    window->page = 0;
    const qint64 c = add({.isbn = "9791155810000", .library = "다도서관"});
    window->load(0);
    d = open(QStringLiteral("9791155810000"));
    ASSERT_EQ(listedIdx(d), (QStringList{n(b) + "*", n(c)}));
    // Loading replaces the rows and their ids, so the row the dialog has listed can no longer be
    // found.
    window->load(0);
    // This OK writes nothing and only lists again from the new rows. The second one below then
    // stamps b.
    d->confirm();
    ASSERT_TRUE(d);
    EXPECT_TRUE(stored(b, "odipgo").isEmpty());
    EXPECT_EQ(listedIdx(d), (QStringList{n(b) + "*", n(c)}));
    d->confirm();
    settle();
    EXPECT_FALSE(stored(b, "odipgo").isEmpty());
    EXPECT_TRUE(stored(c, "odipgo").isEmpty());
}

TEST_F(ReceivingDialogTest, FailedPrintAfterAStoredReceiptThenReprint)
{
    const qint64 a = add({.isbn = "9788936433598"});
    window->load(0);
    // The receipt is stored before the sheet is printed, so a failing printer must leave the
    // receipt in place, and the message has to say that it was saved.
    jobs.missing = true;
    QPointer<TfrmIpGo> d = open(QStringLiteral("9788936433598"));
    d->confirm();
    settle();
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("입고는 저장되었습니다. 간지 인쇄실패.\n\n기본 프린터가 없습니다."));
    EXPECT_TRUE(d.isNull());
    const QString stamp = stored(a, "odipgo");
    EXPECT_FALSE(stamp.isEmpty());
    const QString cell = window->grids[0]->cell(W::Ipgo, window->rowOfIdx(0, a));
    EXPECT_FALSE(cell.isEmpty());

    // "Only 간지 재출력" on the by-list page lists the received line and prints it unstamped.
    jobs.missing = false;
    window->reprint = true;
    d = open(QStringLiteral("9788936433598"));
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->Label1->isVisible());
    // The receiving time is not among the items ticked by default, so it is switched on to see
    // which time the reprint carries.
    d->CheckListBox1->item(PrintChoice::ReceivedAt)->setCheckState(Qt::Checked);
    d->confirm();
    settle();
    EXPECT_EQ(stored(a, "odipgo"), stamp);
    ASSERT_EQ(jobs.files.size(), 1);
    // The first ten characters are the date part, yyyy-MM-dd. It is looked up without the time of
    // day, so the sheet's time format does not matter.
    EXPECT_TRUE(sheetText(0).contains(cell.left(10)));
}

// On the by-list page the reprint option brings up received lines; here the received one must stay
// out, and the label for that mode stays hidden.
TEST_F(ReceivingDialogTest, ReprintOnTheSupplierPageListsOnlyUnreceivedLines)
{
    const qint64 a = add({.isbn = "9788936433598"});
    add({.isbn = "9788936433598", .received = "2026-12-01 09:00:00"});
    window->page = 1;
    window->load(1);
    window->reprint = true;
    window->orientation = 1;
    QPointer<TfrmIpGo> d = open(QStringLiteral("9788936433598"));
    EXPECT_EQ(d->size(), onScreen(d, QSize(1206, 370)));
    EXPECT_TRUE(d->screen()->availableGeometry().contains(d->frameGeometry()));
    EXPECT_FALSE(d->Label1->isVisible());
    EXPECT_EQ(listedIdx(d), (QStringList{n(a) + "*"}));
    d->confirm();
    settle();
    // A reprint prints the unreceived line but must not turn it into a received one.
    EXPECT_TRUE(stored(a, "odipgo").isEmpty());
    ASSERT_EQ(jobs.files.size(), 1);
    EXPECT_EQ(window->scansDone[1], 1);
    // "세로방향": the sheet in landscape.
    const QSizeF page = pdfPageSize(jobs.files.at(0));
    EXPECT_GT(page.width(), page.height());
}

TEST_F(ReceivingDialogTest, PrintChoiceSavedAndReadOnTheNextListing)
{
    add({.isbn = "9788936433598"});
    window->load(0);
    QPointer<TfrmIpGo> d = open(QStringLiteral("9788936433598"));
    // No stored choice: the first five items.
    EXPECT_EQ(d->printChoice(), (PrintChoice::Ticks{true, true, true, true, true, false}));
    // With all items cleared, saving is refused and no file may appear, so an empty choice cannot
    // be read back later.
    for (int i = 0; i < PrintChoice::kItems; ++i)
        d->CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
    d->saveChoice();
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("최소한 1개는 선택해야 합니다."));
    EXPECT_FALSE(QFile::exists(jobs.dir.filePath(QStringLiteral("Mossbank_MARC.ini"))));
    d->CheckListBox1->item(PrintChoice::Isbn)->setCheckState(Qt::Checked);
    d->saveChoice();
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("설정 저장"));
    // A new scan lists again; the stored choice only adds to the ticks.
    d->CheckListBox1->item(PrintChoice::Title)->setCheckState(Qt::Checked);
    d->listAgain(0, QStringLiteral("9788936433598"));
    EXPECT_EQ(d->printChoice(), (PrintChoice::Ticks{false, false, false, true, true, false}));
    d->confirm();
    settle();
    ASSERT_EQ(jobs.files.size(), 1);
    QStringList texts;
    for (const Word &w : wordsOf(jobs.files.at(0)))
        texts << w.text;
    // Just the two ticked items and the closing dashes are printed. The library, number and
    // quantity were not ticked and so are absent.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("9788936433598"), QStringLiteral("채식주의자"), QStringLiteral("--")}));
}

TEST_F(ReceivingDialogTest, ANewScanBringingTheDialogForwardListsAgain)
{
    const qint64 a = add({.isbn = "9788936433598"});
    const qint64 b = add({.isbn = "9791155810000"});
    window->load(0);
    QPointer<TfrmIpGo> d = open(QStringLiteral("9788936433598"));
    EXPECT_EQ(listedIdx(d), (QStringList{n(a) + "*"}));
    // Another book scanned while the dialog is open: the window shows it again.
    window->scans[0]->setText(QStringLiteral("9791155810000"));
    d->show();
    EXPECT_EQ(listedIdx(d), (QStringList{n(b) + "*"}));
    // A box of the dialog's own closing does not list again: ticks and quantities stay.
    d->AdvColumnGrid4->setCell(TfrmIpGo::Received, 1, QStringLiteral("5"));
    d->AdvColumnGrid4->setChecked(1, true);
    // Only one line is listed, so an empty second row is added to provoke the refusal for two
    // ticks. It is removed again below.
    d->AdvColumnGrid4->insertRow(2);
    d->AdvColumnGrid4->setChecked(2, true);
    d->confirm();
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("1개만 선택하세요."));
    // The typed 5 would be back at the ordered 2 if closing the message box had made the dialog
    // list again.
    EXPECT_EQ(d->AdvColumnGrid4->cell(TfrmIpGo::Received, 1), QStringLiteral("5"));
    d->AdvColumnGrid4->removeRow(2);
    // A scan that finds nothing closes it.
    window->scans[0]->setText(QStringLiteral("0"));
    d->show();
    settle();
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("검색된 결과가 없습니다."));
}

// Cells of the line grid are editable and never saved: the dialog and the sheet take the line as
// loaded, not what was typed over its cells.
TEST_F(ReceivingDialogTest, TypedOverCellsReachNeitherTheListingNorTheSheet)
{
    const qint64 a = add({.isbn = "9788936433598", .library = "한빛도서관", .title = "채식주의자", .amount = 2});
    window->load(0);
    // The row is looked up before the cells are overwritten. The typed idx and order key point to
    // no line of this test, so a dialog that trusted the cells would fail to find the record.
    const int row = window->rowOfIdx(0, a);
    const struct {
        int col;
        const char *typed;
    } typedOver[] = {{W::Library, "엉뚱한도서관"}, {W::Title, "엉뚱한서명"}, {W::Suseonum, "XX99"},
                     {W::Price, "99999"},          {W::Amount, "777"},       {W::Urgent, "긴급"},
                     {W::Idx, "424242"},           {W::OdKey, "od00-0000-000000000"}, {W::ListName, "엉뚱한목록"}};
    for (const auto &t : typedOver)
        window->grids[0]->setCell(t.col, row, QString::fromUtf8(t.typed));

    QPointer<TfrmIpGo> d = open(QStringLiteral("9788936433598"));
    ASSERT_TRUE(d);
    const struct {
        int col;
        QString shown;
    } listed[] = {{TfrmIpGo::Library, QStringLiteral("한빛도서관")}, {TfrmIpGo::Title, QStringLiteral("채식주의자")},
                  {TfrmIpGo::Price, QStringLiteral("12,000")},       {TfrmIpGo::Amount, QStringLiteral("2")},
                  {TfrmIpGo::Received, QStringLiteral("2")},         {TfrmIpGo::Urgent, QString()},
                  {TfrmIpGo::Idx, n(a)},                             {TfrmIpGo::OdKey, QStringLiteral("od26-1212-000000001")},
                  {TfrmIpGo::ListName, QStringLiteral("2026 상반기")}};
    for (const auto &l : listed)
        EXPECT_EQ(d->AdvColumnGrid4->cell(l.col, 1), l.shown) << l.col;
    // All items are switched on, so that a typed value taken from the grid would have a place on
    // the sheet where it shows.
    for (int i = 0; i < PrintChoice::kItems; ++i)
        d->CheckListBox1->item(i)->setCheckState(Qt::Checked);
    d->confirm();
    settle();
    EXPECT_EQ(stored(a, "odipgoamount"), QStringLiteral("2"));
    ASSERT_EQ(jobs.files.size(), 1);
    const QString sheet = sheetText(0).remove(QLatin1Char(' '));
    for (const char *stored : {"[한빛도서관]", "채식주의자", "EM1", "2부"})
        EXPECT_TRUE(sheet.contains(QString::fromUtf8(stored))) << stored << "\n" << sheet.toStdString();
    // Checks the other direction: the sheet has the loaded values and none of the typed ones
    // besides.
    for (const auto &t : typedOver)
        EXPECT_FALSE(sheet.contains(QString::fromUtf8(t.typed))) << t.typed;
}
