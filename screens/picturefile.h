#pragma once

#include <QLatin1String>
#include <QPixmap>
#include <QString>

// The picture files lie beside the executable and are read afresh at every use.
namespace PictureFile {

inline constexpr QLatin1String faceDown{"CrestofJustice.jpg"};
inline constexpr QLatin1String find{"Perp.jpg"};
inline constexpr QLatin1String miss{"Zumbrel3.jpg"};

// The folder joined with the file name by exactly one separator, also at the root.
QString path(const QString &folder, const QString &fileName);

// The path of a picture file in the folder of the running executable.
QString inProgramFolder(const QString &fileName);

struct Loaded
{
    QPixmap picture;
    // Names the file and what was wrong with it; empty when the picture was read.
    QString error;
};

// Reads only regular files, so a pipe or a device of that name fails at once instead of
// blocking the program.
Loaded load(const QString &path);

}
