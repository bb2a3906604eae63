#pragma once
// Panels that show one row of a list in boxes and read the boxes back: each box is tied to a
// column name once, so showing a row, emptying the panel and reading a value are one call each
// instead of a line per box in every window.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <utility>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QWidget;

namespace mossbank {

struct LineEditOptions {
    bool readOnly = false;
    int maxLength = 0; // 0: no limit
};

// Upper-cases whatever reaches a box, typed or pasted.
void makeUpperCase(QLineEdit *box);

// A line edit with its objectName: lineEdit(box, "edZip"), lineEdit(box, "edRegDate", {.readOnly = true}).
QLineEdit *lineEdit(QWidget *parent, const char *name, LineEditOptions options = {});

// Any widget with its objectName, made with the widget's own arguments:
// named<QPushButton>("btnSave", caption, parent).
template <class W, class... Args>
W *named(const QString &objectName, Args &&...args)
{
    auto *w = new W(std::forward<Args>(args)...);
    w->setObjectName(objectName);
    return w;
}

// A widget already made, given its objectName: named(new QCheckBox(caption, parent), "chkAll").
template <class W>
W *named(W *widget, const char *objectName)
{
    widget->setObjectName(QLatin1String(objectName));
    return widget;
}

// A push button with its objectName and caption.
QPushButton *button(QWidget *parent, const char *name, const QString &text);

// A date box with its calendar, on today, shown "yyyy-MM-dd".
QDateEdit *datePicker(QWidget *parent, const char *name);

class FormFields {
public:
    // Ties a box to a column: a QLineEdit, QLabel or QPlainTextEdit shows the text; a QComboBox
    // selects the item with exactly that text (none when no item has it).
    FormFields &add(const QString &column, QWidget *box);

    // Every tied box shows its column of `row`; a column the row lacks shows empty.
    void show(const QHash<QString, QString> &row) const;
    void clear() const { show({}); }

    // A box's value as the stores take it: the text trimmed, or a choice's current text as it is.
    // An untied column reads empty.
    QString text(const QString &column) const;

    QWidget *box(const QString &column) const;
    QStringList columns() const;

private:
    QList<QPair<QString, QWidget *>> m_fields;
};

} // namespace mossbank
