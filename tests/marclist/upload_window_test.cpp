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
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>

using namespace mossbank;
using namespace mossbank::test;

namespace {

class UploadWindow : public WindowFixture<TfrmMarcUpload, SessionFixture> {
protected:
    void beforeWindow() override
    {
        clearTables({QStringLiteral("MARCTEXT"), QStringLiteral("MARCTEMP")});
        login(QStringLiteral("A"), QStringLiteral("5"), QStringLiteral("kim"));
    }
    void SetUp() override
    {
        WindowFixture::SetUp();
        if (!window)
            return;
        window->setLogFolder(dir.path());
        QObject::connect(window, &TfrmMarcUpload::uploadFinished, [this](bool finished, int written, int) {
            ended = true;
            lastFinished = finished;
            lastWritten = written;
        });
        QObject::connect(window, &TfrmMarcUpload::jobFinished, [this] { ended = true; });
    }
    Grid *grid() const { return window->findChild<Grid *>(QStringLiteral("AdvColumnGrid1")); }
    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(QString::fromLatin1(name)); }
    void load(const QByteArray &bytes, bool utf8 = true)
    {
        QFile f(dir.filePath(QStringLiteral("in.mrc")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        window->findChild<QCheckBox *>(QStringLiteral("CB_UTF8"))->setChecked(utf8);
        window->setFolder(dir.path());
        window->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("in.mrc"));
        button("Adv_marcfileOpen")->click();
    }
    // Waits for the end notice of the worker job started last (a generous limit, only a safety net).
    bool waitEnd()
    {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (ended)
                loop.quit();
        });
        poll.start(5);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        if (!ended)
            loop.exec();
        return ended;
    }
    bool runJob(const char *name)
    {
        ended = false;
        button(name)->click();
        return waitEnd();
    }
    QTemporaryDir dir;
    bool ended = false, lastFinished = false;
    int lastWritten = 0;
};

TEST_F(UploadWindow, UploadStoresTickedRowsUnticksThemAndLogs)
{
    load(fileBytes(threeRecords(), FileForm::Utf8));
    ASSERT_EQ(grid()->rowCount(), 4);
    grid()->checkAll(true);
    ended = false;
    button("Adv_marcUpdate")->click();
    // While the worker runs the start buttons are off.
    EXPECT_FALSE(button("AdvGlassButton1")->isEnabled());
    EXPECT_FALSE(button("Adv_marcfileOpen")->isEnabled());
    ASSERT_TRUE(waitEnd());
    EXPECT_TRUE(lastFinished);
    EXPECT_EQ(lastWritten, 3);
    EXPECT_TRUE(button("AdvGlassButton1")->isEnabled());
    EXPECT_EQ(scalar("select group_concat(concat(NO, ISBN, COMPANY) order by NO) from MARCTEXT").toString(),
              QStringLiteral("19788983972187A,2A"));
    EXPECT_EQ(grid()->checkedCount(), 0);
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("StatusLabel"))->text(), QStringLiteral("Upload OK"));
    EXPECT_TRUE(window->findChild<QPlainTextEdit *>(QStringLiteral("LogMemo"))
                    ->toPlainText()
                    .contains(QStringLiteral("/in.mrc, 1번째 파일, 3건 Update OK ")));
    EXPECT_TRUE(scriptedDialogs().messages().isEmpty()) << scriptedDialogs().messages().join('|').toStdString();
}

TEST_F(UploadWindow, FlaggedRowsAreLeftOutAndNamedInOneBox)
{
    // UTF-8 records read without the box: every Hangul record has replaced characters.
    load(fileBytes(threeRecords(), FileForm::Utf8), false);
    ASSERT_EQ(grid()->rowCount(), 4);
    EXPECT_TRUE(scriptedDialogs().lastText().contains(QStringLiteral("UTF8 형식 파일")));
    EXPECT_TRUE(window->isRowFlagged(1));
    grid()->checkAll(true);
    scriptedDialogs().reset();
    ASSERT_TRUE(runJob("Adv_marcUpdate"));
    EXPECT_EQ(scalar("select count(*) from MARCTEXT").toInt(), 0);
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("업로드하지 않은 행 3건 (행: 1, 2, 3)"));
}

TEST_F(UploadWindow, ScratchCopyReplacesTheGridAndLeavesRowsUnticked)
{
    load(fileBytes(threeRecords(), FileForm::Utf8));
    ASSERT_TRUE(runJob("AdvTmpsave"));
    EXPECT_EQ(scalar("select count(*) from MARCTEMP where USERID = 'kim' and LISTNUM is null").toInt(), 3);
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

TEST_F(UploadWindow, CorrectionGoesToTheMemosRow)
{
    load(fileBytes(threeRecords(), FileForm::Utf8));
    emit grid()->cellClicked(ucTitle, 2);
    grid()->setCurrentRow(3);
    const QString fixed = QStringLiteral("000nam k\r\n020  $a9788900000001%\r\n24510$a고친 서명%\r\n");
    window->findChild<QPlainTextEdit *>(QStringLiteral("MarcViewMemo"))->setPlainText(fixed);
    button("Button4")->click();
    EXPECT_EQ(grid()->cell(ucMarc, 2), fixed);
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
    other.isbn = QStringLiteral("8983972181"); // row 2's ISBN, the other form of row 1's
    other.company = QStringLiteral("B");
    insertMarcText(db, other);
    ASSERT_TRUE(runJob("AdvDupCheck"));
    EXPECT_TRUE(window->isRowDuplicate(1));
    EXPECT_TRUE(window->isRowDuplicate(2));
    EXPECT_FALSE(window->isRowDuplicate(3)); // no ISBN: not looked up
    exec(QStringLiteral("delete from MARCTEXT"));
    ASSERT_TRUE(runJob("AdvDupCheck"));
    EXPECT_FALSE(window->isRowDuplicate(2));
}

} // namespace
