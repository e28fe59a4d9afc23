#include "decoder/service.h"

#include "decoder/confinement.h"
#include "decoder/librarymessages.h"
#include "decoder/memorybudget.h"
#include "decoder/protocol.h"
#include "decoder/standardstreams.h"

#include <QByteArray>
#include <QThreadPool>

#include <cstdlib>

namespace DecoderService {

namespace {

using DecoderProtocol::Reply;

// Qt's readers and the libraries under them keep their buffers on the heap; their stack is a
// few kilobytes deep.
constexpr uint decodeStackBytes = 4u << 20;

bool send(Reply reply)
{
    return StandardStreams::writeAll(&reply, sizeof reply);
}

void outOfMemory()
{
    send(Reply::OutOfMemory);
    std::_Exit(0);
}

// Every picture goes as four bytes a pixel, so the game takes it without converting it.
QImage inSentFormat(QImage image)
{
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != format)
        image.convertTo(format);
    return image;
}

bool sendDecoded(const PictureDecode::Decoded &decoded)
{
    if (decoded.refusal.refuses())
        return send(Reply::Refused) && StandardStreams::writeAll(&decoded.refusal, sizeof decoded.refusal);
    const QImage image = inSentFormat(decoded.image);
    const DecoderProtocol::PictureHeader header{quint32(image.format()), quint32(image.width()), quint32(image.height())};
    return send(Reply::Picture) && StandardStreams::writeAll(&header, sizeof header)
        && StandardStreams::writeAll(image.constBits(), image.sizeInBytes());
}

int answer(Decode decode)
{
    Confinement::filterCalls();
    if (!send(Reply::Ready))
        return 1;
    for (;;) {
        quint32 length = 0;
        if (!StandardStreams::readExactly(&length, sizeof length))
            return 0;
        if (length > DecoderProtocol::maxRequestBytes)
            return 1;
        MemoryBudget::begin(decodeBudgetBytes);
        LibraryMessages::startLoad();
        QByteArray bytes(qsizetype(length), Qt::Uninitialized);
        if (!StandardStreams::readExactly(bytes.data(), length))
            return 1;
        const bool sent = sendDecoded(decode(bytes));
        MemoryBudget::end();
        if (!sent)
            return 1;
    }
}

}

void serve(Decode decode)
{
    Confinement::enter();
    LibraryMessages::install();
    PictureDecode::loadReaders();
    MemoryBudget::install(outOfMemory);
    Confinement::closeFileSystem();
    // Every decode and conversion runs on the one thread of Qt's pool, which Qt's conversions
    // then run on alone, whatever the number of processors. The thread starts before the
    // filter, which lets no thread start or end, and ends the process itself.
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(-1);
    // Of a size of its own, not the system's default, which follows the stack limit the
    // player's shell gives and may not fit the bound of the address space.
    pool->setStackSize(decodeStackBytes);
    pool->start([decode] { Confinement::end(answer(decode)); });
    pool->waitForDone();
    Confinement::end(1);
}

}
