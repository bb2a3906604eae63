#pragma once
// The text rules of a grid-cell edit: one subfield of the first field of a tag written into a
// record's MARC text with the punctuation KORMARC puts around it, or removed with it. No widgets:
// the list window reads the cell and writes the result back.
#include <QString>

namespace mossbank {

// Writes subfield `sub` of the first `tag` field of the record (`value` trimmed, "$" and "%" in
// it made full-width, a price's leading "\" or won mark dropped; empty removes the subfield),
// drops data fields left without a subfield and returns the text in tag order.
// Tag "008" with sub " " writes the illustration codes of `value` into 008/18-21.
QString MarcEditText(const QString &marcText, const QString &tag, const QString &sub, const QString &value);

// The four illustration codes of 008/18-21 for the words of a 300 $b ("    " for none).
QString illustrationCodes(const QString &words);

// The writes a cell edit makes, by the edited column (TMarcGridCol): (tag, sub) pairs in order.
// Empty for a column whose edits stay in the cell.
struct MarcCellWrite {
    const char *tag;
    const char *sub;
    int valueColumn;
};
QList<MarcCellWrite> marcCellWrites(int column);

} // namespace mossbank
