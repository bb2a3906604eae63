// The README's two roads followed on the demo data, as its steps say: the windows opened by their
// menu items' openers, the buttons found by the captions the README quotes, the texts typed taken
// from the README. The receiving road loads lines and then scans; the editor road opens a record of
// the demo project in the record editor and saves it.
#include "editor/editor_windows.h"
#include "editor/record_editor_window.h"
#include "marclist/marc_grid_row.h"
#include "marclist/marc_list_window.h"
#include "marclist/marclist_windows.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_opener.h"
#include "supply/receiving_dialog.h"
#include "supply/receiving_window.h"
#include "supply/supply_windows.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/session_fixture.h"
#include "tests/support/temp_file.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace mossbank;
using mossbank::test::scriptedDialogs;

// The README's section under `heading`, up to the next heading.
QString readmeSection(const QString &heading)
{
    QFile f(QStringLiteral(MOSSBANK_SOURCE_DIR "/README.md"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype from = text.indexOf(heading);
    if (from < 0)
        return {};
    const qsizetype to = text.indexOf(QRegularExpression(QStringLiteral("\\n#")), from + heading.size());
    return text.mid(from, to < 0 ? -1 : to - from);
}

// The texts in backticks of a section, in order.
QStringList typed(const QString &section)
{
    QStringList out;
    static const QRegularExpression ticks(QStringLiteral("`([^`]+)`"));
    for (auto it = ticks.globalMatch(section); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// A visible button of `w` whose caption, its line breaks as blanks, is `caption`.
QPushButton *captioned(QWidget *w, const QString &caption)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->isVisibleTo(w) && b->text().simplified() == caption)
            return b;
    return nullptr;
}

class ReadmeRoads : public test::SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        clearTables({QStringLiteral("MARCTEXT"), QStringLiteral("OrderDetailMng"), QStringLiteral("projectMng"),
                     QStringLiteral("project_excel"), QStringLiteral("project_tmpMarc")});
        runSqlFile(QStringLiteral(MOSSBANK_SOURCE_DIR "/db/demo.sql"));
        login(QStringLiteral("pelmar"), QStringLiteral("9"), QStringLiteral("demo"));
        registerMarcListWindows(windowOpeners());
        registerEditorWindows(windowOpeners());
        registerSupplyWindows(windowOpeners());
        scriptedDialogs().reset();
    }
    void TearDown() override
    {
        test::closeAllWindows();
        windowOpeners().clear();
        SessionFixture::TearDown();
    }
    template <class W>
    W *openFromMenu(const char *item)
    {
        windowOpeners().find(QString::fromLatin1(item))();
        return findOpenWindow<W>();
    }
};

TEST_F(ReadmeRoads, TheReceivingRoadListsTheScannedLine)
{
    const QString road = readmeSection(QStringLiteral("### The receiving road"));
    const QStringList texts = typed(road);
    ASSERT_EQ(texts.size(), 2) << "the README's receiving road names the list to search and the ISBN to scan";
    const QString listWord = texts.at(0), isbn = texts.at(1);
    for (const char *caption : {"미입고도서ALL 불러오기", "검색", "->선택목록가져오기", "입고 ISBN 입력"})
        EXPECT_TRUE(road.contains(QString::fromUtf8(caption))) << caption;

    // Both ways of loading the lines, each followed by the scan.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "all lines not received" : "the chosen list");
        auto *window = openFromMenu<TfrmkumsuList>("N57");
        ASSERT_NE(window, nullptr);
        if (way == 0) {
            QPushButton *all = captioned(window, QStringLiteral("미입고도서ALL 불러오기"));
            ASSERT_NE(all, nullptr);
            all->click();
        } else {
            window->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(listWord);
            captioned(window, QStringLiteral("검색"))->click();
            Grid *lists = window->findChild<Grid *>(QStringLiteral("AdvColumnGrid1"));
            // One row per list: its lines share one key.
            int row = 0;
            for (int r = 1; r < lists->rowCount(); ++r)
                if (lists->cell(2, r) == QStringLiteral("가람초등학교 2026-1차")) {
                    EXPECT_EQ(row, 0) << "the list is shown under more than one key";
                    row = r;
                }
            ASSERT_GT(row, 0);
            lists->setChecked(row, true);
            captioned(window, QStringLiteral("->선택목록가져오기"))->click();
        }
        QLineEdit *scan = window->findChild<QLineEdit *>(QStringLiteral("Edit2"));
        scan->setText(isbn);
        emit scan->returnPressed();
        EXPECT_FALSE(scriptedDialogs().messages().contains(QStringLiteral("검색된 결과가 없습니다.")));
        TfrmIpGo *dialog = findOpenWindow<TfrmIpGo>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->AdvColumnGrid4->rowCount(), 2); // one line listed
        EXPECT_EQ(dialog->AdvColumnGrid4->cell(TfrmIpGo::Isbn, 1), isbn);
        EXPECT_EQ(dialog->AdvColumnGrid4->cell(TfrmIpGo::Title, 1), QStringLiteral("우리 동네 새 이야기"));
        EXPECT_TRUE(dialog->AdvColumnGrid4->isChecked(1));
        test::closeAllWindows();
        scriptedDialogs().reset();
    }
}

TEST_F(ReadmeRoads, TheEditorRoadOpensAProjectRecordAndSavesIt)
{
    const QString road = readmeSection(QStringLiteral("### The editor road"));
    const QStringList texts = typed(road);
    ASSERT_EQ(texts.size(), 2) << "the README's editor road names the project's code and the name to search";
    const QString code = texts.at(0), name = texts.at(1);
    EXPECT_EQ(scalar(QStringLiteral("select ProjectName from projectMng where projectCode = '%1'").arg(code)).toString(), name);

    auto *list = openFromMenu<TfrmMarcDown>("ExportMARC1");
    ASSERT_NE(list, nullptr);
    auto *pages = list->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == QStringLiteral("공동작업목록조회"))
            pages->setCurrentIndex(i);
    ASSERT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("공동작업목록조회"));
    list->findChild<QLineEdit *>(QStringLiteral("ProjectSearchEdit"))->setText(name);
    QPushButton *find = captioned(list, QStringLiteral("작업목록검색"));
    ASSERT_NE(find, nullptr);
    find->click();
    Grid *projects = list->findChild<Grid *>(QStringLiteral("AdvStringGrid6"));
    ASSERT_EQ(projects->rowCount(), 2);
    EXPECT_EQ(projects->cell(2, 1), code);
    emit projects->cellClicked(1, 1);

    Grid *records = list->page(3).grid;
    ASSERT_GE(records->rowCount(), 2);
    const QString title = records->cell(mgcTitle, 1);
    const qint64 no = records->cell(mgcSno, 1).toLongLong();
    ASSERT_GT(no, 0);
    const QModelIndex cell = records->model()->index(0, mgcTitle); // row 1's title cell
    records->setCurrentIndex(cell);
    emit records->doubleClicked(cell);
    TfrmMakeMarc *editor = findOpenWindow<TfrmMakeMarc>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("마크수정"));
    ASSERT_TRUE(editor->recordMemo()->toPlainText().contains(title));

    editor->recordMemo()->setPlainText(editor->recordMemo()->toPlainText().replace(title, title + QStringLiteral(" 개정판")));
    QPushButton *save = captioned(editor, QStringLiteral("저장"));
    ASSERT_NE(save, nullptr);
    save->click();
    EXPECT_EQ(scriptedDialogs().messages(), QStringList{kEditSaved}); // no question: nobody else changed it
    EXPECT_TRUE(scalar(QStringLiteral("select MARCFILE from MARCTEXT where NO = %1").arg(no)).toString().contains(title + QStringLiteral(" 개정판")));
}

// The README's way of loading a site's author-mark table, run as it stands on the demo database:
// the demo's made-up rows give way to the site's whole table, none refused as a duplicate.
TEST_F(ReadmeRoads, TheAuthorMarkTableWayLoadsASitesWholeTableOnTheDemoDatabase)
{
    const QString section = readmeSection(QStringLiteral("### Demo records"));
    const qsizetype from = section.indexOf(QStringLiteral("Author-mark tables"));
    ASSERT_GE(from, 0);
    // The indented block after the paragraph: the file a site writes.
    QStringList block;
    for (const QString &line : section.mid(from).split(u'\n')) {
        if (line.startsWith(QStringLiteral("    ")))
            block << line.trimmed();
        else if (!block.isEmpty())
            break;
    }
    const QString sql = block.join(u'\n');
    ASSERT_TRUE(sql.contains(QStringLiteral("INSERT INTO"))) << "the README shows no file to load";
    const QString table = QRegularExpression(QStringLiteral("INSERT INTO (\\w+)")).match(sql).captured(1);
    QStringList rows;
    static const QRegularExpression row(QStringLiteral("\\('([^']*)', '([^']*)'\\)"));
    for (auto it = row.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        rows << m.captured(1) + u'=' + m.captured(2);
    }
    ASSERT_GE(rows.size(), 2);
    const QString stored = QStringLiteral("select group_concat(concat(gubun, '=', code) order by gubun separator ',') from %1")
                               .arg(table);
    ASSERT_NE(scalar(stored).toString(), QString()) << "the demo data holds rows of " << table.toStdString();
    ASSERT_TRUE(sql.contains(table)) << table.toStdString();

    QTemporaryDir dir;
    const QString file = test::writeTempFile(dir, QStringLiteral("site.sql"), (sql + u'\n').toUtf8());
    runSqlFile(file);
    ASSERT_FALSE(HasFatalFailure());
    rows.sort();
    EXPECT_EQ(scalar(stored).toString(), rows.join(u','));
    // The demo's rows back for whoever reads the table next.
    exec(QStringLiteral("DELETE FROM %1").arg(table));
    runSqlFile(QStringLiteral(MOSSBANK_SOURCE_DIR "/db/demo.sql"));
}

} // namespace
