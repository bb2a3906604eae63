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
        {"8976543051", "8976543051"},                  // wrong check character: kept, matches only itself
        {"9791155000007", "9791155000007"},
        {"979115500000751000", "9791155000007"},       // scan with a five-digit add-on
        {"978898397218715", "9788983972187"},          // scan with a two-digit add-on
        {"9788983972187 15", "9788983972187"},
        {"978898397218615", "978898397218615"},        // no valid EAN-13 in front: kept
        {"123456789012345", "123456789012345"},        // no book prefix: kept
        {"9788983972187151", "9788983972187151"},      // sixteen digits: kept
        {"89839721x1", "89839721X1"},                  // other text kept, "x" upper-cased
        {"ISBN 8983972181", "ISBN8983972181"},
        {"11-1906-751-0", "9781119067511"},            // an order list's hyphenated "11" ISBN-10: 978 only
        {"no isbn-yet", "noisbnyet"},                  // junk: matches only the same junk
        {"", ""}, {"   ", ""}, {"0", ""}, {" - 0 ", ""}}; // nothing to match
    for (const auto &c : cases)
        EXPECT_EQ(IsbnMatchKey(QString::fromUtf8(c.in)), QString::fromLatin1(c.key)) << c.in;

    EXPECT_TRUE(IsbnsMatch(QStringLiteral("8983972181"), QStringLiteral("978-89-8397-218-7")));
    EXPECT_TRUE(IsbnsMatch(QStringLiteral("897654305X"), QStringLiteral("897654305x")));
    EXPECT_FALSE(IsbnsMatch(QStringLiteral("9791155000007"), QStringLiteral("1155000005")));
    EXPECT_FALSE(IsbnsMatch(QStringLiteral("9788983972187"), QStringLiteral("9788983972186")));
    EXPECT_FALSE(IsbnsMatch(QString(), QString()));
    EXPECT_FALSE(IsbnsMatch(QStringLiteral("0"), QStringLiteral("0")));
}

} // namespace
