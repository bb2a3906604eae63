/*
 * Makes the tick boxes and text boxes of the book search under fixed object names and hands them
 * back through the caller's pointers, with the publisher box made only on request.
 */
#include "supply/book_filter_boxes.h"

#include "platform/widgets/form_fields.h"

#include <QCheckBox>
#include <QLineEdit>

namespace mossbank {

QCheckBox *filterCheck(QWidget *parent, const char *name, const QString &caption)
{
    return named<QCheckBox>(QString::fromLatin1(name), caption, parent);
}

void makeBookChecks(QWidget *parent, QCheckBox *&isbn, QCheckBox *&title, QCheckBox *&author, QCheckBox **pub)
{
    isbn = filterCheck(parent, "chkIsbn", QStringLiteral("ISBN"));
    title = filterCheck(parent, "chkTitle", QStringLiteral("서명"));
    author = filterCheck(parent, "chkAuthor", QStringLiteral("저자"));
    // A null `pub` means the window has no publisher filter, so no box is created for it.
    if (pub)
        *pub = filterCheck(parent, "chkPub", QStringLiteral("출판사"));
}

void makeBookEdits(QWidget *parent, QLineEdit *&isbn, QLineEdit *&title, QLineEdit *&author, QLineEdit **pub)
{
    isbn = lineEdit(parent, "edIsbn");
    title = lineEdit(parent, "edTitle");
    author = lineEdit(parent, "edAuthor");
    // Tested separately from the tick box: a caller wanting the pair passes a pointer to both
    // calls.
    if (pub)
        *pub = lineEdit(parent, "edPub");
}

} // namespace mossbank
