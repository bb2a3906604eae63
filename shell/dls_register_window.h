#pragma once
// The school register of the user's company: schools whose library program is DLS, with their
// portal id and password, and the button that logs the chosen school into the portal.
#include "shell/dls_store.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mossbank {
class Grid;
}

class TfrmDlsMng : public QWidget {
    Q_OBJECT
public:
    explicit TfrmDlsMng(QWidget *parent = nullptr);

    // Grid columns.
    enum Col { colNo, colSchool, colTel, colDamdangja, colDamdangTel, colKyuljae, colYonggi, colTirabel,
               colGauraegubun, colUseProgram, colJiyuek, colDlsId, colDlsPass, colIdx, colCount };

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr,
              *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr, *Edit9 = nullptr, *Edit10 = nullptr,
              *Edit11 = nullptr, *Edit12 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr, *ComboBox3 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr, *Button5 = nullptr;
    mossbank::Grid *AdvColumnGrid1 = nullptr;

    void Button5Click(); // list
    void Button1Click(); // add
    void Button2Click(); // update
    void Button3Click(); // delete
    void Button4Click(); // portal window
    void AdvColumnGrid1DblClick();

    // The boxes as a school (texts trimmed, remarks as typed); the failure text when a choice box
    // has no selection.
    std::optional<mossbank::DlsSchool> schoolFromBoxes(QString *failure) const;

    static inline const QString kEmpty = QStringLiteral("검색결과가 없습니다. ");
    static inline const QString kCancelled = QStringLiteral("사용자가 취소를 했습니다.");
    static inline const QString kNoRow = QStringLiteral("해당 자료가 없습니다.");
    static QString failureText(const QString &inner) { return QStringLiteral("처리실패.\n\n") + inner; }

private:
    mossbank::DlsStore store();
    void showSchool(const std::optional<mossbank::DlsSchool> &school);
    // idx of the current list row, or nothing.
    std::optional<qint64> currentIdx() const;
    // After a write matched nothing: the school as stored now into the boxes and its list row, or
    // the report that it is gone.
    void showStoredAfterMiss(qint64 idx, const std::optional<mossbank::DlsSchool> &now, const QString &changedText);
    // The school as stored, into the list row of that idx and as last seen.
    void rememberStored(qint64 idx, const mossbank::DlsSchool &stored);

    // The schools as last read (list, double-click, save), by idx: what a write expects to find stored.
    QHash<qint64, mossbank::DlsSchool> m_seen;
    // The school the boxes were filled from, as read or as last written here: "수정" writes that
    // school, whichever list row is current meanwhile.
    std::optional<mossbank::DlsSchool> m_shown;
};
