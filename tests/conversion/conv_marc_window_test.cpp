// The batch converter window offscreen on the test server, its boxes answered by the scripted
// dialogs service: the opener, the boxes of each mode in order, the controls during a run, the last
// converted number in KVcfg.INI (absent, not a number, a Windows file, an empty selection), bounds
// and skip counts that are not whole numbers.
#include "conversion/conv_marc_window.h"
#include "conversion/conversion_windows.h"
#include "platform/db_settings.h"
#include "platform/form_worker_thread.h"
#include "platform/sql_statement.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/window_busy.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace mossbank;
using mossbank::test::SessionFixture;
using mossbank::test::WindowFixture;

QString q(const char *text) { return QString::fromUtf8(text); }

// Thirteen characters whose first twelve differ from number to number: two of them never share
// their ten-character form.
QString isbnOf(qint64 n)
{
    // 97889, the number padded to seven digits, then a fixed 0: 501 gives 9788900005010. The last
    // digit is not a computed check digit, so these texts serve as keys and not as valid ISBNs.
    return QStringLiteral("97889%1").arg(n, 7, 10, QLatin1Char('0')) + QLatin1Char('0');
}

// Each test gets a window over five known BOOKDATA rows and an empty MARCTEXT. Expected counts
// throughout the tests are worked out from these rows, so a change to them shifts the numbers in
// nearly every test.
class ConvMarcWindow : public WindowFixture<TfrmConvMarc, SessionFixture> {
protected:
    // The rows go in before the window is made, because the tests find its file list already
    // filled without asking for a reload.
    void beforeWindow() override
    {
        ASSERT_TRUE(dir.isValid());
        clearTables({QStringLiteral("MARCTEXT"), QStringLiteral("BOOKDATA")});
        // Four rows of kind 1 entered on 10 December from a.xlsx.
        for (int bno : {499, 500, 501, 502})
            book(bno, "1", isbnOf(bno), "2026-12-10 12:00:00", "a.xlsx");
        // The odd one out in each respect: kind 2, another file with a quote in its name, and
        // entered at midnight of the 11th, the first moment that a range ending on the 10th must
        // leave out.
        book(503, "2", isbnOf(503), "2026-12-11 00:00:00", "b'.xlsx");
        // Drops whatever boxes were recorded so far, so a test sees just its own.
        dialogs().reset();
    }
    TfrmConvMarc *makeWindow() override
    {
        // The last number goes to a file in the test's own directory, so runs neither read nor
        // change a KVcfg.INI elsewhere.
        auto *w = new TfrmConvMarc;
        w->iniPath = dir.filePath(QStringLiteral("KVcfg.INI"));
        return w;
    }
    // Adds one upload row whose title carries its BNO, so a test can tell from a record's TITLE
    // which row it came from. A null isbn is stored as NULL.
    void book(int bno, const char *kind, const QString &isbn, const char *dateIn, const char *file)
    {
        SqlStatement(db, QStringLiteral("insert into BOOKDATA (BNO, T_000_A_TYPE2, T_020_A_ISBN, T_245_A_TITLE, DATE_IN,"
                                        " Upload_filename) values (:b, :k, :i, :t, :d, :f)"))
            .bind(QStringLiteral(":b"), bno)
            .bind(QStringLiteral(":k"), q(kind))
            .bind(QStringLiteral(":i"), isbn)
            .bind(QStringLiteral(":t"), q("한글 제목 %1").arg(bno))
            .bind(QStringLiteral(":d"), q(dateIn))
            .bind(QStringLiteral(":f"), q(file))
            .exec();
    }
    // Replaces the whole file. It is opened without the Text flag, so line ends reach the disk
    // exactly as given, which the Windows file case relies on.
    void writeIni(const QByteArray &bytes)
    {
        QFile f(window->iniPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that is absent gives empty bytes, so a contains() check on it fails instead of
    // stopping the test.
    QByteArray readIni()
    {
        QFile f(window->iniPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Handles events while it waits, so what the worker thread posts to the window can arrive. On
    // a timeout the ASSERT leaves this helper alone, and the calling test goes on to its own
    // checks.
    void waitForRun()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->busy()->isBusy(); }, 60000));
    }
    int stored() { return scalar(QStringLiteral("select count(*) from MARCTEXT")).toInt(); }

    // One directory per test, removed with the fixture together with the INI file in it.
    QTemporaryDir dir;
};

TEST_F(ConvMarcWindow, OpenerControlsAndFileList)
{
    EXPECT_EQ(window->windowTitle(), q("서지데이타를 Marc로 변환"));
    EXPECT_EQ(window->cb_NationGubun->count(), 13);
    EXPECT_EQ(window->Edit5->text(), "0");
    // Newest upload first.
    ASSERT_EQ(window->ListBox1->count(), 2);
    EXPECT_EQ(window->ListBox1->item(0)->text(), "b'.xlsx");
    // insert() runs the edit's validator, as typing does, while setText() skips it.
    window->Edit6->insert(QStringLiteral("kv"));
    EXPECT_EQ(window->Edit6->text(), "KV");

    WindowOpeners openers;
    registerConversionWindows(openers);
    ASSERT_TRUE(openers.contains(QStringLiteral("ConvertDatatoMARC1")));
    // The window is already open, so the opener must come back to that one: frmConvMarc still
    // points to it afterwards.
    openers.find(QStringLiteral("ConvertDatatoMARC1"))();
    EXPECT_EQ(frmConvMarc.data(), window.data());
}

TEST_F(ConvMarcWindow, EachModeShowsItsBoxesInOrderThenRuns)
{
    struct Case {
        const char *name;
        // A pointer to member, so the table names a button without tying it to a window;
        // window->*c.button resolves it at the click.
        QPushButton *TfrmConvMarc::*button;
        int kind; // cb_NationGubun index
        QStringList boxes; // each shown text starts with these
        int answers;       // Yes answers needed
        int stored;
    };
    // Counts follow from the five rows: all kinds give 5, kind 1 leaves out 503 and gives 4, the
    // range 501 to 502 gives 2, and 10 December gives 4 because 503 was entered on the 11th. Index
    // 12 of the kind box puts no condition on the kind.
    const Case cases[] = {
        {"whole table, every kind", &TfrmConvMarc::allConv, 12,
         {q("전체 데이타 변환작업하실 건가요?"), q("현재 마크데이타의 최고값 0"), q("select * from BOOKDATA")}, 1, 5},
        {"whole table, kind 1", &TfrmConvMarc::allConv, 0,
         {q("전체 데이타 변환작업하실 건가요?"), q("현재 마크데이타의 최고값 0"),
          q("select * from BOOKDATA where T_000_A_TYPE2 = '1'")}, 1, 4},
        {"number range", &TfrmConvMarc::partConv, 12,
         {q("부분 데이타 변환작업하실 건가요?"), q("현재 마크데이타의 최고값 0"), q("2"), q("select * from BOOKDATA")}, 1, 2},
        {"entry date", &TfrmConvMarc::dateConv, 12,
         {q("등록일 기준 부분 데이타 변환작업하실 건가요?"), q("시작일 2026-12-10 종료일 2026-12-10 이 맞습니까?"),
          q("현재 마크데이타의 최고값 0"), q("test select count(*) as ncnt from BOOKDATA"), q("4"),
          q("select * from BOOKDATA")}, 2, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same window serves all cases. Without this the highest number in the second box
        // would no longer be 0, and records of the case before would be counted.
        clearTables({QStringLiteral("MARCTEXT")});
        dialogs().reset();
        window->cb_NationGubun->setCurrentIndex(c.kind);
        // Bounds and dates are set for every case, also where the mode has no use for them: the
        // whole-table run still stores 5 rows with 501 and 502 filled in.
        window->Edit1->setText(QStringLiteral("501"));
        window->Edit2->setText(QStringLiteral("502"));
        window->DateTimePicker1->setDate(QDate(2026, 12, 10));
        window->DateTimePicker2->setDate(QDate(2026, 12, 10));
        // Answers are queued before the click, because the boxes are shown and answered inside it.
        // The date mode asks two questions, the others one; the remaining boxes just inform.
        for (int i = 0; i < c.answers; ++i)
            dialogs().answerYes();
        QTest::mouseClick(window->*c.button, Qt::LeftButton);
        const QStringList shown = dialogs().messages();
        // The size is asserted first, since the loop below indexes both lists with the same i.
        ASSERT_EQ(shown.size(), c.boxes.size()) << shown.join(" | ").toStdString();
        for (int i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown.at(i).startsWith(c.boxes.at(i))) << shown.at(i).toStdString();
        // While the run goes, the modes and their boxes are off; the format and 040 boxes are not.
        EXPECT_TRUE(window->busy()->isBusy());
        // Checked before waitForRun(), because the controls are switched on again when the run
        // ends.
        for (QWidget *w : std::initializer_list<QWidget *>{window->allConv, window->incConv, window->partConv,
                                                          window->dateConv, window->matching, window->Button1,
                                                          window->cb_NationGubun, window->Edit1, window->Edit5,
                                                          window->DateTimePicker2, window->ListBox1})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(window->cb_MarcType->isEnabled());
        EXPECT_TRUE(window->ck_040tag->isEnabled());
        waitForRun();
        EXPECT_TRUE(window->allConv->isEnabled());
        EXPECT_TRUE(window->Edit1->isEnabled());
        EXPECT_EQ(stored(), c.stored);
        EXPECT_EQ(window->Edit4->text(), " Complite update~~ ");
        EXPECT_TRUE(window->Memo1->toPlainText().contains("Work finished"));
        EXPECT_TRUE(window->StatusPanel0->text().startsWith("Maked   "));
    }
    EXPECT_EQ(scalar("select @@character_set_client").toString(), "utf8mb4");
    // The last case stored the rows of 10 December, so the record of 501 is still in the table
    // here.
    EXPECT_EQ(scalar("select TITLE from MARCTEXT where ISBN = '9788900005010'").toString(), q("한글 제목 501"));
}

TEST_F(ConvMarcWindow, RowsLeftOutAndRecordsTooLongToDownloadAreLoggedAndBoxed)
{
    // Three rows to be left out on top of the five that convert: an ISBN of 0, the ISBN of row 499
    // again, and NULL.
    book(504, "1", QStringLiteral("0"), "2026-12-10 12:00:00", "a.xlsx");
    book(505, "1", isbnOf(499), "2026-12-10 12:00:00", "a.xlsx");
    book(506, "1", QString(), "2026-12-10 12:00:00", "a.xlsx");
    // 6000 Hangul syllables take 18000 bytes in UTF-8, while the directory of a MARC record has
    // four digits for a field's length, at most 9999. The row still converts and is stored, but
    // its record cannot be written as a file.
    exec(QString::fromUtf8("update BOOKDATA set T_500_A_GENERAL_NOTE_1 = repeat('가', 6000) where BNO = 501"));
    window->cb_NationGubun->setCurrentIndex(12);
    dialogs().answerYes();
    QTest::mouseClick(window->allConv, Qt::LeftButton);
    waitForRun();
    // Eight rows less the three left out. Row 501 is among the five in spite of its long field.
    EXPECT_EQ(stored(), 5);
    const QString log = window->Memo1->toPlainText();
    // Each line names the row by BNO and ISBN with the reason. Of two rows with one ISBN the
    // earlier, 499, is converted and the later, 505, is logged.
    for (const char *line : {"[log] 건너뜀 BNO 504 ISBN 0: ISBN 없음",
                             "[log] 건너뜀 BNO 505 ISBN 9788900004990: 이번 변환에서 같은 ISBN을 이미 변환함",
                             "[log] 건너뜀 BNO 506 ISBN : ISBN 없음", "[log] 건너뛴 행 3건",
                             "[log] 내려받기 불가 BNO 501 ISBN 9788900005010: 500 필드 길이"})
        EXPECT_TRUE(log.contains(q(line))) << line << "\n" << log.toStdString();
    // Rows are logged in the order of their numbers.
    EXPECT_LT(log.indexOf(q("BNO 504")), log.indexOf(q("BNO 505")));
    // The run's closing box names the record that was stored but cannot be downloaded.
    ASSERT_FALSE(dialogs().messages().isEmpty());
    EXPECT_TRUE(dialogs().lastText().startsWith(q("저장했으나 MARC 파일로 내려받을 수 없는 레코드 1건:\nBNO 501 ")))
        << dialogs().lastText().toStdString();
}

TEST_F(ConvMarcWindow, UploadFileConversionShowsItsBoxesAndOverwrites)
{
    window->cb_NationGubun->setCurrentIndex(12);
    // This Yes is never used: with no file selected the one box is the request to choose one, and
    // the question does not come up.
    dialogs().answerYes();
    QTest::mouseClick(window->Button1, Qt::LeftButton);
    EXPECT_EQ(dialogs().messages(), QStringList{q("파일명을 선택하세요!")});
    EXPECT_FALSE(window->busy()->isBusy());

    // Also clears the Yes left over from the first click, which would otherwise answer a later
    // box.
    dialogs().reset();
    window->ListBox1->setCurrentRow(0); // "b'.xlsx": a quote in the name
    window->cb_Overwrite->setChecked(true);
    // A record with the ISBN of row 503, the one row of the selected file, and with an owner, to
    // show what an overwrite replaces and what it keeps.
    SqlStatement(db, "insert into MARCTEXT (NO, ISBN, TITLE, COMPANY, MARCFILE) values (7, '9788900005030', 'old', 'C9', 'x')")
        .exec();
    dialogs().answerYes();
    QTest::mouseClick(window->Button1, Qt::LeftButton);
    const QStringList shown = dialogs().messages();
    ASSERT_EQ(shown.size(), 7) << shown.join(" | ").toStdString();
    EXPECT_EQ(shown.at(0), q("선택한 파일명으로 업로드한 데이타를 마크로 변환합니다.\n맞습니까?"));
    EXPECT_EQ(shown.at(1), "7");
    // The highest number is that of the record just inserted, 7.
    EXPECT_EQ(shown.at(2), q("현재 마크데이타의 최고값 7"));
    EXPECT_EQ(shown.at(3), "3");
    EXPECT_TRUE(shown.at(4).startsWith("test select count(*)"));
    // The quote may be escaped with a backslash or by doubling; MySQL reads both as the same text,
    // so either is accepted.
    EXPECT_TRUE(shown.at(4).contains("'b\\'.xlsx'") || shown.at(4).contains("'b''.xlsx'")) << shown.at(4).toStdString();
    EXPECT_EQ(shown.at(5), "1");
    waitForRun();
    // The record is rewritten under its own number: new title, same owner, and still one record in
    // the table.
    EXPECT_EQ(scalar("select TITLE from MARCTEXT where NO = 7").toString(), q("한글 제목 503"));
    EXPECT_EQ(scalar("select COMPANY from MARCTEXT where NO = 7").toString(), "C9");
    EXPECT_EQ(stored(), 1);
    // There was no INI file before, so the run created it with the highest BNO it converted.
    EXPECT_TRUE(readIni().contains("LASTNO=503"));
}

TEST_F(ConvMarcWindow, LastNumberInTheIniFile)
{
    window->cb_NationGubun->setCurrentIndex(12);
    struct Case {
        const char *name;
        // A null QByteArray stands for no file at all, which is why the loop tests isNull() and
        // not isEmpty().
        QByteArray before;
        bool runs;
        int stored;
        QByteArray afterHas;
    };
    // After 500 come 501, 502 and 503, so three records are stored and the number moves to 503.
    // After 503 nothing is left: the run still goes, stores nothing and must not reset the number.
    const Case cases[] = {
        {"absent", QByteArray(), false, 0, QByteArray()},
        {"not a number", "[CATALOG]\nLASTNO=abc\n", false, 0, "LASTNO=abc"},
        {"a Windows file", "[OTHER]\r\nKEY=1\r\n[CATALOG]\r\nLASTNO=500\r\n", true, 3, "LASTNO=503"},
        {"an empty selection keeps it", "[CATALOG]\nLASTNO=503\n", true, 0, "LASTNO=503"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearTables({QStringLiteral("MARCTEXT")});
        // A run of an earlier case may have written the file, and the absent case needs it gone.
        QFile::remove(window->iniPath);
        if (!c.before.isNull())
            writeIni(c.before);
        dialogs().reset();
        dialogs().answerYes();
        QTest::mouseClick(window->incConv, Qt::LeftButton);
        if (!c.runs) {
            // A missing number and one that does not parse are refused alike. Taking either as 0
            // would convert the whole table.
            EXPECT_EQ(dialogs().lastText(), q("최종 ibno가 없습니다. 확인바람"));
            EXPECT_FALSE(window->busy()->isBusy());
        } else {
            // contains() on a list compares whole entries, so this box must hold exactly the
            // condition. The bound is strict: the last converted row is not taken again.
            EXPECT_TRUE(dialogs().messages().contains(QStringLiteral(" WHERE BNO > %1").arg(c.before.contains("500") ? 500 : 503)));
            waitForRun();
        }
        EXPECT_EQ(stored(), c.stored);
        if (!c.afterHas.isEmpty()) {
            EXPECT_TRUE(readIni().contains(c.afterHas)) << readIni().toStdString();
        }
        // Writing the last number must leave the other sections of the file in place.
        if (c.before.contains("OTHER")) {
            EXPECT_TRUE(readIni().contains("KEY=1"));
        }
    }
}

TEST_F(ConvMarcWindow, BoundsAndSkipCountsThatAreNotWholeNumbersRunNothing)
{
    window->cb_NationGubun->setCurrentIndex(12);
    // The box quotes the text entered. Reading it as 5 would start a run from a bound that was not
    // meant.
    window->Edit1->setText(QStringLiteral("5x"));
    dialogs().answerYes();
    QTest::mouseClick(window->partConv, Qt::LeftButton);
    EXPECT_TRUE(dialogs().lastText().contains("5x"));
    EXPECT_FALSE(window->busy()->isBusy());

    // Both bounds empty: asked for one.
    dialogs().reset();
    window->Edit1->clear();
    dialogs().answerYes();
    QTest::mouseClick(window->partConv, Qt::LeftButton);
    EXPECT_EQ(dialogs().lastText(), q("검색할 서지정보의 bno 를 입력하세요.."));

    // A lower bound alone converts from it on.
    dialogs().reset();
    // From 502 on there are two rows, 502 and 503; the empty upper bound sets no limit.
    window->Edit1->setText(QStringLiteral("502"));
    dialogs().answerYes();
    QTest::mouseClick(window->partConv, Qt::LeftButton);
    waitForRun();
    EXPECT_EQ(stored(), 2);

    clearTables({QStringLiteral("MARCTEXT")});
    dialogs().reset();
    // The skip count is checked for a whole-table run as well, and a text that is no number starts
    // nothing instead of counting as 0.
    window->Edit5->setText(QStringLiteral("two"));
    dialogs().answerYes();
    QTest::mouseClick(window->allConv, Qt::LeftButton);
    EXPECT_TRUE(dialogs().lastText().contains("two"));
    EXPECT_FALSE(window->busy()->isBusy());
    EXPECT_EQ(stored(), 0);

    // Skip 2 of 5.
    dialogs().reset();
    // Blanks around the number are accepted. The first two of five rows are passed over, so three
    // are stored, while the progress text still counts all five.
    window->Edit5->setText(QStringLiteral(" 2 "));
    dialogs().answerYes();
    QTest::mouseClick(window->allConv, Qt::LeftButton);
    waitForRun();
    EXPECT_EQ(stored(), 3);
    EXPECT_EQ(window->StatusPanel1->text(), "Processing 5 of 5 ");
    EXPECT_EQ(window->StatusPanel0->text(), "Maked   3 ");
}

TEST_F(ConvMarcWindow, An040TickWithoutAgencyIsRefused)
{
    // No Yes is queued, and the refusal is the one box shown: the check comes before the question
    // whether to convert.
    window->ck_040tag->setChecked(true);
    QTest::mouseClick(window->allConv, Qt::LeftButton);
    EXPECT_EQ(dialogs().messages(), QStringList{q("040 Tag를 추가 또는 수정할 경우 반드시 작성기관코드을 넣어주세요.")});
    EXPECT_EQ(stored(), 0);
}

} // namespace

namespace {

TEST_F(ConvMarcWindow, DataMatchRewritesUnownedRecordsOfTheDaysAndLeavesTheLastNumber)
{
    // Record 1 is of the chosen day and has no owner, so it is the one to be rewritten. Record 2
    // has a REGDATE one day later and falls outside the range.
    SqlStatement(db, "insert into MARCTEXT (NO, ISBN, TITLE, GUBUN, REGDATE, MARCFILE) values"
                     " (1, '9788900005010', 'old', '1', '20261210', 'x'), (2, '9788900005020', 'old', '1', '20261211', 'x')")
        .exec();
    // Of the chosen day, but it belongs to C1, so the match must leave it alone.
    SqlStatement(db, "insert into MARCTEXT (NO, ISBN, TITLE, GUBUN, REGDATE, MARCFILE, COMPANY) values"
                     " (3, '9788900004990', 'old', '1', '20261210', 'x', 'C1')")
        .exec();
    window->cb_NationGubun->setCurrentIndex(0);
    window->DateTimePicker1->setDate(QDate(2026, 12, 10));
    window->DateTimePicker2->setDate(QDate(2026, 12, 10));
    // Two Yes answers are queued, as for the entry-date mode.
    dialogs().answerYes();
    dialogs().answerYes();
    QTest::mouseClick(window->matching, Qt::LeftButton);
    const QStringList shown = dialogs().messages();
    ASSERT_EQ(shown.size(), 4) << shown.join(" | ").toStdString();
    EXPECT_EQ(shown.at(0), q("마크등록일 기준 부분 데이타 변환작업하실 건가요?"));
    // The count box: of the three records, record 1 alone meets both the day and the missing
    // owner.
    EXPECT_EQ(shown.at(2), "1");
    EXPECT_TRUE(shown.at(3).startsWith("select NO, ISBN from MARCTEXT")) << shown.at(3).toStdString();
    EXPECT_TRUE(shown.at(3).contains("'20261210'"));
    waitForRun();
    EXPECT_EQ(scalar("select TITLE from MARCTEXT where NO = 1").toString(), q("한글 제목 501"));
    // Records 2 and 3 keep their old titles.
    EXPECT_EQ(scalar("select count(*) from MARCTEXT where TITLE = 'old'").toInt(), 2);
    // A match goes by the records and not by new uploads, so it writes no last number, and the
    // file is not even created.
    EXPECT_FALSE(QFile::exists(window->iniPath));
}

} // namespace

// A close while the run waits inside its first batch: the close stops the run, waits for it, and
// the last number stays as it was, so the next incremental run starts where this one did.
TEST_F(ConvMarcWindow, CloseMidRunStopsAndKeepsTheLastNumber)
{
    window->cb_NationGubun->setCurrentIndex(12);
    // One row per batch, so a run stopped in its first batch can have stored one record at most.
    window->batchRows = 1;
    writeIni("[CATALOG]\nLASTNO=500\n");

    // Another session holds the converters' lock until the close has asked the run to stop.
    std::atomic<TFormWorkerThread *> job{nullptr};
    // Set once the other session has the lock. The click below waits for it, or the run could take
    // the lock first and finish before the close.
    std::atomic<bool> held{false};
    std::thread holder([&] {
        const QString name = QStringLiteral("conv-close-holder");
        {
            // A Qt database connection may be used just in the thread that made it, so the holder
            // opens its own. The inner block ends the life of the QSqlDatabase handle before
            // removeDatabase(), which expects no handle to be left.
            QSqlDatabase other = addMysqlConnection(name, DbSettings::fromEnvironment());
            ensureOpen(other);
            // A MySQL named lock belongs to the session that took it, so the run on its own
            // connection has to wait for it.
            SqlStatement(other, QStringLiteral("select get_lock('mossbank.convert', 60)")).exec();
            held = true;
            // Waits first for the test to publish the worker and then for the close to ask it to
            // stop. Releasing earlier would let the run go on before the stop was requested.
            while (!job.load() || !job.load()->isInterruptionRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            SqlStatement(other, QStringLiteral("select release_lock('mossbank.convert')")).exec();
            other.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.load(); }, 30000));

    dialogs().answerYes();
    QTest::mouseClick(window->incConv, Qt::LeftButton);
    ASSERT_TRUE(window->busy()->isBusy());
    // The worker is a child of the window, so it can be found there once the click has started the
    // run; storing it lets the holder watch its interruption flag.
    job = window->findChild<TFormWorkerThread *>();
    ASSERT_NE(job.load(), nullptr);
    // From here the steps interlock: the close requests the interruption, the holder sees it and
    // releases the lock, and the run can then leave its wait and end.
    window->close();
    holder.join();
    // The window may be deleted by its close or just hidden; both count as closed.
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_LE(stored(), 1);
    // Had the number moved on, rows that the stopped run did not reach would be left out by the
    // next incremental run.
    EXPECT_TRUE(readIni().contains("LASTNO=500")) << readIni().toStdString();
}
