#pragma once

#include <QByteArrayView>
#include <QSize>
#include <QString>

// What a picture file's bytes hold, read before anything is decoded: the format its content
// shows, whatever its name says, and whether its structure keeps to the work a card picture
// can need. Every check is one pass over bytes already read, with no allocation of its own.
namespace PictureBytes {

// A JPEG of the largest picture allowed, at the highest quality, takes about a megabyte.
inline constexpr qint64 maxFileBytes = 4 * 1024 * 1024;
// A card is 107 x 146 pixels and the window 800 x 600: a picture larger than this on either
// side would not fit the window, while a photo from a camera or phone exceeds it.
inline constexpr int maxSide = 1024;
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
    // For a format the game does not read, what the bytes show, as in "a PNG picture";
    // empty where they show nothing known.
    QString description;
};

Kind identify(QByteArrayView bytes);

// Empty where the bytes keep within the bounds; otherwise why they do not.
QString checkStructure(Format format, QByteArrayView bytes);

bool fits(const QSize &size);
QString tooManyPixels(const QSize &size);

}
