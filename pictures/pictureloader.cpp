/*
 * Turns a picture file into a pixmap in stages: read it, compare it with the last good bytes for
 * that path, wait for the decoder, decode, remember. The first stage to fail ends the load with
 * its reason.
 */
#include "pictures/pictureloader.h"

#include "pictures/decoderprocess.h"
#include "pictures/picturefile.h"

PictureLoader::PictureLoader(const QString &decoderProgram, QObject *parent)
    : QObject(parent)
    , m_decoder(new DecoderProcess(decoderProgram, this))
{
}

PictureLoader::Loaded PictureLoader::load(const QString &path)
{
    const PictureFile::Read read = PictureFile::read(path);
    if (!read.reason.isEmpty())
        return {{}, PictureFile::failure(path, read.reason)};
    if (const auto last = m_lastPictures.constFind(path); last != m_lastPictures.cend() && last->bytes == read.bytes)
        return {last->picture, {}};
    if (QString problem = m_decoder->awaitReady(); !problem.isEmpty())
        return {{}, problem};
    DecoderProcess::Decoded decoded = m_decoder->decode(read.bytes);
    if (!decoded.reason.isEmpty())
        return {{}, PictureFile::failure(path, decoded.reason)};
    const QPixmap picture = QPixmap::fromImage(std::move(decoded.image));
    // Only a success gets here and replaces the path's earlier entry; bytes that failed are
    // decoded again next time.
    m_lastPictures.insert(path, {read.bytes, picture});
    return {picture, {}};
}
