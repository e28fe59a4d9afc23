#pragma once

#include <QtGlobal>

// The decoder's raw standard input and output, which carry the requests and the replies. None
// of these allocate, so a reply can still be written once the memory budget is spent.
namespace StandardStreams {

// False where the input ends or fails first.
bool readExactly(void *into, qint64 size);
bool writeAll(const void *from, qint64 size);
// The decoder's messages, on its standard error, a pipe that the game reads.
void writeMessage(const void *from, qint64 size);
// Whether the requests come through a pipe, as the game sends them.
bool inputIsPipe();

}
