// Book texts cut from bookstore pages: each kind's markers and cleaning on small pages, the line
// filter, entities, missing markers, entries and the file encodings.
#include "harvest/model/book_text_extractor.h"

#include <gtest/gtest.h>

using namespace mossbank;

namespace {

// Each argument lands between its kind's start and end markers, always in the order contents,
// introduction, review. An empty argument still leaves its marker pair in place, so a test can
// fill one block and leave the others present but empty.
QString kyoboPage(const QString &contents, const QString &intro, const QString &review)
{
    return QStringLiteral("<html><body>\n<!-- *** s:목차 *** -->") + contents + QStringLiteral("<!-- *** //e:목차 *** -->\n") +
           QStringLiteral("<!-- *** s:책소개 *** -->") + intro + QStringLiteral("<!-- *** //e:책소개 *** -->\n") +
           QStringLiteral("<!-- *** s:출판사 서평 *** -->") + review + QStringLiteral("<!-- *** //e:출판사 서평 *** -->\n</body></html>");
}

} // namespace

TEST(BookTextExtractor, KyoboKindsCleanedInOrder)
{
    // The block is what stands between the markers. Entities are decoded only after tags are gone:
    // in the first case &lt; survives as a line holding just "<", while decoding it earlier would
    // put a bare "<" in front of the next tag. The introduction case splits at br, so the
    // content_add line and the line after it, the video address, both drop out and the closing
    // sentence stays.
    struct Case {
        const char *name;
        BookTextKind kind;
        const char *block;
        const char *expected;
    } cases[] = {
        {"contents: br, fixed lines, entities last", BookTextKind::Contents,
         "<div><b>목차</b></div><br>1장 시작 &amp; 끝<br>  <br>위로<br>2장 &#183; 가운데<br>&lt;<br><a href=\"#\">top</a>",
         "1장 시작 & 끝\r\n2장 · 가운데\r\n<\r\ntop"},
        {"contents: none said", BookTextKind::Contents, "<b>목차</b><br>목차가 없습니다.", ""},
        {"intro: movie line and its follower", BookTextKind::Introduction,
         "<dl><dt class=\"title\">책소개</dt>\n<dd class=\"content\">좋은 책<br><p class=\"content_add\"><br>영상 주소</p><br>끝 문장</dd></dl>"
         "<br>* 출판사의 사정에 따라 서비스가 변경 또는 중지될 수 있습니다.",
         "좋은 책\r\n끝 문장"},
        {"intro: movie line last loses only itself", BookTextKind::Introduction,
         "<dd class=\"content\">본문<br><p class=\"content_add\"></dd>", "본문"},
        {"review: from the more link", BookTextKind::Review,
         "<b>요약</b> 버려짐<a href=\"#\" class=\"btn_small btn_more\">더보기</a><br><b>서평</b> 본문<br>닫기<br>위로",
         "서평 본문"},
        {"review: without the link cleaned whole", BookTextKind::Review, "<b>출판사 서평</b><br>전체 서평<br>둘째 줄",
         "전체 서평\r\n둘째 줄"},
    };
    for (const Case &c : cases) {
        const QString block = QString::fromUtf8(c.block);
        // Only the block of the case's own kind is filled, so text taken from another kind's
        // markers would come back empty and fail the comparison.
        const QString page = kyoboPage(c.kind == BookTextKind::Contents ? block : QString(),
                                       c.kind == BookTextKind::Introduction ? block : QString(),
                                       c.kind == BookTextKind::Review ? block : QString());
        EXPECT_EQ(BookTextExtractor::kyoboText(page, c.kind), QString::fromUtf8(c.expected)) << c.name;
    }
    // A missing end marker empties the kind.
    const QString cut = QStringLiteral("<!-- *** s:목차 *** -->1장<br>2장");
    // The start marker is there but the end marker is not, and the result is empty rather than the
    // rest of the page.
    EXPECT_EQ(BookTextExtractor::kyoboText(cut, BookTextKind::Contents), QString());
    // The first pair wins and the markers themselves are left out: x is returned, not y.
    EXPECT_EQ(BookTextExtractor::cutBlock("a[x]b[y]", "[", "]"), "x");
    // An end marker standing before the start marker does not close the block, so this counts as
    // having no end.
    EXPECT_EQ(BookTextExtractor::cutBlock("]a[x", "[", "]"), "");
}

TEST(BookTextExtractor, BookshopAndWorldcatBlocks)
{
    // The headings matter as much as the blocks, because they decide which numbered biblio2 block
    // holds the review.
    const QString h2 = QStringLiteral("<h2 style=\"font-size:12px\">%1</h2>");
    // With a Contents heading the blocks are 0 for the introduction, 2 for the contents and 3 for
    // the review.
    const QString withContents = h2.arg("Synopsis") + h2.arg("Contents") + h2.arg("Reviews") +
                                 "<div id=\"biblio2_0\"><p>A &quot;fine&quot; book.</p></div>"
                                 "<div id=\"biblio2_2\"><table><tr><td>Part 1</td></tr><tr><td>Part 2</td></tr></table></div>"
                                 "<div id=\"biblio2_3\"><p>Great<br />read&nbsp;indeed. Be the first to write a customer review</p></div>";
    EXPECT_TRUE(BookTextExtractor::bookshopHas(withContents, BookTextKind::Contents));
    EXPECT_EQ(BookTextExtractor::bookshopText(withContents, BookTextKind::Introduction), "A \"fine\" book.");
    // A table row's end becomes a line break, so two rows give two lines.
    EXPECT_EQ(BookTextExtractor::bookshopText(withContents, BookTextKind::Contents), "Part 1\r\nPart 2");
    // The &nbsp; is removed without leaving a space, which joins "read" and "indeed.", and the
    // invitation to write a review is cut along with the space before it.
    EXPECT_EQ(BookTextExtractor::bookshopText(withContents, BookTextKind::Review), "Great\r\nreadindeed.");
    // Without a contents tab the review is the second tab.
    const QString noContents = h2.arg("Reviews") + "<div id=\"biblio2_2\"><p>Second tab</p></div>";
    // This page does hold a biblio2_2 block, so the block alone is not enough to report contents.
    EXPECT_FALSE(BookTextExtractor::bookshopHas(noContents, BookTextKind::Contents));
    EXPECT_EQ(BookTextExtractor::bookshopText(noContents, BookTextKind::Review), "Second tab");

    // One page carries all three layouts, so each kind must find its own block and drop the "Read
    // more..." tail or the "Publisher Synopsis" label.
    const QString w = "<div id=\"summary\">Sum &amp; more Read more...</div>"
                      "<tr><th>Contents:</th><td>One<br/>Two</td></tr>"
                      "<div><p class=\"source\">Publisher Synopsis </p>Pub<br />line&nbsp;Read more...</div>";
    EXPECT_EQ(BookTextExtractor::worldcatText(w, BookTextKind::Introduction), "Sum & more");
    EXPECT_EQ(BookTextExtractor::worldcatText(w, BookTextKind::Contents), "One\r\nTwo");
    EXPECT_EQ(BookTextExtractor::worldcatText(w, BookTextKind::Review), "Pub\r\nline");
    EXPECT_EQ(BookTextExtractor::worldcatRecordPath("x<a id=\"result-1\" href=\"/title/abc?ref=1\"><strong>T</strong>"),
              "/title/abc?ref=1");
    // A link with the id result-2 is not taken in place of result-1.
    EXPECT_EQ(BookTextExtractor::worldcatRecordPath("<a id=\"result-2\" href=\"/x\"><strong>"), "");
    // The first image is on the right host but not under /images/I/, so it is passed over. The
    // address ends at its own .jpg and does not run on to the later x.jpg.
    EXPECT_EQ(BookTextExtractor::amazonImageAddress("src=\"http://img.test/other.jpg\" src=\"http://img.test/images/I/51abc.jpg\" x.jpg",
                                                    "http://img.test"),
              "http://img.test/images/I/51abc.jpg");
    EXPECT_EQ(BookTextExtractor::amazonImageAddress("http://img.test/images/I/51abc.png", "http://img.test"), "");
}

TEST(BookTextExtractor, EntriesAndAddresses)
{
    // Both ten-digit rows share the digits 897012345 and therefore one key: 978897012345 weighted
    // 1 and 3 in turn sums to 125, so the new check digit is 5. The written form keeps ten digits
    // and only loses spaces and hyphens, with x raised to X. Text that is no ISBN is kept as typed
    // but is not fetchable.
    struct Case {
        const char *typed, *written, *isbn13;
        bool blank, fetchable;
    } cases[] = {
        {" 89-7012-345-6 ", "8970123456", "9788970123455", false, true},
        {"9791155817652", "9791155817652", "9791155817652", false, true},
        {"897012345x", "897012345X", "9788970123455", false, true},
        {"ISBN 978-89-7012-345-5 (pbk.)", "9788970123455", "9788970123455", false, true}, // looked up by its key
        {"   ", "", "", true, false},
        {"../x", "../x", "../x", false, false},
    };
    for (const Case &c : cases) {
        const BookTextEntry e = BookTextExtractor::entry(QString::fromLatin1(c.typed));
        EXPECT_EQ(e.written, QString::fromLatin1(c.written)) << c.typed;
        EXPECT_EQ(e.isbn13, QString::fromLatin1(c.isbn13)) << c.typed;
        EXPECT_EQ(e.blank, c.blank) << c.typed;
        EXPECT_EQ(e.fetchable, c.fetchable) << c.typed;
    }
    EXPECT_EQ(BookTextExtractor::kyoboProductAddress("http://h", "9788970123455"),
              "http://h/product/detailViewKor.laf?mallGb=KOR&ejkGb=KOR&barcode=9788970123455&orderClick=LAH&Kc=");
    // The folder 455 repeats the last three digits of the ISBN, and the file name has an x before
    // the number.
    EXPECT_EQ(BookTextExtractor::kyoboCoverAddress("http://i", "9788970123455"), "http://i/images/book/xlarge/455/x9788970123455.jpg");
    EXPECT_EQ(BookTextExtractor::bookshopJacketAddress("http://b", "9780140449136"), "http://b/images/jackets/l/80/9780140449136.jpg");
    EXPECT_EQ(BookTextExtractor::worldcatSearchAddress("http://w", "9780140449136"),
              "http://w/search?q=bn%3A9780140449136&fq=x0%3Abook&qt=advanced&dblist=638");
    // This address is built from the ten-digit form; 0140449132 is the same book as 9780140449136
    // above.
    EXPECT_EQ(BookTextExtractor::amazonProductAddress("http://a", "0140449132"), "http://a/gp/aw/d/0140449132/ref=mw_dp_img_z?is=l");
}

TEST(BookTextExtractor, FileBytesPerEncoding)
{
    // The text mixes a lone line feed with a full CR LF: the first must gain a CR and the second
    // must not be doubled.
    const QString text = QStringLiteral("가\nb\r\nc");
    EXPECT_EQ(BookTextExtractor::encodeText(text, BookTextEncoding::Ansi), QByteArray("\xB0\xA1\r\nb\r\nc"));
    EXPECT_EQ(BookTextExtractor::encodeText(text, BookTextEncoding::Utf8), QByteArray("\xEF\xBB\xBF\xEA\xB0\x80\r\nb\r\nc"));
    // The length is given because the UTF-16 bytes contain zeros, at which a plain literal would
    // be cut. Ten bytes are the two of the mark, two for 가, four for the line break and two for b.
    EXPECT_EQ(BookTextExtractor::encodeText(QStringLiteral("가\nb"), BookTextEncoding::Unicode),
              QByteArray("\xFF\xFE\x00\xAC\x0D\x00\x0A\x00\x62\x00", 10));
    // Starting at -1 keeps a count that was never written from passing as a real one.
    qsizetype subs = -1;
    EXPECT_EQ(BookTextExtractor::encodeText(QStringLiteral("a\u20ACb"), BookTextEncoding::Ansi, &subs).size(), 4); // € is in CP949
    // The emoji takes two UTF-16 units but gives one question mark and counts as one substitution.
    EXPECT_EQ(BookTextExtractor::encodeText(QStringLiteral("a\U0001F600b"), BookTextEncoding::Ansi, &subs), QByteArray("a?b"));
    EXPECT_EQ(subs, 1);
}
