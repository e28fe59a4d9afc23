#include "screens/picturefile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace PictureFile {

namespace {

Loaded failure(const QString &path, const QString &reason)
{
    return {{}, QCoreApplication::translate("PictureFile", "Cannot load the picture \"%1\": %2.")
                     .arg(QDir::toNativeSeparators(path), reason)};
}

Loaded unreadable(const QString &path, const QFile &file)
{
    return failure(path, QCoreApplication::translate("PictureFile", "the file cannot be read (%1)")
                             .arg(file.errorString()));
}

}

QString path(const QString &folder, const QString &fileName)
{
    return QDir(folder).filePath(fileName);
}

QString inProgramFolder(const QString &fileName)
{
    return path(QCoreApplication::applicationDirPath(), fileName);
}

Loaded load(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return failure(path, QCoreApplication::translate("PictureFile", "the file was not found"));
    if (!info.isFile())
        return failure(path, QCoreApplication::translate("PictureFile", "it is not a regular file"));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(path, file);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return unreadable(path, file);
    if (bytes.isEmpty())
        return failure(path, QCoreApplication::translate("PictureFile", "the file is empty"));

    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QImage image = reader.read();
    if (image.isNull())
        return failure(path, QCoreApplication::translate("PictureFile", "it holds no readable picture (%1)")
                                 .arg(reader.errorString()));
    return {QPixmap::fromImage(image), {}};
}

}

