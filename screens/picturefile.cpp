#include "screens/picturefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <cmath>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#endif

namespace PictureFile {

namespace {

struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(PictureFile)
};

QString megabytes(qint64 bytes)
{
    return QString::number(std::ceil(double(bytes) / (1024.0 * 1024.0)), 'f', 0);
}

QString tooLargeAFile(qint64 bytes)
{
    return Texts::tr("too large to be a picture (%1 MB)").arg(megabytes(bytes));
}

// The size the system reports may be wrong, as for files under /proc, so the read itself is
// bounded too. It goes in whole blocks, which files such as /proc/self/pagemap demand.
constexpr qint64 readBlock = 64 * 1024;

// What was read, judged once the read has stopped at the end of the file or past the bound.
Read judge(QByteArray bytes)
{
    if (bytes.size() > maxFileBytes)
        return {{}, Texts::tr("too large to be a picture (more than %1 MB)").arg(megabytes(maxFileBytes))};
    if (bytes.isEmpty())
        return {{}, Texts::tr("the file is empty")};
    return {bytes, {}};
}

#ifdef Q_OS_UNIX
QString cannotOpen(const QString &path, int error)
{
    switch (error) {
    case ENOENT:
        return Texts::tr("the file was not found");
    case ELOOP:
        return Texts::tr("it is a link that leads round in a loop");
    case ENOTDIR:
        return Texts::tr("a part of its path is not a folder");
    case EACCES: {
        // Looking a file up needs the right to search each folder on its path; reading it
        // needs the right to read the file itself.
        struct stat status;
        if (::stat(QFile::encodeName(path).constData(), &status) != 0 && errno == EACCES)
            return Texts::tr("a folder on its path cannot be searched (%1)").arg(qt_error_string(EACCES));
        return Texts::tr("the file cannot be read (%1)").arg(qt_error_string(EACCES));
    }
    default:
        return Texts::tr("the file cannot be opened (%1)").arg(qt_error_string(error));
    }
}

Read readFile(const QString &path)
{
    // Opened without waiting, a pipe or a device opens at once and is then told apart by
    // what was opened, not by what the name was a moment before.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return {{}, cannotOpen(path, errno)};
    const auto closing = qScopeGuard([descriptor] { ::close(descriptor); });
    struct stat status;
    if (::fstat(descriptor, &status) != 0)
        return {{}, Texts::tr("the file cannot be read (%1)").arg(qt_error_string(errno))};
    if (!S_ISREG(status.st_mode))
        return {{}, Texts::tr("it is not a regular file")};
    if (status.st_size > maxFileBytes)
        return {{}, tooLargeAFile(status.st_size)};

    // The size the system reports, so that a picture takes no more memory than its bytes; the
    // reads go on past it, as a file may grow.
    QByteArray bytes;
    bytes.reserve(qsizetype(status.st_size));
    char block[readBlock];
    while (bytes.size() <= maxFileBytes) {
        const ssize_t count = ::read(descriptor, block, sizeof block);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return {{}, Texts::tr("the file cannot be read (%1)").arg(qt_error_string(errno))};
        if (count == 0)
            break;
        bytes.append(block, count);
    }
    return judge(bytes);
}
#else
Read readFile(const QString &path)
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
    while (bytes.size() <= maxFileBytes) {
        const QByteArray more = file.read(readBlock);
        if (file.error() != QFileDevice::NoError)
            return {{}, Texts::tr("the file cannot be read (%1)").arg(file.errorString())};
        if (more.isEmpty())
            break;
        bytes += more;
    }
    return judge(bytes);
}
#endif

}

QString path(const QString &folder, const QString &fileName)
{
    return QDir(folder).filePath(fileName);
}

QString inProgramFolder(const QString &fileName)
{
    return path(QCoreApplication::applicationDirPath(), fileName);
}

Read read(const QString &path)
{
    return readFile(path);
}

QString failure(const QString &path, const QString &reason)
{
    return Texts::tr("Cannot load the picture \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason);
}

}
