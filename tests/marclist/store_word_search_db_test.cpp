// The detail search's contains-fields (title, author, publisher) on the test server: for a table
// of typed words, the store finds exactly the rows a plain LIKE finds, counts them the same and
// shows the newest first, before and after every kind of write to MARCTEXT, under two writers at
// once, and when a store made without the field indexes is loaded again.
#include "marclist/model/marc_text_numbering.h"
#include "marclist/model/marc_text_store.h"
#include "platform/db_settings.h"
#include "platform/sql_error.h"
#include "platform/sql_statement.h"
#include "platform/sql_transaction.h"
#include "platform/sql_worker_pool.h"
#include "tests/support/session_fixture.h"

#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace mossbank;

// Builds a QString from a narrow literal, read as UTF-8. The Korean, accented and emoji samples
// need this; fromLatin1, used further down for ISBN and company, would turn each of their bytes
// into a separate character.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// One sample row as plain literals. An empty company is turned into a null QString by SetUp, so
// rows 6 and 9 have no owner; row 9 is the one the unowned overwrite relies on.
struct Stored {
    int no;
    const char *isbn, *company, *title, *author, *publisher;
};

// Values that differ only in letter case, accents, code points beyond the BMP, LIKE's own
// characters, spaces and digits.
const Stored kRows[] = {
    {1, "9788900000011", "A", "바다의 노래", "김바다", "푸른출판"},
    {2, "9788900000028", "A", "The Sea Wolf", "Jack London", "Macmillan"},
    {3, "9788900000035", "B", "the SEA and me, a long title of many words", "JACK o'neil", "MACMILLAN & co"},
    {4, "9788900000042", "B", "100% 한국어", "홍_길동", "50_50 Books"},
    {5, "9788900000059", "A", "Café Crème", "Émile Zola", "Éditions"},
    {6, "9788900000066", "", "Cafe creme", "emile", "editions"},
    {7, "9788900000073", "A", "emoji 😀 title", "😀😁", "X"},
    {8, "9788900000080", "B", "a\\b path", "A", "1"},
    {9, "9788900000097", "", "Straße", "ß", "Strasse"},
    {10, "9788900000103", "A", "바다바다", "바", "다"},
    {11, "9788900000110", "B", "2024년 보고서", "123", "0123"},
    {12, "9788900000127", "A", "%_%", "a  b", "a b"},
};

// Words tried against all three fields by expectSameAsLike. No expected rows are listed here,
// because the server's own LIKE supplies them, so a new word needs no further change.
const char *const kWords[] = {
    "바다", "바", "다의", "바다의 노래", "바다바", "sea", "SEA", "Sea Wolf", "the", "e", "jack", "JACK O'NEIL", "o'n",
    "100%", "%", "_", "%_", "_길", "0_5", "50_50", "café", "CAFE", "é", "ème", "Émile", "😀", "😁", "😀 t", "😁😁",
    "\\", "a\\b", "ss", "ß", "traße", "STRASSE", "없는낱말", "2024", "12", "a b", "a  b", "등대", "등대지기", "lighthouse",
    "the sea and me, a long title", "the sea and mX, a long title", "the sea and me! a long title",
    "long title of many words", "title of few words", "출판", "1",
    // Longer than the pair join takes: LIKE alone decides.
    "the SEA and me, a long title of many words, the SEA and me, a long title of many words, again",
};

// The detail search as plain LIKE and the dates write it, no index named: the NOs of every match,
// newest first (REGDATE, then NO, descending; a row without REGDATE last).
QList<qint64> plainSearch(const QSqlDatabase &db, const MarcTextQuery &q)
{
    // The always-true condition lets each filter below append " and ..." without asking whether it
    // is the first one.
    QString sql = QStringLiteral("select NO from MARCTEXT m where 1=1");
    QList<std::pair<QString, QString>> values;
    // Adds one contains-condition. An empty word adds nothing, so a field left blank in the query
    // does not restrict the rows. The column name doubles as the placeholder name: TITLE is bound
    // as :TITLE.
    const auto like = [&](const char *column, const QString &word) {
        if (word.isEmpty())
            return;
        const QString name = QStringLiteral(":%1").arg(QLatin1String(column));
        sql += QStringLiteral(" and m.%1 like %2").arg(QLatin1String(column), name);
        // The word goes through likeEscape before the outer percent signs are put on, so those two
        // are meant as the only wildcards and a typed % or _ stands for itself.
        values.append({name, u'%' + likeEscape(word) + u'%'});
    };
    like("TITLE", q.title);
    like("AUTHOR", q.author);
    like("PUBLISHER", q.publisher);
    if (!q.isbns.isEmpty()) {
        QStringList names;
        // One placeholder per ISBN, since a bound value cannot stand for a whole list: two ISBNs
        // give "in (:isbn0,:isbn1)".
        for (int i = 0; i < q.isbns.size(); ++i) {
            names << QStringLiteral(":isbn%1").arg(i);
            values.append({names.last(), q.isbns.at(i)});
        }
        sql += QStringLiteral(" and m.ISBN in (%1)").arg(names.join(u','));
    }
    if (!q.fromDate.isEmpty()) {
        sql += QStringLiteral(" and m.REGDATE >= :fromdate");
        values.append({QStringLiteral(":fromdate"), q.fromDate});
    }
    if (!q.toDate.isEmpty()) {
        sql += QStringLiteral(" and m.REGDATE <= :todate");
        // Makes the last day inclusive. A toDate of 20240104 becomes 20240104999999, which no
        // six-digit time of that day exceeds; the bare date would sort before every time on it.
        values.append({QStringLiteral(":todate"), q.toDate + QStringLiteral("999999")});
    }
    // MySQL treats NULL as lower than any value, so the descending order puts rows without REGDATE
    // last. NO settles equal dates and makes the order total, which lets tests compare exact
    // lists.
    SqlStatement st(db, sql + QStringLiteral(" order by m.REGDATE desc, m.NO desc"));
    for (const auto &[name, value] : values)
        st.bind(name, value);
    st.exec();
    QList<qint64> out;
    while (st.next())
        out << st.value(0).toLongLong();
    return out;
}

enum class Field { Title, Author, Publisher };

// The result is spliced into SQL text, because a column name cannot be a bound value. It comes
// from fixed literals, and any value other than Title and Author falls through to PUBLISHER.
const char *columnOf(Field f)
{
    return f == Field::Title ? "TITLE" : f == Field::Author ? "AUTHOR" : "PUBLISHER";
}

class StoreWordSearch : public mossbank::test::DatabaseTest {
protected:
    // Starts each test from an emptied MARCTEXT holding exactly kRows, so the hand-written row
    // numbers and counts in the tests hold whatever an earlier test wrote.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this check
        // the code would go on to use a database that may not be ready.
        if (HasFatalFailure())
            return;
        clearTables({QStringLiteral("MARCTEXT")});
        for (const Stored &r : kRows) {
            mossbank::test::MarcTextInsert row;
            row.no = r.no;
            row.isbn = QString::fromLatin1(r.isbn);
            row.company = *r.company ? QString::fromLatin1(r.company) : QString();
            row.title = u(r.title);
            row.author = u(r.author);
            row.publisher = u(r.publisher);
            // The row's NO, padded to two digits, is used as the day, so a higher NO is also a
            // newer row. Without the padding, 10 would sort before 2 when compared as text.
            row.regdate = QStringLiteral("202401%1120000").arg(r.no, 2, 10, QLatin1Char('0'));
            row.pubyear = QStringLiteral("2020");
            mossbank::test::insertMarcText(db, row);
        }
    }

    // The rows a plain LIKE of the column finds, by NO.
    QList<qint64> likeRows(Field field, const QString &word)
    {
        // Ordered by NO because the result is compared with numbers(), which sorts the search's
        // rows the same way.
        SqlStatement s(db, QStringLiteral("select NO from MARCTEXT where %1 like :p order by NO").arg(QLatin1String(columnOf(field))));
        s.bind(QStringLiteral(":p"), u'%' + likeEscape(word) + u'%').exec();
        QList<qint64> out;
        while (s.next())
            out << s.value(0).toLongLong();
        return out;
    }

    // Drops the page's newest-first order by sorting on NO, so the comparison is about which rows
    // were found. The order itself is checked in PageIsTheNewestMatchesAndCountsThemAll and in
    // expectAsPlain.
    static QList<qint64> numbers(const QList<MarcTextRow> &rows)
    {
        QList<qint64> out;
        for (const MarcTextRow &r : rows)
            out << r.no;
        std::sort(out.begin(), out.end());
        return out;
    }

    // Every word of the table in every field: the search's rows and count against LIKE's.
    void expectSameAsLike(const char *after)
    {
        // The store is made here, after the write under test, so it cannot carry anything over
        // from before that write.
        MarcTextStore store(db);
        for (const char *w : kWords) {
            const QString word = u(w);
            for (Field field : {Field::Title, Field::Author, Field::Publisher}) {
                MarcTextQuery query;
                (field == Field::Title ? query.title : field == Field::Author ? query.author : query.publisher) = word;
                const QList<qint64> want = likeRows(field, word);
                // The trace names the write, column and word in each failure; without it a
                // mismatch inside these nested loops could not be tied to its word.
                SCOPED_TRACE(std::string(after) + ": " + columnOf(field) + " '" + w + "'");
                // The limit of 1000 is far above the rows these tests create, so page.rows holds
                // every match and can be compared with LIKE's full list.
                const MarcTextStore::Page page = store.searchPage(query, 1000);
                EXPECT_EQ(page.matches, want.size());
                EXPECT_EQ(numbers(page.rows), want);
                // Without the third argument the page carries no store count; the second call
                // below asks for it and must get the same matches beside it.
                EXPECT_FALSE(page.storeRows);
                // The store's count asked beside the search changes nothing of it.
                const MarcTextStore::Page counted = store.searchPage(query, 1000, true);
                EXPECT_EQ(counted.matches, want.size());
                EXPECT_EQ(numbers(counted.rows), want);
                EXPECT_EQ(counted.storeRows, scalar(u("select count(*) from MARCTEXT")).toLongLong());
            }
        }
    }

    // The whole store's count, which every detail search shows.
    void expectCountInStep(const char *after)
    {
        // Checks countAll against a real count(*), so a count that drifts from the table after an
        // insert, delete or rollback shows up here.
        EXPECT_EQ(MarcTextStore(db).countAll(), scalar(u("select count(*) from MARCTEXT")).toLongLong()) << after;
    }
};

TEST_F(StoreWordSearch, FindsWhatLikeFindsForEveryKindOfWord)
{
    expectCountInStep("load");
    expectSameAsLike("load");
    // Two fields at once and with the other conditions of the detail search.
    MarcTextStore store(db);
    // Rows 2 and 3 have "sea" in the title and "jack" in the author, in different letter case.
    // Adding "& co" as publisher leaves only row 3, which shows that the fields are joined by
    // "and".
    MarcTextQuery both;
    both.title = u("sea");
    both.author = u("jack");
    EXPECT_EQ(store.searchPage(both).matches, 2);
    EXPECT_EQ(numbers(store.searchPage(both).rows), QList<qint64>({2, 3}));
    both.publisher = u("& co");
    EXPECT_EQ(numbers(store.searchPage(both).rows), QList<qint64>({3}));
    EXPECT_EQ(store.searchPage(both).matches, 1);
    MarcTextQuery dated;
    dated.title = u("바다");
    // Rows 1 and 10 have this word in the title. The lower bound is the day of row 10, so row 1
    // drops out and the bound itself counts as inside.
    dated.fromDate = QStringLiteral("20240110");
    EXPECT_EQ(numbers(store.searchPage(dated).rows), QList<qint64>({10}));
    EXPECT_EQ(store.searchPage(dated).matches, 1);
}

// The page holds the newest `limit` matches (REGDATE, then NO, descending) in that order, and the
// count is of every match, however few are shown.
TEST_F(StoreWordSearch, PageIsTheNewestMatchesAndCountsThemAll)
{
    // Ties on REGDATE (rows 2, 3, 5, 6) and a row with none (it sorts last).
    exec(u("update MARCTEXT set REGDATE = '20240105120000' where NO in (2, 3, 5, 6)"));
    exec(u("update MARCTEXT set REGDATE = NULL where NO = 9"));
    // Expected pages are written out by hand: shown is an ordered list cut at limit, while matches
    // counts past it.
    struct Case {
        const char *name;
        MarcTextQuery query;
        int limit;
        QList<qint64> shown;
        qint64 matches;
    };
    MarcTextQuery e, sea, seaDated, isbn, none, two;
    e.title = u("e");
    sea.title = u("sea");
    seaDated.title = u("sea");
    // Both "sea" rows were moved to 5 January above, one day after this bound, so the expected
    // result is empty even though the word matches.
    seaDated.toDate = QStringLiteral("20240104");
    // Two forms are asked for, but only the 13-digit one is stored in kRows, on row 6. A form
    // without a row must neither add a match nor spoil the other.
    isbn.isbns = QStringList{u("9788900000066"), u("8900000063")};
    none.author = u("없는낱말");
    two.title = u("e");
    two.publisher = u("macmillan");
    // For "e" the order is 7 first, then the tied rows 6, 5, 3, 2 by falling NO, then 9 without a
    // date: six matches. A limit of 3 shows 7, 6, 5 and a limit of 0 shows none, yet both still
    // count 6.
    const Case cases[] = {
        {"title, page of 3 of 6", e, 3, {7, 6, 5}, 6},
        {"title, whole page", e, 50, {7, 6, 5, 3, 2, 9}, 6},
        {"ties on REGDATE go by NO", sea, 1, {3}, 2},
        {"date limits the matches", seaDated, 50, {}, 0},
        {"ISBN", isbn, 50, {6}, 1},
        {"no match", none, 50, {}, 0},
        {"two fields", two, 1, {3}, 2},
        {"empty page still counts", e, 0, {}, 6},
    };
    MarcTextStore store(db);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MarcTextStore::Page page = store.searchPage(c.query, c.limit);
        QList<qint64> shown;
        for (const MarcTextRow &r : page.rows)
            shown << r.no;
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(page.matches, c.matches);
        // Ties the hand-written count to the plain LIKE query as well, so a mistake in the table
        // above cannot pass unnoticed together with the same mistake in the search.
        EXPECT_EQ(page.matches, plainSearch(db, c.query).size());
    }
}

// One write through each of the store's writers (the list window, the record editor, the upload,
// the batch converter) or straight SQL; the search must then agree with LIKE again.
struct Writer {
    // The name is used twice: as the failure text and, after its other characters are replaced, as
    // the generated test's name. It must therefore stay unique in kWriters even with punctuation
    // reduced to underscores.
    const char *name;
    std::function<void(QSqlDatabase &)> write;
};

// Fills a complete set of values from the four that matter to the search. ititle is a copy of
// title, and the remaining fields are fixed so that they cannot be the cause of a difference.
MarcTextValues valuesOf(const char *isbn, const char *title, const char *author, const char *publisher)
{
    MarcTextValues v;
    v.isbn = QString::fromLatin1(isbn);
    v.title = u(title);
    v.ititle = v.title;
    v.author = u(author);
    v.publisher = u(publisher);
    v.pubYear = QStringLiteral("2021");
    v.gubun = QStringLiteral("1");
    v.marc = QStringLiteral("000nam k\r\n");
    return v;
}

// Row 2 of kRows stores the first form; no row stores the second. Writers given this list are
// therefore expected to touch one row.
const QStringList kFormsOf2 = {QStringLiteral("9788900000028"), QStringLiteral("8900000020")};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Writer's own namespace.
// Without it a failing parameter would be printed as the raw bytes of the struct.
void PrintTo(const Writer &w, std::ostream *os)
{
    *os << w.name;
}

// WithParamInterface adds the parameter to a fixture that already derives from testing::Test;
// TestWithParam would bring in a second Test base. Each writer gets the freshly filled table from
// the inherited SetUp.
class StoreWordSearchWriters : public StoreWordSearch, public ::testing::WithParamInterface<Writer> {};

TEST_P(StoreWordSearchWriters, SearchAgreesWithLikeAfterTheWrite)
{
    GetParam().write(db);
    expectCountInStep(GetParam().name);
    expectSameAsLike(GetParam().name);
}

// Each lambda runs inside its own test, against untouched kRows, so the row numbers and companies
// used here must agree with that table. The new texts reuse words from kWords, so a row still
// found under its old text, or missed under its new one, shows up in the comparison.
const Writer kWriters[] = {
    {"list window insert",
     [](QSqlDatabase &db) { MarcTextStore(db).insert(valuesOf("1", "등대지기 Sea", "Jack", "출판"), u("20250101000000"), u("A")); }},
    {"list window update", [](QSqlDatabase &db) {
         MarcTextStore store(db);
         // The stored record is read just before the write and handed back as the last argument.
         // The expected 1 makes sure a row was really written; otherwise the later comparison
         // would only test the unchanged table.
         EXPECT_EQ(store.update(2, valuesOf("2", "Lighthouse 등대", "ß", "_"), u("20250101"), u("A"), store.read(2)->marc), 1);
     }},
    {"list window delete", [](QSqlDatabase &db) {
         MarcTextStore store(db);
         // Company B is the owner of row 3 in kRows; the delete must report exactly one row.
         EXPECT_EQ(store.remove(3, u("B"), store.read(3)->marc), 1);
     }},
    {"editor new record",
     [](QSqlDatabase &db) { MarcTextStore(db).insertUnowned(valuesOf("3", "😀 등대", "é", "%"), u("20250101000000")); }},
    {"editor save", [](QSqlDatabase &db) {
         MarcTextStore store(db);
         EXPECT_EQ(store.updateEdited(5, valuesOf("", "cafe 등대지기", "EMILE", "x"), u("20250101"), {u("A")}, store.read(5)->marc), 1);
     }},
    {"editor save by ISBN",
     [](QSqlDatabase &db) { EXPECT_EQ(MarcTextStore(db).updateIsbnForms(kFormsOf2, valuesOf("", "바다 SEA", "a b", "b"), u("20250101")), 1); }},
    {"upload new rows", [](QSqlDatabase &db) {
         // New numbers are taken inside the numbering's callback, and the insert that uses them
         // runs there too. take(2) matches the two sets of values that follow.
         MarcTextNumbering::run(db, [&](MarcTextNumbering &n) {
             MarcTextStore(db).insertRows(n.take(2), {valuesOf("4", "Lighthouse", "바다", "SEA"), valuesOf("5", "등대", "", "")},
                                          u("20250101000000"), u("B"));
         });
     }},
    {"upload overwrite", [](QSqlDatabase &db) {
         MarcTextStore(db).updateCompanyIsbnFormsJoined({kFormsOf2}, {valuesOf("", "Sea 등대", "jack", "1")}, u("A"), u("20250101"));
     }},
    {"upload overwrite joined", [](QSqlDatabase &db) {
         // The two lists run in parallel: the first entry of forms belongs to the first set of
         // values, the second to the second. They aim at rows 2 and 5, both owned by company A.
         MarcTextStore(db).updateCompanyIsbnFormsJoined({kFormsOf2, {u("9788900000059")}},
                                                        {valuesOf("", "lighthouse", "50_50", "%"), valuesOf("", "바다의", "12", "ss")},
                                                        u("A"), u("20250101"));
     }},
    {"batch converter new rows", [](QSqlDatabase &db) {
         MarcTextNumbering::run(db, [&](MarcTextNumbering &n) {
             MarcTextStore(db).insertBookDataRows(n.take(1), {valuesOf("6", "100% 등대지기", "😁", "Straße")}, {u("x")},
                                                  u("20250101000000"));
         });
     }},
    {"batch converter overwrite",
     [](QSqlDatabase &db) { MarcTextStore(db).overwriteIsbnForms(kFormsOf2, valuesOf("", "a\\b", "", "the"), u("20250102000000")); }},
    {"batch converter overwrite unowned", [](QSqlDatabase &db) {
         MarcTextStore store(db);
         const std::optional<RegisteredRow> seen = store.unownedRow(9);
         // ASSERT needs a function returning void and leaves only this lambda, not the test. It
         // has to come before seen is dereferenced, since an empty optional must not be read.
         ASSERT_TRUE(seen);
         EXPECT_EQ(seen->isbn, u("9788900000097"));
         EXPECT_EQ(store.overwriteUnowned(*seen, valuesOf("", "STRASSE 등대", "o'n", "é"), u("20250102000000")), 1);
     }},
    {"SQL renumbering", [](QSqlDatabase &db) { SqlStatement::run(db, u("update MARCTEXT set NO = 99 where NO = 1")); }},
    {"SQL record-only update", [](QSqlDatabase &db) { SqlStatement::run(db, u("update MARCTEXT set MARCFILE = 'x', COMPANY = 'Z'")); }},
    {"SQL case-only update", [](QSqlDatabase &db) { SqlStatement::run(db, u("update MARCTEXT set TITLE = upper(TITLE)")); }},
    {"SQL emptied values",
     [](QSqlDatabase &db) { SqlStatement::run(db, u("update MARCTEXT set TITLE = NULL, AUTHOR = '', PUBLISHER = 'q' where NO < 6")); }},
    {"SQL delete", [](QSqlDatabase &db) { SqlStatement::run(db, u("delete from MARCTEXT where NO in (2, 7, 10)")); }},
};

INSTANTIATE_TEST_SUITE_P(EveryWriter, StoreWordSearchWriters, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<Writer> &info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names. Each run of other characters becomes one underscore: "SQL
                             // record-only update" gives SQL_record_only_update.
                             QString n = QString::fromLatin1(info.param.name);
                             n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
                             return n.toStdString();
                         });

// A write rolled back is not found; the other connection's committed write is.
TEST_F(StoreWordSearch, RollbackIsNotFound)
{
    QSqlDatabase other = addMysqlConnection(QStringLiteral("word-search-other"), DbSettings::fromEnvironment());
    ensureOpen(other);
    {
        // The transaction covers only the first connection. The block ends it before the checks
        // below, which then read committed data.
        SqlTransaction t(db);
        MarcTextStore store(db);
        EXPECT_EQ(store.update(2, valuesOf("2", "등대지기", "x", "y"), u("20250101"), {}, store.read(2)->marc), 1);
        // Plain SQL: this thread's transaction is the first connection's.
        SqlStatement::run(other, u("insert into MARCTEXT (NO, TITLE, AUTHOR) values (13, '등대지기 둘', 'x')"));
        t.rollback();
    }
    // Qt wants a connection closed and its last QSqlDatabase handle gone before removeDatabase;
    // the empty assignment releases this handle. Otherwise Qt warns that the connection is still
    // in use.
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("word-search-other"));
    expectCountInStep("rollback");
    MarcTextQuery q;
    q.title = u("등대지기");
    // The one match is row 13, committed by the other connection. Row 2 had the same word only
    // inside the rolled-back transaction and must be found under its old title again.
    EXPECT_EQ(MarcTextStore(db).searchPage(q).matches, 1);
    q.title = u("Sea Wolf");
    EXPECT_EQ(numbers(MarcTextStore(db).searchPage(q).rows), QList<qint64>({2}));
}

// Two writers changing the same rows at once, each on its own connection: whichever write lands
// last, the search finds the rows as they end up.
TEST_F(StoreWordSearch, TwoWritersAtOnceLeaveTheSearchInStep)
{
    // Runs wholly in its own thread, connection included, because Qt allows a connection to be
    // used only from the thread that created it. The id keeps the connection names apart.
    const auto writer = [](int id) {
        const QString name = QStringLiteral("word-search-writer-%1").arg(id);
        {
            // Declared in an inner block so that this handle and the store's are destroyed before
            // removeDatabase is called with the name.
            QSqlDatabase c = addMysqlConnection(name, DbSettings::fromEnvironment());
            ensureOpen(c);
            MarcTextStore store(c);
            for (int i = 0; i < 40; ++i) {
                // Both writers cycle through rows 1 to 3, one step apart: at i = 0 writer 0 takes
                // row 1 and writer 1 takes row 2. They keep meeting on the same rows without
                // running in lockstep.
                const int no = 1 + (i + id) % 3;
                const QString title = QStringLiteral("%1 writer%2 pass%3 %4").arg(id ? u("등대") : u("Sea"), QString::number(id)).arg(i).arg(no);
                // A failed attempt repeats the read, the update and the title change together, so
                // the record passed to update is read afresh each time. redo decides from the
                // error and the attempt number whether to go round again; any other error ends the
                // writer.
                for (int attempt = 1;; ++attempt) {
                    try {
                        store.update(no, valuesOf("x", "", id ? "바다" : "jack", "p"), u("20250101"), {}, store.read(no)->marc);
                        SqlStatement(c, u("update MARCTEXT set TITLE = :t where NO = :n")).bind(u(":t"), title).bind(u(":n"), no).exec();
                        break;
                    } catch (const SqlError &e) {
                        if (!MarcTextNumbering::redo(e, attempt))
                            throw;
                    }
                }
                // True for i = 0, 10, 20 and 30, so each writer adds four rows and the two
                // together add the eight expected at the end.
                if (i % 10 == 0)
                    MarcTextStore(c).insert(valuesOf("y", "새 등대", "a", "b"), u("20250101000000"), u("A"));
            }
            c.close();
        }
        QSqlDatabase::removeDatabase(name);
    };
    // Each thread writes only its own slot, and the slots are read after both threads have been
    // waited for, so no lock is needed. An empty pointer means the writer finished without an
    // exception.
    std::exception_ptr failed[2];
    QThread *threads[2];
    for (int id = 0; id < 2; ++id) {
        // id is captured by value because the loop changes it while the thread runs. The rest is
        // captured by reference, which holds because the test waits for both threads before these
        // locals go away.
        threads[id] = QThread::create([&, id] {
            try {
                writer(id);
            } catch (...) {
                // An exception leaving the thread's function would end the whole program, so it is
                // stored here and reported from the test's own thread.
                failed[id] = std::current_exception();
            }
        });
        threads[id]->start();
    }
    for (QThread *t : threads) {
        // Waiting must come before the delete: destroying a QThread that is still running is a
        // fatal error in Qt.
        t->wait();
        delete t;
    }
    for (const std::exception_ptr &e : failed)
        EXPECT_FALSE(e);
    EXPECT_EQ(scalar(u("select count(*) from MARCTEXT")).toInt(), int(std::size(kRows)) + 8);
    expectCountInStep("two writers");
    expectSameAsLike("two writers");
}

// A store made before the field indexes: loading the schema adds them (twice does no harm), and
// the single-field searches read those indexes alone.
TEST_F(StoreWordSearch, LoadingTheSchemaAddsTheFieldIndexes)
{
    exec(u("ALTER TABLE MARCTEXT DROP INDEX idx_MARCTEXT_AUTHOR_REGDATE, DROP INDEX idx_MARCTEXT_PUBLISHER_REGDATE"));
    // Added while the author and publisher indexes are gone, so the row can only get into them
    // when the schema load builds them from existing data.
    exec(u("insert into MARCTEXT (NO, TITLE, AUTHOR) values (50, '등대지기', 'Jack')"));
    for (const char *load : {"schema loaded", "schema loaded twice"}) {
        runSqlFile(QStringLiteral(MOSSBANK_SOURCE_DIR "/db/schema.sql"));
        for (const char *column : {"TITLE", "AUTHOR", "PUBLISHER"}) {
            SCOPED_TRACE(std::string(load) + ": " + column);
            // MySQL rejects FORCE INDEX when the named index does not exist, so a missing index
            // fails here at once. Both %1 marks are filled by the single arg call, and '%a%' is
            // left alone because no digit follows its percent signs.
            const QString sql = QStringLiteral("select NO from MARCTEXT m FORCE INDEX (idx_MARCTEXT_%1_REGDATE)"
                                               " where m.%1 like '%a%' order by m.REGDATE desc, m.NO desc limit 50")
                                    .arg(QLatin1String(column));
            SqlStatement plan = SqlStatement::run(db, u("EXPLAIN ") + sql);
            ASSERT_TRUE(plan.next());
            // The plan must name the forced index, and "Using index" in Extra is MySQL's sign that
            // the columns are read from the index without going to the row.
            EXPECT_EQ(plan.text(u("key")), QStringLiteral("idx_MARCTEXT_%1_REGDATE").arg(QLatin1String(column)));
            EXPECT_TRUE(plan.text(u("Extra")).contains(u("Using index"))) << "reads the rows";
        }
        expectCountInStep(load);
        expectSameAsLike(load);
    }
}


// The contains-search cuts the field's index into key ranges scanned at once on connections of
// their own. Whatever the cuts, it finds, counts and orders exactly what plain LIKE does: words
// matched in every range, on a cut itself, just below and above one, NULL and empty fields, ties
// on REGDATE and rows without one, two fields, dates, any page size.
class StoreSplitSearch : public mossbank::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        clearTables({QStringLiteral("MARCTEXT")});
        static const char *const starts[] = {"가", "나", "다", "A", "b", "C", "é", "Z", "a"};
        // The different divisors spread null, empty and filled values so that they fall on
        // different rows in each field. Every 23rd title is null and every 29th empty; row 5 gets
        // "C 공통 35 바다", from starts[5], 5 * 7 % 100 and the suffix given to multiples of 5.
        for (int i = 1; i <= 300; ++i) {
            mossbank::test::MarcTextInsert row;
            row.no = i;
            row.title = i % 23 == 0 ? QString()
                : i % 29 == 0      ? QStringLiteral("")
                                   : u(starts[i % 9]) + QStringLiteral(" 공통 %1%2").arg(i * 7 % 100).arg(i % 5 ? u("") : u(" 바다"));
            row.author = i % 31 == 0 ? QString() : i % 41 == 0 ? QStringLiteral("") : u("저자") + QString::number(i % 37);
            row.publisher = i % 19 == 0 ? QString() : (i % 2 ? u("출판") : u("Pub")) + QString::number(i % 13);
            // Only nine different dates are shared by 300 rows, so nearly every page has ties that
            // NO must settle. Every 43rd row has no date at all.
            row.regdate = i % 43 == 0 ? QString() : QStringLiteral("202401%1120000").arg(1 + i % 9, 2, 10, QLatin1Char('0'));
            mossbank::test::insertMarcText(db, row);
        }
    }

    // Rows whose field lies on each cut, equal to it in another letter case, just below it (a
    // prefix) and just above it.
    void plantAroundCuts(MarcTextStore::SearchField field, const QStringList &cuts, int &no)
    {
        for (const QString &cut : cuts) {
            // For a cut "ab" these are "ab", "AB", "ab", "a" and "ab!". Rows that compare equal to
            // a cut must land in exactly one range: in none they would be missed, in two they
            // would be counted twice.
            for (const QString &value : QStringList{cut, cut.toUpper(), cut.toLower(), cut.left(cut.size() - 1), cut + u'!'}) {
                mossbank::test::MarcTextInsert row;
                // no is the caller's counter, passed by reference, so the next field carries on
                // with unused numbers instead of repeating these.
                row.no = no++;
                // The two fields not under test keep these fixed texts, so planted rows also match
                // the common words and the second-field conditions used later.
                row.title = u("가 공통 심은");
                row.author = u("저자1");
                row.publisher = u("출판1");
                (field == MarcTextStore::SearchField::Title    ? row.title
                 : field == MarcTextStore::SearchField::Author ? row.author
                                                               : row.publisher) = value;
                row.regdate = QStringLiteral("202401%1120000").arg(1 + no % 9, 2, 10, QLatin1Char('0'));
                mossbank::test::insertMarcText(db, row);
            }
        }
    }

    // The page against plain LIKE: the newest `limit` in order, every match counted.
    void expectAsPlain(const MarcTextQuery &q, const std::string &what)
    {
        const QList<qint64> want = plainSearch(db, q);
        MarcTextStore store(db);
        // Zero checks the count without any rows, 1 and 7 cut the list inside groups of equal
        // dates, and 1000 is meant to show everything. The limit of 7 also asks for the store's
        // count, so both forms of the call are covered.
        for (int limit : {0, 1, 7, 1000}) {
            SCOPED_TRACE(what + " limit " + std::to_string(limit));
            const MarcTextStore::Page page = store.searchPage(q, limit, limit == 7);
            QList<qint64> shown;
            for (const MarcTextRow &r : page.rows)
                shown << r.no;
            // want is already in page order, so its first entries are the expected page; mid stops
            // at the end when there are fewer matches than the limit.
            EXPECT_EQ(shown, want.mid(0, limit));
            EXPECT_EQ(page.matches, want.size());
            if (limit == 7)
                EXPECT_EQ(page.storeRows, scalar(u("select count(*) from MARCTEXT")).toLongLong());
        }
    }

    // The conditional yields the chosen member itself, not a copy, so the assignment changes the
    // query. Anything but Title and Author goes to publisher.
    static void setField(MarcTextQuery &q, MarcTextStore::SearchField field, const QString &word)
    {
        (field == MarcTextStore::SearchField::Title    ? q.title
         : field == MarcTextStore::SearchField::Author ? q.author
                                                       : q.publisher) = word;
    }
};

TEST_F(StoreSplitSearch, FindsWhatLikeFindsAtAndAcrossTheCuts)
{
    using F = MarcTextStore::SearchField;
    struct FieldCase {
        F field;
        const char *name, *everywhere;
    };
    // The last text is a word spread widely over the field, so matches come from many places in
    // the index. For publishers "1" occurs after both prefixes, as in "출판1" and "Pub12".
    const FieldCase fields[] = {{F::Title, "title", "공통"}, {F::Author, "author", "저자"}, {F::Publisher, "publisher", "1"}};
    MarcTextStore store(db);
    QList<QStringList> cuts;
    // Starts well above the 300 rows of SetUp, so planted rows cannot take a number already in
    // use.
    int no = 1000;
    for (const FieldCase &f : fields) {
        cuts << store.searchBounds(f.field);
        // With fewer than two cuts the comparison below could pass without trying a search over at
        // least three ranges, so the test stops instead.
        ASSERT_GE(cuts.last().size(), 2) << f.name << ": the search is not cut";
        plantAroundCuts(f.field, cuts.last(), no);
    }
    // A second loop, so that rows for all three fields are planted before the first comparison and
    // every search runs over the same finished table.
    for (int k = 0; k < 3; ++k) {
        const FieldCase &f = fields[k];
        QStringList words{u(f.everywhere), u("없는낱말"), u("!"), u("%"), u("a"), u("É")};
        // Takes from each cut the whole text, two characters after the first, the last one and the
        // upper-case form. A cut "저자12" would give "저자12", "자1" and "2", so the words match on the
        // cut itself as well as far from it.
        for (const QString &cut : cuts.at(k))
            words << cut << cut.mid(1, 2) << cut.right(1) << cut.toUpper();
        for (const QString &word : words) {
            const std::string what = std::string(f.name) + " '" + word.toStdString() + "'";
            MarcTextQuery one;
            setField(one, f.field, word);
            expectAsPlain(one, what);
            MarcTextQuery dated = one;
            // The rows use days 1 to 9, so 3 to 6 cuts off some on either side, and both end days
            // belong to the result.
            dated.fromDate = QStringLiteral("20240103");
            dated.toDate = QStringLiteral("20240106");
            expectAsPlain(dated, what + " dated");
            MarcTextQuery two = one;
            // The second word must go into another field than the one being tested, or it would
            // overwrite the first; only the author case needs the title instead.
            if (f.field == F::Author)
                two.title = u("공통");
            else
                two.author = u("저자1");
            expectAsPlain(two, what + " with a second field");
        }
    }
}

// The server drops the workers' connections between two searches (killed, as an idle time-out
// or an administrator does): the next search connects afresh and answers right.
TEST_F(StoreSplitSearch, AnswersAfterTheServerDropsItsConnections)
{
    MarcTextQuery q;
    q.title = u("공통");
    expectAsPlain(q, "first");
    for (int round = 1; round <= 2; ++round) {
        const QList<qint64> ids = SqlWorkerPool::openConnectionIds();
        // The search before it must have left at least two connections open; otherwise the kills
        // would not touch a search that was split.
        ASSERT_GE(ids.size(), 2) << "the search ran on one connection";
        for (qint64 id : ids)
            exec(QStringLiteral("KILL %1").arg(id));
        // Rows 1 and 2, one per round, matched the word before and still do, but their titles now
        // sort elsewhere. The number of matches stays the same while the data differs from the
        // previous search.
        exec(QStringLiteral("update MARCTEXT set TITLE = '공통 새' where NO = %1").arg(round));
        expectAsPlain(q, "after the kill, round " + std::to_string(round));
    }
}

// Inside a transaction the search reads on the caller's connection alone: the other connections
// would not see the transaction's own writes.
TEST_F(StoreSplitSearch, InsideATransactionTheSearchSeesItsOwnWrites)
{
    MarcTextQuery q;
    q.title = u("공통");
    expectAsPlain(q, "before");
    SqlTransaction t(db);
    // Takes the first 150 rows out of the result inside the open transaction; a reader on another
    // connection would still find them.
    exec(u("update MARCTEXT set TITLE = '안 보이는 글' where NO between 1 and 150"));
    // Row 299 is a multiple of 23 and so had no title. Here it becomes a match with the latest
    // date of all, which must put it first on the page.
    exec(u("update MARCTEXT set TITLE = '공통 새 글', REGDATE = '20991231000000' where NO = 299"));
    // plainSearch runs on the same connection and so sees the uncommitted rows too, which makes it
    // a fair measure here.
    expectAsPlain(q, "inside the transaction");
    const MarcTextStore::Page page = MarcTextStore(db).searchPage(q, 1, true);
    // Has to stop the test on a wrong size, because first() on an empty list is not allowed.
    ASSERT_EQ(page.rows.size(), 1);
    EXPECT_EQ(page.rows.first().no, 299);
    t.rollback();
}

} // namespace
