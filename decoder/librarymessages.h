#pragma once

// What Qt's readers and the libraries under them say about a file, which a file can make them
// say without end: the first few lines of each load go to the game's standard error, the rest
// are dropped.
namespace LibraryMessages {

inline constexpr int linesPerLoad = 5;

void install();
// A new load: its lines are counted from zero.
void startLoad();

}
