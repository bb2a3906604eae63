#pragma once
// The record pages of the nine library catalogues turned into MARC text and listed. Each
// catalogue's parser is part of its object (harvest/model/sources/catalogues/): it cuts its record
// table (or reads the MARCXML document) and builds one line per field (tag, indicators, content,
// "%"); the listing step here sorts the lines with the leader stub "000nam a" first and reads the
// grid values with TMARC. A page that yields no field is simply not delivered; a page that is not
// a record (its start marker missing, a line whose tag is not three letters or digits, nothing but
// a leader row, undecodable bytes) is a failure with a reason, never a record of markup.
// Data characters that would be read as marks ("$", "%" and, in the national pages, "&") become
// their full-width forms; character references in the cells are decoded.
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace mossbank {

class CatalogueSource;

// The keys of the catalogues (callers and stored settings use them); each has one CatalogueSource.
enum class Catalogue { Nlk, Nlcy, Lc, Knou, Myongji, Kookmin, KyungHee, KoreaUniv, Hanyang };
inline constexpr int kCatalogueCount = 9;

// A record as the download grid lists it: columns 1 to 8.
struct CatalogueRecord {
    QString isbn, title, author, publisher, year, kdc, ddc, marc;
    QStringList cells() const { return {isbn, title, author, publisher, year, kdc, ddc, marc}; }
};

// Where delivered records go (the window's grid, a benchmark's model).
class CatalogueSink {
public:
    virtual ~CatalogueSink() = default;
    virtual void list(const CatalogueRecord &record) = 0;
};

// A page that cannot be read as a record; the attempt notes the reason.
class CatalogueParseError : public std::runtime_error {
public:
    explicit CatalogueParseError(const QString &reason) : std::runtime_error(reason.toStdString()), m_reason(reason) {}
    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};

// Asked inside the steps of an attempt: true when the run is to stop (the window is closing).
using CatalogueStop = std::function<bool()>;

// Thrown from inside a step over a page once its stop answered true: the rest of the page is left unread.
struct CatalogueStopped {};

// The stop of an attempt, asked inside every pass over a page: after every so much work (a line
// counts its characters), so a page at the cap is left within a small part of a pass, while a
// usual page of tens of kilobytes asks only between the passes.
class PageSteps {
public:
    PageSteps() = default; // never stops: a page read outside an attempt
    explicit PageSteps(CatalogueStop stopped) : m_stopped(std::move(stopped)) {}

    // `units` more characters (or items) done.
    void advance(qsizetype units = 0)
    {
        if (!m_stopped)
            return;
        m_done += units + kItemCost;
        if (m_done >= kAskEvery)
            ask();
    }
    // Asks the stop now (between two passes). Throws CatalogueStopped.
    void ask()
    {
        m_done = 0;
        if (m_stopped && m_stopped())
            throw CatalogueStopped{};
    }

    static constexpr qsizetype kItemCost = 32;        // a line or item beside its characters
    static constexpr qsizetype kAskEvery = 64 * 1024; // about 64 K characters of work between asks

private:
    CatalogueStop m_stopped;
    qsizetype m_done = 0;
};

// The listing step: the stub and the lines sorted into MARC text (CR LF after every line, "▼"
// turned into "$" where the catalogue does it after sorting), checked, and its grid values read.
// False when nothing but the stub is left (not delivered, no error). Throws CatalogueParseError
// for a text that is no record.
bool buildCatalogueRecord(const CatalogueSource &source, const QStringList &fieldLines, CatalogueRecord &out);
bool buildCatalogueRecord(const CatalogueSource &source, const QStringList &fieldLines, CatalogueRecord &out,
                          PageSteps &steps);

// Parse and list: true when a record went to the sink.
bool parseCataloguePage(const CatalogueSource &source, const QString &page, CatalogueSink &sink);
bool parseCataloguePage(Catalogue catalogue, const QString &page, CatalogueSink &sink);

// The text after the first `start` up to the first `end` after it; false when either is missing.
bool textBetween(const QString &text, const QString &start, const QString &end, QString &out);

} // namespace mossbank
