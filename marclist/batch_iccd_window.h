#pragma once
// "일괄변환 추가/수정/복사/삭제": one field-level edit (BatchTagEdit) over the ticked records of
// the list window's active page, run through BatchRowRun.
#include "marclist/model/batch_edit_rules.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace mossbank {
class Grid;
class WindowBusy;
} // namespace mossbank

class TfrmBatchICCD : public QWidget {
    Q_OBJECT
public:
    explicit TfrmBatchICCD(QWidget *parent = nullptr);

    static constexpr int kDesignedWidth = 640;
    static constexpr int kDesignedHeight = 560;

    // The chosen mode (None before a choice).
    mossbank::BatchTagMode mode() const;
    void RadioClick(mossbank::BatchTagMode mode);
    void Button1Click();

private:
    mossbank::Grid *inputGrid(const QString &name);
    mossbank::BatchTagCells cellsOf(mossbank::Grid *grid) const;

    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4, *RadioButton5;
    QCheckBox *CheckBox1;
    mossbank::Grid *AdvColumnGrid1, *AdvColumnGrid2;
    QPlainTextEdit *Memo1;
    QPushButton *Button1, *Button2;
    QLabel *AdvPanel1;
    mossbank::WindowBusy *m_busy;
};
