/*
 * An edit field for whole, non-negative amounts that groups digits by thousands while the user
 * types, with a small pop-up calculator. Typed text passes the validator first and is then
 * regrouped; value() drops the commas again. The calculator's line is parsed with 64-bit whole
 * numbers, and its result reaches the field through setValue() when Enter is pressed.
 */
#include "supply/money_edit.h"

#include "core/text_helpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QValidator>

namespace mossbank {

namespace {

// The largest 15-digit number, used both to clamp setValue() and to bound each step of a
// calculation.
constexpr qint64 kMaxValue = 999'999'999'999'999LL; // 15 digits

// Digits and commas; at most 15 digits.
class MoneyValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Returns Acceptable or Invalid and nothing between, so a bad key is refused at once. Empty
    // text passes, and commas may stand anywhere because regroup() puts them right.
    State validate(QString &input, int &) const override
    {
        int digits = 0;
        for (QChar c : input) {
            // isDigit() also accepts the digits of other scripts; the bound of 128 leaves 0 to 9.
            if (c.isDigit() && c.unicode() < 128)
                ++digits;
            else if (c != QLatin1Char(','))
                return Invalid;
        }
        return digits <= MoneyEdit::kMaxDigits ? Acceptable : Invalid;
    }
};

// A recursive-descent reading of the calculator's line.
class Expression {
public:
    // Commas go before parsing, so the field's own grouped text can be used: "12,000*3" is read as
    // 12000*3.
    explicit Expression(QString text) : m_text(std::move(text)) { m_text.remove(QLatin1Char(',')); }
    std::optional<qint64> parse()
    {
        // The whole line must be used up: "12 3" stops after 12 and is refused instead of giving
        // 12.
        auto v = sum();
        skip();
        if (!v || m_at != m_text.size())
            return std::nullopt;
        return v;
    }

private:
    void skip()
    {
        while (m_at < m_text.size() && m_text[m_at].isSpace())
            ++m_at;
    }
    // Takes 128 bits because two 15-digit factors can give about 30 digits, far beyond qint64. It
    // must be asked before the result is narrowed.
    static bool fits(__int128 v) { return v >= -kMaxValue && v <= kMaxValue; }
    std::optional<qint64> sum()
    {
        // Works from left to right, so 1-2-3 gives -4. Each operand is a full product, which makes
        // * and / bind tighter: 12000*3+500 is 36000, then 36500.
        auto left = product();
        while (left) {
            skip();
            if (m_at >= m_text.size() || (m_text[m_at] != u'+' && m_text[m_at] != u'-'))
                break;
            const QChar op = m_text[m_at++];
            auto right = product();
            if (!right)
                return std::nullopt;
            const __int128 v = op == u'+' ? __int128(*left) + *right : __int128(*left) - *right;
            if (!fits(v))
                return std::nullopt;
            left = qint64(v);
        }
        return left;
    }
    std::optional<qint64> product()
    {
        // Division cuts towards zero at each step, so 7/2*2 gives 6, not 7. Dividing by zero makes
        // the whole line unreadable.
        auto left = factor();
        while (left) {
            skip();
            if (m_at >= m_text.size() || (m_text[m_at] != u'*' && m_text[m_at] != u'/'))
                break;
            const QChar op = m_text[m_at++];
            auto right = factor();
            if (!right || (op == u'/' && *right == 0))
                return std::nullopt;
            const __int128 v = op == u'*' ? __int128(*left) * *right : __int128(*left) / *right;
            if (!fits(v))
                return std::nullopt;
            left = qint64(v);
        }
        return left;
    }
    std::optional<qint64> factor()
    {
        skip();
        if (m_at >= m_text.size())
            return std::nullopt;
        // The sign belongs to the factor, so "2*-3" is -6, and the recursion lets "--5" be 5.
        if (m_text[m_at] == u'-') {
            ++m_at;
            auto v = factor();
            return v ? std::optional<qint64>(-*v) : std::nullopt;
        }
        // A bracket holds a whole sum again, and a missing ")" fails the line.
        if (m_text[m_at] == u'(') {
            ++m_at;
            auto v = sum();
            skip();
            if (!v || m_at >= m_text.size() || m_text[m_at] != u')')
                return std::nullopt;
            ++m_at;
            return v;
        }
        const qsizetype start = m_at;
        while (m_at < m_text.size() && m_text[m_at].isDigit() && m_text[m_at].unicode() < 128)
            ++m_at;
        // No digit at all, as in "5+", or too many digits ends the parse, so toLongLong() gets a
        // number it can hold. Leading zeros count as digits too.
        if (m_at == start || m_at - start > MoneyEdit::kMaxDigits)
            return std::nullopt;
        return m_text.mid(start, m_at - start).toLongLong();
    }

    QString m_text;
    qsizetype m_at = 0;
};

} // namespace

MoneyEdit::MoneyEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new MoneyValidator(this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_drop = new QToolButton(this);
    m_drop->setObjectName(QStringLiteral("MoneyEditCalculator"));
    m_drop->setArrowType(Qt::DownArrow);
    m_drop->setCursor(Qt::ArrowCursor);
    m_drop->setToolTip(QStringLiteral("계산기"));
    // The button takes no focus, so a click on it does not move the focus out of the field by
    // itself.
    m_drop->setFocusPolicy(Qt::NoFocus);
    // Keeps the text clear of the button, which is 20 wide and sits 1 from the right edge.
    setTextMargins(0, 0, 22, 0);
    connect(m_drop, &QToolButton::clicked, this, &MoneyEdit::showCalculator);
    // textEdited is sent for the user's edits and not for setText(), so regroup() does not call
    // itself.
    connect(this, &QLineEdit::textEdited, this, &MoneyEdit::regroup);
    setText(QStringLiteral("0"));
}

void MoneyEdit::resizeEvent(QResizeEvent *e)
{
    QLineEdit::resizeEvent(e);
    const int w = 20;
    m_drop->setGeometry(width() - w - 1, 1, w, height() - 2);
}

qint64 MoneyEdit::value() const
{
    QString digits = text();
    digits.remove(QLatin1Char(','));
    // An emptied field counts as 0.
    return digits.isEmpty() ? 0 : digits.toLongLong();
}

void MoneyEdit::setValue(qint64 won)
{
    // Out-of-range amounts are changed without notice: a negative one becomes 0 and one above the
    // limit becomes the limit.
    setText(FormatThousands(QString::number(std::clamp<qint64>(won, 0, kMaxValue))));
}

void MoneyEdit::regroup()
{
    QString digits = text();
    digits.remove(QLatin1Char(','));
    // The cursor keeps its place counted from the right, where grouping does not move it.
    const int fromRight = int(text().size()) - cursorPosition();
    const QString grouped = digits.isEmpty() ? QString() : FormatThousands(digits);
    if (grouped != text()) {
        setText(grouped);
        // setText() moves the cursor to the end, so it is put back here. Deleting the 1 of "1,234"
        // leaves ",234" with 4 characters to the right, but "234" has 3, so the position is held
        // at 0.
        setCursorPosition(std::max(0, int(grouped.size()) - fromRight));
    }
}

std::optional<qint64> MoneyEdit::calculate(const QString &expression)
{
    const std::optional<qint64> v = Expression(expression).parse();
    // A negative result is refused because the field cannot hold it; steps on the way may be
    // negative, as in 3-5+10, which gives 8.
    if (!v || *v < 0)
        return std::nullopt;
    return v;
}

void MoneyEdit::showCalculator()
{
    auto *popup = new QWidget(this, Qt::Popup);
    popup->setObjectName(QStringLiteral("MoneyEditCalculatorPopup"));
    // Each click builds a new popup, and closing it by any route frees it with its line and label.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto *line = new QLineEdit(popup);
    line->setObjectName(QStringLiteral("CalculatorLine"));
    line->setPlaceholderText(QStringLiteral("예: 12000*3+500"));
    line->setText(text());
    auto *result = new QLabel(popup);
    auto *layout = new QHBoxLayout(popup);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(line);
    layout->addWidget(result);
    connect(line, &QLineEdit::textChanged, result, [result](const QString &t) {
        const auto v = calculate(t);
        result->setText(v ? QStringLiteral("= ") + FormatThousands(QString::number(*v)) : QStringLiteral("= ?"));
    });
    connect(line, &QLineEdit::returnPressed, this, [this, line, popup] {
        // An unreadable line leaves the field as it was and the popup open for correction.
        if (const auto v = calculate(line->text())) {
            setValue(*v);
            popup->close();
        }
    });
    // A popup is a window of its own and is placed in screen coordinates, here at the field's
    // lower left corner.
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->resize(std::max(width(), 220), popup->sizeHint().height());
    popup->show();
    line->setFocus();
}

} // namespace mossbank
