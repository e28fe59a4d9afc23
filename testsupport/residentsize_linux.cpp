#include "testsupport/residentsize.h"

#include <QFile>
#include <QList>

#include <malloc.h>
#include <unistd.h>

long residentKiB()
{
    ::malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * ::sysconf(_SC_PAGESIZE) / 1024 : -1;
}
