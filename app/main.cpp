// Mossbank_MARC: the entry registers the tool windows of every folder built into the program, then
// runs the start-up (hand-off to the updater, or login and main window).
#include "platform/program_files.h"
#include "platform/qt_translation.h"
#include "platform/widgets/application.h"
#include "platform/widgets/window_opener.h"
#include "shell/admin_windows.h"
#include "shell/entry.h"
#include "shell/portal/dls_work_window.h"
#include "shell/shell_windows.h"
#ifdef MOSSBANK_WITH_MARCLIST
#include "marclist/marclist_windows.h"
#endif
#ifdef MOSSBANK_WITH_EDITOR
#include "editor/editor_windows.h"
#endif
#ifdef MOSSBANK_WITH_HARVEST
#include "harvest/harvest_windows.h"
#endif
#ifdef MOSSBANK_WITH_CONVERSION
#include "conversion/conversion_windows.h"
#endif
#ifdef MOSSBANK_WITH_SUPPLY
#include "supply/supply_windows.h"
#endif

namespace {
// One line per folder: its windows' openers by menu item objectName. Items without one stay disabled.
void registerWindows(mossbank::WindowOpeners &openers)
{
    mossbank::registerShellWindows(openers);
    mossbank::registerAdminWindows(openers);
    mossbank::registerPortalWindows();
#ifdef MOSSBANK_WITH_MARCLIST
    mossbank::registerMarcListWindows(openers);
#endif
#ifdef MOSSBANK_WITH_EDITOR
    mossbank::registerEditorWindows(openers);
#endif
#ifdef MOSSBANK_WITH_HARVEST
    mossbank::registerHarvestWindows(openers);
#endif
#ifdef MOSSBANK_WITH_CONVERSION
    mossbank::registerConversionWindows(openers);
#endif
#ifdef MOSSBANK_WITH_SUPPLY
    mossbank::registerSupplyWindows(openers);
#endif
}
} // namespace

int main(int argc, char **argv)
{
    // The embedded browser shares its GL contexts: set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    mossbank::Application app(argc, argv);
    mossbank::installQtTranslation(app); // the standard buttons and file dialogs in Korean
    registerWindows(mossbank::windowOpeners());
    return mossbank::runEntry(app.arguments().mid(1), mossbank::programFolder());
}
