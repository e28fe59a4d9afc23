#include "testsupport/hostilepictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtEndian>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr char StartOfImage[] = "\xFF\xD8";
constexpr char EndOfImage[] = "\xFF\xD9";
constexpr char CommentMarker[] = "\xFF\xFE";
constexpr uchar StartOfScanCode = 0xDA;
constexpr uchar EndOfImageCode = 0xD9;
constexpr qint64 LargestSegmentPayload = 0xFFFF - 2;

constexpr quint32 NoiseSeed = 20240601;

template<typename T>
void appendBigEndian(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToBigEndian(value, bytes);
    out.append(bytes, sizeof bytes);
}

template<typename T>
void appendLittleEndian(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof bytes);
}

quint32 bigEndian32At(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

quint16 bigEndian16At(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint16>(bytes.constData() + at);
}

QByteArray writtenByQt(const QImage &image, const char *format, int quality = -1, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        qWarning("could not write a %s picture: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

// Smooth colour ramps under a coarse grain, which costs a JPEG coder about what a camera picture does.
QImage photoLike(QSize size)
{
    constexpr int Grain = 64;
    QImage photo(size, QImage::Format_RGB32);
    QRandomGenerator grain(NoiseSeed);
    const auto grained = [&grain](int level) { return std::clamp(level + grain.bounded(-Grain, Grain + 1), 0, 255); };
    const int width = std::max(1, size.width() - 1);
    const int height = std::max(1, size.height() - 1);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int red = grained(40 + 180 * x / width);
            const int green = grained(60 + 150 * y / height);
            const int blue = grained(200 - 90 * (x + y) / (width + height));
            line[x] = qRgb(red, green, blue);
        }
    }
    return photo;
}

bool isMarkerAt(const QByteArray &jpeg, qsizetype at)
{
    if (at + 1 >= jpeg.size() || uchar(jpeg[at]) != 0xFF)
        return false;
    const auto code = uchar(jpeg[at + 1]);
    const bool stuffedOrRestart = code == 0x00 || code == 0xFF || (code >= 0xD0 && code <= 0xD7);
    return !stuffedOrRestart;
}

struct ByteSpan
{
    qsizetype begin = 0;
    qsizetype end = 0;
};

// The last start-of-scan segment of a well-formed JPEG together with its entropy-coded data.
ByteSpan lastScanOf(const QByteArray &jpeg)
{
    ByteSpan last;
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at + 1]) != EndOfImageCode) {
        const qsizetype segmentEnd = at + 2 + bigEndian16At(jpeg, at + 2);
        if (uchar(jpeg[at + 1]) != StartOfScanCode) {
            at = segmentEnd;
            continue;
        }
        qsizetype dataEnd = segmentEnd;
        while (dataEnd < jpeg.size() && !isMarkerAt(jpeg, dataEnd))
            ++dataEnd;
        last = {at, dataEnd};
        at = dataEnd;
    }
    return last;
}

class LzwCodePacker
{
public:
    void append(int code, int width)
    {
        m_pending |= quint32(code) << m_pendingBits;
        m_pendingBits += width;
        while (m_pendingBits >= 8) {
            m_bytes.append(char(m_pending & 0xFF));
            m_pending >>= 8;
            m_pendingBits -= 8;
        }
    }

    QByteArray finished()
    {
        if (m_pendingBits > 0)
            m_bytes.append(char(m_pending & 0xFF));
        m_pending = 0;
        m_pendingBits = 0;
        return std::exchange(m_bytes, {});
    }

private:
    QByteArray m_bytes;
    quint32 m_pending = 0;
    int m_pendingBits = 0;
};

QByteArray inSubBlocks(const QByteArray &data)
{
    constexpr qsizetype LargestSubBlock = 255;
    QByteArray blocks;
    blocks.reserve(data.size() + data.size() / LargestSubBlock + 2);
    for (qsizetype at = 0; at < data.size(); at += LargestSubBlock) {
        const QByteArray block = data.mid(at, LargestSubBlock);
        blocks.append(char(block.size()));
        blocks.append(block);
    }
    blocks.append('\0');
    return blocks;
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= uchar(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk;
    appendBigEndian<quint32>(chunk, quint32(data.size()));
    chunk += type + data;
    appendBigEndian<quint32>(chunk, crc32(type + data));
    return chunk;
}

qsizetype firstImageDataChunkOf(const QByteArray &png)
{
    constexpr qsizetype SignatureSize = 8;
    constexpr qsizetype ChunkFraming = 12;
    qsizetype at = SignatureSize;
    while (at + ChunkFraming <= png.size() && png.mid(at + 4, 4) != "IDAT")
        at += ChunkFraming + bigEndian32At(png, at);
    return at;
}

struct JpegErrorExit
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void leaveEncoder(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrorExit *>(info->err)->jump, 1);
}

// The DC coefficients of every component first, then one AC coefficient of one component per
// scan: the simplest script the encoder accepts that still yields many scans.
std::vector<jpeg_scan_info> singleCoefficientScans(int scans, int components)
{
    std::vector<jpeg_scan_info> script;
    jpeg_scan_info dc{};
    dc.comps_in_scan = components;
    for (int component = 0; component < components; ++component)
        dc.component_index[component] = component;
    script.push_back(dc);
    for (int coefficient = 1; coefficient < DCTSIZE2; ++coefficient) {
        for (int component = 0; component < components; ++component) {
            if (int(script.size()) >= scans)
                return script;
            jpeg_scan_info band{};
            band.comps_in_scan = 1;
            band.component_index[0] = component;
            band.Ss = coefficient;
            band.Se = coefficient;
            script.push_back(band);
        }
    }
    return script;
}

class NoiseRows
{
public:
    NoiseRows(int width, int components)
        : m_row(std::size_t(width) * std::size_t(components))
    {
    }

    JSAMPROW next()
    {
        for (JSAMPLE &sample : m_row)
            sample = JSAMPLE(m_noise.bounded(256));
        return m_row.data();
    }

private:
    QRandomGenerator m_noise{NoiseSeed};
    std::vector<JSAMPLE> m_row;
};

// Holds nothing that needs destroying, since the encoder leaves it by a long jump on error.
bool compressWithRestarts(jpeg_compress_struct &info, JpegErrorExit &error,
                          const std::vector<jpeg_scan_info> &script, NoiseRows &rows)
{
    if (setjmp(error.jump))
        return false;
    jpeg_set_defaults(&info);
    info.restart_interval = 1;
    info.scan_info = script.data();
    info.num_scans = int(script.size());
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = rows.next();
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

}

namespace HostilePictures {

QByteArray jpegWithShortSegment(qint64 totalBytes)
{
    // On a flat picture the last scan, a refinement of every AC coefficient, codes in a handful of
    // bytes, yet each copy of it still walks every coefficient of every block.
    constexpr QSize FlatPictureSize(768, 768);
    QImage flat(FlatPictureSize, QImage::Format_Grayscale8);
    flat.fill(Qt::gray);
    const QByteArray source = writtenByQt(flat, "jpeg", 90, true);
    const ByteSpan lastScan = lastScanOf(source);
    const QByteArray scan = source.mid(lastScan.begin, lastScan.end - lastScan.begin);

    QByteArray jpeg(StartOfImage);
    jpeg.reserve(std::max<qint64>(totalBytes, lastScan.end + 6));
    // A comment whose length field does not even cover itself: the reader reads on right after it.
    jpeg += CommentMarker;
    jpeg.append(2, '\0');
    jpeg += source.mid(2, lastScan.end - 2);
    while (!scan.isEmpty() && jpeg.size() + scan.size() + 2 <= totalBytes)
        jpeg += scan;
    jpeg += EndOfImage;
    return jpeg;
}

QByteArray gifRepeatingLongestString(QSize size)
{
    constexpr int MinimumCodeSize = 2;
    constexpr int ClearCode = 1 << MinimumCodeSize;
    constexpr int EndCode = ClearCode + 1;
    constexpr int WidestCode = 12;
    constexpr int TableSize = 1 << WidestCode;
    constexpr int LargestSide = 0xFFFF;
    if (size.isEmpty() || size.width() > LargestSide || size.height() > LargestSide)
        return {};
    // A code for every eight pixels keeps the file under a megabyte at 2048 x 2048.
    const qint64 longestStringCodes = qint64(size.width()) * size.height() / 8;

    LzwCodePacker codes;
    int width = MinimumCodeSize + 1;
    codes.append(ClearCode, width);
    codes.append(0, width);
    // Each code names the entry the decoder is about to make, the previous string plus one pixel,
    // so the table fills with ever longer runs of the same pixel.
    for (int next = ClearCode + 2; next < TableSize; ++next) {
        codes.append(next, width);
        if (next + 1 == 1 << width && width < WidestCode)
            ++width;
    }
    // A full table takes no more entries, and its last entry is the longest string of all.
    for (qint64 code = 0; code < longestStringCodes; ++code)
        codes.append(TableSize - 1, WidestCode);
    codes.append(EndCode, WidestCode);

    QByteArray gif("GIF89a");
    appendLittleEndian<quint16>(gif, quint16(size.width()));
    appendLittleEndian<quint16>(gif, quint16(size.height()));
    constexpr char FourColourGlobalTable = char(0x80 | 0x10 | 0x01);
    gif.append(FourColourGlobalTable);
    gif.append(2, '\0');
    gif.append("\x20\x60\x30" "\xF0\xE0\xC0" "\x00\x00\x00" "\xFF\xFF\xFF", 12);
    gif.append(',');
    appendLittleEndian<quint16>(gif, 0);
    appendLittleEndian<quint16>(gif, 0);
    appendLittleEndian<quint16>(gif, quint16(size.width()));
    appendLittleEndian<quint16>(gif, quint16(size.height()));
    gif.append('\0');
    gif.append(char(MinimumCodeSize));
    gif += inSubBlocks(codes.finished());
    gif.append(';');
    return gif;
}

QByteArray iconWithTextBombs(int chunks, int inflatedBytesEach)
{
    constexpr int IconSide = 16;
    QImage tile(IconSide, IconSide, QImage::Format_ARGB32);
    tile.fill(QColor(20, 120, 60));
    const QByteArray png = writtenByQt(tile, "png");

    // A run of one byte deflates about a thousandfold; the method byte zero names deflate.
    const QByteArray text(std::max(0, inflatedBytesEach), 'x');
    const QByteArray zlibStream = qCompress(text, 9).mid(4);
    const QByteArray bomb = pngChunk("zTXt", QByteArray("Comment\0\0", 9) + zlibStream);
    const qsizetype imageData = firstImageDataChunkOf(png);
    const QByteArray image = png.left(imageData) + bomb.repeated(std::max(0, chunks)) + png.mid(imageData);

    constexpr quint32 HeaderAndOneEntry = 6 + 16;
    QByteArray icon;
    appendLittleEndian<quint16>(icon, 0);
    appendLittleEndian<quint16>(icon, 1);
    appendLittleEndian<quint16>(icon, 1);
    icon.append(char(IconSide));
    icon.append(char(IconSide));
    icon.append(2, '\0');
    appendLittleEndian<quint16>(icon, 1);
    appendLittleEndian<quint16>(icon, 32);
    appendLittleEndian<quint32>(icon, quint32(image.size()));
    appendLittleEndian<quint32>(icon, HeaderAndOneEntry);
    icon += image;
    return icon;
}

QByteArray jpegWithRestartEveryBlock(QSize size, int scans)
{
    constexpr int Components = 3;
    if (size.isEmpty() || size.width() > JPEG_MAX_DIMENSION || size.height() > JPEG_MAX_DIMENSION)
        return {};
    const std::vector<jpeg_scan_info> script =
        singleCoefficientScans(std::clamp(scans, 1, 1 + Components * (DCTSIZE2 - 1)), Components);

    jpeg_compress_struct info{};
    JpegErrorExit error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = leaveEncoder;
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = Components;
    info.in_color_space = JCS_RGB;
    NoiseRows rows(size.width(), Components);
    QByteArray jpeg;
    if (compressWithRestarts(info, error, script, rows))
        jpeg = QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(length));
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return jpeg;
}

QByteArray commentsBeforeJpeg(qint64 commentBytes)
{
    const QByteArray card = writtenByQt(photoLike(QSize(107, 146)), "jpeg", 90);
    QByteArray jpeg(StartOfImage);
    const qint64 segments = (std::max<qint64>(commentBytes, 0) + LargestSegmentPayload - 1) / LargestSegmentPayload;
    jpeg.reserve(std::max<qint64>(commentBytes, 0) + 4 * segments + card.size());
    for (qint64 left = commentBytes; left > 0;) {
        const qint64 payload = std::min(left, LargestSegmentPayload);
        jpeg += CommentMarker;
        appendBigEndian<quint16>(jpeg, quint16(payload + 2));
        jpeg.append(qsizetype(payload), 'x');
        left -= payload;
    }
    jpeg += card.mid(2);
    return jpeg;
}

QByteArray progressivePhoto(QSize size)
{
    return writtenByQt(photoLike(size), "jpeg", 90, true);
}

}
