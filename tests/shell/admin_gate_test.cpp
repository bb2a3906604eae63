// The administration windows behind the menu gate: which levels reach them, one instance each,
// and the company window coming back with its contents.
#include "shell/admin_window.h"
#include "shell/admin_windows.h"
#include "shell/dls_register_window.h"
#include "shell/main_window.h"
#include "shell/older_accounts_window.h"
#include "shell/sales_notes_window.h"
#include "shell/shell_windows.h"
#include "tests/shell/admin_support.h"
#include "tests/support/on_screen.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QWindow>

namespace {

using mossbank::test::onScreen;

// The tests build the main window with the openers from registerAdminWindows and act only through
// its menu items, as a user would. One checks what each login level is shown; the other triggers
// the items repeatedly and follows the windows that result.
class AdminGateTest : public admintest::AdminTest {};

template <class W>
int instances()
{
    // The comparison and isLiveWindow() give a bool, added as 0 or 1, so a window of another type
    // or one no longer live adds nothing.
    int n = 0;
    for (QWidget *t : QApplication::topLevelWidgets())
        n += dynamic_cast<W *>(t) != nullptr && mossbank::isLiveWindow(t);
    return n;
}

TEST_F(AdminGateTest, OnlyLevelNineReachesTheAdministrationMenus)
{
    mossbank::WindowOpeners openers;
    mossbank::registerAdminWindows(openers);
    const struct {
        QString level;
        bool shown;
    } cases[] = {{"0", false}, {"1", false}, {"3", false}, {"5", false}, {"9", true}};
    for (const auto &c : cases) {
        // The login comes before the window is built, and each level gets a new TfrmMain, so no
        // menu state carries over from the level before.
        login(QStringLiteral("office1"), c.level);
        TfrmMain w(openers);
        for (const char *menu : {"DLS2", "N46"})
            EXPECT_EQ(w.item(QString::fromLatin1(menu))->isVisible(), c.shown) << menu << " level " << c.level.toStdString();
        if (c.shown) {
            for (const char *item : {"N14", "N66", "N21", "N17"}) {
                EXPECT_TRUE(w.item(QString::fromLatin1(item))->isVisible()) << item;
                EXPECT_TRUE(w.item(QString::fromLatin1(item))->isEnabled()) << item;
            }
        }
    }
}

TEST_F(AdminGateTest, EachItemOpensOneInstanceAndTheCompanyWindowComesBackAsLeft)
{
    mossbank::WindowOpeners openers;
    mossbank::registerAdminWindows(openers);
    TfrmMain w(openers);
    // Two rounds over four items make eight triggers; the counts of 1 below show that the second
    // round added no windows.
    for (int i = 0; i < 2; ++i)
        for (const char *item : {"N14", "N66", "N21", "N17"})
            w.item(QString::fromLatin1(item))->trigger();
    EXPECT_EQ(instances<TfrmDlsMng>(), 1);
    EXPECT_EQ(instances<TfrmAdmin>(), 1);
    EXPECT_EQ(instances<TfrmAdminMng>(), 1);
    EXPECT_EQ(instances<TfrmYoungUpMng>(), 1);
    TfrmDlsMng *dls = mossbank::findOpenWindow<TfrmDlsMng>();
    ASSERT_NE(dls, nullptr);
    EXPECT_EQ(dls->size(), onScreen(dls, QSize(1305, 766)));
    EXPECT_TRUE(dls->screen()->availableGeometry().contains(dls->frameGeometry()));

    TfrmAdminMng *admin = mossbank::findOpenWindow<TfrmAdminMng>();
    ASSERT_NE(admin, nullptr);
    admin->Ed_Keyword->setText(QStringLiteral("남긴 글"));
    admin->edCompanyName->setText(QStringLiteral("남긴 회사"));
    admin->close();
    // No event loop runs here, so a deleteLater() queued by close() would stay pending. Delivering
    // it now makes sure the window found again below truly survived its closing, not merely that
    // its deletion was late.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(admin->isVisible());
    w.item(QStringLiteral("N21"))->trigger();
    // The same pointer means the window was kept and shown again, not rebuilt with its texts
    // copied over.
    EXPECT_EQ(mossbank::findOpenWindow<TfrmAdminMng>(), admin);
    EXPECT_TRUE(admin->isVisible());
    EXPECT_EQ(admin->Ed_Keyword->text(), QStringLiteral("남긴 글"));
    EXPECT_EQ(admin->edCompanyName->text(), QStringLiteral("남긴 회사"));

    // "history edit" reaches the open sales-notes window, creating none.
    admin->openSalesNotes();
    // One such window is already open from the loop above, so a second one made here would raise
    // the count to 2.
    EXPECT_EQ(instances<TfrmYoungUpMng>(), 1);
}

} // namespace
