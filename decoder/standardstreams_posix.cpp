/*
 * Moves bytes over the raw standard descriptors, where one read or write may carry less than was
 * asked. The reading and writing functions share one loop, which repeats the call they pass in
 * until the whole size has moved.
 */
#include "decoder/standardstreams.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace StandardStreams {

namespace {

// Moves all the bytes, a part at a time as the pipe takes them.
template<typename Byte, typename Transfer>
bool transferAll(Byte *at, qint64 size, Transfer transfer)
{
    while (size > 0) {
        const ssize_t count = transfer(at, size_t(size));
        // A signal came before any byte moved, so the same call is made again from the same place.
        if (count < 0 && errno == EINTR)
            continue;
        // For a read, zero is the end of the input, even partway through the size asked for.
        if (count <= 0)
            return false;
        at += count;
        size -= count;
    }
    return true;
}

}

bool readExactly(void *into, qint64 size)
{
    return transferAll(static_cast<char *>(into), size,
                       [](char *at, size_t count) { return ::read(STDIN_FILENO, at, count); });
}

bool writeAll(const void *from, qint64 size)
{
    return transferAll(static_cast<const char *>(from), size,
                       [](const char *at, size_t count) { return ::write(STDOUT_FILENO, at, count); });
}

void writeMessage(const void *from, qint64 size)
{
    transferAll(static_cast<const char *>(from), size,
                [](const char *at, size_t count) { return ::write(STDERR_FILENO, at, count); });
}

bool inputIsPipe()
{
    struct stat input{};
    return ::fstat(STDIN_FILENO, &input) == 0 && S_ISFIFO(input.st_mode);
}

}
