// The second store window offscreen on the test server: one instance, its connection removed with
// it, the two searches, the tick buttons, the delete and its failure, the download file, and the
// double-click that opens the record editor.
#include "marclist/marc_down_kv_window.h"
#include "marclist/marc_list_access.h"
#include "marclist/marclist_windows.h"
#include "marclist/model/kv_marc_store.h"
#include "marclist/record_editor_link.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_header.h"
#include "tests/marclist/kv_test_support.h"
#include "tests/support/on_screen.h"
#include "tests/support/temp_file.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <stdexcept>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// The tests drive the real window through its widgets and check the tables through the fixture's
// connection `kv`. The shared rows are written in the beforeWindow() hook, so the tests need no
// filling of their own.
class KvWindowTest : public WindowFixture<TfrmMarcDown_kv, KvStoreFixture> {
protected:
    void beforeWindow() override { fillStore(); }

    // The widgets are looked up by object name. Renaming one in the window compiles here and fails
    // when the test runs.
    Grid *grid() const { return child<Grid>("StringGrid1"); }
    QPlainTextEdit *memo(const char *name) const { return child<QPlainTextEdit>(name); }
    QLineEdit *line(const char *name) const { return child<QLineEdit>(name); }
    QString labelText(const char *name) const { return child<QLabel>(name)->text(); }

    // The search goes through the button, so its handler and the enabled state are covered too:
    // click() does nothing on a disabled button. It returns after the directly connected handlers
    // have run.
    void isbnSearch(const QString &lines)
    {
        memo("memIsbnList")->setPlainText(lines);
        button("btnIsbnSearch")->click();
    }
    void detailSearchIsbn(const QString &isbn)
    {
        line("edtIsbn")->setText(isbn);
        // The window prefills the work date, and the conditions are joined with AND. Left in
        // place, the date could hide the record that the ISBN names.
        line("edtWorkDate")->clear();
        button("btnDetailSearch")->click();
    }
};

// The list window as the record editor's opener sees it: only its presence matters here.
class FakeListWindow : public MarcListAccess {
public:
    QWidget widget;
    QWidget *listWindow() override { return &widget; }
    int pageIndex() const override { return 0; }
    TMarcListPage page(int) const override { return {}; }
    // There is no neutral value to return by reference. Throwing makes a test that reaches this
    // call stop with a clear reason.
    MarcListPages &pages() override { throw std::logic_error("not used"); }
    void setStatusText(int, const QString &) override {}
    void markRowClean(const Grid &, int) override {}
    bool writeRecordById(int, quint64, const QString &) override { return false; }
    int writeRowsById(int, std::vector<MarcRowWrite>) override { return 0; }
    bool showRowById(int, quint64) override { return false; }
    void beginBusy() override {}
    void endBusy() override {}
};

} // namespace

TEST_F(KvWindowTest, OneInstanceItsConnectionGoesWithIt)
{
    WindowOpeners openers;
    registerMarcListWindows(openers);
    ASSERT_TRUE(openers.contains(QStringLiteral("marckv2")));
    // The fixture's window is already open, so running the opener must find that one and not
    // create a second. The loop below counts the windows of this class.
    openers.find(QStringLiteral("marckv2"))();
    int windows = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows += qobject_cast<TfrmMarcDown_kv *>(w) != nullptr;
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("마크다운로드_kv"));

    button("btnDetailSearch")->click(); // the prefilled work date alone
    ASSERT_TRUE(QSqlDatabase::contains(KvMarcStore::kConnectionName));
    // The false keeps database() from opening the connection itself. With the default, isOpen()
    // could be true without the window having connected.
    EXPECT_TRUE(QSqlDatabase::database(KvMarcStore::kConnectionName, false).isOpen());
    window->close();
    // Closing only posts the deletion, and no event loop runs here to deliver it. Without this
    // call the window would still exist at the checks below, and its connection with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(QSqlDatabase::contains(KvMarcStore::kConnectionName));
}

TEST_F(KvWindowTest, DetailSearchListsTheCappedRowsAndLogsTheStatement)
{
    // Emptying the prefilled date leaves no search word at all, which has to bring the message
    // instead of a search.
    line("edtWorkDate")->clear();
    button("btnDetailSearch")->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("검색할 검색어를 최소 1개이상  입력하세요.")});
    // The hidden end date counts as a search word.
    line("edtWorkDateTo")->setText(QStringLiteral("20141231"));
    line("edtWorkDate")->setText(QStringLiteral("20141110"));
    button("btnDetailSearch")->click();
    // Still the single message from the first click: the second search was not refused.
    EXPECT_EQ(dialogs().messages().size(), 1);
    // rowCount() includes the header row, so the 25 domestic rows of this date, capped at 19, give
    // 20.
    EXPECT_EQ(grid()->rowCount(), 1 + 19);
    EXPECT_TRUE(memo("memQueryLog")->toPlainText().contains(QStringLiteral("AND ROWNUM <= 19")));
    // "No" first on screen, then the tick; the last four columns hidden.
    EXPECT_EQ(grid()->horizontalHeader()->logicalIndex(0), int(TfrmMarcDown_kv::ColNo));
    EXPECT_EQ(grid()->horizontalHeader()->logicalIndex(1), int(TfrmMarcDown_kv::ColChk));
    EXPECT_TRUE(grid()->isColumnHidden(TfrmMarcDown_kv::ColMarc));
    EXPECT_FALSE(grid()->isColumnHidden(TfrmMarcDown_kv::ColMarcStr));
    EXPECT_EQ(grid()->cell(TfrmMarcDown_kv::ColNo, 19), QStringLiteral("19"));

    // Typed as ISBN-13, stored as ISBN-10: the two ISBN columns below must show the stored and the
    // typed text separately.
    detailSearchIsbn(QStringLiteral("9788937460883"));
    ASSERT_EQ(grid()->rowCount(), 2);
    EXPECT_EQ(grid()->cell(TfrmMarcDown_kv::ColSno, 1), QStringLiteral("1"));
    EXPECT_EQ(grid()->cell(TfrmMarcDown_kv::ColIsbn, 1), QStringLiteral("8937460882"));
    EXPECT_EQ(grid()->cell(TfrmMarcDown_kv::ColSrhIsbn, 1), QStringLiteral("9788937460883"));
    const QString record = kvSampleMarc(1, QStringLiteral("8937460882"));
    // Grid rows count from 1 because row 0 is the header. The expected record is built again from
    // the number and the stored ISBN, not from the typed one.
    EXPECT_EQ(window->recordOfRow(1), record);
    grid()->setCurrentRow(1);
    // The signal is emitted by hand in place of a mouse click. Its arguments are column first,
    // then row.
    emit grid()->cellClicked(TfrmMarcDown_kv::ColIsbn, 1);
    EXPECT_EQ(memo("memRecord")->toPlainText(), record);
}

TEST_F(KvWindowTest, IsbnSearchKeepsEveryMissingIsbn)
{
    // The blank second line counts in lblIsbnCount, which shows 4, but it is not reported as
    // missing. Two lines find a record, so the grid has three rows with its header.
    isbnSearch(QStringLiteral("8937460882\n\n9791100000000\n8983920068"));
    EXPECT_EQ(labelText("lblIsbnCount"), QStringLiteral("4"));
    ASSERT_EQ(grid()->rowCount(), 3);
    EXPECT_EQ(grid()->cell(TfrmMarcDown_kv::ColSno, 1), QStringLiteral("1"));
    EXPECT_EQ(grid()->cell(TfrmMarcDown_kv::ColMarcStr, 1), QStringLiteral("토지 1"));
    EXPECT_EQ(grid()->cell(TfrmMarcDown_kv::ColSno, 2), QStringLiteral("2"));
    EXPECT_EQ(grid()->cell(TfrmMarcDown_kv::ColSrhIsbn, 2), QStringLiteral("8983920068"));
    // The line was typed as ISBN-10 while record 2 is stored as ISBN-13, so this also shows that
    // the other form leads to the right record.
    EXPECT_EQ(window->recordOfRow(2), kvSampleMarc(2, QStringLiteral("9788983920065")));
    EXPECT_EQ(labelText("lblMarcCount"), QStringLiteral("2"));
    EXPECT_EQ(memo("memNotFound")->toPlainText(), QStringLiteral("9791100000000"));

    isbnSearch(QStringLiteral("9790000000001"));
    EXPECT_EQ(grid()->rowCount(), 1);
    // A new search replaces the grid but adds to the list of missing ISBNs. The first search's
    // entry stays on top and the count goes to 2.
    EXPECT_EQ(memo("memNotFound")->toPlainText(), QStringLiteral("9791100000000\n9790000000001"));
    EXPECT_EQ(labelText("lblNotFoundCount"), QStringLiteral("2"));
    // The button has to be usable again after a search that found nothing.
    EXPECT_TRUE(button("btnIsbnSearch")->isEnabled());

    memo("memIsbnList")->clear();
    button("btnIsbnSearch")->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("검색할 Isbn을 입력하세요."));
}

TEST_F(KvWindowTest, OnlyTheTwoButtonsTick)
{
    isbnSearch(QStringLiteral("8937460882\n8983920068"));
    EXPECT_FALSE(grid()->gridHeader()->hasCheckBox());
    // The model has no header row: its row 0 is grid row 1, the first record.
    const QModelIndex box = grid()->model()->index(0, TfrmMarcDown_kv::ColChk);
    EXPECT_FALSE(grid()->model()->flags(box) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(grid()->model()->flags(grid()->model()->index(0, TfrmMarcDown_kv::ColIsbn)) & Qt::ItemIsEditable);

    // The two buttons take turns, so one is visible at a time, depending on which was pressed
    // last.
    EXPECT_TRUE(button("btnSelectAll")->isVisible());
    EXPECT_FALSE(button("btnUnselectAll")->isVisible());
    button("btnSelectAll")->click();
    // The header row is not counted: two records, two ticks.
    EXPECT_EQ(grid()->checkedCount(), 2);
    EXPECT_FALSE(button("btnSelectAll")->isVisible());
    EXPECT_TRUE(button("btnUnselectAll")->isVisible());
    button("btnUnselectAll")->click();
    EXPECT_EQ(grid()->checkedCount(), 0);
    EXPECT_TRUE(button("btnSelectAll")->isVisible());
}

TEST_F(KvWindowTest, DeleteAsksStopsAtAFailedPairAndKeepsTheRowsListed)
{
    // The text "0" finds record 4, whose stored ISBN is exactly that. Together with the header
    // this makes four rows, in the order records 1, 2, 4.
    isbnSearch(QStringLiteral("8937460882\n8983920068\n0"));
    ASSERT_EQ(grid()->rowCount(), 4);
    button("btnSelectAll")->click();

    dialogs().answerNo();
    button("btnDeleteSelected")->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("삭제할까요?.")});
    // Answering No must leave the tables alone, so the record is looked up and not just the
    // messages.
    EXPECT_EQ(count(QStringLiteral("MARCFILE"), 1), 1);

    // Record 2's index row refuses to go: its pair stays whole, record 1 is gone, record 4 untouched.
    SqlStatement::run(kv, QStringLiteral("CREATE TRIGGER kv_refuse_delete BEFORE DELETE ON MARCSCH FOR EACH ROW "
                                         "BEGIN IF OLD.NO = 2 THEN SIGNAL SQLSTATE '45000' "
                                         "SET MESSAGE_TEXT = 'record locked'; END IF; END"));
    // fillStore() gives record 2 no MARCSCH row, and a row trigger does not fire when there is
    // nothing to delete. Without this row the delete would succeed and the test would prove
    // nothing.
    insertSearchRow(2, QStringLiteral("9788983920065"), QStringLiteral("해리포터"));
    dialogs().reset();
    dialogs().answerYes();
    button("btnDeleteSelected")->click();
    // The question and then the error, with no closing message of success after it.
    ASSERT_EQ(dialogs().messages().size(), 2);
    EXPECT_TRUE(dialogs().messages()[1].startsWith(QStringLiteral("삭제중 에러발생. Data확인요망-")));
    EXPECT_TRUE(dialogs().messages()[1].contains(QStringLiteral("record locked")));
    EXPECT_EQ(count(QStringLiteral("MARCFILE"), 1), 0);
    EXPECT_EQ(count(QStringLiteral("MARCSCH"), 1), 0);
    // Both halves must still be there, whichever of them the delete takes first: a failed pair is
    // undone as a whole.
    EXPECT_EQ(count(QStringLiteral("MARCFILE"), 2), 1);
    EXPECT_EQ(count(QStringLiteral("MARCSCH"), 2), 1);
    // Record 4 comes after the failure and was not tried. Record 1, deleted before it, stays
    // deleted, so pairs are committed one by one.
    EXPECT_EQ(count(QStringLiteral("MARCFILE"), 4), 1);
    EXPECT_EQ(grid()->rowCount(), 4);

    // Without the trigger the rest goes; the row deleted before is named, not counted.
    SqlStatement::run(kv, QStringLiteral("DROP TRIGGER kv_refuse_delete"));
    dialogs().reset();
    dialogs().answerYes();
    // The grid still lists all three rows with their ticks, so this click sends record 1 again. It
    // is reported as already gone under its grid row 1, while records 2 and 4 are deleted.
    button("btnDeleteSelected")->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("삭제완료\n이미 저장소에 없는 레코드 1건 (행: 1)"));
    EXPECT_EQ(count(QStringLiteral("MARCFILE"), 2) + count(QStringLiteral("MARCFILE"), 4), 0);

    button("btnUnselectAll")->click();
    dialogs().reset();
    dialogs().answerYes();
    button("btnDeleteSelected")->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("선택한 아이템이 없습니다."));
}

// A record another user changed after the search is not deleted over their change, whichever
// search listed it: it stays whole (record and index row) and the box names its row.
TEST_F(KvWindowTest, DeleteKeepsARecordAnotherUserChangedSinceTheSearch)
{
    // changedNo and deletedNo are record numbers, keptRow is a grid row, and a deletedNo of 0
    // means that nothing else was listed. The cases build on each other: the first leaves record 1
    // in place with its changed text, and the second searches again, reads that text and can
    // therefore delete the record.
    const struct {
        const char *name;
        bool detail;
        QString typed;
        int changedNo, keptRow, deletedNo;
    } cases[] = {
        {"detail search", true, QStringLiteral("9788937460883"), 1, 1, 0},
        {"ISBN search", false, QStringLiteral("8937460882\n8983920068"), 2, 2, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.detail)
            detailSearchIsbn(c.typed);
        else
            isbnSearch(c.typed);
        ASSERT_GE(grid()->rowCount(), 2);
        // The change is made after the grid has read the record, so the text the window holds no
        // longer equals the stored one.
        SqlStatement::run(kv, QStringLiteral("UPDATE MARCFILE SET MARCFILE = CONCAT(MARCFILE, 'x') WHERE NO = %1").arg(c.changedNo));
        // Record 1 has a MARCSCH row and record 2 has none, so the count before the delete is the
        // measure and not a fixed 1.
        const int indexRows = count(QStringLiteral("MARCSCH"), c.changedNo);
        button("btnSelectAll")->click();
        dialogs().reset();
        dialogs().answerYes();
        button("btnDeleteSelected")->click();
        const QString kept = QStringLiteral("읽어 온 뒤 다른 사용자가 수정하여 삭제하지 않은 레코드 1건 (행: %1)").arg(c.keptRow);
        // The line about the kept record stands alone when nothing was deleted. Otherwise it
        // follows the success line.
        EXPECT_EQ(dialogs().lastText(), c.deletedNo ? QStringLiteral("삭제완료\n") + kept : kept);
        EXPECT_EQ(count(QStringLiteral("MARCFILE"), c.changedNo), 1);
        EXPECT_EQ(count(QStringLiteral("MARCSCH"), c.changedNo), indexRows);
        if (c.deletedNo) {
            EXPECT_EQ(count(QStringLiteral("MARCFILE"), c.deletedNo), 0);
            EXPECT_EQ(count(QStringLiteral("MARCSCH"), c.deletedNo), 0);
        }
    }
}

TEST_F(KvWindowTest, DownloadWritesATimedCp949FileThatYazReads)
{
    QTemporaryDir dir;
    isbnSearch(QStringLiteral("8937460882\n8983920068"));
    // Nothing is ticked yet, so the click ends with a message and no file dialog. The hint about
    // the 040 tag comes first.
    button("btnDownload")->click();
    EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("마크작성기관 수정하시고 싶으시면 040 Tag에 입력해주세요."),
                                                 QStringLiteral("No items selected")}));

    button("btnSelectAll")->click();
    dialogs().reset();
    // The chosen name has no extension, and the file is expected with ".mrc" added.
    const QString chosen = dir.filePath(QStringLiteral("out"));
    dialogs().answerSaveFile(chosen);
    // The suggested file name carries whole seconds. A click at 12:00:00.900 is named 12:00:00,
    // earlier than the time taken just before it, so the bound needs some slack.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    button("btnDownload")->click();
    const QString path = chosen + QStringLiteral(".mrc");
    const QByteArray bytes = readTempFile(path);
    ASSERT_FALSE(bytes.isEmpty());
    // 0x1D is the record terminator of ISO 2709. A line break follows the last record, and the
    // next check makes sure that no empty line comes after it.
    EXPECT_TRUE(bytes.endsWith("\x1D\r\n"));
    EXPECT_FALSE(bytes.endsWith("\r\n\r\n"));
    const ShownDialog &save = dialogs().shown().last();
    EXPECT_EQ(save.kind, DialogKind::SaveFile);
    EXPECT_EQ(save.filter, QStringLiteral("MRC(*.mrc);;MAC(*.mac);;TEXT(*.txt);;All Files(*.*)"));
    const QDateTime named = QDateTime::fromString(save.dir, QStringLiteral("yyyy_MM_dd_HH_mm_ss"));
    EXPECT_TRUE(named.isValid()) << save.dir.toStdString();
    EXPECT_GE(named, before.addSecs(-1));

    // The outside reader is optional: on a machine without yaz-marcdump this part is skipped and
    // the rest still runs.
    const QString yaz = QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump"));
    if (!yaz.isEmpty()) {
        QProcess p;
        p.start(yaz, {QStringLiteral("-f"), QStringLiteral("CP949"), QStringLiteral("-t"), QStringLiteral("UTF-8"),
                      QStringLiteral("-i"), QStringLiteral("marc"), QStringLiteral("-o"), QStringLiteral("line"), path});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // The stored samples give their lengths in UTF-16 units, where a Hangul syllable counts as
        // one, while CP949 takes two bytes for it. Both titles come out whole, with an empty error
        // output, if the lengths in the file fit its bytes.
        EXPECT_TRUE(out.contains(QStringLiteral("한글 서명 1"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("한글 서명 2"))) << out.toStdString();
        EXPECT_TRUE(p.readAllStandardError().isEmpty());
    }

    // The same name again: No keeps the file.
    dialogs().reset();
    dialogs().answerSaveFile(path);
    dialogs().answerNo();
    child<QCheckBox>("chk020")->setChecked(true);
    button("btnDownload")->click();
    EXPECT_EQ(dialogs().messages().last(), QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?"));
    // The bytes are compared, not just the file's presence, so a rewrite under the same name would
    // be noticed.
    EXPECT_EQ(readTempFile(path), bytes);

    // A file that cannot be written: the reason is shown, nothing is left behind.
    dialogs().reset();
    // The parent folder does not exist, so the file cannot be created there.
    const QString blocked = dir.filePath(QStringLiteral("missing-folder/out.mrc"));
    dialogs().answerSaveFile(blocked);
    button("btnDownload")->click();
    EXPECT_TRUE(dialogs().messages().last().contains(QStringLiteral("missing-folder"))) << dialogs().lastText().toStdString();
    EXPECT_FALSE(QFile::exists(blocked));

    // The 040 option wants its agency first; its box is enabled and upper-cases what is typed.
    QLineEdit *agency = line("edt040");
    EXPECT_FALSE(agency->isEnabled());
    child<QCheckBox>("chk040")->setChecked(true);
    EXPECT_TRUE(agency->isEnabled());
    dialogs().reset();
    button("btnDownload")->click();
    // A single message: with the option ticked and no agency typed, the download stops before the
    // hint and the file dialog.
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("040 Tag에 체크할 경우 반드시 작성자이름을 넣어주세요.")});
    // Real key events are needed because setText() would bypass the handling of typed keys. The
    // digit must pass through unchanged.
    for (const QChar c : QStringLiteral("ab1")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(agency, &press);
    }
    EXPECT_EQ(agency->text(), QStringLiteral("AB1"));
}

TEST_F(KvWindowTest, AConnectionThatFailsIsReportedAndTriedAgain)
{
    // The window already exists when the variable is set, and the password still takes effect,
    // because the connection is made by the first search and not with the window.
    qputenv("MOSSBANK_KV_PASSWORD", "wrong");
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        button("btnDetailSearch")->click();
        EXPECT_TRUE(dialogs().lastText().contains(QStringLiteral("Access denied"))) << dialogs().lastText().toStdString();
        // One more message per click shows that a failure is not remembered: the second click
        // tries to connect again.
        EXPECT_EQ(dialogs().messages().size(), attempt + 1);
    }
    isbnSearch(QStringLiteral("8937460882"));
    EXPECT_EQ(dialogs().messages().size(), 3);
    // The ISBN search meets the same failure and must still give its button back.
    EXPECT_TRUE(button("btnIsbnSearch")->isEnabled());
    // The variable belongs to the whole process. Left set, it would make later tests with a store
    // of their own fail to connect.
    qunsetenv("MOSSBANK_KV_PASSWORD");
}

TEST_F(KvWindowTest, DoubleClickOpensOneEditorThroughItsOpener)
{
    detailSearchIsbn(QStringLiteral("8937460882"));
    ASSERT_EQ(grid()->rowCount(), 2);
    int opened = 0;
    // This pointer turns null when the editor is deleted, which lets the opener below tell an open
    // editor from a closed one.
    QPointer<QWidget> editor;
    WindowOpeners &openers = windowOpeners();
    // The openers are shared by the whole program, so the present entry is kept and put back at
    // the end.
    const WindowOpeners::Opener saved = openers.find(QStringLiteral("TfrmMakeMarc"));
    openers.add(QStringLiteral("TfrmMakeMarc"), {});
    window->GridDoubleClick(TfrmMarcDown_kv::ColIsbn, 1); // no editor in this build: nothing
    EXPECT_TRUE(dialogs().messages().isEmpty());

    openers.add(QStringLiteral("TfrmMakeMarc"), [&] {
        ++opened;
        if (!editor) {
            editor = new QWidget;
            setRecordEditorWindow(RecordEditorMode::Edit, editor);
            editor->setAttribute(Qt::WA_DeleteOnClose);
            // The height differs from the 640 expected below, so the check shows that the window
            // resized the editor it had just opened.
            editor->resize(899, 780);
            editor->show();
        }
        editor->raise();
    });
    // A window that only carries the editor's name is not the editor.
    QWidget stray;
    stray.setObjectName(QStringLiteral("frmMakeMarc"));
    stray.resize(300, 200);
    stray.show();
    window->GridDoubleClick(TfrmMarcDown_kv::ColIsbn, 1);
    EXPECT_EQ(dialogs().messages(), QStringList{kMarcListNotOpen});
    // The presence of the list window is checked before the opener is called, so no editor is left
    // open without its list.
    EXPECT_EQ(opened, 0);

    FakeListWindow list;
    setMarcListAccess(&list.widget, &list);
    // A double-click in the "No" column opens nothing, even with the list window present.
    window->GridDoubleClick(TfrmMarcDown_kv::ColNo, 1);
    EXPECT_EQ(opened, 0);
    window->GridDoubleClick(TfrmMarcDown_kv::ColIsbn, 1);
    EXPECT_EQ(opened, 1);
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(editor->size(), mossbank::test::onScreen(editor, QSize(899, 640))); // within the screen
    EXPECT_EQ(stray.size(), QSize(300, 200));
    // An editor already open keeps the size its user gave it.
    editor->resize(700, 500);
    // The opener runs again and raises the existing editor. The count goes up, but the size is
    // left alone because the editor was open before the call.
    window->GridDoubleClick(TfrmMarcDown_kv::ColMarcStr, 1);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(editor->size(), QSize(700, 500));
    // The grid's own double-click goes the same way.
    emit grid()->doubleClicked(grid()->model()->index(0, TfrmMarcDown_kv::ColSno));
    EXPECT_EQ(opened, 3);

    // `list` is a local, so the registered pointer has to be cleared before the test returns, or
    // it would dangle.
    setMarcListAccess(nullptr, nullptr);
    // The test's opener refers to the locals `opened` and `editor`, so it must not stay registered
    // after the return. Where no opener was there before, an empty one is put in.
    if (saved)
        openers.add(QStringLiteral("TfrmMakeMarc"), saved);
    else
        openers.add(QStringLiteral("TfrmMakeMarc"), {});
    // The editor has no parent that would delete it. If it is already gone the pointer is null,
    // and deleting null does nothing.
    delete editor.data();
}
