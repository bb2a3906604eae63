/*
 * Stands in for the user at dialogs. A call first records what would be shown in m_shown; then,
 * unless it is a plain message, it takes the front answer of one queue shared by the dialog kinds.
 * A missing answer, or one of another kind, fails the test and comes back as an invalid QVariant,
 * which the caller turns into its own cancelled result, so the code under test carries on instead
 * of waiting.
 */
#include "tests/support/scripted_dialogs.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace mossbank::test {

namespace {
const char *kindName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Message: return "message";
    case DialogKind::Question: return "question";
    case DialogKind::OpenFile: return "open-file";
    case DialogKind::OpenFiles: return "open-files";
    case DialogKind::SaveFile: return "save-file";
    case DialogKind::Folder: return "folder";
    case DialogKind::Input: return "input";
    case DialogKind::Modal: return "modal";
    }
    return "?";
}
} // namespace

QStringList ScriptedDialogs::messages() const
{
    QStringList out;
    for (const ShownDialog &d : m_shown)
        out << d.text;
    return out;
}

// m_answers and m_modalSteps have to be cleared together, because a Modal answer holds an index
// into the steps.
void ScriptedDialogs::reset()
{
    m_answers.clear();
    m_modalSteps.clear();
    m_shown.clear();
    m_onMessage = nullptr;
    m_onQuestion = nullptr;
    m_beeps = 0;
}

QVariant ScriptedDialogs::take(DialogKind kind, const QString &text)
{
    // A mismatched answer stays in the queue: with a Question answer in front, an openFile call
    // fails the test, and the question that follows still gets its answer.
    if (m_answers.isEmpty() || m_answers.first().kind != kind) {
        ADD_FAILURE() << "unscripted " << kindName(kind) << " dialog: " << text.toStdString()
                      << (m_answers.isEmpty() ? "" : " (next scripted answer is for another kind)");
        return {};
    }
    return m_answers.takeFirst().value;
}

int ScriptedDialogs::runModal(QDialog &dialog)
{
    m_shown.append({DialogKind::Modal, dialog.objectName(), dialog.windowTitle(), NoIcon, m_beeps});
    const QVariant v = take(DialogKind::Modal, dialog.objectName());
    if (!v.isValid())
        return 0;
    // The step runs on the dialog as it would stand open; it is shown so that it can be looked at.
    dialog.show();
    // The answer's value is the step's index, which holds because steps are not removed when used:
    // a second answerModal stores 1, and that is still right after step 0 has run.
    const int result = m_modalSteps.at(v.toInt())(dialog);
    dialog.hide();
    return result;
}

void ScriptedDialogs::message(QWidget *, const QString &text, Icon icon, const QString &caption)
{
    m_shown.append({DialogKind::Message, text, caption, icon, m_beeps});
    // The hook runs after the box is recorded, so it can already find it as the last entry of
    // shown().
    if (m_onMessage)
        m_onMessage(text);
}

Dialogs::Button ScriptedDialogs::question(QWidget *, const QString &text, Buttons, Button,
                                          const QString &caption, Icon icon)
{
    m_shown.append({DialogKind::Question, text, caption, icon, m_beeps});
    // Runs before take(), so the hook may itself queue the answer to this question.
    if (m_onQuestion)
        m_onQuestion(text);
    const QVariant v = take(DialogKind::Question, text);
    return v.isValid() ? static_cast<Button>(v.toInt()) : mossbank::Dialogs::Cancel;
}

QString ScriptedDialogs::openFile(QWidget *, const QString &caption, const QString &, const QString &)
{
    m_shown.append({DialogKind::OpenFile, caption, caption});
    return take(DialogKind::OpenFile, caption).toString();
}

QStringList ScriptedDialogs::openFiles(QWidget *, const QString &caption, const QString &, const QString &)
{
    m_shown.append({DialogKind::OpenFiles, caption, caption});
    return take(DialogKind::OpenFiles, caption).toStringList();
}

QString ScriptedDialogs::saveFile(QWidget *, const QString &caption, const QString &dir, const QString &filter)
{
    m_shown.append({DialogKind::SaveFile, caption, caption});
    m_shown.last().dir = dir;
    m_shown.last().filter = filter;
    return take(DialogKind::SaveFile, caption).toString();
}

QString ScriptedDialogs::folder(QWidget *, const QString &caption, const QString &)
{
    m_shown.append({DialogKind::Folder, caption, caption});
    return take(DialogKind::Folder, caption).toString();
}

std::optional<QString> ScriptedDialogs::input(QWidget *, const QString &caption, const QString &label,
                                              const QString &)
{
    m_shown.append({DialogKind::Input, label, caption});
    const QVariant v = take(DialogKind::Input, label);
    // answerInput with an empty optional queues an invalid QVariant, so a scripted cancel ends
    // here as well, without failing the test. An empty text is still a valid QVariant and is
    // returned as text.
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

} // namespace mossbank::test
