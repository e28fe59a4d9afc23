#include "decoder/standardstreams.h"

#include <windows.h>

namespace StandardStreams {

// The pipes' own handles, with no C run-time stream and its text mode between them and the game.
bool readExactly(void *into, qint64 size)
{
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    auto *at = static_cast<char *>(into);
    while (size > 0) {
        DWORD count = 0;
        if (!::ReadFile(input, at, DWORD(qMin<qint64>(size, 1 << 20)), &count, nullptr) || count == 0)
            return false;
        at += count;
        size -= count;
    }
    return true;
}

bool writeAll(const void *from, qint64 size)
{
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    const auto *at = static_cast<const char *>(from);
    while (size > 0) {
        DWORD count = 0;
        if (!::WriteFile(output, at, DWORD(qMin<qint64>(size, 1 << 20)), &count, nullptr) || count == 0)
            return false;
        at += count;
        size -= count;
    }
    return true;
}

}
