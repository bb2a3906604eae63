/*
 * Renders a QString for GoogleTest, escaping in the UTF-8 bytes, where ASCII values never sit
 * inside longer characters.
 */
#include "tests/support/print_to.h"

void PrintTo(const QString &text, std::ostream *os)
{
    QByteArray out = text.toUtf8();
    out.replace("\r", "\\r").replace("\n", "\\n").replace('\x1d', "<1D>").replace('\x1e', "<1E>").replace('\x1f', "<1F>");
    *os << '"' << out.toStdString() << '"';
}
