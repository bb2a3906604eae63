#pragma once
// One library catalogue as an object: where its search goes, how its result page says "none",
// where its record page is, and how that page becomes field lines and grid columns. The objects are
// found through the registry below by their Catalogue key (the key callers and stored settings use).
// A new catalogue: a key in Catalogue, a file of its own beside this one (its maker declared in
// sources.h), a line in registry.cpp.
#include "harvest/model/catalogue_parsers.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class TMARC;

namespace mossbank {

struct CatalogueInfo {
    Catalogue id;
    const char *source;   // web source name: MOSSBANK_URL_<source>
    const char *checkBox; // objectName of its check box
    QString caption;      // the check box's caption
    bool domestic;
};

// How a page of the catalogue is fetched and decoded.
struct CataloguePageRead {
    bool utf8 = false;      // UTF-8 whatever the header says (else DecodePage)
    bool redirects = false; // redirects followed
};

// A search page whose record key cannot be read: the attempt fails with this reason.
struct CatalogueKeyError {
    QString reason;
};

class CatalogueSource {
public:
    explicit CatalogueSource(CatalogueInfo info) : m_info(std::move(info)) {}
    virtual ~CatalogueSource() = default;
    CatalogueSource(const CatalogueSource &) = delete;
    CatalogueSource &operator=(const CatalogueSource &) = delete;

    const CatalogueInfo &info() const { return m_info; }
    Catalogue id() const { return m_info.id; }

    // The search address for an ISBN (as typed, encoded alone).
    virtual QString searchAddress(const QString &base, const QString &isbn) const = 0;
    virtual CataloguePageRead searchRead() const { return {}; }
    // The search page says the catalogue has no such book.
    virtual bool isNotFound(const QString &searchPage) const = 0;
    // The record page's address cut from a search page with hits. Throws CatalogueKeyError.
    virtual QString recordAddress(const QString &searchPage, const QString &base, const QString &isbn) const = 0;
    virtual CataloguePageRead recordRead() const { return {}; }

    // The field lines of a record page, before sorting (no leader stub). Throws CatalogueParseError;
    // asks `steps` as it goes (CatalogueStopped).
    virtual QStringList fieldLines(const QString &recordPage, PageSteps &steps) const = 0;
    // "▼" becomes "$" in the sorted text (the pages that keep the mark through their parser).
    virtual bool marksAfterSort() const { return true; }
    // The grid columns read from the record text (out.marc is set).
    virtual void readColumns(const TMARC &marc, CatalogueRecord &out) const;

protected:
    // The ISBN column: the key of 020 $a (IsbnMatchKey), or the subfield's text whole where it
    // holds none; never the record model's cut at the first hyphen or blank.
    static QString isbnColumn(const QString &marcText);
    // One subfield of the record text, trimmed, as a grid column reads it.
    static QString columnItem(const TMARC &marc, const QString &tag, const QString &sub);

private:
    CatalogueInfo m_info;
};

// Every catalogue, in the order they are tried (the order of the Catalogue keys).
const QList<const CatalogueSource *> &catalogueSources();
const CatalogueSource &catalogueSource(Catalogue id);

} // namespace mossbank
