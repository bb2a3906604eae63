// MossbankUpdate_marc: brings the program folder up to date, then starts the main program.
#include "updater/basic_form.h"

#include <QApplication>
#include <QFont>

namespace {
// The updater's own look: warm gold on dark, as the main program's updater always had.
const char *kAuricStyle = R"(
QWidget#BasicFrm { background: #2b2618; }
QWidget#BasicFrm QLabel { color: #f1d78a; }
QLineEdit#edWorkLB { background: #2b2618; color: #ffe9a8; border: none; }
QMessageBox { background: #2b2618; }
QMessageBox QLabel { color: #f1d78a; }
QPushButton { background: #5a4a22; color: #ffe9a8; border: 1px solid #c9a43c; padding: 3px 14px; }
)";
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mossbank_AutoUpdate"));
    QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 9));
    app.setStyleSheet(QString::fromLatin1(kAuricStyle));

    mossbank::updater::TBasicFrm form;
    QObject::connect(&form, &mossbank::updater::TBasicFrm::finished, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    form.show();
    return app.exec();
}
