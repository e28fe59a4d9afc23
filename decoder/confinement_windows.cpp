#include "decoder/confinement.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cstdlib>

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

void closeFileSystem()
{
    // At the low integrity level, Windows refuses the process every write to what the player's
    // own processes made: files, folders, registry keys and the other processes.
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_DEFAULT | TOKEN_QUERY, &token))
        return;
    SID_IDENTIFIER_AUTHORITY labels = SECURITY_MANDATORY_LABEL_AUTHORITY;
    PSID low = nullptr;
    if (::AllocateAndInitializeSid(&labels, 1, SECURITY_MANDATORY_LOW_RID, 0, 0, 0, 0, 0, 0, 0, &low)) {
        TOKEN_MANDATORY_LABEL label{};
        label.Label.Attributes = SE_GROUP_INTEGRITY;
        label.Label.Sid = low;
        ::SetTokenInformation(token, TokenIntegrityLevel, &label, DWORD(sizeof label + ::GetLengthSid(low)));
        ::FreeSid(low);
    }
    ::CloseHandle(token);
}

void filterCalls()
{
    // Windows has no filter of system calls for a program; the job the decoder lies in keeps
    // it from starting a process or reaching the desktop (see its memory budget).
}

void end(int status)
{
    ::ExitProcess(UINT(status));
}

}
