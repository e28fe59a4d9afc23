#pragma once

#include <QByteArray>
#include <QSize>
#include <QtGlobal>

// Picture files that pass simple structural checks yet make the toolkit's readers slow or
// greedy; tests build them on the fly so that no large file has to live in the repository.
namespace HostilePictures {

// JPEG whose first segment claims a length below two, hiding repeated scans that each walk every block again.
QByteArray jpegWithShortSegment(qint64 totalBytes);

// GIF whose LZW codes keep naming the longest string in the table, so each code decodes to thousands of pixels.
QByteArray gifRepeatingLongestString(QSize size);

// Icon holding a PNG with compressed text chunks that each inflate to many bytes in the reader's memory.
QByteArray iconWithTextBombs(int chunks, int inflatedBytesEach);

// Progressive JPEG of noise with many scans and a restart marker between every two blocks of each scan.
QByteArray jpegWithRestartEveryBlock(QSize size, int scans);

// JPEG preceded by comment segments that the reader keeps, and copies, in memory.
QByteArray commentsBeforeJpeg(qint64 commentBytes);

// Photo-like progressive JPEG, for which the reader holds a whole-image coefficient buffer besides the image.
QByteArray progressivePhoto(QSize size);

}
