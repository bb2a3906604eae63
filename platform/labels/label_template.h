#pragma once
// Label templates in our own text format: UTF-8, first line "MOSSBANK-LABEL 1", then "[sheet]" and
// one "[element]" section each with "key = value" lines; measures in millimetres. Written in a fixed
// key order, so a saved template reads back equal. A file that cannot be read whole is refused
// whole ("ERROR READING FILE"), never half taken.
#include <QList>
#include <QRectF>
#include <QString>

#include <stdexcept>

namespace mossbank {

struct LabelSheet {
    double pageWidth = 210, pageHeight = 297;
    double marginLeft = 0, marginTop = 0;
    double labelWidth = 70, labelHeight = 37;
    int columns = 3, rows = 8;
    double pitchX = 70, pitchY = 37; // from one label's left (top) edge to the next one's
    int labelsPerSheet() const { return columns * rows; }
    // The k-th label of a sheet (0-based, across then down), in mm on the page.
    QRectF cell(int k) const;
    bool operator==(const LabelSheet &) const = default;
};

struct LabelElement {
    enum class Kind { Text, Barcode, Question };
    enum class Align { Left, Center, Right };
    Kind kind = Kind::Text;
    QString field;  // "fld1" .. "fld7"; empty for fixed text
    QString text;   // fixed text, or the question asked
    QRectF box;     // mm within the label
    double fontSize = 10, minFontSize = 6; // points
    Align align = Align::Left;
    QString symbology = QStringLiteral("code128");
    bool operator==(const LabelElement &) const = default;
};

class LabelTemplateError : public std::runtime_error {
public:
    LabelTemplateError(const QString &file, int line, const QString &reason, bool writing = false);
    const QString &file() const { return m_file; }
    int line() const { return m_line; }

private:
    QString m_file;
    int m_line;
};

struct LabelTemplate {
    LabelSheet sheet;
    QList<LabelElement> elements;
    bool operator==(const LabelTemplate &) const = default;

    // The file's text.
    QByteArray toText() const;
    // Reads a template's text; `file` names it in errors. Throws LabelTemplateError.
    static LabelTemplate fromText(const QByteArray &text, const QString &file);
    // Reads a file (a bare name is taken in the working folder). Throws LabelTemplateError.
    static LabelTemplate load(const QString &path);
    // Writes the file through a temporary copy: a failed save keeps the old file. Throws
    // LabelTemplateError (line 0, "ERROR WRITING FILE") when it cannot be written.
    void save(const QString &path) const;
};

// The two templates of the label window.
inline const QString kFrontLabelFile = QStringLiteral("frontLabel.eti");
inline const QString kBackLabelFile = QStringLiteral("backLabel.eti");

} // namespace mossbank
