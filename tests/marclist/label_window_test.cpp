// The label window offscreen on the test server, every box and modal dialog answered by the
// scripted service: one instance, a file in three encodings, the store search with its messages and
// a failing statement, the label table from the grid (messages, an open cell editor, ticks), the
// preview printing a PDF, and the designer saving a template that the next preview uses.
#include "marclist/call_num_print_window.h"
#include "marclist/label_edit_window.h"
#include "marclist/marclist_windows.h"
#include "marclist/model/label_source.h"
#include "marclist/model/work_list_store.h"
#include "platform/labels/widgets/label_preview_dialog.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_opener.h"
#include "tests/marclist/files_test_support.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/session_fixture.h"
#include "tests/support/temp_file.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// Each record has its own 049 $l, so the register number column shows which rows arrived and in
// what order. Only the first has an author.
QStringList fileRecords()
{
    return {
        QStringLiteral("000nam k\r\n020  $a9788983972187%\r\n24510$a광장 /$c최인훈 지음%\r\n"
                       "049  $lEM0000012345$fJ$c2%\r\n090  $a813.6$b최69ㄱ$cv.1%\r\n"),
        QStringLiteral("000nam k\r\n24510$a둘째%\r\n049  $lEM0000012346%\r\n090  $a001$b가12%\r\n"),
        QStringLiteral("000nam k\r\n24510$a셋째%\r\n049  $lEM0000012347%\r\n090  $a911$b나34%\r\n"),
    };
}

class LabelWindow : public WindowFixture<TfrmCallNumPrint, SessionFixture> {
protected:
    void beforeWindow() override
    {
        clearTables({QStringLiteral("MARCTEMP"), QStringLiteral("projectMng"), QStringLiteral("project_tmpMarc")});
        // Office A1 is the one the search must keep to; the search test also saves a list under
        // B2.
        login(QStringLiteral("A1"), QStringLiteral("5"), QStringLiteral("kim"));
        // The templates are read by bare name from the working folder.
        m_oldDir = QDir::currentPath();
        // Tests overwrite, break and extend these templates, so they work on copies and the
        // originals stay as they are for comparison.
        for (const QString &name : {kFrontLabelFile, kBackLabelFile})
            QFile::copy(QStringLiteral(MOSSBANK_LABEL_TEMPLATES "/") + name, m_dir.filePath(name));
        // The working folder belongs to the whole process, so TearDown has to restore it.
        QDir::setCurrent(m_dir.path());
    }
    void TearDown() override
    {
        // The window goes first, while its folder is still current; then the process leaves the
        // folder before m_dir's destructor deletes it.
        WindowFixture::TearDown();
        QDir::setCurrent(m_oldDir);
    }
    Grid *grid() const { return child<Grid>("LabelGrid"); }
    QString label(const char *name) const { return child<QLabel>(name)->text(); }
    // The answers are queued before the click because the click does not return until its dialogs
    // are closed. They are used in order: first the file name, then yes to the question.
    void loadFile(FileForm form = FileForm::Utf8, bool utf8 = true)
    {
        const QString path = writeTempFile(m_dir, QStringLiteral("in.mrc"), fileBytes(fileRecords(), form));
        child<QCheckBox>("CB_UTF8")->setChecked(utf8);
        dialogs().answerOpenFile(path);
        dialogs().answerYes();
        button("btnFileOpen")->click();
    }
    QStringList column(int col) const
    {
        QStringList out;
        // Row 0 holds the headers, so three records make a rowCount of 4.
        for (int r = 1; r < grid()->rowCount(); ++r)
            out << grid()->cell(col, r);
        return out;
    }
    // Fills a fresh designer's table through the window, as a press does.
    QList<QStringList> fill(bool *ok)
    {
        TfrmLabelEdit form;
        frmLabelEdit = &form;
        *ok = window->FillLabelTable();
        // Cleared before the form goes out of scope, or the global would point at a destroyed
        // window.
        frmLabelEdit = nullptr;
        QList<QStringList> out;
        for (int i = 0; i < form.MemTable.count(); ++i)
            out << form.MemTable.record(i);
        return out;
    }

    QTemporaryDir m_dir;
    QString m_oldDir;
};

TEST_F(LabelWindow, OneInstanceFromItsMenuItem)
{
    WindowOpeners openers;
    registerMarcListWindows(openers);
    // The fixture's own window is closed first, so the count below sees only what the menu item
    // opened.
    closeWindow();
    openers.find(QStringLiteral("N20"))();
    // The second call must bring back the window already open; a second instance would make the
    // count 2.
    openers.find(QStringLiteral("N20"))();
    int open = 0;
    // Each cast that succeeds adds 1, so other top-level widgets do not matter.
    for (QWidget *w : QApplication::topLevelWidgets())
        open += qobject_cast<TfrmCallNumPrint *>(w) != nullptr;
    EXPECT_EQ(open, 1);
    ASSERT_NE(frmCallNumPrint, nullptr);
    EXPECT_EQ(frmCallNumPrint->windowTitle(), QStringLiteral("청구기호/표지라벨출력"));
    EXPECT_EQ(frmCallNumPrint->findChild<QDateEdit *>("dtpFrom")->date(), QDate::currentDate());
    EXPECT_TRUE(frmCallNumPrint->findChild<QLineEdit *>("edtLibraryName")->text().isEmpty());
    closeAllWindows();
}

TEST_F(LabelWindow, FileInEveryEncodingGivesTheSameRows)
{
    const struct {
        FileForm form;
        bool utf8;
    } cases[] = {{FileForm::Cp949, false}, {FileForm::Utf8, true}, {FileForm::Utf16Le, false}};
    for (const auto &c : cases) {
        // Forgets the dialogs of the previous case, so the two counted below, the file choice and
        // the question, belong to this load alone.
        dialogs().reset();
        loadFile(c.form, c.utf8);
        ASSERT_EQ(dialogs().shown().size(), 2u);
        EXPECT_EQ(dialogs().shown().at(1).text, QStringLiteral("====확 인==== \n\n선택 파일을 로드하시겠습니까?"));
        EXPECT_EQ(label("lblTotal"), QStringLiteral("총 3 건 "));
        EXPECT_EQ(label("lblFound"), QStringLiteral("3   Found."));
        EXPECT_EQ(column(label_col::No), QStringList({"1", "2", "3"}));
        // The second and third records have neither $d nor $c in 245, which leaves empty cells and
        // must not shift the columns.
        EXPECT_EQ(column(label_col::Author), QStringList({"최인훈 지음", "", ""}));
        EXPECT_EQ(column(label_col::RegNo), QStringList({"EM0000012345", "EM0000012346", "EM0000012347"}));
        EXPECT_FALSE(child<QLabel>("pnlProgress")->isVisible());
    }
    // No to the question leaves the grid as it was.
    dialogs().answerOpenFile(m_dir.filePath(QStringLiteral("in.mrc")));
    // The file is chosen but the question refused; the 4 rows are the header and the three records
    // of the last load.
    dialogs().answerNo();
    button("btnFileOpen")->click();
    EXPECT_EQ(grid()->rowCount(), 4);
}

TEST_F(LabelWindow, SearchShowsOwnRowsSaysWhenNoneAndReportsAFailureKeepingRows)
{
    const QDate day = QDate::currentDate();
    QList<WorkListRecord> recs;
    // The single arg() fills each %1 with the same number, so record 1 has title 목록1, register
    // number EM1 and 가1.
    for (int i = 1; i <= 2; ++i)
        recs.append({QString::number(i), QString(), QString(), QString(),
                     QStringLiteral("24510$a목록%1 /$c책임%\n049  $lEM%1$fJ%\n090  $a813$b가%1%\n").arg(i)});
    WorkListStore(db).save(QStringLiteral("A1"), QStringLiteral("u1"), QStringLiteral("오늘 목록"), day, recs);
    // The same records under another office: without the office filter the search would show four
    // titles.
    WorkListStore(db).save(QStringLiteral("B2"), QStringLiteral("u1"), QStringLiteral("남의 목록"), day, recs);

    button("btnSearch")->click();
    EXPECT_EQ(column(label_col::Title), QStringList({"목록1", "목록2"}));
    EXPECT_EQ(column(label_col::Author), QStringList({"", ""})); // the store shows 245 $d only
    EXPECT_EQ(label("lblFound"), QStringLiteral("2   Found."));
    // After a search the last row found is the current one.
    EXPECT_EQ(grid()->currentRow(), 2);
    EXPECT_TRUE(dialogs().shown().isEmpty());

    // No list name contains this text, so the search succeeds with no rows, which gets a message
    // of its own, apart from the failure message below.
    child<QLineEdit>("edtListName")->setText(QStringLiteral("없는"));
    button("btnSearch")->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("검색결과가 없슴니다."));

    // The name filter is removed so that the renamed column is the only reason for the next search
    // to fail.
    child<QLineEdit>("edtListName")->clear();
    exec(QStringLiteral("alter table MARCTEMP rename column MARCFILE to MARCFILE_X"));
    button("btnSearch")->click();
    exec(QStringLiteral("alter table MARCTEMP rename column MARCFILE_X to MARCFILE"));
    // Only the opening is compared, because the text that follows depends on the error.
    EXPECT_TRUE(dialogs().lastText().startsWith(QStringLiteral("검색 중 오류가 발생했습니다."))) << dialogs().lastText().toStdString();
}

TEST_F(LabelWindow, LabelTableFromTheGridAsEditedAndTicked)
{
    // Starts as true, so the first check proves that the call really returned false.
    bool ok = true;
    // Neither box nor rows.
    EXPECT_TRUE(fill(&ok).isEmpty());
    EXPECT_FALSE(ok);
    // With both the library name and the rows missing, the name is asked for first.
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("기관명을 입력해주십시오."));
    // The empty box should get the focus. No focus widget at all is accepted too, as happens when
    // no window is active.
    EXPECT_TRUE(child<QLineEdit>("edtLibraryName")->hasFocus() || QApplication::focusWidget() == nullptr ||
                child<QLineEdit>("edtLibraryName") == QApplication::focusWidget());
    // The blanks around the name are deliberate: the label rows below must carry it exactly as
    // typed.
    child<QLineEdit>("edtLibraryName")->setText(QStringLiteral(" 한빛도서관 "));
    fill(&ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("출력할 데이터가 없습니다."));

    loadFile();
    // An open editor on row 2's class number.
    const QModelIndex at = grid()->model()->index(1, label_col::ClassNo);
    grid()->setCurrentIndex(at);
    grid()->edit(at);
    auto *editor = grid()->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("999.9"));
    // setText() clears the line edit's modified flag; setting it again makes the text count as
    // typed by a user.
    editor->setModified(true);
    // The editor is still open here, so the fill has to take over its pending text first. Without
    // that, row 2 would still show 001 and not 999.9.
    QList<QStringList> all = fill(&ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(all.size(), 3);
    // Cell order in the label table: 049 $f, 090 $a, $b and $c, 049 $c, register number, library
    // name. It differs from the grid's order, so a template or test must not use label_col to
    // index it.
    EXPECT_EQ(all.at(0), QStringList({"J", "813.6", "최69ㄱ", "v.1", "2", "EM0000012345", " 한빛도서관 "}));
    EXPECT_EQ(all.at(1), QStringList({"", "999.9", "가12", "", "", "EM0000012346", " 한빛도서관 "}));

    // With nothing ticked, all three rows were taken; with ticks, only those. Row 3 is ticked
    // before row 1, yet the result follows the grid's order, not the order of ticking.
    grid()->setChecked(3, true);
    grid()->setChecked(1, true);
    const QList<QStringList> ticked = fill(&ok);
    ASSERT_EQ(ticked.size(), 2);
    EXPECT_EQ(ticked.at(0).at(5), QStringLiteral("EM0000012345"));
    EXPECT_EQ(ticked.at(1).at(5), QStringLiteral("EM0000012347"));
}

TEST_F(LabelWindow, PreviewPrintsThePdfAndTheDesignerSaveServesTheNextPreview)
{
    loadFile();
    child<QLineEdit>("edtLibraryName")->setText(QStringLiteral("한빛도서관"));
    const QString pdf = m_dir.filePath(QStringLiteral("back.pdf"));
    // This function runs while the preview is open, inside the click below. The file name is
    // queued just before Print() because choosing the PDF entry makes printing ask for one.
    dialogs().answerModal([&](QDialog &d) {
        auto &preview = dynamic_cast<LabelPreviewDialog &>(d);
        auto *printers = d.findChild<QComboBox *>("cmbPrinter");
        printers->setCurrentIndex(printers->findText(LabelPreviewDialog::pdfChoice()));
        dialogs().answerSaveFile(pdf);
        EXPECT_TRUE(preview.Print());
        return 1;
    });
    button("btnBackPreview")->click();
    // By the time the press returns, the designer used for the preview is gone and the global is
    // null again.
    EXPECT_EQ(frmLabelEdit, nullptr);
    ASSERT_TRUE(QFile::exists(pdf));
    // A finished print leaves only the file under its final name, with no ".part" beside it.
    EXPECT_FALSE(QFile::exists(pdf + QStringLiteral(".part")));
    QProcess text;
    // Needs the pdftotext program on the machine; "-" sends the text to standard output. If it
    // cannot be started, waitForFinished() returns false and the test stops there.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString shown = QString::fromUtf8(text.readAllStandardOutput());
    // One value or more from each of the three records, plus the library name, so a label left out
    // would be noticed.
    for (const char *v : {"813.6", "최69ㄱ", "가12", "나34", "한빛도서관"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(v))) << v;

    // Settings: the properties on their first page, then the designer; a drag moves the selected
    // element and "저장하기" writes the template the next press loads.
    LabelTemplate saved;
    // The two queued functions are used in order, so the properties dialog must come before the
    // designer. Its result of 0 does not keep the designer from opening.
    dialogs().answerModal([](QDialog &d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("dlgLabelProperties"));
        EXPECT_EQ(d.findChild<QTabWidget *>()->currentIndex(), 0);
        return 0;
    });
    dialogs().answerModal([&](QDialog &d) {
        auto &form = dynamic_cast<TfrmLabelEdit &>(d);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("라벨편집기"));
        auto *save = d.findChild<QPushButton *>("btnSave");
        // Saving is possible only after a change; the drag below is what enables the button.
        EXPECT_FALSE(save->isEnabled());
        // Taken before the drag, as the element's rectangle moves with it. The mouse goes 20
        // pixels straight down from its centre.
        const QRect r = form.PLEditor1->elementRect(1);
        QTest::mousePress(form.PLEditor1, Qt::LeftButton, {}, r.center());
        QTest::mouseMove(form.PLEditor1, r.center() + QPoint(0, 20));
        QTest::mouseRelease(form.PLEditor1, Qt::LeftButton, {}, r.center() + QPoint(0, 20));
        EXPECT_EQ(form.PLEditor1->selected(), 1);
        EXPECT_TRUE(save->isEnabled());
        save->click();
        // Copied after the save and before the dialog closes, so it holds exactly what should now
        // be in the file.
        saved = form.labelTemplate();
        return 0;
    });
    button("btnBackSetup")->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("저장완료"));
    // Compared with the untouched original, the box must differ, which shows that the drag changed
    // the template itself and not just the drawing.
    EXPECT_NE(saved.elements.at(1).box, LabelTemplate::load(QStringLiteral(MOSSBANK_LABEL_TEMPLATES "/backLabel.eti")).elements.at(1).box);
    // Loading by bare name reads the copy in the working folder, so this checks that saving and
    // loading lose nothing.
    EXPECT_TRUE(LabelTemplate::load(kBackLabelFile) == saved);

    dialogs().answerModal([&](QDialog &) {
        // During a preview the global points at a newly made designer, which must have loaded the
        // saved file.
        EXPECT_TRUE(frmLabelEdit->labelTemplate() == saved);
        return 0;
    });
    button("btnBackPreview")->click();
    // Nothing left in the queue means that each expected dialog really opened.
    EXPECT_EQ(dialogs().pendingAnswers(), 0);
}

TEST_F(LabelWindow, BrokenTemplateIsReportedAndNothingPrints)
{
    loadFile();
    child<QLineEdit>("edtLibraryName")->setText(QStringLiteral("한빛도서관"));
    // Overwrites only the working folder's copy, with a text where the column count is no number,
    // so loading fails.
    writeTempFile(m_dir, kFrontLabelFile, QByteArrayLiteral("MOSSBANK-LABEL 1\n[sheet]\ncolumns = x\n"));
    button("btnFrontPreview")->click();
    EXPECT_TRUE(dialogs().lastText().contains(QStringLiteral("ERROR READING FILE"))) << dialogs().lastText().toStdString();
    // The designer must be cleaned up on the failing path as well, or the next press would find a
    // stale pointer.
    EXPECT_EQ(frmLabelEdit, nullptr);
}

} // namespace

namespace {

TEST_F(LabelWindow, QuestionsAreAskedOnceAndCancelPrintsNothingAndAFailedPdfLeavesNoFile)
{
    loadFile();
    child<QLineEdit>("edtLibraryName")->setText(QStringLiteral("한빛도서관"));
    // Adds a question to the working copy of the back template; the window reads it at the next
    // press, so it has to be saved before the click.
    LabelTemplate t = LabelTemplate::load(kBackLabelFile);
    LabelElement question;
    question.kind = LabelElement::Kind::Question;
    question.text = QStringLiteral("분관명?");
    question.box = QRectF(1, 18, 36, 3);
    t.elements.append(question);
    t.save(kBackLabelFile);

    dialogs().answerInput(std::nullopt); // cancelled: no preview follows
    button("btnBackPreview")->click();
    EXPECT_EQ(dialogs().pendingAnswers(), 0);
    // No answer is queued for a preview, and the input box being the last dialog shown confirms
    // that none opened.
    EXPECT_EQ(dialogs().shown().last().kind, DialogKind::Input);

    // The folder does not exist, so the PDF cannot be written, although the dialog accepts the
    // name.
    const QString bad = m_dir.filePath(QStringLiteral("no/such/folder/labels.pdf"));
    dialogs().answerInput(QStringLiteral("본관"));
    dialogs().answerModal([&](QDialog &d) {
        auto &preview = dynamic_cast<LabelPreviewDialog &>(d);
        auto *printers = d.findChild<QComboBox *>("cmbPrinter");
        printers->setCurrentIndex(printers->findText(LabelPreviewDialog::pdfChoice()));
        dialogs().answerSaveFile(bad);
        // Print() reports the failure by its result and a message, while the preview stays open
        // for this function to close.
        EXPECT_FALSE(preview.Print());
        return 0;
    });
    button("btnBackPreview")->click();
    EXPECT_TRUE(dialogs().lastText().startsWith(QStringLiteral("인쇄하지 못했습니다."))) << dialogs().lastText().toStdString();
    EXPECT_FALSE(QFile::exists(bad));
    EXPECT_FALSE(QFile::exists(bad + QStringLiteral(".part")));
    int inputs = 0;
    // The list was not reset between the presses, so it covers both: one cancelled and one
    // answered input make 2. Asking per label would give more, as three records are loaded.
    for (const ShownDialog &d : dialogs().shown())
        inputs += d.kind == DialogKind::Input;
    EXPECT_EQ(inputs, 2); // once per preview, not per label
}

} // namespace
