#pragma once
// "청구기호/표지라벨출력": collects records from an exchange file or from the office's work lists
// and joint-work projects into the label grid, and prints cover (barcode) and call-number labels
// of the grid through the label engine. One instance.
#include "marclist/files/marc_file_reader.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mossbank {
class Grid;
class MarcRadioGroup;
class WindowBusy;
} // namespace mossbank

class TfrmCallNumPrint : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCallNumPrint(QWidget *parent = nullptr);
    ~TfrmCallNumPrint() override;

    // "파일탐색": file dialog, question, then the load.
    void btnFileOpenClick();
    // Reads `path` into the grid (after the question).
    void LoadFile(const QString &path);
    // "Search" over the chosen store.
    void btnSearchClick();
    // Fills the running designer's label table from the grid; false after one of its messages.
    bool FillLabelTable();
    // The two print buttons and the two settings buttons, on their template.
    void PrintPreview(const QString &templateFile);
    void PrintSetup(const QString &templateFile);

    bool isReading() const;

private:
    mossbank::MarcRadioGroup *rgDbSource = nullptr;
    QDateEdit *dtpFrom = nullptr;
    QDateEdit *dtpTo = nullptr;
    QLineEdit *edtListName = nullptr;
    QPushButton *btnSearch = nullptr;
    QCheckBox *CB_UTF8 = nullptr;
    QPushButton *btnFileOpen = nullptr;
    QLineEdit *edtLibraryName = nullptr;
    QPushButton *btnFrontPreview = nullptr;
    QPushButton *btnBackPreview = nullptr;
    QPushButton *btnFrontSetup = nullptr;
    QPushButton *btnBackSetup = nullptr;
    mossbank::Grid *LabelGrid = nullptr;
    QLabel *lblFound = nullptr;
    QLabel *lblTotal = nullptr;
    QLabel *pnlProgress = nullptr;
    mossbank::WindowBusy *m_busy = nullptr;
    mossbank::LoadedMarcFile m_loaded;
};

// The open instance, nullptr when none.
extern TfrmCallNumPrint *frmCallNumPrint;
