#pragma once
// The main window's menu as data: every item with its objectName, caption, level and form
// visibility, and the gate that shows the first two levels by the company's level.
#include <QList>
#include <QString>
#include <optional>

namespace mossbank {

struct MainMenuItem {
    QString name;              // objectName; empty for a separator
    QString caption;
    QString parent;            // objectName of the menu holding it; empty on the menu bar
    std::optional<int> level;  // gate level; none below the second level
    bool hiddenInForm = false; // visibility as designed, before the gate
    bool isSeparator() const { return name.isEmpty(); }
};

// Every item and separator, in display order; a parent precedes its children.
const QList<MainMenuItem> &mainMenuItems();

// The visibility the gate gives a first- or second-level item; deeper items keep `hiddenInForm`.
bool menuItemVisible(const MainMenuItem &item, int adminLevel);

} // namespace mossbank
