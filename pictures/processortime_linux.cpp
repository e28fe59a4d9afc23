#include "pictures/processortime.h"

#include <ctime>
#include <sys/resource.h>

namespace ProcessorTime {

qint64 usedMilliseconds(qint64 processId)
{
    clockid_t clock{};
    timespec used{};
    if (::clock_getcpuclockid(pid_t(processId), &clock) != 0 || ::clock_gettime(clock, &used) != 0)
        return -1;
    return qint64(used.tv_sec) * 1000 + used.tv_nsec / 1000000;
}

void limit(qint64 processId, qint64 usedMilliseconds, qint64 moreMilliseconds)
{
    // The soft limit sends SIGXCPU, which ends the process; the hard one stays, so that the
    // next decode can move the soft one on.
    rlimit cpu{};
    if (::prlimit(pid_t(processId), RLIMIT_CPU, nullptr, &cpu) != 0)
        return;
    const rlim_t seconds = rlim_t((qMax<qint64>(usedMilliseconds, 0) + moreMilliseconds) / 1000 + 1);
    cpu.rlim_cur = cpu.rlim_max == RLIM_INFINITY ? seconds : qMin(seconds, cpu.rlim_max);
    ::prlimit(pid_t(processId), RLIMIT_CPU, &cpu, nullptr);
}

}
