#pragma once
// The children's library catalogue without widgets: its two addresses, how its pages are read, the
// total of a search, the grid cells of one record view, and the records of a pasted record text.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mossbank {

class ChildLibrary {
public:
    static constexpr int kColumns = 17;

    static QString listAddress(const QString &base, const QString &keyword, const QString &firstYear, const QString &lastYear);
    static QString viewAddress(const QString &base, const QString &keyword, const QString &firstYear, const QString &lastYear,
                               int record);

    // UTF-8 when the Content-Type or the body says "utf-8" (either case), else CP949; then the tags
    // stripped.
    static QString pageText(const QByteArray &body, const QByteArray &contentType);

    // The number on the first line that begins "검색건수"; none when there is no such line or it
    // holds no number.
    static std::optional<int> total(const QString &pageText);

    // The 17 cells of one record view (column 0, the number, left empty); only empty cells when the
    // view has no "서지정보" block.
    static QStringList viewCells(const QString &pageText);

    // Records of a pasted record view text ("label<TAB>value" lines), each closed by its ISBN line;
    // 17 cells each, column 0 left empty.
    static QList<QStringList> pastedRecords(const QString &text);

    // Label cuts shared by both: a title line, a publication line and an extent line.
    static void cutTitle(const QString &line, QString &title, QString &responsibility);
    static void cutPublication(const QString &line, bool afterColon, QString &publisher, QString &year);
    static void cutExtent(const QString &line, QString &extent, QString &illustrations, QString &size);
};

} // namespace mossbank
