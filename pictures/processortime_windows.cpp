#include "pictures/processortime.h"

#include <windows.h>

namespace ProcessorTime {

namespace {

qint64 milliseconds(const FILETIME &time)
{
    // In units of 100 ns.
    return qint64((quint64(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000;
}

}

qint64 usedMilliseconds(qint64 processId)
{
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(processId));
    if (!process)
        return -1;
    FILETIME created{}, exited{}, kernel{}, user{};
    const bool told = ::GetProcessTimes(process, &created, &exited, &kernel, &user);
    ::CloseHandle(process);
    return told ? milliseconds(kernel) + milliseconds(user) : -1;
}

void limit(qint64, qint64, qint64)
{
    // The decoder's job, which the decoder made, keeps the limit; the decoder moves it on
    // itself before each decode.
}

}
