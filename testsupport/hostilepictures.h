#pragma once

#include <QByteArray>
#include <QSize>
#include <QtGlobal>

// Picture files that pass simple structural checks yet make the toolkit's readers slow or
// greedy; tests build them on the fly so that no large file has to live in the repository.
namespace HostilePictures {

// JPEG whose first segment claims a length below two, hiding tens of thousands of repeated scans that take the reader minutes.
QByteArray jpegWithShortSegment(qint64 totalBytes);

// GIF whose LZW codes keep naming the longest string in the table, so decoding costs thousands of pixels per code.
QByteArray gifRepeatingLongestString(QSize size);

// Icon holding a PNG with compressed text chunks that each inflate to many bytes in the reader's memory.
QByteArray iconWithTextBombs(int chunks, int inflatedBytesEach);

// Progressive JPEG of noise with a restart marker before every block, so each of its many scans is slow to decode.
QByteArray jpegWithRestartEveryBlock(QSize size, int scans);

// JPEG preceded by comment segments that the reader keeps, and copies, in memory.
QByteArray commentsBeforeJpeg(qint64 commentBytes);

// Large progressive photo-like JPEG, which the reader holds as a whole-image coefficient buffer while decoding.
QByteArray progressivePhoto(QSize size);

}
