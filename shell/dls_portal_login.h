#pragma once
// What the portal window needs to log a school in: taken from the register once, when the window
// is created, so a click on another school while the page loads cannot change whom it logs in.
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

namespace mossbank {

struct DlsPortalLogin {
    QString region;   // jiyuek
    QString id;       // dls_id
    QString password; // dls_pass: goes into the page only, never into a URL, log or message
    QPointer<QWidget> registerWindow; // the login is filled only while this is open
};

// The login page of the region's portal; empty for a region without a known portal.
// The Seoul portal's base address is the setting MOSSBANK_URL_DLS_SEOUL.
QUrl dlsPortalLoginUrl(const QString &region);
inline constexpr char kDlsPortalLoginPath[] = "/r/reading/member/loginForm.jsp";

// True when `loaded` is on the scheme, host and port of `expected` (a page the portal sent us to).
bool isSameOrigin(const QUrl &loaded, const QUrl &expected);

// One script that fills "s_id" and "s_pwd" and submits "loginFrm" - all three present, or nothing
// done. The values travel as JSON literals, never pasted into the script text. The script's result
// is "submitted" or "missing".
QString dlsPortalFillScript(const QString &id, const QString &password);

// Opens the portal window; set by the program's entry where the portal is built in.
using DlsPortalOpener = std::function<void(const DlsPortalLogin &)>;
void setDlsPortalOpener(DlsPortalOpener opener);
const DlsPortalOpener &dlsPortalOpener();

} // namespace mossbank
