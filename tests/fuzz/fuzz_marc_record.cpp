// libFuzzer target for the record engine: every input is parsed as an ISO record in all three
// units (also when it does not look like one), built as MARC text with every class, and read with
// both GetTagItem forms, and shown as the record editors show it and read back. It aborts when parsing what the builder, or a class building from text,
// made differs from the text after the builder's repairs, or when a record's numbers disagree with
// what was written.
#include "core/cp949.h"
#include "core/isbn.h"
#include "core/marc_display_text.h"
#include "core/marc_record.h"
#include "core/marc_walker.h"
#include "core/string_helpers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace mossbank;

namespace {

void fail(const char *what, const QString &expected, const QString &actual)
{
    std::fprintf(stderr, "%s\nexpected: %s\nactual:   %s\n", what, expected.toUtf8().toHex(' ').constData(),
                 actual.toUtf8().toHex(' ').constData());
    std::abort();
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines << text.mid(start, i - start);
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

// What parse(build(text)) must give, worked out here line by line. `cp949`: through the CP949
// encoder, where leader and tag positions hold one byte each.
QString repaired(const QString &text, bool cp949)
{
    auto through = [cp949](const QString &s) { return cp949 ? cp949Decode(cp949Encode(s)) : s; };
    auto oneByte = [cp949](const QString &s) {
        QString out = s;
        if (cp949)
            for (QChar &c : out)
                if (c.unicode() >= 0x80)
                    c = u'?';
        return out;
    };
    QString leader = QStringLiteral("     ");
    QStringList fields;
    for (const QString &line : splitLines(MarcDelimToVisible(text))) {
        if (line.startsWith(QLatin1String("000"))) {
            leader = (line.mid(3) + QStringLiteral("     ")).left(5);
            continue;
        }
        bool blank = true;
        for (QChar c : line)
            blank = blank && c.unicode() <= 0x20;
        if (line.size() < 4 || blank)
            continue;
        fields << line;
    }
    QString out = QStringLiteral("000") + oneByte(leader) + QStringLiteral("\r\n");
    for (qsizetype i = 0; i < fields.size(); ++i) {
        QString content = fields[i].mid(3);
        if (i == fields.size() - 1 && content.endsWith(u'&'))
            content.chop(1);
        if (!content.endsWith(u'%'))
            content += u'%';
        out += oneByte(fields[i].left(3)) + through(content) + QStringLiteral("\r\n");
    }
    return out;
}

template <typename Record>
void readItems(const Record &r, const QString &tag, const QString &code)
{
    (void)r.GetTagItem(tag, false);
    (void)r.GetTagItem(tag, true);
    (void)r.GetTagItem(tag, code, false);
    (void)r.GetTagItem(tag, code, true);
}

void checkLength(const QString &record)
{
    // the leader's record length equals the units written
    if (record.left(5).toLongLong() != record.size())
        fail("record length differs from units written", QString::number(record.size()), record.left(5));
}

// A record built from `source` in UTF-16 units parses cleanly back to the repaired text.
void checkBuiltUnits(const char *who, const QString &record, const QString &source)
{
    checkLength(record);
    const marc_detail::Parsed back = marc_detail::parseIso(record);
    if (back.status != MarcStatus::Ok)
        fail(who, QStringLiteral("clean parse"), back.text);
    const QString expected = repaired(source, false);
    if (back.text != expected)
        fail(who, expected, back.text);
}

// The same for a record in CP949 bytes.
void checkBuiltCp949(const char *who, const QByteArray &encoded, const QString &source)
{
    if (encoded.left(5).toLongLong() != encoded.size())
        fail("CP949 record length differs from bytes written", QString::number(encoded.size()),
             QString::fromLatin1(encoded.left(5)));
    const marc_detail::Parsed back = marc_detail::parseIso(encoded, MarcEncoding::Cp949);
    if (back.status != MarcStatus::Ok)
        fail(who, QStringLiteral("clean parse"), back.text);
    const QString expected = repaired(source, true);
    if (back.text != expected)
        fail(who, expected, back.text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString units = QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(size / 2));
    const QString text = marc_detail::decodeUtf8(bytes);
    const QString tag = text.left(3);
    const QString code = text.mid(3, 1);

    // Parsing, through the classes and past the ISO test.
    const RTMARC r8(bytes, MarcEncoding::Utf8);
    const RTMARC r9(bytes, MarcEncoding::Cp949);
    const TMARC t16(units);
    const ATMARC a16(units);
    readItems(r8, tag, code);
    readItems(r9, tag, code);
    readItems(t16, tag, code);
    readItems(a16, tag, code);
    (void)marc_detail::parseIso(bytes, MarcEncoding::Utf8);
    (void)marc_detail::parseIso(bytes, MarcEncoding::Cp949);
    (void)marc_detail::parseIso(units);
    for (const MarcRecordSpan &s : MarcRecordSpans(bytes))
        (void)RTMARC(bytes.mid(s.offset, s.length), MarcEncoding::Utf8);
    for (const MarcRecordSpan &s : MarcRecordSpans(units))
        (void)TMARC(units.mid(s.offset, s.length));

    // Building from the input as MARC text, and parsing back: the builder itself, then each class
    // that builds from text (a text that looks like a record is parsed by them instead).
    for (const QString &source : {text, units}) {
        const QString visible = MarcDelimToVisible(source);
        const marc_detail::Built wide = marc_detail::buildIso(visible, marc_detail::Counting::Utf16Units);
        if (wide.status == MarcStatus::Ok)
            checkBuiltUnits("units: parse(build(text)) differs", wide.record, source);
        const marc_detail::Built narrow = marc_detail::buildIso(visible, marc_detail::Counting::Cp949Bytes);
        if (narrow.status == MarcStatus::Ok)
            checkBuiltCp949("CP949: parse(build(text)) differs", cp949Encode(narrow.record), source);
        (void)DisplayToMarcText(MarcTextToDisplay(source));
        // The ISBN readers of 020 as typed: a key is empty or thirteen digits.
        for (const QString &key : {IsbnOfRecord(visible), IsbnOfRecord(visible, u'z'), IsbnFromMarcText(source)}) {
            if (!key.isEmpty() && (key.size() != 13 || !std::all_of(key.begin(), key.end(), [](QChar c) { return c.isDigit() && c.unicode() < 0x80; })))
                fail("ISBN key not thirteen digits", QString(), key);
        }
        (void)StoredIsbnOfRecord(visible);
        (void)Marc020Subfield(visible, u'c');
        (void)upperIsbnForms(source);
        const TMARC t(source);
        const ATMARC a(source);
        readItems(t, tag, code);
        readItems(a, tag, code);
        if (!source.isEmpty() && !LooksLikeIsoRecord(source)) {
            if (t.status() != wide.status || a.status() != narrow.status)
                fail("a class builds with another status than the builder",
                     QStringLiteral("%1 %2").arg(int(wide.status)).arg(int(narrow.status)),
                     QStringLiteral("%1 %2").arg(int(t.status())).arg(int(a.status())));
            if (t.status() == MarcStatus::Ok)
                checkBuiltUnits("TMARC: its record parses to another text", t.MarcStr(), source);
            if (a.status() == MarcStatus::Ok)
                checkBuiltCp949("ATMARC: its record parses to another text", cp949Encode(a.MarcStr()), source);
        }
    }
    const RTMARC built(bytes, MarcEncoding::Utf8);
    if (!bytes.isEmpty() && !LooksLikeIsoRecord(bytes) && built.status() == MarcStatus::Ok)
        checkBuiltCp949("RTMARC: its record parses to another text", built.MarcStr(), text);
    return 0;
}
