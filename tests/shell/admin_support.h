#pragma once
// Fixture of the administration window tests: a session on the test server with the
// administration tables emptied, and every window closed after each test.
#include "tests/support/scripted_dialogs.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"

namespace admintest {

using mossbank::test::closeAllWindows;

class AdminTest : public mossbank::test::SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        if (HasFatalFailure())
            return;
        clearTables({QStringLiteral("DLSMng"), QStringLiteral("MOSSBANK_USER"), QStringLiteral("MOSSBANK_USER_PRG"),
                     QStringLiteral("MOSSBANK_USER_HISTORY"), QStringLiteral("MOSSBANK_Req_User"),
                     QStringLiteral("USER_INFO_C")});
        login(QStringLiteral("office1"), QStringLiteral("9"));
    }
    void TearDown() override
    {
        closeAllWindows();
        SessionFixture::TearDown();
    }
    static void login(const QString &officeCode, const QString &level)
    {
        SessionFixture::login(officeCode, level, QStringLiteral("admin"), QStringLiteral("관리자"), QStringLiteral("본사"));
    }
    static mossbank::test::ScriptedDialogs &shown() { return mossbank::test::scriptedDialogs(); }
    static QStringList messages() { return mossbank::test::scriptedDialogs().messages(); }
};

} // namespace admintest
