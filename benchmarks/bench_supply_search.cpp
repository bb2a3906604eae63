// The supply search windows at 100,000 order lines (5 companies, the fifth the master company,
// 500 order lists, ISBNs in both forms, Hangul titles and libraries, dates stepping over two years,
// a small supplier register) on a database of its own on
// the test server ("mossbank_bench_supply", MOSSBANK_BENCH_SUPPLY_DB). Every case runs through the
// handler of a shown offscreen window, as the own company's user and as a master user, and prints
// the statement's seconds, the rows' reading, the grid's filling, the rows and the index EXPLAIN
// names; then the shipping window's ISBN-list search and the payments window's search with totals,
// whole handler seconds. Every case searches for values of one stored line (its ISBN, title words,
// library and the weeks it was placed, received and shipped), so each finds rows, "all combined"
// at least that line; a case that finds nothing says so. Connection settings: MOSSBANK_DB_*.
//
//   bench_supply_search [--count N] [--benchmark_...]
#include "benchmarks/bench_database.h"
#include "benchmarks/bench_session.h"
#include "benchmarks/bench_support.h"
#include "core/isbn.h"
#include "platform/bulk_insert.h"
#include "platform/sql_statement.h"
#include "platform/sql_transaction.h"
#include "platform/widgets/application.h"
#include "platform/widgets/grid.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "supply/model/order_status_store.h"
#include "supply/model/stock_search_store.h"
#include "supply/orderprocess_mng_window.h"
#include "supply/payment_window.h"
#include "supply/shipping_window.h"
#include "supply/stock_mng_window.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QFile>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

using namespace mossbank;

namespace {

int g_count = 100000;
const QDateTime kStart(QDate(2025, 1, 1), QTime(8, 0, 0));
// title() picks from these with % 10 and % 20, so a change in the number of words must be made
// there too.
const char *const kWords1[] = {"한국", "세계", "어린이", "마법의", "우리", "새로운", "작은", "위대한", "푸른", "오래된"};
const char *const kWords2[] = {"역사", "과학", "정원", "여행", "요리", "철학", "경제", "소설", "바다", "음악",
                               "도시", "숲",   "별",   "시간", "그림", "수학", "언어", "나무", "친구", "편지"};

void createTables(const QSqlDatabase &db)
{
    recreateSchemaTables(db, QStringLiteral(MOSSBANK_SOURCE_DIR "/db/schema.sql"),
                         {QStringLiteral("OrderDetailMng"), QStringLiteral("BALJUCOM")});
    // The shipping and payments windows offer the register's suppliers: without the table they
    // only say "검색실패.".
    SqlStatement::run(db, QStringLiteral("insert into BALJUCOM (baljucom, checkcachebuy) values "
                                         "('인터파크', 'N'), ('교보문고', 'N'), ('현매_동네서점', 'Y')"));
}

// The fifth company is the master company: its users' own-company window (payments) has lines too.
QString office(int n) { return n == 4 ? QString::fromLatin1(MasterOfficeCode) : QStringLiteral("OF%1").arg(n); }

// A valid ISBN-13 of book `book` (978 prefix, so it has an ISBN-10 form too).
QString isbn13(int book)
{
    const QString body = QStringLiteral("97889%1").arg(book, 7, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (body.at(i).digitValue()) * (i % 2 ? 3 : 1);
    return body + QString::number((10 - sum % 10) % 10);
}

// Book 123 takes words 3 and 12 and volume 123 % 7 + 1 = 5, which gives "마법의 별 5권". The pair of
// words comes back after 200 books, so 100 of the 20,000 books share it.
QString title(int book)
{
    return QString::fromUtf8(kWords1[book % 10]) + QLatin1Char(' ') + QString::fromUtf8(kWords2[(book / 10) % 20])
        + QStringLiteral(" %1권").arg(book % 7 + 1);
}

// fill() passes list % 50, so ten of the 500 lists share a library. As 50 is a multiple of 5,
// those ten lists belong to one company.
QString library(int n) { return QStringLiteral("도서관%1 열람실").arg(n, 2, 10, QLatin1Char('0')); }

void fill(const QSqlDatabase &db, int count)
{
    const int lists = 500;
    // At 100,000 lines a list gets 200. Below 500 lines a list gets one and the later lists stay
    // out. A remainder goes to the last list: with 100,250 lines, list 499 gets its 200 and 250
    // more.
    const int perList = std::max(1, count / lists);
    // Two years are 63,072,000 seconds. The 64-bit type is needed because this is multiplied by
    // the list number, up to 499, which passes the 32-bit range.
    const qint64 span = qint64(2 * 365) * 24 * 3600;
    inTransaction(db, [&] {
        BulkInsert insert(db, QStringLiteral("OrderDetailMng"),
                          {QStringLiteral("odkey"), QStringLiteral("odlistname"), QStringLiteral("odregdate"),
                           QStringLiteral("odisbn"), QStringLiteral("odjumuncom"), QStringLiteral("odbaljucom"),
                           QStringLiteral("odsuseonum"), QStringLiteral("odtitle"), QStringLiteral("odauthor"),
                           QStringLiteral("odpub"), QStringLiteral("odpubdate"), QStringLiteral("odprice"),
                           QStringLiteral("odamount"), QStringLiteral("odbalju"), QStringLiteral("odipgo"),
                           QStringLiteral("odipgoamount"), QStringLiteral("odchulgo"), QStringLiteral("odchulgoamount"),
                           QStringLiteral("odofficecode"), QStringLiteral("odbaljunum")},
                          500);
        // A null that still has the date type, so that a step not yet done is stored as NULL;
        // pickSearchValues() finds shipped lines by that.
        const QVariant nullDate(QMetaType(QMetaType::QDateTime));
        for (int i = 0; i < count; ++i) {
            const int list = std::min(lists - 1, i / perList);
            const int book = int((quint64(i) * 2654435761u) % 20000);
            // The remainder 15,761 is odd, so book and i are odd or even together, and a book has
            // the same stored form on each of its lines.
            const QString isbn = i % 2 ? Isbn13To10(isbn13(book)) : isbn13(book);
            // Lists start 126,144 seconds apart, about a day and a half, and the lines of a list
            // follow each other by 7 seconds. List 10 starts 14.6 days after kStart.
            const QDateTime reg = kStart.addSecs(span * list / lists + (i % perList) * 7);
            // Of ten lines in a row, those with i % 10 equal to 0 or 5 are not placed, 1 to 4 are
            // placed, received and shipped, and 6 to 9 are just placed. The dates lie 1, 5 and 7
            // days after the order, so the steps stay in order.
            const bool placed = (i % 5) != 0;
            const bool received = placed && (i % 10) < 6;
            const bool shipped = received && (i % 10) < 5;
            insert.add({QStringLiteral("od%1").arg(list, 6, 10, QLatin1Char('0')),
                        QStringLiteral("주문목록 %1").arg(list), reg, isbn, library(list % 50),
                        placed ? QStringLiteral("인터파크") : QString(), QStringLiteral("S%1").arg(i), title(book),
                        QStringLiteral("저자%1").arg(book % 300), QStringLiteral("출판사%1").arg(book % 200),
                        QDate(2015, 1, 1).addDays(book % 4000).toString(QStringLiteral("yyyy-MM-dd")),
                        10000 + book % 30 * 1000, 1 + i % 3, placed ? QVariant(reg.addDays(1)) : nullDate,
                        received ? QVariant(reg.addDays(5)) : nullDate, received ? 1 : 0,
                        shipped ? QVariant(reg.addDays(7)) : nullDate, shipped ? 1 : 0, office(list % 5),
                        // one purchase order per list and day of placing
                        placed ? QVariant(QStringLiteral("bj%1").arg(list, 15, 10, QLatin1Char('0'))) : QVariant()});
        }
        insert.flush();
    });
    // Runs after the transaction, so that the server's index statistics take in the new lines; the
    // plans that explainKey() prints depend on them.
    SqlStatement::run(db, QStringLiteral("ANALYZE TABLE OrderDetailMng"));
}

// The index (or indexes) the server plans for the statement.
QString explainKey(const QSqlDatabase &db, const LineQuery &query)
{
    // Puts EXPLAIN before the same query the search uses. The server answers with a row for each
    // table or step of the plan, so there can be several names; a null key means that the step
    // uses no index.
    SqlStatement s = query.statement(db, QStringLiteral("EXPLAIN "));
    s.exec();
    QStringList keys;
    while (s.next()) {
        const QVariant key = s.value(QStringLiteral("key"));
        keys << (key.isNull() ? QStringLiteral("(none)") : key.toString());
    }
    return keys.join(QLatin1Char(','));
}

void report(const char *who, const QString &name, const LineFetchTimes &t, double total, const QString &key)
{
    std::printf("%-7s %-44s query %.3f s  fetch %.3f s  fill %.3f s  total %.3f s  rows %6d  key %s%s\n", who,
                qPrintable(name), t.query, t.fetch, t.fill, total, t.rows, qPrintable(key),
                t.rows > 0 ? "" : "  (found nothing: measures nothing)");
}

// Clears what the case before has ticked, which would otherwise narrow the next search. It reaches
// the check boxes of the whole window, also those that no case names.
template <class W>
void untickAll(W &w)
{
    for (QCheckBox *b : w.template findChildren<QCheckBox *>())
        b->setChecked(false);
}

// Finds a widget by its object name and gives null when name or type does not fit; the callers use
// the result at once. A widget renamed in a window must be renamed here too, as the compiler
// cannot notice it.
template <class W, class T>
T *part(W &w, const char *name)
{
    return w.template findChild<T *>(QLatin1String(name));
}

// set fills in the window, and conditions says the same to the store's query. The two must agree,
// because the times come from the first and the index name from the second.
struct StockCase {
    QString name;
    std::function<void(TfrmStockMng &)> set;
    StockConditions conditions;
};

// One shipped line of the first company's: every case searches for its values.
struct SearchLine {
    QString isbn; // as an ISBN-13
    QString titleWords, library;
    QDate published, ordered, placed, received, shipped;
};
SearchLine g_line;

// The week (Monday to Sunday) holding `day`.
DayRange weekOf(QDate day)
{
    // dayOfWeek() is 1 for Monday and 7 for Sunday. Wednesday 2025-01-01 goes back two days, which
    // gives 2024-12-30 to 2025-01-05.
    const QDate monday = day.addDays(1 - day.dayOfWeek());
    return {monday, monday.addDays(6)};
}

DayRange monthOf(QDate day)
{
    const QDate first(day.year(), day.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

void pickSearchValues(const QSqlDatabase &db)
{
    // Dates as text: a DATETIME read through a prepared statement is not to be relied on.
    SqlStatement s(db, QStringLiteral("select odisbn, odtitle, odjumuncom, odpubdate, date_format(odregdate, '%Y-%m-%d'), "
                                      "date_format(odbalju, '%Y-%m-%d'), date_format(odipgo, '%Y-%m-%d'), "
                                      "date_format(odchulgo, '%Y-%m-%d') from OrderDetailMng "
                                      "where odofficecode = :O and odchulgo is not null order by idx limit 1 offset 777"));
    // The offset skips 777 shipped lines, so the first company needs 778. It has 100 lists with 8
    // shipped lines in 20, so a count of 10,000 gives 800; with far fewer lines the error below is
    // thrown.
    s.bind(QStringLiteral(":O"), office(0)).exec();
    if (!s.next())
        throw std::runtime_error("no shipped line to search for");
    const auto day = [&](int col) { return QDate::fromString(s.value(col).toString(), QStringLiteral("yyyy-MM-dd")); };
    g_line.isbn = s.value(0).toString();
    if (g_line.isbn.size() == 10)
        g_line.isbn = Isbn10To13(g_line.isbn);
    // Keeps the first two words and drops the volume: "마법의 별 5권" becomes "마법의 별", which other
    // books share.
    g_line.titleWords = s.value(1).toString().section(QLatin1Char(' '), 0, 1);
    g_line.library = s.value(2).toString();
    g_line.published = day(3);
    g_line.ordered = day(4);
    g_line.placed = day(5);
    g_line.received = day(6);
    g_line.shipped = day(7);
}

// Rows a grid shows (an empty result leaves one empty row).
int shownRows(const Grid *g)
{
    int rows = 0;
    // Row 0 is the heading, and column 0 is left out. A row counts as soon as one of columns 1 to
    // 3 has text, which keeps an empty row out of the count.
    for (int r = 1; r < g->rowCount(); ++r) {
        for (int c = 1; c < std::min(4, g->colCount()); ++c) {
            if (!g->cell(c, r).isEmpty()) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

void runStock(const QSqlDatabase &db, const char *who, bool master, const QString &own)
{
    TfrmStockMng w;
    // The window lives on the stack, so Qt must not delete it when it closes.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    // Events that come from showing the window are handled here, so that they do not fall into the
    // first timed search.
    QCoreApplication::processEvents();
    const QString isbn = g_line.isbn;
    auto range = [](TfrmStockMng &w, const char *box, const char *from, const char *to, QDate a, QDate b) {
        part<TfrmStockMng, QCheckBox>(w, box)->setChecked(true);
        part<TfrmStockMng, QDateEdit>(w, from)->setDate(a);
        part<TfrmStockMng, QDateEdit>(w, to)->setDate(b);
    };
    QList<StockCase> cases;
    {
        StockCase c{QStringLiteral("stock: ISBN"), nullptr, {}};
        c.set = [&](TfrmStockMng &w) {
            part<TfrmStockMng, QCheckBox>(w, "CheckBox1")->setChecked(true);
            part<TfrmStockMng, QLineEdit>(w, "Edit1")->setText(isbn);
        };
        c.conditions.isbnForms = isbnForms(isbn);
        cases << c;
    }
    {
        StockCase c{QStringLiteral("stock: title word"), nullptr, {}};
        c.set = [](TfrmStockMng &w) {
            part<TfrmStockMng, QCheckBox>(w, "CheckBox2")->setChecked(true);
            part<TfrmStockMng, QLineEdit>(w, "Edit2")->setText(g_line.titleWords);
        };
        c.conditions.title = g_line.titleWords;
        cases << c;
    }
    {
        StockCase c{QStringLiteral("stock: library"), nullptr, {}};
        c.set = [](TfrmStockMng &w) {
            part<TfrmStockMng, QCheckBox>(w, "CheckBox9")->setChecked(true);
            part<TfrmStockMng, QLineEdit>(w, "Edit4")->setText(g_line.library);
        };
        c.conditions.library = g_line.library;
        cases << c;
    }
    const struct {
        const char *label, *box, *from, *to;
        // Ties the row to its date in g_line and to its field in conditions. The publication date
        // takes a month, the others a week.
        int which;
    } ranges[] = {{"stock: publication month", "CheckBox4", "AdvDateTimePicker1", "AdvDateTimePicker2", 0},
                  {"stock: attempt-1 week", "CheckBox5", "AdvDateTimePicker3", "AdvDateTimePicker4", 1},
                  {"stock: shipping week", "CheckBox7", "AdvDateTimePicker5", "AdvDateTimePicker6", 2},
                  {"stock: receiving week", "CheckBox8", "AdvDateTimePicker7", "AdvDateTimePicker8", 3}};
    for (const auto &r : ranges) {
        const DayRange days = r.which == 0 ? monthOf(g_line.published)
                              : weekOf(r.which == 1 ? g_line.placed : r.which == 2 ? g_line.shipped : g_line.received);
        const QDate a = days.from, b = days.to;
        StockCase c{QString::fromUtf8(r.label), nullptr, {}};
        c.set = [=](TfrmStockMng &w) { range(w, r.box, r.from, r.to, a, b); };
        // The nested choice below yields the field itself and not a copy, so the assignment sets
        // the one condition that belongs to this range. It mirrors the choice of dates above; a
        // new range must be added to both.
        const DayRange d{a, b};
        (r.which == 0 ? c.conditions.published : r.which == 1 ? c.conditions.placed
                                                : r.which == 2 ? c.conditions.shipped : c.conditions.received) = d;
        cases << c;
    }
    {
        StockCase c{QStringLiteral("stock: all combined"), nullptr, {}};
        // parts is a copy taken before this case joins the list, so it holds the seven single
        // cases and not the combined one.
        c.set = [parts = cases](TfrmStockMng &w) {
            for (const StockCase &one : parts)
                one.set(w);
        };
        // Conditions that a case leaves unset are skipped, so that they do not wipe out what an
        // earlier case has set.
        for (const StockCase &one : std::as_const(cases)) {
            const StockConditions &o = one.conditions;
            if (!o.isbnForms.isEmpty()) c.conditions.isbnForms = o.isbnForms;
            if (o.title) c.conditions.title = o.title;
            if (o.library) c.conditions.library = o.library;
            if (o.published) c.conditions.published = o.published;
            if (o.placed) c.conditions.placed = o.placed;
            if (o.shipped) c.conditions.shipped = o.shipped;
            if (o.received) c.conditions.received = o.received;
        }
        cases << c;
    }
    {
        // Half of two years of attempts (80% of the lines are placed): 40,000 lines for a master user.
        const QDate a(2025, 1, 1), b(2025, 12, 31);
        StockCase c{QStringLiteral("stock: attempt-1 range (40,000 lines)"), nullptr, {}};
        c.set = [=](TfrmStockMng &w) { range(w, "CheckBox5", "AdvDateTimePicker3", "AdvDateTimePicker4", a, b); };
        c.conditions.placed = DayRange{a, b};
        cases << c;
    }
    // The last case runs twice: the first run also pays for the memory the process grows into.
    cases << cases.last();
    cases.last().name += QStringLiteral(" again");
    for (const StockCase &c : cases) {
        untickAll(w);
        c.set(w);
        const double total = bench::seconds([&] { w.search(); });
        // EXPLAIN runs after the measured search, as a statement of its own, so its time is not in
        // the total.
        report(who, c.name, w.lastTimes(), total, explainKey(db, StockSearchStore::query(c.conditions, master, own)));
    }
}

void runStatus(const QSqlDatabase &db, const char *who, bool master, const QString &own)
{
    // Held by pointer so that making the window is measured together with showing it.
    std::unique_ptr<TfrmOrderprocessMng> w;
    const double open = bench::seconds([&] {
        w = std::make_unique<TfrmOrderprocessMng>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QCoreApplication::processEvents();
    });
    // Opening is measured as a whole, so just the row count, without the heading, is filled in
    // here.
    LineFetchTimes opened;
    opened.rows = w->listGrid()->rowCount() - 1;
    report(who, QStringLiteral("status: opening (lists not placed)"), opened, open,
           explainKey(db, OrderStatusStore::pendingListsQuery(master, own)));

    // Row 1 is the first list under the heading. The plan is asked for with the key in column 1 of
    // that row, so it belongs to the list just shown.
    const double click = bench::seconds([&] { w->showList(1); });
    report(who, QStringLiteral("status: a list click"), w->lastTimes(), click,
           explainKey(db, OrderStatusStore::listQuery(w->listGrid()->cell(1, 1), master, own)));

    const QString isbn = g_line.isbn;
    const DayRange week = weekOf(g_line.ordered);
    const struct {
        const char *name;
        bool isbn, library, date;
    } searches[] = {{"status: ISBN", true, false, false},
                    {"status: library", false, true, false},
                    {"status: order-date week", false, false, true},
                    {"status: all three", true, true, true}};
    for (const auto &s : searches) {
        untickAll(*w);
        // Starts empty for each search, like the check boxes, and is filled along with them so
        // that EXPLAIN gets the search the window has made.
        OrderStatusConditions c;
        if (s.isbn) {
            part<TfrmOrderprocessMng, QCheckBox>(*w, "CheckBox1")->setChecked(true);
            part<TfrmOrderprocessMng, QLineEdit>(*w, "Edit1")->setText(isbn);
            c.isbnForms = isbnForms(isbn);
        }
        if (s.library) {
            part<TfrmOrderprocessMng, QCheckBox>(*w, "CheckBox2")->setChecked(true);
            part<TfrmOrderprocessMng, QLineEdit>(*w, "Edit2")->setText(g_line.library);
            c.library = g_line.library;
        }
        if (s.date) {
            part<TfrmOrderprocessMng, QCheckBox>(*w, "cbOrderdate")->setChecked(true);
            part<TfrmOrderprocessMng, QDateEdit>(*w, "AdvDateTimePicker1")->setDate(week.from);
            part<TfrmOrderprocessMng, QDateEdit>(*w, "AdvDateTimePicker2")->setDate(week.to);
            c.ordered = week;
        }
        const double total = bench::seconds([&] { w->search(); });
        report(who, QString::fromUtf8(s.name), w->lastTimes(), total,
               explainKey(db, OrderStatusStore::searchQuery(c, master, own)));
    }
}

} // namespace

// The shipping window's ISBN-list search (500 ISBNs, every other one in its other form) and the
// payments window's search with its totals (the own office's purchase orders).
void runShippingAndPayments(const QSqlDatabase &db, const char *who)
{
    // Sorted as text, the short forms starting with 89 come before those starting with 978. At the
    // default count the 500 are therefore all ISBN-10, and the second, fourth and so on are typed
    // as ISBN-13.
    SqlStatement pick(db, QStringLiteral("select distinct odisbn from OrderDetailMng order by odisbn limit 500"));
    pick.exec();
    QStringList isbns;
    while (pick.next()) {
        const QString isbn = pick.value(0).toString();
        isbns << (isbns.size() % 2 ? (isbn.size() == 10 ? Isbn10To13(isbn) : Isbn13To10(isbn)) : isbn);
    }
    {
        TfrmReleaseMng w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QCoreApplication::processEvents();
        part<TfrmReleaseMng, QPlainTextEdit>(w, "Memo2")->setPlainText(isbns.join(QLatin1Char('\n')));
        part<TfrmReleaseMng, QCheckBox>(w, "cbKichulgo")->setChecked(true);
        const double total = bench::seconds([&] { w.searchClicked(); });
        const int rows = shownRows(w.lineGrid());
        std::printf("%-7s %-44s total %.3f s  rows %6d%s\n", who, "shipping: ISBN list of 500", total, rows,
                    rows > 0 ? "" : "  (found nothing: measures nothing)");
    }
    {
        TfrmPayment w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QCoreApplication::processEvents();
        // With no box ticked, the search gets no condition from the check boxes.
        untickAll(w);
        const double total = bench::seconds([&] { w.search(); });
        const int rows = shownRows(w.orderGrid());
        std::printf("%-7s %-44s total %.3f s  rows %6d%s\n", who, "payments: purchase orders with totals", total, rows,
                    rows > 0 ? "" : "  (found nothing: measures nothing)");
    }
}

int main(int argc, char **argv)
{
    if (!bench::readBenchArgs(argc, argv, "bench_supply_search", g_count))
        return 2;
    bench::DatabaseBench session(argv, "MOSSBANK_BENCH_SUPPLY_DB", QStringLiteral("mossbank_bench_supply"));
    QSqlDatabase db = mainConnection();
    createTables(db);
    const double made = bench::seconds([&] { fill(db, g_count); });
    std::printf("%d order lines made in %.1f s\n", g_count, made);
    // Needs the filled table, and the cases below need the values it picks, so it stands between
    // fill() and the runs.
    pickSearchValues(db);

    bench::SilentDialogs answers;
    // Set before a window opens, and set back to null at the end because answers is a local
    // object.
    setDialogs(&answers);
    LoginState &login = bench::signInBench(); // its office set for each run below
    for (bool master : {false, true}) {
        // Must be set before the windows are made. The own user belongs to office(0), the company
        // of the picked line, so that line is within its reach; the master user searches across
        // the companies.
        login.OfficeCode = master ? QString::fromLatin1(MasterOfficeCode) : office(0);
        const char *who = master ? "master" : "own";
        runStock(db, who, master, login.OfficeCode);
        runStatus(db, who, master, login.OfficeCode);
        runShippingAndPayments(db, who);
    }
    std::fflush(stdout);
    benchmark::Shutdown();
    setDialogs(nullptr);
    return 0;
}
