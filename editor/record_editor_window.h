#pragma once
// The record editor: the leader and 008 in a panel of small boxes, every other field one line of
// display text in the record memo. New mode (TfrmNewMarc) starts from a template and stores the
// record in MARCTEXT by its ISBN; edit mode (TfrmMakeMarc) loads the current row of the MARC list
// window's active page and saves back into that row and its stored record.
#include "editor/model/record_text.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mossbank {

class DdcLcPanel;

class TMarcEditor : public QWidget {
    Q_OBJECT
public:
    enum class Mode { New, Edit };

    QPlainTextEdit *recordMemo() const { return m_memo; }
    DdcLcPanel *ddcLcPanel() const { return m_panel; }
    QLineEdit *box(const QString &name) const { return m_boxes.value(name); }
    bool isUsmarc() const;

    // The record text from the boxes and the memo, which are normalised and rewritten on the way;
    // none after a stop (its message shown).
    std::optional<QString> assemble();

protected:
    explicit TMarcEditor(Mode mode);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    void setMemoText(const QString &text);
    EditorBoxes boxTexts() const;
    void setBoxTexts(const EditorBoxes &boxes);
    void rewrite();
    virtual void save() = 0;

    Mode m_mode;
    QHash<QString, QLineEdit *> m_boxes;
    QComboBox *m_format = nullptr;     // ComboBox1
    QComboBox *m_authorTable = nullptr; // Author_code_combo
    QPlainTextEdit *m_memo = nullptr;
    QPlainTextEdit *m_errorLog = nullptr; // edit mode
    DdcLcPanel *m_panel = nullptr;
    // What a save keeps of the record besides boxes and memo.
    std::optional<QString> m_dateEntered;
    QStringList m_carried;

private:
    void addSubject();
    void openPanel();
    // "저자기호삽입": the author mark of the chosen table into 090 $b, the record shown again.
    void insertAuthorMark();
};

class TfrmNewMarc : public TMarcEditor {
    Q_OBJECT
public:
    TfrmNewMarc();

protected:
    void save() override;
};

class TfrmMakeMarc : public TMarcEditor {
    Q_OBJECT
public:
    TfrmMakeMarc();

    // Where the record came from and goes back to.
    int loadedPage() const { return m_page; }
    quint64 loadedRowId() const { return m_rowId; }
    // "오류체크": the record check of the memo into the "Error Log" memo.
    void check();

protected:
    void save() override;

private:
    void load();

    QPointer<QWidget> m_listWindow;
    int m_page = -1;
    quint64 m_rowId = 0;
    qint64 m_loadedNo = 0;
    std::optional<QString> m_seen; // the stored text the row was read with, or as last written
    QString m_seenIsbn;            // the row's ISBN column beside it
};

// The open editor of each mode, null once it is gone.
inline QPointer<TfrmNewMarc> frmNewMarc;
inline QPointer<TfrmMakeMarc> frmMakeMarc;

// The registered editor a code picker's Label1 names ("frmNewMarc", "frmMakeMarc"); null for any
// other name and for an editor that has been closed.
TMarcEditor *registeredEditor(const QString &formName);

inline const QString kEditUnseen =
    QStringLiteral("읽어 온 때의 마크를 알 수 없어 DB에는 저장하지 않았습니다. 다시 조회한 뒤 저장하세요.");
inline const QString kEditedRowGone = QStringLiteral("편집하던 마크가 마크다운로드 창에 없어 저장하지 않았습니다.");
inline const QString kEditSaved = QStringLiteral("DB update Ok");

} // namespace mossbank
