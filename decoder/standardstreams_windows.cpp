#include "decoder/standardstreams.h"

#include <windows.h>

namespace StandardStreams {

namespace {

// The pipes' own handles, with no C run-time stream and its text mode between them and the
// game; all the bytes move, a part at a time as the pipe takes them.
template<typename Byte, typename Transfer>
bool transferAll(Byte *at, qint64 size, Transfer transfer)
{
    while (size > 0) {
        DWORD count = 0;
        if (!transfer(at, DWORD(qMin<qint64>(size, 1 << 20)), &count) || count == 0)
            return false;
        at += count;
        size -= count;
    }
    return true;
}

}

bool readExactly(void *into, qint64 size)
{
    return transferAll(static_cast<char *>(into), size, [](char *at, DWORD most, DWORD *count) {
        return ::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), at, most, count, nullptr);
    });
}

bool writeAll(const void *from, qint64 size)
{
    return transferAll(static_cast<const char *>(from), size, [](const char *at, DWORD most, DWORD *count) {
        return ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), at, most, count, nullptr);
    });
}

void writeMessage(const void *from, qint64 size)
{
    transferAll(static_cast<const char *>(from), size, [](const char *at, DWORD most, DWORD *count) {
        return ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), at, most, count, nullptr);
    });
}

bool inputIsPipe()
{
    return ::GetFileType(::GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_PIPE;
}

}
