/*
 * Builds the main window from the menu table, connects each entry to its action and shows or hides
 * entries by the user's level. The constructor runs once over the login state, so the login has to
 * be complete before the window is created. Menu building fills two lookups by name, one of
 * actions and one of menus, and the gate then works through them. A click runs a registered
 * opener, the exit entry or the outside program. Closing the window stops the outside program,
 * drops the shared connection and ends the application.
 */
#include "shell/main_window.h"

#include "platform/process.h"
#include "platform/program_files.h"
#include "platform/version_stamp.h"
#include "platform/widgets/application.h"
#include "platform/widgets/screen_fit.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "shell/main_menu.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>

namespace {
constexpr char kOutsideProgram[] = "MossbankZClient";
constexpr char kDefaultOutsideProgramPath[] = "/opt/mossbank/ShellNew/MossbankZClient";
} // namespace

// The order matters: the bar's font is set before the menu is built because buildMenu copies it,
// and the menu is built before the gate because applyGate looks its actions up. Title and gate are
// read from the login state only here, so a later change of that state does not reach an open
// window.
TfrmMain::TfrmMain(const mossbank::WindowOpeners &openers, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    auto *layout = new QVBoxLayout(client);
    Label1 = new QLabel(QStringLiteral("Mossbank MARC 및 검수관리"), client);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    big.setPixelSize(28);
    big.setBold(true);
    Label1->setFont(big);
    layout->addWidget(Label1);
    setCentralWidget(client);

    // The menu font of the whole bar and its menus.
    QFont menuFont(QStringLiteral("NanumGothic"), 10);
    menuBar()->setFont(menuFont);
    buildMenu(openers);

    const mossbank::LoginState &state = mossbank::loginState();
    setWindowTitle(QStringLiteral("Mossbank MARC Solution [사용처 : ") + state.OfficeDept +
                   QStringLiteral(" ] [사용자 : ") + state.UserName + QStringLiteral(" ][") +
                   GetFileVersionText(QString::fromLatin1(mossbank::kMainProgramFile)) + QStringLiteral("]"));
    applyGate(state.adminLevelNumber());

    // Client area 1590 x 109 below the menu bar, at 334, 18; pulled in on a smaller screen so the
    // right-hand menus stay in reach.
    mossbank::resizeOnScreen(this, QSize(1590, 109 + menuBar()->sizeHint().height()), QPoint(334, 18));
}

// One pass over the table creates everything. Visibility is set as designed first; applyGate
// corrects it afterwards for entries with a level.
void TfrmMain::buildMenu(const mossbank::WindowOpeners &openers)
{
    const QFont menuFont = menuBar()->font();
    for (const mossbank::MainMenuItem &spec : mossbank::mainMenuItems()) {
        const bool onBar = spec.parent.isEmpty();
        // A parent must already have been created when its child is reached, as the pointer is
        // used below without a test. Moving a child above its parent in the table breaks this.
        QMenu *parentMenu = onBar ? nullptr : m_menus.value(spec.parent);
        if (spec.isSeparator()) {
            QAction *sep = parentMenu->addSeparator();
            // Separators have no name and so no place in m_items; their level travels on the
            // action itself. An invalid QVariant marks a separator without a level, which
            // applyGate then leaves alone.
            sep->setProperty("gateLevel", spec.level ? QVariant(*spec.level) : QVariant());
            continue;
        }
        // The table has no submenu flag, so the whole list is searched for a row naming this one
        // as parent. N7 has such rows and becomes a menu; N41 has none and becomes a plain action
        // on the bar.
        const bool hasChildren = std::any_of(mossbank::mainMenuItems().begin(), mossbank::mainMenuItems().end(),
                                             [&](const mossbank::MainMenuItem &m) { return m.parent == spec.name; });
        QAction *action = nullptr;
        if (hasChildren) {
            QMenu *menu = onBar ? menuBar()->addMenu(spec.caption) : parentMenu->addMenu(spec.caption);
            menu->setObjectName(spec.name);
            menu->setFont(menuFont);
            m_menus.insert(spec.name, menu);
            // The action that stands for the submenu in its parent, so hiding it hides the whole
            // submenu and the gate can treat menus and plain entries alike.
            action = menu->menuAction();
        } else {
            action = onBar ? menuBar()->addAction(spec.caption) : parentMenu->addAction(spec.caption);
            // The two names handled by the window itself are tested first, so an opener registered
            // under either name would not be used.
            if (spec.name == QLatin1String("N39")) {
                connect(action, &QAction::triggered, this, &TfrmMain::N39Click);
            } else if (spec.name == QLatin1String("marcLC3")) {
                connect(action, &QAction::triggered, this, &TfrmMain::marcLC3Click);
            } else if (const mossbank::WindowOpeners::Opener opener = openers.find(spec.name)) {
                // The opener is captured by value, since the connection outlives this loop and the
                // caller's `openers`.
                connect(action, &QAction::triggered, this, [this, opener] { runOpener(opener); });
            } else {
                // Its window is not part of this build.
                action->setEnabled(false);
            }
        }
        action->setObjectName(spec.name);
        action->setVisible(!spec.hiddenInForm);
        m_items.insert(spec.name, action);
    }
}

// Can rely on m_items holding each named entry, because buildMenu filled it from the same table.
void TfrmMain::applyGate(int adminLevel)
{
    for (const mossbank::MainMenuItem &spec : mossbank::mainMenuItems()) {
        if (spec.isSeparator() || !spec.level)
            continue;
        m_items.value(spec.name)->setVisible(mossbank::menuItemVisible(spec, adminLevel));
    }
    // Separators of the first two levels follow the gate too.
    for (QMenu *menu : std::as_const(m_menus)) {
        // Only separators that carry a level are touched. The one under N46 has level 8, so it
        // shows at 9 and hides at 5, while those under N7 have no level and stay as built.
        for (QAction *a : menu->actions()) {
            const QVariant level = a->property("gateLevel");
            if (a->isSeparator() && level.isValid())
                a->setVisible(level.toInt() <= adminLevel);
        }
    }
}

// Qt does not support exceptions passing out of a slot into its event loop, so whatever the opener
// throws has to be stopped here.
void TfrmMain::runOpener(const mossbank::WindowOpeners::Opener &opener)
{
    // A window that fails to build is reported; the main window stays.
    try {
        opener();
    } catch (...) {
        mossbank::reportException(std::current_exception());
    }
}

// Disconnects before closing; closeEvent then finds no open connection and skips its own
// disconnect.
void TfrmMain::N39Click()
{
    if (DataModule2 && DataModule2->connected())
        DataModule2->disconnect();
    close();
}

QString TfrmMain::outsideProgramPath()
{
    // Read from the environment on each call, in the system's 8-bit encoding. An empty setting
    // counts the same as an absent one and gives the default path.
    const QByteArray configured = qgetenv("MOSSBANK_ZCLIENT");
    return configured.isEmpty() ? QString::fromLatin1(kDefaultOutsideProgramPath) : QString::fromLocal8Bit(configured);
}

void TfrmMain::marcLC3Click()
{
    // The program's own folder is passed along as the last argument, taken from the path in use,
    // so a configured path brings its own folder with it.
    const QString path = outsideProgramPath();
    // Not part of this system: started without waiting, nothing when it is missing.
    mossbank::startDetachedProgram(path, {}, QFileInfo(path).absolutePath());
}

// Gives one of three texts: the version, an error text when the file can't be opened, or an empty
// string when it opens but has no stamp. The title shows whichever it gets, so a missing stamp
// leaves empty brackets there.
QString TfrmMain::GetFileVersionText(const QString &fileName)
{
    const QString local = mossbank::localProgramName(fileName);
    const QString path = QDir::isAbsolutePath(local) ? local : mossbank::besideProgram(local);
    QFile file(path);
    // Cleared first so that a code left by an earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int code = errno;
        return QStringLiteral("GetFileVersionInfo failed: (%1) %2").arg(code).arg(QString::fromLocal8Bit(std::strerror(code)));
    }
    file.close();
    const std::optional<QString> stamp = mossbank::readVersionStamp(path);
    if (!stamp)
        return QString();
    const QStringList parts = stamp->split(QLatin1Char('.'));
    return QStringLiteral("v%1.%2.%3 build %4")
        .arg(parts.value(0).toInt())
        .arg(parts.value(1).toInt())
        .arg(parts.value(2).toInt())
        .arg(parts.value(3).toInt());
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Uses the same path rule as marcLC3Click, so the folder searched follows the MOSSBANK_ZCLIENT
    // setting.
    mossbank::KillProcess(QString::fromLatin1(kOutsideProgram), QFileInfo(outsideProgramPath()).absolutePath());
    if (DataModule2 && DataModule2->connected())
        DataModule2->disconnect();
    event->accept();
    // Quits explicitly, because other tool windows may still be open and would otherwise keep the
    // application running after its main window is gone.
    QCoreApplication::quit();
}
