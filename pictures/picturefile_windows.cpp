/*
 * Reads a picture file block by block, once it is found to be a regular file within the size
 * limit, and leaves the verdict on its bytes to judge().
 */
#include "pictures/picturefileread.h"

#include <QFile>
#include <QFileInfo>

namespace PictureFile {

Read read(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {{}, Texts::tr("the file was not found")};
    if (!info.isFile())
        return {{}, Texts::tr("it is not a regular file")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, Texts::tr("the file cannot be read (%1)").arg(file.errorString())};
    if (file.size() > maxFileBytes)
        return {{}, tooLargeAFile(file.size())};
    QByteArray bytes;
    bytes.reserve(qsizetype(file.size()));
    // Going on until the limit is passed lets judge() tell a file that grew.
    while (bytes.size() <= maxFileBytes) {
        const QByteArray more = file.read(readBlock);
        // A failed read also gives no bytes, so the error is looked at before the end.
        if (file.error() != QFileDevice::NoError)
            return {{}, Texts::tr("the file cannot be read (%1)").arg(file.errorString())};
        if (more.isEmpty())
            break;
        bytes += more;
    }
    return judge(bytes);
}

}
