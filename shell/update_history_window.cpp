/*
 * Shows the change list in a text box that fills the dialog. The text comes from a resource built
 * into the program, so no file on disk is needed.
 */
#include "shell/update_history_window.h"

#include "platform/widgets/screen_fit.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TfrmUphistory::TfrmUphistory(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUphistory"));
    // Closing destroys the dialog, so it must be created with new, and no pointer to it may be
    // used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("업데이트 내역"));
    mossbank::resizeOnScreen(this, QSize(1582, 837));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    QFont font(QStringLiteral("NanumGothic"));
    font.setPixelSize(17);
    Memo1->setFont(font);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setPlainText(historyText());
    layout->addWidget(Memo1);
}

QString TfrmUphistory::historyText()
{
    QFile file(QStringLiteral(":/shell/update_history.txt"));
    // A resource that cannot be opened gives an empty list, not an error.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}
