#include "platform/web_sources.h"

#include <QUrl>

namespace mossbank {

const QList<WebSource> &webSources()
{
    // The public hosts as they were last known; sites override them in the environment.
    static const QList<WebSource> table = {
        {"DLS_SEOUL", "https://reading.ssem.or.kr"},
        {"NLK", "http://www.nl.go.kr"},
        // The pre-publication (CIP) service the catalogue's pages link to.
        {"NLK_ECIP", "http://seoji.nl.go.kr"},
        {"NLCY", "http://www.nlcy.go.kr"},
        {"LC", "https://catalog.loc.gov"},
        {"KNOU", "http://library.knou.ac.kr"},
        {"MYONGJI", "http://lib.mju.ac.kr"},
        {"KOOKMIN", "http://lib.kookmin.ac.kr"},
        {"KYUNGHEE", "http://library.khu.ac.kr"},
        {"KOREAUNIV", "http://library.korea.ac.kr"},
        {"HANYANG", "http://library.hanyang.ac.kr"},
        {"NAVER_API", "http://openapi.naver.com"},
        {"ALADIN_API", "http://www.aladin.co.kr"},
        // Bookstores and their image servers (new-book lists, covers, searches for a list).
        {"KYOBO", "http://www.kyobobook.co.kr"},
        {"KYOBO_IMAGE", "http://image.kyobobook.co.kr"},
        {"ALADIN_IMAGE", "http://image.aladin.co.kr"},
        {"BESTWEBBUYS_IMAGE", "http://images.bestwebbuys.com"},
        {"BN", "http://search.barnesandnoble.com"},
        {"BN_IMAGE", "http://images.barnesandnoble.com"},
        {"AMAZON_US", "https://www.amazon.com"},
        {"AMAZON_DE", "http://www.amazon.de"},
        {"BOOKLOOKER", "http://www.booklooker.de"},
        {"NAVER_BOOK", "http://book.naver.com"},
        // Book texts: the foreign bookshop, WorldCat behind it, Amazon's image server for covers.
        {"AMAZON_US_IMAGE", "https://images-na.ssl-images-amazon.com"},
        {"BOOKSHOP", "https://bookshop.blackwell.co.uk"},
        {"WORLDCAT", "https://www.worldcat.org"},
        // The children's picture-book library's web catalogue (HTTPS).
        {"CHILDLIB", "https://www.nlcy.go.kr"},
    };
    return table;
}

QString webSourceBase(const QString &name)
{
    for (const WebSource &s : webSources()) {
        if (name != QLatin1String(s.name))
            continue;
        QString base = qEnvironmentVariable(("MOSSBANK_URL_" + name.toLatin1()).constData());
        if (base.isEmpty())
            base = QString::fromLatin1(s.defaultBase);
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        return base;
    }
    return QString();
}

QString percentEncodeValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString webAddress(const QString &base, const QStringList &fixedAndValues)
{
    QString out = base;
    for (int i = 0; i < fixedAndValues.size(); ++i)
        out += (i % 2 == 0) ? fixedAndValues.at(i) : percentEncodeValue(fixedAndValues.at(i));
    return out;
}

} // namespace mossbank
