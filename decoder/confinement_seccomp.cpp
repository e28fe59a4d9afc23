#include "decoder/confinement.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <linux/landlock.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Confinement {
namespace {

// Every right over files of each version of Landlock: bit 0 (run a file) to bit 12 (make a
// symbolic link) in the first, then renaming across folders, truncating, and device controls.
std::uint64_t allFileRights(long version)
{
    const int rights = version >= 5 ? 16 : version >= 3 ? 15 : version >= 2 ? 14 : 13;
    return (std::uint64_t(1) << rights) - 1;
}

// A condition on the call's argument `index`: equal to `value`, or, with a mask, equal to it
// in the bits of the mask.
scmp_arg_cmp argument(unsigned index, scmp_datum_t value)
{
    return {index, SCMP_CMP_EQ, value, 0};
}

scmp_arg_cmp maskedArgument(unsigned index, scmp_datum_t mask, scmp_datum_t value)
{
    return {index, SCMP_CMP_MASKED_EQ, mask, value};
}

// The calls a decode makes, and no more: the two pipes and standard error for what a reader
// says, memory that is never executable and never a file's, the futexes and clocks of Qt's
// threads, and the ways a thread ends, aborts or returns from a signal.
bool allowDecoding(scmp_filter_ctx filter)
{
    const auto allow = [filter](int call) { return seccomp_rule_add_array(filter, SCMP_ACT_ALLOW, call, 0, nullptr) == 0; };
    const auto allowIf = [filter](int call, std::initializer_list<scmp_arg_cmp> conditions) {
        return seccomp_rule_add_array(filter, SCMP_ACT_ALLOW, call, unsigned(conditions.size()), std::data(conditions)) == 0;
    };
    const scmp_arg_cmp notExecutable = maskedArgument(2, PROT_EXEC, 0);
    // A descriptor the decoder was handed by mistake could otherwise be read through a mapping.
    // The descriptor is an int, which the C library passes in the low half of its register.
    const scmp_arg_cmp anonymous = maskedArgument(3, MAP_ANONYMOUS, MAP_ANONYMOUS);
    const scmp_arg_cmp noFile = maskedArgument(4, 0xffffffffu, 0xffffffffu);
    return allowIf(SCMP_SYS(read), {argument(0, STDIN_FILENO)})
        && allowIf(SCMP_SYS(write), {argument(0, STDOUT_FILENO)})
        && allowIf(SCMP_SYS(write), {argument(0, STDERR_FILENO)})
        && allowIf(SCMP_SYS(mmap), {notExecutable, anonymous, noFile}) && allowIf(SCMP_SYS(mprotect), {notExecutable})
        && allow(SCMP_SYS(munmap)) && allow(SCMP_SYS(mremap)) && allow(SCMP_SYS(madvise)) && allow(SCMP_SYS(brk))
        && allow(SCMP_SYS(futex))
        && allow(SCMP_SYS(clock_gettime)) && allow(SCMP_SYS(clock_getres)) && allow(SCMP_SYS(gettimeofday))
        && allow(SCMP_SYS(sched_yield)) && allow(SCMP_SYS(getrandom))
        && allow(SCMP_SYS(getpid)) && allow(SCMP_SYS(gettid))
        // An abort signals the process itself, and no other.
        && allowIf(SCMP_SYS(tgkill), {argument(0, scmp_datum_t(::getpid()))})
        && allow(SCMP_SYS(rt_sigprocmask)) && allow(SCMP_SYS(rt_sigreturn)) && allow(SCMP_SYS(restart_syscall))
        && allow(SCMP_SYS(exit)) && allow(SCMP_SYS(exit_group));
}

}

void closeFileSystem()
{
    const long version = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (version < 1)
        return;
    const landlock_ruleset_attr nothingAllowed{allFileRights(version)};
    const long ruleset = ::syscall(SYS_landlock_create_ruleset, &nothingAllowed, sizeof nothingAllowed, 0);
    if (ruleset < 0)
        return;
    // With no rule, every right it handles is refused everywhere.
    if (::syscall(SYS_landlock_restrict_self, ruleset, 0) != 0)
        std::_Exit(1);
    ::close(int(ruleset));
}

void filterCalls()
{
    // No other process of the player's may read or write its memory either.
    ::prctl(PR_SET_DUMPABLE, 0);
    // A call outside the list, one of another architecture's (an x32 call, or int 0x80) among
    // them, ends the whole process, not only the thread that made it, which would leave the
    // others waiting on it for ever.
    const scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
    // The filter is the decoder's only defence once a reader is taken over: without it, no
    // decode.
    if (!filter || seccomp_attr_set(filter, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS) != 0
        || seccomp_attr_set(filter, SCMP_FLTATR_CTL_TSYNC, 1) != 0 || !allowDecoding(filter) || seccomp_load(filter) != 0)
        std::_Exit(1);
    seccomp_release(filter);
}

void end(int status)
{
    std::_Exit(status);
}

}
