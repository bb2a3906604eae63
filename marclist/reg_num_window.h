#pragma once
// "등록번호, 수서번호, 가격정보, 별치기호 자동 삽입": reads a registration-number sheet and merges
// it (RegNoMerge) into the records of matching ISBN on the list window's active page, through
// BatchRowRun; nothing reaches the store.
#include "marclist/model/reg_no_merge.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace mossbank {
class Grid;
class MarcListPages;
class WindowBusy;
// Hangs the window's opener on the four pages' registration-number buttons.
void wireRegNumButtons(MarcListPages &pages, const QObject *context);
} // namespace mossbank

class TfrmRegNumIns : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRegNumIns(QWidget *parent = nullptr);

    static constexpr int kDesignedWidth = 900;
    static constexpr int kDesignedHeight = 600;

    void Button1Click(); // read the sheet
    void Button2Click(); // merge
    mossbank::RegNoSettings settings() const;

private:
    struct FieldBoxes {
        QLineEdit *tag;
        QComboBox *ind1, *ind2;
        QLineEdit *code;
    };
    FieldBoxes fieldRow(class QGridLayout *grid, int row, const QString &caption, const QString &prefix,
                        const QString &code);
    std::vector<mossbank::RegNoSheetLine> sheetLines() const;

    mossbank::Grid *SheetGrid;
    FieldBoxes m_reg, m_acq, m_shelf;
    QPushButton *Button1, *Button2;
    QLabel *lblTotal, *lblMissing, *AdvPanel1;
    QProgressBar *ProgressBar1;
    mossbank::WindowBusy *m_busy;
};
