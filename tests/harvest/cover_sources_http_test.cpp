// The seven cover sources against the fixture server: for each source and each kind of answer,
// a file only for an image (the good file of an earlier run kept otherwise), the addresses asked,
// lines that are no ISBN never asked for.
#include "harvest/model/cover_image_fetch.h"
#include "harvest/model/cover_sources.h"
#include "core/isbn.h"
#include "platform/http_client.h"
#include "tests/support/fixture_server.h"
#include "tests/support/print_to.h"
#include "tests/support/sample_images.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mossbank;
using mossbank::test::FixtureServer;

namespace {

// Made once on the first call and then kept, so the bytes put on the server and the bytes compared
// with the written file are the same.
const QByteArray &jpegBytes()
{
    static const QByteArray bytes = test::sampleImage("JPG", 120, 160);
    return bytes;
}
const QByteArray &pngBytes()
{
    static const QByteArray bytes = test::sampleImage("PNG");
    return bytes;
}
// Starts like a JPEG but is no whole image, so it can never be mistaken for a downloaded one. The
// two literals must stay apart, because the "a" behind \xFF would be read as one more hex digit.
const QByteArray kOld = QByteArray("\xFF\xD8\xFF", 3) + "an earlier good cover";

// What the image server answers for one ISBN of the list.
struct Answer {
    const char *isbn13;
    const char *file;  // fixture file ("" for none)
    const char *type;
    int status;
    double delay;
    bool image;        // a file must result
};
// ISBN-13s of valid check digits; the ten-character forms are derived where a source uses them.
const QList<Answer> kAnswers = {
    {"9788900000016", "a.jpg", "image/jpeg", 200, 0, true},
    {"9788900000023", "a.png", "image/png", 200, 0, true},
    {"9788900000030", "page.html", "text/html", 200, 0, false},   // an error page answered 200
    {"9788900000047", "a.jpg", "text/plain", 200, 0, false},      // typed as no image
    {"9788900000054", "empty", "image/jpeg", 200, 0, false},
    {"9788900000061", "a.jpg", "image/jpeg", 404, 0, false},
    {"9788900000078", "big.jpg", "image/jpeg", 200, 0, false},    // over 20 MiB
    {"9788900000085", "a.jpg", "image/jpeg", 200, 0.3, true},     // slow but fine
    {"9788900000092", "fake.jpg", "image/jpeg", 200, 0, false},   // typed image, holds HTML
    {"9788900000108", "half.jpg", "image/jpeg", 200, 0, false},   // a JPEG cut at half its length
    {"9788900000115", "cut.png", "image/png", 200, 0, false},     // a PNG without its IEND chunk
};

// Ties a source to the name shown in failure messages and to the form of ISBN its list holds. The
// tests that go through all sources loop over the table below, so a new source needs a line there
// and a case in routesFor().
struct Source {
    CoverSource source;
    const char *name;
    bool tenForm;       // the list holds the ten-character form
};
const QList<Source> kSources = {
    {CoverSource::Kyobo, "Kyobo", true},          {CoverSource::Aladin, "Aladin", false},
    {CoverSource::BestWebBuys, "BestWebBuys", true}, {CoverSource::BarnesNoble, "BarnesNoble", true},
    {CoverSource::AmazonUs, "AmazonUs", false},    {CoverSource::Booklooker, "Booklooker", true},
    {CoverSource::AmazonDe, "AmazonDe", false},
};

// Adds the path to a copy of the answer, so one image answer can serve several routes. An empty
// query is left out, and the route then sets no condition on it.
QJsonObject route(const QString &path, const QJsonObject &answer, const QJsonObject &query = {})
{
    QJsonObject r = answer;
    r["path"] = path;
    if (!query.isEmpty())
        r["query"] = query;
    return r;
}

QJsonObject textRoute(const QString &path, const QString &body, const QJsonObject &query = {})
{
    return route(path, {{"body", body}, {"content_type", "text/html; charset=utf-8"}}, query);
}

// Holds the folder of sample files and two servers. The servers are not started here: each test
// first writes its own routes, starts both and then points the address variables at them, since
// the addresses come from the running servers.
class CoverSourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(files.isValid());
        QDir d(files.path());
        // The file is closed, and so fully written, when f goes out of scope. A failed ASSERT
        // leaves only this lambda and not SetUp().
        auto put = [&](const char *name, const QByteArray &data) {
            QFile f(d.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(data);
        };
        put("a.jpg", jpegBytes());
        put("a.png", pngBytes());
        put("page.html", "<html><body>Not found</body></html>");
        put("empty", "");
        put("fake.jpg", "<html>oops</html>");
        put("half.jpg", jpegBytes().left(jpegBytes().size() / 2));
        // The closing IEND chunk of a PNG takes 12 bytes: 4 for its length, 4 for its type and 4
        // for its checksum.
        put("cut.png", pngBytes().left(pngBytes().size() - 12));
        QFile big(d.filePath("big.jpg"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write(jpegBytes());
        // A good JPEG filled up with zeros to 10 bytes over the limit. Zeros behind the end marker
        // are allowed elsewhere, so the size alone is the reason to refuse it.
        big.resize(CoverImageFetch::kMaxBytes + 10);
        big.close();

        // Plain HTTP for all but Amazon US, which is asked over HTTPS only.
    }
    void TearDown() override
    {
        // Every address variable that a test sets has to be listed here, or it would still be in
        // force in the next test.
        for (const char *v : {"MOSSBANK_URL_KYOBO_IMAGE", "MOSSBANK_URL_ALADIN_IMAGE", "MOSSBANK_URL_BESTWEBBUYS_IMAGE",
                              "MOSSBANK_URL_BN", "MOSSBANK_URL_BN_IMAGE", "MOSSBANK_URL_AMAZON_US",
                              "MOSSBANK_URL_AMAZON_DE", "MOSSBANK_URL_BOOKLOOKER", "MOSSBANK_CA_FILE"})
            qunsetenv(v);
    }

    QTemporaryDir files;
    FixtureServer plain;
    FixtureServer tls;
};

// Drops the 978 and works out a new check digit: 9788900000016 becomes 8900000012.
QString tenOf(const QString &t) { return Isbn13To10(t); }

// The routes that lead to the image of `t` (pages name the server as {SELF}).
QJsonArray routesFor(CoverSource source, const QString &t, const QJsonObject &image)
{
    // Only the last case needs the ten-character form. The other addresses hold the ISBN-13 even
    // where the list holds ten characters, so the code under test has to convert those lines
    // before it asks.
    const QString ten = tenOf(t);
    switch (source) {
    case CoverSource::Kyobo:
        // The folder is the last three digits: 9788900000016 is asked for as
        // 016/l9788900000016.jpg.
        return {route("/kyobo/images/book/large/" + t.right(3) + "/l" + t + ".jpg", image)};
    case CoverSource::Aladin:
        return {route("/aladin/cover/cover/" + t + "_1.jpg", image)};
    case CoverSource::BestWebBuys:
        // Here the folder is the last two digits, 16 for the same ISBN.
        return {route("/bwb/muze/books/" + t.right(2) + "/" + t + ".jpg", image)};
    case CoverSource::Booklooker:
        // The number is cut into pieces of 5, 2, 2 and 4 digits: 9788900000016 gives
        // 97889/00/00/0016.jpg.
        return {route("/bl/images/cover/isbn/" + t.mid(0, 5) + "/" + t.mid(5, 2) + "/" + t.mid(7, 2) + "/" + t.mid(9, 4)
                          + ".jpg",
                      image)};
    case CoverSource::BarnesNoble: {
        // The folder is digits 1 to 8 and the file digits 6 to 13, so the two overlap:
        // 9788900000016 gives 97889000/00000016.JPG.
        const QString path = "/images/" + t.mid(0, 8) + "/" + t.mid(5, 8) + ".JPG";
        // The page has to be read first, since the image address is taken from it. The image path
        // has no /bn in front because the image address has a variable of its own, set to the bare
        // server.
        return {textRoute("/bn/booksearch/isbninquiry.asp", "<img src=\"{SELF}" + path + "\">", {{"ean", t}}),
                route(path, image)};
    }
    case CoverSource::AmazonUs:
        // Three requests in a row: the search page names the product page, and that one names the
        // image inside an attribute whose quotes are written as &quot;. The search route also
        // fixes three query values, so a search sent with other ones does not find it.
        return {textRoute("/amzus/s/ref=nb_sb_noss",
                          "<a class=\"a-link-normal s-access-detail-page\" href=\"{SELF}/amzus/dp/" + t
                              + "\"><h2 data-attribute=\"x\">",
                          {{"field-keywords", t}, {"url", "search-alias=stripbooks"}, {"rh", "n:283155,k:" + t}}),
                textRoute("/amzus/dp/" + t, "<img data-a-dynamic-image=\"{&quot;{SELF}/amzus/img/" + t
                                                + ".jpg&quot;:[1,1]}\">"),
                route("/amzus/img/" + t + ".jpg", image)};
    case CoverSource::AmazonDe:
        // The page is asked for by the ten-character form, and the image counts only inside the
        // viewer block that is wrapped in noscript.
        return {textRoute("/amzde/gp/product/images/" + ten + "/",
                          "<noscript><div id=\"imageViewerDiv\"><img src=\"{SELF}/amzde/img/" + ten
                              + ".jpg\" id=\"prodImage\" /></div></noscript>"),
                route("/amzde/img/" + ten + ".jpg", image)};
    }
    // Reached only by a source without a case above, which then gets no routes.
    return {};
}

} // namespace

TEST_F(CoverSourcesTest, FilesOnlyForImagesAndOldCoversKept)
{
    // The routes of all sources and answers are gathered first, because each server is started
    // once with its full list. That makes 7 times 11 items.
    QJsonArray plainRoutes;
    QJsonArray tlsRoutes;
    for (const Source &src : kSources)
        for (const Answer &a : kAnswers) {
            QJsonObject image{{"status", a.status}, {"content_type", a.type}, {"encoding", "raw"}};
            // An empty body is given directly in the route instead of through a file.
            if (QByteArray(a.file) == "empty")
                image["body"] = "";
            else
                image["file"] = a.file;
            if (a.delay > 0)
                image["delay"] = a.delay;
            // Only the image answer changes from item to item and the pages before it are always
            // good. So a failed item has failed at the image itself.
            for (const auto &r : routesFor(src.source, a.isbn13, image))
                (src.source == CoverSource::AmazonUs ? tlsRoutes : plainRoutes).append(r);
        }
    ASSERT_TRUE(plain.start(plain.writeRoutes({{"dir", files.path()}, {"routes", plainRoutes}}), false));
    ASSERT_TRUE(tls.start(tls.writeRoutes({{"dir", files.path()}, {"routes", tlsRoutes}}), true));

    // Each source gets a path prefix of its own, so one plain server can hold them all without
    // mixing up their addresses.
    qputenv("MOSSBANK_URL_KYOBO_IMAGE", (plain.base() + "/kyobo").toUtf8());
    qputenv("MOSSBANK_URL_ALADIN_IMAGE", (plain.base() + "/aladin").toUtf8());
    qputenv("MOSSBANK_URL_BESTWEBBUYS_IMAGE", (plain.base() + "/bwb").toUtf8());
    qputenv("MOSSBANK_URL_BN", (plain.base() + "/bn").toUtf8());
    qputenv("MOSSBANK_URL_BN_IMAGE", plain.base().toUtf8());
    qputenv("MOSSBANK_URL_AMAZON_US", (tls.base() + "/amzus").toUtf8());
    qputenv("MOSSBANK_URL_AMAZON_DE", (plain.base() + "/amzde").toUtf8());
    qputenv("MOSSBANK_URL_BOOKLOOKER", (plain.base() + "/bl").toUtf8());
    qputenv("MOSSBANK_CA_FILE", tls.certFile().toLocal8Bit());

    for (const Source &src : kSources) {
        // A new folder for each source, so the count of files after the inner loop covers that
        // source's items alone.
        QTemporaryDir out;
        const CoverSourceRun run(src.source);
        for (const Answer &a : kAnswers) {
            const QString t = QString::fromLatin1(a.isbn13);
            // The list line is in the form the source expects. The file takes its name from that
            // line, so a ten-character line gives 8900000012.jpg; only Booklooker names the file
            // by the ISBN-13.
            const QString typed = src.tenForm ? tenOf(t) : t;
            const QString name = (src.source == CoverSource::Booklooker ? t : typed) + ".jpg";
            const QString path = QDir(out.path()).filePath(name);
            {
                // The old cover is written in a block of its own, so the file is closed and on
                // disk before the fetch may replace it.
                QFile old(path);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write(kOld);
            }
            HttpClient client;
            // The line is passed with a blank on each side. The path expected below has none, so
            // the blanks must be cut before the name is made.
            const CoverItemOutcome o = run.fetchItem(client, " " + typed + " ", out.path());
            const std::string what = std::string(src.name) + " " + a.isbn13 + " " + a.file + " " + a.type;
            EXPECT_EQ(o.kind == CoverItemOutcome::Written, a.image) << what << " " << o.reason.toStdString();
            // The outcome names the target file after a failure too, not only when it was written.
            EXPECT_EQ(o.file, path) << what;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << what;
            const QByteArray now = f.readAll();
            // The written bytes must equal the served ones, so an image is stored as it came. A
            // PNG therefore keeps its format under the .jpg name. A failed item must leave the old
            // bytes as they were and give a reason.
            if (a.image)
                EXPECT_TRUE(now == jpegBytes() || now == pngBytes()) << what;
            else
                EXPECT_EQ(now, kOld) << what;
            if (!a.image)
                EXPECT_FALSE(o.reason.isEmpty()) << what;
        }
        // Hidden files are counted too, as a temporary file may be one. Eleven items leave exactly
        // eleven files.
        QStringList names = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(names.size(), kAnswers.size()) << src.name << " " << names.join(',').toStdString(); // no temporaries
    }
}

// Only a whole image is a cover: a signature at the front says nothing about the rest.
TEST(CoverImageCheck, OnlyWholeImagesPass)
{
    const QByteArray jpeg = jpegBytes();
    // Zeros behind the end marker are accepted, while one missing byte at the end is refused. The
    // filler case has both the start and the end marks of a JPEG, so only decoding can tell that
    // it is no image, and its reason differs from that of a cut file.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reasonStart; // "" when kept
    } cases[] = {
        {"whole JPEG", jpeg, ""},
        {"whole PNG", pngBytes(), ""},
        {"JPEG padded after its end marker", jpeg + QByteArray(3, '\0'), ""},
        {"JPEG cut at half", jpeg.left(jpeg.size() / 2), "이미지가 끝까지"},
        {"JPEG cut by its last byte", jpeg.left(jpeg.size() - 1), "이미지가 끝까지"},
        {"PNG without IEND", pngBytes().left(pngBytes().size() - 12), "이미지가 끝까지"},
        {"signature and filler", QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(300, 'j') + "\xFF\xD9", "이미지를 읽을 수 없습니다"},
        {"no image", QByteArray("<html>"), "이미지 형식이 아닙니다"},
    };
    for (const auto &c : cases) {
        // An empty answer means the image is whole; any other text is the reason for refusing it.
        const QString reason = CoverImageFetch::notWhole(c.bytes);
        if (*c.reasonStart)
            EXPECT_TRUE(reason.startsWith(QString::fromUtf8(c.reasonStart))) << c.name << ": " << reason.toStdString();
        else
            EXPECT_TRUE(reason.isEmpty()) << c.name << ": " << reason.toStdString();
    }
}

// A GIF is whole only with its blocks up to the trailer: every cut of one is refused, though many
// end in a ";" of the data and Qt decodes them in part. Bytes no reader here decodes (a WebP's
// signature and a size that fits, then filler) are never kept unread; a real WebP is.
TEST(CoverImageCheck, EveryCutOfAGifAndUndecodedBytesAreRefused)
{
    const QByteArray gif = test::sampleGif();
    // The full GIF has to pass first, or refusing every cut would say nothing about the check.
    ASSERT_EQ(CoverImageFetch::notWhole(gif), QString());
    EXPECT_EQ(CoverImageFetch::notWhole(gif + QByteArray(4, '\0')), QString()) << "padding after the trailer";
    int cutsEndingInSemicolon = 0;
    QStringList passed;
    // Starts at 6, the length of the GIF signature, and stops one byte short of the whole file.
    // Each length that passes by mistake is noted, so a failure names all of them at once.
    for (qsizetype n = 6; n < gif.size(); ++n) {
        const QByteArray cut = gif.left(n);
        cutsEndingInSemicolon += cut.endsWith(';');
        if (CoverImageFetch::notWhole(cut).isEmpty())
            passed << QString::number(n);
    }
    // Makes sure the sample is hard enough: over 100 of its cuts end in the same byte as the GIF
    // trailer, so a look at the last byte alone could not refuse them.
    EXPECT_GT(cutsEndingInSemicolon, 100);
    EXPECT_TRUE(passed.isEmpty()) << "cuts kept at " << passed.join(QStringLiteral(", ")).toStdString();

    QByteArray riff = QByteArray("RIFF") + QByteArray("\x40\x00\x00\x00", 4) + QByteArray("WEBPVP8 ");
    // A RIFF header gives the size of what follows its first 8 bytes. With 0x40 = 64 the file must
    // be 72 bytes long, and after the 16 written so far 56 are filler. The size is right, so only
    // decoding can refuse the file.
    riff += QByteArray(0x40 + 8 - riff.size(), 'w');
    EXPECT_FALSE(CoverImageFetch::notWhole(riff).isEmpty()) << "a WebP signature and filler";
    const QByteArray webp = test::sampleImage("WEBP");
    ASSERT_FALSE(webp.isEmpty()) << "Qt's image-formats plugins (scripts/packages.txt) read and write WebP";
    EXPECT_EQ(CoverImageFetch::notWhole(webp), QString());
    // One byte less no longer fits the size in the header.
    EXPECT_FALSE(CoverImageFetch::notWhole(webp.left(webp.size() - 1)).isEmpty());
}

TEST_F(CoverSourcesTest, LinesThatAreNoIsbnAreNeverAsked)
{
    // Both servers run with no routes at all; they are there only to record a request that should
    // not have been sent.
    ASSERT_TRUE(plain.start(plain.writeRoutes({{"routes", QJsonArray()}}), false));
    ASSERT_TRUE(tls.start(tls.writeRoutes({{"routes", QJsonArray()}}), true));
    qputenv("MOSSBANK_URL_KYOBO_IMAGE", plain.base().toUtf8());
    qputenv("MOSSBANK_URL_ALADIN_IMAGE", plain.base().toUtf8());
    qputenv("MOSSBANK_URL_BESTWEBBUYS_IMAGE", plain.base().toUtf8());
    qputenv("MOSSBANK_URL_BN", plain.base().toUtf8());
    qputenv("MOSSBANK_URL_BOOKLOOKER", plain.base().toUtf8());
    qputenv("MOSSBANK_URL_AMAZON_DE", plain.base().toUtf8());
    qputenv("MOSSBANK_URL_AMAZON_US", tls.base().toUtf8());
    QTemporaryDir out;
    // The target is a folder inside the temporary one. A line such as "../x" used as a file name
    // would land one level up, where the last check looks.
    const QString inside = QDir(out.path()).filePath("in");
    QDir().mkpath(inside);
    for (const Source &src : kSources) {
        const CoverSourceRun run(src.source);
        // The lines hold path parts, dashes or letters. Two of them are ten characters long, so
        // the right length alone does not make an ISBN.
        for (const char *line : {"../x", "../../89123456", "89123/5672", "978-89-1234", "abcdefghij"}) {
            HttpClient client;
            const CoverItemOutcome o = run.fetchItem(client, QString::fromLatin1(line), inside);
            EXPECT_TRUE(o.requested.isEmpty()) << src.name << " " << line;
            const QString l = QString::fromLatin1(line);
            // Amazon US skips lines of other lengths silently, as it always did; the rest are failures.
            const bool silent = src.source == CoverSource::AmazonUs && l.size() != 10 && l.size() != 13;
            EXPECT_EQ(o.kind, silent ? CoverItemOutcome::Skipped : CoverItemOutcome::Failed) << src.name << " " << line;
        }
        // A 979 ISBN has no ten-character form: Amazon Germany fails it without a request.
        if (src.source == CoverSource::AmazonDe) {
            HttpClient client;
            const CoverItemOutcome o = run.fetchItem(client, "9791162240144", inside);
            EXPECT_EQ(o.kind, CoverItemOutcome::Failed);
            EXPECT_TRUE(o.requested.isEmpty());
        }
    }
    EXPECT_TRUE(plain.requests().isEmpty());
    EXPECT_TRUE(tls.requests().isEmpty());
    // Only files are listed, so the subfolder itself does not count. An empty list shows that no
    // line led out of the target folder.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(CoverSourcesTest, PagesWithoutTheirMarkersAskNothingMore)
{
    const QString t = "9788900000016";
    // The first page has an image path of the right form, but on another host than the one set for
    // images. The second has its image outside the viewer block. Both must count as pages without
    // a cover.
    const QJsonArray plainRoutes = {
        textRoute("/bn/booksearch/isbninquiry.asp", "<img src=\"http://elsewhere.example/images/12345678/12345678.JPG\">"),
        textRoute("/amzde/gp/product/images/8900000012/", "<img src=\"http://x.example/a.jpg\" id=\"prodImage\">"),
    };
    // The search page is good here and the product page has a plain image without the attribute
    // that names the cover, so the chain has to end at its second step.
    const QJsonArray tlsRoutes = {
        textRoute("/amzus/s/ref=nb_sb_noss", "<a class=\"a-link-normal s-access-detail-page\" href=\"{SELF}/amzus/dp/1\"><h2 data-attribute"),
        textRoute("/amzus/dp/1", "<img src=\"{SELF}/amzus/img/1.jpg\">"),
    };
    ASSERT_TRUE(plain.start(plain.writeRoutes({{"routes", plainRoutes}}), false));
    ASSERT_TRUE(tls.start(tls.writeRoutes({{"routes", tlsRoutes}}), true));
    qputenv("MOSSBANK_URL_BN", (plain.base() + "/bn").toUtf8());
    qputenv("MOSSBANK_URL_BN_IMAGE", plain.base().toUtf8());
    qputenv("MOSSBANK_URL_AMAZON_DE", (plain.base() + "/amzde").toUtf8());
    qputenv("MOSSBANK_URL_AMAZON_US", (tls.base() + "/amzus").toUtf8());
    qputenv("MOSSBANK_CA_FILE", tls.certFile().toLocal8Bit());
    QTemporaryDir out;
    for (CoverSource s : {CoverSource::BarnesNoble, CoverSource::AmazonDe, CoverSource::AmazonUs}) {
        HttpClient client;
        const CoverItemOutcome o = CoverSourceRun(s).fetchItem(client, t, out.path());
        // A missing marker is a failure with a reason and not a silent skip, so the user learns
        // which item has no cover.
        EXPECT_EQ(o.kind, CoverItemOutcome::Failed) << int(s);
        EXPECT_FALSE(o.reason.isEmpty());
    }
    // One page for each of the two plain sources: neither asks for the image address it was shown.
    EXPECT_EQ(plain.requests().size(), 2);
    EXPECT_EQ(tls.requests().size(), 2); // search and product page; no image address, no third request
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList());
}
