#pragma once

#include "decoder/picturedecode.h"

// The decoder's loop: it answers the game's requests, one at a time, on its standard streams,
// each decode under the memory budget, until the game closes its input.
namespace DecoderService {

using Decode = PictureDecode::Decoded (*)(QByteArrayView bytes);

// What one decode may take beyond what the decoder holds between requests: the file's bytes,
// the largest picture allowed and the reader's own buffers for it.
inline constexpr std::size_t decodeBudgetBytes = std::size_t(32) << 20;

// Ends the process when the game closes the decoder's input, or a request or reply fails.
[[noreturn]] void serve(Decode decode);

}
