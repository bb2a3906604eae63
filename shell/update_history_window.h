#pragma once
// The list of the program's changes, newest first: shown once after an update and from the menu.
#include <QDialog>

class QPlainTextEdit;

class TfrmUphistory : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUphistory(QWidget *parent = nullptr);

    // Typing is allowed; nothing is saved.
    QPlainTextEdit *Memo1 = nullptr;

    // The change list as shipped.
    static QString historyText();
};
