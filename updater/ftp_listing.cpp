/*
 * Turns the text of a folder listing into typed items. parseListing cuts the reply into lines and
 * hands each to parseListLine, which tries the Unix pattern first and the DOS pattern second. A
 * line that fits neither is kept as text instead of failing the whole listing, so the caller can
 * see what was not understood.
 */
#include "updater/ftp_listing.h"

#include <QRegularExpression>

namespace mossbank::updater {

namespace {
// type, permissions, links, owner, [group], size, month, day, time or year, one blank, name
const QRegularExpression &unixLine()
{
    // The lazy {1,2}? allows for a missing group. In "1000 1000 4096 Jan" it first takes the
    // second 1000 as the size, fails on the month, then backtracks and reads 4096.
    static const QRegularExpression re(QStringLiteral(
        "^([-dlbcps])([-rwxsStT]{9})[+@.]?\\s+\\d+\\s+(?:\\S+\\s+){1,2}?(\\d+)\\s+"
        "([A-Za-z]{3})\\s+(\\d{1,2})\\s+(\\d{1,2}:\\d{2}|\\d{4}) (.+)$"));
    return re;
}

// date, time, "<DIR>" or size, name
const QRegularExpression &dosLine()
{
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{2}-\\d{2}-\\d{2,4})\\s+(\\d{1,2}:\\d{2}(?:[AaPp][Mm])?)\\s+(<DIR>|\\d+)\\s+(.+)$"));
    return re;
}
} // namespace

bool parseListLine(const QString &line, FtpItem &item)
{
    // Clears leftovers from an earlier line. After a false return the fields may be half filled
    // and must not be used.
    item = FtpItem();
    if (const auto m = unixLine().match(line); m.hasMatch()) {
        const QChar type = m.captured(1).at(0);
        bool ok = false;
        item.size = m.captured(3).toLongLong(&ok);
        // The pattern accepts any number of digits, so a size beyond 64 bits fails here.
        if (!ok)
            return false;
        item.name = m.captured(7);
        const QChar ownerExec = m.captured(2).at(2);
        // A lower-case "s" means set-user-ID with execute; a capital "S" lacks execute and does
        // not count.
        item.executable = ownerExec == QLatin1Char('x') || ownerExec == QLatin1Char('s');
        if (type == QLatin1Char('-'))
            item.type = FtpItem::Type::File;
        else if (type == QLatin1Char('d'))
            item.type = FtpItem::Type::Folder;
        else if (type == QLatin1Char('l'))
            item.type = FtpItem::Type::Link;
        else
            item.type = FtpItem::Type::Other;
        return true;
    }
    if (const auto m = dosLine().match(line); m.hasMatch()) {
        item.name = m.captured(4);
        if (m.captured(3) == QLatin1String("<DIR>")) {
            item.type = FtpItem::Type::Folder;
        } else {
            // Only files carry a number here; a folder keeps size 0, and executable stays false
            // for both.
            bool ok = false;
            item.size = m.captured(3).toLongLong(&ok);
            if (!ok)
                return false;
            item.type = FtpItem::Type::File;
        }
        return true;
    }
    return false;
}

FtpListing parseListing(const QByteArray &reply)
{
    FtpListing out;
    static const QRegularExpression total(QStringLiteral("^total \\d+$"));
    for (QByteArray raw : reply.split('\n')) {
        // Removed before matching so that the carriage return cannot become part of the name.
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.isEmpty())
            continue;
        const QString line = QString::fromUtf8(raw);
        if (total.match(line).hasMatch())
            continue;
        FtpItem item;
        if (!parseListLine(line, item)) {
            out.unreadableLines << line;
            continue;
        }
        if (item.name == QLatin1String(".") || item.name == QLatin1String(".."))
            continue;
        out.items << item;
    }
    return out;
}

} // namespace mossbank::updater
