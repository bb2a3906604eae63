#pragma once
// An amount box in whole won: digits only (commas typed or pasted are ignored), at most 15 digits,
// shown grouped by thousands as typed ("1,234,000"). Its drop-down is a small calculator whose
// result, in whole won (division cut towards zero), becomes the amount.
#include <QLineEdit>

#include <optional>

class QToolButton;

namespace mossbank {

class MoneyEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kMaxDigits = 15;

    explicit MoneyEdit(QWidget *parent = nullptr);

    // The amount; 0 for an empty box.
    qint64 value() const;
    void setValue(qint64 won);

    // The calculator: "+ - * /" with the usual precedence and brackets over whole numbers (commas
    // ignored); nullopt for text that is no expression, a division by zero or a result outside
    // 0 .. 15 digits.
    static std::optional<qint64> calculate(const QString &expression);
    // Opens the calculator pop-up under the box (a line for the expression; Enter takes it).
    void showCalculator();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void regroup();

    QToolButton *m_drop = nullptr;
};

} // namespace mossbank
