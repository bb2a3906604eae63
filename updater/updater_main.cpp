// MossbankUpdate_marc: brings the program folder up to date, then starts the main program.
#include "updater/basic_form.h"
#include "updater/update_look.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    mossbank::updater::applyUpdaterLook(app);
    mossbank::updater::installQtTranslation(app);

    mossbank::updater::TBasicFrm form;
    QObject::connect(&form, &mossbank::updater::TBasicFrm::finished, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    form.show();
    return app.exec();
}
