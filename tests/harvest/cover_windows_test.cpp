// The seven cover windows offscreen against the fixture server: their names, start refusals, a run
// (files only for images, failures listed as typed), a close mid-run, the purge and the saved list.
#include "harvest/cover_download_window.h"
#include "tests/support/fixture_server.h"
#include "tests/support/sample_images.h"
#include "tests/support/window_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// The image is encoded on the first call and kept in a static, so the callers share one array and
// the reference stays valid until the program ends.
const QByteArray &jpegBytes()
{
    static const QByteArray bytes = test::sampleImage("JPG");
    return bytes;
}

class CoverWindowsTest : public ::testing::Test {
protected:
    // Windows go first, while the image addresses and the dialog script are still in place, so a
    // message shown during closing is dropped by the reset and does not reach the next test.
    void TearDown() override
    {
        closeAllWindows();
        qunsetenv("MOSSBANK_URL_KYOBO_IMAGE");
        qunsetenv("MOSSBANK_URL_ALADIN_IMAGE");
        scriptedDialogs().reset();
    }
    // An ASSERT inside this helper returns from the helper alone, so the caller still checks the
    // remaining window types. An instance left behind that way is closed by TearDown.
    template <class W>
    void checkNames(const char *caption, const char *download, bool purge, const char *failure, const char *notice)
    {
        auto *w = new W;
        w->show();
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(caption));
        EXPECT_NE(w->template findChild<QPushButton *>(download), nullptr) << caption;
        EXPECT_EQ(w->template findChild<QPushButton *>("Button4")->text(), QStringLiteral("목록저장"));
        // Button2 is looked at only when `purge` is set, because the Kyobo window uses that name
        // for its download button. The null check turns a missing button into a failed comparison
        // with an empty text.
        const auto *purgeButton = w->template findChild<QPushButton *>("Button2");
        if (purge)
            EXPECT_EQ(purgeButton ? purgeButton->text() : QString(), QStringLiteral("삭제 0 byte File")) << caption;
        EXPECT_NE(w->template findChild<QWidget *>(failure), nullptr) << caption;
        // An empty `notice` means no notice memo is looked for; it does not check that the window
        // lacks one.
        if (*notice)
            EXPECT_NE(w->template findChild<QPlainTextEdit *>(notice), nullptr) << caption;
        // Start refusals: no list, then no folder, then a folder that is not there.
        scriptedDialogs().reset();
        // Each start supplies what the one before lacked, so the checks are met in a fixed order:
        // an empty Memo1, then an empty Edit2, then a folder that does not exist. Each refusal
        // adds exactly one message.
        w->startDownload();
        w->template findChild<QPlainTextEdit *>("Memo1")->setPlainText("9788900000011");
        w->startDownload();
        w->template findChild<QLineEdit *>("Edit2")->setText("/nonexistent/covers/");
        w->startDownload();
        const QStringList shown = scriptedDialogs().messages();
        // The size is asserted because the indexed reads below need three entries.
        ASSERT_EQ(shown.size(), 3) << caption;
        EXPECT_EQ(shown[0], QStringLiteral("검색할 isbn이 없슴"));
        EXPECT_EQ(shown[1], QStringLiteral("저장할 폴더를 지정해야합니다."));
        // The third refusal opens with the same sentence as the second and goes on after a blank
        // line, so only its beginning is compared.
        EXPECT_TRUE(shown[2].startsWith(QStringLiteral("저장할 폴더를 지정해야합니다.\n\n"))) << shown[2].toStdString();
        EXPECT_FALSE(w->running());
        delete w;
    }
};

} // namespace

TEST_F(CoverWindowsTest, SevenWindowsTheirNamesAndRefusals)
{
    // The only window called with `purge` false: here Button2 starts the download.
    checkNames<TfrmKbImgDown>("교보문고이미지다운", "Button2", false, "ListBox1", "");
    checkNames<TfrmAladdinImgDown>("알라딘이미지다운", "BtnImgDown", true, "Memo2", "");
    checkNames<TfrmBestWebBuy>("Best Web Buy 이미지 다운", "BtnImgDown", true, "ListBox1", "Memo2");
    checkNames<TfrmBNimageDown>("반스엔노블 이미지 다운", "BtnImgDown", true, "Memo2", "Memo3");
    checkNames<TfrmEngImageAmazon>("아마존 US  이미지 다운", "BtnImgDown", true, "ListBox1", "");
    checkNames<TfrmDeutchBookImage>("Booklooker(독일도서) 이미지 다운", "BtnImgDown", true, "ListBox1", "");
    checkNames<TfrmDeutchAmazonImg>("아마존 De 이미지 다운", "BtnImgDown", true, "ListBox1", "");
}

TEST_F(CoverWindowsTest, ARunWritesImagesOnlyAndListsTheRestAsTyped)
{
    QTemporaryDir files;
    {
        QFile f(QDir(files.path()).filePath("a.jpg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jpegBytes());
    }
    FixtureServer server;
    // One route for each outcome: a real image, a page that is not an image, and a 404. The folder
    // in each path is the last three digits of the ISBN-13, so 9788900000016 is looked for under
    // 016.
    const QJsonArray routes = {
        QJsonObject{{"path", "/images/book/large/016/l9788900000016.jpg"}, {"file", "a.jpg"}, {"encoding", "raw"},
                    {"content_type", "image/jpeg"}},
        QJsonObject{{"path", "/images/book/large/028/l9788900000028.jpg"}, {"body", "<html>no</html>"}},
        QJsonObject{{"path", "/images/book/large/035/l9788900000035.jpg"}, {"body", ""}, {"status", 404}},
    };
    ASSERT_TRUE(server.start(server.writeRoutes({{"dir", files.path()}, {"routes", routes}})));
    qputenv("MOSSBANK_URL_KYOBO_IMAGE", server.base().toUtf8());

    QTemporaryDir out;
    auto *w = new TfrmKbImgDown;
    w->show();
    // The ten-character form of the first book: its ISBN-13 in the address, the file named as typed.
    w->findChild<QPlainTextEdit *>("Memo1")->setPlainText("8900000012\r\n9788900000028\n../x\n\n9788900000035");
    // The answer is queued before chooseFolder asks for it. The window then adds the closing slash
    // to the chosen path itself.
    scriptedDialogs().answerFolder(out.path());
    w->chooseFolder();
    EXPECT_EQ(w->findChild<QLineEdit *>("Edit2")->text(), out.path() + "/");
    // The spy has to exist before the click, since it records only signals emitted after its
    // construction.
    QSignalSpy ended(w, &CoverDownloadWindow::runEnded);
    w->findChild<QPushButton *>("Button2")->click();
    // The click returns with the run still under way, so the locked list and the disabled button
    // can be seen here. Both are released again once runEnded has come.
    EXPECT_TRUE(w->findChild<QPlainTextEdit *>("Memo1")->isReadOnly());
    EXPECT_FALSE(w->findChild<QPushButton *>("Button2")->isEnabled());
    ASSERT_TRUE(ended.wait(30000));
    // The first line became a file; the other four stay in list order, exactly as typed. The blank
    // line is kept as an empty entry, and "../x" comes back unchanged.
    EXPECT_EQ(w->failures(), QStringList({"9788900000028", "../x", "", "9788900000035"}));
    // Hidden files are listed too, so a leftover with a leading dot would also fail the
    // comparison.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"8900000012.jpg"}));
    EXPECT_EQ(w->writtenFiles(), QStringList({QDir(out.path()).filePath("8900000012.jpg")}));
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("다운로드 완료"));
    EXPECT_FALSE(w->findChild<QPlainTextEdit *>("Memo1")->isReadOnly());
    EXPECT_TRUE(w->findChild<QPushButton *>("Button2")->isEnabled());
    QStringList paths;
    for (const FixtureRequest &r : server.requests())
        paths << r.path;
    // Five lines lead to three requests: "../x" and the blank line are failures without anything
    // being sent. 8900000012 is asked for as 9788900000016.
    EXPECT_EQ(paths, QStringList({"/images/book/large/016/l9788900000016.jpg", "/images/book/large/028/l9788900000028.jpg",
                                  "/images/book/large/035/l9788900000035.jpg"}));

    // The failure list saved: CP949, CR LF; an existing file only after Yes.
    const QString listPath = QDir(out.path()).filePath("fail.txt");
    // fail.txt does not exist yet, so the file name is the only answer the save needs.
    scriptedDialogs().answerSaveFile(listPath);
    w->saveFailureList();
    QFile saved(listPath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("9788900000028\r\n../x\r\n\r\n9788900000035\r\n"));
    delete w;
}

TEST_F(CoverWindowsTest, AClosedWindowStopsAtTheItemAndWritesNothingForIt)
{
    QTemporaryDir files;
    {
        QFile f(QDir(files.path()).filePath("a.jpg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jpegBytes());
    }
    FixtureServer server;
    // The delay on the first image leaves time to close the window between the arrival of the
    // request and its answer. The second image would be answered at once if it were asked for.
    const QJsonArray routes = {
        QJsonObject{{"path", "/cover/cover/9788900000011_1.jpg"}, {"file", "a.jpg"}, {"encoding", "raw"},
                    {"content_type", "image/jpeg"}, {"delay", 2}},
        QJsonObject{{"path", "/cover/cover/9788900000028_1.jpg"}, {"file", "a.jpg"}, {"encoding", "raw"},
                    {"content_type", "image/jpeg"}},
    };
    ASSERT_TRUE(server.start(server.writeRoutes({{"dir", files.path()}, {"routes", routes}})));
    qputenv("MOSSBANK_URL_ALADIN_IMAGE", server.base().toUtf8());
    QTemporaryDir out;
    // A QPointer, because the window deletes itself on closing and the pointer must then read as
    // null.
    QPointer<TfrmAladdinImgDown> w = new TfrmAladdinImgDown;
    w->show();
    w->findChild<QPlainTextEdit *>("Memo1")->setPlainText("9788900000011\n9788900000028");
    w->findChild<QLineEdit *>("Edit2")->setText(out.path() + "/");
    w->startDownload();
    // An arrival is noted before the delayed answer is sent, so the close below meets a pending
    // request.
    ASSERT_TRUE(server.waitForArrival("/cover/cover/9788900000011_1.jpg"));
    w->close();
    // No event loop runs in the test body, so the deferred deletion has to be delivered by hand
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(server.arrivals(), QStringList({"/cover/cover/9788900000011_1.jpg"}));
    EXPECT_FALSE(scriptedDialogs().messages().contains(QStringLiteral("이미지 다운로드 완료")));
}

TEST_F(CoverWindowsTest, PurgeReportsItsCount)
{
    QTemporaryDir out;
    // Opening for writing creates a file of length zero, and the temporary QFile closes it at the
    // end of the statement.
    for (const char *name : {"a.jpg", "b.jpg"})
        QFile(QDir(out.path()).filePath(name)).open(QIODevice::WriteOnly);
    {
        QFile f(QDir(out.path()).filePath("c.jpg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jpegBytes());
    }
    auto *w = new TfrmBNimageDown;
    w->show();
    // Three calls give three messages: refused without a folder, two empty files removed, then
    // none left to remove. c.jpg has content and survives both passes.
    w->purgeEmptyFiles();
    w->findChild<QLineEdit *>("Edit2")->setText(out.path() + "/");
    w->purgeEmptyFiles();
    w->purgeEmptyFiles();
    EXPECT_EQ(scriptedDialogs().messages(), QStringList({QStringLiteral("삭제할 폴더를 지정해야합니다!"),
                                                         QStringLiteral("0 size 2개 파일삭제!"),
                                                         QStringLiteral("0 size 0개 파일삭제!")}));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList({"c.jpg"}));
    delete w;
}
