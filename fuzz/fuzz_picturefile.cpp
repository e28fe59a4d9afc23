// Any bytes as a picture file: the decoder must refuse them with a reason or give a picture
// within its bounds, never crash. Whatever the checks let through reaches Qt's readers, so an
// input that makes them slow or greedy is found too, as a timeout or as running out of memory.

#include "decoder/picturebytes.h"
#include "decoder/picturedecode.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const PictureDecode::Decoded decoded = PictureDecode::decode(bytes);
    if (decoded.image.isNull() != decoded.refusal.refuses())
        std::abort();
    if (!decoded.image.isNull() && !PictureBytes::fits(decoded.image.size()))
        std::abort();
    return 0;
}
