/*
 * Looks for Qt's Korean texts in two folders in turn and installs the first translation that
 * loads.
 */
#include "platform/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace mossbank {

QTranslator *installQtTranslation(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    const QString folders[] = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                               QCoreApplication::applicationDirPath()};
    for (const QString &folder : folders) {
        // QTranslator::load also tries shorter names, so qtbase_ko.qm is found although the locale
        // asks for ko_KR. A failed load leaves the translator usable for the next folder.
        if (translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"),
                             QStringLiteral("_"), folder)
            && QCoreApplication::installTranslator(translator))
            return translator;
    }
    delete translator;
    return nullptr;
}

} // namespace mossbank
