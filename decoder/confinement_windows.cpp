#include "decoder/confinement.h"

#include <windows.h>

namespace Confinement {

void enter()
{
    // A fault ends the decoder without Windows' error dialog; the game reports it.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

}
