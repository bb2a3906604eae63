#pragma once
// "Marc 추출 / 업데이트": a list of ISBNs searched in the ticked library catalogues; one record per
// ISBN found is listed with its MARC text, the ISBNs no catalogue delivered go to a second list.
// Ticked records are saved as a MARC exchange file, the list as a workbook, the not-found list as
// text. The search runs in TGet_MARCHtml_Thread (get_marc_thread.h) on the UI thread; while it
// runs the buttons, the lists, the catalogue boxes, the page switch and the grid's sorting wait.
#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace mossbank {
class Grid;
class MarcRadioGroup;
class WindowBusy;
} // namespace mossbank

class TGet_MARCHtml_Thread;

class TfrmGetMarc : public QWidget {
    Q_OBJECT
public:
    explicit TfrmGetMarc(QWidget *parent = nullptr);

    // "MARC 검색": the start checks, then the search.
    void BtnMarcSearchClick();
    // "미검색목록저장", "마크다운로드", "목록엑셀다운".
    void BtnSaveNotFoundClick();
    void BtnMarcDownClick();
    void BtnExcelDownClick();

    bool isSearching() const;
    // The lines of a memo as the counters count them: a final line break adds no line.
    static QStringList memoLines(const QPlainTextEdit *memo);

    // What the search reads and writes.
    mossbank::Grid *AdvColumnGrid1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QPlainTextEdit *Memo5 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label14 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label6 = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QList<QCheckBox *> targetBoxes; // in the order the catalogues are tried
    mossbank::MarcRadioGroup *RadioGroup3 = nullptr;
    // Called at every stop check inside a catalogue attempt, just before it (a test acts there as a
    // click comes between two steps of a long page).
    std::function<void()> attemptStepHook;
    QPushButton *BtnMarcSearch = nullptr;
    QPushButton *BtnSaveNotFound = nullptr;
    QPushButton *BtnMarcDown = nullptr;
    QPushButton *BtnExcelDown = nullptr;

private:
    void pageChanged(int index);
    void setInputsEnabled(bool on);

    mossbank::WindowBusy *m_busy = nullptr;
    TGet_MARCHtml_Thread *m_search = nullptr;
};
