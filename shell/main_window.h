#pragma once
// The main window: a wide, low bar whose level-gated menu opens every tool window.
#include "platform/widgets/window_opener.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // Builds the menu, the caption from the login state and the gate; items without an opener in
    // `openers` (other than those the window handles itself) are disabled.
    explicit TfrmMain(const mossbank::WindowOpeners &openers = mossbank::windowOpeners(),
                      QWidget *parent = nullptr);

    // The menu item (or submenu action) of that objectName.
    QAction *item(const QString &objectName) const { return m_items.value(objectName); }
    QLabel *Label1 = nullptr;

    // "Exit": disconnects and closes the window, which ends the run.
    void N39Click();
    // Starts the outside program (its path is the MOSSBANK_ZCLIENT setting); nothing when it is missing.
    void marcLC3Click();

    // "v1.0.3 build 7" from the version stamp of a program file beside this program.
    static QString GetFileVersionText(const QString &fileName);
    static QString outsideProgramPath();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu(const mossbank::WindowOpeners &openers);
    void applyGate(int adminLevel);
    void runOpener(const mossbank::WindowOpeners::Opener &opener);

    QHash<QString, QAction *> m_items;
    QHash<QString, QMenu *> m_menus;
};
