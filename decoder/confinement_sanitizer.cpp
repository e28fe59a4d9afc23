#include "decoder/confinement.h"

#include <cstdlib>

// The sanitizer's leak check, as the process ends, stops its threads with ptrace and reads
// their memory maps from /proc: the sanitizer build keeps the file system and every call.
namespace Confinement {

void closeFileSystem()
{
}

void filterCalls()
{
}

void end(int status)
{
    std::exit(status);
}

}
