#include "pictures/childhandles.h"

#include <QProcess>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace ChildHandles {

namespace {

// Between fork and exec, where only calls that take no lock may run. Every descriptor past the
// standard streams is closed as the new program starts, not at once: Qt's own pipe, which
// reports a failed start, must stay open until then.
void closeOnExecPastStandardStreams()
{
    if (::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // A kernel before 5.11: each descriptor the process may hold, one at a time.
    rlimit open{};
    const int most = ::getrlimit(RLIMIT_NOFILE, &open) == 0 && open.rlim_cur < rlim_t(1) << 20 ? int(open.rlim_cur) : 1 << 20;
    for (int descriptor = STDERR_FILENO + 1; descriptor < most; ++descriptor) {
        const int flags = ::fcntl(descriptor, F_GETFD);
        if (flags >= 0)
            ::fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
    }
}

}

void startWithStandardStreamsOnly(QProcess &process)
{
    process.setChildProcessModifier(closeOnExecPastStandardStreams);
    process.start();
}

}
