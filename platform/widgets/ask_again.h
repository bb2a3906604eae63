#pragma once
// The one way a write that found its row changed by another user goes on: the row as it is now is
// asked about; a Yes writes again only while the row is still exactly as it was when the question
// was put, and a row changed again meanwhile is asked about again. A row that now holds what the
// user may not overwrite (another book) is refused, not asked. Used by every window that asks
// "overwrite?" (the list window's apply, the record editor, the project page, the file store panel).
#include "platform/widgets/dialogs.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace mossbank {

// What to put to the user about the row as it is now: a question, or a refusal told.
struct AskAgainQuestion {
    QString text;
    bool refused = false;
};

enum class AskAgainEnd {
    Written,  // a write matched
    Declined, // the user said No
    Refused,  // the row now holds what may not be overwritten; told
    Missed,   // nothing written: the row is gone, not the user's, or unchanged and still unmatched
};

template <class Seen>
struct AskAgainSteps {
    // Writes while the row is as `seen`; true when it matched.
    std::function<bool(const Seen &seen)> write;
    // The row as now stored; none when it is gone (or not the user's to write).
    std::function<std::optional<Seen>()> readNow;
    // Whether the row now is what `seen` says (then a missed write is not another user's change).
    std::function<bool(const Seen &now, const Seen &seen)> same;
    // The question (or refusal) about the row as now stored.
    std::function<AskAgainQuestion(const Seen &now)> question;
    Dialogs::Buttons buttons = Dialogs::Yes | Dialogs::No;
    Dialogs::Button yes = Dialogs::Yes;
    Dialogs::Button defaultButton = Dialogs::NoButton;
};

template <class Seen>
AskAgainEnd writeAskingAgain(QWidget *parent, const Seen &seen, const AskAgainSteps<Seen> &steps)
{
    Seen expected = seen;
    while (!steps.write(expected)) {
        const std::optional<Seen> now = steps.readNow();
        if (!now || steps.same(*now, expected))
            return AskAgainEnd::Missed;
        const AskAgainQuestion q = steps.question(*now);
        if (q.refused) {
            dialogs().message(parent, q.text, Dialogs::Warning);
            return AskAgainEnd::Refused;
        }
        if (dialogs().question(parent, q.text, steps.buttons, steps.defaultButton) != steps.yes)
            return AskAgainEnd::Declined;
        // The Yes holds for the row as it was shown in the question, no other.
        expected = *now;
    }
    return AskAgainEnd::Written;
}

} // namespace mossbank
