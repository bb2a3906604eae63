#pragma once
// "일괄변환 고정장": chosen leader and 008 positions of the ticked records of the list window's
// active page set to one code (FixedFieldBatch), with the index note following 008/31.
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace mossbank {
class Grid;
class MarcListPages;
class WindowBusy;
// The four pages' "일괄변환 고정장" buttons (AdvBatchNonFlexable0-3): each opens the window.
void wireFixedFieldButtons(MarcListPages &pages, const QObject *context);
} // namespace mossbank

class TfrmBatchNonFlexable : public QWidget {
    Q_OBJECT
public:
    explicit TfrmBatchNonFlexable(QWidget *parent = nullptr);

    static constexpr int kDesignedWidth = 900;
    static constexpr int kDesignedHeight = 560;

    // Fills the code list with the list of a target column (any other column: empty).
    void showCodes(int column);
    void run();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;

    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6, *CheckBox7, *CheckBox8;
    QGroupBox *groupKeys;
    mossbank::Grid *gridTarget, *gridCodes;
    QPushButton *btnConvert, *btnHelp, *btnCancel, *btnHelpClose;
    QWidget *pnlHelp;
    QPlainTextEdit *memoHelp;
    QLabel *pnlBusy;
    mossbank::WindowBusy *m_busy;
    int m_codesColumn = -1;
};
