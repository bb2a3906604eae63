// Reads a MARC exchange file the way the file readers do, on one thread: cut by the record lengths,
// one record object per record (RTMARC for UTF-8 and CP949 files, TMARC for UTF-16).
//
//   marc_parse_bench FILE [--utf8|--ansi|--utf16] [--dump N]
//
// Prints "<records> records <seconds> s", or with --dump the MARC text of the first N records as
// UTF-8, each followed by a blank line. Files come from make_marc_file.py.
#include "core/marc_record.h"
#include "core/marc_walker.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

enum class Mode { Utf8, Ansi, Utf16 };

int usage()
{
    std::fprintf(stderr, "usage: marc_parse_bench FILE [--utf8|--ansi|--utf16] [--dump N]\n");
    return 2;
}

void dump(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
    std::fputs("\r\n", stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QString path;
    Mode mode = Mode::Utf8;
    long long dumpCount = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--utf8")
            mode = Mode::Utf8;
        else if (a == "--ansi")
            mode = Mode::Ansi;
        else if (a == "--utf16")
            mode = Mode::Utf16;
        else if (a == "--dump" && i + 1 < argc)
            dumpCount = std::atoll(argv[++i]);
        else if (!a.empty() && a[0] != '-' && path.isEmpty())
            path = QString::fromLocal8Bit(argv[i]);
        else
            return usage();
    }
    if (path.isEmpty())
        return usage();

    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return 1;
    }
    // Mapped, not read: readAll grows its buffer step by step and copies the file several times.
    const qint64 size = file.size();
    const uchar *mapped = size > 0 ? file.map(0, size) : nullptr;
    if (size > 0 && !mapped) {
        std::fprintf(stderr, "cannot map %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return 1;
    }
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size);
    qint64 records = 0;
    qint64 bad = 0;
    if (mode == Mode::Utf16) {
        // The byte-order mark decides the byte order.
        QString text;
        if (bytes.startsWith("\xFF\xFE") && QSysInfo::ByteOrder == QSysInfo::LittleEndian)
            text = QString::fromRawData(reinterpret_cast<const QChar *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        else if (bytes.startsWith("\xFF\xFE"))
            text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        else if (bytes.startsWith("\xFE\xFF")) {
            QByteArray swapped = bytes.mid(2);
            for (qsizetype i = 0; i + 1 < swapped.size(); i += 2)
                std::swap(swapped[i], swapped[i + 1]);
            text = QString::fromUtf16(reinterpret_cast<const char16_t *>(swapped.constData()), swapped.size() / 2);
        } else {
            std::fprintf(stderr, "%s has no UTF-16 byte-order mark\n", qPrintable(path));
            return 1;
        }
        mossbank::MarcRecordWalker walker{QStringView(text)};
        while (auto span = walker.next()) {
            const TMARC r(text.mid(span->offset, span->length));
            if (r.status() != mossbank::MarcStatus::Ok)
                ++bad;
            if (records < dumpCount)
                dump(r.RawMarc());
            ++records;
        }
    } else {
        const auto encoding = mode == Mode::Utf8 ? mossbank::MarcEncoding::Utf8 : mossbank::MarcEncoding::Cp949;
        mossbank::MarcRecordWalker walker{QByteArrayView(bytes)};
        while (auto span = walker.next()) {
            // The record refers to the mapped file: it lives only for this iteration.
            const RTMARC r(QByteArray::fromRawData(bytes.constData() + span->offset, span->length), encoding);
            if (r.status() != mossbank::MarcStatus::Ok)
                ++bad;
            if (records < dumpCount)
                dump(r.RawMarc());
            ++records;
        }
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (dumpCount < 0) {
        std::printf("%lld records %.3f s\n", records, seconds);
        if (bad)
            std::printf("%lld records not read whole\n", bad);
    }
    return 0;
}
