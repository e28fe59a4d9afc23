#pragma once

#include <QImage>
#include <QLatin1String>
#include <QPixmap>
#include <QString>

// The picture files lie beside the executable and are read afresh at every use. They are the
// one input the game takes from outside, so each is bounded before it is trusted: in bytes
// read, in pixels, and in the work its decoding takes.
namespace PictureFile {

inline constexpr QLatin1String faceDown{"CrestofJustice.jpg"};
inline constexpr QLatin1String find{"Perp.jpg"};
inline constexpr QLatin1String miss{"Zumbrel3.jpg"};

// A JPEG of the largest picture allowed, at the highest quality, takes a few megabytes.
inline constexpr qint64 maxFileBytes = 16 * 1024 * 1024;

// The folder joined with the file name by exactly one separator, also at the root.
QString path(const QString &folder, const QString &fileName);

// The path of a picture file in the folder of the running executable.
QString inProgramFolder(const QString &fileName);

struct Decoded
{
    QImage image;
    // What was wrong with the bytes; empty when the picture was read.
    QString reason;
};

// Reads a JPEG, GIF or ICO picture, told by its content, within the bounds.
Decoded decode(const QByteArray &bytes);

struct Loaded
{
    QPixmap picture;
    // Names the file and what was wrong with it; empty when the picture was read.
    QString error;
};

// Opens the file so that a pipe or a device of that name cannot block the program, takes only
// a regular file, and reads no more than the bound.
Loaded load(const QString &path);

}
