/*
 * Keeps one login state for the run, created on first use and shared by reference.
 */
#include "session/login_state.h"

namespace mossbank {

// " 9 " gives 9, while an empty, non-numeric or overflowing text gives 0.
int LoginState::adminLevelNumber() const
{
    bool ok = false;
    const int level = AdminLevel.trimmed().toInt(&ok);
    return ok ? level : 0;
}

LoginState &loginState()
{
    static LoginState state;
    return state;
}

} // namespace mossbank
