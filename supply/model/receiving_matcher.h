#pragma once
// Which loaded order lines a scanned ISBN names. A line's scan key is made once when its row is
// filled (OrderLine::scanKey); a scan is compared by the same key, so an EAN-13 barcode finds
// a line stored as ISBN-10 or with hyphens, while any other text matches only itself.
#include "supply/model/order_line.h"

#include <QList>
#include <QString>

#include <functional>

namespace mossbank {

class ReceivingMatcher {
public:
    // A line's scan key: IsbnMatchKey of its ISBN ("" matches nothing).
    static QString keyOf(const QString &isbn);
    // The scan as read: blanks and control characters at both ends dropped (a scanner's CR, LF,
    // tab or group separator).
    static QString scanText(const QString &raw);

    // The rows (ids in grid order) whose line has the scan's key; lines already received only with
    // `withReceived`. `lineOf` gives a row's data (null: the row has none and is skipped).
    static QList<quint64> listing(const QString &scan, const QList<quint64> &rowsInOrder,
                                  const std::function<const OrderLine *(quint64)> &lineOf,
                                  bool withReceived);

    // Which listed row is ticked first: the first, or with `urgentFirst` the first urgent one
    // (the first again when none is), looking only at lines of `ownOffice` when any is listed (a
    // master user lists every company's lines but stamps only the own company's). -1 for an
    // empty listing.
    static int preTick(const QList<const OrderLine *> &listed, bool urgentFirst, const QString &ownOffice);
};

} // namespace mossbank
