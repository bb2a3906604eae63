/*
 * Sends messages through one replaceable pointer, falling back to a modal box that shows its text
 * with normalised line breaks.
 */
#include "updater/update_dialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace mossbank::updater {

namespace {
UpdateDialogs *current = nullptr;
} // namespace

UpdateDialogs &updateDialogs()
{
    static WidgetUpdateDialogs real;
    return current ? *current : real;
}

void setUpdateDialogs(UpdateDialogs *service)
{
    current = service;
}

QString displayText(const QString &text)
{
    QString out = text;
    // CR LF has to go first: were bare CR replaced before it, "a\r\nb" would become "a\n\nb", with
    // an empty line between.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

void WidgetUpdateDialogs::message(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(), displayText(text),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("UpdateMessageBox"));
    box.exec();
}

} // namespace mossbank::updater
