#include "harvest/model/sources/catalogues/engine_catalogue.h"

#include "harvest/model/sources/catalogues/page_tools.h"

#include "core/text_helpers.h"
#include "core/string_helpers.h"
#include "platform/web_sources.h"

#include <QRegularExpression>

namespace mossbank {

using namespace catalogue_pages;

QString EngineCatalogue::searchAddress(const QString &base, const QString &isbn) const
{
    return webAddress(base, {QStringLiteral("/search/Search.Result.ax?sid=1&q=ISBN%3A"), isbn,
                             m_site.afterFirstIsbn + QStringLiteral("&eq=&mf=true&qt=ISBN%3D"), isbn,
                             QStringLiteral("&qf="), isbn, m_site.searchTail});
}

bool EngineCatalogue::isNotFound(const QString &page) const
{
    return page.contains(m_site.noneMarker);
}

QString EngineCatalogue::recordAddress(const QString &page, const QString &base, const QString &) const
{
    const QString cid = cutKey(page, QStringLiteral("DetailView.ax?sid=1&amp;cid="), m_site.cidEnd);
    return webAddress(base, {QStringLiteral("/search/DisplayMetaData.axa?cid="), cid});
}

// Rows of three cells (tag, indicators, content), read whatever their attributes: a control field's
// (00x, the leader) indicator cell is a blank, its value in a span; the cells' font and span
// wrappers and the closing "▲" go.
QStringList EngineCatalogue::fieldLines(const QString &page, PageSteps &steps) const
{
    const QString dataRow = QStringLiteral("<td VALIGN=\"TOP\" ALIGN=\"center\" NOWRAP=\"center\"><font color=\"red\">");
    const QString controlRow =
        QStringLiteral("<td VALIGN=\"TOP\" ALIGN=\"CENTER\" NOWRAP=\"TRUE\" width=\"40px\"><font color=\"red\">");
    // The font and span tags of a cell left out, in one pass (any other markup stays for the check):
    // the text between two such tags is copied as one piece, their names compared by hand.
    const auto wrapperEnd = [](QStringView s, qsizetype i) -> qsizetype {
        const qsizetype at = i + (i + 1 < s.size() && s[i + 1] == u'/' ? 2 : 1);
        if (at + 4 > s.size())
            return -1;
        const auto is = [&](const char *name) {
            for (int k = 0; k < 4; ++k) {
                const char16_t c = s[at + k].unicode();
                // U+017F (long s) folds to "s", as a case-blind comparison takes it.
                if ((c | 0x20) != char16_t(name[k]) && !(c == 0x017F && name[k] == 's'))
                    return false;
            }
            return true;
        };
        if (!is("font") && !is("span"))
            return -1;
        if (!(at + 4 == s.size() || s[at + 4] == u'>' || s[at + 4].unicode() <= 0x20))
            return -1;
        for (qsizetype k = i + 1; k < s.size(); ++k) {
            if (s[k] == u'>')
                return k;
            if (s[k] == u'<')
                return -1;
        }
        return -1;
    };
    const auto unwrapped = [&wrapperEnd](const QString &cell) {
        const QStringView s(cell);
        qsizetype at = nextOf(s, 0, u'<');
        if (at < 0)
            return cell;
        QString out;
        qsizetype from = 0;
        for (; at >= 0; at = nextOf(s, at + 1, u'<')) {
            const qsizetype close = wrapperEnd(s, at);
            if (close < 0)
                continue;
            if (out.isNull())
                out.reserve(cell.size());
            out.append(s.mid(from, at - from));
            from = close + 1;
            at = close;
        }
        if (from == 0)
            return cell;
        out.append(s.mid(from));
        return out;
    };
    qsizetype end = 0;
    const QString cut = cutOrFail(page, QStringLiteral("LDR"), QStringLiteral("</table>"), true, &end);
    requireNoRowsAfter(page, end, {dataRow, controlRow});
    QStringList out;
    for (const TableRow &row : tableRows(cut, steps)) {
        QString tagCell, indCell, content;
        if (!fieldCells(row, tagCell, indCell, content))
            continue;
        steps.advance(content.size());
        const QString tag = DecodeHtmlEntities(checkedTagCell(StrTrim(unwrapped(tagCell))));
        content = DecodeHtmlEntities(checkedCell(unwrapped(content)));
        if (content.endsWith(QChar(0x25B2))) // "▲"
            content.chop(1);
        const bool control = tag.startsWith(QLatin1String("00")) || tag == QLatin1String("LDR");
        QString line = tag;
        if (control) {
            if (m_site.controlBlanksOut && tag == QLatin1String("007"))
                content.remove(QLatin1Char(' '));
        } else {
            line += fieldIndicators(tag, DecodeHtmlEntities(checkedCell(unwrapped(indCell))));
            if (tag == QLatin1String("020")) {
                content.replace(QStringLiteral(" ▼g"), QStringLiteral("▼g"));
                content.replace(QStringLiteral(" :▼c"), QStringLiteral(":▼c"));
            }
        }
        out.append(guardMarks(line + content) + QLatin1Char('%'));
    }
    return out;
}

} // namespace mossbank
