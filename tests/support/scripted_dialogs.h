#pragma once
// A dialogs service for tests: answers in the order scripted, records everything shown, and fails
// the running test (never blocks) when a dialog comes that nobody scripted.
#include "platform/widgets/dialogs.h"
#include "tests/support/print_to.h"

#include <QList>
#include <QVariant>

#include <functional>

namespace mossbank::test {

struct ShownDialog {
    DialogKind kind;
    QString text;    // message or question text, or the label of an input box
    QString caption; // caption of the box or chooser
    mossbank::Dialogs::Icon icon = mossbank::Dialogs::NoIcon; // of messages and questions
    int beepsBefore = 0; // beeps sounded before this dialog since the last reset
    QString dir;         // of a save chooser: the folder or file name it opens on
    QString filter;      // of a save chooser
};

class ScriptedDialogs : public Dialogs {
public:
    // Answers, consumed in order by the dialogs that need one (messages need none).
    void answerQuestion(Button button) { m_answers.append({DialogKind::Question, button}); }
    void answerYes() { answerQuestion(mossbank::Dialogs::Yes); }
    void answerNo() { answerQuestion(mossbank::Dialogs::No); }
    void answerOpenFile(const QString &path) { m_answers.append({DialogKind::OpenFile, path}); }
    void answerOpenFiles(const QStringList &paths) { m_answers.append({DialogKind::OpenFiles, paths}); }
    void answerSaveFile(const QString &path) { m_answers.append({DialogKind::SaveFile, path}); }
    void answerFolder(const QString &path) { m_answers.append({DialogKind::Folder, path}); }
    // An input box answered with text, or cancelled with an empty optional.
    void answerInput(std::optional<QString> text) { m_answers.append({DialogKind::Input, text ? QVariant(*text) : QVariant()}); }

    // A modal dialog of ours, handed to `step` while it is open (not exec()ed); the step's value is
    // its result. The dialog's objectName is recorded as the shown text.
    void answerModal(std::function<int(QDialog &)> step) { m_modalSteps.append(std::move(step)); m_answers.append({DialogKind::Modal, int(m_modalSteps.size() - 1)}); }

    // Called with each message box's text as it is shown, to look at the window at that moment.
    void onMessage(std::function<void(const QString &)> look) { m_onMessage = std::move(look); }
    // Called with each question's text while it is open, before its answer is taken (what other
    // users do meanwhile).
    void onQuestion(std::function<void(const QString &)> meanwhile) { m_onQuestion = std::move(meanwhile); }

    const QList<ShownDialog> &shown() const { return m_shown; }
    QStringList messages() const; // texts of every box shown, in order
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    int pendingAnswers() const { return int(m_answers.size()); }
    int beeps() const { return m_beeps; }
    void reset();

    void message(QWidget *parent, const QString &text, Icon icon, const QString &caption) override;
    Button question(QWidget *parent, const QString &text, Buttons buttons, Button defaultButton,
                    const QString &caption, Icon icon) override;
    QString openFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override;
    QStringList openFiles(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override;
    QString folder(QWidget *parent, const QString &caption, const QString &dir) override;
    std::optional<QString> input(QWidget *parent, const QString &caption, const QString &label, const QString &text) override;
    void beep() override { ++m_beeps; }
    int runModal(QDialog &dialog) override;

private:
    struct Answer {
        DialogKind kind;
        QVariant value;
    };
    QVariant take(DialogKind kind, const QString &text);

    QList<Answer> m_answers;
    QList<std::function<int(QDialog &)>> m_modalSteps;
    QList<ShownDialog> m_shown;
    std::function<void(const QString &)> m_onMessage;
    std::function<void(const QString &)> m_onQuestion;
    int m_beeps = 0;
};

// The service the test main installed; reset before every test.
ScriptedDialogs &scriptedDialogs();

} // namespace mossbank::test
