#include "decoder/picturebytes.h"

#include <array>

namespace PictureBytes {

namespace {

using DecoderProtocol::OtherFormat;
using Reason = Refusal::Reason;

Refusal refusal(Reason reason, quint32 first = 0, quint32 second = 0)
{
    return {reason, {first, second}};
}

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
    OtherFormat format;
};

// Formats the game does not read, for a message that says what the file is.
const std::array<Signature, 18> otherFormats{{
    {0, pngSignature, OtherFormat::Png},
    {0, "BM", OtherFormat::Bmp},
    {0, "/* XPM */", OtherFormat::Xpm},
    {0, "#define", OtherFormat::Xbm},
    {8, "WEBP", OtherFormat::WebP},
    {8, "AVI ", OtherFormat::Avi},
    {0, {"II*\0", 4}, OtherFormat::Tiff},
    {0, {"MM\0*", 4}, OtherFormat::Tiff},
    {0, {"\0\0\2\0", 4}, OtherFormat::Cursor},
    {0, "icns", OtherFormat::MacIcon},
    {4, "ftypavif", OtherFormat::Avif},
    {4, "ftyphei", OtherFormat::Heif},
    {4, "ftypmif1", OtherFormat::Heif},
    {4, "ftyp", OtherFormat::Mp4},
    {0, "\x1a\x45\xdf\xa3", OtherFormat::Matroska},
    {0, "%PDF", OtherFormat::Pdf},
    {0, "<svg", OtherFormat::Svg},
    {0, "<?xml", OtherFormat::Xml},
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
Refusal checkFrameHeader(quint8 marker, QByteArrayView segment)
{
    const bool lossless = marker == 0xC3 || marker == 0xC7 || marker == 0xCB || marker == 0xCF;
    if (lossless)
        return refusal(Reason::LosslessJpeg);
    const bool hierarchical = marker == 0xC5 || marker == 0xC6 || marker == 0xCD || marker == 0xCE;
    if (hierarchical)
        return refusal(Reason::HierarchicalJpeg);
    // The segment's length, then the precision of its samples.
    if (segment.size() >= 3 && byteAt(segment, 2) != 8)
        return refusal(Reason::JpegPrecision, byteAt(segment, 2));
    return {};
}

bool standsAlone(quint8 marker)
{
    return marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

struct JpegSegment
{
    quint8 marker;
    // Where its marker starts, and where its length starts.
    qint64 start;
    qint64 at;
    // As the file gives it, counting its own two bytes.
    qint64 length;
};

// Visits each segment of a JPEG that has a length, in order, up to the end of the picture or
// of the bytes, passing over the markers that stand alone and the coded data after each scan's
// header; stops where the visit returns false. A length below its own two bytes is passed over
// as two.
template <typename Visit>
void walkJpegSegments(QByteArrayView bytes, Visit visit)
{
    const qint64 size = bytes.size();
    qint64 at = 2;
    while (at + 1 < size) {
        if (byteAt(bytes, at) != 0xFF || byteAt(bytes, at + 1) == 0xFF) {
            ++at;
            continue;
        }
        const quint8 marker = byteAt(bytes, at + 1);
        const qint64 start = at;
        at += 2;
        if (marker == 0xD9)
            break;
        if (standsAlone(marker))
            continue;
        if (at + 2 > size)
            break;
        const qint64 length = bigEndian16(bytes, at);
        if (!visit(JpegSegment{marker, start, at, length}))
            return;
        at = qMin(size, at + qMax<qint64>(length, 2));
        if (marker != 0xDA)
            continue;
        // The scan's coded data runs to the next marker; a zero or a restart after 0xFF is part of it.
        while (at + 1 < size) {
            const quint8 next = byteAt(bytes, at + 1);
            if (byteAt(bytes, at) == 0xFF && next != 0x00 && !(next >= 0xD0 && next <= 0xD7))
                break;
            ++at;
        }
    }
}

Refusal checkJpeg(QByteArrayView bytes)
{
    int scans = 0;
    Refusal problem;
    walkJpegSegments(bytes, [&](const JpegSegment &segment) {
        // The length counts its own two bytes, so a smaller one leaves the rest of the file
        // unreadable as segments.
        if (segment.length < 2)
            problem = refusal(Reason::ShortSegment, quint32(segment.length));
        else if (isFrameHeader(segment.marker))
            problem = checkFrameHeader(segment.marker, bytes.sliced(segment.at, qMin(segment.length, bytes.size() - segment.at)));
        else if (segment.marker == 0xDA && ++scans > maxJpegScans)
            problem = refusal(Reason::TooManyScans, maxJpegScans);
        return !problem.refuses();
    });
    return problem;
}

// A PNG inside an icon, which Qt's icon reader hands to its PNG reader.
Refusal checkEmbeddedPng(QByteArrayView png)
{
    const qint64 size = png.size();
    qint64 at = pngSignature.size();
    while (at + 8 <= size) {
        const qint64 length = bigEndian32(png, at);
        if (length > size - at - 12)
            return refusal(Reason::PartPastEnd, quint32(length));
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

Refusal checkIcon(QByteArrayView bytes)
{
    const qint64 size = bytes.size();
    const qint64 images = littleEndian16(bytes, 4);
    if (images > maxIconImages)
        return refusal(Reason::TooManyIconImages, quint32(images), maxIconImages);
    if (6 + 16 * images > size)
        return refusal(Reason::IconListPastEnd);
    for (qint64 image = 0; image < images; ++image) {
        const qint64 entry = 6 + 16 * image;
        const qint64 length = littleEndian32(bytes, entry + 8);
        const qint64 offset = littleEndian32(bytes, entry + 12);
        if (offset > size || length > size - offset)
            return refusal(Reason::IconImagePastEnd);
        const QByteArrayView data = bytes.sliced(offset, length);
        if (startsWith(data, pngSignature)) {
            if (const Refusal problem = checkEmbeddedPng(data); problem.refuses())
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
            return {Format::Other, signature.format};
    }
    return {};
}

Refusal checkStructure(Format format, QByteArrayView bytes)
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
    QByteArray kept;
    qint64 keptUpTo = 0;
    walkJpegSegments(bytes, [&](const JpegSegment &segment) {
        if (segment.marker == comment) {
            kept += bytes.sliced(keptUpTo, segment.start - keptUpTo).toByteArray();
            keptUpTo = qMin(bytes.size(), segment.at + qMax<qint64>(segment.length, 2));
        }
        return true;
    });
    if (keptUpTo == 0)
        return {};
    return kept + bytes.sliced(keptUpTo).toByteArray();
}

Refusal tooManyPixels(const QSize &size)
{
    return refusal(Reason::TooManyPixels, quint32(qMax(size.width(), 0)), quint32(qMax(size.height(), 0)));
}

}
