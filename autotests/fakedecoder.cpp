// A decoder that misbehaves as the bytes it is sent tell it to, in ways no check of a file can
// foresee; any other bytes it decodes as the game's own decoder does.

#include "decoder/service.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace {

PictureDecode::Decoded misbehave(QByteArrayView bytes)
{
    if (bytes == "never returns") {
        volatile bool spinning = true;
        while (spinning) {
        }
    }
    if (bytes == "allocates without end") {
        std::vector<char *> blocks;
        constexpr std::size_t block = 1 << 20;
        // A bound that does not hold must not take the test machine's memory with it.
        for (int megabytes = 0; megabytes < 1024; ++megabytes) {
            blocks.push_back(static_cast<char *>(std::malloc(block)));
            if (blocks.back())
                std::memset(blocks.back(), 1, block);
        }
        return {{}, QStringLiteral("it took a gigabyte unbounded")};
    }
    if (bytes == "crashes")
        std::abort();
#ifdef Q_OS_LINUX
    // A call the decoder's filter does not let through.
    if (bytes == "opens a file")
        return {{}, QString::number(::open("/etc/hostname", O_RDONLY | O_CLOEXEC))};
#endif
#ifdef SIGSTOP
    // As a decoder the system never runs again would be: its processor time stands still.
    if (bytes == "stops itself")
        std::raise(SIGSTOP);
#endif
    return PictureDecode::decode(bytes);
}

}

int main(int, char *[])
{
    DecoderService::serve(misbehave);
}
