/*
 * Finds the loaded lines that a scan names and picks the one to tick first. listing() cleans the
 * scan, turns it into a key and compares that with the key already stored in each line, so a line
 * whose ISBN changes needs its key made again. It returns row ids, while preTick() takes the lines
 * themselves and returns a position in that list.
 */
#include "supply/model/receiving_matcher.h"

#include "core/isbn.h"

namespace mossbank {

QString ReceivingMatcher::keyOf(const QString &isbn)
{
    return IsbnMatchKey(isbn);
}

QString ReceivingMatcher::scanText(const QString &raw)
{
    auto dropped = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    qsizetype from = 0, to = raw.size();
    while (from < to && dropped(raw.at(from)))
        ++from;
    while (to > from && dropped(raw.at(to - 1)))
        --to;
    return raw.mid(from, to - from);
}

QList<quint64> ReceivingMatcher::listing(const QString &scan, const QList<quint64> &rowsInOrder,
                                         const std::function<const OrderLine *(quint64)> &lineOf,
                                         bool withReceived)
{
    QList<quint64> out;
    const QString key = keyOf(scanText(scan));
    if (key.isEmpty())
        return out;
    // Every row is looked at for every scan: the last character (mostly a check digit) rules out
    // nearly all lines before a whole comparison.
    const QChar last = key.back();
    for (quint64 id : rowsInOrder) {
        const OrderLine *line = lineOf(id);
        // The sizes are compared before back() is called: the scan's key is not empty here, so an
        // equal size means the line's key has a last character too.
        if (!line || line->scanKey.size() != key.size() || line->scanKey.back() != last || line->scanKey != key)
            continue;
        if (line->isReceived() && !withReceived)
            continue;
        out.append(id);
    }
    return out;
}

int ReceivingMatcher::preTick(const QList<const OrderLine *> &listed, bool urgentFirst, const QString &ownOffice)
{
    if (listed.isEmpty())
        return -1;
    const auto own = [&](int i) { return listed.at(i) && listed.at(i)->officeCode == ownOffice; };
    bool anyOwn = false;
    for (int i = 0; i < listed.size() && !anyOwn; ++i)
        anyOwn = own(i);
    // Without an own line in the listing, every row is a candidate. With offices B, A, B, own
    // office A and only the last row urgent, the result is 1: the urgent row belongs to another
    // company and is passed over.
    const auto candidate = [&](int i) { return !anyOwn || own(i); };
    if (urgentFirst) {
        for (int i = 0; i < listed.size(); ++i)
            if (candidate(i) && listed.at(i) && listed.at(i)->isUrgent())
                return i;
    }
    for (int i = 0; i < listed.size(); ++i)
        if (candidate(i))
            return i;
    return 0;
}

} // namespace mossbank
