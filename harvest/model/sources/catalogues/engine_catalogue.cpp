#include "harvest/model/sources/catalogues/engine_catalogue.h"

#include "harvest/model/sources/catalogues/page_tools.h"

#include "core/text_helpers.h"
#include "platform/web_sources.h"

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

// One row a line, data rows and control rows each with their own marker, walked from the end.
QStringList EngineCatalogue::fieldLines(const QString &page) const
{
    const QString dataRow = QStringLiteral("<td VALIGN=\"TOP\" ALIGN=\"center\" NOWRAP=\"center\"><font color=\"red\">");
    const QString controlRow =
        QStringLiteral("<td VALIGN=\"TOP\" ALIGN=\"CENTER\" NOWRAP=\"TRUE\" width=\"40px\"><font color=\"red\">");
    qsizetype end = 0;
    const QString cut = cutOrFail(page, QStringLiteral("LDR"), QStringLiteral("</table>"), true, &end);
    requireNoRowsAfter(page, end, {dataRow, controlRow});
    const QStringList lines = tidyLines(cut, {QStringLiteral("<tr>"), QStringLiteral("</tr>")});
    QStringList out;
    for (int i = int(lines.size()) - 1; i >= 0; --i) {
        QString line = lines.at(i);
        if (line.contains(dataRow)) {
            for (const QString &noise : {dataRow, QStringLiteral("</font>"),
                                         QStringLiteral("</td><td valign=\"top\" nowrap><font color=\"blue\">"),
                                         QStringLiteral("</td><td><font color=\"#008080\">"),
                                         QStringLiteral("<span style=\"font-size:1%\"> </span><font color=\"#008080\">")})
                line.remove(noise);
            checkedTag(QString(line).remove(QStringLiteral("▲</td>")));
            line = DecodeHtmlEntities(line);
            if (line.startsWith(QLatin1String("020"))) {
                line.replace(QStringLiteral(" ▼g"), QStringLiteral("▼g"));
                line.replace(QStringLiteral(" :▼c"), QStringLiteral(":▼c"));
            }
            line.remove(QStringLiteral("▲</td>"));
            out.append(guardMarks(line) + QLatin1Char('%'));
        } else if (line.contains(controlRow)) {
            for (const QString &noise :
                 {controlRow, QStringLiteral("</font></td><td width=\"20px\">&nbsp;</td><td><span>"),
                  QStringLiteral("<font color=\"#008080\">▲</font></span></td>")})
                line.remove(noise);
            line = DecodeHtmlEntities(checkedTag(line));
            if (m_site.controlBlanksOut && line.startsWith(QLatin1String("007")))
                line.remove(QLatin1Char(' '));
            out.append(guardMarks(line) + QLatin1Char('%'));
        } else if (i > 0 && hasCellMarkup(line)) {
            // One row a line: a markup line of neither kind is a row whose marker or cells changed
            // (the first line is the leader row cut after its marker).
            throw CatalogueParseError(QStringLiteral("행 표시 없음: ") + line.left(60));
        }
    }
    return out;
}

} // namespace mossbank
