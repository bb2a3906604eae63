#pragma once
// One cover source as an object: which base addresses it reads, which lines it asks for, the file
// a line goes into, and how the image address of a line is found (built, or read from the pages the
// source asks first). Found through the registry below by its CoverSource key.
// A new source: a key in CoverSource, a file of its own beside this one (its maker declared in
// sources.h), a line in registry.cpp.
#include "harvest/model/cover_sources.h"

#include <QList>
#include <QString>

#include <functional>

namespace mossbank {

// A line as the source uses it: as typed (trimmed) and as an ISBN-13.
struct CoverLine {
    QString typed;
    QString isbn13;
};

// Asks for a page and gives its text; false when it failed (the reason is noted by the caller).
using CoverPageGet = std::function<bool(const QString &url, QString *text)>;

class CoverSite {
public:
    CoverSite(CoverSource id, const char *webSource) : m_id(id), m_webSource(webSource) {}
    virtual ~CoverSite() = default;
    CoverSite(const CoverSite &) = delete;
    CoverSite &operator=(const CoverSite &) = delete;

    CoverSource id() const { return m_id; }
    // The web source name: MOSSBANK_URL_<name>.
    const char *webSource() const { return m_webSource; }

    virtual CoverBases readBases() const;
    virtual bool followsRedirects() const { return false; }
    // A line passed over without a word (neither asked nor reported).
    virtual bool passesOver(const QString &) const { return false; }
    virtual QString fileName(const CoverLine &line) const { return line.typed + QStringLiteral(".jpg"); }
    // The image address of a line; "" when there is none, with `reason` set unless a page request
    // failed (that reason is the caller's).
    virtual QString imageAddress(const CoverLine &line, const CoverBases &bases, const CoverPageGet &get,
                                 QString &reason) const = 0;

private:
    CoverSource m_id;
    const char *m_webSource;
};

// Every cover source, in the order of the CoverSource keys.
const QList<const CoverSite *> &coverSites();
const CoverSite &coverSite(CoverSource id);

} // namespace mossbank
