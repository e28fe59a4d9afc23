#pragma once

#include "decoder/protocol.h"

#include <QString>

// The game's words for why its decoder refused a picture file: the decoder sends a reason and
// its figures, never text of its own.
namespace DecoderRefusal {

// Empty where the refusal is none the game knows, with figures it knows: a reply that is no
// refusal at all.
QString words(const DecoderProtocol::Refusal &refusal);

}
