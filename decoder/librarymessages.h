#pragma once

#include "decoder/protocol.h"

// What Qt's readers and the libraries under them say about a file, which a file can make them
// say without end: the first few lines of each load go to the decoder's standard error, which
// the game reads, the rest are dropped.
namespace LibraryMessages {

inline constexpr int linesPerLoad = DecoderProtocol::messageLinesPerLoad;

void install();
// A new load: its lines are counted from zero.
void startLoad();

}
