// The children's library catalogue without widgets: addresses, page decoding, the total, the label
// cuts of a record view and of pasted record texts.
#include "harvest/model/child_library.h"
#include "core/cp949.h"

#include <gtest/gtest.h>

using namespace mossbank;

TEST(ChildLibrary, AddressesEncodeTheKeywordAlone)
{
    // The keyword goes in with a blank on both sides, and value1 starts right at %EA and ends at
    // the next parameter. So it is trimmed first and then written as UTF-8 percent codes, three
    // for each of the three syllables.
    const QString list = ChildLibrary::listAddress("https://h", " 그림책 ", "2005", "2015");
    EXPECT_TRUE(list.startsWith("https://h/plus/search_list.php?Page=1&startpage=1&jongbook=&act=2&limitpage=10&mgc=MB&field1=IAL"
                                "&value1=%EA%B7%B8%EB%A6%BC%EC%B1%85&aon1=AND&field2=IT"));
    EXPECT_TRUE(list.endsWith("&aon6=AND&startyear=2005&endyear=2015&sort=&formclass=PR&x=55&y=13"));
    // Only the keyword may be encoded: its & becomes %26, or it would start a new parameter. The
    // plus signs around it belong to the fixed query text and must stay as they are.
    EXPECT_EQ(ChildLibrary::viewAddress("https://h", "a&b", "2005", "2015", 12),
              "https://h/plus/search_view.php?sort=YR+DESC&beforequery=+IAL%3Aa%26b*+AND++YR%3A2005%3B2015"
              "+AND++MEC%3APR++AND+MGC%3AMB+NOT+ULC%3ACL+&collection=tot&offset=12&msa=&act=2&new_start=");
}

TEST(ChildLibrary, PagesDecodedByTheirCharsetAndTotals)
{
    const QString text = QStringLiteral("<p>검색건수 : 1,234 건</p>");
    // No charset is named here, so the bytes are read as CP949. The next two cases name UTF-8, one
    // in the content type and one in the page's own meta tag.
    EXPECT_EQ(ChildLibrary::pageText(cp949Encode(text), "text/html"), "검색건수 : 1,234 건");
    EXPECT_EQ(ChildLibrary::pageText(text.toUtf8(), "text/html; charset=UTF-8"), "검색건수 : 1,234 건");
    EXPECT_EQ(ChildLibrary::pageText("<meta charset=utf-8>" + text.toUtf8(), ""), "검색건수 : 1,234 건");
    // The first count wins over a later one (1234, not 9) and its comma is dropped. A count of 0
    // is an answer of its own, kept apart from no number at all.
    struct {
        const char *page;
        std::optional<int> total;
    } cases[] = {{"x\n  검색건수 : 1,234 건\n검색건수: 9", 1234}, {"검색건수 : 0건", 0}, {"검색 결과 없음", std::nullopt},
                 {"검색건수 : 많음", std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(ChildLibrary::total(QString::fromUtf8(c.page)), c.total) << c.page;
}

TEST(ChildLibrary, RecordViewLabelCuts)
{
    // The title label comes a second time near the end, and the expected cells hold the first
    // title only.
    const QString page = QStringLiteral(
        "머리\n서지정보\n표제/책임표시사항\n  곰 사냥을 떠나자 / 마이클 로젠 글  \n판사항\n개정판\n발행사항\n서울 : 시공주니어, 2008\n"
        "형태사항\n1책 : 천연색삽화 ; 26cm\n총서사항\n(네버랜드 그림책 ; 12)\nISBN/가격\n9788952748573 \\9500\n"
        "한국십진분류법\n843\n원저자명 : Rosen, Michael\n원표제 : We're going on a bear hunt\n표제/책임표시사항\n둘째\nfunction x(){}");
    const QStringList cells = ChildLibrary::viewCells(page);
    ASSERT_EQ(cells.size(), 17);
    // A line fills several cells: "서울 : 시공주니어, 2008" loses the place and gives cells 5 and 6, and
    // "1책 : 천연색삽화 ; 26cm" gives cells 10 to 12. Cell 0 stays empty here; in the window's grid that
    // column shows the row number.
    const QStringList expected = {"", "곰 사냥을 떠나자", "We're going on a bear hunt", "마이클 로젠 글", "Rosen, Michael",
                                  "시공주니어", "2008", "9788952748573", "", "", "1책", "천연색삽화", "26cm",
                                  "네버랜드 그림책 ; 12", "\\9500", "843", "개정판"};
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(ChildLibrary::viewCells("표제/책임표시사항\nx / y"), QStringList(17)); // no 서지정보 block

    // Lines without their cut characters.
    struct {
        // The semicolon cuts only behind a colon, so "32p. ; 26cm" stays whole in the first part.
        const char *line, *a, *b, *c;
    } extents[] = {{"32p.", "32p.", "", ""}, {"32p. : 삽화", "32p.", "삽화", ""}, {"32p. ; 26cm", "32p. ; 26cm", "", ""}};
    for (const auto &e : extents) {
        QString a, b, c;
        ChildLibrary::cutExtent(QString::fromUtf8(e.line), a, b, c);
        EXPECT_EQ(QStringList({a, b, c}), QStringList({QString::fromUtf8(e.a), QString::fromUtf8(e.b), QString::fromUtf8(e.c)})) << e.line;
    }
    struct {
        // Both the place before the colon and the year behind the comma may be absent; the
        // publisher is found either way.
        const char *line, *publisher, *year;
    } pubs[] = {{"서울 : 시공, 2008", "시공", "2008"}, {"시공, 2008", "시공", "2008"}, {"서울 : 시공", "시공", ""}};
    for (const auto &p : pubs) {
        QString a, b;
        ChildLibrary::cutPublication(QString::fromUtf8(p.line), true, a, b);
        EXPECT_EQ(a, QString::fromUtf8(p.publisher)) << p.line;
        EXPECT_EQ(b, QString::fromUtf8(p.year)) << p.line;
    }
    QString t, r;
    // Without a slash the whole line is the title and the second part is empty.
    ChildLibrary::cutTitle("제목만 있는 책", t, r);
    EXPECT_EQ(t, "제목만 있는 책");
    EXPECT_EQ(r, "");
}

TEST(ChildLibrary, PastedRecordsEachClosedByItsIsbn)
{
    // A value may follow its label after a tab, after a blank or on the next line, and a label may
    // hold a blank itself, as "저 자" does.
    const QString text = QStringLiteral(
        "청구기호\t유 843 ㄹ\n서명\t\n  곰 사냥  \n저 자\t로젠\n원서명/원저자\tBear hunt / Rosen\n발행사항\t시공주니어, 2008\n"
        "형태사항\t1책 : 삽화 ; 26cm\nISBN\t9788952748573\n"
        "서명\t\n둘째 책\nISBN 9788900000011\n남은 줄\n");
    const QList<QStringList> records = ChildLibrary::pastedRecords(text);
    // The line left behind the second ISBN opens no third record.
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0], QStringList({"", "곰 사냥", "Bear hunt", "로젠", "Rosen", "시공주니어", "2008", "9788952748573",
                                       "유 843 ㄹ", "", "1책", "삽화", "26cm", "", "", "", ""}));
    EXPECT_EQ(records[1].at(1), "둘째 책");
    EXPECT_EQ(records[1].at(7), "9788900000011");
    EXPECT_EQ(records[1].at(8), ""); // nothing carried over from the first
}
