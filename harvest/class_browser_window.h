#pragma once
// "십진분류표 KDC /  DDC": walks the KDC and DDC class tables from the ten main classes down, or
// searches their captions, and copies a chosen class number to the clipboard. Reads only.
#include "harvest/model/class_table_store.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class TfrmKDCDDC : public QWidget {
    Q_OBJECT
public:
    explicit TfrmKDCDDC(QWidget *parent = nullptr);

    // The caption and the fixed main-class lists.
    static const QString kCaption;
    static QStringList kdcMainClasses();
    static QStringList ddcMainClasses();

    QTabWidget *PageControl1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr, *Memo2 = nullptr, *Memo3 = nullptr, *Memo4 = nullptr;
    QPlainTextEdit *Memo5 = nullptr, *Memo6 = nullptr, *Memo7 = nullptr, *Memo8 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr,
              *Edit6 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr,
                *Button5 = nullptr, *Button6 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A click in a list: the caret's line gives the code; the next list, if any, is filled.
    void memoClicked(QPlainTextEdit *memo);
    void keywordSearch(mossbank::ClassScheme scheme, QLineEdit *termBox, QPlainTextEdit *results);
    void copyValue(QLineEdit *valueBox);
    void pageChanged(int index);
    static void showLines(QPlainTextEdit *memo, const QStringList &lines);
    mossbank::ClassTableStore store() const;
};
