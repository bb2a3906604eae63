// The demo data as a newcomer meets it: db/demo.sql loads (twice), the ISBNs the README names are
// found by the list window's ISBN search in either form with a registration number each, the demo
// order lines stand at every step of the supply road with one key per list, and one project holds
// demo records.
#include "core/isbn.h"
#include "marclist/marc_grid_row.h"
#include "marclist/marc_list_window.h"
#include "platform/widgets/grid.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabWidget>

namespace {

using namespace mossbank;

// The ISBNs in backticks of the README's "Demo records" section.
QStringList readmeIsbns()
{
    QFile f(QStringLiteral(MOSSBANK_SOURCE_DIR "/README.md"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype from = text.indexOf(QStringLiteral("### Demo records"));
    if (from < 0)
        return {};
    const qsizetype to = text.indexOf(QRegularExpression(QStringLiteral("\\n##")), from + 1);
    const QString section = text.mid(from, to < 0 ? -1 : to - from);
    QStringList isbns;
    static const QRegularExpression isbn(QStringLiteral("`(97[89]\\d{10}|\\d{9}[\\dX])`"));
    for (auto it = isbn.globalMatch(section); it.hasNext();)
        isbns << it.next().captured(1);
    return isbns;
}

const QStringList kDemoTables = {QStringLiteral("MARCTEXT"), QStringLiteral("OrderDetailMng"), QStringLiteral("projectMng"),
                                  QStringLiteral("project_excel"), QStringLiteral("project_tmpMarc")};

class DemoRecords : public mossbank::test::WindowFixture<TfrmMarcDown, mossbank::test::SessionFixture> {
protected:
    void beforeWindow() override
    {
        clearTables(kDemoTables);
        const QString demo = QStringLiteral(MOSSBANK_SOURCE_DIR "/db/demo.sql");
        runSqlFile(demo);
        runSqlFile(demo); // a second load rewrites the same rows
        login(QStringLiteral("pelmar"), QStringLiteral("9"), QStringLiteral("demo"));
    }
    void TearDown() override
    {
        if (db.isOpen())
            clearTables(kDemoTables);
        WindowFixture::TearDown();
    }
};

TEST_F(DemoRecords, TheReadmeIsbnsAreFoundInEitherForm)
{
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GE(scalar(QStringLiteral("select count(*) from MARCTEXT where GUBUN = '1' and TITLE regexp '[가-힣]'")).toInt(), 12);
    EXPECT_GE(scalar(QStringLiteral("select count(*) from MARCTEXT where GUBUN = '2'")).toInt(), 8);
    EXPECT_GE(scalar(QStringLiteral("select count(*) from MARCTEXT where length(ISBN) = 10")).toInt(), 5);
    EXPECT_GE(scalar(QStringLiteral("select count(*) from MARCTEXT where length(ISBN) = 13")).toInt(), 5);

    // Every demo record, not only those the README names, has a registration number for its labels.
    QSqlQuery records(db);
    ASSERT_TRUE(records.exec(QStringLiteral("select NO, MARCFILE from MARCTEXT order by NO")));
    static const QRegularExpression regNo(QStringLiteral("(^|\\n)049..[^%\\n]*\\$l[^$%\\r\\n]+"));
    int records049 = 0;
    while (records.next()) {
        ++records049;
        EXPECT_TRUE(regNo.match(records.value(1).toString()).hasMatch())
            << "record " << records.value(0).toString().toStdString() << " has no 049 $l";
    }
    EXPECT_GE(records049, 30);

    const QStringList isbns = readmeIsbns();
    ASSERT_GE(isbns.size(), 4) << "the README names no demo ISBNs";
    child<QTabWidget>("PageControl1")->setCurrentIndex(1);
    child<QPlainTextEdit>("Memo1")->setPlainText(isbns.join(u'\n'));
    button("AdvSearchEXE")->click();
    Grid *g = window->page(1).grid;
    ASSERT_EQ(g->rowCount(), isbns.size() + 1); // one record each
    for (int r = 1; r < g->rowCount(); ++r) {
        SCOPED_TRACE(isbns[r - 1].toStdString());
        EXPECT_EQ(g->cell(mgcSearchIsbn, r), isbns[r - 1]);
        EXPECT_FALSE(g->cell(mgcSno, r).isEmpty()) << "not found";
        EXPECT_FALSE(g->cell(mgcTitle, r).isEmpty());
        EXPECT_EQ(IsbnMatchKey(g->cell(mgcIsbn, r)), IsbnMatchKey(isbns[r - 1]));
        EXPECT_FALSE(g->cell(mgcRegNo, r).isEmpty()) << "no registration number for the cover labels";
    }
    // Both forms of one book are named, and both find it.
    QSet<QString> keys;
    for (const QString &i : isbns)
        keys.insert(IsbnMatchKey(i));
    EXPECT_LT(keys.size(), isbns.size());
}

TEST_F(DemoRecords, OneProjectHoldsDemoRecordsAsARegistrationKeepsThem)
{
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from projectMng where companycode = 'pelmar'")).toInt(), 1);
    // Loaded twice, each record once; the store's text trimmed at the ends, as a registration keeps it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from project_tmpMarc p join projectMng m on m.projectCode = p.projectcode")).toInt(), 4);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from project_tmpMarc p join MARCTEXT t on t.NO = p.sno"
                                    " where p.marctext = trim(trailing '\\r\\n' from t.MARCFILE) and p.marctext <> t.MARCFILE")).toInt(), 4);
}

TEST_F(DemoRecords, OrderLinesStandAtEveryStep)
{
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        const char *step;
        const char *where;
    } steps[] = {
        {"registered", "odbalju is null and odipgo is null"},
        {"purchase order placed", "odbalju is not null and odbaljunum is not null and odipgo is null"},
        {"received", "odipgo is not null and odchulgo is null"},
        {"shipped, not paid", "odchulgo is not null and odpaymentdate is null"},
        {"paid", "odpaymentdate is not null"},
    };
    for (const auto &s : steps)
        EXPECT_GE(scalar(QStringLiteral("select count(*) from OrderDetailMng where odofficecode = 'pelmar' and odregdate "
                                        "is not null and %1").arg(QString::fromLatin1(s.where))).toInt(), 1) << s.step;
    // The lines of one list share its order key, as a list registered at once does.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from (select odlistname from OrderDetailMng group by odlistname "
                                    "having count(distinct odkey) > 1) lists")).toInt(), 0);
    EXPECT_GE(scalar(QStringLiteral("select count(*) from OrderDetailMng where odlistname = '가람초등학교 2026-1차'")).toInt(), 8);
    // Every order line's book is in the store.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from OrderDetailMng o where not exists (select 1 from MARCTEXT m "
                                    "where m.ISBN = o.odisbn or m.ISBN like concat(substr(o.odisbn, 4, 9), '_'))")).toInt(), 0);
}

} // namespace
