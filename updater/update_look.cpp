/*
 * Sets the application-wide name, font and style sheet, and separately loads Qt's Korean texts
 * from the first folder that yields them.
 */
#include "updater/update_look.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace mossbank::updater {

namespace {
// Warm gold on dark brown.
const char *kAuricStyle = R"(
QWidget#BasicFrm { background: #2b2618; }
QWidget#BasicFrm QLabel { color: #f1d78a; }
QLineEdit#edWorkLB { background: #2b2618; color: #ffe9a8; border: none; }
QMessageBox { background: #2b2618; }
QMessageBox QLabel { color: #f1d78a; }
QPushButton { background: #5a4a22; color: #ffe9a8; border: 1px solid #c9a43c; padding: 3px 14px; }
QPushButton:disabled { background: #3a3322; color: #8c7d55; border: 1px dashed #6e5f35; }
)";
} // namespace

void applyUpdaterLook(QApplication &app)
{
    // The window system shows this name with the captions.
    QApplication::setApplicationName(QStringLiteral("Mossbank_AutoUpdate"));
    QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 9));
    app.setStyleSheet(QString::fromLatin1(kAuricStyle));
}

QTranslator *installQtTranslation(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    const QString folders[] = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                               QCoreApplication::applicationDirPath()};
    for (const QString &folder : folders) {
        // Given a locale, load also tries shorter names, so qtbase_ko.qm is found although the
        // locale is ko_KR. Qt's own translations folder comes before the program's folder, and a
        // file that loads but cannot be installed moves the search on as a missing one does.
        if (translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"),
                             QStringLiteral("_"), folder)
            && QCoreApplication::installTranslator(translator))
            return translator;
    }
    // The application is the parent, so without this a failed search would keep an unused
    // translator until exit.
    delete translator;
    return nullptr;
}

} // namespace mossbank::updater
