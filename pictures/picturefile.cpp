/*
 * Does the part of loading a picture that needs no open file: it judges the bytes read, builds
 * paths and words failures.
 */
#include "pictures/picturefile.h"

#include "pictures/picturefileread.h"

#include <QDir>

#include <cmath>

namespace PictureFile {

namespace {

QString megabytes(qint64 bytes)
{
    // Rounded up, so 1048577 bytes, one past a megabyte, show as 2.
    return QString::number(std::ceil(double(bytes) / (1024.0 * 1024.0)), 'f', 0);
}

}

QString tooLargeAFile(qint64 bytes)
{
    return Texts::tr("too large to be a picture (%1 MB)").arg(megabytes(bytes));
}

Read judge(QByteArray bytes)
{
    // A read stops soon after passing the limit, so the full size is unknown here and the text
    // names the limit.
    if (bytes.size() > maxFileBytes)
        return {{}, Texts::tr("too large to be a picture (more than %1 MB)").arg(megabytes(maxFileBytes))};
    if (bytes.isEmpty())
        return {{}, Texts::tr("the file is empty")};
    return {bytes, {}};
}

QString path(const QString &folder, const QString &fileName)
{
    return QDir(folder).filePath(fileName);
}

QString inProgramFolder(const QString &fileName)
{
    return path(QCoreApplication::applicationDirPath(), fileName);
}

QString failure(const QString &path, const QString &reason)
{
    return Texts::tr("Cannot load the picture \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason);
}

}
