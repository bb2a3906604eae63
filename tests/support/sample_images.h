#pragma once
// Real pictures for the cover tests and benchmarks: a cover is kept only when it decodes whole,
// so a signature followed by filler no longer stands in for one.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace mossbank::test {

// A small gradient encoded as `format` ("JPG", "PNG", "GIF"); `width` x `height` pixels.
inline QByteArray sampleImage(const char *format, int width = 48, int height = 64)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 255) / width, (y * 255) / height, (x * y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A GIF of `width` x `height` pixels from 128 colours, its image data written uncompressed (a clear
// code before each run of 100 literal 8-bit codes): Qt writes no GIF. Its colours and data hold
// many ";" bytes, the value of a GIF's trailer.
inline QByteArray sampleGif(int width = 48, int height = 64)
{
    QByteArray gif("GIF89a");
    const auto u16 = [&gif](int v) {
        gif += char(v & 0xFF);
        gif += char(v >> 8);
    };
    u16(width);
    u16(height);
    gif += char(0xE6); // a global table of 128 colours
    gif += char(0);
    gif += char(0);
    for (int c = 0; c < 128; ++c) {
        gif += char(c * 2);
        gif += char(59);
        gif += char(255 - c);
    }
    gif += char(0x2C);
    u16(0);
    u16(0);
    u16(width);
    u16(height);
    gif += char(0);
    gif += char(7); // codes start 8 bits wide: 128 = clear, 129 = end
    QByteArray codes;
    for (int p = 0; p < width * height; ++p) {
        if (p % 100 == 0)
            codes += char(128);
        codes += char(((p % width) * (p / width) + 59) % 128);
    }
    codes += char(129);
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif += char(block.size());
        gif += block;
    }
    gif += char(0);
    gif += ';';
    return gif;
}

} // namespace mossbank::test
