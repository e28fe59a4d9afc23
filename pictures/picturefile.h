#pragma once

#include "decoder/protocol.h"

#include <QByteArray>
#include <QLatin1String>
#include <QString>

// The picture files lie beside the executable and are read afresh at every use. They are the
// one input the game takes from outside, so each is bounded before it is trusted: here in the
// bytes read, and by the decoder in pixels and in the time and memory its decoding takes.
namespace PictureFile {

// The build names the three files.
inline constexpr QLatin1String faceDown{JUSTICE_FACE_DOWN_PICTURE};
inline constexpr QLatin1String find{JUSTICE_FIND_PICTURE};
inline constexpr QLatin1String miss{JUSTICE_MISS_PICTURE};

inline constexpr qint64 maxFileBytes = DecoderProtocol::maxFileBytes;

// The folder joined with the file name by exactly one separator, also at the root.
QString path(const QString &folder, const QString &fileName);

// The path of a picture file in the folder of the running executable.
QString inProgramFolder(const QString &fileName);

struct Read
{
    QByteArray bytes;
    // What was wrong with the file; empty when its bytes were read.
    QString reason;
};

// Opens the file so that a pipe or a device of that name cannot block the program, takes only
// a regular file, and reads no more than the bound.
Read read(const QString &path);

// The message of a failed load: the file's path and what was wrong with it.
QString failure(const QString &path, const QString &reason);

}
