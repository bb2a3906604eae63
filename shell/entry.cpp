/*
 * Decides from the first argument whether this process runs the program or only starts the updater
 * and ends. A normal run sets the look, creates the data module, asks for the login and then
 * enters the event loop behind the main window. The data module must outlive every window that
 * uses its connection, which fixes the order of creation and teardown.
 */
#include "shell/entry.h"

#include "platform/process.h"
#include "platform/program_files.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "session/data_module.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell/update_history_window.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <memory>

namespace mossbank {

LaunchKind launchKind(const QStringList &arguments)
{
    // value(0) yields an empty text when there are no arguments, where indexing would be out of
    // range.
    const QString first = arguments.value(0);
    if (first == QLatin1String(MOSSBANK_LAUNCH_TOKEN))
        return LaunchKind::Normal;
    if (first == QLatin1String(MOSSBANK_UPDATED_LAUNCH_TOKEN))
        return LaunchKind::Updated;
    return LaunchKind::HandOff;
}

bool handOffToUpdater(const QString &programFolder)
{
    QString folder = programFolder;
    // Folders given as /opt/app and /opt/app/ both lead to the same updater path.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString updater = folder + QLatin1String(kUpdaterProgramFile);
    // A file that is there but cannot be started is as good as missing: say so.
    if (QFileInfo(updater).isFile() && startDetachedProgram(updater, {}, folder))
        return true;
    dialogs().message(nullptr, updater + QStringLiteral("응용 프로그램을 찾을수가 없습니다."));
    return false;
}

void applyLook()
{
    QApplication::setApplicationName(QLatin1String(kProductName));
    QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 9));
    QFile sheet(QStringLiteral(":/shell/cyan_dusk.qss"));
    if (!sheet.open(QIODevice::ReadOnly)) {
        dialogs().message(nullptr, QStringLiteral("화면 스타일(Cyan Dusk)을 불러올 수 없습니다: ") + sheet.errorString(),
                          mossbank::Dialogs::Warning);
        // The application name and font set above stay in force without the sheet.
        return;
    }
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

namespace {
// Tool windows have no parent; they go before the data module whose connection they use.
void closeToolWindows()
{
    mossbank::deleteTopLevelWindows();
}
} // namespace

int runEntry(const QStringList &arguments, const QString &programFolder)
{
    const LaunchKind kind = launchKind(arguments);
    // Handled before any window or data module exists; the exit code is 0 if the updater started
    // and 1 if not.
    if (kind == LaunchKind::HandOff)
        return handOffToUpdater(programFolder) ? 0 : 1;

    applyLook();
    // Owned by this function, so it is destroyed on return, after closeToolWindows has run on
    // either path below.
    auto dataModule = std::make_unique<TDataModule2>();

    int result = 0;
    {
        // Its creation swaps in the staged files of the working folder.
        auto login = std::make_unique<TLogin>();
        // Blocks until the dialog ends; the inner scope then destroys it before the main window is
        // created.
        result = login->exec();
    }
    // Giving up the login is a regular end, hence exit code 0.
    if (result != QDialog::Accepted) {
        closeToolWindows();
        return 0;
    }

    QPointer<TfrmMain> mainWindow = new TfrmMain(windowOpeners());
    if (kind == LaunchKind::Updated) {
        QPointer<TfrmUphistory> history = new TfrmUphistory();
        history->exec();
        delete history.data(); // frees itself on close; gone now
    }
    mainWindow->show();
    const int rc = QApplication::exec();
    closeToolWindows();
    return rc;
}

} // namespace mossbank
