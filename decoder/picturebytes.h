#pragma once

#include "decoder/protocol.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>

#include <optional>

// What a picture file's bytes hold, read before anything is decoded: the format its content
// shows, whatever its name says, and whether its structure keeps to the work a card picture
// can need. Every check is one pass over bytes already read, with no allocation of its own.
namespace PictureBytes {

using DecoderProtocol::fits;
using DecoderProtocol::maxFileBytes;
using DecoderProtocol::maxSide;
using DecoderProtocol::Refusal;
// A progressive JPEG has about ten scans; each one passes over the whole picture again.
inline constexpr int maxJpegScans = 32;
// The most images an icon file may list.
inline constexpr int maxIconImages = 64;

enum class Format {
    Jpeg,
    Gif,
    Ico,
    // Anything else, known or not.
    Other,
};

struct Kind
{
    Format format = Format::Other;
    // For a format the game does not read, what the bytes show; none where they show nothing
    // known.
    std::optional<DecoderProtocol::OtherFormat> other;
};

Kind identify(QByteArrayView bytes);

// No refusal where the bytes keep within the bounds; otherwise why they do not.
Refusal checkStructure(Format format, QByteArrayView bytes);

// A JPEG's bytes without its comment segments, which Qt's reader would keep in memory twice
// over, as the picture's text; empty where it holds none.
QByteArray withoutComments(QByteArrayView jpeg);

Refusal tooManyPixels(const QSize &size);

}
