// The MARC list window on a 1366x768 screen: whatever a search, a file load or a work list with a
// long name writes into its labels, the window's frame stays inside the screen.
#include "marclist/marc_list_window.h"
#include "marclist/work_list_actions.h"
#include "platform/widgets/elided_label.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/screen_fit.h"
#include "tests/marclist/files_test_support.h"
#include "tests/marclist/marclist_test_support.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/session_fixture.h"
#include "tests/support/temp_file.h"
#include "tests/support/window_fixture.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// This program's one screen is 1366x768 (read by the offscreen platform before the application
// object is made; the test main keeps an offscreen setting that names its own screens).
const bool kSmallScreen = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" MOSSBANK_SMALL_SCREEN);
    return true;
}();

using namespace mossbank;
using mossbank::test::sampleMarc;
using mossbank::test::scriptedDialogs;

const QString kIsbn = QStringLiteral("9788912345679");

class ListWindowOnSmallScreen : public mossbank::test::WindowFixture<TfrmMarcDown, mossbank::test::SessionFixture> {
protected:
    void beforeWindow() override
    {
        clearTables({QStringLiteral("MARCTEMP"), QStringLiteral("MARCTEXT")});
        login(QStringLiteral("A"), QStringLiteral("5"), QStringLiteral("kim"));
        mossbank::test::MarcTextInsert row;
        row.no = 1;
        row.isbn = kIsbn;
        row.company = QStringLiteral("A");
        row.title = QStringLiteral("광장");
        row.marc = sampleMarc(kIsbn, QStringLiteral("광장"));
        mossbank::test::insertMarcText(db, row);
    }
    // As the menu opens it: fitted to the screen before it is shown.
    TfrmMarcDown *makeWindow() override
    {
        auto *w = new TfrmMarcDown;
        fitOnScreen(w);
        return w;
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }
    // The frame inside the screen's free area, and no minimum that would push it out later.
    void expectOnScreen(const char *after)
    {
        SCOPED_TRACE(after);
        settle();
        const QRect room = window->screen()->availableGeometry();
        EXPECT_EQ(room.size(), QSize(1366, 768));
        EXPECT_TRUE(room.contains(window->frameGeometry())) << "frame " << window->frameGeometry().x() << ','
                                                            << window->frameGeometry().y() << ' '
                                                            << window->frameGeometry().width() << 'x'
                                                            << window->frameGeometry().height();
        EXPECT_LE(window->minimumSizeHint().width(), room.width());
        EXPECT_LE(window->minimumWidth(), room.width());
    }
    QString source() const { return window->pages().sourceLabel->text(); }
};

TEST_F(ListWindowOnSmallScreen, LabelsOfSearchFileLoadAndWorkListKeepTheFrameOnScreen)
{
    ASSERT_TRUE(kSmallScreen);
    expectOnScreen("opened");

    // A search: page 1's ISBN list.
    child<QTabWidget>("PageControl1")->setCurrentIndex(1);
    child<QPlainTextEdit>("Memo1")->setPlainText(kIsbn + QStringLiteral("\n8976543211"));
    button("AdvSearchEXE")->click();
    ASSERT_GE(window->page(1).grid->rowCount(), 2);
    EXPECT_EQ(source(), QStringLiteral("Load한 목록은 ISBN으로 검색한 결과입니다."));
    expectOnScreen("search");

    // A file load of many records: the count and source labels.
    QTemporaryDir dir;
    QStringList records;
    for (int i = 0; i < 1200; ++i)
        records << sampleMarc(kIsbn, QStringLiteral("긴 제목의 책 %1").arg(i));
    const QString path = mossbank::test::writeTempFile(
        dir, QStringLiteral("파일.mrc"), mossbank::test::fileBytes(records, mossbank::test::FileForm::Utf8));
    child<QCheckBox>("CB_UTF8")->setChecked(true);
    scriptedDialogs().answerOpenFile(path);
    scriptedDialogs().answerYes();
    button("Adv_marcfileOpen")->click();
    ASSERT_EQ(window->page(1).grid->rowCount(), 1201);
    EXPECT_EQ(source(), QStringLiteral("Load한 목록은 MARC불러오기로 가져온 결과입니다."));
    expectOnScreen("file load");

    // A work list saved under a long name, then opened again.
    QString name;
    while (name.size() < 180)
        name += QStringLiteral("국립중앙도서관 납품 목록 ");
    name = name.left(180).trimmed();
    window->page(1).grid->setChecked(1, true);
    button("AdvGlassButton46")->click();
    child<QLineEdit>("WorkListNameEdit")->setText(name);
    button("AdvGlassButton48")->click();
    ASSERT_EQ(scriptedDialogs().lastText(), QStringLiteral("임시저장 완료"));
    button("AdvGlassButton47")->click();
    Grid *saved = child<Grid>("AdvColumnGrid1");
    ASSERT_EQ(saved->rowCount(), 2);
    saved->setCurrentRow(1);
    window->findChild<WorkListActions *>()->AdvColumnGrid1DblClick();
    ASSERT_TRUE(source().contains(name));
    expectOnScreen("work list");
    // The label shows what fits, the rest behind "…" (its tip holds the whole text).
    auto *label = qobject_cast<ElidedLabel *>(window->pages().sourceLabel);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->shownText().endsWith(QChar(0x2026)));
}

} // namespace
