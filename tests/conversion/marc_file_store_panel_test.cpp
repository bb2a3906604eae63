// The MARC file store's maintenance panel in the individual creation window, on the test server:
// the index searches and their counters, a record loaded and saved back (also against a save made
// meanwhile on another connection), marking complete, and deleting by number in one transaction.
#include "conversion/create_marc_window.h"
#include "conversion/marc_file_store_panel.h"
#include "marclist/model/apply_record.h"
#include "conversion/model/marc_file_store.h"
#include "core/marc_record.h"
#include "platform/db_settings.h"
#include "platform/sql_statement.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

using namespace mossbank;
using mossbank::test::SessionFixture;
using mossbank::test::WindowFixture;

QString q(const char *text) { return QString::fromUtf8(text); }

// Twelve lines of MARC text for a title (eleven without an 020 $a).
QString marcText(const QString &title, const QString &isbn = QStringLiteral("9788937460883"))
{
    QStringList lines{q("000nam k"), q("001KMO%"), q("00520261212000000%"), q("008261212s2026    ulk           000 f kor  %"),
                      q("020  $a") + isbn + q("%"), q("040  $aKV%"), q("056  $a813.6%"), q("1001 $a박경리%"),
                      q("24510$a") + title + q(" /$d박경리%"), q("260  $a서울 :$b마로니에북스,$c2012%"),
                      q("300  $a420 p.%"), q("950 0$b\\12000%")};
    if (isbn.isEmpty())
        lines.removeAt(4);
    return lines.join(QStringLiteral("\r\n"));
}

class StorePanel : public WindowFixture<TfrmCreateMarc, SessionFixture> {
protected:
    void beforeWindow() override
    {
        exec(QStringLiteral("DROP TRIGGER IF EXISTS t_marcfile_no_delete"));
        clearTables({QStringLiteral("MARCFILE"), QStringLiteral("MARCSCH")});
        today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        // 25 domestic records of today (every third checked), one foreign, one of long ago edited today.
        for (int no = 1; no <= 25; ++no)
            pair(no, QStringLiteral("97889000%1").arg(no, 5, 10, QLatin1Char('0')), q("토지 %1").arg(no), q("토지%1").arg(no),
                 q("박경리"), today, QString(), no % 3 == 0 ? q("y") : QString(), q("1"));
        pair(26, q("9780306406157"), q("Foreign"), q("Foreign"), q("Smith"), today, QString(), QString(), q("2"));
        pair(27, q("8936433598"), q("채식주의자"), q("채식주의자"), q("한강"), q("20100101"), today, QString(), q("1"));
        pair(28, q("9788954651134"), q("50%_세일"), q("50%_세일"), q("조남주"), q("20100101"), QString(), QString(), q("1"));
        pair(29, q("9788954651999"), q("5000 세일"), q("5000세일"), q("조남주"), q("20100101"), QString(), QString(), q("1"));
        pair(30, QString(""), q("ISBN 없음"), q("ISBN없음"), q("무명"), q("20100101"), QString(), QString(), q("1"));
        dialogs().reset();
    }
    void TearDown() override
    {
        exec(QStringLiteral("DROP TRIGGER IF EXISTS t_marcfile_no_delete"));
        WindowFixture::TearDown();
    }
    void pair(int no, const QString &isbn, const QString &title, const QString &ititle, const QString &author,
              const QString &regDate, const QString &editDate, const QString &checked, const QString &gubun)
    {
        SqlStatement(db, QStringLiteral("insert into MARCFILE (NO, ISBN, GUBUN, REGDATE, MARCFILE) values (:NO, :ISBN, :G, :R, :M)"))
            .bind(QStringLiteral("NO"), no)
            .bind(QStringLiteral("ISBN"), isbn)
            .bind(QStringLiteral("G"), gubun)
            .bind(QStringLiteral("R"), regDate)
            .bind(QStringLiteral("M"), TMARC(marcText(title)).MarcStr())
            .exec();
        SqlStatement(db, QStringLiteral("insert into MARCSCH (NO, ISBN, CHECKED, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, "
                                        "REGDATE, EDITDATE, GUBUN) values (:NO, :ISBN, :C, :T, :IT, :A, :P, '2012', :R, :E, :G)"))
            .bind(QStringLiteral("NO"), no)
            .bind(QStringLiteral("ISBN"), isbn)
            .bind(QStringLiteral("C"), checked.isEmpty() ? QVariant() : QVariant(checked))
            .bind(QStringLiteral("T"), title)
            .bind(QStringLiteral("IT"), ititle)
            .bind(QStringLiteral("A"), author)
            .bind(QStringLiteral("P"), q("민음사"))
            .bind(QStringLiteral("R"), regDate)
            .bind(QStringLiteral("E"), editDate.isEmpty() ? QVariant() : QVariant(editDate))
            .bind(QStringLiteral("G"), gubun)
            .exec();
    }
    MarcFileStorePanel *panel() { return window->rightPanel; }
    void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    QStringList numbers()
    {
        QStringList out;
        for (int row = 1; row < panel()->DBGrid2->rowCount(); ++row)
            out << panel()->DBGrid2->cell(1, row);
        return out;
    }
    QString charset() { return scalar(QStringLiteral("select @@character_set_client")).toString(); }
    QString today;
};

} // namespace

TEST_F(StorePanel, OpensOnTheDeleteTabInsideTheWindow)
{
    MarcFileStorePanel *p = panel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->tabStore->tabText(p->tabStore->currentIndex()), q("마크삭제"));
    EXPECT_EQ(p->ComboBox2->currentText(), q("통합"));
    for (QDateEdit *d : {p->DateTimePicker1, p->DateTimePicker2, p->DateTimePicker3, p->DateTimePicker4})
        EXPECT_EQ(d->date(), QDate::currentDate());
    EXPECT_EQ(p->DBGrid2->rowCount(), 1);
    EXPECT_EQ(p->DBGrid2->headerTexts().at(9), q("Moditydate"));
    EXPECT_EQ(p->btnStoreComplete->text(), q("Check MARC : 완전마크로 업데이트"));
}

TEST_F(StorePanel, SearchesPageByTenAndCount)
{
    MarcFileStorePanel *p = panel();
    p->Memo2->setPlainText(q("이전 레코드"));
    // Registration or edit date, kind "국내도서": 25 of today plus the one edited today.
    click(p->btnStoreDate);
    EXPECT_TRUE(p->Memo2->toPlainText().isEmpty());
    EXPECT_EQ(p->Label9->text(), q("26"));
    EXPECT_EQ(p->Label15->text(), q("0"));
    EXPECT_EQ(numbers().first(), q("1"));
    EXPECT_EQ(p->DBGrid2->cell(0, 10), q("10"));
    EXPECT_EQ(p->DBGrid2->rowColor(3), QColor(0x00, 0x80, 0x80));
    EXPECT_FALSE(p->DBGrid2->rowColor(2).isValid());
    click(p->btnStoreNext10);
    EXPECT_EQ(p->Label15->text(), q("10"));
    click(p->btnStoreNext10);
    click(p->btnStoreNext10);
    EXPECT_EQ(p->Label15->text(), q("16"));
    EXPECT_EQ(numbers().last(), q("27"));
    EXPECT_EQ(numbers().size(), 26);

    struct Case {
        const char *name;
        std::function<void()> search;
        QStringList firstNumbers;
        QString total, record;
    } cases[] = {
        {"checked only", [&] { p->CheckBox2->setChecked(true); click(p->btnStoreDate); p->CheckBox2->setChecked(false); },
         {q("3"), q("6"), q("9"), q("12"), q("15"), q("18"), q("21"), q("24")}, q("8"), q("-2")},
        {"edit date shows its count statement",
         [&] { click(p->btnStoreEditDate); }, {q("27")}, q("1"), q("-9")},
        {"keyword title prefix without blanks",
         [&] { p->ComboBox2->setCurrentIndex(1); p->Edit7->setText(q(" 채식 주의 ")); click(p->btnStoreKeyword); },
         {q("27")}, q("1"), q("-9")},
        {"keyword percent is literal",
         [&] { p->ComboBox2->setCurrentIndex(0); p->Edit7->setText(q("50%")); click(p->btnStoreKeyword); },
         {q("28")}, q("1"), q("-9")},
        {"keyword author",
         [&] { p->ComboBox2->setCurrentIndex(2); p->Edit7->setText(q("조남")); click(p->btnStoreKeyword); },
         {q("28"), q("29")}, q("2"), q("-8")},
        {"isbn list both forms, no kind",
         [&] { p->Memo5->setPlainText(q("9788936433598\n\n 9780306406157 \n0\n")); click(p->btnStoreIsbn); },
         {q("26"), q("27")}, q("2"), q("-8")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs().reset();
        c.search();
        EXPECT_EQ(numbers().mid(0, c.firstNumbers.size()), c.firstNumbers);
        EXPECT_EQ(p->Label9->text(), c.total);
        EXPECT_EQ(p->Label15->text(), c.record);
        EXPECT_EQ(charset(), q("utf8mb4"));
    }
    EXPECT_EQ(p->Memo9->toPlainText(), q("채식 주의\n50%\n조남"));

    // The edit-date search's box shows its count statement with the values written in.
    dialogs().reset();
    click(p->btnStoreEditDate);
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().startsWith(q("select count(*) as CNT from MARCSCH where")));
    EXPECT_TRUE(dialogs().messages().first().contains(today));

    // Matching: the host's ISBN box, both forms, no kind; an empty or odd box lists nothing.
    const struct {
        const char *isbn;
        QStringList found;
    } matches[] = {{"9788936433598", {q("27")}}, {"8936433598", {q("27")}}, {"", {}}, {"12345", {}}, {"0", {}}};
    for (const auto &m : matches) {
        SCOPED_TRACE(m.isbn);
        window->Edit4->setText(q(m.isbn));
        click(p->btnStoreMatch);
        EXPECT_EQ(numbers(), m.found);
        EXPECT_EQ(p->Label9->text(), QString::number(m.found.size()));
    }

    dialogs().reset();
    p->Edit7->setText(q("   "));
    click(p->btnStoreKeyword);
    p->Memo5->setPlainText(q(" \n"));
    click(p->btnStoreIsbn);
    EXPECT_EQ(dialogs().messages(), QStringList({q("검색어를 입력해주세요!"), q("검색할 Isbn을 최소 1개, 최대 100개까지 검색하세요.")}));
}

TEST_F(StorePanel, EditSaveWritesTheLoadedRecordOnlyWhileUnchanged)
{
    MarcFileStorePanel *p = panel();
    click(p->btnStoreDate);
    emit p->DBGrid2->cellClicked(2, 2);
    ASSERT_EQ(p->loadedNo(), 2);
    EXPECT_TRUE(p->Memo2->toPlainText().contains(q("24510$a토지 2 /$d박경리%")));

    // The current row moves on; the save still goes to record 2.
    p->DBGrid2->setCurrentRow(5);
    p->Memo2->setPlainText(p->Memo2->toPlainText().replace(q("토지 2"), q("토지 둘")));
    click(p->btnStoreEditSave);
    EXPECT_EQ(dialogs().messages(), QStringList({q("수정완료!")}));
    EXPECT_TRUE(p->Memo2->toPlainText().isEmpty());
    EXPECT_TRUE(scalar(QStringLiteral("select MARCFILE from MARCFILE where NO = 2")).toString().contains(q("토지 둘")));
    EXPECT_EQ(scalar(QStringLiteral("select concat(EDITDATE, '|', ifnull(CHECKED, '-')) from MARCSCH where NO = 2")).toString(),
              today + q("|-"));
    EXPECT_TRUE(scalar(QStringLiteral("select MARCFILE from MARCFILE where NO = 5")).toString().contains(q("토지 5")));

    // Another user saves record 4 after it was loaded here: a question; No writes nothing, Yes overwrites.
    emit p->DBGrid2->cellClicked(2, 4);
    QSqlDatabase other = addMysqlConnection(QStringLiteral("store-panel-other"), DbSettings::fromEnvironment());
    ensureOpen(other);
    MarcFileStore(other).saveEdited(4, TMARC(marcText(q("토지 4"))).MarcStr(), TMARC(marcText(q("남의 수정"))).MarcStr(),
                                    q("20200101"), false);
    other.close();
    p->Memo2->setPlainText(p->Memo2->toPlainText().replace(q("토지 4"), q("나의 수정")));
    const QString mine = p->Memo2->toPlainText();
    dialogs().reset();
    dialogs().answerQuestion(Dialogs::No);
    click(p->btnStoreComplete);
    EXPECT_EQ(dialogs().messages(), QStringList({applyChangedByOther(q("9788937460883"), q("남의 수정"))}));
    EXPECT_TRUE(scalar(QStringLiteral("select MARCFILE from MARCFILE where NO = 4")).toString().contains(q("남의 수정")));
    EXPECT_EQ(p->Memo2->toPlainText(), mine);
    dialogs().reset();
    dialogs().answerQuestion(Dialogs::Yes);
    click(p->btnStoreComplete);
    EXPECT_EQ(dialogs().messages(), QStringList({applyChangedByOther(q("9788937460883"), q("남의 수정")), q("수정완료!"),
                                                 q("체크 / 마크 업데이트 완료!")}));
    EXPECT_TRUE(scalar(QStringLiteral("select MARCFILE from MARCFILE where NO = 4")).toString().contains(q("나의 수정")));
    EXPECT_EQ(scalar(QStringLiteral("select concat(EDITDATE, '|', CHECKED) from MARCSCH where NO = 4")).toString(), today + q("|y"));

    // Too short, nothing loaded, unparsable, deleted meanwhile: nothing written, each told.
    dialogs().reset();
    p->Memo2->setPlainText(q("000nam k\n001KMO%"));
    click(p->btnStoreEditSave);
    p->Memo2->setPlainText(marcText(q("x")));
    click(p->btnStoreEditSave);
    emit p->DBGrid2->cellClicked(2, 1);
    exec(QStringLiteral("delete from MARCFILE where NO = 1"));
    click(p->btnStoreEditSave);
    EXPECT_EQ(dialogs().messages(),
              QStringList({q("저장할 마크정보가 충분하지 않습니다. 확인바랍니다."), q("수정할 마크를 목록에서 먼저 클릭하세요."),
                           q("DB에 해당 마크가 없어 저장하지 못했습니다 (no: 1).")}));
    EXPECT_EQ(scalar(QStringLiteral("select EDITDATE from MARCSCH where NO = 1")).toString(), QString());
    EXPECT_EQ(charset(), q("utf8mb4"));
}

TEST_F(StorePanel, DeleteIsOneTransactionAndCountsMissing)
{
    MarcFileStorePanel *p = panel();
    click(p->btnStoreDate);
    // Double-clicks put numbers into the list twice; a double-click on the list counts its lines.
    emit p->DBGrid2->doubleClicked(p->DBGrid2->model()->index(0, 1));
    emit p->DBGrid2->doubleClicked(p->DBGrid2->model()->index(0, 1));
    EXPECT_EQ(p->Memo7->toPlainText(), q("1\n1"));
    QTest::mouseDClick(p->Memo7->viewport(), Qt::LeftButton);
    EXPECT_EQ(p->Label9->text(), q("2"));

    // Odd lines are named and nothing runs; Cancel deletes nothing.
    p->Memo7->setPlainText(q("1\nabc\n2"));
    click(p->btnStoreDelete);
    dialogs().answerQuestion(Dialogs::Cancel);
    p->Memo7->setPlainText(q("1\n 2 \n\n999"));
    click(p->btnStoreDelete);
    EXPECT_EQ(dialogs().messages(), QStringList({q("마크 no는 숫자여야 합니다: abc"), q("정말로 삭제하겠습니까?"), q("취소!.")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCFILE")).toInt(), 30);

    // A failing statement rolls the index delete back too.
    exec(QStringLiteral("CREATE TRIGGER t_marcfile_no_delete BEFORE DELETE ON MARCFILE FOR EACH ROW "
                        "BEGIN IF OLD.NO = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END"));
    dialogs().reset();
    dialogs().answerQuestion(Dialogs::Ok);
    click(p->btnStoreDelete);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCSCH where NO in (1, 2)")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCFILE where NO in (1, 2)")).toInt(), 2);
    EXPECT_EQ(p->Memo7->toPlainText(), q("1\n 2 \n\n999"));
    exec(QStringLiteral("DROP TRIGGER t_marcfile_no_delete"));

    dialogs().reset();
    dialogs().answerQuestion(Dialogs::Ok);
    p->Memo5->setPlainText(q("9788900001"));
    click(p->btnStoreDelete);
    ASSERT_EQ(dialogs().messages().size(), 2);
    EXPECT_EQ(dialogs().messages().at(1), q("삭제완료!.\n\n삭제한 마크: 2건\n없는 마크: 1건 (no: 999)"));
    EXPECT_EQ(numbers(), QStringList({q("1")}).mid(1)); // the ISBN-list search again: record 1 is gone
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCSCH where NO in (1, 2)")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCFILE where NO in (1, 2)")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCFILE")).toInt(), 28);
    EXPECT_TRUE(p->Memo7->toPlainText().isEmpty());
    EXPECT_EQ(charset(), q("utf8mb4"));
}

// The Yes holds for the record the question showed: a third user's save made while it was open is
// asked about again, and a No then keeps it.
TEST_F(StorePanel, ASaveMadeWhileTheQuestionIsOpenIsAskedAboutAgain)
{
    MarcFileStorePanel *p = panel();
    click(p->btnStoreDate);
    emit p->DBGrid2->cellClicked(2, 4);
    ASSERT_EQ(p->loadedNo(), 4);
    QSqlDatabase other = addMysqlConnection(QStringLiteral("store-panel-third"), DbSettings::fromEnvironment());
    ensureOpen(other);
    const auto saveAs = [&](const char *from, const char *to) {
        ASSERT_EQ(MarcFileStore(other).saveEdited(4, TMARC(marcText(q(from))).MarcStr(), TMARC(marcText(q(to))).MarcStr(),
                                                  q("20200101"), false),
                  MarcFileStore::SaveResult::Saved);
    };
    saveAs("토지 4", "둘째 수정");
    int asked = 0;
    p->Memo2->setPlainText(p->Memo2->toPlainText().replace(q("토지 4"), q("나의 수정")));
    dialogs().reset();
    dialogs().onQuestion([&](const QString &) {
        if (++asked == 1)
            saveAs("둘째 수정", "셋째 수정");
    });
    dialogs().answerQuestion(Dialogs::Yes);
    dialogs().answerQuestion(Dialogs::No);
    click(p->btnStoreEditSave);
    dialogs().onQuestion({});
    EXPECT_EQ(dialogs().messages(), QStringList({applyChangedByOther(q("9788937460883"), q("둘째 수정")),
                                                 applyChangedByOther(q("9788937460883"), q("셋째 수정"))}));
    EXPECT_TRUE(scalar(QStringLiteral("select MARCFILE from MARCFILE where NO = 4")).toString().contains(q("셋째 수정")));
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("store-panel-third"));
}

// Numbers put into the delete list from the grid go only while their pair (record and index row)
// is as it was then; one another user changed since is named and left. A number typed by hand goes
// as it is.
TEST_F(StorePanel, AListedRecordAnotherUserChangedIsNamedAndLeft)
{
    MarcFileStorePanel *p = panel();
    click(p->btnStoreDate);
    for (int row = 0; row < 4; ++row) // numbers 1 to 4
        emit p->DBGrid2->doubleClicked(p->DBGrid2->model()->index(row, 1));
    p->Memo7->appendPlainText(q("5"));
    ASSERT_EQ(p->Memo7->toPlainText(), q("1\n2\n3\n4\n5"));
    QSqlDatabase other = addMysqlConnection(QStringLiteral("store-panel-deleter"), DbSettings::fromEnvironment());
    ensureOpen(other);
    ASSERT_EQ(MarcFileStore(other).saveEdited(2, TMARC(marcText(q("토지 2"))).MarcStr(), TMARC(marcText(q("남의 수정"))).MarcStr(),
                                              today, false),
              MarcFileStore::SaveResult::Saved);                                            // record changed
    SqlStatement::run(other, QStringLiteral("update MARCSCH set CHECKED = 'y' where NO = 1")); // index row only
    SqlStatement::run(other, QStringLiteral("update MARCSCH set TITLE = '토지 4 ' where NO = 4")); // a blank at the end
    SqlStatement::run(other, QStringLiteral("update MARCSCH set CHECKED = 'y' where NO = 5")); // typed: goes anyway
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("store-panel-deleter"));
    dialogs().reset();
    dialogs().answerQuestion(Dialogs::Ok);
    p->Memo5->setPlainText(q("9788900001"));
    click(p->btnStoreDelete);
    ASSERT_GE(dialogs().messages().size(), 2);
    EXPECT_EQ(dialogs().messages().at(1),
              q("삭제완료!.\n\n삭제한 마크: 2건\n목록에 올린 뒤 다른 사용자가 수정하거나 지운 마크여서 삭제하지 않은 마크: 3건 (no: 1, 2, 4)"));
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(NO order by NO) from MARCFILE where NO <= 5")).toString(), q("1,2,4"));
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(NO order by NO) from MARCSCH where NO <= 5")).toString(), q("1,2,4"));
}

// Whether the number now holds another book is judged by each record's ISBN read whole through the
// one key, or, for a record without one, by its row's ISBN column; the question and the refusal
// name the book as keyed.
TEST_F(StorePanel, AnotherBookIsJudgedByTheWholeIsbn)
{
    const QString hyphened = q("978-89-374-6088-3"); // 9788937460883 as typed
    struct Case {
        const char *name;
        QString loaded;             // the record's 020 $a when loaded
        QString nowIsbn, nowColumn; // the record's 020 $a and its ISBN column after another user's write
        const char *nowTitle;
        QString expected;           // the one box shown
        bool written;               // the Yes answered wrote the user's record
    } cases[] = {
        {"the same book rewritten with hyphens is asked about", q("9788937460883"), hyphened, q("9788937460883"),
         "남의 수정", applyChangedByOther(q("9788937460883"), q("남의 수정")), true},
        {"another book written with hyphens is refused", hyphened, q("978-89-7654-321-9"), q("9788976543219"), "토지",
         applyAnotherBook(q("9788976543219"), q("토지")), false},
        {"a record without an ISBN is the book its column names", q("9788937460883"), QString(), q("9788976543219"),
         "토지", applyAnotherBook(q("9788976543219"), q("토지")), false},
        {"a record without an ISBN under the same book's column is asked about", hyphened, QString(), q("8937460882"),
         "남의 수정", applyChangedByOther(q("9788937460883"), q("남의 수정")), true},
    };
    MarcFileStorePanel *p = panel();
    QSqlDatabase other = addMysqlConnection(QStringLiteral("store-panel-book"), DbSettings::fromEnvironment());
    ensureOpen(other);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SqlStatement(db, QStringLiteral("update MARCFILE set MARCFILE = :M where NO = 2"))
            .bind(QStringLiteral("M"), TMARC(marcText(q("토지 2"), c.loaded)).MarcStr())
            .exec();
        click(p->btnStoreDate);
        emit p->DBGrid2->cellClicked(2, 2);
        ASSERT_EQ(p->loadedNo(), 2);
        SqlStatement(other, QStringLiteral("update MARCFILE set MARCFILE = :M, ISBN = :I where NO = 2"))
            .bind(QStringLiteral("M"), TMARC(marcText(q(c.nowTitle), c.nowIsbn)).MarcStr())
            .bind(QStringLiteral("I"), c.nowColumn)
            .exec();
        p->Memo2->setPlainText(p->Memo2->toPlainText().replace(q("토지 2"), q("나의 수정")));
        dialogs().reset();
        dialogs().answerQuestion(Dialogs::Yes);
        click(p->btnStoreEditSave);
        ASSERT_FALSE(dialogs().messages().isEmpty());
        EXPECT_EQ(dialogs().messages().first(), c.expected);
        EXPECT_EQ(scalar(QStringLiteral("select MARCFILE from MARCFILE where NO = 2")).toString().contains(q("나의 수정")),
                  c.written);
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("store-panel-book"));
}

// The delete compares each listed pair with the pair the grid was filled from, not with the pair as
// it was at the double-click: another user's save after the search is left and named, whether it
// marked the record complete or changed the record alone.
TEST_F(StorePanel, ASaveAfterTheSearchIsNotDeleted)
{
    MarcFileStorePanel *p = panel();
    click(p->btnStoreDate);
    QSqlDatabase other = addMysqlConnection(QStringLiteral("store-panel-saver"), DbSettings::fromEnvironment());
    ensureOpen(other);
    ASSERT_EQ(MarcFileStore(other).saveEdited(2, TMARC(marcText(q("토지 2"))).MarcStr(), TMARC(marcText(q("B의 완성"))).MarcStr(),
                                              today, true),
              MarcFileStore::SaveResult::Saved);
    SqlStatement(other, QStringLiteral("update MARCFILE set MARCFILE = :M where NO = 4"))
        .bind(QStringLiteral("M"), TMARC(marcText(q("B의 수정"))).MarcStr())
        .exec();
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("store-panel-saver"));
    for (int row = 0; row < 5; ++row) // numbers 1 to 5, double-clicked after the saves
        emit p->DBGrid2->doubleClicked(p->DBGrid2->model()->index(row, 1));
    dialogs().reset();
    dialogs().answerQuestion(Dialogs::Ok);
    click(p->btnStoreDelete);
    ASSERT_GE(dialogs().messages().size(), 2);
    EXPECT_EQ(dialogs().messages().at(1),
              q("삭제완료!.\n\n삭제한 마크: 3건\n목록에 올린 뒤 다른 사용자가 수정하거나 지운 마크여서 삭제하지 않은 마크: 2건 (no: 2, 4)"));
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(NO order by NO) from MARCFILE where NO <= 5")).toString(), q("2,4"));
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(NO order by NO) from MARCSCH where NO <= 5")).toString(), q("2,4"));
    EXPECT_TRUE(scalar(QStringLiteral("select MARCFILE from MARCFILE where NO = 2")).toString().contains(q("B의 완성")));
}

// The ISBN list and matching searches list the records the creation window counts for a book:
// those an older program stored under another text of it, in the index or in the record's row.
TEST_F(StorePanel, IsbnSearchesMeetRowsStoredUnderOlderTexts)
{
    MarcFileStorePanel *p = panel();
    // 9788937460883 typed four ways by older programs; the index of the last kept its own text.
    const char *const older[] = {"978-89-374-6088-3", "9788937460883(pbk.)", "ISBN9788937460883", "8937460880"};
    for (int i = 0; i < 4; ++i) {
        exec(QStringLiteral("update MARCFILE set ISBN = '%1' where NO = %2").arg(q(older[i])).arg(i + 1));
        if (i < 3)
            exec(QStringLiteral("update MARCSCH set ISBN = '%1' where NO = %2").arg(q(older[i])).arg(i + 1));
    }
    const QStringList found{q("1"), q("2"), q("3"), q("4")};
    for (const char *typed : {"9788937460883", "8937460882", "978-89-374-6088-3"}) {
        SCOPED_TRACE(typed);
        p->Memo5->setPlainText(q(typed));
        click(p->btnStoreIsbn);
        EXPECT_EQ(numbers(), found);
        EXPECT_EQ(p->Label9->text(), q("4"));
        window->Edit4->setText(q(typed));
        click(p->btnStoreMatch);
        EXPECT_EQ(numbers(), found);
    }
    // A text without a key lists nothing, however many records hold one.
    exec(QStringLiteral("update MARCFILE set ISBN = 'ISBN미상' where NO in (5, 6)"));
    exec(QStringLiteral("update MARCSCH set ISBN = 'ISBN미상' where NO in (5, 6)"));
    window->Edit4->setText(q("ISBN미상"));
    click(p->btnStoreMatch);
    EXPECT_EQ(numbers(), QStringList());
}
