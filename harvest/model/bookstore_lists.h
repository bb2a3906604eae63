#pragma once
// The bookstore's new-book ISBN lists: its page addresses, the patterns that cut ISBNs and product
// links out of a page, the list steps (repeats, held ISBNs, blank lines) and the list files.
// Widget-free.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace mossbank {

// The 13-digit numbers after each barcode input, in page order; empty when the page has none.
QStringList ExtractBarcodeIsbns(const QString &page);
// Per product link: mall letters, a number and the barcode joined by blanks.
QStringList ExtractKyoboDetailLinks(const QString &page);
// The 13 digits after each product call of the foreign mall's page.
QStringList ExtractGoProductIsbns(const QString &page);

struct KyoboCategory {
    QString caption;  // of its check box
    QString code;     // two characters: "01", never 1
    QString fileWord; // in the names of its files
};
// The 29 categories in processing order.
const QList<KyoboCategory> &kyoboCategories();

// Page addresses on the store's base.
QString kyoboCategorySearchAddress(const QString &base, const QString &category, const QString &mall, int firstRow,
                                   int perPage);
QString kyoboNewProductAddress(const QString &base, const QString &code, int page);
inline constexpr int kKyoboNewProductPages = 25;

// Lines of a text, split at CR LF, LF or CR, each trimmed.
QStringList splitListLines(const QString &text);
// Lines in CP949, CR LF after each, written whole through writeFileAtomically (FileError on failure).
void writeIsbnList(const QString &path, const QStringList &lines);

// Repeats of a book go (either form, upper-cased and trimmed); the first line of a book stays.
QStringList DupCheck(const QStringList &lines);
// Lines empty after trimming go.
QStringList BlankDelete(const QStringList &lines);

// Held-ISBN check against INFO_BOOK: the line and its valid other form are looked up, a bounded
// number of lines per statement; after each statement `blank` is called with the indexes of the
// lines found held. A line that is blank, or has no other form, asks for itself only. Throws
// SqlError when the server refuses.
class HeldIsbnCheck {
public:
    static constexpr int kLinesPerStatement = 500;
    static void run(const QSqlDatabase &db, const QStringList &lines,
                    const std::function<void(const QList<int> &heldLines)> &blank,
                    int linesPerStatement = kLinesPerStatement);
};

// The automatic file name of a category search's list; "" and `error` set when a page field or the
// count is not a whole number. "/" and control characters of the category become "_".
QString categoryListFileName(const QString &mallWord, const QString &heldWord, const QString &category,
                             const QString &perPage, const QString &firstPage, const QString &lastPage,
                             QString *error = nullptr);
// The category text as it may stand in a file name.
QString fileNameSafe(const QString &text);

// The search page for one row of a book list: each value percent-encoded alone (UTF-8); with
// `encodeValues` false, the values as typed (for the log).
QString kyoboBookSearchAddress(const QString &base, const QString &title, const QString &author,
                               const QString &publisher, bool encodeValues = true);

} // namespace mossbank
