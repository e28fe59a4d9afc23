#include "decoder/confinement.h"

#include <windows.h>
#include <tlhelp32.h>

namespace Confinement {

namespace {

DWORD parentProcessId()
{
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD parent = 0;
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == ::GetCurrentProcessId()) {
            parent = entry.th32ParentProcessID;
            break;
        }
    }
    ::CloseHandle(snapshot);
    return parent;
}

DWORD WINAPI endWithGame(void *game)
{
    ::WaitForSingleObject(static_cast<HANDLE>(game), INFINITE);
    ::ExitProcess(0);
}

}

void enter()
{
    // A fault ends the decoder without Windows' error dialog; the game reports it.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    // The game may be killed in the middle of a decode that would never end.
    if (const HANDLE game = ::OpenProcess(SYNCHRONIZE, FALSE, parentProcessId())) {
        if (const HANDLE watch = ::CreateThread(nullptr, 0, endWithGame, game, 0, nullptr))
            ::CloseHandle(watch);
    }
}

}
