// The stock search on the test server: every condition alone and combined, the company scope, day
// ranges at their edges, and the window's messages, rows, count and workbook, offscreen.
#include "core/isbn.h"
#include "platform/widgets/grid.h"
#include "session/schema_upgrade.h"
#include "supply/model/stock_search_store.h"
#include "supply/stock_mng_window.h"
#include "tests/support/openpyxl_reader.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"
#include "tests/supply/supply_lines_fixture.h"

#include <QCheckBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QDateEdit>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// Seeds five order lines for two companies and checks what a search returns through two routes:
// StockSearchStore called with a StockConditions value, and the TfrmStockMng window driven by its
// check boxes, edits and date pickers. Both fixtures empty OrderDetailMng and insert the same
// kLines before a test, so the expected lists hold only for that seed plus the rows a test adds
// itself. Lines are identified by their suseonum tag and compared in the order returned, except in
// the publication date tests, which sort them first. Window tests read the messages from scripted
// dialogs and must reset these before checking a new one.
const QString kMaster = QString::fromLatin1(MasterOfficeCode);

// L1 and L2 are one book stored under its two forms; L3 is the other company's copy.
const SeedLine kLines[] = {
    {"L1", kOwnOffice, "od1", "목록1", "9788983972187", "해리 포터와 마법사의 돌", "문학수첩", "2024-03-05", "서울도서관",
     "2026-11-30 09:00:00", "2026-12-01 10:00:00", "2026-12-02 23:59:59", "2026-12-03 00:00:00"},
    {"L2", kOwnOffice, "od1", "목록1", "8983972181", "해리 포터와 비밀의 방", "문학수첩", "2024-03-06", "부산도서관",
     "2026-11-30 09:00:00", nullptr, "2026-12-03 00:00:00", nullptr},
    {"L3", kOtherOffice, "od2", "목록2", "9788983972187", "해리 포터 100%_특별판", "다른출판", "2023-01-01", "서울도서관",
     "2026-11-29 09:00:00", "2026-12-01 23:59:59", nullptr, nullptr},
    {"L4", kOwnOffice, "od3", "목록3", "9791190000007", "경계의 책", "한빛", "2025-12-31", "대구도서관",
     "2026-11-29 09:00:00", "2026-12-02 00:00:00", nullptr, "2026-11-30 23:59:59"},
    {"L5", kOwnOffice, "od3", "목록3", "", "100% 완벽 가이드", "한빛", "2024", "서울시립도서관",
     "2026-11-29 09:00:00", nullptr, nullptr, nullptr},
};

QDate day(int y, int m, int d) { return QDate(y, m, d); }

// Keeps the order in which the store returned the lines, so comparing two lists checks the sort
// order as well as the content.
QStringList tags(const QList<OrderLine> &lines)
{
    QStringList out;
    for (const OrderLine &l : lines)
        out << l.suseonum;
    return out;
}

class StockSearchStoreTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The table is emptied before the seed goes in, because a row left by another test would
        // turn up in the expected lists.
        clearTables({"OrderDetailMng"});
        for (const SeedLine &l : kLines)
            insertSeedLine(db, l);
    }
};

} // namespace

TEST_F(StockSearchStoreTest, EachConditionAloneAndCombinedInScope)
{
    // Goes through isbnForms as typed text would. The case with blanks around the number must
    // still match, and the twelve-digit typo must find nothing instead of dropping the condition
    // and returning every line.
    auto isbn = [](const char *t) { StockConditions c; c.isbnForms = isbnForms(QString::fromLatin1(t)); return c; };
    auto title = [](const QString &t) { StockConditions c; c.title = t; return c; };
    // Here own is what kOwnOffice finds and master what the master office finds with the scope
    // flag true. L3 belongs to the other company, so it may appear only under master. For the
    // title "100%" that gives L5 against L3 and L5, which also shows that the percent sign is
    // matched literally.
    struct Case {
        const char *name;
        StockConditions c;
        QStringList own, master;
    } cases[] = {
        {"ISBN-13 finds both forms", isbn("9788983972187"), {"L1", "L2"}, {"L1", "L2", "L3"}},
        {"ISBN-10 finds both forms", isbn(" 8983972181 "), {"L1", "L2"}, {"L1", "L2", "L3"}},
        {"a typo finds nothing", isbn("978898397218"), {}, {}},
        {"title word", title(QStringLiteral(" 포터와 ")), {"L1", "L2"}, {"L1", "L2"}},
        {"% is a character", title(QStringLiteral("100%")), {"L5"}, {"L3", "L5"}},
        {"_ is a character", title(QStringLiteral("%_")), {}, {"L3"}},
        {"publisher", [] { StockConditions c; c.publisher = QStringLiteral("한빛"); return c; }(), {"L4", "L5"}, {"L4", "L5"}},
        {"publication day holds the list's text, a year alone any day of its year",
         [] { StockConditions c; c.published = DayRange{day(2024, 3, 5), day(2024, 3, 5)}; return c; }(), {"L1", "L5"},
         {"L1", "L5"}},
        {"attempt-1 day: 23:59:59 in, next 00:00:00 out",
         [] { StockConditions c; c.placed = DayRange{day(2026, 12, 1), day(2026, 12, 1)}; return c; }(), {"L1"}, {"L1", "L3"}},
        {"shipping day", [] { StockConditions c; c.shipped = DayRange{day(2026, 12, 3), day(2026, 12, 3)}; return c; }(),
         {"L1"}, {"L1"}},
        {"shipping day before", [] { StockConditions c; c.shipped = DayRange{day(2026, 11, 30), day(2026, 11, 30)}; return c; }(),
         {"L4"}, {"L4"}},
        {"receiving day: 23:59:59 in",
         [] { StockConditions c; c.received = DayRange{day(2026, 12, 2), day(2026, 12, 2)}; return c; }(), {"L1"}, {"L1"}},
        {"receiving day: 00:00:00 in",
         [] { StockConditions c; c.received = DayRange{day(2026, 12, 3), day(2026, 12, 3)}; return c; }(), {"L2"}, {"L2"}},
        {"reversed range finds nothing",
         [] { StockConditions c; c.placed = DayRange{day(2026, 12, 2), day(2026, 12, 1)}; return c; }(), {}, {}},
        {"library", [] { StockConditions c; c.library = QStringLiteral("서울"); return c; }(), {"L1", "L5"}, {"L1", "L3", "L5"}},
        {"title, publisher and library together",
         [] {
             // The title alone would leave L1, L2 and L3, the publisher drops L3 and the library
             // drops L1. Conditions joined with "or" would bring L1 back.
             StockConditions c;
             c.title = QStringLiteral("해리");
             c.publisher = QStringLiteral("문학");
             c.library = QStringLiteral("부산");
             return c;
         }(),
         {"L2"}, {"L2"}},
        {"ISBN and a range together",
         [] {
             // L2 has the same ISBN but no attempt-1 time, and a null time lies in no range
             // however wide, so only L1 and L3 remain.
             StockConditions c;
             c.isbnForms = isbnForms(QStringLiteral("9788983972187"));
             c.placed = DayRange{day(2026, 11, 1), day(2026, 12, 31)};
             return c;
         }(),
         {"L1"}, {"L1", "L3"}},
    };
    // One store serves all the cases: conditions and scope go in as arguments of each search, so
    // no case may influence the next.
    StockSearchStore store(db);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tags(store.search(c.c, false, kOwnOffice)), c.own);
        EXPECT_EQ(tags(store.search(c.c, true, kMaster)), c.master);
        // The other company must see exactly the master's lines less the own ones. For the first
        // ISBN case that is 3 - 2 = 1, the line L3.
        EXPECT_EQ(tags(store.search(c.c, false, kOtherOffice)).size(), c.master.size() - c.own.size());
    }
}

// Publication dates are the lists' own texts: a range compares their "yyyymmdd" key, a date
// without a day being found by a range holding any day of its month.
TEST_F(StockSearchStoreTest, PublicationRangeFindsEveryWrittenFormOfItsDays)
{
    // Missing parts of a date become zeros in the key: "2024.03" gives 20240300 and "2025" gives
    // 20250000. An empty key marks a text that cannot be placed in time, and such lines (PG, PH)
    // appear in none of the ranges below.
    const struct {
        const char *tag, *pubdate, *key;
    } forms[] = {
        {"P1", "2024-03-05", "20240305"}, {"P2", "20240305", "20240305"},      {"P3", "2024.3.5", "20240305"},
        {"P4", "2024-3-5", "20240305"},   {"P5", "2024.03", "20240300"},       {"P6", "2024-03", "20240300"},
        {"P7", "2024년 3월 15일", "20240315"}, {"P8", "2024/03/31", "20240331"}, {"P9", "2024-02-29", "20240229"},
        {"PA", "2024-04-01", "20240401"}, {"PB", "202403", "20240300"},        {"PC", "2024.10.1", "20241001"},
        // A month by its English name, a year alone; a two-digit year names no century: no key.
        {"PD", "Mar 2024", "20240300"},   {"PE", "March 2024", "20240300"},    {"PF", "2025", "20250000"},
        {"PG", "24.03.05", ""},           {"PH", "240305", ""},                {"PI", "2024년", "20240000"},
    };
    for (const auto &f : forms) {
        // The times after the library are left out, so these lines differ from each other only in
        // tag and publication text.
        SeedLine l{f.tag, kOwnOffice, "od9", "목록9", "", "형식", "출판", QString::fromUtf8(f.pubdate), "도서관"};
        insertSeedLine(db, l);
        EXPECT_EQ(scalar(QStringLiteral("select odpubdate_key from OrderDetailMng where odsuseonum = '%1'")
                             .arg(QLatin1String(f.tag))).toString(),
                  QLatin1String(f.key)) << f.pubdate;
    }
    // A plain comparison starting at 20240305 would miss 20240300 and 20240000, yet a range for 5
    // March must find both, because the month or year they name contains that day. The reverse is
    // checked too: 29 February finds the year keys but not 20240300. The seed lines L1, L2 and L5
    // take part as well.
    const struct {
        QDate from, to;
        QStringList found;
    } cases[] = {
        {day(2024, 3, 1), day(2024, 3, 31),
         {"L1", "L2", "L5", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "PB", "PD", "PE", "PI"}},
        {day(2024, 3, 5), day(2024, 3, 5), {"L1", "L5", "P1", "P2", "P3", "P4", "P5", "P6", "PB", "PD", "PE", "PI"}},
        {day(2024, 3, 10), day(2024, 3, 20), {"L5", "P5", "P6", "P7", "PB", "PD", "PE", "PI"}},
        {day(2024, 2, 20), day(2024, 3, 4), {"L5", "P5", "P6", "P9", "PB", "PD", "PE", "PI"}},
        {day(2024, 2, 29), day(2024, 2, 29), {"L5", "P9", "PI"}},
        {day(2024, 3, 31), day(2024, 4, 1), {"L5", "P5", "P6", "P8", "PA", "PB", "PD", "PE", "PI"}},
        {day(2024, 4, 2), day(2024, 9, 30), {"L5", "PI"}},
        {day(2024, 10, 1), day(2024, 10, 1), {"L5", "PC", "PI"}},
        {day(2024, 12, 31), day(2025, 1, 1), {"L5", "PF", "PI"}},
        {day(2023, 1, 2), day(2023, 12, 31), {}},
    };
    StockSearchStore store(db);
    for (const auto &c : cases) {
        StockConditions conditions;
        conditions.published = DayRange{c.from, c.to};
        QStringList found = tags(store.search(conditions, false, kOwnOffice));
        // The expected lists are written in tag order, and this test is about which lines are
        // found, not about their order.
        found.sort();
        EXPECT_EQ(found, c.found) << c.from.toString(Qt::ISODate).toStdString() << " " << c.to.toString(Qt::ISODate).toStdString();
    }
}

// An order book made before a year alone, a month's name and a two-digit year were keyed (its key
// as the schema of that time made it) gets the present keys when the schema is run again, as the
// upgrade at login runs it.
TEST_F(StockSearchStoreTest, PublicationKeysOfAnOlderDatabaseComeUpWhenTheSchemaRunsAgain)
{
    // The older key pads single digits, strips everything but digits, appends 00 to a six-digit
    // result and cuts at eight. "2024-3-5" becomes 2024-03-05, then 20240305, while "24.03.05"
    // becomes 240305 and then, wrongly dated, 24030500. Four backslashes in the C++ text are two
    // in the SQL string and one in the replacement, where they form a back-reference.
    exec("ALTER TABLE OrderDetailMng MODIFY COLUMN odpubdate_key VARCHAR(8) AS "
         "(LEFT(REGEXP_REPLACE(REGEXP_REPLACE(REGEXP_REPLACE(IFNULL(odpubdate, ''), "
         "'(?<![0-9])([0-9])(?![0-9])', '0\\\\1'), '[^0-9]', ''), '^([0-9]{6})$', '\\\\100'), 8)) STORED");
    // Q4 has the same key before and after, which shows that the upgrade leaves a key alone that
    // was already right.
    const struct {
        const char *tag, *pubdate, *before, *after;
    } forms[] = {
        {"Q1", "2024", "2024", "20240000"},
        {"Q2", "Mar 2024", "2024", "20240300"},
        {"Q3", "24.03.05", "24030500", ""},
        {"Q4", "2024-3-5", "20240305", "20240305"},
    };
    const auto key = [&](const char *tag) {
        return scalar(QStringLiteral("select odpubdate_key from OrderDetailMng where odsuseonum = '%1'").arg(QLatin1String(tag)))
            .toString();
    };
    // The lines go in while the older expression is in force. Checking the before key proves that
    // starting point; without it the later checks could pass with nothing upgraded.
    for (const auto &f : forms) {
        insertSeedLine(db, SeedLine{f.tag, kOwnOffice, "od9", "목록9", "", "형식", "출판", QString::fromUtf8(f.pubdate), "도서관"});
        EXPECT_EQ(key(f.tag), QLatin1String(f.before)) << f.pubdate;
    }
    // The schema again, statement by statement.
    for (const QString &statement : SchemaUpgrade::statements()) {
        // The tables already exist here, so each statement has to succeed on a database that has
        // been set up before. The first one that fails ends the test with the database's own error
        // text.
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }
    // No row is written between the schema run and this check, so the new keys have to come from
    // the changed column itself.
    for (const auto &f : forms)
        EXPECT_EQ(key(f.tag), QLatin1String(f.after)) << f.pubdate;
    // 10 March finds the year alone (L5, Q1) and the month alone (Q2). Q4 and the seed lines of 5
    // and 6 March stay out, and Q3 has no key to match.
    StockConditions march;
    march.published = DayRange{day(2024, 3, 10), day(2024, 3, 10)};
    QStringList found = tags(StockSearchStore(db).search(march, false, kOwnOffice));
    found.sort();
    EXPECT_EQ(found, (QStringList{"L5", "Q1", "Q2"}));
}

// The library text matches all four own lines, so index 0 is L1 and index 1 is L2. The size is
// asserted first because the indexing below depends on it. The first attempt is seen(1) but index
// 0 in the arrays.
TEST_F(StockSearchStoreTest, NullDatesAndEmptyAttemptsReadApart)
{
    StockConditions c;
    c.library = QStringLiteral("도서관");
    const QList<OrderLine> lines = StockSearchStore(db).search(c, false, kOwnOffice);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(dateTimeCell(lines[0].received), QStringLiteral("2026-12-02 23:59:59"));
    EXPECT_EQ(lines[0].seen(1).placed, QDateTime(QDate(2026, 12, 1), QTime(10, 0, 0)));
    EXPECT_TRUE(lines[1].placed[0].isNull());
    EXPECT_FALSE(lines[1].seen(1).placed.isValid());
    EXPECT_TRUE(lines[1].supplier[0].isNull());
    // An empty text in the table must come back empty but not null. QString's == treats the two as
    // equal, so only isNull can tell them apart.
    exec("update OrderDetailMng set odbaljucom = '' where odsuseonum = 'L2'");
    const QList<OrderLine> again = StockSearchStore(db).search(c, false, kOwnOffice);
    EXPECT_FALSE(again[1].supplier[0].isNull());
    EXPECT_TRUE(again[1].supplier[0].isEmpty());
}

namespace {

// Logs in as the own company before the window is used and then resets the dialogs, so a test sees
// only messages caused by its own steps. Controls are looked up by object name, so renaming one in
// the window breaks these tests.
class StockWindowTest : public WindowFixture<TfrmStockMng, SessionFixture> {
protected:
    void beforeWindow() override
    {
        clearTables({"OrderDetailMng"});
        for (const SeedLine &l : kLines)
            insertSeedLine(db, l);
        login(kOwnOffice, QStringLiteral("5"), QStringLiteral("kim"));
        dialogs().reset();
    }
    QCheckBox *box(const char *name) { return child<QCheckBox>(name); }
    QLineEdit *edit(const char *name) { return child<QLineEdit>(name); }
    Grid *grid() { return window->grid(); }
    // Row 0 is the header, so reading starts at 1. After a search without results the grid still
    // has one empty row, which gives one empty tag here and not an empty list.
    QStringList shownTags()
    {
        QStringList out;
        for (int row = 1; row < grid()->rowCount(); ++row)
            out << grid()->cell(TfrmStockMng::Suseonum, row);
        return out;
    }
    // The directory and the files exported or printed into it are removed when the fixture is
    // destroyed.
    QTemporaryDir dir;
};

} // namespace

TEST_F(StockWindowTest, OpensWithEveryPickerAtTodayAndNothingTicked)
{
    // The pointer is asserted before use, and the number is printed so that a missing picker can
    // be told from the others.
    for (int i = 1; i <= 8; ++i) {
        auto *p = child<QDateEdit>(QStringLiteral("AdvDateTimePicker%1").arg(i));
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(p->date(), QDate::currentDate()) << i;
    }
    for (const char *name : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox7", "CheckBox8", "CheckBox9"})
        EXPECT_FALSE(box(name)->isChecked()) << name;
    EXPECT_EQ(window->windowTitle(), QStringLiteral("재고관리"));
    EXPECT_EQ(window->size(), QSize(1350, 809));
}

TEST_F(StockWindowTest, MessagesInOrderAndAnEmptyTextKeepsTheRows)
{
    window->search();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("최소 1개의 조건을 체크해주세요"));

    box("CheckBox9")->setChecked(true);
    edit("Edit4")->setText(QStringLiteral("도서관"));
    window->search();
    // These rows are the baseline: the refused searches below must leave them in the grid.
    ASSERT_EQ(shownTags(), QStringList({"L1", "L2", "L4", "L5"}));

    // Every text condition ticked and empty: the messages come in the window's order, one each.
    struct Step {
        const char *box, *edit, *message;
    } steps[] = {{"CheckBox1", "Edit1", "ISBN을 입력해주세요!"},
                 {"CheckBox2", "Edit2", "도서명 입력해주세요!"},
                 {"CheckBox3", "Edit3", "출판사를 입력해주세요!"},
                 {"CheckBox9", "Edit4", "주문처를 입력해주세요!"}};
    // Blanks alone must count as no text.
    edit("Edit4")->setText(QStringLiteral("  "));
    for (const Step &s : steps)
        box(s.box)->setChecked(true);
    // All four boxes are ticked, and each round fills the edit it was told about, so the next
    // search stops one condition further on. The first round reports only the ISBN, the second
    // only the title, and so on.
    for (const Step &s : steps) {
        dialogs().reset();
        window->search();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(s.message)});
        EXPECT_EQ(shownTags(), QStringList({"L1", "L2", "L4", "L5"}));
        edit(s.edit)->setText(QStringLiteral("x"));
    }
}

TEST_F(StockWindowTest, RowsCountAndCellsAsStored)
{
    // This box and the pickers 7 and 8 form the receiving range. L1 was received one second before
    // midnight on the 2nd and L2 at midnight on the 3rd, so both ends of the range are touched.
    box("CheckBox8")->setChecked(true);
    child<QDateEdit>("AdvDateTimePicker7")->setDate(QDate(2026, 12, 2));
    child<QDateEdit>("AdvDateTimePicker8")->setDate(QDate(2026, 12, 3));
    window->search();
    ASSERT_EQ(shownTags(), QStringList({"L1", "L2"}));
    // Counted straight from the table, so the label is checked against a figure that does not come
    // from the search.
    const int stored = scalar("select count(*) from OrderDetailMng where odofficecode = 'A01' and odipgo between "
                              "'2026-12-02 00:00:00' and '2026-12-03 23:59:59'").toInt();
    EXPECT_EQ(child<QLabel>("Label5")->text(), QStringLiteral("%1 건").arg(stored));
    Grid &g = *grid();
    // Cells are addressed column first, then row; column 1 holds the running number.
    EXPECT_EQ(g.cell(1, 1), QStringLiteral("1"));
    EXPECT_EQ(g.cell(1, 2), QStringLiteral("2"));
    EXPECT_EQ(g.cell(TfrmStockMng::Received, 1), QStringLiteral("2026-12-02 23:59:59"));
    EXPECT_EQ(g.cell(TfrmStockMng::Shipped, 1), QStringLiteral("2026-12-03 00:00:00"));
    EXPECT_EQ(g.cell(TfrmStockMng::ShippedAmount, 1), QStringLiteral("1"));
    EXPECT_EQ(g.cell(TfrmStockMng::Shipped, 2), QString());
    EXPECT_EQ(g.cell(TfrmStockMng::Placed1, 2), QString());
    EXPECT_EQ(g.cell(TfrmStockMng::Isbn, 2), QStringLiteral("8983972181"));
    // Hidden columns still carry their values, as the Key cell below shows.
    EXPECT_TRUE(g.isColumnHidden(TfrmStockMng::Idx));
    EXPECT_TRUE(g.isColumnHidden(TfrmStockMng::Key));
    EXPECT_EQ(g.cell(TfrmStockMng::Key, 2), QStringLiteral("od1"));

    // Nothing found: the message and one empty row.
    dialogs().reset();
    // The range now runs backwards, from the 4th to the 3rd, and can match nothing.
    child<QDateEdit>("AdvDateTimePicker7")->setDate(QDate(2026, 12, 4));
    child<QDateEdit>("AdvDateTimePicker8")->setDate(QDate(2026, 12, 3));
    window->search();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("검색결과가 없습니다. ")});
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(child<QLabel>("Label5")->text(), QStringLiteral("0 건"));
}

TEST_F(StockWindowTest, MasterFindsEveryCompanyAndExportKeepsIsbnText)
{
    // The window already exists when the master logs in, so the search has to take the company
    // scope from the current session and not from the time the window was opened.
    login(kMaster, QStringLiteral("9"), QStringLiteral("boss"));
    box("CheckBox1")->setChecked(true);
    edit("Edit1")->setText(QStringLiteral("8983972181"));
    window->search();
    ASSERT_EQ(shownTags(), QStringList({"L1", "L2", "L3"}));

    // The path is given without an ending; the export must add .xlsx itself, since the file is
    // read back under that name.
    const QString path = dir.filePath(QStringLiteral("stock"));
    dialogs().answerSaveFile(path);
    window->exportExcel();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("엑셀다운로드 완료"));
    EXPECT_EQ(dialogs().shown().first().filter, QStringLiteral("XLS (*.xlsx)"));
    const QJsonObject book = readWithOpenpyxl(path + QStringLiteral(".xlsx"));
    EXPECT_EQ(book[QStringLiteral("sheets")].toArray().first().toString(), QStringLiteral("ResultSheet"));
    const QJsonObject cells = book[QStringLiteral("cells")].toObject();
    EXPECT_EQ(cells[QStringLiteral("A1")].toArray()[1].toString(), QStringLiteral("no"));
    EXPECT_EQ(cells[QStringLiteral("B1")].toArray()[1].toString(), QStringLiteral("ISBN"));
    // Type "s" is openpyxl's mark for a text cell. An ISBN written as a number would lose leading
    // zeros. Row 1 is the header, so row 3 is the second line found, L2.
    EXPECT_EQ(cells[QStringLiteral("B3")].toArray()[0].toString(), QStringLiteral("s"));
    EXPECT_EQ(cells[QStringLiteral("B3")].toArray()[1].toString(), QStringLiteral("8983972181"));
    // L4 is a workbook address here, column L in row 4, and not the seed tag: it holds the title
    // of the third line found, L3.
    EXPECT_EQ(cells[QStringLiteral("L4")].toArray()[1].toString(), QStringLiteral("해리 포터 100%_특별판"));
}

TEST_F(StockWindowTest, PrintsTheRowsWithoutTitleDateOrPages)
{
    box("CheckBox2")->setChecked(true);
    edit("Edit2")->setText(QStringLiteral("포터"));
    window->search();
    ASSERT_EQ(shownTags(), QStringList({"L1", "L2"}));
    const QString text = printedText(dir.filePath(QStringLiteral("stock.pdf")), [&] { window->print(); });
    // The title is compared without its blanks, so the check does not depend on how spaces come
    // out of the printed text.
    EXPECT_TRUE(lettersOnly(text).contains(QStringLiteral("해리포터와마법사의돌"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("8983972181")));
    EXPECT_FALSE(text.contains(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    EXPECT_FALSE(text.contains(QStringLiteral("1/1")));
}
