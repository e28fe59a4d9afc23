// Windows bounds the memory a process commits when the process lies in a job with a limit;
// the decoder puts itself in one. An allocation past the limit fails, and C++ calls the
// handler for a failed allocation, which ends the decoder with its reply.
#include "decoder/memorybudget.h"

#include <windows.h>
#include <psapi.h>

#include <QtGlobal>

#include <exception>
#include <new>

namespace {

void (*onExceeded)() = nullptr;

void afterFailedAllocation()
{
    if (onExceeded)
        onExceeded();
    std::terminate();
}

// The whole process's budget: what it holds with the readers loaded, and one decode's worth.
constexpr std::size_t processRoom = std::size_t(48) << 20;

// Past the game's own bound on a decode's processor time, Windows ends the decoder should the
// game not: the job's limit of its time in user mode, moved on before each decode.
constexpr LONGLONG backstopTicks = 5LL * 10000000;

HANDLE job = nullptr;
JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};

LONGLONG userTicks()
{
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    return LONGLONG((quint64(user.dwHighDateTime) << 32) | user.dwLowDateTime);
}

}

namespace MemoryBudget {

void install(void (*exceeded)())
{
    onExceeded = exceeded;
    std::set_new_handler(afterFailedAllocation);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters))
        return;
    job = ::CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return;
    // The same job keeps the decoder from starting any process, itself being the one it holds,
    // and from the desktop: its windows and handles, the clipboard, the settings and the
    // display, and ending the player's session.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION
        | JOB_OBJECT_LIMIT_ACTIVE_PROCESS;
    limits.BasicLimitInformation.ActiveProcessLimit = 1;
    limits.ProcessMemoryLimit = counters.PagefileUsage + processRoom;
    JOBOBJECT_BASIC_UI_RESTRICTIONS desktop{};
    desktop.UIRestrictionsClass = JOB_OBJECT_UILIMIT_DESKTOP | JOB_OBJECT_UILIMIT_DISPLAYSETTINGS
        | JOB_OBJECT_UILIMIT_EXITWINDOWS | JOB_OBJECT_UILIMIT_GLOBALATOMS | JOB_OBJECT_UILIMIT_HANDLES
        | JOB_OBJECT_UILIMIT_READCLIPBOARD | JOB_OBJECT_UILIMIT_SYSTEMPARAMETERS | JOB_OBJECT_UILIMIT_WRITECLIPBOARD;
    if (::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        ::SetInformationJobObject(job, JobObjectBasicUIRestrictions, &desktop, sizeof desktop);
        ::AssignProcessToJobObject(job, ::GetCurrentProcess());
    }
}

void begin(std::size_t)
{
    if (!job)
        return;
    limits.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_TIME;
    limits.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart = userTicks() + backstopTicks;
    ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
}

void end()
{
}

}
