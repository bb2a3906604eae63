#pragma once
// The updater's own way of showing a message box. Tests install a recording service; the real
// one shows a modal box. The text is kept as given (CR, CR LF); the box shows a CR as a line break.
#include <QString>

class QWidget;

namespace mossbank::updater {

class UpdateDialogs {
public:
    virtual ~UpdateDialogs() = default;
    virtual void message(QWidget *parent, const QString &text) = 0;
};

// The service in use; the real, modal one unless another was installed.
UpdateDialogs &updateDialogs();
// Installs another service (tests); nullptr restores the real one. Not owned.
void setUpdateDialogs(UpdateDialogs *service);

// The text as a box shows it: CR LF and bare CR become line breaks.
QString displayText(const QString &text);

class WidgetUpdateDialogs : public UpdateDialogs {
public:
    void message(QWidget *parent, const QString &text) override;
};

} // namespace mossbank::updater
