#include "pictures/decoderenvironment.h"

namespace DecoderEnvironment {

// Nothing of the player's environment is the decoder's business.
QProcessEnvironment environment()
{
    return {};
}

}
