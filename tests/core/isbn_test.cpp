// ISBN forms: the two conversions (978 only has a ten-character form), the language class, the
// forms a search looks for and the match key.
#include "core/isbn.h"

#include <gtest/gtest.h>

using namespace mossbank;

namespace {

TEST(Isbn, Conversions)
{
    struct { const char *in, *to10, *to13; } cases[] = {
        {"9788983972187", "8983972181", nullptr},
        {"8983972181", "0", "9788983972187"},
        {"9780804429573", "080442957X", nullptr},     // remainder 1 gives "X"
        {"080442957X", "0", "9780804429573"},
        {"1119067510", "0", "9781119067511"},         // an English-group "11…", never 979-11
        {"1155000005", "0", "9781155000008"},
        {"9791155000007", "", nullptr},               // 979-11: no ten-character form
        {"9791162240120", "", nullptr},
        {"9798351267890", "", nullptr},               // 979-8 as well
        {"1234567890128", "", nullptr},               // nor any prefix but 978
        {"89839721X1", "0", "0"},                     // a letter before the last
        {"898397218X", "0", "9788983972187"},         // the last character is not examined
        {"12345", "0", "0"},                          // short digits: "0", no exception
        {"12345678901", "0", "9781234567897"},        // the length is not checked
        {"", "0", "0"},
        {"978898397218", "8983972181", "9789788983972"}, // twelve digits convert
        {"979115500000", "", "9789791155007"},
        {"97889839721８7", "0", nullptr}};             // a full-width digit is no digit
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Isbn13To10(QString::fromUtf8(c.in)), QString::fromLatin1(c.to10));
        if (c.to13)
            EXPECT_EQ(Isbn10To13(QString::fromUtf8(c.in)), QString::fromLatin1(c.to13));
    }
}

TEST(Isbn, RoundTripsKeepTheBook)
{
    for (const char *ten : {"8983972181", "080442957X", "1119067510", "1155000005", "897654305X"}) {
        const QString thirteen = Isbn10To13(QString::fromLatin1(ten));
        EXPECT_TRUE(thirteen.startsWith(QLatin1String("978"))) << ten;
        EXPECT_EQ(Isbn13To10(thirteen).left(9), QString::fromLatin1(ten).left(9)) << ten;
    }
    for (const char *thirteen : {"9788983972187", "9780804429573", "9781119067511"})
        EXPECT_EQ(Isbn10To13(Isbn13To10(QString::fromLatin1(thirteen))), QString::fromLatin1(thirteen)) << thirteen;
}

TEST(Isbn, LanguageClass)
{
    struct { const char *in, *cls; } cases[] = {
        {"9788983972187", "1"}, {"9788020000002", "1"}, {"9791155000007", "1"}, {"9798000000000", "1"},
        {"9780306406157", "2"}, {"9798351267890", "2"}, {"9787111000000", "3"}, {"9784000000000", "4"},
        {"9795000000000", "2"}, {"8983972181", "1"},    {"8020000000", "1"},    {"1119067510", "2"},
        {"1155000005", "2"},    {"0306406152", "2"},    {"7111000000", "3"},    {"4000000000", "4"},
        {"5000000000", "2"},    {" 8983972181 ", "1"},  {"898397218112", ""},   {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(IsbnLanguageClass(QString::fromLatin1(c.in)), QString::fromLatin1(c.cls)) << c.in;
}

TEST(Isbn, FormsNeverComeFromAFailedConversionOrA979)
{
    const struct {
        const char *typed;
        QStringList forms;
    } cases[] = {
        {"8912345672", {QStringLiteral("8912345672"), QStringLiteral("9788912345679")}},
        {" 9788912345679 ", {QStringLiteral("9788912345679"), QStringLiteral("8912345672")}},
        {"897654305x", {QStringLiteral("897654305x"), QStringLiteral("9788976543059")}},
        {"9788976543059", {QStringLiteral("9788976543059"), QStringLiteral("897654305X")}},
        {"1119067510", {QStringLiteral("1119067510"), QStringLiteral("9781119067511")}},
        {"9791155000007", {QStringLiteral("9791155000007")}},   // 979: nothing else searched
        {"9798351267890", {QStringLiteral("9798351267890")}},
        {"978891234567", {QStringLiteral("978891234567")}},     // 12 digits: no other form
        {"89123456", {QStringLiteral("89123456")}},             // too short
        {"abcdefghij", {QStringLiteral("abcdefghij")}},         // converts to "0": dropped
        {"97889123x5675", {QStringLiteral("97889123x5675")}},   // converts to "0": dropped
    };
    for (const auto &c : cases)
        EXPECT_EQ(isbnForms(QString::fromUtf8(c.typed)), c.forms) << c.typed;
}

TEST(Isbn, MatchKey)
{
    struct { const char *in, *key; } cases[] = {
        {"9788983972187", "9788983972187"},
        {" 978-89-8397-218-7 ", "9788983972187"},      // blanks and hyphens go
        {"89-8397-218-1", "9788983972187"},            // an ISBN-10 is keyed as its ISBN-13
        {"897654305x", "9788976543059"},               // "x" upper-cased first
        {"1119067510", "9781119067511"},
        {"8976543051", "9788976543059"},               // wrong check character: the nine digits decide
        {"9791155000007", "9791155000007"},
        {"979115500000751000", "9791155000007"},       // scan with a five-digit add-on
        {"978898397218715", "9788983972187"},          // scan with a two-digit add-on
        {"9788983972187 15", "9788983972187"},
        {"978898397218615", "978898397218615"},        // no valid EAN-13 in front: kept
        {"123456789012345", "123456789012345"},        // no book prefix: kept
        {"9788983972187151", "9788983972187151"},      // sixteen digits: kept
        {"89839721x1", "89839721X1"},                  // other text kept, "x" upper-cased
        {"ISBN 8983972181", "9788983972187"},          // the label goes
        {"11-1906-751-0", "9781119067511"},            // an order list's hyphenated "11" ISBN-10: 978 only
        {"no isbn-yet", ""},                           // no digit: no key
        {"UPC 012345678905", "UPC012345678905"},       // digits but no ISBN: the cleaned text
        {"1234-5679 :", "12345679"},                   // an ISSN, its closing mark left out
        {"", ""}, {"   ", ""}, {"0", ""}, {" - 0 ", ""}}; // nothing to match
    for (const auto &c : cases)
        EXPECT_EQ(IsbnMatchKey(QString::fromUtf8(c.in)), QString::fromLatin1(c.key)) << c.in;

    EXPECT_TRUE(IsbnsMatch(QStringLiteral("8983972181"), QStringLiteral("978-89-8397-218-7")));
    EXPECT_TRUE(IsbnsMatch(QString::fromUtf8("９７８８９８３９７２１８７"), QStringLiteral("8983972181")));
    EXPECT_TRUE(IsbnsMatch(QStringLiteral("897654305X"), QStringLiteral("897654305x")));
    EXPECT_FALSE(IsbnsMatch(QStringLiteral("9791155000007"), QStringLiteral("1155000005")));
    EXPECT_FALSE(IsbnsMatch(QStringLiteral("9788983972187"), QStringLiteral("9788983972186")));
    EXPECT_FALSE(IsbnsMatch(QString(), QString()));
    EXPECT_FALSE(IsbnsMatch(QStringLiteral("0"), QStringLiteral("0")));
}

// Every way a book's ISBN is typed in sheets, book data and records gives the one key: Unicode
// spaces anywhere, full-width digits and X, every dash form.
TEST(Isbn, TypedFormsGiveOneKey)
{
    struct { const char *in, *key; } cases[] = {
        {"9788912345679\u00a0", "9788912345679"},                    // no-break space at the end
        {"\u30009788912345679\u3000", "9788912345679"},              // ideographic spaces
        {"\ufeff9788912345679", "9788912345679"},                    // a byte-order mark in front
        {"978\u200b89\u200c12345\u200d67\u20609", "9788912345679"}, // zero-width characters inside
        {"978\u202f89\u2009123\u00a04567 9", "9788912345679"},       // narrow, thin and no-break spaces
        {"９７８８９１２３４５６７９", "9788912345679"},                 // full-width digits
        {"８９１２３４５６７２", "9788912345679"},                       // a full-width ISBN-10
        {"８９７６５４３０５Ｘ", "9788976543059"},                       // full-width X
        {"８９７６５４３０５ｘ", "9788976543059"},
        {"978－89－12345－67－9", "9788912345679"},                     // U+FF0D
        {"978–89–12345–67–9", "9788912345679"},                       // U+2013
        {"978‐89‐12345‐67‐9", "9788912345679"},                       // U+2010
        {"978—89―12345−67﹣9", "9788912345679"},                      // U+2014, U+2015, U+2212, U+FE63
        {"89-7654-305-x", "9788976543059"},
        {"979-11-5500-000-7", "9791155000007"},
        {"978 89 12345 67 9 51000", "9788912345679"},                 // a scan's add-on, spaced
        {"\u00a0\u3000", ""}, {"－", ""}, {"０", ""},                 // nothing to match
        {"ISBN 없음", ""}};                                             // no ISBN: no key
    for (const auto &c : cases)
        EXPECT_EQ(IsbnMatchKey(QString::fromUtf8(c.in)), QString::fromUtf8(c.key)) << c.in;
    EXPECT_EQ(IsbnCleanText(u"978-89 x"), QStringLiteral("97889X"));
    EXPECT_EQ(IsbnCleanText(u"9788912345679"), QStringLiteral("9788912345679"));
}

// The texts book data, sheets and records carry give the key of the ISBN they hold, the same key
// whoever reads them; a text without a digit holds none, and writers store it as it is cleaned.
TEST(Isbn, TextsFilesCarryGiveTheBooksKey)
{
    struct { const char *in, *key, *stored; } cases[] = {
        {"978-89-12345-67-9 (pbk.)", "9788912345679", "9788912345679"},
        {"978-89-12345-67-9(pbk.)", "9788912345679", "9788912345679"},
        {"89-12345-67-2 (세트)", "9788912345679", "9788912345679"},
        {"89-12345-67-2 : \\15000", "9788912345679", "9788912345679"},
        {"ISBN 978-89-12345-67-9", "9788912345679", "9788912345679"},
        {"ISBN-13: 9788912345679", "9788912345679", "9788912345679"},
        {"ISBN-10 8912345672", "9788912345679", "9788912345679"},
        {"isbn:8912345672", "9788912345679", "9788912345679"},
        {"8912345672 9788912345679", "9788912345679", "9788912345679"},    // two forms of one book
        {"9788912345679 8912345672", "9788912345679", "9788912345679"},
        {"9788912345679, 9788976543059 (set)", "9788912345679", "9788912345679"}, // two books: the first
        {"9788976543059 (세트) 9788912345679 (v.1)", "9788976543059", "9788976543059"},
        {"8912345670", "9788912345679", "9788912345679"},                  // wrong check: the nine digits
        {"89-12345-67-X (pbk.)", "9788912345679", "9788912345679"},
        // what an older converter stored is keyed as the book again
        {"9788912345679(pbk.)", "9788912345679", "9788912345679"},
        {"ISBN9788912345679", "9788912345679", "9788912345679"},
        {"89123456729788912345679", "9788912345679", "9788912345679"},
        {"97889123456798912345672", "9788912345679", "9788912345679"},
        {"ISBN미상", "", "ISBN미상"}, {"없음", "", "없음"}, {"미상", "", "미상"}, {"(세트) :", "", "(세트)"},
        {"012345678905", "012345678905", "012345678905"},                  // a UPC keeps its key
        {"1234-5679", "12345679", "12345679"},                            // an ISSN too
        // a number after the ISBN, groups parted by full stops, a wrong-check ISBN-10 joined to the ISBN-13
        {"8912345672 100", "9788912345679", "9788912345679"},
        {"8912345670 100", "9788912345679", "9788912345679"},
        {"978 89 12345 67 9 2", "9788912345679", "9788912345679"},
        {"89 12345 67 2 03810", "9788912345679", "9788912345679"},
        {"978.89.12345.67.9", "9788912345679", "9788912345679"},
        {"89123456709788912345679", "9788912345679", "9788912345679"},
        {"978 89 12345 67 0", "9788912345670", "9788912345670"},           // a wrong check spaced: as typed
        {"8801234567890 12", "8801234567890", "8801234567890"},            // an EAN-13 and a number
        // "0" says none however labelled, and is stored as it is cleaned
        {"0", "", "0"}, {"ISBN 0", "", "ISBN0"}, {"0.", "", "0"}, {"", "", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        const QString in = QString::fromUtf8(c.in), key = QString::fromUtf8(c.key);
        EXPECT_EQ(IsbnMatchKey(in), key);
        EXPECT_EQ(IsbnStoredText(in), QString::fromUtf8(c.stored));
        // A record's readers are its thin callers: the key when it is an ISBN's, what is stored.
        const QString record = QStringLiteral("000nam  \r\n020  $a") + in + QStringLiteral("$c\\15000%\r\n");
        EXPECT_EQ(IsbnFromMarcText(in), key.size() == 13 ? key : QString());
        EXPECT_EQ(StoredIsbnOfRecord(record), QString::fromUtf8(c.stored));
    }
}

// The keys an earlier version gave a book typed with a number after its ISBN are read as that book;
// any other text is no such key.
TEST(Isbn, EarlierKeysNameTheirBook)
{
    struct { const char *text, *book; } cases[] = {
        {"8912345672100", "9788912345679"},  // "8912345672 100"
        {"97889123456792", "9788912345679"}, // "978 89 12345 67 9 2"
        {"891234567203810", "9788912345679"}, // "89 12345 67 2 03810"
        {"89123456721", "9788912345679"},
        {"9788912345670", ""},               // a mistyped ISBN-13, not an ISBN-10 and three digits
        {"9788912345679", ""}, {"8912345672", ""}, {"8912345670100", ""}, {"UPC012345678905", ""},
        {"89123456721X", ""}, {"", ""},
        {"8801234562003", ""}}; // a product's EAN-13 whose first ten digits pass as an ISBN-10
    for (const auto &c : cases)
        EXPECT_EQ(IsbnOfOlderKey(QString::fromUtf8(c.text)), QString::fromUtf8(c.book)) << c.text;
}

// A record's 020 $a is read to its leading ISBN run, never cut at the first hyphen or space and
// never taking a qualifier; no ISBN there gives "".
TEST(Isbn, RecordIsbnIsTheLeadingRun)
{
    struct { const char *a, *key; } cases[] = {
        {"978-89-12345-67-9", "9788912345679"},
        {"978-89-12345-67-9 :", "9788912345679"},
        {"89-12345-67-2", "9788912345679"},
        {"89-7654-305-x (세트)", "9788976543059"},
        {"9788912345679 (pbk.)", "9788912345679"},
        {"978 89 12345 67 9", "9788912345679"},
        {"978\u00a089\u00a012345\u00a067\u00a09", "9788912345679"},
        {"９７８－８９－１２３４５－６７－９", "9788912345679"},
        {"978–89–12345–67–9", "9788912345679"},
        {"979-11-5500-000-7", "9791155000007"},
        {"9788912345679 51000", "9788912345679"},
        {"8912345672 9788976543059", "9788912345679"},                // two ISBNs: the first
        {"8912345670", "9788912345679"},                              // a wrong check character still converts
        {"978", ""}, {"978-89", ""}, {"(세트)", ""}, {"", ""}, {"ISBN", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(IsbnFromMarcText(QString::fromUtf8(c.a)), QString::fromUtf8(c.key));
        const QString record = QStringLiteral("000nam  \r\n020  $a") + QString::fromUtf8(c.a) + QStringLiteral("$c\\15000%\r\n");
        EXPECT_EQ(IsbnOfRecord(record), QString::fromUtf8(c.key));
    }
    EXPECT_EQ(Marc020Subfield(u"000nam\r\n020  $a89-12345-67-2 :$c\\1%\r\n020  $z1%", u'a'), QStringLiteral("89-12345-67-2 :"));
    EXPECT_EQ(Marc020Subfield(u"020  $z89-12345-67-2%\r\n020  $a1%", u'a'), QString()); // the first 020 only
    EXPECT_EQ(Marc020Subfield(u"020  $z89-12345-67-2%", u'z'), QStringLiteral("89-12345-67-2"));
}

// A lookup tries the text as written as well as its clean forms: a record stored before under a
// hyphen- or space-typed ISBN is found, and so is one stored clean.
TEST(Isbn, FormsAlsoHoldTheTextAsWritten)
{
    EXPECT_EQ(isbnForms(QStringLiteral(" 978-89-12345-67-9 ")),
              (QStringList{"978-89-12345-67-9", "9788912345679", "8912345672"}));
    EXPECT_EQ(isbnForms(QStringLiteral("89-12345-67-2")), (QStringList{"89-12345-67-2", "8912345672", "9788912345679"}));
    EXPECT_EQ(isbnForms(QString::fromUtf8("9788912345679\u00a0")), (QStringList{"9788912345679", "8912345672"}));
    EXPECT_EQ(isbnForms(QString::fromUtf8("9788912345679\ufeff")),
              (QStringList{QString::fromUtf8("9788912345679\ufeff"), "9788912345679", "8912345672"}));
    EXPECT_EQ(upperIsbnForms(QStringLiteral("89-7654-305-x")),
              (QStringList{"89-7654-305-X", "897654305X", "9788976543059"}));
}

} // namespace
