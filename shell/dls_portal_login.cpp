/*
 * Supplies the pieces of a portal login and one slot for the function that opens the portal
 * window. dlsPortalLoginUrl gives the page to load, isSameOrigin tells whether a loaded page still
 * belongs to it, and dlsPortalFillScript builds the script that fills and submits its form. An
 * empty opener means no portal is available.
 */
#include "shell/dls_portal_login.h"

#include "platform/web_sources.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace mossbank {

namespace {
const QString kSeoul = QStringLiteral("서울");

DlsPortalOpener &openerSlot()
{
    static DlsPortalOpener opener;
    return opener;
}
} // namespace

QUrl dlsPortalLoginUrl(const QString &region)
{
    // The empty address is invalid, so isSameOrigin is false against it for every page.
    if (region.trimmed() != kSeoul)
        return {};
    return QUrl(webSourceBase(QStringLiteral("DLS_SEOUL")) + QLatin1String(kDlsPortalLoginPath));
}

bool isSameOrigin(const QUrl &loaded, const QUrl &expected)
{
    // A missing port counts as the scheme's default, so https with no port equals https with 443,
    // while http and https never match.
    return loaded.isValid() && expected.isValid() &&
           loaded.scheme().compare(expected.scheme(), Qt::CaseInsensitive) == 0 &&
           loaded.host().compare(expected.host(), Qt::CaseInsensitive) == 0 &&
           loaded.port(loaded.scheme() == QLatin1String("https") ? 443 : 80) ==
               expected.port(expected.scheme() == QLatin1String("https") ? 443 : 80);
}

QString dlsPortalFillScript(const QString &id, const QString &password)
{
    // JSON does the quoting: a password a"b arrives as "a\"b" and cannot end the literal early.
    const QByteArray args = QJsonDocument(QJsonArray{id, password}).toJson(QJsonDocument::Compact);
    // U+2028/2029 are legal in JSON strings but ended lines in older script engines.
    QString json = QString::fromUtf8(args);
    json.replace(QChar(0x2028), QStringLiteral("\\u2028")).replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return QStringLiteral(
               "(function (values) {"
               " var id = document.getElementById('s_id');"
               " var pwd = document.getElementById('s_pwd');"
               " var form = document.getElementById('loginFrm');"
               " if (!id || !pwd || !(form instanceof HTMLFormElement)) return 'missing';"
               " id.setAttribute('value', values[0]); id.value = values[0];"
               " pwd.setAttribute('value', values[1]); pwd.value = values[1];"
               // A field named "submit" hides form.submit; the prototype's method cannot be hidden.
               " HTMLFormElement.prototype.submit.call(form);"
               " return 'submitted';"
               "})(") +
           json + QStringLiteral(")");
}

void setDlsPortalOpener(DlsPortalOpener opener)
{
    openerSlot() = std::move(opener);
}

const DlsPortalOpener &dlsPortalOpener()
{
    return openerSlot();
}

} // namespace mossbank
