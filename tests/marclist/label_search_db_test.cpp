// The label window's store search on the test server, over rows written by the work-list and project
// stores themselves: day bounds (a list of one day, a project at 23:59 of the to-day), the office
// filter, scratch rows, a typed "%", short records skipped without a gap, order as written, and a
// failure that keeps the rows read.
#include "marclist/model/label_source.h"
#include "marclist/model/project_store.h"
#include "marclist/model/work_list_store.h"
#include "tests/support/test_database.h"

#include <stdexcept>

using namespace mossbank;
using mossbank::test::DatabaseTest;

namespace {

// Both values go in through one arg() call, which substitutes in a single pass, so a "%2" inside a
// title would stay as typed.
QString record(const QString &title, const QString &regNo)
{
    return QStringLiteral("020  $a9788900000001%\n24510$a%1 /$d홍길동 지음$c홍길동%\n260  $b민음사%\n"
                          "049  $l%2$fJ$c2%\n090  $a813.6$b홍14ㄱ$cv.1%\n")
        .arg(title, regNo);
}

// What one search handed over: titles and numbers grow together, one entry per callback, so the
// same index in both is the same row.
struct Found {
    QStringList titles;
    QList<int> numbers;
    LabelSearchOutcome outcome;
};

class LabelSearchTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be checked
        // here before the tables are touched.
        if (HasFatalFailure())
            return;
        // The tests compare whole result lists, so rows left by an earlier test would break them.
        clearTables({QStringLiteral("MARCTEMP"), QStringLiteral("projectMng"), QStringLiteral("project_excel"),
                     QStringLiteral("project_tmpMarc")});
    }
    // An empty title stores the text "x" as its MARC, which is the short record the search has to
    // pass over. Register numbers count from EM0 within each list.
    void saveList(const QString &office, const QString &name, QDate day, const QStringList &titles)
    {
        QList<WorkListRecord> recs;
        for (int i = 0; i < titles.size(); ++i)
            recs.append({QString::number(i + 1), QString(), QString(), QString(),
                         titles.at(i).isEmpty() ? QStringLiteral("x") : record(titles.at(i), QStringLiteral("EM%1").arg(i))});
        WorkListStore(db).save(office, QStringLiteral("u1"), name, day, recs);
    }
    // Here an empty title stores an empty MARC text, not "x" as in saveList, so the two sources
    // try different short records. The company argument is what the office filter is compared
    // with.
    void registerProject(const QString &code, const QString &name, const QString &company, const QDateTime &at,
                         const QStringList &titles)
    {
        QList<ProjectRecord> recs;
        for (int i = 0; i < titles.size(); ++i)
            recs.append({QString::number(i + 1), QStringLiteral("0"), QString(), titles.at(i), QString(), QString(),
                         QString(), titles.at(i).isEmpty() ? QString() : record(titles.at(i), QStringLiteral("P%1").arg(i))});
        ProjectStore(db).registerProject(code, name, QStringLiteral("u1"), company, at, {}, recs);
    }
    // Without a name the search is bounded by days and office only. The query itself takes office
    // before name, the reverse of this helper's arguments.
    Found search(LabelSearchQuery::Source source, QDate from, QDate to, const QString &name = {},
                 const QString &office = QStringLiteral("A1"))
    {
        Found f;
        f.outcome = SearchLabelRows(db, {source, from, to, office, name}, [&](int no, const QStringList &values) {
            f.numbers << no;
            f.titles << values.at(label_col::Title - label_col::Isbn);
        });
        return f;
    }
};

// The scratch row below writes this same day as the text '20261210'; change both together, or that
// row falls outside the days and no longer tests anything.
const QDate kDay(2026, 12, 10);

TEST_F(LabelSearchTest, WorkListsOfOneOfficeWithinTheDaysBothIncluded)
{
    saveList(QStringLiteral("A1"), QStringLiteral("오늘"), kDay, {QStringLiteral("t1"), QStringLiteral("t2")});
    // Saved second though dated a day earlier. The two-day case expects "old" between t2 and t3,
    // which is the order of saving and not of dates.
    saveList(QStringLiteral("A1"), QStringLiteral("어제"), kDay.addDays(-1), {QStringLiteral("old")});
    saveList(QStringLiteral("A1"), QStringLiteral("50%할인"), kDay, {QStringLiteral("t3")});
    // The counterpart to "50%할인": if a typed "%" worked as a wildcard, "50%" would match "500원"
    // too and bring in t4.
    saveList(QStringLiteral("A1"), QStringLiteral("500원"), kDay, {QStringLiteral("t4")});
    saveList(QStringLiteral("B2"), QStringLiteral("오늘"), kDay, {QStringLiteral("other")});
    // The upload window's scratch copy: no office, no list number.
    exec(QStringLiteral("insert into MARCTEMP (OFFICECODE, LISTNAME, REGDATE, MARCFILE) values ('', '', '20261210', '%1')")
             .arg(record(QStringLiteral("scratch"), QStringLiteral("S"))));

    // The typed " 50% " also has blanks around it, which must be dropped before matching, as no
    // list name contains them. "오" finds "오늘" from its first letter alone, and the B2 list of the
    // same name stays out.
    struct Case {
        const char *what;
        QDate from, to;
        QString name;
        QStringList titles;
    } cases[] = {
        {"one day", kDay, kDay, {}, {"t1", "t2", "t3", "t4"}},
        {"two days", kDay.addDays(-1), kDay, {}, {"t1", "t2", "old", "t3", "t4"}},
        {"day after", kDay.addDays(1), kDay.addDays(1), {}, {}},
        {"percent typed", kDay, kDay, QStringLiteral(" 50% "), {"t3"}},
        {"name part", kDay, kDay, QStringLiteral("오"), {"t1", "t2"}},
    };
    for (const Case &c : cases) {
        const Found f = search(LabelSearchQuery::Source::WorkLists, c.from, c.to, c.name);
        EXPECT_FALSE(f.outcome.failed()) << c.what << f.outcome.error.toStdString();
        EXPECT_EQ(f.titles, c.titles) << c.what;
    }
}

TEST_F(LabelSearchTest, ShortRecordsAreSkippedAndTheNumbersHaveNoGap)
{
    // Five records are saved and the second and fourth are short, so the rows must be numbered 1,
    // 2, 3 and not 1, 3, 5.
    saveList(QStringLiteral("A1"), QStringLiteral("L"), kDay,
             {QStringLiteral("a"), QString(), QStringLiteral("b"), QString(), QStringLiteral("c")});
    const Found f = search(LabelSearchQuery::Source::WorkLists, kDay, kDay);
    EXPECT_EQ(f.titles, QStringList({"a", "b", "c"}));
    EXPECT_EQ(f.numbers, QList<int>({1, 2, 3}));
    // The count is of rows handed over, not of the five records read.
    EXPECT_EQ(f.outcome.rows, 3);
}

TEST_F(LabelSearchTest, ProjectRegisteredLateOnTheToDayIsFoundAndRowsComeAsWritten)
{
    // Half a minute before the end of the to-day, so a bound that stopped at midnight or at
    // 23:59:00 would lose it. It is registered first, yet its rows are expected after P-A, which
    // comes earlier both by code and by time.
    registerProject(QStringLiteral("P-B"), QStringLiteral("늦은"), QStringLiteral("A1"), QDateTime(kDay, QTime(23, 59, 30)),
                    {QStringLiteral("late1"), QString(), QStringLiteral("late2")});
    // Exactly the first moment of the from-day, which counts as inside.
    registerProject(QStringLiteral("P-A"), QStringLiteral("이른"), QStringLiteral("A1"), QDateTime(kDay, QTime(0, 0)),
                    {QStringLiteral("early")});
    // A project without records must add neither a row nor a number.
    registerProject(QStringLiteral("P-E"), QStringLiteral("빈"), QStringLiteral("A1"), QDateTime(kDay, QTime(9, 0)), {});
    // Midnight of the next day is the first moment outside the range.
    registerProject(QStringLiteral("P-N"), QStringLiteral("다음날"), QStringLiteral("A1"), QDateTime(kDay.addDays(1), QTime(0, 0)),
                    {QStringLiteral("next")});
    registerProject(QStringLiteral("P-O"), QStringLiteral("남의"), QStringLiteral("B2"), QDateTime(kDay, QTime(10, 0)),
                    {QStringLiteral("other")});

    // late2 is number 3 although an empty record lies before it: the numbering runs on across
    // projects and skipped records.
    const Found all = search(LabelSearchQuery::Source::Projects, kDay, kDay);
    EXPECT_FALSE(all.outcome.failed()) << all.outcome.error.toStdString();
    EXPECT_EQ(all.titles, QStringList({"early", "late1", "late2"}));
    EXPECT_EQ(all.numbers, QList<int>({1, 2, 3}));
    EXPECT_EQ(search(LabelSearchQuery::Source::Projects, kDay, kDay, QStringLiteral("늦")).titles,
              QStringList({"late1", "late2"}));
    EXPECT_EQ(search(LabelSearchQuery::Source::Projects, kDay, kDay, {}, QStringLiteral("B2")).titles,
              QStringList({"other"}));
}

TEST_F(LabelSearchTest, FailureIsReportedAndTheRowsReadStay)
{
    saveList(QStringLiteral("A1"), QStringLiteral("L"), kDay, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QStringList seen;
    const LabelSearchOutcome broken = SearchLabelRows(
        db, {LabelSearchQuery::Source::WorkLists, kDay, kDay, QStringLiteral("A1"), {}},
        [&](int no, const QStringList &values) {
            // Throws before the title is kept, so the third row reaches neither the list nor the
            // count. The search catches the exception and puts its text into the outcome, leaving
            // the two finished rows counted.
            if (no == 3)
                throw std::runtime_error("row refused");
            seen << values.at(label_col::Title - label_col::Isbn);
        });
    EXPECT_EQ(broken.rows, 2);
    EXPECT_EQ(seen, QStringList({"a", "b"}));
    EXPECT_EQ(broken.error, QStringLiteral("row refused"));

    // With the column renamed the select itself fails, a different path from the callback's
    // exception above.
    exec(QStringLiteral("alter table MARCTEMP rename column MARCFILE to MARCFILE_X"));
    const Found f = search(LabelSearchQuery::Source::WorkLists, kDay, kDay);
    // The name is put back before anything is checked, since later tests use the same table. This
    // relies on the search returning its failure and not throwing it.
    exec(QStringLiteral("alter table MARCTEMP rename column MARCFILE_X to MARCFILE"));
    EXPECT_TRUE(f.outcome.failed());
    EXPECT_TRUE(f.titles.isEmpty());
}

} // namespace
