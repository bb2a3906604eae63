#pragma once
// Fixture of the administration window tests: the test server, the data module on it, a login
// state, and every window closed after each test.
#include "session/data_module.h"
#include "session/login_state.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace admintest {

inline void closeAllWindows()
{
    // Deleting one window may delete others of the list (its own pop-ups): hold guarded pointers.
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->parentWidget())
            windows.append(w);
    }
    for (const QPointer<QWidget> &w : windows)
        delete w.data();
}

class AdminTest : public mossbank::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        clearTables({QStringLiteral("DLSMng"), QStringLiteral("MOSSBANK_USER"), QStringLiteral("MOSSBANK_USER_PRG"),
                     QStringLiteral("MOSSBANK_USER_HISTORY"), QStringLiteral("MOSSBANK_Req_User"),
                     QStringLiteral("USER_INFO_C")});
        login(QStringLiteral("office1"), QStringLiteral("9"));
        module = std::make_unique<TDataModule2>();
    }
    void TearDown() override
    {
        closeAllWindows();
        module.reset();
        mossbank::loginState() = mossbank::LoginState();
        DatabaseTest::TearDown();
    }
    static void login(const QString &officeCode, const QString &level)
    {
        mossbank::LoginState s;
        s.LoginOK = true;
        s.UserID = QStringLiteral("admin");
        s.AdminLevel = level;
        s.UserName = QStringLiteral("관리자");
        s.OfficeCode = officeCode;
        s.OfficeDept = QStringLiteral("본사");
        mossbank::loginState() = s;
    }
    static mossbank::test::ScriptedDialogs &shown() { return mossbank::test::scriptedDialogs(); }
    static QStringList messages() { return mossbank::test::scriptedDialogs().messages(); }

    std::unique_ptr<TDataModule2> module;
};

} // namespace admintest
