// One ISBN key for every writer and reader of it: each way a book's ISBN is typed (hyphens, the
// spaces, full-width digits, dashes, ISBN-10 with x and X, 979, add-ons) and each text files carry
// (qualifiers, labels, prices, two ISBNs, a wrong check digit, no ISBN at all) given to the list
// window's apply, the upload, the editor's save, the batch converter (both modes and the data
// match), Excel-to-MARC, the duplicate search and the supply lookups gives the one key; in the
// store one key per book, reruns store nothing more, and an older row of the book is met however
// it was stored.
#include "conversion/model/bookdata_batch_converter.h"
#include "conversion/model/bookdata_converted_row.h"
#include "conversion/model/info_book_store.h"
#include "conversion/model/isbn_dup_search.h"
#include "conversion/model/sheet_layouts.h"
#include "conversion/model/sheet_record_builders.h"
#include "core/isbn.h"
#include "core/marc_text_lines.h"
#include "editor/model/record_text.h"
#include "marclist/model/apply_record.h"
#include "marclist/model/marc_store_uploader.h"
#include "marclist/model/older_isbn_texts.h"
#include "marclist/model/upload_grid_rows.h"
#include "platform/column_collation.h"
#include "platform/sql_statement.h"
#include "supply/model/order_upload_rules.h"
#include "supply/model/receiving_matcher.h"
#include "tests/conversion/bookdata_test_rows.h"
#include "tests/support/test_database.h"


namespace {

using namespace mossbank;
using namespace mossbank::bookdata;
using mossbank::test::DatabaseTest;

struct TypedForm {
    const char *name;
    const char *typed; // as a sheet, book data or 020 $a holds it
    const char *key;   // the one key stored for it; "" for a text that holds no ISBN
    const char *stored = nullptr; // what writers store when it is not the key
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
    // The texts book data and files carry.
    {"Qualifier", "978-89-12345-67-9 (pbk.)", "9788912345679"},
    {"SetQualifier", "978-89-12345-67-9 (세트)", "9788912345679"},
    {"Price", "89-12345-67-2 : \\15000", "9788912345679"},
    {"Label", "ISBN 978-89-12345-67-9", "9788912345679"},
    {"TwoForms", "8912345672 9788912345679", "9788912345679"},
    {"TwoFormsOtherOrder", "9788912345679 8912345672", "9788912345679"},
    {"TwoBooks", "9788912345679 (v.1) 9788976543059 (세트)", "9788912345679"},
    {"WrongCheckDigit", "8912345670", "9788912345679"},
    // A number after the ISBN, groups parted by full stops, a wrong-check ISBN-10 joined to the book's ISBN-13.
    {"NumberAfterIsbn10", "8912345672 100", "9788912345679"},
    {"NumberAfterSpacedIsbn13", "978 89 12345 67 9 2", "9788912345679"},
    {"NumberAfterSpacedIsbn10", "89 12345 67 2 03810", "9788912345679"},
    {"WrongCheckNumberAfter", "8912345670 100", "9788912345679"},
    {"FullStops", "978.89.12345.67.9", "9788912345679"},
    {"WrongCheckIsbn10JoinedToIsbn13", "89123456709788912345679", "9788912345679"},
    {"NoIsbn", "ISBN미상", "", "ISBN미상"},
    // "0" says none, however labelled: held under its cleaned text, as "ISBN미상" is.
    {"Zero", "0", "", "0"},
    {"ZeroWithLabel", "ISBN 0", "", "ISBN0"},
};

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

QString storedOf(const TypedForm &f)
{
    return u(f.stored ? f.stored : f.key);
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
        const QString typed = u(f.typed), key = u(f.key), stored = storedOf(f);
        const bool isbn = !key.isEmpty();
        const QString record = recordOf(typed);

        EXPECT_EQ(IsbnMatchKey(typed), key);
        // List window apply: an insert stores the key (the cleaned text for no ISBN); an update's
        // refilled ISBN cell holds it (none for no ISBN: the row keeps its stored key).
        EXPECT_EQ(insertValues(record).isbn, stored);
        EXPECT_EQ(IsbnOfRecord(record), key);
        // The editor's save: the key, or none.
        EXPECT_EQ(editorStoreValues(record, false).isbn, key);
        // The upload grid's ISBN column, from 020 $a and from 020 $z.
        QStringList cells(ucColumnCount);
        RefillUploadRow(cells, record, false);
        EXPECT_EQ(cells[ucIsbn], stored);
        RefillUploadRow(cells, QString(record).replace(QStringLiteral("$a"), QStringLiteral("$z")), false);
        EXPECT_EQ(cells[ucIsbn], stored);
        // The batch converter: converted, stored under the key, looked up by it; no ISBN, no record.
        const BookDataConvertedRow c =
            BookDataConvertedRow::convert(test::bookDataRow({{T_020_A_ISBN, f.typed}, {T_245_A_TITLE, "서명"}}), builder);
        EXPECT_EQ(c.convertible, isbn);
        if (isbn) {
            EXPECT_EQ(c.values.isbn, key);
            EXPECT_TRUE(formsHold(c.lookupForms, key));
        }
        // Excel-to-MARC: the record's 020 reads back as the key.
        QStringList sheetCells(sheetColumnCount(SheetLayout::KormarcBook));
        sheetCells[2] = typed;
        sheetCells[21] = QStringLiteral("서명");
        QStringList lines;
        buildSheetRecord(SheetLayout::KormarcBook, sheetCells, 1, test::pinnedOptions(), test::pinnedClock(), lines);
        EXPECT_EQ(StoredIsbnOfRecord(joinMarcLines(lines)), stored);
        // The duplicate search looks the cell up by the key; a text without one is not looked up.
        const std::optional<IsbnDupKeys> dup = IsbnDupSearch::keys(typed);
        EXPECT_EQ(dup.has_value(), isbn);
        if (dup)
            EXPECT_EQ(dup->isbn, key);
        // Every reader's comparison: one match key.
        EXPECT_EQ(IsbnsMatch(typed, key), isbn);
        if (!isbn) {
            // A line's code that is no ISBN stays a code: it matches itself alone.
            EXPECT_EQ(ReceivingMatcher::keyOf(QStringLiteral("A-1234")), QStringLiteral("A1234"));
            continue;
        }
        // Supply: an order line keeps the ISBN text; its lookups find the key, and the scanned
        // key finds the line.
        const QString line = orderIsbnText(typed);
        EXPECT_TRUE(formsHold(isbnForms(line), key)) << isbnForms(line).join(u'|').toStdString();
        EXPECT_TRUE(formsHold(upperIsbnForms(typed), key));
        EXPECT_EQ(ReceivingMatcher::keyOf(line), ReceivingMatcher::keyOf(ReceivingMatcher::scanText(key)));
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
    void TearDown() override
    {
        // The next test finds the column as the schema makes it.
        if (m_collationChanged)
            setIsbnCollation("utf8mb4_general_ci");
        DatabaseTest::TearDown();
    }
    // The editor's count of a book saved as `key`, the search by it and the upload's marks each meet
    // the one row stored, whatever text it was stored under.
    void expectOneRowMetBy(const QString &key)
    {
        MarcTextStore store(db);
        const OlderIsbnTexts texts = OlderIsbnTexts::read(db);
        EXPECT_EQ(store.countIsbnForms(texts.with(isbnForms(key), key)), 1);
        MarcTextQuery q;
        q.isbns = texts.with(isbnForms(key), key);
        EXPECT_EQ(store.searchPage(q).rows.size(), 1);
        EXPECT_EQ(storedIsbnRows(store, {key}), QList<bool>{true});
    }
    // The ISBN column under another collation, as a site's database may have it.
    void setIsbnCollation(const char *collation)
    {
        m_collationChanged = true;
        SqlStatement::run(db, QStringLiteral("alter table MARCTEXT modify ISBN VARCHAR(100) CHARACTER SET utf8mb4 COLLATE %1 NULL")
                                  .arg(QString::fromLatin1(collation)));
    }
    bool m_collationChanged = false;
    // A record as an earlier run wrote it: unowned, kind "9", under the ISBN as written.
    void storedAsWritten(qint64 no, const QString &isbn)
    {
        SqlStatement q(db, QStringLiteral("insert into MARCTEXT (NO, ISBN, TITLE, GUBUN, REGDATE, MARCFILE)"
                                          " values (:no, :isbn, 'old', '9', '20261210', 'old%')"));
        q.bind(QStringLiteral(":no"), no).bind(QStringLiteral(":isbn"), isbn).exec();
    }
    BatchConvertResult convert(bool overwrite, int batchRows = BookDataBatchConverter::kBatchRows)
    {
        BatchConvertOptions o;
        o.builder = test::pinnedOptions();
        o.overwrite = overwrite;
        BookDataBatchConverter c(db, o);
        c.setBatchRows(batchRows);
        BookDataSelection s(db, BookDataFilter{});
        return c.run(s);
    }
    UploadResult upload(const QStringList &typed, int batchRows = MarcStoreUploader::kBatchRows)
    {
        QList<UploadRow> rows;
        for (const QString &t : typed) {
            QStringList cells(ucColumnCount);
            RefillUploadRow(cells, recordOf(t), false);
            rows << UploadRowFromCells(rows.size() + 1, cells, false);
        }
        MarcStoreUploader uploader(db, QStringLiteral("C1"), QDate(2026, 12, 12));
        uploader.setBatchRows(batchRows);
        return uploader.upload(rows);
    }
    UploadResult upload(const QString &typed) { return upload(QStringList{typed}); }
    qint64 records(const QString &company = QString())
    {
        SqlStatement q(db, company.isEmpty() ? QStringLiteral("select count(*) from MARCTEXT where COMPANY is null")
                                             : QStringLiteral("select count(*) from MARCTEXT where COMPANY = :c"));
        if (!company.isEmpty())
            q.bind(QStringLiteral(":c"), company);
        q.exec();
        return q.next() ? q.value(0).toLongLong() : -1;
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
        const QString typed = u(f.typed), key = u(f.key), stored = storedOf(f);
        book(1, typed);

        // The batch converter, run after run and in both modes: one record under the key; a text
        // without an ISBN is named and left in every mode.
        for (bool overwrite : {false, false, true}) {
            const BatchConvertResult r = convert(overwrite);
            ASSERT_FALSE(r.failed) << r.error.toStdString();
            if (key.isEmpty()) {
                ASSERT_EQ(r.skipped.size(), 1);
                EXPECT_EQ(r.skipped.at(0).reason, convert_reason::noIsbn());
            }
        }
        EXPECT_EQ(isbns(), key.isEmpty() ? QStringList() : QStringList{key});
        // The upload of the same book into a company's copy: one more record, once.
        for (int run = 0; run < 2; ++run) {
            const UploadResult r = upload(typed);
            ASSERT_FALSE(r.failed) << r.error.toStdString();
        }
        EXPECT_EQ(isbns(), key.isEmpty() ? QStringList{stored} : (QStringList{key, key}));
        // Store lookups by the typed text find the book.
        MarcTextStore store(db);
        EXPECT_EQ(storedIsbnRows(store, {typed}), QList<bool>{true});
        if (key.isEmpty())
            continue;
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
        EXPECT_EQ(isbns().size(), 1);
        // A record stored under the key finds book data typed any way.
        clearTables({QStringLiteral("MARCTEXT")});
        storedAsWritten(1, key);
        const BatchConvertResult m = match();
        EXPECT_EQ(m.written, 1);
        EXPECT_TRUE(m.skipped.isEmpty());
    }
}

// Two books whose book data hold no ISBN are two books: the overwrite mode never writes the second
// over the first's record, and a data match leaves an unowned record whose ISBN says none.
TEST_F(IsbnKeyStore, TextsWithoutAnIsbnAreNoKey)
{
    book(1, u("ISBN미상"));
    book(2, u("ISBN미상"));
    book(3, u("없음"));
    for (bool overwrite : {false, true}) {
        const BatchConvertResult r = convert(overwrite);
        ASSERT_FALSE(r.failed) << r.error.toStdString();
        EXPECT_EQ(r.written, 0);
        EXPECT_EQ(r.skipped.size(), 3);
    }
    EXPECT_TRUE(isbns().isEmpty());
    storedAsWritten(1, u("ISBN미상"));
    const BatchConvertResult m = match();
    EXPECT_EQ(m.written, 0);
    ASSERT_EQ(m.skipped.size(), 1);
    EXPECT_EQ(m.skipped.at(0).reason, convert_reason::noIsbn());
    // A UPC keeps its key and is still converted, once.
    book(4, u("012345678905"));
    for (int run = 0; run < 2; ++run)
        ASSERT_FALSE(convert(false).failed);
    EXPECT_EQ(isbns(), (QStringList{u("ISBN미상"), u("012345678905")}));
}

// The book data's text and the editor's 020 $a give one key: after a conversion the new-record
// editor counts the converted record, and the search by the key finds it.
TEST_F(IsbnKeyStore, ConverterAndEditorMeetOneRecord)
{
    for (const TypedForm &f : kForms) {
        if (!*f.key)
            continue;
        SCOPED_TRACE(f.name);
        clearTables({QStringLiteral("MARCTEXT"), QStringLiteral("BOOKDATA")});
        book(1, u(f.typed));
        ASSERT_FALSE(convert(false).failed);
        const MarcTextValues v = editorStoreValues(recordOf(u(f.typed)), false);
        MarcTextStore store(db);
        EXPECT_EQ(store.countIsbnForms(OlderIsbnTexts::read(db).with(isbnForms(v.isbn), v.isbn)), 1);
        EXPECT_EQ(store.countIsbnForms(isbnForms(u(f.key))), 1);
    }
}

// A row an older writer stored under another text of the book is met by every writer and lookup:
// the conversion, the upload beside a company's older row, the editor's count, the search by the
// key and the duplicate search of book data; none stores the book again.
TEST_F(IsbnKeyStore, OlderRowsOfTheBookAreMet)
{
    const char *older[] = {"978-89-12345-67-9", "978 89 12345 67 9", "9788912345679(pbk.)", "ISBN9788912345679",
                           "89123456729788912345679", "8912345670", "89-12345-67-2"};
    const QString key = QStringLiteral("9788912345679");
    for (const char *o : older) {
        SCOPED_TRACE(o);
        clearTables({QStringLiteral("MARCTEXT"), QStringLiteral("BOOKDATA"), QStringLiteral("INFO_BOOK")});
        storedAsWritten(1, u(o));
        book(1, key);
        for (bool overwrite : {false, true})
            ASSERT_FALSE(convert(overwrite).failed);
        EXPECT_EQ(isbns(), QStringList{u(o)});
        expectOneRowMetBy(key);

        // A company's older row: the upload overwrites it, never inserts a second.
        SqlStatement::run(db, QStringLiteral("update MARCTEXT set COMPANY = 'C1'"));
        const UploadResult r = upload(QStringLiteral("978-89-12345-67-9 (pbk.)"));
        ASSERT_FALSE(r.failed) << r.error.toStdString();
        EXPECT_EQ(r.inserted, 0);
        EXPECT_EQ(isbns().size(), 1);

        // Book data's older row: the duplicate search counts it.
        SqlStatement(db, QStringLiteral("insert into INFO_BOOK (IBNO, DATE_IN, T_000_A_TYPE2, T_020_A_ISBN, T_245_A_TITLE)"
                                        " values (1, '2026-12-10 10:00:00', '1', :ISBN, 'old')"))
            .bind(QStringLiteral("ISBN"), u(o))
            .exec();
        InfoBookIsbnPrefixCount counter(db);
        const std::optional<IsbnDupKeys> k = IsbnDupSearch::keys(key);
        ASSERT_TRUE(k.has_value());
        EXPECT_GT(counter.count(k->isbn, k->other), 0);
    }
}

// Conversions over overlapping ranges store the same records whatever their order: an ISBN-10
// with a wrong check character and the book's ISBN-13 are one book either way round.
TEST_F(IsbnKeyStore, OverlappingConversionsStoreAlikeInEitherOrder)
{
    const QStringList texts{u("8912345670"), u("9788912345679"), u("978-89-12345-67-9 (pbk.)")};
    for (int first = 0; first < texts.size(); ++first) {
        SCOPED_TRACE(first);
        clearTables({QStringLiteral("MARCTEXT"), QStringLiteral("BOOKDATA")});
        book(1, texts.at(first));
        ASSERT_FALSE(convert(false).failed);
        for (int i = 0; i < texts.size(); ++i)
            if (i != first)
                book(2 + i, texts.at(i));
        ASSERT_FALSE(convert(false).failed);
        EXPECT_EQ(isbns(), QStringList{u("9788912345679")});
    }
}

// Keys the ISBN column's collation holds equal are one book wherever the program groups or matches
// them: in the store lookup, within a batch and between batches, for the converter and the upload.
// How many books each set is comes from the server's own weights, so the sets hold texts the column
// holds equal (utf8mb4_general_ci: case and accents are blind, "ß" is "s", not "ss", and every emoji is one).
TEST_F(IsbnKeyStore, KeysEqualUnderTheCollationAreOneBook)
{
    struct Case {
        const char *name;
        QStringList texts;
        int books; // as the schema's collation holds them
    };
    const Case cases[] = {
        {"CaseOfAUpc", {u("UPC 012345678905"), u("upc 012345678905")}, 1},
        {"Accents", {u("Café 12"), u("Cafe 12"), u("CAFÉ 12")}, 1},
        {"SharpS", {u("Straße 12"), u("Strasse 12"), u("Strase 12")}, 2},
        {"Emoji", {u("📕 12"), u("📗 12"), u("📗 13")}, 2},
    };
    const ColumnCollation collation = MarcTextStore(db).isbnCollation();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList keys;
        for (const QString &t : c.texts)
            keys << IsbnStoredText(t);
        // The premise: the server holds some of the texts equal.
        const QStringList weights = collation.weights(db, keys);
        ASSERT_EQ(QSet<QString>(weights.begin(), weights.end()).size(), c.books);
        for (int batchRows : {BookDataBatchConverter::kBatchRows, 1}) {
            SCOPED_TRACE(batchRows);
            clearTables({QStringLiteral("MARCTEXT"), QStringLiteral("BOOKDATA")});
            for (int i = 0; i < c.texts.size(); ++i)
                book(i + 1, c.texts.at(i));
            for (int run = 0; run < 3; ++run) {
                const BatchConvertResult r = convert(false, batchRows);
                ASSERT_FALSE(r.failed) << r.error.toStdString();
                EXPECT_EQ(records(), c.books) << "run " << run;
            }
            ASSERT_FALSE(convert(true, batchRows).failed);
            EXPECT_EQ(records(), c.books);
            // The store lookup finds each asked text, not one of those the column holds equal.
            MarcTextStore store(db);
            EXPECT_EQ(store.presentIsbns(keys, QString()).size(), keys.size());
            EXPECT_EQ(storedIsbnRows(store, c.texts), QList<bool>(c.texts.size(), true));
            // The company upload of the same file, again and again; in one batch and row by row.
            for (int run = 0; run < 3; ++run) {
                const UploadResult r = upload(c.texts, batchRows);
                ASSERT_FALSE(r.failed) << r.error.toStdString();
                EXPECT_EQ(records(QStringLiteral("C1")), c.books) << "upload " << run;
            }
        }
    }
}

// The store's answer for a batch: each text's stored flag, and a weight for every text the column
// holds equal to another asked text, every stored one and every one asked to be weighed (all of them
// when the texts take several statements); texts given one weight are those the server holds equal.
TEST_F(IsbnKeyStore, PresenceWeighsTheTextsThatShareAWeightOrAreStoredOrAsked)
{
    storedAsWritten(1, u("Strase 12"));
    storedAsWritten(2, u("9788912345679"));
    struct Case {
        const char *name;
        QStringList texts;
        QList<bool> weighed;
        QList<bool> stored, given; // by text: stored, weight given
        int batchSize;
    };
    const Case cases[] = {
        {"AloneUnweighed", {u("ISBN미상"), u("UPC 12")}, {}, {false, false}, {false, false}, 2000},
        {"AloneWeighed", {u("ISBN미상"), u("UPC 12")}, {false, true}, {false, false}, {false, true}, 2000},
        // A text of digits alone always has its weight.
        {"Stored", {u("9788912345679"), u("8912345672")}, {}, {true, false}, {true, true}, 2000},
        {"EqualInTheColumn", {u("Café 12"), u("CAFE 12"), u("Cafe 13")}, {}, {false, false, false}, {true, true, false}, 2000},
        {"EqualToAStoredOne", {u("Straße 12"), u("STRASE 12"), u("Strasse 12")}, {}, {true, true, false}, {true, true, false}, 2000},
        {"OverSeveralStatements", {u("Café 12"), u("UPC 12"), u("CAFE 12")}, {}, {false, false, false}, {true, true, true}, 2},
        {"Blank", {u(""), u(" ")}, {}, {false, false}, {true, true}, 2000},
    };
    MarcTextStore store(db);
    const ColumnCollation collation = store.isbnCollation();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<IsbnPresence> answers = store.isbnPresence(c.texts, QString(), collation, c.weighed, c.batchSize);
        ASSERT_EQ(answers.size(), c.texts.size());
        // The server's own equality of two texts in the column.
        const auto same = [&](const QString &a, const QString &b) {
            SqlStatement q(db, QStringLiteral("select %1 = %2").arg(collation.asColumn(u(":a")), collation.asColumn(u(":b"))));
            q.bind(u(":a"), a).bind(u(":b"), b).exec();
            return q.next() && q.value(0).toInt() == 1;
        };
        for (int i = 0; i < c.texts.size(); ++i) {
            SCOPED_TRACE(c.texts.at(i).toStdString());
            EXPECT_EQ(answers.at(i).stored, c.stored.at(i));
            EXPECT_EQ(answers.at(i).weighed, c.given.at(i));
            for (int j = 0; j < c.texts.size(); ++j)
                if (c.given.at(i) && c.given.at(j))
                    EXPECT_EQ(answers.at(i).weight == answers.at(j).weight, same(c.texts.at(i), c.texts.at(j))) << j;
        }
    }
}

// A text of digits alone is its own weight in every batch, and another text the column holds equal
// to it (a padding blank, full-width digits where the collation folds them) takes the same weight,
// whether or not both are asked in one statement.
TEST_F(IsbnKeyStore, DigitsAreTheirOwnWeightAndMeetTheirOtherForms)
{
    const QStringList texts{u("8976543059"), u("８９７６５４３０５９"), u("8976543059 "), u("9791112345678"), u("UPC 8976543059"),
                            u("897654305X"), u("897654305x"), u("８９７６５４３０５Ｘ")};
    // The row is also stored under texts other than the digits asked, which the column may hold
    // equal to them: the lookup answers with the row's own text then.
    const QStringList storedTexts{u("8976543059"), u("８９７６５４３０５９"), u("8976543059 "), u("897654305x")};
    for (const char *collationName : {"utf8mb4_general_ci", "utf8mb4_unicode_ci"}) {
        for (const QString &storedText : storedTexts) {
            SCOPED_TRACE(std::string(collationName) + " stored as " + storedText.toStdString());
            clearTables({QStringLiteral("MARCTEXT")});
            setIsbnCollation(collationName);
            storedAsWritten(1, storedText);
            MarcTextStore store(db);
            const ColumnCollation collation = store.isbnCollation();
            const auto same = [&](const QString &a, const QString &b) {
                SqlStatement q(db, QStringLiteral("select %1 = %2").arg(collation.asColumn(u(":a")), collation.asColumn(u(":b"))));
                q.bind(u(":a"), a).bind(u(":b"), b).exec();
                return q.next() && q.value(0).toInt() == 1;
            };
            // All in one statement, and each text alone in its own, weighed as the converter keeps a key.
            const QList<IsbnPresence> together = store.isbnPresence(texts, QString(), collation, QList<bool>(texts.size(), true));
            QList<IsbnPresence> alone;
            for (const QString &t : texts)
                alone << store.isbnPresence({t}, QString(), collation, {true}).first();
            for (int i = 0; i < texts.size(); ++i) {
                SCOPED_TRACE(texts.at(i).toStdString());
                EXPECT_EQ(together.at(i).stored, same(texts.at(i), storedText));
                EXPECT_EQ(together.at(i).weight, alone.at(i).weight);
                EXPECT_EQ(together.at(i).stored, alone.at(i).stored);
                for (int j = 0; j < texts.size(); ++j)
                    EXPECT_EQ(together.at(i).weight == together.at(j).weight, same(texts.at(i), texts.at(j))) << j;
            }
        }
    }
}

// The upload's joined overwrite groups its forms as the ISBN column compares them, whatever that
// column's collation: a form several entries list, in the column's sense, takes the last entry's
// values, and forms the column holds apart each take their own.
TEST_F(IsbnKeyStore, JoinedOverwriteGroupsFormsAsTheColumnCompares)
{
    struct Case {
        const char *name;
        const char *collation; // the ISBN column's for the case
        QStringList forms;     // entry i lists forms[i], titled "entry i"
        QStringList stored;    // the company's rows, by ISBN
        QStringList titles;    // the rows' titles afterwards
    };
    const Case cases[] = {
        // "ß" is "s" to utf8mb4_general_ci, "SS" to an upper-casing of the program's.
        {"EqualInTheColumn", "utf8mb4_general_ci", {u("Strase 12"), u("Straße 12")}, {u("Strase 12")}, {u("entry 1")}},
        {"ApartInTheColumn", "utf8mb4_general_ci", {u("Straße 12"), u("Strasse 12")}, {u("Straße 12"), u("Strasse 12")},
         {u("entry 0"), u("entry 1")}},
        // Under utf8mb4_unicode_ci "ß" is "ss".
        {"AnotherCollation", "utf8mb4_unicode_ci", {u("Strasse 12"), u("Straße 12"), u("Strase 12")},
         {u("Strasse 12"), u("Strase 12")}, {u("entry 1"), u("entry 2")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearTables({QStringLiteral("MARCTEXT")});
        setIsbnCollation(c.collation);
        for (int i = 0; i < c.stored.size(); ++i) {
            storedAsWritten(i + 1, c.stored.at(i));
            SqlStatement::run(db, QStringLiteral("update MARCTEXT set COMPANY = 'C1'"));
        }
        MarcTextStore store(db);
        QList<QStringList> forms;
        QList<MarcTextValues> values;
        for (int i = 0; i < c.forms.size(); ++i) {
            forms << QStringList{c.forms.at(i)};
            const QString title = QStringLiteral("entry %1").arg(i);
            values << MarcTextValues{u(""), title, title, u("저자"), u("출판"), u("2026"), u("M"), title + u'%'};
        }
        for (const ColumnCollation &given : {ColumnCollation(), store.isbnCollation()})
            ASSERT_NO_THROW(store.updateCompanyIsbnFormsJoined(forms, values, u("C1"), u("20261212"), given));
        SqlStatement q = SqlStatement::run(db, QStringLiteral("select TITLE from MARCTEXT order by NO"));
        QStringList titles;
        while (q.next())
            titles << q.value(0).toString();
        EXPECT_EQ(titles, c.titles);
    }
}

// Rows an earlier version stored under the keys it then gave ("8912345672100" for "8912345672 100")
// are met by every writer and lookup: a rerun of the conversion in both modes, the editor's count,
// the search by the key and the company upload store nothing more.
TEST_F(IsbnKeyStore, RowsStoredUnderEarlierKeysAreMet)
{
    const struct {
        const char *typed, *earlierKey;
    } rows[] = {
        {"8912345672 100", "8912345672100"},
        {"978 89 12345 67 9 2", "97889123456792"},
        {"89 12345 67 2 03810", "891234567203810"},
        {"978.89.12345.67.9", "978.89.12345.67.9"},
        {"89123456709788912345679", "89123456709788912345679"},
        {"ISBN 0", "ISBN0"},
    };
    const QString key = QStringLiteral("9788912345679");
    for (const auto &row : rows) {
        SCOPED_TRACE(row.typed);
        clearTables({QStringLiteral("MARCTEXT"), QStringLiteral("BOOKDATA")});
        storedAsWritten(1, u(row.earlierKey));
        book(1, u(row.typed));
        for (bool overwrite : {false, false, true})
            ASSERT_FALSE(convert(overwrite).failed);
        EXPECT_EQ(isbns(), QStringList{u(row.earlierKey)});
        const bool isbn = !IsbnMatchKey(u(row.typed)).isEmpty();
        if (isbn)
            expectOneRowMetBy(key);
        // A company's row of the book: the upload of its text, or of its key, inserts nothing.
        SqlStatement::run(db, QStringLiteral("update MARCTEXT set COMPANY = 'C1'"));
        for (const QString &typed : isbn ? QStringList{u(row.typed), key} : QStringList{u(row.typed)}) {
            const UploadResult r = upload(typed);
            ASSERT_FALSE(r.failed) << r.error.toStdString();
            EXPECT_EQ(r.inserted, 0) << typed.toStdString();
        }
        EXPECT_EQ(isbns().size(), 1);
    }
}

} // namespace
