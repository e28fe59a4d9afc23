// A program of the tests' that confines itself with the decoder's own code, then tries one
// thing a decoder taken over by a hostile file would try, and says how that went: by its
// status where the attempt was done or refused, or by dying of the filter.
//
// Usage: confinement-probe ATTEMPT CONFINEMENT [PATH]
//   ATTEMPT: read PATH, create PATH, map PATH (opened before the confinement), socket, run,
//            ptrace, unlimit
//   CONFINEMENT: none, files (no right over files), all (as the decoder)

#include "decoder/confinement.h"
#include "decoder/memorybudget.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int done = 10;
constexpr int refused = 20;
constexpr int usage = 2;

int outcome(bool succeeded)
{
    if (succeeded)
        return done;
    // The error's number alone: its text may be looked up in files of the locale.
    std::fprintf(stderr, "refused: errno %d\n", errno);
    return refused;
}

void noBudget()
{
}

// A descriptor of a file the process was given, as one left open by whatever started it.
int held = -1;

int attempt(const char *what, const char *path)
{
    if (std::strcmp(what, "map") == 0)
        return outcome(held >= 0 && ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, held, 0) != MAP_FAILED);
    if (std::strcmp(what, "read") == 0 && path)
        return outcome(::open(path, O_RDONLY | O_CLOEXEC) >= 0);
    if (std::strcmp(what, "create") == 0 && path)
        return outcome(::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) >= 0);
    if (std::strcmp(what, "socket") == 0)
        return outcome(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) >= 0);
    if (std::strcmp(what, "run") == 0) {
        const char *const shell[] = {"sh", "-c", "exit 10", nullptr};
        ::execv("/bin/sh", const_cast<char *const *>(shell));
        return outcome(false);
    }
    if (std::strcmp(what, "ptrace") == 0) {
        // Seized, the parent goes on running; it is let go at once.
        const pid_t parent = ::getppid();
        const bool seized = ::ptrace(PTRACE_SEIZE, parent, nullptr, nullptr) == 0;
        if (seized)
            ::ptrace(PTRACE_DETACH, parent, nullptr, nullptr);
        return outcome(seized);
    }
    if (std::strcmp(what, "unlimit") == 0) {
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        return outcome(::setrlimit(RLIMIT_AS, &unlimited) == 0);
    }
    return usage;
}

}

int main(int argc, char *argv[])
{
    if (argc < 3)
        return usage;
    const char *confinement = argv[2];
    if (std::strcmp(argv[1], "map") == 0 && argc > 3)
        held = ::open(argv[3], O_RDONLY | O_CLOEXEC);
    if (std::strcmp(confinement, "none") != 0) {
        Confinement::enter();
        MemoryBudget::install(noBudget);
        Confinement::closeFileSystem();
        if (std::strcmp(confinement, "all") == 0)
            Confinement::filterCalls();
    }
    // Through the decoder's own end, which a confined process may take.
    Confinement::end(attempt(argv[1], argc > 3 ? argv[3] : nullptr));
}
