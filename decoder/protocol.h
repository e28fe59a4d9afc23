#pragma once

#include "decoder/picturebytes.h"

#include <QtGlobal>

// What the game and its decoder say to each other through the decoder's standard streams. A
// request is the length of a file's bytes, as a quint32, then the bytes. Every reply starts
// with one byte that says what follows.
namespace DecoderProtocol {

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

inline constexpr quint32 maxRequestBytes = PictureBytes::maxFileBytes;
inline constexpr quint32 maxReasonBytes = 4096;

}
