// The MARC-to-Excel window offscreen, dialogs scripted: load, counts, boxes, export, and its
// opening from the menu item.
#include "marclist/marc_to_excel_window.h"
#include "marclist/marclist_windows.h"
#include "platform/widgets/grid.h"
#include "platform/workbook_reader.h"
#include "tests/marclist/files_test_support.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_file.h"
#include "tests/support/window_fixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace mossbank;
using namespace mossbank::test;

namespace {

class MarcToExcelWindow : public WindowFixture<TfrmMarcToExcel> {
protected:
    MarcToExcelWindow() { showWindow = false; } // tested hidden

    QString writeFile(const char *name, const QByteArray &data) { return writeTempFile(dir, QString::fromLatin1(name), data); }
    Grid *grid() const { return window->findChild<Grid *>(QStringLiteral("MarcGrid")); }
    QString label(const char *name) const { return window->findChild<QLabel *>(QString::fromLatin1(name))->text(); }
    void clickLoad() { window->findChild<QPushButton *>(QStringLiteral("LoadButton"))->click(); }
    QStringList boxes() const
    {
        QStringList out;
        for (const ShownDialog &d : dialogs.shown())
            if (d.kind == DialogKind::Message)
                out.append(d.text);
        return out;
    }

    QTemporaryDir dir;
    ScriptedDialogs &dialogs = scriptedDialogs();
};

QStringList sheetRecords()
{
    QStringList recs = threeRecords();
    // No 020 $a but a $z (shown whole, hyphens and all); no 245 $d but a $c; a registration number and class numbers.
    recs[1] = QStringLiteral("000nam k\r\n020  $z89-8397-218-1%\r\n049  $lEM0001%\r\n056  $a005.1$26%\r\n"
                             "082  $a005.10$223%\r\n24510$a둘째 서명 :$b부제 /$c엮은이%\r\n");
    return recs;
}

TEST_F(MarcToExcelWindow, LoadsRowsOfSelectedFields)
{
    dialogs.answerOpenFile(writeFile("three.mrc", fileBytes(sheetRecords(), FileForm::Cp949, "\r\n") + "\r\n"));
    clickLoad();
    Grid *g = grid();
    ASSERT_EQ(g->rowCount(), 4);
    EXPECT_EQ(label("CountLabel"), QStringLiteral("3 건 "));
    EXPECT_EQ(label("StatusLabel"), QStringLiteral("File load OK!"));
    EXPECT_EQ(label("ProgressLabel"), QStringLiteral("3"));
    EXPECT_FALSE(window->findChild<QLabel *>(QStringLiteral("ParsingPanel"))->isVisible());
    EXPECT_EQ(g->cell(2, 0), QStringLiteral("ISBN"));
    EXPECT_EQ(g->cell(1, 3), QStringLiteral("3"));
    EXPECT_EQ(g->cell(2, 1), QStringLiteral("9788983972187"));
    EXPECT_EQ(g->cell(2, 2), QStringLiteral("89-8397-218-1"));
    EXPECT_EQ(g->cell(3, 2), QStringLiteral("EM0001"));
    EXPECT_EQ(g->cell(6, 1), QStringLiteral("최인훈 지음"));
    EXPECT_EQ(g->cell(6, 2), QStringLiteral("엮은이"));
    EXPECT_EQ(g->cell(9, 1), QStringLiteral("2010"));
    EXPECT_EQ(g->cell(16, 3), QStringLiteral("사랑|우정"));
    EXPECT_FALSE(g->isChecked(1));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(MarcToExcelWindow, CancelledDialogDoesNothingAndUtf16IsReadAsText)
{
    const QString path = writeFile("wide.mrc", fileBytes(sheetRecords(), FileForm::Utf16Be));
    dialogs.answerOpenFile(path);
    clickLoad();
    ASSERT_EQ(grid()->rowCount(), 4);
    EXPECT_EQ(grid()->cell(4, 1), QStringLiteral("광장 ")); // only the ISBN and the registration number are trimmed
    // The file changes; a cancelled dialog must not read it again.
    writeFile("wide.mrc", QByteArray());
    dialogs.answerOpenFile(QString());
    clickLoad();
    EXPECT_EQ(grid()->rowCount(), 4);
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("PathEdit"))->text(), path);
    // The UTF-8 choice does not matter for a file with a byte-order mark.
    window->findChild<QWidget *>(QStringLiteral("FileTypeGroup"))->findChildren<QAbstractButton *>().at(1)->click();
    dialogs.answerOpenFile(writeFile("wide2.mrc", fileBytes(sheetRecords(), FileForm::Utf16Le)));
    clickLoad();
    EXPECT_EQ(grid()->cell(4, 1), QStringLiteral("광장 ")); // only the ISBN and the registration number are trimmed
}

TEST_F(MarcToExcelWindow, EmptyDamagedAndUnreadableFiles)
{
    dialogs.answerOpenFile(writeFile("empty.mrc", QByteArray()));
    clickLoad();
    EXPECT_EQ(label("CountLabel"), QStringLiteral("0 건 "));
    EXPECT_EQ(grid()->rowCount(), 1);
    EXPECT_TRUE(boxes().isEmpty());

    QByteArray damaged = fileBytes(sheetRecords(), FileForm::Utf8);
    damaged.replace(fileBytes({sheetRecords()[0]}, FileForm::Utf8).size(), 5, "00000");
    window->findChild<QWidget *>(QStringLiteral("FileTypeGroup"))->findChildren<QAbstractButton *>().at(1)->click();
    const QString damagedPath = writeFile("damaged.mrc", damaged);
    dialogs.answerOpenFile(damagedPath);
    clickLoad();
    EXPECT_EQ(grid()->rowCount(), 4);
    EXPECT_EQ(grid()->cell(4, 3), QStringLiteral("셋째"));
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("손상된 레코드 1건 (행: 2)")});

    dialogs.reset();
    dialogs.answerOpenFile(dir.path()); // a folder cannot be read as a file
    clickLoad();
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_EQ(grid()->rowCount(), 4); // the rows of the last file stay
    // ... and so does the name of the file they came from, which a save then writes out
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("PathEdit"))->text(), damagedPath);
    EXPECT_EQ(label("StatusLabel"), QStringLiteral("File load OK!"));
    EXPECT_TRUE(window->findChild<QPushButton *>(QStringLiteral("LoadButton"))->isEnabled());
}

// A UTF-8 file read under "Default(ANSI)": the box names this window's own UTF-8 choice beside the
// count of replaced characters, before the mojibake is saved; under "UTF-8" the same file reads clean.
TEST_F(MarcToExcelWindow, AUtf8FileReadAsAnsiPointsAtTheUtf8Choice)
{
    const QString path = writeFile("utf8.mrc", fileBytes(sheetRecords(), FileForm::Utf8));
    dialogs.answerOpenFile(path);
    clickLoad();
    const QStringList shown = boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.at(0).startsWith(QStringLiteral("변환할 수 없는 문자 "))) << shown.at(0).toStdString();
    EXPECT_TRUE(shown.at(0).endsWith(
        QStringLiteral("\nUTF-8 파일일 수 있습니다. \"UTF-8\"를 체크하고 다시 읽어 보세요.")))
        << shown.at(0).toStdString();

    dialogs.reset();
    window->findChild<QWidget *>(QStringLiteral("FileTypeGroup"))->findChildren<QAbstractButton *>().at(1)->click();
    dialogs.answerOpenFile(path);
    clickLoad();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(grid()->cell(6, 1), QStringLiteral("최인훈 지음"));
}

TEST_F(MarcToExcelWindow, ACloseDuringTheParseStopsItAndClosesAfterIt)
{
    // Large enough that the parse outlasts several of the pacer's 100 ms intervals on a fast machine.
    QStringList many;
    for (int i = 0; i < 40000; ++i)
        many << sheetRecords();
    dialogs.answerOpenFile(writeFile("many.mrc", fileBytes(many, FileForm::Cp949)));
    bool parsingAtClose = false;
    bool closedAtOnce = true;
    bool loadOffAtClose = false;
    auto *load = window->findChild<QPushButton *>(QStringLiteral("LoadButton"));
    // The user closes the window while the parse yields.
    QTimer::singleShot(0, window.data(), [&] {
        parsingAtClose = window->isParsing();
        loadOffAtClose = !load->isEnabled();
        closedAtOnce = window->close();
    });
    clickLoad();
    EXPECT_TRUE(parsingAtClose);
    EXPECT_TRUE(loadOffAtClose);
    EXPECT_FALSE(closedAtOnce) << "the close waits for the parse";
    ASSERT_FALSE(window.isNull());
    EXPECT_LT(grid()->rowCount(), 120001) << "stopped mid-parse";
    EXPECT_NE(label("StatusLabel"), QStringLiteral("File load OK!"));
    EXPECT_TRUE(boxes().isEmpty());
    QCoreApplication::processEvents(); // the held-back close
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(MarcToExcelWindow, SavesTheWholeSheet)
{
    dialogs.answerOpenFile(writeFile("three.mrc", fileBytes(sheetRecords(), FileForm::Cp949)));
    clickLoad();
    grid()->setChecked(2, true); // ticks do not limit the export
    const QString chosen = dir.filePath(QStringLiteral("list"));
    dialogs.answerSaveFile(chosen);
    window->findChild<QPushButton *>(QStringLiteral("SaveButton"))->click();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("엑셀다운로드 완료")});
    const WorkbookTable t = ReadFirstWorksheet(chosen + QStringLiteral(".xlsx"));
    ASSERT_EQ(t.error, QString());
    EXPECT_EQ(t.rowCount, 4);
    EXPECT_EQ(t.cell(1, 1), QString());
    EXPECT_EQ(t.cell(1, 2), QStringLiteral("NO"));
    EXPECT_EQ(t.cell(3, 3), QStringLiteral("89-8397-218-1"));
    EXPECT_EQ(t.cell(3, 15), QStringLiteral("005.10"));
    EXPECT_EQ(t.cell(4, 5), QStringLiteral("셋째"));
    // As another program reads it: ISBNs, registration and class numbers are string cells, the
    // running number and the year are numbers.
    QString why;
    const QHash<QString, QString> kinds = workbookCellKinds(chosen + QStringLiteral(".xlsx"), &why);
    ASSERT_FALSE(kinds.isEmpty()) << why.toStdString();
    EXPECT_EQ(kinds.value(QStringLiteral("C2")), QStringLiteral("s:9788983972187"));
    EXPECT_EQ(kinds.value(QStringLiteral("C3")), QStringLiteral("s:89-8397-218-1"));
    EXPECT_EQ(kinds.value(QStringLiteral("D3")), QStringLiteral("s:EM0001"));
    EXPECT_EQ(kinds.value(QStringLiteral("N3")), QStringLiteral("s:005.1"));
    EXPECT_EQ(kinds.value(QStringLiteral("O3")), QStringLiteral("s:005.10"));
    EXPECT_EQ(kinds.value(QStringLiteral("B2")), QStringLiteral("n:1"));
    EXPECT_EQ(kinds.value(QStringLiteral("J2")), QStringLiteral("n:2010"));

    // Again under the same name: the question first; "No" keeps the file.
    dialogs.reset();
    dialogs.answerSaveFile(chosen + QStringLiteral(".xls"));
    dialogs.answerNo();
    window->findChild<QPushButton *>(QStringLiteral("SaveButton"))->click();
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown().at(1).text, QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?"));
    // A name with another extension keeps it.
    dialogs.reset();
    dialogs.answerSaveFile(dir.filePath(QStringLiteral("list.txt")));
    window->findChild<QPushButton *>(QStringLiteral("SaveButton"))->click();
    EXPECT_EQ(ReadFirstWorksheet(dir.filePath(QStringLiteral("list.txt"))).cell(2, 3), QStringLiteral("9788983972187"));
}

TEST(MarcToExcelOpening, MenuItemOpensOneWindow)
{
    WindowOpeners openers;
    registerMarcListWindows(openers);
    ASSERT_TRUE(openers.contains(QStringLiteral("marcto2")));
    openers.find(QStringLiteral("marcto2"))();
    TfrmMarcToExcel *first = findOpenWindow<TfrmMarcToExcel>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("MARC To Excel"));
    openers.find(QStringLiteral("marcto2"))();
    EXPECT_EQ(findOpenWindow<TfrmMarcToExcel>(), first);
    delete first;
}

} // namespace
