#pragma once
// Text of a fetched web page. The character set is taken from, in this order: a byte-order mark,
// the Content-Type header's charset, a <meta> charset within the first 4 KiB; without any, UTF-8
// when the bytes are valid UTF-8, else CP949 (the Korean sites' old default). EUC-KR and its
// aliases are read as CP949, its superset. Bytes that form no character become U+FFFD, counted.
#include <QByteArray>
#include <QString>

namespace mossbank {

struct DecodedPage {
    QString text;
    QString charset;        // what was used: "utf-8", "cp949", "utf-16le", "iso-8859-1", ...
    qsizetype badSequences = 0;
};

DecodedPage DecodePage(const QByteArray &body, const QByteArray &contentType = QByteArray());

// The bytes as UTF-8 whatever the page declares (a leading byte-order mark dropped).
DecodedPage DecodeUtf8Page(const QByteArray &body);

// The charset named in a Content-Type value or a <meta> tag's text; "" when none.
QByteArray charsetOfContentType(const QByteArray &contentType);
QByteArray charsetOfMeta(const QByteArray &head);

} // namespace mossbank
