#pragma once

#include <QSize>
#include <QtGlobal>

#include <array>

// What the game and its decoder share: how the game starts its own executable as the decoder,
// and what they say to each other through the decoder's standard streams. A request is the
// length of a file's bytes, as a quint32, then the bytes. Every reply starts with one byte that
// says what follows. The game links this and nothing of the decoding itself.
namespace DecoderProtocol {

// The one argument the game passes its executable to start it as the decoder, with the pipes
// of the requests and the replies as its standard streams. Nothing else is read from a command
// line: whatever a player types, the program plays.
inline constexpr char roleArgument[] = "--justice-dept-picture-decoder";

// A JPEG of the largest picture allowed, at the highest quality, takes about a megabyte.
inline constexpr qint64 maxFileBytes = 4 * 1024 * 1024;
// A card is 107 x 146 pixels and the window 800 x 600: a picture larger than this on either
// side would not fit the window, while a photo from a camera or phone exceeds it.
inline constexpr int maxSide = 1024;

inline bool fits(const QSize &size)
{
    return size.width() <= maxSide && size.height() <= maxSide;
}

// The lines the decoder writes to its standard error of what the libraries say about one
// picture, before the one line that says the rest are dropped.
inline constexpr int messageLinesPerLoad = 5;

enum class Reply : quint8 {
    // Sent once, when the readers are loaded and the bounds are in force; nothing follows.
    Ready = 'R',
    // A PictureHeader, then the pixels, four bytes each, row after row.
    Picture = 'P',
    // A Refusal.
    Refused = 'F',
    // The decode asked for more memory than its budget; the decoder ends after this byte.
    OutOfMemory = 'M',
};

struct PictureHeader
{
    // A QImage::Format of four bytes a pixel: RGB32 or ARGB32_Premultiplied.
    quint32 format;
    quint32 width;
    quint32 height;
};

// The formats the game does not read that a file's content can show.
enum class OtherFormat : quint32 {
    Png,
    Bmp,
    Xpm,
    Xbm,
    WebP,
    Avi,
    Tiff,
    Cursor,
    MacIcon,
    Avif,
    Heif,
    Mp4,
    Matroska,
    Pdf,
    Svg,
    Xml,
};
inline constexpr quint32 otherFormats = quint32(OtherFormat::Xml) + 1;

// Why the decoder refused a file's bytes: no text, which a decoder taken over by the file could
// make say anything, but a reason and the figures it needs, which the game words itself.
struct Refusal
{
    enum class Reason : quint32 {
        // The bytes were read as a picture.
        None,
        // No JPEG, GIF or ICO, nor anything else known.
        UnknownFormat,
        // figures: the OtherFormat.
        OtherFormat,
        LosslessJpeg,
        HierarchicalJpeg,
        // figures: the bits of its samples.
        JpegPrecision,
        // figures: the length a segment claims.
        ShortSegment,
        // figures: the most scans a JPEG may have.
        TooManyScans,
        // figures: the bytes a part of an icon's PNG claims.
        PartPastEnd,
        // figures: the images an icon lists, and the most it may.
        TooManyIconImages,
        IconListPastEnd,
        IconImagePastEnd,
        // figures: the picture's width and height.
        TooManyPixels,
        // figures: the QImageReader::ImageReaderError of Qt's reader.
        Unreadable,
    };

    Reason reason = Reason::None;
    std::array<quint32, 2> figures{};

    bool refuses() const { return reason != Reason::None; }
};
// Sent as it lies in memory, on the one machine that runs both ends.
static_assert(sizeof(Refusal) == 12);

inline constexpr quint32 maxRequestBytes = maxFileBytes;

}
