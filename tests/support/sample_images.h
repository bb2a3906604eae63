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

} // namespace mossbank::test
