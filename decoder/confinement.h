#pragma once

// What the decoder gives up, in three steps, so that a reader taken over by a hostile file can
// do nothing but decode: it ends with the game, leaves nothing behind and asks nothing of the
// player; then it gives up the file system; then every call a decode does not make.
namespace Confinement {

// Before it reads a byte from outside.
void enter();
// Once everything it needs from the file system is loaded, before any other thread starts:
// the threads started after this inherit it.
void closeFileSystem();
// Last, once the threads it decodes on have started; it holds for all of them. A call outside
// what a decode makes then ends the process.
void filterCalls();
// Ends the process with `status`, past whatever the libraries would do at their end, which a
// confined process may not.
[[noreturn]] void end(int status);

}
