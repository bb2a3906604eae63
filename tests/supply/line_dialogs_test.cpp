// The line dialogs on the test server against a stand-in receiving window: the book-data correction
// (checks, the write by idx, the row it came from, a line gone) and the added line.
#include "platform/write_while_seen.h"
#include "supply/line_dialogs.h"
#include "tests/supply/order_line_seed.h"
#include "tests/supply/receiving_fixture.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

using namespace mossbank;
using namespace mossbank::test;

namespace {

using W = FakeReceivingWindow;

class LineDialogsTest : public WindowFixture<W, SessionFixture> {
protected:
    void beforeWindow() override
    {
        clearTables({"OrderDetailMng"});
        login(QStringLiteral("A01"), QStringLiteral("5"), QStringLiteral("kim"));
    }
    qint64 add(const QString &isbn, const QString &office = QStringLiteral("A01"),
               const QString &odkey = QStringLiteral("od26-1212-000000001"), const QString &list = QStringLiteral("상반기"))
    {
        SqlStatement s(db, QStringLiteral("insert into OrderDetailMng (odkey, odlistname, odisbn, odtitle, odauthor, odpub, "
                                          "odpubdate, odprice, odamount, odofficecode) values (:K, :L, :I, '옛 제목', '옛 저자', "
                                          "'옛 출판사', '2020', 1000, 1, :O)"));
        s.bind(":K", odkey).bind(":L", list).bind(":I", isbn).bind(":O", office).exec();
        return s.lastInsertId().toLongLong();
    }
    QString stored(qint64 idx, const char *column)
    {
        return scalar(QStringLiteral("select %1 from OrderDetailMng where idx = %2").arg(QLatin1String(column)).arg(idx)).toString();
    }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QPointer<TfrmEditBookInfo> editRow(int page, int row)
    {
        window->page = page;
        window->grids[page]->setCurrentRow(row);
        QPointer<TfrmEditBookInfo> d = new TfrmEditBookInfo(window);
        d->show();
        return d;
    }
    static void fill(TfrmEditBookInfo *d, const QStringList &texts)
    {
        QLineEdit *boxes[] = {d->Edit1, d->Edit2, d->Edit3, d->Edit4, d->Edit5, d->Edit6};
        for (int i = 0; i < 6; ++i)
            boxes[i]->setText(texts.at(i));
    }
};

} // namespace

TEST_F(LineDialogsTest, CorrectionChecksInOrder)
{
    add("9788936433598");
    window->load(0);
    QPointer<TfrmEditBookInfo> d = editRow(0, 1);
    const QStringList good{"새 제목", "새 저자", "새 출판사", "2026", "15000", "9788936433598"};
    const struct {
        int blank; // box made blank (-1 none)
        QString isbn;
        QString message;
    } cases[] = {
        {0, "9788936433598", "도서명을 입력해 주세요"},
        {1, "9788936433598", "저자를을 입력해 주세요"},
        {2, "9788936433598", "출판사를 입력해 주세요"},
        {3, "9788936433598", "출판일을 입력해 주세요"},
        {4, "9788936433598", "가격을 입력해 주세요"},
        {5, "", "ISBN을 입력해 주세요"},
        {-1, "978893643359", "ISBN 자리수가 맞지 않습니다. 확인해주세요."},
        {-1, "97889364335981", "ISBN 자리수가 맞지 않습니다. 확인해주세요."},
        {-1, " 9788936433598", "ISBN 자리수가 맞지 않습니다. 확인해주세요."}, // the blank counts: 14
    };
    QLineEdit *boxes[] = {d->Edit1, d->Edit2, d->Edit3, d->Edit4, d->Edit5, d->Edit6};
    for (const auto &c : cases) {
        fill(d, good);
        d->Edit6->setText(c.isbn);
        if (c.blank >= 0)
            boxes[c.blank]->setText(QStringLiteral("   "));
        d->save();
        EXPECT_EQ(scriptedDialogs().lastText(), c.message);
        EXPECT_EQ(d->focusWidget(), boxes[c.blank >= 0 ? c.blank : 5]) << c.message.toStdString();
    }
    EXPECT_EQ(stored(window->rows[0].begin()->idx, "odtitle"), QStringLiteral("옛 제목"));
    // Ten characters of any kind pass the length test.
    fill(d, good);
    d->Edit6->setText(QStringLiteral("ABCDE-1234"));
    d->save();
    settle();
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("저장완료"));
}

TEST_F(LineDialogsTest, CorrectionWritesTheRowItCameFrom)
{
    const qint64 a = add("9791155810000");
    const qint64 theirs = add("9791155810017", "B02");
    window->load(0);
    window->load(1, QStringLiteral(" where idx = %1").arg(a));
    // From the supplier page: that page's row changes, the by-list page's row of the same line not.
    QPointer<TfrmEditBookInfo> d = editRow(1, 1);
    EXPECT_EQ(d->lblIdx->text(), QString::number(a));
    EXPECT_EQ(d->lblRow->text(), QStringLiteral("1"));
    EXPECT_EQ(d->Edit1->text(), QStringLiteral("옛 제목"));
    EXPECT_EQ(d->Edit6->text(), QStringLiteral("9791155810000"));
    fill(d, {"  새 제목 ", "새 저자", "새 출판사", "2026", "15000", "89-364-3359-8"});
    d->save();
    settle();
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(stored(a, "odtitle"), QStringLiteral("새 제목"));
    EXPECT_EQ(stored(a, "odprice"), QStringLiteral("15000"));
    EXPECT_EQ(stored(a, "odisbn"), QStringLiteral("8936433598")); // as the upload stores it
    EXPECT_EQ(window->grids[1]->cell(W::Title, 1), QStringLiteral("새 제목"));
    EXPECT_EQ(window->grids[1]->cell(W::Isbn, 1), QStringLiteral("8936433598"));
    EXPECT_EQ(window->grids[0]->cell(W::Title, window->rowOfIdx(0, a)), QStringLiteral("옛 제목"));
    // The row's scan key follows the corrected ISBN.
    EXPECT_EQ(window->lineOf(1, window->grids[1]->rowId(1))->scanKey, QStringLiteral("9788936433598"));

    // Another company's line shown to a (master) user is not the user's to correct; a sort under
    // the dialog does not move the write to another row.
    d = editRow(0, window->rowOfIdx(0, theirs));
    window->grids[0]->sortBy({{W::Idx, Qt::DescendingOrder}});
    fill(d, {"그들 제목", "저자", "출판사", "2026", "9000", "9791155810017"});
    d->save();
    ASSERT_TRUE(d);
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("저장실패.\n\n해당 주문도서를 찾을 수 없습니다 (다른 회사 도서 또는 삭제됨)."));
    EXPECT_EQ(stored(theirs, "odtitle"), QStringLiteral("옛 제목"));
    EXPECT_EQ(stored(a, "odtitle"), QStringLiteral("새 제목"));
    EXPECT_EQ(window->grids[0]->cell(W::Title, window->rowOfIdx(0, theirs)), QStringLiteral("옛 제목"));
    EXPECT_EQ(window->grids[0]->cell(W::Title, window->rowOfIdx(0, a)), QStringLiteral("옛 제목"));
    d->close();
}

// A dialog opened before another user's correction writes nothing over it: it says so and shows the
// line as stored; a second save then goes through.
TEST_F(LineDialogsTest, CorrectionWritesOnlyWhileTheBookIsAsShown)
{
    const qint64 a = add("9788936433598");
    window->load(0);
    QPointer<TfrmEditBookInfo> d = editRow(0, 1);
    {
        SecondConnection other;
        SqlStatement::run(other.db(), QStringLiteral("update OrderDetailMng set odtitle = '고친 제목' where idx = %1").arg(a));
    }
    fill(d, {"내 제목", "옛 저자", "옛 출판사", "2020", "1000", "9788936433598"});
    d->save();
    ASSERT_TRUE(d);
    EXPECT_EQ(scriptedDialogs().lastText(), kChangedMeanwhile + QStringLiteral("\n\nno 1 (ISBN 9788936433598, 서명 옛 제목)"));
    EXPECT_EQ(stored(a, "odtitle"), QStringLiteral("고친 제목"));
    EXPECT_EQ(window->grids[0]->cell(W::Title, 1), QStringLiteral("고친 제목"));
    EXPECT_EQ(d->Edit1->text(), QStringLiteral("고친 제목"));
    d->Edit1->setText(QStringLiteral("내 제목"));
    d->save();
    settle();
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(stored(a, "odtitle"), QStringLiteral("내 제목"));
}

// The row refreshed under the open dialog (a scan's receipt reads it again) shows another user's
// correction the boxes never showed: the save expects what the boxes were filled from, so it is
// refused naming the line, and the boxes are filled again from the line as stored.
TEST_F(LineDialogsTest, CorrectionExpectsWhatItsBoxesWereFilledFrom)
{
    const qint64 a = add("9788936433598");
    window->load(0);
    QPointer<TfrmEditBookInfo> d = editRow(0, 1);
    {
        SecondConnection other;
        SqlStatement::run(other.db(), QStringLiteral("update OrderDetailMng set odtitle = '고친 제목', odauthor = '고친 저자'"
                                                     " where idx = %1").arg(a));
    }
    window->refreshRow(0, window->grids[0]->rowId(1));
    ASSERT_EQ(window->grids[0]->cell(W::Title, 1), QStringLiteral("고친 제목"));
    EXPECT_EQ(d->Edit1->text(), QStringLiteral("옛 제목"));
    d->Edit5->setText(QStringLiteral("15000")); // only the price is corrected here
    d->save();
    ASSERT_TRUE(d);
    EXPECT_EQ(scriptedDialogs().lastText(), kChangedMeanwhile + QStringLiteral("\n\nno 1 (ISBN 9788936433598, 서명 옛 제목)"));
    EXPECT_EQ(stored(a, "odtitle"), QStringLiteral("고친 제목"));
    EXPECT_EQ(stored(a, "odauthor"), QStringLiteral("고친 저자"));
    EXPECT_EQ(stored(a, "odprice"), QStringLiteral("1000"));
    EXPECT_EQ(d->Edit1->text(), QStringLiteral("고친 제목"));
    EXPECT_EQ(d->Edit2->text(), QStringLiteral("고친 저자"));
    EXPECT_EQ(d->Edit5->text(), QStringLiteral("1000"));
    d->Edit5->setText(QStringLiteral("15000"));
    d->save();
    settle();
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(stored(a, "odtitle"), QStringLiteral("고친 제목"));
    EXPECT_EQ(stored(a, "odprice"), QStringLiteral("15000"));
}

// A text longer than its column is refused naming the box and its limit, before any write (the
// server would answer in English); the limit itself is stored.
TEST_F(LineDialogsTest, CorrectionNamesTheBoxLongerThanItsColumn)
{
    const qint64 a = add("9788936433598");
    window->load(0);
    QPointer<TfrmEditBookInfo> d = editRow(0, 1);
    const QStringList good{"새 제목", "새 저자", "새 출판사", "2026", "15000", "9788936433598"};
    const struct {
        int box;
        int length;
        const char *message; // nullptr: stored
    } cases[] = {
        {0, 201, "도서명은(는) 200자까지 입력할 수 있습니다 (입력 201자)."},
        {1, 101, "저자은(는) 100자까지 입력할 수 있습니다 (입력 101자)."},
        {2, 51, "출판사은(는) 50자까지 입력할 수 있습니다 (입력 51자)."},
        {3, 51, "출판일은(는) 50자까지 입력할 수 있습니다 (입력 51자)."},
        {0, 200, nullptr},
    };
    QLineEdit *boxes[] = {d->Edit1, d->Edit2, d->Edit3, d->Edit4, d->Edit5, d->Edit6};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        ASSERT_TRUE(d);
        fill(d, good);
        boxes[c.box]->setText(QString(c.length, QChar(0xAC00)));
        d->save();
        settle();
        if (c.message) {
            ASSERT_TRUE(d);
            EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("저장실패.\n\n") + QString::fromUtf8(c.message));
            EXPECT_EQ(d->focusWidget(), boxes[c.box]);
            EXPECT_EQ(stored(a, "odtitle"), QStringLiteral("옛 제목"));
        } else {
            EXPECT_TRUE(d.isNull());
            EXPECT_EQ(stored(a, "odtitle"), QString(200, QChar(0xAC00)));
        }
    }
}

// The price box takes what the other supply windows take: a whole number from 0, thousands grouped
// or not; anything else is refused naming the box, before any write.
TEST_F(LineDialogsTest, CorrectionPriceIsAWholeNumberFromZero)
{
    const qint64 a = add("9788936433598");
    window->load(0);
    const struct {
        const char *typed;
        const char *stored; // nullptr: refused
    } cases[] = {
        {"12,000", "12000"}, {" 15000 ", "15000"}, {"0", "0"}, {"1,234,567", "1234567"}, {"-5", nullptr},
        {"1e3", nullptr},    {"12.5", nullptr},    {"1,00", nullptr}, {",000", nullptr},    {"99999999999", nullptr},
        {"+5", "5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        exec(QStringLiteral("update OrderDetailMng set odprice = 1000 where idx = %1").arg(a));
        window->load(0);
        QPointer<TfrmEditBookInfo> d = editRow(0, 1);
        fill(d, {"옛 제목", "옛 저자", "옛 출판사", "2020", QString::fromUtf8(c.typed), "9788936433598"});
        d->save();
        settle();
        if (c.stored) {
            EXPECT_TRUE(d.isNull());
            EXPECT_EQ(stored(a, "odprice"), QString::fromLatin1(c.stored));
        } else {
            ASSERT_TRUE(d);
            EXPECT_EQ(scriptedDialogs().lastText(),
                      QStringLiteral("저장실패.\n\n가격 '%1'은(는) 0 이상의 정수가 아닙니다.").arg(QString::fromUtf8(c.typed).trimmed()));
            EXPECT_EQ(d->focusWidget(), d->Edit5);
            EXPECT_EQ(stored(a, "odprice"), QStringLiteral("1000"));
            d->close();
            settle();
        }
    }
}

TEST_F(LineDialogsTest, CorrectionFailuresKeepTheDialogAndTheGrid)
{
    const qint64 a = add("9788936433598");
    window->load(0);
    QPointer<TfrmEditBookInfo> d = editRow(0, 1);
    // A price the column refuses: the server's message after the failure text.
    fill(d, {"새 제목", "새 저자", "새 출판사", "2026", "만원", "9788936433598"});
    d->save();
    ASSERT_TRUE(d);
    EXPECT_TRUE(scriptedDialogs().lastText().startsWith(QStringLiteral("저장실패.\n\n"))) << scriptedDialogs().lastText().toStdString();
    EXPECT_GT(scriptedDialogs().lastText().size(), 7);
    EXPECT_EQ(stored(a, "odtitle"), QStringLiteral("옛 제목"));
    EXPECT_EQ(d->Edit5->text(), QStringLiteral("만원"));

    // The line deleted meanwhile: nothing counts as saved.
    exec(QStringLiteral("delete from OrderDetailMng where idx = %1").arg(a));
    d->Edit5->setText(QStringLiteral("15000"));
    d->save();
    ASSERT_TRUE(d);
    const QString gone = QStringLiteral("저장실패.\n\n해당 주문도서를 찾을 수 없습니다 (다른 회사 도서 또는 삭제됨).");
    EXPECT_EQ(scriptedDialogs().lastText(), gone);
    EXPECT_EQ(window->grids[0]->cell(W::Title, 1), QStringLiteral("옛 제목"));

    // The grid reloaded under the dialog: its row is gone, no write.
    const qint64 b = add("9788936433598");
    window->load(0);
    d->save();
    EXPECT_EQ(scriptedDialogs().lastText(), gone);
    EXPECT_EQ(stored(b, "odtitle"), QStringLiteral("옛 제목"));
    // "도서정보수정" again brings the open dialog forward and takes the current row afresh.
    window->grids[0]->setCurrentRow(1);
    d->show();
    EXPECT_EQ(d->lblIdx->text(), QString::number(b));
    d->close();
}

TEST_F(LineDialogsTest, AddJoinsTheListOfTheFirstRow)
{
    QPointer<TfrmOrderAdd> d = new TfrmOrderAdd(window);
    d->show();
    d->save();
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("먼저 추가하고자 하는 주문목록을 불러오세요!"));

    add("9788936433598", "A01", "od26-1212-000000001", "상반기");
    add("9788936433598", "A01", "od26-1212-000000002", "하반기");
    window->load(0);
    d->takeList();
    EXPECT_EQ(d->lblOrderKey->text(), QStringLiteral("od26-1212-000000001"));
    // Re-sorted: the first row's list, its key from the row's data (an edited key cell does not count).
    window->grids[0]->sortBy({{W::OdKey, Qt::DescendingOrder}});
    window->grids[0]->setCell(W::OdKey, 1, QStringLiteral("edited"));
    d->takeList();
    EXPECT_EQ(d->lblOrderKey->text(), QStringLiteral("od26-1212-000000002"));
    EXPECT_EQ(d->lblListName->text(), QStringLiteral("하반기"));

    QLineEdit *boxes[] = {d->Edit1, d->Edit2, d->Edit3, d->Edit4, d->Edit5, d->Edit6, d->Edit7, d->Edit8, d->Edit9, d->Edit10};
    const QStringList messages{"ISBN 누락!", "주문처 누락!", "발주처(거래처) 누락!", "수서번호 누락!", "도서명 누락!",
                               "저자 누락!", "출판사 누락!", "출판일 누락!", "가격 누락!", "수량 누락!"};
    const QStringList good{" 978-89-364-3359-8 ", "한빛도서관", "교보문고", "EM01", QString(250, QChar(0xAC00)),
                           QString(101, QLatin1Char('a')), QString(51, QLatin1Char('p')), "2026", "15000", "2"};
    for (int blank = 0; blank < 10; ++blank) {
        for (int i = 0; i < 10; ++i)
            boxes[i]->setText(i == blank ? QStringLiteral(" ") : good.at(i));
        d->save();
        EXPECT_EQ(scriptedDialogs().lastText(), messages.at(blank));
        EXPECT_EQ(d->focusWidget(), boxes[blank]);
    }
    // The number boxes take digits only.
    d->Edit9->setText(QString());
    d->Edit9->insert(QStringLiteral("12a3"));
    EXPECT_FALSE(d->Edit9->hasAcceptableInput() && d->Edit9->text() == QStringLiteral("12a3"));
    for (int i = 0; i < 10; ++i)
        boxes[i]->setText(good.at(i));
    d->Edit9->setText(QStringLiteral("99999999999"));
    d->save();
    EXPECT_TRUE(scriptedDialogs().lastText().startsWith(QStringLiteral("입력실패.\n\n")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from OrderDetailMng")).toInt(), 2);
    d->Edit9->setText(QStringLiteral("15000"));
    d->save();
    settle();
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("저장완료!"));
    SqlStatement s(db, QStringLiteral("select odkey, odlistname, odisbn, odbaljucom, odbalju, odtitle, odauthor, odpub, odprice, "
                                      "odamount, odemergency, odid, odofficecode, odregdate from OrderDetailMng "
                                      "where odsuseonum = 'EM01'"));
    s.exec();
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.text("odkey"), QStringLiteral("od26-1212-000000002"));
    EXPECT_EQ(s.text("odlistname"), QStringLiteral("하반기"));
    EXPECT_EQ(s.text("odisbn"), QStringLiteral("9788936433598"));
    EXPECT_EQ(s.text("odbaljucom"), QStringLiteral("교보문고"));
    EXPECT_TRUE(s.value(QStringLiteral("odbalju")).isNull());
    EXPECT_EQ(s.text("odtitle"), QString(200, QChar(0xAC00)));
    EXPECT_EQ(s.text("odauthor"), QString(100, QLatin1Char('a')));
    EXPECT_EQ(s.text("odpub"), QString(50, QLatin1Char('p')));
    EXPECT_EQ(s.text("odprice"), QStringLiteral("15000"));
    EXPECT_EQ(s.text("odamount"), QStringLiteral("2"));
    EXPECT_EQ(s.text("odemergency"), QString(""));
    EXPECT_EQ(s.text("odid"), QStringLiteral("kim"));
    EXPECT_EQ(s.text("odofficecode"), QStringLiteral("A01"));
    EXPECT_TRUE(s.dateTime(QStringLiteral("odregdate")).isValid());
    // The window's grid is not reloaded.
    EXPECT_EQ(window->grids[0]->rowCount(), 3);
}

// A text longer than its column is refused naming the box and its limit, before any write (the
// server would answer in English); the limit itself is stored. The title, author and publisher are
// cut to their columns, as the test above shows.
TEST_F(LineDialogsTest, AddNamesTheBoxLongerThanItsColumn)
{
    add("9788936433598", "A01", "od26-1212-000000001", "상반기");
    window->load(0);
    QPointer<TfrmOrderAdd> d = new TfrmOrderAdd(window);
    d->show();
    const QStringList good{"9788936433598", "한빛도서관", "교보문고", "EM01", "제목", "저자", "출판", "2026", "15000", "2"};
    const struct {
        int box;
        QString text;
        const char *message; // nullptr: stored
    } cases[] = {
        {0, QString(51, QChar(0xAC00)), "ISBN은(는) 50자까지 입력할 수 있습니다 (입력 51자)."},
        {1, QString(51, QChar(0xAC00)), "주문처은(는) 50자까지 입력할 수 있습니다 (입력 51자)."},
        {2, QString(101, QChar(0xAC00)), "발주처(거래처)은(는) 100자까지 입력할 수 있습니다 (입력 101자)."},
        {3, QString(101, QChar(0xAC00)), "수서번호은(는) 100자까지 입력할 수 있습니다 (입력 101자)."},
        {7, QString(51, QLatin1Char('2')), "출판일은(는) 50자까지 입력할 수 있습니다 (입력 51자)."},
        // Counted as stored: an ISBN typed with blanks and dashes, a supplier with blanks around it.
        {0, QStringLiteral("978 - 89 - 364 - 3359 - 8") + QString(30, QLatin1Char(' ')), nullptr},
        {2, QStringLiteral("  ") + QString(100, QChar(0xAC00)) + QStringLiteral("  "), nullptr},
    };
    int stored = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        if (!d) {
            window->load(0);
            d = new TfrmOrderAdd(window);
            d->show();
        }
        QLineEdit *all[] = {d->Edit1, d->Edit2, d->Edit3, d->Edit4, d->Edit5, d->Edit6, d->Edit7, d->Edit8, d->Edit9, d->Edit10};
        for (int i = 0; i < 10; ++i)
            all[i]->setText(i == c.box ? c.text : good.at(i));
        d->save();
        settle();
        if (c.message) {
            ASSERT_TRUE(d);
            EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("입력실패.\n\n") + QString::fromUtf8(c.message));
            EXPECT_EQ(d->focusWidget(), all[c.box]);
        } else {
            EXPECT_TRUE(d.isNull());
            EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("저장완료!"));
            ++stored;
        }
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from OrderDetailMng")).toInt(), stored);
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from OrderDetailMng where odisbn = '9788936433598'")).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from OrderDetailMng where odbaljucom = '%1'").arg(QString(100, QChar(0xAC00))))
                  .toInt(),
              1);
}

// A master user's grid may begin with another company's list: the added line joins the first list
// of the own company, never another company's order key.
TEST_F(LineDialogsTest, MasterAddJoinsTheFirstListOfTheOwnCompany)
{
    const QString master = QStringLiteral("pelmar");
    add("9788936433598", "B02", "od26-1212-000000001", "남의 목록");
    add("9788936433598", master, "od26-1212-000000002", "본사 목록");
    login(master, QStringLiteral("9"), QStringLiteral("boss"));
    window->load(0);
    QPointer<TfrmOrderAdd> d = new TfrmOrderAdd(window);
    d->show();
    EXPECT_EQ(d->lblOrderKey->text(), QStringLiteral("od26-1212-000000002"));
    EXPECT_EQ(d->lblListName->text(), QStringLiteral("본사 목록"));
    const QStringList good{"9788936433598", "한빛도서관", "교보문고", "EM01", "제목", "저자", "출판", "2026", "15000", "2"};
    QLineEdit *boxes[] = {d->Edit1, d->Edit2, d->Edit3, d->Edit4, d->Edit5, d->Edit6, d->Edit7, d->Edit8, d->Edit9, d->Edit10};
    for (int i = 0; i < 10; ++i)
        boxes[i]->setText(good.at(i));
    d->save();
    settle();
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("저장완료!"));
    EXPECT_EQ(scalar(QStringLiteral("select concat(odkey, '/', odofficecode) from OrderDetailMng where odsuseonum = 'EM01'")).toString(),
              QStringLiteral("od26-1212-000000002/pelmar"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from OrderDetailMng where odkey = 'od26-1212-000000001'")).toInt(), 1);

    // Only other companies' lines loaded: no list to join.
    exec("delete from OrderDetailMng where odofficecode = 'pelmar'");
    window->load(0);
    d = new TfrmOrderAdd(window);
    d->show();
    EXPECT_EQ(d->lblOrderKey->text(), QString());
    d->save();
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("먼저 추가하고자 하는 주문목록을 불러오세요!"));
    d->close();
}

// The window's own re-list gives the row a new id but leaves the line as stored: the correction
// still writes it, and the row that shows it now follows.
TEST_F(LineDialogsTest, CorrectionAfterTheWindowsOwnReListWritesTheLine)
{
    const qint64 a = add("9788936433598");
    window->load(0);
    QPointer<TfrmEditBookInfo> d = editRow(0, 1);
    window->load(0);
    fill(d, {"새 제목", "새 저자", "새 출판사", "2026", "15000", "9788936433598"});
    d->save();
    settle();
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("저장완료"));
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(stored(a, "odtitle"), QStringLiteral("새 제목"));
    EXPECT_EQ(window->grids[0]->cell(W::Title, 1), QStringLiteral("새 제목"));
    EXPECT_EQ(window->lineOf(0, window->grids[0]->rowId(1))->title, QStringLiteral("새 제목"));
}

// Another user deletes the list by its name while the add dialog is open on it: the save is refused
// naming the list, and the list does not come back holding the one added line.
TEST_F(LineDialogsTest, AddRefusesAListAnotherUserDeleted)
{
    add("9788936433598", "A01", "od26-1212-000000001", "X 목록");
    add("9791155810000", "A01", "od26-1212-000000001", "X 목록");
    window->load(0);
    QPointer<TfrmOrderAdd> d = new TfrmOrderAdd(window);
    d->show();
    ASSERT_EQ(d->lblListName->text(), QStringLiteral("X 목록"));
    const QStringList good{"9788936433598", "한빛도서관", "교보문고", "EM01", "제목", "저자", "출판", "2026", "15000", "2"};
    QLineEdit *boxes[] = {d->Edit1, d->Edit2, d->Edit3, d->Edit4, d->Edit5, d->Edit6, d->Edit7, d->Edit8, d->Edit9, d->Edit10};
    for (int i = 0; i < 10; ++i)
        boxes[i]->setText(good.at(i));
    {
        SecondConnection other;
        SqlStatement::run(other.db(), QStringLiteral("delete from OrderDetailMng where odofficecode = 'A01' and odlistname = 'X 목록'"));
    }
    d->save();
    settle();
    ASSERT_TRUE(d);
    EXPECT_EQ(scriptedDialogs().lastText(),
              QStringLiteral("입력실패.\n\n다른 사용자가 주문목록 'X 목록'의 주문도서를 삭제했습니다 (목록에 보인 2건 중 2건 없음).\n"
                             "주문목록을 다시 불러오세요."));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from OrderDetailMng")).toInt(), 0);
    d->close();
}
