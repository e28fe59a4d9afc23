#pragma once

// The memory the process holds, in KiB, once the allocator has handed back what it holds
// free; -1 where the system does not tell.
long residentKiB();
