// A batch edit on rows that came from the store, with "DB저장" ticked: only the grid changes, the
// stored record stays as it was until the user saves.
#include "core/marc_text_lines.h"
#include "marclist/batch_spacing_window.h"
#include "marclist/marc_list_window.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_opener.h"
#include "tests/marclist/marclist_test_support.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using namespace mossbank;
using mossbank::test::scriptedDialogs;

// Opens the list window with an empty MARCTEXT and a signed-in company, the same one the test
// gives its stored row so that the search can find it.
class BatchEditStore : public mossbank::test::WindowFixture<TfrmMarcDown, mossbank::test::SessionFixture> {
protected:
    void beforeWindow() override
    {
        clearTables({QStringLiteral("MARCTEXT")});
        login(QStringLiteral("A"), QStringLiteral("5"));
    }
};

TEST_F(BatchEditStore, RunWithStoreBoxTickedLeavesTheStoreAlone)
{
    const QString isbn = QStringLiteral("9788912345679");
    // Brings the sample to the line ends joinMarcLines writes, so the comparisons below see only
    // real edits.
    const QString stored =
        joinMarcLines(splitMarcLines(mossbank::test::sampleMarc(isbn, QString::fromUtf8("광장"))));
    mossbank::test::MarcTextInsert row;
    row.no = 1;
    row.isbn = isbn;
    row.company = QStringLiteral("A");
    row.marc = stored;
    mossbank::test::insertMarcText(db, row);

    child<QTabWidget>("PageControl1")->setCurrentIndex(1);
    window->page(1).storeBox->setChecked(true);
    child<QPlainTextEdit>("Memo1")->setPlainText(isbn);
    child<QPushButton>("AdvSearchEXE")->click();
    Grid *grid = window->page(1).grid;
    // The header and the one record found by its ISBN.
    ASSERT_EQ(grid->rowCount(), 2);
    grid->checkAll(true);

    button("AdvGlassButton3")->click();
    auto *spacing = findOpenWindow<TfrmBatchSpaceCommaInsertDel>();
    ASSERT_NE(spacing, nullptr);
    // Limits the run to field 245, the title line of the sample.
    spacing->findChild<QLineEdit *>("Edit1")->setText(QStringLiteral("245"));
    spacing->findChild<QPushButton *>("Button2")->click();
    EXPECT_EQ(scriptedDialogs().lastText(), kBatchSpacingDone);
    // Shows that the edit did reach the grid; only then does the unchanged MARCFILE below mean
    // anything.
    EXPECT_NE(grid->cell(mgcMarc, 1), stored);
    EXPECT_EQ(scalar(QStringLiteral("select MARCFILE from MARCTEXT where NO = 1")).toString(), stored);
    EXPECT_TRUE(window->hasUnsavedChanges());
    // The spacing window is a window of its own, and this fixture has no TearDown to remove it, so
    // the test deletes it before the list window closes.
    delete spacing;
}

} // namespace
