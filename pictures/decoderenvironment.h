#pragma once

#include <QProcessEnvironment>

namespace DecoderEnvironment {

// What the decoder starts with of the game's environment.
QProcessEnvironment environment();

}
