// The main of every test program: an offscreen QApplication, a private runtime folder, the test
// database's settings in the environment, and the scripted dialogs service.
#include "tests/support/scripted_dialogs.h"
#include "platform/widgets/application.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace mossbank::test {

// Made on first use and shared by main, the listener and the fixtures, so the answers a test
// queues are the ones the installed service hands out.
ScriptedDialogs &scriptedDialogs()
{
    static ScriptedDialogs service;
    return service;
}

namespace {
class ResetDialogs : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { scriptedDialogs().reset(); }
    // Two answers queued for one dialog leave 1 pending and fail the test. End events reach
    // listeners in reverse order, so this appended one adds its failure before the default printer
    // reports the test's result.
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        if (scriptedDialogs().pendingAnswers() > 0)
            ADD_FAILURE() << scriptedDialogs().pendingAnswers() << " scripted dialog answer(s) never used";
    }
};

void loadDatabaseSettings()
{
#ifdef MOSSBANK_TEST_DB_SETTINGS
    const QString path = QStringLiteral(MOSSBANK_TEST_DB_SETTINGS);
    // Without the file the environment stays as it was. With it, all five variables are
    // overwritten, a missing key giving an empty value.
    if (!QFile::exists(path))
        return;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("database"));
    const struct { const char *env; const char *key; } keys[] = {
        {"MOSSBANK_DB_HOST", "host"}, {"MOSSBANK_DB_PORT", "port"}, {"MOSSBANK_DB_NAME", "name"},
        {"MOSSBANK_DB_USER", "user"}, {"MOSSBANK_DB_PASSWORD", "password"}};
    for (const auto &k : keys)
        qputenv(k.env, ini.value(QString::fromLatin1(k.key)).toString().toUtf8());
#endif
}
} // namespace
} // namespace mossbank::test

int main(int argc, char **argv)
{
    // A program may name its own offscreen screens ("offscreen:configfile=..."): that stays.
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen:")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives until main returns, so the folder outlasts the application, which is declared later
    // and destroyed earlier. The environment is set before the application is constructed, since
    // Qt reads the platform name then.
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    mossbank::test::loadDatabaseSettings();

    ::testing::InitGoogleTest(&argc, argv);
    mossbank::Application app(argc, argv);
    mossbank::setDialogs(&mossbank::test::scriptedDialogs());
    ::testing::UnitTest::GetInstance()->listeners().Append(new mossbank::test::ResetDialogs);
    const int rc = RUN_ALL_TESTS();
    // Takes the service out while it still exists; the static object is destroyed only after main
    // has returned.
    mossbank::setDialogs(nullptr);
    return rc;
}
