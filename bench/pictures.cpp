// Each picture file that froze or flooded the game before its decoder had a process of its
// own, at the size that did it and at the largest size allowed: what a load makes of it, how
// long the game is busy with it, and the peak resident memory of the game's side and of the
// decoder's, each measured in a process of its own.
//
// Usage: bench_pictures FOLDER        writes the files there and prints a row for each
//        bench_pictures load FILE     one load, as the game makes it: milliseconds and peak
//        bench_pictures decode FILE   the decoder alone on the file: its peak

#include "decoder/protocol.h"
#include "pictures/pictureloader.h"
#include "testsupport/gameexecutable.h"
#include "testsupport/hostilepictures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qint64 megabyte = 1024 * 1024;

struct Case
{
    const char *name;
    QByteArray (*make)();
};

const Case cases[] = {
    {"short-segment-1MB", [] { return HostilePictures::jpegWithShortSegment(megabyte); }},
    {"short-segment-4MB", [] { return HostilePictures::jpegWithShortSegment(4 * megabyte); }},
    {"short-segment-16MB", [] { return HostilePictures::jpegWithShortSegment(16 * megabyte); }},
    {"lzw-gif-2048", [] { return HostilePictures::gifRepeatingLongestString({2048, 2048}); }},
    {"lzw-gif-1024", [] { return HostilePictures::gifRepeatingLongestString({1024, 1024}); }},
    {"ztxt-icon-40", [] { return HostilePictures::iconWithTextBombs(40, 7 * megabyte); }},
    {"ztxt-icon-100", [] { return HostilePictures::iconWithTextBombs(100, 7 * megabyte); }},
    {"restarts-2048-100", [] { return HostilePictures::jpegWithRestartEveryBlock({2048, 2048}, 100); }},
    {"restarts-1024-32", [] { return HostilePictures::jpegWithRestartEveryBlock({1024, 1024}, 32); }},
    {"comments-16MB", [] { return HostilePictures::commentsBeforeJpeg(16 * megabyte); }},
    {"comments-4MB", [] { return HostilePictures::commentsBeforeJpeg(4 * megabyte - 64 * 1024); }},
    {"photo-2048", [] { return HostilePictures::progressivePhoto({2048, 2048}); }},
    {"photo-1024", [] { return HostilePictures::progressivePhoto({1024, 1024}); }},
};

long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The game's side: a loader as the test screen has one, with its decoder started and ready.
int load(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    PictureLoader loader(gameExecutable());
    const QString warmUp = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("CrestofJustice.jpg"));
    if (!loader.load(warmUp).error.isEmpty())
        return 1;
    QElapsedTimer timer;
    timer.start();
    const PictureLoader::Loaded loaded = loader.load(QString::fromLocal8Bit(argv[2]));
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    const QString outcome = loaded.error.isEmpty() ? QStringLiteral("shown") : loaded.error.section(QStringLiteral("\": "), 1).chopped(1);
    std::printf("%.1f %ld %s\n", milliseconds, peakKiB(), qPrintable(outcome));
    return 0;
}

// The decoder alone, started from this small process before anything of Qt is set up, so that
// its peak is its own.
int decode(const char *file, const char *decoder)
{
    // A decoder that refuses a request may end before it is all written.
    std::signal(SIGPIPE, SIG_IGN);
    std::FILE *input = std::fopen(file, "rb");
    if (!input)
        return 1;
    std::fseek(input, 0, SEEK_END);
    const long size = std::ftell(input);
    std::fseek(input, 0, SEEK_SET);
    int request[2];
    if (::pipe(request) != 0)
        return 1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(request[0], STDIN_FILENO);
        ::close(request[1]);
        const int nowhere = ::open("/dev/null", O_WRONLY);
        ::dup2(nowhere, STDOUT_FILENO);
        ::execl(decoder, decoder, DecoderProtocol::roleArgument, nullptr);
        std::_Exit(127);
    }
    ::close(request[0]);
    const quint32 length = quint32(size);
    if (::write(request[1], &length, sizeof length) == sizeof length) {
        char block[65536];
        for (size_t count; (count = std::fread(block, 1, sizeof block, input)) > 0;) {
            if (::write(request[1], block, count) != ssize_t(count))
                break;
        }
    }
    std::fclose(input);
    ::close(request[1]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}

QByteArray run(const QStringList &arguments)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), arguments);
    process.waitForFinished(-1);
    return process.readAllStandardOutput().trimmed();
}

}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "decode") == 0) {
        char self[4096] = {};
        if (::readlink("/proc/self/exe", self, sizeof self - 1) < 0)
            return 1;
        *std::strrchr(self, '/') = '\0';
        return decode(argv[2], (QByteArray(self) + "/justice-dept").constData());
    }
    if (argc == 3 && std::strcmp(argv[1], "load") == 0)
        return load(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_pictures FOLDER\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    std::printf("%-20s %9s %8s %10s %10s %10s  %s\n", "file", "size", "load", "game", "decoder", "together", "outcome");
    for (const Case &each : cases) {
        const QString path = folder.filePath(QLatin1String(each.name) + QStringLiteral(".jpg"));
        const QByteArray bytes = each.make();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        file.close();
        const QList<QByteArray> loaded = run({QStringLiteral("load"), path}).split(' ');
        const long decoderKiB = run({QStringLiteral("decode"), path}).toLong();
        if (loaded.size() < 3)
            return 1;
        const long gameKiB = loaded[1].toLong();
        std::printf("%-20s %6.1f MB %5s ms %6.1f MiB %6.1f MiB %6.1f MiB  %s\n", each.name, double(bytes.size()) / 1e6,
                    loaded[0].constData(), gameKiB / 1024.0, decoderKiB / 1024.0, (gameKiB + decoderKiB) / 1024.0,
                    loaded.mid(2).join(' ').constData());
    }
    return 0;
}
