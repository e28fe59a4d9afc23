#include "decoder/picturebytes.h"

#include <QCoreApplication>

#include <array>

namespace PictureBytes {

namespace {

struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(PictureFile)
};

// Offsets and lengths are 64-bit and checked against the size before every read.
quint8 byteAt(QByteArrayView bytes, qint64 at)
{
    return static_cast<quint8>(bytes[at]);
}

quint32 bigEndian16(QByteArrayView bytes, qint64 at)
{
    return (quint32(byteAt(bytes, at)) << 8) | byteAt(bytes, at + 1);
}

quint32 bigEndian32(QByteArrayView bytes, qint64 at)
{
    return (bigEndian16(bytes, at) << 16) | bigEndian16(bytes, at + 2);
}

quint32 littleEndian16(QByteArrayView bytes, qint64 at)
{
    return quint32(byteAt(bytes, at)) | (quint32(byteAt(bytes, at + 1)) << 8);
}

quint32 littleEndian32(QByteArrayView bytes, qint64 at)
{
    return littleEndian16(bytes, at) | (littleEndian16(bytes, at + 2) << 16);
}

bool startsWith(QByteArrayView bytes, QByteArrayView prefix, qint64 at = 0)
{
    return bytes.size() >= at + prefix.size() && bytes.sliced(at, prefix.size()) == prefix;
}

constexpr QByteArrayView pngSignature{"\x89PNG\r\n\x1a\n", 8};

struct Signature
{
    qint64 at;
    QByteArrayView bytes;
    const char *description;
};

// Formats the game does not read, for a message that says what the file is.
const std::array<Signature, 18> otherFormats{{
    {0, pngSignature, QT_TRANSLATE_NOOP("PictureFile", "a PNG picture")},
    {0, "BM", QT_TRANSLATE_NOOP("PictureFile", "a BMP picture")},
    {0, "/* XPM */", QT_TRANSLATE_NOOP("PictureFile", "an XPM picture")},
    {0, "#define", QT_TRANSLATE_NOOP("PictureFile", "an XBM picture")},
    {8, "WEBP", QT_TRANSLATE_NOOP("PictureFile", "a WebP picture")},
    {8, "AVI ", QT_TRANSLATE_NOOP("PictureFile", "an AVI video")},
    {0, {"II*\0", 4}, QT_TRANSLATE_NOOP("PictureFile", "a TIFF picture")},
    {0, {"MM\0*", 4}, QT_TRANSLATE_NOOP("PictureFile", "a TIFF picture")},
    {0, {"\0\0\2\0", 4}, QT_TRANSLATE_NOOP("PictureFile", "a cursor")},
    {0, "icns", QT_TRANSLATE_NOOP("PictureFile", "a Mac icon")},
    {4, "ftypavif", QT_TRANSLATE_NOOP("PictureFile", "an AVIF picture")},
    {4, "ftyphei", QT_TRANSLATE_NOOP("PictureFile", "a HEIF picture")},
    {4, "ftypmif1", QT_TRANSLATE_NOOP("PictureFile", "a HEIF picture")},
    {4, "ftyp", QT_TRANSLATE_NOOP("PictureFile", "an MP4 or QuickTime video")},
    {0, "\x1a\x45\xdf\xa3", QT_TRANSLATE_NOOP("PictureFile", "a Matroska or WebM video")},
    {0, "%PDF", QT_TRANSLATE_NOOP("PictureFile", "a PDF document")},
    {0, "<svg", QT_TRANSLATE_NOOP("PictureFile", "an SVG picture")},
    {0, "<?xml", QT_TRANSLATE_NOOP("PictureFile", "an XML file, such as an SVG picture")},
}};

bool isIconHeader(QByteArrayView bytes)
{
    return startsWith(bytes, {"\0\0\1\0", 4}) && bytes.size() >= 6 && littleEndian16(bytes, 4) > 0;
}

// The start-of-frame markers, 0xC0 to 0xCF but for those of Huffman tables, arithmetic
// conditioning and the reserved 0xC8.
bool isFrameHeader(quint8 marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The decoder reads 8-bit pictures, sequential or progressive; it refuses the rest with a
// message that names no cause, so the frame header names it first.
QString checkFrameHeader(quint8 marker, QByteArrayView segment)
{
    const bool lossless = marker == 0xC3 || marker == 0xC7 || marker == 0xCB || marker == 0xCF;
    if (lossless)
        return Texts::tr("it is a lossless JPEG; the game reads baseline and progressive JPEGs");
    const bool hierarchical = marker == 0xC5 || marker == 0xC6 || marker == 0xCD || marker == 0xCE;
    if (hierarchical)
        return Texts::tr("it is a hierarchical JPEG; the game reads baseline and progressive JPEGs");
    // The segment's length, then the precision of its samples.
    if (segment.size() >= 3 && byteAt(segment, 2) != 8)
        return Texts::tr("it is a %1-bit JPEG; the game reads 8-bit JPEGs").arg(byteAt(segment, 2));
    return {};
}

QString checkJpeg(QByteArrayView bytes)
{
    const qint64 size = bytes.size();
    qint64 at = 2;
    int scans = 0;
    while (at + 1 < size) {
        if (byteAt(bytes, at) != 0xFF || byteAt(bytes, at + 1) == 0xFF) {
            ++at;
            continue;
        }
        const quint8 marker = byteAt(bytes, at + 1);
        at += 2;
        if (marker == 0xD9)
            break;
        // Markers that stand alone, with no length after them.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (at + 2 > size)
            break;
        const qint64 length = bigEndian16(bytes, at);
        // The length counts its own two bytes, so a smaller one leaves the rest of the file
        // unreadable as segments.
        if (length < 2)
            return Texts::tr("it holds a damaged picture (a segment claims a length of %1 bytes)").arg(length);
        if (isFrameHeader(marker)) {
            if (QString problem = checkFrameHeader(marker, bytes.sliced(at, qMin(length, size - at))); !problem.isEmpty())
                return problem;
        }
        at += length;
        if (marker != 0xDA)
            continue;
        if (++scans > maxJpegScans)
            return Texts::tr("the picture would take too long to decode (more than %1 scans)").arg(maxJpegScans);
        // The scan's coded data runs to the next marker; a zero or a restart after 0xFF is part of it.
        while (at + 1 < size) {
            const quint8 next = byteAt(bytes, at + 1);
            if (byteAt(bytes, at) == 0xFF && next != 0x00 && !(next >= 0xD0 && next <= 0xD7))
                break;
            ++at;
        }
    }
    return {};
}

// A PNG inside an icon, which Qt's icon reader hands to its PNG reader.
QString checkEmbeddedPng(QByteArrayView png)
{
    const qint64 size = png.size();
    qint64 at = pngSignature.size();
    while (at + 8 <= size) {
        const qint64 length = bigEndian32(png, at);
        if (length > size - at - 12)
            return Texts::tr("it holds a damaged picture (a part of it claims %1 bytes, more than the file holds)").arg(length);
        if (startsWith(png, "IHDR", at + 4) && length >= 8) {
            const QSize pixels(int(qMin<qint64>(bigEndian32(png, at + 8), INT_MAX)),
                               int(qMin<qint64>(bigEndian32(png, at + 12), INT_MAX)));
            if (!fits(pixels))
                return tooManyPixels(pixels);
        }
        if (startsWith(png, "IEND", at + 4))
            break;
        at += 12 + length;
    }
    return {};
}

QString checkIcon(QByteArrayView bytes)
{
    const qint64 size = bytes.size();
    const qint64 images = littleEndian16(bytes, 4);
    if (images > maxIconImages)
        return Texts::tr("it holds a damaged icon (it lists %1 images; at most %2)").arg(images).arg(maxIconImages);
    if (6 + 16 * images > size)
        return Texts::tr("it holds a damaged icon (its list of images runs past the end of the file)");
    for (qint64 image = 0; image < images; ++image) {
        const qint64 entry = 6 + 16 * image;
        const qint64 length = littleEndian32(bytes, entry + 8);
        const qint64 offset = littleEndian32(bytes, entry + 12);
        if (offset > size || length > size - offset)
            return Texts::tr("it holds a damaged icon (an image lies past the end of the file)");
        const QByteArrayView data = bytes.sliced(offset, length);
        if (startsWith(data, pngSignature)) {
            if (QString problem = checkEmbeddedPng(data); !problem.isEmpty())
                return problem;
        }
    }
    return {};
}

}

Kind identify(QByteArrayView bytes)
{
    if (startsWith(bytes, "\xff\xd8\xff"))
        return {Format::Jpeg, {}};
    if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a"))
        return {Format::Gif, {}};
    if (isIconHeader(bytes))
        return {Format::Ico, {}};
    for (const Signature &signature : otherFormats) {
        if (startsWith(bytes, signature.bytes, signature.at))
            return {Format::Other, QCoreApplication::translate("PictureFile", signature.description)};
    }
    return {};
}

QString checkStructure(Format format, QByteArrayView bytes)
{
    switch (format) {
    case Format::Jpeg:
        return checkJpeg(bytes);
    case Format::Ico:
        return checkIcon(bytes);
    case Format::Gif:
    case Format::Other:
        break;
    }
    return {};
}

QByteArray withoutComments(QByteArrayView bytes)
{
    constexpr quint8 comment = 0xFE;
    const qint64 size = bytes.size();
    QByteArray kept;
    qint64 keptUpTo = 0;
    qint64 at = 2;
    while (at + 1 < size) {
        if (byteAt(bytes, at) != 0xFF || byteAt(bytes, at + 1) == 0xFF) {
            ++at;
            continue;
        }
        const quint8 marker = byteAt(bytes, at + 1);
        const qint64 segment = at;
        at += 2;
        if (marker == 0xD9)
            break;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (at + 2 > size)
            break;
        at = qMin(size, at + qMax<qint64>(bigEndian16(bytes, at), 2));
        if (marker == comment) {
            kept += bytes.sliced(keptUpTo, segment - keptUpTo).toByteArray();
            keptUpTo = at;
            continue;
        }
        if (marker != 0xDA)
            continue;
        while (at + 1 < size) {
            const quint8 next = byteAt(bytes, at + 1);
            if (byteAt(bytes, at) == 0xFF && next != 0x00 && !(next >= 0xD0 && next <= 0xD7))
                break;
            ++at;
        }
    }
    if (keptUpTo == 0)
        return {};
    return kept + bytes.sliced(keptUpTo).toByteArray();
}

QString tooManyPixels(const QSize &size)
{
    return Texts::tr("the picture is too large (%1 x %2 pixels; at most %3 x %3)")
        .arg(size.width())
        .arg(size.height())
        .arg(maxSide);
}

}
