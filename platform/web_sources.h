#pragma once
// The base addresses of the web sources: one table of settings MOSSBANK_URL_<SOURCE> over
// compiled defaults (the public hosts). Callers read a base once at the start of a run, so a
// changed setting takes effect with the next run. Addresses are built as base + the fixed path
// and query as written + each value percent-encoded on its own (UTF-8).
#include <QString>
#include <QStringList>

namespace mossbank {

struct WebSource {
    const char *name;        // "NLK": the setting is MOSSBANK_URL_NLK
    const char *defaultBase; // scheme and host, no trailing "/"
};

// Every source, in the table's order.
const QList<WebSource> &webSources();

// The base of a source: the setting when set (a trailing "/" dropped), else the default; "" for a
// name the table lacks.
QString webSourceBase(const QString &name);

// The value percent-encoded alone: everything but letters, digits and "-._~" (UTF-8 bytes).
QString percentEncodeValue(const QString &value);

// base + parts, where the parts alternate between fixed text (kept as written, "%3A" stays) and
// values (encoded): {fixed, value, fixed, value, ...}.
QString webAddress(const QString &base, const QStringList &fixedAndValues);

} // namespace mossbank
