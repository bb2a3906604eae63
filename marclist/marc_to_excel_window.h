#pragma once
// "MARC To Excel": reads a MARC exchange file into the MARC list sheet (one row per record,
// seventeen columns of selected fields) and saves the sheet as a workbook. Touches no database.
#include "marclist/files/marc_file_reader.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mossbank {
class Grid;
class MarcRadioGroup;
class WindowBusy;
} // namespace mossbank

class TfrmMarcToExcel : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMarcToExcel(QWidget *parent = nullptr);

    // "MARC 불러오기": the open dialog, then the load. A cancelled dialog does nothing.
    void LoadButtonClick();
    // The load of the file in the path box.
    void LoadFile(const QString &path);
    // Walks the loaded records into the grid; releases the loaded data at its end.
    void MarcParcing();
    // "Excel 저장".
    void SaveButtonClick();

    bool isParsing() const;

private:

    mossbank::Grid *MarcGrid = nullptr;
    mossbank::MarcRadioGroup *FileTypeGroup = nullptr;
    QLineEdit *PathEdit = nullptr;
    QPushButton *LoadButton = nullptr;
    QPushButton *SaveButton = nullptr;
    QLabel *StatusLabel = nullptr;
    QLabel *CountLabel = nullptr;
    QLabel *ProgressLabel = nullptr;
    QLabel *ParsingPanel = nullptr;

    mossbank::LoadedMarcFile m_loaded;
    mossbank::WindowBusy *m_busy = nullptr; // the buttons off and a close held back while parsing
};
