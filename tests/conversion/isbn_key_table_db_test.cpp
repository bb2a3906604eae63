// One ISBN key for every writer and reader of it: each way a book's ISBN is typed (hyphens, the
// spaces, full-width digits, dashes, ISBN-10 with x and X, 979, add-ons, junk) given to the list
// window's apply, the upload, the editor's save, the batch converter (both modes), Excel-to-MARC,
// the duplicate search and the supply lookups gives the one key; in the store one key per book,
// and reruns store nothing more.
#include "conversion/model/bookdata_batch_converter.h"
#include "conversion/model/bookdata_converted_row.h"
#include "conversion/model/isbn_dup_search.h"
#include "conversion/model/sheet_layouts.h"
#include "conversion/model/sheet_record_builders.h"
#include "core/isbn.h"
#include "core/marc_text_lines.h"
#include "editor/model/record_text.h"
#include "marclist/model/apply_record.h"
#include "marclist/model/marc_store_uploader.h"
#include "marclist/model/upload_grid_rows.h"
#include "platform/sql_statement.h"
#include "supply/model/order_upload_rules.h"
#include "tests/conversion/bookdata_test_rows.h"
#include "tests/support/test_database.h"

namespace {

using namespace mossbank;
using namespace mossbank::bookdata;
using mossbank::test::DatabaseTest;

struct TypedForm {
    const char *name;
    const char *typed; // as a sheet, book data or 020 $a holds it
    const char *key;   // the one key stored for it
    bool isbn = true;  // false: junk, which the editor reports as no ISBN
};

const TypedForm kForms[] = {
    {"Plain", "9788912345679", "9788912345679"},
    {"Hyphens", "978-89-12345-67-9", "9788912345679"},
    {"Blanks", "978 89 12345 67 9", "9788912345679"},
    {"NoBreakSpaceAtTheEnd", "9788912345679\u00a0", "9788912345679"},
    {"IdeographicSpaces", "\u30009788912345679\u3000", "9788912345679"},
    {"ZeroWidthInside", "978\u200b89\u200b12345\u200b67\u200b9", "9788912345679"},
    {"ThinAndNarrowSpaces", "978\u200989\u202f12345\u200967\u202f9", "9788912345679"},
    {"FullWidth", "９７８８９１２３４５６７９", "9788912345679"},
    {"FullWidthHyphenMinus", "978－89－12345－67－9", "9788912345679"},
    {"EnDashes", "978–89–12345–67–9", "9788912345679"},
    {"HyphenAndMinusSigns", "978‐89−12345‑67﹣9", "9788912345679"},
    {"Isbn10LowerX", "89-7654-305-x", "9788976543059"},
    {"Isbn10UpperX", "897654305X", "9788976543059"},
    {"Isbn10FullWidthX", "８９７６５４３０５Ｘ", "9788976543059"},
    {"Isbn979", "979-11-5500-000-7", "9791155000007"},
    {"AddOn", "9788912345679 51000", "9788912345679"},
    {"AddOnTwoDigits", "978-89-12345-67-9-15", "9788912345679"},
    {"Junk", "ISBN미상", "ISBN미상", false},
};

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// A record whose 020 $a is typed so, as the list window, the upload and the editor hold it.
QString recordOf(const QString &typed, const QString &title = QStringLiteral("서명"))
{
    return QStringLiteral("000nam k\r\n020  $a") + typed + QStringLiteral(" :$c\\15000%\r\n24510$a") + title
           + QStringLiteral("%\r\n");
}

bool formsHold(const QStringList &forms, const QString &key)
{
    return forms.contains(key, Qt::CaseInsensitive);
}

TEST(IsbnKeyTable, EveryWriterAndReaderGivesTheOneKey)
{
    const BookDataMarcBuilder builder(test::pinnedOptions());
    for (const TypedForm &f : kForms) {
        SCOPED_TRACE(f.name);
        const QString typed = u(f.typed), key = u(f.key);
        const QString record = recordOf(typed);

        // List window apply: an insert stores the key; an update's refilled ISBN cell holds it
        // (none for junk: the row keeps its stored key).
        EXPECT_EQ(insertValues(record).isbn, key);
        EXPECT_EQ(IsbnOfRecord(record), f.isbn ? key : QString());
        // The editor's save: the key, or none.
        EXPECT_EQ(editorStoreValues(record, false).isbn, f.isbn ? key : QString());
        // The upload grid's ISBN column, from 020 $a and from 020 $z.
        QStringList cells(ucColumnCount);
        RefillUploadRow(cells, record, false);
        EXPECT_EQ(cells[ucIsbn], key);
        RefillUploadRow(cells, QString(record).replace(QStringLiteral("$a"), QStringLiteral("$z")), false);
        EXPECT_EQ(cells[ucIsbn], key);
        // The batch converter: converted, stored under the key, looked up by it.
        const BookDataConvertedRow c =
            BookDataConvertedRow::convert(test::bookDataRow({{T_020_A_ISBN, f.typed}, {T_245_A_TITLE, "서명"}}), builder);
        EXPECT_TRUE(c.convertible);
        EXPECT_EQ(c.values.isbn, key);
        EXPECT_TRUE(formsHold(c.lookupForms, key));
        // Excel-to-MARC: the record's 020 reads back as the key.
        QStringList sheetCells(sheetColumnCount(SheetLayout::KormarcBook));
        sheetCells[2] = typed;
        sheetCells[21] = QStringLiteral("서명");
        QStringList lines;
        buildSheetRecord(SheetLayout::KormarcBook, sheetCells, 1, test::pinnedOptions(), test::pinnedClock(), lines);
        EXPECT_EQ(StoredIsbnOfRecord(joinMarcLines(lines)), key);
        // The duplicate search looks the cell up by the key.
        const std::optional<IsbnDupKeys> dup = IsbnDupSearch::keys(typed);
        ASSERT_TRUE(dup.has_value());
        EXPECT_EQ(dup->isbn, key);
        // Supply: an order line keeps the ISBN (cleaned when it is one); its lookups find the key.
        const QString line = orderIsbnText(typed);
        EXPECT_TRUE(formsHold(isbnForms(line), key)) << isbnForms(line).join(u'|').toStdString();
        EXPECT_TRUE(formsHold(upperIsbnForms(typed), key));
        // Every reader's comparison: one match key.
        EXPECT_TRUE(IsbnsMatch(typed, key));
    }
}

class IsbnKeyStore : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        clearTables({QStringLiteral("MARCTEXT"), QStringLiteral("BOOKDATA")});
    }
    void book(qint64 bno, const QString &isbn)
    {
        SqlStatement q(db, QStringLiteral("insert into BOOKDATA (BNO, T_000_A_TYPE2, T_020_A_ISBN, T_245_A_TITLE, DATE_IN)"
                                          " values (:bno, '1', :isbn, :title, '2026-12-10 10:00:00')"));
        q.bind(QStringLiteral(":bno"), bno).bind(QStringLiteral(":isbn"), isbn).bind(QStringLiteral(":title"), u("서명")).exec();
    }
    // A record as an earlier run wrote it: unowned, kind "9", under the ISBN as written.
    void storedAsWritten(qint64 no, const QString &isbn)
    {
        SqlStatement q(db, QStringLiteral("insert into MARCTEXT (NO, ISBN, TITLE, GUBUN, REGDATE, MARCFILE)"
                                          " values (:no, :isbn, 'old', '9', '20261210', 'old%')"));
        q.bind(QStringLiteral(":no"), no).bind(QStringLiteral(":isbn"), isbn).exec();
    }
    BatchConvertResult convert(bool overwrite)
    {
        BatchConvertOptions o;
        o.builder = test::pinnedOptions();
        o.overwrite = overwrite;
        BookDataBatchConverter c(db, o);
        BookDataSelection s(db, BookDataFilter{});
        return c.run(s);
    }
    UploadResult upload(const QString &typed)
    {
        QStringList cells(ucColumnCount);
        RefillUploadRow(cells, recordOf(typed), false);
        return MarcStoreUploader(db, QStringLiteral("C1"), QDate(2026, 12, 12)).upload({UploadRowFromCells(1, cells, false)});
    }
    BatchConvertResult match()
    {
        BatchConvertOptions o;
        o.builder = test::pinnedOptions();
        BookDataBatchConverter c(db, o);
        const BatchConvertResult r = c.matchRegistered(QStringLiteral("20261210"), QStringLiteral("20261210"), QStringLiteral("9"));
        EXPECT_FALSE(r.failed) << r.error.toStdString();
        return r;
    }
    QStringList isbns()
    {
        SqlStatement q = SqlStatement::run(db, QStringLiteral("select ISBN from MARCTEXT order by NO"));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

TEST_F(IsbnKeyStore, OneStoredKeyPerBookAndRerunsStoreNothingMore)
{
    for (const TypedForm &f : kForms) {
        SCOPED_TRACE(f.name);
        clearTables({QStringLiteral("MARCTEXT"), QStringLiteral("BOOKDATA")});
        const QString typed = u(f.typed), key = u(f.key);
        book(1, typed);

        // The batch converter, run after run and in both modes: one record under the key.
        for (bool overwrite : {false, false, true}) {
            const BatchConvertResult r = convert(overwrite);
            ASSERT_FALSE(r.failed) << r.error.toStdString();
        }
        EXPECT_EQ(isbns(), QStringList{key});
        // The upload of the same book into a company's copy: one more record, once.
        for (int run = 0; run < 2; ++run) {
            const UploadResult r = upload(typed);
            ASSERT_FALSE(r.failed) << r.error.toStdString();
        }
        EXPECT_EQ(isbns(), (QStringList{key, key}));
        // Store lookups by the typed text find the book.
        MarcTextStore store(db);
        EXPECT_EQ(storedIsbnRows(store, {typed}), QList<bool>{true});
        EXPECT_TRUE(store.presentIsbns(upperIsbnForms(typed), QString()).contains(key.toUpper()));

        // A record an earlier run stored under the ISBN as written is found by the reruns, never
        // stored again, and the data match finds its book data.
        clearTables({QStringLiteral("MARCTEXT")});
        const QString asWritten = trimmedValue(typed);
        storedAsWritten(1, asWritten);
        ASSERT_FALSE(convert(false).failed);
        EXPECT_EQ(isbns(), QStringList{asWritten});
        EXPECT_EQ(match().written, 1);
        ASSERT_FALSE(convert(true).failed);
        EXPECT_EQ(isbns(), QStringList{asWritten});
        // A record stored under the key finds book data typed any way.
        clearTables({QStringLiteral("MARCTEXT")});
        storedAsWritten(1, key);
        const BatchConvertResult m = match();
        EXPECT_EQ(m.written, 1);
        EXPECT_TRUE(m.skipped.isEmpty());
    }
}

} // namespace
