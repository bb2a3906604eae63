// The catalogue page parsers on small pages: what each cuts, drops and rewrites, the sorted MARC
// text, the grid values, and the pages that must not become records.
#include "core/cp949.h"
#include "core/string_helpers.h"
#include "core/isbn.h"
#include "core/text_helpers.h"
#include "harvest/model/catalogue_parsers.h"
#include "harvest/model/catalogue_search.h"
#include "harvest/model/sources/catalogues/page_tools.h"
#include "tests/support/print_to.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <map>
#include <cstring>
#include <gtest/gtest.h>

using namespace mossbank;

namespace {

// One row of the national library's page, each cell on a line of its own. The values go in with a
// single arg() call, so a "%" with a digit in the content is not taken for a place to fill.
QString nlkRow(const QString &tag, const QString &ind, const QString &content)
{
    return QStringLiteral("<tr>\n<td>%1</td>\n<td>%2</td>\n"
                          "<td style=\"word-break:break-all;word-wrap:break-word;text-align: left; \"><p>%3</p></td>\n</tr>\n")
        .arg(tag, ind, content);
}

// The rows are joined with + and not through arg(), which keeps their percent signs as they are.
// With no rows the result is a good table that is merely empty, a case the parser must tell from
// an error page.
QString nlkPage(const QString &rows)
{
    return QStringLiteral("<table><thead><tr>\n<th scope=\"col\">TAG</th>\n<th scope=\"col\">IND</th>\n"
                          "<th scope=\"col\" class=\"al_l\">내용</th>\n</tr>\n</thead>\n<tbody>\n") +
           rows + QStringLiteral("</tbody></table>");
}

// A data row of the engine several universities share. The last font element stays open and a ▲
// follows the content, and neither may reach the record.
QString engineData(const QString &tag, const QString &ind, const QString &content)
{
    return QStringLiteral("<tr>\n<td VALIGN=\"TOP\" ALIGN=\"center\" NOWRAP=\"center\"><font color=\"red\">%1</font></td>"
                          "<td valign=\"top\" nowrap><font color=\"blue\">%2</font></td><td><font color=\"#008080\">%3▲</td>\n</tr>\n")
        .arg(tag, ind, content);
}

// A control field has a blank reference where a data field has its indicators, and its content
// sits in a span with the ▲ in a font element of its own. Expected lines such as "007ta | %" have
// no indicator positions.
QString engineControl(const QString &tag, const QString &content)
{
    return QStringLiteral("<tr>\n<td VALIGN=\"TOP\" ALIGN=\"CENTER\" NOWRAP=\"TRUE\" width=\"40px\"><font color=\"red\">%1</font></td>"
                          "<td width=\"20px\">&nbsp;</td><td><span>%2<font color=\"#008080\">▲</font></span></td>\n</tr>\n")
        .arg(tag, content);
}

QString enginePage(const QString &rows)
{
    return QStringLiteral("<p>LDR</p>\n<table>\n") + rows + QStringLiteral("</table>");
}

// The leader given here says "cam", yet the expected texts start with "000nam a": the record gets
// a fixed leader line and not the page's own.
QString lcPage(const QString &fields)
{
    return QStringLiteral("<?xml version=\"1.0\"?><record xmlns=\"http://www.loc.gov/MARC21/slim\">"
                          "<leader>00000cam a2200000 a 4500</leader>") +
           fields + QStringLiteral("</record>");
}

// Holds three outcomes. Delivered comes with a record; not delivered with an error is a page that
// could not be read; not delivered without an error is a readable page that holds no record.
struct Built {
    bool delivered = false;
    QString error;
    CatalogueRecord record;
};

// Runs the two parsing steps of a source without any fetching: the page becomes field lines, and
// the lines become a record. Either step may throw. Only the parser's own error is turned into
// text; another exception would reach the test framework and fail the test.
Built build(Catalogue c, const QString &page)
{
    Built b;
    try {
        const CatalogueSource &source = catalogueSource(c);
        PageSteps never;
        b.delivered = buildCatalogueRecord(source, source.fieldLines(page, never), b.record);
    } catch (const CatalogueParseError &e) {
        b.error = e.reason();
    }
    return b;
}

struct ParseCase {
    const char *name;
    Catalogue catalogue;
    QString page;
    QStringList marcLines; // expected MARC text lines (without CR LF), empty when not delivered
    QString errorStart;    // expected failure reason start; "" when none
};

// In the MARC text "$" starts a subfield and "%" ends a field, so the same characters in the data
// have to change. The price "$15" becomes "＄15" and "100%" becomes "100％"; otherwise the price
// would read as a subfield 1 and the percent sign as the end of the field. The leader line alone
// has no closing "%".
TEST(CatalogueParsers, PagesBecomeSortedMarcText)
{
    // Rules that differ by source: the two national libraries widen "&" to "＆", while LC and
    // Myongji keep it. An LC 008 of 38 characters is filled with two blanks to 40. Fields are
    // sorted by their whole text, so of two 650s the one starting with 가 comes before 한 although
    // the page has them the other way round. A case with neither lines nor a reason stands for a
    // readable page without a record.
    const ParseCase cases[] = {
        {"national: rows of three cells, marks and entities", Catalogue::Nlk,
         nlkPage(nlkRow(QStringLiteral("245"), QStringLiteral("00"), QStringLiteral("▼a책 &amp; 100%▼d홍&lt;길&gt;동")) +
                 nlkRow(QStringLiteral("020"), QStringLiteral("&nbsp;&nbsp;"), QStringLiteral("▼a9788901234567▼c$15"))),
         {QStringLiteral("000nam a"), QStringLiteral("020  $a9788901234567$c＄15%"),
          QStringLiteral("24500$a책 ＆ 100％$d홍<길>동%")},
         QString()},
        {"national: a last row of tag and indicators without content fails naming it", Catalogue::Nlk,
         nlkPage(nlkRow(QStringLiteral("245"), QStringLiteral("00"), QStringLiteral("▼a책")) +
                 QStringLiteral("<tr>\n<td>650</td>\n<td>&nbsp;8</td>\n</tr>\n")),
         {}, QStringLiteral("행이 불완전함 (내용 셀 없음): 650")},
        {"children's: a last row of tag and indicators without content fails naming it", Catalogue::Nlcy,
         QStringLiteral("<th class=\"bd01th\" scope=\"col\">내용</th></tr></thead>\n<tbody>\n<tr>\n<td>245</td>\n<td>00</td>\n"
                        "<td class=\"ta_l\">▼a책</td>\n</tr>\n<tr>\n<td>260</td>\n<td>  </td>\n</tr>\n</tbody>"),
         {}, QStringLiteral("행이 불완전함 (내용 셀 없음): 260")},
        {"national: two 650s ordered by content, not page order", Catalogue::Nlk,
         nlkPage(nlkRow(QStringLiteral("650"), QStringLiteral("&nbsp;8"), QStringLiteral("▼a한국 소설")) +
                 nlkRow(QStringLiteral("245"), QStringLiteral("00"), QStringLiteral("▼a책")) +
                 nlkRow(QStringLiteral("650"), QStringLiteral("&nbsp;8"), QStringLiteral("▼a가족 소설"))),
         {QStringLiteral("000nam a"), QStringLiteral("24500$a책%"), QStringLiteral("650 8$a가족 소설%"),
          QStringLiteral("650 8$a한국 소설%")},
         QString()},
        {"national: no rows is no record, no error", Catalogue::Nlk, nlkPage(QString()), {}, QString()},
        {"national: an error page is no record", Catalogue::Nlk,
         QStringLiteral("<html><body>서비스 점검 중입니다</body></html>"), {}, QStringLiteral("시작 표시 없음")},
        {"children's: walked from content cells, ▲ ■ dropped", Catalogue::Nlcy,
         QStringLiteral("<th class=\"bd01th\" scope=\"col\">내용</th></tr></thead>\n<tbody>\n<tr>\n<td>001</td>\n<td></td>\n"
                        "<td class=\"ta_l\">KMO1■</td>\n</tr>\n<tr>\n<td>260</td>\n<td>  </td>\n"
                        "<td class=\"ta_l\">▼b가&amp;나 50%▲</td>\n</tr>\n<tr>\n<td>245</td>\n<td>00</td>\n"
                        "<td class=\"ta_l\">▼a책</td>\n</tr>\n</tbody>"),
         {QStringLiteral("000nam a"), QStringLiteral("001KMO1%"), QStringLiteral("24500$a책%"),
          QStringLiteral("260  $b가＆나 50％%")},
         QString()},
        {"LC: 008 padded, indicators blank, data marks guarded, & kept", Catalogue::Lc,
         lcPage(QStringLiteral("<controlfield tag=\"008\">12345678901234567890123456789012345678</controlfield>"
                               "<datafield tag=\"020\" ind1=\"\" ind2=\" \"><subfield code=\"a\">0306406152 (pbk.)</subfield>"
                               "<subfield code=\"c\">$12.95</subfield></datafield>"
                               "<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">Title</subfield></datafield>"
                               "<datafield tag=\"264\" ind1=\" \" ind2=\"1\"><subfield code=\"b\">Roe &amp; Sons 5%</subfield></datafield>")),
         {QStringLiteral("000nam a"), QStringLiteral("00812345678901234567890123456789012345678  %"),
          QStringLiteral("020  $a0306406152 (pbk.)$c＄12.95%"), QStringLiteral("24510$aTitle%"),
          QStringLiteral("264 1$bRoe & Sons 5％%")},
         QString()},
        {"LC: malformed XML", Catalogue::Lc, QStringLiteral("<record><datafield tag=\"245\"></record>"), {},
         QStringLiteral("XML Load error:")},
        {"open university: 008 restored, short tags lose blanks", Catalogue::Knou,
         QStringLiteral("<pre style=\"width:380px\">LDR 00000nam\n001 KN 01\n"
                        "008 200101s2020    ulk           000 f kor  \n245 10▼a책 $5 /▼d홍길동\n</pre>"),
         {QStringLiteral("000nam a"), QStringLiteral("001KN01%"),
          QStringLiteral("008200101s2020    ulk           000 f kor  %"), QStringLiteral("24510▼a책 ＄5 /▼d홍길동%")
              .replace(QStringLiteral("▼"), QStringLiteral("$"))},
         QString()},
        {"open university: a wrapped value continues its field, whatever its first characters", Catalogue::Knou,
         QStringLiteral("<pre style=\"width:380px\">\n001 KN01\n245 00▼a표본도서 :▼b\n1000가지 이야기 KNOU /▼d홍길동 지음\n"
                        "260   ▼a서울 :\n  ▼b한빛,▼c2020\n</pre>"),
         {QStringLiteral("000nam a"), QStringLiteral("001KN01%"), QStringLiteral("24500$a표본도서 :$b 1000가지 이야기 KNOU /$d홍길동 지음%"),
          QStringLiteral("260  $a서울 : ▼b한빛,▼c2020%").replace(QStringLiteral("▼"), QStringLiteral("$"))},
         QString()},
        {"open university: a line before the first field fails naming it", Catalogue::Knou,
         QStringLiteral("<pre style=\"width:380px\">\n1000가지 이야기\n245 00▼a책\n</pre>"), {},
         QStringLiteral("태그가 숫자가 아님: 1000가지 이야기")},
        {"open university: an empty line fails the parse", Catalogue::Knou,
         QStringLiteral("<pre style=\"width:380px\">\n001 A\n\n245 10▼a책\n</pre>"), {}, QStringLiteral("태그가 숫자가 아님")},
        {"Myongji: 020 blanks before g and :c go, other fields keep them", Catalogue::Myongji,
         enginePage(engineControl(QStringLiteral("007"), QStringLiteral("ta | ")) +
                    engineData(QStringLiteral("020"), QStringLiteral("  "), QStringLiteral("▼a9788901234567 ▼g03810 :▼c15000")) +
                    engineData(QStringLiteral("245"), QStringLiteral("00"), QStringLiteral("▼a책 &amp; 표 ▼g부록 :▼c$5"))),
         {QStringLiteral("000nam a"), QStringLiteral("007ta | %"), QStringLiteral("020  $a9788901234567$g03810:$c15000%"),
          QStringLiteral("24500$a책 & 표 $g부록 :$c＄5%")},
         QString()},
        {"Kyung Hee: a 007 row loses its blanks", Catalogue::KyungHee,
         enginePage(engineControl(QStringLiteral("007"), QStringLiteral("ta | ")) +
                    engineData(QStringLiteral("245"), QStringLiteral("00"), QStringLiteral("▼a책"))),
         {QStringLiteral("000nam a"), QStringLiteral("007ta|%"), QStringLiteral("24500$a책%")}, QString()},
        {"engine: only the leader row is no record", Catalogue::Kookmin,
         enginePage(engineControl(QStringLiteral("LDR"), QStringLiteral("00000nam"))),
         {}, QStringLiteral("리더만 있고")},
        {"Korea: blanks around marks tidied, 950 keeps its b blank", Catalogue::KoreaUniv,
         QStringLiteral("<table><tbody><tr>\n<th>LDR</th>\n<td></td>\n<td>x</td>\n</tr>\n<tr>\n\t\t<th>245</th>\n\t\t<td>00</td>\n"
                        "\t\t<td> ▼a 책 ▼b 부제 ▼d 홍길동</td>\n</tr>\n<tr>\n<th>950</th>\n<td>0 </td>\n<td>▼a 값 ▼b 15000</td>\n</tr>\n"
                        "</tbody></table>"),
         {QStringLiteral("000nam a"), QStringLiteral("245 00$a책$b부제$d홍길동%").replace(QStringLiteral("245 00"), QStringLiteral("24500")),
          QStringLiteral("9500 $a값 $b15000%")},
         QString()},
        {"Hanyang: upper-case rows, control indicators dropped", Catalogue::Hanyang,
         QStringLiteral("<TABLE><TBODY>\n<TR>\n<TH>001</TH>\n<TD></TD>\n<TD>HY1</TD></TR>\n<TR>\n<TH>020</TH>\n<TD></TD>\n"
                        "<TD>▼a 9788901234567 ▼c 15000</TD></TR>\n<TR>\n<TH>245</TH>\n<TD>00</TD>\n<TD>▼a 책</TD></TR>\n"
                        "</TBODY></TABLE>"),
         {QStringLiteral("000nam a"), QStringLiteral("001HY1%"), QStringLiteral("020  $a9788901234567$c15000%"),
          QStringLiteral("24500$a책%")},
         QString()},
        {"Hanyang: a row cut short fails", Catalogue::Hanyang,
         QStringLiteral("<TBODY>\n<TR>\n<TH>001</TH>\n<TD></TD>\n<TD>HY1</TD></TR>\n<TR>\n<TH>020</TH>\n</TBODY>"), {},
         QStringLiteral("행이 불완전함")},
        {"a tag that is no tag", Catalogue::Myongji,
         enginePage(engineData(QStringLiteral("<b>"), QStringLiteral("00"), QStringLiteral("▼a책"))), {},
         QStringLiteral("태그가 잘못됨")},
        {"Korea: a cell with markup left fails", Catalogue::KoreaUniv,
         QStringLiteral("<table><tbody>\n<tr>\n<th>LDR</th>\n<td></td>\n<td>x</td>\n</tr>\n<tr>\n<th>245</th>\n<td>00</td>\n"
                        "<td>▼a 1 &lt; 2 <b>굵게</b></td>\n</tr>\n</tbody>"),
         {}, QStringLiteral("모르는 표시가 남음")},
        {"Korea: a data \"&lt;\" arrives as \"<\" (the leader row is cut at its tag)", Catalogue::KoreaUniv,
         QStringLiteral("<table><tbody>\n<tr>\n<th>LDR</th>\n<td></td>\n<td>x</td>\n</tr>\n<tr>\n<th>245</th>\n<td>00</td>\n"
                        "<td>▼a 1 &lt; 2</td>\n</tr>\n</tbody>"),
         {QStringLiteral("000nam a"), QStringLiteral("24500$a1 < 2%")}, QString()},
        {"children's: cells without rows", Catalogue::Nlcy,
         QStringLiteral("<th class=\"bd01th\" scope=\"col\">내용</th></tr></thead>\n<tbody>\n<td>001</td>\n<td></td>\n"
                        "<td class=\"ta_l\">KMO1</td>\n</tbody>"),
         {}, QStringLiteral("행 표시 없음")},
        {"children's: a content cell of another class is read", Catalogue::Nlcy,
         QStringLiteral("<th class=\"bd01th\" scope=\"col\">내용</th></tr></thead>\n<tbody>\n<tr>\n<td>245</td>\n<td>00</td>\n"
                        "<td class=\"left\">▼a책</td>\n</tr>\n</tbody>"),
         {QStringLiteral("000nam a"), QStringLiteral("24500$a책%")}, QString()},
        {"children's: a table without rows is no record, no error", Catalogue::Nlcy,
         QStringLiteral("<th class=\"bd01th\" scope=\"col\">내용</th></tr></thead>\n<tbody>\n</tbody>"), {}, QString()},
        {"undecodable bytes", Catalogue::Nlk,
         nlkPage(nlkRow(QStringLiteral("245"), QStringLiteral("00"), QStringLiteral("▼a책\uFFFD"))), {},
         QStringLiteral("깨진 문자")},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Built b = build(c.catalogue, c.page);
        // startsWith("") holds for any text, so the second half is needed: an error must be there
        // exactly when the case names one.
        EXPECT_TRUE(b.error.startsWith(c.errorStart) && (c.errorStart.isEmpty() == b.error.isEmpty())) << b.error.toStdString();
        EXPECT_EQ(b.delivered, !c.marcLines.isEmpty());
        // The whole text is compared, so a field too many fails as surely as a wrong one. CR LF
        // also follows the last line.
        if (!c.marcLines.isEmpty())
            EXPECT_EQ(b.record.marc, c.marcLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }
}

// Checks how the columns are taken from the fields and how much of the closing punctuation goes on
// the way.
TEST(CatalogueParsers, GridValuesOfTheRecord)
{
    const Built nlk = build(Catalogue::Nlk,
                            nlkPage(nlkRow(QStringLiteral("020"), QStringLiteral("&nbsp;&nbsp;"), QStringLiteral("▼a9788901234567 :▼c15000")) +
                                    nlkRow(QStringLiteral("056"), QStringLiteral("&nbsp;&nbsp;"), QStringLiteral("▼a813.6▼26")) +
                                    nlkRow(QStringLiteral("082"), QStringLiteral("0&nbsp;"), QStringLiteral("▼a895.7")) +
                                    nlkRow(QStringLiteral("245"), QStringLiteral("00"), QStringLiteral("▼a작은 책 /▼d홍길동 지음")) +
                                    nlkRow(QStringLiteral("260"), QStringLiteral("&nbsp;&nbsp;"), QStringLiteral("▼a서울 :▼b한빛,▼c2020."))));
    ASSERT_TRUE(nlk.delivered) << nlk.error.toStdString();
    // The first seven columns are ISBN, title, author, publisher, year, KDC and the 082 number.
    // The marks before the next subfield are cut: "작은 책 /" loses its slash, "한빛," its comma, and
    // "2020." its full stop.
    EXPECT_EQ(nlk.record.cells().mid(0, 7),
              QStringList({QStringLiteral("9788901234567"), QStringLiteral("작은 책"), QStringLiteral("홍길동 지음"),
                           QStringLiteral("한빛"), QStringLiteral("2020"), QStringLiteral("813.6"), QStringLiteral("895.7")}));

    // The publisher comes from 264 here, as the record has no 260. A 056 is put in on purpose, so
    // that the empty KDC column below is shown to be a rule of the source and not a lack of data.
    const Built lc = build(Catalogue::Lc, lcPage(QStringLiteral(
        "<datafield tag=\"020\" ind1=\" \" ind2=\" \"><subfield code=\"a\">0306406152 (pbk.)</subfield></datafield>"
        "<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">Title /</subfield><subfield code=\"c\">by Jane Roe.</subfield></datafield>"
        "<datafield tag=\"264\" ind1=\" \" ind2=\"1\"><subfield code=\"b\">Roe,</subfield><subfield code=\"c\">2020.</subfield></datafield>"
        "<datafield tag=\"056\" ind1=\" \" ind2=\" \"><subfield code=\"a\">999</subfield></datafield>")));
    ASSERT_TRUE(lc.delivered) << lc.error.toStdString();
    // The ten-character number is shown in its thirteen-digit form, and the "(pbk.)" after it is
    // dropped.
    EXPECT_EQ(lc.record.isbn, Isbn10To13(QStringLiteral("0306406152")));
    EXPECT_EQ(lc.record.author, QStringLiteral("by Jane Roe."));
    EXPECT_EQ(lc.record.publisher, QStringLiteral("Roe"));
    EXPECT_EQ(lc.record.year, QStringLiteral("2020.")) << "only 260 $c is cut to its digits";
    EXPECT_EQ(lc.record.kdc, QString()) << "LC leaves the KDC column empty";
}

// A file that cannot be opened gives an empty string and no failure. Callers check for it, and one
// of them uses it to find out whether a record is kept as .html or .xml.
QString fixturePage(const QString &relative)
{
    QFile f(QStringLiteral(MOSSBANK_HARVEST_FIXTURES "/") + relative);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Each page shape as the catalogues serve it today and with its markup changed the ways sites
// change it: the record pages deliver, the changed ones fail with a reason (never "not found",
// never a record holding markup).
struct MarkupCase {
    const char *file;
    Catalogue catalogue;
    const char *reasonStart; // "" for a page that delivers
};
// Within a catalogue the order matters: the unchanged page is found as the first entry, and a
// changed page put before it would be compared with itself. A new catalogue needs its unchanged
// page and at least one page that is refused, or the registry test below fails.
const MarkupCase kMarkupCases[] = {
    {"catalogues/nlk_record.html", Catalogue::Nlk, ""},
    {"catalogues/nlcy_record.html", Catalogue::Nlcy, ""},
    {"catalogues/lc_record.xml", Catalogue::Lc, ""},
    {"catalogues/knou_record.html", Catalogue::Knou, ""},
    {"catalogues/mju_record.html", Catalogue::Myongji, ""},
    {"catalogues/kookmin_record.html", Catalogue::Kookmin, ""},
    {"catalogues/khu_record.html", Catalogue::KyungHee, ""},
    {"catalogues/korea_record.html", Catalogue::KoreaUniv, ""},
    {"catalogues/hanyang_record.html", Catalogue::Hanyang, ""},
    // A cell is read whatever its attributes: these give the record of the unchanged page.
    {"changed_markup/nlk_content_style_without_blanks.html", Catalogue::Nlk, ""},
    {"changed_markup/nlk_tag_cell_with_class.html", Catalogue::Nlk, ""},
    {"changed_markup/nlcy_content_cell_renamed.html", Catalogue::Nlcy, ""},
    {"changed_markup/korea_header_cell_with_scope.html", Catalogue::KoreaUniv, ""},
    {"changed_markup/hanyang_header_cell_with_class.html", Catalogue::Hanyang, ""},
    {"changed_markup/hanyang_content_cell_with_class.html", Catalogue::Hanyang, ""},
    // A row of tag and indicators without its content cell is no field.
    {"changed_markup/nlk_row_without_content.html", Catalogue::Nlk, "행이 불완전함 (내용 셀 없음): 260"},
    {"changed_markup/nlcy_row_without_content.html", Catalogue::Nlcy, "행이 불완전함 (내용 셀 없음): 260"},
    {"changed_markup/korea_row_without_content.html", Catalogue::KoreaUniv, "행이 불완전함 (내용 셀 없음): 260"},
    {"changed_markup/hanyang_row_without_content.html", Catalogue::Hanyang, "행이 불완전함 (내용 셀 없음): 260"},
    {"changed_markup/lc_record_element_renamed.xml", Catalogue::Lc, "XML Load error:"},
    {"changed_markup/knou_block_style_changed.html", Catalogue::Knou, "시작 표시 없음"},
    {"changed_markup/knou_tag_in_span.html", Catalogue::Knou, "모르는 표시가 남음"},
    {"changed_markup/mju_row_markers_changed.html", Catalogue::Myongji, ""},
    {"changed_markup/mju_control_marker_changed.html", Catalogue::Myongji, ""},
    {"changed_markup/kookmin_row_markers_changed.html", Catalogue::Kookmin, ""},
    {"changed_markup/khu_row_markers_changed.html", Catalogue::KyungHee, ""},
    {"changed_markup/mju_row_without_content.html", Catalogue::Myongji, "행이 불완전함 (내용 셀 없음): 260"},
    {"changed_markup/kookmin_row_without_content.html", Catalogue::Kookmin, "행이 불완전함 (내용 셀 없음): 260"},
    {"changed_markup/khu_row_without_content.html", Catalogue::KyungHee, "행이 불완전함 (내용 셀 없음): 260"},
};

TEST(CatalogueParsers, ChangedMarkupFailsLoudly)
{
    for (const MarkupCase &c : kMarkupCases) {
        SCOPED_TRACE(c.file);
        const QString page = fixturePage(QString::fromLatin1(c.file));
        // An empty page would fail to parse too and could be mistaken for a page that is rightly
        // refused.
        ASSERT_FALSE(page.isEmpty());
        const Built b = build(c.catalogue, page);
        // An empty reason asks for delivery. The remaining entries must fail, and with the reason
        // given.
        const QString want = QString::fromUtf8(c.reasonStart);
        if (want.isEmpty()) {
            EXPECT_TRUE(b.delivered) << b.error.toStdString();
            // A "<" in the text is taken for leftover markup. This holds only as long as no
            // fixture page has "&lt;" in its data, which would rightly arrive as "<".
            EXPECT_FALSE(b.record.marc.contains(QLatin1Char('<'))) << b.record.marc.toStdString();
            // The catalogue's unchanged page comes first in the table: a changed one gives its record.
            const auto plain = std::find_if(std::begin(kMarkupCases), std::end(kMarkupCases),
                                            [&](const MarkupCase &m) { return m.catalogue == c.catalogue; });
            EXPECT_EQ(b.record.marc, build(c.catalogue, fixturePage(QString::fromLatin1(plain->file))).record.marc);
        } else {
            EXPECT_FALSE(b.delivered) << b.record.marc.toStdString();
            // Only the start is compared, since a reason may go on with details of the row. Where
            // the table gives a tag after the colon, the tag is checked as well.
            EXPECT_TRUE(b.error.startsWith(want)) << b.error.toStdString();
        }
    }
}

// A catalogue in the registry without a page it delivers and a changed page it refuses would go
// untried by the test above.
TEST(CatalogueParsers, EverySourceHasRecordAndChangedPages)
{
    // Goes by the registry and not by the table, so a source that is registered but has no pages
    // shows up here.
    for (const CatalogueSource *source : catalogueSources()) {
        SCOPED_TRACE(source->info().source);
        int delivering = 0;
        int changed = 0;
        for (const MarkupCase &c : kMarkupCases) {
            if (c.catalogue != source->id())
                continue;
            // Tests the first character of the reason. A changed page that still delivers counts
            // as delivering, so it does not make up for a missing refused page.
            ++(*c.reasonStart ? changed : delivering);
        }
        EXPECT_GE(delivering, 1);
        EXPECT_GE(changed, 1);
    }
}

// Every registered catalogue's record page changed the ways audits and sites change pages: each
// attempt either delivers the very record of the unchanged page or fails with a reason; never a
// different record, never "not found" (only a search page says that, in the source's own words).
struct PageChange {
    const char *name;
    // Must return the page as it came when there is nothing to change; the test compares the two
    // to skip sources the change does not touch.
    std::function<QString(const QString &)> change;
    QStringList reasons; // the reasons a source may refuse it with (each a start)
    // What the reply claims to be, independent of the bytes sent. Together with the flag below it
    // makes a page whose declared character set is not the one it is written in.
    QByteArray contentType = "text/html; charset=utf-8";
    bool cp949 = false; // the page's bytes in EUC-KR (CP949)
};

// Takes the page by value and changes that copy. The replacement may use \1 and so on for the
// groups. Case is ignored, so one pattern reaches Hanyang's capital tags as well as the small ones
// of the others.
QString replacedAll(QString page, const char *pattern, const char *with)
{
    return page.replace(QRegularExpression(QString::fromUtf8(pattern), QRegularExpression::CaseInsensitiveOption),
                        QString::fromUtf8(with));
}

// Has to stand before the table that copies it, because the global objects of a file are
// initialised in the order they are written.
const QString kWrongCharset = QStringLiteral("한글을 담을 수 없는 문자 집합으로 온 페이지");

// The sources read their pages in different ways, so one change may be refused with different
// reasons, and each entry lists the accepted ones. The extra cell after the tag, for example,
// moves the indicators and the content one place along. Both character set entries accept a single
// reason, so that garbled text is not reported as a fault of the markup.
const PageChange kPageChanges[] = {
    {"one more cell on the tag line",
     [](const QString &p) {
         return replacedAll(p, R"((<t[dh][^>]*>\s*(?:<font[^>]*>)?)([0-9A-Z]{3})((?:</font>)?\s*</t[dh]>))",
                            "\\1\\2\\3<td>x</td>");
     },
     {"태그가 잘못됨", "행 표시 없음", "모르는 표시가 남음"}},
    {"minified: no line breaks between tags", [](const QString &p) { return replacedAll(p, R"(>\s+<)", "><"); },
     {"행 표시 없음", "태그가 잘못됨", "모르는 표시가 남음", "행이 불완전함"}},
    {"row cells as <div>",
     [](const QString &p) { return replacedAll(replacedAll(p, "<t[dh]( |>)", "<div\\1"), "</t[dh]>", "</div>"); },
     {"행 표시 없음", "시작 표시 없음", "모르는 표시가 남음"}},
    {"EUC-KR page served as ISO-8859-1", [](const QString &p) { return p; }, {kWrongCharset},
     "text/html; charset=iso-8859-1", true},
    // Marks as references: nothing but the character set tells this page from a good one.
    {"EUC-KR page served as ISO-8859-1, marks as references",
     [](const QString &p) { return QString(p).replace(QStringLiteral("▼"), QStringLiteral("&#x25BC;")); }, {kWrongCharset},
     "text/html; charset=iso-8859-1", true},
    // KNOU: lines without a mark are no field lines, but continuations of the one before.
    {"no subfield marks left", [](const QString &p) { return replacedAll(p, "▼.", ""); },
     {"데이터 필드에 식별기호가 없음", "245 필드가 없음"}},
    {"MARCXML subfield renamed subField", [](const QString &p) { return replacedAll(p, "subfield", "subField"); },
     {"XML Load error:datafield"}},
    {"MARCXML datafield and controlfield renamed",
     [](const QString &p) { return replacedAll(replacedAll(p, "datafield", "dataField"), "controlfield", "controlField"); },
     {"XML Load error:controlfield, datafield 요소 없음"}},
};

TEST(CatalogueAttempts, ChangedPagesNeverDeliverAnotherRecordNorReadAsNotFound)
{
    // Both maps need an entry for each registered source. The check in the loop stops the test for
    // a new one before at() could throw.
    const std::map<Catalogue, QString> prefixes = {
        {Catalogue::Nlk, "nlk"},       {Catalogue::Nlcy, "nlcy"},      {Catalogue::Lc, "lc"},
        {Catalogue::Knou, "knou"},     {Catalogue::Myongji, "mju"},    {Catalogue::Kookmin, "kookmin"},
        {Catalogue::KyungHee, "khu"},  {Catalogue::KoreaUniv, "korea"}, {Catalogue::Hanyang, "hanyang"}};
    // The book each record fixture is the record of.
    const std::map<Catalogue, QString> isbns = {
        {Catalogue::Nlk, "9788900000011"},     {Catalogue::Nlcy, "9788900000022"},    {Catalogue::Lc, "0123456789"},
        {Catalogue::Knou, "9788900000044"},    {Catalogue::Myongji, "9788900000055"}, {Catalogue::Kookmin, "9788900000066"},
        {Catalogue::KyungHee, "9788900000077"}, {Catalogue::KoreaUniv, "9788900000088"}, {Catalogue::Hanyang, "9788900000033"}};
    for (const CatalogueSource *source : catalogueSources()) {
        SCOPED_TRACE(source->info().source);
        ASSERT_TRUE(prefixes.count(source->id()));
        const QString prefix = QStringLiteral("catalogues/") + prefixes.at(source->id());
        const QString hit = fixturePage(prefix + QStringLiteral("_hit.html"));
        QString record = fixturePage(prefix + QStringLiteral("_record.html"));
        // LC's record is XML. For it the .html name finds no file and gives an empty page, which
        // leads to the second name.
        if (record.isEmpty())
            record = fixturePage(prefix + QStringLiteral("_record.xml"));
        ASSERT_FALSE(hit.isEmpty());
        ASSERT_FALSE(record.isEmpty());
        const auto attempt = [&](const QByteArray &body, const QByteArray &type) {
            int asked = 0;
            const CatalogueFetch fetch = [&](const HttpRequest &) {
                HttpReply reply;
                reply.status = 200;
                // The order of these two lines matters. The counter goes from 0 to 1 here, so the
                // next line sees 1 for the first request and sends the search page; later requests
                // get the page under test with its own content type. The search page is kept in
                // good UTF-8, so a failure comes from the record page.
                reply.contentType = asked++ == 0 ? QByteArray("text/html; charset=utf-8") : type;
                reply.body = asked == 1 ? hit.toUtf8() : body;
                return reply;
            };
            // Requests are answered by the function above, so the address given here serves only
            // to build them.
            return searchCatalogue(source->id(), QStringLiteral("http://127.0.0.1:9"), isbns.at(source->id()), fetch);
        };
        const AttemptOutcome plain = attempt(record.toUtf8(), "text/html; charset=utf-8");
        // The unchanged page must deliver first, or there would be nothing to compare the changed
        // ones with.
        ASSERT_EQ(plain.kind, AttemptOutcome::Delivered) << plain.reason.toStdString();
        int failed = 0;
        for (const PageChange &c : kPageChanges) {
            SCOPED_TRACE(c.name);
            const QString changed = c.change(record);
            // The two character set changes may return the page as it was and differ only in the
            // bytes sent, so an equal text does not excuse them.
            if (changed == record && !c.cp949)
                continue; // a page this change does not touch
            // ASCII has the same bytes in CP949 and UTF-8, while a Korean letter has two bytes in
            // the one and three in the other. The comparison below thus leaves out just those
            // pages on which the wrong character set could do no harm.
            const QByteArray body = c.cp949 ? cp949Encode(changed) : changed.toUtf8();
            if (body == record.toUtf8())
                continue; // no Korean to garble
            const AttemptOutcome out = attempt(body, c.contentType);
            // A damaged record page read as "not found" would tell the user that the library lacks
            // the book.
            EXPECT_NE(out.kind, AttemptOutcome::NotFound);
            if (out.kind == AttemptOutcome::Delivered) {
                EXPECT_EQ(out.record.marc, plain.record.marc);
            } else {
                // A failure must be one of those listed for the change; a new reason has to be
                // added to the table on purpose.
                const bool known = std::any_of(c.reasons.cbegin(), c.reasons.cend(),
                                               [&](const QString &r) { return out.reason.startsWith(r); });
                EXPECT_TRUE(known) << out.reason.toStdString();
            }
            // Adds 1 for a failed attempt and 0 otherwise.
            failed += out.kind == AttemptOutcome::Failed;
        }
        // Changes that do not touch a page are skipped, so without this count a source could pass
        // with nothing tried.
        EXPECT_GE(failed, 1) << "a source no change reaches";
    }
}

// A page of ASCII alone cannot be mojibake of Korean, whatever character set it names: the
// Library of Congress pages served as ISO-8859-1 are read as they are.
TEST(CatalogueAttempts, AsciiPagesInAnyCharacterSetAreRead)
{
    const QString hit = fixturePage(QStringLiteral("catalogues/lc_hit.html"));
    const QString record = fixturePage(QStringLiteral("catalogues/lc_record.xml"));
    ASSERT_FALSE(hit.isEmpty());
    ASSERT_FALSE(record.isEmpty());
    // Here both pages, the search page included, carry the type under test.
    const auto attempt = [&](const QByteArray &type) {
        int asked = 0;
        const CatalogueFetch fetch = [&](const HttpRequest &) {
            HttpReply reply;
            reply.status = 200;
            reply.contentType = type;
            // toLatin1() loses nothing as long as the fixtures are plain ASCII. The bytes are then
            // the same in both attempts, and only the declared character set differs.
            reply.body = asked++ == 0 ? hit.toLatin1() : record.toLatin1();
            return reply;
        };
        return searchCatalogue(Catalogue::Lc, QStringLiteral("http://127.0.0.1:9"), QStringLiteral("0123456789"), fetch);
    };
    const AttemptOutcome plain = attempt("text/html; charset=utf-8");
    ASSERT_EQ(plain.kind, AttemptOutcome::Delivered) << plain.reason.toStdString();
    const AttemptOutcome latin = attempt("text/html; charset=iso-8859-1");
    ASSERT_EQ(latin.kind, AttemptOutcome::Delivered) << latin.reason.toStdString();
    EXPECT_EQ(latin.record.marc, plain.record.marc);
}

// How each catalogue's record fixture holds its table: the table's own open and close markup, what
// starts a row, and how a tag stands in its row.
struct TableShape {
    // The texts below are searched for literally and with their case, so they must match the
    // fixture to the letter, as with Hanyang's capital tags.
    Catalogue catalogue;
    const char *prefix; // of the fixture files
    const char *open;
    const char *close;
    // A row's beginning is found by searching backwards for this text from the row's tag. The
    // lines of the KNOU block have no markup around them, so the line break takes its place.
    const char *rowStart;
    const char *isbn; // of the fixture's 020 $a
};
// The first entry must stay the national library: tests below take kShapes[0] and feed its search
// page to that source.
const TableShape kShapes[] = {
    {Catalogue::Nlk, "nlk", "<tbody>", "</tbody>", "<tr>", "9788900000011"},
    {Catalogue::Nlcy, "nlcy", "<tbody>", "</tbody>", "<tr>", "9788900000022"},
    {Catalogue::Lc, "lc", "<record xmlns=\"http://www.loc.gov/MARC21/slim\">", "</record>", "<datafield", "0123456789"},
    {Catalogue::Knou, "knou", "<pre style=\"width:380px\">", "</pre>", "\n", "9788900000044"},
    {Catalogue::Myongji, "mju", "<table>", "</table>", "<tr>", "9788900000055"},
    {Catalogue::Kookmin, "kookmin", "<table>", "</table>", "<tr>", "9788900000066"},
    {Catalogue::KyungHee, "khu", "<table>", "</table>", "<tr>", "9788900000077"},
    {Catalogue::KoreaUniv, "korea", "<tbody>", "</tbody>", "<tr>", "9788900000088"},
    {Catalogue::Hanyang, "hanyang", "<TBODY>", "</TBODY>", "<TR>", "9788900000033"},
};

struct FixtureRecord {
    // A reference and not a copy, so the shape has to live longer than this object; the entries of
    // the table above do.
    const TableShape &shape;
    QString hit, record;

    // A missing file leaves its text empty without a complaint here. Tests check the text or a
    // plain delivery before they rely on it.
    explicit FixtureRecord(const TableShape &s) : shape(s)
    {
        const QString prefix = QStringLiteral("catalogues/") + QLatin1String(s.prefix);
        hit = fixturePage(prefix + QStringLiteral("_hit.html"));
        record = fixturePage(prefix + (s.catalogue == Catalogue::Lc ? QStringLiteral("_record.xml") : QStringLiteral("_record.html")));
    }
    // Where the row of `tag` begins and where the next row begins.
    std::pair<qsizetype, qsizetype> row(const QString &tag) const
    {
        // A tag stands as an attribute in LC's XML, at the start of a line in the KNOU block, and
        // alone in a cell elsewhere. The 1 added for KNOU steps over the line break, so the
        // position is that of the tag itself.
        qsizetype at = -1;
        if (shape.catalogue == Catalogue::Lc)
            at = record.indexOf(QStringLiteral("tag=\"%1\"").arg(tag));
        else if (shape.catalogue == Catalogue::Knou)
            at = record.indexOf(QLatin1Char('\n') + tag + QLatin1Char(' ')) + 1;
        else
            at = record.indexOf(QRegularExpression(QStringLiteral(">\\s*%1\\s*<").arg(tag)));
        // A tag that is not found gives -1, or 0 for KNOU after the 1 is added; both fail here.
        EXPECT_GT(at, 0) << tag.toStdString();
        const QString marker = QString::fromUtf8(shape.rowStart);
        // With a line break as the marker, the break belongs to the line it ends. If the break
        // before the tag is at 99, the tag is at 100 and the row starts at 100; with the next
        // break at 140 the row ends at 141. Removing the range takes out one whole line.
        const qsizetype skip = marker == u"\n" ? 1 : 0;
        const qsizetype from = record.lastIndexOf(marker, at - skip) + skip;
        qsizetype to = record.indexOf(marker, at);
        // After the last row there is no further marker, or only one beyond the table, so the row
        // ends where the table closes.
        if (to < 0 || to > record.indexOf(QLatin1String(shape.close)))
            to = record.indexOf(QLatin1String(shape.close));
        else
            to += skip;
        return {from, to};
    }
    // The table closed and opened again at `at`.
    QString splitAt(qsizetype at) const
    {
        // Inserts into a copy; the fixture's own page is used again for the next split.
        return QString(record).insert(at, QLatin1String(shape.close) + QLatin1Char('\n') + QLatin1String(shape.open) + QLatin1Char('\n'));
    }
    // Another book's table (its 020 another ISBN) before this one's.
    QString otherTableFirst() const
    {
        // Both positions lie inside the table: just after its opening markup and just before its
        // closing one. The text between them is the rows alone.
        const qsizetype open = record.indexOf(QLatin1String(shape.open)) + qsizetype(strlen(shape.open));
        const qsizetype close = record.indexOf(QLatin1String(shape.close), open);
        const QString body = record.mid(open, close - open);
        QString other = body;
        // The replacement has the same form as the number it replaces, ten digits for LC and
        // thirteen for the others, so the two tables differ in the book and not in the way it is
        // written.
        other.replace(QLatin1String(shape.isbn), shape.catalogue == Catalogue::Lc ? QStringLiteral("0306406152")
                                                                                   : QStringLiteral("9788999999993"));
        // The rest of the page begins with the closing markup, which closes the second table; the
        // first one gets its own. The result is two complete tables, the other book's first.
        return record.left(open) + other + QLatin1String(shape.close) + QLatin1Char('\n') + QLatin1String(shape.open) +
               body + record.mid(close);
    }
    // Plays a whole attempt: the first request gets the search page, by default the fixture's, and
    // later ones the given record page. What was asked for is a parameter of its own, so a page
    // can be tried against another book.
    AttemptOutcome attempt(const QString &page, const QString &asked, const QString &searchPage = QString()) const
    {
        int asks = 0;
        const CatalogueFetch fetch = [&](const HttpRequest &) {
            HttpReply reply;
            reply.status = 200;
            reply.contentType = "text/html; charset=utf-8";
            reply.body = (asks++ == 0 ? (searchPage.isEmpty() ? hit : searchPage) : page).toUtf8();
            return reply;
        };
        return searchCatalogue(shape.catalogue, QStringLiteral("http://127.0.0.1:9"), asked, fetch);
    }
};

// The reason expected when rows follow the record's table. LC's document gives an XML error in
// that case.
const QString kRowsAfter = QStringLiteral("레코드 표 뒤에 행이 더 있음");

// The record is the asked book's: a record whose 020 names other ISBNs fails naming them; a page
// with another book's table before the asked one's fails (no table of it is delivered); a line
// without an ISBN, or a record without one in 020, is delivered unchecked.
TEST(CatalogueAttempts, DeliveredRecordIsTheAskedBooks)
{
    for (const TableShape &shape : kShapes) {
        SCOPED_TRACE(shape.prefix);
        const FixtureRecord f(shape);
        ASSERT_FALSE(f.record.isEmpty());
        // The reason names the record's ISBN as a key, so the expected text is made by the same
        // function and not taken from the spelling in the fixture.
        const QString own = IsbnMatchKey(QLatin1String(shape.isbn));
        const AttemptOutcome plain = f.attempt(f.record, QLatin1String(shape.isbn));
        ASSERT_EQ(plain.kind, AttemptOutcome::Delivered) << plain.reason.toStdString();
        // The hyphens change the text that is sent but not the book, so the comparison has to work
        // on keys: 978-8900000011 is still 9788900000011.
        const QString hyphened = shape.catalogue == Catalogue::Lc ? QStringLiteral("0-12-345678-9")
                                                                   : QString(QLatin1String(shape.isbn)).insert(3, u'-');
        EXPECT_EQ(f.attempt(f.record, hyphened).kind, AttemptOutcome::Delivered) << "the same book typed with a hyphen";

        // The same good page is refused when another book was asked, and the reason holds both
        // numbers, the asked one and the record's own.
        const AttemptOutcome other = f.attempt(f.record, QStringLiteral("9788912345679"));
        EXPECT_EQ(other.kind, AttemptOutcome::Failed);
        EXPECT_TRUE(other.reason.startsWith(QStringLiteral("요청한 ISBN(9788912345679)이 아닌"))) << other.reason.toStdString();
        EXPECT_TRUE(other.reason.contains(own)) << other.reason.toStdString();

        // A title is no ISBN, so there is nothing to compare the record with.
        const AttemptOutcome noIsbnAsked = f.attempt(f.record, QStringLiteral("표본도서"));
        EXPECT_EQ(noIsbnAsked.kind, AttemptOutcome::Delivered) << noIsbnAsked.reason.toStdString();
        // With its 020 row removed the record names no ISBN and is delivered even for a book that
        // is certainly another one. The check refuses a contradiction; it does not demand a proof.
        const auto [from, to] = f.row(QStringLiteral("020"));
        const AttemptOutcome no020 = f.attempt(QString(f.record).remove(from, to - from), QStringLiteral("9788912345679"));
        EXPECT_EQ(no020.kind, AttemptOutcome::Delivered) << no020.reason.toStdString();
        // Makes sure that the row was really cut out; a page still holding its 020 would make the
        // delivery above mean something else.
        EXPECT_FALSE(no020.record.marc.contains(QLatin1String("\r\n020"))) << no020.record.marc.toStdString();

        const AttemptOutcome twoTables = f.attempt(f.otherTableFirst(), QLatin1String(shape.isbn));
        EXPECT_EQ(twoTables.kind, AttemptOutcome::Failed);
        // Two tables in LC's form are two root elements, which is not well-formed XML, so the
        // parser refuses the document before any ISBN is compared.
        EXPECT_TRUE(twoTables.reason.startsWith(shape.catalogue == Catalogue::Lc ? QStringLiteral("XML Load error:") : kRowsAfter))
            << twoTables.reason.toStdString();

        // A page of hits that also carries the source's "none" words elsewhere is a hit.
        const QString none = fixturePage(QStringLiteral("catalogues/") + QLatin1String(shape.prefix) + QStringLiteral("_none.html"));
        ASSERT_FALSE(none.isEmpty());
        const AttemptOutcome both = f.attempt(f.record, QLatin1String(shape.isbn), f.hit + none);
        EXPECT_EQ(both.kind, AttemptOutcome::Delivered) << both.reason.toStdString();
    }
}

TEST(CatalogueAttempts, RecordIsbnsAreEvery020AAndZ)
{
    // One line holds two numbers: the hyphens and the word in brackets are stripped from $a, and
    // the ten-character $z with its X is converted. Full-width digits count as digits, and the
    // indicator in "0201" does not hide the tag. The 020 with only a price adds nothing, and the
    // number in 245 is ignored although it looks like an ISBN.
    EXPECT_EQ(recordIsbnKeys(QStringLiteral("000nam a\r\n020  $a978-89-01-23456-4 (세트)$g03810$z89-7190-090-X :$c15000%\r\n"
                                            "0201 $a９７８８９１２３４５６７９%\r\n020  $c12000%\r\n245 0$a9788900000011%\r\n")),
              QStringList({QStringLiteral("9788901234564"), Isbn10To13(QStringLiteral("897190090X")),
                           QStringLiteral("9788912345679")}));
    // A subfield with words only gives no key, and not an empty one.
    EXPECT_EQ(recordIsbnKeys(QStringLiteral("020  $a(세트)%\r\n")), QStringList());
}

// A record table split in two, before or after its 245, is never delivered as whole; a value that
// runs onto a next line is joined to its field with one blank on every source (an LC subfield's
// line break with the blanks around it is one blank).
TEST(CatalogueParsers, SplitTablesAndContinuedValues)
{
    for (const TableShape &shape : kShapes) {
        SCOPED_TRACE(shape.prefix);
        const FixtureRecord f(shape);
        const Built plain = build(shape.catalogue, f.record);
        ASSERT_TRUE(plain.delivered) << plain.error.toStdString();
        const auto [from, to] = f.row(QStringLiteral("245"));
        // The first split leaves the opening table without a title. The second leaves it with one,
        // so that it looks complete in itself and only the rows after the table give it away.
        for (const qsizetype at : {from, to}) {
            const Built split = build(shape.catalogue, f.splitAt(at));
            EXPECT_FALSE(split.delivered) << split.record.marc.toStdString();
            EXPECT_TRUE(split.error.startsWith(shape.catalogue == Catalogue::Lc ? QStringLiteral("XML Load error:") : kRowsAfter))
                << split.error.toStdString();
        }
        // "표본도서 <source>" broken at its blank.
        const qsizetype blank = f.record.indexOf(QStringLiteral("표본도서 "), from);
        // "표본도서" has four characters and "Sample" six, so adding 4 or 6 gives the place of the
        // blank. Each source uses only one of the two positions.
        const qsizetype lcBlank = f.record.indexOf(QStringLiteral("Sample book"), from);
        QString continued = f.record;
        if (shape.catalogue == Catalogue::Lc)
            continued.replace(lcBlank + 6, 1, QStringLiteral("\r\n"));
        else
            continued.replace(blank + 4, 1, QStringLiteral("\n"));
        // The line break replaced the blank, so the reader has to put one back, or the two words
        // would run together.
        const Built joined = build(shape.catalogue, continued);
        ASSERT_TRUE(joined.delivered) << joined.error.toStdString();
        EXPECT_EQ(joined.record.marc, plain.record.marc);
        // The break before the blank: the continuation begins with it, and still one blank joins.
        QString blankKept = f.record;
        blankKept.insert(shape.catalogue == Catalogue::Lc ? lcBlank + 6 : blank + 4, QStringLiteral("\r\n"));
        // Here the blank is still there after the break. Joining with another one would give two
        // and a text that differs from the plain record.
        const Built kept = build(shape.catalogue, blankKept);
        ASSERT_TRUE(kept.delivered) << kept.error.toStdString();
        EXPECT_EQ(kept.record.marc, plain.record.marc);
    }
}

// The MARC separators and other control characters in a cell, from a character reference or raw,
// fail the record on every HTML source; LC subfields without their code and data fields without
// their indicator attributes fail too.
TEST(CatalogueParsers, ControlCharactersAndRenamedAttributesFail)
{
    for (const TableShape &shape : kShapes) {
        if (shape.catalogue == Catalogue::Lc)
            continue;
        SCOPED_TRACE(shape.prefix);
        const FixtureRecord f(shape);
        // In MARC exchange files 1F starts a subfield, 1E ends a field and 1D ends a record, so a
        // decoded one would add structure the page does not have. They are written in hexadecimal,
        // in decimal and with many leading zeros, since all of these are the same character. 2028
        // and 8233 (hexadecimal 2029) are the Unicode line and paragraph separators.
        for (const char *mark : {"&#x1F;b", "&#x1E;", "&#x1D;", "&#31;", "\x01", "&#000000000000031;", "&#x00000000001E;",
                                 "&#x2028;", "&#8233;"}) {
            SCOPED_TRACE(mark);
            // The mark is put in the middle of the title word, so no trimming at the ends can take
            // it away before it is noticed.
            const Built b = build(shape.catalogue, QString(f.record).replace(QStringLiteral("표본도서"),
                                                                             QStringLiteral("표본") + QLatin1String(mark) + QStringLiteral("도서")));
            EXPECT_FALSE(b.delivered) << b.record.marc.toStdString();
            EXPECT_TRUE(b.error.startsWith(QStringLiteral("제어 문자가 있음"))) << b.error.toStdString();
        }
    }
    const QString lc = fixturePage(QStringLiteral("catalogues/lc_record.xml"));
    // The first three take away an attribute throughout the document, and the last leaves the code
    // there but empty. The XML stays well-formed in each case, so the refusal has to come from the
    // check on the data fields.
    const std::pair<const char *, const char *> renamed[] = {
        {"code=", "kode="}, {"ind1=", "i1="}, {"ind2=", "i2="}, {"code=\"a\"", "code=\"\""}};
    for (const auto &[from, to] : renamed) {
        SCOPED_TRACE(to);
        const Built b = build(Catalogue::Lc, QString(lc).replace(QLatin1String(from), QLatin1String(to)));
        EXPECT_FALSE(b.delivered) << b.record.marc.toStdString();
        EXPECT_TRUE(b.error.startsWith(QStringLiteral("XML Load error:datafield"))) << b.error.toStdString();
    }
    // A page that reads without trouble is still no record when its title field is missing.
    const Built no245 = build(Catalogue::Nlk, nlkPage(nlkRow(QStringLiteral("650"), QStringLiteral("&nbsp;8"), QStringLiteral("▼a소설"))));
    EXPECT_TRUE(no245.error.startsWith(QStringLiteral("245 필드가 없음"))) << no245.error.toStdString();
}

// A cell is read whatever its attributes on the sources of row tables: a row whose cells carry
// attributes is a field like any other, never passed over; a row of tag and indicators without its
// content cannot be read as a field and fails the attempt naming it.
TEST(CatalogueParsers, CellsAreReadWhateverTheirAttributes)
{
    for (const TableShape &shape : kShapes) {
        if (shape.catalogue == Catalogue::Lc || shape.catalogue == Catalogue::Knou)
            continue; // no cells: a document and a block of lines
        SCOPED_TRACE(shape.prefix);
        const FixtureRecord f(shape);
        const Built plain = build(shape.catalogue, f.record);
        ASSERT_TRUE(plain.delivered) << plain.error.toStdString();
        // The comparison below relies on the 260 being in the record; if it were missing from the
        // start, losing the changed row would go unnoticed.
        ASSERT_TRUE(plain.record.marc.contains(QLatin1String("\r\n260"))) << plain.record.marc.toStdString();
        const auto [from, to] = f.row(QStringLiteral("260"));
        const QString row = f.record.mid(from, to - from);
        // The word boundary keeps <thead> from being taken for a <th> cell.
        static const QRegularExpression cellOpen(QStringLiteral("<(t[dh])\\b"), QRegularExpression::CaseInsensitiveOption);
        // Each variant means the same table to a browser. In the first, a cell that already has
        // the class "ta_l" gets one joined class attribute, as an element may not have two.
        const std::pair<const char *, QString> rows[] = {
            {"a class before the cell's own", QString(row).replace(cellOpen, QStringLiteral("<\\1 class=\"on\"")).replace(
                                                   QStringLiteral("class=\"on\" class=\"ta_l\""), QStringLiteral("class=\"ta_l on\""))},
            {"a scope on every cell", QString(row).replace(cellOpen, QStringLiteral("<\\1 scope=\"row\""))},
            {"the row's own attribute, cells in capitals", QString(row)
                                                                .replace(QRegularExpression(QStringLiteral("<tr>"), QRegularExpression::CaseInsensitiveOption),
                                                                         QStringLiteral("<TR class=\"odd\">"))
                                                                .replace(QStringLiteral("<td"), QStringLiteral("<TD"))
                                                                .replace(QStringLiteral("</td>"), QStringLiteral("</TD>"))},
        };
        for (const auto &[name, changed] : rows) {
            SCOPED_TRACE(name);
            // A pattern that matched nothing would leave the row as it was and the test would
            // prove nothing.
            ASSERT_NE(changed, row);
            const Built b = build(shape.catalogue, QString(f.record).replace(from, to - from, changed));
            ASSERT_TRUE(b.delivered) << b.error.toStdString();
            // Delivery alone is not enough: a row passed over would also deliver, with the 260
            // missing.
            EXPECT_EQ(b.record.marc, plain.record.marc);
        }
        // The row's last cell left out: its tag and indicators stay.
        const qsizetype lastCell = row.lastIndexOf(QRegularExpression(QStringLiteral("<td"), QRegularExpression::CaseInsensitiveOption));
        // The 5 is the length of "</td>", so the cut takes the closing tag too and leaves a row
        // that is well-formed but one cell short.
        const qsizetype cellEnd = row.indexOf(QRegularExpression(QStringLiteral("</td>"), QRegularExpression::CaseInsensitiveOption), lastCell) + 5;
        const QString cut = QString(row).remove(lastCell, cellEnd - lastCell);
        const Built b = build(shape.catalogue, QString(f.record).replace(from, to - from, cut));
        EXPECT_FALSE(b.delivered) << b.record.marc.toStdString();
        // The tag has to be in the reason, so that the user can see which row of the page was cut
        // short.
        EXPECT_TRUE(b.error.startsWith(QStringLiteral("행이 불완전함")) && b.error.contains(QLatin1String("260")))
            << b.error.toStdString();
    }
}

// The ISBN column shows the book's key of 020 $a, or the subfield whole where it holds none: never
// the record model's cut at the first hyphen or blank.
TEST(CatalogueParsers, IsbnColumnIsTheKeyOrTheWholeSubfield)
{
    // Turning ten characters into thirteen needs a new check digit. For 89-00000-01-2 the twelve
    // digits 978890000001 weigh 9+21+8+24+9+3 = 74, so the last digit becomes 6 in place of 2. The
    // last case holds no number and is shown as it is.
    const std::pair<const char *, const char *> cases[] = {
        {"89-00000-01-2", "9788900000016"},
        {"0-12-345678-9", "9780123456786"},
        {"ISBN 9788900000016 (제1권)", "9788900000016"},
        {"978-89-00000-01-6 :", "9788900000016"},
        {"ISBN미상", "ISBN미상"},
    };
    for (const auto &[text, shown] : cases) {
        SCOPED_TRACE(text);
        const QString value = QString::fromUtf8(text);
        // The same subfield is tried through an HTML source and through LC's XML, since the column
        // must follow one rule for both.
        const Built nlk = build(Catalogue::Nlk, nlkPage(nlkRow(QStringLiteral("020"), QStringLiteral("&nbsp;&nbsp;"),
                                                               QStringLiteral("▼a") + value + QStringLiteral("▼c15000")) +
                                                        nlkRow(QStringLiteral("245"), QStringLiteral("00"), QStringLiteral("▼a책"))));
        ASSERT_TRUE(nlk.delivered) << nlk.error.toStdString();
        EXPECT_EQ(nlk.record.isbn, QString::fromUtf8(shown));
        const Built lc = build(Catalogue::Lc, lcPage(QStringLiteral(
            "<datafield tag=\"020\" ind1=\" \" ind2=\" \"><subfield code=\"a\">%1</subfield></datafield>"
            "<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">Title</subfield></datafield>").arg(value)));
        ASSERT_TRUE(lc.delivered) << lc.error.toStdString();
        EXPECT_EQ(lc.record.isbn, QString::fromUtf8(shown));
    }
}

// A record page whose 020 holds 100,000 ISBNs (1.7 MB): the attempt reads it whole in linear time
// and tells the asked book among them; a stop asked partway through ends the attempt there, no
// record, the rest unread (the stop is asked no more).
QString manyIsbnsPage(int count, const QString &asked)
{
    // The wanted number goes into $a and the generated ones into $z, so the column shows the first
    // while the search for the asked book has to go through the rest.
    QString content = QStringLiteral("▼a") + asked;
    // Each round adds 15 characters, a mark, its code and 13 digits, so 16 to a number leaves room
    // for the surroundings and the text does not have to grow again and again.
    content.reserve(count * 16);
    for (int i = 0; i < count; ++i) {
        // Seven digits with leading zeros keep the length at twelve for counts up to ten million.
        QString twelve = QStringLiteral("97911%1").arg(i, 7, 10, QLatin1Char('0'));
        // The ISBN-13 check digit: weights 1 and 3 in turn, then what is missing to the next ten.
        // For i = 0 the sum is 9+21+9+3+1 = 43, which gives 7 and 9791100000007; for i = 1 it is
        // 46 and gives 4. The outer remainder turns a 10 into 0. The test below expects these two
        // numbers in the reason.
        int sum = 0;
        for (int d = 0; d < 12; ++d)
            sum += (twelve.at(d).unicode() - u'0') * (d % 2 ? 3 : 1);
        content += QStringLiteral("▼z") + twelve + QString::number((10 - sum % 10) % 10);
    }
    return nlkPage(nlkRow(QStringLiteral("020"), QStringLiteral("&nbsp;&nbsp;"), content) +
                   nlkRow(QStringLiteral("245"), QStringLiteral("00"), QStringLiteral("▼a표본도서")));
}

TEST(CatalogueAttempts, APageOfManyIsbnsIsReadOnceAndStopsWhereAsked)
{
    // Only the search page of this fixture is used; the record page is the generated one.
    const FixtureRecord f(kShapes[0]);
    const QString page = manyIsbnsPage(100000, QStringLiteral("9788900000016"));
    const auto attempt = [&](const QString &asked, const CatalogueStop &stopped) {
        int fetches = 0;
        const CatalogueFetch fetch = [&](const HttpRequest &) {
            HttpReply reply;
            reply.status = 200;
            reply.contentType = "text/html; charset=utf-8";
            reply.body = (fetches++ == 0 ? f.hit : page).toUtf8();
            return reply;
        };
        return searchCatalogue(Catalogue::Nlk, QStringLiteral("http://127.0.0.1:9"), asked, fetch, stopped);
    };
    int asks = 0;
    // The stop counts how often it is asked and does not become true, as the counter stays above
    // 0. The asked number is the $z made for i = 9999, so the match is not the first ISBN of the
    // record.
    const AttemptOutcome whole = attempt(QStringLiteral("9791100099995"), [&] { return ++asks < 0; });
    ASSERT_EQ(whole.kind, AttemptOutcome::Delivered) << whole.reason.toStdString();
    // The column shows $a although the book was recognised by a $z.
    EXPECT_EQ(whole.record.isbn, QStringLiteral("9788900000016"));
    const int wholeAsks = asks;
    // A stop asked only between the requests would come to a handful of calls. More than 40 shows
    // that long loops ask it too, which is what lets a large page be left quickly.
    EXPECT_GT(wholeAsks, 40) << "the stop is asked inside the passes over the page";

    // Another book asked: the keys are named in the record's order.
    const AttemptOutcome other = attempt(QStringLiteral("9788912345679"), {});
    EXPECT_EQ(other.kind, AttemptOutcome::Failed);
    EXPECT_TRUE(other.reason.contains(QStringLiteral("020의 ISBN 9788900000016, 9791100000007, 9791100000014")))
        << other.reason.toStdString();

    // The points are taken from the count of the full run, so that they fall early, in the middle
    // and at the very end of the work, however many passes there are.
    for (const int stopAt : {3, wholeAsks / 4, wholeAsks / 2, wholeAsks - 1}) {
        SCOPED_TRACE(stopAt);
        asks = 0;
        // Once reached, the stop stays true, as a closed window would.
        const AttemptOutcome stopped = attempt(QStringLiteral("9788900000016"), [&] { return ++asks >= stopAt; });
        EXPECT_EQ(stopped.kind, AttemptOutcome::Failed);
        EXPECT_EQ(stopped.reason, catalogueStoppedReason());
        EXPECT_TRUE(stopped.record.marc.isEmpty());
        // The count stands still at the moment of the stop. A later pass that asked again would
        // raise it.
        EXPECT_EQ(asks, stopAt) << "nothing more read after the stop";
    }
}

TEST(CatalogueAttempts, RecordIsbnKeysKeepTheirOrderLeavingRepeatsOut)
{
    QString marc = QStringLiteral("000nam a\r\n020  ");
    QStringList expected;
    for (int i = 0; i < 50000; ++i) {
        // 7 and 50000 have no common factor, so i * 7 % 50000 goes through each number below 50000
        // once, but not in rising order: 0, 7, 14 and so on, then round again. A result that was
        // sorted on the way would differ from the expected list.
        const QString key = Isbn10To13(QStringLiteral("89%1").arg(i * 7 % 50000, 7, 10, QLatin1Char('0')) + QLatin1Char('0'));
        marc += QStringLiteral("$a") + key + QStringLiteral("$z") + key; // each twice
        expected << key;
    }
    // Repeats the first key once more at the far end, so that leaving out only neighbouring
    // repeats is not enough.
    marc += QStringLiteral("$a") + expected.first() + QStringLiteral("%\r\n");
    EXPECT_EQ(recordIsbnKeys(marc), expected);
}

// A close of the window during an attempt: the page read is not parsed and nothing more is asked.
TEST(CatalogueAttempts, StoppedAttemptAsksAndReadsNoMore)
{
    // The search page is a real hit, which would lead to a second request if the attempt went on.
    const FixtureRecord f(kShapes[0]);
    int asks = 0;
    bool stop = false;
    const CatalogueFetch fetch = [&](const HttpRequest &) {
        ++asks;
        stop = true; // the close came while this page was on its way
        HttpReply reply;
        reply.status = 200;
        reply.contentType = "text/html; charset=utf-8";
        reply.body = f.hit.toUtf8();
        return reply;
    };
    // The stop is false when the attempt begins and turns true inside the first fetch, so it has
    // to be asked again after the reply and before the page is read.
    const AttemptOutcome out = searchCatalogue(Catalogue::Nlk, QStringLiteral("http://127.0.0.1:9"),
                                               QStringLiteral("9788900000011"), fetch, [&] { return stop; });
    EXPECT_EQ(out.kind, AttemptOutcome::Failed);
    EXPECT_EQ(out.reason, catalogueStoppedReason());
    EXPECT_EQ(asks, 1);
}

TEST(HtmlEntities, NamedNumericAndUnknown)
{
    // Decoding goes over the text once: "&amp;amp;" gives "&amp;" and not "&". Leading zeros do
    // not matter, so 44032 and AC01 give two neighbouring Korean syllables. What is no proper
    // reference stays as written: an unknown name, a number without its semicolon, and 1114112,
    // the first value past the end of Unicode.
    const std::pair<const char *, const char *> cases[] = {
        {"a&amp;b", "a&b"},
        {"&lt;td&gt;", "<td>"},
        {"x&nbsp;y", "x y"},
        {"&#65;&#x42;&#X43;", "ABC"},
        {"&middot;&quot;", "\u00B7\""},
        {"&unknown; & &#xZZ; &", "&unknown; & &#xZZ; &"},
        {"&amp;amp;", "&amp;"},
        {"&#0000000044032;&#x00000000000AC01;", "가각"},
        {"&#00000000000000000000000000000000065", "&#00000000000000000000000000000000065"},
        {"&#0000000000001114112;", "&#0000000000001114112;"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(DecodeHtmlEntities(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

} // namespace

namespace {

// One attempt with pages handed out by a fake fetch: what is asked and what comes of it.
struct AttemptCase {
    const char *name;
    Catalogue catalogue;
    QString searchPage;
    AttemptOutcome::Kind kind;
    QString reasonStart;
    QString secondUrl; // the record request expected after the base ("" when none)
};

TEST(CatalogueAttempts, KeysAreCheckedBeforeTheRecordIsAsked)
{
    // The base has a path of its own, so the record addresses below also show that a link starting
    // with "/" is put after the whole base and does not replace its path.
    const QString base = QStringLiteral("http://127.0.0.1:9/x");
    // A key that passes its check leads to a second request, and the case then fails on that
    // page's content. A bad key fails earlier, with its own reason and no second address. "12 34"
    // is refused for its blank, while 1234 ends at the quote.
    const AttemptCase cases[] = {
        {"national: zero total", Catalogue::Nlk, QStringLiteral("(총 <span id=\"searchResultTotalView\">0</span>건)"),
         AttemptOutcome::NotFound, QString(), QString()},
        {"national: empty key", Catalogue::Nlk, QStringLiteral("vdkvgwkey=&colltype=x"), AttemptOutcome::Failed,
         QStringLiteral("레코드 키가 잘못됨"), QString()},
        {"national: key swallowed markup", Catalogue::Nlk, QStringLiteral("vdkvgwkey=A\"><b>x&colltype="),
         AttemptOutcome::Failed, QStringLiteral("레코드 키가 잘못됨"), QString()},
        {"national: marker missing", Catalogue::Nlk, QStringLiteral("<html>점검</html>"), AttemptOutcome::Failed,
         QStringLiteral("레코드 키 표시 없음"), QString()},
        {"Kookmin: a blank in the cid", Catalogue::Kookmin, QStringLiteral("DetailView.ax?sid=1&amp;cid=12 34\" x"),
         AttemptOutcome::Failed, QStringLiteral("레코드 키가 잘못됨"), QString()},
        {"Kookmin: the cid up to quote and blank", Catalogue::Kookmin, QStringLiteral("DetailView.ax?sid=1&amp;cid=1234\" x"),
         AttemptOutcome::Failed, QStringLiteral("시작 표시 없음"), QStringLiteral("/search/DisplayMetaData.axa?cid=1234")},
        {"Hanyang: a link without digits", Catalogue::Hanyang, QStringLiteral("<a href=\"/search/detail/CAT?mainLink"),
         AttemptOutcome::Failed, QStringLiteral("레코드 키가 잘못됨"), QString()},
        {"children's: key and database code", Catalogue::Nlcy, QStringLiteral("javascript:fnDetail('K 1', 'DAN');\">"),
         AttemptOutcome::Failed, QStringLiteral("레코드 키가 잘못됨"), QString()},
        {"children's: record popup asked", Catalogue::Nlcy, QStringLiteral("javascript:fnDetail('K1', 'DAN');\">"),
         AttemptOutcome::Failed, QStringLiteral("시작 표시 없음"), QStringLiteral("/search/pop/marcPop.do?recKey=K1&offerDbcode1s=DAN")},
        {"LC: relative address after the base, entities decoded", Catalogue::Lc,
         QStringLiteral("MARCXML version of this record\" href=\"/vwebv/x.do?a=1&amp;b=2\">MARCXML Record</a>"),
         AttemptOutcome::Failed, QStringLiteral("XML Load error:"), QStringLiteral("/vwebv/x.do?a=1&b=2")},
        {"LC: no hits", Catalogue::Lc, QStringLiteral("Your search found no results."), AttemptOutcome::NotFound, QString(),
         QString()},
    };
    for (const AttemptCase &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList asked;
        const CatalogueFetch fetch = [&](const HttpRequest &r) {
            asked << r.url;
            HttpReply reply;
            reply.status = 200;
            // The address was added to the list just before, so a size of 1 means the search
            // request. Any later one gets a page without a record.
            reply.body = (asked.size() == 1 ? c.searchPage : QStringLiteral("<html>nothing</html>")).toUtf8();
            reply.contentType = "text/html; charset=utf-8";
            return reply;
        };
        const AttemptOutcome out = searchCatalogue(c.catalogue, base, QStringLiteral("9788901234567"), fetch);
        EXPECT_EQ(out.kind, c.kind);
        // An empty expectation asks for an empty reason, as for a book that was not found; it does
        // not mean that the reason is left unchecked.
        EXPECT_TRUE(c.reasonStart.isEmpty() ? out.reason.isEmpty() : out.reason.startsWith(c.reasonStart)) << out.reason.toStdString();
        // Has to stop the test on a mismatch, because the second address is read from the list
        // below.
        ASSERT_EQ(asked.size(), c.secondUrl.isEmpty() ? 1 : 2);
        EXPECT_TRUE(asked.first().startsWith(base));
        if (!c.secondUrl.isEmpty())
            EXPECT_EQ(asked.at(1), base + c.secondUrl);
    }
}

TEST(CatalogueAttempts, HanyangSendsNoFragmentAndFixedTextStays)
{
    const QString base = QStringLiteral("http://h");
    // A raw "#" would start a fragment, which is not sent to a server, so the search would lose
    // everything after it; it goes out as %23 and the blank as %20.
    EXPECT_EQ(catalogueSearchAddress(Catalogue::Hanyang, base, QStringLiteral("97889 #1")),
              QStringLiteral("http://h/search/tot/result?st=FRNT&si=6&q=97889%20%231"));
    // The colons and the equals sign inside values are escaped, while those of the query itself
    // stay. Only the start is compared, so what follows "rl=" is left open.
    EXPECT_TRUE(catalogueSearchAddress(Catalogue::KyungHee, base, QStringLiteral("1")).startsWith(
        QStringLiteral("http://h/search/Search.Result.ax?sid=1&q=ISBN%3A1%3A1&eq=&mf=true&qt=ISBN%3D1&qf=1&rl=")));
}

} // namespace

namespace {

// The blanks rule as the pages were first tidied: a replace and a trim per code.
QString subfieldBlanksOneCodeAtATime(QString content, const QString &tag)
{
    const QString mark = QString(catalogue_pages::kMark);
    // One replace takes one blank after a code and no more: "▼a  책" keeps the second of its two
    // blanks. The trim after each step removes those at the ends.
    for (QChar code : QStringLiteral("abcde2fghjnptxz")) {
        content.replace(mark + code + QLatin1Char(' '), mark + code);
        content = StrTrim(QStringView(content));
    }
    // The code a is not in this list, so a blank before a ▼a in the middle of a cell stays. The
    // code b is handled on its own below.
    for (QChar code : QStringLiteral("cde2fghjnptxz")) {
        content.replace(QLatin1Char(' ') + mark + code, mark + code);
        content = StrTrim(QStringView(content));
    }
    // In a 950 the blank before ▼b belongs to the value and is kept, as the Korea case above
    // expects.
    if (tag != QLatin1String("950")) {
        content.replace(QLatin1Char(' ') + mark + QLatin1Char('b'), mark + QLatin1Char('b'));
        content = StrTrim(QStringView(content));
    }
    return content;
}

} // namespace

// Runs of blanks, marks at both ends, codes with and without a rule, 950 and other tags.
TEST(CatalogueParsers, SubfieldBlanksGoAsOneReplacePerCodeTookThem)
{
    // Marks are three of the fifteen characters and blanks with the tab another three, so random
    // cells often have them side by side. The q and the X have no rule and must come through with
    // their blanks.
    const QString alphabet = QStringLiteral("▼▼▼  \tabcgz2qX가");
    // The fixed seed makes the same cells on each run, so a failure can be repeated.
    QRandomGenerator random(66);
    for (int n = 0; n < 20000; ++n) {
        QString cell;
        // The upper bound is not reached, so the lengths go from 0 to 13 and empty cells are among
        // them.
        const int length = int(random.bounded(14));
        for (int i = 0; i < length; ++i)
            cell += alphabet.at(int(random.bounded(int(alphabet.size()))));
        // Each cell is tried under both tags, because the rule for ▼b depends on the tag.
        for (const QString tag : {QStringLiteral("245"), QStringLiteral("950")})
            ASSERT_EQ(catalogue_pages::tidySubfieldBlanks(cell, tag), subfieldBlanksOneCodeAtATime(cell, tag))
                << "cell \"" << cell.toStdString() << "\" tag " << tag.toStdString();
    }
    // A fixed example besides the comparison: the blanks at both ends go, one of the two after ▼a
    // goes and the other stays, and those around ▼b and ▼d go.
    EXPECT_EQ(catalogue_pages::tidySubfieldBlanks(QStringLiteral(" ▼a  표본 ▼b 부제 ▼d 지은이 "), QStringLiteral("245")),
              QStringLiteral("▼a 표본▼b부제▼d지은이"));
}
