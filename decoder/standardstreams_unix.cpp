/*
 * Reads and writes exact byte counts on standard input and output, looping until the whole size
 * has moved or a call fails.
 */
#include "decoder/standardstreams.h"

#include <cerrno>
#include <unistd.h>

namespace StandardStreams {

bool readExactly(void *into, qint64 size)
{
    auto *at = static_cast<char *>(into);
    while (size > 0) {
        const ssize_t count = ::read(STDIN_FILENO, at, size_t(size));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        // A pipe may give less than asked: if 4 of 10 bytes arrive, the next call asks for 6,
        // placed after those 4.
        at += count;
        size -= count;
    }
    return true;
}

bool writeAll(const void *from, qint64 size)
{
    const auto *at = static_cast<const char *>(from);
    while (size > 0) {
        const ssize_t count = ::write(STDOUT_FILENO, at, size_t(size));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        at += count;
        size -= count;
    }
    return true;
}

}
