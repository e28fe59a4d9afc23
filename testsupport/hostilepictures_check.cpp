// Scratch measurements of the hostile pictures: generate one to a file, or read one back and
// report the reader's wall time and the process's peak resident size.
#include "testsupport/hostilepictures.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

long peakResidentKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

const std::map<QString, std::function<QByteArray()>> &cases()
{
    using namespace HostilePictures;
    static const std::map<QString, std::function<QByteArray()>> all = {
        {"short-1M", [] { return jpegWithShortSegment(1 << 20); }},
        {"short-4M", [] { return jpegWithShortSegment(4 << 20); }},
        {"short-256K", [] { return jpegWithShortSegment(256 << 10); }},
        {"gif-1024", [] { return gifRepeatingLongestString(QSize(1024, 1024)); }},
        {"gif-2048", [] { return gifRepeatingLongestString(QSize(2048, 2048)); }},
        {"gif-512", [] { return gifRepeatingLongestString(QSize(512, 512)); }},
        {"ico-40x7M", [] { return iconWithTextBombs(40, 7 << 20); }},
        {"ico-10x7M", [] { return iconWithTextBombs(10, 7 << 20); }},
        {"ico-4x1M", [] { return iconWithTextBombs(4, 1 << 20); }},
        {"restart-2048x100", [] { return jpegWithRestartEveryBlock(QSize(2048, 2048), 100); }},
        {"restart-1024x32", [] { return jpegWithRestartEveryBlock(QSize(1024, 1024), 32); }},
        {"restart-1024x190", [] { return jpegWithRestartEveryBlock(QSize(1024, 1024), 190); }},
        {"comments-16M", [] { return commentsBeforeJpeg(16 << 20); }},
        {"comments-4M", [] { return commentsBeforeJpeg(4 << 20); }},
        {"comments-0", [] { return commentsBeforeJpeg(0); }},
        {"photo-2048", [] { return progressivePhoto(QSize(2048, 2048)); }},
        {"photo-1024", [] { return progressivePhoto(QSize(1024, 1024)); }},
    };
    return all;
}

int generate(const QString &name, const QString &path)
{
    const auto found = cases().find(name);
    if (found == cases().end())
        return 2;
    QElapsedTimer clock;
    clock.start();
    const QByteArray bytes = found->second();
    const qint64 ms = clock.elapsed();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return 3;
    std::printf("%s: %lld bytes, generated in %lld ms\n", qPrintable(name), qint64(bytes.size()), ms);
    return 0;
}

int measure(const QString &path, const QByteArray &format, int repeats)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 3;
    QByteArray bytes = file.readAll();
    const long before = peakResidentKiB();
    std::vector<double> seconds;
    long afterFirst = 0;
    QImage image;
    QString error;
    for (int run = 0; run < repeats; ++run) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        reader.setAllocationLimit(0);
        QElapsedTimer clock;
        clock.start();
        image = reader.read();
        seconds.push_back(clock.nsecsElapsed() / 1e9);
        error = image.isNull() ? reader.errorString() : QString();
        if (run == 0)
            afterFirst = peakResidentKiB();
        image = QImage();
    }
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%s: %lld bytes; times", qPrintable(path), qint64(bytes.size()));
    for (double s : seconds)
        std::printf(" %.3f", s);
    std::printf(" s; median %.3f s; VmHWM before %ld KiB, after first read %ld KiB, after all %ld KiB; %s\n",
                sorted[sorted.size() / 2], before, afterFirst, peakResidentKiB(),
                error.isEmpty() ? "decoded" : qPrintable("null image: " + error));
    return 0;
}

}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == "gen")
        return generate(args[2], args[3]);
    if (args.size() == 5 && args[1] == "read")
        return measure(args[2], args[3].toLatin1(), args[4].toInt());
    std::fprintf(stderr, "usage: gen CASE FILE | read FILE FORMAT REPEATS\n");
    return 1;
}
