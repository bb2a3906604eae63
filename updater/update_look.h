#pragma once
// The updater's look: its application name, font and style sheet.
class QApplication;

namespace mossbank::updater {

void applyUpdaterLook(QApplication &app);

} // namespace mossbank::updater
