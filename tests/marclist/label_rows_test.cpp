// The label grid's columns from file and store records: the two author rules, missing subfields as
// empty cells, and one file in three encodings giving the same rows.
#include "marclist/model/label_source.h"
#include "tests/marclist/files_test_support.h"

#include <gtest/gtest.h>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// Three records, each thinner than the last: the first has both 245 $d and $c, the second only $c
// and a 049 holding nothing but $f, the third just a title. Their order is the row order of
// kFileRows.
QStringList labelFixture()
{
    return {
        QStringLiteral("000nam k\r\n020  $a9788983972187%\r\n24510$a광장 /$d최인훈 지음$c최인훈%\r\n260  $b문학과지성사%\r\n"
                       "049  $lEM0000012345$fJ$c2%\r\n090  $a813.6$b최69ㄱ$cv.1%\r\n"),
        QStringLiteral("000nam k\r\n24510$a둘째 서명 /$c지은이 씀%\r\n049  $fR%\r\n090  $a001$b가12%\r\n"),
        QStringLiteral("000nam k\r\n24510$a셋째%\r\n"),
    };
}

// Cells run from label_col::Isbn on. The title loses its closing " /", so "광장 /" becomes "광장". Row
// 1 takes its author from $d and row 2, having no $d, from $c.
const QList<QStringList> kFileRows = {
    {"9788983972187", "광장", "최인훈 지음", "문학과지성사", "J", "813.6", "최69ㄱ", "v.1", "2", "EM0000012345"},
    {"", "둘째 서명", "지은이 씀", "", "R", "001", "가12", "", "", ""},
    {"", "셋째", "", "", "", "", "", "", "", ""},
};

TEST(LabelRows, OneFileInEveryEncodingGivesTheSameRows)
{
    // The two UTF-16 forms are given opposite box settings, so the rows must come out the same
    // whichever way the box stands.
    const struct {
        FileForm form;
        bool utf8Box;
    } cases[] = {{FileForm::Cp949, false}, {FileForm::Utf8, true}, {FileForm::Utf16Le, false}, {FileForm::Utf16Be, true}};
    for (const auto &c : cases) {
        const LoadedMarcFile file = LoadMarcData(fileBytes(labelFixture(), c.form), c.utf8Box);
        EXPECT_EQ(file.count, 3);
        MarcReadReport report;
        QList<QStringList> rows;
        ParseMarcFile(file, report, [&](const MarcFileRecord &r, int) { rows << LabelValuesFromFile(r); });
        EXPECT_EQ(rows, kFileRows) << int(c.form);
        EXPECT_TRUE(report.message().isEmpty()) << report.message().toStdString();
    }
}

TEST(LabelRows, StoreShowsOnlyTheStatementOfResponsibilityAuthor)
{
    // For a file, $c stands in when $d is absent or only blanks; a store record gets an empty cell
    // in both cases.
    const struct {
        const char *text;
        const char *fileAuthor, *storeAuthor;
    } cases[] = {
        {"24510$a제목 /$d저자$c다른%\n", "저자", "저자"},
        {"24510$a제목 /$c책임표시%\n", "책임표시", ""},
        {"24510$a제목 /$d  $c책임표시%\n", "책임표시", ""},
    };
    for (const auto &c : cases) {
        const TMARC record{QString::fromUtf8(c.text)};
        // The value list has no cells for the grid columns before Isbn, so a grid column number
        // needs this offset taken off.
        const int author = label_col::Author - label_col::Isbn;
        EXPECT_EQ(LabelValuesFromStore(record).at(author), QString::fromUtf8(c.storeAuthor)) << c.text;
        EXPECT_EQ(LabelValuesFromFile(MarcFileRecord(record)).at(author), QString::fromUtf8(c.fileAuthor)) << c.text;
    }
}

TEST(LabelRows, HeadersAsTheGridShowsThem)
{
    const QStringList h = LabelGridHeaders();
    // Stops here on a wrong size, because at() below must not run past the end.
    ASSERT_EQ(h.size(), label_col::Count);
    EXPECT_EQ(h.at(label_col::Author), QStringLiteral("저자"));
    EXPECT_EQ(h.at(label_col::RegNo), QStringLiteral("등록번호(049$l)"));
}

} // namespace

// The label's ISBN is 020 $a whole as typed: the record model's value stops at the first hyphen.
TEST(LabelRows, IsbnIsShownWhole)
{
    // Hyphens, spaces and a bracketed note all have to survive, while the $c price after them must
    // stay out of the cell.
    for (const char *isbn : {"89-00000-01-2", "ISBN 9788900000011 (제1권)", "9788900000011"}) {
        const TMARC record{QStringLiteral("000nam k\r\n020  $a%1$c15000%\r\n24510$a제목%\r\n").arg(QString::fromUtf8(isbn))};
        EXPECT_EQ(LabelValuesFromStore(record).at(0), QString::fromUtf8(isbn));
        EXPECT_EQ(LabelValuesFromFile(MarcFileRecord(record)).at(0), QString::fromUtf8(isbn));
    }
}
