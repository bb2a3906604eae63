/*
 * Turns the raw bytes of a page into text and notes how it did so. DecodePage asks its sources in
 * turn; a charset name found in the header or in the markup goes to decodeNamed, whose `known`
 * flag tells whether the name could be served, so that an unknown name passes the turn to the next
 * source. Each path fills the same DecodedPage.
 */
#include "platform/decode_page.h"

#include "core/cp949.h"
#include "core/marc_record.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace mossbank {

namespace {

constexpr qsizetype kMetaWindow = 4096;

bool isCp949Name(const QByteArray &name)
{
    static const QByteArrayList names = {"euc-kr", "euckr", "cp949", "ms949", "windows-949", "x-windows-949",
                                         "ks_c_5601-1987", "ks_c_5601", "ksc5601", "korean", "x-euc-kr", "uhc"};
    // The comparison is exact, so the name must come in lower case, as the charsetOf functions
    // return it.
    return names.contains(name);
}

bool isUtf8Name(const QByteArray &name)
{
    return name == "utf-8" || name == "utf8";
}

DecodedPage decodeUtf8(QByteArrayView bytes)
{
    DecodedPage page;
    page.charset = QStringLiteral("utf-8");
    page.text = marc_detail::decodeUtf8(bytes, &page.badSequences);
    return page;
}

DecodedPage decodeNamed(const QByteArray &body, const QByteArray &name, bool *known)
{
    *known = true;
    if (isUtf8Name(name))
        return decodeUtf8(body);
    if (isCp949Name(name)) {
        DecodedPage page;
        page.charset = QStringLiteral("cp949");
        page.text = cp949Decode(body, &page.badSequences);
        return page;
    }
    // Other names are left to Qt; one it has no converter for gives an invalid decoder and clears
    // `known`.
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid()) {
        *known = false;
        return {};
    }
    DecodedPage page;
    page.charset = QString::fromLatin1(name);
    page.text = decoder.decode(body);
    // The decoder tells only that something failed, so this is 0 or 1 and not a count.
    page.badSequences = decoder.hasError() ? 1 : 0;
    return page;
}

bool validUtf8(const QByteArray &body)
{
    qsizetype bad = 0;
    marc_detail::decodeUtf8(body, &bad);
    return bad == 0;
}

} // namespace

QByteArray charsetOfContentType(const QByteArray &contentType)
{
    static const QRegularExpression re(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(contentType));
    return m.hasMatch() ? m.captured(1).toLatin1().toLower() : QByteArray();
}

QByteArray charsetOfMeta(const QByteArray &head)
{
    // <meta charset="x"> or <meta http-equiv="Content-Type" content="text/html; charset=x">
    static const QRegularExpression re(QStringLiteral("<meta[^>]*?charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    // Latin-1 maps each byte to one character, so the tag can be searched for before the real
    // charset is known.
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(head));
    return m.hasMatch() ? m.captured(1).toLatin1().toLower() : QByteArray();
}

DecodedPage DecodeUtf8Page(const QByteArray &body)
{
    return decodeUtf8(body.startsWith("\xEF\xBB\xBF") ? QByteArrayView(body).sliced(3) : QByteArrayView(body));
}

DecodedPage DecodePage(const QByteArray &body, const QByteArray &contentType)
{
    if (body.startsWith("\xEF\xBB\xBF"))
        return DecodeUtf8Page(body);
    if (body.startsWith("\xFF\xFE") || body.startsWith("\xFE\xFF")) {
        const bool le = body.startsWith("\xFF\xFE");
        QStringDecoder decoder(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        DecodedPage page;
        page.charset = le ? QStringLiteral("utf-16le") : QStringLiteral("utf-16be");
        // The two bytes of the mark are skipped, as they are not text.
        page.text = decoder.decode(QByteArrayView(body).sliced(2));
        page.badSequences = decoder.hasError() ? 1 : 0;
        return page;
    }
    bool known = false;
    // Both names are worked out before the loop starts; the header's comes first and wins if it is
    // known.
    for (const QByteArray &name : {charsetOfContentType(contentType), charsetOfMeta(body.left(kMetaWindow))}) {
        if (name.isEmpty())
            continue;
        DecodedPage page = decodeNamed(body, name, &known);
        if (known)
            return page;
    }
    if (validUtf8(body))
        return decodeUtf8(body);
    // Only fills the out parameter: "cp949" is in the list of names, so the result is not in
    // doubt.
    bool cp949 = true;
    return decodeNamed(body, "cp949", &cp949);
}

} // namespace mossbank
