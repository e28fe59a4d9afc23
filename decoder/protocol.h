#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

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

enum class Reply : quint8 {
    // Sent once, when the readers are loaded and the bounds are in force; nothing follows.
    Ready = 'R',
    // A PictureHeader, then the pixels, four bytes each, row after row.
    Picture = 'P',
    // A quint32 length, then why the picture was refused, in UTF-8.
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

inline constexpr quint32 maxRequestBytes = maxFileBytes;
inline constexpr quint32 maxReasonBytes = 4096;

// What a picture file's bytes make.
struct Decoded
{
    QImage image;
    // What was wrong with the bytes; empty when the picture was read.
    QString reason;
};

}
