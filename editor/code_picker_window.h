#pragma once
// The code pickers of the editors' fixed-field panel: one small window per leader and 008 position
// listing its KORMARC codes. A double-click on a row writes the row's code into the same box of the
// editor that opened the picker (looked up when the choice is made, so a closed editor gets
// nothing) and closes the picker. One table-driven class; each kind is an empty subclass, so that
// the openers find an open picker of a kind by its class.
#include "core/kormarc_code_tables.h"

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace mossbank {

class Grid;

class TCodePicker : public QWidget {
    Q_OBJECT
public:
    KormarcPosition position() const { return m_position; }
    // The box of the editor the code goes to ("Edit10", ...).
    QString targetBox() const;
    // The form name of the calling editor, "frmNewMarc" or "frmMakeMarc" (Label1's text).
    QString caller() const;
    void setCaller(const QString &formName);
    Grid *grid() const { return m_grid; }
    // Writes the current row's code into the caller's box, then closes.
    void choose();

protected:
    explicit TCodePicker(KormarcPosition position);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KormarcPosition m_position;
    Grid *m_grid = nullptr;
    QLabel *m_caller = nullptr;
};

// One class per kind.
class TForm36 : public TCodePicker {
    Q_OBJECT
public:
    TForm36() : TCodePicker(KormarcPosition::Leader05) {}
};

class TForm35 : public TCodePicker {
    Q_OBJECT
public:
    TForm35() : TCodePicker(KormarcPosition::Leader06) {}
};

class TForm37 : public TCodePicker {
    Q_OBJECT
public:
    TForm37() : TCodePicker(KormarcPosition::Leader07) {}
};

class TForm38 : public TCodePicker {
    Q_OBJECT
public:
    TForm38() : TCodePicker(KormarcPosition::Leader17) {}
};

class TForm39 : public TCodePicker {
    Q_OBJECT
public:
    TForm39() : TCodePicker(KormarcPosition::Leader18) {}
};

class TForm40 : public TCodePicker {
    Q_OBJECT
public:
    TForm40() : TCodePicker(KormarcPosition::Leader19) {}
};

class TForm41 : public TCodePicker {
    Q_OBJECT
public:
    TForm41() : TCodePicker(KormarcPosition::F008_06) {}
};

class TForm42 : public TCodePicker {
    Q_OBJECT
public:
    TForm42() : TCodePicker(KormarcPosition::F008_15) {}
};

class TForm43 : public TCodePicker {
    Q_OBJECT
public:
    TForm43() : TCodePicker(KormarcPosition::F008_18) {}
};

class TForm44 : public TCodePicker {
    Q_OBJECT
public:
    TForm44() : TCodePicker(KormarcPosition::F008_22) {}
};

class TForm45 : public TCodePicker {
    Q_OBJECT
public:
    TForm45() : TCodePicker(KormarcPosition::F008_23) {}
};

class TForm46 : public TCodePicker {
    Q_OBJECT
public:
    TForm46() : TCodePicker(KormarcPosition::F008_24) {}
};

class TForm47 : public TCodePicker {
    Q_OBJECT
public:
    TForm47() : TCodePicker(KormarcPosition::F008_26) {}
};

class TForm48 : public TCodePicker {
    Q_OBJECT
public:
    TForm48() : TCodePicker(KormarcPosition::F008_28) {}
};

class TForm49 : public TCodePicker {
    Q_OBJECT
public:
    TForm49() : TCodePicker(KormarcPosition::F008_29) {}
};

class TForm50 : public TCodePicker {
    Q_OBJECT
public:
    TForm50() : TCodePicker(KormarcPosition::F008_30) {}
};

class TForm52 : public TCodePicker {
    Q_OBJECT
public:
    TForm52() : TCodePicker(KormarcPosition::F008_31) {}
};

class TForm53 : public TCodePicker {
    Q_OBJECT
public:
    TForm53() : TCodePicker(KormarcPosition::F008_32) {}
};

class TForm54 : public TCodePicker {
    Q_OBJECT
public:
    TForm54() : TCodePicker(KormarcPosition::F008_33) {}
};

class TForm55 : public TCodePicker {
    Q_OBJECT
public:
    TForm55() : TCodePicker(KormarcPosition::F008_34) {}
};

class TForm56 : public TCodePicker {
    Q_OBJECT
public:
    TForm56() : TCodePicker(KormarcPosition::F008_35) {}
};

class TForm57 : public TCodePicker {
    Q_OBJECT
public:
    TForm57() : TCodePicker(KormarcPosition::F008_38) {}
};

// Opens (or raises) the picker of an editor's box for the editor named `callerForm`; the picker
// opens just below `box`. False for a box without a picker.
bool openCodePicker(const QString &boxName, const QString &callerForm, QWidget *box);

// The boxes that have a picker, in panel order.
QStringList codePickerBoxes();

} // namespace mossbank
