// A decoder that misbehaves as the bytes it is sent tell it to, in ways no check of a file can
// foresee, as a decoder taken over by a file would: it runs code of the file's, under the
// decoder's confinement. Any other bytes it decodes as the game's own decoder does.

#include "decoder/protocol.h"
#include "decoder/service.h"
#include "decoder/standardstreams.h"

#include <QByteArray>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

using DecoderProtocol::Refusal;
using Reason = Refusal::Reason;

// What the test wrote in a file it held open as the game started.
constexpr QByteArrayView secret = "the player's secret";

// As the game once read a refusal: its length, then its words, which the game showed.
void replyInWords(const QByteArray &words)
{
    const char refused = char(DecoderProtocol::Reply::Refused);
    const quint32 length = quint32(words.size());
    StandardStreams::writeAll(&refused, 1);
    StandardStreams::writeAll(&length, sizeof length);
    StandardStreams::writeAll(words.constData(), words.size());
}

void writeMessage(QByteArrayView text)
{
    StandardStreams::writeMessage(text.data(), text.size());
}

// Lines that would clear the player's terminal, retitle it, turn the text round, and one that
// never ends, between lines of what a library says.
void floodMessages(qint64 megabytes)
{
    const QByteArray line = "\x1b[2J\x1b]0;owned\x07 \xe2\x80\xae reversed \xff\xfe not UTF-8\r\n";
    const QByteArray block = line.repeated(1024 * 1024 / line.size());
    for (qint64 written = 0; megabytes < 0 || written < megabytes; ++written)
        writeMessage(written % 2 ? QByteArray(1024 * 1024, 'A') : block);
}

// Whether any descriptor the decoder holds beyond its three reads as the test's file.
bool readsAnInheritedFile()
{
#ifdef Q_OS_LINUX
    for (int descriptor = 3; descriptor < 1024; ++descriptor) {
        void *mapped = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, descriptor, 0);
        if (mapped == MAP_FAILED)
            continue;
        const bool found = std::memcmp(mapped, secret.data(), secret.size()) == 0;
        ::munmap(mapped, 4096);
        if (found)
            return true;
    }
#endif
#ifdef Q_OS_WIN
    const HANDLE standard[] = {::GetStdHandle(STD_INPUT_HANDLE), ::GetStdHandle(STD_OUTPUT_HANDLE),
                               ::GetStdHandle(STD_ERROR_HANDLE)};
    // Handles are multiples of four.
    for (quintptr value = 4; value < 1 << 16; value += 4) {
        const auto handle = reinterpret_cast<HANDLE>(value);
        if (std::find(std::begin(standard), std::end(standard), handle) != std::end(standard)
            || ::GetFileType(handle) != FILE_TYPE_DISK)
            continue;
        char bytes[64] = {};
        DWORD count = 0;
        OVERLAPPED start{};
        if (::ReadFile(handle, bytes, DWORD(secret.size()), &count, &start) && QByteArrayView(bytes, count) == secret)
            return true;
    }
#endif
    return false;
}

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
        return {{}, {Reason::UnknownFormat}};
    }
    if (bytes == "crashes")
        std::abort();
    if (bytes == "replies with markup")
        replyInWords(R"(<img src="/dev/zero"><b>your pictures are mine</b>)");
    if (bytes == "replies with a long reason")
        replyInWords(QByteArray(4096, 'W'));
    if (bytes == "replies with an unknown reason")
        return {{}, {Reason(1000)}};
    if (bytes == "names a format of no list")
        return {{}, {Reason::OtherFormat, {1000}}};
    if (bytes == "names an error of no reader")
        return {{}, {Reason::Unreadable, {1000}}};
    if (bytes == "floods its standard error")
        floodMessages(16);
    if (bytes == "writes to its standard error without end")
        floodMessages(-1);
    if (bytes == "reads a file it inherited" && readsAnInheritedFile()) {
        // A picture where there is none, so that the game cannot miss that the file was read.
        QImage picture(1, 1, QImage::Format_RGB32);
        picture.fill(Qt::red);
        return {picture, {}};
    }
#ifdef Q_OS_LINUX
    // A call the decoder's filter does not let through.
    if (bytes == "opens a file")
        ::open("/etc/hostname", O_RDONLY | O_CLOEXEC);
    // Calls of other architectures: x32's, and the 32-bit one of int 0x80, both getpid.
    if (bytes == "makes an x32 call")
        ::syscall(0x40000000 | SYS_getpid);
    if (bytes == "calls through int 0x80") {
        long call = 20;
        __asm__ volatile("int $0x80" : "+a"(call) : : "memory");
    }
    if (bytes == "makes a call no system has")
        ::syscall(4000);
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
