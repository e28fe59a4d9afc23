// The C library lets a program replace its allocator; this one hands every request on to the
// library's own and counts what is held. Every allocation of the process, in Qt, libjpeg,
// libpng and zlib alike, comes through here.
#include "decoder/memorybudget.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *block, std::size_t size);
void *__libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void *block);
}

namespace {

// Room for the decode's budget, the stacks of the decoder's two threads and the one arena.
constexpr std::size_t addressSpaceRoom = std::size_t(256) << 20;

// The game's own process runs the same executable and never counts: until the decoder
// installs its budget, from its one thread, each call goes straight to the library. From then
// on `held` counts what was taken and given back since, so it falls below zero as memory of
// before is freed; a budget is a difference of it.
bool counting = false;
std::atomic<std::int64_t> held{0};
std::atomic<std::int64_t> allowed{INT64_MAX};
void (*onExceeded)() = nullptr;

void admit(std::size_t more)
{
    const std::int64_t most = allowed.load(std::memory_order_relaxed);
    // Between decodes, or in the game.
    if (most == INT64_MAX)
        return;
    const std::int64_t left = most - held.load(std::memory_order_relaxed);
    if ((left < 0 || more > std::uint64_t(left)) && onExceeded)
        onExceeded();
}

std::size_t pageSize()
{
    return std::size_t(::sysconf(_SC_PAGESIZE));
}

// The address space the process has mapped, from the kernel's count of its pages.
std::size_t mappedBytes()
{
    const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (statm < 0)
        return 0;
    char text[64] = {};
    const ssize_t count = ::read(statm, text, sizeof text - 1);
    ::close(statm);
    return count > 0 ? std::strtoull(text, nullptr, 10) * pageSize() : 0;
}

void *counted(void *block)
{
    if (counting && block)
        held.fetch_add(std::int64_t(malloc_usable_size(block)), std::memory_order_relaxed);
    return block;
}

void uncount(void *block)
{
    if (counting && block)
        held.fetch_sub(std::int64_t(malloc_usable_size(block)), std::memory_order_relaxed);
}

}

extern "C" {

void *malloc(std::size_t size)
{
    admit(size);
    return counted(__libc_malloc(size));
}

void *calloc(std::size_t count, std::size_t size)
{
    if (size && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    admit(count * size);
    return counted(__libc_calloc(count, size));
}

void *realloc(void *block, std::size_t size)
{
    if (!counting)
        return __libc_realloc(block, size);
    const std::size_t before = block ? malloc_usable_size(block) : 0;
    if (size > before)
        admit(size - before);
    void *moved = __libc_realloc(block, size);
    if (moved || size == 0) {
        held.fetch_sub(std::int64_t(before), std::memory_order_relaxed);
        counted(moved);
    }
    return moved;
}

void free(void *block)
{
    uncount(block);
    __libc_free(block);
}

void *memalign(std::size_t alignment, std::size_t size)
{
    admit(size);
    return counted(__libc_memalign(alignment, size));
}

void *aligned_alloc(std::size_t alignment, std::size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void **block, std::size_t alignment, std::size_t size)
{
    if (alignment < sizeof(void *) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void *aligned = memalign(alignment, size);
    if (!aligned)
        return ENOMEM;
    *block = aligned;
    return 0;
}

void *valloc(std::size_t size)
{
    return memalign(pageSize(), size);
}

void *pvalloc(std::size_t size)
{
    const std::size_t page = pageSize();
    return memalign(page, (size + page - 1) & ~(page - 1));
}

}

namespace MemoryBudget {

void install(void (*exceeded)())
{
    onExceeded = exceeded;
    // One arena for every thread: each further one would reserve 64 MB of address space.
    ::mallopt(M_ARENA_MAX, 1);
    counting = true;
    // Memory a library maps by itself passes by the count, so the address space is bounded
    // too, well above what the budget lets the heap reach, and for good: the hard limit with
    // the soft one, so that no code in the process can raise it again.
    const std::size_t mapped = mappedBytes();
    rlimit limit;
    if (mapped > 0 && ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur > mapped + addressSpaceRoom) {
        limit.rlim_cur = mapped + addressSpaceRoom;
        limit.rlim_max = limit.rlim_cur;
        ::setrlimit(RLIMIT_AS, &limit);
    }
}

void begin(std::size_t bytes)
{
    allowed.store(held.load(std::memory_order_relaxed) + std::int64_t(bytes), std::memory_order_relaxed);
}

void end()
{
    allowed.store(INT64_MAX, std::memory_order_relaxed);
}

}
