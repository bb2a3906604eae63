/*
 * Puts message boxes, questions, file choosers and text prompts behind one replaceable service.
 * dialogs() returns the object given to setDialogs(), or a shared widget implementation while none
 * is set. The widget methods block in a modal Qt dialog until the user answers, then turn the
 * outcome into a plain return value. The current service is a bare pointer without a lock, so set
 * and use it on the UI thread.
 */
#include "platform/widgets/dialogs.h"

#include <QDialog>

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>

namespace mossbank {

namespace {
WidgetDialogs &realDialogs()
{
    static WidgetDialogs real;
    return real;
}
// Borrowed, not owned: the object must outlive its use here, and setting nullptr brings the widget
// dialogs back.
Dialogs *current = nullptr;

QString captionOr(const QString &caption)
{
    return caption.isEmpty() ? QApplication::applicationName() : caption;
}
} // namespace

Dialogs &dialogs()
{
    return current ? *current : realDialogs();
}

void setDialogs(Dialogs *service)
{
    current = service;
}

int Dialogs::runModal(QDialog &dialog)
{
    return dialog.exec();
}

void Dialogs::beep()
{
    QApplication::beep();
}

void WidgetDialogs::message(QWidget *parent, const QString &text, Icon icon, const QString &caption)
{
    QMessageBox box(icon, captionOr(caption), text, QMessageBox::Ok, parent);
    box.exec();
}

Dialogs::Button WidgetDialogs::question(QWidget *parent, const QString &text, Buttons buttons,
                                        Button defaultButton, const QString &caption, Icon icon)
{
    QMessageBox box(icon, captionOr(caption), text, buttons, parent);
    // With NoButton the choice of default is left to QMessageBox.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // Closing the box also gives a button: Escape on Yes and No returns No.
    return static_cast<Button>(box.exec());
}

QString WidgetDialogs::openFile(QWidget *parent, const QString &caption, const QString &dir,
                                const QString &filter)
{
    // Cancelling gives an empty string.
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QStringList WidgetDialogs::openFiles(QWidget *parent, const QString &caption, const QString &dir,
                                     const QString &filter)
{
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
}

QString WidgetDialogs::saveFile(QWidget *parent, const QString &caption, const QString &dir,
                                const QString &filter)
{
    // Overwrites are confirmed by the windows themselves, in their own words.
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString WidgetDialogs::folder(QWidget *parent, const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

std::optional<QString> WidgetDialogs::input(QWidget *parent, const QString &caption, const QString &label,
                                            const QString &text)
{
    bool ok = false;
    const QString value = QInputDialog::getText(parent, captionOr(caption), label, QLineEdit::Normal, text, &ok);
    // Cancel must differ from an empty answer: OK on an empty field returns "", Cancel returns no
    // value.
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace mossbank
