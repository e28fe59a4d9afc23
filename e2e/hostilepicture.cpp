// Writes a picture file that makes Qt's readers slow or greedy, for the end-to-end tests.
// Usage: hostile_picture slow|greedy|segment FILE

#include "testsupport/hostilepictures.h"

#include <QByteArray>
#include <QFile>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>

// Builds the whole picture in memory with the generator the first argument names, then writes it
// over FILE, exiting 2 on a wrong argument count and 1 where there is no picture or it cannot be
// written.
int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: hostile_picture slow|greedy|segment FILE\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    // Stays empty for a kind that matches no branch, so a misspelt kind ends in exit status 1
    // below, not in the usage text.
    QByteArray bytes;
    if (std::strcmp(argv[1], "slow") == 0)
        bytes = HostilePictures::gifRepeatingLongestString({1024, 1024});
    else if (std::strcmp(argv[1], "greedy") == 0)
        bytes = HostilePictures::iconWithTextBombs(100, 7 * 1024 * 1024);
    else if (std::strcmp(argv[1], "segment") == 0)
        bytes = HostilePictures::jpegWithShortSegment(1024 * 1024);
    QFile file(QString::fromLocal8Bit(argv[2]));
    // Emptiness is tested before the open, which truncates: an unknown kind leaves an existing
    // FILE as it was.
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "hostile_picture: cannot write a %s picture to %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
