#include "testsupport/residentsize.h"

#include <malloc.h>
#include <windows.h>
#include <psapi.h>

long residentKiB()
{
    ::_heapmin();
    PROCESS_MEMORY_COUNTERS_EX counters;
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS *>(&counters),
                                sizeof counters))
        return -1;
    return long(counters.PrivateUsage / 1024);
}
