/*
 * Makes small named input widgets and keeps a list that ties column names to boxes.
 * FormFields::add() fills that list; show() writes a row of strings into the boxes and text()
 * reads one back, both trying the same four widget kinds that add() lets through. A new kind
 * therefore has to go into all three. The list holds plain pointers and does not own the boxes, so
 * they must outlive its use.
 */
#include "platform/widgets/form_fields.h"

#include <QComboBox>
#include <QLabel>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QValidator>
#include <stdexcept>

namespace mossbank {

namespace {
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // Changes the text in place and accepts whatever came in, so the box turns "ab1" into
        // "AB1" instead of refusing the keystroke.
        input = input.toUpper();
        return Acceptable;
    }
};
} // namespace

void makeUpperCase(QLineEdit *box)
{
    // setValidator() takes no ownership; with the box as parent, the validator is deleted along
    // with it.
    box->setValidator(new UpperCaseValidator(box));
}

QLineEdit *lineEdit(QWidget *parent, const char *name, LineEditOptions options)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(options.readOnly);
    // Zero or less leaves Qt's own limit of 32767 characters.
    if (options.maxLength > 0)
        e->setMaxLength(options.maxLength);
    return e;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *d = new QDateEdit(QDate::currentDate(), parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

FormFields &FormFields::add(const QString &column, QWidget *box)
{
    // A kind of box the panel cannot fill is a mistake in the window, found when it is built.
    if (!qobject_cast<QLineEdit *>(box) && !qobject_cast<QLabel *>(box) && !qobject_cast<QPlainTextEdit *>(box) &&
        !qobject_cast<QComboBox *>(box))
        throw std::invalid_argument("FormFields: no way to show column " + column.toStdString());
    // A column may be tied twice: show() then fills both boxes, while box() and text() use the one
    // added first.
    m_fields.append({column, box});
    return *this;
}

void FormFields::show(const QHash<QString, QString> &row) const
{
    for (const auto &[column, box] : m_fields) {
        const QString value = row.value(column);
        if (auto *e = qobject_cast<QLineEdit *>(box))
            e->setText(value);
        else if (auto *l = qobject_cast<QLabel *>(box))
            l->setText(value);
        else if (auto *m = qobject_cast<QPlainTextEdit *>(box))
            m->setPlainText(value);
        else if (auto *c = qobject_cast<QComboBox *>(box))
            c->setCurrentIndex(c->findText(value, Qt::MatchExactly));
    }
}

QString FormFields::text(const QString &column) const
{
    QWidget *b = box(column);
    if (auto *e = qobject_cast<QLineEdit *>(b))
        return e->text().trimmed();
    if (auto *l = qobject_cast<QLabel *>(b))
        return l->text().trimmed();
    if (auto *m = qobject_cast<QPlainTextEdit *>(b))
        return m->toPlainText().trimmed();
    if (auto *c = qobject_cast<QComboBox *>(b))
        return c->currentText();
    return {};
}

QWidget *FormFields::box(const QString &column) const
{
    for (const auto &[name, b] : m_fields) {
        if (name == column)
            return b;
    }
    return nullptr;
}

QStringList FormFields::columns() const
{
    QStringList out;
    for (const auto &field : m_fields)
        out << field.first;
    return out;
}

} // namespace mossbank
