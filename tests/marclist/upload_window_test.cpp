// The upload window offscreen on the test server: load, upload and the end notice; flagged rows
// left out and named; buttons off while the worker runs; the scratch copy replacing the grid; the
// memo's corrections going to the memo's own row.
#include "marclist/marc_upload_window.h"
#include "marclist/model/upload_grid_rows.h"
#include "platform/widgets/grid.h"
#include "tests/marclist/files_test_support.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>

#include <functional>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// Drives the real upload window by its named widgets and checks grid, dialogs, log and tables
// afterwards. A test puts files into the temporary folder, queues the dialog answers, clicks a
// button and, where a worker job starts, waits until a signal sets the shared flag. Answers must
// be queued before the click, because the question is asked inside it. The flag must be cleared
// before a job starts, or the wait returns on the end of an earlier one.
class UploadWindow : public WindowFixture<TfrmMarcUpload, SessionFixture> {
protected:
    // Empties both tables so that row counts start from zero. The first login value comes back as
    // COMPANY in stored rows and the last as USERID in the scratch rows, so the queries below
    // depend on them.
    void beforeWindow() override
    {
        clearTables({QStringLiteral("MARCTEXT"), QStringLiteral("MARCTEMP")});
        login(QStringLiteral("A"), QStringLiteral("5"), QStringLiteral("kim"));
    }
    void SetUp() override
    {
        WindowFixture::SetUp();
        // Without a window the connects below would go through a null pointer, so setup stops
        // here.
        if (!window)
            return;
        // Logs go to the same temporary directory as the input files and disappear with it.
        window->setLogFolder(dir.path());
        // The connection has no context object and ends with the window, its sender. The third
        // argument of the signal is ignored here.
        QObject::connect(window, &TfrmMarcUpload::uploadFinished, [this](bool finished, int written, int) {
            ended = true;
            lastFinished = finished;
            lastWritten = written;
        });
        // Jobs that are not uploads report through this signal, so one flag serves both kinds; a
        // batch that uploads can therefore set it before the batch itself is over.
        QObject::connect(window, &TfrmMarcUpload::jobFinished, [this] { ended = true; });
    }
    // Row 0 of this grid is the header: three records make a row count of 4, and an emptied grid
    // still counts 1.
    Grid *grid() const { return window->findChild<Grid *>(QStringLiteral("AdvColumnGrid1")); }
    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(QString::fromLatin1(name)); }
    // Loads bytes the way a user would, through the file name box and the load button. The load
    // runs inside the click, so callers check the grid straight afterwards. It returns void
    // because ASSERT_TRUE needs that; a failed assert leaves this helper but not the calling test.
    void load(const QByteArray &bytes, bool utf8 = true)
    {
        QFile f(dir.filePath(QStringLiteral("in.mrc")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closed by hand so that the bytes are on disk before the window reads the file.
        f.close();
        // Set before the click, since the box decides how the bytes are decoded.
        window->findChild<QCheckBox *>(QStringLiteral("CB_UTF8"))->setChecked(utf8);
        window->setFolder(dir.path());
        window->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("in.mrc"));
        scriptedDialogs().answerYes(); // "선택 파일을 로드하시겠습니까?"
        button("Adv_marcfileOpen")->click();
    }
    QString loadQuestion() const { return QStringLiteral("====확 인==== \r\n\r\n선택 파일을 로드하시겠습니까?"); }
    // Waits for the end notice of the worker job started last (a generous limit, only a safety net).
    bool waitEnd()
    {
        // The signal handlers only set a flag, so a 5 ms timer looks at it and quits the loop.
        // After 60 seconds the loop quits anyway and the result is false, which makes a hung job a
        // failed assert instead of a hung test.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (ended)
                loop.quit();
        });
        poll.start(5);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        // A job may already have ended inside the click that started it; then there is nothing to
        // wait for.
        if (!ended)
            loop.exec();
        return ended;
    }
    bool runJob(const char *name)
    {
        // Cleared before the click, not after: a job that ends within the click would otherwise
        // have its notice wiped, and the wait would run to its limit.
        ended = false;
        button(name)->click();
        return waitEnd();
    }
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        // No close is needed here: the QFile destructor flushes and closes before the caller goes
        // on.
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Lists the folder and selects the named files in the file list.
    void selectFiles(const QStringList &names)
    {
        window->setFolder(dir.path());
        auto *list = window->findChild<QListView *>(QStringLiteral("FileList"));
        for (int r = 0; r < list->model()->rowCount(); ++r) {
            const QModelIndex i = list->model()->index(r, 0);
            // Select adds to the selection instead of replacing it, so several names can be picked
            // one after another. A name that is not listed is passed over silently.
            if (names.contains(i.data().toString()))
                list->selectionModel()->select(i, QItemSelectionModel::Select);
        }
    }
    // The test framework builds a new fixture for each test, so no file carries over from one test
    // to the next.
    QTemporaryDir dir;
    bool ended = false, lastFinished = false;
    int lastWritten = 0;
};

TEST_F(UploadWindow, UploadStoresTickedRowsUnticksThemAndLogs)
{
    // Rows 1 and 2 are the same book under its 13-digit and 10-digit ISBN, and row 3 has no ISBN.
    load(fileBytes(threeRecords(), FileForm::Utf8));
    ASSERT_EQ(grid()->rowCount(), 4);
    scriptedDialogs().reset(); // the load's own notice
    grid()->checkAll(true);
    ended = false;
    // Clicked directly instead of through runJob, because the disabled buttons must be looked at
    // before the event loop gets a chance to deliver the end of the job.
    button("Adv_marcUpdate")->click();
    // While the worker runs the start buttons are off.
    EXPECT_FALSE(button("AdvGlassButton1")->isEnabled());
    EXPECT_FALSE(button("Adv_marcfileOpen")->isEnabled());
    ASSERT_TRUE(waitEnd());
    EXPECT_TRUE(lastFinished);
    // Counts records sent, not rows stored: three go out, but the two forms of one ISBN end in a
    // single row, so the table below holds two.
    EXPECT_EQ(lastWritten, 3);
    EXPECT_TRUE(button("AdvGlassButton1")->isEnabled());
    // Reads as NO 1 + 9788983972187 + A, then NO 2 + no ISBN + A. The second part also proves that
    // a missing ISBN is stored as empty text: with NULL, concat would give NULL and group_concat
    // would drop the row.
    EXPECT_EQ(scalar("select group_concat(concat(NO, ISBN, COMPANY) order by NO) from MARCTEXT").toString(),
              QStringLiteral("19788983972187A,2A"));
    // Uploaded rows lose their tick, so a second press would not send them again.
    EXPECT_EQ(grid()->checkedCount(), 0);
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("StatusLabel"))->text(), QStringLiteral("Upload OK"));
    EXPECT_TRUE(window->findChild<QPlainTextEdit *>(QStringLiteral("LogMemo"))
                    ->toPlainText()
                    .contains(QStringLiteral("/in.mrc, 1번째 파일, 3건 Update OK ")));
    // An upload that leaves no row out ends without a box; the status label and the log are the
    // whole report.
    EXPECT_TRUE(scriptedDialogs().messages().isEmpty()) << scriptedDialogs().messages().join('|').toStdString();
}

TEST_F(UploadWindow, FlaggedRowsAreLeftOutAndNamedInOneBox)
{
    // UTF-8 records read without the box: every Hangul record has replaced characters.
    load(fileBytes(threeRecords(), FileForm::Utf8), false);
    ASSERT_EQ(grid()->rowCount(), 4);
    // A load without damage shows two boxes, the question and the done notice; the hint about the
    // encoding makes it three.
    ASSERT_EQ(scriptedDialogs().messages().size(), 3);
    EXPECT_EQ(scriptedDialogs().messages()[0], loadQuestion());
    // The hint names this window's own box, never the list window's "UTF8 MARC".
    EXPECT_TRUE(scriptedDialogs().messages()[1].contains(
        QStringLiteral("UTF-8 파일일 수 있습니다. \"UTF8 형식 파일\"를 체크하고 다시 읽어 보세요.")))
        << scriptedDialogs().messages()[1].toStdString();
    EXPECT_FALSE(scriptedDialogs().messages()[1].contains(QStringLiteral("UTF8 MARC")));
    EXPECT_TRUE(window->isRowFlagged(1));
    EXPECT_EQ(grid()->rowColor(1), QColor(255, 128, 128));
    grid()->checkAll(true);
    scriptedDialogs().reset();
    // The job runs and reports its end even though no row is left to write, so the wait succeeds
    // and the table stays empty.
    ASSERT_TRUE(runJob("Adv_marcUpdate"));
    EXPECT_EQ(scalar("select count(*) from MARCTEXT").toInt(), 0);
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("업로드하지 않은 행 3건 (행: 1, 2, 3)"));
}

TEST_F(UploadWindow, ScratchCopyReplacesTheGridAndLeavesRowsUnticked)
{
    load(fileBytes(threeRecords(), FileForm::Utf8));
    ASSERT_TRUE(runJob("AdvTmpsave"));
    // A scratch row belongs to a user and has no LISTNUM, which is what sets it apart from the
    // rows of saved work lists in the same table.
    EXPECT_EQ(scalar("select count(*) from MARCTEMP where USERID = 'kim' and LISTNUM is null").toInt(), 3);
    // One row out and two in leave 3 - 1 + 2 = 4 data rows. Coming back to three below shows that
    // reading replaces the grid instead of adding to it or filling it in place.
    grid()->removeRow(1);
    grid()->insertRow(1);
    grid()->insertRow(1);
    ASSERT_TRUE(runJob("AdvTmpopen"));
    ASSERT_EQ(grid()->rowCount(), 4);
    EXPECT_EQ(grid()->cell(ucIsbn, 1), QStringLiteral("9788983972187"));
    EXPECT_EQ(grid()->cell(ucMarc, 3), threeRecords()[2]);
    EXPECT_EQ(grid()->checkedCount(), 0);
    EXPECT_TRUE(window->findChild<QPlainTextEdit *>(QStringLiteral("LogMemo"))
                    ->toPlainText()
                    .contains(QStringLiteral("임시 저장파일 불러오기, 3건 불러오기 완료!")));
}

// A grid with no record saves nothing: the copy saved before stays and no "임시저장 완료" is said.
TEST_F(UploadWindow, ScratchSaveOfAGridWithoutARecordKeepsTheSavedCopy)
{
    load(fileBytes(threeRecords(), FileForm::Utf8));
    ASSERT_TRUE(runJob("AdvTmpsave"));
    ASSERT_EQ(scalar("select count(*) from MARCTEMP where USERID = 'kim' and LISTNUM is null").toInt(), 3);
    // Two ways for a grid to hold no record: no data row at all, and a row that exists but has no
    // record text.
    const struct {
        const char *name;
        std::function<void()> empty;
    } cases[] = {
        {"cleared", [&] { button("AdvGlassButton1")->click(); }},
        {"one added row", [&] {
             button("AdvGlassButton1")->click();
             button("AdvGlassButton36")->click(); // numbered, but no record in it
         }},
    };
    for (const auto &c : cases) {
        c.empty();
        // Reset after emptying the grid, so that a box from the clearing itself would not be
        // counted.
        scriptedDialogs().reset();
        // A plain click, because the refusal comes before a worker starts: no end notice follows,
        // and runJob would wait out its limit.
        button("AdvTmpsave")->click();
        EXPECT_EQ(scriptedDialogs().messages(), QStringList{QStringLiteral("저장할 데이타가 없습니다.")}) << c.name;
        EXPECT_FALSE(window->isBusy()) << c.name;
        EXPECT_EQ(scalar("select count(*) from MARCTEMP where USERID = 'kim' and LISTNUM is null").toInt(), 3) << c.name;
    }
}

// Reading when nothing is saved says so and leaves the loaded grid as it is.
TEST_F(UploadWindow, ScratchReadWithNothingSavedKeepsTheGrid)
{
    load(fileBytes(threeRecords(), FileForm::Utf8));
    ASSERT_EQ(grid()->rowCount(), 4);
    // A tick is the trace to look for afterwards: a grid cleared and rebuilt would have lost it.
    grid()->setChecked(2, true);
    scriptedDialogs().reset();
    // Here the worker does start, since only the database can tell that nothing is saved, so there
    // is an end to wait for.
    ASSERT_TRUE(runJob("AdvTmpopen"));
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{QStringLiteral("임시저장한 내용이 없습니다.")});
    ASSERT_EQ(grid()->rowCount(), 4);
    EXPECT_EQ(grid()->cell(ucMarc, 3), threeRecords()[2]);
    EXPECT_TRUE(grid()->isChecked(2));
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("Edit2"))->text(), QStringLiteral("in.mrc"));
}

// The single-file load asks first: No leaves the grid alone; Yes loads and shows the start time.
TEST_F(UploadWindow, SingleLoadAsksFirstAndShowsTheStartTime)
{
    // Set up by hand because the load helper answers Yes on its own.
    writeFile(QStringLiteral("in.mrc"), fileBytes(threeRecords(), FileForm::Utf8));
    window->setFolder(dir.path());
    window->findChild<QCheckBox *>(QStringLiteral("CB_UTF8"))->setChecked(true);
    window->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("in.mrc"));
    auto *start = window->findChild<QLabel *>(QStringLiteral("StartTimeLabel"));
    ASSERT_NE(start, nullptr);
    scriptedDialogs().answerNo();
    button("Adv_marcfileOpen")->click();
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{loadQuestion()});
    EXPECT_EQ(scriptedDialogs().shown().first().icon, Dialogs::Warning);
    // Only the header row: the No came before anything was read, and the start time stays empty
    // for the same reason.
    EXPECT_EQ(grid()->rowCount(), 1);
    EXPECT_TRUE(start->text().isEmpty());

    scriptedDialogs().reset();
    scriptedDialogs().answerYes();
    button("Adv_marcfileOpen")->click();
    EXPECT_EQ(grid()->rowCount(), 4);
    // Cuts off as many characters as the label has and parses the rest; text in another form gives
    // an invalid date. The next check is still needed, because the cut takes off any prefix of
    // that length.
    EXPECT_TRUE(QDateTime::fromString(start->text().mid(QStringLiteral("시작시간 : ").size()), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
        << start->text().toStdString();
    EXPECT_TRUE(start->text().startsWith(QStringLiteral("시작시간 : ")));
}

TEST_F(UploadWindow, CorrectionGoesToTheMemosRow)
{
    load(fileBytes(threeRecords(), FileForm::Utf8));
    // Stands in for a mouse click: it puts row 2 into the memo and ties the memo to that row.
    // Moving the current row to 3 afterwards must not change where the correction goes.
    emit grid()->cellClicked(ucTitle, 2);
    grid()->setCurrentRow(3);
    const QString fixed = QStringLiteral("000nam k\r\n020  $a9788900000001%\r\n24510$a고친 서명%\r\n");
    window->findChild<QPlainTextEdit *>(QStringLiteral("MarcViewMemo"))->setPlainText(fixed);
    button("Button4")->click();
    EXPECT_EQ(grid()->cell(ucMarc, 2), fixed);
    // ISBN and title are taken anew from the corrected text, so the cells cannot disagree with the
    // record: 020 $a gives the number and 245 $a the title.
    EXPECT_EQ(grid()->cell(ucIsbn, 2), QStringLiteral("9788900000001"));
    EXPECT_EQ(grid()->cell(ucTitle, 2), QStringLiteral("고친 서명"));
    EXPECT_EQ(grid()->cell(ucMarc, 3), threeRecords()[2]);
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("수정완료!"));
}

TEST_F(UploadWindow, DuplicateMarkingClearsEarlierMarks)
{
    load(fileBytes(threeRecords(), FileForm::Utf8));
    MarcTextInsert other;
    other.no = 9;
    // 8983972181 and 9788983972187 share the digits 898397218; the longer form adds 978 in front,
    // and the check digit is worked out separately for each, 1 and 7. Comparing the texts as they
    // stand would miss row 1.
    other.isbn = QStringLiteral("8983972181"); // row 2's ISBN, the other form of row 1's
    // Stored under another company than the one logged in: the check still counts it as a
    // duplicate.
    other.company = QStringLiteral("B");
    insertMarcText(db, other);
    ASSERT_TRUE(runJob("AdvDupCheck"));
    EXPECT_TRUE(window->isRowDuplicate(1));
    EXPECT_TRUE(window->isRowDuplicate(2));
    EXPECT_FALSE(window->isRowDuplicate(3)); // no ISBN: not looked up
    // With the stored book gone, the second run has to take the old marks off and not merely add
    // new ones.
    exec(QStringLiteral("delete from MARCTEXT"));
    ASSERT_TRUE(runJob("AdvDupCheck"));
    EXPECT_FALSE(window->isRowDuplicate(2));
}

TEST_F(UploadWindow, LoadSaysDoneOnlyWhenTheFileWasRead)
{
    writeFile(QStringLiteral("in.mrc"), fileBytes(threeRecords(), FileForm::Utf8));
    selectFiles({QStringLiteral("in.mrc")});
    window->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("in.mrc"));
    window->findChild<QCheckBox *>(QStringLiteral("CB_UTF8"))->setChecked(true);
    scriptedDialogs().answerYes();
    button("Adv_marcfileOpen")->click();
    EXPECT_EQ(scriptedDialogs().messages(), (QStringList{loadQuestion(), QStringLiteral("1 파일 불러오기 완료")}));
    ASSERT_EQ(grid()->rowCount(), 4);

    // A file gone meanwhile: the error report alone, the grid as it was.
    scriptedDialogs().reset();
    // This name was never written to the folder, so the load fails after the question has been
    // answered.
    window->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("gone.mrc"));
    scriptedDialogs().answerYes();
    button("Adv_marcfileOpen")->click();
    ASSERT_EQ(scriptedDialogs().messages().size(), 2);
    EXPECT_TRUE(scriptedDialogs().lastText().contains(QStringLiteral("gone.mrc"))) << scriptedDialogs().lastText().toStdString();
    EXPECT_FALSE(scriptedDialogs().lastText().contains(QStringLiteral("완료")));
    // The rows of the earlier load survive, so the grid may not be cleared before the new file has
    // been read.
    EXPECT_EQ(grid()->rowCount(), 4);
}

TEST_F(UploadWindow, NothingTickedIsRefusedAndNotLogged)
{
    load(fileBytes(threeRecords(), FileForm::Utf8));
    // Taken after the load, so that lines the load itself may have logged do not count as a
    // difference.
    const QString log = window->findChild<QPlainTextEdit *>(QStringLiteral("LogMemo"))->toPlainText();
    scriptedDialogs().reset();
    button("Adv_marcUpdate")->click();
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{QStringLiteral("업로드 할 마크를 선택하지 않았습니다.")});
    EXPECT_FALSE(window->isBusy());
    EXPECT_EQ(window->findChild<QPlainTextEdit *>(QStringLiteral("LogMemo"))->toPlainText(), log);
}

TEST_F(UploadWindow, RowColoursFollowTheirRowsThroughASort)
{
    // Row 1 damaged (red), row 2's ISBN stored (yellow), row 3 neither.
    QByteArray bytes = fileBytes(threeRecords(), FileForm::Utf8);
    // The byte 0xFF occurs nowhere in valid UTF-8, so decoding must replace it. Three bytes for
    // three keep the positions of everything behind them in the file.
    bytes.replace(QStringLiteral("광").toUtf8(), QByteArray(3, '\xFF')); // same length, not UTF-8
    load(bytes);
    MarcTextInsert other;
    other.no = 9;
    other.isbn = QStringLiteral("8983972181");
    other.company = QStringLiteral("B");
    insertMarcText(db, other);
    ASSERT_TRUE(window->isRowFlagged(1));
    ASSERT_TRUE(runJob("AdvDupCheck"));
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("복본 마크 확인 완료"));
    // Row ids are taken before the sort, because row numbers change with it and the ids do not.
    const quint64 flagged = grid()->rowId(1), duplicate = grid()->rowId(2), plain = grid()->rowId(3);
    // The first click sorts ascending and the second turns the order to 3, 2, 1. Colours kept by
    // row number would now sit on the wrong records.
    grid()->clickSort(ucNo, false);
    grid()->clickSort(ucNo, false); // descending: the rows turn round
    ASSERT_EQ(grid()->rowOfId(plain), 1);
    EXPECT_EQ(grid()->rowColor(grid()->rowOfId(flagged)), QColor(255, 128, 128)); // flagged wins over duplicate
    EXPECT_EQ(grid()->rowColor(grid()->rowOfId(duplicate)), QColor(Qt::yellow));
    EXPECT_FALSE(grid()->rowColor(1).isValid());
    // Marks gone from the store go from the rows; a corrected row loses its red.
    exec(QStringLiteral("delete from MARCTEXT"));
    ASSERT_TRUE(runJob("AdvDupCheck"));
    EXPECT_FALSE(grid()->rowColor(grid()->rowOfId(duplicate)).isValid());
    // The click brings the red row into the memo and the button writes the same text back; that
    // alone counts as a correction and takes the flag away.
    emit grid()->cellClicked(ucTitle, grid()->rowOfId(flagged));
    button("Button4")->click();
    EXPECT_FALSE(grid()->rowColor(grid()->rowOfId(flagged)).isValid());
}

TEST_F(UploadWindow, BatchLoadsAndUploadsEachFileAndSkipsAnEmptyOne)
{
    writeFile(QStringLiteral("a.mrc"), fileBytes(threeRecords(), FileForm::Utf8));
    writeFile(QStringLiteral("b.mrc"), QByteArray());
    window->findChild<QCheckBox *>(QStringLiteral("CB_UTF8"))->setChecked(true);
    window->findChild<QCheckBox *>(QStringLiteral("CheckBox2"))->setChecked(true);
    // isHidden tells a widget's own state, whereas isVisible would also depend on whether its
    // parents are shown.
    EXPECT_FALSE(button("AdvAutoMARCUpdate")->isHidden());
    EXPECT_TRUE(button("Adv_marcUpdate")->isHidden());

    // Nothing selected, then a No: nothing runs.
    window->setFolder(dir.path());
    button("AdvAutoMARCUpdate")->click();
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("파일을 선택하시오"));
    selectFiles({QStringLiteral("a.mrc"), QStringLiteral("b.mrc")});
    scriptedDialogs().answerNo();
    button("AdvAutoMARCUpdate")->click();
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("====확 인==== \r\n\r\n선택 파일수 : 2\r\n\r\n업데이트하시겠습니까?"));
    EXPECT_EQ(grid()->rowCount(), 1);

    scriptedDialogs().reset();
    int uploads = 0;
    // A second listener beside the fixture's own. The empty file starts no upload, so the counter
    // must stop at 1 although two files are selected.
    QObject::connect(window, &TfrmMarcUpload::uploadFinished, [&](bool finished, int written, int) {
        ++uploads;
        EXPECT_TRUE(finished);
        EXPECT_EQ(written, 3);
    });
    scriptedDialogs().answerYes();
    ASSERT_TRUE(runJob("AdvAutoMARCUpdate"));
    // "ended" is set by the upload too: wait for the batch's own end notice.
    for (int i = 0; i < 100 && !scriptedDialogs().lastText().contains(QStringLiteral("업로드 완료")); ++i) {
        ended = false;
        ASSERT_TRUE(waitEnd());
    }
    EXPECT_EQ(uploads, 1);
    EXPECT_TRUE(window->findChild<QLabel *>(QStringLiteral("StartTimeLabel"))->text().startsWith(QStringLiteral("시작시간 : ")));
    EXPECT_EQ(scalar("select count(*) from MARCTEXT where COMPANY = 'A'").toInt(), 2); // rows 1 and 2 share a book
    ASSERT_EQ(scriptedDialogs().messages().size(), 2) << scriptedDialogs().messages().join(u'|').toStdString(); // the question and the end message only
    // The number counts the files selected, the empty one included, which is why the message also
    // has to name b.mrc as skipped.
    EXPECT_TRUE(scriptedDialogs().lastText().startsWith(QStringLiteral("2 파일 업로드 완료")));
    EXPECT_TRUE(scriptedDialogs().lastText().contains(QStringLiteral("b.mrc"))) << scriptedDialogs().lastText().toStdString();
    EXPECT_EQ(grid()->rowCount(), 1); // each file's rows cleared after its upload
    EXPECT_TRUE(window->findChild<QPlainTextEdit *>(QStringLiteral("LogMemo"))
                    ->toPlainText()
                    .contains(QStringLiteral("/a.mrc, 1번째 파일, 3건 Update OK ")));
}

TEST_F(UploadWindow, BatchEndedByAnErrorSaysNoDone)
{
    writeFile(QStringLiteral("a.mrc"), fileBytes(threeRecords(), FileForm::Utf8));
    writeFile(QStringLiteral("b.mrc"), fileBytes(threeRecords(), FileForm::Utf8));
    window->findChild<QCheckBox *>(QStringLiteral("CheckBox2"))->setChecked(true);
    selectFiles({QStringLiteral("a.mrc"), QStringLiteral("b.mrc")});
    QFile::remove(dir.filePath(QStringLiteral("a.mrc"))); // gone after it was listed
    scriptedDialogs().answerYes();
    ended = false;
    button("AdvAutoMARCUpdate")->click();
    // Checked without waiting: the missing file ends the batch inside the click, before a worker
    // is involved.
    EXPECT_TRUE(ended);
    ASSERT_EQ(scriptedDialogs().messages().size(), 2);
    EXPECT_TRUE(scriptedDialogs().lastText().contains(QStringLiteral("a.mrc"))) << scriptedDialogs().lastText().toStdString();
    for (const QString &m : scriptedDialogs().messages())
        EXPECT_FALSE(m.contains(QStringLiteral("완료"))) << m.toStdString();
    EXPECT_FALSE(window->isBusy());
    // The batch stops at the failing file; b.mrc is intact and still not uploaded.
    EXPECT_EQ(scalar("select count(*) from MARCTEXT").toInt(), 0);
}

TEST_F(UploadWindow, CloseDuringAnUploadStopsAfterABatchAndWaits)
{
    QStringList records;
    // Each record gets its own 13-digit number, for example 7 gives 9788900000007, so stored rows
    // can be counted one to one. The percent sign that ends a field survives arg(), which replaces
    // only a percent sign followed by a digit.
    for (int i = 0; i < 2000; ++i)
        records << QStringLiteral("000nam k\r\n020  $a97889%1%\r\n24510$a서명 %2%\r\n").arg(i, 8, 10, QLatin1Char('0')).arg(i);
    load(fileBytes(records, FileForm::Utf8));
    ASSERT_EQ(grid()->rowCount(), 2001);
    grid()->checkAll(true);
    scriptedDialogs().reset();
    ended = false;
    button("Adv_marcUpdate")->click();
    window->close(); // returns when the worker has stopped
    // No event loop runs in this test, so a deletion put off until later has to be delivered by
    // hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // Gives notices still queued from the worker a chance to arrive; none may reach the test once
    // the window is gone.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ended); // no end notice, no box after the close
    EXPECT_TRUE(scriptedDialogs().messages().isEmpty()) << scriptedDialogs().messages().join('|').toStdString();
    // Whole batches only, each ISBN once.
    const int stored = scalar("select count(*) from MARCTEXT").toInt();
    EXPECT_TRUE(stored % MarcStoreUploader::kBatchRows == 0 || stored == 2000) << stored;
    // As many different ISBNs as rows means that no batch was written twice.
    EXPECT_EQ(scalar("select count(distinct ISBN) from MARCTEXT").toInt(), stored);
}

TEST_F(UploadWindow, DownloadsWriteTheTickedRowsUnderTheChosenNamePlusTheirExtension)
{
    load(fileBytes(threeRecords(), FileForm::Utf8));
    grid()->setChecked(1, true);
    grid()->setChecked(3, true);
    struct Case {
        const char *button;
        QString written;
    };
    // The extension is added to the chosen name even when the name already ends in one: out.mrc
    // becomes out.mrc.mrc.
    const Case cases[] = {{"advbtn_mrc_down", QStringLiteral("out.mrc.mrc")}, {"advbtn_kyoYulgi_down", QStringLiteral("out.mrc.txt")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        // Queued anew for each button, since each one asks for its own file name.
        scriptedDialogs().answerSaveFile(dir.filePath(QStringLiteral("out.mrc")));
        button(c.button)->click();
        ASSERT_TRUE(QFile::exists(dir.filePath(c.written)));
    }
    // The exchange file reads back as the two ticked records (UTF-16, the default choice).
    const LoadedMarcFile back = LoadMarcFile(dir.filePath(QStringLiteral("out.mrc.mrc")), false);
    EXPECT_EQ(back.unit, MarcFileUnit::Utf16Units);
    EXPECT_EQ(back.count, 2);
    QFile proof(dir.filePath(QStringLiteral("out.mrc.txt")));
    ASSERT_TRUE(proof.open(QIODevice::ReadOnly));
    const QByteArray raw = proof.readAll();
    ASSERT_TRUE(raw.startsWith("\xFF\xFE"));
    // Skips the two bytes of the byte order mark and halves the rest, since the length is given in
    // 16-bit units: 10 bytes make (10 - 2) / 2 = 4. The bytes are taken in the host's order, which
    // must be little-endian to match the mark.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(raw.constData() + 2), (raw.size() - 2) / 2);
    EXPECT_TRUE(text.startsWith(QStringLiteral("\r\n\r\n000nam k"))) << text.left(40).toStdString();
    // Shows the seam between the two records: the last field of row 1 ends in &, and an empty line
    // comes before the next record. Row 2 would stand here if its missing tick were ignored.
    EXPECT_TRUE(text.contains(QStringLiteral("2010&\r\n\r\n000cam a"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("우정&"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("둘째")));
}

} // namespace
