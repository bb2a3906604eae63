// The individual creation window offscreen on the test server, its boxes answered by the scripted
// dialogs service: the opener, the agency box, the searches and counters, a click's record, and
// the create with its questions, including a create after the selection moved by keyboard.
#include "conversion/conversion_windows.h"
#include "conversion/create_marc_window.h"
#include "conversion/model/info_book_store.h"
#include "core/marc_record.h"
#include "platform/sql_statement.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace {

using namespace mossbank;
using mossbank::test::SessionFixture;
using mossbank::test::WindowFixture;

QString q(const char *text) { return QString::fromUtf8(text); }

// Scripted answers with a step run while the question waits: what another user or the network
// does between the check and the answer. Installed as the dialogs service for its lifetime.
class StepDuringQuestion : public mossbank::test::ScriptedDialogs {
public:
    explicit StepDuringQuestion(std::function<void()> step) : m_step(std::move(step)) { setDialogs(this); }
    ~StepDuringQuestion() override { setDialogs(&mossbank::test::scriptedDialogs()); }
    Button question(QWidget *parent, const QString &text, Buttons buttons, Button defaultButton,
                    const QString &caption, Icon icon) override
    {
        if (m_step)
            m_step();
        return ScriptedDialogs::question(parent, text, buttons, defaultButton, caption, icon);
    }

private:
    std::function<void()> m_step;
};

class CreateMarcWindow : public WindowFixture<TfrmCreateMarc, SessionFixture> {
protected:
    void beforeWindow() override
    {
        exec(QStringLiteral("DROP TRIGGER IF EXISTS t_marcfile_refuse"));
        clearTables({QStringLiteral("INFO_BOOK"), QStringLiteral("MARCFILE"), QStringLiteral("MARCSCH")});
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        book(1, q("9788937460883"), q("토지"), today + q(" 09:00:00"));
        book(2, q("8936433598"), q("채식주의자"), today + q(" 23:59:00"));
        book(3, q("9788954651134"), q("82년생 김지영"), today + q(" 12:00:00"));
        dialogs().reset();
    }
    void TearDown() override
    {
        exec(QStringLiteral("DROP TRIGGER IF EXISTS t_marcfile_refuse"));
        WindowFixture::TearDown();
    }
    void book(int ibno, const QString &isbn, const QString &title, const QString &dateIn)
    {
        SqlStatement(db, QStringLiteral("insert into INFO_BOOK (IBNO, DATE_IN, T_000_A_TYPE2, T_020_A_ISBN, T_245_A_TITLE,"
                                        " T_245_A_ITITL, T_245_D_AUTH, T_260_A_PUBL, T_260_B_PUBL, T_260_C_ISSUED,"
                                        " T_300_A_PAGE, T_300_C_SZ_HIGH, T_056_A_CALL, T_100_A_AUTH)"
                                        " values (:IBNO, :D, '1', :ISBN, :T, :T, '박경리', '서울', '마로니에북스', '2012',"
                                        " '420', '225', '813.6', '박경리')"))
            .bind(QStringLiteral("IBNO"), ibno)
            .bind(QStringLiteral("D"), dateIn)
            .bind(QStringLiteral("ISBN"), isbn)
            .bind(QStringLiteral("T"), title)
            .exec();
    }
    void dateSearch() { QTest::mouseClick(window->btnInfoDateSearch, Qt::LeftButton); }
    void create() { QTest::mouseClick(window->btnCreateMarc, Qt::LeftButton); }
    void clickRow(int row) { emit window->DBGrid1->cellClicked(kIbTitle, row); }
    QString charset() { return scalar(QStringLiteral("select @@character_set_client")).toString(); }
    // Ends the window's server connection from the test's own, as a server restart or a dropped
    // network would; the window still holds it as open.
    void dropWindowConnection()
    {
        SqlStatement id(mainConnection(), QStringLiteral("select connection_id()"));
        id.exec();
        ASSERT_TRUE(id.next());
        exec(QStringLiteral("kill connection %1").arg(id.value(0).toLongLong()));
    }
    // Both tables as one text, to see that nothing was added or altered.
    QString storedPairs()
    {
        return scalar(QStringLiteral("select concat_ws('#', (select group_concat(concat_ws('|', NO, ISBN, MARCFILE) "
                                     "order by NO) from MARCFILE), (select group_concat(concat_ws('|', NO, ISBN, "
                                     "TITLE, EDITDATE, CHECKED) order by NO) from MARCSCH))"))
            .toString();
    }
};

TEST_F(CreateMarcWindow, OpensWithItsStartingState)
{
    EXPECT_EQ(window->windowTitle(), q("개별 MARC생성/업데이트"));
    EXPECT_EQ(window->tabInfoSearch->tabText(window->tabInfoSearch->currentIndex()), q("ISBN검색"));
    EXPECT_EQ(window->ComboBox1->currentText(), q("국내도서"));
    EXPECT_EQ(window->DateTimePicker5->date(), QDate::currentDate());
    EXPECT_EQ(window->DateTimePicker6->date(), QDate::currentDate());
    EXPECT_FALSE(window->Author_code_combo->isEditable());
    EXPECT_EQ(window->DBGrid1->headerTexts(), infoBookGridTitles());
    EXPECT_FALSE(window->DBGrid1->hasCheckColumn());

    // The agency box: silver and off until the tick, then white; typed and pasted text upper-cased.
    struct Case {
        bool tick;
        bool enabled;
        QRgb base;
    } cases[] = {{false, false, 0xC0C0C0}, {true, true, 0xFFFFFF}, {false, false, 0xC0C0C0}};
    for (const Case &c : cases) {
        window->CheckBox3->setChecked(c.tick);
        EXPECT_EQ(window->Edit6->isEnabled(), c.enabled);
        EXPECT_EQ(window->Edit6->palette().color(QPalette::Base).rgb() & 0xFFFFFF, c.base);
    }
    window->CheckBox3->setChecked(true);
    QTest::keyClicks(window->Edit6, QStringLiteral("kv"));
    window->Edit6->insert(QStringLiteral("abc"));
    EXPECT_EQ(window->Edit6->text(), QStringLiteral("KVABC"));

    WindowOpeners openers;
    registerConversionWindows(openers);
    ASSERT_TRUE(openers.contains(QStringLiteral("tomarc3")));
    // An open window comes to the front; with none open a new one is made.
    openers.find(QStringLiteral("tomarc3"))();
    EXPECT_EQ(frmCreateMarc.data(), window.data());
    closeWindow();
    openers.find(QStringLiteral("tomarc3"))();
    ASSERT_FALSE(frmCreateMarc.isNull());
    EXPECT_EQ(findOpenWindow<TfrmCreateMarc>(), frmCreateMarc.data());
    delete frmCreateMarc.data();
}

TEST_F(CreateMarcWindow, SearchesFillTheGridAndCounters)
{
    window->Memo1->setPlainText(QStringLiteral("old"));
    dateSearch();
    EXPECT_EQ(window->Label7->text(), q("3"));
    EXPECT_EQ(window->Label13->text(), q("3"));
    EXPECT_EQ(window->DBGrid1->rowCount(), 4);
    EXPECT_EQ(window->DBGrid1->cell(kIbSn, 1), q("1"));
    EXPECT_EQ(window->DBGrid1->cell(kIbIbno, 2), q("2"));
    EXPECT_EQ(window->DBGrid1->cell(kIbTitle, 2), q("채식주의자"));
    EXPECT_TRUE(window->Memo1->toPlainText().isEmpty());
    EXPECT_EQ(charset(), q("utf8mb4"));

    window->Memo3->setPlainText(q("8937460882\n\n9788936433598\n   \n"));
    QTest::mouseClick(window->btnInfoIsbnSearch, Qt::LeftButton);
    EXPECT_EQ(window->Label7->text(), q("2"));
    EXPECT_EQ(window->Label13->text(), q("-8"));
    QTest::mouseClick(window->btnInfoNext10, Qt::LeftButton);
    EXPECT_EQ(window->Label13->text(), q("2"));

    window->Memo3->setPlainText(q("  \n\n"));
    QTest::mouseClick(window->btnInfoIsbnSearch, Qt::LeftButton);
    EXPECT_EQ(dialogs().messages(), QStringList({q("검색할 Isbn을 최소 1개, 최대 100개까지 검색하세요.")}));
    EXPECT_EQ(window->DBGrid1->rowCount(), 3);
    QTest::mouseClick(window->btnInfoClear, Qt::LeftButton);
    EXPECT_TRUE(window->Memo3->toPlainText().isEmpty());
}

TEST_F(CreateMarcWindow, CreateFilesTheClickedBookAndUpdatesAfterOk)
{
    dateSearch();
    clickRow(1);
    EXPECT_EQ(window->Edit3->text(), q("1"));
    EXPECT_EQ(window->Edit4->text(), q("9788937460883"));
    EXPECT_TRUE(window->Memo1->toPlainText().contains(q("24510$a토지 /$d박경리%")));
    EXPECT_FALSE(window->Memo1->toPlainText().contains(q("select")));

    // The selection moves by keyboard before the press: the clicked book is still what is filed.
    window->DBGrid1->setFocus();
    window->DBGrid1->setCurrentRow(1);
    QTest::keyClick(window->DBGrid1, Qt::Key_Down);
    ASSERT_EQ(window->DBGrid1->currentRow(), 2);
    create();
    EXPECT_EQ(dialogs().messages(), QStringList({q("신규 등록 완료!")}));
    EXPECT_EQ(scalar(QStringLiteral("select concat(ISBN, '|', TITLE) from MARCSCH")).toString(), q("9788937460883|토지"));
    const QString stored = scalar(QStringLiteral("select MARCFILE from MARCFILE")).toString();
    EXPECT_TRUE(stored.contains(q("토지")));
    EXPECT_EQ(stored, TMARC(window->Memo1->toPlainText().split(QLatin1Char('\n')).join(q("\r\n"))).MarcStr());

    // Again: the question, Cancel writes nothing, OK updates the record and keeps the index.
    exec(QStringLiteral("update MARCSCH set CHECKED = 'y'"));
    dialogs().reset();
    dialogs().answerQuestion(Dialogs::Cancel);
    window->Memo1->appendPlainText(q("9500 $b\\1000%"));
    create();
    dialogs().answerQuestion(Dialogs::Ok);
    create();
    ASSERT_EQ(dialogs().shown().size(), 3);
    EXPECT_EQ(dialogs().shown()[0].text, q("중복된 마크가 존재합니다. 업데이트할까요?"));
    EXPECT_EQ(dialogs().shown()[0].icon, Dialogs::Information);
    EXPECT_EQ(dialogs().shown()[2].text, q("중복 업데이트 완료!"));
    EXPECT_TRUE(scalar(QStringLiteral("select MARCFILE from MARCFILE")).toString().contains(q("1000")));
    EXPECT_EQ(scalar(QStringLiteral("select concat(CHECKED, TITLE, EDITDATE) from MARCSCH")).toString(),
              q("y토지") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCFILE")).toInt(), 1);
}

TEST_F(CreateMarcWindow, CreateRefusesWhatItCannotFile)
{
    struct Case {
        const char *name;
        std::function<void(TfrmCreateMarc &)> prepare;
        const char *message;
    } cases[] = {
        {"no click since the search",
         [](TfrmCreateMarc &w) { w.Memo1->setPlainText(QString(12, QLatin1Char('\n')).replace(q("\n"), q("500  $ax%\n"))); },
         "마크를 생성할 서지 행을 먼저 클릭하세요."},
        {"under ten lines", [](TfrmCreateMarc &w) { w.Memo1->setPlainText(q("000nam a\n001x%\n")); },
         "저장할 마크정보가 충분하지 않습니다. 확인바랍니다."},
        {"a field too long for ISO 2709",
         [](TfrmCreateMarc &w) {
             emit w.DBGrid1->cellClicked(kIbTitle, 1);
             w.Memo1->appendPlainText(q("505  $a") + QString(10000, QChar(0xAC00)) + q("%"));
         },
         "마크를 ISO 2709 레코드로 만들 수 없어 저장하지 않았습니다."},
    };
    for (const Case &c : cases) {
        dateSearch();
        dialogs().reset();
        c.prepare(*window);
        create();
        EXPECT_EQ(dialogs().lastText(), q(c.message)) << c.name;
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCFILE")).toInt(), 0) << c.name;
    }
}

TEST_F(CreateMarcWindow, RowChecksAndBuildErrorsComeInOrder)
{
    dateSearch();
    window->CheckBox3->setChecked(true);
    clickRow(1);
    EXPECT_EQ(dialogs().messages(), QStringList({q("040 Tag를 추가 또는 수정할 경우 반드시 작성기관코드을 넣어주세요.")}));
    EXPECT_TRUE(window->Edit3->text().isEmpty());

    window->Edit6->setText(q("kv011"));
    clickRow(1);
    EXPECT_TRUE(window->Memo1->toPlainText().contains(q("040  $aKV011%")));

    // A height the builder cannot read: reported with column and value, Memo1 emptied.
    exec(QStringLiteral("update INFO_BOOK set T_300_C_SZ_HIGH = '22x' where IBNO = 2"));
    dialogs().reset();
    clickRow(2);
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastText().contains(q("T_300_C_SZ_HIGH"))) << dialogs().lastText().toStdString();
    EXPECT_TRUE(dialogs().lastText().contains(q("22x")));
    EXPECT_TRUE(window->Memo1->toPlainText().isEmpty());
    // ...and a create then has nothing to file.
    create();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCFILE")).toInt(), 0);
}

TEST_F(CreateMarcWindow, ServerLostIsReportedAndChangesNothing)
{
    struct Case {
        const char *name;
        bool storedBefore; // the book is filed already, so the press asks before updating
        bool dropDuringQuestion;
    } cases[] = {
        {"lost before a new book's press", false, false},
        {"lost before a filed book's press", true, false},
        {"lost while the update question waits", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearTables({QStringLiteral("MARCFILE"), QStringLiteral("MARCSCH")});
        module->disconnect(); // a fresh connection for the window after the last case's drop
        dateSearch();
        clickRow(1);
        if (c.storedBefore) {
            create();
            ASSERT_EQ(dialogs().lastText(), q("신규 등록 완료!"));
            window->Memo1->appendPlainText(q("9500 $b\\1000%"));
        }
        const QString before = storedPairs();

        StepDuringQuestion answers([&] {
            if (c.dropDuringQuestion)
                dropWindowConnection();
        });
        answers.answerQuestion(Dialogs::Ok);
        if (!c.dropDuringQuestion)
            dropWindowConnection();
        create();

        // One box after the question (if any): the failure, not a success.
        const int questions = c.dropDuringQuestion ? 1 : 0;
        ASSERT_EQ(answers.shown().size(), questions + 1) << answers.messages().join(q(" / ")).toStdString();
        const QString reported = answers.lastText();
        // The server's own words reach the user.
        EXPECT_TRUE(reported.contains(QRegularExpression(QStringLiteral("lost connection|gone away"),
                                                         QRegularExpression::CaseInsensitiveOption)))
            << reported.toStdString();
        for (const char *success : {"신규 등록 완료!", "중복 업데이트 완료!", "DB에 해당 마크가 없어 업데이트하지 못했습니다."})
            EXPECT_NE(reported, q(success));
        EXPECT_EQ(storedPairs(), before);
    }
}

TEST_F(CreateMarcWindow, UpdateOfARecordDeletedMeanwhileSaysSo)
{
    dateSearch();
    clickRow(1);
    create();
    ASSERT_EQ(dialogs().lastText(), q("신규 등록 완료!"));

    // Another user deletes the pair after the check found it, while the question waits.
    StepDuringQuestion answers([this] {
        exec(QStringLiteral("delete from MARCFILE"));
        exec(QStringLiteral("delete from MARCSCH"));
    });
    answers.answerQuestion(Dialogs::Ok);
    create();
    ASSERT_EQ(answers.shown().size(), 2);
    EXPECT_EQ(answers.shown()[0].text, q("중복된 마크가 존재합니다. 업데이트할까요?"));
    EXPECT_EQ(answers.shown()[1].text, q("DB에 해당 마크가 없어 업데이트하지 못했습니다."));
    // The update brings nothing back.
    EXPECT_EQ(scalar(QStringLiteral("select (select count(*) from MARCFILE) + (select count(*) from MARCSCH)")).toInt(), 0);
}

} // namespace

// A book whose ISBN text holds no key names no book: another book stored under the same text is
// never counted against it nor written over; it is stored as a record of its own.
TEST_F(CreateMarcWindow, ABookWithoutAnIsbnIsNeverFiledOverAnother)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    int ibno = 4;
    for (const char *typed : {"ISBN미상", "없음", "ISBN0"}) {
        SCOPED_TRACE(typed);
        exec(QStringLiteral("delete from MARCFILE"));
        exec(QStringLiteral("delete from MARCSCH"));
        // Book X, filed under the text by an earlier create.
        SqlStatement(db, QStringLiteral("insert into MARCFILE (NO, ISBN, GUBUN, REGDATE, MARCFILE) values (1, :I, '1', '20200101', 'X')"))
            .bind(QStringLiteral("I"), q(typed))
            .exec();
        SqlStatement(db, QStringLiteral("insert into MARCSCH (NO, ISBN, TITLE, REGDATE, GUBUN) values (1, :I, 'X', '20200101', '1')"))
            .bind(QStringLiteral("I"), q(typed))
            .exec();
        book(ibno, q(typed), q("책 Y"), today + q(" 10:00:00"));
        dateSearch();
        const int row = window->DBGrid1->rowCount() - 1;
        ASSERT_EQ(window->DBGrid1->cell(kIbTitle, row), q("책 Y"));
        clickRow(row);
        dialogs().reset();
        create(); // no question: nothing stored is this book
        EXPECT_EQ(dialogs().messages(), QStringList({q("신규 등록 완료!")}));
        EXPECT_EQ(scalar(QStringLiteral("select MARCFILE from MARCFILE where NO = 1")).toString(), q("X"));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from MARCFILE")).toInt(), 2);
        EXPECT_EQ(scalar(QStringLiteral("select concat(ISBN, '|', TITLE) from MARCSCH where NO <> 1")).toString(),
                  q(typed) + q("|책 Y"));
        ++ibno;
    }
}
