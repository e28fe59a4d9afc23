// Under AddressSanitizer the allocator is the sanitizer's own, which cannot be replaced; it
// tells each allocation to a hook and counts what it has handed out.
#include "decoder/memorybudget.h"

#include <atomic>
#include <cstdint>

// The sanitizer's own allocator interface; GCC installs no header for it.
extern "C" {
std::size_t __sanitizer_get_current_allocated_bytes();
int __sanitizer_install_malloc_and_free_hooks(void (*afterAllocation)(const volatile void *, std::size_t),
                                              void (*beforeFree)(const volatile void *));
}

namespace {

std::atomic<std::size_t> allowed{SIZE_MAX};
void (*onExceeded)() = nullptr;

void afterAllocation(const volatile void *, std::size_t)
{
    if (__sanitizer_get_current_allocated_bytes() > allowed.load(std::memory_order_relaxed) && onExceeded)
        onExceeded();
}

void beforeFree(const volatile void *)
{
}

}

namespace MemoryBudget {

void install(void (*exceeded)())
{
    onExceeded = exceeded;
    __sanitizer_install_malloc_and_free_hooks(afterAllocation, beforeFree);
}

void begin(std::size_t bytes)
{
    allowed.store(__sanitizer_get_current_allocated_bytes() + bytes, std::memory_order_relaxed);
}

void end()
{
    allowed.store(SIZE_MAX, std::memory_order_relaxed);
}

}
