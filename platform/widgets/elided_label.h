#pragma once
// A one-line label whose text may be longer than the room it gets: it shows what fits with "…" and
// the whole text as its tool tip, and never asks its window for more width than a few characters.
// Labels that show data (file names, list names, counts) use it, so a long value cannot widen a
// window past the screen.
#include <QLabel>

namespace mossbank {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as it is painted at the label's present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
};

} // namespace mossbank
