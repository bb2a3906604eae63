#pragma once
// The tick box and text box pairs the book search windows open with ("ISBN", "서명", "저자" and,
// where a window has it, "출판사"), made with one set of names and captions. Tick boxes and text
// boxes are made by separate calls, each where the window makes the rest of its kind, so that
// tabbing keeps the window's order.
class QCheckBox;
class QLineEdit;
class QString;
class QWidget;

namespace mossbank {

// A tick box with its objectName and caption.
QCheckBox *filterCheck(QWidget *parent, const char *name, const QString &caption);

void makeBookChecks(QWidget *parent, QCheckBox *&isbn, QCheckBox *&title, QCheckBox *&author,
                    QCheckBox **pub = nullptr);
void makeBookEdits(QWidget *parent, QLineEdit *&isbn, QLineEdit *&title, QLineEdit *&author,
                   QLineEdit **pub = nullptr);

} // namespace mossbank
