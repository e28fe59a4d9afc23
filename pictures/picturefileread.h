#pragma once

#include "pictures/picturefile.h"

#include <QCoreApplication>

// What every platform's read of a picture file shares: the file's bytes judged once the read
// has stopped, and the words of its reasons. Each platform reads in a file of its own,
// picturefile_posix.cpp or picturefile_windows.cpp.
namespace PictureFile {

struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(PictureFile)
};

// The size the system reports may be wrong, as for files under /proc, so the read itself is
// bounded too. It goes in whole blocks, which files such as /proc/self/pagemap demand.
inline constexpr qint64 readBlock = 64 * 1024;

QString tooLargeAFile(qint64 bytes);

// What was read, judged once the read has stopped at the end of the file or past the bound.
Read judge(QByteArray bytes);

}
