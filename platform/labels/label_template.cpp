/*
 * Converts label templates between memory and their line-based text form. Saving runs toText and
 * replaces the file through QSaveFile; loading reads the file and passes its bytes to fromText,
 * which goes line by line and remembers which section it is in. The key names and the words for
 * kinds and alignments are spelled out separately in the writer and the reader, so a new one must
 * be added to both or saved files will be refused. Each failure surfaces as a LabelTemplateError,
 * and no partly read template is returned.
 */
#include "platform/labels/label_template.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>

#include <cmath>

namespace mossbank {

namespace {

const QByteArray kMagic = QByteArrayLiteral("MOSSBANK-LABEL 1");

// The words here must stay the ones fromText compares with; a kind without its own case is written
// as text.
QString kindName(LabelElement::Kind k)
{
    switch (k) {
    case LabelElement::Kind::Barcode: return QStringLiteral("barcode");
    case LabelElement::Kind::Question: return QStringLiteral("question");
    default: return QStringLiteral("text");
    }
}

QString alignName(LabelElement::Align a)
{
    switch (a) {
    case LabelElement::Align::Center: return QStringLiteral("center");
    case LabelElement::Align::Right: return QStringLiteral("right");
    default: return QStringLiteral("left");
    }
}

QString number(double v)
{
    return QString::number(v, 'g', 10);
}

// Values are written on one line: line breaks and backslashes escaped.
QString escaped(QString v)
{
    // Backslashes go first; the other way round, the backslash of a freshly written \n would be
    // doubled.
    return v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

// One pass from left to right, so an escaped backslash followed by the letter n stays those two
// characters and does not become a line break. A backslash before any other character yields that
// character, and a lone one at the end is kept.
QString unescaped(const QString &v)
{
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == QLatin1Char('\\') && i + 1 < v.size()) {
            ++i;
            out += v[i] == QLatin1Char('n') ? QChar(u'\n') : v[i];
        } else {
            out += v[i];
        }
    }
    return out;
}

} // namespace

QRectF LabelSheet::cell(int k) const
{
    // With the default 3 columns and 70 x 37 mm pitch, k = 10 is column 1, row 3, so its corner
    // lies at 70, 111 mm. The offset comes from the pitch, not the label size, which leaves room
    // for gaps. `columns` must not be zero.
    const int col = k % columns, row = k / columns;
    return QRectF(marginLeft + col * pitchX, marginTop + row * pitchY, labelWidth, labelHeight);
}

LabelTemplateError::LabelTemplateError(const QString &file, int line, const QString &reason, bool writing)
    : std::runtime_error((line > 0 ? QStringLiteral("%1: %2 (line %3): %4")
                                         .arg(QLatin1String(writing ? "ERROR WRITING FILE" : "ERROR READING FILE"), file)
                                         .arg(line)
                                         .arg(reason)
                                   : QStringLiteral("%1: %2: %3")
                                         .arg(QLatin1String(writing ? "ERROR WRITING FILE" : "ERROR READING FILE"), file, reason))
                             .toStdString()),
      m_file(file), m_line(line)
{
}

QByteArray LabelTemplate::toText() const
{
    QString t = QString::fromLatin1(kMagic) + QLatin1Char('\n');
    auto line = [&](const char *key, const QString &value) {
        t += QLatin1String(key) + QLatin1String(" = ") + value + QLatin1Char('\n');
    };
    t += QStringLiteral("\n[sheet]\n");
    line("pageWidth", number(sheet.pageWidth));
    line("pageHeight", number(sheet.pageHeight));
    line("marginLeft", number(sheet.marginLeft));
    line("marginTop", number(sheet.marginTop));
    line("labelWidth", number(sheet.labelWidth));
    line("labelHeight", number(sheet.labelHeight));
    line("columns", QString::number(sheet.columns));
    line("rows", QString::number(sheet.rows));
    line("pitchX", number(sheet.pitchX));
    line("pitchY", number(sheet.pitchY));
    // Elements are written in list order, which is also the drawing order and the index that
    // question answers refer to.
    for (const LabelElement &e : elements) {
        t += QStringLiteral("\n[element]\n");
        line("kind", kindName(e.kind));
        line("field", e.field);
        line("text", escaped(e.text));
        line("x", number(e.box.x()));
        line("y", number(e.box.y()));
        line("width", number(e.box.width()));
        line("height", number(e.box.height()));
        line("fontSize", number(e.fontSize));
        line("minFontSize", number(e.minFontSize));
        line("align", alignName(e.align));
        line("symbology", e.symbology);
    }
    return t.toUtf8();
}

// Strict by design of its checks: an unknown key, section or word throws with its line number.
// Keys that are left out keep the defaults of LabelSheet and LabelElement, and a repeated key
// overwrites the earlier value.
LabelTemplate LabelTemplate::fromText(const QByteArray &text, const QString &file)
{
    QString decoded;
    {
        // Stateless makes a character cut off at the end of the data count as an error. The
        // conversion happens in the assignment, so hasError() means something only after it.
        auto toUtf16 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        decoded = toUtf16(text);
        if (toUtf16.hasError())
            throw LabelTemplateError(file, 0, QStringLiteral("not UTF-8"));
    }
    const QStringList lines = decoded.split(QLatin1Char('\n'));
    // Trimming lets a file with CRLF line ends pass; the same holds for each later line.
    if (lines.isEmpty() || lines.first().trimmed() != QLatin1String(kMagic))
        throw LabelTemplateError(file, 1, QStringLiteral("not a label template"));

    LabelTemplate t;
    t.elements.clear();
    enum class Section { None, Sheet, Element } section = Section::None;
    bool sawSheet = false;
    for (int i = 1; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        const QString l = lines.at(i).trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        // Always throws, so the code after a failed check never runs with a bad value.
        auto fail = [&](const QString &why) { throw LabelTemplateError(file, lineNo, why); };
        if (l == QLatin1String("[sheet]")) {
            if (sawSheet)
                fail(QStringLiteral("second [sheet]"));
            section = Section::Sheet;
            sawSheet = true;
            continue;
        }
        if (l == QLatin1String("[element]")) {
            section = Section::Element;
            // The keys that follow fill this new element through elements.last(), until the next
            // section header.
            t.elements.append(LabelElement());
            continue;
        }
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        // Refuses a line without '=', one with nothing before it, and a key ahead of the first
        // section. A misspelt header such as "[elements]" ends up here too. Only the first '='
        // splits, so a value may contain more of them.
        if (eq <= 0 || section == Section::None)
            fail(QStringLiteral("bad line"));
        const QString key = l.left(eq).trimmed();
        const QString value = lines.at(i).mid(lines.at(i).indexOf(QLatin1Char('=')) + 1).trimmed();
        auto measure = [&](double lo) {
            bool ok = false;
            const double v = value.toDouble(&ok);
            if (!ok || !std::isfinite(v) || v < lo || v > 2000)
                fail(QStringLiteral("bad measure for %1").arg(key));
            return v;
        };
        auto count = [&] {
            bool ok = false;
            const int v = value.toInt(&ok);
            // At least 1, since cell() divides by the column count.
            if (!ok || v < 1 || v > 500)
                fail(QStringLiteral("bad count for %1").arg(key));
            return v;
        };
        if (section == Section::Sheet) {
            LabelSheet &s = t.sheet;
            if (key == QLatin1String("pageWidth")) s.pageWidth = measure(1);
            else if (key == QLatin1String("pageHeight")) s.pageHeight = measure(1);
            else if (key == QLatin1String("marginLeft")) s.marginLeft = measure(0);
            else if (key == QLatin1String("marginTop")) s.marginTop = measure(0);
            else if (key == QLatin1String("labelWidth")) s.labelWidth = measure(1);
            else if (key == QLatin1String("labelHeight")) s.labelHeight = measure(1);
            else if (key == QLatin1String("columns")) s.columns = count();
            else if (key == QLatin1String("rows")) s.rows = count();
            else if (key == QLatin1String("pitchX")) s.pitchX = measure(0);
            else if (key == QLatin1String("pitchY")) s.pitchY = measure(0);
            else fail(QStringLiteral("unknown key %1").arg(key));
            continue;
        }
        LabelElement &e = t.elements.last();
        if (key == QLatin1String("kind")) {
            if (value == QLatin1String("text")) e.kind = LabelElement::Kind::Text;
            else if (value == QLatin1String("barcode")) e.kind = LabelElement::Kind::Barcode;
            else if (value == QLatin1String("question")) e.kind = LabelElement::Kind::Question;
            else fail(QStringLiteral("unknown kind"));
        } else if (key == QLatin1String("field")) {
            // Stricter than LabelTable::fieldIndex: the name must be in lower case. An empty field
            // is valid and makes the element show its fixed text.
            if (!value.isEmpty() && !QStringList({"fld1", "fld2", "fld3", "fld4", "fld5", "fld6", "fld7"}).contains(value))
                fail(QStringLiteral("unknown field"));
            e.field = value;
        } else if (key == QLatin1String("text")) {
            e.text = unescaped(value);
        } else if (key == QLatin1String("x")) {
            // moveLeft and moveTop keep the size, while setWidth and setHeight keep the corner, so
            // the four keys may come in any order. setLeft would change the width instead.
            e.box.moveLeft(measure(0));
        } else if (key == QLatin1String("y")) {
            e.box.moveTop(measure(0));
        } else if (key == QLatin1String("width")) {
            e.box.setWidth(measure(0.1));
        } else if (key == QLatin1String("height")) {
            e.box.setHeight(measure(0.1));
        } else if (key == QLatin1String("fontSize")) {
            e.fontSize = measure(1);
        } else if (key == QLatin1String("minFontSize")) {
            e.minFontSize = measure(1);
        } else if (key == QLatin1String("align")) {
            if (value == QLatin1String("left")) e.align = LabelElement::Align::Left;
            else if (value == QLatin1String("center")) e.align = LabelElement::Align::Center;
            else if (value == QLatin1String("right")) e.align = LabelElement::Align::Right;
            else fail(QStringLiteral("unknown alignment"));
        } else if (key == QLatin1String("symbology")) {
            // The one accepted value, matching the renderer, which encodes Code 128 without
            // looking at this field.
            if (value != QLatin1String("code128"))
                fail(QStringLiteral("unknown symbology"));
            e.symbology = value;
        } else {
            fail(QStringLiteral("unknown key %1").arg(key));
        }
    }
    // A template without elements is accepted, one without a sheet is not; the error carries the
    // number of the last line.
    if (!sawSheet)
        throw LabelTemplateError(file, int(lines.size()), QStringLiteral("no [sheet]"));
    return t;
}

LabelTemplate LabelTemplate::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw LabelTemplateError(path, 0, f.errorString());
    const QByteArray data = f.readAll();
    // readAll returns what it got even when reading breaks off, so the error is checked before a
    // shortened text is parsed.
    if (f.error() != QFile::NoError)
        throw LabelTemplateError(path, 0, f.errorString());
    return fromText(data, path);
}

void LabelTemplate::save(const QString &path) const
{
    QSaveFile f(path);
    // Each step runs only if the one before succeeded. The target is replaced in commit(); leaving
    // earlier drops the temporary file.
    if (!f.open(QIODevice::WriteOnly) || f.write(toText()) < 0 || !f.commit())
        throw LabelTemplateError(path, 0, f.errorString(), true);
}

} // namespace mossbank
