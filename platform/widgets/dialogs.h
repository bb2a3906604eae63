#pragma once
// The one way windows talk to the user through modal boxes: messages, questions, file and
// folder choosers, input boxes. Tests install a scripted service that answers in turn.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QWidget;

namespace mossbank {

enum class DialogKind { Message, Question, OpenFile, OpenFiles, SaveFile, Folder, Input, Modal };

class Dialogs {
public:
    using Button = QMessageBox::StandardButton;
    using Buttons = QMessageBox::StandardButtons;
    using Icon = QMessageBox::Icon;
    // The buttons and icons callers name, so that no window spells out the box class itself.
    static constexpr Button Yes = QMessageBox::Yes;
    static constexpr Button No = QMessageBox::No;
    static constexpr Button Ok = QMessageBox::Ok;
    static constexpr Button Cancel = QMessageBox::Cancel;
    static constexpr Button NoButton = QMessageBox::NoButton;
    static constexpr Icon NoIcon = QMessageBox::NoIcon;
    static constexpr Icon Information = QMessageBox::Information;
    static constexpr Icon Warning = QMessageBox::Warning;
    static constexpr Icon Critical = QMessageBox::Critical;
    static constexpr Icon Question = QMessageBox::Question;

    virtual ~Dialogs() = default;

    // A plain message box with an OK button.
    virtual void message(QWidget *parent, const QString &text, Icon icon = QMessageBox::Information,
                         const QString &caption = {}) = 0;
    // A question; returns the button chosen (Yes/No by default).
    virtual Button question(QWidget *parent, const QString &text,
                            Buttons buttons = QMessageBox::Yes | QMessageBox::No,
                            Button defaultButton = QMessageBox::NoButton, const QString &caption = {},
                            Icon icon = QMessageBox::Question) = 0;
    // File and folder choosers: an empty result means cancelled.
    virtual QString openFile(QWidget *parent, const QString &caption, const QString &dir,
                             const QString &filter) = 0;
    virtual QStringList openFiles(QWidget *parent, const QString &caption, const QString &dir,
                                  const QString &filter) = 0;
    virtual QString saveFile(QWidget *parent, const QString &caption, const QString &dir,
                             const QString &filter) = 0;
    virtual QString folder(QWidget *parent, const QString &caption, const QString &dir) = 0;
    // An input box; no value when cancelled.
    virtual std::optional<QString> input(QWidget *parent, const QString &caption, const QString &label,
                                         const QString &text = {}) = 0;
    // The system's default beep.
    virtual void beep();
    // Runs a modal dialog of ours (a preview, a properties box, a designer) and returns its result;
    // the real service exec()s it, a test's service hands it to the test's next step.
    virtual int runModal(QDialog &dialog);
};

// The service in use. Defaults to the real, modal one.
Dialogs &dialogs();
// Installs another service (tests); nullptr restores the real one. Not owned.
void setDialogs(Dialogs *service);

// The real service, with Qt's boxes.
class WidgetDialogs : public Dialogs {
public:
    void message(QWidget *parent, const QString &text, Icon icon, const QString &caption) override;
    Button question(QWidget *parent, const QString &text, Buttons buttons, Button defaultButton,
                    const QString &caption, Icon icon) override;
    QString openFile(QWidget *parent, const QString &caption, const QString &dir,
                     const QString &filter) override;
    QStringList openFiles(QWidget *parent, const QString &caption, const QString &dir,
                          const QString &filter) override;
    QString saveFile(QWidget *parent, const QString &caption, const QString &dir,
                     const QString &filter) override;
    QString folder(QWidget *parent, const QString &caption, const QString &dir) override;
    std::optional<QString> input(QWidget *parent, const QString &caption, const QString &label,
                                 const QString &text) override;
};

// Shorthands for the common cases.
inline void showMessage(const QString &text, QWidget *parent = nullptr)
{
    dialogs().message(parent, text);
}
inline bool askYesNo(const QString &text, QWidget *parent = nullptr)
{
    return dialogs().question(parent, text) == QMessageBox::Yes;
}

} // namespace mossbank
