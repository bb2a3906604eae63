#pragma once
// Qt's own texts in Korean: the standard buttons of message boxes (예, 아니요, 확인, 취소) and the
// file and folder dialogs (열기, 찾는 위치), from Qt's translation qtbase_ko.qm (Debian package
// qt6-translations-l10n). The system's own captions are set by the windows and stay as they are.
class QCoreApplication;
class QString;
class QTranslator;

namespace mossbank {

// Installs the Korean translation of Qt's texts into `app` and returns it (owned by `app`), or
// nullptr when no qtbase_ko.qm is found (in Qt's translations folder, then the program's folder):
// the texts then stay English.
QTranslator *installQtTranslation(QCoreApplication &app);

} // namespace mossbank
