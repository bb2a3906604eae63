// Runs one update pass on the folder given as the first argument, printing every message box
// text on a line of its own (CR and LF shown as \r and \n).
#include "updater/basic_form.h"
#include "updater/update_dialogs.h"
#include "updater/update_look.h"

#include <QApplication>
#include <cstdio>

namespace {
class PrintedDialogs : public mossbank::updater::UpdateDialogs {
public:
    void message(QWidget *, const QString &text) override
    {
        QString line = text;
        line.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    }
};
} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    mossbank::updater::applyUpdaterLook(app);
    if (argc < 2)
        return 2;
    PrintedDialogs dialogs;
    mossbank::updater::setUpdateDialogs(&dialogs);
    mossbank::updater::TBasicFrm form(QString::fromLocal8Bit(argv[1]));
    QObject::connect(&form, &mossbank::updater::TBasicFrm::finished, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    form.show();
    return app.exec();
}
