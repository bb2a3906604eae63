// The new-book list tools without a server: the store's patterns, repeats over both ISBN forms,
// list files and file names, the addresses of a book-list search, the cover folder purge.
#include "harvest/model/bookstore_lists.h"
#include "harvest/model/cover_sources.h"
#include "core/cp949.h"
#include "tests/support/print_to.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>


using namespace mossbank;

namespace {

// Puts the digits in unchecked, so a case can pass too few, too many or digits of another script.
QString barcode(const QString &digits) { return QStringLiteral("<input name=\"barcode\" value=\"%1\">").arg(digits); }

} // namespace

TEST(BookstorePatterns, BarcodesAndProductCalls)
{
    struct Case {
        const char *name;
        QString page;
        QStringList barcodes;
    };
    // The 13 digits are counted from the opening quote and the closing quote is not required: 14
    // digits give their first 13, while 12 give nothing. The last case ends in a wide digit, which
    // a Unicode-aware digit class would wrongly accept.
    const QList<Case> cases = {
        {"two matches in order", barcode("9788912345679") + "x" + barcode("9791112345678"),
         {"9788912345679", "9791112345678"}},
        {"none", QStringLiteral("<html><body>no books</body></html>"), {}},
        {"12 digits", barcode("978891234567"), {}},
        {"14 digits keep their first 13", barcode("97889123456790"), {"9788912345679"}},
        {"not beginning with 9", barcode("8788912345679"), {}},
        {"Hangul digits are no digits", barcode(QStringLiteral("978891234567９")), {}},
    };
    // EXPECT lets the remaining rows run after a failure, and the name says which row it was.
    for (const Case &c : cases)
        EXPECT_EQ(ExtractBarcodeIsbns(c.page), c.barcodes) << c.name;

    // The quotes around the number are optional here, but 13 digits are still needed, as the
    // 12-digit call shows.
    EXPECT_EQ(ExtractGoProductIsbns(QStringLiteral("parent.goProduct('9788912345679') parent.goProduct(9780000000002)")),
              QStringList({"9788912345679", "9780000000002"}));
    EXPECT_EQ(ExtractGoProductIsbns(QStringLiteral("parent.goProduct('978891234567')")), QStringList());
}

TEST(BookstorePatterns, DetailLinksSpanLineBreaks)
{
    // "." of the pattern takes a line break too: the quote and comma may stand on the next line.
    const QString page = QStringLiteral("a javascript:goDetailProductNotAge('KOR'\n'01','9788912345679');\n"
                                        "javascript:goDetailProductNotAge('ENG','123','9780000000002');");
    // A link becomes its three arguments joined by blanks, in page order. The second argument may
    // have two or three digits.
    EXPECT_EQ(ExtractKyoboDetailLinks(page),
              QStringList({"KOR 01 9788912345679", "ENG 123 9780000000002"}));
    EXPECT_EQ(ExtractKyoboDetailLinks(QStringLiteral("goDetailProduct('KOR','01','978')")), QStringList());
}

TEST(BookstorePatterns, AmazonMarkersAndImages)
{
    // The address is what stands between "https" and the closing quote, inside the part bounded by
    // the two markers. It is returned as it is in the page: "&amp;" is not decoded.
    const QString product = QStringLiteral(
        "<a class=\"a-link-normal s-access-detail-page  a-text-normal\" href=\"https://a.example/dp/1?x=1&amp;y=2\"><h2 data-attribute=\"T\">");
    EXPECT_EQ(CoverSourceRun::amazonUsProductAddress(product), QStringLiteral("https://a.example/dp/1?x=1&amp;y=2"));
    struct Case {
        const char *name;
        QString page;
    };
    // Each missing piece gives no address, never one cut from elsewhere on the page.
    const QList<Case> noProduct = {
        {"start marker missing", "<a class=\"other\" href=\"https://a.example/x\"><h2 data-attribute"},
        {"end marker missing", "<a class=\"a-link-normal s-access-detail-page\" href=\"https://a.example/x\">"
                               "</a> later <h2 data-attribute"},
        {"no https", "<a class=\"a-link-normal s-access-detail-page\" href=\"http://a.example/x\"><h2 data-attribute"},
        {"no closing quote", "<a class=\"a-link-normal s-access-detail-page\" href=https://a.example/x><h2 data-attribute"},
        {"empty path", "<a class=\"a-link-normal s-access-detail-page\" href=\"https://\"><h2 data-attribute"},
    };
    // Each page lacks or spoils one piece. In the end marker case the marker does occur later, but
    // behind the closing "</a>", and it must not be taken for this link's own.
    for (const Case &c : noProduct)
        EXPECT_EQ(CoverSourceRun::amazonUsProductAddress(c.page), QString()) << c.name;

    // The attribute maps image addresses to sizes, and the first address is the one returned. The
    // next two checks take away the closing "&quot;" and then the attribute itself; either way the
    // result is empty.
    const QString image = QStringLiteral(
        "<img data-a-dynamic-image=\"{&quot;https://img.example/I/51x.jpg&quot;:[500,500],&quot;https://img.example/I/2.jpg&quot;:[1,1]}\">");
    EXPECT_EQ(CoverSourceRun::amazonUsImageAddress(image), QStringLiteral("https://img.example/I/51x.jpg"));
    EXPECT_EQ(CoverSourceRun::amazonUsImageAddress(QStringLiteral("data-a-dynamic-image=\"{&quot;https://img.example/a.png")),
              QString());
    EXPECT_EQ(CoverSourceRun::amazonUsImageAddress(QStringLiteral("<img src=\"https://img.example/a.jpg&quot;\">")), QString());

    // A complete block around one address. The check after the two matches uses a shortened block
    // without the closing part, which must give nothing.
    auto de = [](const QString &url) {
        return QStringLiteral("<noscript><div id=\"imageViewerDiv\"><img src=\"%1\" id=\"prodImage\" /></div></noscript>").arg(url);
    };
    EXPECT_EQ(ExtractAmazonDeImageUrl(de("http://img.example/a.jpg") + "\n" + de("https://img.example:81/b/c.jpg")),
              QStringLiteral("https://img.example:81/b/c.jpg")); // the last match
    EXPECT_EQ(ExtractAmazonDeImageUrl(QStringLiteral("<div id=\"imageViewerDiv\"><img src=\"http://img.example/a.jpg\">")), QString());
}

TEST(BookstoreLists, DupCheckKeepsTheFirstLineOfEachBook)
{
    struct Case {
        const char *name;
        QStringList lines;
        QStringList kept;
    };
    // The long and the short form count as one book: 8912345672 and 9788912345679 share a key. The
    // kept line stays as typed, leading blank included. A short form can only stand for a 978
    // number, so 1162240144 is no repeat of the 979 one.
    const QList<Case> cases = {
        {"both forms and a repeat", {"9788912345679", "8912345672", "9788912345679"}, {"9788912345679"}},
        {"ten-character form first, lower-case x", {" 890000008x", "9788900000085", "890000008X"}, {" 890000008x"}},
        {"979-11 has no ten-character form", {"9791162240144", "1162240144", "9791162240144"},
         {"9791162240144", "1162240144"}},
        {"a failed conversion is no key", {"0", "12345abcde", "9780000000002"}, {"0", "12345abcde", "9780000000002"}},
        {"garbage repeats go", {"abc", " ABC ", "x"}, {"abc", "x"}},
    };
    // "0" and "12345abcde" both fail to convert. If the empty result were used as their key, the
    // second would be dropped as a repeat of the first.
    for (const Case &c : cases)
        EXPECT_EQ(DupCheck(c.lines), c.kept) << c.name;
    // Lines of spaces or tabs count as blank, not just empty ones.
    EXPECT_EQ(BlankDelete({"a", " ", "", "\t", "b"}), QStringList({"a", "b"}));
}

TEST(BookstoreLists, LinesFilesAndNames)
{
    // CRLF, LF and a lone CR all end a line, entries are trimmed, and the final break adds no
    // empty entry.
    EXPECT_EQ(splitListLines(QStringLiteral(" a\r\nb\nc\rd \r\n")), QStringList({"a", "b", "c", "d"}));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    // The list is written in CP949 with CRLF after the last line too, so digits stay plain ASCII
    // and the Korean notice takes its CP949 bytes.
    writeIsbnList(path, {"9788912345679", QStringLiteral("추출한 isbn이 없습니다.")});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "9788912345679\r\n" + cp949Encode(QStringLiteral("추출한 isbn이 없습니다.")) + "\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"list.txt"})); // no temporary left

    EXPECT_EQ(categoryListFileName("KOR", QStringLiteral("복본제거no"), "01", "20", "1", "3"),
              QStringLiteral("인터넷서점(KOR, 복본제거no)_01_20개_1p~3p.txt"));
    // The slash and the tab each become "_", so "../a\tb" turns into ".._a_b" and the name stays a
    // single path component.
    EXPECT_EQ(categoryListFileName("KOR", QStringLiteral("복본제거yes"), "../a\tb", "20", "1", "3"),
              QStringLiteral("인터넷서점(KOR, 복본제거yes)_.._a_b_20개_1p~3p.txt"));
    // Each row spoils one of the three numbers: the count, the first page, the last page. Numbers
    // are refused rather than cleaned up, with an empty name and a reason in error.
    for (const auto &bad : {QStringList{"2/0", "1", "3"}, QStringList{"20", "../1", "3"}, QStringList{"20", "1", ""}}) {
        // Declared inside the loop, so a message from an earlier row cannot satisfy the check.
        QString error;
        EXPECT_EQ(categoryListFileName("KOR", "x", "01", bad[0], bad[1], bad[2], &error), QString()) << bad.join(',').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(BookstoreLists, AddressesEncodeEachValueAlone)
{
    const QString base = QStringLiteral("http://h");
    // Encoding "&", "#", "%" and "+" keeps a value from starting a new parameter, cutting off the
    // address or being read as something else. Korean text goes out as percent-encoded UTF-8.
    EXPECT_EQ(kyoboBookSearchAddress(base, QStringLiteral("A&B #1"), QStringLiteral("100%"), QStringLiteral("한빛+")),
              QStringLiteral("http://h/search/SearchKorbookMain.jsp?vPstrCategory=KOR&vPcondition=1&vPbookNM=A%26B%20%231"
                             "&vPauthor=100%25&vPpubNM=%ED%95%9C%EB%B9%9B%2B"));
    // With the last argument false the values go in as they are: "%41" stays, where encoding would
    // make it "%2541".
    EXPECT_EQ(kyoboBookSearchAddress(base, "%41", "", "", false),
              QStringLiteral("http://h/search/SearchKorbookMain.jsp?vPstrCategory=KOR&vPcondition=1&vPbookNM=%41&vPauthor=&vPpubNM="));
    // The category code appears twice, as linkClass and as kbCategoryCd; 40 is the start position
    // and 20 the number shown.
    EXPECT_EQ(kyoboCategorySearchAddress(base, "01", "KOR", 40, 20),
              QStringLiteral("http://h/category/search/SearchCategoryMain.jsp?linkClass=01&mallGb=KOR&tid=5&vPstartno=40"
                             "&vPsort=DATE&vPsortid=1&vPviewCount=20&kbCategoryCd=01"));
    // The page asked for goes into targetPage, while pageNumber stays 1. An empty category leaves
    // linkClass empty but present.
    EXPECT_EQ(kyoboNewProductAddress(base, "", 3),
              QStringLiteral("http://h/newproduct/newProductKorList.laf?linkClass=&mallGb=KOR&targetPage=3"
                             "&sortColumn=near_date&pageNumber=1"));
    // Ends the test when the count is off, because at(28) below would otherwise reach past the
    // list.
    ASSERT_EQ(kyoboCategories().size(), 29);
    EXPECT_EQ(kyoboCategories().at(0).code, QStringLiteral("01"));
    EXPECT_EQ(kyoboCategories().at(28).fileWord, QStringLiteral("어린이전집"));
}

TEST(CoverItems, OnlyIsbnShapedLinesAreFetched)
{
    // The check is on shape only: 890000001X passes although its check character would be 2. An X
    // of either case is allowed at the end, and surrounding blanks are ignored.
    for (const char *good : {"8912345672", "890000001X", "890000001x", "9788912345679", " 9788912345679 "})
        EXPECT_TRUE(isFetchableIsbn(QString::fromLatin1(good))) << good;
    // An X anywhere but in the last place is refused, and so are 14 digits, though the barcode
    // pattern would take their first 13.
    for (const char *bad : {"../x", "../../etc/p", "891234567", "89123456XX", "978891234567a", "", "X912345672",
                            "97889123456790"})
        EXPECT_FALSE(isFetchableIsbn(QString::fromLatin1(bad))) << bad;
}

TEST(CoverItems, PurgeTakesOnlyEmptyRegularFiles)
{
    QTemporaryDir dir;
    QDir d(dir.path());
    auto write = [&](const QString &name, const QByteArray &data) {
        QFile f(d.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write("a.jpg", "");
    write(".hidden", "");
    write("good.jpg", "\xFF\xD8\xFF");
    // The folder has to exist before a file can be written into it. Its empty file shows later
    // that the purge does not go into subfolders.
    d.mkdir("sub");
    write("sub/empty.jpg", "");
    QTemporaryDir outside;
    const QString target = QDir(outside.path()).filePath("t.jpg");
    { QFile f(target); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
    // The link points to an empty file outside, so a purge that judged size through the link would
    // take it for empty.
    ASSERT_TRUE(QFile::link(target, d.filePath("link.jpg")));

    // The two deleted files are a.jpg and .hidden; being hidden does not exempt an empty file.
    const EmptyFilePurge p = PurgeEmptyFiles(dir.path());
    EXPECT_EQ(p.deleted, 2);
    EXPECT_TRUE(p.undeleted.isEmpty());
    EXPECT_EQ(d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList({"good.jpg", "link.jpg", "sub"}));
    EXPECT_TRUE(QFile::exists(d.filePath("sub/empty.jpg")));
    EXPECT_TRUE(QFile::exists(target));

    // A file that cannot be deleted (immutable; a plain read-only folder stops no root) is named.
    write("b.jpg", "");
    const QString locked = d.filePath("b.jpg");
    // Any result but 0, including a program that cannot be started, skips the rest. The checks
    // above have already run by then.
    if (QProcess::execute("chattr", {"+i", locked}) != 0)
        GTEST_SKIP() << "chattr +i is not available here";
    const EmptyFilePurge held = PurgeEmptyFiles(dir.path());
    // The flag is taken off before the checks, because an assertion that ends the test early would
    // leave a file that the temporary directory cannot remove.
    QProcess::execute("chattr", {"-i", locked});
    EXPECT_EQ(held.deleted, 0);
    ASSERT_EQ(held.undeleted.size(), 1);
    // An entry is the bare file name, a colon and then the reason.
    EXPECT_TRUE(held.undeleted[0].startsWith("b.jpg: ")) << held.undeleted[0].toStdString();
}
