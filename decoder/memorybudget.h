#pragma once

#include <cstddef>

// The decoder's bound on memory. Qt's readers, and the libraries under them, allocate as a
// file leads them; none of them can be trusted to stop, so the bound is kept below them all,
// where memory is handed out. A request past the budget never returns: the process says so
// through `exceeded`, which must not allocate, and ends.
namespace MemoryBudget {

void install(void (*exceeded)());
// Until end(), the decoder may take at most `bytes` more than it holds now.
void begin(std::size_t bytes);
void end();

}
