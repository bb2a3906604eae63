// The book text window offscreen against the fixture server: the start checks, a list run on each
// source (files, bytes, the requests asked, what was not read), a grid run from a workbook and its
// export, and a second start and a close while a page is on its way.
#include "harvest/book_text_window.h"
#include "platform/widgets/grid.h"
#include "tests/support/fixture_server.h"
#include "tests/support/sample_images.h"
#include "tests/support/make_workbook.h"
#include "tests/support/openpyxl_reader.h"
#include "tests/support/window_fixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// The sample is built on the first call and kept in a static, so the bytes served as a cover and
// the bytes expected in the saved file are the same array.
const QByteArray &jpegBytes()
{
    static const QByteArray bytes = test::sampleImage("JPG");
    return bytes;
}

// A file that cannot be opened gives "<missing>" instead of an empty array, so a comparison tells
// a file that was not written from one written empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Builds a product page with three sections, each between a start and an end comment. An empty
// argument keeps its two markers with nothing between them, which is how a test says that the book
// has no such text.
QString kyoboPage(const QString &contents, const QString &intro, const QString &review)
{
    return "<html><body><!-- *** s:목차 *** -->" + contents + "<!-- *** //e:목차 *** -->" +
           "<!-- *** s:책소개 *** -->" + intro + "<!-- *** //e:책소개 *** -->" + "<!-- *** s:출판사 서평 *** -->" + review +
           "<!-- *** //e:출판사 서평 *** --></body></html>";
}

// Adds the path to the answer and leaves the query key out when there is none. A route without a
// query answers its path whatever the request asks, and a given query names only the parameters
// that matter: the barcode routes match although the request carries others too.
QJsonObject route(const QString &path, const QJsonObject &query, const QJsonObject &answer)
{
    QJsonObject r = answer;
    r.insert("path", path);
    if (!query.isEmpty())
        r.insert("query", query);
    return r;
}

// Sets up the served directory, the four output folders and the server around the window. A test
// calls serve() before it starts a run, because the source addresses come from environment
// variables set there.
class BookTextWindowTest : public WindowFixture<TfrmKyoboExtIndex> {
protected:
    // The base fixture comes first. The cover then goes into the served directory, where routes
    // name it as "cover.jpg", and the output folders are made up front because a start is refused
    // when a folder does not exist.
    void SetUp() override
    {
        WindowFixture::SetUp();
        QFile f(QDir(files.path()).filePath("cover.jpg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jpegBytes());
        for (const char *name : {"cover", "contents", "intro", "review"})
            ASSERT_TRUE(QDir(out.path()).mkdir(name));
    }
    // The variables belong to the whole process, so they are removed here; otherwise the next test
    // would inherit the address of this test's server.
    void TearDown() override
    {
        WindowFixture::TearDown();
        for (const char *s : {"KYOBO", "KYOBO_IMAGE", "BOOKSHOP", "WORLDCAT", "AMAZON_US", "AMAZON_US_IMAGE"})
            qunsetenv((QByteArray("MOSSBANK_URL_") + s).constData());
    }
    // Points the six sources at one server, which leaves the path and query as the only way to
    // tell in a test which source was asked. The variables are set after the start because base()
    // is the address of the running server.
    void serve(const QJsonArray &routes)
    {
        ASSERT_TRUE(server.start(server.writeRoutes({{"dir", files.path()}, {"routes", routes}}))) << server.error().toStdString();
        for (const char *s : {"KYOBO", "KYOBO_IMAGE", "BOOKSHOP", "WORLDCAT", "AMAZON_US", "AMAZON_US_IMAGE"})
            qputenv((QByteArray("MOSSBANK_URL_") + s).constData(), server.base().toUtf8());
    }
    // Ends in a slash, so a file name can be appended directly.
    QString folder(const char *kind) const { return QDir(out.path()).filePath(kind) + "/"; }
    // Ticks every kind of a page and points it at its folder.
    void tickAll(int page)
    {
        const char *names[] = {"cover", "contents", "intro", "review"};
        const BookTextKind kinds[] = {BookTextKind::Cover, BookTextKind::Contents, BookTextKind::Introduction, BookTextKind::Review};
        // The two arrays run in step: kinds[k] gets the folder names[k], so a new kind has to go
        // into both at the same place and the count has to follow.
        for (int k = 0; k < 4; ++k) {
            const auto &row = window->kindRow(page, kinds[k]);
            row.box->setChecked(true);
            row.folder->setText(folder(names[k]));
        }
    }
    void runAndWait(QPushButton *start)
    {
        // The spy has to exist before the click. QSignalSpy::wait() counts only signals that come
        // after it is called, so the check on running() also shows that the end has not already
        // passed by then.
        QSignalSpy ended(window.data(), &TfrmKyoboExtIndex::runEnded);
        start->click();
        ASSERT_TRUE(window->running());
        ASSERT_TRUE(ended.wait(60000));
    }
    QStringList paths() const
    {
        // Requests are kept in the server's order with the raw query put back behind "?", so a
        // test can compare sequence and encoding as they were sent.
        QStringList p;
        for (const FixtureRequest &r : server.requests())
            p << r.path + (r.rawQuery.isEmpty() ? QString() : "?" + r.rawQuery);
        return p;
    }
    void selectRadio(const char *group, int item)
    {
        // Picks a button by its zero-based place among the group's children, not by its text: item
        // 1 of Rdo_Target is the foreign source, item 2 of RadioGroup1 is UTF-8.
        child<QGroupBox>(group)->findChildren<QRadioButton *>().at(item)->setChecked(true);
    }

    // Members are destroyed in reverse order, so the server goes before the directories, and the
    // directory it serves from outlives it.
    QTemporaryDir files;
    QTemporaryDir out;
    FixtureServer server;
};

} // namespace

TEST_F(BookTextWindowTest, OpeningStateFoldersAndStartChecksInOrder)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("목차 해제 이미지 다운로드"));
    EXPECT_TRUE(child<QGroupBox>("Rdo_Target")->findChildren<QRadioButton *>().at(0)->isChecked());
    EXPECT_EQ(child<QTabWidget>("AdvOfficePager1")->currentIndex(), 0);
    EXPECT_EQ(window->grid()->headerTexts().at(8), QStringLiteral("출판사서평"));
    // The second page pairs its boxes crosswise: the contents box is 8, its folder Edit8, its button 14.
    for (const char *n : {"Edit1", "Edit5", "Edit6", "Edit8", "Button13", "Button16"})
        EXPECT_FALSE(child<QWidget>(n)->isEnabled()) << n;
    // Box 8 must enable Edit8 and Button14 while Edit6 stays off. A pairing by running number
    // would fail here.
    child<QCheckBox>("CB_savefolder8")->setChecked(true);
    EXPECT_TRUE(child<QLineEdit>("Edit8")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("Button14")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>("Edit6")->isEnabled());
    // The answer is queued before the click, since the dialog is opened and answered inside it.
    // The chosen path comes back with a slash added.
    dialogs().answerFolder(out.path());
    child<QPushButton>("Button14")->click();
    EXPECT_EQ(child<QLineEdit>("Edit8")->text(), out.path() + "/");
    EXPECT_EQ(dialogs().shown().last().caption, QStringLiteral("폴더 지정"));
    dialogs().answerFolder(QString()); // cancelled: the box keeps its folder
    child<QPushButton>("Button14")->click();
    EXPECT_EQ(child<QLineEdit>("Edit8")->text(), out.path() + "/");

    // Clears what the folder dialogs recorded, so the list compared at the end begins with the
    // start checks.
    dialogs().reset();
    // First page: no list; no kind; then the first failing kind (contents, its folder missing) before
    // the introduction, whose folder box is empty.
    child<QPushButton>("Button3")->click();
    EXPECT_EQ(window->focusWidget(), child<QWidget>("Memo1"));
    child<QPlainTextEdit>("Memo1")->setPlainText("9788900000011");
    child<QPushButton>("Button3")->click();
    // The introduction is ticked before the contents on purpose: the contents must still be
    // reported first, so the order of the checks does not depend on the order of ticking.
    child<QCheckBox>("CB_savefolder3")->setChecked(true);
    child<QCheckBox>("CB_savefolder2")->setChecked(true);
    // A folder that is filled in but does not exist is refused with the same message as an empty
    // one, and the focus goes to its box.
    child<QLineEdit>("Edit2")->setText(out.path() + "/nonexistent/");
    child<QPushButton>("Button3")->click();
    EXPECT_EQ(window->focusWidget(), child<QWidget>("Edit2"));
    child<QLineEdit>("Edit2")->setText(folder("contents"));
    child<QPushButton>("Button3")->click();
    EXPECT_EQ(window->focusWidget(), child<QWidget>("Edit3"));
    // Second page: no list; then the review (box 6) whose folder is empty, while the contents folder is set.
    child<QPushButton>("Button10")->click();
    // Row 0 holds the headings, so two rows mean one book. Cells are addressed as column, then
    // row, and column 1 is the ISBN.
    window->grid()->setRowCount(2);
    window->grid()->setCell(1, 1, "9788900000011");
    child<QCheckBox>("CB_savefolder6")->setChecked(true);
    child<QPushButton>("Button10")->click();
    EXPECT_EQ(window->focusWidget(), child<QWidget>("Edit6"));
    // Six refused starts give six messages in click order, which shows that a start stops at its
    // first failing check instead of reporting several at once.
    EXPECT_EQ(dialogs().messages(),
              QStringList({"검색할 isbn을 입력해주세요.", "최소 1개 이상의 저장할 폴더를 지정해야합니다.",
                           "목차를 저장할 폴더를 지정해야합니다.", "책소개를 저장할 폴더를 지정해야합니다.",
                           "검색할 목록을 입력해주세요.", "출판사서평을 저장할 폴더를 지정해야합니다."}));
    EXPECT_FALSE(window->running());
}

TEST_F(BookTextWindowTest, DomesticListRunWritesEachKindAndListsWhatItCouldNotRead)
{
    // The headings, the entities and the closing "위로" are there to be cleaned away: the contents
    // must come out as "1장 & 2장". The emoji has no place in CP949 and tests the replacement.
    const QString good = kyoboPage("<b>목차</b><br>1장 &amp; 2장<br>위로", "<dd class=\"content\">소개 글&#183;끝</dd>",
                                   "<b>출판사 서평</b><br>서평 \U0001F600 끝");
    const QString none = kyoboPage("<b>목차</b><br>목차가 없습니다.", "<dd class=\"content\">둘째 소개</dd>", "");
    const QString product = "/product/detailViewKor.laf";
    // 9788900000028 is left without a route, so its page cannot be read. The redirect leads to a
    // good page, so following it by mistake would write files for 9788900000035 and show up below.
    serve({
        route(product, {{"barcode", "9788970123455"}}, {{"body", good}}),
        route(product, {{"barcode", "9788900000011"}}, {{"body", none}}),
        route(product, {{"barcode", "9788900000035"}}, {{"body", ""}, {"status", 302}, {"headers", QJsonObject{{"Location", "/moved"}}}}),
        route("/moved", {}, {{"body", good}}),
        route("/images/book/xlarge/455/x9788970123455.jpg", {}, {{"file", "cover.jpg"}, {"encoding", "raw"}, {"content_type", "image/jpeg"}}),
        route("/images/book/xlarge/011/x9788900000011.jpg", {}, {{"body", "<html>no cover</html>"}}),
    });
    // A good cover from before stays when the new answer is no image.
    {
        QFile f(folder("cover") + "9788900000011.jpg");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("GOOD");
    }
    tickAll(0);
    // Item 1 names the text files ".cnt"; the tests that leave this box alone get ".txt".
    child<QComboBox>("Com_fileExtension")->setCurrentIndex(1);
    // The first line is a ten-character ISBN with hyphens. It is asked as 9788970123455, but its
    // files are named 8970123456, after the entry without its hyphens. The cover path takes the
    // last three digits of the long form, 455.
    child<QPlainTextEdit>("Memo1")->setPlainText("89-7012-345-6\n\n../x\n9788900000028\n9788900000011\n9788900000035");
    runAndWait(child<QPushButton>("Button3"));

    // A page per ISBN; the redirect is not followed on the domestic source; blank and "../x" ask nothing.
    EXPECT_EQ(paths(), QStringList({product + "?mallGb=KOR&ejkGb=KOR&barcode=9788970123455&orderClick=LAH&Kc=",
                                    "/images/book/xlarge/455/x9788970123455.jpg",
                                    product + "?mallGb=KOR&ejkGb=KOR&barcode=9788900000028&orderClick=LAH&Kc=",
                                    product + "?mallGb=KOR&ejkGb=KOR&barcode=9788900000011&orderClick=LAH&Kc=",
                                    "/images/book/xlarge/011/x9788900000011.jpg",
                                    product + "?mallGb=KOR&ejkGb=KOR&barcode=9788900000035&orderClick=LAH&Kc="}));
    EXPECT_EQ(readAll(folder("contents") + "8970123456.cnt"), QByteArray("1\xC0\xE5 & 2\xC0\xE5"));
    EXPECT_EQ(readAll(folder("intro") + "8970123456.cnt"), BookTextExtractor::encodeText("소개 글·끝", BookTextEncoding::Ansi));
    // The emoji is two UTF-16 units but one character: it becomes a single "?" and counts as 1 in
    // the closing message.
    EXPECT_EQ(readAll(folder("review") + "8970123456.cnt"), BookTextExtractor::encodeText("서평 ? 끝", BookTextEncoding::Ansi));
    EXPECT_EQ(readAll(folder("cover") + "8970123456.jpg"), jpegBytes());
    EXPECT_EQ(readAll(folder("cover") + "9788900000011.jpg"), QByteArray("GOOD"));
    // "목차가 없습니다." saves nothing; the other kinds of that book are written.
    EXPECT_FALSE(QFile::exists(folder("contents") + "9788900000011.cnt"));
    EXPECT_TRUE(QFile::exists(folder("intro") + "9788900000011.cnt"));
    // Hidden files are listed too, so a temporary file left behind would be noticed as well as a
    // file of an entry that was not read.
    for (const char *kind : {"cover", "contents", "intro", "review"})
        for (const QString &name : QDir(folder(kind)).entryList(QDir::Files | QDir::Hidden))
            EXPECT_TRUE(name.startsWith("8970123456.") || name.startsWith("9788900000011.")) << kind << " " << name.toStdString();
    // Appending "../x" to a kind's folder would have put the file here, one level up.
    EXPECT_FALSE(QFile::exists(QDir(out.path()).filePath("x.cnt")));
    // 9788900000011 is not among the unread items although its cover was no image: its page was
    // read, and that is what counts.
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("다운로드 완료\n\n읽지 못한 항목 3건: ../x, 9788900000028, 9788900000035\n\n"
                                                   "ANSI(CP949)에 없는 글자 1자를 \"?\"로 저장했습니다."));
    // The gauge counts lines, not books: the blank line and "../x" are two of the six.
    EXPECT_EQ(child<QProgressBar>("Gauge1")->value(), 6);

    // UTF-8 with its mark, the last line without a break.
    dialogs().reset();
    // The same book goes over the earlier files in UTF-8. The emoji now survives, so the closing
    // message has no line about replaced characters.
    selectRadio("RadioGroup1", 2);
    child<QPlainTextEdit>("Memo1")->setPlainText("8970123456");
    runAndWait(child<QPushButton>("Button3"));
    EXPECT_EQ(readAll(folder("review") + "8970123456.cnt"), QByteArray("\xEF\xBB\xBF") + QString("서평 \U0001F600 끝").toUtf8());
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("다운로드 완료"));
}

TEST_F(BookTextWindowTest, ForeignListRunFallsBackToOneWorldcatRecordAndFollowsRedirects)
{
    const QString h2 = "<h2 style=\"font-size:12px\">%1</h2>";
    // The shop page has a synopsis and contents but no review, so the first book has to get its
    // review from the other source.
    const QString shopA = h2.arg("Synopsis") + h2.arg("Contents") + "<div id=\"biblio2_0\"><p>Shop synopsis</p></div>"
                          "<div id=\"biblio2_2\"><table><tr><td>Ch 1</td></tr></table></div>";
    const QString worldcat = "<div id=\"summary\">WC summary Read more...</div><tr><th>Contents:</th><td>One<br/>Two</td></tr>"
                             "<div><p class=\"source\">Publisher Synopsis </p>WC review</div>";
    const QString search = "/jsp/search_results.jsp";
    // The three books take different ways: the first is found in the shop through a redirect, the
    // second only on Worldcat, the third nowhere. "{SELF}" has to become the server's own address,
    // because the second cover arrives only through that link.
    serve({
        route(search, {{"searchData", "9780140449136"}}, {{"body", ""}, {"status", 302}, {"headers", QJsonObject{{"Location", "/book/a"}}}}),
        route("/book/a", {}, {{"body", shopA}}),
        route(search, {{"searchData", "*"}}, {{"body", "<html>no such book</html>"}}),
        route("/search", {{"q", "bn:9780140449136"}}, {{"body", "<a id=\"result-1\" href=\"/title/a\"><strong>A</strong>"}}),
        route("/search", {{"q", "bn:9780000000012"}}, {{"body", "<a id=\"result-1\" href=\"/title/b\"><strong>B</strong>"}}),
        route("/search", {}, {{"body", "<p>No results</p>"}}),
        route("/title/a", {}, {{"body", worldcat}}),
        route("/title/b", {}, {{"body", worldcat}}),
        route("/images/jackets/l/80/9780140449136.jpg", {}, {{"file", "cover.jpg"}, {"encoding", "raw"}, {"content_type", "image/jpeg"}}),
        route("/gp/aw/d/0000000019/ref=mw_dp_img_z", {}, {{"body", "<img src=\"{SELF}/images/I/51b.jpg\">"}}),
        route("/images/I/51b.jpg", {}, {{"file", "cover.jpg"}, {"encoding", "raw"}, {"content_type", "image/jpeg"}}),
    });
    selectRadio("Rdo_Target", 1);
    tickAll(0);
    child<QPlainTextEdit>("Memo1")->setPlainText("9780140449136\n9780000000012\n9791155817652");
    runAndWait(child<QPushButton>("Button3"));

    const QStringList asked = paths();
    // One search for each book, the first included: its shop page left the review open.
    EXPECT_EQ(asked.filter(QRegularExpression("^/search\\?")).size(), 3) << asked.join('\n').toStdString();
    EXPECT_EQ(asked.filter(QRegularExpression("^/title/")), QStringList({"/title/a", "/title/b"}));
    // The 979 book has no ten-character form: no Amazon page for it.
    EXPECT_EQ(asked.filter(QRegularExpression("^/gp/aw/d/")), QStringList({"/gp/aw/d/0000000019/ref=mw_dp_img_z?is=l"}));
    // Unlike the domestic source, this one follows the redirect.
    EXPECT_TRUE(asked.contains("/book/a"));
    // Where both sources have a text, the shop's is kept; Worldcat fills just the review that was
    // missing.
    EXPECT_EQ(readAll(folder("intro") + "9780140449136.txt"), QByteArray("Shop synopsis"));
    EXPECT_EQ(readAll(folder("contents") + "9780140449136.txt"), QByteArray("Ch 1"));
    EXPECT_EQ(readAll(folder("review") + "9780140449136.txt"), QByteArray("WC review"));
    EXPECT_EQ(readAll(folder("intro") + "9780000000012.txt"), QByteArray("WC summary"));
    EXPECT_EQ(readAll(folder("contents") + "9780000000012.txt"), QByteArray("One\r\nTwo"));
    EXPECT_EQ(readAll(folder("cover") + "9780140449136.jpg"), jpegBytes());
    // The second book has no jacket in the shop, so its cover comes by way of the Amazon page,
    // asked with the ten-character form: 9780000000012 becomes 0000000019.
    EXPECT_EQ(readAll(folder("cover") + "9780000000012.jpg"), jpegBytes());
    EXPECT_EQ(QDir(folder("cover")).entryList(QDir::Files).size(), 2);
    // The third book yielded nothing, yet it is not listed as unread: its pages were answered,
    // they just had no such book.
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("다운로드 완료"));
}

TEST_F(BookTextWindowTest, GridRunWritesIntoItsRowsAndExportsThem)
{
    const QString product = "/product/detailViewKor.laf";
    // The second book gets a page but no image route, so its contents are written while its cover
    // fails.
    serve({
        route(product, {{"barcode", "9788900000011"}}, {{"body", kyoboPage("<br>1장<br>2장", "", "")}}),
        route(product, {{"barcode", "9788900000028"}}, {{"body", kyoboPage("<br>다른 책", "", "")}}),
        route("/images/book/xlarge/011/x9788900000011.jpg", {}, {{"file", "cover.jpg"}, {"encoding", "raw"}, {"content_type", "image/jpeg"}}),
    });
    const QString book = QDir(out.path()).filePath("list.xlsx");
    ASSERT_TRUE(makeWorkbook(book, {{"번호", "ISBN", "서명", "저자", "출판사"},
                                    {"n:1", "9788900000011", "첫 책", "가", "갑"},
                                    {"n:2", "9788900000028", "둘째 책", "나", "을"}}));
    // The grid starts with one row too many and a leftover in column 7, which the workbook does
    // not fill. The import has to shrink the grid to the heading plus two books and clear that
    // cell.
    window->grid()->setRowCount(4);
    window->grid()->setCell(7, 1, "old");
    dialogs().answerOpenFile(book);
    child<QPushButton>("Button12")->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("엑셀 타이틀바를 제외한 2건을 읽어들였습니다."));
    // An assertion that ends the test, because the cells checked further down exist only if the
    // row count is right.
    ASSERT_EQ(window->grid()->rowCount(), 3);
    EXPECT_EQ(window->grid()->cell(7, 1), QString());
    EXPECT_EQ(window->grid()->cell(2, 2), QStringLiteral("둘째 책"));

    child<QTabWidget>("AdvOfficePager1")->setCurrentIndex(1);
    tickAll(1);
    window->kindRow(1, BookTextKind::Introduction).box->setChecked(false);
    runAndWait(child<QPushButton>("Button10"));
    // The text goes into the book's own row with CRLF breaks, while column 5 takes an "o" for a
    // saved cover and not the image itself.
    EXPECT_EQ(window->grid()->cell(6, 1), QStringLiteral("1장\r\n2장"));
    EXPECT_EQ(window->grid()->cell(5, 1), QStringLiteral("o"));
    EXPECT_EQ(window->grid()->cell(6, 2), QStringLiteral("다른 책"));
    EXPECT_EQ(window->grid()->cell(5, 2), QString()); // no cover answered: no "o"
    EXPECT_EQ(readAll(folder("contents") + "9788900000011.txt"), BookTextExtractor::encodeText("1장\n2장", BookTextEncoding::Ansi));

    const QString saved = QDir(out.path()).filePath("result.xlsx");
    dialogs().answerSaveFile(saved);
    child<QPushButton>("Button11")->click();
    // Each cell is read back as a pair of type and value. Grid column 6 of row 2 becomes G3, since
    // the sheet counts rows from 1.
    const QJsonObject cells = readWithOpenpyxl(saved).value("cells").toObject();
    EXPECT_EQ(cells.value("A1").toArray().at(1).toString(), "NO");
    EXPECT_EQ(cells.value("A2").toArray().at(1).toString(), "1");
    // The ISBN has to be saved as text: as a number, a ten-character form would lose its leading
    // zeros.
    EXPECT_EQ(cells.value("B2").toArray().at(0).toString(), "s");
    EXPECT_EQ(cells.value("G3").toArray().at(1).toString(), QStringLiteral("다른 책"));
}

TEST_F(BookTextWindowTest, SecondStartAndCloseWhileAPageIsOnItsWay)
{
    const QString product = "/product/detailViewKor.laf";
    // The answer is held back so that the timer can act while the first request is still open.
    serve({route(product, {}, {{"body", kyoboPage("<br>1장", "", "")}, {"delay", 20}})});
    tickAll(0);
    child<QPlainTextEdit>("Memo1")->setPlainText("9788900000011\n9788900000028");
    // Becomes null when the window is deleted, which both ends the loop below and is the thing
    // being tested.
    QPointer<TfrmKyoboExtIndex> w = window.data();
    // The run goes on below this test on the UI thread: what happens during its wait is done by a timer.
    bool closed = false, locked = false, readOnly = false, gridOff = false, sameRun = false;
    // Declared after the flags its slot writes to, so it is destroyed before them.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Waits until the server has the first request, then lets the body run once. Acting
        // earlier would test a window with nothing on its way.
        if (closed || !w || server.arrivals().isEmpty())
            return;
        locked = !w->Button3->isEnabled() && !w->Button12->isEnabled() && !w->Button10->isEnabled();
        readOnly = w->Memo1->isReadOnly();
        gridOff = !w->grid()->isEnabled();
        BookTextThread *first = w->run();
        // Called directly, because a click on a disabled button does nothing and would prove
        // nothing. Both calls must leave the current run in place; requiring a non-null first
        // keeps two null pointers from passing as the same run.
        w->startListRun();
        w->startGridRun();
        sameRun = first && w->run() == first;
        // Set before close(), so a further tick cannot enter this body again.
        closed = true;
        w->close();
    });
    closer.start();
    child<QPushButton>("Button3")->click();
    // Bounds the loop, so a window that is not freed fails the check on w instead of hanging the
    // test.
    QDeadlineTimer limit(60000);
    while (w && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents() does not by itself deliver deferred deletions posted at this level.
        // Without this call the window could stay alive until the limit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(locked);
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(gridOff);
    EXPECT_TRUE(sameRun);
    EXPECT_TRUE(w.isNull()) << "the window is freed once its aborted request returned";
    // The list has two books, so one arrival means that closing stopped the run before the second
    // was asked.
    EXPECT_EQ(server.arrivals().size(), 1);
    EXPECT_TRUE(dialogs().messages().isEmpty());
    EXPECT_TRUE(QDir(folder("contents")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(BookTextWindowTest, AFileThatCannotBeWrittenStopsTheRunNamingIt)
{
    const QString product = "/product/detailViewKor.laf";
    serve({route(product, {}, {{"body", kyoboPage("<br>1장", "", "")}})});
    // A directory in the way makes the write fail for root as well, which a read-only folder would
    // not.
    ASSERT_TRUE(QDir(folder("contents")).mkdir("9788900000028.txt")); // a folder where the file would go
    window->kindRow(0, BookTextKind::Contents).box->setChecked(true);
    window->kindRow(0, BookTextKind::Contents).folder->setText(folder("contents"));
    // The failing book stands in the middle: the one before shows that finished files stay, the
    // one after that the run really stops.
    child<QPlainTextEdit>("Memo1")->setPlainText("9788900000011\n9788900000028\n9788900000035");
    runAndWait(child<QPushButton>("Button3"));
    EXPECT_EQ(readAll(folder("contents") + "9788900000011.txt"), QByteArray("1\xC0\xE5")); // what was written stays
    // The failing book's page was already fetched when its file could not be written, hence two
    // requests and not one.
    EXPECT_EQ(server.requests(product).size(), 2); // nothing after the entry that failed
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastText().startsWith(QStringLiteral("파일을 쓰지 못해 작업을 멈췄습니다.\n"))) << dialogs().lastText().toStdString();
    EXPECT_TRUE(dialogs().lastText().contains("9788900000028.txt")) << dialogs().lastText().toStdString();
}
