// The store actions in the MARC list window, offscreen on the test server: batch search rows,
// apply and its store writes (own and other companies, level "9", changes and deletes by a second
// connection), cell edits committed by moving to another row, the price on an unsaved row, delete
// from the store, tag sort, the not-found list's file and the DDC/LC panel.
#include "core/cp949.h"
#include "marclist/model/apply_record.h"
#include "marclist/ddc_lc_panel.h"
#include "marclist/marc_grid_row.h"
#include "marclist/marc_list_store_actions.h"
#include "marclist/marc_list_window.h"
#include "platform/db_settings.h"
#include "platform/sql_statement.h"
#include "platform/widgets/grid.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "tests/marclist/files_test_support.h"
#include "tests/marclist/marclist_test_support.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/session_fixture.h"
#include "tests/support/temp_file.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

using namespace mossbank;
using mossbank::test::sampleMarc;
using mossbank::test::scriptedDialogs;

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

const QString kIsbnA = QStringLiteral("9788912345679"); // 10 form 8912345672
const QString kIsbnB = QStringLiteral("9788976543219"); // 10 form 8976543211

class StoreWindow : public mossbank::test::WindowFixture<TfrmMarcDown, mossbank::test::SessionFixture> {
protected:
    void beforeWindow() override
    {
        clearTables({QStringLiteral("MARCTEXT"), QStringLiteral("CONVERT_DDC_LC")});
        login(QStringLiteral("A"), QStringLiteral("5"));
    }
    void SetUp() override
    {
        WindowFixture::SetUp();
        if (window)
            actions = window->findChild<MarcListStoreActions *>();
    }
    void add(int no, const QString &isbn, const QString &company, const QString &title = q("광장"))
    {
        mossbank::test::MarcTextInsert row;
        row.no = no;
        row.isbn = isbn;
        row.company = company;
        row.title = title;
        row.regdate = QStringLiteral("20240101000000");
        row.marc = SortMarcTextOf(isbn, title);
        mossbank::test::insertMarcText(db, row);
    }
    static QString SortMarcTextOf(const QString &isbn, const QString &title)
    {
        return sampleMarc(isbn, title).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n').join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    }
    QString stored(int no, const char *column = "MARCFILE")
    {
        return scalar(QStringLiteral("select %1 from MARCTEXT where NO = %2").arg(QString::fromLatin1(column)).arg(no)).toString();
    }
    Grid *grid(int page) const { return window->page(page).grid; }
    // The question about record `no` changed by another user, naming the book it holds.
    QString askedAbout(int no) { return applyChangedByOther(stored(no, "ISBN"), stored(no, "TITLE")); }
    void setPage(int page) { child<QTabWidget>("PageControl1")->setCurrentIndex(page); }
    void batchSearch(const QString &list)
    {
        setPage(1);
        child<QPlainTextEdit>("Memo1")->setPlainText(list);
        child<QPushButton>("AdvSearchEXE")->click();
    }
    // Selects a row and shows it in the memo, as a click does.
    void selectRow(int page, int row)
    {
        grid(page)->setCurrentRow(row);
        window->showRowInMemo(page, row);
    }
    void apply(int page, int row, const QString &memoText = {})
    {
        setPage(page);
        selectRow(page, row);
        if (!memoText.isEmpty())
            window->page(page).memo->setPlainText(memoText);
        child<QPushButton>(page == 1 ? "Adv_marcUpdate1" : "Adv_marcUpdate0")->click();
    }
    QString status() const { return child<QLabel>("StatusBar1Panel1")->text(); }
    void removeCurrentRow()
    {
        scriptedDialogs().answerYes();
        child<QPushButton>("AdvRemoverow1")->click();
    }
    int count() { return scalar(QStringLiteral("select count(*) from MARCTEXT")).toInt(); }

    MarcListStoreActions *actions = nullptr;
};

TEST_F(StoreWindow, BatchSearchFillsRowsInListOrderAndListsTheMissing)
{
    add(1, kIsbnA, QStringLiteral("A"));
    add(2, kIsbnA, QStringLiteral("B"));
    add(3, QStringLiteral("8976543211"), QStringLiteral("B"), q("토지"));
    child<QPlainTextEdit>("Memo3")->setPlainText(QStringLiteral("older"));
    batchSearch(QStringLiteral("8912345672\n\n  \nnope\n") + kIsbnB + QStringLiteral("\n8912345672"));
    Grid *g = grid(1);
    ASSERT_EQ(g->rowCount(), 7); // header + 2 + 1 + 1 + 2
    const QStringList sno = {QStringLiteral("1"), QStringLiteral("2"), QString(), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")};
    const QStringList searched = {QStringLiteral("8912345672"), QStringLiteral("8912345672"), QStringLiteral("nope"), kIsbnB,
                                  QStringLiteral("8912345672"), QStringLiteral("8912345672")};
    for (int r = 1; r < g->rowCount(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(g->cell(mgcNo, r), QString::number(r));
        EXPECT_EQ(g->cell(mgcSno, r), sno[r - 1]);
        EXPECT_EQ(g->cell(mgcSearchIsbn, r), searched[r - 1]);
        EXPECT_FALSE(g->isChecked(r));
    }
    // The not-found row holds only its number and searched ISBN.
    for (int c = mgcIsbn; c < g->colCount(); ++c)
        if (c != mgcSearchIsbn)
            EXPECT_EQ(g->cell(c, 3), QString()) << c;
    EXPECT_EQ(g->cell(mgcTitle, 4), q("토지"));
    EXPECT_EQ(g->cell(mgcIsbn, 4), QStringLiteral("8976543211"));
    EXPECT_EQ(child<QPlainTextEdit>("Memo3")->toPlainText(), QStringLiteral("older\nnope"));
    EXPECT_EQ(child<QLabel>("lblNotSearched")->text(), QStringLiteral("Not Searched : 2"));
    EXPECT_EQ(child<QLabel>("lblSearchedIsbn")->text(), QStringLiteral("Searched ISBN : 3"));
    EXPECT_EQ(child<QLabel>("lblTotalResult")->text(), QStringLiteral("Total Result : 5"));
    EXPECT_EQ(child<QLabel>("lblLoadSource")->text(), q("Load한 목록은 ISBN으로 검색한 결과입니다."));
    EXPECT_EQ(actions->seenText(1, 1), stored(1));

    // My DB.
    child<MarcRadioGroup>("rgSearchTarget")->setItemIndex(1);
    batchSearch(QStringLiteral("8912345672"));
    ASSERT_EQ(grid(1)->rowCount(), 2);
    EXPECT_EQ(grid(1)->cell(mgcSno, 1), QStringLiteral("1"));

    // The not-found list saved in CP949, replacing the file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing.txt"));
    child<QPlainTextEdit>("Memo3")->setPlainText(q("없는책\nnope"));
    scriptedDialogs().answerSaveFile(path);
    child<QPushButton>("AdvNsave")->click();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), cp949Encode(q("없는책\r\nnope\r\n")));

    scriptedDialogs().reset();
    child<QPlainTextEdit>("Memo1")->clear();
    child<QPushButton>("AdvSearchEXE")->click();
    EXPECT_EQ(scriptedDialogs().lastText(), q("검색할 Isbn을 입력하세요."));
}

TEST_F(StoreWindow, DetailSearchShowsCountsAndFiftyRows)
{
    for (int i = 1; i <= 60; ++i)
        add(i, QStringLiteral("97911%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("A"), q("바다 %1").arg(i));
    setPage(0);
    child<QPushButton>("AdvSearch2EXE")->click();
    EXPECT_EQ(scriptedDialogs().lastText(), q("검색할 검색어를 최소 1개이상  입력하세요."));
    child<QLineEdit>("Edit2")->setText(q(" 바다 "));
    child<QPushButton>("AdvSearch2EXE")->click();
    EXPECT_EQ(grid(0)->rowCount(), 51);
    EXPECT_EQ(grid(0)->cell(mgcSno, 1), QStringLiteral("60"));
    EXPECT_EQ(grid(0)->cell(mgcNo, 50), QStringLiteral("50"));
    EXPECT_EQ(child<QLabel>("lblTotalCount")->text(), q("총건수: 60"));
    EXPECT_EQ(child<QLabel>("lblSearchResult")->text(), q("검색결과:서명 바다  60건"));
}

TEST_F(StoreWindow, ApplyWritesTheStoreByTheRules)
{
    add(1, kIsbnA, QStringLiteral("A"));
    add(2, kIsbnB, QStringLiteral("B"));
    batchSearch(kIsbnA + QStringLiteral("\n") + kIsbnB);
    ASSERT_EQ(grid(1)->rowCount(), 3);
    auto &d = scriptedDialogs();
    const QString ownBefore = stored(1), otherBefore = stored(2);

    // Box unticked: the row is rebuilt, sorted and ticked; the store is untouched.
    const QString edited = q("24510$a새 광장%\n000nam k\n\n020  $a") + kIsbnA + QStringLiteral("%");
    apply(1, 1, edited);
    EXPECT_EQ(status(), q("수정처리, but DB업데이트는 안됨. "));
    EXPECT_TRUE(grid(1)->isChecked(1));
    EXPECT_EQ(grid(1)->cell(mgcMarc, 1), q("000nam k\r\n020  $a") + kIsbnA + q("%\r\n24510$a새 광장%\r\n"));
    EXPECT_EQ(grid(1)->cell(mgcTitle, 1), q("새 광장"));
    EXPECT_EQ(stored(1), ownBefore);

    // Own company's row: updated.
    window->page(1).storeBox->setChecked(true);
    apply(1, 1, edited);
    EXPECT_EQ(status(), q("수정 및 DB업데이트 완료."));
    EXPECT_EQ(stored(1), grid(1)->cell(mgcMarc, 1));
    EXPECT_EQ(stored(1, "ITITLE"), q("새광장"));

    // Another company's row at level 5: reported, nothing written, no insert.
    d.reset();
    apply(1, 2);
    EXPECT_EQ(d.messages(), QStringList{q("DB에 해당 마크가 없거나 수정 권한이 없어 업데이트하지 못했습니다.")});
    EXPECT_EQ(status(), q("수정처리, but DB업데이트는 안됨. "));
    EXPECT_EQ(stored(2), otherBefore);
    EXPECT_EQ(count(), 2);

    // Level "9" updates any company's row.
    login(QStringLiteral("A"), QStringLiteral("9"));
    d.reset();
    apply(1, 2, SortMarcTextOf(kIsbnB, q("고친 제목")));
    EXPECT_TRUE(d.messages().isEmpty()) << d.messages().join(u'|').toStdString();
    EXPECT_TRUE(stored(2, "TITLE").startsWith(q("고친 제목")));
    EXPECT_EQ(stored(2, "TITLE"), grid(1)->cell(mgcTitle, 2));
    EXPECT_EQ(stored(2, "COMPANY"), QStringLiteral("B"));
    login(QStringLiteral("A"), QStringLiteral("5"));

    // Changed by another user meanwhile: asked; No keeps theirs, Yes overwrites.
    QSqlDatabase other = addMysqlConnection(QStringLiteral("second-user"), DbSettings::fromEnvironment());
    ensureOpen(other);
    SqlStatement::run(other, QStringLiteral("update MARCTEXT set MARCFILE = 'theirs' where NO = 1"));
    d.reset();
    d.answerNo();
    apply(1, 1, edited + QStringLiteral("\n500  $a주기%"));
    EXPECT_EQ(d.messages(), QStringList{askedAbout(1)});
    EXPECT_EQ(stored(1), QStringLiteral("theirs"));
    d.reset();
    d.answerYes();
    apply(1, 1, edited + QStringLiteral("\n500  $a주기%"));
    EXPECT_EQ(stored(1), grid(1)->cell(mgcMarc, 1));
    EXPECT_TRUE(stored(1).contains(q("500  $a주기%")));
    EXPECT_EQ(status(), q("수정 및 DB업데이트 완료."));

    // Deleted by another user: reported, not inserted again.
    SqlStatement::run(other, QStringLiteral("delete from MARCTEXT where NO = 1"));
    other.close();
    d.reset();
    apply(1, 1);
    EXPECT_EQ(d.messages(), QStringList{q("DB에 해당 마크가 없거나 수정 권한이 없어 업데이트하지 못했습니다.")});
    EXPECT_EQ(count(), 1);

    // A store number that is no number: a message, no statement.
    grid(1)->setCell(mgcSno, 1, QStringLiteral("12a"));
    d.reset();
    apply(1, 1);
    EXPECT_EQ(d.messages(), QStringList{q("Sno가 숫자가 아니어서 DB에 저장하지 않았습니다.")});
    EXPECT_EQ(count(), 1);
}

// Yes to the question overwrites only the save it was asked about: a third user's save made while
// it was open is asked about again, and No keeps it.
TEST_F(StoreWindow, ApplyAsksAgainAboutASaveMadeWhileItAsked)
{
    const QString question = applyChangedByOther(kIsbnA, q("광장"));
    add(1, kIsbnA, QStringLiteral("A"));
    batchSearch(kIsbnA);
    window->page(1).storeBox->setChecked(true);
    QSqlDatabase other = addMysqlConnection(QStringLiteral("second-user"), DbSettings::fromEnvironment());
    ensureOpen(other);
    SqlStatement::run(other, QStringLiteral("update MARCTEXT set MARCFILE = 'theirs' where NO = 1"));
    auto &d = scriptedDialogs();
    int asked = 0;
    d.onQuestion([&](const QString &) {
        if (++asked == 1)
            SqlStatement::run(other, QStringLiteral("update MARCTEXT set MARCFILE = 'third' where NO = 1"));
    });
    d.answerYes();
    d.answerNo();
    apply(1, 1, SortMarcTextOf(kIsbnA, q("새 광장")));
    EXPECT_EQ(d.messages(), QStringList({question, question}));
    EXPECT_EQ(stored(1), QStringLiteral("third"));

    // Asked again and answered Yes: written over the save just shown.
    d.reset();
    asked = 0;
    d.onQuestion([&](const QString &) {
        if (++asked == 1)
            SqlStatement::run(other, QStringLiteral("update MARCTEXT set MARCFILE = 'fifth' where NO = 1"));
    });
    d.answerYes();
    d.answerYes();
    SqlStatement::run(other, QStringLiteral("update MARCTEXT set MARCFILE = 'fourth' where NO = 1"));
    apply(1, 1, SortMarcTextOf(kIsbnA, q("새 광장")));
    EXPECT_EQ(d.messages(), QStringList({question, question}));
    EXPECT_EQ(stored(1), grid(1)->cell(mgcMarc, 1));
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("second-user"));
}

// The newest record, shown in the list, is deleted by another user and a program of an older
// version stores another book under its number (this version never gives a number again): the
// apply refuses, naming the book now there, and asks nothing.
TEST_F(StoreWindow, ApplyRefusesWhereTheNumberNowHoldsAnotherBook)
{
    add(1, kIsbnA, QStringLiteral("A"));
    batchSearch(kIsbnA);
    window->page(1).storeBox->setChecked(true);
    QSqlDatabase other = addMysqlConnection(QStringLiteral("older-program"), DbSettings::fromEnvironment());
    ensureOpen(other);
    SqlStatement::run(other, QStringLiteral("delete from MARCTEXT where NO = 1"));
    {
        SqlStatement put(other, QStringLiteral("insert into MARCTEXT (NO, ISBN, TITLE, COMPANY, MARCFILE) values (1, :isbn, :t, 'A', :m)"));
        put.bind(QStringLiteral(":isbn"), kIsbnB).bind(QStringLiteral(":t"), q("토지")).bind(QStringLiteral(":m"), SortMarcTextOf(kIsbnB, q("토지"))).exec();
    }
    auto &d = scriptedDialogs();
    d.reset();
    apply(1, 1, SortMarcTextOf(kIsbnA, q("새 광장")));
    EXPECT_EQ(d.messages(), QStringList{applyAnotherBook(kIsbnB, q("토지"))});
    EXPECT_EQ(stored(1), SortMarcTextOf(kIsbnB, q("토지")));
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("older-program"));
}

// Whether the number now holds another book is judged by each record's ISBN read whole through the
// one key, a record without one by its ISBN column; the question and the refusal name that book.
TEST_F(StoreWindow, ApplyJudgesAnotherBookByTheWholeIsbn)
{
    const QString hyphenedA = q("978-89-1234-567-9"), hyphenedB = q("978-89-7654-321-9");
    const struct {
        const char *name;
        QString seenIsbn;           // 020 $a of the record the row was read with
        QString nowIsbn, nowColumn; // 020 $a and ISBN column another user or an older program wrote
        const char *nowTitle;
        QString expected;
        bool asked; // a question (answered No), else a refusal
    } cases[] = {
        {"the same book rewritten with hyphens is asked about", kIsbnA, hyphenedA, kIsbnA, "광장",
         applyChangedByOther(kIsbnA, q("광장")), true},
        {"another book written with hyphens is refused", hyphenedA, hyphenedB, kIsbnB, "토지", applyAnotherBook(kIsbnB, q("토지")),
         false},
        {"a record without an ISBN is the book its column names", kIsbnA, QString(), kIsbnB, "토지",
         applyAnotherBook(kIsbnB, q("토지")), false},
    };
    QSqlDatabase other = addMysqlConnection(QStringLiteral("another-book"), DbSettings::fromEnvironment());
    ensureOpen(other);
    auto &d = scriptedDialogs();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from MARCTEXT"));
        mossbank::test::MarcTextInsert row;
        row.no = 1;
        row.isbn = kIsbnA;
        row.company = QStringLiteral("A");
        row.title = q("광장");
        row.marc = SortMarcTextOf(c.seenIsbn, q("광장"));
        mossbank::test::insertMarcText(db, row);
        batchSearch(kIsbnA);
        window->page(1).storeBox->setChecked(true);
        const QString theirs = SortMarcTextOf(c.nowIsbn, q(c.nowTitle));
        SqlStatement(other, QStringLiteral("update MARCTEXT set MARCFILE = :m, ISBN = :i, TITLE = :t where NO = 1"))
            .bind(QStringLiteral(":m"), theirs)
            .bind(QStringLiteral(":i"), c.nowColumn)
            .bind(QStringLiteral(":t"), q(c.nowTitle))
            .exec();
        d.reset();
        if (c.asked)
            d.answerNo();
        apply(1, 1, SortMarcTextOf(kIsbnA, q("새 광장")));
        EXPECT_EQ(d.messages(), QStringList{c.expected});
        EXPECT_EQ(stored(1), theirs);
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("another-book"));
}

// A row read with an empty or NULL record was read with that record: another user's save since is
// asked about (NULL and '' told apart), an unchanged one written. A row with a store number that
// was never read from the store is not written at all.
TEST_F(StoreWindow, ApplyChecksRowsReadWithAnEmptyRecordAndRefusesUnreadRows)
{
    const struct {
        const char *name;
        const char *storedSql; // MARCFILE when read
        const char *meanwhile; // another user's MARCFILE after the read, or null
        bool asked;
    } cases[] = {
        {"read NULL, unchanged", "NULL", nullptr, false},
        {"read empty, unchanged", "''", nullptr, false},
        {"read NULL, another's record since", "NULL", "'theirs'", true},
        {"read empty, another's record since", "''", "'theirs'", true},
        {"read NULL, emptied since", "NULL", "''", true},
        {"read empty, set NULL since", "''", "NULL", true},
    };
    window->page(1).storeBox->setChecked(true);
    auto &d = scriptedDialogs();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearTables({QStringLiteral("MARCTEXT")});
        add(1, kIsbnA, QStringLiteral("A"));
        exec(QStringLiteral("update MARCTEXT set MARCFILE = %1 where NO = 1").arg(QString::fromLatin1(c.storedSql)));
        batchSearch(kIsbnA);
        ASSERT_EQ(grid(1)->cell(mgcSno, 1), QStringLiteral("1"));
        if (c.meanwhile)
            exec(QStringLiteral("update MARCTEXT set MARCFILE = %1 where NO = 1").arg(QString::fromLatin1(c.meanwhile)));
        const QString before = scalar(QStringLiteral("select coalesce(MARCFILE, '<null>') from MARCTEXT where NO = 1")).toString();
        d.reset();
        d.answerNo();
        apply(1, 1, SortMarcTextOf(kIsbnA, q("새 광장")));
        if (c.asked) {
            EXPECT_EQ(d.messages(), QStringList{askedAbout(1)});
            EXPECT_EQ(scalar(QStringLiteral("select coalesce(MARCFILE, '<null>') from MARCTEXT where NO = 1")).toString(), before);
        } else {
            EXPECT_TRUE(d.messages().isEmpty()) << d.messages().join(u'|').toStdString();
            EXPECT_EQ(stored(1), grid(1)->cell(mgcMarc, 1));
        }
    }

    // Placed with a store number but never read from the store (no text it was read with).
    clearTables({QStringLiteral("MARCTEXT")});
    add(1, kIsbnA, QStringLiteral("A"));
    setPage(1);
    Grid *g = grid(1);
    g->clearRows();
    window->pages().at(1).seen.clear();
    g->setRowCount(2);
    g->setCell(mgcSno, 1, QStringLiteral("1"));
    g->setCell(mgcIsbn, 1, kIsbnA);
    g->setCell(mgcMarc, 1, SortMarcTextOf(kIsbnA, q("광장")));
    const QString before = stored(1);
    d.reset();
    apply(1, 1, SortMarcTextOf(kIsbnA, q("새 광장")));
    EXPECT_EQ(d.messages(), QStringList{kApplyUnseen});
    EXPECT_EQ(stored(1), before);
}

TEST_F(StoreWindow, ApplyInsertsOnceAndNeverWithoutAnIsbnClass)
{
    setPage(0);
    Grid *g = grid(0);
    window->page(0).storeBox->setChecked(true);
    FillMarcGridRow(*g, 1, sampleMarc(QStringLiteral("8912345672"), q("새 책")));
    FillMarcGridRow(*g, 2, sampleMarc(QString(), q("번호 없는 책")));
    apply(0, 1);
    ASSERT_EQ(count(), 1);
    const QString no = g->cell(mgcSno, 1);
    EXPECT_EQ(stored(no.toInt(), "ISBN"), kIsbnA);
    EXPECT_EQ(stored(no.toInt(), "GUBUN"), QStringLiteral("1"));
    EXPECT_EQ(stored(no.toInt(), "COMPANY"), QStringLiteral("A"));
    EXPECT_EQ(stored(no.toInt(), "AUTHOR"), q("최인훈 지음"));
    EXPECT_EQ(stored(no.toInt(), "REGDATE").size(), 14);
    // The second apply of the row updates the row it inserted.
    apply(0, 1);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(status(), q("수정 및 DB업데이트 완료."));

    scriptedDialogs().reset();
    apply(0, 2);
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{q("ISBN(020 $a)이 없거나 형식이 맞지 않아 DB에 저장하지 않았습니다.")});
    EXPECT_EQ(count(), 1);
}

// A record whose 020 $a is typed with hyphens, spaces, full-width digits or dashes is stored under
// its whole ISBN, never the part before the first hyphen; a 020 without an ISBN keeps the stored key.
TEST_F(StoreWindow, ApplyStoresTheWholeIsbnHoweverTyped)
{
    add(1, kIsbnA, QStringLiteral("A"));
    batchSearch(kIsbnA);
    ASSERT_EQ(grid(1)->rowCount(), 2);
    window->page(1).storeBox->setChecked(true);
    const struct {
        const char *typed;
        const QString key;
    } cases[] = {
        {"978-89-12345-67-9", kIsbnA},
        {"89-12345-67-2", kIsbnA},
        {"978 89 12345 67 9", kIsbnA},
        {"９７８－８９－１２３４５－６７－９", kIsbnA},
        {"978–89–12345–67–9 (세트)", kIsbnA},
        {"(세트)", kIsbnA}, // no ISBN: the stored key stays
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        scriptedDialogs().reset();
        apply(1, 1, sampleMarc(q(c.typed), q("광장")));
        EXPECT_TRUE(scriptedDialogs().messages().isEmpty()) << scriptedDialogs().messages().join(u'|').toStdString();
        EXPECT_EQ(status(), q("수정 및 DB업데이트 완료."));
        EXPECT_EQ(stored(1, "ISBN"), c.key);
        EXPECT_EQ(grid(1)->cell(mgcIsbn, 1), c.key);
    }
    EXPECT_EQ(count(), 1);

    // A new record typed with hyphens is inserted under its whole ISBN, once.
    setPage(0);
    window->page(0).storeBox->setChecked(true);
    FillMarcGridRow(*grid(0), 1, sampleMarc(QStringLiteral("978-89-7654-321-9"), q("새 책")));
    apply(0, 1);
    apply(0, 1);
    ASSERT_EQ(count(), 2);
    const int no = grid(0)->cell(mgcSno, 1).toInt();
    EXPECT_EQ(stored(no, "ISBN"), kIsbnB);
    EXPECT_EQ(stored(no, "GUBUN"), QStringLiteral("1"));
}

TEST_F(StoreWindow, CellEditCommittedByClickingAnotherRowGoesToTheEditedRow)
{
    setPage(1);
    Grid *g = grid(1);
    for (int r = 1; r <= 5; ++r)
        FillMarcGridRow(*g, r, sampleMarc(QStringLiteral("97911000000%1").arg(r), QStringLiteral("T%1").arg(r)));
    const QString row5 = g->cell(mgcMarc, 5);
    selectRow(1, 2);
    const QModelIndex at = g->model()->index(1, mgcSize);
    g->setCurrentIndex(at);
    g->edit(at);
    auto *editor = g->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("24"));
    editor->setModified(true); // as typing does
    // The click on row 5 moves the current index first; the edit is committed after.
    g->setCurrentIndex(g->model()->index(4, mgcTitle));
    EXPECT_TRUE(g->cell(mgcMarc, 2).contains(q("300  $a250 p. :$b삽화 ;$c24 cm%")));
    EXPECT_EQ(g->cell(mgcSize, 2), QStringLiteral("24"));
    EXPECT_TRUE(g->isChecked(2));
    EXPECT_EQ(g->cell(mgcMarc, 5), row5);
    EXPECT_FALSE(g->isChecked(5));
    EXPECT_EQ(status(), q("수정처리, but DB업데이트는 안됨. "));

    // Cells the code sets never count as edits.
    g->setCell(mgcSize, 3, QStringLiteral("99"));
    EXPECT_FALSE(g->isChecked(3));

    // The part title needs a part number.
    g->setCell(mgcPartNo, 4, QString());
    g->model()->setData(g->model()->index(3, mgcPartTitle), q("새 편"), Qt::EditRole);
    EXPECT_EQ(scriptedDialogs().lastText(), q("권차서명은 반드시 권차(245 $n)이 있어야 합니다."));
    EXPECT_FALSE(g->cell(mgcMarc, 4).contains(q("새 편")));
}

TEST_F(StoreWindow, PriceOnAnUnsavedRowStoresOneRow)
{
    setPage(1);
    window->page(1).storeBox->setChecked(true);
    Grid *g = grid(1);
    FillMarcGridRow(*g, 1, q("000nam k\r\n020  $a8912345672%\r\n24510$a값 /$d저자%\r\n"));
    selectRow(1, 1);
    g->model()->setData(g->model()->index(0, mgcPrice), QStringLiteral("15000"), Qt::EditRole);
    ASSERT_EQ(count(), 1);
    const int no = g->cell(mgcSno, 1).toInt();
    EXPECT_GT(no, 0);
    EXPECT_EQ(stored(no), q("000nam k\r\n020  $a8912345672:$c\\15000%\r\n24510$a값 /$d저자%\r\n9500 $b\\15000%\r\n"));
    EXPECT_EQ(window->page(1).memo->toPlainText(), q("000nam k\n020  $a8912345672:$c\\15000%\n24510$a값 /$d저자%\n9500 $b\\15000%\n"));
}

// The memo belongs to one row: whichever way the current row moves (a key, a removal), an apply
// never writes one record over another row or its stored record.
TEST_F(StoreWindow, ApplyWritesTheMemoOnlyIntoItsOwnRow)
{
    add(1, kIsbnA, QStringLiteral("A"));
    add(2, kIsbnB, QStringLiteral("A"));
    auto &d = scriptedDialogs();
    const auto press = [&](int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(grid(1), &down);
    };
    const auto applyButton = [&] { child<QPushButton>("Adv_marcUpdate1")->click(); };

    // Road 1: a click on row 1, then Down: the memo shows row 2, and the apply writes row 2 only.
    batchSearch(kIsbnA + QStringLiteral("\n") + kIsbnB);
    window->page(1).storeBox->setChecked(true);
    Grid *g = grid(1);
    g->setCurrentIndex(g->model()->index(0, mgcTitle));
    emit g->clicked(g->model()->index(0, mgcTitle));
    ASSERT_TRUE(window->page(1).memo->toPlainText().contains(kIsbnA));
    press(Qt::Key_Down);
    ASSERT_EQ(g->currentRow(), 2);
    EXPECT_EQ(window->memoRow(1), 2);
    EXPECT_TRUE(window->page(1).memo->toPlainText().contains(kIsbnB));
    applyButton();
    EXPECT_EQ(g->cell(mgcIsbn, 1), kIsbnA);
    EXPECT_EQ(g->cell(mgcIsbn, 2), kIsbnB);
    EXPECT_TRUE(stored(2).contains(kIsbnB));
    EXPECT_EQ(stored(2, "ISBN"), kIsbnB);
    EXPECT_TRUE(stored(1).contains(kIsbnA));

    // Road 2: row 1 in the memo, ticked and removed: the memo leaves it, and the row that became
    // current keeps its own record in the grid and the store.
    batchSearch(kIsbnA + QStringLiteral("\n") + kIsbnB);
    g->setCurrentRow(1);
    ASSERT_TRUE(window->page(1).memo->toPlainText().contains(kIsbnA));
    g->setChecked(1, true);
    d.reset();
    d.answerYes();
    child<QPushButton>("AdvDelrow1")->click();
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_FALSE(window->page(1).memo->toPlainText().contains(kIsbnA));
    applyButton();
    EXPECT_EQ(g->cell(mgcIsbn, 1), kIsbnB);
    EXPECT_EQ(stored(2, "ISBN"), kIsbnB);
    EXPECT_FALSE(stored(2).contains(kIsbnA));

    // The memo's row gone with no other current row: the memo is empty and an apply says so.
    g->setCurrentRow(1);
    removeCurrentRow();
    EXPECT_TRUE(window->page(1).memo->toPlainText().isEmpty());
    EXPECT_EQ(window->memoRow(1), 0);
    const int before = count();
    d.reset();
    applyButton();
    EXPECT_EQ(d.messages(), QStringList{q("적용할 행을 선택하지 않았습니다.")});
    EXPECT_EQ(count(), before);
}

// A row is saved only when the store took it, or when it has no store number and the grid
// holds it; a close asks about every other edited row.
TEST_F(StoreWindow, ARowIsCleanOnlyWhereItBelongs)
{
    add(1, kIsbnA, QStringLiteral("A"));
    add(2, kIsbnB, QStringLiteral("B")); // another company's
    batchSearch(kIsbnA + QStringLiteral("\n") + kIsbnB);
    Grid *g = grid(1);
    auto &d = scriptedDialogs();
    const auto price = [&](int row, const char *value) {
        g->model()->setData(g->model()->index(row - 1, mgcPrice), q(value), Qt::EditRole);
    };

    // A price edit with the store box off: the grid has it, the store does not.
    price(1, "17000");
    EXPECT_TRUE(g->cell(mgcMarc, 1).contains(QStringLiteral("$c\\17000")));
    EXPECT_TRUE(window->hasUnsavedChanges());

    // The store takes it: saved. An apply of lines out of tag order leaves nothing to ask about.
    window->page(1).storeBox->setChecked(true);
    selectRow(1, 1);
    QStringList lines = window->page(1).memo->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    std::reverse(lines.begin(), lines.end());
    window->page(1).memo->setPlainText(lines.join(u'\n'));
    child<QPushButton>("Adv_marcUpdate1")->click();
    EXPECT_EQ(status(), q("수정 및 DB업데이트 완료."));
    EXPECT_TRUE(stored(1).contains(QStringLiteral("$c\\17000")));
    EXPECT_FALSE(window->hasUnsavedChanges());

    // Refused by the store (another company's row): unsaved.
    d.reset();
    price(2, "9000");
    EXPECT_EQ(d.messages(), QStringList{q("DB에 해당 마크가 없거나 수정 권한이 없어 업데이트하지 못했습니다.")});
    EXPECT_TRUE(window->hasUnsavedChanges());
    g->removeRow(2);
    EXPECT_FALSE(window->hasUnsavedChanges());

    // Declined over another user's change: unsaved; the question comes once for the two writes.
    QSqlDatabase other = addMysqlConnection(QStringLiteral("second-user"), DbSettings::fromEnvironment());
    ensureOpen(other);
    SqlStatement::run(other, QStringLiteral("update MARCTEXT set MARCFILE = 'theirs' where NO = 1"));
    const QString asked = askedAbout(1);
    d.reset();
    d.answerNo();
    price(1, "18000");
    EXPECT_EQ(d.messages(), QStringList{asked});
    EXPECT_EQ(stored(1), QStringLiteral("theirs"));
    EXPECT_TRUE(window->hasUnsavedChanges());
    // Taken: asked once, both subfields in the one write.
    SqlStatement::run(other, QStringLiteral("update MARCTEXT set MARCFILE = 'theirs again' where NO = 1"));
    other.close();
    d.reset();
    d.answerYes();
    price(1, "19000");
    EXPECT_EQ(d.messages(), QStringList{asked});
    EXPECT_TRUE(stored(1).contains(QStringLiteral(":$c\\19000%")));
    EXPECT_TRUE(stored(1).contains(QStringLiteral("$b\\19000%")));
    EXPECT_FALSE(window->hasUnsavedChanges());

    // A row with no store number applied to the grid only is where it belongs.
    window->page(1).storeBox->setChecked(false);
    FillMarcGridRow(*g, 2, sampleMarc(QString(), q("번호 없는 책")));
    price(2, "5000");
    EXPECT_EQ(g->cell(mgcSno, 2), QString());
    EXPECT_FALSE(window->hasUnsavedChanges());
}

TEST_F(StoreWindow, TypedMarksAndAMyDbWithoutOffice)
{
    setPage(0);
    Grid *g = grid(0);
    FillMarcGridRow(*g, 1, sampleMarc(kIsbnA, q("표지")));
    // "$" and "%" typed into a cell stay data; a typed price mark is never doubled.
    const auto edit = [&](int col, const QString &value) {
        g->model()->setData(g->model()->index(0, col), value, Qt::EditRole);
        return g->cell(mgcMarc, 1);
    };
    QString marc = edit(mgcKdc, QStringLiteral("813.6%$26"));
    EXPECT_TRUE(marc.contains(q("056  $a813.6％＄26$24%"))) << marc.toStdString();
    EXPECT_EQ(g->cell(mgcKdc, 1), q("813.6％＄26"));
    for (const QString &typed : {q("₩16000"), QStringLiteral("\\16000")}) {
        marc = edit(mgcPrice, typed);
        EXPECT_TRUE(marc.contains(q(":$c\\16000%"))) << marc.toStdString();
        EXPECT_TRUE(marc.contains(q("$b\\16000%"))) << marc.toStdString();
        EXPECT_EQ(g->cell(mgcPrice, 1), QStringLiteral("16000"));
        edit(mgcPrice, QStringLiteral("1"));
    }

    // "My DB" without an office code would be every company's records: refused.
    add(1, kIsbnA, QStringLiteral("B"));
    login(QString(), QStringLiteral("5"));
    child<MarcRadioGroup>("rgSearchTarget")->setItemIndex(1);
    scriptedDialogs().reset();
    batchSearch(kIsbnA);
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{q("사용자의 회사코드가 없어 My DB를 검색할 수 없습니다.")});
    EXPECT_EQ(grid(1)->rowCount(), 1);
}

TEST_F(StoreWindow, DeleteFromTheStoreCountsWhatStayed)
{
    add(1, kIsbnA, QStringLiteral("A"));
    add(2, kIsbnB, QStringLiteral("B"));
    batchSearch(kIsbnA + QStringLiteral("\n") + kIsbnB + QStringLiteral("\nnope"));
    Grid *g = grid(1);
    auto &d = scriptedDialogs();
    // A ticked row without a store number stops the delete before any statement.
    g->checkAll(true);
    d.answerYes();
    child<QPushButton>("AdvGlassButton49")->click();
    EXPECT_EQ(d.lastText(), q("DB에 저장되지 않은(Sno가 없는) 행이 선택되어 있어 삭제하지 않았습니다."));
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(g->rowCount(), 4);

    g->setChecked(3, false);
    d.reset();
    d.answerYes();
    child<QPushButton>("AdvGlassButton49")->click();
    EXPECT_EQ(d.lastText(), q("삭제완료\n1건은 DB에 없거나 다른 회사의 마크여서 삭제되지 않았습니다."));
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(stored(2, "COMPANY"), QStringLiteral("B"));
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->cell(mgcSearchIsbn, 1), QStringLiteral("nope"));
    EXPECT_EQ(g->cell(mgcNo, 1), QStringLiteral("3"));
}

// A record another user saved after the search is not deleted over their change: it stays in the
// store and on the page, and the box names its row; the others go as before.
TEST_F(StoreWindow, DeleteLeavesARecordAnotherUserChangedSinceTheSearch)
{
    add(1, kIsbnA, QStringLiteral("A"));
    add(2, kIsbnB, QStringLiteral("A"));
    add(3, QStringLiteral("9788937460883"), QStringLiteral("A"));
    batchSearch(kIsbnA + QStringLiteral("\n") + kIsbnB + QStringLiteral("\n9788937460883"));
    Grid *g = grid(1);
    ASSERT_EQ(g->rowCount(), 4);
    QSqlDatabase other = addMysqlConnection(QStringLiteral("second-user"), DbSettings::fromEnvironment());
    ensureOpen(other);
    SqlStatement::run(other, QStringLiteral("update MARCTEXT set MARCFILE = 'theirs' where NO = 2"));
    other.close();

    auto &d = scriptedDialogs();
    g->checkAll(true);
    d.answerYes();
    child<QPushButton>("AdvGlassButton49")->click();
    EXPECT_EQ(d.lastText(), q("삭제완료\n1건은 읽어 온 뒤 다른 사용자가 수정한 마크여서 삭제하지 않았습니다 (행: 1)."
                              " 다시 조회한 뒤 확인하세요."));
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(stored(2), QStringLiteral("theirs"));
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->cell(mgcSno, 1), QStringLiteral("2"));
}

// A row whose stored record the page never read (loaded from a file, its number typed in) has no
// text to hold the delete to: it stays in the store and on the page, and the box names its row.
TEST_F(StoreWindow, DeleteLeavesARowWhoseStoredRecordThePageNeverRead)
{
    add(1, kIsbnA, QStringLiteral("A"));
    add(2, kIsbnB, QStringLiteral("A"));
    setPage(1);
    QTemporaryDir dir;
    auto &d = scriptedDialogs();
    child<QCheckBox>("CB_UTF8")->setChecked(true);
    d.answerOpenFile(mossbank::test::writeTempFile(
        dir, QStringLiteral("two.mrc"),
        mossbank::test::fileBytes({SortMarcTextOf(kIsbnA, q("광장")), SortMarcTextOf(kIsbnB, q("광장"))},
                                  mossbank::test::FileForm::Utf8, "\r\n")));
    d.answerYes();
    child<QPushButton>("Adv_marcfileOpen")->click();
    Grid *g = grid(1);
    ASSERT_EQ(g->rowCount(), 3);
    g->setCell(mgcSno, 1, QStringLiteral("1"));
    g->setCell(mgcSno, 2, QStringLiteral("2"));
    g->checkAll(true);
    d.reset();
    d.answerYes();
    child<QPushButton>("AdvGlassButton49")->click();
    EXPECT_EQ(d.lastText(), q("삭제완료\n2건은 DB에서 읽어 온 마크가 아니어서 삭제하지 않았습니다 (행: 1, 2). "
                              "ISBN으로 검색한 뒤 삭제하세요."));
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(g->rowCount(), 3);

    // Searched, the rows hold what they were read with and go.
    batchSearch(kIsbnA + QStringLiteral("\n") + kIsbnB);
    ASSERT_EQ(g->rowCount(), 3);
    g->checkAll(true);
    d.reset();
    d.answerYes();
    child<QPushButton>("AdvGlassButton49")->click();
    EXPECT_EQ(d.lastText(), q("삭제완료"));
    EXPECT_EQ(count(), 0);
}

TEST_F(StoreWindow, TagSortMakesTheLastTickedRowCurrent)
{
    setPage(0);
    Grid *g = grid(0);
    for (int r = 1; r <= 3; ++r)
        FillMarcGridRow(*g, r, q("245  $a제목%1%\n000nam k\n020  $a1%").arg(r));
    scriptedDialogs().reset();
    child<QPushButton>("AdvTagSort0")->click();
    EXPECT_EQ(scriptedDialogs().lastText(), q("일괄변환할 마크를 선택하지 않았습니다."));
    EXPECT_EQ(g->cell(mgcMarc, 1), q("245  $a제목1%\n000nam k\n020  $a1%"));
    g->setChecked(1, true);
    g->setChecked(2, true);
    selectRow(0, 3);
    child<QPushButton>("AdvTagSort0")->click();
    EXPECT_EQ(scriptedDialogs().lastText(), q("태그 정렬 완료"));
    EXPECT_EQ(g->cell(mgcMarc, 2), q("000nam k\r\n020  $a1%\r\n245  $a제목2%\r\n"));
    EXPECT_EQ(g->cell(mgcMarc, 3), q("245  $a제목3%\n000nam k\n020  $a1%"));
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_EQ(window->page(0).memo->toPlainText(), q("000nam k\n020  $a1%\n245  $a제목2%\n"));
}

TEST_F(StoreWindow, F3AndDoubleClickPutASubjectIntoTheMemo)
{
    exec(q("insert into CONVERT_DDC_LC (NO, DDC, LC, SUBJECT) values (2, '004.6', 'TK', '컴퓨터 네트워크'), "
           "(1, '004', 'QA76', '컴퓨터 과학'), (3, '900', 'D', '역사')"));
    setPage(1);
    QPlainTextEdit *memo = window->page(1).memo;
    memo->setPlainText(q("000nam k\n004\n24510$a제목%\n700  $a저자%"));
    QTextCursor c(memo->document()->findBlockByNumber(1));
    c.select(QTextCursor::LineUnderCursor);
    memo->setTextCursor(c);
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(memo, &f3);
    auto *panel = child<DdcLcPanel>("pnlDdcLc");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(child<QLineEdit>("Edit13")->text(), QStringLiteral("004"));
    Grid *list = child<Grid>("StringGrid5");
    ASSERT_EQ(list->rowCount(), 4); // header, two rows, one empty row
    EXPECT_EQ(list->cell(3, 1), q("컴퓨터 과학"));
    EXPECT_EQ(list->cell(3, 2), q("컴퓨터 네트워크"));

    // Subject search by contained words; clearing the box keeps the results.
    child<QComboBox>("cbDdcLcField")->setCurrentIndex(2);
    child<QLineEdit>("Edit13")->setText(q("역사"));
    ASSERT_EQ(list->rowCount(), 3);
    child<QLineEdit>("Edit13")->setText(q("네트워크"));
    child<QLineEdit>("Edit13")->clear();
    ASSERT_EQ(list->rowCount(), 3);

    list->setCurrentRow(1);
    emit list->doubleClicked(list->model()->index(0, 3));
    EXPECT_EQ(memo->toPlainText(), q("000nam k\n004\n24510$a제목%\n650 1$a컴퓨터 네트워크%\n700  $a저자%\n"));
    EXPECT_EQ(grid(1)->rowCount(), 1); // the grid is not touched

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(memo, &esc);
    EXPECT_FALSE(panel->isVisible());
}

} // namespace

namespace {

TEST_F(StoreWindow, AFailedSearchIsReportedAndTheWindowStaysUsable)
{
    // A server that cannot be reached.
    module.reset();
    DbSettings bad = DbSettings::fromEnvironment();
    bad.port = 1;
    bad.connectTimeoutSeconds = 2;
    module = std::make_unique<TDataModule2>(nullptr, bad);
    batchSearch(QStringLiteral("8912345672"));
    EXPECT_EQ(scriptedDialogs().messages().size(), 1);
    EXPECT_FALSE(window->isBusy());
    EXPECT_EQ(grid(1)->rowCount(), 1);
    EXPECT_TRUE(child<QPushButton>("AdvSearchEXE")->isEnabled());
}

} // namespace
