/*
 * Turns a picture file's bytes into an image or a reason for refusing them. The content picks the
 * format, and a structural check runs before Qt's reader sees the bytes. The pixel bound is then
 * tested on the size the reader reports and again on the decoded image, and each exit fills either
 * the image or the refusal.
 */
#include "decoder/picturedecode.h"

#include "decoder/picturebytes.h"

#include <QBuffer>
#include <QImageReader>

namespace PictureDecode {

namespace {

using Reason = DecoderProtocol::Refusal::Reason;

// Room for the largest picture allowed, four bytes a pixel, and the reader's own buffers; the
// decoder's process has a budget of its own besides.
constexpr int allocationLimitMegabytes = 16;

// readerFormat picks from this list by position, so its order must stay in step with the cases
// there.
constexpr const char *readerFormats[] = {"jpeg", "gif", "ico"};

const char *readerFormat(PictureBytes::Format format)
{
    switch (format) {
    case PictureBytes::Format::Jpeg:
        return readerFormats[0];
    case PictureBytes::Format::Gif:
        return readerFormats[1];
    case PictureBytes::Format::Ico:
        return readerFormats[2];
    case PictureBytes::Format::Other:
        break;
    }
    return "";
}

}

Decoded decode(QByteArrayView bytes)
{
    const PictureBytes::Kind kind = PictureBytes::identify(bytes);
    if (kind.format == PictureBytes::Format::Other) {
        if (!kind.other)
            return {{}, {Reason::UnknownFormat}};
        return {{}, {Reason::OtherFormat, {quint32(*kind.other)}}};
    }
    if (const DecoderProtocol::Refusal problem = PictureBytes::checkStructure(kind.format, bytes); problem.refuses())
        return {{}, problem};

    QByteArray data = kind.format == PictureBytes::Format::Jpeg ? PictureBytes::withoutComments(bytes) : QByteArray();
    // Empty here means another format or a JPEG without comments. The caller's bytes are then
    // wrapped without a copy, so they must outlive the reader.
    if (data.isEmpty())
        data = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // Only the reader of the format the content shows, whatever another reader would make of it.
    QImageReader reader(&buffer, readerFormat(kind.format));
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(allocationLimitMegabytes);
    const QSize size = reader.size();
    // A reader that cannot tell the size in advance gives an invalid one, which leaves the bound
    // to the check after the read.
    if (size.isValid() && !PictureBytes::fits(size))
        return {{}, PictureBytes::tooManyPixels(size)};
    const QImage image = reader.read();
    if (image.isNull())
        return {{}, {Reason::Unreadable, {quint32(reader.error())}}};
    if (!PictureBytes::fits(image.size()))
        return {{}, PictureBytes::tooManyPixels(image.size())};
    return {image, {}};
}

void loadReaders()
{
    for (const char *format : readerFormats) {
        QBuffer empty;
        empty.open(QIODevice::ReadOnly);
        // There is nothing to decode, but the question makes Qt find and create the format's
        // handler.
        QImageReader(&empty, format).canRead();
    }
}

}
