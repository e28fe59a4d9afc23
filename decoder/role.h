#pragma once

// The game's executable is also its picture decoder: the game starts it again, in this role,
// for a process of its own that decodes every picture under bounds of time and memory, so
// that a file which makes a reader loop or allocate without end costs the game a killed
// helper and a dialog, never a frozen window.
namespace DecoderRole {

// Whether the game started this process as its decoder: with the role's one argument and its
// requests on a pipe. A player who types that argument at a terminal still gets the game.
bool isAsked(int argc, char *argv[]);
// Decodes until the game closes the pipe, and ends the process; it starts no window and no
// platform plugin.
[[noreturn]] void run();

}
