#pragma once
// The updater's look: its application name, font and style sheet.
class QApplication;
class QTranslator;

namespace mossbank::updater {

void applyUpdaterLook(QApplication &app);

// Qt's own texts (the box's 확인 button) in Korean from Qt's qtbase_ko.qm; returns the installed
// translation (owned by `app`), or nullptr when the file is missing and the texts stay English.
QTranslator *installQtTranslation(QApplication &app);

} // namespace mossbank::updater
