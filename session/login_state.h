#pragma once
// Who is signed in: set once by the login, read by every window for the rest of the run.
#include <QString>

namespace mossbank {

inline constexpr char MasterOfficeCode[] = "pelmar";

struct LoginState {
    bool LoginOK = false;
    QString UserID;
    QString AdminLevel; // digits
    QString UserName;
    QString OfficeCode;
    QString OfficeDept;

    // The level as a whole number (0 when it is not one), for the menu gate.
    int adminLevelNumber() const;
    // Users of the master company see and change every company's rows.
    bool isMasterOffice() const { return OfficeCode == QLatin1String(MasterOfficeCode); }
};

// The run's login state.
LoginState &loginState();

} // namespace mossbank
