#pragma once
// "일괄변환 - 띄어쓰기, 점 추가/삭제": six spacing and punctuation runs (BatchSpacingEdit), each with
// its own "변환" button, over the ticked records of the list window's active page.
#include "marclist/model/batch_edit_rules.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mossbank {
class WindowBusy;
}

class TfrmBatchSpaceCommaInsertDel : public QWidget {
    Q_OBJECT
public:
    explicit TfrmBatchSpaceCommaInsertDel(QWidget *parent = nullptr);

    static constexpr int kDesignedWidth = 697;
    static constexpr int kDesignedHeight = 567;

    // The options the group of a run shows now.
    mossbank::BatchSpacingOptions options(mossbank::BatchSpacingRun run) const;
    void runGroup(mossbank::BatchSpacingRun run);

private:
    QGroupBox *group(const QString &title, const QStringList &help, QPushButton *&button, const char *buttonName,
                     mossbank::BatchSpacingRun run, QWidget *controls);
    QCheckBox *checkBox(const QString &caption, const char *name);
    QRadioButton *radio(const QString &caption, const char *name);

    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *ckDelPage, *ckDelSize;
    QComboBox *ComboBox1;
    QLineEdit *Edit1;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4, *RadioButton5, *RadioButton6;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5, *Button6, *Button7;
    QLabel *AdvPanel1;
    mossbank::WindowBusy *m_busy;
};
