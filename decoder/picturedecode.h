#pragma once

#include "decoder/protocol.h"

#include <QByteArrayView>
#include <QImage>

// What the bytes of a picture file make: checked first, then decoded by the one reader of the
// format their content shows. Decoding runs a reader of Qt's on bytes from outside, so the
// game calls this only in the decoder's process, where its time and memory are bounded.
namespace PictureDecode {

struct Decoded
{
    QImage image;
    // Why the bytes were refused; none where the picture was read.
    DecoderProtocol::Refusal refusal;
};

Decoded decode(QByteArrayView bytes);

// Loads the readers of the formats the game takes, so that a decode later loads nothing.
void loadReaders();

}
