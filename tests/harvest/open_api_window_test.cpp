// The open-API search windows offscreen against the fixture server: a run's rows, blank lines,
// failed lines counted and told, the not-found list, no request without a key.
#include "harvest/open_api_search_window.h"
#include "harvest/model/isbn_list_tools.h"
#include "platform/widgets/grid.h"
#include "tests/support/fixture_server.h"
#include "tests/support/window_fixture.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>

using namespace mossbank;
using namespace mossbank::test;

namespace {

QString aladinDoc(const QString &count, const QStringList &isbn13s)
{
    QString doc = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><object>");
    if (!count.isNull())
        doc += "<totalResults>" + count + "</totalResults>";
    for (const QString &i : isbn13s)
        doc += QStringLiteral("<item><title>책 %1</title><isbn>%2</isbn><isbn13>%1</isbn13><priceStandard>12000</priceStandard>"
                              "<categoryName>국내도서&gt;소설</categoryName></item>").arg(i, i.mid(3, 10));
    return doc + "</object>";
}

QJsonObject route(const QJsonObject &query, const QString &body, int status = 200)
{
    return {{"path", "/aladin/ttb/api/ItemLookUp.aspx"}, {"query", query}, {"body", body}, {"status", status},
            {"content_type", "text/xml; charset=utf-8"}};
}

template <class W>
class OpenApiWindowTest : public WindowFixture<W> {
protected:
    void SetUp() override
    {
        QJsonArray routes = {
            route({{"ItemId", "9788900000016"}}, aladinDoc("1", {"9788900000016"})),
            route({{"ItemId", "9788900000022"}}, aladinDoc("2", {"9788900000022", "9788900000023"})),
            route({{"ItemId", "9788900000099"}}, aladinDoc("0", {})),
            route({{"ItemId", "9788900000500"}}, "oops", 500),
            QJsonObject{{"path", "/aladin/ttb/api/ItemLookUp.aspx"}, {"query", QJsonObject{{"ItemId", "9788900000777"}}},
                        {"body", "late"}, {"delay", 600}},
            QJsonObject{{"path", "/naver/search"}, {"body", "<rss><channel><total>0</total></channel></rss>"}},
        };
        ASSERT_TRUE(server.start(server.writeRoutes({{"routes", routes}}))) << server.error().toStdString();
        qputenv("MOSSBANK_URL_ALADIN_API", (server.base() + "/aladin").toUtf8());
        qputenv("MOSSBANK_URL_NAVER_API", (server.base() + "/naver").toUtf8());
        qputenv("MOSSBANK_ALADIN_TTBKEY", "fixture-ttb");
        qputenv("MOSSBANK_NAVER_KEYS", "fixture-naver1,,fixture-naver3");
        WindowFixture<W>::SetUp();
        this->dialogs().reset();
    }
    void TearDown() override
    {
        WindowFixture<W>::TearDown();
        for (const char *name : {"MOSSBANK_URL_ALADIN_API", "MOSSBANK_URL_NAVER_API", "MOSSBANK_ALADIN_TTBKEY", "MOSSBANK_NAVER_KEYS"})
            qunsetenv(name);
    }
    void chooseIsbnMode()
    {
        auto *group = this->window->template findChild<QButtonGroup *>();
        group->button(1)->click();
    }
    bool runAndWait()
    {
        QSignalSpy ended(this->window.data(), &OpenApiSearchFrame::runEnded);
        this->button("SearchButton")->click();
        return this->window->running() ? ended.wait(60000) : true;
    }
    QString label(const char *name) { return this->template child<QLabel>(name)->text(); }
    QPlainTextEdit *memo(const char *name) { return this->template child<QPlainTextEdit>(name); }
    FixtureServer server;
};

using AladinWindowTest = OpenApiWindowTest<TfrmAladinSearch>;
using NaverWindowTest = OpenApiWindowTest<TfrmNaverSearch>;

} // namespace

TEST_F(AladinWindowTest, IsbnRunRowsBlankLinesFailuresAndNotFound)
{
    chooseIsbnMode();
    memo("IsbnMemo")->setPlainText("\n8900000012\n9788900000500\n\n9788900000022\n9788900000099");
    ASSERT_TRUE(runAndWait());
    Grid *grid = child<Grid>("StringGrid1");
    ASSERT_EQ(grid->rowCount(), 4); // header + three books, no spare row
    EXPECT_EQ(grid->cell(0, 1), "1");
    EXPECT_EQ(grid->cell(2, 1), "9788900000016");
    EXPECT_EQ(grid->cell(0, 3), "3");
    EXPECT_EQ(grid->cell(2, 3), "9788900000023");
    EXPECT_EQ(grid->cell(3, 0), QStringLiteral("서  명"));
    EXPECT_EQ(label("ResultCountLabel"), "3");
    EXPECT_EQ(label("ProgressCountLabel"), "6"); // every line, blanks too
    EXPECT_EQ(memo("NotFoundMemo")->toPlainText(), "9788900000099");
    EXPECT_EQ(label("NotFoundCountLabel"), "1");
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().startsWith(QStringLiteral("검색하지 못한 검색어 1건 (줄: 3)")))
        << dialogs().messages().first().toStdString();
    EXPECT_EQ(server.requests().size(), 4);

    // A second run over the same list: the not-found list keeps one line per ISBN.
    dialogs().reset();
    ASSERT_TRUE(runAndWait());
    EXPECT_EQ(memo("NotFoundMemo")->toPlainText(), "9788900000099");
    EXPECT_EQ(label("ProgressCountLabel"), "12");
    EXPECT_EQ(grid->rowCount(), 4);
}

TEST_F(AladinWindowTest, CloseMidReplyAbortsTheRequest)
{
    // The server answers after ten minutes and the client would wait as long: only an abort lets
    // the close come back.
    qputenv("MOSSBANK_HTTP_TIMEOUT", "900");
    chooseIsbnMode();
    memo("IsbnMemo")->setPlainText("9788900000777\n9788900000016");
    button("SearchButton")->click();
    ASSERT_TRUE(window->running());
    ASSERT_TRUE(server.waitForArrival("/aladin/ttb/api/ItemLookUp.aspx"));
    QPointer<QWidget> closing = window.data();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qunsetenv("MOSSBANK_HTTP_TIMEOUT");
    EXPECT_TRUE(closing.isNull());
    EXPECT_EQ(server.arrivals().size(), 1); // the second line was never asked
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join('|').toStdString();
}

TEST_F(AladinWindowTest, EmptyListsAndMissingKeySendNothing)
{
    const struct {
        bool isbn;
        const char *text;
        const char *key;
        QString message;
    } cases[] = {
        {false, "", "fixture-ttb", QStringLiteral("검색할 검색어가 없습니다.")},
        {true, "", "fixture-ttb", QStringLiteral("검색할 isbn이 없슴")},
        {true, "9788900000016", "", QStringLiteral("알라딘 검색 key가 설정되지 않았습니다")},
    };
    for (const auto &c : cases) {
        dialogs().reset();
        if (c.isbn)
            chooseIsbnMode();
        memo(c.isbn ? "IsbnMemo" : "KeywordMemo")->setPlainText(c.text);
        qputenv("MOSSBANK_ALADIN_TTBKEY", c.key);
        ASSERT_TRUE(runAndWait());
        EXPECT_EQ(dialogs().messages(), QStringList{c.message});
    }
    EXPECT_TRUE(server.requests().isEmpty());
    for (const QString &m : dialogs().messages())
        EXPECT_FALSE(m.contains("fixture"));
}

TEST_F(NaverWindowTest, KeyChoiceAndNotice)
{
    memo("KeywordMemo")->setPlainText(QStringLiteral("자바"));
    const QString notice = QStringLiteral("Naver 검색 key 인증에 문제가 있어서 검색이 않됩니다.\n빠른 시간안에 조치하겠습니다.");
    auto *combo = child<QComboBox>("KeyCombo");
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), "key1");
    for (int index : {0, 2}) { // "===========" and a key item without a key
        dialogs().reset();
        combo->setCurrentIndex(index);
        ASSERT_TRUE(runAndWait());
        EXPECT_EQ(dialogs().messages(), (QStringList{notice, QStringLiteral("검색 key 선택 ")}));
    }
    EXPECT_TRUE(server.requests().isEmpty());
    dialogs().reset();
    combo->setCurrentIndex(3);
    ASSERT_TRUE(runAndWait());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().value("key"), "fixture-naver3");
    const QString log = memo("LogMemo")->toPlainText();
    EXPECT_TRUE(log.contains("key=****")) << log.toStdString();
    EXPECT_FALSE(log.contains("fixture")) << log.toStdString();
}

TEST_F(NaverWindowTest, DupCheckAndConversionOnTheIsbnList)
{
    chooseIsbnMode();
    memo("IsbnMemo")->setPlainText("8901234564\n9788901234564\n890123456x\n890123456X\n123");
    button("DupCheckButton")->click();
    EXPECT_EQ(memo("IsbnMemo")->toPlainText(), "8901234564\n890123456x\n123");
    EXPECT_EQ(label("ListCountLabel"), "3");
    button("IsbnConvertButton")->click();
    EXPECT_EQ(memo("IsbnMemo")->toPlainText(), "8901234564\n890123456x\n123\n9788901234564\n9788901234564");
    EXPECT_EQ(label("ListCountLabel"), "5");
}
