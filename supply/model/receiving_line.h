#pragma once
// One order line as the receiving window loaded it: the keys that address it on the server and the
// receipt columns as last seen. Kept as row data beside the grid row (found again by the row's id),
// so a sort, a page switch or an edited cell never makes one line's write land on another line.
#include <QDateTime>
#include <QString>

namespace mossbank {

struct ReceivingLine {
    qint64 idx = 0;        // OrderDetailMng.idx
    QString odkey;         // the order list's key
    QString officeCode;    // odofficecode (a master user sees other companies' lines)
    QString isbn;          // odisbn as loaded or last corrected
    QString scanKey;       // IsbnMatchKey(isbn), made once when the row is filled or corrected
    QDateTime received;    // odipgo as last seen; invalid: not received
    qint64 receivedAmount = 0; // odipgoamount as last seen
    bool urgent = false;   // odemergency is "긴급"

    bool isReceived() const { return received.isValid(); }
};

} // namespace mossbank
