// Qt's own texts in Korean: with the translation the program loads at start, the real dialogs
// service's boxes read 예 / 아니요 / 확인, not Yes / No / OK.
#include "platform/qt_translation.h"
#include "platform/widgets/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

#include <functional>

using namespace mossbank;

namespace {

// A button's text without its mnemonic ("예(&Y)" -> "예", "&Yes" -> "Yes").
QString plain(QString text)
{
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)|&"));
    return text.remove(mnemonic).trimmed();
}

// Runs `show` (a modal box of the real service); once the box is up, notes its buttons' texts and
// presses the last one.
QStringList buttonsOf(const std::function<void()> &show)
{
    QStringList texts;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        const QList<QAbstractButton *> buttons = box->buttons();
        for (QAbstractButton *b : buttons)
            texts << plain(b->text());
        texts.sort();
        buttons.last()->click();
    });
    poll.start(10);
    show();
    return texts;
}

class QtTranslation : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    QTranslator *translator = nullptr;
};

TEST_F(QtTranslation, TheDialogsServiceBoxesReadKorean)
{
    WidgetDialogs widgets;
    Dialogs &real = widgets; // the defaults are declared on the service's interface
    const struct {
        const char *what;
        std::function<void()> show;
        QStringList english, korean;
    } cases[] = {
        {"a question", [&] { real.question(nullptr, QStringLiteral("저장하시겠습니까?")); },
         {QStringLiteral("No"), QStringLiteral("Yes")}, {QStringLiteral("아니요"), QStringLiteral("예")}},
        {"a message", [&] { real.message(nullptr, QStringLiteral("저장 완료")); }, {QStringLiteral("OK")},
         {QStringLiteral("확인")}},
    };
    // Without the translation Qt speaks English: the cases see the difference.
    for (const auto &c : cases)
        EXPECT_EQ(buttonsOf(c.show), c.english) << c.what;

    translator = installQtTranslation(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "qtbase_ko.qm not found: scripts/install-deps installs qt6-translations-l10n";
    for (const auto &c : cases) {
        QStringList korean = c.korean;
        korean.sort();
        EXPECT_EQ(buttonsOf(c.show), korean) << c.what;
    }
}

} // namespace
