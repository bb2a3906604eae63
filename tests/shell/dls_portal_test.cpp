// The portal window against a local stand-in of the portal: one login submission with the
// school's id and password exactly as stored, or none when the page, the region or the register
// says so. Its own main: the browser needs its settings before the application object exists.
#include "platform/widgets/grid.h"
#include "shell/dls_register_window.h"
#include "platform/widgets/window_opener.h"
#include "shell/portal/dls_work_window.h"
#include "tests/support/on_screen.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using mossbank::test::onScreen;

// One line of the server's log. Each query value is an array, so a parameter sent twice stays
// visible.
struct LoggedRequest {
    QString path;
    QJsonObject query;
};

// Runs the Python fixture as a child process. The port comes back through its standard output and
// the requests through a log file, so a test can ask what really reached the server instead of
// trusting the window. start() must have succeeded before base() gives a usable address.
class PortalServer {
public:
    bool start(bool https = false)
    {
        m_https = https;
        m_log = m_dir.filePath(QStringLiteral("requests.log"));
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        // MOSSBANK_SOURCE_DIR is joined to the path at compile time, so the build must define it
        // as a string literal.
        QStringList args = {QStringLiteral(MOSSBANK_SOURCE_DIR "/tests/fixtures/portal_server.py"),
                            QStringLiteral("--log"), m_log};
        if (https)
            args << QStringLiteral("--https");
        m_process.setArguments(args);
        // The server's temporary files go below our own folder, where the test can see them.
        QDir(m_dir.path()).mkdir(QStringLiteral("tmp"));
        // Starts from the full environment and changes only TMPDIR. The folder is made before the
        // process starts, because Python passes over a temporary folder it cannot use and picks
        // another.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tempFolder());
        m_process.setProcessEnvironment(env);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        // No event loop runs here, so the output is polled in steps of up to 200 ms. Waiting for a
        // whole line keeps a half-written port number from being read.
        QDeadlineTimer deadline(15000);
        while (!m_process.canReadLine() && !deadline.hasExpired())
            m_process.waitForReadyRead(200);
        // An empty or non-numeric line becomes 0, so a timeout and a server that failed both end
        // in false.
        m_port = QString::fromLatin1(m_process.readLine()).trimmed().toInt();
        return m_port > 0;
    }
    ~PortalServer()
    {
        // Waiting after the kill makes sure the process is gone before its folder is removed.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QString base(const QString &mode) const
    {
        return QStringLiteral("%1://127.0.0.1:%2/%3")
            .arg(m_https ? QStringLiteral("https") : QStringLiteral("http"))
            .arg(m_port)
            .arg(mode);
    }
    // Reads the whole log afresh on each call, so the result covers everything since the server
    // started. With no log to open the list is empty.
    QList<LoggedRequest> requests() const
    {
        QList<LoggedRequest> out;
        QFile f(m_log);
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray &line : f.readAll().split('\n')) {
            // Splitting at line ends leaves an empty piece after the last one, which is no
            // request.
            if (line.trimmed().isEmpty())
                continue;
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            out.append({o.value(QStringLiteral("path")).toString(), o.value(QStringLiteral("query")).toObject()});
        }
        return out;
    }
    // The login submissions logged so far.
    QList<QJsonObject> submissions() const
    {
        QList<QJsonObject> out;
        // Only the end of the path is compared, because the mode comes before it.
        for (const LoggedRequest &r : requests())
            if (r.path.endsWith(QLatin1String("/r/reading/member/login.jsp")))
                out.append(r.query);
        return out;
    }
    QString tempFolder() const { return m_dir.filePath(QStringLiteral("tmp")); }
    // Whatever the server left in its temporary folder.
    QStringList tempFiles() const
    {
        QStringList out;
        // Hidden entries and subfolders are included, so a key file left under a dot name would
        // show up too.
        QDirIterator it(tempFolder(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        return out;
    }
    int pageLoads() const
    {
        int n = 0;
        // Adds 1 for each match, as true counts as 1. Submissions go to another path and are not
        // included.
        for (const LoggedRequest &r : requests())
            n += r.path.endsWith(QLatin1String(mossbank::kDlsPortalLoginPath));
        return n;
    }

private:
    // Declared before the process, so it is destroyed after it: the folder goes when the server no
    // longer writes there.
    QTemporaryDir m_dir;
    QString m_log;
    QProcess m_process;
    int m_port = 0;
    bool m_https = false;
};

// Returns the value only if the parameter came exactly once. Otherwise the text says how many
// came, such as "<0 values>" for a missing one, and the comparison fails with that in its message.
QString only(const QJsonObject &query, const char *name)
{
    const QJsonArray values = query.value(QLatin1String(name)).toArray();
    return values.size() == 1 ? values.first().toString() : QStringLiteral("<%1 values>").arg(values.size());
}

// Points the Seoul portal at the local server through an environment variable. Tests that need
// another page mode set the variable again before they open the window.
class DlsPortalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown() still runs and finds the owner
        // null.
        ASSERT_TRUE(server.start()) << "portal fixture server did not start";
        qputenv("MOSSBANK_URL_DLS_SEOUL", server.base(QStringLiteral("ok")).toUtf8());
        mossbank::registerPortalWindows();
        owner = new QWidget;
    }
    void TearDown() override
    {
        // Removes a window that the test left open, since the next test would find it as the open
        // one. topLevelWidgets() returns a list of its own, so deleting while going through it
        // does not disturb the loop.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmDlsWork *>(w))
                delete w;
        delete owner.data();
        // Carries out pending deleteLater() calls now, as no event loop runs after the test to do
        // it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static TfrmDlsWork *portal() { return mossbank::findOpenWindow<TfrmDlsWork>(); }
    // Waits until the window has handled its login page; its answer.
    static QString waitHandled(TfrmDlsWork *w)
    {
        // The window may be destroyed during the wait. The wait then ends at once and the result
        // is empty, the same as for a page that was not filled.
        QPointer<TfrmDlsWork> guard(w);
        const bool done = QTest::qWaitFor([&] { return !guard || guard->isDone(); }, 60000);
        EXPECT_TRUE(done) << "the login page was never handled";
        return guard ? guard->fillResult() : QString();
    }
    // Waits for the page after the submission to finish loading.
    static void waitLoads(TfrmDlsWork *w, int loads)
    {
        // Counts only loads that finish after this call, so call it right after opening, before
        // any events are processed.
        int seen = 0;
        QObject::connect(w->WebBrowser1->page(), &QWebEnginePage::loadFinished, w, [&seen] { ++seen; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen >= loads; }, 60000));
    }
    mossbank::DlsPortalLogin login(const QString &id, const QString &password, const QString &region = QStringLiteral("서울"))
    {
        return {region, id, password, owner};
    }

    PortalServer server;
    // A QPointer because one test deletes the owner early; TearDown() then deletes null.
    QPointer<QWidget> owner;
};

TEST_F(DlsPortalTest, SubmitsOnceWithIdAndPasswordExactly)
{
    // The values hold characters that would end or alter a script string if pasted in unescaped:
    // quotes, backslashes, line breaks, a closing script tag, and U+2028 and U+2029, which older
    // JavaScript treats as line ends. Apart from the line break case, each password must arrive
    // unchanged.
    const struct {
        QString id, password, expected;
    } cases[] = {
        {QStringLiteral("school01"), QStringLiteral("plain123"), QStringLiteral("plain123")},
        {QStringLiteral("o'neil"), QStringLiteral("it's\"quoted\""), QStringLiteral("it's\"quoted\"")},
        {QStringLiteral("back\\slash"), QStringLiteral("a\\b\\\\c\\'"), QStringLiteral("a\\b\\\\c\\'")},
        // An input's value never holds a line break: the browser drops it; the script still runs.
        {QStringLiteral("nl"), QStringLiteral("line1\nline2\r\n"), QStringLiteral("line1line2")},
        {QStringLiteral("한글아이디"), QStringLiteral("비밀번호가나다"), QStringLiteral("비밀번호가나다")},
        {QStringLiteral("</script>"), QStringLiteral("</script><script>alert(1)</script>"),
         QStringLiteral("</script><script>alert(1)</script>")},
        {QStringLiteral("sep"), QString(QChar(0x2028)) + QStringLiteral("x") + QChar(0x2029), QString(QChar(0x2028)) + QStringLiteral("x") + QChar(0x2029)},
    };
    // The log keeps growing over the cases, so the expected total rises by one per case. A double
    // submission fails in the case that caused it.
    int expectedSubmissions = 0;
    for (const auto &c : cases) {
        mossbank::openDlsPortal(login(c.id, c.password));
        TfrmDlsWork *w = portal();
        ASSERT_NE(w, nullptr);
        waitLoads(w, 2); // the login page, then the page the submission brought
        EXPECT_EQ(w->fillResult(), QStringLiteral("submitted")) << c.id.toStdString();
        const QList<QJsonObject> sent = server.submissions();
        ASSERT_EQ(sent.size(), ++expectedSubmissions) << c.id.toStdString();
        EXPECT_EQ(only(sent.last(), "s_id"), c.id);
        EXPECT_EQ(only(sent.last(), "s_pwd"), c.expected) << c.id.toStdString();
        EXPECT_EQ(only(sent.last(), "submit"), QStringLiteral("x"));
        // Without this the next case would meet the window already open instead of a new one with
        // its own login.
        delete w;
    }
}

TEST_F(DlsPortalTest, ThePortalAnsweringWithItsLoginPageAgainGetsOneSubmission)
{
    qputenv("MOSSBANK_URL_DLS_SEOUL", server.base(QStringLiteral("again")).toUtf8());
    mossbank::openDlsPortal(login(QStringLiteral("again1"), QStringLiteral("pw")));
    TfrmDlsWork *w = portal();
    ASSERT_NE(w, nullptr);
    waitLoads(w, 2);
    // The second load is the login page once more. A window that filled every login page it saw
    // would submit again and again.
    EXPECT_EQ(server.submissions().size(), 1);
    // The repeated page came as the answer to the submission, not through the login page's own
    // path, so it is not counted.
    EXPECT_EQ(server.pageLoads(), 1);
}

TEST_F(DlsPortalTest, NothingIsFilledOrSubmittedWhenThePageOrRegionSaysNo)
{
    const struct {
        QString base, region, result;
        // Tells apart cases whose result is the same empty text: 0 means that the server was never
        // asked, 1 or more that a page was requested and left alone.
        int pageLoads;
    } cases[] = {
        {server.base(QStringLiteral("missing")), QStringLiteral("서울"), QStringLiteral("missing"), 1},
        {server.base(QStringLiteral("status500")), QStringLiteral("서울"), QString(), 1},
        {QStringLiteral("http://127.0.0.1:9/down"), QStringLiteral("서울"), QString(), 0},   // nobody listens
        {server.base(QStringLiteral("ok")), QStringLiteral("경기"), QString(), 0},            // no portal known
        {server.base(QStringLiteral("elsewhere")), QStringLiteral("서울"), QString(), 2},    // another host's page
    };
    for (const auto &c : cases) {
        qputenv("MOSSBANK_URL_DLS_SEOUL", c.base.toUtf8());
        // All cases share one log, so loads are taken as a difference. Submissions need none, as
        // their total must stay at zero.
        const int loadsBefore = server.pageLoads();
        mossbank::openDlsPortal(login(QStringLiteral("id"), QStringLiteral("pw"), c.region));
        TfrmDlsWork *w = portal();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(waitHandled(w), c.result) << c.base.toStdString();
        // Only the region without a known portal leaves the address empty; a failing page still
        // has one.
        EXPECT_EQ(w->loginUrl().isEmpty(), c.region != QStringLiteral("서울"));
        EXPECT_EQ(server.pageLoads() - loadsBefore, c.pageLoads) << c.base.toStdString();
        EXPECT_TRUE(server.submissions().isEmpty());
        delete w;
    }
}

TEST_F(DlsPortalTest, ACertificateThatFailsIsNeverAccepted)
{
    // A second server besides the fixture's, since that one already runs with plain http.
    PortalServer tls;
    ASSERT_TRUE(tls.start(true));
    // Its certificate and private key are gone once it serves.
    EXPECT_EQ(tls.tempFiles(), QStringList());
    qputenv("MOSSBANK_URL_DLS_SEOUL", tls.base(QStringLiteral("ok")).toUtf8());
    mossbank::openDlsPortal(login(QStringLiteral("id"), QStringLiteral("pw")));
    TfrmDlsWork *w = portal();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(waitHandled(w), QString());
    EXPECT_TRUE(tls.submissions().isEmpty());
    // The connection ends during the certificate check, before any request is sent, so the log
    // stays empty.
    EXPECT_EQ(tls.pageLoads(), 0);
}

TEST_F(DlsPortalTest, TheRegisterTakesTheRowOnceAndASecondClickOnlyRaisesTheWindow)
{
    auto *reg = new TfrmDlsMng;
    ASSERT_TRUE(reg->Button4->isEnabled());
    // Fourteen cells in column order, with region, id and password at 10, 11 and 12. The loop
    // below reads one for each grid column, so a new column needs a new entry in both lists.
    const QStringList first = {"1", "첫학교", "", "", "", "", "", "", "", "D  L  S", "서울", "first'id", "first\"pw", "7"};
    const QStringList second = {"2", "둘학교", "", "", "", "", "", "", "", "D  L  S", "서울", "second", "secondpw", "8"};
    // Row 0 is the heading, so two schools need three rows.
    reg->AdvColumnGrid1->setRowCount(3);
    for (int c = 0; c < TfrmDlsMng::colCount; ++c) {
        reg->AdvColumnGrid1->setCell(c, 1, first[c]);
        reg->AdvColumnGrid1->setCell(c, 2, second[c]);
    }
    reg->AdvColumnGrid1->setCurrentRow(1);
    reg->Button4Click();
    TfrmDlsWork *w = portal();
    ASSERT_NE(w, nullptr);
    // The wanted size may be larger than the test screen, so the expected value goes through
    // onScreen() as well.
    EXPECT_EQ(w->size(), onScreen(w, QSize(1723, 1083)));
    EXPECT_TRUE(w->screen()->availableGeometry().contains(w->frameGeometry()));
    // Another school chosen while the page loads, and the button pressed again.
    reg->AdvColumnGrid1->setCurrentRow(2);
    reg->Button4Click();
    EXPECT_EQ(portal(), w);
    waitLoads(w, 2);
    const QList<QJsonObject> sent = server.submissions();
    ASSERT_EQ(sent.size(), 1);
    // Row 2 is current by now, yet the first school's id must arrive: the login is taken at the
    // first click and not read from the grid when the page is ready.
    EXPECT_EQ(only(sent.first(), "s_id"), QStringLiteral("first'id"));
    EXPECT_EQ(only(sent.first(), "s_pwd"), QStringLiteral("first\"pw"));
    EXPECT_EQ(server.pageLoads(), 1);
    delete reg;
}

TEST_F(DlsPortalTest, TheRegisterClosedBeforeThePageLoadedFillsNothing)
{
    mossbank::openDlsPortal(login(QStringLiteral("gone"), QStringLiteral("pw")));
    TfrmDlsWork *w = portal();
    ASSERT_NE(w, nullptr);
    // No events have been processed since the window opened, so the owner is gone before the page
    // can be handled.
    delete owner.data();
    EXPECT_EQ(waitHandled(w), QString());
    EXPECT_TRUE(server.submissions().isEmpty());
}

} // namespace

int main(int argc, char **argv)
{
    // The platform and browser settings must be in the environment before the application object
    // and the browser start, as they are read then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Chromium will not start as root with its sandbox on, and the offscreen platform has no use
    // for a GPU.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    QTemporaryDir runtime;
    // A runtime folder must be open to its owner only, otherwise Qt complains about its
    // permissions.
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    // Qt WebEngine needs shared OpenGL contexts, and the attribute has no effect once the
    // application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
