// Any bytes as a picture file: the loader must refuse them with a reason or give a picture
// within its bounds, never crash, hang or allocate without limit.

#include "screens/picturebytes.h"
#include "screens/picturefile.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const PictureFile::Decoded decoded = PictureFile::decode(bytes);
    if (decoded.image.isNull() == decoded.reason.isEmpty())
        std::abort();
    if (!decoded.image.isNull() && !PictureBytes::fits(decoded.image.size()))
        std::abort();
    return 0;
}
