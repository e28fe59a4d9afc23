#include "pictures/picturefileread.h"

#include <QFile>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PictureFile {

namespace {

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

}

Read read(const QString &path)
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

}
