// Every window a menu item opens, opened by its opener under the program's style sheet on the test
// server: each text drawn straight on a window's or panel's background (labels, check boxes, radio
// buttons, group titles) stands out from that background in the drawn pixels, a disabled one too. A palette a window
// sets for itself can be overruled by the style sheet, so only the pixels tell.
#include "platform/widgets/window_opener.h"
#include "shell/admin_windows.h"
#include "shell/entry.h"
#include "shell/shell_windows.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"
#ifdef MOSSBANK_WITH_MARCLIST
#include "marclist/marclist_windows.h"
#endif
#ifdef MOSSBANK_WITH_EDITOR
#include "editor/editor_windows.h"
#endif
#ifdef MOSSBANK_WITH_HARVEST
#include "harvest/harvest_windows.h"
#endif
#ifdef MOSSBANK_WITH_CONVERSION
#include "conversion/conversion_windows.h"
#endif
#ifdef MOSSBANK_WITH_SUPPLY
#include "supply/supply_windows.h"
#endif

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <gtest/gtest.h>
#include <cmath>

namespace {

using namespace mossbank;

double luminance(QRgb c)
{
    const auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The drawn text's contrast in `area` of `image`: the commonest colour is the background, the pixel
// farthest from it the text's own colour (the middle of a stroke, where no smoothing blends).
struct Drawn {
    QRgb back = 0, fore = 0;
    double ratio = 0;
};

Drawn drawnContrast(const QImage &image, QRect area)
{
    area &= image.rect();
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    Drawn d;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            d.back = it.key();
        }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (const double r = contrast(it.key(), d.back); r > d.ratio) {
            d.ratio = r;
            d.fore = it.key();
        }
    return d;
}

// Where a text widget draws its text, in its own coordinates; empty when it draws none.
QRect textArea(QWidget *t)
{
    if (auto *label = qobject_cast<QLabel *>(t))
        return label->text().trimmed().isEmpty() ? QRect() : label->contentsRect();
    // Push buttons draw their own face: only check boxes and radio buttons write on the background.
    if (auto *button = qobject_cast<QAbstractButton *>(t); button && (qobject_cast<QCheckBox *>(t) || qobject_cast<QRadioButton *>(t))) {
        if (button->text().trimmed().isEmpty())
            return {};
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool radio = qobject_cast<QRadioButton *>(t);
        return t->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, t);
    }
    if (auto *group = qobject_cast<QGroupBox *>(t)) {
        if (group->title().trimmed().isEmpty())
            return {};
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        option.lineWidth = 1;
        return t->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, t);
    }
    return {};
}

QString textOf(QWidget *t)
{
    if (auto *label = qobject_cast<QLabel *>(t))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(t))
        return button->text();
    if (auto *group = qobject_cast<QGroupBox *>(t))
        return group->title();
    return {};
}

bool insideAnInput(QWidget *t, QWidget *window)
{
    for (QWidget *p = t->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<QAbstractScrollArea *>(p) || qobject_cast<QLineEdit *>(p))
            return true; // drawn on a box's own white, not on the window's background
    return false;
}

void registerAll(WindowOpeners &openers)
{
    registerShellWindows(openers);
    registerAdminWindows(openers);
#ifdef MOSSBANK_WITH_MARCLIST
    registerMarcListWindows(openers);
#endif
#ifdef MOSSBANK_WITH_EDITOR
    registerEditorWindows(openers);
#endif
#ifdef MOSSBANK_WITH_HARVEST
    registerHarvestWindows(openers);
#endif
#ifdef MOSSBANK_WITH_CONVERSION
    registerConversionWindows(openers);
#endif
#ifdef MOSSBANK_WITH_SUPPLY
    registerSupplyWindows(openers);
#endif
}

// Contrast of a text with the background it is drawn on: enabled, and disabled (greyed, yet read).
constexpr double kReadable = 3.0;
constexpr double kReadableDisabled = 2.5;

class WindowColours : public test::SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        login(QStringLiteral("pelmar"), QStringLiteral("9"), QStringLiteral("kim"));
        applyLook();
    }
    void TearDown() override
    {
        test::closeAllWindows();
        qApp->setStyleSheet(QString());
        SessionFixture::TearDown();
    }
};

TEST_F(WindowColours, EveryTextOnAWindowsBackgroundIsReadable)
{
    WindowOpeners openers;
    registerAll(openers);
    test::scriptedDialogs().reset();
    int windows = 0, texts = 0, disabledTexts = 0;
    bool sawNavy = false;
    for (const QString &item : openers.names()) {
        SCOPED_TRACE(item.toStdString());
        const QWidgetList before = QApplication::topLevelWidgets();
        try {
            openers.find(item)();
        } catch (const std::exception &) {
            continue; // a window that cannot open here has nothing drawn to look at
        }
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (before.contains(w) || !w->isVisible())
                continue;
            ++windows;
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            const QImage image = w->grab().toImage();
            if (w->autoFillBackground() && luminance(w->palette().color(QPalette::Window).rgb()) < 0.05)
                sawNavy = true;
            for (QWidget *t : w->findChildren<QWidget *>()) {
                const QRect area = textArea(t);
                if (area.isEmpty() || !t->isVisibleTo(w) || insideAnInput(t, w))
                    continue;
                ++texts;
                // A disabled text is drawn fainter on purpose, but it must still be read.
                const bool enabled = t->isEnabled();
                disabledTexts += enabled ? 0 : 1;
                const Drawn d = drawnContrast(image, QRect(t->mapTo(w, area.topLeft()), area.size()));
                EXPECT_GE(d.ratio, enabled ? kReadable : kReadableDisabled)
                    << w->metaObject()->className() << ' ' << t->metaObject()->className() << ' '
                    << t->objectName().toStdString() << (enabled ? "" : " (disabled)") << " \"" << textOf(t).toStdString()
                    << "\": " << QColor(d.fore).name().toStdString() << " on " << QColor(d.back).name().toStdString();
            }
        }
        test::closeAllWindows();
    }
    EXPECT_GT(windows, 20);
    EXPECT_GT(texts, 100);
    EXPECT_GT(disabledTexts, 0);
#ifdef MOSSBANK_WITH_HARVEST
    EXPECT_TRUE(sawNavy); // the bookstore new-book window
#endif
}

} // namespace
