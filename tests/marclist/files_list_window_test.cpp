// The MARC list window's file actions offscreen, dialogs scripted: page 1's file button, the
// downloads of every page and both workbook exports.
#include "marclist/files/marc_file_writer.h"
#include "marclist/model/marc_grid_columns.h"
#include "marclist/marc_list_window.h"
#include "platform/widgets/grid.h"
#include "platform/workbook_reader.h"
#include "tests/marclist/files_test_support.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_file.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mossbank;
using namespace mossbank::test;

namespace {

// Drives the window as a user would: each test queues the answers its dialogs will need, clicks
// buttons found by name, then checks the grid, the texts shown or the files written to a temporary
// directory. Loading a three-record file into page 1 is the starting point of the file-button and
// workbook tests, while the download test puts MARC text straight into cells. Answers must be
// queued before the click that uses them. The scripted dialogs keep what they have shown, so tests
// reset them before checking a new step.
class ListWindowFiles : public WindowFixture<TfrmMarcDown> {
protected:
    Grid *grid(int page) const { return window->page(page).grid; }
    QString writeFile(const char *name, const QByteArray &data) { return writeTempFile(dir, QString::fromLatin1(name), data); }
    static QByteArray contents(const QString &path) { return readTempFile(path); }
    // Messages and questions in the order shown. File dialogs are left out, so a test can compare
    // the whole list without their entries.
    QStringList texts() const
    {
        QStringList out;
        for (const ShownDialog &d : dialogs.shown())
            if (d.kind == DialogKind::Message || d.kind == DialogKind::Question)
                out.append(d.text);
        return out;
    }
    // Leaves three unticked rows on page 1. The UTF-8 box must be ticked before the click because
    // the file is written in that form, and the open dialog's answer is followed by a yes to the
    // load question.
    void loadThree()
    {
        QStringList recs = threeRecords();
        // Only the second record loses its $a, so its ISBN cell has to come from the cancelled
        // number in $z.
        recs[1].replace(QStringLiteral("020  $a"), QStringLiteral("020  $z"));
        window->findChild<QCheckBox *>(QStringLiteral("CB_UTF8"))->setChecked(true);
        dialogs.answerOpenFile(writeFile("three.mrc", fileBytes(recs, FileForm::Utf8, "\r\n")));
        dialogs.answerYes();
        button(QStringLiteral("Adv_marcfileOpen"))->click();
    }

    // Made anew for each test and removed with the fixture, so a file left by one test cannot
    // raise an overwrite question in another.
    QTemporaryDir dir;
    ScriptedDialogs &dialogs = scriptedDialogs();
};

TEST_F(ListWindowFiles, FileButtonFillsPageOne)
{
    loadThree();
    Grid *g = grid(1);
    // The header counts as a row: one header and three records make four.
    ASSERT_EQ(g->rowCount(), 4);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("====확 인==== \r\n\r\n선택 파일을 로드하시겠습니까?")});
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("MarcFileCountLabel"))->text(), QStringLiteral("3 건 "));
    // The one source label beside the count says where the rows came from.
    EXPECT_EQ(window->pages().sourceLabel, window->findChild<QLabel *>(QStringLiteral("lblLoadSource")));
    EXPECT_EQ(window->pages().sourceLabel->parentWidget(), window->pages().fileCountLabel->parentWidget());
    EXPECT_EQ(window->pages().sourceLabel->text(), QStringLiteral("Load한 목록은 MARC불러오기로 가져온 결과입니다."));
    EXPECT_EQ(g->cell(mgcNo, 3), QStringLiteral("3"));
    EXPECT_EQ(g->cell(mgcIsbn, 1), QStringLiteral("9788983972187"));
    // Worked through: 8983972181 without its check digit is 898397218. With 978 in front, the
    // weights 1 and 3 give a sum of 163, so the new check digit is 7.
    EXPECT_EQ(g->cell(mgcIsbn, 2), QStringLiteral("9788983972187")); // the key of 020 $z ("8983972181") when there is no $a
    EXPECT_EQ(g->cell(mgcTitle, 1), QStringLiteral("광장"));
    EXPECT_EQ(g->cell(mgcMarc, 3), threeRecords()[2]);
    // A 13-digit ISBN shows whole without the fit button.
    EXPECT_GE(g->columnWidth(mgcIsbn), g->fontMetrics().horizontalAdvance(QStringLiteral("9788983972187")));
    // MARC text is set in a fixed-pitch face, so positions of 008 can be counted.
    const QFontMetrics memoMetrics(window->page(1).memo->font());
    // Ten narrow and ten wide letters come out equally long only in a fixed-pitch face.
    EXPECT_EQ(memoMetrics.horizontalAdvance(QStringLiteral("iiiiiiiiii")),
              memoMetrics.horizontalAdvance(QStringLiteral("MMMMMMMMMM")));
    EXPECT_FALSE(g->cell(mgcOrigin, 1).isEmpty());
    EXPECT_EQ(g->checkedCount(), 0);
    EXPECT_TRUE(button(QStringLiteral("Adv_marcfileOpen"))->isEnabled());

    // "No" to the question, and a cancelled dialog, leave the rows.
    dialogs.reset();
    dialogs.answerOpenFile(writeFile("other.mrc", QByteArray()));
    dialogs.answerNo();
    button(QStringLiteral("Adv_marcfileOpen"))->click();
    // An empty path stands for a cancelled dialog. No yes or no is queued, since the load question
    // should not follow.
    dialogs.answerOpenFile(QString());
    button(QStringLiteral("Adv_marcfileOpen"))->click();
    EXPECT_EQ(g->rowCount(), 4);

    // A file that cannot be read: one error box, the rows stay, the buttons come back.
    dialogs.reset();
    // A directory's path is chosen, which cannot be read as a file.
    dialogs.answerOpenFile(dir.path());
    dialogs.answerYes();
    button(QStringLiteral("Adv_marcfileOpen"))->click();
    EXPECT_EQ(g->rowCount(), 4);
    int boxes = 0;
    for (const ShownDialog &d : dialogs.shown())
        boxes += d.kind == DialogKind::Message ? 1 : 0;
    // The load question is not counted, so the one message left is the error box.
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(button(QStringLiteral("Adv_marcfileOpen"))->isEnabled());
}

TEST_F(ListWindowFiles, DamagedFileShowsRowsAndOneBox)
{
    QByteArray file = fileBytes(threeRecords(), FileForm::Cp949);
    // The first record's byte length is the offset where the second begins. Its five length digits
    // are overwritten with zeros without changing the file's size, so the damage is reported for
    // row 2 while all three records still appear.
    file.replace(fileBytes({threeRecords()[0]}, FileForm::Cp949).size(), 5, "00000");
    dialogs.answerOpenFile(writeFile("damaged.mrc", file));
    dialogs.answerYes();
    button(QStringLiteral("Adv_marcfileOpen"))->click();
    EXPECT_EQ(grid(1)->rowCount(), 4);
    EXPECT_EQ(texts().last(), QStringLiteral("손상된 레코드 1건 (행: 2)"));
}

// A UTF-8 file read with "UTF8 MARC" unticked: the box says how many characters were replaced and
// that the file may be UTF-8, naming this window's box; a CP949 file with a bad byte gets no such hint.
TEST_F(ListWindowFiles, AUtf8FileReadWithoutTheBoxSuggestsTickingIt)
{
    const QString hint = QStringLiteral("UTF-8 파일일 수 있습니다. \"UTF8 MARC\"를 체크하고 다시 읽어 보세요.");
    QByteArray badCp949 = fileBytes(threeRecords(), FileForm::Cp949);
    const qsizetype at = badCp949.indexOf(char(0xB1)); // a Hangul lead byte: its trail becomes a blank
    // Without a match the index would be -1, and the next line would overwrite the first byte of
    // the record length instead.
    ASSERT_GE(at, 0);
    // A blank cannot be a CP949 trail byte. One byte replaces one byte, so the record lengths
    // still hold and only a character is damaged.
    badCp949[at + 1] = ' ';
    const struct {
        const char *what;
        QByteArray data;
        bool hinted;
    } cases[] = {
        {"UTF-8", fileBytes(threeRecords(), FileForm::Utf8), true},
        {"CP949 with a bad byte", badCp949, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.reset();
        window->findChild<QCheckBox *>(QStringLiteral("CB_UTF8"))->setChecked(false);
        dialogs.answerOpenFile(writeFile("read.mrc", c.data));
        dialogs.answerYes();
        button(QStringLiteral("Adv_marcfileOpen"))->click();
        // The second case loads over the rows of the first, so four rows again means that a load
        // replaces the list and does not add to it.
        EXPECT_EQ(grid(1)->rowCount(), 4);
        // The load question and the report box. Stopping here on any other count also keeps last()
        // from reading an empty list.
        ASSERT_EQ(texts().size(), 2);
        EXPECT_TRUE(texts().last().contains(QStringLiteral("대체 문자로 읽었습니다"))) << texts().last().toStdString();
        EXPECT_EQ(texts().last().contains(hint), c.hinted) << texts().last().toStdString();
    }
}

TEST_F(ListWindowFiles, DownloadsOnEveryPage)
{
    for (int p = 0; p < TfrmMarcDown::kPageCount; ++p) {
        Grid *g = grid(p);
        for (int i = 0; i < 3; ++i)
            g->insertRow(g->rowCount());
        for (int i = 0; i < 3; ++i)
            g->setCell(mgcMarc, i + 1, threeRecords()[i]);
        // Row 2 stays unticked and must be missing from both downloads. The expected files are
        // built with the grid's row numbers 1 and 3, not renumbered 1 and 2.
        g->setChecked(1, true);
        g->setChecked(3, true);
        // Even pages save as ANSI and odd ones as UTF-16, so both forms pass through the same
        // checks.
        window->page(p).fileType->setItemIndex(p % 2 == 0 ? MarcFileAnsi : MarcFileUtf16);

        dialogs.reset();
        // Given without an extension: the MARC download is expected to add .mrc and the proof
        // sheet .txt.
        const QString chosen = dir.filePath(QStringLiteral("page%1").arg(p));
        dialogs.answerSaveFile(chosen);
        button(QStringLiteral("advbtn_mrc_down%1").arg(p))->click();
        const int item = p % 2 == 0 ? MarcFileAnsi : MarcFileUtf16;
        EXPECT_EQ(texts(), (QStringList{marc_save_text::fileType(item), QStringLiteral("다운로드 완료")})) << p;
        EXPECT_EQ(contents(chosen + QStringLiteral(".mrc")),
                  BuildMarcExchangeFile({{1, threeRecords()[0]}, {3, threeRecords()[2]}}, item).data)
            << p;

        dialogs.reset();
        // This file exists since the download above, so the overwrite question must come. After
        // the no, the question is the only text: no completion box follows.
        dialogs.answerSaveFile(chosen + QStringLiteral(".mrc"));
        dialogs.answerNo();
        button(QStringLiteral("advbtn_kyoYulgi_down%1").arg(p))->click();
        EXPECT_EQ(texts(), QStringList{QStringLiteral("동일한 파일이 존재합니다. 덮어쓰시겠습니까?")}) << p;
        dialogs.reset();
        dialogs.answerSaveFile(chosen);
        button(QStringLiteral("advbtn_kyoYulgi_down%1").arg(p))->click();
        EXPECT_EQ(contents(chosen + QStringLiteral(".txt")),
                  BuildProofSheet({{1, threeRecords()[0]}, {3, threeRecords()[2]}}, item, QStringLiteral("&")).data)
            << p;
    }
    // Nothing ticked: the box comes before any dialog.
    grid(0)->checkAll(false);
    dialogs.reset();
    button(QStringLiteral("advbtn_mrc_down0"))->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("다운로드 할 마크를 선택하지 않았습니다.")});
}

TEST_F(ListWindowFiles, WorkbookExports)
{
    loadThree();
    dialogs.reset();
    // Loaded rows start unticked, so this click gets only the refusal and needs no file answer.
    button(QStringLiteral("AdvGlassButton42"))->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("체크된 목록이 없습니다.")});

    grid(1)->setChecked(2, true);
    dialogs.reset();
    const QString ticked = dir.filePath(QStringLiteral("ticked"));
    dialogs.answerSaveFile(ticked);
    button(QStringLiteral("AdvGlassButton42"))->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("엑셀다운로드 완료")});
    const WorkbookTable t = ReadFirstWorksheet(ticked + QStringLiteral(".xlsx"));
    // The heading row and the one ticked record; the two unticked ones are left out.
    EXPECT_EQ(t.rowCount, 2);
    EXPECT_EQ(t.cell(1, mgcIsbn), QStringLiteral("ISBN")); // grid columns from 1 fill the sheet from column A
    EXPECT_EQ(t.cell(2, mgcIsbn), QStringLiteral("9788983972187"));
    // An ISBN would pass for a number; another program reads a string cell.
    QString why;
    const QHash<QString, QString> tickedKinds = workbookCellKinds(ticked + QStringLiteral(".xlsx"), &why);
    // Grid column 1 goes to sheet column A, so the ISBN in grid column 3 lands in C, and row 2 is
    // the first below the headings.
    EXPECT_EQ(tickedKinds.value(QStringLiteral("C2")), QStringLiteral("s:9788983972187")) << why.toStdString();

    Grid *g = grid(3);
    g->insertRow(1);
    g->setCell(mgcIsbn, 1, QStringLiteral("9788983972187"));
    g->setCell(mgcDdc, 1, QStringLiteral("005.1"));
    dialogs.reset();
    const QString whole = dir.filePath(QStringLiteral("whole.xls"));
    dialogs.answerSaveFile(whole);
    // The row on page 3 was never ticked: this export takes rows without regard to ticks.
    button(QStringLiteral("AdvGlassButton44"))->click();
    // The chosen name ends in .xls, but the workbook is written under .xlsx, hence the added x.
    const WorkbookTable w = ReadFirstWorksheet(whole + QStringLiteral("x"));
    EXPECT_EQ(w.cell(1, 1), QString()); // column A stays empty
    EXPECT_EQ(w.cell(2, mgcIsbn + 1), QStringLiteral("9788983972187"));
    EXPECT_EQ(w.cell(2, mgcDdc + 1), QStringLiteral("005.1"));
    const QHash<QString, QString> wholeKinds = workbookCellKinds(whole + QStringLiteral("x"), &why);
    // This export puts each grid column one further right than the ticked one does, so the ISBN
    // moves from C to D.
    EXPECT_EQ(wholeKinds.value(QStringLiteral("D2")), QStringLiteral("s:9788983972187")) << why.toStdString();
    // Kept as a string, because a number cell would turn 005.1 into 5.1.
    EXPECT_EQ(wholeKinds.value(QStringLiteral("L2")), QStringLiteral("s:005.1"));
}

} // namespace
