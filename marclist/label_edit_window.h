#pragma once
// "라벨편집기": the designer of one label template, and the holder of the label table a print
// fills. Created afresh for every print or settings press, without owner, released at its end.
#include "platform/labels/label_table.h"
#include "platform/labels/label_template.h"

#include <QDialog>
#include <QWidget>

class QFormLayout;
class QPushButton;

namespace mossbank {

// The label at scale: elements drawn as boxes with their field or text, selected by a click,
// moved by dragging, sized by dragging their lower right corner.
class LabelEditorView : public QWidget {
    Q_OBJECT
public:
    explicit LabelEditorView(LabelTemplate &tmpl, QWidget *parent = nullptr);
    int selected() const { return m_selected; } // element index, -1 for the sheet
    void select(int element);
    double pixelsPerMm() const;
    // The element's box on screen.
    QRect elementRect(int element) const;

signals:
    void selectionChanged(int element);
    void elementChanged(int element);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QPointF origin() const;
    LabelTemplate &m_template;
    int m_selected = -1;
    enum class Drag { None, Move, Size } m_drag = Drag::None;
    QPointF m_grab;
    QRectF m_start;
};

// The selected element's properties, or the sheet's when none is selected.
class LabelInspector : public QWidget {
    Q_OBJECT
public:
    LabelInspector(LabelTemplate &tmpl, QWidget *parent = nullptr);
    void inspect(int element);

signals:
    void changed();

private:
    LabelTemplate &m_template;
    QFormLayout *m_form = nullptr;
    int m_element = -1;
};

} // namespace mossbank

class TfrmLabelEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLabelEdit(QWidget *parent = nullptr);

    mossbank::LabelTable MemTable;
    // Loads a template by its file name (a bare name in the working folder). Throws
    // LabelTemplateError; the designer then keeps what it had.
    void LoadTemplate(const QString &fileName);
    const mossbank::LabelTemplate &labelTemplate() const { return m_template; }
    const QString &fileName() const { return m_fileName; }

    // The questions, then the modal preview. False when a question was cancelled.
    bool Preview();
    // The sheet and label measures, modally, on the first page.
    void Properties();
    // "저장하기": saves under the loaded name, "저장완료".
    void Save();

    mossbank::LabelEditorView *PLEditor1 = nullptr;
    mossbank::LabelInspector *PLInspector1 = nullptr;

private:
    mossbank::LabelTemplate m_template;
    QString m_fileName;
    QPushButton *btnPreview = nullptr;
    QPushButton *btnSave = nullptr;
};

// The designer of the press running now, nullptr between presses.
extern TfrmLabelEdit *frmLabelEdit;
